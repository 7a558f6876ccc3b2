// Loads the game's scene data up front: sounds, prefabs, animators, the build order and
// every scene; expands prefabs, builds objects with their components and behaviours, and
// binds references and UI operations in a resolve phase once every object exists.
#include "engine/data/scene_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/base/data_json.h"
#include "engine/data/schema_load.h"
#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/registry.h"
#if __has_include("engine/data/animator_data.h")
#include "engine/data/animator_data.h"
#define FH_HAVE_ANIMATOR_DATA 1
#endif

namespace fh {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Files of one kind (*.json) in a folder, sorted, as (stem, path).
std::vector<std::pair<std::string, std::string>> jsonFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.emplace_back(e.path().stem().string(), e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

/// One object as built: its JSON after prefab expansion, kept so copies can be rebuilt.
struct ObjectDef {
    json data;
    std::string file;                                  ///< the scene file it comes from
    std::vector<std::unique_ptr<ObjectDef>> children;  ///< parallel to data["children"]
};

struct SceneData {
    std::string name, file;
    std::vector<std::unique_ptr<ObjectDef>> objects;
};

struct SceneLibrary::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    std::string assetsDir;
    std::vector<std::string> order;
    std::map<std::string, std::unique_ptr<SceneData>> scenes;
    std::map<std::string, json> prefabs;  ///< by name, as authored
    std::map<std::string, std::string> prefabFiles;
    std::map<std::string, std::shared_ptr<const AnimatorController>> animators;
    std::map<std::string, OperationTable> operations;  ///< by registered type name

    void loadLibraries(const std::string& dir);
    void loadScene(const std::string& name, const std::string& file);
    void validate(const SceneData& scene);

    json expand(const json& object, const DataSite& site, std::vector<std::string>& prefabStack);
    std::unique_ptr<ObjectDef> makeDef(json data, const std::string& file);
    const OperationTable& operationsOf(const std::string& type);
    class Builder;
};

// ---------------------------------------------------------------------------------------
// Prefab expansion

namespace {

void mergeInto(json& base, const json& over);

void mergeChildren(json& base, const json& over) {
    if (!base.is_array() || !over.is_array()) {
        base = over;
        return;
    }
    for (const json& child : over) {
        json* match = nullptr;
        if (child.is_object() && child.contains("name"))
            for (json& b : base)
                if (b.is_object() && b.value("name", json()) == child["name"]) {
                    match = &b;
                    break;
                }
        if (match)
            mergeInto(*match, child);
        else
            base.push_back(child);
    }
}

void mergeBehaviours(json& base, const json& over) {
    if (!base.is_array() || !over.is_array()) {
        base = over;
        return;
    }
    for (const json& b : over) {
        json* match = nullptr;
        if (b.is_object() && b.contains("type"))
            for (json& a : base)
                if (a.is_object() && a.value("type", json()) == b["type"]) {
                    match = &a;
                    break;
                }
        if (match)
            for (auto it = b.begin(); it != b.end(); ++it) (*match)[it.key()] = it.value();
        else
            base.push_back(b);
    }
}

/// Keys of the override replace the base's; component objects merge key by key, so a
/// level can change one colour of a prefab's graphic without restating the rest.
void mergeInto(json& base, const json& over) {
    if (!base.is_object() || !over.is_object()) {
        base = over;
        return;
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        if (k == "children" && base.contains(k))
            mergeChildren(base[k], it.value());
        else if (k == "behaviours" && base.contains(k))
            mergeBehaviours(base[k], it.value());
        else if (it.value().is_object() && base.contains(k) && base[k].is_object())
            mergeInto(base[k], it.value());
        else
            base[k] = it.value();
    }
}

}  // namespace

json SceneLibrary::Impl::expand(const json& object, const DataSite& site, std::vector<std::string>& stack) {
    if (!object.is_object()) site.fail("", "expected an object, found " + std::string(object.type_name()));
    DataSite here = site;
    if (object.contains("name") && object["name"].is_string())
        here.path = joinPath(site.path, object["name"].get<std::string>());

    json own = object;
    json result = json::object();
    if (auto p = own.find("prefab"); p != own.end()) {
        if (!p->is_string()) here.fail("prefab", "expected a prefab name");
        std::string name = p->get<std::string>();
        auto it = prefabs.find(name);
        if (it == prefabs.end()) here.fail("prefab", "no prefab \"" + name + "\" in prefabs/");
        if (std::find(stack.begin(), stack.end(), name) != stack.end())
            here.fail("prefab", "prefab \"" + name + "\" contains itself");
        stack.push_back(name);
        DataSite inPrefab{prefabFiles[name], ""};
        result = expand(it->second, inPrefab, stack);
        stack.pop_back();
        own.erase("prefab");
    }
    if (auto c = own.find("children"); c != own.end()) {
        if (!c->is_array()) here.fail("children", "expected a list of objects");
        for (json& child : *c) child = expand(child, here, stack);
    }
    mergeInto(result, own);
    return result;
}

std::unique_ptr<ObjectDef> SceneLibrary::Impl::makeDef(json data, const std::string& file) {
    auto def = std::make_unique<ObjectDef>();
    def->file = file;
    if (auto c = data.find("children"); c != data.end() && c->is_array())
        for (json& child : *c) def->children.push_back(makeDef(child, file));
    def->data = std::move(data);
    return def;
}

const OperationTable& SceneLibrary::Impl::operationsOf(const std::string& type) {
    auto it = operations.find(type);
    if (it != operations.end()) return it->second;
    OperationTable& table = operations[type];
    if (auto b = engine.registry().create(type)) {
        OperationSchema s(table);
        b->describe(s);
    }
    return table;
}

// ---------------------------------------------------------------------------------------
// Building objects

namespace {

[[noreturn]] void wrongType(const DataSite& site, const std::string& field, const char* wanted,
                            const json& v) {
    site.fail(field, std::string("expected ") + wanted + ", found " + v.type_name());
}

float number(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_number()) wrongType(s, f, "a number", v);
    return v.get<float>();
}
bool boolean(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_boolean()) wrongType(s, f, "true or false", v);
    return v.get<bool>();
}
std::string text(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_string()) wrongType(s, f, "text", v);
    return v.get<std::string>();
}
int whole(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_number_integer()) wrongType(s, f, "a whole number", v);
    return v.get<int>();
}
Vec2 vec2(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        wrongType(s, f, "[x, y]", v);
    return {v[0].get<float>(), v[1].get<float>()};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color color(const DataSite& s, const std::string& f, const json& v) {
    std::string t = v.is_string() ? v.get<std::string>() : "";
    bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
    for (size_t i = 1; ok && i < t.size(); ++i) ok = hexDigit(t[i]) >= 0;
    if (!ok) s.fail(f, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + v.dump());
    auto byte = [&](size_t i) { return static_cast<uint8_t>(hexDigit(t[i]) * 16 + hexDigit(t[i + 1])); };
    return {byte(1), byte(3), byte(5), t.size() == 9 ? byte(7) : uint8_t{255}};
}

/// Calls `fn(key, value)` for each key, failing on keys not in `allowed`.
void eachKey(const DataSite& s, const std::string& prefix, const json& obj,
             std::initializer_list<const char*> allowed,
             const std::function<void(const std::string&, const json&)>& fn) {
    if (!obj.is_object())
        wrongType(s, prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1), "an object", obj);
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) s.fail(prefix + it.key(), "unknown key");
        fn(it.key(), it.value());
    }
}

void loadGraphic(const DataSite& s, const json& g, Graphic& out) {
    bool kindGiven = false;
    eachKey(s, "graphic.", g,
            {"kind", "picture", "text", "fontSize", "align", "wrap", "color", "color2", "outline", "radius",
             "points", "flipX", "alpha", "enabled"},
            [&](const std::string& k, const json& v) {
                std::string f = "graphic." + k;
                if (k == "kind") {
                    static const std::pair<const char*, Graphic::Kind> kinds[] = {
                        {"emoji", Graphic::Kind::Emoji},       {"text", Graphic::Kind::Text},
                        {"rect", Graphic::Kind::Rect},         {"ellipse", Graphic::Kind::Ellipse},
                        {"gradient", Graphic::Kind::Gradient}, {"polygon", Graphic::Kind::Polygon}};
                    std::string t = text(s, f, v);
                    bool found = false;
                    for (auto& [n, kind] : kinds)
                        if (t == n) out.kind = kind, found = true;
                    if (!found) s.fail(f, "unknown kind \"" + t + "\"");
                    kindGiven = true;
                } else if (k == "picture") {
                    out.picture = text(s, f, v);
                } else if (k == "text") {
                    out.text = text(s, f, v);
                } else if (k == "fontSize") {
                    out.fontSize = number(s, f, v);
                } else if (k == "align") {
                    std::string t = text(s, f, v);
                    if (t == "left")
                        out.align = Graphic::Align::Left;
                    else if (t == "centre" || t == "center")
                        out.align = Graphic::Align::Centre;
                    else if (t == "right")
                        out.align = Graphic::Align::Right;
                    else
                        s.fail(f, "unknown alignment \"" + t + "\" (left, centre, right)");
                } else if (k == "wrap") {
                    out.wrap = boolean(s, f, v);
                } else if (k == "color") {
                    out.color = color(s, f, v);
                } else if (k == "color2") {
                    out.color2 = color(s, f, v);
                } else if (k == "outline") {
                    out.outline = number(s, f, v);
                } else if (k == "radius") {
                    out.cornerRadius = number(s, f, v);
                } else if (k == "points") {
                    if (!v.is_array()) wrongType(s, f, "a list of [x, y]", v);
                    out.points.clear();
                    for (size_t i = 0; i < v.size(); ++i)
                        out.points.push_back(vec2(s, f + "[" + std::to_string(i) + "]", v[i]));
                } else if (k == "flipX") {
                    out.flipX = boolean(s, f, v);
                } else if (k == "alpha") {
                    out.alpha = number(s, f, v);
                } else if (k == "enabled") {
                    out.enabled = boolean(s, f, v);
                }
            });
    // A graphic that names only a picture, a text or points means that kind.
    if (!kindGiven) {
        if (!out.picture.empty())
            out.kind = Graphic::Kind::Emoji;
        else if (g.contains("text"))
            out.kind = Graphic::Kind::Text;
        else if (!out.points.empty())
            out.kind = Graphic::Kind::Polygon;
    }
}

}  // namespace

/// One build (a scene, or one copy): objects first, then the resolve phase.
class SceneLibrary::Impl::Builder {
public:
    Builder(SceneLibrary::Impl& lib, SceneObject& resolveRoot) : lib_(lib) { queue_.root = &resolveRoot; }

    std::unique_ptr<SceneObject> build(const ObjectDef& def, const std::string& parentPath);
    /// Binds every queued reference and UI binding; throws DataError on the first fault.
    void resolve() {
        for (size_t i = 0; i < queue_.jobs.size(); ++i) queue_.jobs[i]();
        queue_.jobs.clear();
    }

private:
    void bindControl(SceneObject& o, const DataSite& s, const std::string& field, const json& v,
                     std::optional<int> arg, Binding& out);
    SceneLibrary::Impl& lib_;
    ResolveQueue queue_;
};

std::unique_ptr<SceneObject> SceneLibrary::Impl::Builder::build(const ObjectDef& def,
                                                                const std::string& parentPath) {
    const json& d = def.data;
    DataSite site{def.file, parentPath};
    if (!d.is_object()) site.fail("", "expected an object");
    auto nameIt = d.find("name");
    if (nameIt == d.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        site.fail("name", "every object needs a name");
    std::string name = nameIt->get<std::string>();
    if (name.find('/') != std::string::npos) site.fail("name", "a name cannot hold '/'");
    site.path = joinPath(parentPath, name);

    Engine& engine = lib_.engine;
    auto obj = std::make_unique<SceneObject>(engine, name);
    SceneObject& o = *obj;
    o.sourceDef = &def;
    std::optional<int> buttonArg, toggleArg;
    const json* animatorName = nullptr;

    eachKey(site, "", d, {"name",     "prefab", "tag",    "active", "survive",   "position",   "scale",
                          "rotation", "size",   "layer",  "emoji",  "graphic",   "zone",       "body",
                          "animator", "canvas", "button", "toggle", "scrollbar", "behaviours", "children"},
            [&](const std::string& k, const json& v) {
                if (k == "tag") {
                    o.tag = text(site, k, v);
                } else if (k == "active") {
                    if (!boolean(site, k, v)) o.setActive(false);
                } else if (k == "survive") {
                    o.survivesLoads = boolean(site, k, v);
                } else if (k == "position") {
                    if (!v.is_array() || (v.size() != 2 && v.size() != 3))
                        wrongType(site, k, "[x, y] or [x, y, z]", v);
                    for (auto& n : v)
                        if (!n.is_number()) wrongType(site, k, "[x, y] or [x, y, z]", v);
                    o.localPosition = {v[0].get<float>(), v[1].get<float>(),
                                       v.size() == 3 ? v[2].get<float>() : 0.f};
                } else if (k == "scale") {
                    if (v.is_number())
                        o.localScale = {v.get<float>(), v.get<float>()};
                    else
                        o.localScale = vec2(site, k, v);
                } else if (k == "rotation") {
                    o.rotation = number(site, k, v);
                } else if (k == "size") {
                    o.size = vec2(site, k, v);
                } else if (k == "layer") {
                    o.drawLayer = whole(site, k, v);
                } else if (k == "zone") {
                    o.zone = std::make_unique<Zone>();
                    eachKey(site, "zone.", v, {"size", "offset"}, [&](const std::string& zk, const json& zv) {
                        (zk == "size" ? o.zone->size : o.zone->offset) = vec2(site, "zone." + zk, zv);
                    });
                } else if (k == "body") {
                    o.body = std::make_unique<Body>();
                    eachKey(site, "body.", v, {"velocity"}, [&](const std::string& bk, const json& bv) {
                        o.body->velocity = vec2(site, "body." + bk, bv);
                    });
                } else if (k == "animator") {
                    if (!v.is_string()) wrongType(site, k, "an animator name", v);
                    if (!lib_.animators.count(v.get<std::string>()))
                        site.fail(k, "no animator \"" + v.get<std::string>() + "\" in animators/");
                    animatorName = &v;
                } else if (k == "canvas") {
                    if (boolean(site, k, v)) o.canvas = std::make_unique<Canvas>();
                } else if (k == "button") {
                    o.button = std::make_unique<Button>();
                    eachKey(site, "button.", v, {"interactable", "onClick", "onPointerDown", "arg"},
                            [&](const std::string& bk, const json& bv) {
                                if (bk == "interactable")
                                    o.button->interactable = boolean(site, "button." + bk, bv);
                                if (bk == "arg") buttonArg = whole(site, "button." + bk, bv);
                            });
                } else if (k == "toggle") {
                    o.toggle = std::make_unique<Toggle>();
                    eachKey(site, "toggle.", v,
                            {"isOn", "interactable", "onChange", "onPicture", "offPicture", "arg"},
                            [&](const std::string& tk, const json& tv) {
                                std::string f = "toggle." + tk;
                                if (tk == "isOn") o.toggle->isOn = boolean(site, f, tv);
                                if (tk == "interactable") o.toggle->interactable = boolean(site, f, tv);
                                if (tk == "onPicture") o.toggle->onPicture = text(site, f, tv);
                                if (tk == "offPicture") o.toggle->offPicture = text(site, f, tv);
                                if (tk == "arg") toggleArg = whole(site, f, tv);
                            });
                } else if (k == "scrollbar") {
                    o.scrollBar = std::make_unique<ScrollBar>();
                    eachKey(site, "scrollbar.", v, {"value", "content", "width", "handle"},
                            [&](const std::string& sk, const json& sv) {
                                std::string f = "scrollbar." + sk;
                                if (sk == "value") o.scrollBar->value = number(site, f, sv);
                                if (sk == "width") o.scrollBar->scrollWidth = number(site, f, sv);
                                if (sk == "content") {
                                    std::string path = text(site, f, sv);
                                    if (path.empty()) return;
                                    ScrollBar* bar = o.scrollBar.get();
                                    queue_.jobs.push_back([this, site, f, path, bar] {
                                        bar->content = findByPath(*queue_.root, path);
                                        if (!bar->content) site.fail(f, "no object \"" + path + "\"");
                                    });
                                }
                                if (sk == "handle") {  // a child's name: it slides within the bar
                                    std::string name = text(site, f, sv);
                                    if (name.empty()) return;
                                    ScrollBar* bar = o.scrollBar.get();
                                    SceneObject* self = &o;
                                    queue_.jobs.push_back([site, f, name, bar, self] {
                                        bar->handle = self->findChild(name);
                                        if (!bar->handle) site.fail(f, "no child \"" + name + "\"");
                                    });
                                }
                            });
                } else if (k == "behaviours") {
                    if (!v.is_array()) wrongType(site, k, "a list of behaviours", v);
                } else if (k == "children") {
                    if (!v.is_array()) wrongType(site, k, "a list of objects", v);
                }
            });

    // The picture shorthand and the graphic block describe one component together.
    if (d.contains("emoji") || d.contains("graphic")) {
        o.graphic = std::make_unique<Graphic>();
        if (auto e = d.find("emoji"); e != d.end()) {
            o.graphic->kind = Graphic::Kind::Emoji;
            o.graphic->picture = text(site, "emoji", *e);
        }
        if (auto g = d.find("graphic"); g != d.end()) loadGraphic(site, *g, *o.graphic);
        if (d.contains("emoji")) o.graphic->kind = Graphic::Kind::Emoji;
    }
    if (o.toggle && o.graphic && o.graphic->kind == Graphic::Kind::Emoji) {
        const std::string& p = o.toggle->isOn ? o.toggle->onPicture : o.toggle->offPicture;
        if (!p.empty()) o.graphic->picture = p;
    }

    if (auto bs = d.find("behaviours"); bs != d.end()) {
        for (size_t i = 0; i < bs->size(); ++i) {
            const json& b = (*bs)[i];
            std::string prefix = "behaviours[" + std::to_string(i) + "].";
            if (!b.is_object()) wrongType(site, prefix.substr(0, prefix.size() - 1), "an object", b);
            auto t = b.find("type");
            if (t == b.end() || !t->is_string()) site.fail(prefix + "type", "every behaviour needs a type");
            std::string type = t->get<std::string>();
            std::unique_ptr<Behaviour> behaviour = engine.registry().create(type);
            if (!behaviour) site.fail(prefix + "type", "unknown behaviour type \"" + type + "\"");
            Behaviour* added = o.addBehaviour(std::move(behaviour));
            LoadSchema schema(engine, b, site, prefix, queue_);
            added->describe(schema);
            schema.checkUnused();
        }
    }

    // Bindings resolve once the whole scene exists: their targets may be anywhere in it.
    if (o.button) {
        if (auto v = d.at("button").find("onClick"); v != d.at("button").end())
            bindControl(o, site, "button.onClick", *v, buttonArg, o.button->onClick);
        if (auto v = d.at("button").find("onPointerDown"); v != d.at("button").end())
            bindControl(o, site, "button.onPointerDown", *v, buttonArg, o.button->onPointerDown);
    }
    if (o.toggle)
        if (auto v = d.at("toggle").find("onChange"); v != d.at("toggle").end())
            bindControl(o, site, "toggle.onChange", *v, toggleArg, o.toggle->onChange);

    for (size_t i = 0; i < def.children.size(); ++i) o.addChild(build(*def.children[i], site.path));

    // Animators look up their targets among the children, so they come last.
    if (animatorName)
        o.animator = std::make_unique<Animator>(o, lib_.animators.at(animatorName->get<std::string>()));
    return obj;
}

namespace {

/// Whether `target` is still a live behaviour somewhere under `root`.
bool alive(const SceneObject& root, const Behaviour* target) {
    if (root.removed()) return false;
    for (auto& b : root.behaviours())
        if (b.get() == target) return true;
    for (auto& c : root.children())
        if (alive(*c, target)) return true;
    return false;
}

Behaviour* firstWith(SceneObject& at, const std::function<bool(Behaviour&)>& wanted) {
    if (at.removed()) return nullptr;
    for (auto& b : at.behaviours())
        if (wanted(*b)) return b.get();
    for (auto& c : at.children())
        if (Behaviour* b = firstWith(*c, wanted)) return b;
    return nullptr;
}

}  // namespace

void SceneLibrary::Impl::Builder::bindControl(SceneObject& o, const DataSite& site, const std::string& field,
                                              const json& v, std::optional<int> arg, Binding& out) {
    if (v.is_null()) return;
    std::string op = text(site, field, v);
    if (op.empty()) return;
    out.op = op;
    out.arg = arg;
    std::string cls, name = op;
    if (auto dot = op.rfind('.'); dot != std::string::npos)
        cls = op.substr(0, dot), name = op.substr(dot + 1);

    SceneLibrary::Impl& lib = lib_;
    Registry& registry = lib.engine.registry();
    if (!cls.empty()) {
        if (!registry.has(cls)) site.fail(field, "no behaviour type \"" + cls + "\"");
        if (!lib.operationsOf(cls).count(name))
            site.fail(field, "\"" + cls + "\" has no operation \"" + name + "\"");
    } else {
        bool any = false;
        for (auto& type : registry.names()) any = any || lib.operationsOf(type).count(name);
        if (!any) site.fail(field, "no behaviour type has an operation \"" + name + "\"");
    }

    SceneObject* self = &o;
    Binding* binding = &out;
    queue_.jobs.push_back([&lib, &registry, self, binding, cls, name, arg, this] {
        auto wanted = [&lib, &registry, cls, name](Behaviour& b) {
            std::string type = registry.nameOf(b);
            return (cls.empty() || type == cls) && lib.operationsOf(type).count(name) != 0;
        };
        // The same object first, then the scene in tree order; else the call looks among
        // the objects alive then (objects kept across loads arrive after this scene is built).
        Behaviour* target = nullptr;
        for (auto& b : self->behaviours())
            if (!target && wanted(*b)) target = b.get();
        if (!target) target = firstWith(*queue_.root, wanted);
        Engine* engine = &lib.engine;
        binding->call = [engine, &lib, &registry, target, wanted, name, arg] {
            Behaviour* t =
                target && alive(engine->root(), target) ? target : firstWith(engine->root(), wanted);
            if (!t) {
                engine->log().write("no live behaviour answers \"" + name + "\"");
                return;
            }
            const OperationTable& ops = lib.operationsOf(registry.nameOf(*t));
            if (auto it = ops.find(name); it != ops.end()) it->second(t, arg.value_or(0));
        };
    });
}

// ---------------------------------------------------------------------------------------
// Loading

void SceneLibrary::Impl::loadLibraries(const std::string& dir) {
    assetsDir = dir;
    // Sounds first: clip fields of behaviours are checked against them.
    // All sound files in one call, so their clips synthesise side by side.
    std::vector<std::string> soundFiles;
    for (auto& [stem, file] : jsonFiles(dir + "/sounds")) soundFiles.push_back(file);
    engine.audio().loadLibraries(soundFiles);
    for (auto& [stem, file] : jsonFiles(dir + "/prefabs")) {
        json p = parseDataJson(readText(file), file);
        if (!p.is_object()) throw DataError(file + ": a prefab is one object");
        prefabs[stem] = std::move(p);
        prefabFiles[stem] = file;
    }
    for (auto& [stem, file] : jsonFiles(dir + "/animators")) {
#ifdef FH_HAVE_ANIMATOR_DATA
        animators[stem] = parseAnimatorController(readText(file), file);
#else
        throw DataError(file + ": this build cannot read animators");
#endif
    }
}

void SceneLibrary::Impl::loadScene(const std::string& name, const std::string& file) {
    json doc = parseDataJson(readText(file), file);
    DataSite site{file, ""};
    if (!doc.is_object()) site.fail("", "a scene is an object {\"objects\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") site.fail(it.key(), "unknown key");
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) site.fail("objects", "expected a list of objects");
    auto scene = std::make_unique<SceneData>();
    scene->name = name;
    scene->file = file;
    for (const json& o : *objs) {
        std::vector<std::string> stack;
        scene->objects.push_back(makeDef(expand(o, site, stack), file));
    }
    // A scene joins the library only once it has built cleanly.
    validate(*scene);
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    scenes[name] = std::move(scene);
}

void SceneLibrary::Impl::validate(const SceneData& scene) {
    // Built into a root of its own that is never adopted: no creation or start step runs.
    SceneObject scratch(engine, "");
    Builder builder(*this, scratch);
    for (auto& def : scene.objects) scratch.addChild(builder.build(*def, ""));
    builder.resolve();
}

SceneLibrary::SceneLibrary(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
SceneLibrary::~SceneLibrary() = default;

void SceneLibrary::loadLibraries(const std::string& assetsDir) { impl_->loadLibraries(assetsDir); }

void SceneLibrary::loadAssets(const std::string& assetsDir) {
    impl_->loadLibraries(assetsDir);
    std::string file = assetsDir + "/scenes/build.json";
    json order = parseDataJson(readText(file), file);
    if (!order.is_array() || order.empty()) throw DataError(file + ": expected a list of scene names");
    std::vector<std::string> names;
    for (size_t i = 0; i < order.size(); ++i) {
        if (!order[i].is_string() || order[i].get<std::string>().empty())
            throw DataError(file + ": [" + std::to_string(i) + "]: expected a scene name");
        std::string n = order[i].get<std::string>();
        if (std::find(names.begin(), names.end(), n) != names.end())
            throw DataError(file + ": [" + std::to_string(i) + "]: \"" + n + "\" is listed twice");
        names.push_back(n);
    }
    for (auto& n : names) impl_->loadScene(n, assetsDir + "/scenes/" + n + ".json");
}

void SceneLibrary::addSceneFile(const std::string& file) {
    impl_->loadScene(fs::path(file).stem().string(), file);
}

const std::vector<std::string>& SceneLibrary::buildOrder() const { return impl_->order; }

int SceneLibrary::position(const std::string& name) const {
    auto& o = impl_->order;
    auto it = std::find(o.begin(), o.end(), name);
    return it == o.end() ? -1 : static_cast<int>(it - o.begin());
}

const std::string& SceneLibrary::assetsDir() const { return impl_->assetsDir; }

void SceneLibrary::build(const std::string& name, SceneObject& root) {
    auto it = impl_->scenes.find(name);
    if (it == impl_->scenes.end()) throw DataError("no scene \"" + name + "\"");
    Impl::Builder builder(*impl_, root);
    for (auto& def : it->second->objects) root.addChild(builder.build(*def, ""));
    builder.resolve();
}

SceneObject* SceneLibrary::buildCopy(const SceneObject& original, SceneObject& parent) {
    auto* def = static_cast<const ObjectDef*>(original.sourceDef);
    if (!def) throw DataError(original.path() + ": was not built from scene data, so it cannot be copied");
    // References in a copy are paths from the scene root, like the original's.
    SceneObject* root = &parent;
    while (root->parent()) root = root->parent();
    Impl::Builder builder(*impl_, *root);
    std::string parentPath;
    for (SceneObject* p = &parent; p->parent(); p = p->parent())
        parentPath = parentPath.empty() ? p->name() : p->name() + "/" + parentPath;
    SceneObject* copy = parent.addChild(builder.build(*def, parentPath));
    builder.resolve();
    return copy;
}

std::shared_ptr<const AnimatorController> SceneLibrary::animator(const std::string& file) {
    std::string name = fs::path(file).stem().string();
    auto it = impl_->animators.find(name);
    return it == impl_->animators.end() ? nullptr : it->second;
}

}  // namespace fh
