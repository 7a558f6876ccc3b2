// Building scene objects from their definitions: the object's own keys, its components,
// its behaviours (their fields read through describe()), its children and its animator;
// references and bindings are queued and resolved once every object of the build exists.
#include "engine/data/object_builder.h"

#include <functional>

#include "engine/data/bindings.h"
#include "engine/data/layout_reader.h"
#include "engine/data/prefab_expander.h"
#include "engine/data/scene_defs.h"
#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/registry.h"

namespace fh {

using nlohmann::json;

namespace {

// Names the JSON type that was found, not the value. It never returns, so the readers below can
// convert the value right after their check.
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
// The test is on how the number is written: 3 passes, while 3.0 is a JSON float and fails.
int whole(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_number_integer()) wrongType(s, f, "a whole number", v);
    return v.get<int>();
}
// The length is checked first, since indexing a constant JSON array past its end is undefined.
Vec2 vec2(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        wrongType(s, f, "[x, y]", v);
    return {v[0].get<float>(), v[1].get<float>()};
}

// Gives 0 to 15, or -1 for a character that is not a hex digit; color() relies on the negative
// value to refuse bad text before any byte is computed.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Anything that is not a string becomes empty text, which fails the length test, so one message
// covers wrong types and malformed text and shows the value as written.
Color color(const DataSite& s, const std::string& f, const json& v) {
    std::string t = v.is_string() ? v.get<std::string>() : "";
    bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
    for (size_t i = 1; ok && i < t.size(); ++i) ok = hexDigit(t[i]) >= 0;
    if (!ok) s.fail(f, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + v.dump());
    // Joins two digits into a byte, the first counting sixteens. In "#FF8000", byte(3) reads '8'
    // and '0' and gives 8 * 16 + 0 = 128. With seven characters there is no fourth pair, so alpha
    // becomes 255, fully opaque.
    auto byte = [&](size_t i) { return static_cast<uint8_t>(hexDigit(t[i]) * 16 + hexDigit(t[i + 1])); };
    return {byte(1), byte(3), byte(5), t.size() == 9 ? byte(7) : uint8_t{255}};
}

/// Calls `fn(key, value)` for each key, failing on keys not in `allowed`.
void eachKey(const DataSite& s, const std::string& prefix, const json& obj,
             std::initializer_list<const char*> allowed,
             const std::function<void(const std::string&, const json&)>& fn) {
    // `prefix` is empty or ends in a dot, and the dot is cut for the error: "zone." is reported as
    // "zone".
    if (!obj.is_object())
        wrongType(s, prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1), "an object", obj);
    // A JSON object of this library iterates in sorted key order, not in the order of the file. A
    // callback therefore cannot count on a key having been seen before another just because the
    // author wrote it first; work that needs several keys belongs after the loop.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) s.fail(prefix + it.key(), "unknown key");
        fn(it.key(), it.value());
    }
}

// Writes over `out` key by key, so whatever the caller put there stays unless the block names it.
// build() uses this to set the picture from the shorthand first and let the block add to it.
void loadGraphic(const DataSite& s, const json& g, Graphic& out) {
    // Remembers whether the block chose a kind itself; only when it did not is the kind worked out
    // from the other keys below.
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
                    // The list replaces any points already held. A bad entry is reported with its
                    // position, counted from 0: the third one is "graphic.points[2]".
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
        // The first match wins: a picture beats a text, and a text beats points. The picture is
        // judged by its content, so one set by the caller counts too, while the text is judged by
        // the key's presence, so an empty text still makes a text graphic. With none of the three,
        // the kind stays as it was.
        if (!out.picture.empty())
            out.kind = Graphic::Kind::Emoji;
        else if (g.contains("text"))
            out.kind = Graphic::Kind::Text;
        else if (!out.points.empty())
            out.kind = Graphic::Kind::Polygon;
    }
}

}  // namespace

// Both arguments are kept by reference or address, so the context and the root must outlive the
// builder and stay where they are until resolve() has run.
ObjectBuilder::ObjectBuilder(const BuildContext& context, SceneObject& resolveRoot) : cx_(context) {
    queue_.root = &resolveRoot;
}

// Jobs run in the order they were queued. The list is emptied only after the last one, so a job
// that throws ends the pass with the later ones not run.
void ObjectBuilder::resolve() {
    for (size_t i = 0; i < queue_.jobs.size(); ++i) queue_.jobs[i]();
    queue_.jobs.clear();
}

void ObjectBuilder::bindControl(SceneObject& o, const DataSite& site, const std::string& field, const json& v,
                                std::optional<int> arg, Binding& out) {
    // A null means the control has no operation. It must be caught before text() below, which
    // would refuse it as the wrong type.
    if (v.is_null()) return;
    cx_.bindings.bind(o, site, field, text(site, field, v), arg, out, queue_);
}

// Works in a fixed order: check the name, create the object, read its keys, then its graphic, its
// behaviours, its control bindings, its children and finally its animator. The later steps use
// what the earlier ones stored. Links to other objects are only queued, so the result is not fully
// wired until resolve() has run.
std::unique_ptr<SceneObject> ObjectBuilder::build(const ObjectDef& def, const std::string& parentPath) {
    const json& d = def.data;
    DataSite site{def.file, parentPath};
    // Until the name is known, the site carries the parent's path, so faults up to this point are
    // reported there.
    if (!d.is_object()) site.fail("", "expected an object");
    auto nameIt = d.find("name");
    if (nameIt == d.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        site.fail("name", "every object needs a name");
    std::string name = nameIt->get<std::string>();
    // A '/' separates the names in an object path, so a name holding one could not be told from
    // two levels.
    if (name.find('/') != std::string::npos) site.fail("name", "a name cannot hold '/'");
    // From here on errors carry the object's own path: "Score" under "Canvas/HUD" becomes
    // "Canvas/HUD/Score".
    site.path = parentPath.empty() ? name : parentPath + "/" + name;

    std::unique_ptr<SceneObject> obj = cx_.makeObject(name);
    SceneObject& o = *obj;
    // The object keeps the address of its definition, not a copy, so the definition has to stay in
    // place for as long as sourceDef is used.
    o.sourceDef = &def;
    // The arguments wait here because the bindings that use them are made after the key loop. They
    // stay empty when no "arg" is given, which is different from an argument of 0.
    std::optional<int> buttonArg, toggleArg;
    // Points into the definition's JSON, which is not changed during this call.
    const json* animatorName = nullptr;

    // Some keys are allowed but have no branch in the callback: "name" is read above, "emoji" and
    // "graphic" are read together below, and "prefab" is accepted without being acted on. Leaving
    // any of them out of the list would make it an unknown key.
    eachKey(site, "", d, {"name",     "prefab", "tag",    "active", "survive",   "position",   "scale",
                          "rotation", "size",   "layer",  "emoji",  "graphic",   "zone",       "body",
                          "animator", "canvas", "button", "toggle", "scrollbar", "behaviours", "children",
                          "layout"},
            [&](const std::string& k, const json& v) {
                if (k == "tag") {
                    o.tag = text(site, k, v);
                } else if (k == "active") {
                    // Only false has an effect; true leaves the object as it was created.
                    if (!boolean(site, k, v)) o.setActive(false);
                } else if (k == "survive") {
                    o.survivesLoads = boolean(site, k, v);
                } else if (k == "position") {
                    // Two numbers are enough: [10, 20] gives z = 0, and [10, 20, 5] gives z = 5.
                    if (!v.is_array() || (v.size() != 2 && v.size() != 3))
                        wrongType(site, k, "[x, y] or [x, y, z]", v);
                    for (auto& n : v)
                        if (!n.is_number()) wrongType(site, k, "[x, y] or [x, y, z]", v);
                    o.localPosition = {v[0].get<float>(), v[1].get<float>(),
                                       v.size() == 3 ? v[2].get<float>() : 0.f};
                } else if (k == "scale") {
                    // A single number scales both axes alike: 2 means the same as [2, 2].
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
                    // The area is tested after both keys have been read, so leaving out "size"
                    // puts the default size of Zone to the same test.
                    eachKey(site, "zone.", v, {"size", "offset"}, [&](const std::string& zk, const json& zv) {
                        (zk == "size" ? o.zone->size : o.zone->offset) = vec2(site, "zone." + zk, zv);
                    });
                    // Nothing can ever touch a zone of no area: a drop there would never land.
                    if (o.zone->size.x == 0 || o.zone->size.y == 0)
                        site.fail("zone.size", "a zone needs an area (a width and a height other than 0)");
                } else if (k == "body") {
                    o.body = std::make_unique<Body>();
                    eachKey(site, "body.", v, {"velocity"}, [&](const std::string& bk, const json& bv) {
                        o.body->velocity = vec2(site, "body." + bk, bv);
                    });
                } else if (k == "animator") {
                    if (!v.is_string()) wrongType(site, k, "an animator name", v);
                    // Checking the name now reports it against this field, and makes sure that the
                    // at() lookup at the end of the build finds an entry.
                    if (!cx_.animators.count(v.get<std::string>()))
                        site.fail(k, "no animator \"" + v.get<std::string>() + "\" in animators/");
                    animatorName = &v;
                } else if (k == "canvas") {
                    // A false here means no canvas at all, the same as leaving the key out.
                    if (boolean(site, k, v)) o.canvas = std::make_unique<Canvas>();
                } else if (k == "layout") {
                    o.layout = std::make_unique<Layout>(readLayout(site, v));
                } else if (k == "button") {
                    o.button = std::make_unique<Button>();
                    // "onClick" and "onPointerDown" are let through without being read; they are
                    // bound after the behaviours, when "arg" is known.
                    eachKey(site, "button.", v, {"interactable", "onClick", "onPointerDown", "arg", "say"},
                            [&](const std::string& bk, const json& bv) {
                                if (bk == "interactable")
                                    o.button->interactable = boolean(site, "button." + bk, bv);
                                if (bk == "say") o.button->say = text(site, "button." + bk, bv);
                                if (bk == "arg") buttonArg = whole(site, "button." + bk, bv);
                            });
                } else if (k == "toggle") {
                    o.toggle = std::make_unique<Toggle>();
                    // "onChange" is let through here and bound later, like the button's
                    // operations.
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
                                    // An empty path means no content: nothing is queued, so it is
                                    // not an error.
                                    if (path.empty()) return;
                                    ScrollBar* bar = o.scrollBar.get();
                                    // The content may be anywhere under the root, perhaps not
                                    // built yet, so the search waits for resolve(). The strings
                                    // and the site are copied because these locals are gone by
                                    // then. The bar and the builder are held as bare pointers, so
                                    // both must still exist, unmoved, when the job runs.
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
                                    // Unlike the content, the handle is looked up from this object
                                    // and not from the root. It still has to wait, because the
                                    // children are added only at the end of this build.
                                    queue_.jobs.push_back([site, f, name, bar, self] {
                                        bar->handle = self->findChild(name);
                                        if (!bar->handle) site.fail(f, "no child \"" + name + "\"");
                                    });
                                }
                            });
                } else if (k == "behaviours") {
                    // Only the list itself is checked here. Its items are read after the loop,
                    // when the other keys of the object have been stored.
                    if (!v.is_array()) wrongType(site, k, "a list of behaviours", v);
                } else if (k == "children") {
                    if (!v.is_array()) wrongType(site, k, "a list of objects", v);
                }
            });

    // The picture shorthand and the graphic block describe one component together.
    if (d.contains("emoji") || d.contains("graphic")) {
        // Either key creates the graphic, and with both present they fill the same one.
        o.graphic = std::make_unique<Graphic>();
        if (auto e = d.find("emoji"); e != d.end()) {
            o.graphic->kind = Graphic::Kind::Emoji;
            o.graphic->picture = text(site, "emoji", *e);
        }
        // The block is read after the shorthand, so a "picture" in it replaces the one from
        // "emoji".
        if (auto g = d.find("graphic"); g != d.end()) loadGraphic(site, *g, *o.graphic);
        // The shorthand settles the kind last: with "emoji" present, even a block that says
        // "kind": "rect" ends as a picture.
        if (d.contains("emoji")) o.graphic->kind = Graphic::Kind::Emoji;
    }
    // Shows the picture for the toggle's starting state, which needs both the toggle and the
    // graphic to be loaded. With isOn true and an onPicture given, that picture replaces the
    // graphic's own; an empty one leaves the graphic alone.
    if (o.toggle && o.graphic && o.graphic->kind == Graphic::Kind::Emoji) {
        const std::string& p = o.toggle->isOn ? o.toggle->onPicture : o.toggle->offPicture;
        if (!p.empty()) o.graphic->picture = p;
    }

    // Behaviours wait until the key loop is over because the area test below needs the object's
    // size. In sorted order "behaviours" comes before "size", so inside the loop the size would
    // still be its default.
    if (auto bs = d.find("behaviours"); bs != d.end()) {
        for (size_t i = 0; i < bs->size(); ++i) {
            const json& b = (*bs)[i];
            // Puts the position in the list into each error: the second behaviour's fields are
            // reported as "behaviours[1].", followed by the field.
            std::string prefix = "behaviours[" + std::to_string(i) + "].";
            if (!b.is_object()) wrongType(site, prefix.substr(0, prefix.size() - 1), "an object", b);
            auto t = b.find("type");
            if (t == b.end() || !t->is_string()) site.fail(prefix + "type", "every behaviour needs a type");
            std::string type = t->get<std::string>();
            std::unique_ptr<Behaviour> behaviour = cx_.registry.create(type);
            // A null from the registry is taken to mean that no behaviour goes by this type name.
            if (!behaviour) site.fail(prefix + "type", "unknown behaviour type \"" + type + "\"");
            // Ownership moves to the object here, so only the returned pointer may be used from
            // now on. The behaviour is attached before its fields are read.
            Behaviour* added = o.addBehaviour(std::move(behaviour));
            LoadSchema schema(cx_.audio, b, site, prefix, queue_);
            // This has to come before checkUnused() and areaNeeded(), since both ask about what
            // describe() declared. The queue was handed to the schema so that references among the
            // fields can wait for resolve().
            added->describe(schema);
            schema.checkUnused();
            // A pointer finds the object within its size: with no area it is never found.
            if (schema.areaNeeded() && (o.size.x == 0 || o.size.y == 0))
                site.fail("size", type + " needs its object to have an area (a width and a height other than 0)"
                                         ": the pointer picks it where it is drawn");
        }
    }

    // Bindings resolve once the whole scene exists: their targets may be anywhere in it.
    if (o.button) {
        // The at() cannot fail: o.button exists only if the "button" key was there, and its block
        // has already passed as an object. Both button operations receive the same argument.
        if (auto v = d.at("button").find("onClick"); v != d.at("button").end())
            bindControl(o, site, "button.onClick", *v, buttonArg, o.button->onClick);
        if (auto v = d.at("button").find("onPointerDown"); v != d.at("button").end())
            bindControl(o, site, "button.onPointerDown", *v, buttonArg, o.button->onPointerDown);
    }
    if (o.toggle)
        if (auto v = d.at("toggle").find("onChange"); v != d.at("toggle").end())
            bindControl(o, site, "toggle.onChange", *v, toggleArg, o.toggle->onChange);

    // The expander keeps scenes within the depth limit; a definition made some other way is
    // held to it here too, since each level of objects is a level of this call.
    if (!def.children.empty() && depth_ >= kMaxObjectDepth)
        site.fail("children", "objects within objects deeper than " + std::to_string(kMaxObjectDepth));
    // Counts the level for the children: a top-level object is at 1, so its children build at 2
    // and theirs at 3. It must be lowered again after the loop, or the next sibling would start
    // too deep and reach the limit early.
    ++depth_;
    // Children come from the definition's own list, not from the "children" key, whose JSON was
    // only checked for being a list. They are added in list order, and each takes this object's
    // path as its parent path.
    for (size_t i = 0; i < def.children.size(); ++i) o.addChild(build(*def.children[i], site.path));
    --depth_;

    // Animators look up their targets among the children, so they come last.
    if (animatorName)
        o.animator = std::make_unique<Animator>(o, cx_.animators.at(animatorName->get<std::string>()));
    // The whole subtree is handed to the caller, who must keep it alive until resolve(), since
    // queued jobs hold pointers into it.
    return obj;
}

}  // namespace fh
