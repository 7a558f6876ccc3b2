// Playing without a pointer; see focus.h.
#include "engine/core/focus.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/reading.h"

namespace fh {
namespace {

// The frames a carry takes, as a drag in an input script: down over the button, eight
// frames on the way, one held over the hurdle, then let go.
constexpr int kCarryMoveFrames = 8;

enum class Move { None, Next, Previous, Up, Down, Left, Right, Activate };

Move moveFor(std::string_view key) {
    if (key == "Tab") return Move::Next;
    if (key == "BackTab") return Move::Previous;
    if (key == "Up" || key == "PadUp") return Move::Up;
    if (key == "Down" || key == "PadDown") return Move::Down;
    if (key == "Left" || key == "PadLeft") return Move::Left;
    if (key == "Right" || key == "PadRight") return Move::Right;
    if (key == "Enter" || key == "Space" || key == "PadA") return Move::Activate;
    return Move::None;
}

// A control the objects panel hands out as a copy to drag: it acts when the pointer goes
// down on it and has nothing to do on the click.
bool carries(const SceneObject& o) {
    return o.button && o.button->onPointerDown.bound() && !o.button->onClick.bound();
}

// The words a screen reader says for a control: its own label or its first child's, else
// its name.
std::string labelOf(const SceneObject& o);

// What is read aloud for a control: its label, a switch with its state ("Music, on"), a
// button with a name of its own that name first ("Level 1, Play", "Level 3, locked").
std::string spokenOf(const SceneObject& o) {
    const std::string label = labelOf(o);
    if (o.button && !o.button->say.empty())
        return o.button->say + ", " + (o.button->sayState.empty() ? label : o.button->sayState);
    if (!o.toggle) return label;
    return label + (o.toggle->isOn ? ", on" : ", off");
}

std::string labelOf(const SceneObject& o) {
    if (o.graphic && o.graphic->kind == Graphic::Kind::Text && !o.graphic->text.empty()) return o.graphic->text;
    for (auto& c : o.children())
        if (c->graphic && c->graphic->kind == Graphic::Kind::Text && !c->graphic->text.empty())
            return c->graphic->text;
    // A picture button's name: "PauseButton" is read "Pause".
    std::string words;
    std::string_view name = o.name();
    if (name.size() > 6 && name.ends_with("Button")) name.remove_suffix(6);
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i > 0 && c >= 'A' && c <= 'Z') words += ' ';
        words += c;
    }
    return words;
}

}  // namespace

SceneObject* Focus::focused(Engine& engine) {
    list_ = engine.focusableControls();
    if (std::find(list_.begin(), list_.end(), focused_) == list_.end()) return nullptr;
    return focused_->path() == focusedPath_ ? focused_ : nullptr;
}

void Focus::step(Engine& engine, InputState& input) {
    // A switch pressed with a key says where it went once the press has flipped it.
    if (flipped_) {
        if (SceneObject* o = focused(engine); o == flipped_ && o->toggle) readAloud(engine, spokenOf(*o));
        flipped_ = nullptr;
    }
    if (play_ != Play::None) {
        writePlayed(engine, input);
        return;
    }
    if (scan(engine, input)) {
        if (play_ != Play::None) writePlayed(engine, input);
        return;
    }
    // A gamepad's B goes back and its Start pauses, as Escape does on every screen.
    const size_t keys = input.keysPressed.size();
    for (size_t i = 0; i < keys; ++i)
        if (input.keysPressed[i] == "PadB" || input.keysPressed[i] == "PadStart") input.keysPressed.push_back("Escape");
    // A new screen or panel: the focus goes to its first control once keys are in use.
    if (shown_ && !focused(engine) && !list_.empty()) focus(engine, list_.front());
    for (const std::string& key : input.keysPressed) {
        const Move move = moveFor(key);
        if (move == Move::None) continue;
        SceneObject* now = focused(engine);
        if (!now || !shown_) {
            // The first key only shows where the focus is.
            shown_ = true;
            focus(engine, list_.empty() ? nullptr : list_.front());
            continue;
        }
        switch (move) {
            case Move::Next: moveBy(engine, 1); break;
            case Move::Previous: moveBy(engine, -1); break;
            case Move::Up: moveToward(engine, {0, 1}); break;
            case Move::Down: moveToward(engine, {0, -1}); break;
            case Move::Left: moveToward(engine, {-1, 0}); break;
            case Move::Right: moveToward(engine, {1, 0}); break;
            case Move::Activate: activate(engine); break;
            case Move::None: break;
        }
        if (play_ != Play::None) break;  // the rest of the frame's keys wait for nobody
    }
    if (play_ != Play::None) writePlayed(engine, input);
}

// One-switch play; false when it is off. The pointer a tap brings never reaches the game:
// the tap is the switch, wherever it lands.
bool Focus::scan(Engine& engine, InputState& input) {
    if (engine.prefs().getString("OneSwitch", "OFF") != "ON") return false;
    const double pace = std::max(3, engine.prefs().getInt("ScanTenths", 15)) / 10.0;
    bool pressed = false;
    for (const std::string& key : input.keysPressed)
        pressed = pressed || key == "Space" || key == "Enter" || key == "PadA";
    const bool tap = input.primaryDown && !switchHeld_;
    switchHeld_ = input.primaryDown;
    input.primaryDown = false;
    input.touchCount = 0;
    pressed = pressed || tap;
    if (!shown_) {
        shown_ = true;
        sinceStep_ = 0;
    }
    SceneObject* now = focused(engine);
    if (!now) {
        if (!list_.empty()) focus(engine, list_.front());
        sinceStep_ = 0;
        return true;
    }
    if (pressed) {
        activate(engine);
        sinceStep_ = 0;
        return true;
    }
    sinceStep_ += engine.time().unscaledDt;
    if (sinceStep_ + 1e-6 >= pace) {
        sinceStep_ = 0;
        moveBy(engine, 1);
    }
    return true;
}

void Focus::moveBy(Engine& engine, int delta) {
    auto at = std::find(list_.begin(), list_.end(), focused_);
    const int n = static_cast<int>(list_.size());
    const int i = static_cast<int>(at - list_.begin());
    focus(engine, list_[static_cast<size_t>(((i + delta) % n + n) % n)]);
}

// The nearest control lying that way, the distance across the way counting double; at the
// edge the reading order goes on (Right from the last control of a row goes to the next
// row's first).
void Focus::moveToward(Engine& engine, Vec2 direction) {
    const Vec2 from = engine.drawnRect(*focused_).centre;
    SceneObject* best = nullptr;
    float bestScore = 0;
    for (SceneObject* o : list_) {
        if (o == focused_) continue;
        const Vec2 d = engine.drawnRect(*o).centre - from;
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        const float score = along + 2 * across;
        if (!best || score < bestScore) best = o, bestScore = score;
    }
    if (!best) {
        moveBy(engine, direction.x + direction.y * -1 > 0 ? 1 : -1);
        return;
    }
    focus(engine, best);
}

void Focus::activate(Engine& engine) {
    const Vec2 centre = engine.camera().worldToScreen(engine.drawnRect(*focused_).centre);
    from_ = pointer_ = centre;
    phase_ = 0;
    play_ = carries(*focused_) && carryTarget_ && carryTarget_() ? Play::Carry : Play::Tap;
}

// Writes the frame of the press or carry being played; false once it has let go.
bool Focus::writePlayed(Engine& engine, InputState& input) {
    bool down = true;
    if (play_ == Play::Tap) {
        down = phase_ == 0;
        // A panel still sliding in carries its button along: the release goes where it is now.
        if (!down)
            if (SceneObject* o = focused(engine)) pointer_ = engine.camera().worldToScreen(engine.drawnRect(*o).centre);
    } else {
        std::optional<Vec2> to = carryTarget_ ? carryTarget_() : std::nullopt;
        const Vec2 target = to ? engine.camera().worldToScreen(*to) : pointer_;
        if (phase_ >= 1 && phase_ <= kCarryMoveFrames) {
            const float t = static_cast<float>(phase_) / kCarryMoveFrames;
            pointer_ = from_ + (target - from_) * t;
        } else if (phase_ > kCarryMoveFrames) {
            pointer_ = target;
            down = phase_ == kCarryMoveFrames + 1;  // held over the hurdle for a frame
        }
    }
    input.primaryDown = down;
    input.touchCount = down ? 1 : 0;
    input.pointer = pointer_;
    ++phase_;
    if (!down) {
        // The press may have changed the scene: the control is looked up, not trusted.
        if (play_ == Play::Tap)
            if (SceneObject* o = focused(engine); o && o->toggle) flipped_ = o;
        play_ = Play::None;
    }
    return down;
}

void Focus::focus(Engine& engine, SceneObject* control) {
    focused_ = control;
    focusedPath_ = control ? control->path() : std::string();
    if (!control) return;
    const std::string label = labelOf(*control);
    engine.trace().emit("focus", {{"on", focusedPath_}, {"label", label}});
    readAloud(engine, spokenOf(*control));
}

void Focus::drawRing(Engine& engine, DrawList& list) {
    if (!shown_ || play_ == Play::Carry) return;
    SceneObject* o = focused(engine);
    if (!o) return;
    const Rect r = engine.drawnRect(*o);
    const int top = list.items.empty() ? 0 : list.items.back().layer;
    const int sequence = static_cast<int>(list.items.size());
    // A dark band outside a straw-yellow one: it shows on the sky, the grass and the wooden
    // boards alike, by its thickness as much as by its colour.
    auto ring = [&](float grow, float width, Color colour, int extra) {
        DrawItem item;
        item.kind = Graphic::Kind::Rect;
        item.position = r.centre;
        item.size = {r.size.x + grow * 2, r.size.y + grow * 2};
        item.color = {0, 0, 0, 0};
        item.color2 = colour;
        item.outline = width;
        item.cornerRadius = std::min(item.size.x, item.size.y) * 0.2f;
        item.layer = top;
        item.sequence = sequence + extra;
        list.items.push_back(item);
    };
    ring(16, 10, {70, 40, 16, 255}, 0);
    ring(10, 7, {255, 214, 64, 255}, 1);
}

}  // namespace fh
