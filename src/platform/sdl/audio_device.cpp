// The SDL audio queue behind the game's mixer.
#include "platform/sdl/audio_device.h"

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

namespace fh::sdl {

// Opens an SDL device in queue mode and, on each call to feed, tops its queue up with freshly
// mixed stereo float frames. Without a device, feed returns before mixing anything, so the game
// runs on in silence.
AudioDevice::AudioDevice(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.write(std::string("audio: no audio system (") + SDL_GetError() + "); playing silently");
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr;  // queue mode: the main thread pushes mixed frames
    SDL_AudioSpec have{};
    // Zero allowed changes makes SDL convert for the hardware itself, so feed can rely on two
    // floats per frame.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log.write(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioDevice::framesWanted(int queued, int target, int chunk) {
    // With target 2000 and chunk 512, 1700 queued gives 300, 1000 queued gives 512 and 2500 queued
    // gives 0.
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
