// Main menu: restores the two switches at start and applies each change to its channel.
#include "screens/menu_controller.h"

#include <string>

#include "audio/sound_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/schema.h"

namespace fh::game {

namespace {

Toggle* toggleOf(SceneObject* o) { return o ? o->toggle.get() : nullptr; }

/// Shows the switch's picture for its state, as a click on it would.
void showState(SceneObject* o) {
    Toggle* t = toggleOf(o);
    if (!t || !o->graphic) return;
    const std::string& picture = t->isOn ? t->onPicture : t->offPicture;
    if (!picture.empty()) o->graphic->picture = picture;
}

/// Applies a switch to its channel and stores it; anything but on counts as off.
void apply(Engine& engine, SceneObject* toggleObject, AudioChannel* channel, const char* key) {
    const Toggle* t = toggleOf(toggleObject);
    if (!t) return;
    const bool on = t->isOn;
    if (channel) channel->setMute(!on);
    engine.prefs().setString(key, on ? "ON" : "OFF");
}

void restore(Engine& engine, SceneObject* toggleObject, const char* key) {
    if (Toggle* t = toggleOf(toggleObject)) t->isOn = engine.prefs().getString(key, "ON") == "ON";
    showState(toggleObject);
}

}  // namespace

void MenuController::describe(Schema& s) {
    s.field("musicToggle", musicToggle);
    s.field("soundToggle", soundToggle);
    s.op("MusicSetting", &MenuController::MusicSetting);
    s.op("SoundSetting", &MenuController::SoundSetting);
    s.op("PlayButton", &MenuController::PlayButton);
}

void MenuController::onStart() {
    if (SoundManager::instance) SoundManager::instance->UnpauseMenuMusic();
    restore(engine(), musicToggle, "Music");
    restore(engine(), soundToggle, "Sound");
    SoundManager* sound = SoundManager::instance;
    apply(engine(), musicToggle, sound ? sound->musicSource : nullptr, "Music");
    apply(engine(), soundToggle, sound ? sound->soundEffectSource : nullptr, "Sound");
}

// The switches' own changes: applied, and heard (switching the sound on unmutes first).
void MenuController::MusicSetting() {
    SoundManager* sound = SoundManager::instance;
    apply(engine(), musicToggle, sound ? sound->musicSource : nullptr, "Music");
    if (sound && toggleOf(musicToggle)) sound->UiSwitch(toggleOf(musicToggle)->isOn, false);
}

void MenuController::SoundSetting() {
    SoundManager* sound = SoundManager::instance;
    apply(engine(), soundToggle, sound ? sound->soundEffectSource : nullptr, "Sound");
    if (sound && toggleOf(soundToggle)) sound->UiSwitch(toggleOf(soundToggle)->isOn, true);
}

void MenuController::PlayButton() { engine().loadScene("LevelScene"); }

}  // namespace fh::game
