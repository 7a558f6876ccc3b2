// The sound card: a 48 kHz stereo float SDL queue, topped up from the game's mixer on the
// main thread each frame so that about 50 ms of sound is waiting at the device.
#pragma once
#include <SDL.h>

#include <array>

namespace fh {
class Audio;
class Log;
}  // namespace fh

namespace fh::sdl {

class AudioDevice {
public:
    /// Opens the default output device; without one the game goes on silently and the log
    /// says so once.
    AudioDevice(Log& log);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open() const { return device_ != 0; }
    /// Mixes what the device is short of and queues it.
    void feed(Audio& audio);

    /// Frames to mix so that `queuedFrames` grows back to the target, limited to one chunk.
    static int framesWanted(int queuedFrames, int targetFrames, int chunkFrames);

private:
    static constexpr int kTargetFrames = 2400;  // 50 ms at 48 kHz
    static constexpr int kChunkFrames = 4800;   // at most 100 ms after a long stall
    SDL_AudioDeviceID device_ = 0;
    bool driver_ = false;
    std::array<float, kChunkFrames * 2> buffer_{};
};

}  // namespace fh::sdl
