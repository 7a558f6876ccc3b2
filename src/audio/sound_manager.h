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

    void PlayMenuMusic();
    void PlayBackgroundMusic();
    void PauseMenuMusic();
    void UnpauseMenuMusic();
    void MenuSound_StageClear();
    void MenuSound_LevelClear();
    void MenuSound_LevelFailed();
    void SoundEffect_Hurdle_A(const Clip* effect, float vol);

    static SoundManager* instance;
    AudioChannel* musicSource = nullptr;
    AudioChannel* soundEffectSource = nullptr;

private:
    void playMusic(const Clip* clip);
    void oneShot(const Clip* clip, float volume);
    AudioChannel* audioSource = nullptr;
    const Clip* menuMusic = nullptr;
    const Clip* backgroundMusic = nullptr;
    const Clip* stageClear = nullptr;
    const Clip* levelFailed = nullptr;
    const Clip* levelClear = nullptr;
};

}  // namespace fh::game
