// What both benchmarks measure with: thread CPU time, a backend wrapper that adds up the
// time spent drawing and mixing, and the median and 99th percentile of per-frame times.
#pragma once
#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backends/backend.h"

namespace fh::bench {

inline double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/// Forwards to the real backend and keeps the CPU time its render and audio took.
class TimedBackend : public Backend {
public:
    explicit TimedBackend(Backend& inner) : inner_(inner) {}
    void poll(InputEvents& input, Camera& camera) override { inner_.poll(input, camera); }
    void render(const DrawList& list, const Camera& camera) override {
        double start = cpuSeconds();
        inner_.render(list, camera);
        renderSeconds += cpuSeconds() - start;
        ++rendered;
    }
    void feedAudio(Audio& audio) override {
        double start = cpuSeconds();
        inner_.feedAudio(audio);
        renderSeconds += cpuSeconds() - start;
    }
    bool screenshot(const std::string& file) override { return inner_.screenshot(file); }
    double now() override { return inner_.now(); }
    double renderSeconds = 0;
    long rendered = 0;

private:
    Backend& inner_;
};

/// Per-frame figures in milliseconds.
struct Figures {
    double median = 0, p99 = 0;
};

/// Nearest-rank median and 99th percentile of per-frame times given in seconds.
inline Figures figures(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    auto at = [&v](double q) {
        return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * v.size())) - 1)];
    };
    return {at(0.5) * 1000, at(0.99) * 1000};
}

}  // namespace fh::bench
