// Backdrop layer arithmetic: the position always follows from walkTime, never accumulates.
#include "station/parallax.h"

#include <algorithm>
#include <cmath>

#include "platform/comfort.h"
#include "platform/engine.h"
#include "platform/schema.h"
#include "station/the_game_controller.h"

namespace fh::game {

// Flooring rather than truncating makes a negative t wrap forward: repeat(-3, 10) is -3 - (-1 x
// 10) = 7. The negated test also sends a NaN length to 0.
float repeat(float t, float length) {
    if (!(length > 0)) return 0;
    const float r = t - std::floor(t / length) * length;
    // Rounding in the division can push r just past either end, hence the clamp.
    return r < 0 ? 0 : (r > length ? length : r);
}

void Parallax::describe(Schema& s) {
    s.field("scrollSpeed", scrollSpeed);
    s.field("length", length);
    s.field("walkTime", walkTime);
    s.op("RestartUpdate", &Parallax::RestartUpdate);
}

void Parallax::onStart() {
    SceneObject* parent = object().parent();
    canvasUI = parent ? parent->canvas.get() : nullptr;
    engine().setTargetFrameRate(kTargetFrameRate);
    const Vec3 p = object().worldPosition();
    // Taken once, and every later position is measured from it, so the layer must stand at its
    // unscrolled spot when this runs.
    startPos = {p.x, p.y};
    const float canvasScale = canvasUI ? parent->localScale.x : 1.0f;
    // Replaces whatever length the scene supplied. A canvas parent's x scale is applied so the
    // loop length matches the width on screen.
    length = object().size.x * canvasScale;
}

void Parallax::onFrame() {
    if (!TheGameController::isWalking) return;
    float gameSpeed = TheGameController::instance ? TheGameController::instance->gameSpeed : 1.0f;
    // Calmer play: the backdrop never rushes past faster than a walk.
    if (comfort().reducedMotion) gameSpeed = std::min(gameSpeed, 1.0f);
    const float dt = engine().time().dt;
    walkTime = walkTime + (dt * scrollSpeed) * gameSpeed;
    place();
}

void Parallax::RestartUpdate() { place(); }

void Parallax::place() {
    // With length 800, a walkTime of 2100 gives offset 500, so the layer stands 500 left of
    // startPos.
    const float offset = repeat(std::fabs(walkTime), length);
    object().setWorldPosition({startPos.x - offset, startPos.y, 0});
}

}  // namespace fh::game
