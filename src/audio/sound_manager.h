// The one player of the game's audio, kept across every scene load: music on the music
// channel, jingles and the option scripts' sounds as one-shots on the effects channel.
#pragma once
#include "platform/behaviour.h"

namespace fh {
struct AudioChannel;
struct Clip;
}  // namespace fh

namespace fh::game {

class SoundManager : public Behaviour {
public:
    ~SoundManager() override;
    void describe(Schema& s) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void PlayMenuMusic();
    void PlayBackgroundMusic();
    void PauseMenuMusic();
    void UnpauseMenuMusic();
    void MenuSound_StageClear();
    void MenuSound_LevelClear();
    void MenuSound_LevelFailed();
    /// A station's sound, placed between the speakers where the station's hurdle stands.
    void SoundEffect_Hurdle_A(const Clip* effect, float vol);

    // Interface sounds. A press on any button is heard from onFrame; the rest are called
    // where they happen. `worldX` places a sound between the speakers.
    void UiPickUp(float worldX);
    void UiDropMiss(float worldX);
    void UiLocked();
    void UiSwitch(bool on, bool soundSwitch);
    void UiPage();
    /// Wind and birds, quietly, under a panel where the music has paused.
    void PlayAmbience();

    static SoundManager* instance;
    AudioChannel* musicSource = nullptr;
    AudioChannel* soundEffectSource = nullptr;

private:
    void playMusic(const Clip* clip);
    void oneShot(const Clip* clip, float volume, float pan = 0);
    void interfaceSound(const Clip* clip, float volume, float pan = 0);
    AudioChannel* audioSource = nullptr;
    const Clip* menuMusic = nullptr;
    const Clip* backgroundMusic = nullptr;
    const Clip* stageClear = nullptr;
    const Clip* levelFailed = nullptr;
    const Clip* levelClear = nullptr;
    struct Interface {
        const Clip *press = nullptr, *pickUp = nullptr, *dropMiss = nullptr, *locked = nullptr;
        const Clip *switchOn = nullptr, *switchOff = nullptr, *page = nullptr;
        const Clip *wind = nullptr, *birds = nullptr;
    } ui;
    bool wasDown = false;
};

}  // namespace fh::game
