// The demo player: looks at what the screen offers (the controls a person could press),
// decides what to press, and presses it through an input-script player, so every tap and
// drag goes through the pointer exactly as in a scripted or a real game.
#include "app/demo_player.h"

#include <optional>
#include <ostream>
#include <vector>

#include "app/play_targets.h"
#include "catalogue/object_controller.h"
#include "engine/automation/input_script.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "station/hurdle_controller.h"
#include "station/option_object_manager.h"
#include "station/the_game_controller.h"

namespace fh::app {

namespace {

using game::HurdleController;
using game::ObjectController;
using game::Option_ObjectManager;
using game::TheGameController;

/// A control must stay on offer this long before the demo presses it: panels finish
/// sliding in, and a person watching can follow what happens.
constexpr double kSettleSeconds = 0.5;
/// After a drag, the option buttons showing again this long means the drop missed.
constexpr double kMissedDropSeconds = 3;

// Counted from 1 like levelNow(): tapping "NextLevel" at this level or beyond marks the run as
// ending.
constexpr int kLastLevel = 5;

/// What the demo wants to press next.
struct Action {
    enum class Kind { None, Tap, Drag } kind = Kind::None;
    const char* op = "";
    std::optional<int> arg;
    int option = 0;  ///< Drag: the option button, counted from 1 among those on screen
    static Action tap(const char* op, std::optional<int> arg = std::nullopt) {
        Action a;
        a.kind = Kind::Tap;
        a.op = op;
        a.arg = arg;
        return a;
    }
    static Action drag(int option) {
        Action a;
        a.kind = Kind::Drag;
        a.option = option;
        return a;
    }
    // Compares op by its text, not its pointer. step() relies on this to tell whether the same
    // action is still on offer; a different argument or option button counts as a new one.
    bool operator==(const Action& o) const {
        return kind == o.kind && std::string_view(op) == o.op && arg == o.arg && option == o.option;
    }
};

/// One option button on screen and what the game's dispatch makes of its object.
struct Choice {
    int option = 0;
    std::string label;
    bool solves = false;
    // Stays false, like solves, when the button has no template carrying an ObjectController;
    // decideDrag then never picks it.
    bool listed = false;
};

// Falls back to the object's own name when there is no "Label" child or its text is empty, so
// messages still name something.
std::string labelOf(const SceneObject& button) {
    if (SceneObject* label = button.findChild("Label"))
        if (label->graphic && !label->graphic->text.empty()) return label->graphic->text;
    return button.name();
}

}  // namespace

// Each step either carries on the press under way or asks decide() for the next action, which must
// stay the same for kSettleSeconds before press() plays it. Between steps, awaiting remembers what
// the last drag should lead to, and checkOutcome() and onTap() compare that with what the game
// did.
struct DemoPlayer::Impl {
    Engine& engine;
    std::ostream& out;
    double waitLimit;

    std::unique_ptr<InputScriptPlayer> pressing;  ///< the press under way, if any
    Action pending;                               ///< on offer since `pendingSince`
    double pendingSince = 0;
    double clock = 0;  ///< unscaled seconds since the demo began
    // Moved on when a press starts and when a station is solved; step() measures the wait limit
    // from here.
    double lastProgress = 0;

    // The station being played.
    enum class Awaiting { Nothing, Failure, Solution } awaiting = Awaiting::Nothing;
    // Noted at the drag, so messages and the outcome test refer to the station played even after
    // the game has moved on.
    int level = 0, station = 0;  ///< counted from 1
    // Failed attempts at the current station. Zero makes decideDrag look for a wrong object first,
    // anything above zero for the solving one.
    int misses = 0;
    std::string label;
    double draggedAt = 0;

    bool startedLevels = false, ending = false;
    bool ended = false, hasFailed = false;
    std::string failure;
    int solved = 0;

    Impl(Engine& e, std::ostream& o, double limit) : engine(e), out(o), waitLimit(limit) {}

    void fail(const std::string& message) {
        hasFailed = ended = true;
        failure = "demo: " + message;
    }
    void progress() { lastProgress = clock; }
    bool offered(const char* op, std::optional<int> arg = std::nullopt) {
        return !engine.controlsBoundTo(op, arg).empty();
    }

    /// The option buttons on screen, in the order drag-option counts them.
    std::vector<Choice> choices() {
        std::vector<Choice> out;
        TheGameController* game = TheGameController::instance;
        if (!game) return out;
        const int k = game->completedStation;
        if (k < 0 || k >= static_cast<int>(game->allHurdles.size()) || !game->allHurdles[k]) return out;
        auto* hurdle = game->allHurdles[k]->find<HurdleController>();
        if (!hurdle) return out;
        int seen = 0;
        for (SceneObject* o : optionButtons(engine)) {
            Choice c;
            // Buttons without a usable object are counted too; skipping them would shift the
            // numbers, and the drag would take hold of the wrong button.
            c.option = ++seen;
            c.label = labelOf(*o);
            auto* manager = o->find<Option_ObjectManager>();
            auto* object =
                manager && manager->optionObject ? manager->optionObject->find<ObjectController>() : nullptr;
            if (object) {
                game::OptionScript script = game::optionScriptFor(hurdle->levelStations, object->objectID);
                c.listed = script.listed();
                c.solves = script.solves != nullptr;
            }
            out.push_back(std::move(c));
        }
        return out;
    }

    /// Looks at the screen and at the station's outcome; returns what to press.
    Action decide() {
        checkOutcome();
        if (ended) return {};
        const std::string& scene = engine.activeSceneName();
        // ending was set by the tap on "NextLevel" in the last level, so arriving here completes
        // the run. Tested before any offer, or the demo would go on pressing.
        if (ending && scene == "LevelScene") {
            ended = true;
            return {};
        }
        // The first match wins, so the order matters: onTap counts "ContinueButton" as a failed
        // attempt, and a screen offering both must therefore restart the save instead.
        if (offered("RestartSave")) return Action::tap("RestartSave");
        if (offered("ContinueButton")) return Action::tap("ContinueButton");
        if (offered("NextLevel")) return Action::tap("NextLevel");
        if (Action drag = decideDrag(); drag.kind != Action::Kind::None) return drag;
        if (awaiting == Awaiting::Nothing && offered("ShowObjectsPanel"))
            return Action::tap("ShowObjectsPanel");
        if (!startedLevels && offered("StartLevel", 1)) return Action::tap("StartLevel", 1);
        if (!startedLevels && offered("PlayButton")) return Action::tap("PlayButton");
        return {};
    }

    // While an outcome is awaited, a new drag needs both kMissedDropSeconds gone by and no routine
    // running. A drag at 10 s whose buttons still show at 13 s is thus repeated, with the same
    // object, since misses has not changed.
    Action decideDrag() {
        if (awaiting != Awaiting::Nothing &&
            (clock - draggedAt < kMissedDropSeconds || engine.runningRoutines() > 0))
            return {};
        std::vector<Choice> offer = choices();
        if (offer.empty()) return {};
        const Choice* pick = nullptr;
        // With misses at 0 this takes the first listed object that does not solve; after one miss,
        // the first listed one that does. Each station so shows a failure before its solution
        // where it can.
        for (const Choice& c : offer)
            if (c.listed && c.solves == (misses > 0)) {
                pick = &c;
                break;
            }
        // A station with no wrong object to show goes straight to the right one.
        if (!pick)
            for (const Choice& c : offer)
                if (c.solves) pick = &c;
        // Reached only with buttons on screen, none of which solves; an empty offer has already
        // returned without failing.
        if (!pick) {
            fail("no object on screen solves level " + std::to_string(levelNow()) + ", station " +
                 std::to_string(stationNow()));
            return {};
        }
        return Action::drag(pick->option);
    }

    int levelNow() const {
        TheGameController* game = TheGameController::instance;
        return game ? game->completedLevel + 1 : 0;
    }
    int stationNow() const {
        TheGameController* game = TheGameController::instance;
        return game ? game->completedStation + 1 : 0;
    }

    // A station counts as solved once completedStation reaches the number noted at the drag.
    // Dragging at index 2 notes station 3, so index 2 means no result yet and index 3 means
    // solved.
    void checkOutcome() {
        TheGameController* game = TheGameController::instance;
        if (awaiting == Awaiting::Nothing || !game) return;
        if (game->completedStation < station) return;
        // The station advanced although the dispatch gave the dragged object no solving script, so
        // game and dispatch disagree and the run stops.
        if (awaiting == Awaiting::Failure) {
            fail(label + " solved level " + std::to_string(level) + ", station " + std::to_string(station) +
                 ", though the game lists it as a wrong object");
            return;
        }
        out << "Level " << level << ", station " << station << ": " << label << " solved it after " << misses
            << (misses == 1 ? " miss" : " misses") << std::endl;
        ++solved;
        awaiting = Awaiting::Nothing;
        // Back to zero so that the next station starts with a wrong object again.
        misses = 0;
        progress();
    }

    /// Starts pressing: the action becomes a one-line input script.
    void press(const Action& a) {
        InputCommand c;
        c.file = "demo";
        if (a.kind == Action::Kind::Tap) {
            c.kind = InputCommand::Kind::Tap;
            c.name = a.op;
            c.hasArg = a.arg.has_value();
            c.arg = a.arg.value_or(0);
            onTap(a);
        } else {
            c.kind = InputCommand::Kind::DragOption;
            c.arg = a.option;
            onDrag(a.option);
        }
        pressing = std::make_unique<InputScriptPlayer>(engine, std::vector<InputCommand>{c}, waitLimit,
                                                       gameDragTargets(engine));
        progress();
    }

    // Keeps the books before the tap is played, while the level number still belongs to the screen
    // being left.
    void onTap(const Action& a) {
        std::string_view op = a.op;
        if (op == "StartLevel") startedLevels = true;
        if (op == "NextLevel" && levelNow() >= kLastLevel) ending = true;
        if (op == "ContinueButton") {
            // "ContinueButton" on offer after a solving object was dragged means the attempt
            // failed, contradicting the dispatch.
            if (awaiting == Awaiting::Solution)
                fail(label + " failed level " + std::to_string(level) + ", station " +
                     std::to_string(station) + ", though the game lists it as the right object");
            awaiting = Awaiting::Nothing;
            ++misses;
        }
    }

    // Sets the expected outcome from the dispatch, reading the buttons again before the drag
    // changes the screen.
    void onDrag(int option) {
        for (const Choice& c : choices())
            if (c.option == option) {
                awaiting = c.solves ? Awaiting::Solution : Awaiting::Failure;
                label = c.label;
            }
        level = levelNow();
        station = stationNow();
        draggedAt = clock;
    }

    // Returns false once the demo has ended, whether by finishing or failing.
    bool step(float dt) {
        clock += dt;
        if (ended) return false;
        if (pressing) {
            bool going = pressing->step(dt);
            if (pressing->failed()) {
                fail(pressing->failure());
                return false;
            }
            // A press under way has the step to itself; once it finishes, the same step goes on to
            // look for the next action.
            if (going) return true;
            pressing.reset();
        }
        Action next = decide();
        if (ended) return false;
        // A changed or vanished offer restarts the settling time: one first seen at 4.0 s and
        // replaced at 4.3 s leaves the new one waiting until 4.8 s. The 1e-9 below absorbs
        // rounding in the summed clock.
        if (next.kind == Action::Kind::None || !(next == pending)) {
            pending = next;
            pendingSince = clock;
        } else if (clock - pendingSince + 1e-9 >= kSettleSeconds) {
            // Cleared so that the same action, if offered again later, has to settle afresh.
            pending = {};
            press(next);
            bool going = pressing->step(dt);
            if (pressing->failed()) fail(pressing->failure());
            return going && !ended;
        }
        // Not tested during a press, though the time a press takes counts, as progress() was
        // called at its start.
        if (clock - lastProgress > waitLimit) {
            fail("nothing to do for " + std::to_string(static_cast<int>(waitLimit)) + " s in scene \"" +
                 engine.activeSceneName() + "\"");
            return false;
        }
        return true;
    }
};

DemoPlayer::DemoPlayer(Engine& engine, std::ostream& out, double waitLimit)
    : impl_(std::make_unique<Impl>(engine, out, waitLimit)) {}
// Defined here because destroying impl_ needs the complete Impl type.
DemoPlayer::~DemoPlayer() = default;

bool DemoPlayer::step(float unscaledDt) { return impl_->step(unscaledDt); }
bool DemoPlayer::failed() const { return impl_->hasFailed; }
const std::string& DemoPlayer::failure() const { return impl_->failure; }
int DemoPlayer::stationsSolved() const { return impl_->solved; }

}  // namespace fh::app
