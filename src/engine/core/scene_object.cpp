// Scene tree nodes: tree operations, the transform through parents, activity.
#include "platform/scene_object.h"

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/engine.h"

namespace fh {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    // The topmost ancestor is the scene root and is left out; a lone object is its name.
    if (!parent_) return name_;
    std::string out = name_;
    for (const SceneObject* a = parent_; a->parent_; a = a->parent_) out = a->name_ + "/" + out;
    return out;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    treeChanged();
    if (on && activeInHierarchy()) engine_->objectActivated(*this);
}

SceneObject* SceneObject::child(int k) const {
    if (k < 0 || k >= childCount()) return nullptr;
    return children_[k].get();
}

SceneObject* SceneObject::findChild(const std::string& name) const {
    // An object marked for removal still sits in the tree until the frame ends; a live
    // namesake (a fresh copy made the same frame) is the one callers mean.
    SceneObject* removedMatch = nullptr;
    for (auto& c : children_) {
        if (c->name_ != name) continue;
        if (!c->removed_) return c.get();
        if (!removedMatch) removedMatch = c.get();
    }
    return removedMatch;
}

SceneObject* SceneObject::find(const std::string& relativePath) const {
    const SceneObject* o = this;
    size_t start = 0;
    while (o && start < relativePath.size()) {
        size_t slash = relativePath.find('/', start);
        if (slash == std::string::npos) slash = relativePath.size();
        if (slash > start) o = o->findChild(relativePath.substr(start, slash - start));
        start = slash + 1;
    }
    return const_cast<SceneObject*>(o);
}

SceneObject* SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    treeChanged();
    return children_.back().get();
}

Vec3 SceneObject::worldPosition() const {
    Vec3 p = localPosition;
    for (const SceneObject* a = parent_; a; a = a->parent_)
        p = {a->localPosition.x + a->localScale.x * p.x, a->localPosition.y + a->localScale.y * p.y,
             a->localPosition.z + p.z};
    return p;
}

void SceneObject::setWorldPosition(Vec3 p) {
    if (!parent_) {
        localPosition = p;
        return;
    }
    Vec3 base = parent_->worldPosition();
    Vec2 s = parent_->worldScale();
    // A parent squashed to zero scale has no inverse; keep that axis as it is.
    if (s.x != 0) localPosition.x = (p.x - base.x) / s.x;
    if (s.y != 0) localPosition.y = (p.y - base.y) / s.y;
    localPosition.z = p.z - base.z;
}

Vec2 SceneObject::worldScale() const {
    Vec2 s = localScale;
    for (const SceneObject* a = parent_; a; a = a->parent_)
        s = {s.x * a->localScale.x, s.y * a->localScale.y};
    return s;
}

Behaviour* SceneObject::addBehaviour(std::unique_ptr<Behaviour> b) {
    b->object_ = this;
    behaviours_.push_back(std::move(b));
    return behaviours_.back().get();
}

void SceneObject::markRemoved() {
    removed_ = true;
    treeChanged();
    for (auto& c : children_) c->markRemoved();
}

}  // namespace fh
