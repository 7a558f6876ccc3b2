// Command-line parsing: "--name value" or "--name=value"; every fault is one UsageError line.
#include "app/options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace fh::app {

namespace {

// Turns the argument list into one Options value in a single pass from left to right, and holds
// the help text. Each argument is matched by name; its value comes from behind an "=" or from the
// next argument, and the two helpers here turn seconds and preference values into typed ones. The
// first fault throws, so a caller gets complete options or none. A repeated option keeps its last
// value, except --pref and --screenshot, which collect.
double parseSeconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // "5s" leaves `end` at the "s" and is refused. Empty text leaves it at the terminator, hence
    // its own test; "inf" and "nan" parse, hence isfinite.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < 0)
        throw UsageError(option + ": expected seconds (a number of 0 or more), got \"" + text + "\"");
    return v;
}

/// All digits with an optional minus is a whole number; anything else is text.
std::variant<int, std::string> prefValue(const std::string& option, const std::string& text) {
    size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    // False for "" and for a lone "-", where no digit follows `start`: both stay text.
    bool digits = text.size() > start;
    for (size_t i = start; i < text.size(); ++i) digits = digits && text[i] >= '0' && text[i] <= '9';
    if (!digits) return text;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Digits that do not fit an int are refused, not kept as text: 3000000000 fits a long long but
    // fails here, and a longer number sets errno.
    if (errno != 0 || v < INT_MIN || v > INT_MAX) throw UsageError(option + ": number out of range: " + text);
    return static_cast<int>(v);
}

}  // namespace

// Takes the arguments without the program name. What is not given keeps its default from Options.
Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0)
            if (auto eq = arg.find('='); eq != std::string::npos) {
                // Splits at the first "=", so "--pref=coins=5" becomes "--pref" with the value
                // "coins=5".
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        // An empty value is no value: `--data-dir ""` must not fall back to the player's own
        // saves, nor `--trace ""` quietly trace nothing.
        auto value = [&]() -> std::string {
            if (!inlineValue && i + 1 >= args.size()) throw UsageError(arg + ": needs a value (see --help)");
            // Taking the next argument moves `i`, so the loop does not read it as an option. It is
            // taken whatever it looks like: "--seconds -1" gets as far as parseSeconds, which
            // refuses it.
            std::string v = inlineValue ? *inlineValue : args[++i];
            if (v.empty()) throw UsageError(arg + ": needs a value, not an empty one (see --help)");
            return v;
        };
        auto flag = [&](bool& b) {
            // Without this, "--demo=0" would switch the demo on.
            if (inlineValue) throw UsageError(arg + ": takes no value");
            b = true;
        };

        if (arg == "--headless")
            flag(o.headless);
        else if (arg == "--verbose")
            flag(o.verbose);
        else if (arg == "--help" || arg == "-h")
            flag(o.help);
        else if (arg == "--version")
            flag(o.version);
        else if (arg == "--demo")
            flag(o.demo);
        else if (arg == "--check-content")
            flag(o.checkContent);
        else if (arg == "--data-dir")
            o.dataDir = value();
        else if (arg == "--assets")
            o.assets = value();
        else if (arg == "--fixture")
            o.fixture = value();
        else if (arg == "--scene")
            o.scene = value();
        else if (arg == "--trace")
            o.trace = value();
        else if (arg == "--record-audio")
            o.recordAudio = value();
        else if (arg == "--input")
            o.input = value();
        else if (arg == "--seconds")
            o.seconds = parseSeconds(arg, value());
        else if (arg == "--wait-limit")
            o.waitLimit = parseSeconds(arg, value());
        else if (arg == "--pref") {
            std::string kv = value();
            auto eq = kv.find('=');
            // The key ends at the first "=" and cannot be empty, but the value can: "name=" stores
            // empty text.
            if (eq == std::string::npos || eq == 0)
                throw UsageError("--pref: expected KEY=VALUE, got \"" + kv + "\"");
            o.prefs.emplace_back(kv.substr(0, eq),
                                 prefValue("--pref " + kv.substr(0, eq), kv.substr(eq + 1)));
        } else if (arg == "--screenshot") {
            std::string fs = value();
            auto at = fs.rfind('@');
            if (at == std::string::npos || at == 0)
                throw UsageError("--screenshot: expected FILE@SECONDS, got \"" + fs + "\"");
            o.screenshots.push_back({fs.substr(0, at), parseSeconds("--screenshot", fs.substr(at + 1))});
        } else {
            // Quotes the argument as typed, since `arg` may have lost its "=" part.
            throw UsageError("unknown argument \"" + args[i] + "\" (see --help)");
        }
    }
    // Checked after the loop, so the order of the two does not matter. An empty `input` means not
    // given, as value() refuses empty ones.
    if (o.demo && !o.input.empty()) throw UsageError("--demo and --input both drive the game; give one");
    return o;
}

// Nothing ties this text to the chain in parseOptions: a new option has to be added in both.
std::string helpText() {
    return R"(Usage: farmhurdles [options]

Farm Hurdles: help the farmer past the obstacles of five farm levels by dragging the
right object onto each one.

Options:
  --headless             no window and no sound device; fixed frame time of 1/30 s,
                         run as fast as possible. Without --seconds or --input it stops
                         after 10 seconds of game clock.
  --seconds S            stop after S seconds (unscaled clock)
  --scene NAME           start in scene NAME instead of the main menu
  --data-dir DIR         keep the saved progress (prefs.json) in DIR
  --pref KEY=VALUE       set a saved value before the first scene starts (repeatable);
                         a VALUE of digits (optional leading minus) is stored as a number
  --trace FILE           write one JSON line per game event to FILE ("-": stdout)
  --record-audio FILE    write every frame of sound the mixer sends to FILE, a 48 kHz
                         stereo float WAV; with --headless 1/30 s of it each frame
  --input FILE           play an input script (see README.md)
  --demo                 the game plays itself from the main menu to the end of
                         level 5, a wrong object first at every station, and
                         prints one line per station; saves only with --data-dir
  --wait-limit S         longest a script waits for a control or event (default 120)
  --screenshot FILE@S    save a PNG of the frame at S seconds (repeatable); with
                         --headless it renders offscreen
  --assets DIR           read the game data from DIR
  --check-content        play every object's script at every station without
                         waiting and check the level data it needs; prints one
                         line per fault (exit status 2), nothing when all holds
  --fixture FILE         run a single scene file instead of the game's scenes
  --verbose              echo the log to stderr
  --version              print the version
  --help                 print this help

Exit status: 0 normal end, 2 bad arguments or bad game data, 3 input script failure.
)";
}

}  // namespace fh::app
