// The drag of a copy: follow, release, then hand over and go away in the following frame.
#include "station/dragging_controller.h"

#include "audio/sound_manager.h"
#include <algorithm>

#include "catalogue/object_controller.h"
#include "platform/engine.h"
#include "screens/ui_canvas_controller.h"
#include "station/hurdle_controller.h"
#include "station/option_object_manager.h"

namespace fh::game {

namespace {
const char* const kDropZoneTag = "IntractObject";
}

void DraggingController::onStart() {
    canGetDragged = true;
    imageObject = object().graphic.get();
}

void DraggingController::comeBackTo(Vec3 slot) {
    home = slot;
    hasHome = true;
}

bool DraggingController::flyBack() {
    if (!hasHome || !imageObject || !imageObject->enabled) return false;  // never shown: just go
    flyFrom = object().worldPosition();
    flyTime = 0;
    flying = true;
    return true;
}

void DraggingController::onFrame() {
    if (handled) return;
    if (flying) {
        // Back to its slot in unscaled time (a pause freezes the game, not this), then gone.
        flyTime += engine().time().unscaledDt;
        const float t = std::min(1.0f, flyTime / kFlyBackSeconds);
        const float s = t * t * (3 - 2 * t);
        object().setWorldPosition(
            {flyFrom.x + (home.x - flyFrom.x) * s, flyFrom.y + (home.y - flyFrom.y) * s, flyFrom.z});
        if (t < 1) return;
        if (UICanvasController::instance) UICanvasController::instance->isObjectDragging = false;
        handled = true;
        engine().remove(object());
        return;
    }
    const InputState& input = engine().input();
    // A pause (Escape, lost focus) or a cancelled touch takes the object back: nothing is
    // dropped, and nothing follows the pointer behind the pause menu.
    if ((!isrelease && input.cancelled) || engine().timeScale() == 0) {
        if (flyBack()) return;
        if (UICanvasController::instance) UICanvasController::instance->isObjectDragging = false;
        handled = true;
        engine().remove(object());
        return;
    }
    if (isrelease) {
        // Hand the object over first: the script's first step runs before the flag clears.
        if (isIntracting && intractingObject && intractingObject->parent()) {
            SceneObject* hurdleRoot = intractingObject->parent()->parent();
            HurdleController* hurdle = hurdleRoot ? hurdleRoot->find<HurdleController>() : nullptr;
            const ObjectController* item = object().find<ObjectController>();
            if (hurdle && item) {
                hurdle->LevelX_StationY_ObjectZ(item->objectID);
                if (slot_) slot_->markTried();
            }
        } else if (SoundManager::instance) {
            SoundManager::instance->UiDropMiss(object().worldPosition().x);  // off the hurdle: back it goes
        }
        // Dropped off the hurdle: it flies back to the slot it came from.
        if (!(isIntracting && intractingObject) && flyBack()) return;
        if (UICanvasController::instance) UICanvasController::instance->isObjectDragging = false;
        handled = true;
        engine().remove(object());
        return;
    }
    if (input.primaryDown && canGetDragged) followInputPosition();
    if (!input.primaryDown && input.touchCount == 0) {
        isrelease = true;
        canGetDragged = false;
    }
}

void DraggingController::followInputPosition() {
    if (imageObject && !imageObject->enabled) imageObject->enabled = true;
    const Vec2 world = engine().camera().screenToWorld(engine().input().pointer);
    targetDestination = {world.x, world.y, 0};
    object().setWorldPosition(targetDestination + Vec3{0, 0, 0});
}

void DraggingController::onContactBegin(SceneObject& other) {
    if (other.tag != kDropZoneTag) return;
    isIntracting = true;
    intractingObject = &other;
}

void DraggingController::onContactEnd(SceneObject& other) {
    if (other.tag != kDropZoneTag) return;
    isIntracting = false;
    intractingObject = nullptr;
}

}  // namespace fh::game
