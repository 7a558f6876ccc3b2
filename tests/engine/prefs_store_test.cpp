// The saved preferences: values survive a reopen, a broken file is kept aside, a value of
// the wrong type costs only its key, read-only runs write nothing, a frame's changes are
// saved together, two copies of the game on one folder keep each other's progress, and a
// writer killed at any moment leaves a whole file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <variant>

#include "prefs_fixture.h"

namespace {

using namespace prefs_fixture;

TEST_F(PrefsStore, ValuesSurviveAReopen) {
    const std::pair<const char*, int> ints[] = {
        {"ClearLevels", 3}, {"Negative", -7}, {"Max", INT_MAX}, {"Min", INT_MIN}};
    const std::pair<const char*, const char*> texts[] = {
        {"Music", "ON"}, {"Empty", ""}, {"Quoted", "say \"moo\"\\\n\ttab"}, {"Emoji", "🐄🚜"}};
    {
        Store s;
        s.prefs.open((dir / "nested" / "folder").string());  // created on the first write
        for (auto& [k, v] : ints) s.prefs.setInt(k, v);
        for (auto& [k, v] : texts) s.prefs.setString(k, v);
        s.prefs.setInt("ClearLevels", 4);  // a later write replaces the value
    }
    Store s;
    s.prefs.open((dir / "nested" / "folder").string());
    for (auto& [k, v] : ints) EXPECT_EQ(s.prefs.getInt(k, 0), std::string(k) == "ClearLevels" ? 4 : v) << k;
    for (auto& [k, v] : texts) EXPECT_EQ(s.prefs.getString(k, "?"), v) << k;
    // A key of the other kind, or an absent one, reads as the caller's default.
    EXPECT_EQ(s.prefs.getInt("Music", 9), 9);
    EXPECT_EQ(s.prefs.getString("ClearLevels", "none"), "none");
    EXPECT_EQ(s.prefs.getInt("PlayingStage", -1), -1);
    EXPECT_TRUE(tempFiles(dir / "nested" / "folder").empty());
    EXPECT_TRUE(s.log.lines().empty());
}

TEST_F(PrefsStore, EverySetIsTraced) {
    Store s;
    std::vector<std::string> seen;
    s.trace.setListener([&](std::string_view e, const auto& fields) {
        std::string line(e);
        for (auto& [k, v] : fields) line += " " + k + "=" + v;
        seen.push_back(line);
    });
    s.prefs.open(dir.string());
    s.prefs.setInt("PlayingLevel", 2);
    s.prefs.setString("Sound", "OFF");
    EXPECT_EQ(seen, (std::vector<std::string>{"pref key=PlayingLevel value=2", "pref key=Sound value=OFF"}));
}

TEST_F(PrefsStore, BrokenFileIsKeptAsideAndTheGameStartsFromDefaults) {
    // A value of the wrong type is not a broken file: see WrongTypedValuesDropOnlyTheirKey.
    const char* broken[] = {
        "{\"ClearLevels\": 3",             // cut short
        "",                                // empty
        "[1, 2]",                          // not an object
        "\"ClearLevels\"",                 // not an object either
        "{\"ClearLevels\": 3} 4",          // something after the object
        "\x89PNG\r\n\x1a\n",               // some other file
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        fs::remove_all(dir);
        fs::create_directories(dir);
        spit(file(), text);
        Store s;
        s.prefs.open(dir.string());
        EXPECT_FALSE(s.prefs.has("ClearLevels"));
        EXPECT_FALSE(fs::exists(file()));
        auto aside = brokenFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(slurp(aside[0]), text);  // kept byte for byte
        EXPECT_EQ(s.log.lines().size(), 1u);
        // The game goes on saving into a fresh file.
        s.prefs.setInt("ClearLevels", 1);
        EXPECT_EQ(fh::Preferences::parse(slurp(file())).at("ClearLevels"), fh::Preferences::Value(1));
    }
}

TEST_F(PrefsStore, AFolderInThePlaceOfTheFileIsMovedAsideAndNamedSo) {
    fs::create_directories(file() / "inside");
    Store s;
    s.prefs.open(dir.string());
    ASSERT_EQ(s.log.lines().size(), 1u);
    EXPECT_NE(s.log.lines()[0].find("is a folder"), std::string::npos) << s.log.lines()[0];
    ASSERT_EQ(brokenFiles(dir).size(), 1u);
    EXPECT_TRUE(fs::exists(brokenFiles(dir)[0] / "inside"));  // moved whole, nothing lost
    s.prefs.setInt("ClearLevels", 2);
    EXPECT_EQ(fh::Preferences::parse(slurp(file())).at("ClearLevels"), fh::Preferences::Value(2));
}

TEST_F(PrefsStore, AnEarlierBrokenFileIsNeverOverwritten) {
    for (int i = 0; i < 3; ++i) {
        spit(file(), "broken " + std::to_string(i));
        Store s;
        s.prefs.open(dir.string());
    }
    auto aside = brokenFiles(dir);
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (auto& p : aside) contents.insert(slurp(p));
    EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(PrefsStore, ReadOnlyStoreWritesNothing) {
    spit(file(), "{not json");
    Store s;
    s.prefs.setReadOnly(true);
    s.prefs.open(dir.string());
    s.prefs.setInt("ClearLevels", 5);
    EXPECT_EQ(s.prefs.getInt("ClearLevels", 0), 5);  // still kept in memory
    EXPECT_EQ(slurp(file()), "{not json");           // the broken file is left as it is
    EXPECT_TRUE(brokenFiles(dir).empty());
    EXPECT_TRUE(tempFiles(dir).empty());
}

TEST_F(PrefsStore, AFolderThatCannotBeWrittenIsReportedOnceAndTheGameGoesOn) {
    fs::remove_all(dir);
    spit(dir, "a file where the save folder should be");
    Store s;
    s.prefs.open(dir.string());
    for (int i = 1; i <= 5; ++i) s.prefs.setInt("ClearLevels", i);
    EXPECT_EQ(s.prefs.getInt("ClearLevels", 0), 5);  // kept in memory
    ASSERT_EQ(s.log.lines().size(), 1u);
    EXPECT_NE(s.log.lines()[0].find("not saved"), std::string::npos) << s.log.lines()[0];
    // Once the folder can be written, the next set saves everything, and the log says so.
    fs::remove(dir);
    fs::create_directories(dir);
    s.prefs.setString("Music", "OFF");
    const auto saved = fh::Preferences::parse(slurp(file()));
    EXPECT_EQ(saved.at("ClearLevels"), fh::Preferences::Value(5));
    EXPECT_EQ(s.log.lines().size(), 2u);
}

TEST_F(PrefsStore, AValueOfTheWrongTypeCostsOnlyItsKey) {
    using Expect = std::vector<std::pair<const char*, fh::Preferences::Value>>;
    struct Case {
        const char* text;
        Expect loaded;
        const char* dropped;  ///< the key the one log line names; nullptr: no log line
    };
    const Case cases[] = {
        {R"({"ClearLevels": 3.0, "Music": "OFF"})", {{"Music", "OFF"}}, "ClearLevels"},
        {R"({"PlayingLevel": 1.5, "ClearLevels": 2})", {{"ClearLevels", 2}}, "PlayingLevel"},
        {R"({"Sound": true, "PlayingStage": 3})", {{"PlayingStage", 3}}, "Sound"},
        {R"({"Sound": null, "Music": "ON"})", {{"Music", "ON"}}, "Sound"},
        {R"({"Music": {"on": true}, "Sound": "OFF"})", {{"Sound", "OFF"}}, "Music"},
        {R"({"Music": ["ON"], "ClearLevels": 1})", {{"ClearLevels", 1}}, "Music"},
        {R"({"ClearLevels": 99999999999, "Sound": "ON"})", {{"Sound", "ON"}}, "ClearLevels"},
        {R"({"PlayingLevel": -99999999999, "Sound": "ON"})", {{"Sound", "ON"}}, "PlayingLevel"},
        // A save that locks level 1 would leave nothing to play; other odd values stay.
        {R"({"ClearLevels": -1, "PlayingLevel": -3, "PlayingStage": 99})",
         {{"ClearLevels", 0}, {"PlayingLevel", -3}, {"PlayingStage", 99}},
         nullptr},
        {R"({"ClearLevels": -2147483648})", {{"ClearLevels", 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(dir);
        fs::create_directories(dir);
        spit(file(), c.text);
        Store s;
        s.prefs.open(dir.string());
        for (auto& [key, value] : c.loaded) {
            if (auto* i = std::get_if<int>(&value))
                EXPECT_EQ(s.prefs.getInt(key, 12345), *i) << key;
            else
                EXPECT_EQ(s.prefs.getString(key, "?"), std::get<std::string>(value)) << key;
        }
        if (c.dropped) {
            EXPECT_FALSE(s.prefs.has(c.dropped));
            ASSERT_EQ(s.log.lines().size(), 1u);
            EXPECT_NE(s.log.lines()[0].find(std::string("\"") + c.dropped + "\""), std::string::npos)
                << s.log.lines()[0];
        } else {
            EXPECT_TRUE(s.log.lines().empty());
        }
        EXPECT_EQ(slurp(file()), c.text);  // not a broken file: left where it is
        EXPECT_TRUE(brokenFiles(dir).empty());
    }
}

TEST_F(PrefsStore, AFramesChangesAreSavedTogetherWhenItEnds) {
    const std::string before = R"({"ClearLevels": 0, "PlayingLevel": 1, "PlayingStage": 4})";
    spit(file(), before);
    Store s;
    int traced = 0;
    s.trace.setListener([&](std::string_view e, const auto&) { traced += e == "pref"; });
    s.prefs.open(dir.string());
    {
        fh::Preferences::FrameGroup frame(s.prefs);
        s.prefs.setInt("PlayingLevel", 1);
        s.prefs.setInt("PlayingStage", 5);
        {
            fh::Preferences::FrameGroup inner(s.prefs);  // only the outermost saves
            s.prefs.setInt("ClearLevels", 1);
        }
        EXPECT_EQ(slurp(file()), before);
        EXPECT_EQ(s.prefs.getInt("PlayingStage", 0), 5);  // the game sees its change at once
        EXPECT_EQ(traced, 3);                             // and every set is traced as it is made
    }
    EXPECT_EQ(saved(), (Values{{"ClearLevels", 1}, {"PlayingLevel", 1}, {"PlayingStage", 5}}));

    // A frame cut short by an exception saves nothing of it.
    try {
        fh::Preferences::FrameGroup frame(s.prefs);
        s.prefs.setInt("PlayingStage", 0);
        throw std::runtime_error("a behaviour failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(std::get<int>(saved().at("PlayingStage")), 5);
}

TEST_F(PrefsStore, AFrameWhoseSaveFailsIsSavedWholeByTheNextOne) {
    // Each step of a save that can fail; the frame's changes stay pending, all of them.
    const char* steps[] = {"lock", "open", "create", "write", "sync", "rename"};
    const std::string before = R"({"ClearLevels": 1, "PlayingLevel": 1, "PlayingStage": 5})";
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        fs::remove_all(dir);
        fs::create_directories(dir);
        spit(file(), before);
        Store s;
        s.prefs.open(dir.string());
        fh::Preferences::setFaultHook([&](std::string_view at) { return at == step ? EIO : 0; });
        {
            fh::Preferences::FrameGroup frame(s.prefs);
            s.prefs.setInt("PlayingLevel", 2);
            s.prefs.setInt("PlayingStage", 0);
        }
        fh::Preferences::setFaultHook({});
        EXPECT_EQ(slurp(file()), before);
        EXPECT_TRUE(tempFiles(dir).empty());
        ASSERT_EQ(s.log.lines().size(), 1u);
        EXPECT_NE(s.log.lines()[0].find("not saved"), std::string::npos) << s.log.lines()[0];
        {
            fh::Preferences::FrameGroup frame(s.prefs);
            s.prefs.setString("Music", "OFF");
        }
        EXPECT_EQ(saved(), (Values{{"ClearLevels", 1}, {"Music", "OFF"}, {"PlayingLevel", 2}, {"PlayingStage", 0}}));
        EXPECT_EQ(s.log.lines().size(), 2u);  // "works again"
    }
}

TEST_F(PrefsStore, TwoCopiesOnOneFolderKeepEachOthersProgress) {
    struct Set {
        int copy;  ///< 0 or 1: which copy of the game sets it
        const char* key;
        fh::Preferences::Value value;
    };
    struct Case {
        const char* what;
        const char* before;  ///< the file both copies start from
        std::vector<Set> sets;
        Values after;
    };
    const Case cases[] = {
        {"what the other did not change is not written back",
         "{}",
         {{0, "ClearLevels", 3}, {0, "PlayingLevel", 3}, {1, "Music", "OFF"}},
         {{"ClearLevels", 3}, {"Music", "OFF"}, {"PlayingLevel", 3}}},
        {"levels the other cleared meanwhile stay cleared",
         R"({"ClearLevels": 1})",
         {{0, "ClearLevels", 4}, {1, "ClearLevels", 2}},
         {{"ClearLevels", 4}}},
        {"a key the other set first is not lost",
         "{}",
         {{0, "ClearLevels", 2}, {1, "PlayingStage", 1}, {0, "Sound", "OFF"}},
         {{"ClearLevels", 2}, {"PlayingStage", 1}, {"Sound", "OFF"}}},
        {"the resume point is the one saved last",
         R"({"PlayingLevel": 1, "PlayingStage": 2})",
         {{0, "PlayingLevel", 3}, {0, "PlayingStage", 0}, {1, "PlayingStage", 4}},
         {{"PlayingLevel", 3}, {"PlayingStage", 4}}},
        {"a copy may lower what nobody else changed",
         R"({"ClearLevels": 3})",
         {{1, "ClearLevels", 1}},
         {{"ClearLevels", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        spit(file(), c.before);
        Store copies[2];
        for (auto& copy : copies) copy.prefs.open(dir.string());
        for (const Set& set : c.sets) {
            if (auto* i = std::get_if<int>(&set.value))
                copies[set.copy].prefs.setInt(set.key, *i);
            else
                copies[set.copy].prefs.setString(set.key, std::get<std::string>(set.value));
        }
        EXPECT_EQ(saved(), c.after);
        // The copy that saved last now plays on with what the file holds.
        const fh::Preferences& last = copies[c.sets.back().copy].prefs;
        for (auto& [key, value] : c.after) {
            if (auto* i = std::get_if<int>(&value))
                EXPECT_EQ(last.getInt(key, -100), *i) << key;
            else
                EXPECT_EQ(last.getString(key, "?"), std::get<std::string>(value)) << key;
        }
        EXPECT_TRUE(tempFiles(dir).empty());
    }
}

TEST_F(PrefsStore, WriterKilledAtAnyMomentLeavesAWholeFile) {
    // The child counts up, writing the counter and then a long text that ends in the
    // same number; the file must always be one of those complete states. The kills are
    // spread over the first few saves after the child has loaded the store, however long
    // a save takes on this build and disk.
    const std::string padding(3000, 'x');
    double saveSeconds = 0;
    {
        Store s;
        s.prefs.open((dir / "timing").string());
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) s.prefs.setString("blob", padding + std::to_string(i));
        saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20;
    }
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> delay(0.2 * saveSeconds, 4 * saveSeconds);
    int last = 0;
    for (int round = 0; round < 200; ++round) {
        int loaded[2];
        ASSERT_EQ(pipe(loaded), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(loaded[0]);
            Store s;
            s.prefs.open(dir.string());
            if (write(loaded[1], "!", 1) != 1) _exit(1);
            int n = s.prefs.getInt("counter", 0);
            s.prefs.setString("blob",
                              padding + std::to_string(n));  // the last run may have stopped between the two
            for (int i = 0; i < 1000000; ++i) {
                s.prefs.setInt("counter", ++n);
                s.prefs.setString("blob", padding + std::to_string(n));
            }
            _exit(0);
        }
        close(loaded[1]);
        char ready = 0;
        ASSERT_EQ(read(loaded[0], &ready, 1), 1);
        close(loaded[0]);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        if (!fs::exists(file())) {
            ASSERT_EQ(last, 0) << "the file vanished after round " << round;
            continue;
        }
        std::map<std::string, fh::Preferences::Value> values;
        ASSERT_NO_THROW(values = fh::Preferences::parse(slurp(file()))) << "round " << round;
        int counter = values.count("counter") ? std::get<int>(values.at("counter")) : 0;
        EXPECT_GE(counter, last) << "a saved value went back, round " << round;
        if (values.count("blob")) {
            std::string blob = std::get<std::string>(values.at("blob"));
            ASSERT_EQ(blob.rfind(padding, 0), 0u);
            int inBlob = std::stoi(blob.substr(padding.size()));
            EXPECT_TRUE(inBlob == counter || inBlob == counter - 1) << counter << " vs " << inBlob;
        }
        last = counter;
    }
    EXPECT_GT(last, 0);
    EXPECT_TRUE(brokenFiles(dir).empty());
}

}  // namespace
