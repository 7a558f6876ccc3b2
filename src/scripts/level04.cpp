// Level 4's option scripts, step by step. Each step's actions run in one frame, then its wait.
#include "scripts/level04.h"

// One step a line, as the steps read; keep the layout.
// clang-format off

namespace fh::game {

// Station 1: molehill (L4_S1_Molehill)

// object S_i = 22: solves the station.
Routine Level04::Option01_1(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // Sound 0 plays six times, and the gaps shrink from 0.8 to 0.6 to 0.5, so the list cannot
    // become an evenly timed repeat without losing step with the animation. The plays fall at 1.4,
    // 2.2, 3.0, 3.6, 4.1 and 4.6. The last one is given 1.5 before the panel clears at 6.1, and
    // the station finishes at 8.1.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Hammer"), wait(1.4)},
        {sound(0), wait(0.8)},
        {sound(0), wait(0.8)},
        {sound(0), wait(0.6)},
        {sound(0), wait(0.5)},
        {sound(0), wait(0.5)},
        {sound(0), wait(1.5)},
        {clearPanel, wait(2)},
        {finishStation(1, 3)},
    });
}

// object S_ii = 23: fails.
Routine Level04::Option01_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // Hurdle and player each have a "Roller" animation; the player's begins 2 after the hurdle's.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Roller"), sound(1), wait(2)},
        {player("Roller"), wait(2.5)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level04::Option01_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // The player's reaction is set off at 2.64 and sound 2 only at 4.84, so the clip belongs to
    // the end of that reaction, not to its start. The fail panel comes at 6.14.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Dynamite"), wait(2.64)},
        {player("MoleBlast"), wait(2.2)},
        {sound(2), wait(1.3)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level04::Option01_4(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Flute"), wait(1.5)},
        {sound(3), wait(2.5)},
        {player("Sad"), wait(1.2)},
        {failPanel},
    });
}

// Station 2: rooster (L4_S2_Rooster)

// object S_i = 22: fails.
Routine Level04::Option02_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // Nothing but the animation runs until 2.5, when the fall and its sound start in one frame.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Sugarbeet"), wait(2.5)},
        {sound(0), player("Fell"), wait(1.2)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level04::Option02_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sound 2 takes a second argument of 0.6 here, which must move with the clip if the numbering
    // changes. It plays at 1, and the player burns at 3.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("MatchStick"), sound(1), wait(1)},
        {sound(2, 0.6), wait(2)},
        {player("Burn"), wait(1.2)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level04::Option02_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // The player's reaction and sound 4 start together at 3.0. Their wait of 5.3 is the longest of
    // this station and puts the fail panel at 8.3.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Bottlebeer"), wait(1.5)},
        {sound(3), wait(1.5)},
        {player("Drunk"), sound(4), wait(5.3)},
        {failPanel},
    });
}

// object S_iv = 25: solves the station.
Routine Level04::Option02_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The first wait of 0.3 and the next of 1.86 put sound 6 at 2.16 of the balloon animation. The
    // panel clears at 3.86, and finishStation follows at 5.86 with 3 as its second argument, the
    // value shared by stations 1 to 4 of this level.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Balloon"), wait(0.3)},
        {sound(5, 0.7), wait(1.86)},
        {sound(6), wait(1.7)},
        {clearPanel, wait(2)},
        {finishStation(2, 3)},
    });
}

// Station 3: flower field (L4_S3FlowerField)

// object S_i = 22: fails.
Routine Level04::Option03_1(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Wateringcan"), wait(1)},
        {sound(0), wait(3)},
        {player("Sad"), wait(2.5)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level04::Option03_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // Three sounds lead into the escape at 0.7, 2.2 and 3.0, the third in the same step as
    // runAway. The wait of 4 then delays the fail panel until 7.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Gardenshears"), wait(0.7)},
        {sound(1), wait(1.5)},
        {sound(2), wait(0.8)},
        {runAway, sound(3), wait(4)},
        {failPanel},
    });
}

// object S_iii = 24: solves the station.
Routine Level04::Option03_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // One sound covers the whole action, so its wait of 4.3 alone decides when the panel clears,
    // at 5.0.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Glove"), wait(0.7)},
        {sound(4), wait(4.3)},
        {clearPanel, wait(2)},
        {finishStation(3, 3)},
    });
}

// object S_iv = 25: fails.
Routine Level04::Option03_4(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Thundercloud"), wait(0.4)},
        {sound(5), wait(1.8)},
        {player("Burn"), wait(1.5)},
        {failPanel},
    });
}

// Station 4: sprinkler (L4_S4_Sprinkler)

// object S_i = 22: fails.
Routine Level04::Option04_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sounds 0, 1 and 2 follow at 1.0, 1.3 and 2.2. Clip 2 is also played by the hammer script of
    // this station, so its number has to be kept in step in both.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Scissors"), wait(1)},
        {sound(0), wait(0.3)},
        {sound(1), wait(0.9)},
        {sound(2), wait(1.1)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level04::Option04_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // The hurdle is set to "IDLE" in the same frame as the player's umbrella animation, so the
    // action is carried by the player. There is no sad step; the fail panel follows sound 3 by
    // 1.4, at 3.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Umbrella"), hurdle("IDLE"), wait(1.6)},
        {sound(3), wait(1.4)},
        {failPanel},
    });
}

// object S_iii = 24: solves the station.
Routine Level04::Option04_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // No sound is played, so the first wait only gives the animation its time. The panel clears at
    // 2 and the station finishes at 4, the shortest solution in this level.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Tarpaulin"), wait(2)},
        {clearPanel, wait(2)},
        {finishStation(4, 3)},
    });
}

// object S_iv = 25: fails.
Routine Level04::Option04_4(Animator* hurdleAnim, const Clips& soundEffects) {
    // Five plays of sound 4 fall at 1.4, 2.1, 2.8, 3.6 and 4.4, with uneven gaps. Sound 2 breaks
    // in 0.4 after the fifth, at 4.8, and the player turns sad at 6.3.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hammer"), wait(1.4)},
        {sound(4), wait(0.7)},
        {sound(4), wait(0.7)},
        {sound(4), wait(0.8)},
        {sound(4), wait(0.8)},
        {sound(4), wait(0.4)},
        {sound(2), wait(1.5)},
        {player("Sad"), wait(1.6)},
        {failPanel},
    });
}

// Station 5: bush to be crossed (L4_S5_CrossBush)

// object S_i = 22: fails.
Routine Level04::Option05_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // The player carries this animation, and sound 0 starts with it. Sounds 1 and 2 come late, at
    // 4.5 and 5.2, and the fail panel at 6.5.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Stork"), sound(0), wait(4.5)},
        {sound(1), wait(0.7)},
        {sound(2), wait(1.3)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level04::Option05_2(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Match"), sound(3), wait(1.7)},
        {sound(4), wait(2.8)},
        {player("Burn"), wait(1.4)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level04::Option05_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // The three sounds follow closely at 1.7, 2.0 and 2.5, which is why they need separate steps.
    // The last wait of 0.7 is short, so the fail panel appears at 3.2.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Trampoline"), wait(1.7)},
        {sound(5), wait(0.3)},
        {sound(6), wait(0.5)},
        {sound(7), wait(0.7)},
        {failPanel},
    });
}

// object S_iv = 25: solves the station.
Routine Level04::Option05_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The last station passes 4 as the second argument of finishStation, one more than the
    // stations before it. It is reached at 0.3 + 4.7 + 2 = 7.0.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Mole"), wait(0.3)},
        {sound(8), wait(4.7)},
        {clearPanel, wait(2)},
        {finishStation(5, 4)},
    });
}

// object S_v = 26: fails.
Routine Level04::Option05_5(Animator* hurdleAnim, const Clips& soundEffects) {
    // Everything starts in the first frame, and a single wait of 8 has to span both the animation
    // and the sound before the fail panel.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Cow"), sound(9), wait(8)},
        {failPanel},
    });
}

// object S_vi = 27: fails.
Routine Level04::Option05_6(Animator* hurdleAnim, const Clips& soundEffects) {
    // The second step has no action and only adds its wait to the first, so the sounds begin at
    // 0.2 + 2 = 2.2. Sounds 10 and 11 share a step and play over each other; sound 12 follows at
    // 3.0 and the fail panel at 4.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Stick"), wait(0.2)},
        {wait(2)},
        {sound(10), sound(11), wait(0.8)},
        {sound(12), wait(1)},
        {failPanel},
    });
}

}  // namespace fh::game
