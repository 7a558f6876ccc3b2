// The farmhurdles executable from outside: exit statuses, one-line messages on stderr,
// preferences untouched after bad data, --pref and --trace on a small fixture scene.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "loader_fixture.h"

namespace {

namespace fs = std::filesystem;
using loader_fixture::kAssets;
using loader_fixture::kFixtures;

// A file that cannot be opened reads as an empty string, so a caller that must tell missing from
// empty has to check that itself.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Wraps an argument in single quotes so that the shell passes it on unchanged. A quote inside
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// argument becomes '', which still reaches the game as an argument.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Each test gets its own temporary folder holding the saves, the script, the trace and the
// captured output, so tests share no state. Within a test the folder stays, which lets a second
// run find what the first one saved.
class GameBinary : public ::testing::Test {
protected:
    fs::path dir;
    std::string out, err;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_cli_XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, which is why the template is a
        // modifiable string and dir is set only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Only names the folder without creating it, so a test can tell whether the game wrote
    // anything there.
    fs::path saves() const { return dir / "saves"; }

    /// Runs the game with `args`; returns its exit status, with stdout and stderr kept.
    int run(const std::vector<std::string>& args) {
        std::string cmd = quote(FH_GAME_BINARY);
        for (auto& a : args) cmd += " " + quote(a);
        // Reading from /dev/null gives the game end of input at once instead of the terminal. Both
        // output files are overwritten by every run, so out and err describe the latest run only.
        cmd += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string()) + " </dev/null";
        int status = std::system(cmd.c_str());
        out = slurp(dir / "out");
        err = slurp(dir / "err");
        // std::system returns a wait status, not the exit code, so it has to be unpacked. -1
        // stands for a shell that did not exit normally and matches no status the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> fixture(const std::string& file, std::vector<std::string> more = {}) {
        std::vector<std::string> a = {"--headless", "--assets",   kAssets,         "--fixture",
                                      file,         "--data-dir", saves().string()};
        // The extra arguments come last, after the fixture's own --data-dir, so a case can give
        // that option a second time, as the one with an empty value does.
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // Every call overwrites the same play.txt, so a script lasts until the next call. The file
    // name also appears in the expected messages ("play.txt:2: ..."). The temporary stream is
    // closed at the end of its statement, so the text is on disk before the game starts.
    std::string script(const std::string& text) {
        std::string file = (dir / "play.txt").string();
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(GameBinary, BadDataExitsTwoWithOneLineAndSavesNothing) {
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"unknown_type", "Yard/Gate: behaviours[0].type: unknown behaviour type \"NoSuchController\""},
        {"unknown_key", "Yard/Gate: colour: unknown key"},
        {"bad_content", "Bar: scrollbar.content: no object \"Yard/Missing\""},
        {"unknown_prefab", "Yard/Gate: prefab: no prefab \"Barn\" in prefabs/"},
        {"binding_no_type", "Menu/Play: button.onClick: no behaviour type \"NoSuchController\""},
        {"not_json", "not valid JSON"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string file = kFixtures + "/broken/" + c.file + ".json";
        // --pref gives the run something to save: without it, a missing prefs.json would not show
        // that the bad data stopped the run before saving.
        EXPECT_EQ(run(fixture(file, {"--pref", "Music=OFF", "--seconds", "1"})), 2);
        // rfind with position 0 can match only at the start, so this asks whether stderr begins
        // with the program name and the file at fault.
        EXPECT_EQ(err.rfind("farmhurdles: " + file + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(saves() / "prefs.json"));
    }
}

TEST_F(GameBinary, PrefsAreSavedBeforeTheFirstSceneStarts) {
    std::string trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(run(fixture(kAssets + "/scenes/Plain.json", {"--seconds", "0.5", "--pref", "ClearLevels=3",
                                                           "--pref", "Music=OFF", "--trace", trace})),
              0)
        << err;
    // Reading the file back through Preferences checks the kinds too: 3 must return as a number
    // and "OFF" as text.
    auto saved = fh::Preferences::parse(slurp(saves() / "prefs.json"));
    EXPECT_EQ(saved.at("ClearLevels"), fh::Preferences::Value(3));
    EXPECT_EQ(saved.at("Music"), fh::Preferences::Value(std::string("OFF")));
    std::string t = slurp(trace);
    size_t pref = t.find("\"event\":\"pref\""), scene = t.find("\"event\":\"scene\"");
    // Both positions must be known to exist before they are compared: npos is the largest size_t,
    // so a trace without a scene event would otherwise satisfy pref < scene.
    ASSERT_NE(pref, std::string::npos) << t;
    ASSERT_NE(scene, std::string::npos) << t;
    EXPECT_LT(pref, scene);
    EXPECT_NE(t.find("\"name\":\"Plain\""), std::string::npos);
}

// The statuses separate two kinds of failure: 3 for a script that fails while playing, 2 for one
// with a command the game does not know. The number after play.txt is the script line, so the tap
// on the second line is reported as play.txt:2.
TEST_F(GameBinary, ScriptsEndTheRunAndTheirFailuresExitThree) {
    struct Case {
        const char* script;
        int status;
        const char* says;
    } cases[] = {
        {"wait-for scene name=Plain\nwait 0.2\nquit\n", 0, ""},
        {"wait 0.1\n", 0, ""},  // the end of the script ends the run
        {"wait 0.1\ntap PlayButton\n", 3, "play.txt:2: no visible control to tap bound to \"PlayButton\""},
        {"wait-for scene name=Elsewhere\n", 3, "play.txt:1: no \"scene name=Elsewhere\" event within 0.5 s"},
        {"hop\n", 2, "play.txt:1: unknown command \"hop\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        // No --seconds is given, so the script decides when the run ends. The 0.5 passed as
        // --wait-limit is the same figure the "within 0.5 s" message must quote.
        EXPECT_EQ(run(fixture(kAssets + "/scenes/Plain.json",
                              {"--input", script(c.script), "--wait-limit", "0.5"})),
                  c.status)
            << err;
        // An empty `says` is found at position 0 of any text, so the rows that succeed put no
        // condition on stderr.
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST_F(GameBinary, BadArgumentsAndUnknownScenesExitTwo) {
    EXPECT_EQ(run({"--headless", "--frames", "3"}), 2);
    // Comparing the whole of stderr, newline included, also proves that nothing else was printed.
    EXPECT_EQ(err, "farmhurdles: unknown argument \"--frames\" (see --help)\n");
    EXPECT_EQ(run(fixture(kAssets + "/scenes/Plain.json", {"--scene", "Nowhere"})), 2);
    EXPECT_EQ(err, "farmhurdles: --scene: no scene \"Nowhere\"\n");
    EXPECT_EQ(run(fixture(kAssets + "/scenes/Plain.json", {"--input", (dir / "missing.txt").string()})), 2);
    EXPECT_NE(err.find("--input: cannot read"), std::string::npos) << err;
    // A folder opens as a file would, but is no script: it must not play as an empty one.
    EXPECT_EQ(run(fixture(kAssets + "/scenes/Plain.json", {"--input", dir.string()})), 2);
    EXPECT_EQ(err, "farmhurdles: --input: \"" + dir.string() + "\" is a folder, not a script\n");
    // An empty value never reaches the run: the player's own save folder is not touched.
    EXPECT_EQ(run(fixture(kAssets + "/scenes/Plain.json", {"--data-dir", ""})), 2);
    EXPECT_EQ(err, "farmhurdles: --data-dir: needs a value, not an empty one (see --help)\n");
}

TEST_F(GameBinary, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    for (const char* option :
         {"--headless", "--data-dir", "--pref", "--scene", "--seconds", "--trace", "--input", "--wait-limit",
          "--screenshot", "--assets", "--fixture", "--verbose", "--version"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    EXPECT_EQ(run({"--version"}), 0);
    // Only the prefix is fixed, so the version number can change without touching this test.
    EXPECT_EQ(out.rfind("farmhurdles ", 0), 0u) << out;
}

}  // namespace

namespace {

/// Trace lines of one event kind, as text.
std::vector<std::string> linesOf(const std::string& trace, const std::string& event) {
    // The search is for the exact text "event":"scene", so it relies on the trace having no space
    // after the colon. The closing quote keeps a longer event name with the same beginning from
    // matching.
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos) out.push_back(line);
    return out;
}

// Counts lines, not occurrences. Where the text spans several fields, they must stand side by side
// in the trace in that order.
size_t countHaving(const std::vector<std::string>& lines, const std::string& text) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(GameBinary, TheSwitchesOutliveTheRunAndOneSoundManagerPlaysThroughEveryScene) {
    // Both runs use the same saves folder, which is how the switches turned off in the first reach
    // the second.
    const std::vector<std::string> game = {"--headless", "--data-dir", saves().string()};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = game;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // Each tap is followed by a wait for its pref event, so the script cannot quit before both
    // changes have been made.
    ASSERT_EQ(run(with({"--input", script("wait-for scene name=MainMenu\n"
                                          "tap MusicSetting\nwait-for pref key=Music value=OFF\n"
                                          "tap SoundSetting\nwait-for pref key=Sound value=OFF\nquit\n")})),
              0)
        << err;

    const std::string trace = (dir / "second.jsonl").string();
    // The route is MainMenu, LevelScene, Level1 and MainMenu again: four scene loads, hence three
    // after the first, the numbers the counts below rest on.
    ASSERT_EQ(run(with({"--trace", trace, "--input",
                        script("wait-for scene name=MainMenu\nwait 0.5\ntap PlayButton\n"
                               "wait-for scene name=LevelScene\nwait 0.2\ntap StartLevel 1\n"
                               "wait-for scene name=Level1\nwait 1\ntap PauseGame\ntap MainMenuButton\n"
                               "wait-for scene name=MainMenu\nwait 0.5\nquit\n")})),
              0)
        << err;
    const std::string t = slurp(trace);

    // The next run starts with both channels muted, and nothing unmutes them.
    auto mutes = linesOf(t, "mute");
    // A channel may be muted more than once, so at least one line is enough; what must not appear
    // is any line with the value false.
    EXPECT_GE(countHaving(mutes, "\"channel\":\"music\",\"value\":true"), 1u) << t;
    EXPECT_GE(countHaving(mutes, "\"channel\":\"effects\",\"value\":true"), 1u) << t;
    EXPECT_EQ(countHaving(mutes, "\"value\":false"), 0u) << t;

    // Every scene after the first brings its own sound manager, which steps aside: one
    // removal per later load, and the music is started only where the game asks for it.
    EXPECT_EQ(linesOf(t, "scene").size(), 4u) << t;
    EXPECT_EQ(countHaving(linesOf(t, "removed"), "\"object\":\"SoundManager\""), 3u) << t;
    // Three starts are expected in all, two of menu_music and one of level_music, for four scenes:
    // opening LevelScene must not start the menu music again.
    auto music = linesOf(t, "music");
    EXPECT_EQ(countHaving(music, "\"action\":\"play\",\"clip\":\"menu_music\""), 2u) << t;  // start, menu button
    EXPECT_EQ(countHaving(music, "\"action\":\"play\",\"clip\":\"level_music\""), 1u) << t;
}

}  // namespace
