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
/// on offer; the station has an objective text; its cleared obstacle is gone from the path
/// (checkClearedObstacle). Finally, that all 25 stations are met.
/// The preferences store is made read-only first: scripts that solve stations save progress.
/// Returns the faults, one line each, in scene and station order.
std::vector<std::string> checkContent(Engine& engine);

/// Loads `scene` (a level of the build order), walks the farmer to its station `k` (from 0)
/// and drops the station's solving object, then plays real frames until the hurdle is
/// removed. The cleared obstacle (what the hurdle draws, less flat marks on the ground and
/// what is tagged "Scenery") must never be drawn over the farmer once he walks on, and must
/// be out of view from the moment he reaches its spot: else it is walked through, or it
/// rides the track into a later station. Returns a line per fault; checkContent runs this
/// for every station after its other checks.
std::vector<std::string> checkClearedObstacle(Engine& engine, const std::string& scene, int k);

/// checkContent, its faults written one a line to `out`; 0 when all holds, else 2.
int runContentCheck(Engine& engine, std::ostream& out);

}  // namespace fh::app
