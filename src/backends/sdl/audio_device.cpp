// The SDL audio queue behind the game's mixer.
#include "backends/sdl/audio_device.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

namespace fh::sdl {

namespace {

bool exists(const char* path) { return access(path, F_OK) == 0; }

}  // namespace

AudioDevice::AudioDevice(Log& log) {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr;  // queue mode: the main thread pushes mixed frames
    std::string tried;
    if (const char* chosen = SDL_getenv("SDL_AUDIODRIVER"); chosen && *chosen) {
        if (SDL_AudioInit(chosen) == 0) driver_ = true;
    } else {
        // Each driver in SDL's order, but ALSA (and sndio, which sits on it) only where a
        // sound card exists: without one, the ALSA library prints a page of errors.
        for (int i = 0; i < SDL_GetNumAudioDrivers() && !driver_; ++i) {
            std::string name = SDL_GetAudioDriver(i);
            if (name == "dummy" || name == "disk") continue;
            if ((name == "alsa" || name == "sndio") && !exists("/dev/snd")) continue;
            if (SDL_AudioInit(name.c_str()) != 0) {
                tried += (tried.empty() ? "" : ", ") + name + ": " + SDL_GetError();
                continue;
            }
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            if (device_ == 0) {
                tried += (tried.empty() ? "" : ", ") + name + ": " + SDL_GetError();
                SDL_AudioQuit();
                continue;
            }
            driver_ = true;
        }
    }
    if (driver_ && device_ == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        if (tried.empty()) tried = SDL_GetError();
        log.write("audio: no audio device (" + (tried.empty() ? std::string("no driver") : tried) +
                  "); playing silently");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (driver_) SDL_AudioQuit();
}

int AudioDevice::framesWanted(int queued, int target, int chunk) {
    return std::clamp(target - queued, 0, chunk);
}

void AudioDevice::feed(Audio& audio) {
    if (!device_) return;
    int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)));
    int frames = framesWanted(queued, kTargetFrames, kChunkFrames);
    if (frames <= 0) return;
    audio.mix(buffer_.data(), frames);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * 2 * sizeof(float)));
}

}  // namespace fh::sdl
