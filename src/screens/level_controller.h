// The stored progress (cleared levels, the level and stage last played) and the
// level-select screen that paints its entries from it and starts a level.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace fh {
struct Button;
class Preferences;
struct ScrollBar;
class SceneObject;
}  // namespace fh

namespace fh::game {

class SettingsPanel;

class LevelController : public Behaviour {
public:
    void describe(Schema& s) override;
    void onStart() override;
    void onFrame() override;

    // Progress: plain pass-through to the store, so a value written in one scene is read
    // in the next; an absent key reads 0.
    static int CurrentClearLevel(const Preferences& store);
    static void CurrentClearLevel(Preferences& store, int value);
    static int PlayingLevel(const Preferences& store);
    static void PlayingLevel(Preferences& store, int value);
    static int PlayingStage(const Preferences& store);
    static void PlayingStage(Preferences& store, int value);

    void StartLevel(int levelNum);
    void BackButton();
    void SettingButton();
    void SliderNextButton();
    void SliderPrevButton();

    static constexpr int kPlayableLevels = 5;
    /// A page of the list shows three cards, two on an upright screen, whose layout draws
    /// the cards larger; the pages' values are for three.
    static constexpr int kCardsPerPage = 3;
    static constexpr int kUprightCardsPerPage = 2;
    static constexpr int kLastPage = 3;
    static constexpr float kFirstPageValue = 0.034f;
    static constexpr float kPageStep = 0.313f;

    std::string unlockLevel;
    std::string lockLevel;
    std::string openLevel;
    std::string comingLevel;
    std::vector<SceneObject*> AllLevels;
    ScrollBar* sliderBar = nullptr;
    int currentSliderIndex = 0;
    /// Optional: the paging buttons, greyed on the first and the last page where they
    /// would do nothing.
    Button* prevButton = nullptr;
    Button* nextButton = nullptr;
    /// Optional: the screen's settings panel; Escape closes it before it leaves the screen.
    SettingsPanel* settings = nullptr;

    /// How long a locked level's board shakes, and how long its button then says so.
    static constexpr double kShakeSeconds = 0.45;
    static constexpr double kLockedSeconds = 1.5;

private:
    void paint();
    int cardsPerPage() const;
    int lastPage() const;
    /// Shows page `currentSliderIndex` of the list as the screen now holds it.
    void showPage();
    /// The screen turned: the page that now begins where the one shown began.
    void followTurn();
    void greyPagingEnds();
    void knock(SceneObject& entry);
    void settleKnock();

    int shownPerPage_ = kCardsPerPage;  ///< cards a page held when it was last shown
    SceneObject* knocked_ = nullptr;  ///< the locked entry last pressed, while it answers
    double knockedAt_ = 0;            ///< unscaled time of that press
    std::string labelWas_;            ///< its button's label before it said "Locked"
};

}  // namespace fh::game
