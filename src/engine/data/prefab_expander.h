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

class PrefabExpander {
public:
    /// Reads a prefab file (one object); the prefab is named by the file's stem. Throws DataError.
    void add(const std::string& name, const std::string& file);
    /// The object with the prefab it names, and those its children name, merged under its
    /// own keys. Messages name the file of `site` or, inside a prefab, the prefab's file.
    nlohmann::json expand(const nlohmann::json& object, const DataSite& site) const;

private:
    nlohmann::json expand(const nlohmann::json& object, const DataSite& site,
                          std::vector<std::string>& prefabStack) const;
    struct Prefab {
        nlohmann::json data;
        std::string file;
    };
    std::map<std::string, Prefab> prefabs_;
};

}  // namespace fh
