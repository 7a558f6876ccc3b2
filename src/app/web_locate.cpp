// Finding controls and the current hurdle's drop zone on the canvas.
#include "app/web_locate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/play_targets.h"
#include "engine/core/draw_list_builder.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace fh::web {
namespace {

Vec2 screenCentre(Engine& engine, const SceneObject& o) {
    return engine.camera().worldToScreen(engine.drawnRect(o).centre);
}

// A text as tall as it is drawn, in canvas pixels; 0 for what is not a text one can read.
float textPixels(Engine& engine, const SceneObject& o) {
    if (!o.graphic || o.graphic->kind != Graphic::Kind::Text || o.graphic->text.empty()) return 0;
    if (o.graphic->color.a == 0 || o.graphic->alpha <= 0 || !engine.isVisible(o)) return 0;
    // The absolute value keeps mirrored text, whose vertical scale is negative, from measuring
    // below zero: font size 20 at scale -0.5 under a camera scale of 2 gives 20 pixels.
    return o.graphic->fontSize * std::fabs(drawnPlacement(o).scale.y) * engine.camera().scale();
}

// Visits the object itself before its children, depth first, and skips nothing: hidden objects
// reach the callback too, so callers test visibility themselves.
template <class Fn>
void eachObject(SceneObject& o, const Fn& fn) {
    fn(o);
    for (const auto& c : o.children()) eachObject(*c, fn);
}

// A button with nothing bound to click or pointer-down does not count, while a toggle needs only
// to be interactable.
bool isControl(const SceneObject& o) {
    return (o.button && o.button->interactable && (o.button->onClick.bound() || o.button->onPointerDown.bound())) ||
           (o.toggle && o.toggle->interactable);
}

}  // namespace

ScreenSizes measureScreen(Engine& engine) {
    ScreenSizes out;
    // Both minimums start at infinity so that the first candidate replaces them.
    float control = std::numeric_limits<float>::infinity(), text = control;
    const float px = engine.camera().scale();
    eachObject(engine.root(), [&](SceneObject& o) {
        if (isControl(o) && engine.isVisible(o)) {
            const Rect r = engine.drawnRect(o);
            const float side = std::min(r.size.x, r.size.y) * px;
            // The strict comparison keeps the first object in tree order when two are equally
            // small.
            if (side < control) {
                control = side;
                out.control = o.path();
            }
        }
        if (float t = textPixels(engine, o); t > 0 && t < text) {
            text = t;
            out.text = o.path();
        }
    });
    // Infinity left over means nothing qualified; it is reported as 0, with the path left empty.
    out.smallestControl = std::isfinite(control) ? control : 0;
    out.smallestText = std::isfinite(text) ? text : 0;
    return out;
}

std::optional<std::array<float, 5>> measureControl(Engine& engine, const std::string& op, std::optional<int> arg) {
    auto found = engine.controlsBoundTo(op, arg);
    if (found.empty()) return std::nullopt;
    SceneObject& o = *found.front();
    const Rect r = engine.drawnRect(o);
    const float px = engine.camera().scale();
    const Vec2 centre = engine.camera().worldToScreen(r.centre);
    float text = 0;
    eachObject(o, [&](SceneObject& x) {
        // Here 0 means no text found yet, so the first readable one is taken whatever its size.
        if (float t = textPixels(engine, x); t > 0 && (text == 0 || t < text)) text = t;
    });
    // Left and top are the centre less half the size: a 3 by 1 rectangle centred on pixel (200,
    // 100) at scale 40 gives 140, 80, 120, 40.
    return std::array<float, 5>{centre.x - r.size.x * px / 2, centre.y - r.size.y * px / 2, r.size.x * px,
                                r.size.y * px, text};
}

// Takes the same first match as measureControl, so the point is the middle of the rectangle
// reported there.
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

// The world point already includes the zone's offset, so only the camera conversion remains.
std::optional<Vec2> locateDropZone(Engine& engine) {
    std::optional<Vec2> world = currentDropZone(engine);
    if (!world) return std::nullopt;
    return engine.camera().worldToScreen(*world);
}

}  // namespace fh::web
