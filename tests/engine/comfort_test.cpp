// Calmer play, larger text and reading aloud: the settings as the engine reads them from
// the saves, what they leave out of a frame, and where a text read aloud goes.
#include "platform/comfort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/animator_data.h"
#include "platform/animator.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/reading.h"
#include "platform/scene_object.h"

namespace fh {
namespace {

// What comfort() returns, the system's reduced motion and the voice belong to no engine, so they
// outlive a test and the fixture puts them back when it ends. A test saves a setting through
// set(), then checks comfort(), what an animator or draw list makes of it, or where a spoken text
// arrived.
class ComfortTest : public ::testing::Test {
protected:
    ComfortTest() {
        engine.trace().setListener([this](std::string_view name, const auto& fields) {
            if (name == "say") said.push_back(fields.at(0).second);
        });
    }
    // The system flag is cleared before the refresh, because the refresh falls back on it when
    // nothing is saved. Reading the prefs of a new engine then brings back the defaults.
    ~ComfortTest() override {
        setSystemReducedMotion(false);
        setVoice(nullptr);
        refreshComfort(Engine().prefs());
    }
    // comfort() takes no engine, so the refresh is what carries the saved value over to it.
    void set(const char* key, const char* value) {
        engine.prefs().setString(key, value);
        refreshComfort(engine.prefs());
    }

    Engine engine;
    std::vector<std::string> said;  ///< "say" events traced
};

TEST_F(ComfortTest, SavedSettingsWinAndCalmMotionFollowsTheSystemUntilSaved) {
    struct Case {
        bool system;
        const char* saved;  ///< "ReducedMotion", nullptr for none
        bool reduced;
    };
    // With nothing saved the system decides, so true gives true. A saved "OFF" beats a system that
    // asks for calm, and "ON" needs no system flag. "yes" does not count as "ON".
    const Case cases[] = {{false, nullptr, false}, {true, nullptr, true}, {true, "OFF", false},
                          {false, "ON", true},     {true, "ON", true},    {false, "yes", false}};
    for (const Case& c : cases) {
        // A new engine for each case keeps one row's saved value out of the next, so the rows may
        // stand in any order.
        Engine fresh;
        setSystemReducedMotion(c.system);
        if (c.saved) fresh.prefs().setString("ReducedMotion", c.saved);
        refreshComfort(fresh.prefs());
        EXPECT_EQ(comfort().reducedMotion, c.reduced) << c.system << " " << (c.saved ? c.saved : "-");
    }

    // The last refresh read an engine with neither of these two settings saved, so these are the
    // defaults.
    EXPECT_EQ(comfort().textScale, 1);
    EXPECT_FALSE(comfort().reading);
    set("LargeText", "ON");
    set("Reading", "ON");
    EXPECT_EQ(comfort().textScale, kLargeTextScale);
    EXPECT_TRUE(comfort().reading);
    set("LargeText", "OFF");
    EXPECT_EQ(comfort().textScale, 1);
}

TEST_F(ComfortTest, CalmMotionDropsOnlyWhatIsMarkedScreenWide) {
    // One track and one prop are marked screen-wide and one of each is not, so both kinds are
    // tested in the same clip. Each track has a single key, which makes its value the same at
    // whatever time it is read.
    auto controller = parseAnimatorController(R"({
        "entry": "Cheer",
        "states": {"Cheer": {"duration": 1, "tracks": [
            {"property": "offsetX", "keys": [[0, 40]], "screenWide": true},
            {"property": "offsetY", "keys": [[0, 10]]}],
          "props": [{"picture": "✨", "count": 4, "screenWide": true}, {"picture": "💨"}]}}
    })", "Cheer.json");
    for (bool reduced : {false, true}) {
        set("ReducedMotion", reduced ? "ON" : "OFF");
        SceneObject panel{engine, "Panel"};
        Animator a(panel, controller);
        a.advance(0.1f);
        int sparkles = 0, puffs = 0;
        // Props that are no longer alive may still be in the list, so they are skipped before
        // counting.
        for (const Animator::Prop& p : a.props())
            if (p.alive) (p.spawn->picture == "💨" ? puffs : sparkles)++;
        EXPECT_EQ(sparkles, reduced ? 0 : 4) << reduced;
        EXPECT_EQ(puffs, 1) << reduced;
        EXPECT_EQ(panel.animated.offset.x, reduced ? 0 : 40) << reduced;
        EXPECT_EQ(panel.animated.offset.y, 10) << reduced;
    }
}

TEST_F(ComfortTest, LargerTextGrowsLabelsNotPictures) {
    DrawList list;
    list.items.resize(2);
    list.items[0].kind = Graphic::Kind::Text;
    list.items[0].fontSize = 40;
    list.items[1].kind = Graphic::Kind::Emoji;
    list.items[1].fontSize = 80;
    // At scale 1 this leaves 40 as it is. Sizes are changed in place, so the second call starts
    // from 40 and the expected value holds the scale once.
    scaleTexts(list);
    EXPECT_EQ(list.items[0].fontSize, 40);
    set("LargeText", "ON");
    scaleTexts(list);
    EXPECT_FLOAT_EQ(list.items[0].fontSize, 40 * kLargeTextScale);
    EXPECT_EQ(list.items[1].fontSize, 80);
}

// Kept outside the fixture so that the voice below can be a lambda without captures. It outlives
// the test, which therefore clears it first.
std::vector<std::pair<std::string, bool>> voiced;

TEST_F(ComfortTest, ReadAloudReachesTheLogAlwaysAndTheTraceOnlyWhileReadingIsOn) {
    voiced.clear();
    setVoice([](const std::string& text, bool reading) { voiced.emplace_back(text, reading); });
    readAloud(engine, "Paused");
    set("Reading", "ON");
    readAloud(engine, "Well done!");
    readAloud(engine, "");  // nothing to say
    // Comparing whole lists also shows that the empty text reached none of the three places.
    EXPECT_EQ(engine.log().said(), (std::vector<std::string>{"Paused", "Well done!"}));
    EXPECT_EQ(said, (std::vector<std::string>{"Well done!"}));
    EXPECT_EQ(voiced, (std::vector<std::pair<std::string, bool>>{{"Paused", false}, {"Well done!", true}}));
    // Never a log line: the traces of a run that does not read stay as they were.
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(ComfortTest, APanelsMessageIsItsOwnTextsNotItsControlsLabels) {
    SceneObject panel{engine, "FailPanel"};
    // The parent owns the new object; the pointer returned is only for further changes, such as
    // switching it off.
    auto text = [&](SceneObject& parent, const char* name, const char* words) {
        SceneObject* o = parent.addChild(std::make_unique<SceneObject>(engine, name));
        o->graphic = std::make_unique<Graphic>();
        o->graphic->kind = Graphic::Kind::Text;
        o->graphic->text = words;
        return o;
    };
    text(panel, "Title", "Oops! That didn't work.");
    SceneObject* button = panel.addChild(std::make_unique<SceneObject>(engine, "Continue"));
    button->button = std::make_unique<Button>();
    text(*button, "Label", "Continue");
    text(panel, "Sub", "Try again with another object.");
    text(panel, "Gone", "Not shown")->setActive(false);
    EXPECT_EQ(panelMessage(panel), "Oops! That didn't work. Try again with another object.");
}

}  // namespace
}  // namespace fh
