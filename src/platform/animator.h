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
    const AnimatorState* state(const std::string& name) const;
    /// The state a trigger starts, or nullptr when the controller does not define it.
    const AnimatorState* stateForTrigger(const std::string& trigger) const;
    bool definesTrigger(const std::string& trigger) const { return stateForTrigger(trigger) != nullptr; }
};

/// A running instance of a controller on one scene object.
class Animator {
public:
    Animator(SceneObject& owner, std::shared_ptr<const AnimatorController> controller);

    /// Starts the trigger's state on its layer from the clip's beginning. An unknown
    /// trigger is ignored and logged once per controller and name. Traced.
    void setTrigger(const std::string& name);
    /// Weight of layer `layer` (0..1). Traced.
    void setLayerWeight(int layer, float weight);
    float layerWeight(int layer) const;
    /// The state playing on a layer ("" none).
    const std::string& currentState(int layer) const;
    const AnimatorController& controller() const { return *controller_; }

    /// Advances clips and props by scaled dt and writes SceneObject::animated of the targets.
    void advance(float dt);

    struct Prop {
        const PropSpawn* spawn = nullptr;
        Vec2 position, velocity;
        float age = 0, rotation = 0;
        bool alive = false;
    };
    /// Live props, in world positions, for drawing (dead slots have alive == false).
    const std::vector<Prop>& props() const { return props_; }

private:
    struct LayerState {
        const AnimatorState* state = nullptr;
        float time = 0;
        float weight = 0;
        size_t nextProp = 0;
    };
    void enter(int layer, const AnimatorState* state);
    void apply();
    SceneObject& owner_;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerState> layers_;
    std::vector<Prop> props_;           ///< fixed pool, reused, so frames do not allocate
    std::vector<SceneObject*> targets_; ///< resolved per track, parallel to the states' tracks
    std::unordered_set<std::string> reported_;
};

}  // namespace fh
