// The dispatch table of every station: which option script each offered object starts.
#include <array>

#include "scripts/level01.h"
#include "scripts/level02.h"
#include "scripts/level03.h"
#include "scripts/level04.h"
#include "scripts/level05.h"
#include "station/hurdle_controller.h"

namespace fh::game {

namespace {

constexpr OptionScript F(Routine (*fn)(Animator*, const Clips&)) { return {fn, nullptr}; }
constexpr OptionScript S(Routine (*fn)(Animator*, const Clips&, HurdleController*)) { return {nullptr, fn}; }

/// A station's offered objects: consecutive values from `first`, four or six of them.
struct StationRow {
    ObjectsID first;
    int count;
    std::array<OptionScript, 6> scripts;
};

constexpr ObjectsID kSlot = ObjectsID::S_i;

// clang-format off
constexpr StationRow kStations[TheGameDB::kStationCount] = {
    // Level 1: every object has its own value and its script's name.
    {ObjectsID::S1_i_BurningMatch, 4, {F(&Level01::S1_i_BurningMatch), F(&Level01::S1_ii_WaterBucket), S(&Level01::S1_iii_DungFork), F(&Level01::S1_iv_ToyCar)}},
    {ObjectsID::S2_i_Fire, 4, {F(&Level01::S2_i_Fire), S(&Level01::S2_ii_Shovel), F(&Level01::S2_iii_Cat), F(&Level01::S2_iv_Rat)}},
    {ObjectsID::S3_i_Hammer, 4, {F(&Level01::S3_i_Hammer), F(&Level01::S3_ii_Rifle), S(&Level01::S3_iii_WaterHose), F(&Level01::S3_iv_Food)}},
    {ObjectsID::S4_i_Bucket, 4, {S(&Level01::S4_i_Bucket), F(&Level01::S4_ii_Hands), F(&Level01::S4_iii_Oil), F(&Level01::S4_iv_CowMask)}},
    {ObjectsID::S5_i_Radio, 6, {F(&Level01::S5_i_Radio), F(&Level01::S5_ii_PunchBag), F(&Level01::S5_iii_WaterPistol), F(&Level01::S5_iv_Harp), S(&Level01::S5_v_Muleta), F(&Level01::S5_vi_Arrow)}},
    // Levels 2 to 5: the slots S_i..S_vi.
    {kSlot, 4, {F(&Level02::Vacuum), F(&Level02::RubberHammer), S(&Level02::Sponge), F(&Level02::Oil_1)}},
    {kSlot, 4, {S(&Level02::ScrewDriver), F(&Level02::Hammer_2), F(&Level02::Oil_2), F(&Level02::FireExtinguisher)}},
    {kSlot, 4, {F(&Level02::Mirror), S(&Level02::Soundbox), F(&Level02::Fan), F(&Level02::WateringCan)}},
    {kSlot, 4, {F(&Level02::Potato), F(&Level02::Horn), S(&Level02::Drone), F(&Level02::Lasso)}},
    {kSlot, 6, {F(&Level02::Hammer_5), F(&Level02::Cat), S(&Level02::Petrol), F(&Level02::Rope), F(&Level02::Nail), F(&Level02::Battery)}},
    {kSlot, 4, {F(&Level03::Option01_1), F(&Level03::Option01_2), F(&Level03::Option01_3), S(&Level03::Option01_4)}},
    {kSlot, 4, {S(&Level03::Option02_1), F(&Level03::Option02_2), F(&Level03::Option02_3), F(&Level03::Option02_4)}},
    {kSlot, 4, {F(&Level03::Option03_1), F(&Level03::Option03_2), F(&Level03::Option03_3), S(&Level03::Option03_4)}},
    {kSlot, 4, {F(&Level03::Option04_1), F(&Level03::Option04_2), F(&Level03::Option04_3), S(&Level03::Option04_4)}},
    {kSlot, 6, {F(&Level03::Option05_1), F(&Level03::Option05_2), F(&Level03::Option05_3), F(&Level03::Option05_4), F(&Level03::Option05_5), S(&Level03::Option05_6)}},
    {kSlot, 4, {S(&Level04::Option01_1), F(&Level04::Option01_2), F(&Level04::Option01_3), F(&Level04::Option01_4)}},
    {kSlot, 4, {F(&Level04::Option02_1), F(&Level04::Option02_2), F(&Level04::Option02_3), S(&Level04::Option02_4)}},
    {kSlot, 4, {F(&Level04::Option03_1), F(&Level04::Option03_2), S(&Level04::Option03_3), F(&Level04::Option03_4)}},
    {kSlot, 4, {F(&Level04::Option04_1), F(&Level04::Option04_2), S(&Level04::Option04_3), F(&Level04::Option04_4)}},
    {kSlot, 6, {F(&Level04::Option05_1), F(&Level04::Option05_2), F(&Level04::Option05_3), S(&Level04::Option05_4), F(&Level04::Option05_5), F(&Level04::Option05_6)}},
    {kSlot, 4, {F(&Level05::Option01_1), S(&Level05::Option01_2), F(&Level05::Option01_3), F(&Level05::Option01_4)}},
    {kSlot, 4, {F(&Level05::Option02_1), F(&Level05::Option02_2), S(&Level05::Option02_3), F(&Level05::Option02_4)}},
    {kSlot, 4, {S(&Level05::Option03_1), F(&Level05::Option03_2), F(&Level05::Option03_3), F(&Level05::Option03_4)}},
    {kSlot, 4, {F(&Level05::Option04_1), F(&Level05::Option04_2), S(&Level05::Option04_3), F(&Level05::Option04_4)}},
    {kSlot, 6, {F(&Level05::Option05_1), S(&Level05::Option05_2), F(&Level05::Option05_3), F(&Level05::Option05_4), F(&Level05::Option05_5), F(&Level05::Option05_6)}},
};
// clang-format on

}  // namespace

OptionScript optionScriptFor(LevelsStations station, ObjectsID object) {
    const int s = static_cast<int>(station);
    if (s < 0 || s >= TheGameDB::kStationCount) return {};
    const StationRow& row = kStations[s];
    const int k = static_cast<int>(object) - static_cast<int>(row.first);
    if (k < 0 || k >= row.count) return {};
    return row.scripts[k];
}

}  // namespace fh::game
