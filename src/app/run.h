// Running the game: setting up the engine, loading the data, and the frame loop driver.
#pragma once
#include <string>
#include <vector>

#include "app/options.h"

namespace fh {
class Registry;
}

namespace fh::app {

/// Exit statuses of the executable.
enum Status { kOk = 0, kFailure = 1, kBadInput = 2, kScriptFailed = 3 };

/// Runs the game as the options say; messages go to stderr. Returns the exit status.
int run(const Options& options);

/// The whole program behind main(): parses arguments, prints help or version, runs.
int runMain(const std::vector<std::string>& args);

}  // namespace fh::app
