// Background strips: velocity from the walking flag each frame, and the wrap to the right.
#include "station/repeating_background.h"

#include "platform/engine.h"
#include "platform/schema.h"
#include "station/the_game_controller.h"

namespace fh::game {

namespace {
// Without a controller the speed is 0, so the strips stand still.
float bgSpeed() { return TheGameController::instance ? TheGameController::instance->bgSpeed : 0.0f; }
bool isGameOver() { return TheGameController::instance && TheGameController::instance->isGameOver; }
}  // namespace

void RepeatingBackground::describe(Schema& s) { s.op("Restart", &RepeatingBackground::Restart); }

void RepeatingBackground::onStart() {
    rigidBody = object().body.get();
    imageLength = object().size.x;
    if (rigidBody) rigidBody->velocity = {bgSpeed(), 0};
}

void RepeatingBackground::onFrame() {
    // Runs before the body check, so a strip without a body still wraps.
    if (object().worldPosition().x < -imageLength) RepositionBackground();
    if (!rigidBody) return;
    // The velocity is written anew each frame, so a change to the walking flag, isGameOver or
    // bgSpeed takes effect on the next one.
    if (!TheGameController::isWalking || isGameOver())
        rigidBody->velocity = {0, 0};
    else
        rigidBody->velocity = {bgSpeed(), 0};
}

void RepeatingBackground::RepositionBackground() {
    const Vec3 p = object().worldPosition();
    // Shifting by a distance, not to a fixed x, keeps the overshoot: a strip 1000 wide caught at
    // -1004 lands at 996, still flush with its neighbour.
    object().setWorldPosition({p.x + 2 * imageLength, p.y, 0});
}

void RepeatingBackground::Restart() {
    const Vec3 p = object().worldPosition();
    object().setWorldPosition({p.x + kRestartShift, p.y, 0});
}

}  // namespace fh::game
