// The engine: scenes and their objects, time, contacts, routines, animators, UI dispatch,
// audio, preferences, log and trace; and the one function that runs a frame.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/trace.h"

namespace fh {

class Backend;
class Registry;
class SceneLibrary;

/// Game time. dt() is scaled by timeScale; unscaledDt() is the real frame time.
struct Time {
    float timeScale = 1;
    float dt = 0;                 ///< scaled seconds of the current frame
    float unscaledDt = 0;
    double unscaledTime = 0;      ///< seconds since start
    double gameTime = 0;          ///< scaled seconds since start
    long frame = 0;
    int targetFrameRate = 30;     ///< the scene's frameRate once one is loaded
};

class Focus;
struct ControlLook;

class Engine {
public:
    Engine();
    ~Engine();

    // Subsystems
    Trace& trace() { return trace_; }
    Log& log() { return log_; }
    Preferences& prefs() { return prefs_; }
    Audio& audio() { return audio_; }
    InputState& input() { return input_; }
    Camera& camera() { return camera_; }
    const Time& time() const { return time_; }
    Registry& registry() { return *registry_; }
    SceneLibrary& scenes() { return *scenes_; }
    void setBackend(Backend* b) { backend_ = b; }

    // Time
    void setTimeScale(float scale);             ///< traced as "timescale"
    float timeScale() const { return time_.timeScale; }
    void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }

    // Scenes
    /// Requests a load by name or build position; it takes effect at the end of the frame
    /// (at once when called outside a frame, as at start-up; a load asked for by another
    /// load's creation or start steps waits for the end of the next frame). Unknown names
    /// are logged and change nothing.
    void loadScene(const std::string& name);
    void loadScene(int buildPosition);
    const std::string& activeSceneName() const { return activeName_; }
    int activeScenePosition() const { return activePosition_; }
    SceneObject& root() { return *root_; }     ///< the active scene's root; surviving objects hang here too
    /// Finds an object by path from the root ("HUD/FailPanel"); nullptr when absent.
    SceneObject* find(const std::string& path) const;
    /// Objects carrying a behaviour of type T, active or not, in tree order.
    template <class T>
    void each(const std::function<void(T&)>& fn);

    // Objects
    /// Copies a template (built from its scene data) under `parent`. The copy's creation
    /// step runs at once if it is active; its start step runs before its first frame step.
    /// An original not built from scene data gives nullptr and a log line.
    SceneObject* instantiate(const SceneObject& original, SceneObject& parent);
    /// Marks an object (and subtree) for removal at the end of the frame; routines hosted
    /// on it end then. Traced as "removed".
    void remove(SceneObject& object);
    /// Keeps an object (a direct child of the root) through later scene loads.
    void keepAcrossLoads(SceneObject& object);

    // Routines
    /// Starts a routine on `host`: its first step runs at once.
    void startRoutine(SceneObject& host, Routine routine);
    int runningRoutines() const;

    // The frame
    /// Runs one frame of `unscaledDt` seconds, then the backend's render and audio. Its
    /// phases, their order and the reasons for it are in engine/core/frame.cpp.
    void frame(float unscaledDt);
    const DrawList& drawList() const { return drawList_; }
    /// Whether frames build a draw list and hand it to the backend (on unless switched
    /// off; a headless run switches it on only for a frame it saves as a screenshot).
    void setDrawing(bool on) { drawing_ = on; }

    // UI, as the pointer and input scripts see it
    /// Visible, interactable controls (Button or Toggle) whose onClick, onPointerDown or
    /// onChange names `op` ("PauseGame" or "UICanvasController.PauseGame"), and, when `arg`
    /// is given, whose authored argument equals it; in tree order.
    std::vector<SceneObject*> controlsBoundTo(const std::string& op, std::optional<int> arg);
    /// The rectangle the object is drawn in, world units: its world rectangle moved by the
    /// animated offsets of itself and its ancestors and scaled by their animated scales.
    Rect drawnRect(const SceneObject& object) const;
    /// Active in the hierarchy, not removed, not hidden by an animator (itself or an
    /// ancestor), and its graphic, if it has one, enabled.
    bool isVisible(const SceneObject& object) const;
    /// The topmost visible interactable control whose drawn rectangle holds `world`.
    SceneObject* controlAt(Vec2 world);
    /// The controls the keys can focus, in reading order (top row first, left to right):
    /// visible, interactable, what a tap at their centre would press (none under a panel
    /// laid over them, none slid out of a scroll window).
    std::vector<SceneObject*> focusableControls();
    /// The keyboard, gamepad and one-switch focus (engine/core/focus.h).
    Focus& focus();
    /// Lays the screen interface out for the camera's screen (engine/core/screen_layout.h),
    /// each scroll content where its bar has slid it, so a press sees what is drawn.
    void layOutScreen();

    // Called by scene objects
    void objectActivated(SceneObject& object);  ///< first activation: creation now, start queued

private:
    // The phases of a frame (frame.cpp; physics in contacts.cpp).
    void dispatchPointer();
    void runStarts();
    void physics(float dt);
    void frameSteps();
    void slideScrollContents(SceneObject& object);
    void advanceRoutines(float dt);
    void advanceAnimators(float dt, float unscaledDt);
    void flushRemovals();
    ControlLook controlLook();
    // Helpers
    void collectActive(SceneObject& o, std::vector<SceneObject*>& out);
    struct Impl;
    void recollectIfChanged(Impl& m);
    void reportContact(SceneObject& a, SceneObject& b, bool begin, bool toBoth);
    void forgetRemoved(bool unloading);
    void eraseRemoved(SceneObject& o);
    bool inScene(const SceneObject& o) const;
    void runCreation(SceneObject& o);
    void liftSurvivors(SceneObject& o);
    void changeScene(const std::string& name, int position);

    std::unique_ptr<Impl> impl_;
    Trace trace_;
    Log log_{trace_};
    Preferences prefs_{log_, trace_};
    Audio audio_{trace_};
    InputState input_;
    Camera camera_;
    Time time_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<SceneLibrary> scenes_;
    Backend* backend_ = nullptr;
    std::unique_ptr<SceneObject> root_;
    std::string activeName_;
    int activePosition_ = -1;
    DrawList drawList_;
    bool drawing_ = true;
    bool inFrame_ = false;
};

template <class T>
void Engine::each(const std::function<void(T&)>& fn) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        for (auto& b : o.behaviours())
            if (auto* t = dynamic_cast<T*>(b.get())) fn(*t);
        for (auto& c : o.children()) walk(*c);
    };
    walk(*root_);
}

}  // namespace fh
