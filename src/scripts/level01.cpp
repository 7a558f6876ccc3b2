// Level 1's option scripts, step by step. Each step's actions run in one frame, then its wait.
#include "scripts/level01.h"

// One step a line, as the steps read; keep the layout.
// clang-format off

namespace fh::game {

// Station 1: dung hill (L1_S1_DungHill)

// object S1_i_BurningMatch = 0: fails.
Routine Level01::S1_i_BurningMatch(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 1 starts with the run, and its wait of 1.5 lets both play before the panel. The fail
    // panel comes after waits of 2.5 in all.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Burn"), sound(0), wait(1)},
        {runAway, sound(1), wait(1.5)},
        {failPanel},
    });
}

// object S1_ii_WaterBucket = 1: fails.
Routine Level01::S1_ii_WaterBucket(Animator* hurdleAnim, const Clips& soundEffects) {
    // The splash clip waits 0.5 for the animation to get going. Clips 3 and 1 then start in the
    // same frame as the run, and the panel follows at 4.9.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Water"), wait(0.5)},
        {sound(2), wait(2.3)},
        {sound(3), runAway, sound(1), wait(2.1)},
        {failPanel},
    });
}

// object S1_iii_DungFork = 2: solves the station.
Routine Level01::S1_iii_DungFork(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // Clip 4 plays five times, at 0, 1, 2, 3 and 4, so a change to the animation's pace needs the
    // same change in these waits. The clear panel shows at 6 and stays for 2 before finishStation.
    // The first argument counts the stations cleared, the second is the level index. Solving
    // scripts take the HurdleController as well; failing ones do without it.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("DungFork"), sound(4), wait(1)},
        {sound(4), wait(1)},
        {sound(4), wait(1)},
        {sound(4), wait(1)},
        {sound(4), wait(2)},
        {clearPanel, wait(2)},
        {finishStation(1, 0)},
    });
}

// object S1_iv_ToyCar = 3: fails.
Routine Level01::S1_iv_ToyCar(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clips 6 and 7 start together at 2.0, and the run follows only at 2.7, after their wait. The
    // panel shows at 4.8.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("ToyCar"), wait(1.6)},
        {sound(5), wait(0.4)},
        {sound(6), sound(7), wait(0.7)},
        {runAway, wait(2.1)},
        {failPanel},
    });
}

// Station 2: maize corn (L1_S2_MaizeCorn)

// object S2_i_Fire = 4: fails.
Routine Level01::S2_i_Fire(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip numbers start again at 0 for this station, so they mean nothing outside its own list.
    // The separate popcorn action waits until 3, well after the hurdle trigger of a similar name.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("PopCorn"), sound(0), wait(3)},
        {sound(1), popcorn, wait(2)},
        {failPanel},
    });
}

// object S2_ii_Shovel = 5: solves the station.
Routine Level01::S2_ii_Shovel(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // Clip 2 plays six times, 1.3 apart, with the last at 6.5. The clear panel shows at 8.5 and
    // the station finishes at 10.5.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("ShovelCorn"), sound(2), wait(1.3)},
        {sound(2), wait(1.3)},
        {sound(2), wait(1.3)},
        {sound(2), wait(1.3)},
        {sound(2), wait(1.3)},
        {sound(2), wait(2)},
        {clearPanel, wait(2)},
        {finishStation(2, 0)},
    });
}

// object S2_iii_Cat = 6: fails.
Routine Level01::S2_iii_Cat(Animator* hurdleAnim, const Clips& soundEffects) {
    // No run and no player trigger here: the hurdle animation carries the scene, with clip 4 at
    // 3.5 and the panel at 4.7.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("CatBlue"), sound(3), wait(3.5)},
        {sound(4), wait(1.2)},
        {failPanel},
    });
}

// object S2_iv_Rat = 7: fails.
Routine Level01::S2_iv_Rat(Animator* hurdleAnim, const Clips& soundEffects) {
    // The run starts at 4.25 and clip 7 only 0.3 later, so the sound falls inside the run. The
    // panel shows at 5.95.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Rats"), sound(5), wait(2)},
        {sound(6), wait(2.25)},
        {runAway, wait(0.3)},
        {sound(7), wait(1.4)},
        {failPanel},
    });
}

// Station 3: rooster (L1_S3_Rooster)

// object S3_i_Hammer = 8: fails.
Routine Level01::S3_i_Hammer(Animator* hurdleAnim, const Clips& soundEffects) {
    // Two hurdle triggers in one script: the rooster's answer has to wait until 0.75, after the
    // hammer's own start and clip 0. The run begins at 2.55 and the panel shows at 5.05.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Hammer"), wait(0.5)},
        {sound(0), wait(0.25)},
        {sound(1), hurdle("Rooster_HammerAttack"), wait(1.8)},
        {sound(2), runAway, wait(2.5)},
        {failPanel},
    });
}

// object S3_ii_Rifle = 9: fails.
Routine Level01::S3_ii_Rifle(Animator* hurdleAnim, const Clips& soundEffects) {
    // The player stays and reacts with "Sad" at 1.8; the rooster's laugh follows at 2.8, and its
    // 1.5 wait ends at the panel.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Rifle_Shot"), sound(3), wait(1.8)},
        {sound(4), player("Sad"), wait(1)},
        {sound(5), hurdle("Rooster_Laugh"), wait(1.5)},
        {failPanel},
    });
}

// object S3_iii_WaterHose = 10: solves the station.
Routine Level01::S3_iii_WaterHose(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The rooster flies off at 3, after the hose has sounded for 2. Clips 1 and 7 also serve the
    // hammer and food scripts, so replacing either changes those too. The clear panel shows at
    // 5.4.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("WaterHose"), wait(1)},
        {sound(6), wait(2)},
        {sound(1), hurdle("Rooster_Fly"), wait(0.6)},
        {sound(7), wait(1.8)},
        {clearPanel, wait(2)},
        {finishStation(3, 0)},
    });
}

// object S3_iv_Food = 11: fails.
Routine Level01::S3_iv_Food(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 7 plays twice, at 0.5 and 4.2, with clip 8 between them. All the waits come to 7.7
    // before the panel.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("FoodBowl"), wait(0.5)},
        {hurdle("Rooster_Eat"), sound(7), wait(1.5)},
        {sound(8), wait(2.2)},
        {sound(7), wait(1.5)},
        {sound(5), wait(2)},
        {failPanel},
    });
}

// Station 4: cow (L1_S4_Cow)

// object S4_i_Bucket = 12: solves the station.
Routine Level01::S4_i_Bucket(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // hidePlayer and unhidePlayer are a pair: the player is gone for the first 5 and has to be
    // back before the clear panel at 13. Dropping the second would leave him hidden at the end of
    // the station.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Cow_Milking"), sound(0), hidePlayer, wait(5)},
        {unhidePlayer, sound(1), wait(8)},
        {clearPanel, wait(2)},
        {finishStation(4, 0)},
    });
}

// object S4_ii_Hands = 13: fails.
Routine Level01::S4_ii_Hands(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 3 gets only 0.25 before clip 4 starts, so the two can overlap. The panel shows at 5.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("HandPush"), sound(2), wait(2.5)},
        {player("Sad"), sound(3), wait(0.25)},
        {sound(4), wait(2.25)},
        {failPanel},
    });
}

// object S4_iii_Oil = 14: fails.
Routine Level01::S4_iii_Oil(Animator* hurdleAnim, const Clips& soundEffects) {
    // The slip waits until 3.5 and its clip until 4.8, which leaves the fall 1.3 to play before it
    // is heard.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("CowOil"), wait(0.5)},
        {sound(5), wait(3)},
        {player("Slip"), wait(1.3)},
        {sound(6), wait(2.5)},
        {failPanel},
    });
}

// object S4_iv_CowMask = 15: fails.
Routine Level01::S4_iv_CowMask(Animator* hurdleAnim, const Clips& soundEffects) {
    // Player and hurdle are triggered in the same frame so that their animations stay in step; the
    // first wait of 4.7 covers both.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, player("CowMask"), hurdle("CowLove"), sound(7), wait(4.7)},
        {sound(8), wait(2.6)},
        {failPanel},
    });
}

// Station 5: bull (L1_S5_Bull)

// object S5_i_Radio = 16: fails.
Routine Level01::S5_i_Radio(Animator* hurdleAnim, const Clips& soundEffects) {
    // The run starts at 3.3, with clip 3. The last two steps before the panel are the same as in
    // the water pistol script, so a change to that ending belongs in both.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Radio_Throw"), sound(0), wait(0.3)},
        {sound(1), wait(2)},
        {sound(2, 0.4), wait(1)},
        {sound(3), runAway, wait(3)},
        {failPanel},
    });
}

// object S5_ii_PunchBag = 17: fails.
Routine Level01::S5_ii_PunchBag(Animator* hurdleAnim, const Clips& soundEffects) {
    // Clip 4 sounds twice, at 0 and 0.5, and clip 5 comes just 0.1 after the second. The panel
    // shows at 2.6.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("PunchingBag"), sound(4), player("PunchHit"), wait(0.5)},
        {sound(4), wait(0.1)},
        {sound(5), wait(0.5)},
        {sound(3), wait(1.5)},
        {failPanel},
    });
}

// object S5_iii_WaterPistol = 18: fails.
Routine Level01::S5_iii_WaterPistol(Animator* hurdleAnim, const Clips& soundEffects) {
    // Joins the ending it shares with the radio script at 2, runs at 3 and shows the panel at 6.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, sound(6), hurdle("WaterPistol"), wait(2)},
        {sound(2, 0.4), wait(1)},
        {sound(3), runAway, wait(3)},
        {failPanel},
    });
}

// object S5_iv_Harp = 19: fails.
Routine Level01::S5_iv_Harp(Animator* hurdleAnim, const Clips& soundEffects) {
    // The longest of the failing scripts, at 12.4. The sneak starts only at 4.2, once the harp has
    // had its time, and clip 3 keeps a wait of 4 before the panel.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, hurdle("Harp"), sound(7), wait(4.2)},
        {player("Sneak"), wait(2.5)},
        {sound(8), wait(1)},
        {sound(9, 0.3), wait(0.7)},
        {sound(3), wait(4)},
        {failPanel},
    });
}

// object S5_v_Muleta = 20: solves the station.
Routine Level01::S5_v_Muleta(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController) {
    // The fifth station ends the level, so the pair differs from the earlier ones: 5 is the HUD's
    // kClearedStation, and 1 is the number of the level just cleared instead of its index 0. With
    // 0 here, the stored count of cleared levels would not rise.
    return script(hurdleAnim, soundEffects, hurdleController, {
        {hideObjectsPanel, hurdle("Muleta"), sound(9, 0.3), wait(0.5)},
        {sound(5), wait(3.5)},
        {clearPanel, wait(2)},
        {finishStation(5, 1)},
    });
}

// object S5_vi_Arrow = 21: fails.
Routine Level01::S5_vi_Arrow(Animator* hurdleAnim, const Clips& soundEffects) {
    // The fall comes at 1, after clips 10 and 11, and its sound 0.5 later. Clip 12 is the highest
    // index used at this station, so its list needs thirteen clips.
    return script(hurdleAnim, soundEffects, {
        {hideObjectsPanel, sound(10), hurdle("Arrow"), wait(0.5)},
        {sound(11), wait(0.5)},
        {player("Fell"), wait(0.5)},
        {sound(12), wait(1.5)},
        {failPanel},
    });
}

}  // namespace fh::game
