// The draw list: the tree walked once per frame into reused storage, then sorted by layer.
#include "engine/core/draw_list_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/scene_object.h"

namespace fh {
namespace {

struct Tint {
    float r = 1, g = 1, b = 1;
};

uint8_t channel(float v) {
    v = std::clamp(v, 0.0f, 255.0f);
    return static_cast<uint8_t>(std::lround(v));
}

// `lift` mixes the tinted colour toward white (a hovered button's face).
Color shade(Color c, Tint t, float alpha, float lift) {
    auto lit = [lift](float v) { return v + (255.0f - v) * lift; };
    return {channel(lit(c.r * t.r)), channel(lit(c.g * t.g)), channel(lit(c.b * t.b)), channel(c.a * alpha)};
}

constexpr float kDisabled = 0.55f;
// A held button: darker, a little smaller and a few units lower, as if pushed in.
constexpr float kPressedShade = 0.8f, kPressedScale = 0.95f, kPressedSink = 5;
// A button the mouse rests on: its face lighter and a little larger.
constexpr float kHoverLift = 0.2f, kHoverScale = 1.04f;

constexpr float kDegrees = 3.14159265358979f / 180.0f;

/// `local` turned by `degrees` counter-clockwise.
Vec2 turned(Vec2 local, float degrees) {
    if (degrees == 0) return local;
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {local.x * c - local.y * s, local.x * s + local.y * c};
}

/// The transform a parent hands its children: where its centre is, its scale (a negative
/// x mirrors) and how far it is turned.
struct Frame {
    Vec2 position;
    Vec2 scale{1, 1};
    float turn = 0;
};

/// An object's own frame inside its parent's: its place is scaled and turned with the
/// parent, and its own turn adds to the parent's, the other way round under a mirror.
Frame place(const SceneObject& o, const Frame& parent) {
    const auto& a = o.animated;
    Vec2 local{o.localPosition.x + a.offset.x, o.localPosition.y + a.offset.y};
    Vec2 scaled{parent.scale.x * local.x, parent.scale.y * local.y};
    Frame f;
    f.position = parent.position + turned(scaled, parent.turn);
    f.scale = {parent.scale.x * o.localScale.x * a.scale.x, parent.scale.y * o.localScale.y * a.scale.y};
    const bool mirrored = (parent.scale.x < 0) != (parent.scale.y < 0);
    const float own = o.rotation + a.rotation;
    f.turn = parent.turn + (mirrored ? -own : own);
    return f;
}

struct Walker {
    DrawList& out;
    ControlLook look;
    int sequence = 0;

    // Alpha and tint multiply through the hierarchy, so an animator fading or darkening a
    // group (the farmer's dark layer) affects every part drawn under it; a turn or a mirror
    // of a group turns its parts with it, so a composed picture turns as one.
    void walk(const SceneObject& o, const Frame& parent, float parentAlpha, Tint parentTint, float lift,
              bool hidden) {
        if (!o.activeSelf() || o.removed()) return;
        const auto& a = o.animated;
        Frame f = place(o, parent);
        float alpha = parentAlpha * a.alpha;
        Tint tint{parentTint.r * a.tint.r / 255.0f, parentTint.g * a.tint.g / 255.0f,
                  parentTint.b * a.tint.b / 255.0f};
        // A button that can't be pressed (a locked level) is drawn greyed, with its contents.
        if (o.button && !o.button->interactable) tint = {tint.r * kDisabled, tint.g * kDisabled, tint.b * kDisabled};
        if (&o == look.pressed) {
            tint = {tint.r * kPressedShade, tint.g * kPressedShade, tint.b * kPressedShade};
            f.scale = f.scale * kPressedScale;
            f.position.y -= kPressedSink * std::fabs(parent.scale.y);
        } else if (&o == look.hovered) {
            lift = kHoverLift;
            f.scale = f.scale * kHoverScale;
        }
        hidden = hidden || a.visible == 0;
        if (!hidden && o.graphic && o.graphic->enabled) emit(o, *o.graphic, f, alpha, tint, lift);
        for (const auto& c : o.children()) walk(*c, f, alpha, tint, lift, hidden);
        // An animator's props (smoke, splashes, feathers) draw just above what it animates,
        // even while it hides its owner, and below whatever comes later in the tree.
        if (o.animator) props(o);
    }

    void emit(const SceneObject& o, const Graphic& g, const Frame& f, float alpha, Tint tint, float lift) {
        DrawItem& item = out.items.emplace_back();
        const Vec2 scale = f.scale;
        float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
        item.kind = g.kind;
        item.position = f.position;
        item.size = {std::fabs(o.size.x) * sx, std::fabs(o.size.y) * sy};
        item.rotation = f.turn;
        item.flipX = g.flipX != (scale.x < 0);
        float a = alpha * g.alpha;
        // A label keeps its colour on a lit face: only the face itself lightens.
        const float lit = g.kind == Graphic::Kind::Text ? 0.0f : lift;
        item.color = shade(g.color, tint, a, lit);
        item.color2 = shade(g.color2, tint, a, lit);
        item.outline = g.outline * std::min(sx, sy);
        item.cornerRadius = g.cornerRadius * std::min(sx, sy);
        if (g.kind == Graphic::Kind::Text)
            item.text = &g.text;
        else
            item.text = o.animated.picture ? o.animated.picture : &g.picture;
        item.fontSize = g.fontSize * sy;
        item.align = g.align;
        item.wrap = g.wrap;
        item.points = &g.points;
        // A mirror is drawn by flipX; the points take only the size, or they would turn back.
        item.pointScale = {sx, scale.y};
        item.layer = o.drawLayer;
        item.sequence = sequence++;
    }

    void props(const SceneObject& o) {
        for (const Animator::Prop& p : o.animator->props()) {
            if (!p.alive || !p.spawn) continue;
            DrawItem& item = out.items.emplace_back();
            item.kind = Graphic::Kind::Emoji;
            item.position = p.position;
            item.size = {p.size, p.size};
            item.rotation = p.rotation;
            item.color = {255, 255, 255, channel(255.0f * p.alpha)};
            item.text = &p.spawn->picture;
            item.fontSize = p.size;
            item.layer = o.drawLayer;
            item.sequence = sequence++;
        }
    }
};

}  // namespace

namespace {
Frame frameOf(const SceneObject& o) { return place(o, o.parent() ? frameOf(*o.parent()) : Frame{}); }
}  // namespace

DrawnPlacement drawnPlacement(const SceneObject& o) {
    const Frame f = frameOf(o);
    return {f.position, f.scale};
}

void buildDrawList(const SceneObject& root, DrawList& out, ControlLook look) {
    out.items.clear();
    Walker w{out, look};
    w.walk(root, Frame{}, 1, {}, 0, false);
    // Sequence numbers make the sort stable without std::stable_sort's scratch buffer.
    std::sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.sequence < b.sequence;
    });
}

}  // namespace fh
