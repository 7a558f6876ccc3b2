// Dragging a copy of an object: following the pointer, the release, and the hand-over to
// the hurdle in the frame after the release, before the flag clears and the copy goes.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/object_controller.h"
#include "game_level_fixture.h"
#include "station/dragging_controller.h"
#include "station/option_object_manager.h"

namespace fh::game::testing {
namespace {

class DragTest : public LevelFixture {
protected:
    DragTest() {
        begin();
        dropZone = hurdleObject(0).find("Zones/DropZone");
        hud->isObjectDragging = true;  // as the option button leaves it
        // The flag as the option script's first step sees it.
        engine.trace().setListener([this](std::string_view name, const auto& fields) {
            events.push_back({std::string(name), fields});
            if (name == "trigger") flagAtTrigger.push_back(hud->isObjectDragging);
        });
    }
    DraggingController& makeCopy(int objectID = static_cast<int>(ObjectsID::S1_iii_DungFork)) {
        SceneObject& copy = make("Copy", hud ? &hud->object() : nullptr);
        copy.graphic = std::make_unique<Graphic>();
        copy.graphic->enabled = false;
        copy.localPosition = {0, 0, 5};
        add<ObjectController>(copy).objectID = static_cast<ObjectsID>(objectID);
        auto& drag = add<DraggingController>(copy);
        engine.objectActivated(copy);
        return drag;
    }
    void pointer(bool down, Vec2 world = {}) {
        engine.input().primaryDown = down;
        engine.input().pointer = engine.camera().worldToScreen(world);
    }
    bool removed(const std::string& path) const { return indexOf("removed", "object", path) != -1; }

    SceneObject* dropZone = nullptr;
    std::vector<bool> flagAtTrigger;
};

TEST_F(DragTest, FollowsThePointerAtDepthZeroAndShowsItself) {
    DraggingController& drag = makeCopy();
    pointer(true, {200, -100});
    frame();
    const Vec3 p = drag.object().worldPosition();
    EXPECT_NEAR(p.x, 200, 0.5);
    EXPECT_NEAR(p.y, -100, 0.5);
    EXPECT_EQ(p.z, 0);
    EXPECT_TRUE(drag.object().graphic->enabled);
    EXPECT_FALSE(drag.released());
}

TEST_F(DragTest, ReleaseOverTheDropZoneDispatchesBeforeTheFlagClearsAndTheCopyGoes) {
    DraggingController& drag = makeCopy();
    const std::string copyPath = drag.object().path();
    pointer(true, {100, 0});
    frame();
    drag.onContactBegin(*dropZone);
    pointer(false);
    clear();
    frame();  // the release frame: nothing handed over yet
    EXPECT_TRUE(drag.released());
    EXPECT_TRUE(triggers(hud->object()).empty());
    EXPECT_TRUE(hud->isObjectDragging);

    flagAtTrigger.clear();
    frame();  // handled
    ASSERT_FALSE(flagAtTrigger.empty());
    EXPECT_TRUE(flagAtTrigger.front()) << "the script's first step runs while the flag is still set";
    EXPECT_EQ(triggers(hurdleObject(0)).front(), "DungFork");
    EXPECT_FALSE(hud->isObjectDragging);
    const int hide = indexOf("trigger", "name", "HideObjectPanel");
    const int gone = indexOf("removed", "object", copyPath);
    EXPECT_NE(hide, -1);
    EXPECT_LT(hide, gone);
}

struct ContactCase {
    const char* what;
    std::vector<std::pair<int, bool>> contacts;  // zone 0 or 1, begin (true) or end
    int target;                                  // zone index expected at the release, -1 none
};

class DragTargetTest : public DragTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(DragTargetTest, TheLastZoneEnteredIsTheTargetAndAnyExitClearsIt) {
    const ContactCase& c = GetParam();
    SceneObject* zones[2] = {dropZone, hurdleObject(1).find("Zones/DropZone")};
    SceneObject& stopper = *hurdleObject(0).find("Zones/Stopper");
    DraggingController& drag = makeCopy();
    drag.onContactBegin(stopper);  // other tags never count
    for (auto [zone, begins] : c.contacts)
        begins ? drag.onContactBegin(*zones[zone]) : drag.onContactEnd(*zones[zone]);
    drag.onContactEnd(stopper);
    EXPECT_EQ(drag.target(), c.target < 0 ? nullptr : zones[c.target]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, DragTargetTest,
    ::testing::Values(ContactCase{"none", {}, -1}, ContactCase{"entered", {{0, true}}, 0},
                      ContactCase{"entered and left", {{0, true}, {0, false}}, -1},
                      ContactCase{"two, the later wins", {{0, true}, {1, true}}, 1},
                      ContactCase{"leaving the other clears", {{0, true}, {1, true}, {0, false}}, -1}));

TEST_F(DragTest, EnteredAndLeftBeforeTheReleaseDispatchesNothing) {
    DraggingController& drag = makeCopy();
    const std::string path = drag.object().path();
    pointer(true);
    frame();
    drag.onContactBegin(*dropZone);
    drag.onContactEnd(*dropZone);
    pointer(false);
    clear();
    frame(2);
    EXPECT_TRUE(triggers(hud->object()).empty());
    EXPECT_FALSE(hud->isObjectDragging);
    EXPECT_TRUE(removed(path));
}

TEST_F(DragTest, PressAndReleaseWithinOneFrameNeverShowsTheCopy) {
    pointer(false);
    DraggingController& drag = makeCopy();
    const std::string path = drag.object().path();
    frame();  // its first frame: released at once
    EXPECT_TRUE(drag.released());
    EXPECT_FALSE(drag.object().graphic->enabled);
    EXPECT_TRUE(hud->isObjectDragging) << "a second pick is refused until the copy is handled";
    frame();
    EXPECT_FALSE(hud->isObjectDragging);
    EXPECT_TRUE(removed(path));
    EXPECT_TRUE(triggers(hud->object()).empty());
}

TEST_F(DragTest, ATouchStillOnTheScreenKeepsTheCopy) {
    DraggingController& drag = makeCopy();
    pointer(false);
    engine.input().touchCount = 1;
    frame(3);
    EXPECT_FALSE(drag.released());
    engine.input().touchCount = 0;
}

TEST_F(DragTest, AnUnlistedObjectOverTheZoneIsRemovedWithoutAScript) {
    DraggingController& drag = makeCopy(static_cast<int>(ObjectsID::S_i));
    const std::string path = drag.object().path();
    pointer(true);
    frame();
    drag.onContactBegin(*dropZone);
    pointer(false);
    clear();
    frame(2);
    EXPECT_TRUE(triggers(hud->object()).empty());
    EXPECT_FALSE(hud->isObjectDragging);
    EXPECT_TRUE(removed(path));
}

// Dropped off the hurdle, an object with a slot flies back to it before it goes, and no
// script starts; the flight runs on while the game is paused.
TEST_F(DragTest, ADropOffTheHurdleFliesBackToItsSlot) {
    for (bool paused : {false, true}) {
        DraggingController& drag = makeCopy();
        const std::string path = drag.object().path();
        drag.comeBackTo({-600, 300, 0});
        pointer(true, {300, -100});
        frame();
        pointer(false);
        clear();
        if (paused) engine.setTimeScale(0);
        frame(3);
        EXPECT_TRUE(drag.flyingBack()) << "paused " << paused;
        EXPECT_FALSE(removed(path));
        const Vec3 p = drag.object().worldPosition();
        EXPECT_LT(p.x, 300);
        EXPECT_GT(p.x, -600);
        frame(static_cast<int>(30 * DraggingController::kFlyBackSeconds) + 2);
        EXPECT_TRUE(removed(path)) << "paused " << paused;
        EXPECT_FALSE(hud->isObjectDragging);
        EXPECT_TRUE(triggers(hurdleObject(0)).empty());
        engine.setTimeScale(1);
        hud->isObjectDragging = true;
    }
}

// A slot whose object was given to the hurdle wears a cross from then on, faded with the
// slot while its object is next in the hand; one dropped off the hurdle is not marked, and
// a second try adds no second cross.
TEST_F(DragTest, ASlotWhoseObjectWasTriedHereIsMarked) {
    SceneObject& slotObject = make("Option1", &hud->object());
    slotObject.size = {150, 150};
    slotObject.graphic = std::make_unique<Graphic>();
    auto& slot = add<Option_ObjectManager>(slotObject);
    engine.objectActivated(slotObject);
    frame();
    auto crosses = [&] {
        int n = 0;
        for (const auto& c : slotObject.children()) n += c->name() == "Tried";
        return n;
    };
    auto drop = [&](bool onHurdle) {
        DraggingController& drag = makeCopy();
        drag.cameFrom(&slot);
        pointer(true, {100, 0});
        frame();
        if (onHurdle) drag.onContactBegin(*dropZone);
        pointer(false);
        frame(2 + static_cast<int>(30 * DraggingController::kFlyBackSeconds));
        hud->isObjectDragging = true;
    };
    drop(false);
    EXPECT_FALSE(slot.tried()) << "dropped off the hurdle";
    EXPECT_EQ(crosses(), 0);
    drop(true);
    EXPECT_TRUE(slot.tried());
    ASSERT_EQ(crosses(), 1);
    const SceneObject& cross = *slotObject.findChild("Tried");
    EXPECT_GT(cross.localPosition.x, 0) << "in the top right corner";
    EXPECT_GT(cross.localPosition.y, 0);
    EXPECT_TRUE(engine.isVisible(cross));
    drop(true);
    EXPECT_EQ(crosses(), 1);
}

// A drag ends without a drop when the game pauses under it (Escape, lost focus) or the touch
// is cancelled: the copy goes, no script starts, even if the pointer comes up over the hurdle.
struct CancelCase {
    const char* what;
    std::function<void(InputState&)> event;  // what the frame's input says
};

class DragCancelTest : public DragTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(DragCancelTest, TheObjectGoesBackAndNothingIsDropped) {
    DraggingController& drag = makeCopy();
    const std::string path = drag.object().path();
    pointer(true, {100, 0});
    frame();
    drag.onContactBegin(*dropZone);
    clear();
    GetParam().event(engine.input());
    frame();
    engine.input().keysPressed.clear();
    engine.input().focusLost = false;
    engine.input().cancelled = false;
    pointer(false);
    frame(3);

    EXPECT_TRUE(removed(path));
    EXPECT_FALSE(hud->isObjectDragging);
    EXPECT_TRUE(triggers(hurdleObject(0)).empty()) << "the object was dropped";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DragCancelTest,
    ::testing::Values(CancelCase{"Escape", [](InputState& in) { in.keysPressed = {"Escape"}; }},
                      CancelCase{"focus_lost",
                                 [](InputState& in) {
                                     in.focusLost = true;
                                     in.primaryDown = false;
                                     in.cancelled = true;
                                 }},
                      CancelCase{"touch_cancelled",
                                 [](InputState& in) {
                                     in.primaryDown = false;
                                     in.cancelled = true;
                                 }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace fh::game::testing
