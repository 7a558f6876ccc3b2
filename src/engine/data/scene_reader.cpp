// Reading a scene file, and a level scene's stations, into the definitions its objects are
// built from.
#include "engine/data/scene_reader.h"

#include <map>
#include <set>

#include "engine/base/data_json.h"
#include "engine/data/data_files.h"
#include "engine/data/prefab_expander.h"

namespace fh {

using nlohmann::json;

namespace {

/// The object list of a scene or station file, checked for its form. A scene file (given
/// `frameRate`) may also say how many frames a second it is drawn at.
json readObjects(const std::string& file, int* frameRate = nullptr) {
    json doc = parseDataJson(readDataFile(file), file);
    DataSite site{file, ""};
    const char* form = "a scene is an object {\"objects\": [...]}";
    if (!doc.is_object()) site.fail("", form);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (frameRate && it.key() == "frameRate") {
            if (!it->is_number_integer() || *it < 1 || *it > 240)
                site.fail("frameRate", "expected a whole number of frames a second from 1 to 240");
            *frameRate = it->get<int>();
            continue;
        }
        if (it.key() != "objects") site.fail(it.key(), "unknown key");
    }
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) site.fail("objects", "expected a list of objects");
    return std::move(*objs);
}

std::string nameOf(const json& object) {
    auto n = object.is_object() ? object.find("name") : object.end();
    return n != object.end() && n->is_string() ? n->get<std::string>() : "";
}

std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

bool ownKeys(const json& object) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != "name" && it.key() != "children") return true;
    return false;
}

/// The file each object's messages name, by object path: the first file to set a key of
/// its own on the object (more than its name and children). The scene is noted before its
/// stations, so what it sets itself stays its own; what an object takes from a prefab
/// names the file that placed the object.
using Authors = std::map<std::string, std::string>;

void noteAuthors(const json& list, const std::string& parent, const std::string& file, Authors& authored) {
    if (!list.is_array()) return;
    for (const json& o : list) {
        const std::string name = nameOf(o);
        if (name.empty()) continue;
        const std::string path = join(parent, name);
        if (ownKeys(o)) authored.emplace(path, file);
        if (auto c = o.find("children"); c != o.end()) noteAuthors(*c, path, file, authored);
    }
}

/// Gives `over` the keys of `under` that it lacks, and the fields of component blocks.
void fillIn(json& over, const json& under) {
    for (auto it = under.begin(); it != under.end(); ++it) {
        auto mine = over.find(it.key());
        if (mine == over.end())
            over[it.key()] = it.value();
        else if (mine->is_object() && it.value().is_object())
            fillIn(*mine, it.value());
    }
}

/// Lays a level's stations under its own objects, one station after another.
class Layering {
public:
    /// Lays a station's object list under `over`, the scene's (with the stations before it).
    void layList(json& over, const json& under, const std::string& parent) {
        if (!over.is_array() || !under.is_array()) return;
        for (const json& u : under) {
            const std::string name = nameOf(u);
            const std::string path = join(parent, name);
            auto same = over.end();
            if (!name.empty())
                for (auto o = over.begin(); o != over.end(); ++o)
                    if (nameOf(*o) == name) {
                        same = o;
                        break;
                    }
            if (same == over.end()) {
                over.push_back(u);
                placed_.insert(path);
            } else if (ownKeys(u) && !placed_.count(path)) {
                // An object the station brings that the scene names too: the scene's keys
                // win, but it stands where the station puts it, among the station's objects.
                json o = std::move(*same);
                over.erase(same);
                lay(o, u, path);
                over.push_back(std::move(o));
                placed_.insert(path);
            } else {
                lay(*same, u, path);
            }
        }
    }

private:
    /// Gives `over` what `under` has and it lacks: keys, fields of component blocks,
    /// behaviours of other types and fields of the same type, children by name.
    void lay(json& over, const json& under, const std::string& path) {
        if (!over.is_object() || !under.is_object()) return;
        for (auto it = under.begin(); it != under.end(); ++it) {
            const std::string& k = it.key();
            auto mine = over.find(k);
            if (mine == over.end()) {
                over[k] = it.value();
            } else if (k == "children") {
                layList(*mine, it.value(), path);
            } else if (k == "behaviours" && mine->is_array() && it.value().is_array()) {
                for (const json& b : it.value()) {
                    json* same = nullptr;
                    if (b.is_object() && b.contains("type"))
                        for (json& a : *mine)
                            if (a.is_object() && a.value("type", json()) == b["type"]) {
                                same = &a;
                                break;
                            }
                    if (!same)
                        mine->push_back(b);
                    else  // field by field, as behaviours merge over a prefab's
                        for (auto f = b.begin(); f != b.end(); ++f)
                            if (!same->contains(f.key())) (*same)[f.key()] = f.value();
                }
            } else if (k != "behaviours" && mine->is_object() && it.value().is_object()) {
                fillIn(*mine, it.value());
            }
        }
    }

    std::set<std::string> placed_;  ///< paths of the objects the stations have put in place
};

std::unique_ptr<ObjectDef> makeDef(json data, const std::string& parent, const std::string& file,
                                   const Authors& authored) {
    auto def = std::make_unique<ObjectDef>();
    const std::string path = join(parent, nameOf(data));
    auto author = authored.find(path);
    def->file = author != authored.end() ? author->second : file;
    if (auto c = data.find("children"); c != data.end() && c->is_array())
        for (json& child : *c) def->children.push_back(makeDef(std::move(child), path, def->file, authored));
    data.erase("children");
    def->data = std::move(data);
    return def;
}

}  // namespace

std::unique_ptr<SceneData> readScene(const std::string& name, const std::string& file,
                                     const PrefabExpander& prefabs) {
    auto scene = std::make_unique<SceneData>();
    json objects = readObjects(file, &scene->frameRate);
    Authors authored;
    noteAuthors(objects, "", file, authored);
    Layering layering;
    for (const std::string& station : stationFiles(file)) {
        json more = readObjects(station);
        // Expanded once on its own too, so a fault in the station names the station's file.
        size_t stationObjects = 0;
        for (const json& o : more) prefabs.expand(o, DataSite{station, ""}, stationObjects);
        noteAuthors(more, "", station, authored);
        layering.layList(objects, more, "");
    }

    scene->name = name;
    scene->file = file;
    DataSite site{file, ""};
    size_t count = 0;
    for (const json& o : objects)
        scene->objects.push_back(makeDef(prefabs.expand(o, site, count), "", file, authored));
    return scene;
}

}  // namespace fh
