// The browser backend's side in C++: it asks the page for the canvas size and passes each
// frame's commands to the canvas.
#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/audio.h"
#include "platform/camera.h"

extern "C" {
// In web_library.js.
void fh_web_canvas_size(int* width, int* height, float* css);
void fh_web_draw(const void* frame, const void* commands, int count);
int fh_web_audio_wanted();
void fh_web_audio_queue(const float* frames, int count);
}

namespace fh::web {

void WebBackend::poll(InputEvents&, Camera& camera) {
    int width = 0, height = 0;
    float css = 1;
    fh_web_canvas_size(&width, &height, &css);
    if (width > 0 && height > 0) camera.setScreen(width, height);
    camera.setCssPerPixel(css);
}

void WebBackend::render(const DrawList& list, const Camera& camera) {
    encode(list, camera, frame_);
    // The frame's header words: clear colour, the design space's rectangle, then the first
    // command of the screen interface (drawn unclipped).
    struct Header {
        uint32_t clear;
        float x, y, width, height;
        int32_t firstOverlay;
    } header{frame_.clear, frame_.viewX, frame_.viewY, frame_.viewWidth, frame_.viewHeight, frame_.firstOverlay};
    fh_web_draw(&header, frame_.commands.data(), static_cast<int>(frame_.commands.size()));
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

}  // namespace fh::web
