// The engine: construction, the life of objects, scene loads and routines. The frame is
// in frame.cpp, bodies and contacts in contacts.cpp, the UI queries in ui_queries.cpp.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine_impl.h"
#include "engine/core/screen_layout.h"
#include "engine/data/scene_library.h"
#include "platform/behaviour.h"
#include "platform/registry.h"

namespace fh {

Engine::Engine() : impl_(std::make_unique<Impl>()) {
    registry_ = std::make_unique<Registry>();
    scenes_ = std::make_unique<SceneLibrary>(*registry_, audio_, log_, objectsOf(*this));
    root_ = std::make_unique<SceneObject>(*this, "");
    root_->created = root_->started = true;
    drawList_.items.reserve(1024);
}

Engine::~Engine() = default;

void Engine::collectActive(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.active_ || o.removed_) return;
    out.push_back(&o);
    for (auto& c : o.children_) collectActive(*c, out);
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
    // The scene's own rate; a behaviour's start step may still ask for another.
    time_.targetFrameRate = scenes_->frameRate(name);
    // A level's own sounds are held only while it is played.
    audio_.keepClipsFor(scenes_->file(name));
    {
        ++impl_->building;
        struct Done {
            int& n;
            ~Done() { --n; }
        } done{impl_->building};
        scenes_->build(name, *root_);
    }
    // The new scene's interface stands where this screen puts it before anything looks.
    layOutScreen();
    trace_.emit("scene", {{"name", name}, {"position", position}});
    impl_->loading = true;
    runCreation(*root_);
    runStarts();
    impl_->loading = false;
}

void Engine::layOutScreen() {
    // Only a pass that placed things again can have put a scroll content back.
    if (fh::layOutScreen(*root_, camera_)) slideScrollContents(*root_);
}

SceneObject* Engine::find(const std::string& path) const { return root_->find(path); }

// ---------------------------------------------------------------------------------------
// Time and routines
// ---------------------------------------------------------------------------------------

void Engine::setTimeScale(float scale) {
    // No scale at all (NaN) or an endless one would freeze the game or fill every position
    // with NaN: the call is refused and time runs on as it did.
    if (!std::isfinite(scale)) {
        log_.write("timescale: refused " + std::to_string(scale) + ", keeping " + std::to_string(time_.timeScale));
        return;
    }
    if (scale < 0) scale = 0;  // time never runs backwards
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

}  // namespace fh
