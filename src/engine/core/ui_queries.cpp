// The UI as the pointer, input scripts and tools see it: which objects are visible, where
// they are drawn, which control is under a point, which controls are bound to an operation.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/draw_list_builder.h"
#include "engine/core/engine_impl.h"
#include "platform/engine.h"

namespace fh {
namespace {

// Controls whose centres lie this close in height share a row of the focus order.
constexpr float kFocusRow = 60;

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

// A scroll bar's content that has a size shows only that window of itself, at its home
// position (the level select's page between its two posts): a control slid outside it is
// hidden there, and a press or a tap at it goes nowhere.
void collectScrollBars(const Engine& engine, const std::vector<SceneObject*>& objects,
                       std::vector<const SceneObject*>& out) {
    out.clear();
    for (const SceneObject* o : objects)
        if (o->scrollBar && o->scrollBar->content && engine.isVisible(*o)) out.push_back(o);
}

bool clippedAt(const Engine& engine, const std::vector<const SceneObject*>& bars, const SceneObject& control,
               Vec2 world) {
    for (const SceneObject* bar : bars) {
        const ScrollBar& s = *bar->scrollBar;
        const SceneObject& content = *s.content;
        if (content.size.x <= 0 || content.size.y <= 0) continue;
        bool inside = false;
        for (const SceneObject* a = control.parent(); a && !inside; a = a->parent()) inside = a == &content;
        if (!inside) continue;
        Rect window = engine.drawnRect(content);
        window.centre.x += s.value * s.scrollWidth * (window.size.x / content.size.x);
        if (!window.contains(world)) return true;
    }
    return false;
}

}  // namespace

// A control bound to nothing never takes the focus nor shows the pointer on it.
bool doesSomething(const SceneObject& o) {
    if (o.button && (o.button->onClick.bound() || o.button->onPointerDown.bound())) return true;
    return o.toggle != nullptr;
}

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
    collectScrollBars(*this, m.queried, m.scrollBars);
    SceneObject* best = nullptr;
    // Drawn last wins: the highest layer, and within it the latest in tree order.
    for (SceneObject* o : m.queried) {
        if (!isControl(*o) || !isVisible(*o) || !drawnRect(*o).contains(world)) continue;
        if (clippedAt(*this, m.scrollBars, *o, world)) continue;
        if (!best || o->drawLayer >= best->drawLayer) best = o;
    }
    return best;
}

std::vector<SceneObject*> Engine::focusableControls() {
    Impl& m = *impl_;
    m.queried.clear();
    collectActive(*root_, m.queried);
    // A button with a spoken name that takes no press (a locked level) keeps its place in
    // the order: its press goes out as a tap the screen answers, and its name says why.
    auto named = [](const SceneObject& o) { return o.button && !o.button->say.empty(); };
    std::vector<SceneObject*> candidates;
    for (SceneObject* o : m.queried)
        if ((isControl(*o) || named(*o)) && isVisible(*o) && doesSomething(*o)) candidates.push_back(o);
    collectScrollBars(*this, m.queried, m.scrollBars);
    std::vector<const SceneObject*> bars = m.scrollBars;
    std::vector<std::pair<Vec2, SceneObject*>> out;
    for (SceneObject* o : candidates) {
        const Vec2 centre = drawnRect(*o).centre;
        const bool reached = isControl(*o) ? controlAt(centre) == o
                                           : !clippedAt(*this, bars, *o, centre) && !controlAt(centre);
        if (reached) out.emplace_back(centre, o);
    }
    // Reading order: rows from the top (world y is up), left to right within a row.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        const float ra = std::round(-a.first.y / kFocusRow), rb = std::round(-b.first.y / kFocusRow);
        if (ra != rb) return ra < rb;
        return a.first.x < b.first.x;
    });
    std::vector<SceneObject*> controls;
    for (auto& [centre, o] : out) controls.push_back(o);
    return controls;
}

Focus& Engine::focus() { return impl_->focus; }

std::vector<SceneObject*> Engine::controlsBoundTo(const std::string& op, std::optional<int> arg) {
    Impl& m = *impl_;
    m.queried.clear();
    collectActive(*root_, m.queried);
    collectScrollBars(*this, m.queried, m.scrollBars);
    std::vector<SceneObject*> out;
    for (SceneObject* o : m.queried) {
        // The binding first: it is cheap, and few controls have it.
        bool hit = false;
        if (o->button && o->button->interactable)
            hit = bindingMatches(o->button->onClick, op, arg) ||
                  bindingMatches(o->button->onPointerDown, op, arg);
        if (!hit && o->toggle && o->toggle->interactable) hit = bindingMatches(o->toggle->onChange, op, arg);
        // Its centre, where a tap lands, must lie in its scroll window, if it has one.
        if (hit && isVisible(*o) && !clippedAt(*this, m.scrollBars, *o, drawnRect(*o).centre)) out.push_back(o);
    }
    return out;
}

}  // namespace fh
