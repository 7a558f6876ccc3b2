// The order of the phases inside one Engine::frame. One frame is set up so that every phase
// leaves a mark in a shared journal: a press on a button, an object switched on by it, a
// body crossing out of one zone and into another, frame steps, a routine step, an animated
// offset, a removal that ends a contact, a scene load, and the backend's render and audio.
// Bodies and animators move silently, so every journal entry first looks at a moving body
// and an animated object and notes a change it is the first to see: a phase that runs
// early or late shows up at a different place in the journal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/backend.h"
#include "engine/data/scene_library.h"
#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene_object.h"

namespace fh::testing {
namespace {

/// The journal of the frame under test, and the two silent movers it keeps an eye on.
struct FrameJournal {
    std::vector<std::string> lines;
    const SceneObject* body = nullptr;      // moved by physics
    const SceneObject* animated = nullptr;  // offset written by its animator
    float lastBodyX = 0, lastOffsetX = 0;

    void look() {
        if (body && body->localPosition.x != lastBodyX) {
            lastBodyX = body->localPosition.x;
            lines.push_back("bodies moved");
        }
        if (animated && animated->animated.offset.x != lastOffsetX) {
            lastOffsetX = animated->animated.offset.x;
            lines.push_back("animators advanced");
        }
    }
    void note(const std::string& line) {
        look();
        lines.push_back(line);
    }
    void restart() {
        lines.clear();
        if (body) lastBodyX = body->localPosition.x;
        if (animated) lastOffsetX = animated->animated.offset.x;
    }
};

FrameJournal* current = nullptr;  // the running test's journal

class Recorder : public Behaviour {
public:
    std::function<void()> atFrame;
    void onCreate() override { current->note("create " + object().name()); }
    void onStart() override { current->note("start " + object().name()); }
    void onFrame() override {
        current->note("frame " + object().name());
        if (atFrame) atFrame();
    }
    void onContactBegin(SceneObject& other) override {
        current->note("contact begin " + object().name() + " " + other.name());
    }
    void onContactEnd(SceneObject& other) override {
        current->note("contact end " + object().name() + " " + other.name());
    }
};

class RecordingBackend : public Backend {
public:
    void poll(InputEvents&, Camera&) override {}
    void render(const DrawList&, const Camera&) override { current->note("render"); }
    void feedAudio(Audio&) override { current->note("audio"); }
    double now() override { return 0; }
};

class FrameOrder : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30;

    FrameOrder() {
        current = &log;
        engine.registry().add<Recorder>("Recorder");
        engine.setBackend(&backend);
        engine.camera().setScreen(1280, 720);
        dir = std::filesystem::temp_directory_path() /
              ("fh_frame_order_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "Next.json")
            << R"({"objects": [{"name": "Arrival", "behaviours": [{"type": "Recorder"}]}]})";
        engine.scenes().addSceneFile((dir / "Next.json").string());
    }
    ~FrameOrder() override {
        engine.setBackend(nullptr);
        current = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    SceneObject& make(SceneObject& parent, const std::string& name, Vec3 at, Vec2 zone = {}) {
        SceneObject& o = *parent.addChild(std::make_unique<SceneObject>(engine, name));
        o.localPosition = at;
        if (zone.x > 0) {
            o.zone = std::make_unique<Zone>();
            o.zone->size = zone;
        }
        return o;
    }
    Recorder& recorder(SceneObject& o) {
        return static_cast<Recorder&>(*o.addBehaviour(std::make_unique<Recorder>()));
    }

    FrameJournal log;
    RecordingBackend backend;
    Engine engine;
    std::filesystem::path dir;
};

TEST_F(FrameOrder, OneFrameRunsItsPhasesInOrder) {
    // Kept survives the scene load at the end of the frame; Stage goes with it. Both wait
    // switched off until everything is in place, as a scene does while it is built.
    SceneObject& kept = make(engine.root(), "Kept", {});
    engine.keepAcrossLoads(kept);
    SceneObject& stage = make(engine.root(), "Stage", {5000, 0, 0});
    kept.setActive(false);
    stage.setActive(false);

    // Input: pressing the button switches on an object nobody has started yet.
    SceneObject& press = make(kept, "Press", {0, 0, 0});
    press.size = {200, 100};
    press.graphic = std::make_unique<Graphic>();
    press.button = std::make_unique<Button>();
    SceneObject& newcomer = make(kept, "Newcomer", {0, -2000, 0});
    newcomer.setActive(false);
    press.button->onPointerDown = {"Panel.Press", std::nullopt, [&] {
                                       current->note("pointer-down Press");
                                       newcomer.setActive(true);
                                   }};

    // Physics: 10 units this frame carry the mover out of Behind and into Ahead.
    SceneObject& mover = make(kept, "Mover", {0, 2000, 0}, {20, 20});
    mover.body = std::make_unique<Body>();
    mover.body->velocity = {300, 0};
    recorder(mover);
    // Two frames bring it to x 10..30, the frame under test to 20..40.
    make(kept, "Behind", {0, 2000, 0}, {30, 20});   // up to x 15: left behind this frame
    make(kept, "Ahead", {50, 2000, 0}, {30, 20});   // from x 35: reached this frame

    // Animators: an offset that grows every frame.
    SceneObject& dancer = make(kept, "Dancer", {0, -4000, 0});
    auto sway = std::make_shared<AnimatorController>();
    sway->file = "sway";
    sway->entry = "Sway";
    Track track;
    track.property = Track::Property::OffsetX;
    track.keys = {{0, 0, {}}, {1, 100, {}}};
    sway->states.push_back({"Sway", 0, Clip2D{"Sway", 1, true, "", {track}, {}}});
    dancer.animator = std::make_unique<Animator>(dancer, sway);

    // End of frame: Doomed, removed during the frame, still touches Bystander; both belong
    // to the scene the load drops, so only a removal flushed before the load tells them.
    SceneObject& doomed = make(stage, "Doomed", {0, 0, 0}, {50, 50});
    recorder(doomed);
    SceneObject& bystander = make(stage, "Bystander", {10, 0, 0}, {50, 50});
    bystander.body = std::make_unique<Body>();

    // The newcomer's first frame step removes Doomed and asks for the next scene.
    recorder(newcomer).atFrame = [&] {
        engine.remove(doomed);
        engine.loadScene("Next");
    };

    log.body = &mover;
    log.animated = &dancer;
    kept.setActive(true);
    stage.setActive(true);
    engine.frame(kFrame);
    engine.frame(kFrame);

    // Routines: a routine of two steps with no wait between takes its second step in the
    // next frame.
    RoutineStep first, second;
    first.hasWait = true;
    second.run = [] { current->note("routine step"); };
    engine.startRoutine(kept, Routine({first, second}));

    engine.input().primaryDown = true;
    engine.input().pointer = engine.camera().worldToScreen({0, 0});
    log.restart();
    engine.frame(kFrame);

    const std::vector<std::string> expected = {
        "pointer-down Press",             // input dispatch
        "create Newcomer",                // (creation runs at once on activation)
        "start Newcomer",                 // start steps of objects switched on since
        "bodies moved",                   // physics: bodies move,
        "contact end Mover Behind",       //   then the contacts they make and break
        "contact begin Mover Ahead",
        "frame Newcomer",                 // frame steps, in tree order
        "frame Mover",
        "routine step",                   // routines
        "animators advanced",             // animators
        "contact end Doomed Bystander",   // end of frame: removals,
        "create Arrival",                 //   then the requested scene
        "start Arrival",
        "render",                         // the backend draws
        "audio",                          //   and mixes
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(engine.activeSceneName(), "Next");
}

}  // namespace
}  // namespace fh::testing
