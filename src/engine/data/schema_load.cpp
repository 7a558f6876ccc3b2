// Reading behaviour fields from scene data through their describe() functions.
#include "engine/data/schema_load.h"

#include <cmath>

#include "engine/base/data_error.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/scene_object.h"

namespace fh {

using nlohmann::json;

// Joins file, object path, field and message with ": ", leaving out an empty path or field:
// "a.json", "HUD/Title", "speed" and "unknown field" give "a.json: HUD/Title: speed: unknown
// field". It never returns, so callers use a value straight after the check that would have
// failed.
void DataSite::fail(const std::string& field, const std::string& message) const {
    std::string line = file;
    if (!path.empty()) line += ": " + path;
    if (!field.empty()) line += ": " + field;
    throw DataError(line + ": " + message);
}

// Goes down one level per name, starting with the children of `root`, whose own name is no part of
// the path. For "HUD/Title" the parts are [0,3) and [4,9); start then becomes 10, past the size of
// 9, and the walk ends. An empty path looks for a child with an empty name and does not give
// `root` itself.
SceneObject* findByPath(SceneObject& root, const std::string& path) {
    SceneObject* at = &root;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        SceneObject* next = nullptr;
        // Removed objects are passed over, so a live one of the same name can be found; among live
        // namesakes the first child wins.
        for (auto& c : at->children())
            if (!c->removed() && c->name() == part) {
                next = c.get();
                break;
            }
        at = next;
        start = end + 1;
    }
    return at;
}

namespace {

std::string typeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a true/false value";
        case json::value_t::string:
            return "text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

}  // namespace

LoadSchema::LoadSchema(Audio& audio, const json& data, DataSite site, std::string prefix, ResolveQueue& queue)
    : audio_(audio), data_(data), site_(std::move(site)), prefix_(std::move(prefix)), queue_(queue) {}

// Call this only after every field has been asked for: a key counts as known once get() has noted
// it. "type" is let through without being asked for.
void LoadSchema::checkUnused() const {
    for (auto it = data_.begin(); it != data_.end(); ++it)
        if (it.key() != "type" && !used_.count(it.key())) site_.fail(where(it.key()), "unknown field");
}

// Notes the name even when the data lacks it. A null pointer means the key is absent and the
// caller keeps its default; a JSON null comes back as a value, which each field() treats in its
// own way.
const json* LoadSchema::get(const char* name) {
    used_.insert(name);
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : &*it;
}

void LoadSchema::field(const char* name, int& v) {
    const json* j = get(name);
    if (!j) return;
    if (j->is_number_integer()) {
        // Read wide first, so that 3000000000 is reported as out of range and not cut down to fit
        // an int.
        long long i = j->get<long long>();
        if (i < INT32_MIN || i > INT32_MAX) site_.fail(where(name), "number out of range");
        v = static_cast<int>(i);
    } else if (j->is_number_float() && std::floor(j->get<double>()) == j->get<double>() &&
               std::fabs(j->get<double>()) < 2e9) {
        // A whole number written as a float is taken too: 3.0 gives 3, while 3.5 fails. The 2e9
        // bound lies below the int limit of 2147483647, which keeps this cast in range.
        v = static_cast<int>(j->get<double>());
    } else {
        site_.fail(where(name), "expected a whole number, found " + typeName(*j));
    }
}

void LoadSchema::field(const char* name, float& v) {
    const json* j = get(name);
    if (!j) return;
    if (!j->is_number()) site_.fail(where(name), "expected a number, found " + typeName(*j));
    v = j->get<float>();
}

void LoadSchema::field(const char* name, bool& v) {
    const json* j = get(name);
    if (!j) return;
    if (!j->is_boolean()) site_.fail(where(name), "expected true or false, found " + typeName(*j));
    v = j->get<bool>();
}

void LoadSchema::field(const char* name, std::string& v) {
    const json* j = get(name);
    if (!j) return;
    if (!j->is_string()) site_.fail(where(name), "expected text, found " + typeName(*j));
    v = j->get<std::string>();
}

// Checks the form now but leaves the lookup to a queued job, since the object named may not be
// built yet. `name` is already the full field name, so where() is not applied again. Null and ""
// queue nothing and leave the target as it was.
void LoadSchema::reference(const char* name, const json& v, std::function<std::string(SceneObject&)> use) {
    if (v.is_null()) return;
    if (!v.is_string()) site_.fail(name, "expected an object path, found " + typeName(v));
    std::string path = v.get<std::string>();
    if (path.empty()) return;  // explicitly no object
    // The job keeps its own copies of site, field and path, because callers pass `name` from a
    // temporary string. The queue is held by reference, and its root is read only when the job
    // runs.
    queue_.jobs.push_back(
        [site = site_, field = std::string(name), path, use = std::move(use), &queue = queue_] {
            SceneObject* o = queue.root ? findByPath(*queue.root, path) : nullptr;
            if (!o) site.fail(field, "no object \"" + path + "\"");
            // `use` stores the result and returns an empty text on success, or the words that
            // complete the message, such as "has no button".
            std::string problem = use(*o);
            if (!problem.empty()) site.fail(field, "object \"" + path + "\" " + problem);
        });
}

// The job writes through a reference to `v`, so the field must stay at the same address until the
// queue has run. The other reference fields rely on this too.
void LoadSchema::field(const char* name, SceneObject*& v) {
    if (const json* j = get(name))
        reference(where(name).c_str(), *j, [&v](SceneObject& o) {
            v = &o;
            return std::string();
        });
}

void LoadSchema::field(const char* name, std::vector<SceneObject*>& v) {
    const json* j = get(name);
    if (!j) return;
    if (!j->is_array()) site_.fail(where(name), "expected a list of object paths, found " + typeName(*j));
    // Sized before any job is queued, as each job writes to its own index. ["A", null, "B"] gives
    // three entries with the middle one left null.
    v.assign(j->size(), nullptr);
    for (size_t i = 0; i < j->size(); ++i)
        reference((where(name) + "[" + std::to_string(i) + "]").c_str(), (*j)[i], [&v, i](SceneObject& o) {
            v[i] = &o;
            return std::string();
        });
}

void LoadSchema::field(const char* name, Animator*& v) {
    if (const json* j = get(name))
        reference(where(name).c_str(), *j, [&v](SceneObject& o) {
            v = o.animator.get();
            return v ? std::string() : std::string("has no animator");
        });
}

void LoadSchema::field(const char* name, Button*& v) {
    if (const json* j = get(name))
        reference(where(name).c_str(), *j, [&v](SceneObject& o) {
            v = o.button.get();
            return v ? std::string() : std::string("has no button");
        });
}

void LoadSchema::field(const char* name, Toggle*& v) {
    if (const json* j = get(name))
        reference(where(name).c_str(), *j, [&v](SceneObject& o) {
            v = o.toggle.get();
            return v ? std::string() : std::string("has no toggle");
        });
}

void LoadSchema::field(const char* name, ScrollBar*& v) {
    if (const json* j = get(name))
        reference(where(name).c_str(), *j, [&v](SceneObject& o) {
            v = o.scrollBar.get();
            return v ? std::string() : std::string("has no scroll bar");
        });
}

void LoadSchema::field(const char* name, Graphic*& v) {
    if (const json* j = get(name))
        reference(where(name).c_str(), *j, [&v](SceneObject& o) {
            v = o.graphic.get();
            return v ? std::string() : std::string("has no graphic");
        });
}

// Looked up at once, unlike object references, so the sounds must be loaded before this runs. Null
// and "" give a null clip, which the caller stores over its default.
const Clip* LoadSchema::clipNamed(const std::string& field, const json& v) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) site_.fail(field, "expected a sound name, found " + typeName(v));
    std::string n = v.get<std::string>();
    if (n.empty()) return nullptr;
    const Clip* c = audio_.clip(n);
    if (!c) site_.fail(field, "unknown sound \"" + n + "\"");
    return c;
}

void LoadSchema::field(const char* name, const Clip*& v) {
    if (const json* j = get(name)) v = clipNamed(where(name), *j);
}

void LoadSchema::field(const char* name, std::vector<const Clip*>& v) {
    const json* j = get(name);
    if (!j) return;
    if (!j->is_array()) site_.fail(where(name), "expected a list of sound names, found " + typeName(*j));
    // A list in the data replaces the defaults whole; entries without a sound stay as nulls, so
    // positions match the data.
    v.clear();
    for (size_t i = 0; i < j->size(); ++i)
        v.push_back(clipNamed(where(name) + "[" + std::to_string(i) + "]", (*j)[i]));
}

void LoadSchema::field(const char* name, AudioChannel*& v) {
    const json* j = get(name);
    // Null keeps the channel already set, but an empty text is looked up like any other name.
    if (!j || j->is_null()) return;
    if (!j->is_string()) site_.fail(where(name), "expected a channel name, found " + typeName(*j));
    v = audio_.channel(j->get<std::string>());
    if (!v) site_.fail(where(name), "unknown channel \"" + j->get<std::string>() + "\" (music or effects)");
}

// `bind` takes an index and an object, and returns false when the object lacks the behaviour. A
// count of 1 reads a single path, any other count a list. The jobs share one Bind, which lives
// until the last of them is gone.
void LoadSchema::behaviourRef(const char* name, int count, Bind bind) {
    const json* j = get(name);
    if (!j) return;
    auto shared = std::make_shared<Bind>(std::move(bind));
    if (count == 1) {
        reference(where(name).c_str(), *j, [shared](SceneObject& o) {
            return (*shared)(0, &o) ? std::string() : std::string("lacks the behaviour this field wants");
        });
        return;
    }
    if (!j->is_array()) site_.fail(where(name), "expected a list of object paths, found " + typeName(*j));
    // Size the list now so unset (null) entries stay null and indices match the data.
    for (size_t i = j->size(); i-- > 0;) (*shared)(static_cast<int>(i), nullptr);
    for (size_t i = 0; i < j->size(); ++i)
        reference((where(name) + "[" + std::to_string(i) + "]").c_str(), (*j)[i],
                  [shared, i](SceneObject& o) {
                      return (*shared)(static_cast<int>(i), &o)
                                 ? std::string()
                                 : std::string("lacks the behaviour this field wants");
                  });
}

}  // namespace fh
