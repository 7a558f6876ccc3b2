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

ShapeBatch::ShapeBatch() {
    vertices_.reserve(4096);
    indices_.reserve(8192);
    local_.reserve(512);
    screen_.reserve(512);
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

void ShapeBatch::fill(const ScreenTransform& t, const DrawItem& item, bool convex,
                      const std::vector<int>* triangles) {
    const int base = static_cast<int>(vertices_.size());
    const int n = static_cast<int>(screen_.size());
    for (int i = 0; i < n; ++i)
        vertices_.push_back(
            SDL_Vertex{{screen_[i].x, screen_[i].y}, vertexColour(item, local_[i].y), {0, 0}});
    const bool opaque = item.color.a == 255 && (item.kind != Graphic::Kind::Gradient || item.color2.a == 255);
    std::vector<int>& out = opaque ? solid_ : indices_;
    if (convex) {
        // Fan from the centre: a vertex colour at local y 0 keeps gradients linear.
        Vec2 c = t.apply({0, 0});
        int centre = static_cast<int>(vertices_.size());
        vertices_.push_back(SDL_Vertex{{c.x, c.y}, vertexColour(item, 0), {0, 0}});
        for (int i = 0; i < n; ++i) out.insert(out.end(), {centre, base + i, base + (i + 1) % n});
    } else if (triangles) {
        for (int k : *triangles) out.push_back(base + k);
    }
    if (item.outline <= 0 || item.kind == Graphic::Kind::Gradient || item.kind == Graphic::Kind::Polygon)
        fringe(base, n, kFringePx, 1);
}

void ShapeBatch::bands(const ScreenTransform& t, const DrawItem& item) {
    // An upright square-cornered gradient as flat bands about 3 pixels tall: each band is
    // one colour, which rasterises far faster than interpolated colour in software, and
    // the step between neighbours stays below what the eye picks out.
    const float w = item.size.x, h = item.size.y;
    float heightPx = std::fabs(h * t.scale);
    int count = std::clamp(static_cast<int>(std::ceil(heightPx / 3)), 1, 256);
    const bool opaque = item.color.a == 255 && item.color2.a == 255;
    std::vector<int>& out = opaque ? solid_ : indices_;
    for (int b = 0; b < count; ++b) {
        float top = h / 2 - h * b / count, bottom = h / 2 - h * (b + 1) / count;
        SDL_Color c = vertexColour(item, (top + bottom) / 2);
        int base = static_cast<int>(vertices_.size());
        for (Vec2 p : {Vec2{-w / 2, top}, Vec2{w / 2, top}, Vec2{w / 2, bottom}, Vec2{-w / 2, bottom}}) {
            Vec2 s = t.apply(p);
            vertices_.push_back(SDL_Vertex{{s.x, s.y}, c, {0, 0}});
        }
        out.insert(out.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void ShapeBatch::outline(const ScreenTransform& t, Color colour, float widthPx) {
    (void)t;
    const int n = static_cast<int>(screen_.size());
    const SDL_Color c = sdlColour(colour);
    const int outer = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) vertices_.push_back(SDL_Vertex{{screen_[i].x, screen_[i].y}, c, {0, 0}});
    const int inner = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        Vec2 p = screen_[i] - normals_[i] * widthPx;
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, c, {0, 0}});
    }
    std::vector<int>& out = colour.a == 255 ? solid_ : indices_;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        out.insert(out.end(), {outer + i, outer + j, inner + j, outer + i, inner + j, inner + i});
    }
    fringe(outer, n, kFringePx, 1);
    fringe(inner, n, kFringePx, -1);
}

void ShapeBatch::fringe(int first, int count, float widthPx, float direction) {
    // Each contour vertex gets a twin pushed out along its mitred normal, fully transparent;
    // the strip between them fades the edge over about a pixel.
    const int twins = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) {
        SDL_Vertex v = vertices_[first + i];
        v.position.x += normals_[i].x * widthPx * direction;
        v.position.y += normals_[i].y * widthPx * direction;
        v.color.a = 0;
        vertices_.push_back(v);
    }
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        indices_.insert(indices_.end(), {first + i, first + j, twins + j, first + i, twins + j, twins + i});
    }
}

void ShapeBatch::add(const DrawItem& item, const ScreenTransform& t) {
    using K = Graphic::Kind;
    if (item.kind != K::Rect && item.kind != K::Gradient && item.kind != K::Ellipse &&
        item.kind != K::Polygon)
        return;
    buildContour(item, t.scale);
    const int n = static_cast<int>(local_.size());
    if (n < 3) return;

    screen_.clear();
    for (Vec2 p : local_) screen_.push_back(t.apply(p));
    float screenArea = signedArea(screen_);
    if (std::fabs(screenArea) < 1e-4f) return;
    // Outward normal of an edge (dx, dy) in screen pixels, whichever way the contour winds.
    const float side = screenArea > 0 ? 1.0f : -1.0f;
    normals_.resize(n);
    for (int i = 0; i < n; ++i) {
        Vec2 prev = screen_[(i + n - 1) % n], here = screen_[i], next = screen_[(i + 1) % n];
        auto edgeNormal = [side](Vec2 a, Vec2 b) {
            Vec2 d = b - a;
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len < 1e-6f) return Vec2{0, 0};
            return Vec2{d.y / len * side, -d.x / len * side};
        };
        Vec2 n1 = edgeNormal(prev, here), n2 = edgeNormal(here, next);
        Vec2 m = n1 + n2;
        float len = std::sqrt(m.x * m.x + m.y * m.y);
        if (len < 1e-4f) {
            normals_[i] = n1;
            continue;
        }
        m = m * (1 / len);
        float cosHalf = m.x * n1.x + m.y * n1.y;
        // Mitre, limited so that sharp spikes do not grow long whiskers.
        normals_[i] = m * (1 / std::max(cosHalf, 0.34f));
    }

    const bool hasFill = item.color.a > 0 || (item.kind == K::Gradient && item.color2.a > 0);
    const bool upright = std::fabs(t.sinA) < 1e-6f;
    if (hasFill && item.kind == K::Gradient && upright && n == 4) {
        bands(t, item);
    } else if (hasFill) {
        if (item.kind == K::Polygon)
            fill(t, item, false, &polygonTriangles(item));
        else
            fill(t, item, true, nullptr);
    }
    if ((item.kind == K::Rect || item.kind == K::Ellipse) && item.outline > 0 && item.color2.a > 0) {
        float width = item.outline * t.scale;
        // A hairline outline still shows as a hairline.
        outline(t, item.color2, std::max(width, 0.75f));
    }
}

}  // namespace fh::sdl
