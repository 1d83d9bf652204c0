/*
 * Builds a script whose events stay sorted by frame whatever order they are added in.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

InputScript& InputScript::At(long long frame, InputEvent event) {
    if (frame < 1) {
        throw std::invalid_argument("input script: frame " + std::to_string(frame) +
                                    " is before the first frame (1)");
    }
    // upper_bound lands past equal frames: adding 3 to frames 1, 3, 7 puts it just before the 7.
    auto after =
        std::upper_bound(events_.begin(), events_.end(), frame,
                         [](long long f, const TimedInputEvent& e) { return f < e.frame; });
    events_.insert(after, TimedInputEvent{frame, std::move(event)});
    return *this;
}

}  // namespace engine
