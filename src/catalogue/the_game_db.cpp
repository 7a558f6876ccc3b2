// Station names for the station log.
#include "catalogue/the_game_db.h"

namespace fh::game {

const char* TheGameDB::stationName(LevelsStations station) {
    static constexpr const char* kNames[kStationCount] = {
        "L1_S1_DungHill",  "L1_S2_MaizeCorn",   "L1_S3_Rooster",    "L1_S4_Cow",       "L1_S5_Bull",
        "L2_S1_Puddle",    "L2_S2_FixCar",      "L2_S3_Rooster",    "L2_S4_Pig",       "L2_S5_Tractor",
        "L3_S1_TurnLight", "L3_S2_Wheelbarrow", "L3_S3_Rooster",    "L3_S4_SaveEgg",   "L3_S5_ChaseFox",
        "L4_S1_Molehill",  "L4_S2_Rooster",     "L4_S3FlowerField", "L4_S4_Sprinkler", "L4_S5_CrossBush",
        "L5_S1_Fence",     "L5_S2_Sheep",       "L5_S3_Rooster",    "L5_S4_Trench",    "L5_S5_Horse",
    };
    const int v = static_cast<int>(station);
    return v >= 0 && v < kStationCount ? kNames[v] : nullptr;
}

}  // namespace fh::game
