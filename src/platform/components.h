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

}  // namespace fh
