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

Color shade(Color c, Tint t, float alpha) {
    return {channel(c.r * t.r), channel(c.g * t.g), channel(c.b * t.b), channel(c.a * alpha)};
}

constexpr float kDisabled = 0.55f;

struct Walker {
    DrawList& out;
    int sequence = 0;

    // Alpha and tint multiply through the hierarchy, so an animator fading or darkening a
    // group (the farmer's dark layer) affects every part drawn under it.
    void walk(const SceneObject& o, Vec2 parentPos, Vec2 parentScale, float parentAlpha, Tint parentTint,
              bool hidden) {
        if (!o.activeSelf() || o.removed()) return;
        const auto& a = o.animated;
        Vec2 local{o.localPosition.x + a.offset.x, o.localPosition.y + a.offset.y};
        Vec2 pos{parentPos.x + parentScale.x * local.x, parentPos.y + parentScale.y * local.y};
        Vec2 scale{parentScale.x * o.localScale.x * a.scale.x, parentScale.y * o.localScale.y * a.scale.y};
        float alpha = parentAlpha * a.alpha;
        Tint tint{parentTint.r * a.tint.r / 255.0f, parentTint.g * a.tint.g / 255.0f,
                  parentTint.b * a.tint.b / 255.0f};
        // A button that can't be pressed (a locked level) is drawn greyed, with its contents.
        if (o.button && !o.button->interactable) tint = {tint.r * kDisabled, tint.g * kDisabled, tint.b * kDisabled};
        hidden = hidden || a.visible == 0;
        if (!hidden && o.graphic && o.graphic->enabled) emit(o, *o.graphic, pos, scale, alpha, tint);
        for (const auto& c : o.children()) walk(*c, pos, scale, alpha, tint, hidden);
        // An animator's props (smoke, splashes, feathers) draw just above what it animates,
        // even while it hides its owner, and below whatever comes later in the tree.
        if (o.animator) props(o);
    }

    void emit(const SceneObject& o, const Graphic& g, Vec2 pos, Vec2 scale, float alpha, Tint tint) {
        DrawItem& item = out.items.emplace_back();
        float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
        item.kind = g.kind;
        item.position = pos;
        item.size = {std::fabs(o.size.x) * sx, std::fabs(o.size.y) * sy};
        item.rotation = o.rotation + o.animated.rotation;
        item.flipX = g.flipX != (scale.x < 0);
        float a = alpha * g.alpha;
        item.color = shade(g.color, tint, a);
        item.color2 = shade(g.color2, tint, a);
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
        item.pointScale = scale;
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

DrawnPlacement drawnPlacement(const SceneObject& o) {
    if (!o.parent()) {
        return {{o.localPosition.x + o.animated.offset.x, o.localPosition.y + o.animated.offset.y},
                {o.localScale.x * o.animated.scale.x, o.localScale.y * o.animated.scale.y}};
    }
    DrawnPlacement p = drawnPlacement(*o.parent());
    Vec2 local{o.localPosition.x + o.animated.offset.x, o.localPosition.y + o.animated.offset.y};
    return {
        {p.position.x + p.scale.x * local.x, p.position.y + p.scale.y * local.y},
        {p.scale.x * o.localScale.x * o.animated.scale.x, p.scale.y * o.localScale.y * o.animated.scale.y}};
}

void buildDrawList(const SceneObject& root, DrawList& out) {
    out.items.clear();
    Walker w{out};
    w.walk(root, {0, 0}, {1, 1}, 1, {}, false);
    // Sequence numbers make the sort stable without std::stable_sort's scratch buffer.
    std::sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.sequence < b.sequence;
    });
}

}  // namespace fh
