// The sound manager: the first one published survives every load; later copies remove themselves.
#include "audio/sound_manager.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/schema.h"

namespace fh::game {

SoundManager* SoundManager::instance = nullptr;

SoundManager::~SoundManager() {
    if (instance == this) instance = nullptr;
}

void SoundManager::describe(Schema& s) {
    s.field("audioSource", audioSource);
    s.field("musicSource", musicSource);
    s.field("soundEffectSource", soundEffectSource);
    s.field("menuMusic", menuMusic);
    s.field("backgroundMusic", backgroundMusic);
    s.field("stageClear", stageClear);
    s.field("levelFailed", levelFailed);
    s.field("levelClear", levelClear);
    s.op("PlayMenuMusic", &SoundManager::PlayMenuMusic);
    s.op("PlayBackgroundMusic", &SoundManager::PlayBackgroundMusic);
    s.op("PauseMenuMusic", &SoundManager::PauseMenuMusic);
    s.op("UnpauseMenuMusic", &SoundManager::UnpauseMenuMusic);
    s.op("MenuSound_StageClear", &SoundManager::MenuSound_StageClear);
    s.op("MenuSound_LevelClear", &SoundManager::MenuSound_LevelClear);
    s.op("MenuSound_LevelFailed", &SoundManager::MenuSound_LevelFailed);
}

void SoundManager::onCreate() {
    if (!instance) {
        instance = this;
        engine().keepAcrossLoads(object());
        if (musicSource) musicSource->setLoop(true);
        return;
    }
    if (instance != this) engine().remove(object());
}

void SoundManager::onStart() {
    // Only the published manager starts the menu music; a removed duplicate must not
    // restart what is already playing.
    if (instance == this) PlayMenuMusic();
}

void SoundManager::playMusic(const Clip* clip) {
    if (!musicSource) return;
    musicSource->setClip(clip);
    musicSource->play();
}

void SoundManager::oneShot(const Clip* clip, float volume) {
    if (soundEffectSource) soundEffectSource->playOneShot(clip, volume);
}

void SoundManager::PlayMenuMusic() { playMusic(menuMusic); }
void SoundManager::PlayBackgroundMusic() { playMusic(backgroundMusic); }

void SoundManager::PauseMenuMusic() {
    if (musicSource) musicSource->pause();
}

void SoundManager::UnpauseMenuMusic() {
    if (musicSource) musicSource->resume();
}

void SoundManager::MenuSound_StageClear() { oneShot(stageClear, 1); }
void SoundManager::MenuSound_LevelClear() { oneShot(levelClear, 1); }
void SoundManager::MenuSound_LevelFailed() { oneShot(levelFailed, 1); }
void SoundManager::SoundEffect_Hurdle_A(const Clip* effect, float vol) { oneShot(effect, vol); }

}  // namespace fh::game
