// A 48 kHz stereo 32-bit float WAV file written as the mixer hands out frames: what a
// recording of a run holds is exactly what a sound card would have been sent.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace fh::audio {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates `file` with a header; false when it can't.
    bool open(const std::string& file);
    bool isOpen() const { return file_ != nullptr; }
    /// Appends `frames` interleaved stereo frames. A failed write is remembered.
    void write(const float* frames, int count);
    /// Fills in the header's lengths and closes; false when anything failed to be written.
    bool close();

private:
    std::FILE* file_ = nullptr;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace fh::audio
