// Turns the filled shapes of a draw list (rectangles, rounded rectangles, gradients,
// ellipses, polygons) into screen-space triangles for SDL_RenderGeometry, with a one-pixel
// fading fringe on curved and turned edges so that shapes look smooth without
// multisampling (an upright square edge needs none).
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
/// SDL_RenderGeometry call before the next textured item, keeping the drawing order. Every
/// triangle is drawn blended: an opaque shape blends to the same pixels, and one blend mode
/// for the whole frame keeps the driver from flushing between shapes.
///
/// A shape is tessellated once, in its own local units, and kept while its look (kind,
/// size, corners, outline, colours, pixels per unit) stays the same: a frame that only
/// moves or turns it just maps the cached vertices to the screen.
class ShapeBatch {
public:
    ShapeBatch();
    /// Adds a Rect, Gradient, Ellipse or Polygon item. Other kinds are ignored.
    void add(const DrawItem& item, const ScreenTransform& transform);
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }
    void clear() {
        vertices_.clear();
        indices_.clear();
    }
    /// A new frame's shapes follow: a look that was also drawn in an earlier one holds.
    void nextFrame() { ++frame_; }
    /// Whether the shapes that follow draw a whole frame, rather than the boxes that changed.
    void drawingWholeFrame(bool whole) { wholeFrame_ = whole; }
    /// Shapes tessellated so far (a cached shape is not counted again).
    long tessellations() const { return tessellations_; }

private:
    /// One shape's triangles in local units, with a colour per vertex.
    struct Mesh {
        uint64_t key = 0;
        bool used = false;
        long lastFrame = 0;  // the last frame it was drawn in
        std::vector<Vec2> positions;
        std::vector<SDL_Color> colours;
        std::vector<int> indices;
    };
    static constexpr size_t kMeshSlots = 2048;
    static constexpr size_t kPassingSlots = 16;
    /// The look an item (by layer and emission order) was last built with.
    struct Appearance {
        int layer = -1, sequence = -1;
        uint64_t key = 0;
        long frame = -1;
    };
    static constexpr size_t kAppearanceSlots = 1024;

    Mesh& meshFor(const DrawItem& item, float pixelsPerUnit, bool upright);
    void build(const DrawItem& item, float pixelsPerUnit, bool upright, Mesh& mesh);
    void buildContour(const DrawItem& item, float pixelsPerUnit);
    void fill(Mesh& m, const DrawItem& item, bool convex, bool withFringe, float fringe);
    void outline(Mesh& m, Color colour, float width, float fringe);
    void addFringe(Mesh& m, int firstVertex, int count, float width, float direction);
    const std::vector<int>& polygonTriangles(const DrawItem& item);
    SDL_Color vertexColour(const DrawItem& item, float localY) const;

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Mesh> meshes_;  // two ways for each hash of a look; storage is reused
    std::vector<Mesh> passing_;  // shapes whose look keeps changing, likewise
    std::vector<Appearance> appearances_;
    std::vector<Vec2> local_;   // the contour being tessellated, local units
    std::vector<Vec2> normals_;
    float halfHeight_ = 0;
    long tessellations_ = 0;
    long frame_ = 0;
    bool wholeFrame_ = false;

    struct CachedTriangles {
        uint64_t fingerprint = 0;
        std::vector<int> indices;
    };
    std::unordered_map<const void*, CachedTriangles> polygonCache_;
};

}  // namespace fh::sdl
