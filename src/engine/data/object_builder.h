// Building scene objects from their definitions, in two phases: every object of a scene (or
// of one copy) first, then the resolve phase binds the references and UI operations among
// them, which may point anywhere in the scene.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/data/schema_load.h"

namespace fh {

class Audio;
class Bindings;
class Registry;
struct AnimatorController;
struct Binding;
struct ObjectDef;

/// What a build draws on besides the definitions.
struct BuildContext {
    Registry& registry;  ///< behaviours by type name
    Audio& audio;        ///< clips and channels that behaviour fields name
    Bindings& bindings;  ///< the operations that buttons and toggles name
    const std::map<std::string, std::shared_ptr<const AnimatorController>>& animators;
    /// A bare object, belonging to the engine whose tree it will join.
    const std::function<std::unique_ptr<SceneObject>(const std::string& name)>& makeObject;
};

/// One build (a scene, or one copy): objects first, then the resolve phase.
class ObjectBuilder {
public:
    /// References are object paths from `resolveRoot`.
    ObjectBuilder(const BuildContext& context, SceneObject& resolveRoot);

    /// Builds the object and its children; no creation or start step runs.
    std::unique_ptr<SceneObject> build(const ObjectDef& def, const std::string& parentPath);
    /// Binds every queued reference and UI binding; throws DataError on the first fault.
    void resolve();

private:
    void bindControl(SceneObject& o, const DataSite& site, const std::string& field, const nlohmann::json& v,
                     std::optional<int> arg, Binding& out);

    const BuildContext& cx_;
    ResolveQueue queue_;
    int depth_ = 1;  ///< of the object being built, a top-level object being 1
};

}  // namespace fh
