// Animation state machines authored as data. A trigger starts a state (its clip) on the
// state's layer; a clip animates properties of its object or of named children and may
// spawn short-lived props. Layers blend over the base layer by their weights.
#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/math.h"

namespace fh {

class Engine;
class SceneObject;

/// One animated property of one target, as keyframes.
struct Track {
    enum class Property { OffsetX, OffsetY, ScaleX, ScaleY, Scale, Rotation, TintR, TintG, TintB, Alpha, Visible, Picture };
    std::string target;                 ///< child path relative to the animator's object; "" is the object itself
    Property property = Property::OffsetX;
    struct Key {
        float time = 0;                 ///< seconds from the clip's start
        float value = 0;                ///< numbers; Visible uses 0/1
        std::string picture;            ///< Picture keys
    };
    std::vector<Key> keys;              ///< sorted by time
    enum class Ease { Linear, Step, Smooth } ease = Ease::Linear;
    bool screenWide = false;            ///< an effect over the whole screen: left out with reduced motion
};

/// A short-lived prop a clip spawns: an emoji that moves, spins, scales and fades, then vanishes.
struct PropSpawn {
    float time = 0;                     ///< seconds from the clip's start
    std::string target;                 ///< spawn relative to this child ("" the object)
    std::string picture;
    Vec2 offset;
    Vec2 velocity;                      ///< world units per second
    Vec2 gravity;                       ///< added to velocity per second
    float size = 80;
    float endSize = 80;
    float spin = 0;                     ///< degrees per second
    float life = 1;                     ///< seconds
    bool fade = true;
    int count = 1;                      ///< several props spread by `spread` degrees of velocity
    float spread = 0;
    bool screenWide = false;            ///< an effect over the whole screen: not spawned with reduced motion
};

struct Clip2D {                         // named Clip2D to keep it apart from audio clips
    std::string name;
    float duration = 1;
    bool loop = false;
    std::string next;                   ///< state entered when a non-looping clip ends ("" holds the last frame)
    std::vector<Track> tracks;
    std::vector<PropSpawn> props;
};

struct AnimatorState {
    std::string name;
    int layer = 0;
    Clip2D clip;
};

struct AnimatorController {
    std::string file;                   ///< for messages
    std::vector<std::string> layers;    ///< layer names; layer 0 is the base layer
    std::vector<float> defaultWeights;  ///< one per layer; base layer is always 1
    std::string entry;                  ///< state played at creation on layer 0
    std::vector<std::string> layerEntries;  ///< optional entry state per layer ("" none)
    std::vector<AnimatorState> states;
    /// trigger name -> state name; a trigger with no entry names the state of the same name.
    std::vector<std::pair<std::string, std::string>> triggers;
    /// Advance by unscaled frame time (HUD pieces that must move while the game is frozen).
    bool unscaledTime = false;
    /// Unknown triggers already logged, so each is reported once however many objects share
    /// the controller.
    mutable std::unordered_set<std::string> reportedTriggers;
    const AnimatorState* state(const std::string& name) const;
    /// The state a trigger starts, or nullptr when the controller does not define it.
    const AnimatorState* stateForTrigger(const std::string& trigger) const;
    bool definesTrigger(const std::string& trigger) const { return stateForTrigger(trigger) != nullptr; }
};

/// The value of a numeric track at `time` seconds into its clip (Visible: 0/1, stepped).
/// Before the first key the first value holds, after the last key the last.
float sampleTrack(const Track& track, float time);
/// The picture of a Picture track at `time` (the last key at or before it; the first before
/// any key); nullptr for an empty track.
const std::string* samplePicture(const Track& track, float time);

/// A running instance of a controller on one scene object.
class Animator {
public:
    Animator(SceneObject& owner, std::shared_ptr<const AnimatorController> controller);

    /// Starts the trigger's state on its layer from the clip's beginning. An unknown
    /// trigger is ignored and logged once per controller and name. Traced.
    void setTrigger(const std::string& name);
    /// Weight of layer `layer` (0..1, clamped). The base layer always weighs 1. Traced.
    void setLayerWeight(int layer, float weight);
    float layerWeight(int layer) const;
    /// The state playing on a layer ("" none).
    const std::string& currentState(int layer) const;
    /// Seconds into the clip playing on a layer (0 when none).
    float stateTime(int layer) const;
    const AnimatorController& controller() const { return *controller_; }

    /// Advances clips and props by dt (scaled game time, or unscaled when the controller
    /// asks for it) and writes SceneObject::animated of the targets. Child paths are
    /// resolved on the first call, once the object's tree is complete.
    void advance(float dt);

    /// A live prop, in world space. The draw-list builder draws `spawn->picture` as an emoji
    /// of height `size` at `position`, turned by `rotation` degrees, with opacity `alpha`.
    struct Prop {
        const PropSpawn* spawn = nullptr;
        Vec2 position, velocity;        ///< world units, world units per second
        float age = 0, rotation = 0;    ///< seconds alive, degrees counter-clockwise
        float size = 0;                 ///< world units, eased from spawn->size to spawn->endSize
        float alpha = 1;                ///< 0..1, falls to 0 over the life when spawn->fade
        bool alive = false;
    };
    /// Live props, in world positions, for drawing (dead slots have alive == false).
    const std::vector<Prop>& props() const { return props_; }
    static constexpr size_t kPropPool = 64;  ///< a full pool reuses its oldest prop

private:
    static constexpr int kProperties = 12;
    struct LayerState {
        const AnimatorState* state = nullptr;
        float time = 0;
        float weight = 0;
        size_t nextProp = 0;            ///< index of the clip's next prop spawn (spawns sorted by time)
    };
    /// One animated object and the blended value of each of its properties this frame.
    struct Target {
        SceneObject* object = nullptr;
        float value[kProperties] = {};
        bool set[kProperties] = {};     ///< Visible/Picture: a layer of weight >= 0.5 set it
        const std::string* picture = nullptr;
    };
    struct PendingSpawn {
        const PropSpawn* spawn;
        SceneObject* at;
    };
    void resolve();
    size_t stateIndex(const AnimatorState* state) const;
    void enter(int layer, const AnimatorState* state);
    void step(int layer, float dt);
    void queueSpawns(LayerState& layer, float upTo, bool inclusive);
    void apply();
    void spawn(const PendingSpawn& pending);
    void logOnce(const std::string& key, const std::string& text);

    SceneObject& owner_;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerState> layers_;
    std::vector<Prop> props_;           ///< fixed pool, reused, so frames do not allocate
    bool resolved_ = false;
    std::vector<Target> targets_;       ///< distinct animated objects
    std::vector<size_t> trackBase_;     ///< per state: first slot of its tracks in trackTarget_
    std::vector<int> trackTarget_;      ///< per track of every state: index in targets_, -1 skipped
    std::vector<size_t> propBase_;      ///< per state: first slot of its props in propTarget_
    std::vector<SceneObject*> propTarget_;  ///< per prop spawn of every state; nullptr skipped
    std::vector<PendingSpawn> pending_; ///< spawns crossed this frame, placed after apply()
    std::unordered_set<std::string> reported_;
};

}  // namespace fh
