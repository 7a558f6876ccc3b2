// Progress properties over the store, and the level-select screen.
#include "screens/level_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_manager.h"
#include "platform/camera.h"
#include "platform/comfort.h"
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

// The text on a level button: its first child that is a label.
Graphic* labelOf(SceneObject* button) {
    if (!button) return nullptr;
    for (const auto& c : button->children())
        if (c->graphic && c->graphic->kind == Graphic::Kind::Text) return c->graphic.get();
    return nullptr;
}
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
    shownPerPage_ = cardsPerPage();
    showPage();
    paint();
    greyPagingEnds();
    pointerWasDown = engine().input().primaryDown;
}

void LevelController::onFrame() {
    // A press on a locked level's board is answered with a knock, a shake and a word: its
    // button takes no press.
    const bool down = engine().input().primaryDown;
    if (down && !pointerWasDown) {
        const Vec2 at = engine().camera().screenToWorld(engine().input().pointer);
        for (SceneObject* entry : AllLevels) {
            SceneObject* b = entry ? entry->child(0) : nullptr;
            if (b && b->button && !b->button->interactable && engine().isVisible(*b) && engine().drawnRect(*b).contains(at)) {
                if (SoundManager::instance) SoundManager::instance->UiLocked();
                knock(*entry);
                break;
            }
        }
    }
    pointerWasDown = down;
    settleKnock();
    followTurn();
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
        // Read aloud after the level's name: its label ("Play") while it is the one to play.
        auto say = [button](const char* state) {
            if (button) button->sayState = state;
        };
        const int cleared = CurrentClearLevel(engine().prefs());
        if (i < cleared) {
            show(unlockLevel);
            say("cleared");
        } else if (i == cleared) {
            show(openLevel);
            say("");
        } else {
            show(lockLevel);
            lock();
            say("locked");
        }
        if (i >= kPlayableLevels) {
            show(comingLevel);
            lock();
            say("coming soon");
        }
    }
}

// A locked board shakes its head and its button says it is locked, so a press on it is
// never met with nothing; pressed again, it starts over.
void LevelController::knock(SceneObject& entry) {
    if (knocked_ && knocked_ != &entry) {
        knockedAt_ = -1e9;  // the last one settles at once
        settleKnock();
    }
    Graphic* label = labelOf(entry.child(0));
    if (knocked_ != &entry && label) labelWas_ = label->text;
    if (label) label->text = "Locked";
    knocked_ = &entry;
    knockedAt_ = engine().time().unscaledTime;
}

void LevelController::settleKnock() {
    if (!knocked_) return;
    const double t = engine().time().unscaledTime - knockedAt_;
    constexpr float kAmplitude = 16, kShakesPerSecond = 9;
    constexpr double kPi = 3.14159265358979;
    // Calm motion keeps the board still: the word alone says it.
    knocked_->animated.offset.x =
        t < kShakeSeconds && !comfort().reducedMotion ? kAmplitude * static_cast<float>(std::sin(2 * kPi * kShakesPerSecond * t) *
                                                            (1 - t / kShakeSeconds))
                          : 0.0f;
    if (t < kLockedSeconds) return;
    if (Graphic* label = labelOf(knocked_->child(0))) label->text = labelWas_;
    knocked_ = nullptr;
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
    if (currentSliderIndex >= lastPage()) return;
    ++currentSliderIndex;
    showPage();
    if (SoundManager::instance) SoundManager::instance->UiPage();
    greyPagingEnds();
}

void LevelController::SliderPrevButton() {
    if (currentSliderIndex < 1) return;
    --currentSliderIndex;
    showPage();
    if (SoundManager::instance) SoundManager::instance->UiPage();
    greyPagingEnds();
}

int LevelController::cardsPerPage() const {
    return engine().camera().portrait() ? kUprightCardsPerPage : kCardsPerPage;
}

int LevelController::lastPage() const { return (kLastPage + 1) * kCardsPerPage / cardsPerPage() - 1; }

void LevelController::showPage() {
    if (!sliderBar) return;
    // The value centres the first page's middle card; a page centres its own middle (the
    // gap between its cards, on a page of two).
    const int per = cardsPerPage();
    const float middle = currentSliderIndex * per + (per - 1) / 2.0f;  // cards from the first
    sliderBar->value = kFirstPageValue + (middle - 1) * (kPageStep / kCardsPerPage);
}

void LevelController::followTurn() {
    const int per = cardsPerPage();
    if (per == shownPerPage_) return;
    currentSliderIndex = std::min(currentSliderIndex * shownPerPage_ / per, lastPage());
    shownPerPage_ = per;
    showPage();
    greyPagingEnds();
}

void LevelController::greyPagingEnds() {
    if (prevButton) prevButton->interactable = currentSliderIndex > 0;
    if (nextButton) nextButton->interactable = currentSliderIndex < lastPage();
}

}  // namespace fh::game
