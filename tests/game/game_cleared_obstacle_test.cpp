// A cleared obstacle leaves the path: at every station, once the solving object has played
// and the farmer walks on, nothing of the obstacle is drawn where he walks, and from the
// moment he reaches its spot nothing of it is drawn in view (it would otherwise ride the
// track into the next station). Played in real frames of the real level scenes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/content_check.h"
#include "app/game_types.h"
#include "engine/data/scene_library.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "station/the_game_controller.h"

namespace fh::game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(FH_SOURCE_DIR) / "assets";

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

/// An engine holding the game's data from `assets`, its saves kept in memory.
std::unique_ptr<Engine> gameEngine(const fs::path& assets) {
    TheGameController::isWalking = true;
    auto engine = std::make_unique<Engine>();
    registerGameTypes(engine->registry());
    engine->scenes().loadAssets(assets.string());
    engine->prefs().setReadOnly(true);
    return engine;
}

class ClearedObstacleTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { engine_ = gameEngine(kAssets).release(); }
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
        TheGameController::isWalking = true;
    }
    static Engine* engine_;
};
Engine* ClearedObstacleTest::engine_ = nullptr;

TEST_P(ClearedObstacleTest, IsGoneBeforeTheFarmerReachesItAndNeverComesBack) {
    const int station = GetParam();
    const std::string level = "Level" + std::to_string(station / 5 + 1);
    const std::vector<std::string> faults = app::checkClearedObstacle(*engine_, level, station % 5);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(EveryStation, ClearedObstacleTest, ::testing::Range(0, 25), [](const auto& info) {
    return "L" + std::to_string(info.param / 5 + 1) + "_S" + std::to_string(info.param % 5 + 1);
});

// The content check catches an obstacle the solving reaction leaves behind.
struct BrokenCase {
    const char* what;
    const char* animator;  ///< under assets/levels/
    const char* state;
    std::function<void(json& tracks)> change;
    const char* station;  ///< how every fault line starts
    const char* says;     ///< what one of them says
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Drops the tracks of `target`'s `property` from a state's track list.
void drop(json& tracks, const std::string& target, const std::string& property) {
    for (auto it = tracks.begin(); it != tracks.end();)
        it = (*it)["target"] == target && (*it)["property"] == property ? tracks.erase(it) : it + 1;
}

/// The last key value of `target`'s `property`, set to `value`.
void lastKey(json& tracks, const std::string& target, const std::string& property, double value) {
    for (json& t : tracks)
        if (t["target"] == target && t["property"] == property) t["keys"].back()[1] = value;
}

class BrokenObstacleTest : public ::testing::TestWithParam<BrokenCase> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_cleared_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::copy(kAssets, dir_ / "assets", fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        TheGameController::isWalking = true;
    }
    fs::path dir_;
};

TEST_P(BrokenObstacleTest, TheContentCheckNamesTheStation) {
    const BrokenCase& c = GetParam();
    const fs::path file = dir_ / "assets/levels" / c.animator;
    json a = json::parse(slurp(file), nullptr, true, /*ignore_comments=*/true);
    c.change(a["states"][c.state]["tracks"]);
    std::ofstream(file) << a.dump(2);

    auto engine = gameEngine(dir_ / "assets");
    const std::vector<std::string> faults = app::checkContent(*engine);
    const std::string start = c.station;
    for (const std::string& f : faults) EXPECT_EQ(f.rfind(start, 0), 0u) << f;
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                            [&](const std::string& f) { return f.find(c.says) != std::string::npos; }))
        << c.what << ":\n"
        << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenObstacleTest,
    ::testing::Values(
        BrokenCase{"the mended car stays parked on the path", "L2/stations/S2_FixCar/animators/Hurdle_L2_S2.json",
                   "Screw",
                   [](json& t) {
                       drop(t, "Obstacle", "visible");
                       drop(t, "Obstacle", "offsetX");
                   },
                   "Level2 station 2: the cleared obstacle's Obstacle ", "is still drawn where the farmer walks"},
        BrokenCase{"the wheelbarrow rolls off but rides the track back",
                   "L3/stations/S2_Wheelbarrow/animators/Hurdle_L3_S2.json", "Hands",
                   [](json& t) { drop(t, "Obstacle", "visible"); },
                   "Level3 station 2: the cleared obstacle's ", "is still drawn in view after the farmer has passed"},
        BrokenCase{"the rooster parks in the top right corner", "L5/stations/S3_Rooster/animators/Hurdle_L5_S3.json",
                   "CarBattery",
                   [](json& t) {
                       drop(t, "Obstacle", "visible");
                       lastKey(t, "Obstacle", "offsetX", 900);
                       lastKey(t, "Obstacle", "offsetY", 700);
                   },
                   "Level5 station 3: the cleared obstacle's Obstacle ",
                   "is still drawn in view after the farmer has passed its spot"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace
}  // namespace fh::game
