// Shows the current station's option buttons and hides the rest, only when the station changes.
#include "screens/objects_panel_stations.h"

#include "platform/scene_object.h"
#include "station/the_game_controller.h"

namespace fh::game {

void ObjectsPanelStations::onFrame() {
    const TheGameController* game = TheGameController::instance;
    if (!game || game->completedStation == shown_) return;
    shown_ = game->completedStation;
    SceneObject& stations = object();
    for (int k = 0; k < stations.childCount(); ++k) stations.child(k)->setActive(k == shown_);
}

}  // namespace fh::game
