// Fuzz target: a scene file read by the scene data loader, with the game's behaviour types
// and the loader tests' small fixture library (the game's own sounds take too long to
// synthesise for a short run). Anything but a loaded scene or a one-line DataError is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/engine/loader_fixture.h"
#include "app/game_types.h"
#include "app/run.h"
#include "data_error_check.h"
#include "engine/data/scene_library.h"
#include "platform/engine.h"

namespace {

struct Loader {
    fh::Engine engine;
    std::string file;
    Loader() {
        registerGameTypes(engine.registry());
        engine.registry().add<loader_fixture::Probe>("Probe");  // the fixture prefabs carry it
        engine.scenes().loadLibraries(std::string(FH_SOURCE_DIR) + "/tests/fixtures/assets");
        auto dir = std::filesystem::temp_directory_path() / ("fh_scene_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "Fuzzed.json").string();
    }
};

Loader* loaderOnce = nullptr;

}  // namespace

// Loaded once, before the first input: the libraries take a while to read and synthesise.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    loaderOnce = new Loader;
    return 0;
}

// Each input replaces the same scene, so nothing piles up between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Loader& loader = *loaderOnce;
    {
        std::ofstream out(loader.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        loader.engine.scenes().addSceneFile(loader.file);
    } catch (const fh::DataError& e) {
        requireOneLine(e);
    }
    return 0;
}
