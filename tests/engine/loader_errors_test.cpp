// Every kind of bad scene data is refused with one line naming the file, the object path
// and the field, before anything of the scene exists.
#include <gtest/gtest.h>

#include "loader_fixture.h"

namespace {

using loader_fixture::FixtureEngine;
using loader_fixture::kFixtures;

struct BrokenCase {
    const char* file;     // under tests/fixtures/broken/
    const char* message;  // after "<file>: "
};

const BrokenCase kBroken[] = {
    {"unknown_type", "Yard/Gate: behaviours[0].type: unknown behaviour type \"NoSuchController\""},
    {"unknown_key", "Yard/Gate: colour: unknown key"},
    {"unknown_graphic_key", "Gate: graphic.colour: unknown key"},
    {"control_in_key", "Sky: graphic.k\\n2: unknown key"},  // the key's line break, escaped
    {"bad_colour", "Gate: graphic.color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#12345\""},
    {"bad_content", "Bar: scrollbar.content: no object \"Yard/Missing\""},
    {"bad_handle", "Bar: scrollbar.handle: no child \"Thumb\""},
    {"unknown_prefab", "Yard/Gate: prefab: no prefab \"Barn\" in prefabs/"},
    {"unknown_animator", "Gate: animator: no animator \"Wobble\" in animators/"},
    {"binding_no_type", "Menu/Play: button.onClick: no behaviour type \"NoSuchController\""},
    {"binding_no_op", "Gate: button.onClick: \"Probe\" has no operation \"Open\""},
    {"binding_unknown_op", "Gate: toggle.onChange: no behaviour type has an operation \"Open\""},
    {"no_name", "Yard: name: every object needs a name"},
    {"unknown_field", "Yard/Gate: behaviours[0].cont: unknown field"},
    {"wrong_value", "Gate: behaviours[0].count: expected a whole number, found text"},
    {"bad_reference", "HUD/Option1: behaviours[0].target: no object \"HUD/X\""},
    {"bad_list_reference", "Gate: behaviours[0].list[1]: no object \"Nowhere\""},
    {"missing_component", "Gate: behaviours[0].anim: object \"Gate\" has no animator"},
    {"wrong_behaviour", "Gate: behaviours[0].peer: object \"Post\" lacks the behaviour this field wants"},
    {"unknown_clip", "Gate: behaviours[0].clips[1]: unknown sound \"moo2\""},
    {"unknown_channel", "Gate: behaviours[0].channel: unknown channel \"voices\" (music or effects)"},
};

TEST(LoaderErrors, EachFaultIsOneLineNamingFilePathAndField) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.file);
        FixtureEngine f;
        std::string file = kFixtures + "/broken/" + c.file + ".json";
        EXPECT_EQ(f.refusal(file), file + ": " + c.message);
        // A refused scene does not join the build order.
        EXPECT_EQ(f.engine.scenes().position(c.file), -1);
        EXPECT_TRUE(f.engine.root().children().empty());
    }
}

TEST(LoaderErrors, BrokenJsonNamesTheFile) {
    // A syntax error, and a number too large for the reader (which it reports differently).
    for (const char* name : {"not_json", "number_overflow"}) {
        FixtureEngine f;
        std::string file = kFixtures + "/broken/" + name + ".json";
        std::string m = f.refusal(file);
        EXPECT_EQ(m.rfind(file + ": not valid JSON", 0), 0u) << m;
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    }
}

TEST(LoaderErrors, PrefabThatContainsItselfIsRefusedInThePrefabsFile) {
    FixtureEngine f;
    std::string m = f.refusal(kFixtures + "/broken/prefab_cycle.json");
    EXPECT_EQ(m,
              kFixtures + "/assets/prefabs/Loop.json: Loop/Inner: prefab: prefab \"Loop\" contains itself");
}

// A level scene's stations: a fault in a station's own data names the station's file (or
// folder); the scene's own faults still name the scene.
struct StationCase {
    const char* scene;    // tests/fixtures/broken/stations/<scene>/scenes/<scene>.json
    const char* named;    // the file or folder the message names, within the scene's folder
    const char* message;  // after "<named>: "
};

const StationCase kBrokenStations[] = {
    {"unknown_key", "stations/S1_Gate/station.json", "Yard/Gate: colour: unknown key"},
    {"unknown_prefab", "stations/S1_Gate/station.json", "Yard/Gate: prefab: no prefab \"Barn\" in prefabs/"},
    // A fault under an object the station brings, here in what it sets over a prefab.
    {"prefab_field", "stations/S1_Box/station.json",
     "Box: behaviours[0].count: expected a whole number, found text"},
    {"not_objects", "stations/S1_Gate/station.json", "things: unknown key"},
    {"no_file", "stations/S1_Gate/station.json", "cannot be read"},
    {"folder_name", "stations/Gate", "a station folder is named S<number>_<Name>"},
    {"twice", "stations/S1_Gate", "station 1 is also {dir}/stations/S01_Pond"},
    {"scene_fault", "scenes/scene_fault.json", "Yard: colour: unknown key"},
};

TEST(LoaderErrors, StationFaultsNameTheStationsOwnFile) {
    for (const StationCase& c : kBrokenStations) {
        SCOPED_TRACE(c.scene);
        FixtureEngine f;
        const std::string dir = kFixtures + "/broken/stations/" + c.scene;
        std::string message = c.message;
        if (auto at = message.find("{dir}"); at != std::string::npos) message.replace(at, 5, dir);
        EXPECT_EQ(f.refusal(dir + "/scenes/" + c.scene + ".json"), dir + "/" + c.named + ": " + message);
        EXPECT_EQ(f.engine.scenes().position(c.scene), -1);
    }
}

TEST(LoaderErrors, FaultsOfTheAssetsFolderAsAWhole) {
    struct Case {
        const char* dir;      // under tests/fixtures/
        const char* named;    // within it
        const char* message;  // after "<named>: "
    } cases[] = {
        // Has scene files but no build order.
        {"broken", "build.json", "cannot be read"},
        {"broken_assets/missing_scene", "build.json",
         "[1]: no scene \"Barn\" (Barn.json in a scenes/ folder)"},
        // A name is one file: two prefabs named alike would make "prefab": "Crate" mean either.
        {"broken_assets/twice", "b/prefabs/Crate.json",
         "prefab \"Crate\" is also {dir}/a/prefabs/Crate.json"},
        // Scenes are read side by side, yet of two faulty ones the first in the build order
        // is the one named, though the later one's broken JSON is likely found sooner.
        {"broken_assets/two_faults", "scenes/Yard.json", "Gate: colour: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        fh::Engine engine;
        const std::string dir = kFixtures + "/" + c.dir;
        std::string message = c.message;
        if (auto at = message.find("{dir}"); at != std::string::npos) message.replace(at, 5, dir);
        try {
            engine.scenes().loadAssets(dir);
            ADD_FAILURE() << "loaded";
        } catch (const fh::DataError& e) {
            EXPECT_EQ(std::string(e.what()), dir + "/" + c.named + ": " + message);
        }
        EXPECT_TRUE(engine.scenes().buildOrder().empty());
    }
}

}  // namespace
