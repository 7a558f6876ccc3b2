// Bodies and contacts: the frame's physics phase moves bodies, then tells behaviours which
// zones began and ceased to touch.
#include <cmath>
#include <utility>

#include "engine/core/engine_impl.h"
#include "platform/behaviour.h"
#include "platform/engine.h"

namespace fh {

// Bodies move in their parent's space; then every pair of zones in which at least one zone
// moves with a body is tested. Zones under the same body move together and never touch
// each other.
void Engine::physics(float dt) {
    Impl& m = *impl_;
    m.objects.clear();
    collectActive(*root_, m.objects);
    m.objectsAt = SceneObject::treeChanges();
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

}  // namespace fh
