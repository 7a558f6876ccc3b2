// The UI as the pointer, input scripts and tools see it: which objects are visible, where
// they are drawn, which control is under a point, which controls are bound to an operation.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/draw_list_builder.h"
#include "engine/core/engine_impl.h"
#include "platform/engine.h"

namespace fh {
namespace {

bool isControl(const SceneObject& o) {
    return (o.button && o.button->interactable) || (o.toggle && o.toggle->interactable);
}

// "PauseGame" matches any class's PauseGame; "UICanvasController.PauseGame" also checks the
// class when the binding names one.
bool bindingMatches(const Binding& b, const std::string& op, std::optional<int> arg) {
    if (b.op.empty()) return false;
    if (arg && b.arg != arg) return false;
    bool qualified = op.find('.') != std::string::npos;
    if (qualified && b.op.find('.') != std::string::npos) return b.op == op;
    auto dot = op.rfind('.');
    return b.shortName() == (dot == std::string::npos ? op : op.substr(dot + 1));
}

}  // namespace

bool Engine::isVisible(const SceneObject& o) const {
    if (o.removed_ || !o.activeInHierarchy()) return false;
    for (const SceneObject* a = &o; a; a = a->parent_)
        if (a->animated.visible == 0) return false;
    return !o.graphic || o.graphic->enabled;
}

Rect Engine::drawnRect(const SceneObject& o) const {
    DrawnPlacement p = drawnPlacement(o);
    return {p.position, {std::fabs(o.size.x * p.scale.x), std::fabs(o.size.y * p.scale.y)}};
}

SceneObject* Engine::controlAt(Vec2 world) {
    Impl& m = *impl_;
    m.queried.clear();
    collectActive(*root_, m.queried);
    SceneObject* best = nullptr;
    // Drawn last wins: the highest layer, and within it the latest in tree order.
    for (SceneObject* o : m.queried) {
        if (!isControl(*o) || !isVisible(*o) || !drawnRect(*o).contains(world)) continue;
        if (!best || o->drawLayer >= best->drawLayer) best = o;
    }
    return best;
}

std::vector<SceneObject*> Engine::controlsBoundTo(const std::string& op, std::optional<int> arg) {
    Impl& m = *impl_;
    m.queried.clear();
    collectActive(*root_, m.queried);
    std::vector<SceneObject*> out;
    for (SceneObject* o : m.queried) {
        if (!isVisible(*o)) continue;
        bool hit = false;
        if (o->button && o->button->interactable)
            hit = bindingMatches(o->button->onClick, op, arg) ||
                  bindingMatches(o->button->onPointerDown, op, arg);
        if (!hit && o->toggle && o->toggle->interactable) hit = bindingMatches(o->toggle->onChange, op, arg);
        if (hit) out.push_back(o);
    }
    return out;
}

}  // namespace fh
