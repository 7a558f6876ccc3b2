// Browser pointer events into InputState.
#include "backends/web/pointer_input.h"

namespace fh::web {

void PointerInput::begin(InputState& input) {
    input.keysPressed.clear();
    for (int i = 0; i < keyCount_; ++i) input.keysPressed.emplace_back(keys_[i]);
    keyCount_ = 0;
    input.focusLost = focusLost_;
    focusLost_ = false;
    input.touchCount = fingerCount_;
    input.pointer = pointer_;
    // A press and release between two frames: the frame sees it down, the next one up.
    input.primaryDown = down_ || releasePending_;
    pressedThisFrame_ = false;
    releasePending_ = false;
}

void PointerInput::press() {
    releasePending_ = false;
    pressedThisFrame_ = true;
    down_ = true;
}

void PointerInput::release() {
    if (!down_) return;
    down_ = false;
    // A tap shorter than a frame would otherwise never be seen down.
    if (pressedThisFrame_) releasePending_ = true;
}

void PointerInput::touch(Phase phase, int id, float x, float y) {
    switch (phase) {
        case Phase::Down:
            for (int i = 0; i < fingerCount_; ++i)
                if (fingers_[i] == id) return;  // already known; browsers never repeat a start
            if (fingerCount_ < kMaxFingers) fingers_[fingerCount_++] = id;
            // The first finger down is the primary pointer until it lifts; later fingers
            // only count, and none takes over when it lifts.
            if (!primaryIsFinger_ && !mouseDown_ && fingerCount_ == 1) {
                primaryIsFinger_ = true;
                primaryFinger_ = id;
                pointer_ = {x, y};
                press();
            }
            break;
        case Phase::Move:
            if (primaryIsFinger_ && id == primaryFinger_) pointer_ = {x, y};
            break;
        case Phase::Up: {
            bool known = false;
            for (int i = 0; i < fingerCount_; ++i)
                if (fingers_[i] == id) {
                    fingers_[i] = fingers_[--fingerCount_];
                    known = true;
                    break;
                }
            if (known && primaryIsFinger_ && id == primaryFinger_) {
                pointer_ = {x, y};
                primaryIsFinger_ = false;
                release();
            }
            break;
        }
    }
}

void PointerInput::mouse(Phase phase, float x, float y) {
    // A finger owns the pointer while it is down; the browser's mouse copies of touches
    // are suppressed by the page, real mice wait.
    if (primaryIsFinger_) return;
    switch (phase) {
        case Phase::Down:
            if (mouseDown_) return;
            mouseDown_ = true;
            pointer_ = {x, y};
            press();
            break;
        case Phase::Move:
            pointer_ = {x, y};
            break;
        case Phase::Up:
            if (!mouseDown_) return;
            mouseDown_ = false;
            pointer_ = {x, y};
            release();
            break;
    }
}

void PointerInput::key(const char* name) {
    if (keyCount_ < kMaxKeys) keys_[keyCount_++] = name;
}

void PointerInput::focusLost() {
    focusLost_ = true;
    // The matching release may never come to this page; a held drag ends here.
    mouseDown_ = false;
    fingerCount_ = 0;
    primaryIsFinger_ = false;
    release();
}

}  // namespace fh::web
