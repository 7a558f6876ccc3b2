// Level 2's option scripts: the reaction of every object at each of its five stations.
#pragma once

#include "scripts/option_script.h"

namespace fh::game {

struct Level02 {
    // Station 1: puddle (L2_S1_Puddle)
    static Routine Vacuum(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine RubberHammer(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Sponge(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Oil_1(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 2: car to be fixed (L2_S2_FixCar)
    static Routine ScrewDriver(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Hammer_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Oil_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine FireExtinguisher(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 3: rooster (L2_S3_Rooster)
    static Routine Mirror(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Soundbox(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Fan(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine WateringCan(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 4: pig (L2_S4_Pig)
    static Routine Potato(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Horn(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Drone(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Lasso(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 5: tractor (L2_S5_Tractor)
    static Routine Hammer_5(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Cat(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Petrol(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Rope(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Nail(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Battery(Animator* hurdleAnim, const Clips& soundEffects);
};

}  // namespace fh::game
