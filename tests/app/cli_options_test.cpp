// The command line: every option, both spellings of a value, preference value kinds, and
// one clear message for each kind of bad argument.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

using fh::app::Options;
using fh::app::parseOptions;
using fh::app::UsageError;

// One argument list mixes the two spellings of a value, "--seconds 2.5" and "--wait-limit=30", so
// a change to either way of reading them shows up here. The lone "-" after --trace must be taken
// as that option's value, although it starts like an option.
TEST(CliOptions, ReadsEveryOption) {
    Options o = parseOptions({"--headless",
                              "--data-dir",
                              "/tmp/d",
                              "--scene=Level2",
                              "--seconds",
                              "2.5",
                              "--trace",
                              "-",
                              "--input",
                              "s.txt",
                              "--wait-limit=30",
                              "--verbose",
                              "--assets",
                              "a",
                              "--fixture",
                              "f.json",
                              "--screenshot",
                              "shot.png@1.5",
                              "--screenshot=odd@name.png@3",
                              "--pref",
                              "ClearLevels=2"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scene, "Level2");
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.trace, "-");
    EXPECT_EQ(o.input, "s.txt");
    EXPECT_EQ(o.waitLimit, 30);
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.fixture, "f.json");
    // The count is asserted, not just expected, because the lines below index the list: with fewer
    // entries they would read past its end. Repeating --screenshot adds an entry each time, in the
    // order given.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].file, "shot.png");
    EXPECT_EQ(o.screenshots[0].seconds, 1.5);
    EXPECT_EQ(o.screenshots[1].file, "odd@name.png");  // the last '@' splits
    // Only the count matters here; how KEY=VALUE is split and typed is covered by
    // PreferenceValuesOfDigitsAreNumbers.
    ASSERT_EQ(o.prefs.size(), 1u);
    EXPECT_FALSE(o.help);
}

// An empty argument list is valid: it must return defaults rather than throw, and the wait limit
// then stands at 120 seconds.
TEST(CliOptions, Defaults) {
    Options o = parseOptions({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.seconds);
    EXPECT_EQ(o.waitLimit, 120);
    EXPECT_TRUE(o.prefs.empty());
}

// A value is a number only when it is digits with an optional leading minus: "007" becomes 7,
// while "1.5" and a bare "-" stay text. The first '=' ends the key, so "Expr=a=b" gives key "Expr"
// and value "a=b". An empty value is allowed, and 2147483647, the largest 32-bit int, still fits.
TEST(CliOptions, PreferenceValuesOfDigitsAreNumbers) {
    struct Case {
        const char* arg;
        std::string key;
        // Comparing variants checks the kind held as well as the value, so the text "3" would not
        // pass for the number 3.
        std::variant<int, std::string> value;
    } cases[] = {
        {"ClearLevels=3", "ClearLevels", 3},
        {"PlayingStage=-4", "PlayingStage", -4},
        {"Level=007", "Level", 7},
        {"Music=ON", "Music", std::string("ON")},
        {"Speed=1.5", "Speed", std::string("1.5")},
        {"Dash=-", "Dash", std::string("-")},
        {"Name=", "Name", std::string("")},
        {"Expr=a=b", "Expr", std::string("a=b")},
        {"Big=2147483647", "Big", 2147483647},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.arg);
        Options o = parseOptions({"--pref", c.arg});
        ASSERT_EQ(o.prefs.size(), 1u);
        EXPECT_EQ(o.prefs[0].first, c.key);
        EXPECT_EQ(o.prefs[0].second, c.value);
    }
}

// Each row gives the complete message, so rewording one in the parser means changing it here too.
// A value that is absent ("--scene" as the last argument) and one that is empty ("--scene"
// followed by "") are told apart by different messages.
TEST(CliOptions, BadArgumentsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown argument \"--bogus\" (see --help)"},
        {{"level1"}, "unknown argument \"level1\" (see --help)"},
        {{"--scene"}, "--scene: needs a value (see --help)"},
        {{"--seconds", "soon"}, "--seconds: expected seconds (a number of 0 or more), got \"soon\""},
        {{"--seconds", "-1"}, "--seconds: expected seconds (a number of 0 or more), got \"-1\""},
        {{"--wait-limit=inf"}, "--wait-limit: expected seconds (a number of 0 or more), got \"inf\""},
        {{"--pref", "Music"}, "--pref: expected KEY=VALUE, got \"Music\""},
        {{"--pref", "=ON"}, "--pref: expected KEY=VALUE, got \"=ON\""},
        {{"--pref", "Big=99999999999"}, "--pref Big: number out of range: 99999999999"},
        {{"--screenshot", "shot.png"}, "--screenshot: expected FILE@SECONDS, got \"shot.png\""},
        {{"--screenshot", "shot.png@x"}, "--screenshot: expected seconds (a number of 0 or more), got \"x\""},
        {{"--headless=yes"}, "--headless: takes no value"},
        // An empty value is refused like any other bad one, whichever way it is written.
        {{"--data-dir", ""}, "--data-dir: needs a value, not an empty one (see --help)"},
        {{"--data-dir="}, "--data-dir: needs a value, not an empty one (see --help)"},
        {{"--scene", ""}, "--scene: needs a value, not an empty one (see --help)"},
        {{"--trace", ""}, "--trace: needs a value, not an empty one (see --help)"},
        {{"--input="}, "--input: needs a value, not an empty one (see --help)"},
        {{"--assets", ""}, "--assets: needs a value, not an empty one (see --help)"},
        {{"--fixture", ""}, "--fixture: needs a value, not an empty one (see --help)"},
        {{"--record-audio", ""}, "--record-audio: needs a value, not an empty one (see --help)"},
        {{"--seconds", ""}, "--seconds: needs a value, not an empty one (see --help)"},
        {{"--wait-limit="}, "--wait-limit: needs a value, not an empty one (see --help)"},
        {{"--pref", ""}, "--pref: needs a value, not an empty one (see --help)"},
        {{"--screenshot", ""}, "--screenshot: needs a value, not an empty one (see --help)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The failure line is reached only when parseOptions returns normally. It does not end the
        // test, so the remaining rows still run. Only UsageError is caught; an exception of
        // another type leaves the loop and fails the test.
        try {
            parseOptions(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            // Wrapping what() in a std::string makes this a comparison of text; two plain char
            // pointers would be compared by address.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
