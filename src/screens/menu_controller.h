// The main menu: the play button and the music and sound switches, remembered in the store.
#pragma once
#include "platform/behaviour.h"

namespace fh {
class SceneObject;
}

namespace fh::game {

class MenuController : public Behaviour {
public:
    void describe(Schema& s) override;
    void onStart() override;

    void MusicSetting();
    void SoundSetting();
    void PlayButton();

    /// The switches' objects (each carries a toggle; its pictures follow the state).
    SceneObject* musicToggle = nullptr;
    SceneObject* soundToggle = nullptr;
};

}  // namespace fh::game
