// Input scripts: parsing, and the player that writes each frame's pointer and keys from
// them, as a person at the screen would.
#include "engine/automation/input_script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/engine.h"

namespace fh {

namespace {

/// Splits a line into words; "double quotes" keep spaces; a word starting with '#' ends it.
std::vector<std::string> words(const std::string& line, const std::string& where) {
    // Quotes toggle anywhere in a word and are dropped, so name="a b" becomes the one word name=a
    // b, and "" gives an empty word. A '#' inside a word or after an opening quote is kept: a#b is
    // a plain word.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        bool quoted = false;
        while (i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i])))) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                w += line[i];
            ++i;
        }
        if (quoted) throw ScriptError(where + ": unclosed quote");
        out.push_back(w);
    }
    return out;
}

// Takes the whole word or throws: "1.5s" fails because strtod stops at the s. The empty word needs
// its own test, since there the end pointer already stands on the terminator. The isfinite test
// turns away "nan" and "inf", which strtod accepts.
double number(const std::string& text, const std::string& where, const char* what) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v))
        throw ScriptError(where + ": " + what + " must be a number, not \"" + text + "\"");
    return v;
}

// Base 10 only, so "010" is 10 and "0x10" is an error, as is "2.0". A long can be wider than an
// int, so the range is checked before the cast; errno catches what even a long cannot hold.
int whole(const std::string& text, const std::string& where, const char* what) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        throw ScriptError(where + ": " + what + " must be a whole number, not \"" + text + "\"");
    return static_cast<int>(v);
}

}  // namespace

// Turns the text into commands in line order and throws ScriptError at the first bad line, so a
// script is taken whole or not at all. Blank and comment lines give no command but still count,
// which keeps the line numbers in messages true to the file.
std::vector<InputCommand> parseInputScript(const std::string& text, const std::string& file) {
    std::vector<InputCommand> out;
    size_t start = 0;
    // The test is <= so that a last line without a newline is read too. With "quit\n" the loop
    // runs once more on an empty line, which is skipped, and then start is past the size and it
    // ends.
    for (int lineNo = 1; start <= text.size(); ++lineNo) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = file + ":" + std::to_string(lineNo);
        std::vector<std::string> w = words(line, where);
        if (w.empty()) continue;

        InputCommand c;
        c.line = lineNo;
        c.file = file;
        const std::string& cmd = w[0];
        // Counts the words after the command itself: "tap" with an operation and an argument has
        // three words and an arity of 2. It must run before w[1] and later words are read, as
        // nothing else guards those indexes.
        auto arity = [&](size_t lo, size_t hi, const char* usage) {
            if (w.size() - 1 < lo || w.size() - 1 > hi) throw ScriptError(where + ": usage: " + usage);
        };
        if (cmd == "wait") {
            arity(1, 1, "wait SECONDS");
            c.kind = InputCommand::Kind::Wait;
            c.seconds = number(w[1], where, "the wait");
            if (c.seconds < 0) throw ScriptError(where + ": the wait cannot be negative");
        } else if (cmd == "wait-for") {
            arity(1, 64, "wait-for EVENT [FIELD=VALUE ...]");
            c.kind = InputCommand::Kind::WaitFor;
            c.name = w[1];
            for (size_t i = 2; i < w.size(); ++i) {
                // Splits at the first '=', so a=b=c is field a with value b=c. The value may be
                // empty, the field name may not.
                auto eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0)
                    throw ScriptError(where + ": expected FIELD=VALUE, not \"" + w[i] + "\"");
                c.fields.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
            }
        } else if (cmd == "tap") {
            arity(1, 2, "tap OPERATION [ARG]");
            c.kind = InputCommand::Kind::Tap;
            c.name = w[1];
            // hasArg keeps a tap without an argument apart from one whose argument is 0, because
            // the player looks up controls differently for the two.
            if (w.size() == 3) {
                c.hasArg = true;
                c.arg = whole(w[2], where, "the argument");
            }
        } else if (cmd == "drag-option") {
            arity(1, 1, "drag-option K");
            c.kind = InputCommand::Kind::DragOption;
            c.arg = whole(w[1], where, "K");
            if (c.arg < 1) throw ScriptError(where + ": option buttons count from 1");
        } else if (cmd == "pointer") {
            arity(3, 3, "pointer down|move|up X Y");
            if (w[1] == "down")
                c.kind = InputCommand::Kind::PointerDown;
            else if (w[1] == "move")
                c.kind = InputCommand::Kind::PointerMove;
            else if (w[1] == "up")
                c.kind = InputCommand::Kind::PointerUp;
            else
                throw ScriptError(where + ": pointer down, move or up, not \"" + w[1] + "\"");
            c.x = static_cast<float>(number(w[2], where, "X"));
            c.y = static_cast<float>(number(w[3], where, "Y"));
        } else if (cmd == "key") {
            arity(1, 1, "key NAME");
            c.kind = InputCommand::Kind::Key;
            c.name = w[1];
        } else if (cmd == "quit") {
            arity(0, 0, "quit");
            c.kind = InputCommand::Kind::Quit;
        } else {
            throw ScriptError(where + ": unknown command \"" + cmd + "\"");
        }
        out.push_back(std::move(c));
    }
    return out;
}

// ---------------------------------------------------------------------------------------

namespace {

// A drag takes 11 frames in all: one to press, these 8 to move, one to hold over the zone and one
// to release.
constexpr int kDragMoveFrames = 8;

// Stream formatting drops trailing zeros, so a limit of 5 reads "5" in a message where
// std::to_string would give "5.000000".
std::string secondsText(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}
// Slack for the rounding of summed frame times, so that a wait whose sum lands a hair short of its
// length does not last an extra frame.
constexpr double kEpsilon = 1e-9;

}  // namespace

// The script's state machine, fed from two sides: step() runs commands once a frame and writes the
// input, while onEvent() hears trace events in between and can only mark a wait-for as matched.
// The match is acted on in the next step().
struct InputScriptPlayer::Impl {
    Engine& engine;
    std::vector<InputCommand> commands;
    double waitLimit;
    DragTargets targets;
    size_t next = 0;       ///< index of the current command
    bool begun = false;    ///< the current command has begun
    double elapsed = 0;    ///< unscaled seconds since the current command began
    int phase = 0;         ///< frames into a tap or drag
    bool matched = false;  ///< wait-for saw its event
    using Fields = std::vector<std::pair<std::string, std::string>>;
    /// Events of this frame that came after the current wait-for's match: the next wait-for
    /// begins at that match, so two events of one frame can be waited for in their order.
    std::vector<std::pair<std::string, Fields>> afterMatch;
    // ended goes with both failed and quit, and is also set alone when the commands run out;
    // step() returns false from then on.
    bool ended = false, failed = false, quit = false;
    std::string failure;
    // The pointer as the script holds it, written every frame so a held press stays held.
    bool down = false;
    bool hover = false;  ///< raw pointer commands play a mouse, which hovers; taps and drags a finger
    Vec2 pointer;
    Vec2 dragFrom;

    Impl(Engine& e, std::vector<InputCommand> c, double limit, DragTargets t)
        : engine(e), commands(std::move(c)), waitLimit(limit), targets(std::move(t)) {}

    const InputCommand& current() const { return commands[next]; }
    std::string where() const { return current().file + ":" + std::to_string(current().line); }
    // Reads the current command for its file and line, so it must be called before finish() moves
    // on and never once the commands have run out.
    void fail(const std::string& message) {
        failed = true;
        ended = true;
        failure = where() + ": " + message;
    }
    void begin() {
        begun = true;
        elapsed = 0;
        phase = 0;
        matched = false;
    }
    // Moves to the next command and begins it at once, in the same frame. That resets elapsed,
    // phase and matched, so a case in step() must be done with them before it calls this.
    void finish() {
        ++next;
        begun = false;
        if (next >= commands.size()) return;
        begin();
        // A wait-for that follows another sees what came after that one's match.
        std::vector<std::pair<std::string, Fields>> later;
        // Swapped into a local first because the replay can fill afterMatch again. With events A,
        // B, C in one frame and wait-fors for A, B and C, the first match keeps B and C; replaying
        // B matches the second and puts C back for the third. If the next command is no wait-for,
        // the kept events match nothing and are dropped.
        later.swap(afterMatch);
        for (auto& [event, fields] : later) onEvent(event, fields);
    }
    // Each field the script names must be on the event with exactly the same text, so 1 does not
    // match 1.0. Fields the script leaves out are ignored, and a wait-for with none takes any
    // event of that name.
    bool matches(const InputCommand& c, std::string_view event, const Fields& fields) const {
        if (c.kind != InputCommand::Kind::WaitFor || event != c.name) return false;
        for (auto& [k, v] : c.fields) {
            bool found = false;
            for (auto& [fk, fv] : fields) found = found || (fk == k && fv == v);
            if (!found) return false;
        }
        return true;
    }
    void onEvent(std::string_view event, const Fields& fields) {
        if (ended || next >= commands.size()) return;
        // Once matched, the result must stay until step() sees it: testing a later event would
        // overwrite it with false. Events that arrive while a command other than a wait-for is
        // current are not kept.
        if (matched) {
            if (current().kind == InputCommand::Kind::WaitFor) afterMatch.emplace_back(std::string(event), fields);
            return;
        }
        matched = matches(current(), event, fields);
    }
    Vec2 screenCentre(const SceneObject& o) {
        return engine.camera().worldToScreen(engine.drawnRect(o).centre);
    }
    /// The screen point of the drop zone nearest the character, if there is one.
    std::optional<Vec2> dropPoint() {
        std::optional<Vec2> world = targets.dropZone ? targets.dropZone() : std::nullopt;
        if (!world) return std::nullopt;
        return engine.camera().worldToScreen(*world);
    }

    /// Runs commands until one needs this frame; false once the script has ended. A command
    /// finishes as it writes its last frame, so the next one (a wait-for) is already armed
    /// for whatever that frame causes: the scene a tap loads, the drop a release makes.
    bool step(float dt) {
        InputState& in = engine.input();
        // Loops so that commands which need no frame cost none: a finished wait or a matched
        // wait-for goes straight on to the next command. A case that writes input returns, which
        // ends the frame.
        while (!ended) {
            if (next >= commands.size()) {
                ended = true;
                break;
            }
            if (!begun) begin();
            const InputCommand& c = current();
            switch (c.kind) {
                case InputCommand::Kind::Wait:
                    // The time is tested before this frame's dt is added. With dt 0.25, "wait 0.5"
                    // writes two frames, and the third step finds 0.5 elapsed and runs the next
                    // command in that same frame.
                    if (elapsed + kEpsilon >= c.seconds) {
                        finish();
                        continue;
                    }
                    elapsed += dt;
                    return write(in);
                case InputCommand::Kind::WaitFor:
                    // Tested before the time limit, so an event that came in the last allowed
                    // frame still counts.
                    if (matched) {
                        finish();
                        continue;
                    }
                    if (elapsed > waitLimit) {
                        std::string what = c.name;
                        for (auto& [k, v] : c.fields) what += " " + k + "=" + v;
                        fail("no \"" + what + "\" event within " + secondsText(waitLimit) + " s");
                        return false;
                    }
                    elapsed += dt;
                    return write(in);
                case InputCommand::Kind::Tap:
                    // A tap is two frames, a press and a release, so that the engine sees the
                    // button go down and then up. The control is looked up only for the press; the
                    // release happens at the same point even if the control has moved or gone by
                    // then.
                    if (phase == 0) {
                        std::optional<int> arg;
                        if (c.hasArg) arg = c.arg;
                        auto found = engine.controlsBoundTo(c.name, arg);
                        if (found.empty()) {
                            fail("no visible control to tap bound to \"" + c.name + "\"" +
                                 (c.hasArg ? " with argument " + std::to_string(c.arg) : std::string()));
                            return false;
                        }
                        pointer = screenCentre(*found.front());
                        down = true;
                        hover = false;
                        phase = 1;
                        return write(in);
                    }
                    down = false;
                    finish();
                    return write(in);
                case InputCommand::Kind::DragOption: {
                    if (phase == 0) {
                        // The button may not be there yet, so the drag stays in phase 0 and looks
                        // again each frame until the wait limit. The clock stops mattering once
                        // the button is pressed.
                        SceneObject* button = targets.optionButton ? targets.optionButton(c.arg) : nullptr;
                        if (!button) {
                            if (elapsed > waitLimit) {
                                fail("option button " + std::to_string(c.arg) + " did not show within " +
                                     secondsText(waitLimit) + " s");
                                return false;
                            }
                            elapsed += dt;
                            return write(in);
                        }
                        // Checked before the press, so a drag with nowhere to go fails without
                        // leaving the pointer held down.
                        if (!dropPoint()) {
                            fail("no drop zone (tag \"IntractObject\") to drag option " +
                                 std::to_string(c.arg) + " to");
                            return false;
                        }
                        dragFrom = pointer = screenCentre(*button);
                        down = true;
                        hover = false;
                        phase = 1;
                        return write(in);
                    }
                    // Looked up anew each frame, because the zone or the camera can move during
                    // the drag. If the zone goes away midway, the pointer stays where it is and
                    // the drag still runs to its release.
                    std::optional<Vec2> to = dropPoint();
                    Vec2 target = to ? *to : pointer;
                    // Each point is measured from the fixed start, not from the last point, so the
                    // steps are even. From x 100 to 500, phase 1 gives t = 1/8 and x 150, phase 4
                    // gives 300 and phase 8 lands on 500.
                    if (phase <= kDragMoveFrames) {
                        float t = static_cast<float>(phase) / kDragMoveFrames;
                        pointer = dragFrom + (target - dragFrom) * t;
                        ++phase;
                        return write(in);
                    }
                    if (phase == kDragMoveFrames + 1) {  // hold over the zone for a frame
                        pointer = target;
                        ++phase;
                        return write(in);
                    }
                    pointer = target;
                    down = false;
                    finish();
                    return write(in);
                }
                case InputCommand::Kind::PointerDown:
                case InputCommand::Kind::PointerMove:
                case InputCommand::Kind::PointerUp:
                    // One frame for each raw command. A move leaves down alone, so it drags after
                    // a "pointer down" and merely hovers after an "up".
                    pointer = {c.x, c.y};
                    hover = true;
                    if (c.kind == InputCommand::Kind::PointerDown) down = true;
                    if (c.kind == InputCommand::Kind::PointerUp) down = false;
                    finish();
                    return write(in);
                case InputCommand::Kind::Key:
                    // Added to the frame's list rather than replacing it, and the pointer is still
                    // written, so a key can be pressed while the pointer is held.
                    in.keysPressed.push_back(c.name);
                    finish();
                    return write(in);
                case InputCommand::Kind::Quit:
                    quit = true;
                    ended = true;
                    // Leaves only the switch; the loop then sees ended and step() returns false
                    // with no input written for this frame.
                    break;
            }
        }
        return false;
    }
    // Returns true so that a case can end with it: the frame is written and the script goes on.
    bool write(InputState& in) {
        in.primaryDown = down;
        in.touchCount = down ? 1 : 0;
        in.pointer = pointer;
        in.hover = hover;
        return true;
    }
};

InputScriptPlayer::InputScriptPlayer(Engine& engine, std::vector<InputCommand> commands, double waitLimit,
                                     DragTargets targets)
    : impl_(std::make_unique<Impl>(engine, std::move(commands), waitLimit, std::move(targets))) {
    // The first command begins now, so a wait-for sees events of the first scene load.
    if (!impl_->commands.empty()) impl_->begin();
    // The listener holds the Impl itself, whose heap address stays the same for as long as this
    // player owns it.
    Impl* m = impl_.get();
    engine.trace().setListener(
        [m](std::string_view event, const std::vector<std::pair<std::string, std::string>>& fields) {
            m->onEvent(event, fields);
        });
}

// The listener has to go before impl_ is freed, or the next trace event would call into a dead
// object. This also means the engine must outlive the player.
InputScriptPlayer::~InputScriptPlayer() { impl_->engine.trace().setListener(nullptr); }

bool InputScriptPlayer::step(float unscaledDt) { return impl_->step(unscaledDt); }
bool InputScriptPlayer::failed() const { return impl_->failed; }
const std::string& InputScriptPlayer::failure() const { return impl_->failure; }
bool InputScriptPlayer::quitRequested() const { return impl_->quit; }

}  // namespace fh
