// Level 3's option scripts, step by step. Each step's actions run in one frame, then its wait.
#include "scripts/level03.h"

// One step a line, as the steps read; keep the layout.
// clang-format off

namespace fh::game {

// Station 1: light to be turned on (L3_S1_TurnLight)

// object S_i = 22: fails.
Routine Level03::Option01_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sound 7 is given a second argument, 0.7, which the other sounds of this level go without;
    // keep it when moving or renumbering the clip. It starts with runAway at 1.2 + 2 = 3.2, and
    // the fail panel follows at 5.7.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Torch"), wait(1.2)},
        {sound(0), wait(2)},
        {runAway, sound(7, 0.7), wait(2.5)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level03::Option01_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // The shock animation and sound 2 must stay in one step to start together, at 1.0. The switch
    // sound leads them by 0.5.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("LightSwitch"), wait(0.5)},
        {sound(1), wait(0.5)},
        {player("ElectricShock"), sound(2), wait(2.5)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level03::Option01_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sound 3 starts with the animation, 4 at 1.5 and 5 at 3.4. The player turns sad just 0.3
    // after the last sound, at 3.7.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("MatchStick"), sound(3), wait(1.5)},
        {sound(4), wait(1.9)},
        {sound(5), wait(0.3)},
        {player("Sad"), wait(2)},
        {failPanel},
    });
}

// object S_iv = 25: solves the station.
Routine Level03::Option01_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // This is the only script here that uses undarkPlayer. It runs at 1.6, before the panel is
    // cleared at 2.5, so the change to the player is already made when the ending begins. The
    // station finishes at 4.5, with 2 as the second argument, as for stations 2 and 3.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("LightBulb"), sound(6), wait(1.6)},
        {undarkPlayer, wait(0.9)},
        {clearPanel, wait(2)},
        {finishStation(1, 2)},
    });
}

// Station 2: wheelbarrow (L3_S2_Wheelbarrow)

// object S_i = 22: solves the station.
Routine Level03::Option02_1(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Hands"), wait(0.5)},
        {sound(0), wait(2.5)},
        {clearPanel, wait(2)},
        {finishStation(2, 2)},
    });
}

// object S_ii = 23: fails.
Routine Level03::Option02_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // Two sounds run back to back, at 0.8 and 2.8, before the player turns sad at 4.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("AirPump"), wait(0.8)},
        {sound(1), wait(2)},
        {sound(2), wait(1.2)},
        {player("Sad"), wait(1.2)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level03::Option02_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // The long first wait of 3.2 belongs to the animation alone: sound 3 is held back until then,
    // and the sad player follows at 5.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Wrench"), wait(3.2)},
        {sound(3), wait(1.8)},
        {player("Sad"), wait(1.2)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level03::Option02_4(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sound 4 repeats at 1.0, 3.3 and 5.3, and the waits between differ, so each repeat is its own
    // step with its own delay. Sound 5 cuts in only 0.45 after the third, at 5.75.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hammer"), wait(1)},
        {sound(4), wait(2.3)},
        {sound(4), wait(2)},
        {sound(4), wait(0.45)},
        {sound(5), wait(0.6)},
        {player("Sad"), wait(1.2)},
        {failPanel},
    });
}

// Station 3: rooster (L3_S3_Rooster)

// object S_i = 22: fails.
Routine Level03::Option03_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // A sound follows the sad player here: sound 1 plays at 6.0, 1 after the player turns sad, and
    // needs its own wait of 2 before the fail panel at 8.0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("WaterHose"), wait(1.2)},
        {sound(0), wait(3.8)},
        {player("Sad"), wait(1)},
        {sound(1), wait(2)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level03::Option03_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // The player's reaction and sound 4 share the step at 2.2. Its wait of 4 is most of the
    // script's 6.2, so the fail panel stays away until the reaction has had its time.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("GiftBox"), wait(0.3)},
        {sound(2), wait(1.5)},
        {sound(3), wait(0.4)},
        {player("BoxPounch"), sound(4), wait(4)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level03::Option03_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sound 7 plays twice, at 1.0 and 1.9, and only the second one goes with the player's fall.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("BoxingGlove"), sound(5), wait(1)},
        {sound(7), wait(0.9)},
        {sound(7), player("Fell"), wait(1.5)},
        {failPanel},
    });
}

// object S_iv = 25: solves the station.
Routine Level03::Option03_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // Player and hurdle animations start in the same frame, along with the first of three plays of
    // sound 8. The others follow at 1 and 3, the panel clears at 4 and the station finishes at 6.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, player("FoxFace"), hurdle("FoxTail"), sound(8), wait(1)},
        {sound(8), wait(2)},
        {sound(8), wait(1)},
        {clearPanel, wait(2)},
        {finishStation(3, 2)},
    });
}

// Station 4: egg to be saved (L3_S4_SaveEgg)

// object S_i = 22: fails.
Routine Level03::Option04_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // The sad walk replaces the plain sad player and starts with sound 1 at 3.8; the fail panel
    // waits 3 more.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Food"), sound(0), wait(3.8)},
        {sound(1), player("WalkSad"), wait(3)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level03::Option04_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sound 2 leads runAway by 0.6 instead of sharing its step, so the player starts running at
    // 2.2. Clip 2 is used again by the next object, so changing it affects both.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hands"), wait(1.6)},
        {sound(2), wait(0.6)},
        {runAway, wait(3)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level03::Option04_3(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Water"), wait(0.3)},
        {sound(3), wait(2)},
        {sound(2), player("Fell"), wait(1.4)},
        {failPanel},
    });
}

// object S_iv = 25: solves the station.
Routine Level03::Option04_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // This station does not end with finishStation. The walk is resumed at 4.5, before the panel
    // is cleared, and the last step at 6.5 clears the panel, marks station 4 complete and updates
    // the hurdles and the level station in a single frame. The 2 given to updateLevelStation
    // equals the second argument finishStation gets at stations 1 to 3. Swapping in the usual
    // ending would drop continueWalk and walkingOn.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Mirror"), wait(0.5)},
        {sound(4), wait(4)},
        {continueWalk, walkingOn, wait(2)},
        {clearPanel, completedStation(4), updateHurdles, updateLevelStation(2)},
    });
}

// Station 5: fox to be chased off (L3_S5_ChaseFox)

// object S_i = 22: fails.
Routine Level03::Option05_1(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("FireArrow"), wait(0.5)},
        {sound(0), wait(1)},
        {player("Burn"), wait(1.5)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level03::Option05_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // The wait of 0.74 places sound 2 within the animation that began at 0, so it depends on that
    // animation's timing. The player turns sad at 2.74.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hen"), sound(1), wait(0.74)},
        {sound(2), wait(2)},
        {player("Sad"), wait(3)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level03::Option05_3(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Lasso"), wait(0.3)},
        {sound(3), wait(2.2)},
        {player("Lasso"), wait(1.5)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level03::Option05_4(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sad player and sound 5 start together at 1.5, and the wait of 2.5 covers both.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Sack"), wait(0.5)},
        {sound(4), wait(1)},
        {player("Sad"), sound(5), wait(2.5)},
        {failPanel},
    });
}

// object S_v = 26: fails.
Routine Level03::Option05_5(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hammer"), wait(0.8)},
        {sound(6), wait(0.5)},
        {player("Sad"), wait(1)},
        {failPanel},
    });
}

// object S_vi = 27: solves the station.
Routine Level03::Option05_6(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The second argument rises to 3 at the last station, from the 2 of the earlier ones. The
    // panel clears at 3 + 2 = 5 and the station finishes at 7.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Hunter"), sound(7), wait(3)},
        {sound(8), wait(2)},
        {clearPanel, wait(2)},
        {finishStation(5, 3)},
    });
}

}  // namespace fh::game
