// Data that would hang or crash the game is refused with one line: nesting past the limit
// in any file, a scene that grows past the object limit as its prefabs are laid in, object
// trees and prefab chains too deep to build, a build order the levels cannot follow, and
// zones and picked-up buttons of no area.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/data_json.h"
#include "engine/data/build_order.h"
#include "engine/data/prefab_expander.h"
#include "loader_fixture.h"

namespace {

namespace fs = std::filesystem;

/// `depth` lists within each other, the innermost holding 1.
std::string nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

std::string refusalOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const fh::DataError& e) {
        return e.what();
    }
    return "";
}

TEST(DataLimits, NestingUpToTheLimitReadsAndPastItIsRefusedOnTheWayIn) {
    struct Case {
        std::string text;
        bool refused;
    } cases[] = {
        {nested(fh::kMaxDataNesting), false},
        {nested(fh::kMaxDataNesting + 1), true},
        {"{\"a\": " + nested(fh::kMaxDataNesting) + "}", true},  // objects count as lists do
        {std::string(200000, '['), true},                        // cut off, as a fuzzer would leave it
        {nested(200000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const std::string m = refusalOf([&] { fh::parseDataJson(c.text, "deep.json"); });
        EXPECT_EQ(m, c.refused ? "deep.json: nested deeper than 64 lists and objects" : "");
    }
}

/// An assets folder of its own, with prefabs written as they are asked for.
class Limits : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_limits_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "prefabs");
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const fs::path& file, const std::string& text) { std::ofstream(dir / file) << text; }
    /// The message the scene `objects` (a JSON list) is refused with, "" when it loads.
    std::string refusal(const std::string& objects) {
        write("scenes/Yard.json", "{\"objects\": " + objects + "}");
        fh::Engine engine;
        engine.registry().add<loader_fixture::Probe>("Probe");
        return refusalOf([&] {
            engine.scenes().loadLibraries(dir.string());
            engine.scenes().addSceneFile((dir / "scenes/Yard.json").string());
        });
    }
    std::string scene() const { return (dir / "scenes/Yard.json").string(); }
};

TEST_F(Limits, ADeepSceneIsOneLineNotACrash) {
    // 200,000 objects each the only child of the one before: 2.6 MB, far past any stack.
    std::string objects;
    for (int i = 0; i < 200000; ++i) objects += "[{\"name\": \"a\", \"children\": ";
    objects += "[]";
    for (int i = 0; i < 200000; ++i) objects += "}]";
    EXPECT_EQ(refusal(objects), scene() + ": nested deeper than 64 lists and objects");
}

TEST_F(Limits, PrefabsThatMultiplyAreStoppedAtTheObjectLimit) {
    // Ten prefabs, each one line holding ten copies of the next: 10^10 objects if laid in whole.
    for (int k = 0; k < 10; ++k) {
        std::string children;
        for (int c = 0; c < 10; ++c)
            children += std::string(c ? ", " : "") + "{\"name\": \"c" + std::to_string(c) + "\"" +
                        (k < 9 ? ", \"prefab\": \"P" + std::to_string(k + 1) + "\"" : "") + "}";
        write("prefabs/P" + std::to_string(k) + ".json", "{\"children\": [" + children + "]}");
    }
    const std::string m = refusal("[{\"name\": \"Field\", \"prefab\": \"P0\"}]");
    EXPECT_EQ(m, scene() + ": Field: more than 20000 objects in the scene once its prefabs are laid in");

    // The same count holds across a scene's top-level objects.
    std::string many = "[";
    for (size_t i = 0; i <= fh::kMaxSceneObjects; ++i) many += std::string(i ? "," : "") + "{\"name\":\"o\"}";
    EXPECT_EQ(refusal(many + "]"), scene() + ": o: more than 20000 objects in the scene once its prefabs are laid in");
    many = "[";
    for (size_t i = 0; i < fh::kMaxSceneObjects; ++i) many += std::string(i ? "," : "") + "{\"name\":\"o\"}";
    EXPECT_EQ(refusal(many + "]"), "");
}

TEST_F(Limits, TheGameStopsOnThemWithOneLineAndStatusTwo) {
    for (int k = 0; k < 10; ++k) {
        std::string children;
        for (int c = 0; c < 10; ++c)
            children += std::string(c ? ", " : "") + "{\"name\": \"c" + std::to_string(c) + "\"" +
                        (k < 9 ? ", \"prefab\": \"P" + std::to_string(k + 1) + "\"" : "") + "}";
        write("prefabs/P" + std::to_string(k) + ".json", "{\"children\": [" + children + "]}");
    }
    write("scenes/Field.json", "{\"objects\": [{\"name\": \"Field\", \"prefab\": \"P0\"}]}");
    write("scenes/Deep.json", "{\"objects\": " + nested(200000) + "}");
    for (const char* scene : {"Field", "Deep"}) {
        SCOPED_TRACE(scene);
        const fs::path file = dir / "scenes" / (std::string(scene) + ".json"), err = dir / "err";
        // Refused at once: the guard only keeps a hang from stalling the whole test run.
        const std::string cmd = "timeout 10 '" + std::string(FH_GAME_BINARY) + "' --headless --assets '" +
                                dir.string() + "' --fixture '" + file.string() + "' --data-dir '" +
                                (dir / "saves").string() + "' 2>'" + err.string() + "' </dev/null >/dev/null";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::ifstream in(err);
        std::string line, more;
        std::getline(in, line);
        EXPECT_EQ(line.rfind("farmhurdles: " + file.string() + ": ", 0), 0u) << line;
        EXPECT_FALSE(std::getline(in, more)) << more;
        EXPECT_FALSE(fs::exists(dir / "saves" / "prefs.json"));
    }
}

/// `levels` objects each the only child of the one before, the innermost with `inner`'s keys.
std::string chain(int levels, const std::string& inner = "") {
    std::string out;
    for (int i = 0; i < levels; ++i)
        out += std::string(i ? ", \"children\": [" : "") + "{\"name\": \"o\"" + (i + 1 == levels ? inner : "");
    for (int i = 0; i < levels; ++i) out += i + 1 < levels ? "}]" : "}";
    return out;
}

TEST_F(Limits, ObjectTreesAndPrefabChainsPastTheirDepthAreRefused) {
    // Each file keeps within the nesting limit; the depth comes from a prefab laid in at the
    // bottom of the scene's own tree.
    write("prefabs/Deep.json", chain(20));
    std::string m = refusal("[" + chain(20, ", \"prefab\": \"Deep\"") + "]");
    EXPECT_NE(m.find(": children: objects within objects deeper than 32"), std::string::npos) << m;
    write("prefabs/Deep.json", chain(13));  // 19 + 13: an object 32 levels down loads
    EXPECT_EQ(refusal("[" + chain(20, ", \"prefab\": \"Deep\"") + "]"), "");

    // Prefabs that are each the next one with nothing of their own.
    for (int k = 0; k < 40; ++k)
        write("prefabs/R" + std::to_string(k) + ".json", "{\"prefab\": \"R" + std::to_string(k + 1) + "\"}");
    write("prefabs/R40.json", "{}");
    m = refusal("[{\"name\": \"Top\", \"prefab\": \"R0\"}]");
    EXPECT_NE(m.find(": prefab: prefabs within prefabs deeper than 16"), std::string::npos) << m;
    write("prefabs/R15.json", "{}");  // R0 to R15, sixteen within each other, load
    EXPECT_EQ(refusal("[{\"name\": \"Top\", \"prefab\": \"R0\"}]"), "");
}

/// Marks its object as picked up by the pointer, as the game's option buttons are.
class Pickup : public fh::Behaviour {
public:
    void describe(fh::Schema& s) override { s.needsArea(); }
};

TEST_F(Limits, ZonesAndPickedUpObjectsNeedAnArea) {
    struct Case {
        const char* object;
        const char* message;  // after the scene file's name, "" when it loads
    } cases[] = {
        {R"({"name": "Drop", "zone": {"size": [440, 0]}})",
         ": Drop: zone.size: a zone needs an area (a width and a height other than 0)"},
        {R"({"name": "Drop", "zone": {"size": [0, 440], "offset": [5, 5]}})",
         ": Drop: zone.size: a zone needs an area (a width and a height other than 0)"},
        {R"({"name": "Drop", "zone": {"size": [-440, 440]}})", ""},  // drawn mirrored, it still has an area
        {R"({"name": "Drop", "zone": {}})", ""},                     // the default size
        {R"({"name": "Option", "size": [150, 0], "behaviours": [{"type": "Pickup"}]})",
         ": Option: size: Pickup needs its object to have an area (a width and a height other than 0): "
         "the pointer picks it where it is drawn"},
        {R"({"name": "Option", "behaviours": [{"type": "Pickup"}]})",
         ": Option: size: Pickup needs its object to have an area (a width and a height other than 0): "
         "the pointer picks it where it is drawn"},
        {R"({"name": "Option", "size": [150, 150], "behaviours": [{"type": "Pickup"}]})", ""},
        {R"({"name": "Label", "size": [0, 0], "behaviours": [{"type": "Probe"}]})", ""},  // asks for none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        write("scenes/Yard.json", std::string("{\"objects\": [") + c.object + "]}");
        fh::Engine engine;
        engine.registry().add<loader_fixture::Probe>("Probe");
        engine.registry().add<Pickup>("Pickup");
        const std::string m = refusalOf([&] {
            engine.scenes().loadLibraries(dir.string());
            engine.scenes().addSceneFile(scene());
        });
        EXPECT_EQ(m, *c.message ? scene() + c.message : "");
    }
}

TEST_F(Limits, TheBuildOrderKeepsTheMenusFirstAndTheLevelsInOrder) {
    const fh::BuildOrderRule rule{{"MainMenu", "LevelScene"}, "Level"};
    const std::string wanted =
        " (the build order is \"MainMenu\", \"LevelScene\", then Level1, Level2, ... in that order)";
    struct Case {
        const char* order;
        const char* message;  // after "build.json: ", "" when it reads
    } cases[] = {
        {R"(["MainMenu", "LevelScene", "Level1", "Level2", "Level3", "Level4", "Level5"])", ""},
        {R"(["MainMenu", "LevelScene", "Level1"])", ""},  // a game cut short still plays to its end
        {R"(["MainMenu", "LevelScene", "Level5", "Level2", "Level3", "Level4", "Level1"])",
         "[2]: expected \"Level1\" here, found \"Level5\""},
        {R"(["LevelScene", "MainMenu", "Level1"])", "[0]: expected \"MainMenu\", found \"LevelScene\""},
        {R"(["MainMenu", "LevelScene", "Level1", "Level3"])", "[3]: expected \"Level2\" here, found \"Level3\""},
        {R"(["MainMenu", "LevelScene", "Level1", "Credits"])", "[3]: expected \"Level2\" here, found \"Credits\""},
        {R"(["MainMenu"])", "[1]: \"LevelScene\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        write("build.json", c.order);
        const std::string file = (dir / "build.json").string();
        const std::string m = refusalOf([&] { fh::readBuildOrder(file, rule); });
        EXPECT_EQ(m, *c.message ? file + ": " + c.message + wanted : "");
        // With no rule, as for the engine's own fixtures, any order reads.
        EXPECT_EQ(refusalOf([&] { fh::readBuildOrder(file); }), "");
    }
}

}  // namespace
