// Level 5's option scripts: the reaction of every object at each of its five stations.
#pragma once

#include "scripts/option_script.h"

namespace fh::game {

// Declares Level 5's reactions, built as step lists in level05.cpp and started by the hurdle that
// accepts the drop. One script per station takes a HurdleController and ends by recording the
// station as completed; the others end at the fail panel. The pointers and the clip list are kept
// for the whole run, not just for the call, so the hurdle that owns them must stay alive until the
// last step.
struct Level05 {
    // Station 1: fence (L5_S1_Fence)
    static Routine Option01_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option01_2(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option01_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option01_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 2: sheep (L5_S2_Sheep)
    static Routine Option02_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option02_2(Animator* hurdleAnim, const Clips& soundEffects);
    // The extra parameter matches OptionScript::solves; without it the function would fit only the
    // failing slot.
    static Routine Option02_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option02_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 3: rooster (L5_S3_Rooster)
    static Routine Option03_1(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option03_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option03_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option03_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 4: trench (L5_S4_Trench)
    static Routine Option04_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option04_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option04_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option04_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 5: horse (L5_S5_Horse)
    static Routine Option05_1(Animator* hurdleAnim, const Clips& soundEffects);
    // Takes the hurdle to match the solving signature, though none of its own actions reads it:
    // its tail has no continue walk.
    static Routine Option05_2(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option05_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Fifth and sixth objects exist only at this station; the station row has room for six
    // scripts.
    static Routine Option05_5(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_6(Animator* hurdleAnim, const Clips& soundEffects);
};

}  // namespace fh::game
