// Registers every behaviour type of the game under the class name that scene data uses, and
// says in what order the game's scenes are built.
#pragma once

#include "engine/data/build_order.h"

namespace fh {
class Registry;
}

void registerGameTypes(fh::Registry& registry);

/// The main menu, the level select, then Level1, Level2, ...: a level is found by its build
/// position and its next level one position on, so any other order never reaches the end.
fh::BuildOrderRule gameBuildOrder();
