// A panel opened over a screen and closed again, such as the level select's settings with
// the music, sound and one-switch switches. Opening it the first time starts what it carries (its
// switches are then read back from the saves).
#pragma once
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
    /// The one-switch switch flipped: saved as "OneSwitch", "ON" or "OFF" as "Music" is.
    void OneSwitchSetting();
    bool isOpen() const;

    SceneObject* panel = nullptr;
    SceneObject* oneSwitchToggle = nullptr;
};

}  // namespace fh::game
