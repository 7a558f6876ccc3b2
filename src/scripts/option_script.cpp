// The option script frame: builds a script's routine from its steps and defines the action
// words through which every script reaches the HUD, the character, the sounds and the flow.
#include "scripts/option_script.h"

#include <algorithm>
#include <string>
#include <utility>

#include "audio/sound_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "screens/ui_canvas_controller.h"
#include "station/hurdle_controller.h"
#include "station/player_controller.h"
#include "station/the_game_controller.h"

namespace fh::game {

namespace {

// Not owned. Action words look at it when they run, not when the script is built, so a watcher
// must be installed while the steps play.
ScriptWatcher* watcher = nullptr;

// Takes a C string so that a std::string is made only when a watcher is installed.
void watchPlayer(const char* trigger) {
    if (watcher) watcher->playerTrigger(trigger);
}

// Turns one step into a closure plus an optional wait. The actions are copied out because the
// initializer list's storage ends with the script() call, long before the routine runs.
RoutineStep buildStep(const Step& step, const ScriptContext& ctx) {
    RoutineStep out;
    std::vector<Action> actions;
    actions.reserve(step.size());
    for (const StepItem& item : step) {
        // A wait item holds an empty function; calling one would throw, so it is left out here.
        if (item.action) actions.push_back(item.action);
        // A later wait in the same step replaces an earlier one: wait(1), wait(1) gives 1 s. With
        // no wait at all, hasWait keeps its default.
        if (item.wait) {
            out.wait = *item.wait;
            out.hasWait = true;
        }
    }
    // The context is copied into each step, but its pointers are not followed: animator, clips and
    // hurdle must outlive the routine. Actions run in the order written.
    out.run = [ctx, actions = std::move(actions)] {
        for (const Action& a : actions) a(ctx);
    };
    return out;
}

Routine build(const ScriptContext& ctx, std::initializer_list<Step> steps) {
    std::vector<RoutineStep> out;
    out.reserve(steps.size());
    for (const Step& step : steps) out.push_back(buildStep(step, ctx));
    return Routine(std::move(out));
}

/// A missing clip index is an authoring fault of one station; say so once, play nothing.
void reportMissingClip(const Clips* clips, int index) {
    // Keyed by list address and index, so the same index missing at two stations is reported for
    // each, while replaying a script adds nothing.
    static std::vector<std::pair<const Clips*, int>> reported;
    const std::pair<const Clips*, int> key{clips, index};
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) return;
    reported.push_back(key);
    if (SoundManager::instance) {
        const int size = clips ? static_cast<int>(clips->size()) : 0;
        SoundManager::instance->engine().log().write("option script: sound " + std::to_string(index) +
                                                     " is not among the station's " + std::to_string(size) +
                                                     " sound effects");
    }
}

}  // namespace

// The old watcher is saved before the new one replaces it, so nested watchers must end in reverse
// order of creation.
WatchScripts::WatchScripts(ScriptWatcher& w) : previous_(watcher) { watcher = &w; }
WatchScripts::~WatchScripts() { watcher = previous_; }

// The hurdle stays null here, which turns continueWalk into a no-op; solving scripts need the
// other overload.
Routine script(Animator* hurdleAnim, const Clips& soundEffects, std::initializer_list<Step> steps) {
    return build({hurdleAnim, &soundEffects, nullptr}, steps);
}

Routine script(Animator* hurdleAnim, const Clips& soundEffects, HurdleController* hurdle,
               std::initializer_list<Step> steps) {
    return build({hurdleAnim, &soundEffects, hurdle}, steps);
}

// The constant words are built during static initialisation, so no script may be built from
// another source file's static initialiser. Like the words below, this one does nothing when its
// target instance is absent.
const Action hideObjectsPanel = [](const ScriptContext&) {
    if (UICanvasController::instance) UICanvasController::instance->HideObjectsPanel();
};

// The closure owns its string, so the name lasts as long as the routine does.
Action hurdle(std::string trigger) {
    return [trigger = std::move(trigger)](const ScriptContext& ctx) {
        if (watcher) watcher->hurdleTrigger(trigger);
        if (ctx.hurdleAnim) ctx.hurdleAnim->setTrigger(trigger);
    };
}

Action player(std::string trigger) {
    return [trigger = std::move(trigger)](const ScriptContext&) {
        if (watcher) watcher->playerTrigger(trigger);
        if (PlayerController::instance) PlayerController::instance->PlayerTrigger(trigger);
    };
}

// The index is checked when the step plays, not when the script is built. With nine clips, index 8
// plays and index 9 is reported and skipped; the script's later steps still run.
Action sound(int index, float volume) {
    return [index, volume](const ScriptContext& ctx) {
        if (watcher) watcher->sound(index);
        const Clips* clips = ctx.soundEffects;
        if (!clips || index < 0 || index >= static_cast<int>(clips->size())) {
            reportMissingClip(clips, index);
            return;
        }
        if (SoundManager::instance) SoundManager::instance->SoundEffect_Hurdle_A((*clips)[index], volume);
    };
}

// The next three reach the character through its own operations; the watcher hears the
// trigger each of them sets (PlayerController's names).
const Action runAway = [](const ScriptContext&) {
    watchPlayer("RunAway");
    if (PlayerController::instance) PlayerController::instance->RunAway();
};
const Action hidePlayer = [](const ScriptContext&) {
    watchPlayer("Hide");
    if (PlayerController::instance) PlayerController::instance->HidePlayer();
};
const Action unhidePlayer = [](const ScriptContext&) {
    watchPlayer("Unhide");
    if (PlayerController::instance) PlayerController::instance->UnHidePlayer();
};
const Action undarkPlayer = [](const ScriptContext&) {
    if (PlayerController::instance) PlayerController::instance->GoUnDark();
};
const Action popcorn = [](const ScriptContext&) {
    if (UICanvasController::instance) UICanvasController::instance->PopCornAnim();
};
// Only shows the panel; the hurdle keeps refusing drops until GoBackToIdle clears its flag.
const Action failPanel = [](const ScriptContext&) {
    if (UICanvasController::instance) UICanvasController::instance->ShowFailPanel();
};
const Action clearPanel = [](const ScriptContext&) {
    if (UICanvasController::instance) UICanvasController::instance->ShowClearPanel();
};
// Needs both the character and a hurdle in the context, and hands over the hurdle's scene object,
// not the controller.
const Action continueWalk = [](const ScriptContext& ctx) {
    if (PlayerController::instance && ctx.hurdle)
        PlayerController::instance->ContinueWalk(&ctx.hurdle->object());
};
const Action walkingOn = [](const ScriptContext&) { TheGameController::isWalking = true; };

Action completedStation(int n) {
    return [n](const ScriptContext&) {
        if (TheGameController::instance) TheGameController::instance->setCompletedStation(n);
    };
}

const Action updateHurdles = [](const ScriptContext&) {
    if (TheGameController::instance) TheGameController::instance->UpdateHurdles();
};

// The level is fixed when the script is built, but the station is read when the action runs.
Action updateLevelStation(int level) {
    return [level](const ScriptContext&) {
        // The station is read back, so it must follow "completed station" in the tail.
        if (UICanvasController::instance && TheGameController::instance)
            UICanvasController::instance->UpdateLevelStation(level,
                                                             TheGameController::instance->completedStation);
    };
}

// Runs five words in a single frame, so no wait can fall between them. For finishStation(3, 4),
// station 3 is recorded first, then the level station update gets level 4 and the station just
// stored.
Action finishStation(int n, int level) {
    return
        [station = completedStation(n), levelStation = updateLevelStation(level)](const ScriptContext& ctx) {
            continueWalk(ctx);
            walkingOn(ctx);
            station(ctx);
            updateHurdles(ctx);
            levelStation(ctx);
        };
}

}  // namespace fh::game
