// The last level's ending: the farmer rides up to the farmhouse with the animals he met
// running behind, they hop for joy, confetti rains and the fanfare plays; then the level
// clear panel.
#include "screens/level_ending.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "audio/sound_manager.h"
#include "platform/comfort.h"
#include "platform/engine.h"
#include "platform/schema.h"
#include "screens/ui_canvas_controller.h"

namespace fh::game {

namespace {
constexpr double kPi = 3.14159265358979;
constexpr float kShortOfHome = 300;        ///< where the farmer stops, left of the house
constexpr float kStart = -1250;            ///< off the left edge, where they all come from
constexpr float kAnimalGap = 190;          ///< between the animals in their row behind him
constexpr float kHop = 36;

float smooth(double t) {
    const float s = static_cast<float>(std::clamp(t, 0.0, 1.0));
    return s * s * (3 - 2 * s);
}

// Bright paper colours, one piece after the other.
const Color kPaper[] = {{255, 90, 95, 255}, {255, 200, 60, 255}, {90, 190, 90, 255},
                        {80, 160, 255, 255}, {200, 110, 230, 255}, {255, 140, 50, 255}};
}  // namespace

void LevelEnding::describe(Schema& s) {
    s.field("home", home);
    s.field("farm", farm);
    s.field("farmer", farmer);
    s.field("animals", animals);
    s.field("confetti", confetti);
    s.field("hide", hide);
}

void LevelEnding::Play(UICanvasController& hud) {
    if (hud_) return;
    hud_ = &hud;
    engine().trace().emit("ending", {{"phase", "start"}});
    startedAt_ = engine().time().unscaledTime;
    arrived_ = false;
    for (SceneObject* o : hide)
        if (o) o->setActive(false);
    const float homeX = home ? home->worldPosition().x : 300;
    if (farm) {
        Vec3 p = farm->worldPosition();
        p.x = homeX;
        farm->setWorldPosition(p);
        farm->setActive(true);
    }
    running_.clear();
    const float stop = homeX - kShortOfHome;
    auto runner = [&](SceneObject* o, float to) {
        if (!o) return;
        running_.push_back({o, kStart + (to - stop), to, o->localPosition.y});
        o->setActive(true);
    };
    runner(farmer, stop);
    for (size_t i = 0; i < animals.size(); ++i) runner(animals[i], stop - kAnimalGap * static_cast<float>(i + 1) - 60);
    place(0);
}

void LevelEnding::onFrame() {
    if (!hud_) return;
    const double t = engine().time().unscaledTime - startedAt_;
    place(t);
    if (!arrived_ && t >= kArriveSeconds) {
        arrived_ = true;
        engine().trace().emit("ending", {{"phase", "home"}});
        if (SoundManager::instance) SoundManager::instance->MenuSound_LevelClear();  // the fanfare, now he is home
        if (!comfort().reducedMotion) throwConfetti();
    }
    fall(t - kArriveSeconds);
    if (t >= kPanelSeconds) {
        UICanvasController* hud = hud_;
        hud_ = nullptr;
        engine().trace().emit("ending", {{"phase", "panel"}});
        hud->ShowLevelClearPanel();
    }
}

// Everyone in their place at t seconds: on their way in at a trot, then hopping for joy,
// each a beat after the one before (calm motion keeps them on the ground).
void LevelEnding::place(double t) {
    const float in = smooth(t / kArriveSeconds);
    const bool calm = comfort().reducedMotion;
    for (size_t i = 0; i < running_.size(); ++i) {
        Animal& a = running_[i];
        Vec3 p = a.object->worldPosition();
        p.x = a.from + (a.to - a.from) * in;
        a.object->setWorldPosition(p);
        const double beat = t * 2.2 + 0.35 * static_cast<double>(i);
        const float height = t < kArriveSeconds ? 0.4f : 1.0f;
        const float hop = calm ? 0.0f : height * kHop * static_cast<float>(std::fabs(std::sin(kPi * beat)));
        a.object->localPosition.y = a.y + hop;
    }
    // The sparkles over the house twinkle.
    if (farm && !calm)
        for (const auto& c : farm->children())
            if (c->name().rfind("Sparkle", 0) == 0) {
                const float k = 0.75f + 0.25f * static_cast<float>(std::sin(kPi * (t * 1.7 + c->localPosition.x / 200)));
                c->localScale = {k, k};
            }
}

void LevelEnding::throwConfetti() {
    if (!confetti) return;
    pieces_.clear();
    for (int i = 0; i < kConfettiPieces; ++i) {
        auto piece = std::make_unique<SceneObject>(engine(), "Piece" + std::to_string(i));
        // Spread across the screen by a fixed pattern, so every run throws the same shower.
        const float u = std::fmod(0.618034f * static_cast<float>(i), 1.0f);
        const float v = std::fmod(0.7548777f * static_cast<float>(i), 1.0f);
        piece->size = {14 + 10 * v, 24 + 8 * u};
        piece->drawLayer = confetti->drawLayer;
        piece->graphic = std::make_unique<Graphic>();
        piece->graphic->kind = i % 5 == 4 ? Graphic::Kind::Ellipse : Graphic::Kind::Rect;
        piece->graphic->color = kPaper[i % 6];
        SceneObject* added = confetti->addChild(std::move(piece));
        pieces_.push_back({added, -960 + 1920 * u, 600 + 500 * v, 220 + 160 * u, 40 + 50 * v, 6.28f * v, 200 + 260 * u});
    }
    fall(0);
}

void LevelEnding::fall(double t) {
    if (t < 0) return;
    const float s = static_cast<float>(t);
    for (Piece& p : pieces_) {
        // Falls, sways and turns over; from the bottom it starts again at the top.
        float y = p.y - p.speed * s;
        while (y < -620) y += 1300;
        p.object->localPosition = {p.x + p.sway * std::sin(p.phase + 2.5f * s), y, 0};
        p.object->rotation = p.spin * s;
    }
}

}  // namespace fh::game
