// Damage between two frames' draw lists.
#include "backends/shared/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fh {
namespace {

constexpr uint64_t kPrime = 1099511628211ull;

struct Hasher {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kPrime;
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

// Two boxes are drawn as one when that adds little area: fewer passes over the list and
// fewer clip changes for the driver, for a few pixels drawn again.
constexpr long kMergeSlack = 64 * 64;

bool worthMerging(const PixelBox& a, const PixelBox& b) {
    return a.overlaps(b) || unite(a, b).area() <= a.area() + b.area() + kMergeSlack;
}

}  // namespace

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? PixelBox{} : r;
}

Vec2 drawnCentre(const Camera& camera, const DrawItem& item) {
    const Vec2 c = camera.worldToScreen(item.position);
    auto quarter = [](float v) { return std::isfinite(v) ? std::round(v * 4) / 4 : v; };
    return {quarter(c.x), quarter(c.y)};
}

uint64_t lookHash(const DrawItem& item) {
    Hasher h;
    h.value(item.kind);
    h.value(item.size.x);
    h.value(item.size.y);
    h.value(item.rotation);
    h.value(item.flipX);
    h.value(item.color);
    h.value(item.color2);
    h.value(item.outline);
    h.value(item.cornerRadius);
    h.value(item.fontSize);
    h.value(item.align);
    h.value(item.wrap);
    h.value(item.pointScale.x);
    h.value(item.pointScale.y);
    if (item.text) {
        h.value(item.text->size());
        h.bytes(item.text->data(), item.text->size());
    }
    if (item.kind == Graphic::Kind::Polygon && item.points) {
        h.value(item.points->size());
        if (!item.points->empty()) h.bytes(item.points->data(), item.points->size() * sizeof(Vec2));
    }
    return h.h;
}

Footprint placedFootprint(const DrawItem& item, Vec2 centre, float scale, PixelBox box, PixelBox screen) {
    using K = Graphic::Kind;
    float x = centre.x, y = centre.y;
    // Past the edge by its corners, its outline and a soft edge, a side of a fill is never
    // seen; a gradient runs top to bottom, so only its sideways place can go.
    if ((item.kind == K::Rect || item.kind == K::Gradient) && item.rotation == 0) {
        const float hidden = (item.cornerRadius + item.outline) * scale + 2;
        const float halfW = item.size.x * scale / 2, halfH = item.size.y * scale / 2;
        if (x - halfW <= screen.x0 - hidden && x + halfW >= screen.x1 + hidden) {
            x = 0;
            box.x0 = std::max(box.x0, screen.x0);
            box.x1 = std::min(box.x1, screen.x1);
        }
        if (item.kind == K::Rect && y - halfH <= screen.y0 - hidden && y + halfH >= screen.y1 + hidden) {
            y = 0;
            box.y0 = std::max(box.y0, screen.y0);
            box.y1 = std::min(box.y1, screen.y1);
        }
    }
    Hasher h{lookHash(item)};
    // The same item a fraction of a pixel away, or under another zoom, is another look.
    h.value(x);
    h.value(y);
    h.value(scale);
    return {h.h, box};
}

PixelBox opaqueInside(const DrawItem& item, Vec2 screenCentre, float scale) {
    using K = Graphic::Kind;
    if (item.kind != K::Rect && item.kind != K::Gradient) return {};
    if (item.color.a != 255 || (item.kind == K::Gradient && item.color2.a != 255)) return {};
    if (!(scale > 0)) return {};
    // The rectangle less its corner radius, its outline and a pixel and a half of soft
    // edge; turned, the largest upright box of the same centre that fits in it.
    const float inset = item.cornerRadius + item.outline + 1.5f / scale;
    const float halfW = item.size.x / 2 - inset, halfH = item.size.y / 2 - inset;
    const float turn = item.rotation * 3.14159265f / 180;
    const float c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    const float a = (halfW * c - halfH * s) * scale, b = (halfH * c - halfW * s) * scale;
    if (!(a >= 1 && b >= 1) || !std::isfinite(a + b + screenCentre.x + screenCentre.y)) return {};
    auto in = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    return {in(std::ceil(screenCentre.x - a)), in(std::ceil(screenCentre.y - b)), in(std::floor(screenCentre.x + a)),
            in(std::floor(screenCentre.y + b))};
}

void findDamage(const std::vector<Footprint>& before, const std::vector<Footprint>& now, PixelBox screen,
                int maxBoxes, std::vector<PixelBox>& out) {
    out.clear();
    auto damage = [&](const Footprint& f) {
        PixelBox b = intersect(f.box, screen);
        if (!b.empty()) out.push_back(b);
    };
    // Walk both lists in order; a short look-ahead finds items added or removed in between,
    // so that one new prop does not make everything after it count as changed.
    constexpr size_t kLookAhead = 8;
    size_t i = 0, j = 0;
    while (i < before.size() && j < now.size()) {
        if (before[i] == now[j]) {
            ++i, ++j;
            continue;
        }
        size_t removed = 0, added = 0;
        for (size_t k = 1; k <= kLookAhead && !removed && !added; ++k) {
            if (i + k < before.size() && before[i + k] == now[j]) removed = k;
            else if (j + k < now.size() && before[i] == now[j + k]) added = k;
        }
        if (removed) {
            for (size_t k = 0; k < removed; ++k) damage(before[i + k]);
            i += removed;
        } else if (added) {
            for (size_t k = 0; k < added; ++k) damage(now[j + k]);
            j += added;
        } else {
            damage(before[i++]);
            damage(now[j++]);
        }
    }
    for (; i < before.size(); ++i) damage(before[i]);
    for (; j < now.size(); ++j) damage(now[j]);

    mergeBoxes(out, maxBoxes);
}

void mergeBoxes(std::vector<PixelBox>& out, int maxBoxes) {
    // Too many pieces to be worth sorting out: one box around them all.
    if (out.size() > 96) {
        PixelBox all;
        for (const PixelBox& b : out) all = unite(all, b);
        out.assign(1, all);
        return;
    }
    // Merge overlapping or nearly adjacent boxes until none overlap, then the cheapest
    // pairs until there are few enough.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < out.size() && !merged; ++a)
            for (size_t b = a + 1; b < out.size(); ++b)
                if (worthMerging(out[a], out[b])) {
                    out[a] = unite(out[a], out[b]);
                    out.erase(out.begin() + static_cast<long>(b));
                    merged = true;
                    break;
                }
    }
    while (out.size() > static_cast<size_t>(std::max(1, maxBoxes))) {
        size_t bestA = 0, bestB = 1;
        long bestCost = -1;
        for (size_t a = 0; a < out.size(); ++a)
            for (size_t b = a + 1; b < out.size(); ++b) {
                long cost = unite(out[a], out[b]).area() - out[a].area() - out[b].area();
                if (bestCost < 0 || cost < bestCost) bestCost = cost, bestA = a, bestB = b;
            }
        out[bestA] = unite(out[bestA], out[bestB]);
        out.erase(out.begin() + static_cast<long>(bestB));
        // A merged box may now overlap a third one: fold those in too.
        for (size_t b = 0; b < out.size();) {
            if (b != bestA && out[bestA].overlaps(out[b])) {
                out[bestA] = unite(out[bestA], out[b]);
                out.erase(out.begin() + static_cast<long>(b));
                if (b < bestA) --bestA;
                b = 0;
            } else {
                ++b;
            }
        }
    }
}

}  // namespace fh
