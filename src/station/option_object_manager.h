// An option button of the objects panel: pressing it creates a draggable copy of its object.
#pragma once
#include <utility>
#include <vector>

#include "platform/behaviour.h"

namespace fh {
struct Graphic;
class SceneObject;
}

namespace fh::game {

class Option_ObjectManager : public Behaviour {
public:
    void describe(Schema& s) override;
    /// Lights the slot up again once its object has left the hand.
    void onFrame() override;

    /// Bound to the button's pointer-down: a copy made after the release would drop at once.
    void SelectOptionObject();

    SceneObject* optionObject = nullptr;
    SceneObject* parentObj = nullptr;
    /// How much of the slot shows while its object is in the hand.
    static constexpr float kInHandAlpha = 0.35f;

    bool inHand() const { return inHand_; }

    /// Its object was given to the hurdle: the slot wears a cross from then on, so the
    /// player sees what was tried here. A new station has its own slots, and a restart
    /// builds the level again, so the marks go with them.
    void markTried();
    bool tried() const { return tried_; }
    static constexpr float kTriedBadgeSize = 52;

private:
    bool inHand_ = false;
    bool tried_ = false;
    std::vector<std::pair<Graphic*, float>> dimmed_;  ///< the slot's graphics and their own alpha
};

}  // namespace fh::game
