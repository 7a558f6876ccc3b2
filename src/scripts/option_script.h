// The frame every option script shares: a script is a list of steps, each a few action
// words and a wait, declared close to how its steps read:
//
//   return script(hurdleAnim, soundEffects, {
//       {hideObjectsPanel, hurdle("Burn"), sound(0), wait(1)},
//       {runAway, sound(1), wait(1.5)},
//       {failPanel},
//   });
#pragma once
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/routine.h"

namespace fh {
class Animator;
struct Clip;
}  // namespace fh

namespace fh::game {

class HurdleController;
using Clips = std::vector<const Clip*>;

/// What a script's actions reach besides the four shared instances.
struct ScriptContext {
    Animator* hurdleAnim = nullptr;
    const Clips* soundEffects = nullptr;
    HurdleController* hurdle = nullptr;
};

using Action = std::function<void(const ScriptContext&)>;

/// One item of a step: an action, or the wait that ends the step.
struct StepItem {
    StepItem(Action a) : action(std::move(a)) {}
    struct Wait { float seconds; };
    StepItem(Wait w) : wait(w.seconds) {}
    Action action;
    std::optional<float> wait;
};
using Step = std::initializer_list<StepItem>;

/// Builds the routine of a script; calling it runs no action.
Routine script(Animator* hurdleAnim, const Clips& soundEffects, std::initializer_list<Step> steps);
Routine script(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdle,
               std::initializer_list<Step> steps);

// The action words.
extern const Action hideObjectsPanel;
Action hurdle(std::string trigger);          ///< a trigger on the station's hurdle animator
Action player(std::string trigger);          ///< a trigger on the character (PlayerTrigger)
Action sound(int index, float volume = 1);   ///< soundEffects[index] once on the effects channel
extern const Action runAway;
extern const Action hidePlayer;
extern const Action unhidePlayer;
extern const Action undarkPlayer;
extern const Action popcorn;
extern const Action failPanel;
extern const Action clearPanel;
extern const Action continueWalk;            ///< walks on and removes the solved hurdle 20 s later
extern const Action walkingOn;               ///< the backdrop scrolls again
Action completedStation(int n);
extern const Action updateHurdles;
Action updateLevelStation(int level);
/// The success tail, in one step: continue walk, walking on, completed station N,
/// update hurdles, update level station L.
Action finishStation(int n, int level);
inline StepItem::Wait wait(float seconds) { return {seconds}; }

}  // namespace fh::game
