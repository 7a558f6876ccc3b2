/*
 * Streams stereo float frames to disk behind a 44-byte header whose two lengths are known only at
 * the end. Opening writes that header for zero bytes to hold its place, each write appends samples
 * and counts frames, and closing seeks back to the start and writes the header again from the
 * count. A failed write on the way only sets a flag, so the caller learns of it from close().
 */
#include "engine/audio/wav_writer.h"

#include <cstring>

#include "platform/audio.h"

namespace fh::audio {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 4;
constexpr uint32_t kHeaderBytes = 44;

void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The canonical 44-byte header of an IEEE float PCM file holding `dataBytes` of samples.
void header(unsigned char* h, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF length leaves out the 8 bytes before its own end, so it is 44 - 8 = 36 plus the
    // samples: 100 frames are 800 bytes, giving 836 here and 800 in the data length.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 3);  // IEEE float
    put16(h + 22, kChannels);
    put32(h + 24, kSampleRate);
    put32(h + 28, kSampleRate * kChannels * kBytesPerSample);
    put16(h + 32, kChannels * kBytesPerSample);
    put16(h + 34, 8 * kBytesPerSample);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& file) {
    close();
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) return false;
    frames_ = 0;
    failed_ = false;
    unsigned char h[kHeaderBytes];
    header(h, 0);
    failed_ = std::fwrite(h, 1, kHeaderBytes, file_) != kHeaderBytes;
    return true;
}

void WavWriter::write(const float* frames, int count) {
    if (!file_ || count <= 0) return;
    static_assert(sizeof(float) == kBytesPerSample);
    const size_t n = static_cast<size_t>(count) * kChannels;
    if (std::fwrite(frames, sizeof(float), n, file_) != n) failed_ = true;
    frames_ += static_cast<uint64_t>(count);
}

bool WavWriter::close() {
    // Closing again does no work and repeats the remembered result.
    if (!file_) return !failed_;
    const uint64_t bytes = frames_ * kChannels * kBytesPerSample;
    if (bytes > 0xffffffffull - 36) failed_ = true;  // past what a WAV header can say
    unsigned char h[kHeaderBytes];
    header(h, static_cast<uint32_t>(bytes));
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(h, 1, kHeaderBytes, file_) != kHeaderBytes)
        failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace fh::audio
