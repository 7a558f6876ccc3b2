// Routine stepping; the engine decides when a pending wait has elapsed.
#include "platform/routine.h"

namespace fh {

bool Routine::advance() {
    if (finished()) return false;
    const RoutineStep& step = steps_[next_++];
    if (step.run) step.run();
    if (!step.hasWait) {
        next_ = steps_.size();
        return false;
    }
    current_ = step.wait;
    return true;
}

}  // namespace fh
