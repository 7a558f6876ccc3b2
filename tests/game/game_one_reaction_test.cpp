// Every press is answered once: a station plays one reaction at a time, a panel that has
// started to hide takes no more presses, and the fail panel's Continue acts once per showing.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/object_controller.h"
#include "game_level_fixture.h"
#include "station/dragging_controller.h"
#include "station/option_object_manager.h"

namespace fh::game::testing {
namespace {

int count(const std::vector<std::string>& list, const std::string& name) {
    return static_cast<int>(std::count(list.begin(), list.end(), name));
}

/// The level fixture with an objects panel holding one option button, and buttons on the
/// fail panel bound as the HUD binds them, so presses go through the engine's dispatch.
class OneReactionTest : public LevelFixture {
protected:
    OneReactionTest() {
        SceneObject& panel = make("ObjectsPanel", &hud->object());
        hud->objectsPanel = &panel;
        option = &make("Option1", &panel, {0, 300, 0});
        option->size = {200, 200};
        option->button = std::make_unique<Button>();
        dragLayer = &make("DragLayer", &hud->object());
        SceneObject& templates = makeInactive("Templates", &hud->object());
        SceneObject& fork = make("Fork", &templates);
        fork.graphic = std::make_unique<Graphic>();
        add<ObjectController>(fork).objectID = ObjectsID::S_i;
        add<DraggingController>(fork);
        auto& manager = add<Option_ObjectManager>(*option);
        manager.optionObject = &fork;
        manager.parentObj = dragLayer;
        option->button->onPointerDown = {"SelectOptionObject", {}, [this, &manager] {
                                             ++picks;
                                             manager.SelectOptionObject();
                                         }};

        SceneObject* failPanel = hud->continoueBtn->parent();
        hud->continoueBtn->localPosition = {-200, 0, 0};
        hud->continoueBtn->size = {150, 150};
        hud->continoueBtn->button->onClick = {"ContinueButton", {}, [this] { hud->ContinueButton(); }};
        restart = &make("Restart", failPanel, {200, 0, 0});
        restart->size = {150, 150};
        restart->button = std::make_unique<Button>();
    }

    /// One press and release at a world point, through the engine's dispatch.
    void press(Vec2 world) {
        engine.input().pointer = engine.camera().worldToScreen(world);
        engine.input().primaryDown = true;
        frame();
        engine.input().primaryDown = false;
        frame();
    }
    /// An object of the first station whose script fails, and the one that solves it.
    static ObjectsID object(bool solves) {
        const HurdleController::Station* row = HurdleController::stationRow(LevelsStations::L1_S1_DungHill);
        for (int k = 0; k < 6; ++k)
            if (row->scripts[k].listed() && (row->scripts[k].solves != nullptr) == solves)
                return static_cast<ObjectsID>(static_cast<int>(row->first) + k);
        return row->first;
    }
    void arrive() { player->onContactBegin(*hurdleObject(0).find("Zones/Stopper")); }

    SceneObject* option = nullptr;
    int picks = 0;  ///< presses the option button answered
    SceneObject* dragLayer = nullptr;
    SceneObject* restart = nullptr;
};

TEST_F(OneReactionTest, ASecondDropWhileAReactionPlaysStartsNothing) {
    begin();
    arrive();
    clear();
    HurdleController& hurdle = *hurdles[0];
    hurdle.LevelX_StationY_ObjectZ(object(false));
    const std::vector<std::string> first = triggers(hurdleObject(0));
    ASSERT_EQ(first.size(), 1u);
    seconds(0.2);  // still inside the panel's hide
    hurdle.LevelX_StationY_ObjectZ(object(true));
    seconds(20);

    EXPECT_EQ(triggers(hurdleObject(0)), first) << "the second object's reaction started too";
    const std::vector<std::string> shown = triggers(hud->object());
    EXPECT_EQ(count(shown, "LevelFailed"), 1);
    EXPECT_EQ(count(shown, "Correct"), 0);
    EXPECT_EQ(count(shown, "HideObjectPanel"), 1);

    // Continue puts the hurdle back to idle, and the next drop is answered.
    hud->ContinueButton();
    clear();
    hurdle.LevelX_StationY_ObjectZ(object(true));
    EXPECT_EQ(triggers(hurdleObject(0)).size(), 1u);
}

struct PanelCase {
    const char* what;
    bool hide;    // the panel starts to hide before the press
    int picks;    // presses the option button answers
};

class ObjectsPanelPressTest : public OneReactionTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ObjectsPanelPressTest, OnlyAnOpenPanelHandsOutObjects) {
    const PanelCase& c = GetParam();
    begin();
    hud->ShowObjectsPanel();
    if (c.hide) hud->HideObjectsPanel();
    press({0, 300});
    EXPECT_EQ(picks, c.picks);
    // Opened again, it answers again.
    hud->ShowOnlyObjectsPanel();
    press({0, 300});
    EXPECT_EQ(picks, c.picks + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectsPanelPressTest,
                         ::testing::Values(PanelCase{"open", false, 1}, PanelCase{"hiding", true, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(OneReactionTest, ContinuePressedThriceRewindsOnceAndClosesTheFailPanel) {
    begin();
    arrive();
    hud->ShowFailPanel();
    frame();
    clear();
    const float before = trackLayer->walkTime;
    for (int k = 0; k < 3; ++k) press({-200, 0});

    EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"HideFailPanel"});
    EXPECT_EQ(count(triggers(player->object()), "Walk"), 1);
    EXPECT_EQ(count(triggers(hurdleObject(0)), "IDLE"), 1);
    // One rewind, not three (the frames between the presses walk a little forward).
    EXPECT_GT(trackLayer->walkTime, before - 2 * 500);
    // The panel's other buttons are closed during its slide-out too.
    EXPECT_EQ(engine.controlAt({200, 0}), nullptr);

    // Shown again after the next failure, it answers again.
    hud->ShowFailPanel();
    EXPECT_EQ(engine.controlAt({200, 0}), restart);
    clear();
    press({-200, 0});
    EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"HideFailPanel"});
}

}  // namespace
}  // namespace fh::game::testing
