// The sound manager: the first one published survives every load; later copies remove themselves.
#include "audio/sound_manager.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/schema.h"
#include "station/option_object_manager.h"
#include "station/the_game_controller.h"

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

namespace {

constexpr float kUiVolume = 0.7f;        // interface sounds sit a little under the stations'
constexpr float kAmbienceVolume = 0.3f;  // the bed is heard, not listened to
constexpr float kWidestPan = 0.6f;       // nothing is put all the way into one speaker

// Where a point of the play field is heard: the left edge of the field to the right edge.
float panAt(float worldX) {
    return std::clamp(worldX / (Camera::kDesignWidth / 2), -1.0f, 1.0f) * kWidestPan;
}

}  // namespace

void SoundManager::onCreate() {
    if (!instance) {
        instance = this;
        engine().keepAcrossLoads(object());
        if (musicSource) musicSource->setLoop(true);
        const Audio& audio = engine().audio();
        ui = {audio.clip("ui_press"),     audio.clip("ui_pickup"),     audio.clip("ui_drop_miss"),
              audio.clip("ui_locked"),    audio.clip("ui_switch_on"),  audio.clip("ui_switch_off"),
              audio.clip("ui_page"),      audio.clip("ambient_wind"),  audio.clip("ambient_birds")};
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

void SoundManager::onFrame() {
    if (instance != this) return;
    // A press on a button is heard as the finger goes down, before the button acts on the
    // release. Switches sound as they change, objects of the panel as they are picked up.
    const InputState& input = engine().input();
    const bool pressed = input.primaryDown && !wasDown;
    wasDown = input.primaryDown;
    if (!pressed) return;
    SceneObject* control = engine().controlAt(engine().camera().screenToWorld(input.pointer));
    if (!control || !control->button || !control->button->interactable) return;
    if (control->find<Option_ObjectManager>()) return;
    interfaceSound(ui.press, kUiVolume);
}

void SoundManager::oneShot(const Clip* clip, float volume, float pan) {
    if (soundEffectSource) soundEffectSource->playOneShot(clip, volume, pan);
}

// Unlike the authored sounds, an interface sound the data lacks is simply not played: a
// fixture without them stays quiet and its trace stays its own.
void SoundManager::interfaceSound(const Clip* clip, float volume, float pan) {
    if (clip) oneShot(clip, volume, pan);
}

void SoundManager::UiPickUp(float worldX) { interfaceSound(ui.pickUp, kUiVolume, panAt(worldX)); }
void SoundManager::UiDropMiss(float worldX) { interfaceSound(ui.dropMiss, kUiVolume, panAt(worldX)); }
void SoundManager::UiLocked() { interfaceSound(ui.locked, kUiVolume); }
void SoundManager::UiPage() { interfaceSound(ui.page, kUiVolume); }

void SoundManager::UiSwitch(bool on, bool soundSwitch) {
    const Clip* clip = on ? ui.switchOn : ui.switchOff;
    // Switching the sound off mutes the effects: that click goes out on the music channel.
    if (soundSwitch && !on) {
        if (clip && musicSource) musicSource->playOneShot(clip, kUiVolume, 0);
        return;
    }
    interfaceSound(clip, kUiVolume);
}

void SoundManager::PlayAmbience() {
    interfaceSound(ui.wind, kAmbienceVolume);
    interfaceSound(ui.birds, kAmbienceVolume, -0.3f);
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
void SoundManager::SoundEffect_Hurdle_A(const Clip* effect, float vol) {
    float pan = 0;
    if (const TheGameController* game = TheGameController::instance) {
        const int station = game->completedStation;
        if (station >= 0 && station < static_cast<int>(game->allHurdles.size()) && game->allHurdles[station])
            pan = panAt(game->allHurdles[station]->worldPosition().x);
    }
    oneShot(effect, vol, pan);
}

}  // namespace fh::game
