// Level 5's option scripts, step by step. Each step's actions run in one frame, then its wait.
#include "scripts/level05.h"

// One step a line, as the steps read; keep the layout.
// clang-format off

namespace fh::game {

// Station 1: fence (L5_S1_Fence)

// object S_i = 22: fails.
Routine Level05::Option01_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // Waits add up across steps: the hurdle trigger fires at 0 s, the shock and clip 0 at 1.1 s,
    // the fail panel at 1.1 + 2.5 = 3.6 s. The last step has no wait because nothing follows it.
    // The script does not free the hurdle for another drop; HurdleController::GoBackToIdle does.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Scissors"), wait(1.1)},
        {player("ElectricShock"), sound(0), wait(2.5)},
        {failPanel},
    });
}

// object S_ii = 23: solves the station.
Routine Level05::Option01_2(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The clear panel shows at 1 + 4 = 5 s and the success tail runs at 6 s. In finishStation(1,
    // 4) the station counts from 1 but the level from 0, so 4 is this fifth level. The tail's
    // continue walk does nothing without the hurdle, so hurdleController must be passed on to
    // script().
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Shovel"), wait(1)},
        {sound(1), wait(4)},
        {clearPanel, wait(1)},
        {finishStation(1, 4)},
    });
}

// object S_iii = 24: fails.
Routine Level05::Option01_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // The hurdle gets no trigger; only the character reacts. Clip 2 plays at 1.3 s, clip 3 at 2.5
    // s, and the panel shows at 4.3 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("TrampoShock"), wait(1.3)},
        {sound(2), wait(1.2)},
        {sound(3), wait(1.8)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level05::Option01_4(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 5 follows clip 4 by 3.5 s, at 4.5 s in all, and the panel leaves it another 1.5 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Balloon"), wait(1)},
        {sound(4), wait(3.5)},
        {sound(5), wait(1.5)},
        {failPanel},
    });
}

// Station 2: sheep (L5_S2_Sheep)

// object S_i = 22: fails.
Routine Level05::Option02_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // Sound indices start again at 0 because each hurdle carries its own clip list; clip 0 here is
    // not station 1's clip 0.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Dog"), sound(0), wait(3)},
        {player("Sad"), wait(1.2)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level05::Option02_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // The clip trails the trigger by 1 s, so it needs a step of its own: actions within one step
    // share a frame. The panel shows at 1 + 2.5 + 1.2 = 4.7 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Pig"), wait(1)},
        {sound(1), wait(2.5)},
        {player("Sad"), wait(1.2)},
        {failPanel},
    });
}

// object S_iii = 24: solves the station.
Routine Level05::Option02_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // Trigger and clip start together and get 6 s before the clear panel; the tail runs at 8 s and
    // records station 2.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("SheepShears"), sound(2), wait(6)},
        {clearPanel, wait(2)},
        {finishStation(2, 4)},
    });
}

// object S_iv = 25: fails.
Routine Level05::Option02_4(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Falcon"), sound(3), wait(4.5)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// Station 3: rooster (L5_S3_Rooster)

// object S_i = 22: solves the station.
Routine Level05::Option03_1(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // Clip 1 plays at 0.6 + 2.8 = 3.4 s, the clear panel shows at 4.5 s and the tail runs at 6.5
    // s.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("CarBattery"), wait(0.6)},
        {sound(0), wait(2.8)},
        {sound(1), wait(1.1)},
        {clearPanel, wait(2)},
        {finishStation(3, 4)},
    });
}

// object S_ii = 23: fails.
Routine Level05::Option03_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // The two bare waits must stay separate steps: a step keeps only its last wait, so both in one
    // step would last 1 s, not 2. As written, clips 3 and 4 play together at 2.7 s, the fall
    // starts at 3 s and the panel shows at 4.5 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("Throw"), hurdle("Stones"), wait(0.2)},
        {sound(2), wait(0.5)},
        {wait(1)},
        {wait(1)},
        {sound(3), sound(4), wait(0.3)},
        {player("Fell"), wait(1.5)},
        {failPanel},
    });
}

// object S_iii = 24: fails.
Routine Level05::Option03_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // The 0.1 s step sets clip 7 and the character's trigger just behind clip 6: 1.5 s, then 1.6
    // s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Piano"), wait(1.5)},
        {sound(6), wait(0.1)},
        {sound(7), player("Piano"), wait(2.5)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level05::Option03_4(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 7 also serves the previous script, so replacing it in the station's list changes both
    // reactions.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Police"), sound(8), wait(1)},
        {sound(7), player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// Station 4: trench (L5_S4_Trench)

// object S_i = 22: fails.
Routine Level05::Option04_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // Hurdle and character are triggered in the same frame, so their animations start together;
    // clip 0 follows at 2 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Boards"), player("FallDown"), wait(2)},
        {sound(0), wait(2)},
        {failPanel},
    });
}

// object S_ii = 23: fails.
Routine Level05::Option04_2(Animator* hurdleAnim, const Clips& soundEffects) {
    // The character's fall waits until 1 + 2 = 3 s, clip 2 until 5 s, and the panel until 6 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Water"), wait(1)},
        {sound(1), wait(2)},
        {player("FallWater"), wait(2)},
        {sound(2), wait(1)},
        {failPanel},
    });
}

// object S_iii = 24: solves the station.
Routine Level05::Option04_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The last solver here to end in finishStation: clear panel at 4 s, tail at 6 s.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Fire"), sound(3), wait(4)},
        {clearPanel, wait(2)},
        {finishStation(4, 4)},
    });
}

// object S_iv = 25: fails.
Routine Level05::Option04_4(Animator* hurdleAnim, const Clips& soundEffects) {
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Goat"), wait(2)},
        {sound(4), wait(2)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// Station 5: horse (L5_S5_Horse)

// object S_i = 22: fails.
Routine Level05::Option05_1(Animator* hurdleAnim, const Clips& soundEffects) {
    // runAway is the character's own operation rather than a named trigger; it starts with clip 1
    // at 0.6 s and has 3 s before the panel.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Saddle"), sound(0), player("Saddle"), wait(0.6)},
        {sound(1), runAway, wait(3)},
        {failPanel},
    });
}

// object S_ii = 23: solves the station.
Routine Level05::Option05_2(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The tail is spelled out instead of using finishStation: it leaves out continue walk and
    // walking on, and passes 5, not 4, as the level. completedStation(5) must stay ahead of
    // updateLevelStation, which reads the completed station back. The character is hidden at 2.2 s
    // and this script does not show it again.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Apple"), wait(0.2)},
        {sound(2), wait(2)},
        {sound(3), hidePlayer, wait(4)},
        {clearPanel, wait(1.5)},
        {completedStation(5), updateHurdles, updateLevelStation(5)},
    });
}

// object S_iii = 24: fails.
Routine Level05::Option05_3(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clips 4 and 5 start only 0.2 s apart, at 2 s and 2.2 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Horseshoe"), player("Horseshoe"), wait(2)},
        {sound(4), wait(0.2)},
        {sound(5), wait(1.8)},
        {failPanel},
    });
}

// object S_iv = 25: fails.
Routine Level05::Option05_4(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 6 has 4 s before the character turns sad at 4.5 s; the panel shows at 6 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Waterhose"), wait(0.5)},
        {sound(6), wait(4)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// object S_v = 26: fails.
Routine Level05::Option05_5(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 8 starts half a second after clip 7, at 1.5 s, and the sad trigger waits until 3 s.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Brush"), wait(1)},
        {sound(7), wait(0.5)},
        {sound(8), wait(1.5)},
        {player("Sad"), wait(1.5)},
        {failPanel},
    });
}

// object S_vi = 27: fails.
Routine Level05::Option05_6(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 9 is the highest index this station reads, so its list needs at least ten entries; a
    // shorter one leaves the step silent but the script still runs on.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Carrot"), wait(0.7)},
        {sound(9), wait(2)},
        {player("Sad"), wait(1.4)},
        {failPanel},
    });
}

}  // namespace fh::game
