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

#include "engine/base/side_by_side.h"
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
        : registry(r), audio(a), log(l), bindings(r, l), makeObject(std::move(m)) {}

    Registry& registry;
    Audio& audio;
    Log& log;
    Bindings bindings;
    ObjectMaker makeObject;
    AssetFiles files;
    std::vector<std::string> order;
    std::map<std::string, std::unique_ptr<SceneData>> scenes;
    PrefabExpander prefabs;
    std::map<std::string, std::shared_ptr<const AnimatorController>> animators;

    BuildContext context() { return {registry, audio, bindings, animators, makeObject}; }

    // The sounds, every prefab and every animator are read side by side, each into a place
    // of its own; they join the library in name order, and a fault is the one that reading
    // them in that order meets first. Scenes, whose clip fields are checked against the
    // sounds, are read once all of this is done.
    void loadLibraries(const std::string& dir) {
        files = findAssetFiles(dir);
        using Named = const std::pair<const std::string, std::string>*;  // name -> file
        std::vector<Named> prefabFiles, animatorFiles;
        for (auto& entry : files.prefabs) prefabFiles.push_back(&entry);
        for (auto& entry : files.animators) animatorFiles.push_back(&entry);
        std::vector<PrefabExpander::Prefab> readPrefabs(prefabFiles.size());
        std::vector<std::shared_ptr<AnimatorController>> readAnimators(animatorFiles.size());
        const size_t prefabsAt = 1, animatorsAt = prefabsAt + prefabFiles.size();
        sideBySide(animatorsAt + animatorFiles.size(), readingThreads(kReadingThreads), [&](size_t k) {
            if (k < prefabsAt) {
                // All sound files in one call, so their clips synthesise side by side.
                audio.loadLibraries(files.sounds);
            } else if (k < animatorsAt) {
                readPrefabs[k - prefabsAt] = PrefabExpander::read(prefabFiles[k - prefabsAt]->second);
            } else {
                const std::string& file = animatorFiles[k - animatorsAt]->second;
                readAnimators[k - animatorsAt] = parseAnimatorController(readDataFile(file), file);
            }
        });
        for (size_t i = 0; i < prefabFiles.size(); ++i)
            prefabs.add(prefabFiles[i]->first, std::move(readPrefabs[i]));
        for (size_t i = 0; i < animatorFiles.size(); ++i)
            animators[animatorFiles[i]->first] = std::move(readAnimators[i]);
    }

    /// Reads a scene and builds it once to check it. Once the libraries are in, several
    /// threads may do this at a time.
    std::unique_ptr<SceneData> readChecked(const std::string& name, const std::string& file) const {
        std::unique_ptr<SceneData> scene = readScene(name, file, prefabs);
        validate(*scene);
        return scene;
    }

    /// A scene joins the library only once it has built cleanly (readChecked).
    void addScene(const std::string& name, std::unique_ptr<SceneData> scene) {
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        scenes[name] = std::move(scene);
    }

    /// Builds the scene into a root of its own that is never adopted: no creation or start
    /// step runs, and nothing of it is left once it is checked. Its bindings are checked
    /// against a table of its own, so scenes can be checked side by side.
    void validate(const SceneData& scene) const {
        std::unique_ptr<SceneObject> scratch = makeObject("");
        Bindings own(registry, log);
        BuildContext cx{registry, audio, own, animators, makeObject};
        ObjectBuilder builder(cx, *scratch);
        for (auto& def : scene.objects) scratch->addChild(builder.build(*def, ""));
        builder.resolve();
    }

    static constexpr size_t kReadingThreads = 6;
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
    std::vector<std::unique_ptr<SceneData>> read(names.size());
    sideBySide(names.size(), readingThreads(Impl::kReadingThreads),
               [&](size_t i) { read[i] = impl_->readChecked(names[i], files[i]); });
    for (size_t i = 0; i < names.size(); ++i) impl_->addScene(names[i], std::move(read[i]));
}

void SceneLibrary::addSceneFile(const std::string& file) {
    const std::string name = fs::path(file).stem().string();
    impl_->addScene(name, impl_->readChecked(name, file));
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
