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

/// Hears what the action words of every running script do, for the content check: which
/// triggers they set on the hurdle and on the character, and which sound indices they read.
/// It hears each word as the script asks for it, even when the target is missing.
class ScriptWatcher {
public:
    virtual ~ScriptWatcher() = default;
    virtual void hurdleTrigger(const std::string& name) = 0;
    virtual void playerTrigger(const std::string& name) = 0;
    virtual void sound(int index) = 0;
};

/// Installs a watcher for its own lifetime (the one before it comes back after). None is
/// installed in play, where the action words only test for it.
class WatchScripts {
public:
    explicit WatchScripts(ScriptWatcher& watcher);
    ~WatchScripts();
    WatchScripts(const WatchScripts&) = delete;
    WatchScripts& operator=(const WatchScripts&) = delete;

private:
    ScriptWatcher* previous_;
};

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
