// Every station of the game, one line each, in catalogue order:
//
//   STATION(catalogue value, the hurdle's operation for it, the first object its panel
//           offers, then the script each offered object starts, in slot order)
//
// A station offers consecutive object values from the first one, four of them (six at a
// level's fifth station); F marks a script that fails, S the one that solves the station.
// From this one list the hurdle gets its operations (HurdleController::OptionsChoosing_*)
// and the dispatch its rows (hurdle_dispatch.cpp); the station's name comes from it too.
//
// Adding a station is its folder under assets/levels/L<n>/stations/ and one line here
// (after giving it a catalogue value in catalogue/the_game_db.h and writing its scripts;
// docs/scene-data.md, "Adding a station").
#pragma once

// clang-format off
#define FH_STATIONS(STATION) \
    /* Level 1: every object has its own value and its script's name. */ \
    STATION(L1_S1_DungHill, OptionsChoosing_L1S1_DungHill, S1_i_BurningMatch, F(&Level01::S1_i_BurningMatch), F(&Level01::S1_ii_WaterBucket), S(&Level01::S1_iii_DungFork), F(&Level01::S1_iv_ToyCar)) \
    STATION(L1_S2_MaizeCorn, OptionsChoosing_L1S2_MaizeCorn, S2_i_Fire, F(&Level01::S2_i_Fire), S(&Level01::S2_ii_Shovel), F(&Level01::S2_iii_Cat), F(&Level01::S2_iv_Rat)) \
    STATION(L1_S3_Rooster, OptionsChoosing_L1S3_Rooster, S3_i_Hammer, F(&Level01::S3_i_Hammer), F(&Level01::S3_ii_Rifle), S(&Level01::S3_iii_WaterHose), F(&Level01::S3_iv_Food)) \
    STATION(L1_S4_Cow, OptionsChoosing_L1S4_Cow, S4_i_Bucket, S(&Level01::S4_i_Bucket), F(&Level01::S4_ii_Hands), F(&Level01::S4_iii_Oil), F(&Level01::S4_iv_CowMask)) \
    STATION(L1_S5_Bull, OptionsChoosing_L1S5_Bull, S5_i_Radio, F(&Level01::S5_i_Radio), F(&Level01::S5_ii_PunchBag), F(&Level01::S5_iii_WaterPistol), F(&Level01::S5_iv_Harp), S(&Level01::S5_v_Muleta), F(&Level01::S5_vi_Arrow)) \
    /* Levels 2 to 5: the slots S_i..S_vi, whose meaning follows from the station. */ \
    STATION(L2_S1_Puddle, OptionsChoosing_L2_S1_Puddle, S_i, F(&Level02::Vacuum), F(&Level02::RubberHammer), S(&Level02::Sponge), F(&Level02::Oil_1)) \
    STATION(L2_S2_FixCar, OptionsChoosing_L2_S2_FixCar, S_i, S(&Level02::ScrewDriver), F(&Level02::Hammer_2), F(&Level02::Oil_2), F(&Level02::FireExtinguisher)) \
    STATION(L2_S3_Rooster, OptionsChoosing_L2_S3_Rooster, S_i, F(&Level02::Mirror), S(&Level02::Soundbox), F(&Level02::Fan), F(&Level02::WateringCan)) \
    STATION(L2_S4_Pig, OptionsChoosing_L2_S4_Pig, S_i, F(&Level02::Potato), F(&Level02::Horn), S(&Level02::Drone), F(&Level02::Lasso)) \
    STATION(L2_S5_Tractor, OptionsChoosing_L2_S5_Tractor, S_i, F(&Level02::Hammer_5), F(&Level02::Cat), S(&Level02::Petrol), F(&Level02::Rope), F(&Level02::Nail), F(&Level02::Battery)) \
    STATION(L3_S1_TurnLight, OptionsChoosing_L3_S1_TurnLight, S_i, F(&Level03::Option01_1), F(&Level03::Option01_2), F(&Level03::Option01_3), S(&Level03::Option01_4)) \
    STATION(L3_S2_Wheelbarrow, OptionsChoosing_L3_S2_Wheelbarrow, S_i, S(&Level03::Option02_1), F(&Level03::Option02_2), F(&Level03::Option02_3), F(&Level03::Option02_4)) \
    STATION(L3_S3_Rooster, OptionsChoosing_L3_S3_Rooster, S_i, F(&Level03::Option03_1), F(&Level03::Option03_2), F(&Level03::Option03_3), S(&Level03::Option03_4)) \
    STATION(L3_S4_SaveEgg, OptionsChoosing_L3_S4_SaveEgg, S_i, F(&Level03::Option04_1), F(&Level03::Option04_2), F(&Level03::Option04_3), S(&Level03::Option04_4)) \
    STATION(L3_S5_ChaseFox, OptionsChoosing_L3_S5_ChaseFox, S_i, F(&Level03::Option05_1), F(&Level03::Option05_2), F(&Level03::Option05_3), F(&Level03::Option05_4), F(&Level03::Option05_5), S(&Level03::Option05_6)) \
    STATION(L4_S1_Molehill, OptionsChoosing_L4_S1_Molehill, S_i, S(&Level04::Option01_1), F(&Level04::Option01_2), F(&Level04::Option01_3), F(&Level04::Option01_4)) \
    STATION(L4_S2_Rooster, OptionsChoosing_L4_S2_Rooster, S_i, F(&Level04::Option02_1), F(&Level04::Option02_2), F(&Level04::Option02_3), S(&Level04::Option02_4)) \
    STATION(L4_S3FlowerField, OptionsChoosing_L4_S3FlowerField, S_i, F(&Level04::Option03_1), F(&Level04::Option03_2), S(&Level04::Option03_3), F(&Level04::Option03_4)) \
    STATION(L4_S4_Sprinkler, OptionsChoosing_L4_S4_Sprinkler, S_i, F(&Level04::Option04_1), F(&Level04::Option04_2), S(&Level04::Option04_3), F(&Level04::Option04_4)) \
    STATION(L4_S5_CrossBush, OptionsChoosing_L4_S5_CrossBush, S_i, F(&Level04::Option05_1), F(&Level04::Option05_2), F(&Level04::Option05_3), S(&Level04::Option05_4), F(&Level04::Option05_5), F(&Level04::Option05_6)) \
    STATION(L5_S1_Fence, OptionsChoosing_L5_S1_Fence, S_i, F(&Level05::Option01_1), S(&Level05::Option01_2), F(&Level05::Option01_3), F(&Level05::Option01_4)) \
    STATION(L5_S2_Sheep, OptionsChoosing_L5_S2_Sheep, S_i, F(&Level05::Option02_1), F(&Level05::Option02_2), S(&Level05::Option02_3), F(&Level05::Option02_4)) \
    STATION(L5_S3_Rooster, OptionsChoosing_L5_S3_Rooster, S_i, S(&Level05::Option03_1), F(&Level05::Option03_2), F(&Level05::Option03_3), F(&Level05::Option03_4)) \
    STATION(L5_S4_Trench, OptionsChoosing_L5_S4_Trench, S_i, F(&Level05::Option04_1), F(&Level05::Option04_2), S(&Level05::Option04_3), F(&Level05::Option04_4)) \
    STATION(L5_S5_Horse, OptionsChoosing_L5_S5_Horse, S_i, F(&Level05::Option05_1), S(&Level05::Option05_2), F(&Level05::Option05_3), F(&Level05::Option05_4), F(&Level05::Option05_5), F(&Level05::Option05_6)) \
    /* a new station's line goes above this one, in catalogue order */
// clang-format on
