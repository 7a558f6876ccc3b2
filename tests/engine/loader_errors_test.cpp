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

TEST(LoaderErrors, MissingBuildOrderIsAFault) {
    fh::Engine engine;
    std::string dir = kFixtures + "/broken";  // has scene files but no scenes/build.json
    try {
        engine.scenes().loadAssets(dir);
        FAIL() << "loaded without a build order";
    } catch (const fh::DataError& e) {
        EXPECT_EQ(std::string(e.what()), dir + "/scenes/build.json: cannot be read");
    }
}

}  // namespace
