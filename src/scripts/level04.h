// Level 4's option scripts: the reaction of every object at each of its five stations.
#pragma once

#include "scripts/option_script.h"

namespace fh::game {

// Declares Level 4's reactions, each returning a Routine that does nothing until it is started.
// The signature sorts them: those ending in a HurdleController pointer fit OptionScript::solves
// and need it for the walk onwards, the rest fit OptionScript::fails. HurdleController::start
// picks one per accepted drop and passes its own animator, clips and, for a solver, itself. The
// clip list is held by address, so it must outlive the running routine.
struct Level04 {
    // Station 1: molehill (L4_S1_Molehill)
    static Routine Option01_1(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option01_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option01_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option01_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 2: rooster (L4_S2_Rooster)
    static Routine Option02_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option02_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option02_3(Animator* hurdleAnim, const Clips& soundEffects);
    // The solver stands at a different position from station 1's, so take it from the signature,
    // not from the number.
    static Routine Option02_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    // Station 3: flower field (L4_S3FlowerField)
    static Routine Option03_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option03_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option03_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option03_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 4: sprinkler (L4_S4_Sprinkler)
    static Routine Option04_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option04_2(Animator* hurdleAnim, const Clips& soundEffects);
    // Adding or dropping the HurdleController parameter changes which OptionScript pointer can
    // hold the function.
    static Routine Option04_3(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    static Routine Option04_4(Animator* hurdleAnim, const Clips& soundEffects);
    // Station 5: bush to be crossed (L4_S5_CrossBush)
    static Routine Option05_1(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_2(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_3(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_4(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdleController);
    // A fifth station lists six objects where the others list four, hence the two extra scripts.
    static Routine Option05_5(Animator* hurdleAnim, const Clips& soundEffects);
    static Routine Option05_6(Animator* hurdleAnim, const Clips& soundEffects);
};

}  // namespace fh::game
