// The screen layout pass. Positions, scales and sizes are written over the authored ones
// (kept in Layout::authored), so drawing, pressing, contacts and drag copies all see the
// same placement without a second transform anywhere.
#include "engine/core/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/scene_object.h"

namespace fh {
namespace {

constexpr float kMargin = 16;  ///< canvas units a fitted panel keeps from the screen's edges

struct Screen {
    bool portrait = false;
    Vec2 half;            ///< the screen's half extent in canvas units
    float css = 1;        ///< CSS pixels per screen pixel
    float minTouch = 0, minText = 0;
    int lift = kScreenLayer;  ///< added to every layer; 0 while the canvas keeps to the world's view
};

Layout& layoutOf(SceneObject& o) {
    if (!o.layout) o.layout = std::make_unique<Layout>();
    Layout& l = *o.layout;
    if (!l.authored.taken) {
        l.authored = {true, o.localPosition, o.localScale, o.size, o.drawLayer};
    }
    return l;
}

// The landscape rules with the portrait ones laid over them on a portrait screen.
Layout::Rules rulesFor(const Layout& l, bool portrait) {
    Layout::Rules r = l.landscape;
    if (!portrait) return r;
    const Layout::Rules& p = l.portrait;
    if (p.anchor) r.anchor = p.anchor;
    if (p.position) r.position = p.position;
    if (p.size) r.size = p.size;
    if (p.scale) r.scale = p.scale;
    if (p.fit) r.fit = p.fit;
    if (p.stretch) r.stretch = p.stretch;
    if (p.gridRows) r.gridRows = p.gridRows;
    if (p.gridCell) r.gridCell = p.gridCell;
    if (p.boxed) r.boxed = p.boxed;
    return r;
}

bool isControl(const SceneObject& o) { return o.button || o.toggle; }

bool hasGrid(const Layout& l) { return l.landscape.gridRows || l.portrait.gridRows; }

// Each child's controls in rows of equal cells, centred, in authored order; a child with
// more controls than `rows` takes more columns. Without a grid (the other orientation)
// they go back where they were authored.
void grid(SceneObject& o, const Layout::Rules& r) {
    for (const auto& group : o.children()) {
        int n = 0;
        for (const auto& c : group->children()) n += isControl(*c) ? 1 : 0;
        if (n == 0) continue;
        const int rows = std::clamp(r.gridRows.value_or(1), 1, n);
        const int cols = (n + rows - 1) / rows;
        const int usedRows = (n + cols - 1) / cols;
        const Vec2 cell = r.gridCell.value_or(Vec2{0, 0});
        int k = 0;
        for (const auto& c : group->children()) {
            if (!isControl(*c)) continue;
            const Layout::Authored& a = layoutOf(*c).authored;  // taken before the first move
            if (!r.gridRows) {
                c->localPosition = a.position;
                continue;
            }
            const int row = k / cols, col = k % cols;
            // A last row that is not full is centred under the others.
            const int inRow = std::min(cols, n - row * cols);
            c->localPosition = {(col - (inRow - 1) * 0.5f) * cell.x, ((usedRows - 1) * 0.5f - row) * cell.y,
                                a.position.z};
            ++k;
        }
    }
}

// `origin`: where o's parent's origin lies, in canvas units from the screen's centre;
// `unitScale`: the canvas units one local unit of the parent spans; `px`: the screen pixels.
void place(SceneObject& o, const Screen& s, Vec2 origin, Vec2 unitScale, float px, bool root) {
    Layout& l = layoutOf(o);
    const Layout::Authored& a = l.authored;
    o.localScale = a.scale;
    o.size = a.size;
    o.drawLayer = a.layer + s.lift;
    const Layout::Rules r = rulesFor(l, s.portrait);
    // Anything placed in either orientation goes back to its authored place in the other.
    const bool moves = l.landscape.anchor || l.landscape.position || l.portrait.anchor || l.portrait.position;
    if (!root && moves) {
        Vec3 p = r.position ? *r.position : a.position;
        if (r.anchor) {
            // The distance to the anchored edges is kept as authored, in the orientation's
            // own design frame when the position was given for it.
            const bool own = s.portrait && l.portrait.position;
            const Vec2 frame = own ? Vec2{Camera::kPortraitWidth / 2, Camera::kPortraitHeight / 2}
                                   : Vec2{Camera::kDesignWidth / 2, Camera::kDesignHeight / 2};
            Vec2 shift{r.anchor->x * (s.half.x - frame.x), r.anchor->y * (s.half.y - frame.y)};
            // Float noise on a design-shaped screen must not move anything.
            if (std::fabs(shift.x) < 0.01f) shift.x = 0;
            if (std::fabs(shift.y) < 0.01f) shift.y = 0;
            p.x += shift.x / unitScale.x;
            p.y += shift.y / unitScale.y;
        }
        o.localPosition = p;
    }
    if (r.scale) o.localScale = {o.localScale.x * *r.scale, o.localScale.y * *r.scale};
    if (r.size) o.size = *r.size;
    Vec2 units{unitScale.x * o.localScale.x, unitScale.y * o.localScale.y};
    if (r.stretch && units.x > 0 && units.y > 0) o.size = {2 * s.half.x / units.x, 2 * s.half.y / units.y};
    if (r.fit) {
        const float w = std::fabs(o.size.x * units.x), h = std::fabs(o.size.y * units.y);
        float f = 1;
        if (w > 0) f = std::min(f, (2 * s.half.x - 2 * kMargin) / w);
        if (h > 0) f = std::min(f, (2 * s.half.y - 2 * kMargin) / h);
        if (f < 1 && f > 0) {
            o.localScale = {o.localScale.x * f, o.localScale.y * f};
            units = {units.x * f, units.y * f};
        }
    }
    // The smallest sizes, measured as the player's screen shows them: a control's
    // rectangle (where it is pressed, and its picture) grows to the smallest touch on each
    // side, about its centre; a text grows with its box.
    const float cssPerUnit = px * std::fabs(o.localScale.y) * s.css;
    bool grew = false;
    if (s.minTouch > 0 && isControl(o) && cssPerUnit > 0) {
        const float least = s.minTouch / cssPerUnit;
        for (float* side : {&o.size.x, &o.size.y})
            if (*side != 0 && std::fabs(*side) < least) {
                *side = std::copysign(least, *side);
                grew = true;
            }
    }
    if (s.minText > 0 && o.graphic && o.graphic->kind == Graphic::Kind::Text) {
        const float text = o.graphic->fontSize * cssPerUnit;
        if (text > 0 && text < s.minText) {
            const float grow = s.minText / text;
            o.localScale = {o.localScale.x * grow, o.localScale.y * grow};
            // A wrapped text keeps the width it wraps in (a bar's objective) and takes
            // another line instead of running past its panel.
            if (o.graphic->wrap) o.size.x /= grow;
            units = {units.x * grow, units.y * grow};
            grew = true;
        }
    }
    // A control that grew at a screen's edge is pushed back onto it.
    if (r.anchor && grew) {
        const Vec2 half{std::fabs(o.size.x * units.x) / 2, std::fabs(o.size.y * units.y) / 2};
        const Vec2 at{origin.x + unitScale.x * o.localPosition.x, origin.y + unitScale.y * o.localPosition.y};
        const float x = std::clamp(at.x, -s.half.x + half.x, std::max(-s.half.x + half.x, s.half.x - half.x));
        const float y = std::clamp(at.y, -s.half.y + half.y, std::max(-s.half.y + half.y, s.half.y - half.y));
        o.localPosition.x += (x - at.x) / unitScale.x;
        o.localPosition.y += (y - at.y) / unitScale.y;
    }
    if (hasGrid(l)) grid(o, r);
    const Vec2 here{origin.x + unitScale.x * o.localPosition.x, origin.y + unitScale.y * o.localPosition.y};
    for (const auto& c : o.children()) place(*c, s, root ? Vec2{0, 0} : here, units, px * std::fabs(o.localScale.y), false);
}

void layOutCanvas(SceneObject& canvas, const Camera& camera) {
    Layout& l = layoutOf(canvas);
    // A boxed canvas stays in the world's 16:9 view and is clipped with it (a level list
    // that slides under its posts); only the smallest sizes still apply.
    const bool boxed = rulesFor(l, camera.portrait()).boxed.value_or(false);
    const float u = boxed ? camera.scale() : camera.uiScale(), w = camera.scale();
    if (u <= 0 || w <= 0) return;
    Screen s;
    s.portrait = camera.portrait();
    s.half = boxed ? Vec2{Camera::kDesignWidth / 2, Camera::kDesignHeight / 2}
                   : Vec2{camera.screenWidth() / u * 0.5f, camera.screenHeight() / u * 0.5f};
    s.css = camera.cssPerPixel();
    s.minTouch = l.minTouch;
    s.minText = l.minText;
    s.lift = boxed ? 0 : kScreenLayer;
    // The canvas's centre sits at the screen's centre (the world's, when boxed), one canvas
    // unit being u pixels where a world unit is w.
    const Vec2 centre =
        boxed ? Vec2{0, 0} : camera.screenToWorld({camera.screenWidth() * 0.5f, camera.screenHeight() * 0.5f});
    const float k = u / w;
    const Layout::Authored a = l.authored;
    place(canvas, s, {0, 0}, {1, 1}, u, true);
    canvas.localPosition = {centre.x + a.position.x * k, centre.y + a.position.y * k, a.position.z};
    canvas.localScale = {canvas.localScale.x * k, canvas.localScale.y * k};
}

// The world's own pieces take only their orientation's position, size and scale (a sky
// that reaches the top of a tall screen); they keep the world's scale and layers.
void placeInWorld(SceneObject& o, bool portrait) {
    if (o.layout) {
        Layout& l = layoutOf(o);
        const Layout::Rules r = rulesFor(l, portrait);
        o.localPosition = r.position ? *r.position : l.authored.position;
        o.size = r.size ? *r.size : l.authored.size;
        o.localScale = l.authored.scale;
        if (r.scale) o.localScale = {o.localScale.x * *r.scale, o.localScale.y * *r.scale};
    }
    for (const auto& c : o.children()) placeInWorld(*c, portrait);
}

void walk(SceneObject& o, const Camera& camera) {
    if (o.canvas && o.layout && o.layout->screen) {
        layOutCanvas(o, camera);
        return;
    }
    if (o.layout) {
        placeInWorld(o, camera.portrait());
        return;
    }
    for (const auto& c : o.children()) walk(*c, camera);
}

}  // namespace

bool layOutScreen(SceneObject& root, const Camera& camera) {
    // The layout depends only on the screen and on which objects there are: a frame that
    // changed neither has nothing to lay out again.
    static struct {
        const SceneObject* root = nullptr;
        int width = 0, height = 0;
        float css = 0;
        uint64_t changes = 0;
    } last;
    const uint64_t changes = SceneObject::treeChanges();
    if (last.root == &root && last.width == camera.screenWidth() && last.height == camera.screenHeight() &&
        last.css == camera.cssPerPixel() && last.changes == changes)
        return false;
    walk(root, camera);
    last = {&root, camera.screenWidth(), camera.screenHeight(), camera.cssPerPixel(), changes};
    return true;
}

}  // namespace fh
