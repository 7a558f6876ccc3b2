// The browser backend's side in C++: it asks the page for the canvas size and passes each
// frame's commands to the canvas.
#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/audio.h"
#include "platform/camera.h"

extern "C" {
// In web_library.js.
void fh_web_canvas_size(int* width, int* height, float* css);
void fh_web_draw(const void* frame, const void* commands, int count);
void fh_web_ink(int kind, const char* text, int length, float sizePx, float widthPx, int wrap, int align, float* out);
int fh_web_audio_wanted();
void fh_web_audio_queue(const float* frames, int count);
void fh_web_frame_period(double ms);
}

namespace fh::web {
namespace {

// Boxes a frame's damage is merged into: each is one more pass over the list.
constexpr int kDamageBoxes = 6;
constexpr size_t kMaxInks = 4000;

uint64_t mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

Ink WebBackend::measure(const DrawCommand& c, std::string_view text) {
    const bool label = c.kind == static_cast<int32_t>(Graphic::Kind::Text);
    const float sizePx = label ? c.fontSize * c.scale : c.height * c.scale;
    const float widthPx = label ? c.width * c.scale : 0;
    uint64_t key = 14695981039346656037ull;
    for (int32_t v : {c.kind, label ? c.wrap : 0, label ? c.align : 0}) key = mix(key, &v, sizeof v);
    for (float v : {sizePx, widthPx}) key = mix(key, &v, sizeof v);
    key = mix(key, text.data(), text.size());
    if (auto hit = inks_.find(key); hit != inks_.end()) return hit->second;
    float out[4] = {};
    fh_web_ink(c.kind, text.data(), static_cast<int>(text.size()), sizePx, widthPx, c.wrap, c.align, out);
    if (inks_.size() >= kMaxInks) inks_.clear();
    return inks_[key] = Ink{out[0], out[1], out[2], out[3]};
}

void WebBackend::poll(InputEvents&, Camera& camera) {
    int width = 0, height = 0;
    float css = 1;
    fh_web_canvas_size(&width, &height, &css);
    if (width > 0 && height > 0) camera.setScreen(width, height);
    camera.setCssPerPixel(css);
}

void WebBackend::render(const DrawList& list, const Camera& camera) {
    encode(list, camera, frame_);
    const int width = camera.screenWidth(), height = camera.screenHeight();
    const PixelBox screen{0, 0, width, height};
    footprints(list, frame_, [this](const DrawCommand& c, std::string_view text) { return measure(c, text); },
               screen, next_);
    const float view[4] = {frame_.viewX, frame_.viewY, frame_.viewWidth, frame_.viewHeight};
    const bool comparable = !shown_.empty() && width == shownWidth_ && height == shownHeight_ &&
                            frame_.clear == shownClear_ && std::memcmp(view, shownView_, sizeof view) == 0;
    long damaged = screen.area();
    if (comparable) {
        findDamage(shown_, next_, screen, kDamageBoxes, damage_);
        damaged = 0;
        for (const PixelBox& b : damage_) damaged += b.area();
    }
    // Redrawing most of the screen box by box costs more than drawing it all at once.
    const bool whole = damaged * 10 > screen.area() * 6;
    boxes_.clear();
    for (const Footprint& f : next_) boxes_.insert(boxes_.end(), {f.box.x0, f.box.y0, f.box.x1, f.box.y1});
    if (!whole)
        for (const PixelBox& b : damage_) boxes_.insert(boxes_.end(), {b.x0, b.y0, b.x1, b.y1});
    // The frame's header words: clear colour, the design space's rectangle, the first
    // command of the screen interface (drawn unclipped), then the footprints and the boxes
    // to draw again (-1: all of the canvas).
    struct Header {
        uint32_t clear;
        float x, y, width, height;
        int32_t firstOverlay;
        int32_t boxes, boxCount;
    } header{frame_.clear,
             frame_.viewX,
             frame_.viewY,
             frame_.viewWidth,
             frame_.viewHeight,
             frame_.firstOverlay,
             static_cast<int32_t>(reinterpret_cast<uintptr_t>(boxes_.data())),
             whole ? -1 : static_cast<int32_t>(damage_.size())};
    fh_web_draw(&header, frame_.commands.data(), static_cast<int>(frame_.commands.size()));
    shown_.swap(next_);
    shownWidth_ = width;
    shownHeight_ = height;
    shownClear_ = frame_.clear;
    std::memcpy(shownView_, view, sizeof view);
    rendered_ = true;
}

void WebBackend::feedAudio(Audio& audio) {
    constexpr int kChunkFrames = 1024;
    audioChunk_.resize(2 * kChunkFrames);
    for (int wanted = fh_web_audio_wanted(); wanted > 0;) {
        const int n = std::min(wanted, kChunkFrames);
        audio.mix(audioChunk_.data(), n);
        fh_web_audio_queue(audioChunk_.data(), n);
        wanted -= n;
    }
}

double WebBackend::now() { return emscripten_get_now() / 1000.0; }

void WebBackend::pace(double, double seconds) { fh_web_frame_period(seconds * 1000); }

}  // namespace fh::web
