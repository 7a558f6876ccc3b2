// The game's behaviours built from scene data by the loader: their field names are the ones
// scenes author, a picked object is copied from its template, and the resume prompt follows
// the level scene's build position.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/game_types.h"
#include "catalogue/object_controller.h"
#include "engine/data/scene_library.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "screens/level_controller.h"
#include "screens/ui_canvas_controller.h"
#include "station/dragging_controller.h"
#include "station/option_object_manager.h"
#include "station/the_game_controller.h"

namespace fh::game {
namespace {

// Writes scene files to a temporary folder, registers the game's types and lets the real loader
// build the objects, where the other tests wire them by hand. A renamed field or type therefore
// shows up here. Each test has its own Engine and folder, while static members such as isWalking
// are shared and are reset in the constructor.
class LoadedSceneTest : public ::testing::Test {
protected:
    LoadedSceneTest() {
        // Counts the tests within one process; together with the process id it keeps folders apart
        // when test programs run side by side.
        static int serial = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("fh_game_scenes_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(dir_);
        // Kept in the test's own folder, so progress stored by one test cannot raise the resume
        // prompt in another.
        engine.prefs().open((dir_ / "prefs").string());
        // Must come before any scene is loaded, as the loader looks up each "type" name in this
        // registry.
        registerGameTypes(engine.registry());
        TheGameController::isWalking = true;
    }
    ~LoadedSceneTest() override {
        std::error_code ec;
        // The overload with an error code does not throw on a file error, which matters inside a
        // destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    void addScene(const std::string& name, const std::string& json) {
        const auto file = dir_ / (name + ".json");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before it is registered below.
        std::ofstream(file) << json;
        engine.scenes().addSceneFile(file.string());
    }
    /// The game's build order in miniature: two menus, then the first level.
    void addLevelOne() {
        // The order of these calls sets the build positions: the menus take 0 and 1, so Level1
        // gets 2 and level index 0. Moving one would break the prompt test.
        addScene("MainMenu", R"({"objects": []})");
        addScene("LevelScene", R"({"objects": []})");
        addScene("Level1", R"({"objects": [
            {"name": "Prompt", "active": false},
            {"name": "GameController", "behaviours": [{"type": "TheGameController", "completedLevel": 0,
                "continueLeft_Panel": "Prompt"}]}]})");
    }

    Engine engine;

private:
    std::filesystem::path dir_;
};

// Follows one copy through its whole life: picked, shown, released, flown back and removed. The
// template sits under an inactive parent, so it never shows itself, and isObjectDragging stays
// true until the copy is gone.
TEST_F(LoadedSceneTest, APickedObjectIsCopiedInvisibleUnderTheDragLayerOnlyOnce) {
    addScene("Pick", R"({"objects": [
        {"name": "HUD", "behaviours": [{"type": "UICanvasController"}], "children": [
            {"name": "DragLayer"},
            {"name": "Option1", "size": [150, 150], "behaviours": [{"type": "Option_ObjectManager",
                "optionObject": "HUD/Templates/Fork", "parentObj": "HUD/DragLayer"}]},
            {"name": "Templates", "active": false, "children": [
                {"name": "Fork", "emoji": "🍴", "size": [150, 150],
                 "behaviours": [{"type": "DraggingController"}, {"type": "ObjectController", "objectID": 2}]}]}]}]})");
    engine.loadScene("Pick");
    // The pointer is already held when the option is picked, as it would be in a real drag;
    // otherwise the copy would count as released at once.
    engine.input().primaryDown = true;
    engine.frame(1.0f / 30);
    SceneObject* dragLayer = engine.find("HUD/DragLayer");
    auto* option = engine.find("HUD/Option1")->find<Option_ObjectManager>();
    ASSERT_TRUE(dragLayer && option && UICanvasController::instance);

    option->SelectOptionObject();
    option->SelectOptionObject();  // refused while the first copy exists
    ASSERT_EQ(dragLayer->childCount(), 1);
    SceneObject* copy = dragLayer->child(0);
    EXPECT_TRUE(UICanvasController::instance->isObjectDragging);
    ASSERT_TRUE(copy->graphic);
    EXPECT_FALSE(copy->graphic->enabled);
    ASSERT_NE(copy->find<ObjectController>(), nullptr);
    // The number 2 in the scene data becomes this enum value, so reordering the enum would change
    // what authored scenes mean.
    EXPECT_EQ(copy->find<ObjectController>()->objectID, ObjectsID::S1_iii_DungFork);

    engine.frame(1.0f / 30);  // follows the held pointer: now it shows
    EXPECT_TRUE(copy->graphic->enabled);
    engine.input().primaryDown = false;
    engine.frame(1.0f / 30);  // released
    engine.frame(1.0f / 30);  // off any hurdle: it flies back to its slot, then goes
    ASSERT_EQ(dragLayer->childCount(), 1);
    EXPECT_TRUE(copy->find<DraggingController>()->flyingBack());
    EXPECT_TRUE(UICanvasController::instance->isObjectDragging) << "no second pick while it flies";
    // At 30 frames a second this covers the whole flight plus two spare frames; a flight of one
    // second would give 32 rounds.
    for (int k = 0; k < 30 * DraggingController::kFlyBackSeconds + 2; ++k) engine.frame(1.0f / 30);
    EXPECT_EQ(dragLayer->childCount(), 0);
    EXPECT_FALSE(UICanvasController::instance->isObjectDragging);
}

// The slot and its child icon each have a graphic, and both must fade and come back; dimming the
// slot alone would leave the icon at full strength.
TEST_F(LoadedSceneTest, TheSlotFadesWhileItsObjectIsInTheHand) {
    addScene("Pick", R"({"objects": [
        {"name": "HUD", "behaviours": [{"type": "UICanvasController"}], "children": [
            {"name": "DragLayer"},
            {"name": "Option1", "emoji": "🍴", "size": [150, 150], "children": [{"name": "Icon", "emoji": "🍴"}],
             "behaviours": [{"type": "Option_ObjectManager",
                "optionObject": "HUD/Templates/Fork", "parentObj": "HUD/DragLayer"}]},
            {"name": "Templates", "active": false, "children": [
                {"name": "Fork", "emoji": "🍴", "size": [150, 150],
                 "behaviours": [{"type": "DraggingController"}, {"type": "ObjectController", "objectID": 2}]}]}]}]})");
    engine.loadScene("Pick");
    engine.input().primaryDown = true;
    engine.frame(1.0f / 30);
    SceneObject* slot = engine.find("HUD/Option1");
    SceneObject* icon = engine.find("HUD/Option1/Icon");
    ASSERT_TRUE(slot && icon);
    slot->find<Option_ObjectManager>()->SelectOptionObject();
    engine.frame(1.0f / 30);
    EXPECT_FLOAT_EQ(slot->graphic->alpha, Option_ObjectManager::kInHandAlpha);
    EXPECT_FLOAT_EQ(icon->graphic->alpha, Option_ObjectManager::kInHandAlpha);
    engine.input().primaryDown = false;
    // Four extra frames instead of two, because the release and the start of the flight are not
    // stepped separately here.
    for (int k = 0; k < 30 * DraggingController::kFlyBackSeconds + 4; ++k) engine.frame(1.0f / 30);
    // Confirms that the copy is gone before the alpha is checked, since the slot stays faded while
    // the copy exists.
    EXPECT_EQ(engine.find("HUD/DragLayer")->childCount(), 0);
    EXPECT_FLOAT_EQ(slot->graphic->alpha, 1);
    EXPECT_FLOAT_EQ(icon->graphic->alpha, 1);
}

// Uses the real build position where the other resume tests use a hand-built scene. The level has
// no hurdles and no HUD, so the fresh start must also cope with empty lists.
TEST_F(LoadedSceneTest, TheResumePromptBelongsToTheLevelAtItsBuildPosition) {
    addLevelOne();
    struct Case {
        int level, stage;
        bool prompt;
    };
    // One engine serves all three cases. The first leaves time at 0 under the prompt, so the
    // second also shows that a fresh start sets it back to 1.
    for (const Case& c : {Case{0, 2, true}, Case{1, 2, false}, Case{0, 5, false}}) {
        LevelController::PlayingLevel(engine.prefs(), c.level);
        LevelController::PlayingStage(engine.prefs(), c.stage);
        engine.loadScene("Level1");
        // The store is written before the load and the checks come after a frame, so the
        // controller's start has read the values of this case.
        engine.frame(1.0f / 30);
        ASSERT_EQ(engine.activeScenePosition(), 2);
        EXPECT_EQ(engine.find("Prompt")->activeSelf(), c.prompt) << c.level << " " << c.stage;
        EXPECT_EQ(engine.timeScale(), c.prompt ? 0.0f : 1.0f);
    }
}

}  // namespace
}  // namespace fh::game
