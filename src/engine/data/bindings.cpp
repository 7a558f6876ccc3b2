// UI bindings: authored operations checked at load and tied to the behaviour that answers.
#include "engine/data/bindings.h"

#include <functional>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene_object.h"

namespace fh {

namespace {

/// Whether `target` is still a live behaviour somewhere under `root`.
bool alive(const SceneObject& root, const Behaviour* target) {
    // Ends the search of this whole subtree, so a behaviour below a removed object counts as gone
    // even if its own object carries no mark.
    if (root.removed()) return false;
    // Compares addresses and never reads through `target`, which may already have been destroyed.
    for (auto& b : root.behaviours())
        if (b.get() == target) return true;
    for (auto& c : root.children())
        if (alive(*c, target)) return true;
    return false;
}

// Depth first: an object's own behaviours, then each child's subtree in turn. With children A
// (holding A1) and B the order is root, A, A1, B.
Behaviour* firstWith(SceneObject& at, const std::function<bool(Behaviour&)>& wanted) {
    if (at.removed()) return nullptr;
    for (auto& b : at.behaviours())
        if (wanted(*b)) return b.get();
    for (auto& c : at.children())
        if (Behaviour* b = firstWith(*c, wanted)) return b;
    return nullptr;
}

}  // namespace

const OperationTable& Bindings::operationsOf(const std::string& type) {
    auto it = operations_.find(type);
    if (it != operations_.end()) return it->second;
    // Entered before the type is created, so an unknown type keeps an empty table and isn't tried
    // again. Map entries don't move when others are added, so returned references stay valid.
    OperationTable& table = operations_[type];
    // This instance lives only to describe its type; the operations later run on the behaviour
    // passed to them.
    if (auto b = registry_.create(type)) {
        OperationSchema s(table);
        b->describe(s);
    }
    return table;
}

void Bindings::bind(SceneObject& self, const DataSite& site, const std::string& field, const std::string& op,
                    std::optional<int> arg, Binding& out, ResolveQueue& queue) {
    if (op.empty()) return;
    out.op = op;
    out.arg = arg;
    std::string cls, name = op;
    // Splits at the last dot: "A.B.Pause" gives class "A.B" and name "Pause".
    if (auto dot = op.rfind('.'); dot != std::string::npos)
        cls = op.substr(0, dot), name = op.substr(dot + 1);

    if (!cls.empty()) {
        if (!registry_.has(cls)) site.fail(field, "no behaviour type \"" + cls + "\"");
        if (!operationsOf(cls).count(name))
            site.fail(field, "\"" + cls + "\" has no operation \"" + name + "\"");
    } else {
        bool any = false;
        // Stops creating types to question once one has matched.
        for (auto& type : registry_.names()) any = any || operationsOf(type).count(name);
        if (!any) site.fail(field, "no behaviour type has an operation \"" + name + "\"");
    }

    SceneObject* owner = &self;
    Binding* binding = &out;
    // Runs later, so `self`, `out` and the queue must still be at the same addresses then.
    queue.jobs.push_back([this, owner, binding, cls, name, arg, &queue] {
        // Copies its strings because it is kept inside binding->call, long after bind has
        // returned.
        auto wanted = [this, cls, name](Behaviour& b) {
            std::string type = registry_.nameOf(b);
            return (cls.empty() || type == cls) && operationsOf(type).count(name) != 0;
        };
        // The same object first, then the scene in tree order; else the call looks among
        // the objects alive then (objects kept across loads arrive after this scene is built).
        Behaviour* target = nullptr;
        for (auto& b : owner->behaviours())
            if (!target && wanted(*b)) target = b.get();
        SceneObject* root = queue.root;
        if (!target) target = firstWith(*root, wanted);
        // Holds `this` and `root` as plain pointers: both must outlive the last call of the
        // binding.
        binding->call = [this, root, target, wanted, name, arg] {
            // Decided afresh at each call; a substitute is not remembered.
            Behaviour* t = target && alive(*root, target) ? target : firstWith(*root, wanted);
            if (!t) {
                log_.write("no live behaviour answers \"" + name + "\"");
                return;
            }
            const OperationTable& ops = operationsOf(registry_.nameOf(*t));
            // A binding authored without an argument passes 0.
            if (auto it = ops.find(name); it != ops.end()) it->second(t, arg.value_or(0));
        };
    });
}

}  // namespace fh
