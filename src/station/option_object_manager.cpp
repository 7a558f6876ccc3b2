// Picking an object from the objects panel: one draggable copy at a time.
#include "station/option_object_manager.h"

#include <memory>

#include "audio/sound_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/schema.h"
#include "screens/ui_canvas_controller.h"
#include "station/dragging_controller.h"

namespace fh::game {

void Option_ObjectManager::describe(Schema& s) {
    s.field("optionObject", optionObject);
    s.field("parentObj", parentObj);
    s.op("SelectOptionObject", &Option_ObjectManager::SelectOptionObject);
    s.needsArea();  // the player presses the button and drags its object away from there
}

namespace {
void collectGraphics(SceneObject& o, std::vector<std::pair<Graphic*, float>>& out) {
    if (o.graphic) out.emplace_back(o.graphic.get(), o.graphic->alpha);
    for (const auto& c : o.children()) collectGraphics(*c, out);
}
}  // namespace

void Option_ObjectManager::onFrame() {
    const UICanvasController* hud = UICanvasController::instance;
    if (!inHand_ || (hud && hud->isObjectDragging)) return;
    for (auto& [g, alpha] : dimmed_) g->alpha = alpha;
    dimmed_.clear();
    inHand_ = false;
}

void Option_ObjectManager::markTried() {
    if (tried_) return;
    tried_ = true;
    // A cross in the slot's top right corner, over its picture and as faded as it is.
    auto badge = std::make_unique<SceneObject>(engine(), "Tried");
    const float inset = kTriedBadgeSize * 0.3f;
    badge->localPosition = {object().size.x / 2 - inset, object().size.y / 2 - inset, 0};
    badge->size = {kTriedBadgeSize, kTriedBadgeSize};
    badge->drawLayer = object().drawLayer;
    badge->graphic = std::make_unique<Graphic>();
    badge->graphic->kind = Graphic::Kind::Emoji;
    badge->graphic->picture = "\u274C";
    SceneObject* added = object().addChild(std::move(badge));
    if (inHand_ && added->graphic) {
        dimmed_.emplace_back(added->graphic.get(), 1.0f);
        added->graphic->alpha = kInHandAlpha;
    }
}

void Option_ObjectManager::SelectOptionObject() {
    UICanvasController* hud = UICanvasController::instance;
    if (!hud || hud->isObjectDragging || !optionObject || !parentObj) return;
    SceneObject* copy = engine().instantiate(*optionObject, *parentObj);
    if (!copy) return;
    hud->isObjectDragging = true;
    if (auto* drag = copy->find<DraggingController>()) {
        drag->comeBackTo(object().worldPosition());
        drag->cameFrom(this);
    }
    // The slot shows its object is in the hand: faded until the copy has gone.
    inHand_ = true;
    dimmed_.clear();
    collectGraphics(object(), dimmed_);
    for (auto& [g, alpha] : dimmed_) g->alpha = alpha * kInHandAlpha;
    if (SoundManager::instance)
        SoundManager::instance->UiPickUp(engine().camera().screenToWorld(engine().input().pointer).x);
    // Invisible until it first follows the pointer, so it never flashes at the template's spot.
    if (copy->graphic) copy->graphic->enabled = false;
}

}  // namespace fh::game
