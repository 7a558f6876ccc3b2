// An option button of the objects panel: pressing it creates a draggable copy of its object.
#pragma once
#include "platform/behaviour.h"

namespace fh {
class SceneObject;
}

namespace fh::game {

class Option_ObjectManager : public Behaviour {
public:
    void describe(Schema& s) override;

    /// Bound to the button's pointer-down: a copy made after the release would drop at once.
    void SelectOptionObject();

    SceneObject* optionObject = nullptr;
    SceneObject* parentObj = nullptr;
};

}  // namespace fh::game
