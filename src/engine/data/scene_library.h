// Scene data: the build order, the scene files and their stations, prefabs, animator
// controllers and sound libraries under assets/, parsed and validated up front so a bad
// file stops the game before it starts.
//
// Errors are DataError exceptions whose text is one line naming the file, the object path
// and the field: `assets/levels/L2/scenes/Level2.json: HUD/Title: graphic.colour: unknown key`.
//
// The library is owned by the engine and called by it one way: it holds no engine, only
// what building needs (the behaviour types, the sounds, the log, and a maker of objects).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/data_error.h"
#include "engine/data/build_order.h"
#include "platform/scene_object.h"

namespace fh {

class Audio;
class Engine;
class Log;
class Registry;

class SceneLibrary {
public:
    /// Makes a bare object that belongs to the engine whose tree it will join.
    using ObjectMaker = std::function<std::unique_ptr<SceneObject>(const std::string& name)>;

    /// Behaviours are created from `registry`; the sound files are loaded into `audio`, and
    /// clip and channel fields are checked against it; a binding that finds no live
    /// behaviour when called says so in `log`.
    SceneLibrary(Registry& registry, Audio& audio, Log& log, ObjectMaker makeObject);
    ~SceneLibrary();

    /// Reads `<assets>/build.json` (the build order) and every scene it lists, found in the
    /// scenes/ folders under `<assets>` with their stations, after the sounds, prefabs and
    /// animators (data_files.h says where they are found), and validates every scene
    /// (types, fields, references, bindings, clips). The order must keep to `rule` (any
    /// order when it is empty). Throws DataError.
    void loadAssets(const std::string& assetsDir, const BuildOrderRule& rule = {});
    /// Reads only the sounds, prefabs and animators of an assets folder (no build order),
    /// for runs that add their scenes one file at a time. Throws DataError.
    void loadLibraries(const std::string& assetsDir);
    /// Adds a single scene file (fixtures), with its stations if it has any; it joins the
    /// build order at the end.
    void addSceneFile(const std::string& file);

    const std::vector<std::string>& buildOrder() const;
    int position(const std::string& name) const;  ///< -1 when unknown
    /// The frames a second the scene asks for (30 when it does not say, or is unknown).
    int frameRate(const std::string& name) const;
    /// The file the scene was read from ("" when unknown).
    std::string file(const std::string& name) const;

    /// Builds the scene's objects under `root` (creation and start steps are the engine's).
    void build(const std::string& name, SceneObject& root);
    /// Builds a copy of an object from the data it was built from, under `parent`.
    SceneObject* buildCopy(const SceneObject& original, SceneObject& parent);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The maker of objects that belong to `engine`.
inline SceneLibrary::ObjectMaker objectsOf(Engine& engine) {
    return [&engine](const std::string& name) { return std::make_unique<SceneObject>(engine, name); };
}

}  // namespace fh
