// Running animation controllers: layer clocks, trigger handling, blending of the layers'
// tracks into SceneObject::animated, and the pool of short-lived props.
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/comfort.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace fh {

namespace {

using Property = Track::Property;

constexpr int index(Property p) { return static_cast<int>(p); }

// Visible and Picture have no in-between values, so they hold the earlier key whatever ease the
// track names.
bool stepped(const Track& track) {
    return track.ease == Track::Ease::Step || track.property == Property::Visible ||
           track.property == Property::Picture;
}

// Numbers every property starts from before the layers blend over it.
float identity(int property) {
    // Factors start at 1 and sums at 0, so a target without tracks is drawn as authored. Visible
    // and Picture also get 0, but apply() reads those two only when their `set` flag is on.
    switch (static_cast<Property>(property)) {
        case Property::ScaleX:
        case Property::ScaleY:
        case Property::Scale:
        case Property::TintR:
        case Property::TintG:
        case Property::TintB:
        case Property::Alpha:
            return 1;
        default:
            return 0;
    }
}

// Clamped before scaling so that the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
uint8_t channel8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The first key strictly after `time`; callers have ruled out the ends.
std::vector<Track::Key>::const_iterator keyAfter(const Track& track, float time) {
    // The binary search needs keys sorted by time. Where several share a time it lands past all of
    // them, so the last of them counts.
    return std::upper_bound(track.keys.begin(), track.keys.end(), time,
                            [](float t, const Track::Key& k) { return t < k.time; });
}

// currentState() returns a reference, so the empty answer must outlive the call.
const std::string kNoState;

// Where an object is drawn: its authored position moved by its own and its ancestors'
// animated offsets and scales, the way the draw list places it.
Vec2 drawnPosition(const SceneObject& o, Vec2* scaleOut = nullptr) {
    // Recurses to the root, handing each parent's accumulated scale down through `scaleOut`.
    // Rotation plays no part. A parent at x 100 with scale 2 puts a child with local x 10 and
    // offset 5 at 130.
    Vec2 parentPos{0, 0}, parentScale{1, 1};
    if (o.parent()) parentPos = drawnPosition(*o.parent(), &parentScale);
    if (scaleOut)
        *scaleOut = {parentScale.x * o.localScale.x * o.animated.scale.x,
                     parentScale.y * o.localScale.y * o.animated.scale.y};
    // Only the parent's scale moves the object; its own scale reaches just its children, through
    // `scaleOut`.
    return {parentPos.x + parentScale.x * (o.localPosition.x + o.animated.offset.x),
            parentPos.y + parentScale.y * (o.localPosition.y + o.animated.offset.y)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Controller lookups

const AnimatorState* AnimatorController::state(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// The trigger list wins over state names. A listed trigger whose target state does not exist
// yields nullptr, even if a state bears the trigger's own name; only unlisted triggers are tried
// as state names.
const AnimatorState* AnimatorController::stateForTrigger(const std::string& trigger) const {
    for (const auto& [name, target] : triggers)
        if (name == trigger) return state(target);
    return state(trigger);
}

// ---------------------------------------------------------------------------------------------
// Track sampling

float sampleTrack(const Track& track, float time) {
    if (track.keys.empty()) return 0;
    // The two end checks hold the first and last values outside the keys, and guarantee that
    // keyAfter() below has a key on both sides.
    if (time <= track.keys.front().time) return track.keys.front().value;
    if (time >= track.keys.back().time) return track.keys.back().value;
    auto after = keyAfter(track, time);
    const Track::Key& b = *after;
    const Track::Key& a = *(after - 1);
    if (stepped(track)) return a.value;
    // The search leaves a.time <= time < b.time, so the divisor is above zero. With keys 10 at 1 s
    // and 20 at 3 s, time 1.5 gives u = 0.25 and 12.5; Smooth turns u into 0.15625 and gives
    // 11.5625.
    float u = (time - a.time) / (b.time - a.time);
    if (track.ease == Track::Ease::Smooth) u = u * u * (3 - 2 * u);
    return lerp(a.value, b.value, u);
}

// Returns a pointer into the track itself, so it lives only as long as the controller. Past the
// last key the search returns the end, and one step back is the last picture, so no check for that
// end is needed.
const std::string* samplePicture(const Track& track, float time) {
    if (track.keys.empty()) return nullptr;
    if (time < track.keys.front().time) return &track.keys.front().picture;
    return &(keyAfter(track, time) - 1)->picture;
}

// ---------------------------------------------------------------------------------------------
// Animator

Animator::Animator(SceneObject& owner, std::shared_ptr<const AnimatorController> controller)
    : owner_(owner), controller_(std::move(controller)) {
    const AnimatorController& c = *controller_;
    // At least one layer exists even when the controller lists none. Layers above the base without
    // a default weight start at 0, so they play unseen until setLayerWeight() raises them.
    layers_.resize(std::max<size_t>(1, c.layers.size()));
    for (size_t k = 0; k < layers_.size(); ++k)
        layers_[k].weight = k == 0 ? 1.0f : (k < c.defaultWeights.size() ? c.defaultWeights[k] : 0.0f);

    // The layer comes from the state, not from the position in the list. The per-layer entries run
    // afterwards and replace the main entry if they name the same layer.
    if (const AnimatorState* s = c.state(c.entry)) enter(s->layer, s);
    for (size_t k = 1; k < c.layerEntries.size() && k < layers_.size(); ++k)
        if (const AnimatorState* s = c.state(c.layerEntries[k])) enter(s->layer, s);

    // Only controllers that spawn props pay for the pool.
    bool anyProps = std::any_of(c.states.begin(), c.states.end(),
                                [](const AnimatorState& s) { return !s.clip.props.empty(); });
    if (anyProps) {
        props_.resize(kPropPool);
        // This capacity is also the limit on spawns queued in one frame: queueSpawns() never lets
        // the vector grow.
        pending_.reserve(kPropPool);
    }
}

// Traced before the lookup, so unknown triggers show up in the trace too. Firing the trigger of a
// state already playing restarts it from time 0.
void Animator::setTrigger(const std::string& name) {
    const std::string path = owner_.path();
    owner_.engine().trace().emit("trigger",
                                 {{"on", std::string_view(path)}, {"name", std::string_view(name)}});
    const AnimatorState* s = controller_->stateForTrigger(name);
    if (!s) {
        // The set of reported names belongs to the controller, so animators sharing it log an
        // unknown trigger once between them, whereas logOnce() counts per animator.
        if (controller_->reportedTriggers.insert(name).second)
            owner_.engine().log().write("animator " + controller_->file + " on " + path + ": no trigger \"" +
                                        name + "\"");
        return;
    }
    enter(s->layer, s);
}

void Animator::setLayerWeight(int layer, float weight) {
    const std::string path = owner_.path();
    owner_.engine().trace().emit(
        "weight", {{"on", std::string_view(path)}, {"layer", layer}, {"value", static_cast<double>(weight)}});
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        logOnce("layer:" + std::to_string(layer),
                "animator " + controller_->file + " on " + path + ": no layer " + std::to_string(layer));
        return;
    }
    if (layer == 0) return;  // the base layer always plays at full weight
    // NaN needs its own test because clamp's comparisons are all false for it and would let it
    // through into every blend.
    layers_[layer].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

float Animator::layerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[layer].weight;
}

const std::string& Animator::currentState(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].state) return kNoState;
    return layers_[layer].state->name;
}

float Animator::stateTime(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[layer].time;
}

// Cuts over at once, without a cross-fade; props already flying live on. `nextProp` must go back
// to 0 along with the time, or the new clip would skip its first spawns.
void Animator::enter(int layer, const AnimatorState* state) {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
    LayerState& l = layers_[layer];
    l.state = state;
    l.time = 0;
    l.nextProp = 0;
}

// Pointer arithmetic, valid only for a state that lies inside this controller's own `states`.
size_t Animator::stateIndex(const AnimatorState* state) const {
    return static_cast<size_t>(state - controller_->states.data());
}

void Animator::logOnce(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second) owner_.engine().log().write(text);
}

// Child paths are looked up once, on the first advance: by then the loader has built the
// whole tree under the owner, which is not yet true while the animator is being created.
void Animator::resolve() {
    // Tracks of all states go into one flat list, with each state's start kept in `trackBase_`. If
    // state 0 has 2 tracks and state 1 has 3, the bases are 0 and 2, and state 1's second track is
    // entry 3. Props are laid out the same way.
    resolved_ = true;
    const auto& states = controller_->states;
    trackBase_.resize(states.size());
    propBase_.resize(states.size());
    auto lookup = [&](const std::string& path) -> SceneObject* {
        SceneObject* o = owner_.find(path);
        if (!o)
            logOnce("target:" + path, "animator " + controller_->file + " on " + owner_.path() +
                                          ": no object \"" + path + "\", its tracks and props are skipped");
        return o;
    };
    for (size_t si = 0; si < states.size(); ++si) {
        trackBase_[si] = trackTarget_.size();
        for (const Track& track : states[si].clip.tracks) {
            int found = -1;
            if (SceneObject* o = lookup(track.target)) {
                // Tracks that reach the same object share one target, so layers blend there
                // instead of overwriting each other's result.
                for (size_t t = 0; t < targets_.size() && found < 0; ++t)
                    if (targets_[t].object == o) found = static_cast<int>(t);
                if (found < 0) {
                    targets_.push_back(Target{});
                    targets_.back().object = o;
                    found = static_cast<int>(targets_.size() - 1);
                }
            }
            // A missing object still gets its entry, -1 here and nullptr for props; leaving it out
            // would shift the entries after it.
            trackTarget_.push_back(found);
        }
        propBase_[si] = propTarget_.size();
        for (const PropSpawn& p : states[si].clip.props) propTarget_.push_back(lookup(p.target));
    }
}

// Live props move first, then the layer clocks, then the pose, then new props, which therefore
// start at age 0. With dt at 0 the clocks stand still but the pose is still written, so a trigger
// or weight change shows.
void Animator::advance(float dt) {
    if (!resolved_) resolve();
    if (dt > 0) {
        for (Prop& p : props_) {
            if (!p.alive) continue;
            const PropSpawn& s = *p.spawn;
            p.age += dt;
            // Retiring the prop before the division below keeps u under 1 and means a life of 0
            // never divides.
            if (p.age >= s.life) {
                p.alive = false;
                continue;
            }
            // Velocity is updated before position: from rest, gravity 10 over 0.1 s gives velocity
            // 1 and already moves the prop by 0.1.
            p.velocity = p.velocity + s.gravity * dt;
            p.position = p.position + p.velocity * dt;
            p.rotation += s.spin * dt;
            float u = p.age / s.life;
            p.size = lerp(s.size, s.endSize, u);
            p.alpha = s.fade ? 1 - u : 1;
        }
        for (size_t k = 0; k < layers_.size(); ++k) step(static_cast<int>(k), dt);
    }
    apply();
    // Props are placed after apply() so they start from this frame's animated offset.
    for (const PendingSpawn& p : pending_) spawn(p);
    // clear() keeps the capacity, on which the queue limit rests.
    pending_.clear();
}

void Animator::step(int layer, float dt) {
    LayerState& l = layers_[layer];
    // A chain of short clips may end several times in one frame; the cap stops a chain of
    // zero-length clips that name each other from spinning forever.
    for (int hops = 0; l.state && hops < 8; ++hops) {
        const Clip2D& clip = l.state->clip;
        float end = l.time + dt;
        // Landing exactly on the duration counts as the end, so the clip loops or hands over in
        // this same frame.
        if (end < clip.duration) {
            queueSpawns(l, end, false);
            l.time = end;
            return;
        }
        // Finishes the old pass, rewinds the spawn cursor, then queues what the new pass has
        // reached. At 0.9 of a 1 s clip, dt 0.25 queues spawns up to 1, wraps to 0.15 and queues
        // those before 0.15. The duration itself is left out, and fmod needs the zero check.
        if (clip.loop) {
            queueSpawns(l, clip.duration, false);
            l.nextProp = 0;
            l.time = clip.duration > 0 ? std::fmod(end, clip.duration) : 0;
            queueSpawns(l, l.time, false);
            return;
        }
        // Inclusive, since no further pass follows: a prop timed exactly at the clip's end still
        // appears.
        queueSpawns(l, clip.duration, true);
        l.time = clip.duration;
        const AnimatorState* next = clip.next.empty() ? nullptr : controller_->state(clip.next);
        if (!next) return;  // holds the last frame
        // Time left over goes to the next clip, so chains do not drift: 0.9 plus 0.25 in a 1 s
        // clip starts the next one 0.15 in. It stays on this layer, whatever layer the next state
        // names.
        dt = end - clip.duration;
        enter(layer, next);
    }
}

// Spawns must be sorted by time, because the loop stops at the first one not yet due. The cursor
// remembers how far the clip has got, so no spawn is queued twice in one pass.
void Animator::queueSpawns(LayerState& l, float upTo, bool inclusive) {
    const auto& spawns = l.state->clip.props;
    size_t base = propBase_[stateIndex(l.state)];
    while (l.nextProp < spawns.size()) {
        const PropSpawn& s = spawns[l.nextProp];
        if (!(s.time < upTo || (inclusive && s.time <= upTo))) break;
        SceneObject* at = propTarget_[base + l.nextProp];
        // A spawn without a target or with the queue full is dropped for good: the cursor moves on
        // regardless.
        if (at && pending_.size() < pending_.capacity()) pending_.push_back({&s, at});
        ++l.nextProp;
    }
}

void Animator::apply() {
    for (Target& t : targets_) {
        for (int p = 0; p < kProperties; ++p) {
            t.value[p] = identity(p);
            t.set[p] = false;
        }
        t.picture = nullptr;
    }
    for (size_t k = 0; k < layers_.size(); ++k) {
        const LayerState& l = layers_[k];
        if (!l.state) continue;
        const float w = k == 0 ? 1.0f : l.weight;
        const auto& tracks = l.state->clip.tracks;
        size_t base = trackBase_[stateIndex(l.state)];
        for (size_t i = 0; i < tracks.size(); ++i) {
            int ti = trackTarget_[base + i];
            if (ti < 0) continue;
            Target& t = targets_[ti];
            const Track& track = tracks[i];
            // Skipping the track leaves the value from the layers below, or the identity, rather
            // than a frozen pose.
            if (track.screenWide && comfort().reducedMotion) continue;
            const int p = index(track.property);
            if (track.property == Property::Picture || track.property == Property::Visible) {
                // Pictures and visibility cannot be mixed, so a layer takes them over entirely
                // from weight 0.5 up, and the highest such layer wins.
                if (w < 0.5f) continue;
                t.set[p] = true;
                if (track.property == Property::Picture)
                    t.picture = samplePicture(track, l.time);
                else
                    t.value[p] = sampleTrack(track, l.time);
            } else {
                // Each layer pulls the result so far towards its own value: 10 from the base and
                // 20 from a layer at weight 0.25 give 12.5. Layer order therefore matters.
                t.value[p] = lerp(t.value[p], sampleTrack(track, l.time), w);
            }
        }
    }
    // Every target is written in full, so a property the new clips no longer animate falls
    // back to its identity instead of keeping the last state's value.
    for (const Target& t : targets_) {
        SceneObject::Animated& a = t.object->animated;
        const float* v = t.value;
        a.offset = {v[index(Property::OffsetX)], v[index(Property::OffsetY)]};
        a.scale = {v[index(Property::ScaleX)] * v[index(Property::Scale)],
                   v[index(Property::ScaleY)] * v[index(Property::Scale)]};
        a.rotation = v[index(Property::Rotation)];
        a.tint = {channel8(v[index(Property::TintR)]), channel8(v[index(Property::TintG)]),
                  channel8(v[index(Property::TintB)]), 255};
        a.alpha = std::clamp(v[index(Property::Alpha)], 0.0f, 1.0f);
        // Three answers: 1 shown, 0 hidden, and -1 when no playing track decided.
        a.visible = t.set[index(Property::Visible)] ? (v[index(Property::Visible)] >= 0.5f ? 1 : 0) : -1;
        a.picture = t.set[index(Property::Picture)] ? t.picture : nullptr;
    }
}

void Animator::spawn(const PendingSpawn& pending) {
    const PropSpawn& s = *pending.spawn;
    // Tested at spawn time only, so props already in the air when the setting changes finish their
    // life.
    if (s.screenWide && comfort().reducedMotion) return;
    // The spawn offset is added after the object's scale, so it is not scaled with it.
    const Vec2 origin = drawnPosition(*pending.at) + s.offset;
    for (int c = 0; c < s.count; ++c) {
        // Several props fan their velocity evenly across `spread` degrees around the authored one.
        float angle = s.count > 1 ? (-s.spread / 2 + s.spread * static_cast<float>(c) / (s.count - 1)) : 0;
        // A count of 3 with spread 60 gives -30, 0 and 30 degrees. A single prop keeps the
        // authored direction, which also avoids dividing by count - 1 = 0.
        float rad = angle * 3.14159265358979f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        Vec2 velocity{s.velocity.x * cs - s.velocity.y * sn, s.velocity.x * sn + s.velocity.y * cs};

        Prop* slot = nullptr;
        // Takes the first free slot; when all are in use, the oldest prop gives way to the new
        // one.
        for (Prop& p : props_) {
            if (!p.alive) {
                slot = &p;
                break;
            }
            if (!slot || p.age > slot->age) slot = &p;
        }
        if (!slot) return;  // no pool: the controller spawns nothing
        *slot = Prop{&s, origin, velocity, 0, 0, s.size, 1, true};
    }
}

}  // namespace fh
