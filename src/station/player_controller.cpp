// The character's stop at a hurdle, its reactions and its walk-on after a solved station.
#include "station/player_controller.h"

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/schema.h"
#include "screens/ui_canvas_controller.h"
#include "station/the_game_controller.h"

namespace fh::game {

PlayerController* PlayerController::instance = nullptr;

PlayerController::~PlayerController() {
    // Cleared only while it still points here, so destroying an old character after a new one has
    // registered leaves the new one reachable.
    if (instance == this) instance = nullptr;
}

void PlayerController::describe(Schema& s) {
    s.op("RunAway", &PlayerController::RunAway);
    s.op("HidePlayer", &PlayerController::HidePlayer);
    s.op("UnHidePlayer", &PlayerController::UnHidePlayer);
    s.op("RestartCharacter", &PlayerController::RestartCharacter);
    s.op("GoDark", &PlayerController::GoDark);
    s.op("GoUnDark", &PlayerController::GoUnDark);
}

void PlayerController::onCreate() {
    playerAnim = object().animator.get();
    instance = this;
}

// isStopped makes a stop count once: further stopper contacts are ignored until ContinueWalking or
// RestartCharacter clears it.
void PlayerController::onContactBegin(SceneObject& other) {
    if (other.tag != "ObjectStopper" || isStopped) return;
    // Parallax and RepeatingBackground poll this flag in their onFrame, so clearing it halts the
    // whole backdrop without calling them.
    TheGameController::isWalking = false;
    trigger("Idle");
    if (UICanvasController::instance) UICanvasController::instance->ShowObjectivePanel();
    isStopped = true;
}

void PlayerController::trigger(const char* name) {
    if (playerAnim) playerAnim->setTrigger(name);
}

void PlayerController::RunAway() {
    // The layer keeps its full weight after the reaction ends; RestartCharacter is what sets it
    // back to 0.
    if (playerAnim) playerAnim->setLayerWeight(kRunAwayLayer, 1);
    trigger("RunAway");
}

void PlayerController::ContinueWalk(SceneObject* hurdle) {
    engine().startRoutine(object(), ContinueWalking(hurdle));
}

// Two steps: the first restarts the walk, and the second removes the hurdle once
// kHurdleRemovalDelay has passed. Neither sets TheGameController::isWalking, so the scrolling has
// to be resumed elsewhere.
Routine PlayerController::ContinueWalking(SceneObject* hurdle) {
    // The routine lives on the character, which belongs to the same scene as the hurdle,
    // so the hurdle outlives every step that can still run.
    return Routine({
        {[this] {
             // Must be cleared before the next stopper is reached, or onContactBegin would ignore
             // it and the character would walk through.
             isStopped = false;
             trigger("Walk");
         },
         kHurdleRemovalDelay, true},
        {[this, hurdle] {
             if (hurdle) engine().remove(*hurdle);
         },
         0, false},
    });
}

void PlayerController::HidePlayer() { trigger("Hide"); }
void PlayerController::UnHidePlayer() { trigger("Unhide"); }
void PlayerController::PlayerTrigger(const std::string& anim) {
    if (playerAnim) playerAnim->setTrigger(anim);
}

// Undoes RunAway's layer weight and the stop, but not GoDark's layer, which only GoUnDark lowers.
// The world's walking flag is left alone as well.
void PlayerController::RestartCharacter() {
    object().setWorldPosition(kRestartPosition);
    if (playerAnim) playerAnim->setLayerWeight(kRunAwayLayer, 0);
    isStopped = false;
    trigger("Walk");
}

void PlayerController::GoDark() {
    if (playerAnim) playerAnim->setLayerWeight(kDarkLayer, 1);
    trigger("Dark");
}

// Fires no trigger: dropping the layer's weight to 0 is enough to take its pose out of the blend.
void PlayerController::GoUnDark() {
    if (playerAnim) playerAnim->setLayerWeight(kDarkLayer, 0);
}

}  // namespace fh::game
