// Reads sound library JSON into recipes, rejecting anything an author could have mistyped:
// unknown keys, wrong types, out-of-range values and unreadable notes.
#include "engine/audio/audio_recipe.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/data_error.h"
#include "engine/base/data_json.h"
#include "engine/audio/loudness.h"

namespace fh::audio {

// Turns the text of a sound library into a list of checked recipes, and gives the loudness each
// kind of recipe is mastered to. A file's text goes down through the clips to their voices or
// tracks, and both of those share one parser for the oscillator settings. A Where goes down with
// it and grows by a path step at each level, so a failure can name the exact place. The first
// mistake throws DataError and ends the whole parse, so callers never get a partial list. Optional
// fields start from the defaults in the recipe structs, which are passed along as fallbacks.
double loudnessTarget(const Recipe& r) { return loops(r) ? kMusicLoudness : kEffectLoudness; }

namespace {

using nlohmann::json;

// Where in the file a value sits, for the one-line error.
struct Where {
    // Held by reference and shared by the copies that at() returns, so the file name string must
    // outlive the whole chain of Where objects.
    const std::string& file;
    std::string path;

    // Never returns, which is why callers go on to use a value straight after a failed check would
    // have ended the parse. With root "clips", a clip "step" and its first voice, a q of 50
    // reports "clips.step.voices[0].q: value 50 out of range [0.3, 30]" after the file name. An
    // empty field leaves out the last dot and blames the element itself.
    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw DataError(file + ": " + path + (field.empty() ? "" : "." + field) + ": " + what);
    }
    Where at(const std::string& sub) const { return {file, path + "." + sub}; }
    Where at(size_t index) const { return {file, path + "[" + std::to_string(index) + "]"}; }
};

// Expects an object, so callers test is_object() first. A new setting has to be added to the
// caller's list as well as read, or files that use it are rejected here.
void checkKeys(const json& obj, const Where& w, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) w.fail(it.key(), "unknown field");
    }
}

float number(const json& obj, const char* key, float fallback, const Where& w, float lo = -1e9f,
             float hi = 1e9f) {
    auto it = obj.find(key);
    // The fallback skips the range check. That lets a default of -1, as in lowpassEnd, keep
    // meaning "not set" although an authored value below 1 is refused.
    if (it == obj.end()) return fallback;
    if (!it->is_number()) w.fail(key, "expected a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream os;
        os << "value " << v << " out of range [" << lo << ", " << hi << "]";
        w.fail(key, os.str());
    }
    return static_cast<float>(v);
}

// Leaves a and b untouched when the key is absent. Both numbers must be given together, and both
// have 0 as their lower limit.
void pair(const json& obj, const char* key, float& a, float& b, const Where& w, float hiA, float hiB) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        w.fail(key, "expected [rate, depth]");
    a = (*it)[0].get<float>();
    b = (*it)[1].get<float>();
    if (a < 0 || a > hiA || b < 0 || b > hiB) w.fail(key, "rate or depth out of range");
}

Wave parseWave(const json& obj, const Where& w) {
    auto it = obj.find("wave");
    if (it == obj.end()) return Wave::Sine;
    if (!it->is_string()) w.fail("wave", "expected a string");
    const std::string s = it->get<std::string>();
    if (s == "sine") return Wave::Sine;
    if (s == "square") return Wave::Square;
    if (s == "triangle") return Wave::Triangle;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    if (s == "crackle") return Wave::Crackle;
    // No return is needed after this, because fail() always throws.
    w.fail("wave", "unknown wave \"" + s + "\"");
}

// The fields a voice and a music track share: the sound of the oscillator.
void parseTone(const json& obj, Voice& v, const Where& w) {
    constexpr float kNyquist = 24000;
    v.wave = parseWave(obj, w);
    v.attack = number(obj, "attack", v.attack, w, 0, 30);
    v.decay = number(obj, "decay", v.decay, w, 0, 30);
    v.sustain = number(obj, "sustain", v.sustain, w, 0, 1);
    v.release = number(obj, "release", v.release, w, 0, 30);
    v.volume = number(obj, "volume", v.volume, w, 0, 4);
    pair(obj, "vibrato", v.vibratoRate, v.vibratoDepth, w, 100, 24);
    pair(obj, "tremolo", v.tremoloRate, v.tremoloDepth, w, 200, 1);
    v.lowpass = number(obj, "lowpass", v.lowpass, w, 0, kNyquist);
    // The lower limit of 1 keeps an authored sweep end positive. The checks below and the renderer
    // use "> 0" to tell a sweep from the default of -1.
    v.lowpassEnd = number(obj, "lowpassEnd", v.lowpassEnd, w, 1, kNyquist);
    v.bandpass = number(obj, "bandpass", v.bandpass, w, 0, kNyquist);
    v.bandpassEnd = number(obj, "bandpassEnd", v.bandpassEnd, w, 1, kNyquist);
    // These three checks need the four cutoffs already read. The renderer runs a single filter per
    // voice and would take the low pass, silently dropping the band pass.
    if (v.lowpass > 0 && v.bandpass > 0) w.fail("bandpass", "a voice has either lowpass or bandpass");
    if (v.lowpassEnd > 0 && v.lowpass <= 0) w.fail("lowpassEnd", "needs lowpass");
    if (v.bandpassEnd > 0 && v.bandpass <= 0) w.fail("bandpassEnd", "needs bandpass");
    // Must stay above zero, since the filter's tuning divides by it.
    v.q = number(obj, "q", v.q, w, 0.3f, 30);
    v.highpass = number(obj, "highpass", v.highpass, w, 0, kNyquist);
    v.duty = number(obj, "duty", v.duty, w, 0.01f, 0.99f);
    auto fm = obj.find("fm");
    if (fm != obj.end()) {
        if (!fm->is_array() || fm->size() != 2 || !(*fm)[0].is_number() || !(*fm)[1].is_number())
            w.fail("fm", "expected [ratio, index]");
        v.fmRatio = (*fm)[0].get<float>();
        v.fmIndex = (*fm)[1].get<float>();
        // An index of 0 is allowed and switches the modulator off. Only the sine and triangle
        // oscillators use the pair; for other waves it is accepted but has no effect.
        if (v.fmRatio <= 0 || v.fmRatio > 32 || v.fmIndex < 0 || v.fmIndex > 50)
            w.fail("fm", "ratio or index out of range");
    }
    v.drive = number(obj, "drive", v.drive, w, 0, 50);
    auto seed = obj.find("seed");
    if (seed != obj.end()) {
        // Zero is refused because it stands for "derive the seed from the clip's name and the
        // voice's position".
        if (!seed->is_number_integer() || seed->get<long long>() < 1 || seed->get<long long>() > 0x7fffffff)
            w.fail("seed", "expected a positive integer");
        v.seed = static_cast<uint32_t>(seed->get<long long>());
    }
}

Voice parseVoice(const json& obj, const Where& w) {
    if (!obj.is_object()) w.fail("", "expected a voice object");
    // Has to hold every key parseTone reads as well as those read below; parseTrack keeps its own
    // list, so a new tone setting goes into both.
    checkKeys(obj, w, {"wave",        "start",    "length",      "freq",         "freqEnd",    "freqCurve",
                       "attack",      "decay",    "sustain",     "release",      "volume",     "vibrato",
                       "tremolo",     "sequence", "glide",       "lowpass",      "lowpassEnd", "bandpass",
                       "bandpassEnd", "q",        "highpass",    "duty",         "fm",         "drive",
                       "repeat",      "interval", "repeatPitch", "repeatVolume", "jitter",     "seed"});
    Voice v;
    parseTone(obj, v, w);
    v.start = number(obj, "start", v.start, w, 0, 60);
    v.length = number(obj, "length", v.length, w, 0.001f, 60);
    // Noise is white and crackle pops 30 times a second unless a freq says otherwise.
    if (v.wave == Wave::Noise || v.wave == Wave::Crackle) v.freq = 0;
    // Falls back on the 0 just set for noise and crackle. With the struct's 440 left in place,
    // noise without a freq would step between random points 440 times a second instead of being
    // white.
    v.freq = number(obj, "freq", v.freq, w, 0, 24000);
    v.freqEnd = number(obj, "freqEnd", v.freqEnd, w, 0.01f, 24000);
    auto curve = obj.find("freqCurve");
    if (curve != obj.end()) {
        // A value that is not a string equals neither word, so it ends in the same error.
        if (*curve == "linear")
            v.freqCurve = Curve::Linear;
        else if (*curve == "exp")
            v.freqCurve = Curve::Exp;
        else
            w.fail("freqCurve", "expected \"linear\" or \"exp\"");
    }
    // An exp sweep multiplies the pitch by a fixed ratio at each sample, so it can't start from 0:
    // 200 to 800 Hz passes 400 halfway, where a linear one passes 500. Noise with an exp sweep and
    // no freq of its own is caught here too.
    if (v.freqCurve == Curve::Exp && v.freqEnd > 0 && v.freq <= 0)
        w.fail("freq", "an exp sweep needs a positive freq");
    auto seq = obj.find("sequence");
    if (seq != obj.end()) {
        if (!seq->is_array() || seq->empty()) w.fail("sequence", "expected [[time, freq], ...]");
        // Starts below zero so that a first point at time 0 passes the rising test.
        float last = -1;
        for (size_t i = 0; i < seq->size(); ++i) {
            const json& p = (*seq)[i];
            const Where pw = w.at("sequence").at(i);
            if (!p.is_array() || p.size() < 2 || p.size() > 3)
                pw.fail("", "expected [time, freq] or [time, freq, level]");
            for (const json& x : p)
                if (!x.is_number()) pw.fail("", "expected numbers");
            SequencePoint sp{p[0].get<float>(), p[1].get<float>(), p.size() == 3 ? p[2].get<float>() : 1.0f};
            // Times must rise strictly, because a glide divides by the gap between two points: 0,
            // 0.2, 0.2 fails at the third. The first point may come later than 0, and the voice is
            // silent until then.
            if (sp.time < 0 || sp.time <= last) pw.fail("", "times must rise from 0");
            if (sp.freq < 0 || sp.freq > 24000 || sp.level < 0 || sp.level > 4)
                pw.fail("", "freq or level out of range");
            last = sp.time;
            v.sequence.push_back(sp);
        }
    }
    auto glide = obj.find("glide");
    if (glide != obj.end()) {
        if (!glide->is_boolean()) w.fail("glide", "expected true or false");
        v.glide = glide->get<bool>();
    }
    auto rep = obj.find("repeat");
    if (rep != obj.end()) {
        if (!rep->is_number_integer() || rep->get<int>() < 1 || rep->get<int>() > 200)
            w.fail("repeat", "expected an integer 1 to 200");
        // Counts all soundings, not the extra ones: 3 with an interval of 0.5 starts at 0, 0.5 and
        // 1 second, before any jitter.
        v.repeat = rep->get<int>();
    }
    v.interval = number(obj, "interval", v.interval, w, 0, 60);
    // Compounds from one repeat to the next: 100 Hz with a factor of 2 sounds at 100, 200, then
    // 400 Hz.
    v.repeatPitch = number(obj, "repeatPitch", v.repeatPitch, w, 0.1f, 10);
    v.repeatVolume = number(obj, "repeatVolume", v.repeatVolume, w, 0, 4);
    v.jitter = number(obj, "jitter", v.jitter, w, 0, 10);
    return v;
}

// Reads one token's pitch part: "C4", "C#4+E4+G4", "R" or a frequency.
std::vector<float> parsePitches(const std::string& text, const Where& w, const std::string& token) {
    std::vector<float> freqs;
    // A rest is an empty list. The synthesiser skips it, but its beats still move later notes
    // along.
    if (text == "R" || text == "r" || text == "-") return freqs;
    size_t from = 0;
    // The "<=" gives a trailing plus one more, empty piece, so "C4+" is refused rather than read
    // as "C4". An empty pitch, as in ":2", fails the same way.
    while (from <= text.size()) {
        size_t plus = text.find('+', from);
        if (plus == std::string::npos) plus = text.size();
        const float f = noteFrequency(text.substr(from, plus - from));
        if (f <= 0) w.fail("notes", "can't read note \"" + token + "\"");
        freqs.push_back(f);
        from = plus + 1;
    }
    return freqs;
}

Track parseTrack(const json& obj, const Where& w) {
    if (!obj.is_object()) w.fail("", "expected a track object");
    // Leaves out start, length and freq, since the notes supply timing and pitch. Here "repeat"
    // plays the whole note string again, not a single sound.
    checkKeys(obj, w, {"wave",    "attack",   "decay",   "sustain",    "release",  "volume",
                       "vibrato", "tremolo",  "lowpass", "lowpassEnd", "bandpass", "bandpassEnd",
                       "q",       "highpass", "duty",    "fm",         "drive",    "seed",
                       "notes",   "repeat",   "gate",    "sweep",      "transpose"});
    Track t;
    parseTone(obj, t.voice, w);
    t.gate = number(obj, "gate", t.gate, w, 0.01f, 4);
    t.sweep = number(obj, "sweep", t.sweep, w, 0.01f, 100);
    const float transpose = number(obj, "transpose", 0, w, -48, 48);
    auto rep = obj.find("repeat");
    int repeat = 1;
    if (rep != obj.end()) {
        if (!rep->is_number_integer() || rep->get<int>() < 1 || rep->get<int>() > 256)
            w.fail("repeat", "expected an integer 1 to 256");
        repeat = rep->get<int>();
    }
    auto notes = obj.find("notes");
    if (notes == obj.end() || !notes->is_string()) w.fail("notes", "expected a string of notes");
    std::istringstream in(notes->get<std::string>());
    std::vector<Note> once;
    float beat = 0;
    for (std::string token; in >> token;) {
        // Only a bar line standing alone between spaces is skipped; "C4|" is read as a pitch and
        // refused.
        if (token == "|") continue;  // bar lines are for the reader
        const size_t colon = token.find(':');
        float beats = 1;
        if (colon != std::string::npos) {
            const std::string len = token.substr(colon + 1);
            char* end = nullptr;
            beats = std::strtof(len.c_str(), &end);
            // Written as !(beats > 0) so that a NaN, which strtof can read, is refused too. The
            // test on end rejects leftovers such as "1/2", and "C4:" fails for its empty length.
            if (len.empty() || *end != '\0' || !(beats > 0) || beats > 64)
                w.fail("notes", "can't read the length of \"" + token + "\"");
        }
        // Each note starts where the one before it ended: "C4 R:2 E4" gives beats 0, 1 and 3, and
        // a total of 4.
        Note n{beat, beats, parsePitches(token.substr(0, colon), w, token)};
        // Transposition is baked into the frequencies and not stored in the track; 12 semitones
        // turn 440 Hz into 880.
        for (float& f : n.freqs) f *= std::exp2(transpose / 12.0f);
        once.push_back(std::move(n));
        beat += beats;
    }
    if (once.empty()) w.fail("notes", "no notes");
    // Runs after the loop above because beat must hold the full length by now. With a length of 4
    // and two passes, a note at beat 1 recurs at 5 and the track lasts 8. Rests at the end count,
    // so a looping tune keeps its closing silence.
    for (int r = 0; r < repeat; ++r)
        for (const Note& n : once) t.notes.push_back({n.beat + beat * r, n.beats, n.freqs});
    t.beats = beat * repeat;
    return t;
}

Recipe parseRecipe(const std::string& name, const json& obj, const Where& w) {
    if (!obj.is_object()) w.fail("", "expected a clip object");
    checkKeys(obj, w, {"about", "seconds", "volume", "normalize", "voices", "music"});
    auto about = obj.find("about");  // a note for the reader on what the clip sounds like
    if (about != obj.end() && !about->is_string()) w.fail("about", "expected a string");
    Recipe r;
    r.name = name;
    r.seconds = number(obj, "seconds", r.seconds, w, 0.001f, 90);
    r.volume = number(obj, "volume", r.volume, w, 0, 4);
    auto norm = obj.find("normalize");
    if (norm != obj.end()) {
        if (!norm->is_boolean()) w.fail("normalize", "expected true or false");
        r.normalize = norm->get<bool>();
    }
    auto voices = obj.find("voices");
    auto music = obj.find("music");
    // True when both are missing or both are present, so exactly one gets through.
    if ((voices == obj.end()) == (music == obj.end())) w.fail("", "a clip has either voices or music");
    if (voices != obj.end()) {
        if (!voices->is_array() || voices->empty()) w.fail("voices", "expected a list of voices");
        for (size_t i = 0; i < voices->size(); ++i)
            r.voices.push_back(parseVoice((*voices)[i], w.at("voices").at(i)));
        return r;
    }
    const Where mw = w.at("music");
    if (!music->is_object()) mw.fail("", "expected a music object");
    checkKeys(*music, mw, {"bpm", "loop", "tracks"});
    r.isMusic = true;
    // The lower limit also keeps the tempo off zero, as the synthesiser divides 60 by it to get
    // seconds per beat.
    r.music.bpm = number(*music, "bpm", r.music.bpm, mw, 20, 400);
    auto loop = music->find("loop");
    if (loop != music->end()) {
        if (!loop->is_boolean()) mw.fail("loop", "expected true or false");
        r.music.loop = loop->get<bool>();
    }
    auto tracks = music->find("tracks");
    if (tracks == music->end() || !tracks->is_array() || tracks->empty())
        mw.fail("tracks", "expected a list of tracks");
    for (size_t i = 0; i < tracks->size(); ++i)
        r.music.tracks.push_back(parseTrack((*tracks)[i], mw.at("tracks").at(i)));
    return r;
}

}  // namespace

float noteFrequency(const std::string& pitch) {
    if (pitch.empty()) return -1;
    // A leading digit marks a plain frequency, and the whole text must be numeric: "880" passes,
    // "880Hz" does not.
    if (std::isdigit(static_cast<unsigned char>(pitch[0]))) {
        char* end = nullptr;
        const float f = std::strtof(pitch.c_str(), &end);
        return (*end == '\0' && f > 0 && f <= 24000) ? f : -1;
    }
    // Semitones above C, not above A, because octave numbers change at C: A4 lies above C4.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pitch[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (i < pitch.size() && (pitch[i] == '#' || pitch[i] == 'b')) {
        // May step outside 0 to 11, which the sum below absorbs: Cb4 gives -1 and so 59, the same
        // as B3.
        semitone += pitch[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one digit must remain, so octaves run from 0 to 9 and "C", "C10" and "C-1" are all
    // invalid.
    if (i + 1 != pitch.size() || !std::isdigit(static_cast<unsigned char>(pitch[i]))) return -1;
    const int octave = pitch[i] - '0';
    // MIDI numbering, where C4 is 5 x 12 + 0 = 60 and A4 is 69, the 440 Hz reference used below.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::exp2((midi - 69) / 12.0f);
}

std::vector<Recipe> parseLibrary(const std::string& file, const std::string& text) {
    const json doc = parseDataJson(text, file);
    const Where root{file, "clips"};
    if (!doc.is_object()) throw DataError(file + ": expected an object with \"clips\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "clips") throw DataError(file + ": " + it.key() + ": unknown field");
    auto clips = doc.find("clips");
    if (clips == doc.end() || !clips->is_object())
        throw DataError(file + ": clips: expected an object of clips");
    std::vector<Recipe> out;
    // The json type keeps its keys sorted, so recipes come out in name order, not in the order
    // they were written.
    for (auto it = clips->begin(); it != clips->end(); ++it)
        out.push_back(parseRecipe(it.key(), it.value(), root.at(it.key())));
    return out;
}

std::vector<Recipe> readLibrary(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file + ": can't open the sound library");
    std::ostringstream text;
    text << in.rdbuf();
    return parseLibrary(file, text.str());
}

}  // namespace fh::audio
