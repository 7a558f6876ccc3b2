// Level 2's option scripts, step by step. Each step's actions run in one frame, then its wait.
#include "scripts/level02.h"

// One step a line, as the steps read; keep the layout.
// clang-format off

namespace fh::game {

// Station 1: puddle (L2_S1_Puddle)

// object S_i = 22: fails.
Routine Level02::Vacuum(Animator* hurdleAnim, const Clips& soundEffects) {
    // The braces list the steps in playing order, and a step's wait delays the step after it, so
    // changing one wait shifts everything later. Counting waits only, sound 0 plays at 0, the
    // hurdle animation starts at 0.5, sound 1 at 5.2, the sad player at 7.0 and the fail panel at
    // 8.0. This is the one script of the level that plays a sound before its animation.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, sound(0), wait(0.5)},
        {hurdle("Vacuum"), wait(4.7)},
        {sound(1), wait(1.8)},
        {player("Sad"), wait(1)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level02::RubberHammer(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sounds 2 and 3 are only 0.2 apart, at 1.0 and 1.2, so they need separate steps; put into one
    // step they would start in the same frame. The fail panel follows at 4.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("RubberHammer"), wait(1)},
        {sound(2), wait(0.2)},
        {sound(3), wait(1.8)},
        {player("Sad"), wait(1)},
        {failPanel},
    });
}

// object S_iii = 24: solves the station.
Routine Level02::Sponge(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // A solving script passes the controller to script() as well and ends without failPanel. The
    // panel is cleared at 0.6 + 5.4 = 6.0, and the 2 after it keeps finishStation back until 8.0.
    // The first argument of finishStation is the station's number.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Sponge"), wait(0.6)},
        {sound(4), wait(5.4)},
        {clearPanel, wait(2)},
        {finishStation(1, 1)},
    });
}

// object S_iv = 25: fails.
Routine Level02::Oil_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip numbers run on across the objects of one station: the vacuum uses 0 and 1, the hammer 2
    // and 3, the sponge 4, and this one 5. Inserting a clip in the station's set means renumbering
    // the scripts behind it.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Oil"), wait(1.2)},
        {sound(5), wait(4.1)},
        {player("Sad"), wait(1)},
        {failPanel},
    });
}

// Station 2: car to be fixed (L2_S2_FixCar)

// object S_i = 22: solves the station.
Routine Level02::ScrewDriver(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // Clip numbers start again at 0 here, because they count within a station's own set and not
    // across the level. The three sounds fall at 0.5, 2.6 and 2.9, the panel clears at 5.9 and the
    // station finishes at 7.9.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Screw"), wait(0.5)},
        {sound(0), wait(2.1)},
        {sound(1), wait(0.3)},
        {sound(2), wait(3)},
        {clearPanel, wait(2)},
        {finishStation(2, 1)},
    });
}

// object S_ii = 23: fails.
Routine Level02::Hammer_2(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hammer"), wait(1)},
        {sound(3), wait(1.4)},
        {player("Sad"), wait(2)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level02::Oil_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // This failure ends with runAway in place of the sad player. It shares a step with sound 7, so
    // both start in the same frame at 1 + 2.2 + 1.8 = 5.0, and the wait of 2 gives the run time
    // before the fail panel at 7.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Oil"), wait(1)},
        {sound(4), wait(2.2)},
        {sound(5), wait(1.8)},
        {sound(7), runAway, wait(2)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level02::FireExtinguisher(Animator* hurdleAnim, const Clips& soundEffects) {
    // The sound sits in the first step, so it starts in the same frame as the animation and the
    // single wait of 4.25 covers both.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Extinguisher"), sound(6), wait(4.25)},
        {player("Sad"), wait(1)},
        {failPanel},
    });
}

// Station 3: rooster (L2_S3_Rooster)

// object S_i = 22: fails.
Routine Level02::Mirror(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Mirror"), wait(1)},
        {sound(0), wait(2.5)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// object S_ii = 23: solves the station.
Routine Level02::Soundbox(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The wait of 10 is the longest in this level and holds the clear panel back until 11; the
    // station finishes at 13. Replacing the clip or the animation with one of another length means
    // adjusting this wait, since the steps go by time alone.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("SoundBox"), wait(1)},
        {sound(1), wait(10)},
        {clearPanel, wait(2)},
        {finishStation(3, 1)},
    });
}

// object S_iii = 24: fails.
Routine Level02::Fan(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Fan"), wait(0.2)},
        {sound(2), wait(3)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level02::WateringCan(Animator* hurdleAnim, const Clips& soundEffects) {
    // Two sounds lead up to the escape: 3 at 1.0, 4 at 3.5, then 5 together with runAway at 4.5.
    // The fail panel comes at 7.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("WateringCan"), wait(1)},
        {sound(3), wait(2.5)},
        {sound(4), wait(1)},
        {sound(5), runAway, wait(2.5)},
        {failPanel},
    });
}

// Station 4: pig (L2_S4_Pig)

// object S_i = 22: fails.
Routine Level02::Potato(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Potato"), wait(1)},
        {sound(0), wait(4)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level02::Horn(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 1 is played three times, at 0.5, 2.0 and 3.5. The third wait is cut from 1.5 to 0.7, so
    // the player runs off at 4.2. Sound 4 follows at 4.7, while only 0.5 of the run has passed,
    // and the fail panel comes at 5.7.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Horn"), wait(0.5)},
        {sound(1), wait(1.5)},
        {sound(1), wait(1.5)},
        {sound(1), wait(0.7)},
        {sound(3), runAway, wait(0.5)},
        {sound(4), wait(1)},
        {failPanel},
    });
}

// object S_iii = 24: solves the station.
Routine Level02::Drone(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // With the sound started beside the animation, one wait of 5 is enough before the usual ending
    // of clear panel, 2 more, and finishStation at 7.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Drone"), sound(5), wait(5)},
        {clearPanel, wait(2)},
        {finishStation(4, 1)},
    });
}

// object S_iv = 25: fails.
Routine Level02::Lasso(Animator* hurdleAnim, const Clips& soundEffects) {
    // Hurdle and player each have a "Lasso" animation. The hurdle's starts at once and the
    // player's only at 3.2, so that wait keeps the two in sequence.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Lasso"), sound(6), wait(3.2)},
        {player("Lasso"), wait(2)},
        {failPanel},
    });
}

// Station 5: tractor (L2_S5_Tractor)

// object S_i = 22: fails.
Routine Level02::Hammer_5(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hammer"), wait(1.5)},
        {sound(0), wait(0.3)},
        {sound(1), wait(1.5)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level02::Cat(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Cat"), wait(0.8)},
        {sound(2), wait(2)},
        {player("Sad"), wait(1)},
        {failPanel},
    });
}

// object S_iii = 24: solves the station.
Routine Level02::Petrol(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The last station passes 2 as the second argument of finishStation, where stations 1 to 4 of
    // this level pass 1. Keep that difference when copying an ending from another station. The
    // call comes at 1.5 + 2.8 + 3.7 + 2 = 10.0.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Petrol"), wait(1.5)},
        {sound(3), wait(2.8)},
        {sound(4), wait(3.7)},
        {clearPanel, wait(2)},
        {finishStation(5, 2)},
    });
}

// object S_iv = 25: fails.
Routine Level02::Rope(Animator* hurdleAnim, const Clips& soundEffects) {
    // Only the player is animated here; no hurdle animation is started. There is no sad step
    // either, so the wait of 2.5 after sound 7 is what separates the action from the fail panel at
    // 5.5.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Rope"), wait(0.9)},
        {sound(5), wait(1.7)},
        {sound(6), wait(0.4)},
        {sound(7), wait(2.5)},
        {failPanel},
    });
}

// object S_v = 26: fails.
Routine Level02::Nail(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Nail"), wait(1)},
        {sound(8), wait(2)},
        {player("Sad"), wait(1)},
        {failPanel},
    });
}

// object S_vi = 27: fails.
Routine Level02::Battery(Animator* hurdleAnim, const Clips& soundEffects) {
    // Actions of one step share a frame, so naming runAway before sound 11 gives the same timing
    // as the sound-first order used in other scripts. Both start at 3.6.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Battery"), wait(0.5)},
        {sound(9), wait(1.7)},
        {sound(10), wait(1.4)},
        {runAway, sound(11), wait(2.5)},
        {failPanel},
    });
}

}  // namespace fh::game
