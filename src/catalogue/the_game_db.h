// The catalogue of the game: every station and every object that can be dropped on a
// hurdle. The numbers are stored in scene data, so they must never be renumbered.
#pragma once
#include <cstdint>

namespace fh::game {

class TheGameDB {
public:
    /// One value per station: 5 x (level - 1) + (station - 1).
    enum class LevelsStations : int32_t {
        L1_S1_DungHill = 0,
        L1_S2_MaizeCorn = 1,
        L1_S3_Rooster = 2,
        L1_S4_Cow = 3,
        L1_S5_Bull = 4,
        L2_S1_Puddle = 5,
        L2_S2_FixCar = 6,
        L2_S3_Rooster = 7,
        L2_S4_Pig = 8,
        L2_S5_Tractor = 9,
        L3_S1_TurnLight = 10,
        L3_S2_Wheelbarrow = 11,
        L3_S3_Rooster = 12,
        L3_S4_SaveEgg = 13,
        L3_S5_ChaseFox = 14,
        L4_S1_Molehill = 15,
        L4_S2_Rooster = 16,
        L4_S3FlowerField = 17,
        L4_S4_Sprinkler = 18,
        L4_S5_CrossBush = 19,
        L5_S1_Fence = 20,
        L5_S2_Sheep = 21,
        L5_S3_Rooster = 22,
        L5_S4_Trench = 23,
        L5_S5_Horse = 24,
    };

    /// Level 1 names each object (0..21); levels 2 to 5 share the position slots S_i..S_vi
    /// (22..27), whose meaning follows from the hurdle that receives them. 28..45 are
    /// declared but offered nowhere.
    enum class ObjectsID : int32_t {
        S1_i_BurningMatch = 0,
        S1_ii_WaterBucket = 1,
        S1_iii_DungFork = 2,
        S1_iv_ToyCar = 3,
        S2_i_Fire = 4,
        S2_ii_Shovel = 5,
        S2_iii_Cat = 6,
        S2_iv_Rat = 7,
        S3_i_Hammer = 8,
        S3_ii_Rifle = 9,
        S3_iii_WaterHose = 10,
        S3_iv_Food = 11,
        S4_i_Bucket = 12,
        S4_ii_Hands = 13,
        S4_iii_Oil = 14,
        S4_iv_CowMask = 15,
        S5_i_Radio = 16,
        S5_ii_PunchBag = 17,
        S5_iii_WaterPistol = 18,
        S5_iv_Harp = 19,
        S5_v_Muleta = 20,
        S5_vi_Arrow = 21,
        S_i = 22,
        S_ii = 23,
        S_iii = 24,
        S_iv = 25,
        S_v = 26,
        S_vi = 27,
        S2_i = 28,
        S2_ii = 29,
        S2_iii = 30,
        S2_iv = 31,
        S3_i = 32,
        S3_ii = 33,
        S3_iii = 34,
        S3_iv = 35,
        S4_i = 36,
        S4_ii = 37,
        S4_iii = 38,
        S4_iv = 39,
        S5_i = 40,
        S5_ii = 41,
        S5_iii = 42,
        S5_iv = 43,
        S5_v = 44,
        S5_vi = 45,
    };

    static constexpr int kStationCount = 25;
    static constexpr int kObjectCount = 46;

    /// The enumerator's name of a station ("L2_S1_Puddle"); nullptr outside 0..24.
    static const char* stationName(LevelsStations station);
};

using LevelsStations = TheGameDB::LevelsStations;
using ObjectsID = TheGameDB::ObjectsID;

}  // namespace fh::game
