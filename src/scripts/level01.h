// Level 1's option scripts: the reaction of every object at each of its five stations.
#pragma once

#include "scripts/option_script.h"

namespace fh::game {

// Groups the level 1 reactions as static functions that return a Routine, so the struct holds no
// state and what a script needs arrives through its parameters. The animator and the clip set go
// to every function, while a HurdleController* goes to exactly one function per station. In the
// scripts of levels 2 to 4 that extra parameter belongs to the object that solves the station, and
// the others end on the fail panel. The station and object order is carried by the S1_i style of
// the names.
struct Level01 {
    // Station 1: dung hill (L1_S1_DungHill)
    static Routine S1_i_BurningMatch(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S1_ii_WaterBucket(Animator* hurdleAnim, const Clips& soundEffects);
    // The controller parameter is part of the function's type, so moving it to another object of
    // the station changes the type of both functions for whoever calls them or takes their
    // address.
    static Routine S1_iii_DungFork(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine S1_iv_ToyCar(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 2: maize corn (L1_S2_MaizeCorn)
    static Routine S2_i_Fire(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S2_ii_Shovel(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine S2_iii_Cat(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S2_iv_Rat(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 3: rooster (L1_S3_Rooster)
    static Routine S3_i_Hammer(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S3_ii_Rifle(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S3_iii_WaterHose(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine S3_iv_Food(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 4: cow (L1_S4_Cow)
    static Routine S4_i_Bucket(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine S4_ii_Hands(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S4_iii_Oil(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S4_iv_CowMask(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 5: bull (L1_S5_Bull)
    static Routine S5_i_Radio(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S5_ii_PunchBag(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S5_iii_WaterPistol(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S5_iv_Harp(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine S5_v_Muleta(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine S5_vi_Arrow(Animator* hurdleAnim, const Clips& soundEffects);
};

}  // namespace fh::game
