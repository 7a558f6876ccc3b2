// Behaviours reach the engine through the object they are attached to.
#include "platform/behaviour.h"

#include "platform/scene_object.h"

namespace fh {

Engine& Behaviour::engine() const { return object_->engine(); }

}  // namespace fh
