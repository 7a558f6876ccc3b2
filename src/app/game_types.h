// Registers every behaviour type of the game under the class name that scene data uses.
#pragma once

namespace fh {
class Registry;
}

void registerGameTypes(fh::Registry& registry);
