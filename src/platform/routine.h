// A resumable list of steps. Each step runs its actions within one frame and
// yields a wait in game-time seconds; the last step has no wait.
#pragma once
#include <functional>
#include <vector>

namespace fh {

struct RoutineStep {
    std::function<void()> run;
    float wait = 0;
    bool hasWait = false;   ///< false only for the last step
};

class Routine {
public:
    Routine() = default;
    explicit Routine(std::vector<RoutineStep> steps) : steps_(std::move(steps)) {}

    /// Runs the next step. True while a wait is pending (see current()); false once
    /// the last step has run. A finished routine stays finished and answers false.
    bool advance();
    /// The wait yielded by the last step, in game-time seconds.
    float current() const { return current_; }
    bool finished() const { return next_ >= steps_.size(); }

private:
    std::vector<RoutineStep> steps_;
    size_t next_ = 0;
    float current_ = 0;
};

}  // namespace fh
