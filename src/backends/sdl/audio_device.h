// The sound card: a 48 kHz stereo float SDL device whose own thread plays from a lock-free
// ring. The game thread mixes ahead into the ring each frame, so that a frame (or a scene
// load) of up to kAheadFrames never reaches the speaker as silence; should the game thread
// stall for longer, a small backstop thread keeps the ring topped up from the same mixer.
#pragma once
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "backends/sdl/audio_ring.h"

namespace fh {
class Audio;
class Log;
}  // namespace fh

namespace fh::sdl {

/// What the device's thread found missing: each callback that ran short is one underrun.
struct UnderrunCount {
    std::atomic<uint64_t> times{0};
    std::atomic<uint64_t> frames{0};
};

/// The device callback's work: fills `frames` stereo frames of `out` from `ring` and pads
/// what is missing with silence, counting it once sound has started (`primed`).
void drainRing(AudioRing& ring, float* out, size_t frames, bool primed, UnderrunCount& underruns);

class AudioDevice {
public:
    /// Opens the default output device; without one the game goes on silently and the log
    /// says so once.
    AudioDevice(Log& log);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open() const { return device_ != 0; }
    /// Game thread, once a frame: mixes the ring back up to kAheadFrames and reports any
    /// underrun to the log (and so to the trace and, with --verbose, to stderr).
    void feed(Audio& audio);

    static constexpr int kAheadFrames = 6000;  // 125 ms at 48 kHz, written ahead of the speaker
    static constexpr int kRingFrames = 16384;  // 341 ms of room

private:
    static void SDLCALL callback(void* self, Uint8* stream, int len);
    void topUp(Audio& audio);  // holds fill_
    void backstop();
    void report(bool closing);

    Log& log_;
    SDL_AudioDeviceID device_ = 0;
    bool driver_ = false;
    AudioRing ring_{kRingFrames};
    UnderrunCount underruns_;
    std::atomic<bool> primed_{false};

    std::mutex fill_;  // one producer at a time: the game thread or the backstop
    std::vector<float> chunk_;
    std::atomic<Audio*> audio_{nullptr};
    std::atomic<int64_t> lastFeedMs_{0};
    uint64_t framesFed_ = 0;

    std::mutex wake_;
    std::condition_variable stopping_;
    bool stop_ = false;
    std::thread backstop_;

    uint64_t reported_ = 0;
    int64_t reportedAtMs_ = 0;
};

}  // namespace fh::sdl
