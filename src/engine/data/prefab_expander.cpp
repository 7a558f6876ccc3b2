// Prefabs: shared object trees that scene objects name and merge their own keys over.
#include "engine/data/prefab_expander.h"

#include <algorithm>

#include "engine/base/data_error.h"
#include "engine/base/data_json.h"
#include "engine/data/data_files.h"

namespace fh {

using nlohmann::json;

namespace {

void mergeInto(json& base, json&& over);

/// Merges the items of `over` into `base` where their `key` values match, else appends them.
/// What `over` holds is moved, not copied: a scene's objects are merged once each.
void mergeList(json& base, json&& over, const char* key, bool deep) {
    if (!base.is_array() || !over.is_array()) {
        base = std::move(over);
        return;
    }
    for (json& item : over) {
        json* match = nullptr;
        if (item.is_object())
            if (auto k = item.find(key); k != item.end())
                for (json& b : base)
                    if (b.is_object() && b.value(key, json()) == *k) {
                        match = &b;
                        break;
                    }
        if (!match)
            base.push_back(std::move(item));
        else if (deep)
            mergeInto(*match, std::move(item));
        else  // a behaviour's fields replace the base's one by one
            for (auto it = item.begin(); it != item.end(); ++it) (*match)[it.key()] = std::move(it.value());
    }
}

void mergeInto(json& base, json&& over) {
    if (!base.is_object() || !over.is_object()) {
        base = std::move(over);
        return;
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        auto b = base.find(k);
        if (b == base.end())
            base[k] = std::move(it.value());
        else if (k == "children")
            mergeList(*b, std::move(it.value()), "name", true);
        else if (k == "behaviours")
            mergeList(*b, std::move(it.value()), "type", false);
        else if (it.value().is_object() && b->is_object())
            mergeInto(*b, std::move(it.value()));
        else
            *b = std::move(it.value());
    }
}

}  // namespace

void mergeObject(json& base, const json& over) { mergeInto(base, json(over)); }

PrefabExpander::Prefab PrefabExpander::read(const std::string& file) {
    json p = parseDataJson(readDataFile(file), file);
    if (!p.is_object()) throw DataError(file + ": a prefab is one object");
    return {std::move(p), file};
}

// Each object is counted as it is reached (a prefab's root is the object that names it), so a
// scene that would grow without end is stopped at the limit, not once it is built. The
// message names the scene's file and its top-level object that grew too far.
void PrefabExpander::count(Walk& walk) {
    if (++walk.objects > kMaxSceneObjects)
        walk.top.fail("", "more than " + std::to_string(kMaxSceneObjects) +
                              " objects in the scene once its prefabs are laid in");
}

json PrefabExpander::expand(const json& object, const DataSite& site, size_t& objects) const {
    DataSite top = site;
    if (auto n = object.is_object() ? object.find("name") : object.end(); n != object.end() && n->is_string())
        top.path = site.path.empty() ? n->get<std::string>() : site.path + "/" + n->get<std::string>();
    Walk walk{objects, top, {}};
    count(walk);
    return expand(object, site, walk, 1);
}

json PrefabExpander::expand(const json& object, const DataSite& site, Walk& walk, int depth) const {
    if (!object.is_object()) site.fail("", "expected an object, found " + std::string(object.type_name()));
    DataSite here = site;
    if (object.contains("name") && object["name"].is_string()) {
        const std::string& name = object["name"].get_ref<const std::string&>();
        here.path = site.path.empty() ? name : site.path + "/" + name;
    }
    json result = json::object();
    if (auto p = object.find("prefab"); p != object.end()) {
        if (!p->is_string()) here.fail("prefab", "expected a prefab name");
        std::string name = p->get<std::string>();
        auto it = prefabs_.find(name);
        if (it == prefabs_.end()) here.fail("prefab", "no prefab \"" + name + "\" in prefabs/");
        if (std::find(walk.prefabs.begin(), walk.prefabs.end(), name) != walk.prefabs.end())
            here.fail("prefab", "prefab \"" + name + "\" contains itself");
        if (walk.prefabs.size() >= static_cast<size_t>(kMaxPrefabNesting))
            here.fail("prefab", "prefabs within prefabs deeper than " + std::to_string(kMaxPrefabNesting));
        walk.prefabs.push_back(name);
        result = expand(it->second.data, DataSite{it->second.file, ""}, walk, depth);
        walk.prefabs.pop_back();
    }
    // The object's own keys, its children laid out in turn: each is copied once, not
    // once for every object above it.
    json own = json::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key == "prefab") continue;
        if (key != "children") {
            own[key] = it.value();
            continue;
        }
        const json& children = it.value();
        if (!children.is_array()) here.fail("children", "expected a list of objects");
        if (!children.empty() && depth >= kMaxObjectDepth)
            here.fail("children", "objects within objects deeper than " + std::to_string(kMaxObjectDepth));
        json laid = json::array();
        for (const json& child : children) {
            count(walk);
            laid.push_back(expand(child, here, walk, depth + 1));
        }
        own[key] = std::move(laid);
    }
    mergeInto(result, std::move(own));
    return result;
}

}  // namespace fh
