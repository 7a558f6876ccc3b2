/*
 * Wraps a backend so that feeding audio mixes a fixed block into a private buffer, while input,
 * drawing, screenshots and timing go to the wrapped backend it owns.
 */
#include "app/audio_pull.h"

#include <array>

#include "platform/audio.h"

namespace fh::app {
namespace {

// The header writes the rate as a literal; this stops the build if kSampleRate moves away from
// 1600 * 30 = 48000.
static_assert(kHeadlessAudioFrames * 30 == kSampleRate);

class AudioPull final : public Backend {
public:
    explicit AudioPull(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
    void poll(InputEvents& input, Camera& camera) override { inner_->poll(input, camera); }
    void render(const DrawList& list, const Camera& camera) override { inner_->render(list, camera); }
    void feedAudio(Audio& audio) override { audio.mix(buffer_.data(), kHeadlessAudioFrames); }
    bool screenshot(const std::string& file) override { return inner_->screenshot(file); }
    double now() override { return inner_->now(); }
    void pace(double frameStart, double seconds) override { inner_->pace(frameStart, seconds); }

private:
    std::unique_ptr<Backend> inner_;
    // Two floats per audio frame, overwritten by the next mix.
    std::array<float, 2 * kHeadlessAudioFrames> buffer_{};
};

}  // namespace

std::unique_ptr<Backend> pullAudioEachFrame(std::unique_ptr<Backend> inner) {
    return std::make_unique<AudioPull>(std::move(inner));
}

}  // namespace fh::app
