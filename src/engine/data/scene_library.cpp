// The scene library: reads the game's data up front (sounds, prefabs, animators, the build
// order and every scene), validates each scene by building it once where nothing runs, and
// builds scenes and copies of objects when the engine asks.
//
// The jobs live beside it: data_files (finding and reading files), build_order, scene_reader
// (a scene and its stations), prefab_expander, object_builder (objects, components,
// behaviours) and bindings.
#include "engine/data/scene_library.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/data/animator_data.h"
#include "engine/data/bindings.h"
#include "engine/data/build_order.h"
#include "engine/data/data_files.h"
#include "engine/data/object_builder.h"
#include "engine/data/prefab_expander.h"
#include "engine/data/scene_defs.h"
#include "engine/data/scene_reader.h"
#include "platform/animator.h"
#include "platform/audio.h"

namespace fh {

namespace fs = std::filesystem;

struct SceneLibrary::Impl {
    Impl(Registry& r, Audio& a, Log& l, ObjectMaker m)
        : registry(r), audio(a), bindings(r, l), makeObject(std::move(m)) {}

    Registry& registry;
    Audio& audio;
    Bindings bindings;
    ObjectMaker makeObject;
    AssetFiles files;
    std::vector<std::string> order;
    std::map<std::string, std::unique_ptr<SceneData>> scenes;
    PrefabExpander prefabs;
    std::map<std::string, std::shared_ptr<const AnimatorController>> animators;

    BuildContext context() { return {registry, audio, bindings, animators, makeObject}; }

    void loadLibraries(const std::string& dir) {
        files = findAssetFiles(dir);
        // Sounds first: clip fields of behaviours are checked against them.
        // All sound files in one call, so their clips synthesise side by side.
        audio.loadLibraries(files.sounds);
        for (auto& [name, file] : files.prefabs) prefabs.add(name, file);
        for (auto& [name, file] : files.animators)
            animators[name] = parseAnimatorController(readDataFile(file), file);
    }

    void addScene(const std::string& name, const std::string& file) {
        std::unique_ptr<SceneData> scene = readScene(name, file, prefabs);
        // A scene joins the library only once it has built cleanly.
        validate(*scene);
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        scenes[name] = std::move(scene);
    }

    /// Builds the scene into a root of its own that is never adopted: no creation or start
    /// step runs, and nothing of it is left once it is checked.
    void validate(const SceneData& scene) {
        std::unique_ptr<SceneObject> scratch = makeObject("");
        BuildContext cx = context();
        ObjectBuilder builder(cx, *scratch);
        for (auto& def : scene.objects) scratch->addChild(builder.build(*def, ""));
        builder.resolve();
    }
};

SceneLibrary::SceneLibrary(Registry& registry, Audio& audio, Log& log, ObjectMaker makeObject)
    : impl_(std::make_unique<Impl>(registry, audio, log, std::move(makeObject))) {}
SceneLibrary::~SceneLibrary() = default;

void SceneLibrary::loadLibraries(const std::string& assetsDir) { impl_->loadLibraries(assetsDir); }

void SceneLibrary::loadAssets(const std::string& assetsDir, const BuildOrderRule& rule) {
    impl_->loadLibraries(assetsDir);
    const std::string orderFile = assetsDir + "/build.json";
    const std::vector<std::string> names = readBuildOrder(orderFile, rule);
    std::vector<std::string> files;
    for (size_t i = 0; i < names.size(); ++i) {
        auto file = impl_->files.scenes.find(names[i]);
        if (file == impl_->files.scenes.end())
            throw DataError(orderFile + ": [" + std::to_string(i) + "]: no scene \"" + names[i] + "\" (" +
                            names[i] + ".json in a scenes/ folder)");
        files.push_back(file->second);
    }
    for (size_t i = 0; i < names.size(); ++i) impl_->addScene(names[i], files[i]);
}

void SceneLibrary::addSceneFile(const std::string& file) {
    impl_->addScene(fs::path(file).stem().string(), file);
}

const std::vector<std::string>& SceneLibrary::buildOrder() const { return impl_->order; }

int SceneLibrary::position(const std::string& name) const {
    auto& o = impl_->order;
    auto it = std::find(o.begin(), o.end(), name);
    return it == o.end() ? -1 : static_cast<int>(it - o.begin());
}

int SceneLibrary::frameRate(const std::string& name) const {
    auto it = impl_->scenes.find(name);
    return it == impl_->scenes.end() ? SceneData{}.frameRate : it->second->frameRate;
}

std::string SceneLibrary::file(const std::string& name) const {
    auto it = impl_->scenes.find(name);
    return it == impl_->scenes.end() ? std::string() : it->second->file;
}

void SceneLibrary::build(const std::string& name, SceneObject& root) {
    auto it = impl_->scenes.find(name);
    if (it == impl_->scenes.end()) throw DataError("no scene \"" + name + "\"");
    BuildContext cx = impl_->context();
    ObjectBuilder builder(cx, root);
    for (auto& def : it->second->objects) root.addChild(builder.build(*def, ""));
    builder.resolve();
}

SceneObject* SceneLibrary::buildCopy(const SceneObject& original, SceneObject& parent) {
    auto* def = static_cast<const ObjectDef*>(original.sourceDef);
    if (!def) throw DataError(original.path() + ": was not built from scene data, so it cannot be copied");
    // References in a copy are paths from the scene root, like the original's.
    SceneObject* root = &parent;
    while (root->parent()) root = root->parent();
    BuildContext cx = impl_->context();
    ObjectBuilder builder(cx, *root);
    std::string parentPath;
    for (SceneObject* p = &parent; p->parent(); p = p->parent())
        parentPath = parentPath.empty() ? p->name() : p->name() + "/" + parentPath;
    SceneObject* copy = parent.addChild(builder.build(*def, parentPath));
    builder.resolve();
    return copy;
}

}  // namespace fh
