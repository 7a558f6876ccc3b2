// The saved preferences: values survive a reopen, a broken file is kept aside, read-only
// runs write nothing, and a writer killed at any moment leaves a whole file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/trace.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<fs::path> brokenFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.json.broken-", 0) == 0) out.push_back(e.path());
    return out;
}

struct Store {
    fh::Trace trace;
    fh::Log log{trace};
    fh::Preferences prefs{log, trace};
};

class PrefsStore : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path file() const { return dir / "prefs.json"; }
};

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
    EXPECT_FALSE(fs::exists(dir / "nested" / "folder" / "prefs.json.tmp"));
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
    const char* broken[] = {
        "{\"ClearLevels\": 3",             // cut short
        "",                                // empty
        "[1, 2]",                          // not an object
        "{\"ClearLevels\": 1.5}",          // not a whole number
        "{\"Music\": {\"on\": true}}",     // nested
        "{\"ClearLevels\": 99999999999}",  // out of range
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
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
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

TEST_F(PrefsStore, WriterKilledAtAnyMomentLeavesAWholeFile) {
    // The child counts up, writing the counter and then a long text that ends in the
    // same number; the file must always be one of those complete states.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay(0, 2500);
    const std::string padding(3000, 'x');
    int last = 0;
    for (int round = 0; round < 200; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Store s;
            s.prefs.open(dir.string());
            int n = s.prefs.getInt("counter", 0);
            s.prefs.setString("blob",
                              padding + std::to_string(n));  // the last run may have stopped between the two
            for (int i = 0; i < 1000000; ++i) {
                s.prefs.setInt("counter", ++n);
                s.prefs.setString("blob", padding + std::to_string(n));
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(200 + delay(rng)));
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
