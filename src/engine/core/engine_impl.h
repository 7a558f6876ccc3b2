// What the engine keeps behind its interface, shared by the files it is written in:
// engine.cpp (construction, objects, scenes, routines), frame.cpp (the frame and its
// phases), contacts.cpp (bodies and contacts) and ui_queries.cpp (controls, hit tests,
// drawn rectangles).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/focus.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace fh {

/// A control that answers a press: a button bound to an operation or a switch. One bound to
/// nothing (a panel's dim backdrop) only keeps presses from what lies under it.
bool doesSomething(const SceneObject& control);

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
    std::vector<SceneObject*> objects;          // active objects in tree order, taken by physics
    uint64_t objectsAt = ~0ull;                 // SceneObject::treeChanges() when they were taken
    std::vector<SceneObject*> queried;          // scratch of the UI queries, which may run mid-phase
    std::vector<const SceneObject*> scrollBars; // the scroll bars among them, whose windows clip presses
    std::vector<Behaviour*> behaviours;         // scratch: this frame's frame steps
    std::vector<ZoneEntry> zones;               // scratch
    std::vector<Pair> touching, nowTouching;    // contacts of the last frame and of this one

    SceneObject* pressed = nullptr;  // the control the pointer went down on
    bool wasDown = false;
    bool hasPendingScene = false;
    std::string pendingScene;
    int building = 0;  // >0 while the loader builds: no lifecycle steps yet
    bool loading = false;
    Focus focus;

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

}  // namespace fh
