// A backdrop layer: slides toward -x from an accumulated walk time and loops within its width.
#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"

namespace fh {
struct Canvas;
}

namespace fh::game {

/// t - floor(t / L) x L, kept within 0..L; 0 for a loop length that is not positive.
float repeat(float t, float length);

class Parallax : public Behaviour {
public:
    void describe(Schema& s) override;
    void onStart() override;
    void onFrame() override;

    /// Places the layer for the current walkTime, walking or not.
    void RestartUpdate();

    static constexpr int kTargetFrameRate = 30;

    float scrollSpeed = 5;
    float length = 0;
    float walkTime = 0;

private:
    void place();
    Canvas* canvasUI = nullptr;
    Vec2 startPos;
};

}  // namespace fh::game
