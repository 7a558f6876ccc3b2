// Turns the filled shapes of a draw list (rectangles, rounded rectangles, gradients,
// ellipses, polygons) into screen-space triangles for SDL_RenderGeometry, with a one-pixel
// fading fringe on every edge so that shapes look smooth without multisampling.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "platform/math.h"

namespace fh::sdl {

/// Maps an item's local units (world units around its centre, y up) to screen pixels:
/// mirror x when flipped, rotate counter-clockwise, scale, then flip y for the screen.
struct ScreenTransform {
    Vec2 centre;      ///< the item's centre in screen pixels
    float scale = 1;  ///< pixels per world unit
    float cosA = 1, sinA = 0;
    bool flipX = false;

    static ScreenTransform make(Vec2 screenCentre, float pixelsPerUnit, float degreesCcw, bool flipX);
    Vec2 apply(Vec2 local) const {
        float x = flipX ? -local.x : local.x;
        float rx = x * cosA - local.y * sinA;
        float ry = x * sinA + local.y * cosA;
        return {centre.x + rx * scale, centre.y - ry * scale};
    }
};

/// Triangulates a simple polygon (either winding) by ear clipping; appends indices into
/// `points` to `out`. Degenerate or self-crossing leftovers are closed with a fan so that
/// something is always drawn.
void triangulate(const std::vector<Vec2>& points, std::vector<int>& out);

/// Signed area, positive for counter-clockwise points in a y-up frame.
float signedArea(const std::vector<Vec2>& points);

/// Collects the triangles of consecutive shape items; the renderer flushes them in one
/// SDL_RenderGeometry call before the next textured item, keeping the drawing order.
class ShapeBatch {
public:
    ShapeBatch();
    /// Adds a Rect, Gradient, Ellipse or Polygon item. Other kinds are ignored.
    void add(const DrawItem& item, const ScreenTransform& transform);
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    /// Triangles drawn with blending: translucent shapes and every edge fringe.
    const std::vector<int>& indices() const { return indices_; }
    /// Fully opaque interiors of the last shape added; they can be drawn without blending,
    /// which the software renderer fills many times faster.
    const std::vector<int>& solidIndices() const { return solid_; }
    bool empty() const { return indices_.empty() && solid_.empty(); }
    void clearSolid() { solid_.clear(); }
    void clear() {
        vertices_.clear();
        indices_.clear();
        solid_.clear();
    }

private:
    void buildContour(const DrawItem& item, float pixelsPerUnit);
    void fill(const ScreenTransform& t, const DrawItem& item, bool convex, const std::vector<int>* triangles);
    void bands(const ScreenTransform& t, const DrawItem& item);
    void outline(const ScreenTransform& t, Color colour, float widthPx);
    void fringe(int firstVertex, int count, float widthPx, float direction);
    const std::vector<int>& polygonTriangles(const DrawItem& item);
    SDL_Color vertexColour(const DrawItem& item, float localY) const;

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> solid_;
    std::vector<Vec2> local_;   // the current shape's contour, local units
    std::vector<Vec2> screen_;  // the same contour in screen pixels
    std::vector<Vec2> normals_;
    float halfHeight_ = 0;

    struct CachedTriangles {
        uint64_t fingerprint = 0;
        std::vector<int> indices;
    };
    std::unordered_map<const void*, CachedTriangles> polygonCache_;
    std::vector<Vec2> scratchPoints_;
};

}  // namespace fh::sdl
