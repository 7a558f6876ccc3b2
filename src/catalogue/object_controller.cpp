// The object's identifier is authored; the drag behaviour reads it at the drop.
#include "catalogue/object_controller.h"

#include "platform/schema.h"

namespace fh::game {

void ObjectController::describe(Schema& s) { s.field("objectID", objectID); }

}  // namespace fh::game
