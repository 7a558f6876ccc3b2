// The game window under a real X display (CI runs these under Xvfb through window_test.sh;
// without a display they skip): it draws what the offscreen mode draws, the X server shows
// the frame its screenshot holds, and real pointer events from xdotool drag an object and tap a toggle
// whose bound operation runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/gpu_probe.h"
#include "backends/sdl/sdl_backend.h"
#include "engine/core/pointer_rules.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "sdl_pixels.h"
#include "x_window_pixels.h"

namespace {

using namespace fh;
using fh::testing::Image;
using fh::testing::near;
using K = Graphic::Kind;
namespace fs = std::filesystem;

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

fs::path scratchDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("fh_sdl_window_" + name + "_" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

/// Renders `list` once in a backend and returns the screenshot.
// Saves the xdotool `script` as `file` and runs it against the running `game`, then waits
// for the game to end; `exitCode` is its exit status.
void driveWindow(const fs::path& file, const std::string& script, pid_t game, int& exitCode) {
    std::ofstream(file) << script << "\n";
    int xdotool = std::system(("timeout 20 sh " + file.string()).c_str());
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_EQ(xdotool, 0) << "xdotool could not drive the window";
    ASSERT_TRUE(WIFEXITED(status));
    exitCode = WEXITSTATUS(status);
}

std::unique_ptr<Image> shoot(Backend& backend, const DrawList& list, const fs::path& file) {
    PointerRules input;
    Camera camera;
    // A freshly mapped window may still be settling its size: poll a few frames first.
    for (int i = 0; i < 5; ++i) {
        backend.poll(input, camera);
        backend.render(list, camera);
    }
    EXPECT_TRUE(backend.screenshot(file.string()));
    return std::make_unique<Image>(file.string());
}

/// The pixels of `frame` that the X server does not show in this process's window (more
/// than a little apart), or -1 when the window cannot be read; read again for as long as
/// a second while the game's copies may still be on their way.
long unshownPixels(const Image& frame) {
    long unshown = -1;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::vector<uint32_t> shown = fh::testing::shownWindowPixels(frame.width(), frame.height());
        if (shown.empty()) return -1;
        unshown = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const uint32_t p = shown[static_cast<size_t>(y) * frame.width() + x];
                const Color c{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
                if (!near(c, frame.at(x, y), 4)) ++unshown;
            }
        if (unshown == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return unshown;
}

/// The renderer the window draws with: the game's own choice, or one the player asks for.
class SdlWindowRenderer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (*GetParam()) setenv("SDL_RENDER_DRIVER", GetParam(), 1);
    }
    void TearDown() override { unsetenv("SDL_RENDER_DRIVER"); }
};

// Without a GPU (Xvfb has neither DRI3 nor DRI2) the game draws with SDL's software
// renderer on a display up to 1600x900, and with GL (Mesa's software one here) on a larger
// one, as a player with a GPU does.
INSTANTIATE_TEST_SUITE_P(Renderers, SdlWindowRenderer, ::testing::Values("", "software", "opengl"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "chosen"); });

TEST_P(SdlWindowRenderer, WindowDrawsWhatTheOffscreenModeDraws) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (run through tests/backends/window_test.sh)";
    Trace trace;
    Log log(trace);
    std::unique_ptr<Backend> window;
    try {
        window = makeSdlBackend(SdlOptions{}, log);
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    const char* chosen = sdl::displayPixels() <= sdl::kSoftwareDisplayPixels ? "software" : "opengl";
    const std::string wanted = std::string("video: SDL renderer ") + (*GetParam() ? GetParam() : chosen);
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), wanted), log.lines().end()) << wanted;
    static const std::string cow = "🐄", title = "Farm Hurdles";
    DrawList list;
    list.clear = {30, 40, 60, 255};
    DrawItem rect;
    rect.kind = K::Rect;
    rect.position = {-600, 250};
    rect.size = {300, 200};
    rect.cornerRadius = 30;
    rect.color = {216, 30, 30, 255};
    list.items.push_back(rect);
    DrawItem emoji;
    emoji.kind = K::Emoji;
    emoji.position = {300, 0};
    emoji.size = {300, 300};
    emoji.text = &cow;
    list.items.push_back(emoji);
    DrawItem text;
    text.kind = K::Text;
    text.position = {0, -350};
    text.size = {1200, 150};
    text.fontSize = 120;
    text.text = &title;
    list.items.push_back(text);

    fs::path dir = scratchDir("parity");
    auto onScreen = shoot(*window, list, dir / "window.png");
    ASSERT_TRUE(onScreen->loaded());
    if (std::system("command -v xdotool >/dev/null 2>&1") == 0) {
        EXPECT_EQ(unshownPixels(*onScreen), 0) << "the window shows what the screenshot holds";
    }
    window.reset();
    SdlOptions offscreenOptions;
    offscreenOptions.offscreen = true;
    offscreenOptions.width = onScreen->width();
    offscreenOptions.height = onScreen->height();
    auto offscreen = makeSdlBackend(offscreenOptions, log);
    auto offImage = shoot(*offscreen, list, dir / "offscreen.png");
    fs::remove_all(dir);
    ASSERT_TRUE(onScreen->loaded());
    ASSERT_TRUE(offImage->loaded());

    Camera camera;
    camera.setScreen(onScreen->width(), onScreen->height());
    for (const Image* image : {onScreen.get(), offImage.get()}) {
        const char* which = image == onScreen.get() ? "window" : "offscreen";
        Vec2 r = camera.worldToScreen(rect.position);
        EXPECT_TRUE(near(image->at(int(r.x), int(r.y)), rect.color, 4)) << which << ": the rectangle";
        Vec2 c = camera.worldToScreen(emoji.position);
        int half = int(100 * camera.scale());
        EXPECT_GT(image->count(int(c.x) - half, int(c.y) - half, int(c.x) + half, int(c.y) + half,
                               [](Color p) {
                                   return !near(p, {30, 40, 60, 255}, 8);
                               }),
                  half * half)
            << which << ": the cow";
        Vec2 t = camera.worldToScreen(text.position);
        EXPECT_GT(
            image->count(int(t.x) - half * 4, int(t.y) - half / 2, int(t.x) + half * 4, int(t.y) + half / 2,
                         [](Color p) {
                             return near(p, {255, 255, 255, 255}, 10);
                         }),
            200)
            << which << ": the label";
    }
    // Same draw code both ways: only edge pixels may differ a little.
    int differing = 0;
    for (int y = 0; y < onScreen->height(); ++y)
        for (int x = 0; x < onScreen->width(); ++x)
            if (!near(onScreen->at(x, y), offImage->at(x, y), 48)) ++differing;
    EXPECT_LT(differing, onScreen->width() * onScreen->height() / 100);
}

const char* kFixture = R"({ "objects": [
  { "name": "Sky", "size": [1920, 1080], "graphic": {"kind": "gradient", "color": "#4A90E2", "color2": "#CDE8FA"} },
  { "name": "HUD", "canvas": true, "size": [1920, 1080],
    "behaviours": [ {"type": "UICanvasController"},
                    {"type": "MenuController", "musicToggle": "HUD/Music", "soundToggle": "HUD/Sound"} ],
    "children": [
      { "name": "Option", "position": [-600, -250], "size": [200, 200], "layer": 5, "emoji": "🍎",
        "button": {"onPointerDown": "Option_ObjectManager.SelectOptionObject"},
        "behaviours": [ {"type": "Option_ObjectManager", "optionObject": "Templates/Apple", "parentObj": "Drags"} ] },
      { "name": "Music", "position": [600, -250], "size": [200, 200], "layer": 5, "emoji": "🔊",
        "toggle": {"isOn": true, "onChange": "MenuController.MusicSetting", "onPicture": "🔊", "offPicture": "🔇"} },
      { "name": "Sound", "position": [850, -250], "size": [150, 150], "layer": 5, "emoji": "🔔",
        "toggle": {"isOn": true, "onChange": "MenuController.SoundSetting"} } ] },
  { "name": "Templates", "active": false, "children": [
      { "name": "Apple", "size": [200, 200], "layer": 9, "emoji": "🍎",
        "behaviours": [ {"type": "DraggingController"}, {"type": "ObjectController", "objectID": 0} ] } ] },
  { "name": "Drags" }
] })";

TEST(SdlWindow, RealPointerDragsAnObjectAndTapsAToggle) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (run through tests/backends/window_test.sh)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    fs::path dir = scratchDir("pointer");
    std::ofstream(dir / "Pointer.json") << kFixture;
    const std::string shot = (dir / "drag.png").string(), traceFile = (dir / "trace.jsonl").string();

    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        std::string fixture = (dir / "Pointer.json").string(), data = (dir / "data").string();
        execl(FH_GAME_BINARY, FH_GAME_BINARY, "--fixture", fixture.c_str(), "--data-dir", data.c_str(),
              "--trace", traceFile.c_str(), "--seconds", "9", "--screenshot", (shot + "@4.5").c_str(),
              (char*)nullptr);
        _exit(127);
    }
    // In window pixels of the 1280x720 window: the toggle at (1040, 527), the option at
    // (240, 527), dragged to (640, 200) and held there well past the 4.5 s screenshot.
    std::string pointer =
        "set -e; w=$(xdotool search --sync --onlyvisible --name 'Farm Hurdles' | head -n1); "
        // The window opens while the game is still reading its data: its first scene says
        // when it is ready for the pointer (a sanitizer build on a busy machine takes a while).
        "until grep -q '\"event\":\"scene\"' " + traceFile + "; do sleep 0.1; done; "
        "sleep 0.5; xdotool mousemove --window $w 1040 527; sleep 0.2; xdotool click 1; sleep 0.8; "
        "xdotool mousemove --window $w 240 527; sleep 0.2; xdotool mousedown 1; sleep 0.3; "
        "for s in 1 2 3 4 5 6 7 8; do xdotool mousemove --window $w $((240 + s * 50)) $((527 - s * 41)); "
        "sleep 0.05; done; sleep 4; xdotool mouseup 1";
    int exitCode = -1;
    ASSERT_NO_FATAL_FAILURE(driveWindow(dir / "pointer.sh", pointer, game, exitCode));
    ASSERT_EQ(exitCode, 0);

    std::ifstream in(traceFile);
    std::stringstream trace;
    trace << in.rdbuf();
    EXPECT_NE(trace.str().find(R"("event":"pref","key":"Music","value":"OFF")"), std::string::npos)
        << "the tap flipped the toggle and its bound operation stored the switch";
    EXPECT_NE(trace.str().find(R"("event":"removed","object":"Drags/Apple")"), std::string::npos)
        << "the dragged copy was released";

    Image image(shot);
    ASSERT_TRUE(image.loaded());
    auto appleRed = [](Color p) { return p.r > 180 && p.g < 130 && p.b < 110; };  // the sky is never this
    EXPECT_GT(image.count(640 - 50, 200 - 50, 640 + 50, 200 + 50, appleRed), 2500)
        << "the apple follows the pointer to where it is held";
    EXPECT_EQ(image.count(640 - 60, 400 - 40, 640 + 60, 400 + 40, appleRed), 0)
        << "and is not left on its way";
    fs::remove_all(dir);
}

// The game's window under each renderer, resized as a player would (the game inherits the
// renderer asked for).
class SdlWindowResize : public SdlWindowRenderer {};
INSTANTIATE_TEST_SUITE_P(Renderers, SdlWindowResize, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(SdlWindowResize, ResizingToAnyShapeMidRunKeepsTheGameGoing) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (run through tests/backends/window_test.sh)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    fs::path dir = scratchDir("resize");
    const std::string shot = (dir / "tall.png").string();
    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        std::string data = (dir / "data").string();
        execl(FH_GAME_BINARY, FH_GAME_BINARY, "--data-dir", data.c_str(), "--seconds", "7", "--screenshot",
              (shot + "@6.5").c_str(), (char*)nullptr);
        _exit(127);
    }
    // Sizes that grow and shrink faster than the game sees them, ending upright: the
    // server's size runs ahead of the events the game has read.
    std::string resize =
        "set -e; w=$(xdotool search --sync --onlyvisible --pid " + std::to_string(game) + " | head -n1); sleep 1; "
        "for s in 900x800 500x900 1600x500 400x400 1280x720 700x1000 320x568 1500x900; do "
        "xdotool windowsize $w ${s%x*} ${s#*x}; sleep 0.05; done; xdotool windowsize $w 480 900";
    int exitCode = -1;
    ASSERT_NO_FATAL_FAILURE(driveWindow(dir / "resize.sh", resize, game, exitCode));
    EXPECT_EQ(exitCode, 0) << "the game ended by itself after the resizes";
    Image image(shot);
    ASSERT_TRUE(image.loaded());
    EXPECT_EQ(image.width(), 480);
    EXPECT_EQ(image.height(), 900);
    fs::remove_all(dir);
}

}  // namespace
