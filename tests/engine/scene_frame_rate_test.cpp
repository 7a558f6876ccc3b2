// A scene's frame rate comes from its file: 30 frames a second unless the scene asks for
// another whole number, and the engine takes it up when the scene loads. A rate that is not
// a whole number in range is a data fault naming the file and the key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/data_error.h"
#include "loader_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    const char* rateKey;  ///< written before "objects"; "" for none
    int expected;         ///< 0: the file is refused
};

TEST(SceneFrameRate, ReadFromTheSceneFileAndTakenUpOnLoad) {
    const Case cases[] = {
        {"a scene that says nothing", "", 30},
        {"a scene that asks for more", "\"frameRate\": 60,", 60},
        {"a slow scene", "\"frameRate\": 12,", 12},
        {"no frames at all", "\"frameRate\": 0,", 0},
        {"far past any display", "\"frameRate\": 1000,", 0},
        {"a fraction", "\"frameRate\": 29.97,", 0},
        {"words", "\"frameRate\": \"fast\",", 0},
    };
    const fs::path dir = fs::temp_directory_path() / ("fh_frame_rate_" + std::to_string(getpid()));
    fs::create_directories(dir);
    int serial = 0;
    for (const Case& c : cases) {
        const std::string name = "Rate" + std::to_string(serial++);
        const fs::path file = dir / (name + ".json");
        std::ofstream(file) << "{" << c.rateKey << " \"objects\": [{\"name\": \"Thing\"}]}";
        fh::Engine engine;
        engine.scenes().loadLibraries(loader_fixture::kAssets);
        if (c.expected == 0) {
            try {
                engine.scenes().addSceneFile(file.string());
                ADD_FAILURE() << c.what << ": accepted";
            } catch (const fh::DataError& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(file.filename().string()), std::string::npos) << c.what << ": " << message;
                EXPECT_NE(message.find("frameRate"), std::string::npos) << c.what << ": " << message;
            }
            continue;
        }
        engine.scenes().addSceneFile(file.string());
        EXPECT_EQ(engine.scenes().frameRate(name), c.expected) << c.what;
        engine.setTargetFrameRate(7);  // whatever the last scene left
        engine.loadScene(name);
        EXPECT_EQ(engine.time().targetFrameRate, c.expected) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace
