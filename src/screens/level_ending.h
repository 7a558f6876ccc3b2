// A level's own ending, played before its level clear panel shows: the last level's
// farmer riding home to the farm with the animals met on the way, confetti and a fanfare.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace fh {
class SceneObject;
}

namespace fh::game {

class UICanvasController;

class LevelEnding : public Behaviour {
public:
    void describe(Schema& s) override;
    void onFrame() override;

    /// Starts the ending; the HUD's level clear panel shows once it has played. Game time
    /// stands still by then, so all of it runs on unscaled time.
    void Play(UICanvasController& hud);
    bool playing() const { return hud_ != nullptr; }

    /// The farmhouse at the end of the track, where the farmer is going.
    SceneObject* home = nullptr;
    /// What dresses it up for the homecoming (sparkles, a banner), set over the house.
    SceneObject* farm = nullptr;
    /// The farmer (on his horse), who rides in from the left up to the house.
    SceneObject* farmer = nullptr;
    /// The animals met on the way, who run in behind him, each a step further back.
    std::vector<SceneObject*> animals;
    /// Where the confetti falls from: it is made here when the farm is reached.
    SceneObject* confetti = nullptr;
    /// Shown until the ending starts and hidden for it (the station's "Well done" panel).
    std::vector<SceneObject*> hide;

    static constexpr double kArriveSeconds = 2.6;   ///< the farmer rides up, the animals run after
    static constexpr double kPanelSeconds = 5.0;    ///< then the level clear panel shows
    static constexpr int kConfettiPieces = 48;

private:
    void place(double t);
    void throwConfetti();
    void fall(double t);

    UICanvasController* hud_ = nullptr;
    double startedAt_ = 0;
    bool arrived_ = false;
    struct Animal {
        SceneObject* object;
        float from, to, y;
    };
    std::vector<Animal> running_;
    struct Piece {
        SceneObject* object;
        float x, y, speed, sway, phase, spin;
    };
    std::vector<Piece> pieces_;
};

}  // namespace fh::game
