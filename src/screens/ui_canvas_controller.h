// The in-level HUD: panels through triggers on the HUD animator, the station bar and the
// objective text, the stored playing level and stage, the level clear, and the HUD buttons.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace fh {
class Animator;
struct Graphic;
class SceneObject;
}  // namespace fh

namespace fh::game {

class UICanvasController : public Behaviour {
public:
    ~UICanvasController() override;
    void describe(Schema& s) override;
    void onCreate() override;
    void onFrame() override;

    void Init();
    /// `station` is the number of stations cleared (0..5). At 0..4 `level` is the level
    /// index; at 5 it is the number of the level just cleared, and the level is over.
    void UpdateLevelStation(int level, int station);
    void ShowObjectivePanel();
    void ShowOnlyObjectsPanel();
    void ShowObjectsPanel();
    void HideObjectsPanel();
    void ShowFailPanel();
    void ShowClearPanel();
    void PopCornAnim();
    void ClearUIAnim();
    void PauseGame();
    void UnPauseGame();
    void ContinueButton();
    void RestartButton();
    void NextLevel();
    void LevelMenuButton();
    void MainMenuButton();
    /// The level clear panel, read aloud: at once at a level clear, or once the level's own
    /// ending (a LevelEnding in its scene) has played.
    void ShowLevelClearPanel();

    static constexpr int kLevelCount = 5;
    static constexpr int kClearedStation = 5;

    static UICanvasController* instance;
    SceneObject* objectsPanel = nullptr;
    Animator* hurdleAnim = nullptr;        ///< the HUD effect controller
    std::vector<SceneObject*> levelPanel;  ///< element 0: the station bar
    SceneObject* levelClearPanel = nullptr;
    SceneObject* continoueBtn = nullptr;  ///< the button's object; its graphic is its image
    SceneObject* restartBtn = nullptr;
    SceneObject* stationObjective = nullptr;  ///< child k: the objective text of station k
    SceneObject* pauseMenu = nullptr;
    std::string currentLevelStation;
    Graphic* objectBarText = nullptr;
    std::string continoueSprite;
    bool isObjectDragging = false;
    bool isAlreadyShown_Panel = false;

private:
    void trigger(Animator* anim, const char* name);
    void readPanel(const SceneObject* panel);  ///< its message, read aloud
    SceneObject* failPanel() const;  ///< the continue button's panel
    Animator* UIAnim = nullptr;
};

}  // namespace fh::game
