// Shape contours, triangulation and edge fringes for the draw list's filled shapes.
#include "backends/sdl/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fh::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFringePx = 1.0f;

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float orientation) {
    // Points on an edge count as inside, so a vertex touching the ear blocks it.
    return cross(a, b, p) * orientation >= 0 && cross(b, c, p) * orientation >= 0 &&
           cross(c, a, p) * orientation >= 0;
}

/// Segments for an arc of `radiusPx` spanning `fraction` of a turn, so that the chord
/// never strays more than about a quarter pixel from the true curve.
int arcSegments(float radiusPx, float fraction) {
    if (radiusPx <= 0.5f) return 1;
    float step = 2 * std::acos(std::max(-1.0f, 1 - 0.25f / radiusPx));
    int full = static_cast<int>(std::ceil(2 * kPi / std::max(step, 1e-3f)));
    full = std::clamp(full, 12, 160);
    return std::max(1, static_cast<int>(std::ceil(full * fraction)));
}

SDL_Color sdlColour(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

uint64_t fingerprint(const std::vector<Vec2>& points, Vec2 scale) {
    uint64_t h = 1469598103934665603ull ^ points.size();
    auto mix = [&h](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (Vec2 p : points) {
        mix(p.x);
        mix(p.y);
    }
    // Mirroring by a negative scale changes the winding but not the triangles; the
    // scale still joins the fingerprint so that a collapsed axis is rebuilt.
    mix(scale.x == 0 ? 0.0f : 1.0f);
    mix(scale.y == 0 ? 0.0f : 1.0f);
    return h;
}

}  // namespace

ScreenTransform ScreenTransform::make(Vec2 screenCentre, float pixelsPerUnit, float degreesCcw, bool flip) {
    ScreenTransform t;
    t.centre = screenCentre;
    t.scale = pixelsPerUnit;
    float radians = degreesCcw * kPi / 180.0f;
    t.cosA = std::cos(radians);
    t.sinA = std::sin(radians);
    t.flipX = flip;
    return t;
}

float signedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

void triangulate(const std::vector<Vec2>& points, std::vector<int>& out) {
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    float orientation = signedArea(points) >= 0 ? 1.0f : -1.0f;
    std::vector<int> remaining(n);
    for (int i = 0; i < n; ++i) remaining[i] = i;
    // Tolerance scaled to the polygon so that nearly straight runs are still clipped.
    float extent = 0;
    for (Vec2 p : points) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    const float eps = extent * extent * 1e-9f;

    int guard = 0;
    size_t i = 0;
    while (remaining.size() > 3 && guard < static_cast<int>(remaining.size())) {
        size_t m = remaining.size();
        int a = remaining[(i + m - 1) % m], b = remaining[i % m], c = remaining[(i + 1) % m];
        bool ear = cross(points[a], points[b], points[c]) * orientation > eps;
        if (ear) {
            for (int k : remaining) {
                if (k == a || k == b || k == c) continue;
                if (points[k] == points[a] || points[k] == points[b] || points[k] == points[c]) continue;
                if (insideTriangle(points[k], points[a], points[b], points[c], orientation)) {
                    ear = false;
                    break;
                }
            }
        }
        if (ear) {
            out.insert(out.end(), {a, b, c});
            remaining.erase(remaining.begin() + static_cast<long>(i % m));
            guard = 0;
            if (i >= remaining.size()) i = 0;
        } else {
            ++guard;
            i = (i + 1) % m;
        }
    }
    // Three left, or no ear found (self-crossing or degenerate input): close with a fan.
    for (size_t k = 1; k + 1 < remaining.size(); ++k)
        out.insert(out.end(), {remaining[0], remaining[k], remaining[k + 1]});
}

ShapeBatch::ShapeBatch() : meshes_(kMeshSlots), passing_(kPassingSlots), appearances_(kAppearanceSlots) {
    vertices_.reserve(8192);
    indices_.reserve(16384);
    local_.reserve(512);
    normals_.reserve(512);
}

SDL_Color ShapeBatch::vertexColour(const DrawItem& item, float localY) const {
    if (item.kind != Graphic::Kind::Gradient || halfHeight_ <= 0) return sdlColour(item.color);
    // color at the top edge, color2 at the bottom edge.
    float t = std::clamp((halfHeight_ - localY) / (2 * halfHeight_), 0.0f, 1.0f);
    auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
    return SDL_Color{mix(item.color.r, item.color2.r), mix(item.color.g, item.color2.g),
                     mix(item.color.b, item.color2.b), mix(item.color.a, item.color2.a)};
}

void ShapeBatch::buildContour(const DrawItem& item, float s) {
    local_.clear();
    const float w = item.size.x, h = item.size.y;
    halfHeight_ = h * 0.5f;
    switch (item.kind) {
        case Graphic::Kind::Rect:
        case Graphic::Kind::Gradient: {
            float r = std::clamp(item.cornerRadius, 0.0f, std::min(w, h) * 0.5f);
            if (r * s < 0.5f) {
                local_.insert(local_.end(),
                              {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
                break;
            }
            int seg = arcSegments(r * s, 0.25f);
            const Vec2 centres[4] = {{w / 2 - r, -h / 2 + r},
                                     {w / 2 - r, h / 2 - r},
                                     {-w / 2 + r, h / 2 - r},
                                     {-w / 2 + r, -h / 2 + r}};
            for (int corner = 0; corner < 4; ++corner) {
                float start = -kPi / 2 + corner * kPi / 2;
                for (int k = 0; k <= seg; ++k) {
                    float a = start + (kPi / 2) * k / seg;
                    local_.push_back(
                        {centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
                }
            }
            break;
        }
        case Graphic::Kind::Ellipse: {
            float rx = w / 2, ry = h / 2;
            int seg = std::max(12, arcSegments(std::max(rx, ry) * s, 1.0f));
            for (int k = 0; k < seg; ++k) {
                float a = 2 * kPi * k / seg;
                local_.push_back({rx * std::cos(a), ry * std::sin(a)});
            }
            break;
        }
        case Graphic::Kind::Polygon:
            if (item.points)
                for (Vec2 p : *item.points)
                    local_.push_back({p.x * item.pointScale.x, p.y * item.pointScale.y});
            break;
        default:
            break;
    }
    // Repeated points (arcs of zero radius, the ends of two arcs that meet on a pill's round
    // end, authored duplicates) would give edges without a true direction, and so a spike in
    // the fringe; drop them, including a closing point equal to the first. Arc ends meet only
    // up to rounding, so "equal" allows a tiny fraction of the shape's size.
    const float eps = 1e-4f * std::max({std::fabs(w), std::fabs(h), 1.0f});
    auto same = [eps](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps; };
    size_t kept = 0;
    for (size_t i = 0; i < local_.size(); ++i)
        if (kept == 0 || !same(local_[i], local_[kept - 1])) local_[kept++] = local_[i];
    while (kept > 1 && same(local_[kept - 1], local_[0])) --kept;
    local_.resize(kept);
}

const std::vector<int>& ShapeBatch::polygonTriangles(const DrawItem& item) {
    if (polygonCache_.size() > 512) polygonCache_.clear();
    auto& cached = polygonCache_[item.points];
    uint64_t fp = fingerprint(*item.points, item.pointScale);
    if (cached.fingerprint != fp || cached.indices.empty()) {
        cached.fingerprint = fp;
        cached.indices.clear();
        triangulate(local_, cached.indices);
    }
    return cached.indices;
}

void ShapeBatch::fill(Mesh& m, const DrawItem& item, bool convex, bool withFringe, float fringe) {
    const int base = static_cast<int>(m.positions.size());
    const int n = static_cast<int>(local_.size());
    for (int i = 0; i < n; ++i) {
        m.positions.push_back(local_[i]);
        m.colours.push_back(vertexColour(item, local_[i].y));
    }
    if (convex && n == 4) {
        // A rectangle: two triangles. Colours that change only with y stay exactly linear.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else if (convex) {
        // Fan from the centre: a vertex colour at local y 0 keeps gradients linear.
        int centre = static_cast<int>(m.positions.size());
        m.positions.push_back({0, 0});
        m.colours.push_back(vertexColour(item, 0));
        for (int i = 0; i < n; ++i) m.indices.insert(m.indices.end(), {centre, base + i, base + (i + 1) % n});
    } else {
        for (int k : polygonTriangles(item)) m.indices.push_back(base + k);
    }
    if (withFringe) addFringe(m, base, n, fringe, 1);
}

void ShapeBatch::outline(Mesh& m, Color colour, float width, float fringe) {
    const int n = static_cast<int>(local_.size());
    const SDL_Color c = sdlColour(colour);
    const int outer = static_cast<int>(m.positions.size());
    for (int i = 0; i < n; ++i) {
        m.positions.push_back(local_[i]);
        m.colours.push_back(c);
    }
    const int inner = static_cast<int>(m.positions.size());
    for (int i = 0; i < n; ++i) {
        m.positions.push_back(local_[i] - normals_[i] * width);
        m.colours.push_back(c);
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        m.indices.insert(m.indices.end(), {outer + i, outer + j, inner + j, outer + i, inner + j, inner + i});
    }
    addFringe(m, outer, n, fringe, 1);
    addFringe(m, inner, n, fringe, -1);
}

void ShapeBatch::addFringe(Mesh& m, int first, int count, float width, float direction) {
    // Each contour vertex gets a twin pushed out along its mitred normal, fully transparent;
    // the strip between them fades the edge over about a pixel.
    const int twins = static_cast<int>(m.positions.size());
    for (int i = 0; i < count; ++i) {
        m.positions.push_back(m.positions[first + i] + normals_[i] * (width * direction));
        SDL_Color c = m.colours[first + i];
        c.a = 0;
        m.colours.push_back(c);
    }
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        m.indices.insert(m.indices.end(), {first + i, first + j, twins + j, first + i, twins + j, twins + i});
    }
}

void ShapeBatch::build(const DrawItem& item, float s, bool upright, Mesh& m) {
    using K = Graphic::Kind;
    ++tessellations_;
    m.positions.clear();
    m.colours.clear();
    m.indices.clear();
    buildContour(item, s);
    const int n = static_cast<int>(local_.size());
    if (n < 3 || s <= 0) return;
    float area = signedArea(local_);
    if (std::fabs(area) * s * s < 1e-4f) return;
    // Outward normals in local units (y up), whichever way the contour winds. The screen
    // transform only turns, mirrors and scales evenly, so they stay outward and a length of
    // 1/s stays one pixel.
    const float side = area > 0 ? 1.0f : -1.0f;
    normals_.resize(n);
    for (int i = 0; i < n; ++i) {
        Vec2 prev = local_[(i + n - 1) % n], here = local_[i], next = local_[(i + 1) % n];
        auto edgeNormal = [side](Vec2 a, Vec2 b) {
            Vec2 d = b - a;
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len < 1e-9f) return Vec2{0, 0};
            return Vec2{d.y / len * side, -d.x / len * side};
        };
        Vec2 n1 = edgeNormal(prev, here), n2 = edgeNormal(here, next);
        Vec2 mid = n1 + n2;
        float len = std::sqrt(mid.x * mid.x + mid.y * mid.y);
        if (len < 1e-4f) {
            normals_[i] = n1;
            continue;
        }
        mid = mid * (1 / len);
        float cosHalf = mid.x * n1.x + mid.y * n1.y;
        // Mitre, limited so that sharp spikes do not grow long whiskers.
        normals_[i] = mid * (1 / std::max(cosHalf, 0.34f));
    }

    const float fringe = kFringePx / s;
    const bool square = (item.kind == K::Rect || item.kind == K::Gradient) && n == 4;
    // An upright square edge lies along the pixel grid: a fringe there only blurs it.
    const bool edgeNeedsFringe = !(square && upright);
    const bool outlined = (item.kind == K::Rect || item.kind == K::Ellipse) && item.outline > 0;
    const bool hasFill = item.color.a > 0 || (item.kind == K::Gradient && item.color2.a > 0);
    if (hasFill) fill(m, item, item.kind != K::Polygon, edgeNeedsFringe && !outlined, fringe);
    if (outlined && item.color2.a > 0) {
        // A hairline outline still shows as a hairline.
        float width = std::max(item.outline * s, 0.75f) / s;
        outline(m, item.color2, width, fringe);
    }
}

ShapeBatch::Mesh& ShapeBatch::meshFor(const DrawItem& item, float s, bool upright) {
    uint64_t h = 1469598103934665603ull;
    auto mixBits = [&h](uint32_t bits) { h = (h ^ bits) * 1099511628211ull; };
    auto mix = [&mixBits](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mixBits(bits);
    };
    auto colour = [](Color c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24; };
    mixBits(static_cast<uint32_t>(item.kind) | (upright ? 0x100u : 0u));
    mix(item.size.x);
    mix(item.size.y);
    mix(item.cornerRadius);
    mix(item.outline);
    mix(s);
    mixBits(colour(item.color));
    mixBits(colour(item.color2));
    if (item.kind == Graphic::Kind::Polygon && item.points) {
        uintptr_t at = reinterpret_cast<uintptr_t>(item.points);
        mixBits(static_cast<uint32_t>(at));
        mixBits(static_cast<uint32_t>(static_cast<uint64_t>(at) >> 32));
        mixBits(static_cast<uint32_t>(fingerprint(*item.points, item.pointScale)));
        mix(item.pointScale.x);
        mix(item.pointScale.y);
    }
    // FNV's low bits depend only on the low bits of what went in: two mountains whose
    // outlines lie 2 KiB apart took the same slot and threw each other out every frame.
    // The finish of MurmurHash3 spreads every bit into the slot's.
    uint64_t spread = h;
    spread = (spread ^ (spread >> 33)) * 0xff51afd7ed558ccdull;
    spread = (spread ^ (spread >> 33)) * 0xc4ceb9fe1a85ec53ull;
    spread ^= spread >> 33;
    // Two slots to choose from: two shapes drawn frame after frame whose looks hash alike
    // would otherwise throw each other out every time.
    Mesh* pair = &meshes_[(spread % (kMeshSlots / 2)) * 2];
    for (int way = 0; way < 2; ++way)
        if (pair[way].used && pair[way].key == h) {
            pair[way].lastFrame = frame_;
            return pair[way];
        }
    Mesh& m = !pair[0].used || (pair[1].used && pair[0].lastFrame <= pair[1].lastFrame) ? pair[0] : pair[1];
    Mesh& passing = passing_[spread % kPassingSlots];
    if (passing.used && passing.key == h) return passing;
    // A look is kept once it has held from one frame to the next for the same item, or
    // when a new item shows in a whole frame (a scene's first: most of what it shows stays
    // as it is). Until then it is built in a few passing slots: a shape whose look changes
    // frame after frame (the sign's pulsing knot, the Play button, which also moves in the
    // drawing order as notes come and go) neither throws still shapes out nor takes new
    // storage.
    Appearance& last = appearances_[(static_cast<uint32_t>(item.layer) * 2654435761u ^
                                     static_cast<uint32_t>(item.sequence)) %
                                    kAppearanceSlots];
    // Built already this frame (for another box) is no sign that the look holds.
    const bool sameItem = last.layer == item.layer && last.sequence == item.sequence;
    const bool held = sameItem && last.key == h && last.frame != frame_;
    Mesh& into = held || (!sameItem && wholeFrame_) ? m : passing;
    last = Appearance{item.layer, item.sequence, h, frame_};
    build(item, s, upright, into);
    into.key = h;
    into.used = true;
    into.lastFrame = frame_;
    return into;
}

void ShapeBatch::add(const DrawItem& item, const ScreenTransform& t) {
    using K = Graphic::Kind;
    if (item.kind != K::Rect && item.kind != K::Gradient && item.kind != K::Ellipse &&
        item.kind != K::Polygon)
        return;
    if (item.kind == K::Polygon && !item.points) return;
    const bool upright = std::fabs(t.sinA) < 1e-6f;
    const Mesh& m = meshFor(item, t.scale, upright);
    if (m.indices.empty()) return;
    const int base = static_cast<int>(vertices_.size());
    const size_t n = m.positions.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = t.apply(m.positions[i]);
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, m.colours[i], {0, 0}});
    }
    for (int k : m.indices) indices_.push_back(base + k);
}

}  // namespace fh::sdl
