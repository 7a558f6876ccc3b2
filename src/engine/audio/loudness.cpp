#include "engine/audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio.h"

namespace fh::audio {
namespace {

constexpr double kSpanSeconds = 3;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x) {  // transposed direct form II
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting of loudness meters at 48 kHz: a high shelf for the head, then a high-pass.
Biquad kShelf() { return {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585}; }
Biquad kHighPass() { return {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}; }

double lufs(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); }

}  // namespace

std::vector<float> repeatedForLoudness(const std::vector<float>& samples) {
    std::vector<float> out;
    if (samples.empty()) return out;
    const size_t want = std::max(samples.size(), static_cast<size_t>(kSpanSeconds * kSampleRate));
    out.reserve(want + samples.size());
    while (out.size() < want) out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

namespace {

// The loudness of the `n` samples that `sample(k)` gives: a tune's is measured on the middle
// of its channels, which is never laid out in a buffer of its own.
template <class Sample>
double loudnessOf(size_t n, Sample sample) {
    if (n == 0) return -std::numeric_limits<double>::infinity();
    // The clip played round and round, as repeatedForLoudness lays it out, without the copy.
    const size_t length = std::max(n, static_cast<size_t>(kSpanSeconds * kSampleRate));
    const size_t total = (length + n - 1) / n * n;
    constexpr size_t kHop = kSampleRate / 10;  // blocks of four hops
    const size_t hops = total / kHop;
    if (hops < 4) return -std::numeric_limits<double>::infinity();
    std::vector<double> hopEnergy(hops, 0.0);
    Biquad shelf = kShelf(), hp = kHighPass();
    for (size_t h = 0; h < hops; ++h)
        for (size_t i = h * kHop, k = i % n; i < (h + 1) * kHop; ++i, k = k + 1 == n ? 0 : k + 1) {
            const double y = hp.step(shelf.step(sample(k)));
            hopEnergy[h] += y * y;
        }
    std::vector<double> blocks;
    for (size_t h = 0; h + 4 <= hops; ++h)
        blocks.push_back((hopEnergy[h] + hopEnergy[h + 1] + hopEnergy[h + 2] + hopEnergy[h + 3]) / (4.0 * kHop));
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t counted = 0;
        for (double b : blocks)
            if (b > 0 && lufs(b) > gate) {
                sum += b;
                ++counted;
            }
        return counted ? sum / static_cast<double>(counted) : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -std::numeric_limits<double>::infinity();
    const double relative = gatedMean(lufs(absolute) - 10);
    return relative > 0 ? lufs(relative) : -std::numeric_limits<double>::infinity();
}

}  // namespace

double estimateLoudness(const std::vector<float>& samples) {
    return loudnessOf(samples.size(), [&](size_t k) { return samples[k]; });
}

namespace {

void fadeOut(std::vector<float>& s) {
    const size_t n = std::min(s.size(), static_cast<size_t>(kSampleRate / 200));  // 5 ms
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i + 1) / static_cast<double>(n);
        s[s.size() - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(3.14159265358979323846 * t));
    }
}

// Peaks over the knee bend smoothly towards the ceiling and never reach it.
bool bendPeaks(std::vector<float>& s) {
    constexpr float kKnee = 0.6f;
    constexpr float kRoom = kClipCeiling - kKnee;
    bool bent = false;
    for (float& v : s) {
        const float a = std::fabs(v);
        if (a <= kKnee) continue;
        const float b = kKnee + kRoom * std::tanh((a - kKnee) / kRoom);
        v = v < 0 ? -b : b;
        bent = true;
    }
    return bent;
}

void scale(std::vector<float>& s, double gain) {
    for (float& v : s) v = static_cast<float>(v * gain);
}

}  // namespace

void masterStereo(std::vector<float>& left, std::vector<float>& right, double targetLufs, bool loops) {
    if (left.empty()) return;
    if (!loops) {
        fadeOut(left);
        fadeOut(right);
    }
    for (int round = 0; round < 3; ++round) {
        const double now = loudnessOf(left.size(), [&](size_t k) { return 0.5f * (left[k] + right[k]); });
        if (!std::isfinite(now)) return;
        if (round > 0 && std::fabs(targetLufs - now) < 0.05) break;
        const double gain = std::pow(10.0, (targetLufs - now) / 20);
        scale(left, gain);
        scale(right, gain);
        const bool bentLeft = bendPeaks(left);
        if (!(bendPeaks(right) || bentLeft)) break;  // nothing bent: right on the target
    }
}

void master(std::vector<float>& s, double targetLufs, bool loops) {
    if (s.empty()) return;
    if (!loops) fadeOut(s);
    // Bending the peaks takes a little loudness away from a spiky clip: a second round
    // gives it back, and the bend keeps the peaks under the ceiling again.
    for (int round = 0; round < 3; ++round) {
        const double now = estimateLoudness(s);
        if (!std::isfinite(now)) return;
        const double gain = std::pow(10.0, (targetLufs - now) / 20);
        if (round > 0 && std::fabs(targetLufs - now) < 0.05) break;
        scale(s, gain);
        if (!bendPeaks(s)) break;  // nothing bent: right on the target
    }
}

}  // namespace fh::audio
