// A station's obstacle: receives dropped objects and starts the option script that the
// station lists for the object; goes back to idle after a failed attempt.
#pragma once
#include "catalogue/the_game_db.h"
#include "platform/behaviour.h"
#include "scripts/option_script.h"
#include "station/station_table.h"

namespace fh::game {

/// The script an object plays at a station: a failing one takes the hurdle's animator and
/// clips; the solving one also takes the hurdle, whose object the character removes later.
struct OptionScript {
    Routine (*fails)(Animator*, const Clips&) = nullptr;
    Routine (*solves)(Animator*, const Clips&, HurdleController*) = nullptr;
    bool listed() const { return fails || solves; }
};

/// The dispatch: the script of (station, object), or an unlisted entry.
OptionScript optionScriptFor(LevelsStations station, ObjectsID object);

class HurdleController : public Behaviour {
public:
    void describe(Schema& s) override;
    void onCreate() override;
    void onStart() override;

    /// The drop entry: starts the object's script on this hurdle's object, if listed and no
    /// other script has started since the hurdle last went back to idle.
    void LevelX_StationY_ObjectZ(ObjectsID intractObjID);
    void GoBackToIdle();
    /// The station log: writes the station's name to the text log.
    void LevelX_StationX();

    LevelsStations levelStations = LevelsStations::L1_S1_DungHill;

    /// A station's row of the station table (station_table.h): its name, its operation, and
    /// the objects it offers, consecutive values from `first`, with their scripts.
    struct Station {
        LevelsStations station;
        const char* name;  ///< the catalogue's name ("L2_S1_Puddle")
        void (HurdleController::*op)(ObjectsID);
        ObjectsID first;
        OptionScript scripts[6];  ///< in slot order; four are listed, or six at a fifth station
    };
    /// The row of a station; nullptr outside the catalogue.
    static const Station* stationRow(LevelsStations station);

private:
    static const Station kStations[TheGameDB::kStationCount];
    void start(const OptionScript& script);
    // One operation per station, each named for its station (station_table.h).
#define FH_STATION_OP(station, op, ...) void op(ObjectsID draggingOption);
    FH_STATIONS(FH_STATION_OP)
#undef FH_STATION_OP

    Animator* hurdleAnim = nullptr;
    Clips soundEffects;
    bool reacting = false;  ///< a script started here and the hurdle is not back to idle
};

}  // namespace fh::game
