// One description per behaviour type of its authored fields and bindable operations.
// The same describe() call loads fields from scene data, validates them, prints them
// and looks up operations for UI bindings; each use is a Schema subclass.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene_object.h"

namespace fh {

class Animator;
class Behaviour;
class SceneObject;
struct AudioChannel;
struct Button;
struct Clip;
struct Graphic;
struct ScrollBar;
struct Toggle;

class Schema {
public:
    virtual ~Schema() = default;

    // Plain values
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;   ///< also pictures (an emoji glyph)

    // References, authored as object paths from the scene root ("HUD/FailPanel")
    virtual void field(const char* name, SceneObject*& v) = 0;
    virtual void field(const char* name, std::vector<SceneObject*>& v) = 0;
    virtual void field(const char* name, Animator*& v) = 0;      ///< the animator on that object
    virtual void field(const char* name, Button*& v) = 0;
    virtual void field(const char* name, Toggle*& v) = 0;
    virtual void field(const char* name, ScrollBar*& v) = 0;
    virtual void field(const char* name, Graphic*& v) = 0;       ///< an image or text label

    // Audio, authored by clip name and channel name ("music", "effects")
    virtual void field(const char* name, const Clip*& v) = 0;
    virtual void field(const char* name, std::vector<const Clip*>& v) = 0;
    virtual void field(const char* name, AudioChannel*& v) = 0;

    /// Enumerations are stored as their integer values.
    template <class E>
        requires std::is_enum_v<E>
    void field(const char* name, E& v) {
        int i = static_cast<int>(v);
        field(name, i);
        v = static_cast<E>(i);
    }

    /// A reference to a behaviour of type T on the object at the authored path.
    template <class T>
        requires std::is_base_of_v<Behaviour, T>
    void field(const char* name, T*& v) {
        behaviourRef(name, 1, [&v](int, SceneObject* o) { v = o ? o->find<T>() : nullptr; return v != nullptr; });
    }
    template <class T>
        requires std::is_base_of_v<Behaviour, T>
    void field(const char* name, std::vector<T*>& v) {
        behaviourRef(name, -1, [&v](int i, SceneObject* o) {
            if (static_cast<int>(v.size()) <= i) v.resize(i + 1);
            v[i] = o ? o->find<T>() : nullptr;
            return v[i] != nullptr;
        });
    }

    /// The behaviour is worked by the pointer on its object's area (an object the player picks
    /// up there): the loader refuses such an object when its size has no width or height.
    virtual void needsArea() {}

    /// A bindable operation without or with an integer argument.
    template <class T>
    void op(const char* name, void (T::*fn)()) {
        operation(name, [fn](Behaviour* b, int) { (static_cast<T*>(b)->*fn)(); });
    }
    template <class T>
    void op(const char* name, void (T::*fn)(int)) {
        operation(name, [fn](Behaviour* b, int a) { (static_cast<T*>(b)->*fn)(a); });
    }

protected:
    using Bind = std::function<bool(int index, SceneObject* target)>;
    /// count 1: a single reference; -1: an array. The schema calls bind once per element
    /// with the resolved object; bind answers false when it lacks the wanted behaviour.
    virtual void behaviourRef(const char* name, int count, Bind bind) = 0;
    virtual void operation(const char* name, std::function<void(Behaviour*, int)> call) = 0;
};

/// A schema that passes over every field and operation: derive from it to read just the
/// few a tool needs (a type's operations, one clip array).
class IgnoringSchema : public Schema {
public:
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, SceneObject*&) override {}
    void field(const char*, std::vector<SceneObject*>&) override {}
    void field(const char*, Animator*&) override {}
    void field(const char*, Button*&) override {}
    void field(const char*, Toggle*&) override {}
    void field(const char*, ScrollBar*&) override {}
    void field(const char*, Graphic*&) override {}
    void field(const char*, const Clip*&) override {}
    void field(const char*, std::vector<const Clip*>&) override {}
    void field(const char*, AudioChannel*&) override {}
    using Schema::field;

protected:
    void behaviourRef(const char*, int, Bind) override {}
    void operation(const char*, std::function<void(Behaviour*, int)>) override {}
};

}  // namespace fh
