// Playing without a pointer: one control at a time holds the focus, the arrow keys and Tab
// move it, Enter or Space presses it. A press is played as the pointer would play it (down
// over the control, up on the next frame), and an object taken from the objects panel is
// carried to the current hurdle along the path a drag takes and let go there, so the game
// sees the same presses and the same drop whichever way it is played.
//
// One-switch play (the saved "OneSwitch" is "ON"): the focus steps on by itself through the
// controls, one every "ScanTenths" tenths of a second (15 unless saved), and the one
// switch presses the focused control: Space, Enter, a gamepad's A, or a tap anywhere.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace fh {

class Engine;
class SceneObject;
struct DrawList;
struct InputState;

class Focus {
public:
    /// Where a carried object is let go, in world units (the current hurdle's drop zone);
    /// nothing: there is nowhere to carry it to, and the press is a plain tap.
    using CarryTarget = std::function<std::optional<Vec2>()>;
    void setCarryTarget(CarryTarget target) { carryTarget_ = std::move(target); }

    /// Reads the frame's keys and, while a press or a carry is being played, writes the
    /// frame's pointer. Runs at the start of the input phase, after any script.
    void step(Engine& engine, InputState& input);
    /// Adds the ring round the focused control to the frame's list, over everything else.
    /// Nothing is drawn until a key has moved the focus: a pointer run looks as it did.
    void drawRing(Engine& engine, DrawList& list);

    /// A new scene: nothing of the last one holds the focus (its objects are gone, and a new
    /// one may live where one of them did).
    void sceneChanged() { focused_ = flipped_ = nullptr; focusedPath_.clear(); play_ = Play::None; }
    /// The focused control, if it is still one that can take the focus.
    SceneObject* focused(Engine& engine);
    bool shown() const { return shown_; }

private:
    enum class Play { None, Tap, Carry };
    void moveBy(Engine& engine, int delta);
    void moveToward(Engine& engine, Vec2 direction);
    void activate(Engine& engine);
    void focus(Engine& engine, SceneObject* control);
    bool writePlayed(Engine& engine, InputState& input);
    bool scan(Engine& engine, InputState& input);

    CarryTarget carryTarget_;
    SceneObject* focused_ = nullptr;  ///< compared only against the live list, never followed stale
    std::string focusedPath_;         ///< and its path, so a new object in a removed one's place is not it
    bool shown_ = false;
    std::vector<SceneObject*> list_;
    Play play_ = Play::None;
    int phase_ = 0;
    Vec2 from_, pointer_;
    double sinceStep_ = 0;       ///< one-switch: unscaled seconds the focus has rested
    bool switchHeld_ = false;    ///< one-switch: a tap is down; it counts once
    SceneObject* flipped_ = nullptr;  ///< a switch a played press just let go over: read its new state
};

}  // namespace fh
