// A station's obstacle: receives dropped objects and starts the option script that the
// station lists for the object; goes back to idle after a failed attempt.
#pragma once
#include "catalogue/the_game_db.h"
#include "platform/behaviour.h"
#include "scripts/option_script.h"

namespace fh::game {

/// The script an object plays at a station: a failing one takes the hurdle's animator and
/// clips; the solving one also takes the hurdle, whose object the character removes later.
struct OptionScript {
    Routine (*fails)(Animator*, const Clips&) = nullptr;
    Routine (*solves)(Animator*, const Clips&, HurdleController*) = nullptr;
    bool listed() const { return fails || solves; }
};

/// The dispatch table: the script of (station, object), or an unlisted entry.
OptionScript optionScriptFor(LevelsStations station, ObjectsID object);

class HurdleController : public Behaviour {
public:
    void describe(Schema& s) override;
    void onCreate() override;
    void onStart() override;

    /// The drop entry: starts the object's script on this hurdle's object, if listed.
    void LevelX_StationY_ObjectZ(ObjectsID intractObjID);
    void GoBackToIdle();
    /// The station log: writes the station's name to the text log.
    void LevelX_StationX();

    LevelsStations levelStations = LevelsStations::L1_S1_DungHill;

private:
    void start(const OptionScript& script);
    void OptionsChoosing_L1S1_DungHill(ObjectsID draggingOption);
    void OptionsChoosing_L1S2_MaizeCorn(ObjectsID draggingOption);
    void OptionsChoosing_L1S3_Rooster(ObjectsID draggingOption);
    void OptionsChoosing_L1S4_Cow(ObjectsID draggingOption);
    void OptionsChoosing_L1S5_Bull(ObjectsID draggingOption);
    void OptionsChoosing_L2_S1_Puddle(ObjectsID draggingOption);
    void OptionsChoosing_L2_S2_FixCar(ObjectsID draggingOption);
    void OptionsChoosing_L2_S3_Rooster(ObjectsID draggingOption);
    void OptionsChoosing_L2_S4_Pig(ObjectsID draggingOption);
    void OptionsChoosing_L2_S5_Tractor(ObjectsID draggingOption);
    void OptionsChoosing_L3_S1_TurnLight(ObjectsID draggingOption);
    void OptionsChoosing_L3_S2_Wheelbarrow(ObjectsID draggingOption);
    void OptionsChoosing_L3_S3_Rooster(ObjectsID draggingOption);
    void OptionsChoosing_L3_S4_SaveEgg(ObjectsID draggingOption);
    void OptionsChoosing_L3_S5_ChaseFox(ObjectsID draggingOption);
    void OptionsChoosing_L4_S1_Molehill(ObjectsID draggingOption);
    void OptionsChoosing_L4_S2_Rooster(ObjectsID draggingOption);
    void OptionsChoosing_L4_S3FlowerField(ObjectsID draggingOption);
    void OptionsChoosing_L4_S4_Sprinkler(ObjectsID draggingOption);
    void OptionsChoosing_L4_S5_CrossBush(ObjectsID draggingOption);
    void OptionsChoosing_L5_S1_Fence(ObjectsID draggingOption);
    void OptionsChoosing_L5_S2_Sheep(ObjectsID draggingOption);
    void OptionsChoosing_L5_S3_Rooster(ObjectsID draggingOption);
    void OptionsChoosing_L5_S4_Trench(ObjectsID draggingOption);
    void OptionsChoosing_L5_S5_Horse(ObjectsID draggingOption);

    Animator* hurdleAnim = nullptr;
    Clips soundEffects;
};

}  // namespace fh::game
