// A node of the scene tree: name, tag, active flag, transform, components, behaviours.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/math.h"

namespace fh {

class Animator;
class Behaviour;
class Engine;

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    /// Path from the scene root, names joined by '/', for messages and traces.
    std::string path() const;

    std::string tag;

    // Activity
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    /// Activating an object that never was active runs its (and its subtree's) creation and start steps.
    void setActive(bool on);

    // Tree
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int k) const;                   ///< nullptr when out of range
    SceneObject* findChild(const std::string& name) const;
    /// Finds a descendant by a '/'-separated relative path ("Panel/Button"); "" is this object.
    SceneObject* find(const std::string& relativePath) const;
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* addChild(std::unique_ptr<SceneObject> child);

    // Transform. The world is 2D with y up; z is kept only because authored data carries it.
    Vec3 localPosition;
    Vec2 localScale{1, 1};
    float rotation = 0;                                ///< degrees, counter-clockwise
    Vec2 size{0, 0};                                   ///< the object's rectangle, world units before scale
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    Vec2 worldScale() const;

    // Presentation state written by the animator on top of the authored transform.
    struct Animated {
        Vec2 offset;
        Vec2 scale{1, 1};
        float rotation = 0;
        Color tint{255, 255, 255, 255};
        float alpha = 1;
        int visible = -1;                              ///< -1 untouched, 0 hidden, 1 shown
        const std::string* picture = nullptr;          ///< replaces the graphic's picture while set
    } animated;
    int drawLayer = 0;                                 ///< higher layers draw above lower ones; ties keep tree order

    // Components (absent unless authored)
    std::unique_ptr<Graphic> graphic;
    std::unique_ptr<Zone> zone;
    std::unique_ptr<Body> body;
    std::unique_ptr<Button> button;
    std::unique_ptr<Toggle> toggle;
    std::unique_ptr<ScrollBar> scrollBar;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Layout> layout;
    std::unique_ptr<Animator> animator;

    // Behaviours
    Behaviour* addBehaviour(std::unique_ptr<Behaviour> b);
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    template <class T>
    T* find() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    // Lifecycle bookkeeping, driven by the engine
    bool survivesLoads = false;                        ///< kept when another scene loads
    bool removed() const { return removed_; }          ///< removal requested; erased at the frame end
    void markRemoved();                                ///< marks this object and its subtree
    /// Counts every switch on or off, added child and removal of any object: the engine
    /// walks the tree for its active objects again only when this has moved. Scenes are
    /// checked side by side at start-up, so the count is kept atomically.
    static uint64_t treeChanges() { return treeChanges_.load(std::memory_order_relaxed); }
    bool created = false;                              ///< creation steps have run
    bool started = false;                              ///< start steps have run
    const void* sourceDef = nullptr;                   ///< the scene data this object was built from (for copies)

private:
    friend class Engine;
    Engine* engine_;
    std::string name_;
    bool active_ = true;
    bool removed_ = false;
    bool startQueued_ = false;                         ///< waiting in the engine's start queue
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    static void treeChanged() { treeChanges_.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<uint64_t> treeChanges_{0};
};

}  // namespace fh
