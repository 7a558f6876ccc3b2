// Input scripts: one command a line, '#' comments. They drive the same input path as a
// real pointer, one frame at a time.
//   wait S                    unscaled seconds
//   wait-for EVENT [F=V ...]  a trace event after this command begins; values compare as text
//   tap OPERATION [ARG]       press and release the visible interactable control bound to it
//   drag-option K             the K-th option button (bound to SelectOptionObject, counted
//                             from 1), dragged over several frames to the current hurdle's
//                             drop zone
//   pointer down|move|up X Y  screen pixels
//   key NAME                  one frame of a key: Escape, Space, Enter, Tab, BackTab, Up,
//                             Down, Left, Right, F11, or a gamepad's PadA, PadB, PadStart,
//                             PadUp, PadDown, PadLeft, PadRight
//   quit
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math.h"

namespace fh {

class Engine;
class SceneObject;

/// What `drag-option` reaches for. The game knows what an option button and a drop zone
/// are; the script player only asks.
struct DragTargets {
    /// The K-th option button on screen, counted from 1; nullptr while there is none.
    std::function<SceneObject*(int k)> optionButton;
    /// The world centre of the drop zone to drag to, if there is one.
    std::function<std::optional<Vec2>()> dropZone;
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct InputCommand {
    enum class Kind { Wait, WaitFor, Tap, DragOption, PointerDown, PointerMove, PointerUp, Key, Quit };
    Kind kind = Kind::Wait;
    double seconds = 0;
    std::string name;                                    ///< event, operation or key
    std::vector<std::pair<std::string, std::string>> fields;  ///< wait-for filters
    bool hasArg = false;
    int arg = 0;                                         ///< tap argument, drag-option K
    float x = 0, y = 0;
    int line = 0;
    std::string file;                                    ///< the script's file, for messages
};

/// Parses a script; throws ScriptError("FILE:LINE: message") on a bad line.
std::vector<InputCommand> parseInputScript(const std::string& text, const std::string& file);

class InputScriptPlayer {
public:
    InputScriptPlayer(Engine& engine, std::vector<InputCommand> commands, double waitLimit,
                      DragTargets targets = {});
    ~InputScriptPlayer();
    /// Called at the start of each frame's input phase: writes this frame's pointer and keys
    /// into the engine's input state. Returns false when the script has ended (quit or last line).
    bool step(float unscaledDt);
    /// Set when a wait-for ran out or a tap found no control: the message for stderr, exit 3.
    bool failed() const;
    const std::string& failure() const;
    bool quitRequested() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fh
