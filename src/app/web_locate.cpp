// Finding controls and the current hurdle's drop zone on the canvas.
#include "app/web_locate.h"

#include "app/play_targets.h"
#include "platform/engine.h"

namespace fh::web {
namespace {

Vec2 screenCentre(Engine& engine, const SceneObject& o) {
    return engine.camera().worldToScreen(engine.drawnRect(o).centre);
}

}  // namespace

std::optional<Vec2> locateControl(Engine& engine, const std::string& op, std::optional<int> arg) {
    auto found = engine.controlsBoundTo(op, arg);
    if (found.empty()) return std::nullopt;
    return screenCentre(engine, *found.front());
}

std::optional<Vec2> locateOption(Engine& engine, int k) {
    SceneObject* button = optionButton(engine, k);
    if (!button) return std::nullopt;
    return screenCentre(engine, *button);
}

std::optional<Vec2> locateDropZone(Engine& engine) {
    std::optional<Vec2> world = currentDropZone(engine);
    if (!world) return std::nullopt;
    return engine.camera().worldToScreen(*world);
}

}  // namespace fh::web
