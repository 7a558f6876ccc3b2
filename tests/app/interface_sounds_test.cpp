// The interface answers the finger, heard in the trace of a scripted run: a press on a
// button, a page turned on the level board, a knock on a locked level, each switch going
// off and on again, an object picked up from the panel.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

TEST(InterfaceSounds, EachKindOfTouchIsHeardAfterIt) {
    std::string tmpl = (fs::temp_directory_path() / "fh_ui_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    // Each step, then the one sound it must make before the next step. Level 2 is locked on
    // fresh saves; its Play button sits at (639, 440) of the 1280x720 headless screen.
    struct Step {
        std::string script;
        std::string sound;
    };
    const std::vector<Step> steps = {
        {"tap PlayButton", "ui_press"},
        {"wait 0.3\ntap SliderNextButton", "ui_page"},
        {"tap SliderPrevButton", "ui_page"},
        {"pointer down 639 440\npointer up 639 440", "ui_locked"},
        {"tap Open", "ui_press"},
        {"tap MusicSetting", "ui_switch_off"},
        {"tap MusicSetting", "ui_switch_on"},
        {"tap SoundSetting", "ui_switch_off"},
        {"tap SoundSetting", "ui_switch_on"},
        {"tap Close", "ui_press"},
        {"tap StartLevel 1", "ui_press"},
        {"wait-for trigger on=HUD name=ShowObjective\ntap ShowObjectsPanel", "ui_press"},
        {"drag-option 1", "ui_pickup"},
    };
    std::string script = "wait-for scene name=MainMenu\n";
    for (const Step& s : steps) script += s.script + "\nwait 0.1\n";
    script += "quit\n";
    std::ofstream(dir / "play.txt") << script;
    const std::string cmd = quote(FH_GAME_BINARY) + " --headless --assets " + quote(std::string(FH_SOURCE_DIR) + "/assets") +
                            " --data-dir " + quote((dir / "saves").string()) + " --input " + quote((dir / "play.txt").string()) +
                            " --trace " + quote((dir / "trace").string()) + " >/dev/null 2>&1 </dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script;

    std::vector<std::string> heard;
    std::ifstream trace(dir / "trace");
    for (std::string line; std::getline(trace, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.value("event", "") == "sound") heard.push_back(j.value("clip", ""));
    }
    fs::remove_all(dir);
    size_t at = 0;
    for (const Step& s : steps) {
        while (at < heard.size() && heard[at] != s.sound) ++at;
        ASSERT_LT(at, heard.size()) << "no " << s.sound << " after \"" << s.script << "\"";
        ++at;
    }
}

}  // namespace
