// Base class of every controller: lifecycle hooks called by the engine's frame.
#pragma once

namespace fh {

class Engine;
class SceneObject;
class Schema;
struct Zone;

class Behaviour {
public:
    virtual ~Behaviour() = default;

    /// Authored fields and bindable operations of this type, described once (see schema.h).
    virtual void describe(Schema&) {}

    /// Creation step: runs once when the object is first active, before any start step of its scene.
    virtual void onCreate() {}
    /// Start step: runs once after all creation steps, before the object's first frame step.
    virtual void onStart() {}
    /// Frame step, every frame while the object is active in the hierarchy.
    virtual void onFrame() {}
    /// A trigger zone began or ended overlapping this object's zone; `other` is its object.
    virtual void onContactBegin(SceneObject& other) { (void)other; }
    virtual void onContactEnd(SceneObject& other) { (void)other; }

    SceneObject& object() const { return *object_; }
    Engine& engine() const;

private:
    friend class SceneObject;
    SceneObject* object_ = nullptr;
};

}  // namespace fh
