// A background strip moved by its physics body; once it has left the view on the left it
// jumps ahead by twice its width, so two strips laid end to end never show a gap.
#pragma once
#include "platform/behaviour.h"

namespace fh {
struct Body;
}

namespace fh::game {

class RepeatingBackground : public Behaviour {
public:
    void describe(Schema& s) override;
    void onStart() override;
    void onFrame() override;

    /// The shift after a failed attempt: 300 units toward +x.
    void Restart();

    static constexpr float kRestartShift = 300;

private:
    void RepositionBackground();
    float imageLength = 0;
    Body* rigidBody = nullptr;
};

}  // namespace fh::game
