// The game in a web page: sets up the engine as the desktop app does for a window run
// (behaviour types, scene data, saved preferences, first scene) and hands the browser's
// animation frames to the same frame driver. The page (web/shell.html with web_library.js)
// feeds events in through the fh_web_* functions below and pulls sound through
// fh_web_mix.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "app/frame_driver.h"
#include "app/game_types.h"
#include "app/play_targets.h"
#include "app/web_locate.h"
#include "backends/web/pointer_input.h"
#include "backends/web/web_backend.h"
#include "engine/core/focus.h"
#include "engine/data/scene_library.h"
#include "platform/engine.h"
#include "platform/registry.h"

extern "C" {
// In web_library.js.
void fh_web_start();
void fh_web_sync_storage();
void fh_web_fatal(const char* message);
void fh_web_frame_busy();
}

namespace {

// Where --preload-file puts assets/, and the folder the page keeps in IndexedDB.
constexpr const char* kAssets = "/assets";
constexpr const char* kDataFolder = "/data";
constexpr double kSynthesisSeconds = 0.006;

struct Game {
    fh::Engine engine;
    fh::web::WebBackend backend;
    std::optional<fh::app::FrameDriver> driver;
    bool prefsWritten = false;
    /// Keys set since IndexedDB last took a copy, with the number of the set: another tab
    /// may write its own copy first, and these are laid over it again.
    std::map<std::string, int> unsynced;
    int sets = 0;
};

Game* game = nullptr;

// Every display refresh; the driver runs a game frame once one is due.
void frame() {
    fh::Audio& audio = game->engine.audio();
    const uint64_t made = audio.clipsMade();
    if (!game->driver->tick()) return;

    // The sounds are made after the frames that show the game, a few milliseconds' worth
    // after each (or on the spot, when one plays before its turn); the page does not count
    // that time against the drawing.
    audio.synthesiseSome(kSynthesisSeconds);
    if (audio.clipsMade() != made) fh_web_frame_busy();

    // Each change was written to the in-memory file system; the page copies it to
    // IndexedDB, so that progress and switches survive a reload.
    if (game->prefsWritten) {
        game->prefsWritten = false;
        fh_web_sync_storage();
    }
}

// Where the page's handlers report input: the driver's pointer rules, once it runs.
fh::InputEvents* pointer() { return game && game->driver ? &game->driver->pointer() : nullptr; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void fh_web_touch(int phase, int id, float x, float y) {
    if (auto* input = pointer()) fh::web::touch(*input, phase, id, x, y);
}

EMSCRIPTEN_KEEPALIVE void fh_web_mouse(int phase, float x, float y) {
    if (auto* input = pointer()) fh::web::mouse(*input, phase, x, y);
}

EMSCRIPTEN_KEEPALIVE void fh_web_key(int key) {
    if (auto* input = pointer()) fh::web::key(*input, key);
}

EMSCRIPTEN_KEEPALIVE void fh_web_hidden() {
    if (auto* input = pointer()) input->focusLost();
}

/// The page is about to copy the saves to IndexedDB: returns the number of the last set
/// the copy holds, for fh_web_prefs_synced.
EMSCRIPTEN_KEEPALIVE int fh_web_prefs_mark() { return game ? game->sets : 0; }

/// The copy holding every set up to `mark` is in IndexedDB.
EMSCRIPTEN_KEEPALIVE void fh_web_prefs_synced(int mark) {
    if (!game) return;
    std::erase_if(game->unsynced, [mark](const auto& entry) { return entry.second <= mark; });
}

/// Another tab saved: the page has put its file in place. The game takes its values, and
/// this tab's sets that IndexedDB has not seen yet are laid over them again.
EMSCRIPTEN_KEEPALIVE void fh_web_prefs_reload() {
    if (!game) return;
    fh::Preferences& prefs = game->engine.prefs();
    std::map<std::string, std::variant<int, std::string>> mine;
    for (const auto& [key, set] : game->unsynced) {
        if (!prefs.has(key)) continue;
        const int a = prefs.getInt(key, INT_MIN), b = prefs.getInt(key, INT_MAX);
        if (a == b)
            mine[key] = a;
        else
            mine[key] = prefs.getString(key, "");
    }
    prefs.open(kDataFolder);
    for (const auto& [key, value] : mine) {
        if (const int* i = std::get_if<int>(&value))
            prefs.setInt(key, *i);
        else
            prefs.setString(key, std::get<std::string>(value));
    }
}

/// Mixes `frames` stereo frames and returns where they are; the buffer is reused.
EMSCRIPTEN_KEEPALIVE float* fh_web_mix(int frames) {
    static std::array<float, 2 * 8192> buffer{};
    frames = std::clamp(frames, 0, static_cast<int>(buffer.size() / 2));
    if (game)
        game->engine.audio().mix(buffer.data(), frames);
    else
        std::fill(buffer.begin(), buffer.end(), 0.0f);
    return buffer.data();
}

/// For the page's automated test: where to touch. `what` 0 is a control bound to `op`
/// (with `arg` unless it is -1), 1 the option button number `arg`, 2 the drop zone.
/// Writes canvas pixels to xy[0], xy[1]; false when there is no such thing now.
EMSCRIPTEN_KEEPALIVE int fh_web_locate(int what, const char* op, int arg, float* xy) {
    // Before the first frame the camera does not know the canvas yet.
    if (!game || !game->backend.rendered()) return 0;
    std::optional<fh::Vec2> at;
    if (what == 0)
        at = fh::web::locateControl(game->engine, op, arg == -1 ? std::nullopt : std::optional<int>(arg));
    if (what == 1) at = fh::web::locateOption(game->engine, arg);
    if (what == 2) at = fh::web::locateDropZone(game->engine);
    if (!at) return 0;
    xy[0] = at->x;
    xy[1] = at->y;
    return 1;
}

/// For the page's automated test: how large the interface is drawn, in canvas pixels.
/// `what` 0: the control bound to `op` (`arg` as above): out[0..3] its rectangle (left,
/// top, width, height), out[4] the smallest text in it. `what` 1: out[0] the narrower
/// side of the smallest visible control, out[1] the smallest visible text, and their
/// paths in the console. False when there is nothing to measure yet.
EMSCRIPTEN_KEEPALIVE int fh_web_measure(int what, const char* op, int arg, float* out) {
    if (!game || !game->backend.rendered()) return 0;
    if (what == 0) {
        auto m = fh::web::measureControl(game->engine, op, arg == -1 ? std::nullopt : std::optional<int>(arg));
        if (!m) return 0;
        std::copy(m->begin(), m->end(), out);
        return 1;
    }
    const fh::web::ScreenSizes s = fh::web::measureScreen(game->engine);
    out[0] = s.smallestControl;
    out[1] = s.smallestText;
    std::printf("smallest control %s, smallest text %s\n", s.control.c_str(), s.text.c_str());
    return 1;
}

}  // extern "C"

int main() {
    // Lives as long as the page; the browser never returns to main.
    game = new Game();
    fh::Engine& engine = game->engine;
    registerGameTypes(engine.registry());

    // One JSON line per event on the browser console: the page's trace.
    engine.trace().open("-");
    engine.trace().setListener([](std::string_view event, const auto& fields) {
        if (event != "pref") return;
        game->prefsWritten = true;
        for (const auto& [name, value] : fields)
            if (name == "key") game->unsynced[value] = ++game->sets;
    });

    // No sound plays before the player's first tap: none need hold up the first frame.
    engine.audio().synthesiseBetweenFrames();
    try {
        engine.scenes().loadAssets(kAssets, gameBuildOrder());
    } catch (const std::exception& e) {
        engine.prefs().setReadOnly(true);
        fh_web_fatal(e.what());
        return 2;
    }
    engine.prefs().open(kDataFolder);
    engine.setBackend(&game->backend);
    // Enter on an object of the panel carries it to the hurdle the farmer stands at.
    engine.focus().setCarryTarget([&engine] { return fh::currentDropZone(engine); });
    engine.loadScene(engine.scenes().buildOrder().front());

    fh_web_start();
    game->driver.emplace(engine, game->backend, fh::app::Pacing::AnimationFrame);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
