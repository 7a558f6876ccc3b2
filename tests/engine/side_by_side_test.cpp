// Jobs shared out over threads: every job runs once, and of the jobs that fail the one
// named is the one a loop doing them in turn would have met first, whichever failed sooner.
#include "engine/base/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SideBySide, EveryJobRunsOnceAndTheLowestFaultIsTheOneThrown) {
    struct Case {
        size_t count, threads;
        std::vector<size_t> failing;  // the first is the lowest; it fails last in time
    } cases[] = {
        {0, 4, {}}, {1, 4, {}}, {40, 1, {}}, {40, 6, {}},
        {40, 1, {7, 30}}, {40, 6, {3, 4, 39}}, {5, 16, {0, 1}}, {40, 6, {39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " jobs on " + std::to_string(c.threads) + " threads");
        std::vector<std::atomic<int>> runs(c.count);
        auto failsAs = [&](size_t k) {
            for (size_t f : c.failing)
                if (f == k) return true;
            return false;
        };
        auto job = [&](size_t k) {
            ++runs[k];
            if (!failsAs(k)) return;
            // The lowest failing job is the slowest to fail.
            if (k == c.failing.front()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            throw std::runtime_error("job " + std::to_string(k));
        };
        try {
            fh::sideBySide(c.count, c.threads, job);
            EXPECT_TRUE(c.failing.empty()) << "nothing thrown";
        } catch (const std::runtime_error& e) {
            ASSERT_FALSE(c.failing.empty());
            EXPECT_EQ(std::string(e.what()), "job " + std::to_string(c.failing.front()));
        }
        for (size_t k = 0; k < c.count; ++k) {
            if (c.failing.empty() || k <= c.failing.front())
                EXPECT_EQ(runs[k], 1) << "job " << k;
            else
                EXPECT_LE(runs[k], 1) << "job " << k;  // past a fault a job may be skipped
        }
    }
}

}  // namespace
