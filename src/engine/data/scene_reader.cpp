// Reading a scene file into the definitions its objects are built from.
#include "engine/data/scene_reader.h"

#include "engine/base/data_json.h"
#include "engine/data/data_files.h"
#include "engine/data/prefab_expander.h"

namespace fh {

using nlohmann::json;

std::unique_ptr<ObjectDef> makeDef(json data, const std::string& file) {
    auto def = std::make_unique<ObjectDef>();
    def->file = file;
    if (auto c = data.find("children"); c != data.end() && c->is_array())
        for (json& child : *c) def->children.push_back(makeDef(child, file));
    def->data = std::move(data);
    return def;
}

std::unique_ptr<SceneData> readScene(const std::string& name, const std::string& file,
                                     const PrefabExpander& prefabs) {
    json doc = parseDataJson(readDataFile(file), file);
    DataSite site{file, ""};
    if (!doc.is_object()) site.fail("", "a scene is an object {\"objects\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") site.fail(it.key(), "unknown key");
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) site.fail("objects", "expected a list of objects");
    auto scene = std::make_unique<SceneData>();
    scene->name = name;
    scene->file = file;
    for (const json& o : *objs) scene->objects.push_back(makeDef(prefabs.expand(o, site), file));
    return scene;
}

}  // namespace fh
