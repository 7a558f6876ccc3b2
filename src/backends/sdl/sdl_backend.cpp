// The SDL backend: owns SDL, the window or offscreen surface, the renderer and the device;
// it translates and draws, and holds no game logic.
#include "backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/audio_device.h"
#include "backends/shared/backdrop_plan.h"
#include "backends/sdl/font_files.h"
#include "backends/sdl/gpu_probe.h"
#include "backends/shared/frame_damage.h"
#include "backends/sdl/input_events.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/window_copy.h"
#include "platform/log.h"

namespace fh {
namespace {

/// Whether `file` holds a PNG written to its end: the picture writer may report success for
/// a file a full disk cut short, but a whole PNG ends with its IEND chunk.
bool wholePng(const std::string& file) {
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() < static_cast<std::streamoff>(8 + sizeof kEnd)) return false;
    in.seekg(-static_cast<std::streamoff>(sizeof kEnd), std::ios::end);
    unsigned char end[sizeof kEnd] = {};
    in.read(reinterpret_cast<char*>(end), sizeof end);
    return in && std::equal(std::begin(kEnd), std::end(kEnd), end);
}

using Clock = std::chrono::steady_clock;

// Boxes a frame's damage is found in, finely for the backdrop's tiles; and the boxes
// copied to the window, each one more request to the display.
constexpr int kDamageBoxes = 64;
constexpr int kCopyBoxes = 6;

/// A texture as large as the screen that the window draws into and copies back pixel for
/// pixel: made again at a new size, given up for good if the driver cannot make one.
struct ScreenTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool failed = false;

    /// Whether one of this size is ready; `made` tells that it is new and holds nothing yet.
    bool ensure(SDL_Renderer* renderer, int w, int h, Log& log, const char* without, bool& made) {
        made = false;
        if (failed) return false;
        if (texture && width == w && height == h) return true;
        drop();
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!texture) {
            failed = true;
            log.write(std::string("video: no render target (") + SDL_GetError() + "); " + without);
            return false;
        }
        width = w;
        height = h;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        made = true;
        return true;
    }
    void drop() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
    }
};

std::runtime_error noDisplay(const std::string& what) {
    return std::runtime_error("no display could be opened (" + what +
                              "); run with --headless to play without a window");
}

class SdlBackend final : public Backend {
public:
    SdlBackend(const SdlOptions& options, Log& log);
    ~SdlBackend() override;

    void poll(InputEvents& input, Camera& camera) override;
    void render(const DrawList& list, const Camera& camera) override;
    void feedAudio(Audio& audio) override {
        if (audio_) audio_->feed(audio);
    }
    bool screenshot(const std::string& file) override;
    double now() override { return std::chrono::duration<double>(Clock::now() - start_).count(); }
    void pace(double frameStart, double seconds) override;

private:
    void openWindow(const SdlOptions& options);
    void openOffscreen(const SdlOptions& options);
    bool ensureFrameTarget(int width, int height);
    bool ensureBackdrop(int width, int height);
    /// Draws the plan's updates into the backdrop, then returns to `target`.
    void updateBackdrop(const DrawList& list, const Camera& camera, SDL_Texture* target);
    void outputSize(int& width, int& height) const;
    void toggleFullscreen();
    void release();
    void finishFrame(const DrawList& list, const Camera& frameCamera);

    Log& log_;
    bool offscreen_ = false;
    bool video_ = false, ttf_ = false, gamepads_ = false;
    Clock::time_point start_ = Clock::now();
    sdl::FontFile emojiFont_, textFont_;  // the fonts read from these bytes; keep them first
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // The window's last frame, kept while the picture is mostly still: a frame then draws
    // again only the boxes where its list differs from the last one (frame_damage.h) and
    // copies the whole texture to the screen. While most of the screen changes (a walk
    // scrolls the farm) frames go straight to the screen and this is not kept up; a
    // screenshot then draws the last list into it once more to read it back.
    ScreenTexture frame_;
    bool frameCurrent_ = false;             // frame_ holds what the screen shows
    std::vector<Footprint> shown_, next_;   // the shown list's footprints, and the new one's
    std::vector<PixelBox> damage_, copies_;
    // The still scenery under what moves, kept in its own texture (backdrop_plan.h).
    BackdropPlan plan_;
    ScreenTexture backdrop_;
    Color shownClear_;
    // On a software driver the back buffer itself is the kept frame, never swapped, and
    // only the boxes that changed are copied to the window (window_copy.h); the texture
    // above is then not used.
    std::unique_ptr<sdl::WindowCopy> windowCopy_;
    bool backCurrent_ = false;  // the back buffer holds what the window shows
    bool exposed_ = false;      // the window lost its pixels and needs all of them again
    int shownWidth_ = 0, shownHeight_ = 0;
    int steadyFrames_ = 0;  // frames in a row drawn at the same size
    bool rendered_ = false;
    // Fullscreen as this game set it, and the window's size before: without a window manager
    // the window's flags and its size after leaving fullscreen cannot be relied on.
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0;
    const DrawList* lastList_ = nullptr;  // the engine's list, unchanged until its next frame
    Camera lastCamera_;
    std::unique_ptr<sdl::DrawListRenderer> draw_;
    std::unique_ptr<sdl::AudioDevice> audio_;
    sdl::InputTranslator input_;
};

SdlBackend::SdlBackend(const SdlOptions& options, Log& log) : log_(log), offscreen_(options.offscreen) {
    // Fonts first: a missing font is reported without flashing a window.
    emojiFont_ = sdl::loadEmojiFont();
    textFont_ = sdl::loadTextFont();
    if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    ttf_ = true;
    try {
        if (offscreen_)
            openOffscreen(options);
        else
            openWindow(options);
        draw_ = std::make_unique<sdl::DrawListRenderer>(renderer_, emojiFont_, textFont_);
        if (window_) windowCopy_ = sdl::WindowCopy::open(window_, renderer_);
    } catch (...) {
        release();
        throw;
    }
    if (!offscreen_) audio_ = std::make_unique<sdl::AudioDevice>(log_);
}

SdlBackend::~SdlBackend() { release(); }

void SdlBackend::release() {
    // Textures and fonts before their renderer, the renderer before its window, SDL last.
    audio_.reset();
    windowCopy_.reset();
    draw_.reset();
    frame_.drop();
    backdrop_.drop();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    input_.closePads();
    if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gamepads_ = false;
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
    if (ttf_) TTF_Quit();
    ttf_ = false;
}

void SdlBackend::openOffscreen(const SdlOptions& options) {
    // The software renderer draws into a plain surface: no video driver, no display.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, options.width), std::max(1, options.height), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_)
        throw std::runtime_error(std::string("cannot create the offscreen surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_)
        throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
}

// Where GL turns out to have no GPU after all (or the player asks for it), Mesa's software
// GL (llvmpipe) starts a raster thread for every core and hands each frame out among them:
// for the few boxes a frame of this game redraws, waking them costs more than it saves
// (twice the CPU in the menu with 15 of them).
// One thread draws a whole 1920x1080 frame in time, so one per such screen is enough, up to
// four. A player's own LP_NUM_THREADS stands; a GPU driver never reads it.
namespace {
void chooseSoftwareRasterThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    const long threads = std::clamp((sdl::displayPixels() + 1920L * 1080L - 1) / (1920L * 1080L), 1L, 4L);
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}
}  // namespace

void SdlBackend::openWindow(const SdlOptions& options) {
    // Touches are read as touches; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // With no desktop session's message bus to talk to, SDL's bus library would fork and
    // launch one for the game (a stray daemon at best; a fork of a threaded process that can
    // hang the start for good at worst): tell it there is none. A desktop session sets it.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // The game reads keys, never typed text: the X input method SDL opens need not parse
    // the locale's table of compose sequences (thousands of lines, a tenth of the start).
    // A player's own XCOMPOSEFILE stands.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw noDisplay(SDL_GetError());
    video_ = true;
    // Gamepads are a bonus: without SDL's game-controller part the keys and pointer still play.
    gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    int width = options.width, height = options.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // A screen smaller than the window: shrink it, keeping its shape, to fit with a margin.
        float fit = std::min({1.0f, usable.w * 0.95f / width, usable.h * 0.9f / height});
        width = std::max(320, static_cast<int>(width * fit));
        height = std::max(180, static_cast<int>(height * fit));
    }
    window_ = SDL_CreateWindow("Farm Hurdles", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw noDisplay(SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 160, 90);
    if (sdl::drawsInSoftware(window_)) {
        // SDL's software renderer draws into the window's own pixels; left to itself SDL
        // would load GL just to see whether to hand those pixels to it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    } else {
        chooseSoftwareRasterThreads();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw noDisplay(std::string("no renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        log_.write(std::string("video: SDL renderer ") + info.name);
}

void SdlBackend::outputSize(int& width, int& height) const {
    if (surface_) {
        width = surface_->w;
        height = surface_->h;
        return;
    }
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        width = 1280;
        height = 720;
    }
}

void SdlBackend::toggleFullscreen() {
    const bool full = fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log_.write(std::string("video: fullscreen toggle failed: ") + SDL_GetError());
        return;
    }
    fullscreen_ = !full;
    if (full && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    // The renderer follows a new window size only when a size event reaches it, which no
    // window manager may send: take the new size now, for the picture and the pointer both.
    SDL_PumpEvents();
    SDL_RenderSetViewport(renderer_, nullptr);
}

void SdlBackend::poll(InputEvents& input, Camera& camera) {
    int width = 0, height = 0;
    outputSize(width, height);
    if (window_) {
        int pointsW = 0, pointsH = 0;
        SDL_GetWindowSize(window_, &pointsW, &pointsH);
        if (pointsW > 0 && pointsH > 0) {
            input_.setPixelRatio(static_cast<float>(width) / pointsW, static_cast<float>(height) / pointsH);
            // A window's points are what the desktop sizes things in: the interface's
            // smallest sizes count in them.
            if (width > 0) camera.setCssPerPixel(static_cast<float>(pointsW) / width);
        }
        input_.setScreenSize(width, height);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_RENDER_DEVICE_RESET) {
                // Every texture went with the device; the caches render them again.
                draw_->glyphs().clear();
                draw_->texts().clear();
            }
            if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
                frame_.drop();
                backdrop_.drop();
                frameCurrent_ = false;
                backCurrent_ = false;
                shown_.clear();
                plan_.forget();
            }
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
            if (input_.handle(event, input)) toggleFullscreen();
        }
        outputSize(width, height);
        // A size the renderer missed (no window manager to report it) would leave the picture
        // at the old size inside the window: its viewport always covers the whole output.
        SDL_Rect viewport;
        SDL_RenderGetViewport(renderer_, &viewport);
        if (viewport.w != width || viewport.h != height) SDL_RenderSetViewport(renderer_, nullptr);
    }
    camera.setScreen(width, height);
}

bool SdlBackend::ensureFrameTarget(int width, int height) {
    bool made = false;
    const bool ready = frame_.ensure(renderer_, width, height, log_, "screenshots are off", made);
    if (made) frameCurrent_ = false;
    return ready;
}

bool SdlBackend::ensureBackdrop(int width, int height) {
    bool made = false;
    // Without one, frames are drawn in their damaged boxes from the sky up.
    const bool ready = backdrop_.ensure(renderer_, width, height, log_, "the scenery is drawn again", made);
    if (made || !ready) plan_.forget();
    return ready;
}

void SdlBackend::updateBackdrop(const DrawList& list, const Camera& camera, SDL_Texture* target) {
    if (plan_.updates().empty() || !backdrop_.texture) return;
    SDL_SetRenderTarget(renderer_, backdrop_.texture);
    for (const BackdropPlan::Update& u : plan_.updates())
        draw_->drawRange(list, camera, next_, u.box, u.from, u.to);
    SDL_SetRenderTarget(renderer_, target);
}

void SdlBackend::render(const DrawList& list, const Camera& camera) {
    draw_->beginFrame();
    if (surface_) {
        draw_->draw(list, camera);
        SDL_RenderFlush(renderer_);
        rendered_ = true;
        return;
    }
    int width = 0, height = 0;
    outputSize(width, height);
    // The camera may lag a resize by a frame; drawing uses the size it was given.
    Camera frameCamera = camera;
    frameCamera.setScreen(width, height);
    draw_->footprints(list, frameCamera, next_);
    const PixelBox screen{0, 0, width, height};
    const bool comparable = !shown_.empty() && shownWidth_ == width && shownHeight_ == height &&
                            shownClear_.r == list.clear.r && shownClear_.g == list.clear.g &&
                            shownClear_.b == list.clear.b;
    long damaged = screen.area();
    if (comparable) {
        findDamage(shown_, next_, screen, kDamageBoxes, damage_);
        damaged = 0;
        for (const PixelBox& b : damage_) damaged += b.area();
    }
    // Redrawing most of the screen in boxes, or into the texture and copying it out,
    // costs more than drawing it all at once.
    const bool still = damaged * 10 <= screen.area() * 6;
    steadyFrames_ = (width == shownWidth_ && height == shownHeight_) ? steadyFrames_ + 1 : 0;
    const bool copyable =
        windowCopy_ && steadyFrames_ >= windowCopy_->settleFrames() && windowCopy_->sizeIs(width, height);
    if (!copyable) backCurrent_ = false;
    const bool kept = copyable ? still && backCurrent_ : still && frameCurrent_ && comparable;
    // Every frame is planned, the whole ones too, so that the backdrop sees every change.
    plan_.resize(width, height);
    ensureBackdrop(width, height);  // a new one is planned from nothing
    if (!kept) damage_.assign(1, screen);
    plan_.plan(next_, damage_);
    if (copyable) {
        updateBackdrop(list, frameCamera, nullptr);
        if (kept)
            draw_->drawPlanned(list, frameCamera, next_, plan_.draws(), backdrop_.texture);
        else
            draw_->draw(list, frameCamera);
        if (exposed_) damage_.assign(1, screen);
        SDL_RenderFlush(renderer_);
        copies_ = damage_;
        mergeBoxes(copies_, kCopyBoxes);
        windowCopy_->copy(copies_, height);
        backCurrent_ = true;
        exposed_ = false;
        finishFrame(list, frameCamera);
        return;
    }
    if (still && ensureFrameTarget(width, height)) {
        SDL_SetRenderTarget(renderer_, frame_.texture);
        updateBackdrop(list, frameCamera, frame_.texture);
        if (kept)
            draw_->drawPlanned(list, frameCamera, next_, plan_.draws(), backdrop_.texture);
        else
            draw_->draw(list, frameCamera);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_.texture, nullptr, nullptr);
        frameCurrent_ = true;
    } else {
        updateBackdrop(list, frameCamera, nullptr);
        draw_->draw(list, frameCamera);
        frameCurrent_ = false;
    }
    SDL_RenderPresent(renderer_);
    finishFrame(list, frameCamera);
}

void SdlBackend::finishFrame(const DrawList& list, const Camera& frameCamera) {
    shown_.swap(next_);
    shownClear_ = list.clear;
    shownWidth_ = frameCamera.screenWidth();
    shownHeight_ = frameCamera.screenHeight();
    lastList_ = &list;
    lastCamera_ = frameCamera;
    rendered_ = true;
}

bool SdlBackend::screenshot(const std::string& file) {
    if (!rendered_) {
        log_.write("screenshot: no frame rendered yet for " + file);
        return false;
    }
    SDL_Surface* image = nullptr;
    if (surface_) {
        SDL_RenderFlush(renderer_);
        image = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
    } else if (windowCopy_ && backCurrent_) {
        // The back buffer is never swapped away: it holds the frame the window shows.
        image = SDL_CreateRGBSurfaceWithFormat(0, lastCamera_.screenWidth(), lastCamera_.screenHeight(), 24,
                                               SDL_PIXELFORMAT_RGB24);
        if (image &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image->pixels, image->pitch) != 0) {
            SDL_FreeSurface(image);
            image = nullptr;
        }
    } else if (lastList_ && ensureFrameTarget(lastCamera_.screenWidth(), lastCamera_.screenHeight())) {
        // The presented frame is gone with the swap; the texture holds it, or the same list
        // draws the same pixels into it once more.
        SDL_SetRenderTarget(renderer_, frame_.texture);
        if (!frameCurrent_) draw_->draw(*lastList_, lastCamera_);
        frameCurrent_ = true;
        image = SDL_CreateRGBSurfaceWithFormat(0, frame_.width, frame_.height, 24, SDL_PIXELFORMAT_RGB24);
        if (image &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image->pixels, image->pitch) != 0) {
            SDL_FreeSurface(image);
            image = nullptr;
        }
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    if (!image) {
        log_.write("screenshot: cannot read the frame back for " + file + ": " + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(image, file.c_str()) == 0;
    if (!ok)
        log_.write("screenshot: cannot write " + file + ": " + IMG_GetError());
    else if (!(ok = wholePng(file)))
        log_.write("screenshot: " + file + " was not written whole");
    SDL_FreeSurface(image);
    return ok;
}

void SdlBackend::pace(double frameStart, double seconds) {
    // Offscreen runs are headless: they go as fast as they can.
    if (offscreen_) return;
    // Sleep to the deadline and no further: a frame that ends a little late costs nothing
    // the eye sees, a core spinning on the clock costs the player's battery.
    const double end = frameStart + seconds;
    if (end > now())
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(end)));
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(const SdlOptions& options, Log& log) {
    return std::make_unique<SdlBackend>(options, log);
}

}  // namespace fh
