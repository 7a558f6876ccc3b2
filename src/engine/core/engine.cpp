// The engine: the frame, object lifecycle, scene loads, contacts, routines and UI dispatch.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "backends/backend.h"
#include "engine/core/draw_list_builder.h"
#include "engine/data/scene_library.h"
#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/registry.h"

namespace fh {
namespace {

// Waits are counted in double; a frame-rate's worth of float frames must finish a whole second.
constexpr double kWaitEpsilon = 1e-6;

bool isControl(const SceneObject& o) {
    return (o.button && o.button->interactable) || (o.toggle && o.toggle->interactable);
}

// "PauseGame" matches any class's PauseGame; "UICanvasController.PauseGame" also checks the
// class when the binding names one.
bool bindingMatches(const Binding& b, const std::string& op, std::optional<int> arg) {
    if (b.op.empty()) return false;
    if (arg && b.arg != arg) return false;
    bool qualified = op.find('.') != std::string::npos;
    if (qualified && b.op.find('.') != std::string::npos) return b.op == op;
    auto dot = op.rfind('.');
    return b.shortName() == (dot == std::string::npos ? op : op.substr(dot + 1));
}

void call(const Binding& b) {
    if (b.bound()) b.call();
}

}  // namespace

struct Engine::Impl {
    struct Running {
        SceneObject* host;
        Routine routine;
        double remaining;
        long stamp;  ///< the first frame whose time counts against the wait comes after this one
        bool done;
    };
    struct ZoneEntry {
        SceneObject* object;
        SceneObject* mover;  ///< nearest object up the tree (or itself) with a body; nullptr if none
        Rect rect;
    };
    using Pair = std::pair<SceneObject*, SceneObject*>;

    std::vector<SceneObject*> startQueue;
    std::vector<Running> routines;
    std::vector<SceneObject*> objects;          // scratch: active objects in tree order
    std::vector<SceneObject*> queried;          // scratch of the UI queries, which may run mid-phase
    std::vector<Behaviour*> behaviours;         // scratch: this frame's frame steps
    std::vector<ZoneEntry> zones;               // scratch
    std::vector<Pair> touching, nowTouching;    // contacts of the last frame and of this one

    SceneObject* pressed = nullptr;  // the control the pointer went down on
    bool wasDown = false;
    bool hasPendingScene = false;
    std::string pendingScene;
    int building = 0;  // >0 while the loader builds: no lifecycle steps yet
    bool loading = false;

    Impl() {
        startQueue.reserve(256);
        routines.reserve(64);
        objects.reserve(1024);
        queried.reserve(1024);
        behaviours.reserve(1024);
        zones.reserve(128);
        touching.reserve(256);
        nowTouching.reserve(256);
    }
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {
    registry_ = std::make_unique<Registry>();
    scenes_ = std::make_unique<SceneLibrary>(*registry_, audio_, log_, objectsOf(*this));
    root_ = std::make_unique<SceneObject>(*this, "");
    root_->created = root_->started = true;
    drawList_.items.reserve(1024);
}

Engine::~Engine() = default;

// ---------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------

void Engine::frame(float unscaledDt) {
    if (!std::isfinite(unscaledDt) || unscaledDt < 0) unscaledDt = 0;
    inFrame_ = true;
    time_.unscaledDt = unscaledDt;
    time_.dt = unscaledDt * time_.timeScale;
    time_.unscaledTime += unscaledDt;
    time_.gameTime += time_.dt;
    ++time_.frame;
    trace_.setClock(time_.frame, time_.unscaledTime);
    const float dt = time_.dt;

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
        if (position >= 0) changeScene(name, position);
    }
    inFrame_ = false;
    slideScrollContents(*root_);       // 8
    buildDrawList(*root_, drawList_);
    if (backend_) {
        backend_->render(drawList_, camera_);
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

void Engine::collectActive(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.active_ || o.removed_) return;
    out.push_back(&o);
    for (auto& c : o.children_) collectActive(*c, out);
}

// 3. Bodies move in their parent's space; then every pair of zones in which at least one
//    zone moves with a body is tested. Zones under the same body move together and never
//    touch each other.
void Engine::physics(float dt) {
    Impl& m = *impl_;
    m.objects.clear();
    collectActive(*root_, m.objects);
    m.zones.clear();
    for (SceneObject* o : m.objects) {
        if (!o->body) continue;
        o->localPosition.x += o->body->velocity.x * dt;
        o->localPosition.y += o->body->velocity.y * dt;
    }
    for (SceneObject* o : m.objects) {
        if (!o->zone) continue;
        SceneObject* mover = nullptr;
        for (SceneObject* a = o; a && !mover; a = a->parent_)
            if (a->body) mover = a;
        Vec2 s = o->worldScale();
        Vec2 p = o->worldPosition().xy();
        m.zones.push_back({o,
                           mover,
                           {{p.x + o->zone->offset.x * s.x, p.y + o->zone->offset.y * s.y},
                            {std::fabs(o->zone->size.x * s.x), std::fabs(o->zone->size.y * s.y)}}});
    }
    m.nowTouching.clear();
    for (size_t i = 0; i < m.zones.size(); ++i)
        for (size_t j = i + 1; j < m.zones.size(); ++j) {
            const auto& a = m.zones[i];
            const auto& b = m.zones[j];
            if ((!a.mover && !b.mover) || a.mover == b.mover) continue;
            if (a.rect.overlaps(b.rect)) m.nowTouching.emplace_back(a.object, b.object);
        }
    auto contains = [](const std::vector<Impl::Pair>& set, const Impl::Pair& p) {
        for (const auto& q : set)
            if (q == p || (q.first == p.second && q.second == p.first)) return true;
        return false;
    };
    // Reports may start or stop anything; the two sets are fixed before the first one.
    std::swap(m.touching, m.nowTouching);  // touching: this frame; nowTouching: the last one
    for (const auto& p : m.nowTouching)
        if (!contains(m.touching, p)) reportContact(*p.first, *p.second, false, true);
    for (const auto& p : m.touching)
        if (!contains(m.nowTouching, p)) reportContact(*p.first, *p.second, true, true);
}

void Engine::reportContact(SceneObject& a, SceneObject& b, bool begin, bool toBoth) {
    auto tell = [begin](SceneObject& self, SceneObject& other) {
        for (size_t k = 0; k < self.behaviours_.size(); ++k) {
            if (begin)
                self.behaviours_[k]->onContactBegin(other);
            else
                self.behaviours_[k]->onContactEnd(other);
        }
    };
    if (toBoth || !a.removed_) tell(a, b);
    if (toBoth || !b.removed_) tell(b, a);
}

// 4. The list is taken before the first step: behaviours added during the frame wait for
//    the next one; an object switched off or removed earlier in the frame is skipped.
void Engine::frameSteps() {
    Impl& m = *impl_;
    m.objects.clear();
    collectActive(*root_, m.objects);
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

// 8. A scroll bar's content stands at its authored x less value x scroll width, so a
//    behaviour only sets the value (the level list pages this way); its handle shows where
//    along the bar that is. Laid out after a scene change too, so the first frame of a
//    scene is drawn and pressed where it will stay.
void Engine::slideScrollContents(SceneObject& o) {
    if (!o.activeSelf() || o.removed_) return;
    if (o.scrollBar) {
        ScrollBar& bar = *o.scrollBar;
        if (bar.content) {
            if (!bar.contentHome) bar.contentHome = bar.content->localPosition.x;
            bar.content->localPosition.x = *bar.contentHome - bar.value * bar.scrollWidth;
        }
        if (bar.handle) {
            const float travel = std::max(0.0f, o.size.x - bar.handle->size.x);
            bar.handle->localPosition.x = (std::clamp(bar.value, 0.0f, 1.0f) - 0.5f) * travel;
        }
    }
    for (auto& c : o.children_) slideScrollContents(*c);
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
    m.objects.clear();
    collectActive(*root_, m.objects);
    for (SceneObject* o : m.objects)
        if (o->animator) o->animator->advance(o->animator->controller().unscaledTime ? unscaledDt : dt);
}

// 7a. Objects marked removed end their contacts (both sides hear it), their routines and
//     their place in the start queue, then leave the tree.
void Engine::flushRemovals() {
    forgetRemoved(false);
    eraseRemoved(*root_);
}

void Engine::forgetRemoved(bool unloading) {
    Impl& m = *impl_;
    // A contact-end report may remove more objects; repeat until the set is settled.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < m.touching.size();) {
            auto p = m.touching[i];
            if (!p.first->removed_ && !p.second->removed_) {
                ++i;
                continue;
            }
            m.touching.erase(m.touching.begin() + static_cast<long>(i));
            // Objects dropped by a scene change are not told: their scene is already gone.
            reportContact(*p.first, *p.second, false, !unloading);
            again = true;
            break;
        }
    }
    std::erase_if(m.startQueue, [](SceneObject* o) {
        if (!o->removed_) return false;
        o->startQueued_ = false;
        return true;
    });
    std::erase_if(m.routines, [](const Impl::Running& r) { return r.host->removed_; });
    if (m.pressed && m.pressed->removed_) m.pressed = nullptr;
}

void Engine::eraseRemoved(SceneObject& o) {
    std::erase_if(o.children_, [](const std::unique_ptr<SceneObject>& c) { return c->removed_; });
    for (auto& c : o.children_) eraseRemoved(*c);
}

// ---------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------

bool Engine::inScene(const SceneObject& o) const {
    const SceneObject* a = &o;
    while (a->parent_) a = a->parent_;
    return a == root_.get();
}

// Creation runs once, when an object is first active in the hierarchy, in tree order; the
// start step is queued. A step may add, remove or switch off objects: the walk re-reads
// the tree as it goes.
void Engine::runCreation(SceneObject& o) {
    if (o.removed_ || !o.activeInHierarchy()) return;
    if (!o.created) {
        o.created = true;
        for (size_t k = 0; k < o.behaviours_.size(); ++k) o.behaviours_[k]->onCreate();
    }
    if (!o.started && !o.startQueued_ && o.activeInHierarchy()) {
        o.startQueued_ = true;
        impl_->startQueue.push_back(&o);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) runCreation(*o.children_[i]);
}

void Engine::objectActivated(SceneObject& object) {
    if (impl_->building > 0 || !inScene(object)) return;
    runCreation(object);
}

void Engine::adopt(SceneObject& object) {
    // The engine finds objects by walking its tree, so nothing needs recording; the hook
    // stays for loaders that build outside the tree and attach later.
    (void)object;
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject& parent) {
    SceneObject* copy = nullptr;
    {
        ++impl_->building;
        struct Done {
            int& n;
            ~Done() { --n; }
        } done{impl_->building};
        try {
            copy = scenes_->buildCopy(original, parent);
        } catch (const DataError& e) {
            // Reported, not thrown through the frame: the caller gets no copy.
            log_.write(e.what());
            return nullptr;
        }
    }
    if (copy && inScene(*copy)) runCreation(*copy);
    return copy;
}

void Engine::remove(SceneObject& object) {
    if (object.removed_ || &object == root_.get()) return;
    trace_.emit("removed", {{"object", object.path()}});
    object.markRemoved();
}

void Engine::keepAcrossLoads(SceneObject& object) { object.survivesLoads = true; }

// ---------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------

void Engine::loadScene(const std::string& name) {
    int position = scenes_->position(name);
    if (position < 0) {
        log_.write("no scene named \"" + name + "\"");
        return;
    }
    // Inside a frame, or inside another load's steps (start-up runs outside any frame), the
    // tree is being walked: the change waits for the end of the (next) frame.
    if (inFrame_ || impl_->loading || impl_->building > 0) {
        impl_->pendingScene = name;
        impl_->hasPendingScene = true;
        return;
    }
    changeScene(name, position);
}

void Engine::loadScene(int buildPosition) {
    const auto& order = scenes_->buildOrder();
    if (buildPosition < 0 || buildPosition >= static_cast<int>(order.size())) {
        log_.write("no scene at build position " + std::to_string(buildPosition));
        return;
    }
    loadScene(order[buildPosition]);
}

// An object kept across loads may sit inside one that is not; it moves up to the root,
// keeping its world position, before its old parent goes.
void Engine::liftSurvivors(SceneObject& o) {
    for (size_t i = 0; i < o.children_.size();) {
        SceneObject& c = *o.children_[i];
        if (c.survivesLoads) {
            Vec3 world = c.worldPosition();
            std::unique_ptr<SceneObject> moved = std::move(o.children_[i]);
            o.children_.erase(o.children_.begin() + static_cast<long>(i));
            SceneObject* placed = root_->addChild(std::move(moved));
            placed->setWorldPosition(world);
            continue;
        }
        liftSurvivors(c);
        ++i;
    }
}

void Engine::changeScene(const std::string& name, int position) {
    for (auto& c : root_->children_)
        if (!c->survivesLoads) liftSurvivors(*c);
    for (auto& c : root_->children_)
        if (!c->survivesLoads) c->markRemoved();
    forgetRemoved(true);
    eraseRemoved(*root_);

    activeName_ = name;
    activePosition_ = position;
    {
        ++impl_->building;
        struct Done {
            int& n;
            ~Done() { --n; }
        } done{impl_->building};
        scenes_->build(name, *root_);
    }
    trace_.emit("scene", {{"name", name}, {"position", position}});
    impl_->loading = true;
    runCreation(*root_);
    runStarts();
    impl_->loading = false;
}

SceneObject* Engine::find(const std::string& path) const { return root_->find(path); }

// ---------------------------------------------------------------------------------------
// Time and routines
// ---------------------------------------------------------------------------------------

void Engine::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) scale = 0;  // time never runs backwards
    time_.timeScale = scale;
    trace_.emit("timescale", {{"value", static_cast<double>(scale)}});
}

void Engine::startRoutine(SceneObject& host, Routine routine) {
    if (!routine.advance()) return;
    float wait = routine.current();
    // Started by a scene load, a routine belongs to the new scene's first frame.
    long stamp = time_.frame + (impl_->loading ? 1 : 0);
    impl_->routines.push_back({&host, std::move(routine), wait, stamp, host.removed_});
}

int Engine::runningRoutines() const {
    return static_cast<int>(std::count_if(impl_->routines.begin(), impl_->routines.end(),
                                          [](const Impl::Running& r) { return !r.done; }));
}

// ---------------------------------------------------------------------------------------
// UI queries
// ---------------------------------------------------------------------------------------

bool Engine::isVisible(const SceneObject& o) const {
    if (o.removed_ || !o.activeInHierarchy()) return false;
    for (const SceneObject* a = &o; a; a = a->parent_)
        if (a->animated.visible == 0) return false;
    return !o.graphic || o.graphic->enabled;
}

Rect Engine::drawnRect(const SceneObject& o) const {
    DrawnPlacement p = drawnPlacement(o);
    return {p.position, {std::fabs(o.size.x * p.scale.x), std::fabs(o.size.y * p.scale.y)}};
}

SceneObject* Engine::controlAt(Vec2 world) {
    Impl& m = *impl_;
    m.queried.clear();
    collectActive(*root_, m.queried);
    SceneObject* best = nullptr;
    // Drawn last wins: the highest layer, and within it the latest in tree order.
    for (SceneObject* o : m.queried) {
        if (!isControl(*o) || !isVisible(*o) || !drawnRect(*o).contains(world)) continue;
        if (!best || o->drawLayer >= best->drawLayer) best = o;
    }
    return best;
}

std::vector<SceneObject*> Engine::controlsBoundTo(const std::string& op, std::optional<int> arg) {
    Impl& m = *impl_;
    m.queried.clear();
    collectActive(*root_, m.queried);
    std::vector<SceneObject*> out;
    for (SceneObject* o : m.queried) {
        if (!isVisible(*o)) continue;
        bool hit = false;
        if (o->button && o->button->interactable)
            hit = bindingMatches(o->button->onClick, op, arg) ||
                  bindingMatches(o->button->onPointerDown, op, arg);
        if (!hit && o->toggle && o->toggle->interactable) hit = bindingMatches(o->toggle->onChange, op, arg);
        if (hit) out.push_back(o);
    }
    return out;
}

}  // namespace fh
