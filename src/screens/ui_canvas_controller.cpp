// The HUD's panels, station bar, stored progress and buttons.
#include "screens/ui_canvas_controller.h"

#include <algorithm>
#include <string>

#include "audio/sound_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/reading.h"
#include "platform/schema.h"
#include "screens/level_controller.h"
#include "screens/level_ending.h"
#include "station/player_controller.h"
#include "station/the_game_controller.h"

namespace fh::game {

// Set in onCreate and null again once that HUD is destroyed, so users have to check it.
UICanvasController* UICanvasController::instance = nullptr;

namespace {
void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
// Passes null through, so a lookup on an unassigned object can go straight into setActive.
SceneObject* childOf(SceneObject* o, int k) { return o ? o->child(k) : nullptr; }
/// A panel takes presses only while it is open: the moment it starts to hide, its buttons
/// stop answering, though they are still drawn sliding away.
void setPressable(SceneObject* panel, bool on) {
    if (!panel) return;
    if (panel->button) panel->button->interactable = on;
    // Goes through the whole subtree, since buttons may sit at any depth below the panel.
    for (const auto& c : panel->children()) setPressable(c.get(), on);
}
}  // namespace

UICanvasController::~UICanvasController() {
    // Clears the pointer only if it is still this HUD's; one that registered later keeps its
    // place.
    if (instance == this) instance = nullptr;
}

void UICanvasController::describe(Schema& s) {
    s.field("objectsPanel", objectsPanel);
    s.field("hurdleAnim", hurdleAnim);
    s.field("levelPanel", levelPanel);
    s.field("levelClearPanel", levelClearPanel);
    s.field("continoueBtn", continoueBtn);
    s.field("restartBtn", restartBtn);
    s.field("stationObjective", stationObjective);
    s.field("pauseMenu", pauseMenu);
    s.field("currentLevelStation", currentLevelStation);
    s.field("objectBarText", objectBarText);
    s.field("continoueSprite", continoueSprite);
    s.field("isObjectDragging", isObjectDragging);
    s.field("isAlreadyShown_Panel", isAlreadyShown_Panel);
    s.op("Init", &UICanvasController::Init);
    s.op("ShowObjectivePanel", &UICanvasController::ShowObjectivePanel);
    s.op("ShowOnlyObjectsPanel", &UICanvasController::ShowOnlyObjectsPanel);
    s.op("ShowObjectsPanel", &UICanvasController::ShowObjectsPanel);
    s.op("HideObjectsPanel", &UICanvasController::HideObjectsPanel);
    s.op("ShowFailPanel", &UICanvasController::ShowFailPanel);
    s.op("ShowClearPanel", &UICanvasController::ShowClearPanel);
    s.op("PopCornAnim", &UICanvasController::PopCornAnim);
    s.op("ClearUIAnim", &UICanvasController::ClearUIAnim);
    s.op("PauseGame", &UICanvasController::PauseGame);
    s.op("UnPauseGame", &UICanvasController::UnPauseGame);
    s.op("ContinueButton", &UICanvasController::ContinueButton);
    s.op("RestartButton", &UICanvasController::RestartButton);
    s.op("NextLevel", &UICanvasController::NextLevel);
    s.op("LevelMenuButton", &UICanvasController::LevelMenuButton);
    s.op("MainMenuButton", &UICanvasController::MainMenuButton);
}

void UICanvasController::onCreate() {
    instance = this;
    // Not a described field: the HUD's animator is the one on its own object.
    UIAnim = object().animator.get();
}

void UICanvasController::onFrame() {
    const InputState& input = engine().input();
    // Losing focus pauses a running level; a frozen one (prompt, clear, pause) stays as it is.
    if (input.focusLost && engine().timeScale() != 0) PauseGame();
    // Escape closes an open pause menu, and opens it only while time runs, so it does nothing over
    // a level clear.
    for (const std::string& key : input.keysPressed) {
        if (key != "Escape") continue;
        if (pauseMenu && pauseMenu->activeSelf())
            UnPauseGame();
        else if (engine().timeScale() != 0)
            PauseGame();
    }
}

void UICanvasController::readPanel(const SceneObject* panel) {
    if (panel) readAloud(engine(), panelMessage(*panel));
}

void UICanvasController::trigger(Animator* anim, const char* name) {
    if (anim) anim->setTrigger(name);
}

void UICanvasController::Init() {
    const TheGameController* game = TheGameController::instance;
    if (game) UpdateLevelStation(game->completedLevel, game->completedStation);
}

// Stores the progress, then takes one of two ways: station 5 ends the level and stops time, while
// 0 to 4 move the bar and objective on to that station. Level 0 with station 2 makes
// currentLevelStation "L0S2".
void UICanvasController::UpdateLevelStation(int level, int station) {
    currentLevelStation = "L" + std::to_string(level) + "S" + std::to_string(station);
    Preferences& store = engine().prefs();
    LevelController::PlayingLevel(store, level);
    LevelController::PlayingStage(store, station);

    if (station == kClearedStation) {
        // The last level ends with a scene of its own, which plays the fanfare itself.
        LevelEnding* ending = nullptr;
        // Keeps the first ending found; with none in the scene the pointer stays null and the
        // panel shows at once.
        engine().each<LevelEnding>([&ending](LevelEnding& e) {
            if (!ending) ending = &e;
        });
        if (SoundManager* sound = SoundManager::instance) {
            if (!ending) sound->MenuSound_LevelClear();
            sound->PauseMenuMusic();
            sound->PlayAmbience();
        }
        if (ending)
            ending->Play(*this);
        else
            ShowLevelClearPanel();
        // The stored count only ever rises, and not past 5. Clearing level 2 again with 4 stored
        // leaves 4, so replaying an early level loses no progress.
        const int cleared = std::min(level, kLevelCount);
        if (LevelController::CurrentClearLevel(store) < cleared)
            LevelController::CurrentClearLevel(store, cleared);
        // Stops the game behind the panel or the ending, which is why the ending runs on unscaled
        // time. It also keeps onFrame from opening the pause menu here.
        engine().setTimeScale(0);
        return;
    }
    // Other values touch no panel; below this line `station` is a valid child index from 0 to 4.
    if (station < 0 || station > kClearedStation) return;

    SceneObject* stationBar = levelPanel.empty() ? nullptr : levelPanel[0];
    setActive(stationBar, true);
    // Hides every earlier station, not just the last one, so a level entered midway looks right
    // too. With station 2, children 0 and 1 go off and child 2 comes on; later children are left
    // as they are.
    for (int k = 0; k < station; ++k) {
        setActive(childOf(stationBar, k), false);
        setActive(childOf(stationObjective, k), false);
    }
    setActive(childOf(stationBar, station), true);
    SceneObject* objective = childOf(stationObjective, station);
    setActive(objective, true);
    // ShowObjectivePanel reads this copy aloud, so it has to be set before that panel opens.
    if (objective && objective->graphic && objectBarText) objectBarText->text = objective->graphic->text;
}

void UICanvasController::ShowLevelClearPanel() {
    setActive(levelClearPanel, true);
    readPanel(levelClearPanel);
}

// The objective slides in once per station: the flag set here is cleared by ShowClearPanel, so a
// retry after a fail goes straight to the option buttons.
void UICanvasController::ShowObjectivePanel() {
    if (isAlreadyShown_Panel) {
        ShowOnlyObjectsPanel();
        return;
    }
    trigger(UIAnim, "ShowObjective");
    isAlreadyShown_Panel = true;
    if (objectBarText) readAloud(engine(), objectBarText->text);
}

void UICanvasController::ShowOnlyObjectsPanel() {
    setPressable(objectsPanel, true);
    trigger(UIAnim, "ShowOnlyObjectsPanel");
}
void UICanvasController::ShowObjectsPanel() {
    setPressable(objectsPanel, true);
    trigger(UIAnim, "ShowObjectPanel");
}
// Turns the buttons off before the slide starts, so a late press can't choose a second option.
// Both methods that show the panel turn them on again.
void UICanvasController::HideObjectsPanel() {
    setPressable(objectsPanel, false);
    trigger(UIAnim, "HideObjectPanel");
}

// The fail panel has no field of its own; moving the continue button to another parent changes
// which panel is made pressable and read aloud.
SceneObject* UICanvasController::failPanel() const { return continoueBtn ? continoueBtn->parent() : nullptr; }

// For one cleared station, unlike ShowLevelClearPanel, which ends the level.
void UICanvasController::ShowClearPanel() {
    if (SoundManager::instance) SoundManager::instance->MenuSound_StageClear();
    trigger(UIAnim, "Correct");
    isAlreadyShown_Panel = false;
    // Found by name, so renaming the object silently ends the reading; readPanel accepts null.
    readPanel(object().findChild("ClearPanel"));
}

void UICanvasController::ShowFailPanel() {
    // Undoes the lock ContinueButton left from the last showing; without it, a second fail could
    // not be continued.
    setPressable(failPanel(), true);
    if (continoueBtn) {
        // Puts the button back to its starting look at each showing, with its own picture and
        // without its first child.
        if (continoueBtn->graphic) continoueBtn->graphic->picture = continoueSprite;
        setActive(continoueBtn->child(0), false);
    }
    if (SoundManager* sound = SoundManager::instance) {
        sound->MenuSound_LevelFailed();
        sound->PauseMenuMusic();
        sound->PlayAmbience();
    }
    trigger(UIAnim, "LevelFailed");
    readPanel(failPanel());
}

void UICanvasController::ContinueButton() {
    // Once per showing of the fail panel: a second press in its slide-out would rewind again.
    if (continoueBtn && continoueBtn->button && !continoueBtn->button->interactable) return;
    // Closes the guard above: from here until the next ShowFailPanel, another press returns early.
    setPressable(failPanel(), false);
    trigger(UIAnim, "HideFailPanel");
    if (PlayerController::instance) PlayerController::instance->RestartCharacter();
    TheGameController::isWalking = true;
    if (TheGameController::instance) TheGameController::instance->RestartHurdle();
    // Matches the PauseMenuMusic call in ShowFailPanel.
    if (SoundManager::instance) SoundManager::instance->UnpauseMenuMusic();
}

void UICanvasController::RestartButton() {
    // Puts the stored stage back to 0 before the load, so the restart isn't recorded at the
    // station that failed.
    LevelController::PlayingStage(engine().prefs(), 0);
    if (SoundManager::instance) SoundManager::instance->UnpauseMenuMusic();
    TheGameController::isWalking = true;
    // Copied: the load replaces the active scene's name once it takes effect.
    const std::string scene = engine().activeSceneName();
    engine().loadScene(scene);
}

void UICanvasController::PauseGame() {
    engine().setTimeScale(0);
    setActive(pauseMenu, true);
    readPanel(pauseMenu);
}

void UICanvasController::UnPauseGame() {
    // Sets normal speed outright rather than the scale that was in force before the pause.
    engine().setTimeScale(1);
    setActive(pauseMenu, false);
}

void UICanvasController::MainMenuButton() {
    // A static flag outlives the scene, so it is reset before leaving; time and audio are released
    // as well because this button can be pressed while the game is paused.
    TheGameController::isWalking = true;
    engine().setTimeScale(1);
    engine().audio().setPaused(false);
    engine().loadScene("MainMenu");
    if (SoundManager::instance) SoundManager::instance->PlayMenuMusic();
}

void UICanvasController::LevelMenuButton() {
    TheGameController::isWalking = true;
    engine().setTimeScale(1);
    engine().audio().setPaused(false);
    engine().loadScene("LevelScene");
}

void UICanvasController::NextLevel() {
    if (SoundManager::instance) SoundManager::instance->UnpauseMenuMusic();
    TheGameController::isWalking = true;
    // The last level has no successor and leads to the level menu. The others load the next scene
    // by position, so the levels must stay in sequence in the scene order.
    if (engine().activeSceneName() == "Level5") {
        LevelMenuButton();
        return;
    }
    engine().loadScene(engine().activeScenePosition() + 1);
}

// These two triggers go to the effect animator, not to UIAnim, which moves the panels.
void UICanvasController::PopCornAnim() { trigger(hurdleAnim, "PopCorn"); }
void UICanvasController::ClearUIAnim() { trigger(hurdleAnim, "ClearScreen"); }

}  // namespace fh::game
