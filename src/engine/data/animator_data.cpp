// Reading animation controllers from JSON and checking them up front, so a typo in an
// animation file stops the game at start-up with a message that points at it.
#include "engine/data/animator_data.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/base/data_error.h"
#include "engine/base/data_json.h"

namespace fh {

namespace {

using json = nlohmann::json;

// A place in the document being read, for messages: "states.Walk.tracks[2].property".
class Where {
public:
    // Keeps a reference to `file` but its own copy of the path, so places can be derived and
    // dropped freely while the file name is stored once.
    Where(const std::string& file, std::string path) : file_(file), path_(std::move(path)) {}
    // Returns a new place and leaves this one as it was. With an empty path the key stands alone,
    // without a leading dot: top / "states" / "Walk" gives "states.Walk".
    Where operator/(const std::string& key) const { return {file_, path_.empty() ? key : path_ + "." + key}; }
    Where operator[](size_t i) const { return {file_, path_ + "[" + std::to_string(i) + "]"}; }
    // Never returns, which is why callers go on to use an iterator or pointer straight after their
    // check, with no else branch.
    [[noreturn]] void fail(const std::string& what) const {
        throw DataError(file_ + ": " + (path_.empty() ? "" : path_ + ": ") + what);
    }

private:
    // A reference, so the string must outlive each Where made from it. The `file` argument of
    // parseAnimatorController does: no Where is kept after that call.
    const std::string& file_;
    std::string path_;
};

// Supplies the "found ..." half of the type messages, in words an author of JSON knows.
const char* typeName(const json& v) {
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true or false";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "null";
}

// Refuses misspelt fields. Without this a wrong optional key would count as absent, and its
// default would apply with no message. `obj` must already be known to be an object, since list
// items have no key to ask for; callers run object() first.
void onlyKeys(const json& obj, const Where& at, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
        if (!known) (at / it.key()).fail("unknown field");
    }
}

// A check that hands `v` back; the readers below call it for the exception alone, before they look
// up fields.
const json& object(const json& v, const Where& at) {
    if (!v.is_object()) at.fail(std::string("expected an object, found ") + typeName(v));
    return v;
}

const json& array(const json& v, const Where& at) {
    if (!v.is_array()) at.fail(std::string("expected a list, found ") + typeName(v));
    return v;
}

// Takes whole numbers and fractions alike. The finite test comes after the narrowing to float,
// because 1e39 is a valid double yet becomes infinity as a float.
float number(const json& v, const Where& at) {
    if (!v.is_number()) at.fail(std::string("expected a number, found ") + typeName(v));
    float f = v.get<float>();
    if (!std::isfinite(f)) at.fail("expected a finite number");
    return f;
}

std::string text(const json& v, const Where& at) {
    if (!v.is_string()) at.fail(std::string("expected a string, found ") + typeName(v));
    return v.get<std::string>();
}

// Strict: 0 and 1 are refused here. Only the keys of a `visible` track accept either form, in
// readTrack.
bool flag(const json& v, const Where& at) {
    if (!v.is_boolean()) at.fail(std::string("expected true or false, found ") + typeName(v));
    return v.get<bool>();
}

// Each half goes through number() with its own place, so a bad y is reported at "[1]" and not at
// the whole pair.
Vec2 pair(const json& v, const Where& at) {
    if (!v.is_array() || v.size() != 2) at.fail("expected [x, y]");
    return {number(v[0], at[0]), number(v[1], at[1])};
}

// Optional fields keep the default already in `out` when absent.
template <class T, class Read>
void readOptional(const json& obj, const char* key, const Where& at, T& out, Read read) {
    // A key that is present with null is not absent: it reaches `read`, and the readers passed in
    // this code refuse it.
    auto it = obj.find(key);
    if (it != obj.end()) out = read(*it, at / key);
}

struct PropertyName {
    const char* name;
    Track::Property property;
};
// The names a track's "property" may have, matched exactly, capitals included. A new
// Track::Property can't be used from JSON until it has a row here.
constexpr PropertyName kProperties[] = {
    {"offsetX", Track::Property::OffsetX}, {"offsetY", Track::Property::OffsetY},
    {"scaleX", Track::Property::ScaleX},   {"scaleY", Track::Property::ScaleY},
    {"scale", Track::Property::Scale},     {"rotation", Track::Property::Rotation},
    {"tintR", Track::Property::TintR},     {"tintG", Track::Property::TintG},
    {"tintB", Track::Property::TintB},     {"alpha", Track::Property::Alpha},
    {"visible", Track::Property::Visible}, {"picture", Track::Property::Picture},
};

// `duration` is the length of the clip that owns the track and must be final before this is
// called, as every key's time is measured against it.
Track readTrack(const json& v, const Where& at, float duration) {
    object(v, at);
    onlyKeys(v, at, {"target", "property", "ease", "keys", "screenWide"});
    Track track;
    readOptional(v, "target", at, track.target, text);
    readOptional(v, "screenWide", at, track.screenWide, flag);

    // Needed before the keys, because the property decides whether a key's value is read as a
    // picture name, a boolean or a number.
    auto prop = v.find("property");
    if (prop == v.end()) at.fail("missing \"property\"");
    std::string name = text(*prop, at / "property");
    auto known = std::find_if(std::begin(kProperties), std::end(kProperties),
                              [&](const PropertyName& p) { return name == p.name; });
    if (known == std::end(kProperties)) (at / "property").fail("unknown property \"" + name + "\"");
    track.property = known->property;

    // Without this field the track keeps the ease that Track starts with.
    if (auto ease = v.find("ease"); ease != v.end()) {
        std::string e = text(*ease, at / "ease");
        if (e == "linear")
            track.ease = Track::Ease::Linear;
        else if (e == "step")
            track.ease = Track::Ease::Step;
        else if (e == "smooth")
            track.ease = Track::Ease::Smooth;
        else
            (at / "ease").fail("unknown ease \"" + e + "\" (linear, step or smooth)");
    }

    auto keys = v.find("keys");
    if (keys == v.end()) at.fail("missing \"keys\"");
    const Where keysAt = at / "keys";
    array(*keys, keysAt);
    if (keys->empty()) keysAt.fail("a track needs at least one key");
    for (size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        const Where kAt = keysAt[i];
        if (!k.is_array() || k.size() != 2) kAt.fail("expected [time, value]");
        Track::Key key;
        key.time = number(k[0], kAt[0]);
        if (key.time < 0) kAt[0].fail("a key's time cannot be negative");
        // The margin lets rounding in authored times pass: in a clip of 0.5 a key at 0.50005 is
        // taken and one at 0.501 is refused. The key's time is stored as written, not pulled back
        // to the end.
        if (key.time > duration + 1e-4f) kAt[0].fail("key after the end of the clip");
        // Only a step back is refused. Times 0, 0.2, 0.2 pass, so two keys may share an instant,
        // and they stay in authored order.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            kAt[0].fail("keys must be in time order");
        if (track.property == Track::Property::Picture) {
            key.picture = text(k[1], kAt[1]);
        } else if (track.property == Track::Property::Visible && k[1].is_boolean()) {
            // A boolean is stored as 1 or 0. A number for the same property falls through to the
            // branch below and is stored as written.
            key.value = k[1].get<bool>() ? 1.0f : 0.0f;
        } else {
            key.value = number(k[1], kAt[1]);
        }
        track.keys.push_back(std::move(key));
    }
    return track;
}

// Holds only the moment of the spawn to the clip: `life` is not compared with `duration`, so a
// prop may be given a life that runs past the clip's end.
PropSpawn readProp(const json& v, const Where& at, float duration) {
    object(v, at);
    onlyKeys(v, at,
             {"time", "target", "picture", "offset", "velocity", "gravity", "size", "endSize", "spin", "life",
              "fade", "count", "spread", "screenWide"});
    PropSpawn p;
    readOptional(v, "time", at, p.time, number);
    if (p.time < 0 || p.time > duration + 1e-4f) (at / "time").fail("outside the clip");
    readOptional(v, "target", at, p.target, text);
    auto picture = v.find("picture");
    if (picture == v.end()) at.fail("missing \"picture\"");
    p.picture = text(*picture, at / "picture");
    // Stricter than a picture track, whose keys may hold an empty name.
    if (p.picture.empty()) (at / "picture").fail("empty picture");
    readOptional(v, "offset", at, p.offset, pair);
    readOptional(v, "velocity", at, p.velocity, pair);
    readOptional(v, "gravity", at, p.gravity, pair);
    readOptional(v, "size", at, p.size, number);
    // Must stand between the two reads. A size of 40 with no "endSize" then ends at 40; set any
    // later, this would overwrite an authored end size.
    p.endSize = p.size;
    readOptional(v, "endSize", at, p.endSize, number);
    // Size is tested first: -5 with no "endSize" makes both negative, and the message has to point
    // at the field that was written.
    if (p.size < 0) (at / "size").fail("a size cannot be negative");
    if (p.endSize < 0) (at / "endSize").fail("a size cannot be negative");
    readOptional(v, "spin", at, p.spin, number);
    readOptional(v, "life", at, p.life, number);
    if (p.life <= 0) (at / "life").fail("a prop's life must be above 0 seconds");
    readOptional(v, "fade", at, p.fade, flag);
    if (auto count = v.find("count"); count != v.end()) {
        // 2.0 is refused as well as 2.5, since JSON with a decimal point is read as a floating
        // number.
        if (!count->is_number_integer()) (at / "count").fail("expected a whole number");
        // Read wide and narrowed only after the range check, so 3000000000 gets the range message
        // instead of wrapping into some other int.
        long long n = count->get<long long>();
        if (n < 1 || n > static_cast<long long>(Animator::kPropPool))
            (at / "count").fail("expected 1 to " + std::to_string(Animator::kPropPool));
        p.count = static_cast<int>(n);
    }
    readOptional(v, "spread", at, p.spread, number);
    readOptional(v, "screenWide", at, p.screenWide, flag);
    return p;
}

// Turns either form into an index in `layers`: with "Base" and "Dark", both "Dark" and 1 give 1. A
// string is looked up only as a name, so "1" in quotes is not index 1.
int readLayer(const json& v, const Where& at, const std::vector<std::string>& layers) {
    if (v.is_string()) {
        auto it = std::find(layers.begin(), layers.end(), v.get<std::string>());
        if (it == layers.end()) at.fail("no layer \"" + v.get<std::string>() + "\"");
        return static_cast<int>(it - layers.begin());
    }
    if (!v.is_number_integer()) at.fail("expected a layer index or name");
    long long k = v.get<long long>();
    if (k < 0 || k >= static_cast<long long>(layers.size()))
        at.fail("no layer " + std::to_string(k) + " (the controller has " + std::to_string(layers.size()) +
                ")");
    return static_cast<int>(k);
}

// Needs the complete layer list. `next` is only stored here, because the state it names may not
// have been read yet; parseAnimatorController checks it afterwards.
AnimatorState readState(const std::string& name, const json& v, const Where& at,
                        const std::vector<std::string>& layers) {
    object(v, at);
    onlyKeys(v, at, {"layer", "duration", "loop", "next", "tracks", "props"});
    AnimatorState s;
    s.name = name;
    s.clip.name = name;
    if (auto layer = v.find("layer"); layer != v.end()) s.layer = readLayer(*layer, at / "layer", layers);
    // Read before the tracks and props, which are checked against it. Where the field stands in
    // the file doesn't matter, as fields are found by key.
    readOptional(v, "duration", at, s.clip.duration, number);
    readOptional(v, "loop", at, s.clip.loop, flag);
    if (s.clip.duration < 0) (at / "duration").fail("a duration cannot be negative");
    // A loop of no length has no time to wrap around. A clip that doesn't loop may have duration
    // 0, which leaves room only for keys and spawns at its start.
    if (s.clip.loop && s.clip.duration <= 0)
        (at / "duration").fail("a looping clip needs a duration above 0");
    readOptional(v, "next", at, s.clip.next, text);
    if (s.clip.loop && !s.clip.next.empty())
        (at / "next").fail("a looping clip never ends, so it has no next");

    if (auto tracks = v.find("tracks"); tracks != v.end()) {
        const Where tAt = at / "tracks";
        array(*tracks, tAt);
        for (size_t i = 0; i < tracks->size(); ++i) {
            // Tracks compare by target and exact property: "scale" and "scaleX" on one part may
            // stand together, while two "alpha" tracks that both leave out the target clash.
            Track t = readTrack((*tracks)[i], tAt[i], s.clip.duration);
            // Two tracks on one property of one part can't both play; the later would hide
            // the earlier for the whole clip, so the author must merge their keys.
            for (size_t j = 0; j < s.clip.tracks.size(); ++j)
                if (s.clip.tracks[j].target == t.target && s.clip.tracks[j].property == t.property)
                    tAt[i].fail("animates the same property of \"" + t.target + "\" as tracks[" +
                                std::to_string(j) + "]; merge their keys into one track");
            // Each earlier track was either pushed or threw, so positions here match the file's
            // list and the tracks[j] in the message is the author's own index.
            s.clip.tracks.push_back(std::move(t));
        }
    }
    if (auto props = v.find("props"); props != v.end()) {
        const Where pAt = at / "props";
        array(*props, pAt);
        for (size_t i = 0; i < props->size(); ++i)
            s.clip.props.push_back(readProp((*props)[i], pAt[i], s.clip.duration));
        // The animator walks spawns in time order; equal times keep their authored order.
        std::stable_sort(s.clip.props.begin(), s.clip.props.end(),
                         [](const PropSpawn& a, const PropSpawn& b) { return a.time < b.time; });
    }
    return s;
}

}  // namespace

// Works in order of dependency, not file order: layers, the weights counted against them, states
// that name layers, then the entries and triggers that name states. The first problem throws, so a
// caller never receives a partly checked controller.
std::shared_ptr<AnimatorController> parseAnimatorController(const std::string& jsonText,
                                                            const std::string& file) {
    const Where top(file, "");
    const json doc = parseDataJson(jsonText, file);
    object(doc, top);
    onlyKeys(doc, top, {"layers", "weights", "entry", "entries", "states", "triggers", "unscaledTime"});

    auto c = std::make_shared<AnimatorController>();
    c->file = file;

    if (auto layers = doc.find("layers"); layers != doc.end()) {
        const Where at = top / "layers";
        array(*layers, at);
        for (size_t i = 0; i < layers->size(); ++i) {
            std::string name = text((*layers)[i], at[i]);
            // Names must be unique because readLayer and "entries" take the first match; a second
            // layer of the same name could never be reached by it.
            if (std::find(c->layers.begin(), c->layers.end(), name) != c->layers.end())
                at[i].fail("layer \"" + name + "\" named twice");
            c->layers.push_back(std::move(name));
        }
        if (c->layers.empty()) at.fail("a controller needs at least the base layer");
    } else {
        c->layers.push_back("Base");
    }

    // Layer 0 exists by now: an empty list was refused and an absent one became "Base". Without
    // "weights", three layers get 1, 0, 0.
    c->defaultWeights.assign(c->layers.size(), 0.0f);
    c->defaultWeights[0] = 1;
    if (auto weights = doc.find("weights"); weights != doc.end()) {
        const Where at = top / "weights";
        array(*weights, at);
        // Weights are matched to layers by position alone, so a short list is refused rather than
        // filled up.
        if (weights->size() != c->layers.size())
            at.fail("expected " + std::to_string(c->layers.size()) + " weights, one per layer");
        for (size_t i = 0; i < weights->size(); ++i) {
            float w = number((*weights)[i], at[i]);
            if (w < 0 || w > 1) at[i].fail("a weight is 0 to 1");
            // [1, 0.5] passes and [0.9, 0.5] does not: the first weight may be written out but not
            // changed.
            if (i == 0 && w != 1) at[i].fail("the base layer always has weight 1");
            c->defaultWeights[i] = w;
        }
    }

    readOptional(doc, "unscaledTime", top, c->unscaledTime, flag);

    auto states = doc.find("states");
    if (states == doc.end()) top.fail("missing \"states\"");
    const Where statesAt = top / "states";
    object(*states, statesAt);
    // The JSON library keeps object keys sorted, so states are stored in order of name, whatever
    // their order in the file.
    for (auto it = states->begin(); it != states->end(); ++it)
        c->states.push_back(readState(it.key(), it.value(), statesAt / it.key(), c->layers));

    // References between states, checked once every state is known.
    for (const AnimatorState& s : c->states) {
        // A `next` written as an empty string passes as if it were absent.
        if (s.clip.next.empty()) continue;
        const Where at = statesAt / s.name / "next";
        const AnimatorState* next = c->state(s.clip.next);
        if (!next) at.fail("no state \"" + s.clip.next + "\"");
        // A follower takes over on the layer where its predecessor ended, so both must belong to
        // the same one.
        if (next->layer != s.layer) at.fail("state \"" + s.clip.next + "\" plays on another layer");
    }

    c->layerEntries.assign(c->layers.size(), "");
    readOptional(doc, "entry", top, c->entry, text);
    if (!c->entry.empty()) {
        const AnimatorState* s = c->state(c->entry);
        if (!s) (top / "entry").fail("no state \"" + c->entry + "\"");
        if (s->layer != 0) (top / "entry").fail("state \"" + c->entry + "\" is not on the base layer");
        // The base layer's entry is held twice, in `entry` and here, so layerEntries covers every
        // layer by index.
        c->layerEntries[0] = c->entry;
    }
    // Extension: "entries": {"Dark": "Lit"} starts a state on another layer at creation.
    if (auto entries = doc.find("entries"); entries != doc.end()) {
        const Where at = top / "entries";
        object(*entries, at);
        for (auto it = entries->begin(); it != entries->end(); ++it) {
            const Where eAt = at / it.key();
            auto layer = std::find(c->layers.begin(), c->layers.end(), it.key());
            if (layer == c->layers.end()) eAt.fail("no layer \"" + it.key() + "\"");
            // With layers "Base", "Light", "Dark", the key "Dark" gives k = 2; the state it names
            // must have layer 2 and is stored in layerEntries[2].
            size_t k = static_cast<size_t>(layer - c->layers.begin());
            // Refused so that layer 0 has a single source; otherwise "entries" could contradict
            // "entry".
            if (k == 0) eAt.fail("the base layer's state is given by \"entry\"");
            std::string name = text(it.value(), eAt);
            const AnimatorState* s = c->state(name);
            if (!s) eAt.fail("no state \"" + name + "\"");
            if (s->layer != static_cast<int>(k)) eAt.fail("state \"" + name + "\" plays on another layer");
            c->layerEntries[k] = name;
        }
    }

    if (auto triggers = doc.find("triggers"); triggers != doc.end()) {
        const Where at = top / "triggers";
        object(*triggers, at);
        // A trigger may lead to a state on any layer, so unlike `next` only the state's existence
        // is checked.
        for (auto it = triggers->begin(); it != triggers->end(); ++it) {
            std::string name = text(it.value(), at / it.key());
            if (!c->state(name)) (at / it.key()).fail("no state \"" + name + "\"");
            c->triggers.emplace_back(it.key(), std::move(name));
        }
    }
    return c;
}

}  // namespace fh
