// Prefabs: shared object trees (the farmer, the HUD, a hurdle) that scene objects name and
// merge their own keys over.
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/schema_load.h"

namespace fh {

/// Merges `over` into `base`: keys of `over` replace the base's, component objects merge key
/// by key (a level changes one colour of a prefab's graphic without restating the rest),
/// children merge by name and behaviours by type; what `over` does not name stays.
void mergeObject(nlohmann::json& base, const nlohmann::json& over);

/// How big a scene may grow once its prefabs are laid in. The game's largest scene (Level5)
/// makes 921 objects as the expander counts them, its deepest object is 7 levels down (a
/// part of an option's picture in the HUD) and prefabs go 2 within each other (an option's
/// picture in a station's options). The limits leave ample room, and stop a prefab that
/// holds ten copies of one that holds ten copies of... before it fills the memory, and an
/// object tree that would run the builder off the stack.
constexpr size_t kMaxSceneObjects = 20000;
constexpr int kMaxObjectDepth = 32;   ///< objects within objects, a top-level object counted
constexpr int kMaxPrefabNesting = 16;  ///< prefabs within prefabs

class PrefabExpander {
public:
    struct Prefab {
        nlohmann::json data;
        std::string file;
    };
    /// Reads a prefab file (one object), on any thread. Throws DataError.
    static Prefab read(const std::string& file);
    /// Adds a prefab read from its file; it is named by the file's stem.
    void add(const std::string& name, Prefab prefab) { prefabs_[name] = std::move(prefab); }
    /// The object with the prefab it names, and those its children name, merged under its
    /// own keys. Messages name the file of `site` or, inside a prefab, the prefab's file.
    /// `objects` counts the objects made so far for one scene, across calls: past
    /// kMaxSceneObjects, or nested past the depth limits, the expansion stops with DataError.
    nlohmann::json expand(const nlohmann::json& object, const DataSite& site, size_t& objects) const;

private:
    struct Walk {
        size_t& objects;
        DataSite top;  ///< the top-level object being expanded, in its scene's file
        std::vector<std::string> prefabs;  ///< the prefabs being laid in, outermost first
    };
    static void count(Walk& walk);
    nlohmann::json expand(const nlohmann::json& object, const DataSite& site, Walk& walk, int depth) const;
    std::map<std::string, Prefab> prefabs_;
};

}  // namespace fh
