// A hurdle's drop entry, its way back to idle, and the darkening of the third level's start.
#include "station/hurdle_controller.h"

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/schema.h"
#include "screens/ui_canvas_controller.h"
#include "station/player_controller.h"
#include "station/the_game_controller.h"

namespace fh::game {

namespace {
// The third level (index 2) opens in the dark: its first station is a light to turn on.
constexpr int kDarkLevel = 2;
}  // namespace

void HurdleController::describe(Schema& s) {
    s.field("levelStations", levelStations);
    s.field("soundEffects", soundEffects);
    s.op("GoBackToIdle", &HurdleController::GoBackToIdle);
    s.op("LevelX_StationX", &HurdleController::LevelX_StationX);
}

void HurdleController::onCreate() { hurdleAnim = object().animator.get(); }

void HurdleController::onStart() {
    const TheGameController* game = TheGameController::instance;
    if (game && game->completedStation == 0 && game->completedLevel == kDarkLevel &&
        PlayerController::instance)
        PlayerController::instance->GoDark();
}

void HurdleController::start(const OptionScript& script) {
    // One reaction at a time: a second drop while one plays would fork the station's flow.
    if (reacting || !script.listed()) return;
    reacting = true;
    if (script.solves)
        engine().startRoutine(object(), script.solves(hurdleAnim, soundEffects, this));
    else if (script.fails)
        engine().startRoutine(object(), script.fails(hurdleAnim, soundEffects));
}

void HurdleController::LevelX_StationY_ObjectZ(ObjectsID intractObjID) {
    if (const Station* row = stationRow(levelStations)) (this->*row->op)(intractObjID);
}

void HurdleController::GoBackToIdle() {
    if (UICanvasController::instance) UICanvasController::instance->ClearUIAnim();
    if (hurdleAnim) hurdleAnim->setTrigger("IDLE");
    reacting = false;
}

void HurdleController::LevelX_StationX() {
    const char* name = TheGameDB::stationName(levelStations);
    engine().log().write(name ? name : std::to_string(static_cast<int>(levelStations)));
}

// Each station picks from its own row of the station table (hurdle_dispatch.cpp).
#define FH_STATION_OP(station, op, ...)                                  \
    void HurdleController::op(ObjectsID draggingOption) {                \
        start(optionScriptFor(LevelsStations::station, draggingOption)); \
    }
FH_STATIONS(FH_STATION_OP)
#undef FH_STATION_OP

}  // namespace fh::game
