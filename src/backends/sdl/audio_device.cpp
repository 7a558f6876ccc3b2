// The SDL audio device behind the game's mixer: its callback reads the ring, the game fills it.
#include "backends/sdl/audio_device.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

namespace fh::sdl {

namespace {

bool exists(const char* path) { return access(path, F_OK) == 0; }

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr int kChunkFrames = 1024;       // mixed at a time on the way into the ring
constexpr int64_t kStallMs = 40;         // the game thread is late: the backstop fills in
constexpr int64_t kBackstopTickMs = 10;  // how often the backstop looks
constexpr int64_t kReportEveryMs = 1000;

}  // namespace

void drainRing(AudioRing& ring, float* out, size_t frames, bool primed, UnderrunCount& underruns) {
    const size_t got = ring.read(out, frames);
    if (got == frames) return;
    std::fill(out + 2 * got, out + 2 * frames, 0.0f);
    if (!primed) return;  // nothing has been played yet: the start is not a gap
    underruns.times.fetch_add(1, std::memory_order_relaxed);
    underruns.frames.fetch_add(frames - got, std::memory_order_relaxed);
}

AudioDevice::AudioDevice(Log& log) : log_(log), chunk_(2 * kChunkFrames) {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &AudioDevice::callback;  // the device's thread pulls from the ring
    want.userdata = this;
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
    backstop_ = std::thread([this] { backstop(); });
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (backstop_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(wake_);
            stop_ = true;
        }
        stopping_.notify_all();
        backstop_.join();
    }
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a callback that is running
        report(true);
    }
    if (driver_) SDL_AudioQuit();
}

void SDLCALL AudioDevice::callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<AudioDevice*>(self);
    drainRing(d->ring_, reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)),
              d->primed_.load(std::memory_order_acquire), d->underruns_);
}

void AudioDevice::topUp(Audio& audio) {
    std::lock_guard<std::mutex> lock(fill_);
    while (ring_.queued() < static_cast<size_t>(kAheadFrames)) {
        const size_t frames = std::min<size_t>(kChunkFrames, kAheadFrames - ring_.queued());
        audio.mix(chunk_.data(), static_cast<int>(frames));
        ring_.write(chunk_.data(), frames);  // fits: only this side adds, and it stays under capacity
        framesFed_ += frames;
    }
    primed_.store(true, std::memory_order_release);
}

void AudioDevice::feed(Audio& audio) {
    if (!device_) return;
    audio_.store(&audio, std::memory_order_release);
    lastFeedMs_.store(nowMs(), std::memory_order_release);
    topUp(audio);
    report(false);
}

void AudioDevice::backstop() {
    std::unique_lock<std::mutex> lock(wake_);
    while (!stop_) {
        stopping_.wait_for(lock, std::chrono::milliseconds(kBackstopTickMs));
        if (stop_) break;
        Audio* audio = audio_.load(std::memory_order_acquire);
        if (audio && nowMs() - lastFeedMs_.load(std::memory_order_acquire) > kStallMs) topUp(*audio);
    }
}

void AudioDevice::report(bool closing) {
    const uint64_t times = underruns_.times.load(std::memory_order_relaxed);
    const uint64_t frames = underruns_.frames.load(std::memory_order_relaxed);
    char line[160];
    if (closing) {
        std::snprintf(line, sizeof line, "audio: %llu underruns (%.0f ms of silence) in %.1f s of sound",
                      static_cast<unsigned long long>(times), 1000.0 * static_cast<double>(frames) / kSampleRate,
                      static_cast<double>(framesFed_) / kSampleRate);
        log_.write(line);
        return;
    }
    const int64_t now = nowMs();
    if (times == reported_ || now - reportedAtMs_ < kReportEveryMs) return;
    std::snprintf(line, sizeof line, "audio: underrun, %llu so far (%.0f ms of silence)",
                  static_cast<unsigned long long>(times), 1000.0 * static_cast<double>(frames) / kSampleRate);
    log_.write(line);
    reported_ = times;
    reportedAtMs_ = now;
}

}  // namespace fh::sdl
