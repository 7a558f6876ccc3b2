// The one error every reader of the game's data throws: a single line naming the file, the
// place inside it and what is wrong, e.g.
// `assets/scenes/Level2.json: HUD/ObjectsPanel/Option1: behaviours[0].optionObject: no object "X"`.
#pragma once
#include <stdexcept>

namespace fh {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace fh
