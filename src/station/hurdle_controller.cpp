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
    if (script.solves)
        engine().startRoutine(object(), script.solves(hurdleAnim, soundEffects, this));
    else if (script.fails)
        engine().startRoutine(object(), script.fails(hurdleAnim, soundEffects));
}

void HurdleController::LevelX_StationY_ObjectZ(ObjectsID intractObjID) {
    using Op = void (HurdleController::*)(ObjectsID);
    static constexpr Op kOps[TheGameDB::kStationCount] = {
        &HurdleController::OptionsChoosing_L1S1_DungHill,
        &HurdleController::OptionsChoosing_L1S2_MaizeCorn,
        &HurdleController::OptionsChoosing_L1S3_Rooster,
        &HurdleController::OptionsChoosing_L1S4_Cow,
        &HurdleController::OptionsChoosing_L1S5_Bull,
        &HurdleController::OptionsChoosing_L2_S1_Puddle,
        &HurdleController::OptionsChoosing_L2_S2_FixCar,
        &HurdleController::OptionsChoosing_L2_S3_Rooster,
        &HurdleController::OptionsChoosing_L2_S4_Pig,
        &HurdleController::OptionsChoosing_L2_S5_Tractor,
        &HurdleController::OptionsChoosing_L3_S1_TurnLight,
        &HurdleController::OptionsChoosing_L3_S2_Wheelbarrow,
        &HurdleController::OptionsChoosing_L3_S3_Rooster,
        &HurdleController::OptionsChoosing_L3_S4_SaveEgg,
        &HurdleController::OptionsChoosing_L3_S5_ChaseFox,
        &HurdleController::OptionsChoosing_L4_S1_Molehill,
        &HurdleController::OptionsChoosing_L4_S2_Rooster,
        &HurdleController::OptionsChoosing_L4_S3FlowerField,
        &HurdleController::OptionsChoosing_L4_S4_Sprinkler,
        &HurdleController::OptionsChoosing_L4_S5_CrossBush,
        &HurdleController::OptionsChoosing_L5_S1_Fence,
        &HurdleController::OptionsChoosing_L5_S2_Sheep,
        &HurdleController::OptionsChoosing_L5_S3_Rooster,
        &HurdleController::OptionsChoosing_L5_S4_Trench,
        &HurdleController::OptionsChoosing_L5_S5_Horse,
    };
    const int v = static_cast<int>(levelStations);
    if (v < 0 || v >= TheGameDB::kStationCount) return;
    (this->*kOps[v])(intractObjID);
}

void HurdleController::GoBackToIdle() {
    if (UICanvasController::instance) UICanvasController::instance->ClearUIAnim();
    if (hurdleAnim) hurdleAnim->setTrigger("IDLE");
}

void HurdleController::LevelX_StationX() {
    const char* name = TheGameDB::stationName(levelStations);
    engine().log().write(name ? name : std::to_string(static_cast<int>(levelStations)));
}

// Each station picks from its own row of the dispatch table (hurdle_dispatch.cpp).
#define FH_STATION(op, station)                                          \
    void HurdleController::op(ObjectsID draggingOption) {                \
        start(optionScriptFor(LevelsStations::station, draggingOption)); \
    }
FH_STATION(OptionsChoosing_L1S1_DungHill, L1_S1_DungHill)
FH_STATION(OptionsChoosing_L1S2_MaizeCorn, L1_S2_MaizeCorn)
FH_STATION(OptionsChoosing_L1S3_Rooster, L1_S3_Rooster)
FH_STATION(OptionsChoosing_L1S4_Cow, L1_S4_Cow)
FH_STATION(OptionsChoosing_L1S5_Bull, L1_S5_Bull)
FH_STATION(OptionsChoosing_L2_S1_Puddle, L2_S1_Puddle)
FH_STATION(OptionsChoosing_L2_S2_FixCar, L2_S2_FixCar)
FH_STATION(OptionsChoosing_L2_S3_Rooster, L2_S3_Rooster)
FH_STATION(OptionsChoosing_L2_S4_Pig, L2_S4_Pig)
FH_STATION(OptionsChoosing_L2_S5_Tractor, L2_S5_Tractor)
FH_STATION(OptionsChoosing_L3_S1_TurnLight, L3_S1_TurnLight)
FH_STATION(OptionsChoosing_L3_S2_Wheelbarrow, L3_S2_Wheelbarrow)
FH_STATION(OptionsChoosing_L3_S3_Rooster, L3_S3_Rooster)
FH_STATION(OptionsChoosing_L3_S4_SaveEgg, L3_S4_SaveEgg)
FH_STATION(OptionsChoosing_L3_S5_ChaseFox, L3_S5_ChaseFox)
FH_STATION(OptionsChoosing_L4_S1_Molehill, L4_S1_Molehill)
FH_STATION(OptionsChoosing_L4_S2_Rooster, L4_S2_Rooster)
FH_STATION(OptionsChoosing_L4_S3FlowerField, L4_S3FlowerField)
FH_STATION(OptionsChoosing_L4_S4_Sprinkler, L4_S4_Sprinkler)
FH_STATION(OptionsChoosing_L4_S5_CrossBush, L4_S5_CrossBush)
FH_STATION(OptionsChoosing_L5_S1_Fence, L5_S1_Fence)
FH_STATION(OptionsChoosing_L5_S2_Sheep, L5_S2_Sheep)
FH_STATION(OptionsChoosing_L5_S3_Rooster, L5_S3_Rooster)
FH_STATION(OptionsChoosing_L5_S4_Trench, L5_S4_Trench)
FH_STATION(OptionsChoosing_L5_S5_Horse, L5_S5_Horse)
#undef FH_STATION

}  // namespace fh::game
