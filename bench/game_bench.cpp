// Game benchmark: the real game and its data. Prints one table: headless simulation speed
// over a full demo run; update and render CPU time per frame in level 1 while walking and
// at a station with the objects panel open (1280x720, offscreen software renderer); time
// from start to the first rendered frame; peak resident memory; heap allocations per
// steady-state frame, the whole process's: C++'s and SDL's and the C library's alike (counted
// by the allocation functions below; they must be 0).
#include <execinfo.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_player.h"
#include "app/game_types.h"
#include "app/play_targets.h"
#include "app/run.h"
#include "backends/backend.h"
#include "backends/null/null_backend.h"
#include "backends/sdl/sdl_backend.h"
#include "bench_timing.h"
#include "engine/automation/input_script.h"
#include "engine/data/scene_library.h"
#include "platform/engine.h"
#include "station/the_game_controller.h"

// Every heap allocation of the process goes through here, so a frame's count is exact.
namespace {
std::atomic<long> allocations{0};
/// With --where, every allocation while this is set prints its call stack to stderr.
bool showWhere = false;
void where() {
    if (!showWhere) return;
    showWhere = false;  // backtrace itself may allocate
    void* frames[24];
    int n = backtrace(frames, 24);
    std::fputs("-- allocation in a steady-state frame:\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    showWhere = true;
}
}  // namespace
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// SDL, the font and sound libraries and the C library allocate through malloc, which this
// program's own definitions replace for the whole process (the address sanitizer keeps its own).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    where();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    where();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    where();
    return __libc_realloc(p, n);
}
}
constexpr bool kCountedByMalloc = true;
#else
constexpr bool kCountedByMalloc = false;
#endif
void* operator new(std::size_t n) {
    if (!kCountedByMalloc) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        where();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (!kCountedByMalloc) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        where();
    }
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace fh;
using namespace fh::bench;

double wallSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

constexpr float kDt = 1.0f / 30;

/// A game engine as the executable sets it up, with saves in a scratch folder.
struct Game {
    Engine engine;
    explicit Game(const std::string& saves) {
        registerGameTypes(engine.registry());
        engine.scenes().loadAssets(FH_ASSETS);
        engine.prefs().open(saves);
    }
};

struct Phase {
    std::vector<double> update, render;
    long allocations = 0, frames = 0;
};

/// Level 1 from the main menu through the taps a player makes: the first station solved,
/// the walk to the second, and its objects panel opened.
const char* kToTheFirstStation = R"(wait-for scene name=MainMenu
wait 1
tap PlayButton
wait-for scene name=LevelScene
wait 1
tap StartLevel 1
wait-for trigger name=ShowObjective
wait 1
tap ShowObjectsPanel
drag-option 3
wait-for trigger name=ShowObjective
wait 1
tap ShowObjectsPanel
wait 1
)";

}  // namespace

int main(int argc, char** argv) {
    const double started = wallSeconds();
    int panelFrames = 300;
    bool whereWanted = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            panelFrames = std::max(30, std::atoi(argv[++i]));
        } else if (a == "--where") {
            whereWanted = true;
        } else {
            std::fprintf(stderr, "usage: farmhurdles-bench [--frames N] [--where]\n");
            return 2;
        }
    }
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("fh_bench_" + std::to_string(getpid()));

    // 1. Level 1 in the offscreen renderer, from start-up on.
    double firstFrame = 0;
    long startupAllocations = 0;
    Phase walking, panel;
    {
        Game game((scratch / "level").string());
        Engine& engine = game.engine;
        std::unique_ptr<Backend> backend;
        try {
            SdlOptions options;
            options.offscreen = true;
            backend = makeSdlBackend(options, engine.log());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "farmhurdles-bench: %s\n", e.what());
            return 1;
        }
        TimedBackend timed(*backend);
        engine.setBackend(&timed);
        InputScriptPlayer script(engine, parseInputScript(kToTheFirstStation, "bench"), 120,
                                 gameDragTargets(engine));
        engine.loadScene(0);

        bool scriptGoing = true;
        // A frame is steady once the game has stayed in one state for a second: the frames
        // right after a scene load, a solved station, a panel opening or a new label fill
        // caches and save progress, which is not what a steady frame costs.
        struct State {
            bool inLevel = false, walking = false, panelOpen = false;
            int station = -1;
            bool operator==(const State&) const = default;
        } state;
        long settled = 0;
        constexpr long kSettleFrames = 30;
        for (long f = 0; f < 100000; ++f) {
            if (scriptGoing) scriptGoing = script.step(kDt);
            if (script.failed()) {
                std::fprintf(stderr, "farmhurdles-bench: %s\n", script.failure().c_str());
                return 1;
            }
            timed.renderSeconds = 0;
            showWhere = whereWanted && state.inLevel && settled >= kSettleFrames;
            const long allocatedBefore = allocations.load();
            const double start = cpuSeconds();
            engine.frame(kDt);
            const double total = cpuSeconds() - start;
            const long allocated = allocations.load() - allocatedBefore;
            showWhere = false;
            if (f == 0) {
                firstFrame = wallSeconds() - started;
                startupAllocations = allocations.load();
            }

            // Which state the frame ended in (looked at after the count).
            State now;
            now.inLevel = engine.activeSceneName() == "Level1";
            now.walking = game::TheGameController::isWalking;
            now.panelOpen = !engine.controlsBoundTo("SelectOptionObject", std::nullopt).empty();
            if (now.inLevel && game::TheGameController::instance)
                now.station = game::TheGameController::instance->completedStation;
            settled = now == state ? settled + 1 : 0;
            state = now;
            if (!now.inLevel || settled <= kSettleFrames) continue;
            Phase* phase = nullptr;
            if (now.walking && !now.panelOpen) phase = &walking;
            if (!scriptGoing && now.panelOpen) phase = &panel;
            if (!phase) continue;
            phase->update.push_back(total - timed.renderSeconds);
            phase->render.push_back(timed.renderSeconds);
            phase->allocations += allocated;
            ++phase->frames;
            if (phase == &panel && panel.frames >= panelFrames) break;
        }
        engine.setBackend(nullptr);
    }

    // 2. The whole demo, headless, as fast as it goes.
    double demoWall = 0, demoSimulated = 0, demoGame = 0;
    int demoStations = 0;
    {
        // Part 1 left its level mid-way; the walking flag outlives engines, as it outlives scenes.
        game::TheGameController::isWalking = true;
        Game game((scratch / "demo").string());
        Engine& engine = game.engine;
        NullBackend backend;
        engine.setBackend(&backend);
        std::ostringstream lines;
        app::DemoPlayer demo(engine, lines, 120);
        engine.loadScene(0);
        const double start = wallSeconds();
        while (demo.step(kDt)) engine.frame(kDt);
        demoWall = wallSeconds() - start;
        demoSimulated = engine.time().unscaledTime;
        demoGame = engine.time().gameTime;
        demoStations = demo.stationsSolved();
        engine.setBackend(nullptr);
        if (demo.failed()) {
            std::fprintf(stderr, "farmhurdles-bench: %s\n", demo.failure().c_str());
            return 1;
        }
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const Figures wu = figures(walking.update), wr = figures(walking.render);
    const Figures pu = figures(panel.update), pr = figures(panel.render);
    auto perFrame = [](const Phase& p) {
        return p.frames ? static_cast<double>(p.allocations) / p.frames : 0.0;
    };

    std::printf("| Measure | Value |\n|---|---|\n");
    std::printf(
        "| Headless simulation, full demo (%d stations) | %.0f game s per wall s (%.0f s of play, %.0f s "
        "game time, in %.2f s) |\n",
        demoStations, demoSimulated / demoWall, demoSimulated, demoGame, demoWall);
    std::printf("| Level 1 walking: update CPU ms/frame, median / p99 | %.3f / %.3f (%ld frames) |\n",
                wu.median, wu.p99, walking.frames);
    std::printf("| Level 1 walking: render CPU ms/frame, median / p99 | %.3f / %.3f |\n", wr.median, wr.p99);
    std::printf(
        "| Station, objects panel open: update CPU ms/frame, median / p99 | %.3f / %.3f (%ld frames) |\n",
        pu.median, pu.p99, panel.frames);
    std::printf("| Station, objects panel open: render CPU ms/frame, median / p99 | %.3f / %.3f |\n",
                pr.median, pr.p99);
    std::printf("| Start to first rendered frame (1280x720 offscreen) | %.0f ms |\n", firstFrame * 1000);
    std::printf("| Peak resident memory | %.1f MB |\n", usage.ru_maxrss / 1024.0);
    std::printf("| Heap allocations per steady-state frame (walking / panel open) | %.2f / %.2f |\n",
                perFrame(walking), perFrame(panel));
    std::printf("| Heap allocations up to the first frame (for scale) | %ld |\n", startupAllocations);
    const bool clean =
        walking.allocations == 0 && panel.allocations == 0 && walking.frames > 0 && panel.frames > 0;
    return clean ? 0 : 3;
}
