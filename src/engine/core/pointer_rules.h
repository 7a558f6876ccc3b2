// The rules of the pointer, the same on every backend: the raw mouse, touch and key events
// a backend reports become the frame's InputState.
//   - The left mouse button or the first finger down is the pointer; a finger stays the
//     pointer until it lifts. A finger that lands while the pointer is down (mouse or
//     finger) only counts, and none takes over when the pointer lifts.
//   - While a finger holds the pointer the mouse is ignored; a finger that lands while the
//     mouse button is held only counts.
//   - A press and release between two frames (a quick click or tap) is seen down for one
//     frame and up on the next, so the game never misses it.
//   - A cancelled touch lifts like a released one, and the frame it lifts in says it was
//     cancelled, as does the frame after focus is lost while the pointer is held.
//   - Losing focus ends a held press and forgets every finger: their releases may go
//     elsewhere.
//   - Keys and focus loss last one frame; a closed window stays asked for.
//   - The mouse hovers once it moves or presses in the window, until it leaves it, the
//     focus goes or a finger lands; a finger never hovers.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "backends/backend.h"
#include "platform/input.h"

namespace fh {

class PointerRules final : public InputEvents {
public:
    PointerRules();

    void mouseDown(Vec2 at) override;
    void mouseMove(Vec2 at) override;
    void mouseUp(Vec2 at) override;
    void touchDown(FingerId finger, Vec2 at) override;
    void touchMove(FingerId finger, Vec2 at) override;
    void touchUp(FingerId finger, Vec2 at) override;
    void touchCancel(FingerId finger, Vec2 at) override;
    void key(std::string_view name) override;
    void focusLost() override;
    void closeRequested() override;
    void mouseLeft() override;

    /// Writes the frame's input from everything reported so far (each field of the state
    /// is written, the keys and focus loss of the last frame are gone) and starts
    /// gathering the next frame's.
    void writeFrame(InputState& input);

private:
    void press(Vec2 at);
    void release(Vec2 at);
    bool forget(FingerId finger);  ///< false when the finger was not down

    Vec2 pointer_;
    bool down_ = false;
    bool pressedThisFrame_ = false;  ///< pressed since the last frame was written
    bool releasePending_ = false;    ///< pressed and released since then: up next frame
    bool mouseDown_ = false;
    static constexpr int kMaxFingers = 10;
    std::array<FingerId, kMaxFingers> fingers_{};
    int fingerCount_ = 0;
    bool primaryIsFinger_ = false;
    FingerId primaryFinger_ = 0;
    std::vector<std::string> keys_;
    bool focusLost_ = false;
    bool cancelPending_ = false;  ///< the held press was cancelled; said with the frame it shows up
    bool quit_ = false;
    bool mouseOver_ = false;  ///< the mouse moved or pressed in the window last, not a finger
};

}  // namespace fh
