// Setting up a run (trace, script, data, saves, backend), then handing it to the frame driver.
#include "app/run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/asset_dirs.h"
#include "app/audio_pull.h"
#include "app/content_check.h"
#include "app/demo_player.h"
#include "app/frame_driver.h"
#include "app/game_types.h"
#include "app/play_targets.h"
#include "backends/backend.h"
#include "backends/null/null_backend.h"
#include "engine/automation/input_script.h"
#include "engine/core/focus.h"
#include "engine/data/scene_library.h"
#include "platform/engine.h"
#include "platform/registry.h"

#include "backends/sdl/sdl_backend.h"

#ifndef FH_VERSION
#define FH_VERSION "dev"
#endif

namespace fh::app {

namespace {

namespace fs = std::filesystem;

std::unique_ptr<Backend> makeWindowBackend(bool offscreen, Log& log) {
    SdlOptions options;
    options.offscreen = offscreen;
    return makeSdlBackend(options, log);
}

void fail(const std::string& message) { std::cerr << "farmhurdles: " << message << "\n"; }

}  // namespace

int run(const Options& o) {
    Engine engine;
    engine.log().setVerbose(o.verbose);
    registerGameTypes(engine.registry());

    // The trace and the script are armed before any data loads, so a script may wait for
    // the very first scene.
    if (!o.trace.empty() && !engine.trace().open(o.trace)) {
        fail("--trace: cannot write \"" + o.trace + "\"");
        return kBadInput;
    }
    if (!o.recordAudio.empty() && !engine.audio().recordTo(o.recordAudio)) {
        fail("--record-audio: cannot write \"" + o.recordAudio + "\"");
        return kBadInput;
    }
    // Enter on an object of the panel carries it to the hurdle the farmer stands at.
    engine.focus().setCarryTarget([&engine] { return currentDropZone(engine); });
    std::unique_ptr<InputScriptPlayer> script;
    if (!o.input.empty()) {
        std::error_code ec;
        if (fs::is_directory(o.input, ec)) {
            fail("--input: \"" + o.input + "\" is a folder, not a script");
            return kBadInput;
        }
        std::ifstream in(o.input, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad()) {
            fail("--input: cannot read \"" + o.input + "\"");
            return kBadInput;
        }
        try {
            script = std::make_unique<InputScriptPlayer>(engine, parseInputScript(text.str(), o.input),
                                                         o.waitLimit, gameDragTargets(engine));
        } catch (const ScriptError& e) {
            fail(e.what());
            return kBadInput;
        }
    }

    // A window shows its first frame before any sound is made (synthesis on every core
    // would slow the window opening), then the menus' sounds, the music and the levels'
    // sounds are made on workers; a headless run makes every clip first, so its sound never
    // depends on a thread.
    if (!o.headless) {
        engine.audio().synthesiseInBackground(true);
        engine.audio().holdSynthesis(true);
    }
    // Every scene is built once now, so bad data stops the game before anything is saved.
    std::string assets = o.assets.empty() ? defaultAssetsDir() : o.assets;
    auto readData = [&] {
        if (o.fixture.empty()) {
            engine.scenes().loadAssets(assets, gameBuildOrder());
        } else {
            engine.scenes().loadLibraries(assets);
            engine.scenes().addSceneFile(o.fixture);
        }
    };
    // A window opens while the data is read on another thread: the two take about as long
    // and neither needs the other (the window only writes to the log, reading never does).
    // Headless runs and content checks read on this thread alone.
    std::unique_ptr<Backend> backend;
    std::string backendFault;
    std::future<void> reading;
    if (!o.headless && !o.checkContent) {
        try {
            reading = std::async(std::launch::async, readData);
        } catch (const std::system_error&) {
            // no threads: the data is read below, before the window
        }
    }
    if (reading.valid()) {
        try {
            backend = makeWindowBackend(false, engine.log());
        } catch (const std::exception& e) {
            backendFault = e.what();
        }
    }
    try {
        if (reading.valid())
            reading.get();
        else
            readData();
    } catch (const DataError& e) {
        engine.prefs().setReadOnly(true);
        fail(e.what());
        return kBadInput;
    }
    if (o.checkContent) return runContentCheck(engine, std::cout);
    std::string first = o.scene;
    if (first.empty()) {
        const auto& order = engine.scenes().buildOrder();
        first = o.fixture.empty() ? order.front() : order.back();
    } else if (engine.scenes().position(first) < 0) {
        fail("--scene: no scene \"" + first + "\"");
        return kBadInput;
    }

    // A demo on the player's own saves would unlock every level and move the resume point
    // (or move a broken file of theirs aside): without --data-dir it keeps to memory.
    if (!o.demo || !o.dataDir.empty())
        engine.prefs().open(o.dataDir.empty() ? Preferences::defaultFolder() : o.dataDir);
    for (auto& [key, value] : o.prefs) {
        if (auto* i = std::get_if<int>(&value))
            engine.prefs().setInt(key, *i);
        else
            engine.prefs().setString(key, std::get<std::string>(value));
    }

    if (!backendFault.empty()) {
        fail(backendFault);
        return kFailure;
    }
    try {
        if (backend) {
            // opened while the data was read
        } else if (o.headless && o.screenshots.empty()) {
            backend = std::make_unique<NullBackend>();
        } else {
            backend = makeWindowBackend(o.headless, engine.log());
        }
    } catch (const std::exception& e) {
        fail(e.what());
        return kFailure;
    }
    if (!o.recordAudio.empty() && o.headless) backend = pullAudioEachFrame(std::move(backend));
    engine.setBackend(backend.get());

    // A headless run with nothing to end it would never end.
    std::unique_ptr<DemoPlayer> demo;
    if (o.demo) demo = std::make_unique<DemoPlayer>(engine, std::cout, o.waitLimit);
    std::optional<double> stopAt = o.seconds;
    if (o.headless && !stopAt && !script && !demo) {
        stopAt = kDefaultHeadlessSeconds;
        for (auto& s : o.screenshots) stopAt = std::max(*stopAt, s.seconds);
    }

    engine.loadScene(first);
    FrameDriver driver(engine, *backend, o.headless ? Pacing::Fixed : Pacing::Window);
    if (script) driver.play(Autoplay::of(*script));
    if (demo) driver.play(Autoplay::of(*demo));
    driver.takeScreenshots(o.screenshots);
    driver.stopAt(stopAt);
    driver.tick();  // the first frame, on the screen before the sounds are made
    engine.audio().holdSynthesis(false);
    int status = driver.run();
    engine.setBackend(nullptr);
    if (!o.trace.empty() && !engine.trace().finish()) {
        const std::string named = o.trace == "-" ? "standard output" : "\"" + o.trace + "\"";
        fail("--trace: could not write all of " + named);
        status = kFailure;
    }
    if (!o.recordAudio.empty() && !engine.audio().finishRecording()) {
        fail("--record-audio: could not write all of \"" + o.recordAudio + "\"");
        return kFailure;
    }
    return status;
}

int runMain(const std::vector<std::string>& args) {
    Options o;
    try {
        o = parseOptions(args);
    } catch (const UsageError& e) {
        fail(e.what());
        return kBadInput;
    }
    if (o.help) {
        std::cout << helpText();
        return kOk;
    }
    if (o.version) {
        std::cout << "farmhurdles " << FH_VERSION << "\n";
        return kOk;
    }
    try {
        return run(o);
    } catch (const DataError& e) {
        fail(e.what());
        return kBadInput;
    } catch (const std::exception& e) {
        fail(e.what());
        return kFailure;
    }
}

}  // namespace fh::app
