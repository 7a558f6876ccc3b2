// farmhurdles --check-content from outside: silent and 0 on the game's own data; on a
// broken copy of the data, exit status 2 and one line that names each fault.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(FH_SOURCE_DIR) / "assets";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ContentCheck : public ::testing::Test {
protected:
    fs::path dir;
    std::string out, err;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_content_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A copy of the game's data to break.
    fs::path copyOfAssets() {
        fs::copy(kAssets, dir / "assets", fs::copy_options::recursive);
        return dir / "assets";
    }
    static void edit(const fs::path& file, const std::function<void(json&)>& change) {
        json j = json::parse(slurp(file), nullptr, true, /*ignore_comments=*/true);
        change(j);
        std::ofstream(file) << j.dump(2);
    }

    /// Runs the check on `assets`, saves kept in the temp folder; returns the exit status.
    int check(const fs::path& assets) {
        auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
        std::string cmd = q(FH_GAME_BINARY) + " --check-content --assets " + q(assets) + " --data-dir " +
                          q(dir / "saves") + " >" + q(dir / "out") + " 2>" + q(dir / "err") + " </dev/null";
        int status = std::system(cmd.c_str());
        out = slurp(dir / "out");
        err = slurp(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// An object of a scene file by name among `list` (objects or children), added if absent.
json& child(json& list, const std::string& name) {
    for (json& o : list)
        if (o.value("name", "") == name) return o;
    list.push_back({{"name", name}});
    return list.back();
}

/// The name of the template that option `k` (from 0) of a station's option prefab copies.
std::string templateOf(const fs::path& prefab, int k) {
    const json options = json::parse(slurp(prefab));
    const std::string path = options["children"][k]["behaviours"][0]["optionObject"];
    return path.substr(path.rfind('/') + 1);
}

TEST_F(ContentCheck, TheGameDataHoldsAndNothingIsSaved) {
    // The solving scripts store progress as they run; the check must keep it off disk.
    EXPECT_EQ(check(kAssets), 0) << out << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_FALSE(fs::exists(dir / "saves"));
}

TEST_F(ContentCheck, ABrokenLevelNamesEachFault) {
    const fs::path assets = copyOfAssets();

    // The first station's Sponge script starts the hurdle's "Sponge" state.
    edit(assets / "levels/L2/stations/S1_Puddle/animators/Hurdle_L2_S1.json",
         [](json& a) { a["states"].erase("Sponge"); });
    // The third station's rest pose answers to another name, so "IDLE" finds nothing.
    edit(assets / "levels/L2/stations/S3_Rooster/animators/Hurdle_L2_S3.json", [](json& a) {
        a["states"]["Rest"] = a["states"]["IDLE"];
        a["states"].erase("IDLE");
        a["entry"] = "Rest";
    });

    const std::string hornTemplate =
        templateOf(assets / "levels/L2/stations/S4_Pig/prefabs/Options_L2_S4.json", 1);
    const std::string catTemplate =
        templateOf(assets / "levels/L2/stations/S5_Tractor/prefabs/Options_L2_S5.json", 1);

    edit(assets / "levels/L2/scenes/Level2.json", [&](json& level) {
        json& objects = level["objects"];
        json& track = child(child(objects, "Backdrop")["children"], "Track");
        child(track["children"], "Hurdle1")["behaviours"] =
            json::array({{{"type", "HurdleController"}, {"soundEffects", {"L2S2_0", "L2S2_1", "L2S2_2"}}}});

        json& hud = child(objects, "HUD")["children"];
        json& objectives = child(child(hud, "ObjectivePanel")["children"], "StationObjective")["children"];
        child(objectives, "Objective2")["graphic"] = {{"kind", "text"}, {"text", ""}};

        json& stations = child(child(hud, "ObjectsPanel")["children"], "Stations")["children"];
        json& pig = child(stations, "Station3")["children"];
        child(child(pig, "Option1")["children"], "Label")["graphic"] = {{"kind", "text"}, {"text", ""}};
        child(child(pig, "Option2")["children"], "Icon")["active"] = false;
        child(child(pig, "Templates")["children"], hornTemplate)["emoji"] = "";

        json& tractor = child(stations, "Station4")["children"];
        child(child(tractor, "Option2")["children"], "Label")["graphic"] = {{"kind", "text"},
                                                                            {"text", "Tabby"}};
        child(child(tractor, "Templates")["children"], catTemplate)["behaviours"] =
            json::array({{{"type", "ObjectController"}, {"objectID", 30}}});
    });

    ASSERT_EQ(check(assets), 2) << err;
    const std::vector<std::string> faults = lines(out);
    struct Expect {
        const char* start;
        const char* end;
    } expected[] = {
        {"Level2 station 1: ",
         "(object 24) sets hurdle trigger \"Sponge\", which animators/Hurdle_L2_S1.json does not define"},
        {"Level2 station 2: ", "plays sound 3, but the hurdle has 3 sound effects"},
        {"Level2 station 3: the objective text is empty", ""},
        {"Level2 station 3: the hurdle's animators/Hurdle_L2_S3.json does not define \"IDLE\"",
         ", which puts it back after a failed attempt"},
        {"Level2 station 4: option 1: has no name label", ""},
        {"Level2 station 4: option 2 (", "): has no picture"},
        {"Level2 station 5: option 2 (Tabby): template carries object 30, which the station does not list",
         ""},
    };
    for (const Expect& e : expected) {
        const std::string start = e.start, end = e.end;
        const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.size() >= start.size() + end.size() && f.compare(0, start.size(), start) == 0 &&
                   f.compare(f.size() - end.size(), end.size(), end) == 0;
        });
        EXPECT_TRUE(found) << "no fault " << start << "..." << end << " in:\n" << out;
    }
    // What was left alone stays quiet: no fault outside the broken level, none from sounds that exist.
    for (const std::string& f : faults) {
        EXPECT_EQ(f.rfind("Level2 station ", 0), 0u) << f;
        EXPECT_EQ(f.find("plays sound 2"), std::string::npos) << f;
    }
}

TEST_F(ContentCheck, OneObjectHasOnePictureAndNoTwoObjectsShareOne) {
    const fs::path assets = copyOfAssets();
    const std::string toyCarTemplate =
        templateOf(assets / "levels/L1/stations/S1_DungHill/prefabs/Options_L1_S1.json", 3);
    edit(assets / "levels/L1/scenes/Level1.json", [&](json& level) {
        json& hud = child(level["objects"], "HUD")["children"];
        json& stations = child(child(hud, "ObjectsPanel")["children"], "Stations")["children"];
        // The toy car drawn as the rat of the next station.
        const json rat = {{"kind", "emoji"}, {"picture", "🐀"}};
        json& dungHill = child(stations, "Station0")["children"];
        child(child(dungHill, "Option4")["children"], "Icon")["graphic"] = rat;
        child(child(dungHill, "Templates")["children"], toyCarTemplate)["graphic"] = rat;
        json& bull = child(stations, "Station4")["children"];
        // A yo-yo on the punch bag's button, while the player still drags the bag.
        json& punchBag = child(bull, "Option2")["children"];
        child(punchBag, "Icon")["active"] = false;
        child(punchBag, "YoYo") = {{"name", "YoYo"}, {"size", {110, 110}}, {"emoji", "🪀"}};
        // The water pistol called a rifle: the rifle of the rooster station looks otherwise.
        child(child(bull, "Option3")["children"], "Label")["graphic"] = {{"kind", "text"}, {"text", "Rifle"}};
    });

    ASSERT_EQ(check(assets), 2) << err;
    const std::vector<std::string> faults = lines(out);
    const std::vector<std::string> expected = {
        "Level1 station 2: option 4 (Rat): has the same picture as Toy Car (Level1 station 1)",
        "Level1 station 5: option 2 (Punch Bag): the button's picture is not the one the player drags (PunchBag)",
        "Level1 station 5: option 3 (Rifle): looks different from the Rifle of Level1 station 3",
    };
    for (const std::string& e : expected)
        EXPECT_NE(std::find(faults.begin(), faults.end(), e), faults.end()) << "no fault " << e << " in:\n" << out;
    EXPECT_EQ(faults.size(), expected.size()) << out;
}

TEST_F(ContentCheck, StationsNoLevelReachesAreNamed) {
    const fs::path assets = copyOfAssets();
    edit(assets / "build.json", [](json& order) { order.erase(order.end() - 1); });
    ASSERT_EQ(check(assets), 2) << err;
    EXPECT_EQ(lines(out), (std::vector<std::string>{
                              "L5_S1_Fence: no level scene has its hurdle",
                              "L5_S2_Sheep: no level scene has its hurdle",
                              "L5_S3_Rooster: no level scene has its hurdle",
                              "L5_S4_Trench: no level scene has its hurdle",
                              "L5_S5_Horse: no level scene has its hurdle",
                          }));
}

// What the loader refuses (here a zone of no area, an option button of no height, the
// levels out of order) stops the check too, with the loader's one line; an option or a
// drop zone scaled to nothing loads but cannot be used, and the check names it.
TEST_F(ContentCheck, NothingToPressOrDropOnAndLevelsOutOfOrder) {
    const fs::path station = "levels/L2/stations/S3_Rooster/prefabs";
    struct Refused {
        std::function<void(const fs::path&)> breakIt;
        std::string says;  // after "farmhurdles: <assets>/"
    } refused[] = {
        {[&](const fs::path& a) {
             edit(a / station / "Hurdle_L2_S3.json",
                  [](json& h) { h["children"][0]["children"][1]["zone"]["size"] = {440, 0}; });
         },
         "levels/L2/stations/S3_Rooster/station.json: Backdrop/Track/Hurdle2/Zones/DropZone: zone.size: a zone needs an area "
         "(a width and a height other than 0)"},
        {[&](const fs::path& a) {
             edit(a / station / "Options_L2_S3.json", [](json& o) { o["children"][0]["size"] = {150, 0}; });
         },
         "levels/L2/stations/S3_Rooster/station.json: HUD/ObjectsPanel/Stations/Station2/Option1: size: Option_ObjectManager "
         "needs its object to have an area (a width and a height other than 0): the pointer picks it where it "
         "is drawn"},
        {[](const fs::path& a) {
             edit(a / "build.json", [](json& order) { std::swap(order[2], order[6]); });
         },
         "build.json: [2]: expected \"Level1\" here, found \"Level5\" (the build order is \"MainMenu\", "
         "\"LevelScene\", then Level1, Level2, ... in that order)"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.says);
        fs::remove_all(dir / "assets");
        const fs::path assets = copyOfAssets();
        r.breakIt(assets);
        EXPECT_EQ(check(assets), 2);
        EXPECT_EQ(err, "farmhurdles: " + (assets / r.says).string() + "\n");
        EXPECT_EQ(out, "");
    }

    fs::remove_all(dir / "assets");
    const fs::path assets = copyOfAssets();
    edit(assets / station / "Options_L2_S3.json", [](json& o) { o["children"][1]["scale"] = {1, 0}; });
    edit(assets / station / "Hurdle_L2_S3.json", [](json& h) { h["children"][0]["scale"] = 0; });
    ASSERT_EQ(check(assets), 2) << err;
    const std::vector<std::string> faults = lines(out);
    for (const char* e : {"Level2 station 3: option 2 (Soundbox): has no area to press (150 x 0)",
                          "Level2 station 3: the hurdle's drop zone DropZone has no area (0 x 0)"})
        EXPECT_NE(std::find(faults.begin(), faults.end(), e), faults.end()) << "no fault " << e << " in:\n" << out;
}

}  // namespace
