// Station flow of a level scene: the resume test at scene start, placing hurdles, rewinds.
#include "station/the_game_controller.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/reading.h"
#include "platform/schema.h"
#include "screens/level_controller.h"
#include "screens/ui_canvas_controller.h"
#include "station/hurdle_controller.h"
#include "station/parallax.h"
#include "station/repeating_background.h"

namespace fh::game {

TheGameController* TheGameController::instance = nullptr;
bool TheGameController::isWalking = true;

namespace {
// The level scenes stand at build positions 2 to 6, after "MainMenu" and "LevelScene".
constexpr int kFirstLevelPosition = 2;
// Taken off each layer's walkTime, which Parallax turns one to one into distance before wrapping.
constexpr float kRewind = 500;
}  // namespace

TheGameController::~TheGameController() {
    // A controller that has already been replaced must not clear its successor's pointer.
    if (instance == this) instance = nullptr;
}

void TheGameController::describe(Schema& s) {
    s.field("allParallax", allParallax);
    s.field("allReaptedBg", allReaptedBg);
    s.field("bgSpeed", bgSpeed);
    s.field("isGameOver", isGameOver);
    s.field("gameSpeed", gameSpeed);
    s.field("hurdlePos", hurdlePos);
    s.field("allHurdles", allHurdles);
    s.field("continueLeft_Panel", continueLeft_Panel);
    s.field("completedLevel", completedLevel);
    s.field("completedStation", completedStation);
    s.op("UpdateHurdles", &TheGameController::UpdateHurdles);
    s.op("RestartHurdle", &TheGameController::RestartHurdle);
    s.op("ContinueSave", &TheGameController::ContinueSave);
    s.op("RestartSave", &TheGameController::RestartSave);
}

void TheGameController::onCreate() { instance = this; }

// Either begins the level at once or freezes it behind the resume prompt. In the second case
// beginLevel runs only from ContinueSave or RestartSave.
void TheGameController::onStart() {
    const Preferences& store = engine().prefs();
    const int stage = LevelController::PlayingStage(store);
    // The stored level counts from 0, so the scene at position 4 matches level 2. Stage 0 has
    // nothing to resume and stage 5 is a cleared level, so only 1 to 4 raise the prompt.
    const bool leftHalfWay =
        LevelController::PlayingLevel(store) == engine().activeScenePosition() - kFirstLevelPosition &&
        stage >= 1 && stage <= 4;
    if (leftHalfWay) {
        // Nothing moves and no hurdle shows until the player answers the prompt.
        if (continueLeft_Panel) {
            continueLeft_Panel->setActive(true);
            readAloud(engine(), panelMessage(*continueLeft_Panel));
        }
        // Time stays at 0 until one of the two answers sets it back to 1.
        engine().setTimeScale(0);
        return;
    }
    // The previous scene may have left time frozen (a level clear), so always set it.
    engine().setTimeScale(1);
    beginLevel();
}

// Shared by a fresh start and both prompt answers. completedStation must already hold its final
// value, since UpdateHurdles picks the hurdle from it.
void TheGameController::beginLevel() {
    UpdateHurdles();
    if (UICanvasController::instance) UICanvasController::instance->Init();
}

// The upper bound is kStations itself, not the last index: 5 is a valid count meaning all done,
// while 7 becomes 5 and -2 becomes 0.
void TheGameController::setCompletedStation(int n) { completedStation = std::clamp(n, 0, kStations); }

void TheGameController::UpdateHurdles() {
    // The number of completed stations doubles as the index of the next hurdle: with 2 done,
    // allHurdles[2] is the third.
    const int k = completedStation;
    if (k < 0 || k >= kStations) return;  // 5: the level is cleared, there is no sixth hurdle
    if (k >= static_cast<int>(allHurdles.size()) || !allHurdles[k]) return;
    SceneObject& hurdle = *allHurdles[k];
    hurdle.setActive(true);
    // A missing marker is tolerated: the hurdle then shows wherever the scene put it.
    if (k < static_cast<int>(hurdlePos.size()) && hurdlePos[k])
        hurdle.setWorldPosition(hurdlePos[k]->worldPosition());
}

// completedStation is not changed, so the same hurdle is tried again. With all five done the
// hurdle step is skipped, yet the backdrop still moves back.
void TheGameController::RestartHurdle() {
    const int k = completedStation;
    if (k >= 0 && k < static_cast<int>(allHurdles.size()) && allHurdles[k])
        if (auto* hurdle = allHurdles[k]->find<HurdleController>()) hurdle->GoBackToIdle();
    for (Parallax* layer : allParallax) {
        if (!layer) continue;
        // A layer at walkTime 1200 goes back to 700. RestartUpdate must follow, because
        // Parallax::onFrame does not place the layer while walking is off.
        layer->walkTime -= kRewind;
        layer->RestartUpdate();
    }
    for (RepeatingBackground* strip : allReaptedBg)
        if (strip) strip->Restart();
}

void TheGameController::ContinueSave() {
    if (continueLeft_Panel) continueLeft_Panel->setActive(false);
    engine().setTimeScale(1);
    // The stored stage has to be copied before beginLevel, or the hurdle of the scene's initial
    // station would be placed instead.
    setCompletedStation(LevelController::PlayingStage(engine().prefs()));
    beginLevel();
}

// Leaves completedStation at the value the scene loaded, 0 by default, and does not write to the
// stored progress.
void TheGameController::RestartSave() {
    if (continueLeft_Panel) continueLeft_Panel->setActive(false);
    engine().setTimeScale(1);
    beginLevel();
}

}  // namespace fh::game
