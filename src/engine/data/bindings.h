// UI bindings: a button's or toggle's authored operation ("UICanvasController.PauseGame",
// or just "PauseGame") checked against the operations the behaviour types describe, and
// tied to the behaviour that answers it once the whole scene exists.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/data/schema_load.h"

namespace fh {

class Log;
class Registry;
struct Binding;

class Bindings {
public:
    Bindings(Registry& registry, Log& log) : registry_(registry), log_(log) {}

    /// The bindable operations of a registered type (none for an unknown one).
    const OperationTable& operationsOf(const std::string& type);

    /// Checks that `op` names an operation (of the named class, or of any type), fills
    /// `out.op` and `out.arg`, and queues the job that picks the answering behaviour: one on
    /// `self` first, then the first in tree order under the queue's root. When the binding
    /// is called and that behaviour is gone, the first live one under the root answers.
    void bind(SceneObject& self, const DataSite& site, const std::string& field, const std::string& op,
              std::optional<int> arg, Binding& out, ResolveQueue& queue);

private:
    Registry& registry_;
    Log& log_;
    std::map<std::string, OperationTable> operations_;  ///< by registered type name
};

}  // namespace fh
