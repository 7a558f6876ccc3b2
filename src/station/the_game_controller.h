// The level scene's controller: station progress, placing the current hurdle, the resume
// prompt for a level left half-way, the rewind after a failed attempt, the walking flag.
#pragma once
#include <vector>

#include "platform/behaviour.h"

namespace fh {
class SceneObject;
}

namespace fh::game {

class Parallax;
class RepeatingBackground;

class TheGameController : public Behaviour {
public:
    ~TheGameController() override;
    void describe(Schema& s) override;
    void onCreate() override;
    void onStart() override;

    /// Places and shows the hurdle of the current station; nothing once the level is cleared.
    void UpdateHurdles();
    /// Rewinds the current station after a failed attempt: hurdle to idle, backdrop back.
    void RestartHurdle();
    /// The resume prompt's two answers: go on at the stored stage, or begin at station 0.
    void ContinueSave();
    void RestartSave();

    /// Writes completedStation kept within 0..5 (a value outside would index past the hurdles).
    void setCompletedStation(int n);

    static constexpr int kStations = 5;

    static TheGameController* instance;
    std::vector<Parallax*> allParallax;
    std::vector<RepeatingBackground*> allReaptedBg;
    float bgSpeed = 0;
    bool isGameOver = false;
    float gameSpeed = 1;
    std::vector<SceneObject*> hurdlePos;
    std::vector<SceneObject*> allHurdles;
    SceneObject* continueLeft_Panel = nullptr;
    /// Process-wide: keeps its value across scene loads; every way out of a level sets it.
    static bool isWalking;
    int completedLevel = 0;
    int completedStation = 0;

private:
    void beginLevel();
};

}  // namespace fh::game
