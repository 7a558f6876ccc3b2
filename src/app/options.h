// The command line of the farmhurdles executable: what it accepts and its help text.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fh::app {

/// A bad command line; the text is the one-line message for stderr (exit status 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Screenshot {
    std::string file;
    double seconds = 0;  ///< unscaled time since start
};

struct Options {
    bool headless = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool demo = false;              ///< the game plays itself through level 5
    bool checkContent = false;      ///< check the level data and scripts, then exit
    std::string dataDir;            ///< "" = the default preferences folder
    std::string assets;             ///< "" = the built-in default
    std::string fixture;            ///< one scene file instead of the build order
    std::string scene;              ///< first scene ("" = build position 0)
    std::string trace;              ///< "-" = stdout
    std::string recordAudio;        ///< WAV file of everything mixed ("" = none)
    std::string input;              ///< input script file
    std::optional<double> seconds;  ///< stop after this much unscaled time
    double waitLimit = 120;         ///< unscaled seconds a script waits for anything
    std::vector<std::pair<std::string, std::variant<int, std::string>>> prefs;
    std::vector<Screenshot> screenshots;
};

/// Seconds a headless run lasts when neither --seconds nor --input says otherwise.
constexpr double kDefaultHeadlessSeconds = 10;

/// Parses arguments (without the program name). Throws UsageError.
Options parseOptions(const std::vector<std::string>& args);
std::string helpText();

}  // namespace fh::app
