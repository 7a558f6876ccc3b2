// How loud a clip sounds, and the steps that bring every clip to the game's level: the
// loudness set to its kind's target, the peaks kept under -1 dBFS. (The synthesiser takes
// each voice's DC out as it renders it.)
#pragma once
#include <vector>

namespace fh::audio {

/// Where clips land (LUFS): every effect and jingle at one level, the looping music
/// 7 LU under it so effects stand out over it.
constexpr double kEffectLoudness = -20;
constexpr double kMusicLoudness = -27;
/// The highest sample a clip may hold: -1.5 dBFS, under the -1 dBFS a clip must keep to.
constexpr float kClipCeiling = 0.84f;

/// A clip's loudness as a player hears it played once, or round and round for a loop:
/// the clip repeated end to end to at least loudnessSpan() seconds, K-weighted and gated
/// (400 ms blocks, 100 ms apart, -70 LUFS absolute and -10 LU relative gates), in LUFS.
/// Silence gives -inf.
double estimateLoudness(const std::vector<float>& samples);
/// The clip repeated as estimateLoudness measures it (for checking it with another meter).
std::vector<float> repeatedForLoudness(const std::vector<float>& samples);

/// Brings the clip to `targetLufs` and bends any peak above kClipCeiling under it; silence
/// stays exact silence. A one-shot ends in a 5 ms fade, so a clip cut short by its
/// "seconds" does not end in a step; a loop is left whole so its seam stays seamless.
void master(std::vector<float>& samples, double targetLufs, bool loops);
/// The same for a stereo clip, measured on the middle of its two sides.
void masterStereo(std::vector<float>& left, std::vector<float>& right, double targetLufs, bool loops);

}  // namespace fh::audio
