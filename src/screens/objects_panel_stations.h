// Keeps only the current station's option buttons in the objects panel: child k stays
// active while k is the current station, the others inactive.
#pragma once
#include "platform/behaviour.h"

namespace fh::game {

class ObjectsPanelStations : public Behaviour {
public:
    void onFrame() override;

private:
    int shown_ = -1;
};

}  // namespace fh::game
