// A panel opened over a screen and closed again, such as the level select's settings: the
// music and sound switches, one-switch play and its pace, calm motion, larger text and
// reading aloud. Each is saved as soon as it changes, "ON" or "OFF" as "Music" is (the
// pace as "ScanTenths", tenths of a second), and shown as saved when the panel opens.
// Opening it the first time starts what it carries (its switches are then read back from
// the saves).
#pragma once
#include <string>

#include "platform/behaviour.h"

namespace fh {
class SceneObject;
}

namespace fh::game {

class SettingsPanel : public Behaviour {
public:
    void describe(Schema& s) override;

    void Open();
    void Close();
    /// The one-switch switch flipped: saved as "OneSwitch".
    void OneSwitchSetting();
    /// Calm motion: saved as "ReducedMotion"; unsaved, the system's wish shows.
    void ReducedMotionSetting();
    /// Larger text: saved as "LargeText".
    void LargeTextSetting();
    /// Reading aloud: saved as "Reading".
    void ReadingSetting();
    /// The one-switch focus steps on sooner or later: half a second at a time, from
    /// kFastestPace to kSlowestPace tenths.
    void ScanFaster();
    void ScanSlower();
    bool isOpen() const;

    static constexpr int kFastestPace = 5, kSlowestPace = 40, kPaceStep = 5, kDefaultPace = 15;
    /// "1.5 s" for 15 tenths.
    static std::string paceWords(int tenths);

    SceneObject* panel = nullptr;
    SceneObject* oneSwitchToggle = nullptr;
    SceneObject* reducedMotionToggle = nullptr;
    SceneObject* largeTextToggle = nullptr;
    SceneObject* readingToggle = nullptr;
    SceneObject* paceText = nullptr;

private:
    void save(SceneObject* toggle, const char* key);
    void changePace(int by);
    void showPace();
};

}  // namespace fh::game
