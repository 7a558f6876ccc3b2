// The browser backend's side in C++: it asks the page for the canvas size and passes each
// frame's commands to the canvas.
#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/audio.h"
#include "platform/camera.h"

extern "C" {
// In web_library.js.
void fh_web_canvas_size(int* width, int* height);
void fh_web_draw(const void* frame, const void* commands, int count);
int fh_web_audio_wanted();
void fh_web_audio_queue(const float* frames, int count);
}

namespace fh::web {

void WebBackend::poll(InputEvents&, Camera& camera) {
    int width = 0, height = 0;
    fh_web_canvas_size(&width, &height);
    if (width > 0 && height > 0) camera.setScreen(width, height);
}

void WebBackend::render(const DrawList& list, const Camera& camera) {
    encode(list, camera, frame_);
    // The frame's header words: clear colour, then the design space's rectangle.
    struct Header {
        uint32_t clear;
        float x, y, width, height;
    } header{frame_.clear, frame_.viewX, frame_.viewY, frame_.viewWidth, frame_.viewHeight};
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
