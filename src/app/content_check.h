// The content check (--check-content): plays every option script of every station in the
// real level scenes and checks the authored data they lean on, one line per fault.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace fh {
class Engine;
}

namespace fh::app {

/// Loads each scene of the build order into `engine` (whose scene data is already read)
/// and checks every level scene's stations: each hurdle names its own station; every
/// trigger a listed script sets is defined on the hurdle's or the character's animator;
/// every sound index it plays is among the hurdle's sound effects; every option button has
/// a name, a picture and a template whose object the station lists; the solving object is
/// on offer; the station has an objective text. Finally, that all 25 stations are met.
/// The preferences store is made read-only first: scripts that solve stations save progress.
/// Returns the faults, one line each, in scene and station order.
std::vector<std::string> checkContent(Engine& engine);

/// checkContent, its faults written one a line to `out`; 0 when all holds, else 2.
int runContentCheck(Engine& engine, std::ostream& out);

}  // namespace fh::app
