// The pointer rules: raw events in, the frame's InputState out.
#include "engine/core/pointer_rules.h"

namespace fh {

PointerRules::PointerRules() { keys_.reserve(8); }

void PointerRules::press(Vec2 at) {
    pointer_ = at;
    down_ = true;
    pressedThisFrame_ = true;
    // A new press before the frame is written takes over from the pending release; `down_` alone
    // now keeps the frame down.
    releasePending_ = false;
}

void PointerRules::release(Vec2 at) {
    pointer_ = at;
    if (!down_) return;
    down_ = false;
    // A click shorter than a frame would otherwise never be seen down.
    if (pressedThisFrame_) releasePending_ = true;
}

void PointerRules::mouseDown(Vec2 at) {
    if (primaryIsFinger_ || mouseDown_) return;
    mouseOver_ = true;
    mouseDown_ = true;
    press(at);
}

void PointerRules::mouseMove(Vec2 at) {
    if (primaryIsFinger_) return;
    pointer_ = at;
    mouseOver_ = true;
}

void PointerRules::mouseLeft() { mouseOver_ = false; }

void PointerRules::mouseUp(Vec2 at) {
    // Skips the release of a button whose press was ignored under a finger, or already ended by
    // `focusLost`.
    if (!mouseDown_) return;
    mouseDown_ = false;
    release(at);
}

void PointerRules::touchDown(FingerId finger, Vec2 at) {
    for (int i = 0; i < fingerCount_; ++i)
        if (fingers_[i] == finger) return;  // already down; a start is never repeated
    // An eleventh finger is not stored, so the count stays at 10 and its later lift finds nothing
    // to forget.
    if (fingerCount_ < kMaxFingers) fingers_[fingerCount_++] = finger;
    mouseOver_ = false;
    // The count must be exactly 1: if the first of two fingers lifts, a third landing makes it 2
    // again and gets no pointer until all have lifted.
    if (primaryIsFinger_ || mouseDown_ || fingerCount_ != 1) return;
    primaryIsFinger_ = true;
    primaryFinger_ = finger;
    press(at);
}

void PointerRules::touchMove(FingerId finger, Vec2 at) {
    if (primaryIsFinger_ && finger == primaryFinger_) pointer_ = at;
}

bool PointerRules::forget(FingerId finger) {
    for (int i = 0; i < fingerCount_; ++i)
        if (fingers_[i] == finger) {
            // The last finger fills the gap; order may change because the primary is matched by
            // id, not by place.
            fingers_[i] = fingers_[--fingerCount_];
            return true;
        }
    return false;
}

void PointerRules::touchUp(FingerId finger, Vec2 at) {
    // `forget` runs first so that a finger which is not the pointer still leaves the count.
    if (!forget(finger) || !primaryIsFinger_ || finger != primaryFinger_) return;
    primaryIsFinger_ = false;
    release(at);
}

void PointerRules::touchCancel(FingerId finger, Vec2 at) {
    // Tested before `touchUp`, which clears both flags read here.
    if (down_ && primaryIsFinger_ && finger == primaryFinger_) cancelPending_ = true;
    touchUp(finger, at);
}

// Copies the name, so the caller's text need not last until the frame is written.
void PointerRules::key(std::string_view name) { keys_.emplace_back(name); }

void PointerRules::focusLost() {
    focusLost_ = true;
    mouseDown_ = false;
    mouseOver_ = false;
    primaryIsFinger_ = false;
    fingerCount_ = 0;
    // Must come before `release`, which clears `down_`.
    if (down_) cancelPending_ = true;
    if (down_) release(pointer_);
}

void PointerRules::closeRequested() { quit_ = true; }

void PointerRules::writeFrame(InputState& input) {
    input.primaryDown = down_ || releasePending_;
    input.touchCount = fingerCount_;
    input.pointer = pointer_;
    input.hover = mouseOver_ && !primaryIsFinger_ && fingerCount_ == 0;
    input.keysPressed.assign(keys_.begin(), keys_.end());
    input.focusLost = focusLost_;
    input.quit = quit_;
    // Reported with the frame that shows the press up (a press shorter than a frame is down first).
    input.cancelled = cancelPending_ && !releasePending_;
    if (input.cancelled) cancelPending_ = false;
    keys_.clear();
    focusLost_ = false;
    pressedThisFrame_ = false;
    releasePending_ = false;
}

}  // namespace fh
