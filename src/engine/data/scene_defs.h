// The scene data as the library keeps it between reading and building: each object's JSON
// after prefab expansion and the file it comes from, so that a copy of an object can be
// built again from the same data long after its scene was read.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fh {

/// One object as it will be built.
struct ObjectDef {
    nlohmann::json data;                               ///< its keys, but for its children
    std::string file;                                  ///< the file its messages name
    std::vector<std::unique_ptr<ObjectDef>> children;
};

struct SceneData {
    std::string name, file;
    /// Frames a second the scene is drawn at ("frameRate" in its file): 30 unless a scene
    /// needs smoother motion, which costs the player's battery in proportion.
    int frameRate = 30;
    std::vector<std::unique_ptr<ObjectDef>> objects;
};

}  // namespace fh
