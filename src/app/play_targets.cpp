// Finding option buttons and the current drop zone by the names the scenes give them.
#include "app/play_targets.h"

#include "platform/engine.h"

namespace fh {
namespace {

constexpr const char* kPickOperation = "SelectOptionObject";
constexpr const char* kDropZoneTag = "IntractObject";
constexpr const char* kPlayerTag = "Player";

template <class Fn>
void eachActiveZoneTagged(SceneObject& at, const std::string& tag, Fn&& fn) {
    if (at.removed() || !at.activeInHierarchy()) return;
    if (at.tag == tag && at.zone) fn(at);
    for (auto& c : at.children()) eachActiveZoneTagged(*c, tag, fn);
}

}  // namespace

SceneObject* firstActiveTagged(SceneObject& at, const std::string& tag) {
    if (at.removed() || !at.activeInHierarchy()) return nullptr;
    if (at.tag == tag) return &at;
    for (auto& c : at.children())
        if (SceneObject* o = firstActiveTagged(*c, tag)) return o;
    return nullptr;
}

std::vector<SceneObject*> optionButtons(Engine& engine) {
    std::vector<SceneObject*> out;
    // Picking happens on pointer-down; a control bound to the pick on click is not an option.
    for (SceneObject* o : engine.controlsBoundTo(kPickOperation, std::nullopt))
        if (o->button && o->button->onPointerDown.shortName() == kPickOperation) out.push_back(o);
    return out;
}

SceneObject* optionButton(Engine& engine, int k) {
    std::vector<SceneObject*> buttons = optionButtons(engine);
    return k >= 1 && k <= static_cast<int>(buttons.size()) ? buttons[k - 1] : nullptr;
}

std::optional<Vec2> currentDropZone(Engine& engine) {
    // A solved hurdle stays on the track a while after the farmer walks on, so more than one
    // drop zone can be active: the one at the farmer is the current one.
    SceneObject* player = firstActiveTagged(engine.root(), kPlayerTag);
    Vec2 from = player ? player->worldPosition().xy() : Vec2{};
    std::optional<Vec2> best;
    float bestDistance = 0;
    eachActiveZoneTagged(engine.root(), kDropZoneTag, [&](SceneObject& z) {
        Vec2 c = z.worldPosition().xy() + z.zone->offset;
        Vec2 d = c - from;
        float distance = d.x * d.x + d.y * d.y;
        if (!best || distance < bestDistance) best = c, bestDistance = distance;
    });
    return best;
}

DragTargets gameDragTargets(Engine& engine) {
    return {[&engine](int k) { return optionButton(engine, k); },
            [&engine] { return currentDropZone(engine); }};
}

}  // namespace fh
