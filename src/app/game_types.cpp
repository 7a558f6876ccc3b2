// The game's behaviour types by name, for {"type": "..."} in scene data.
#include "app/game_types.h"

#include "audio/sound_manager.h"
#include "catalogue/object_controller.h"
#include "platform/registry.h"
#include "screens/level_controller.h"
#include "screens/level_ending.h"
#include "screens/menu_controller.h"
#include "screens/objects_panel_stations.h"
#include "screens/settings_panel.h"
#include "screens/ui_canvas_controller.h"
#include "station/dragging_controller.h"
#include "station/hurdle_controller.h"
#include "station/option_object_manager.h"
#include "station/parallax.h"
#include "station/player_controller.h"
#include "station/repeating_background.h"
#include "station/the_game_controller.h"

// Ties the type names that scene data may use to the C++ classes behind them, and fixes the order
// of the game's scenes. The web start-up registers the types first, then passes the build order on
// as it loads the assets. The strings are part of the data format: a class can be renamed freely,
// but a changed string no longer matches the scene data.
void registerGameTypes(fh::Registry& registry) {
    using namespace fh::game;
    registry.add<TheGameController>("TheGameController");
    registry.add<PlayerController>("PlayerController");
    registry.add<HurdleController>("HurdleController");
    registry.add<Option_ObjectManager>("Option_ObjectManager");
    registry.add<DraggingController>("DraggingController");
    registry.add<ObjectController>("ObjectController");
    registry.add<Parallax>("Parallax");
    registry.add<RepeatingBackground>("RepeatingBackground");
    registry.add<UICanvasController>("UICanvasController");
    registry.add<LevelController>("LevelController");
    registry.add<MenuController>("MenuController");
    registry.add<SoundManager>("SoundManager");
    registry.add<ObjectsPanelStations>("ObjectsPanelStations");
    registry.add<SettingsPanel>("SettingsPanel");
    registry.add<LevelEnding>("LevelEnding");
}

// "LevelScene" begins with "Level" too, but being listed by name it comes second, ahead of Level1.
// The web start-up opens the front scene.
fh::BuildOrderRule gameBuildOrder() { return {{"MainMenu", "LevelScene"}, "Level"}; }
