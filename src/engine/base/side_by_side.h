// Independent jobs shared out over a few threads, with an outcome that never depends on
// which thread ran what.
#pragma once
#include <cstddef>
#include <functional>

namespace fh {

/// Runs job(0) .. job(count - 1) over at most `threads` threads, this one among them, and
/// returns once every job is done. Jobs must not touch each other's results. When jobs
/// throw, what the lowest of them threw is thrown again: what doing them one after another
/// would have met first; jobs after a failed one may then be skipped. Where no thread can be
/// started (a browser build without them) this thread does them all in turn.
void sideBySide(size_t count, size_t threads, const std::function<void(size_t)>& job);

/// The processors this process may run on: a container or `taskset` may give it fewer
/// than the machine has, and more threads than those only wait for each other.
size_t usableProcessors();

/// A number of threads for reading the game's data: the processors less one, at most `cap`.
size_t readingThreads(size_t cap);

}  // namespace fh
