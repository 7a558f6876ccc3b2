// Finding controls and the current hurdle's drop zone on the canvas.
#include "platform/web/web_locate.h"

#include <emscripten.h>

#include "platform/engine.h"

namespace fh::web {
namespace {

// Turns a bound operation, an option number or the player's position into a screen point, or
// nullopt when nothing matches. Controls come from the engine's bindings and are aimed at the
// centre of their drawn rectangle. Drop zones come from a walk of the scene tree that passes over
// removed and inactive branches.
Vec2 screenCentre(Engine& engine, const SceneObject& o) {
    return engine.camera().worldToScreen(engine.drawnRect(o).centre);
}

SceneObject* firstTagged(SceneObject& at, const std::string& tag) {
    if (at.removed() || !at.activeInHierarchy()) return nullptr;
    if (at.tag == tag) return &at;
    for (auto& c : at.children())
        if (SceneObject* o = firstTagged(*c, tag)) return o;
    return nullptr;
}

template <class Fn>
void eachZoneTagged(SceneObject& at, const std::string& tag, Fn&& fn) {
    if (at.removed() || !at.activeInHierarchy()) return;
    if (at.tag == tag && at.zone) fn(at);
    // The walk goes on below a match, so zones nested in one another are all visited.
    for (auto& c : at.children()) eachZoneTagged(*c, tag, fn);
}

}  // namespace

std::optional<Vec2> locateControl(Engine& engine, const std::string& op, std::optional<int> arg) {
    auto found = engine.controlsBoundTo(op, arg);
    if (found.empty()) return std::nullopt;
    return screenCentre(engine, *found.front());
}

std::optional<Vec2> locateOption(Engine& engine, int k) {
    // Matches are counted from 1, so a k of 0 or past the last match finds nothing.
    int seen = 0;
    for (SceneObject* o : engine.controlsBoundTo("SelectOptionObject", std::nullopt))
        if (o->button && o->button->onPointerDown.shortName() == "SelectOptionObject" && ++seen == k)
            return screenCentre(engine, *o);
    return std::nullopt;
}

std::optional<Vec2> locateDropZone(Engine& engine) {
    SceneObject* player = firstTagged(engine.root(), "Player");
    // With no player, distances run from the world origin.
    Vec2 from = player ? player->worldPosition().xy() : Vec2{};
    std::optional<Vec2> best;
    float bestDistance = 0;
    eachZoneTagged(engine.root(), "IntractObject", [&](SceneObject& z) {
        Vec2 c = z.worldPosition().xy() + z.zone->offset;
        Vec2 d = c - from;
        float distance = d.x * d.x + d.y * d.y;
        // Squared distances suffice for ranking: offsets (3, 4) and (6, 0) give 25 and 36, so the
        // first wins. A tie keeps the zone met first.
        if (!best || distance < bestDistance) best = c, bestDistance = distance;
    });
    if (best) best = engine.camera().worldToScreen(*best);
    return best;
}

}  // namespace fh::web
