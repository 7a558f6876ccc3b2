// The station table compiled: one row per station, from the list in station_table.h, and
// the dispatch that finds the script an offered object starts.
#include <iterator>

#include "scripts/level01.h"
#include "scripts/level02.h"
#include "scripts/level03.h"
#include "scripts/level04.h"
#include "scripts/level05.h"
#include "station/hurdle_controller.h"

namespace fh::game {

namespace {

constexpr OptionScript F(Routine (*fn)(Animator*, const Clips&)) { return {fn, nullptr}; }
constexpr OptionScript S(Routine (*fn)(Animator*, const Clips&, HurdleController*)) { return {nullptr, fn}; }

// The rows are found by catalogue value, so the list must hold every station once, in order.
#define FH_STATION_VALUE(station, ...) LevelsStations::station,
constexpr LevelsStations kListed[] = {FH_STATIONS(FH_STATION_VALUE)};
#undef FH_STATION_VALUE

constexpr bool inCatalogueOrder() {
    if (std::size(kListed) != TheGameDB::kStationCount) return false;
    for (int i = 0; i < TheGameDB::kStationCount; ++i)
        if (static_cast<int>(kListed[i]) != i) return false;
    return true;
}
static_assert(inCatalogueOrder(), "station_table.h lists every catalogue station once, in catalogue order");

}  // namespace

#define FH_STATION_ROW(station, op, first, ...) \
    {LevelsStations::station, #station, &HurdleController::op, ObjectsID::first, {__VA_ARGS__}},
const HurdleController::Station HurdleController::kStations[TheGameDB::kStationCount] = {
    FH_STATIONS(FH_STATION_ROW)};
#undef FH_STATION_ROW

const HurdleController::Station* HurdleController::stationRow(LevelsStations station) {
    const int s = static_cast<int>(station);
    return s >= 0 && s < TheGameDB::kStationCount ? &kStations[s] : nullptr;
}

OptionScript optionScriptFor(LevelsStations station, ObjectsID object) {
    const HurdleController::Station* row = HurdleController::stationRow(station);
    if (!row) return {};
    const int k = static_cast<int>(object) - static_cast<int>(row->first);
    if (k < 0 || k >= static_cast<int>(std::size(row->scripts))) return {};
    return row->scripts[k];
}

}  // namespace fh::game
