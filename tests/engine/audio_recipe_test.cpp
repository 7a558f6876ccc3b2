// Sound recipes: what an author's mistakes are told, how notes read, and what synthesis
// promises (lengths, seamless loops, silence, levels, the same samples every run).
#include "engine/audio/audio_recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_synth.h"
#include "engine/audio/loudness.h"
#include "engine/data/scene_library.h"
#include "platform/audio.h"
#include "platform/trace.h"

namespace fh::audio {
namespace {

// Catches DataError alone, so any other exception from the parser escapes and fails the test. Text
// that parses gives "no error", which matches none of the expected messages.
std::string errorOf(const std::string& text) {
    try {
        parseLibrary("lib.json", text);
    } catch (const DataError& e) {
        return e.what();
    }
    return "no error";
}

// For texts that define a single clip. EXPECT lets the function go on after a wrong count, and
// at(0) then throws on an empty list instead of reading past its end.
Recipe only(const std::string& text) {
    std::vector<Recipe> r = parseLibrary("lib.json", text);
    EXPECT_EQ(r.size(), 1u);
    return r.at(0);
}

TEST(SoundRecipe, BadDataNamesTheFileTheClipAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each entry holds one mistake, and its message starts with the file, then the path to the
    // field, with list positions counted from 0. Some values share a message with another mistake:
    // a repeat of 0 is told to be an integer, and 1e999, too large for a double, counts as invalid
    // JSON.
    const Case cases[] = {
        {R"({"clips": {"moo": {"voices": [{"wave": "sinx"}]}}})",
         "lib.json: clips.moo.voices[0].wave: unknown wave \"sinx\""},
        {R"({"clips": {"moo": {"voices": [{}, {"freqq": 3}]}}})",
         "lib.json: clips.moo.voices[1].freqq: unknown field"},
        {R"({"clips": {"moo": {"voices": [{"length": -1}]}}})",
         "lib.json: clips.moo.voices[0].length: value -1 out of range"},
        {R"({"clips": {"moo": {"voices": [{"freq": "high"}]}}})",
         "lib.json: clips.moo.voices[0].freq: expected a number"},
        {R"({"clips": {"moo": {"voices": [{"lowpass": 500, "bandpass": 900}]}}})",
         "lib.json: clips.moo.voices[0].bandpass: a voice has either lowpass or bandpass"},
        {R"({"clips": {"moo": {"voices": [{"sequence": [[0, 100], [0, 200]]}]}}})",
         "lib.json: clips.moo.voices[0].sequence[1]: times must rise from 0"},
        {R"({"clips": {"moo": {"voices": [{"vibrato": 5}]}}})",
         "lib.json: clips.moo.voices[0].vibrato: expected [rate, depth]"},
        {R"({"clips": {"moo": {"voices": [{"repeat": 0}]}}})",
         "lib.json: clips.moo.voices[0].repeat: expected an integer"},
        {R"({"clips": {"moo": {"voices": []}}})", "lib.json: clips.moo.voices: expected a list of voices"},
        {R"({"clips": {"moo": {}}})", "lib.json: clips.moo: a clip has either voices or music"},
        {R"({"clips": {"moo": {"voices": [{}], "music": {}}}})",
         "lib.json: clips.moo: a clip has either voices or music"},
        {R"({"clips": {"tune": {"music": {"tracks": [{"notes": "C4:1 H4:1"}]}}}})",
         "lib.json: clips.tune.music.tracks[0].notes: can't read note \"H4:1\""},
        {R"({"clips": {"tune": {"music": {"tracks": [{"notes": "C4:0"}]}}}})",
         "lib.json: clips.tune.music.tracks[0].notes: can't read the length of \"C4:0\""},
        {R"({"clips": {"tune": {"music": {"tracks": [{"notes": "C4:1x"}]}}}})",
         "lib.json: clips.tune.music.tracks[0].notes: can't read the length"},
        {R"({"clips": {"tune": {"music": {"tracks": [{"notes": "  |  "}]}}}})",
         "lib.json: clips.tune.music.tracks[0].notes: no notes"},
        {R"({"clips": {"tune": {"music": {"tracks": [{"notes": "C4", "freq": 3}]}}}})",
         "lib.json: clips.tune.music.tracks[0].freq: unknown field"},
        {R"({"clips": {"tune": {"music": {"bpm": 0, "tracks": [{"notes": "C4"}]}}}})",
         "lib.json: clips.tune.music.bpm: value 0"},
        {R"({"clips": {"tune": {"music": {"tracks": []}}}})",
         "lib.json: clips.tune.music.tracks: expected a list of tracks"},
        {R"({"clips": [1, 2]})", "lib.json: clips: expected an object of clips"},
        {R"({"clip": {}})", "lib.json: clip: unknown field"},
        {R"({"clips": {"moo": {"voices": [{}]}})", "lib.json: not valid JSON"},
        {R"({"clips": {"moo": {"voices": [{"freq": 1e999}]}}})", "lib.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.json);
        // rfind at position 0 asks whether the error starts with the message, so entries may leave
        // off the end, such as the details after "not valid JSON".
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << "\n  gave: " << error;
        // An error has to stay on one line, whatever detail it carries.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(SoundRecipe, NotesReadAsPitchesOrFrequencies) {
    struct Case {
        const char* pitch;
        float hz;  // < 0: unreadable
    };
    // Notes are equal-tempered from A4 = 440 Hz: C4 lies nine semitones below, 440 * 2^(-9/12) =
    // 261.626. The octave belongs to the letter before the accidental shifts it, so Cb4 is a
    // semitone under C4 and equals B3. Small letters work and a bare number is a frequency, but 0,
    // a note without an octave and an octave of two digits are unreadable.
    const Case cases[] = {{"A4", 440},       {"A3", 220},      {"C4", 261.626f},  {"C#4", 277.183f},
                          {"Db4", 277.183f}, {"B3", 246.942f}, {"Cb4", 246.942f}, {"c5", 523.251f},
                          {"880", 880},      {"H4", -1},       {"C", -1},         {"C44", -1},
                          {"A#", -1},        {"0", -1},        {"", -1}};
    for (const Case& c : cases) {
        const float hz = noteFrequency(c.pitch);
        // A negative result is how noteFrequency reports a pitch it can't read.
        if (c.hz < 0)
            EXPECT_LT(hz, 0) << c.pitch;
        else
            EXPECT_NEAR(hz, c.hz, 0.01) << c.pitch;
    }
}

TEST(SoundRecipe, ChordsRestsAndRepeatsLayOutInBeats) {
    const Recipe r = only(R"({"clips": {"tune": {"music": {"bpm": 60, "tracks": [
        {"notes": "C4+E4+G4:2 | R:0.5 A4:1.5", "repeat": 2}]}}}})");
    const Track& t = r.music.tracks.at(0);
    // One pass is 2 + 0.5 + 1.5 = 4 beats, as the bar line takes no time, and the repeat makes it
    // 8.
    EXPECT_FLOAT_EQ(t.beats, 8);
    ASSERT_EQ(t.notes.size(), 6u);
    // A chord is one note with three frequencies and a rest is a note with none, so a pass has
    // three notes and two passes six.
    EXPECT_EQ(t.notes[0].freqs.size(), 3u);
    EXPECT_TRUE(t.notes[1].freqs.empty());
    EXPECT_FLOAT_EQ(t.notes[2].beat, 2.5f);
    // The A4 of the second pass: beat 2.5 of the first, moved on by the 4 beats of a pass.
    EXPECT_FLOAT_EQ(t.notes[5].beat, 6.5f);
}

TEST(Synthesis, AnEffectLastsAsLongAsItsVoices) {
    const Recipe r = only(R"({"clips": {"beep": {"voices": [
        {"freq": 440, "length": 0.25}, {"wave": "noise", "start": 0.5, "length": 0.25, "sustain": 0.4}]}}})");
    const std::vector<float> s = synthesise(r);
    // The later voice ends at 0.5 + 0.25 = 0.75 s, which is 36000 samples at 48 kHz. Nothing is
    // added for a release, so it has to fit inside the voice's length.
    EXPECT_EQ(s.size(), 36000u);
    // The first voice ends at sample 12000 and the second starts at 24000; the check keeps 100
    // samples away from both.
    for (size_t i = 12100; i < 23900; ++i) ASSERT_EQ(s[i], 0.0f) << "between the voices, at " << i;
}

TEST(Synthesis, ClipsOfEveryShapeLandOnOneLoudnessWithTheirPeaksUnderTheCeiling) {
    // A bang, a steady whistle and a buzz sound alike loud however their peaks compare; a
    // click with a sharp spike keeps its loudness by having the spike bent under the ceiling.
    const char* voices[] = {
        R"({"wave": "noise", "length": 0.5, "decay": 0.1, "sustain": 0})",
        R"({"wave": "sine", "length": 1})",
        R"({"wave": "square", "duty": 0.2, "length": 1})",
        R"({"wave": "sine", "freq": 2000, "length": 0.04, "attack": 0.0005, "decay": 0.01, "sustain": 0.02})",
    };
    for (const char* voice : voices) {
        // Each voice is spliced into the same clip. Its volume of 0.5 must not show in the result,
        // since normalising sets the loudness afterwards.
        const Recipe r = only(std::string(R"({"clips": {"x": {"volume": 0.5, "voices": [)") + voice + "]}}}");
        const std::vector<float> s = synthesise(r);
        float peak = 0;
        for (float x : s) peak = std::max(peak, std::fabs(x));
        EXPECT_NEAR(estimateLoudness(s), kEffectLoudness, 0.1) << voice;
        EXPECT_LT(peak, kClipCeiling) << voice;
    }
    // Not normalised: the volume is a plain gain on what the voices make.
    const Recipe plain = only(R"({"clips": {"x": {"normalize": false, "volume": 0.5, "voices": [
        {"wave": "square", "length": 0.5, "attack": 0, "release": 0}]}}})");
    // With no attack or release to soften the edges, the square's full level comes through, so the
    // peak is the volume itself.
    float peak = 0;
    for (float x : synthesise(plain)) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.5f, 0.02f);
}

TEST(Synthesis, ARepeatedVoiceSoundsAtEveryRepeat) {
    const Recipe r = only(R"({"clips": {"steps": {"voices": [
        {"wave": "noise", "length": 0.05, "repeat": 4, "interval": 0.25}]}}})");
    const std::vector<float> s = synthesise(r);
    // The last of the four starts at 3 * 0.25 = 0.75 s and lasts 0.05 s, so no empty interval
    // follows it.
    EXPECT_EQ(s.size(), static_cast<size_t>(0.8 * kSampleRate));
    for (int k = 0; k < 4; ++k) {
        float energy = 0, gap = 0;
        for (int i = 0; i < 2400; ++i) energy += std::fabs(s[12000 * k + i]);
        // Starts 100 samples after the sound's 2400. The last repeat ends with the clip, at 36000
        // + 2400 = 38400, so for it the size check stops the loop at once and gap stays 0.
        for (int i = 2500; i < 12000 && 12000 * k + i < static_cast<int>(s.size()); ++i)
            gap += std::fabs(s[12000 * k + i]);
        EXPECT_GT(energy, 100) << "repeat " << k;
        EXPECT_EQ(gap, 0) << "after repeat " << k;
    }
}

TEST(Synthesis, ASequenceAtZeroHzIsARest) {
    const Recipe r = only(R"({"clips": {"beeps": {"voices": [
        {"length": 0.3, "sequence": [[0, 440], [0.1, 0], [0.2, 660]]}]}}})");
    const std::vector<float> s = synthesise(r);
    // The rest runs from 0.1 to 0.2 s, samples 4800 to 9600, checked with 100 samples left out at
    // either end. It must be exactly silent, not just quiet.
    for (size_t i = 4900; i < 9500; ++i) ASSERT_EQ(s[i], 0.0f) << i;
    float after = 0;
    // Sound has to come back with the 660 Hz step, which runs from sample 9600 to the voice's end
    // at 14400.
    for (size_t i = 9700; i < 13000; ++i) after += std::fabs(s[i]);
    EXPECT_GT(after, 100);
}

TEST(Synthesis, AMusicLoopIsExactlyItsBeatsLongAndItsTailWrapsToTheStart) {
    // Two beats at 120 bpm is one second; the long last note rings on into the loop's start.
    const Recipe r = only(R"({"clips": {"loop": {"music": {"bpm": 120, "loop": true, "tracks": [
        {"notes": "R:1.5 A4:0.5", "gate": 2, "sustain": 1}]}}}})");
    // At 120 bpm the A4 starts at 0.75 s. Its half beat is 0.25 s and the gate of 2 doubles that,
    // so it sounds until 1.25 s, and the last quarter second folds back onto samples 0 to 11999.
    const std::vector<float> s = synthesise(r);
    ASSERT_EQ(s.size(), static_cast<size_t>(kSampleRate));
    float head = 0;
    // The track begins with a rest, so whatever sounds here can only be the wrapped tail.
    for (size_t i = 0; i < 6000; ++i) head += std::fabs(s[i]);
    EXPECT_GT(head, 100);

    Recipe once = r;
    once.music.loop = false;  // a jingle keeps its tail instead
    // Without the loop the same tail is kept at the end: 1 s of beats and 0.25 s of ringing.
    EXPECT_EQ(synthesise(once).size(), static_cast<size_t>(1.25 * kSampleRate));
}

TEST(Synthesis, TheSameRecipeGivesTheSameSamplesAndNamesSeedTheNoise) {
    // Uses noise, crackle and jitter, the parts of a recipe that depend on random numbers.
    const char* text = R"({"clips": {"a": {"voices": [
        {"wave": "noise", "length": 0.2, "lowpass": 900, "lowpassEnd": 200, "repeat": 3, "interval": 0.1, "jitter": 0.02},
        {"wave": "crackle", "length": 0.3}, {"wave": "saw", "freq": 220, "vibrato": [6, 1], "drive": 2, "length": 0.3}]}}})";
    const Recipe r = only(text);
    // Compared sample for sample, so synthesise must not carry random state over from one call to
    // the next.
    EXPECT_EQ(synthesise(r), synthesise(r));
    Recipe renamed = r;
    renamed.name = "b";
    // Only the name differs here, so the name must feed the random numbers. Renaming a clip
    // therefore changes how its noise comes out.
    EXPECT_NE(synthesise(r), synthesise(renamed));
}

TEST(Synthesis, EveryWaveAndFilterStaysFiniteAndAudible) {
    // Settings near the edges of what a recipe accepts, such as a lowpass of 23000 Hz just under
    // half the sample rate, a narrow band sweeping up to 20000 Hz and a drive of 50. Normalising
    // is turned off below, or it would level out a filter that runs away.
    const char* voices[] = {
        R"({"wave": "sine", "fm": [3.5, 8]})",
        R"({"wave": "square", "duty": 0.1, "freq": 8000})",
        R"({"wave": "triangle", "freq": 30, "freqEnd": 3000, "freqCurve": "exp"})",
        R"({"wave": "saw", "freq": 12000, "bandpass": 500, "bandpassEnd": 20000, "q": 30})",
        R"({"wave": "noise", "freq": 300, "highpass": 200, "tremolo": [40, 1]})",
        R"({"wave": "crackle", "freq": 2000, "lowpass": 23000})",
        R"({"wave": "saw", "sequence": [[0, 100, 2], [0.5, 4000, 0.1]], "glide": true, "drive": 50})",
    };
    for (const char* v : voices) {
        const Recipe r =
            only(std::string(R"({"clips": {"x": {"normalize": false, "voices": [)") + v + "]}}}");
        float peak = 0;
        for (float x : synthesise(r)) {
            // Has to come before the peak: std::max(peak, x) keeps peak when x is NaN, so a broken
            // sample would otherwise go unnoticed.
            ASSERT_TRUE(std::isfinite(x)) << v;
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_GT(peak, 0.01f) << v;
        EXPECT_LT(peak, 8.0f) << v;
    }
}

// Loading files into the audio model.
class Library : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed to a loader.
        std::ofstream(path) << text;
        return path;
    }
    // Declared before audio, which is built from it.
    Trace trace;
    Audio audio{trace};
};

TEST_F(Library, AClipNameMayOnlyBeUsedOnce) {
    const std::string a = write("a_sounds.json", R"({"clips": {"moo": {"voices": [{"length": 0.1}]}}})");
    const std::string b = write("b_sounds.json", R"({"clips": {"oink": {"voices": [{"length": 0.1}]},
                                                                "moo": {"voices": [{"length": 0.1}]}}})");
    audio.loadLibrary(a);
    try {
        audio.loadLibrary(b);
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The error names the file being loaded first and the one that already holds the clip
        // last.
        EXPECT_EQ(std::string(e.what()), b + ": clips.moo: clip already defined in " + a);
    }
    // oink itself is fine and stands before the duplicate, yet it must not be kept: a file is
    // taken whole or not at all.
    EXPECT_EQ(audio.clip("oink"), nullptr) << "a failed file adds nothing";
    // Listing one file twice is the same mistake, since its names are then defined twice. A fresh
    // Audio keeps the clips loaded above out of it.
    EXPECT_THROW(Audio(trace).loadLibraries({a, a}), DataError);
}

TEST_F(Library, AFileThatCantBeReadSaysSo) {
    try {
        audio.loadLibrary("/nonexistent/sounds.json");
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The whole message is compared: a file that can't be opened has no field to name, so only
        // its path stands in front.
        EXPECT_EQ(std::string(e.what()), "/nonexistent/sounds.json: can't open the sound library");
    }
}

TEST_F(Library, ClipsKeepTheirAddressesAsMoreFilesLoad) {
    audio.loadLibrary(write("first.json", R"({"clips": {"moo": {"voices": [{"length": 0.1}]}}})"));
    const Clip* moo = audio.clip("moo");
    // These names sort on either side of moo, so a store that shifts its clips to make room would
    // move it. Code that was given a Clip pointer, such as a channel's setClip, counts on the
    // address staying put.
    audio.loadLibrary(write("second.json", R"({"clips": {"a": {"voices": [{}]}, "z": {"voices": [{}]}}})"));
    EXPECT_EQ(audio.clip("moo"), moo);
    EXPECT_EQ(audio.clipNames(), (std::vector<std::string>{"a", "moo", "z"}));
    EXPECT_EQ(audio.clip("nope"), nullptr);
}

// The game's own sounds: every clip a script, the HUD or the sound manager asks for exists,
// sounds, and stays in range; the music loops are of a sensible length.
TEST(GameSounds, TheShippedLibraryHoldsEveryClipTheGameNeeds) {
    Trace trace;
    Audio audio(trace);
    std::vector<std::string> files;
    // Sound libraries sit in sounds/ folders: the shared ones and each station's own.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(FH_SOURCE_DIR) + "/assets"))
        if (entry.path().extension() == ".json" && entry.path().parent_path().filename() == "sounds")
            files.push_back(entry.path().string());
    // Directory order isn't specified, so sorting makes the files load in the same order on every
    // machine.
    std::sort(files.begin(), files.end());
    audio.loadLibraries(files);

    for (const char* loop : {"menu_music", "level_music"}) {
        const Clip* c = audio.clip(loop);
        ASSERT_NE(c, nullptr) << loop;
        EXPECT_GE(c->seconds(), 20) << loop;
        EXPECT_LE(c->seconds(), 40) << loop;
    }
    std::vector<std::string> wanted = {"stage_clear", "level_clear", "level_failed"};
    // Sound array lengths per station, level by level, as the option scripts index them.
    const int lengths[5][5] = {
        {8, 8, 9, 9, 13}, {6, 8, 6, 7, 12}, {8, 6, 9, 5, 9}, {4, 7, 6, 5, 13}, {6, 4, 9, 5, 10}};
    // Rows are levels and columns stations, both counted from 1 in the names. Level 1, station 5
    // has 13 sounds, so it asks for L1S5_0 to L1S5_12.
    for (int level = 1; level <= 5; ++level)
        for (int station = 1; station <= 5; ++station)
            for (int i = 0; i < lengths[level - 1][station - 1]; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "L%dS%d_%d", level, station, i);
                wanted.push_back(name);
            }
    for (const std::string& name : wanted) {
        const Clip* c = audio.clip(name);
        // ASSERT, because the checks below read through the pointer.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_LE(c->seconds(), 8) << name << " runs on past any script's wait";
        float peak = 0;
        for (size_t i = 0; i < c->samples.size(); ++i) {
            const float x = c->samples[i];
            peak = std::max(peak, std::fabs(x));
        }
        // Existing isn't enough: a recipe that parses but makes next to no sound fails here by
        // name.
        EXPECT_GT(peak, 0.05f) << name << " is silent";
        EXPECT_LE(peak, 1.0f) << name;
    }
}

}  // namespace
}  // namespace fh::audio
