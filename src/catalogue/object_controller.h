// Carries the identifier of a draggable object on its template (and on every copy of it).
#pragma once
#include "catalogue/the_game_db.h"
#include "platform/behaviour.h"

namespace fh::game {

class ObjectController : public Behaviour {
public:
    void describe(Schema& s) override;

    ObjectsID objectID = ObjectsID::S1_i_BurningMatch;
};

}  // namespace fh::game
