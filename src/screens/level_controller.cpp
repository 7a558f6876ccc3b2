// Progress properties over the store, and the level-select screen.
#include "screens/level_controller.h"

#include <string>

#include "audio/sound_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/schema.h"
#include "screens/settings_panel.h"

namespace fh::game {

namespace {
const char* const kClearLevels = "ClearLevels";
const char* const kPlayingLevel = "PlayingLevel";
const char* const kPlayingStage = "PlayingStage";
bool pointerWasDown = false;  // one level board at a time
}  // namespace

int LevelController::CurrentClearLevel(const Preferences& store) { return store.getInt(kClearLevels, 0); }
void LevelController::CurrentClearLevel(Preferences& store, int value) { store.setInt(kClearLevels, value); }
int LevelController::PlayingLevel(const Preferences& store) { return store.getInt(kPlayingLevel, 0); }
void LevelController::PlayingLevel(Preferences& store, int value) { store.setInt(kPlayingLevel, value); }
int LevelController::PlayingStage(const Preferences& store) { return store.getInt(kPlayingStage, 0); }
void LevelController::PlayingStage(Preferences& store, int value) { store.setInt(kPlayingStage, value); }

void LevelController::describe(Schema& s) {
    s.field("unlockLevel", unlockLevel);
    s.field("lockLevel", lockLevel);
    s.field("openLevel", openLevel);
    s.field("comingLevel", comingLevel);
    s.field("AllLevels", AllLevels);
    s.field("sliderBar", sliderBar);
    s.field("currentSliderIndex", currentSliderIndex);
    s.field("prevButton", prevButton);
    s.field("nextButton", nextButton);
    s.field("settings", settings);
    s.op("StartLevel", &LevelController::StartLevel);
    s.op("BackButton", &LevelController::BackButton);
    s.op("SettingButton", &LevelController::SettingButton);
    s.op("SliderNextButton", &LevelController::SliderNextButton);
    s.op("SliderPrevButton", &LevelController::SliderPrevButton);
}

void LevelController::onStart() {
    if (SoundManager::instance) SoundManager::instance->UnpauseMenuMusic();
    if (sliderBar) sliderBar->value = kFirstPageValue;
    paint();
    greyPagingEnds();
    pointerWasDown = engine().input().primaryDown;
}

void LevelController::onFrame() {
    // A press on a locked level's board is answered with a knock: its button takes no press.
    const bool down = engine().input().primaryDown;
    if (down && !pointerWasDown && SoundManager::instance) {
        const Vec2 at = engine().camera().screenToWorld(engine().input().pointer);
        for (SceneObject* entry : AllLevels) {
            SceneObject* b = entry ? entry->child(0) : nullptr;
            if (b && b->button && !b->button->interactable && engine().isVisible(*b) && engine().drawnRect(*b).contains(at)) {
                SoundManager::instance->UiLocked();
                break;
            }
        }
    }
    pointerWasDown = down;
    for (const std::string& key : engine().input().keysPressed) {
        if (key != "Escape") continue;
        if (settings && settings->isOpen())
            settings->Close();
        else
            BackButton();
    }
}

void LevelController::paint() {
    for (int i = 0; i < static_cast<int>(AllLevels.size()); ++i) {
        SceneObject* entry = AllLevels[i];
        if (!entry) continue;
        Graphic* picture = entry->graphic.get();
        SceneObject* buttonObject = entry->child(0);
        Button* button = buttonObject ? buttonObject->button.get() : nullptr;
        auto show = [picture](const std::string& sprite) {
            if (picture) picture->picture = sprite;
        };
        auto lock = [button] {
            if (button) button->interactable = false;
        };
        const int cleared = CurrentClearLevel(engine().prefs());
        if (i < cleared) {
            show(unlockLevel);
        } else if (i == cleared) {
            show(openLevel);
        } else {
            show(lockLevel);
            lock();
        }
        if (i >= kPlayableLevels) {
            show(comingLevel);
            lock();
        }
    }
}

void LevelController::StartLevel(int levelNum) {
    engine().loadScene("Level" + std::to_string(levelNum));
    if (SoundManager* sound = SoundManager::instance) {
        sound->PauseMenuMusic();
        sound->PlayBackgroundMusic();
    }
}

void LevelController::BackButton() { engine().loadScene("MainMenu"); }

void LevelController::SettingButton() {}

void LevelController::SliderNextButton() {
    if (currentSliderIndex > kLastPage - 1) return;
    if (sliderBar) sliderBar->value += kPageStep;
    ++currentSliderIndex;
    if (SoundManager::instance) SoundManager::instance->UiPage();
    greyPagingEnds();
}

void LevelController::SliderPrevButton() {
    if (currentSliderIndex < 1) return;
    if (sliderBar) sliderBar->value -= kPageStep;
    --currentSliderIndex;
    if (SoundManager::instance) SoundManager::instance->UiPage();
    greyPagingEnds();
}

void LevelController::greyPagingEnds() {
    if (prevButton) prevButton->interactable = currentSliderIndex > 0;
    if (nextButton) nextButton->interactable = currentSliderIndex < kLastPage;
}

}  // namespace fh::game
