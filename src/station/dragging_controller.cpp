// The drag of a copy: follow, release, then hand over and go away in the following frame.
#include "station/dragging_controller.h"

#include "audio/sound_manager.h"
#include "catalogue/object_controller.h"
#include "platform/engine.h"
#include "screens/ui_canvas_controller.h"
#include "station/hurdle_controller.h"

namespace fh::game {

namespace {
const char* const kDropZoneTag = "IntractObject";
}

void DraggingController::onStart() {
    canGetDragged = true;
    imageObject = object().graphic.get();
}

void DraggingController::onFrame() {
    if (handled) return;
    const InputState& input = engine().input();
    // A pause (Escape, lost focus) or a cancelled touch takes the object back: nothing is
    // dropped, and nothing follows the pointer behind the pause menu.
    if ((!isrelease && input.cancelled) || engine().timeScale() == 0) {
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
            if (hurdle && item) hurdle->LevelX_StationY_ObjectZ(item->objectID);
        } else if (SoundManager::instance) {
            SoundManager::instance->UiDropMiss(object().worldPosition().x);  // off the hurdle: back it goes
        }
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
