// The plain components a scene object may carry: its picture, trigger zone,
// physics body and UI controls. Behaviours hold the game's logic; these hold data.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace fh {

class SceneObject;

/// What an object draws. Size comes from SceneObject::size (the object's rectangle).
struct Graphic {
    enum class Kind { Emoji, Text, Rect, Ellipse, Gradient, Polygon };
    Kind kind = Kind::Rect;
    bool enabled = true;          ///< the "image on/off" switch; a disabled graphic draws nothing
    std::string picture;          ///< Emoji: the glyph(s) drawn to fit the rectangle's height
    std::string text;             ///< Text: the label's text
    float fontSize = 40;          ///< Text: font size in world units
    enum class Align { Left, Centre, Right } align = Align::Centre;
    bool wrap = false;            ///< Text: wrap inside the rectangle's width
    Color color{255, 255, 255, 255};   ///< fill, text colour, or emoji tint
    Color color2{255, 255, 255, 255};  ///< Gradient: bottom colour; Rect/Ellipse: outline colour
    float outline = 0;            ///< outline width in world units (0: none)
    float cornerRadius = 0;       ///< Rect: rounded corners, world units
    std::vector<Vec2> points;     ///< Polygon: points in local units, relative to the object
    bool flipX = false;
    float alpha = 1;              ///< multiplied into every colour
};

/// A rectangular trigger zone; contacts are reported to both objects' behaviours.
struct Zone {
    Vec2 size{100, 100};
    Vec2 offset;                  ///< centre relative to the object's world position
};

/// A physics body: moves its object by velocity x scaled frame time.
struct Body {
    Vec2 velocity;
};

/// A resolved UI binding: an operation name from scene data bound to a behaviour.
struct Binding {
    std::string op;               ///< as authored, "Class.Operation" or "Operation"
    std::optional<int> arg;       ///< the authored argument, if any
    std::function<void()> call;   ///< bound at load time; empty when not authored
    bool bound() const { return static_cast<bool>(call); }
    /// Operation name without its class, for input scripts ("PauseGame").
    std::string shortName() const { auto p = op.rfind('.'); return p == std::string::npos ? op : op.substr(p + 1); }
};

struct Button {
    bool interactable = true;
    Binding onPointerDown;
    Binding onClick;
    /// Optional: what reading aloud calls the control ("Level 1"), said before its label
    /// or its state ("Level 1, Play"). A control with one keeps the focus while it takes no
    /// press, so a locked one still says what it is.
    std::string say;
    /// Set by the screen that owns the control: said in place of its label ("locked").
    std::string sayState;
};

struct Toggle {
    bool isOn = true;
    bool interactable = true;
    Binding onChange;             ///< called after isOn flips by a click
    std::string onPicture, offPicture;  ///< optional pictures shown on the object's graphic for each state
};

struct ScrollBar {
    float value = 0;              ///< 0..1
    SceneObject* content = nullptr;  ///< optional: object slid left by value x scrollWidth
    float scrollWidth = 0;
    std::optional<float> contentHome;  ///< the content's authored x, taken the first time it slides
    SceneObject* handle = nullptr;  ///< optional: a child slid along the bar, left end at 0, right at 1
};

/// Marks the root of a UI layout; its rectangle gives the canvas size and scale.
struct Canvas {};

/// How a piece of the interface is placed on a screen of another shape or size than the
/// 1920x1080 design (a phone held either way, a tall window). Only objects under a canvas
/// marked `screen` are laid out; on a 16:9 screen every rule leaves its object where it was
/// authored, so the desktop window looks as designed.
struct Layout {
    /// Canvas root: covers the whole screen instead of the world's 16:9 view, drawn over it
    /// unclipped. Its scale fits 1920x1080 into a landscape screen and 1080x1920 into a
    /// portrait one.
    bool screen = false;
    float minTouch = 0;  ///< canvas root: no control is drawn smaller than this, in CSS px
    float minText = 0;   ///< canvas root: no text is drawn smaller than this, in CSS px

    /// What one orientation does with the object. The portrait rules replace the landscape
    /// ones field by field where they are given.
    struct Rules {
        std::optional<Vec2> anchor;    ///< -1..1 per axis: the screen edge it keeps its distance to
        std::optional<Vec3> position;  ///< replaces the authored position
        std::optional<Vec2> size;      ///< replaces the authored rectangle (not its children)
        std::optional<float> scale;    ///< multiplies the authored scale
        std::optional<bool> fit;       ///< shrinks with its children to stay on the screen
        std::optional<bool> stretch;   ///< its rectangle covers the whole screen
        /// Lays each child's controls out in a grid of at most `gridRows` rows of cells of
        /// `gridCell`, centred on the object, in the order they were authored.
        std::optional<int> gridRows;
        std::optional<Vec2> gridCell;
        /// Canvas root: in this orientation it keeps to the world's 16:9 view, clipped with
        /// it, instead of covering the screen.
        std::optional<bool> boxed;
    };
    Rules landscape, portrait;

    /// What the scene data said, kept by the layout so that every screen starts from it.
    struct Authored {
        bool taken = false;
        Vec3 position;
        Vec2 scale{1, 1}, size;
        int layer = 0;
    } authored;
};

}  // namespace fh
