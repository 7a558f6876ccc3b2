// Planning the backdrop's tiles.
#include "backends/shared/backdrop_plan.h"

#include <algorithm>
#include <limits>

namespace fh {
namespace {

constexpr int64_t kSkip = std::numeric_limits<int64_t>::min();

}  // namespace

void BackdropPlan::resize(int width, int height) {
    if (width == width_ && height == height_ && !held_.empty()) return;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cols_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(cols_) * rows_;
    held_.assign(tiles, -1);
    judged_.assign(tiles, -1);
    settled_.assign(tiles, 0);
    age_.assign(tiles, 0);
    lowest_.assign(tiles, kNone);
    damaged_.assign(tiles, 0);
    damagedBefore_.assign(tiles, 0);
    updateKeys_.assign(tiles, kSkip);
    drawKeys_.assign(tiles, kSkip);
    last_.clear();
}

void BackdropPlan::forget() {
    std::fill(held_.begin(), held_.end(), -1);
    std::fill(judged_.begin(), judged_.end(), -1);
}

template <class Visit>
void BackdropPlan::forTiles(const PixelBox& box, Visit visit) {
    const PixelBox b = intersect(box, PixelBox{0, 0, width_, height_});
    if (b.empty()) return;
    for (int row = b.y0 / kTile; row <= (b.y1 - 1) / kTile; ++row)
        for (int col = b.x0 / kTile; col <= (b.x1 - 1) / kTile; ++col) visit(static_cast<size_t>(row) * cols_ + col);
}

template <class Emit>
void BackdropPlan::joinTiles(const std::vector<int64_t>& keys, int64_t skip, Emit emit) {
    // Runs of equal keys along each row, each grown down over the rows whose same run has
    // the same key; a tile taken into a rectangle is marked done.
    std::vector<int64_t>& open = open_;
    open.assign(keys.begin(), keys.end());
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_;) {
            const int64_t key = open[static_cast<size_t>(row) * cols_ + col];
            if (key == skip) {
                ++col;
                continue;
            }
            int end = col + 1;
            while (end < cols_ && open[static_cast<size_t>(row) * cols_ + end] == key) ++end;
            int bottom = row + 1;
            for (; bottom < rows_; ++bottom) {
                bool whole = true;
                for (int c = col; c < end && whole; ++c) whole = open[static_cast<size_t>(bottom) * cols_ + c] == key;
                if (!whole) break;
            }
            for (int r = row; r < bottom; ++r)
                for (int c = col; c < end; ++c) open[static_cast<size_t>(r) * cols_ + c] = skip;
            emit(PixelBox{col * kTile, row * kTile, std::min(end * kTile, width_), std::min(bottom * kTile, height_)},
                 key);
            col = end;
        }
}

bool BackdropPlan::worthHolding(const std::vector<Footprint>& now, size_t tile, int items) const {
    // Copying the backdrop back costs about what drawing one and a half layers over the
    // whole tile does: holding only the sky, or the sky and a cloud's corner, saves nothing.
    const int col = static_cast<int>(tile % cols_), row = static_cast<int>(tile / cols_);
    const PixelBox box = intersect({col * kTile, row * kTile, (col + 1) * kTile, (row + 1) * kTile},
                                   PixelBox{0, 0, width_, height_});
    long covered = 0;
    for (int i = 0; i < items && i < static_cast<int>(now.size()); ++i) covered += intersect(now[i].box, box).area();
    return covered * 2 >= box.area() * 3;
}

void BackdropPlan::plan(const std::vector<Footprint>& now, const std::vector<PixelBox>& damage) {
    updates_.clear();
    draws_.clear();
    if (held_.empty()) return;
    const int items = static_cast<int>(now.size());

    // The lowest item that changed in each tile since the last frame: an item whose look or
    // place differs, or one at an index the other list does not have, counts in both its
    // boxes, old and new.
    std::fill(lowest_.begin(), lowest_.end(), kNone);
    const size_t longest = std::max(now.size(), last_.size());
    for (size_t i = 0; i < longest; ++i) {
        const bool inNow = i < now.size(), inLast = i < last_.size();
        if (inNow && inLast && now[i] == last_[i]) continue;
        auto lower = [&](size_t t) { lowest_[t] = std::min(lowest_[t], static_cast<int>(i)); };
        if (inNow) forTiles(now[i].box, lower);
        if (inLast) forTiles(last_[i].box, lower);
    }
    last_ = now;

    std::fill(damaged_.begin(), damaged_.end(), 0);
    for (const PixelBox& box : damage) forTiles(box, [&](size_t t) { damaged_[t] = 1; });

    for (size_t t = 0; t < held_.size(); ++t) {
        const int lowest = std::min(lowest_[t], items);
        // How high the changes have reached of late: a tile whose lowest change drops is
        // settled there at once; it rises only after it has stayed higher a while.
        if (lowest <= settled_[t]) {
            settled_[t] = lowest;
            age_[t] = 0;
        } else if (++age_[t] >= kSettleFrames) {
            settled_[t] = lowest;
            age_[t] = 0;
        }
        // An item the backdrop holds here changed: what it holds is wrong from there up.
        if (held_[t] > lowest) held_[t] = -1;
        if (judged_[t] > lowest) judged_[t] = -1;
        updateKeys_[t] = drawKeys_[t] = kSkip;
        if (!damaged_[t]) continue;
        const int learn = settled_[t];
        // Whether holding that much is worth it is judged once for each depth a tile reaches.
        if (damagedBefore_[t] && learn - std::max(held_[t], 0) >= kLeastGain && judged_[t] != learn &&
            (worthHolding(now, t, learn) || (judged_[t] = learn, false))) {
            const int from = std::max(held_[t], 0);
            updateKeys_[t] = (static_cast<int64_t>(from) << 32) | static_cast<uint32_t>(learn);
            held_[t] = learn;
        }
        drawKeys_[t] = held_[t];
    }
    damagedBefore_.swap(damaged_);

    joinTiles(updateKeys_, kSkip, [&](const PixelBox& box, int64_t key) {
        updates_.push_back({box, static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffff)});
    });
    // Tiles are drawn only where the damage lies in them: the rest of a tile keeps its pixels.
    joinTiles(drawKeys_, kSkip, [&](const PixelBox& box, int64_t key) {
        for (const PixelBox& d : damage) {
            const PixelBox part = intersect(box, d);
            if (!part.empty()) draws_.push_back({part, static_cast<int>(key)});
        }
    });
}

}  // namespace fh
