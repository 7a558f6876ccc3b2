// A level scene in miniature: the game controller with five hurdles and markers riding on
// a backdrop layer, a second layer and a ground strip, the character and the HUD.
#pragma once
#include "audio/sound_manager.h"
#include "game_fixture.h"
#include "platform/audio.h"
#include "screens/level_controller.h"
#include "screens/ui_canvas_controller.h"
#include "station/hurdle_controller.h"
#include "station/parallax.h"
#include "station/player_controller.h"
#include "station/repeating_background.h"

namespace fh::game::testing {

// Builds the scene by hand and wires the public fields that scene data would otherwise fill. The
// constructor only builds; tests change the store or the fields and then start the scene with
// begin(). The pointers below refer to objects in the scene and own nothing.
class LevelFixture : public GameFixture {
protected:
    // Indices run from 0 to 4, and station value 5 means the level is cleared. The station id
    // formula below has its own 5, so the two must change together.
    static constexpr int kStations = 5;

    // The level sets only completedLevel and the hurdles' station ids. It does not change the
    // scene's position, which leftAt() uses to work out the stored level.
    explicit LevelFixture(int level = 0) {
        // Sound first, as every scene of the game holds its sound manager.
        SceneObject& soundObject = makeAtRoot("SoundManager");
        sound = &add<SoundManager>(soundObject);
        sound->musicSource = &engine.audio().music();
        sound->soundEffectSource = &engine.audio().effects();

        SceneObject& backdrop = make("Backdrop");
        backdrop.canvas = std::make_unique<Canvas>();
        SceneObject& track = make("Track", &backdrop);
        track.size = {100000, 10};
        trackLayer = &add<Parallax>(track);
        SceneObject& hills = make("Hills", &backdrop, {0, 100, 0});
        hills.size = {1000, 300};
        hillsLayer = &add<Parallax>(hills);
        SceneObject& ground = make("Ground", &backdrop, {0, -450, 0});
        ground.size = {1920, 200};
        ground.body = std::make_unique<Body>();
        strip = &add<RepeatingBackground>(ground);

        // Starts at the restart position, so a test of going back has to move the character away
        // first.
        SceneObject& farmer = make("Farmer", nullptr, PlayerController::kRestartPosition);
        // The order fixes the layer indices: RunAway is 1 and Dark is 2. The tests look for "2" in
        // the log, so a new layer belongs at the end.
        farmerAnim = &animate(farmer, {"Base", "RunAway", "Dark"});
        player = &add<PlayerController>(farmer);

        SceneObject& controllerObject = make("GameController");
        game = &add<TheGameController>(controllerObject);
        // Holds this scene's own level index, which a fresh start stores as the playing level.
        game->completedLevel = level;
        game->bgSpeed = -300;
        game->allParallax = {hillsLayer, trackLayer};
        game->allReaptedBg = {strip};
        for (int k = 0; k < kStations; ++k) {
            // Children of the track, so they move along when that layer moves. They are 1800
            // apart: marker 3 sits at 1250 + 5400 = 6650.
            SceneObject& marker = make("Marker" + std::to_string(k), &track, {1250.0f + 1800 * k, -330, 0});
            // Made without the marker's position, so the tests can tell that the game moved the
            // hurdle to its marker when it was placed.
            SceneObject& hurdle = makeInactive("Hurdle" + std::to_string(k), &track);
            animate(hurdle);
            auto& h = add<HurdleController>(hurdle);
            // Five ids per level: level 2 and hurdle 0 give 10.
            h.levelStations = static_cast<LevelsStations>(level * 5 + k);
            SceneObject& zones = make("Zones", &hurdle);
            SceneObject& stopper = make("Stopper", &zones);
            // The character's contact check goes by this tag, so its spelling must match.
            stopper.tag = "ObjectStopper";
            SceneObject& drop = make("DropZone", &zones);
            drop.tag = "IntractObject";
            // The three lists are filled together, so index k means the same station in each.
            game->hurdlePos.push_back(&marker);
            game->allHurdles.push_back(&hurdle);
            hurdles.push_back(&h);
        }

        SceneObject& hudObject = make("HUD");
        hudAnim = &animate(hudObject);
        hud = &add<UICanvasController>(hudObject);
        effect = &make("Effect", &hudObject);
        hud->hurdleAnim = &animate(*effect);
        stationBar = &make("StationBar", &hudObject);
        // With a single panel in the list, calls for level 1 or 4 still show this bar.
        hud->levelPanel = {stationBar};
        hud->stationObjective = &make("StationObjective", &hudObject);
        for (int k = 0; k < kStations; ++k) {
            // These are the HUD's markers, returned by marker(k). They share their names with the
            // track's markers but have another parent.
            make("Marker" + std::to_string(k), stationBar).setActive(k == 0);
            // Left active, unlike the markers, so a test must not expect later objectives to be
            // off.
            SceneObject& objective = make("Objective" + std::to_string(k), hud->stationObjective);
            text(objective, "objective " + std::to_string(k));
        }
        SceneObject& bar = make("ObjectBar", &hudObject);
        hud->objectBarText = &text(bar, "");
        hud->levelClearPanel = &makeInactive("LevelClear", &hudObject);
        hud->pauseMenu = &makeInactive("PauseMenu", &hudObject);
        SceneObject& failPanel = make("FailPanel", &hudObject);
        SceneObject& continueButton = make("Continue", &failPanel);
        continueButton.button = std::make_unique<Button>();
        continueButton.graphic = std::make_unique<Graphic>();
        // Differs from continoueSprite, so that a change of picture can be seen.
        continueButton.graphic->picture = "old";
        // Must stay the first child, because the tests reach it as child(0).
        make("Badge", &continueButton);
        hud->continoueBtn = &continueButton;
        hud->continoueSprite = "▶️";
        game->continueLeft_Panel = &makeInactive("ResumePrompt", &hudObject);
    }

    Preferences& prefs() { return engine.prefs(); }
    // The index is not checked, so k must be 0 to 4; the same holds for the two lookups below.
    SceneObject& hurdleObject(int k) const { return hurdles[k]->object(); }
    SceneObject* marker(int k) const { return stationBar->child(k); }
    SceneObject* objective(int k) const { return hud->stationObjective->child(k); }
    /// Stores a visit of this very scene left at `stage`.
    void leftAt(int stage) {
        // The first level is the third scene, so position 2 gives level 0. Call this before
        // begin(); the stage is stored unchecked, and tests pass -1 and 5 on purpose.
        LevelController::PlayingLevel(prefs(), engine.activeScenePosition() - 2);
        LevelController::PlayingStage(prefs(), stage);
    }

    SoundManager* sound = nullptr;
    Parallax* trackLayer = nullptr;
    Parallax* hillsLayer = nullptr;
    RepeatingBackground* strip = nullptr;
    PlayerController* player = nullptr;
    Animator* farmerAnim = nullptr;
    TheGameController* game = nullptr;
    std::vector<HurdleController*> hurdles;
    UICanvasController* hud = nullptr;
    Animator* hudAnim = nullptr;
    SceneObject* effect = nullptr;  ///< carries the HUD effect controller
    SceneObject* stationBar = nullptr;
};

}  // namespace fh::game::testing
