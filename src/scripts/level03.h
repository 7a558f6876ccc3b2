// Level 3's option scripts: the reaction of every object at each of its five stations.
#pragma once

#include "scripts/option_script.h"

namespace fh::game {

struct Level03 {
    // Station 1: light to be turned on (L3_S1_TurnLight)
    static Routine Option01_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option01_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option01_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option01_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    // Station 2: wheelbarrow (L3_S2_Wheelbarrow)
    static Routine Option02_1(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option02_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option02_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option02_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 3: rooster (L3_S3_Rooster)
    static Routine Option03_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option03_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option03_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option03_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    // Station 4: egg to be saved (L3_S4_SaveEgg)
    static Routine Option04_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option04_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option04_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option04_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    // Station 5: fox to be chased off (L3_S5_ChaseFox)
    static Routine Option05_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_4(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_5(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_6(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
};

}  // namespace fh::game
