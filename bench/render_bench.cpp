// Render benchmark: a level-like scene made in code (three scrolling backdrop layers, 20
// emoji sprites, two text labels) runs for a number of frames at 1280x720; prints the
// median and 99th percentile per-frame CPU time of the update and of the render. Uses the
// window when a display is there, else (or with --offscreen) the offscreen software renderer.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "backends/backend.h"
#include "backends/sdl/sdl_backend.h"
#include "bench_timing.h"
#include "engine/core/pointer_rules.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace {

using namespace fh;
using namespace fh::bench;

/// Slides a backdrop layer left and wraps it by one tile, like the game's repeating ground.
class Scroll : public Behaviour {
public:
    // Units per second of engine time. buildScene sets it after adding the behaviour; the default
    // of 0 would leave a layer standing still. tile must equal the spacing of the layer's two
    // copies, 1920 in buildScene.
    float speed = 0, tile = 1920;
    void onFrame() override {
        auto& p = object().localPosition;
        p.x -= speed * engine().time().dt;
        // Adding a tile instead of resetting to 0 keeps the overshoot, so the motion doesn't jerk:
        // -1925 becomes -5. One addition is enough while a frame's step is shorter than a tile;
        // the fastest layer moves about 6.7 units in 1/30 s.
        if (p.x <= -tile) p.x += tile;
    }
};

/// Bobs and sways a sprite, as the animator does with the actors.
class Bob : public Behaviour {
public:
    // Offset in radians added to the shared clock, so that sprites with different values don't
    // move in step.
    float phase = 0;
    Vec3 home;
    // The resting place is taken here, so the position has to be set before the behaviour starts;
    // make does so before the sprite gets its Bob.
    void onStart() override { home = object().localPosition; }
    void onFrame() override {
        // At 3 radians per second one bob takes about 2.1 s. The sway below runs at 0.7 of that
        // rate, about 3 s, so the two drift against each other.
        float t = static_cast<float>(engine().time().gameTime) * 3 + phase;
        // Worked out from home each frame and not added to the last position, so rounding errors
        // can't build up and the sprite stays within 12 units of home.
        object().localPosition = home + Vec3{0, 12 * std::sin(t), 0};
        object().rotation = 6 * std::sin(t * 0.7f);
    }
};

/// Counts the distance walked in its label, so the text cache sees a new label now and then.
class Distance : public Behaviour {
public:
    std::string text;
    void onFrame() override {
        // Truncated to whole metres at 1.5 per second of game time, the number changes about every
        // 20 frames of 1/30 s. The frames between return early and leave the label as it is.
        long metres = static_cast<long>(engine().time().gameTime * 1.5);
        if (metres == shown_) return;
        shown_ = metres;
        object().graphic->text = "Distance: " + std::to_string(metres) + " m";
    }

private:
    // Below any distance walked, so the first frame writes "0 m" into a label that starts without
    // text.
    long shown_ = -1;
};

// Adds a child with a graphic and returns a reference to it. The parent owns the child, so the
// reference is for finishing touches while building. The position is relative to the parent.
SceneObject& make(Engine& engine, SceneObject& parent, const char* name, Vec3 position, Vec2 size,
                  Graphic::Kind kind, Color color, int layer) {
    SceneObject* o = parent.addChild(std::make_unique<SceneObject>(engine, name));
    o->localPosition = position;
    o->size = size;
    o->drawLayer = layer;
    o->graphic = std::make_unique<Graphic>();
    o->graphic->kind = kind;
    o->graphic->color = color;
    return *o;
}

std::vector<Vec2> hills(int bumps, float height, float seed) {
    std::vector<Vec2> points;
    for (int i = 0; i <= bumps * 4; ++i) {
        float x = -960 + 1920.0f * i / (bumps * 4);
        float y = height * (0.6f + 0.4f * std::sin(i * 1.3f + seed) * std::cos(i * 0.45f + seed));
        points.push_back({x, y});
    }
    // Right corner before left, which carries on round the outline; the other order would make the
    // edges cross.
    points.push_back({960, -300});
    points.push_back({-960, -300});
    return points;
}

// Draw layers fix the stacking: sky 0, backdrops 1 to 3, sprites 10, panel 20 and its texts 21.
void buildScene(Engine& engine, SceneObject& scene) {
    make(engine, scene, "Sky", {0, 0, 0}, {1920, 1080}, Graphic::Kind::Gradient, {86, 150, 225, 255}, 0)
        .graphic->color2 = {200, 228, 250, 255};

    struct LayerLook {
        const char* name;
        float speed, y, height;
        Color colour;
        int bumps;
    };
    // Listed from back to front: the nearer the layer, the faster it scrolls and the higher its
    // draw layer (1 + k).
    const LayerLook layers[3] = {{"Mountains", 30, -40, 260, {150, 160, 200, 255}, 3},
                                 {"Hills", 80, -140, 200, {70, 160, 70, 255}, 5},
                                 {"Ground", 200, -330, 60, {120, 80, 50, 255}, 9}};
    for (int k = 0; k < 3; ++k) {
        SceneObject* layer = scene.addChild(std::make_unique<SceneObject>(engine, layers[k].name));
        // The scroll sits on the layer, so both tiles and the dots on them move as one.
        auto* scroll = static_cast<Scroll*>(layer->addBehaviour(std::make_unique<Scroll>()));
        scroll->speed = layers[k].speed;
        // Two copies side by side cover the 1920-wide view at every offset: at -1000 the first
        // spans -1960 to -40 and the second -40 to 1880.
        for (int tile = 0; tile < 2; ++tile) {
            auto& shape = make(engine, *layer, "Tile", {1920.0f * tile, layers[k].y, 0}, {1920, 600},
                               Graphic::Kind::Polygon, layers[k].colour, 1 + k);
            // Both tiles get the same seed and so the same outline, which keeps the wrap by one
            // tile from changing the picture.
            shape.graphic->points = hills(layers[k].bumps, layers[k].height, static_cast<float>(k));
            // Trees and stones ride on each tile.
            for (int d = 0; d < 3; ++d)
                make(engine, shape, "Dot", {-700.0f + 600 * d, layers[k].height * 0.5f, 0}, {90, 90},
                     Graphic::Kind::Ellipse, {40, 110, 50, 255}, 1 + k);
        }
    }

    const char* pictures[] = {"🧑‍🌾", "🐄", "🐖", "🐓", "🐑", "🐎", "🌽",    "🥕", "🍎", "🥚",
                              "🪣",        "🌻", "🚜", "🌳", "🏡", "🌾", "🦊", "💡",    "🐂", "🐇"};
    for (int i = 0; i < 20; ++i) {
        // The first sprite is the large one; the others cycle through 90 to 150, so sprite 7 is
        // 120.
        float size = i == 0 ? 260.0f : 90.0f + 15 * (i % 5);
        auto& sprite = make(engine, scene, "Sprite", {-880.0f + 92 * i, -250.0f + 40 * (i % 3), 0},
                            {size, size}, Graphic::Kind::Emoji, {255, 255, 255, 255}, 10);
        sprite.graphic->picture = pictures[i];
        sprite.graphic->flipX = i % 2 == 1;
        static_cast<Bob*>(sprite.addBehaviour(std::make_unique<Bob>()))->phase = static_cast<float>(i);
    }

    auto& panel =
        make(engine, scene, "Panel", {-560, 400, 0}, {760, 190}, Graphic::Kind::Rect, {40, 60, 95, 230}, 20);
    panel.graphic->cornerRadius = 28;
    auto& title =
        make(engine, panel, "Title", {0, 35, 0}, {700, 70}, Graphic::Kind::Text, {255, 255, 255, 255}, 21);
    title.graphic->text = "Stage 1 · Sunny Meadow";
    title.graphic->fontSize = 46;
    title.graphic->align = Graphic::Align::Left;
    // Left without text here: its Distance behaviour writes it on the first frame.
    auto& distance = make(engine, panel, "Distance", {0, -40, 0}, {700, 60}, Graphic::Kind::Text,
                          {250, 225, 130, 255}, 21);
    distance.graphic->fontSize = 40;
    distance.graphic->align = Graphic::Align::Left;
    distance.addBehaviour(std::make_unique<Distance>());
}

}  // namespace

// Returns 0 after a full run, 1 when the backend can't be made and 2 for wrong arguments.
int main(int argc, char** argv) {
    // The warm-up frames run like the others but aren't recorded, which keeps first-use costs out
    // of the figures.
    int frames = 600, warmup = 30;
    bool offscreen = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--offscreen")
            offscreen = true;
        else if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: farmhurdles-bench-render [--offscreen] [--frames N] [--screenshot FILE]\n");
            return 2;
        }
    }

    Engine engine;
    std::unique_ptr<Backend> backend;
    try {
        SdlOptions options;
        options.offscreen = offscreen;
        backend = makeSdlBackend(options, engine.log());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "farmhurdles-bench-render: %s\n", e.what());
        return 1;
    }
    // Wraps the real backend by reference, so backend must outlive it.
    TimedBackend timed(*backend);
    engine.setBackend(&timed);

    SceneObject* scene = engine.root().addChild(std::make_unique<SceneObject>(engine, "Bench"));
    // Inactive while it is built, then switched on as a whole.
    scene->setActive(false);
    buildScene(engine, *scene);
    scene->setActive(true);

    PointerRules input;
    std::vector<double> update, render;
    update.reserve(frames);
    render.reserve(frames);
    for (int f = 0; f < warmup + frames; ++f) {
        // The wrapper only adds up, so it is reset to hold this frame's render and audio time
        // alone.
        timed.renderSeconds = 0;
        double start = cpuSeconds();
        backend->poll(input, engine.camera());
        input.writeFrame(engine.input());
        engine.frame(1.0f / 30);
        double total = cpuSeconds() - start;
        if (f < warmup) continue;
        render.push_back(timed.renderSeconds);
        // The update is what remains of the frame, input polling included: 5 ms in total with 3 ms
        // of render and audio gives 2 ms.
        update.push_back(total - timed.renderSeconds);
    }
    if (!screenshot.empty()) backend->screenshot(screenshot);
    // Detached before timed and backend are destroyed, which happens before the engine goes
    // because they were declared after it.
    engine.setBackend(nullptr);

    // At least one frame is recorded, so neither list is empty. With the default 600 frames the
    // median is the 300th smallest time.
    Figures u = figures(update), r = figures(render);
    std::printf("farmhurdles-bench-render: %d frames at %dx%d, %s renderer, %zu draw items\n", frames,
                engine.camera().screenWidth(), engine.camera().screenHeight(),
                offscreen ? "offscreen software" : "window", engine.drawList().items.size());
    std::printf("update  CPU ms per frame: median %.3f  p99 %.3f\n", u.median, u.p99);
    std::printf("render  CPU ms per frame: median %.3f  p99 %.3f\n", r.median, r.p99);
    return 0;
}
