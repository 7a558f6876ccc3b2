// The browser backend: a canvas for drawing and the page's clock. The page's touch, mouse
// and key handlers report input as it comes (see pointer_input.h and src/app/main_web.cpp),
// and sound is mixed each frame into the queue of the page's audio worklet, which plays
// it on the audio thread 125 ms behind.
#pragma once
#include "backends/backend.h"
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "backends/web/draw_commands.h"

namespace fh::web {

class WebBackend final : public Backend {
public:
    /// The input came in already, between frames; this only reads the canvas size.
    void poll(InputEvents& input, Camera& camera) override;
    void render(const DrawList& list, const Camera& camera) override;
    /// Mixes what the page's audio player is short of, 125 ms ahead, and hands it over.
    void feedAudio(Audio& audio) override;
    double now() override;
    /// The display paces the page; the page learns the game's frame period, to tell when
    /// frames come late.
    void pace(double frameStart, double seconds) override;

    /// True once a frame has been drawn (the page reports its first frame).
    bool rendered() const { return rendered_; }

private:
    Ink measure(const DrawCommand& command, std::string_view text);

    Frame frame_;
    // The canvas keeps its pixels between frames: a frame draws again only the boxes where
    // its list differs from the one shown (frame_damage.h). The page draws a frame whole
    // whenever its pixels were lost (a resize, a lost context, the page shown again).
    std::vector<Footprint> shown_, next_;
    std::vector<PixelBox> damage_;
    std::vector<int32_t> boxes_;  // footprints then damage, four words a box, as the page reads them
    int shownWidth_ = 0, shownHeight_ = 0;
    uint32_t shownClear_ = 0;
    float shownView_[4] = {};
    std::unordered_map<uint64_t, Ink> inks_;  // measured pictures and labels
    std::vector<float> audioChunk_;
    bool rendered_ = false;
};

}  // namespace fh::web
