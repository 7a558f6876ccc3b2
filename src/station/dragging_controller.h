// A draggable copy of an object: follows the pointer while it is held; once let go, hands
// its object to the hurdle whose drop zone it lies in, then removes itself.
#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"

namespace fh {
struct Graphic;
class SceneObject;
}  // namespace fh

namespace fh::game {

class Option_ObjectManager;

class DraggingController : public Behaviour {
public:
    void onStart() override;
    void onFrame() override;
    void onContactBegin(SceneObject& other) override;
    void onContactEnd(SceneObject& other) override;

    bool released() const { return isrelease; }
    /// Where the object flies back to when it is dropped off the hurdle or the drag is
    /// called off (its option's slot); without it, it simply goes.
    void comeBackTo(Vec3 slot);
    bool flyingBack() const { return flying; }
    /// The slot it was taken from, told when the object is given to a hurdle.
    void cameFrom(Option_ObjectManager* slot) { slot_ = slot; }
    static constexpr float kFlyBackSeconds = 0.3f;
    SceneObject* target() const { return intractingObject; }

private:
    void followInputPosition();
    bool flyBack();  ///< starts the flight home; false when there is none to make
    bool isrelease = false;
    bool canGetDragged = false;
    bool handled = false;
    Graphic* imageObject = nullptr;
    bool isIntracting = false;
    SceneObject* intractingObject = nullptr;
    Vec3 targetDestination;
    Vec3 home, flyFrom;
    bool hasHome = false, flying = false;
    float flyTime = 0;
    Option_ObjectManager* slot_ = nullptr;
};

}  // namespace fh::game
