// The farm character: walks while the world scrolls, stops at the current hurdle's stopper
// zone, and plays the option scripts' reactions through its animation triggers.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace fh {
class Animator;
class SceneObject;
}  // namespace fh

namespace fh::game {

class PlayerController : public Behaviour {
public:
    ~PlayerController() override;
    void describe(Schema& s) override;
    void onCreate() override;
    void onContactBegin(SceneObject& other) override;

    void RunAway();
    /// Walks on after a solved station and removes the solved hurdle 20 s of game time later.
    void ContinueWalk(SceneObject* hurdle);
    Routine ContinueWalking(SceneObject* hurdle);
    void HidePlayer();
    void UnHidePlayer();
    void PlayerTrigger(const std::string& anim);
    /// Back to the walking spot for a new attempt at the same station.
    void RestartCharacter();
    void GoDark();
    void GoUnDark();

    bool stopped() const { return isStopped; }

    static PlayerController* instance;
    static constexpr Vec3 kRestartPosition{-337, -368, 78};
    static constexpr float kHurdleRemovalDelay = 20;
    static constexpr int kRunAwayLayer = 1;
    static constexpr int kDarkLayer = 2;

private:
    void trigger(const char* name);
    Animator* playerAnim = nullptr;
    bool isStopped = false;
};

}  // namespace fh::game
