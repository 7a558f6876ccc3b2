// The frame: the one place its phases' order is written down, with the reasons for it,
// and the phases themselves (physics, which reports contacts, is in contacts.cpp).
#include <algorithm>
#include <cmath>
#include <utility>

#include "backends/backend.h"
#include "engine/core/draw_list_builder.h"
#include "engine/core/engine_impl.h"
#include "engine/data/scene_library.h"
#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/comfort.h"
#include "platform/engine.h"

namespace fh {
namespace {

// Waits are counted in double; a frame-rate's worth of float frames must finish a whole second.
constexpr double kWaitEpsilon = 1e-6;

void call(const Binding& b) {
    if (b.bound()) b.call();
}

}  // namespace

// Physics takes the frame's active objects; the later phases walk the tree again only if
// something was switched on or off, copied or removed since (a contact's or a step's doing).
void Engine::recollectIfChanged(Impl& m) {
    if (m.objectsAt == SceneObject::treeChanges()) return;
    m.objects.clear();
    collectActive(*root_, m.objects);
    m.objectsAt = SceneObject::treeChanges();
}

void Engine::frame(float unscaledDt) {
    // Everything the frame saves (a level clear is three values) is written as one save
    // when the frame ends, so a kill mid-frame leaves the progress from before it, whole.
    const Preferences::FrameGroup saveAtEnd(prefs_);
    if (!std::isfinite(unscaledDt) || unscaledDt < 0) unscaledDt = 0;
    inFrame_ = true;
    time_.unscaledDt = unscaledDt;
    time_.dt = unscaledDt * time_.timeScale;
    time_.unscaledTime += unscaledDt;
    time_.gameTime += time_.dt;
    ++time_.frame;
    trace_.setClock(time_.frame, time_.unscaledTime);
    const float dt = time_.dt;
    refreshComfort(prefs_);  // a setting changed last frame holds from this one on

    // The order, and why:
    // 1. Input first, so whatever a press or click starts (a drag copy, a routine, a pause)
    //    is seen by every later phase of this same frame.
    // 2. Start steps of objects created or activated since the last frame (including by the
    //    input just dispatched) run before those objects' first frame step.
    // 3. Physics moves bodies and reports contacts before behaviours run, so a behaviour's
    //    frame step sees this frame's positions and the contacts they caused.
    // 4. Frame steps, in tree order.
    // 5. Routines advance after the frame steps that may have started them; a routine
    //    started this frame does not count this frame's time.
    // 6. Animators last among the game phases, so they show the state the behaviours and
    //    routines set this frame (a trigger set in 4 or 5 is drawn this frame).
    // 7. Removals are flushed before a scene change: the change drops the whole scene
    //    anyway, but objects removed this frame must end their contacts and routines while
    //    the objects they touch still exist. The new scene then runs the creation steps of
    //    all its objects, then all start steps, so every instance is published before
    //    anyone looks for it.
    // 8. Scroll contents are laid out and the draw list is built from the settled tree,
    //    then the backend draws and mixes.
    impl_->focus.step(*this, input_);  // 1: keys move the focus or play a press first
    dispatchPointer();                 // 1
    runStarts();                       // 2
    physics(dt);                       // 3
    frameSteps();                      // 4
    advanceRoutines(dt);               // 5
    advanceAnimators(dt, unscaledDt);  // 6
    flushRemovals();                   // 7
    if (impl_->hasPendingScene) {
        impl_->hasPendingScene = false;
        std::string name = std::move(impl_->pendingScene);
        impl_->pendingScene.clear();
        int position = scenes_->position(name);
        if (position >= 0) {
            changeScene(name, position);
            impl_->focus.sceneChanged();
        }
    }
    inFrame_ = false;
    slideScrollContents(*root_);       // 8
    // A headless run draws only the frames it saves; the list of any other frame is empty
    // rather than pointing at what the next frame may remove.
    if (drawing_) {
        buildDrawList(*root_, drawList_, controlLook());
        scaleTexts(drawList_);  // larger text, when the player asks for it
        impl_->focus.drawRing(*this, drawList_);
    } else
        drawList_.items.clear();
    if (backend_) {
        if (drawing_) backend_->render(drawList_, camera_);
        backend_->feedAudio(audio_);
    }
}

// 1. Pointer-down fires on the frame the primary pointer goes down over a control; the
//    click (or toggle) fires when it comes up again over the same control.
void Engine::dispatchPointer() {
    Impl& m = *impl_;
    bool down = input_.primaryDown;
    if (down == m.wasDown) return;
    m.wasDown = down;
    Vec2 world = camera_.screenToWorld(input_.pointer);
    if (down) {
        m.pressed = controlAt(world);
        if (m.pressed && m.pressed->button && m.pressed->button->interactable)
            call(m.pressed->button->onPointerDown);
        return;
    }
    SceneObject* target = std::exchange(m.pressed, nullptr);
    if (!target || controlAt(world) != target) return;
    if (target->button && target->button->interactable) call(target->button->onClick);
    if (target->toggle && target->toggle->interactable) {
        Toggle& t = *target->toggle;
        t.isOn = !t.isOn;
        const std::string& picture = t.isOn ? t.onPicture : t.offPicture;
        if (target->graphic && !picture.empty()) target->graphic->picture = picture;
        call(t.onChange);
    }
}

// 8. The control held down shows it while the pointer is still over it (letting go there
//    presses it); with no press, the one a mouse rests on shows that. A finger never hovers.
ControlLook Engine::controlLook() {
    ControlLook look;
    const Vec2 world = camera_.screenToWorld(input_.pointer);
    SceneObject* pressed = impl_->pressed;
    if (input_.primaryDown) {
        if (pressed && doesSomething(*pressed) && controlAt(world) == pressed) look.pressed = pressed;
    } else if (input_.hover) {
        SceneObject* under = controlAt(world);
        if (under && doesSomething(*under)) look.hovered = under;
    }
    return look;
}

// 2. Also used by a scene load at the end of a frame. Objects queued while this runs start
//    in the same pass; an object deactivated before its turn starts when next activated.
void Engine::runStarts() {
    auto& queue = impl_->startQueue;
    for (size_t i = 0; i < queue.size(); ++i) {
        SceneObject* o = queue[i];
        o->startQueued_ = false;
        if (o->removed_ || o->started || !o->activeInHierarchy()) continue;
        o->started = true;
        for (size_t k = 0; k < o->behaviours_.size(); ++k) o->behaviours_[k]->onStart();
    }
    queue.clear();
}

// 4. The list is taken before the first step: behaviours added during the frame wait for
//    the next one; an object switched off or removed earlier in the frame is skipped.
void Engine::frameSteps() {
    Impl& m = *impl_;
    recollectIfChanged(m);
    m.behaviours.clear();
    for (SceneObject* o : m.objects)
        if (o->started)
            for (auto& b : o->behaviours_) m.behaviours.push_back(b.get());
    for (Behaviour* b : m.behaviours) {
        SceneObject& o = b->object();
        if (o.removed_ || !o.activeInHierarchy()) continue;
        b->onFrame();
    }
}

// 5. At most one step per routine per frame. The overshoot of a finished wait is carried
//    into the next wait, so a script's steps keep their authored total time.
void Engine::advanceRoutines(float dt) {
    auto& list = impl_->routines;
    const size_t count = list.size();  // routines started by these steps wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (list[i].done) continue;
        if (list[i].host->removed_) {
            list[i].done = true;
            continue;
        }
        if (list[i].stamp >= time_.frame) continue;
        list[i].remaining -= dt;
        if (list[i].remaining > kWaitEpsilon) continue;
        // A step may start routines and grow the list: run it from a local and put it back.
        Routine r = std::move(list[i].routine);
        bool pending = r.advance();
        Impl::Running& slot = list[i];
        if (pending) slot.remaining += r.current();
        slot.done = !pending;
        slot.routine = std::move(r);
    }
    std::erase_if(list, [](const Impl::Running& r) { return r.done; });
}

void Engine::advanceAnimators(float dt, float unscaledDt) {
    Impl& m = *impl_;
    recollectIfChanged(m);
    for (SceneObject* o : m.objects)
        if (o->animator) o->animator->advance(o->animator->controller().unscaledTime ? unscaledDt : dt);
}

// 7a. Objects marked removed end their contacts (both sides hear it), their routines and
//     their place in the start queue, then leave the tree.
void Engine::flushRemovals() {
    forgetRemoved(false);
    eraseRemoved(*root_);
}

// 8. A scroll bar's content stands at its authored x less value x scroll width, so a
//    behaviour only sets the value (the level list pages this way); its handle shows where
//    along the bar that is. The width is in the content's own units: a list the upright
//    layout shrinks pages by its shrunk cards. Laid out after a scene change too, so the
//    first frame of a scene is drawn and pressed where it will stay.
void Engine::slideScrollContents(SceneObject& o) {
    if (!o.activeSelf() || o.removed_) return;
    if (o.scrollBar) {
        ScrollBar& bar = *o.scrollBar;
        if (bar.content) {
            if (!bar.contentHome) bar.contentHome = bar.content->localPosition.x;
            bar.content->localPosition.x = *bar.contentHome - bar.value * bar.scrollWidth * bar.content->localScale.x;
        }
        if (bar.handle) {
            const float travel = std::max(0.0f, o.size.x - bar.handle->size.x);
            bar.handle->localPosition.x = (std::clamp(bar.value, 0.0f, 1.0f) - 0.5f) * travel;
        }
    }
    for (auto& c : o.children_) slideScrollContents(*c);
}

}  // namespace fh
