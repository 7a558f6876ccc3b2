/*
 * Hands out job indices from one atomic counter, so a thread with short jobs simply takes more of
 * them. A thrown exception waits in the slot of its own index until the helpers are joined, then
 * the lowest filled slot is rethrown.
 */
#include "engine/base/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace fh {

void sideBySide(size_t count, size_t threads, const std::function<void(size_t)>& job) {
    std::vector<std::exception_ptr> faults(count);
    std::atomic<size_t> next{0};
    std::atomic<size_t> firstFault{count};  // no job past a failed one need run
    auto share = [&] {
        for (size_t k = next++; k < count; k = next++) {
            // With job 5 failed, 6 is skipped but 3 must still run, as it may hold the lower
            // exception.
            if (k > firstFault.load(std::memory_order_relaxed)) continue;
            try {
                job(k);
            } catch (...) {
                faults[k] = std::current_exception();
                size_t seen = firstFault.load(std::memory_order_relaxed);
                // Only ever lowers the mark: a failed exchange reloads `seen`, and the loop ends
                // once that is not above k.
                while (k < seen && !firstFault.compare_exchange_weak(seen, k, std::memory_order_relaxed)) {
                }
            }
        }
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < std::min(threads, count); ++i) {
        try {
            helpers.emplace_back(share);
        } catch (const std::system_error&) {
            break;  // no more threads: the ones started, and this one, do the rest
        }
    }
    share();
    for (std::thread& t : helpers) t.join();
    for (std::exception_ptr& fault : faults)
        if (fault) std::rethrow_exception(fault);
}

size_t usableProcessors() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<size_t>(CPU_COUNT(&allowed));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// One processor gives 0, which the clamp lifts to 1; `cap` must be at least 1.
size_t readingThreads(size_t cap) { return std::clamp<size_t>(usableProcessors() - 1, 1, cap); }

}  // namespace fh
