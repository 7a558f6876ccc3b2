// Object lifecycle: creation of all before start of all, late activation, copies,
// deferred removal, scene loads and the objects that survive them.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace fh::testing {
namespace {

using Lines = std::vector<std::string>;

// Objects made here sit under the switched-off "Scene" container, so no step runs until go().
// Creation lines then appear at once, while start and frame lines need a following frames().
// takeJournal() empties the journal as it reads it, so each expectation covers only what happened
// since the one before.
class Lifecycle : public EngineFixture {};

TEST_F(Lifecycle, ObjectsCreateAllThenStartAllThenRunFrames) {
    SceneObject& a = make("A");
    probe(a);
    probe(make("A1", &a));
    SceneObject& off = make("Off");
    probe(off);
    // Off is inactive in its own right, so switching the container on does not reach it: none of
    // its three steps may show up below.
    off.setActive(false);
    probe(make("B"));
    go();
    EXPECT_EQ(takeJournal(), (Lines{"create A", "create A1", "create B"}));
    frames(1);
    // Every start comes before the first frame step, and both passes go in tree order: A, then its
    // child A1, then the sibling B.
    EXPECT_EQ(takeJournal(), (Lines{"start A", "start A1", "start B", "frame A", "frame A1", "frame B"}));
}

TEST_F(Lifecycle, LateActivationCreatesAtOnceAndStartsBeforeItsFirstFrameStep) {
    SceneObject& a = make("A");
    SceneObject& late = make("Late");
    probe(late);
    probe(make("LateChild", &late));
    // Only Late is switched; LateChild stays on in itself and follows its parent, which is why
    // both create lines appear together.
    late.setActive(false);
    // A's frame step switches Late on: creation at once, start (and frames) from the next frame.
    probe(a).atFrame = [&] { late.setActive(true); };
    go();
    frames(1);
    // Late comes after A in the tree, yet gets no frame line here: an object switched on during
    // the frame steps waits for the next frame.
    EXPECT_EQ(takeJournal(), (Lines{"create A", "start A", "frame A", "create Late", "create LateChild"}));
    frames(1);
    EXPECT_EQ(takeJournal(),
              (Lines{"start Late", "start LateChild", "frame A", "frame Late", "frame LateChild"}));
    // Switching off and on again runs nothing twice.
    late.setActive(false);
    late.setActive(true);
    frames(1);
    EXPECT_EQ(takeJournal(), (Lines{"frame A", "frame Late", "frame LateChild"}));
}

TEST_F(Lifecycle, AnObjectSwitchedOffBeforeItsStartStartsWhenSwitchedOnAgain) {
    // B is made before A so that it is created first; the case needs B already created when A's
    // creation step switches it off.
    SceneObject& b = make("B");
    probe(b);
    probe(make("A")).atCreate = [&] { b.setActive(false); };
    go();
    frames(1);
    // B was created, then switched off by A's creation step before any start ran.
    EXPECT_EQ(takeJournal(), (Lines{"create B", "create A", "start A", "frame A"}));
    b.setActive(true);
    frames(1);
    // Only the start was still owed: no second "create B" appears, and B is started before it
    // takes a frame step.
    EXPECT_EQ(takeJournal(), (Lines{"start B", "frame B", "frame A"}));
}

TEST_F(Lifecycle, RemovalIsDeferredToTheFrameEndAndTracedOnce) {
    SceneObject& a = make("A");
    SceneObject& b = make("B");
    SceneObject& bChild = make("Leaf", &b);
    probe(bChild);
    probe(a).atFrame = [&] {
        // Asking twice must count as one removal; the single "removed" event expected at the end
        // depends on it.
        engine.remove(b);
        engine.remove(b);
        // These checks have to run inside the step, because B can no longer be found once the
        // frame has ended.
        EXPECT_EQ(engine.find("Scene/B"), &b) << "still in the tree until the frame ends";
        EXPECT_TRUE(bChild.removed()) << "removal marks the subtree";
    };
    go();
    frames(1);
    EXPECT_EQ(engine.find("Scene/B"), nullptr);
    EXPECT_EQ(engine.find("Scene/A"), &a);
    // B's child was marked before its turn came: no frame step for it.
    EXPECT_EQ(takeJournal(), (Lines{"create A", "create Leaf", "start A", "start Leaf", "frame A"}));
    auto removed = eventsNamed("removed");
    // One event stands for the whole subtree: it names B by its full path, and Leaf gets none. The
    // assert stops the test before removed[0] could index an empty vector.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]["object"], "Scene/B");
}

TEST_F(Lifecycle, FindPrefersALiveObjectOverARemovedNamesake) {
    SceneObject& old = make("Hurdle");
    go();
    engine.remove(old);
    // No frame runs after the removal, so the old Hurdle has not reached the frame end that drops
    // it. Two objects then share one path, with the removed one first in order.
    SceneObject& fresh = make("Hurdle");
    EXPECT_EQ(engine.find("Scene/Hurdle"), &fresh);
    EXPECT_EQ(engine.find("Scene/Nothing"), nullptr);
    // An empty path names the root itself, whereas a path that matches nothing gives null.
    EXPECT_EQ(engine.find(""), &engine.root());
}

// Asks for the next scene from its start step, as a splash screen would.
struct MovesOn : Behaviour {
    // The start step runs while the load of its own scene is still under way, so this request
    // arrives in the middle of another load.
    void onStart() override { engine().loadScene("Second"); }
};

// Scenes from data: the loader builds them; the engine runs their steps.
class SceneLoads : public EngineFixture {
protected:
    // The scene files name behaviours by their registered type. Probe is already registered by the
    // base constructor, which runs first; MovesOn is added here, before any scene is loaded.
    SceneLoads() {
        engine.registry().add<MovesOn>("MovesOn");
        addScene("Splash", R"([{"name": "S", "behaviours": [{"type": "Probe"}, {"type": "MovesOn"}]}])");
        // Holder and Templates carry no behaviour and so never write to the journal. Hidden is off
        // itself, while Copyable is only off through its parent, so a copy placed under an active
        // object runs straight away.
        addScene("First", R"([
            {"name": "Keeper", "behaviours": [{"type": "Probe"}]},
            {"name": "Holder", "position": [100, 50], "children": [
                {"name": "Nested", "position": [10, 5], "behaviours": [{"type": "Probe"}]}]},
            {"name": "A", "behaviours": [{"type": "Probe"}], "children": [
                {"name": "A1", "behaviours": [{"type": "Probe"}]}]},
            {"name": "Hidden", "active": false, "behaviours": [{"type": "Probe"}]},
            {"name": "Templates", "active": false, "children": [
                {"name": "Copyable", "behaviours": [{"type": "Probe"}]}]}
        ])");
        addScene("Second", R"([{"name": "B", "behaviours": [{"type": "Probe"}]}])");
    }
};

// No frame is run here: outside a frame, loadScene returns with creation and start both done. This
// differs from go(), where the starts wait for the next frame.
TEST_F(SceneLoads, AtStartUpALoadRunsAtOnceCreationOfAllThenStartOfAll) {
    engine.loadScene("First");
    EXPECT_EQ(takeJournal(), (Lines{"create Keeper", "create Nested", "create A", "create A1", "start Keeper",
                                    "start Nested", "start A", "start A1"}));
    EXPECT_EQ(engine.activeSceneName(), "First");
    auto scenes = eventsNamed("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "First");
    EXPECT_EQ(scenes[0]["position"], std::to_string(engine.scenes().position("First")));
}

TEST_F(SceneLoads, ALoadRequestedInAFrameTakesEffectAtItsEnd) {
    engine.loadScene("First");
    // A is dropped together with First, so this step makes its request only once and the second
    // frame below finds Second still loaded.
    engine.find("A")->find<Probe>()->atFrame = [&] { engine.loadScene("Second"); };
    takeJournal();
    frames(1);
    // The old scene finishes its frame; the new one is created and started at the end.
    EXPECT_EQ(takeJournal(),
              (Lines{"frame Keeper", "frame Nested", "frame A", "frame A1", "create B", "start B"}));
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_EQ(engine.find("A"), nullptr);
    frames(1);
    EXPECT_EQ(takeJournal(), (Lines{"frame B"}));
}

TEST_F(SceneLoads, KeptObjectsSurviveLoadsWithoutRunningTheirStepsAgain) {
    engine.loadScene("First");
    SceneObject* keeper = engine.find("Keeper");
    SceneObject* nested = engine.find("Holder/Nested");
    engine.keepAcrossLoads(*keeper);
    engine.keepAcrossLoads(*nested);
    frames(1);
    takeJournal();
    engine.loadScene("Second");
    // Comparing pointers shows that the same object survived, not that one of the same name was
    // built again.
    EXPECT_EQ(engine.find("Keeper"), keeper);
    // A kept object inside a dropped one moves up to the root where it was in the world.
    ASSERT_EQ(engine.find("Nested"), nested);
    // Holder at (100, 50) plus Nested's own (10, 5) gives (110, 55), so the move to the root has
    // to fold the lost parent's offset into the child.
    EXPECT_EQ(nested->worldPosition(), (Vec3{110, 55, 0}));
    EXPECT_EQ(engine.find("Holder"), nullptr);
    EXPECT_EQ(takeJournal(), (Lines{"create B", "start B"}));
    frames(1);
    EXPECT_EQ(takeJournal(), (Lines{"frame Keeper", "frame Nested", "frame B"}));
}

TEST_F(SceneLoads, ALoadAskedForByALoadsStepWaitsForTheFrameEnd) {
    engine.loadScene("Splash");
    // Splash is still the active scene although its start step has already asked for Second; S
    // even gets one frame step before it goes.
    EXPECT_EQ(engine.activeSceneName(), "Splash");
    EXPECT_EQ(takeJournal(), (Lines{"create S", "start S"}));
    frames(1);
    EXPECT_EQ(takeJournal(), (Lines{"frame S", "create B", "start B"}));
    EXPECT_EQ(engine.activeSceneName(), "Second");
}

TEST_F(SceneLoads, ALoadEndsTheRoutinesOfTheObjectsItDrops) {
    engine.loadScene("First");
    int keptSteps = 0, droppedSteps = 0;
    // Step one runs inside startRoutine and is followed by a 0.1 s wait; step two ends the
    // routine. The counter is held by reference, so it must outlive the routine.
    auto counting = [](int& n) { return Routine({{[&n] { ++n; }, 0.1f, true}, {[&n] { ++n; }, 0, false}}); };
    SceneObject* keeper = engine.find("Keeper");
    engine.keepAcrossLoads(*keeper);
    engine.startRoutine(*keeper, counting(keptSteps));
    engine.startRoutine(*engine.find("A/A1"), counting(droppedSteps));
    engine.loadScene("Second");
    EXPECT_EQ(engine.runningRoutines(), 1);
    frames(10);
    // The 0.1 s wait is about three frames of 1/30 s, well within ten. The kept routine therefore
    // reaches 2, while the dropped one stays at the 1 counted when it started.
    EXPECT_EQ(keptSteps, 2);
    EXPECT_EQ(droppedSteps, 1);
}

TEST_F(SceneLoads, AnUnknownSceneIsLoggedAndChangesNothing) {
    engine.loadScene("First");
    engine.loadScene("Nowhere");
    // Scenes can also be asked for by number, and 99 lies far beyond the three added by the
    // constructor.
    engine.loadScene(99);
    EXPECT_EQ(engine.activeSceneName(), "First");
    // Exactly two lines, one for each failed request, also means that loading First logged
    // nothing.
    ASSERT_EQ(engine.log().lines().size(), 2u);
    EXPECT_NE(engine.log().lines()[0].find("Nowhere"), std::string::npos);
    EXPECT_NE(engine.log().lines()[1].find("99"), std::string::npos);
}

TEST_F(SceneLoads, AuthoredInactiveObjectsRunCreationAndStartWhenFirstActivated) {
    engine.loadScene("First");
    takeJournal();
    engine.find("Hidden")->setActive(true);
    EXPECT_EQ(takeJournal(), (Lines{"create Hidden"}));
    frames(1);
    // Only the first line is checked: Hidden's start must come before the frame steps of the
    // objects already running.
    EXPECT_EQ(takeJournal().front(), "start Hidden");
}

TEST_F(SceneLoads, ACopyIsCreatedAtOnceAndStartedBeforeItsFirstFrameStep) {
    engine.loadScene("First");
    SceneObject* a = engine.find("A");
    SceneObject* copy = nullptr;
    a->find<Probe>()->atFrame = [&] {
        // The step runs every frame; without this guard the second frame would add another copy.
        if (copy) return;
        copy = engine.instantiate(*engine.find("Templates/Copyable"), *a);
        // The creation step has already run when instantiate returns, and the copy keeps its
        // template's name.
        EXPECT_EQ(journal().back(), "create Copyable");
    };
    frames(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), a);
    takeJournal();
    frames(1);
    EXPECT_EQ(takeJournal(), (Lines{"start Copyable", "frame Keeper", "frame Nested", "frame A", "frame A1",
                                    "frame Copyable"}));
}

}  // namespace
}  // namespace fh::testing
