// Reading a scene file, and a level scene's stations, into the definitions its objects are
// built from.
#pragma once
#include <memory>
#include <string>

#include "engine/data/scene_defs.h"

namespace fh {

class PrefabExpander;

/// Reads `{"objects": [OBJECT, ...]}` from `file` and lays the objects of its stations
/// (stationFiles(), each file of the same form) under them, station by station: the scene's
/// own keys win over a station's, as they do over a prefab's; objects merge by name, and
/// what a station adds comes after what the scene has. Then every object is expanded with
/// its prefabs. Throws DataError naming the file that authored the fault, the object path
/// and the key.
std::unique_ptr<SceneData> readScene(const std::string& name, const std::string& file,
                                     const PrefabExpander& prefabs);

}  // namespace fh
