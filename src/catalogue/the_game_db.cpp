// Station names for the station log, from the station table's rows.
#include "catalogue/the_game_db.h"

#include "station/hurdle_controller.h"

namespace fh::game {

const char* TheGameDB::stationName(LevelsStations station) {
    const HurdleController::Station* row = HurdleController::stationRow(station);
    return row ? row->name : nullptr;
}

}  // namespace fh::game
