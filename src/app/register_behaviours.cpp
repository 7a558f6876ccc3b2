// Hands the registry to the game's own list of behaviour types.
#include "app/run.h"
#include "platform/registry.h"

#if __has_include("app/game_types.h")
#include "app/game_types.h"
#define FH_HAVE_GAME_TYPES 1
#endif

namespace fh::game {}
namespace fh::app {

namespace lookup {
using namespace fh;
using namespace fh::game;
inline void registerAll(Registry& registry) {
#ifdef FH_HAVE_GAME_TYPES
    registerGameTypes(registry);
#else
    (void)registry;
#endif
}
}  // namespace lookup

void registerBehaviours(Registry& registry) { lookup::registerAll(registry); }

}  // namespace fh::app
