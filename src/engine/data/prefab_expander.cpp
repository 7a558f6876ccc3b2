// Prefabs: shared object trees that scene objects name and merge their own keys over.
#include "engine/data/prefab_expander.h"

#include <algorithm>

#include "engine/base/data_error.h"
#include "engine/base/data_json.h"
#include "engine/data/data_files.h"

namespace fh {

using nlohmann::json;

namespace {

/// Merges the items of `over` into `base` where their `key` values match, else appends them.
void mergeList(json& base, const json& over, const char* key, bool deep) {
    if (!base.is_array() || !over.is_array()) {
        base = over;
        return;
    }
    for (const json& item : over) {
        json* match = nullptr;
        if (item.is_object() && item.contains(key))
            for (json& b : base)
                if (b.is_object() && b.value(key, json()) == item[key]) {
                    match = &b;
                    break;
                }
        if (!match)
            base.push_back(item);
        else if (deep)
            mergeObject(*match, item);
        else  // a behaviour's fields replace the base's one by one
            for (auto it = item.begin(); it != item.end(); ++it) (*match)[it.key()] = it.value();
    }
}

}  // namespace

void mergeObject(json& base, const json& over) {
    if (!base.is_object() || !over.is_object()) {
        base = over;
        return;
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        if (k == "children" && base.contains(k))
            mergeList(base[k], it.value(), "name", true);
        else if (k == "behaviours" && base.contains(k))
            mergeList(base[k], it.value(), "type", false);
        else if (it.value().is_object() && base.contains(k) && base[k].is_object())
            mergeObject(base[k], it.value());
        else
            base[k] = it.value();
    }
}

void PrefabExpander::add(const std::string& name, const std::string& file) {
    json p = parseDataJson(readDataFile(file), file);
    if (!p.is_object()) throw DataError(file + ": a prefab is one object");
    prefabs_[name] = {std::move(p), file};
}

json PrefabExpander::expand(const json& object, const DataSite& site) const {
    std::vector<std::string> stack;
    return expand(object, site, stack);
}

json PrefabExpander::expand(const json& object, const DataSite& site, std::vector<std::string>& stack) const {
    if (!object.is_object()) site.fail("", "expected an object, found " + std::string(object.type_name()));
    DataSite here = site;
    if (object.contains("name") && object["name"].is_string()) {
        const std::string& name = object["name"].get_ref<const std::string&>();
        here.path = site.path.empty() ? name : site.path + "/" + name;
    }

    json own = object;
    json result = json::object();
    if (auto p = own.find("prefab"); p != own.end()) {
        if (!p->is_string()) here.fail("prefab", "expected a prefab name");
        std::string name = p->get<std::string>();
        auto it = prefabs_.find(name);
        if (it == prefabs_.end()) here.fail("prefab", "no prefab \"" + name + "\" in prefabs/");
        if (std::find(stack.begin(), stack.end(), name) != stack.end())
            here.fail("prefab", "prefab \"" + name + "\" contains itself");
        stack.push_back(name);
        result = expand(it->second.data, DataSite{it->second.file, ""}, stack);
        stack.pop_back();
        own.erase("prefab");
    }
    if (auto c = own.find("children"); c != own.end()) {
        if (!c->is_array()) here.fail("children", "expected a list of objects");
        for (json& child : *c) child = expand(child, here, stack);
    }
    mergeObject(result, own);
    return result;
}

}  // namespace fh
