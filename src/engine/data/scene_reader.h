// Reading a scene file into the definitions its objects are built from.
#pragma once
#include <memory>
#include <string>

#include "engine/data/scene_defs.h"

namespace fh {

class PrefabExpander;

/// Reads `{"objects": [OBJECT, ...]}` from `file`, each object expanded with its prefabs.
/// Throws DataError naming the file, the object path and the key.
std::unique_ptr<SceneData> readScene(const std::string& name, const std::string& file,
                                     const PrefabExpander& prefabs);

}  // namespace fh
