// The sound waiting for the speaker: a single-producer, single-consumer ring of stereo float
// frames. The game side writes mixed frames ahead; the audio device's thread reads them in
// its callback without ever taking a lock or allocating, so a slow game frame costs nothing
// at the speaker as long as enough was written ahead.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fh::sdl {

class AudioRing {
public:
    /// Room for `capacityFrames` stereo frames.
    explicit AudioRing(size_t capacityFrames) : data_(2 * capacityFrames), capacity_(capacityFrames) {}

    size_t capacity() const { return capacity_; }
    /// Frames written and not yet read. Exact on the producer side; on the consumer side it
    /// may grow while it is being looked at, never shrink.
    size_t queued() const {
        return static_cast<size_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
    }
    size_t room() const { return capacity_ - queued(); }

    /// Producer: appends up to `frames` frames (2 floats each); returns how many fitted.
    size_t write(const float* in, size_t frames) {
        const uint64_t w = written_.load(std::memory_order_relaxed);
        const uint64_t r = read_.load(std::memory_order_acquire);
        frames = std::min(frames, capacity_ - static_cast<size_t>(w - r));
        put(in, frames, static_cast<size_t>(w % capacity_));
        written_.store(w + frames, std::memory_order_release);
        return frames;
    }

    /// Consumer: takes up to `frames` frames into `out`; returns how many there were.
    size_t read(float* out, size_t frames) {
        const uint64_t r = read_.load(std::memory_order_relaxed);
        const uint64_t w = written_.load(std::memory_order_acquire);
        frames = std::min(frames, static_cast<size_t>(w - r));
        take(out, frames, static_cast<size_t>(r % capacity_));
        read_.store(r + frames, std::memory_order_release);
        return frames;
    }

private:
    // The ring's slots from `at` on, wrapping once: frames [0, first) then the rest.
    void put(const float* in, size_t frames, size_t at) {
        const size_t first = std::min(frames, capacity_ - at);
        std::copy(in, in + 2 * first, data_.data() + 2 * at);
        std::copy(in + 2 * first, in + 2 * frames, data_.data());
    }
    void take(float* out, size_t frames, size_t at) const {
        const size_t first = std::min(frames, capacity_ - at);
        std::copy(data_.data() + 2 * at, data_.data() + 2 * (at + first), out);
        std::copy(data_.data(), data_.data() + 2 * (frames - first), out + 2 * first);
    }

    std::vector<float> data_;
    size_t capacity_;
    alignas(64) std::atomic<uint64_t> written_{0};
    alignas(64) std::atomic<uint64_t> read_{0};
};

}  // namespace fh::sdl
