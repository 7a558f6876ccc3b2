// The still part of the picture, drawn once and kept. Most of a frame's damage lies over
// scenery that has not changed for many frames: the sky, the mountains and the hills under
// a swaying sign or a bobbing cow. The backend keeps a second picture, the backdrop, that
// holds for each tile of the screen the first items of the list that cover it, those below
// everything that moves there; a damaged tile is then its backdrop copied back, opaque, and
// only the items above that drawn again.
//
// A tile's backdrop stays right while none of the items it holds changes: every frame the
// lists are compared item by item, and a tile whose held items changed forgets them. A tile
// learns more items once it has been drawn again two frames running (it is animated) and
// nothing under the moving items has changed for a while.
//
// Free of any backend's library; the plan says what to draw where, the backend draws it.
#pragma once
#include <cstdint>
#include <vector>

#include "backends/shared/frame_damage.h"

namespace fh {

class BackdropPlan {
public:
    /// Items [from, to) of the list drawn into the backdrop inside `box`, over what it holds
    /// there (from 0: over the cleared screen).
    struct Update {
        PixelBox box;
        int from = 0, to = 0;
    };
    /// The frame inside `box` (a damaged part of the tiles): with `from` >= 0, the backdrop copied and then items from
    /// `from` on; with -1, the box cleared and every item drawn.
    struct Draw {
        PixelBox box;
        int from = -1;
    };

    /// The screen's size; a new one forgets the backdrop.
    void resize(int width, int height);
    /// The backdrop's pixels are lost (a lost device): it is forgotten.
    void forget();

    /// Plans the frame whose footprints are `now` and whose damage is `damage`; the backend
    /// does updates() first, then draws(). Every frame goes through here, also those drawn
    /// whole (pass the screen as their damage), so that the plan sees every change.
    void plan(const std::vector<Footprint>& now, const std::vector<PixelBox>& damage);

    const std::vector<Update>& updates() const { return updates_; }
    const std::vector<Draw>& draws() const { return draws_; }

    static constexpr int kTile = 32;

private:
    // A tile learns more items once its lowest changed item has stayed as high this long.
    static constexpr int kSettleFrames = 8;
    // Learning fewer items than this is not worth the copy that replaces them.
    static constexpr int kLeastGain = 3;
    static constexpr int kNone = 1 << 30;  // no item changed

    /// Whether the first `items` items cover `tile` deeply enough to be worth holding there.
    bool worthHolding(const std::vector<Footprint>& now, size_t tile, int items) const;
    template <class Visit>
    void forTiles(const PixelBox& box, Visit visit);
    // Tiles of equal key from `keys` (skipping `skip`) joined into rectangles, clipped to
    // the screen, handed to emit(box, key).
    template <class Emit>
    void joinTiles(const std::vector<int64_t>& keys, int64_t skip, Emit emit);

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<Footprint> last_;      // the last planned frame's footprints
    std::vector<int> held_;            // items the backdrop holds in each tile (-1: nothing valid)
    std::vector<int> judged_;          // the depth last found not worth holding in each tile
    std::vector<int> settled_, age_;   // lowest item changed in each tile of late, and since when
    std::vector<int> lowest_;          // this frame's lowest changed item in each tile
    std::vector<char> damaged_, damagedBefore_;
    std::vector<int64_t> updateKeys_, drawKeys_, open_;
    std::vector<Update> updates_;
    std::vector<Draw> draws_;
};

}  // namespace fh
