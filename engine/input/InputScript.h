#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

struct TimedInputEvent {
    long long frame = 1;  // the frame whose updates see it first; 1 is the first frame played
    InputEvent event;

    friend bool operator==(const TimedInputEvent&, const TimedInputEvent&) = default;
};

// Input events by frame, for tests and replays. Frame 1 is the first frame stepped after the
// script starts playing (Input::Play); events of one frame keep the order they were given in.
class InputScript {
public:
    // Throws std::invalid_argument for a frame below 1.
    InputScript& At(long long frame, InputEvent event);

    const std::vector<TimedInputEvent>& events() const { return events_; }
    // The last frame that has an event; 0 for an empty script.
    long long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

private:
    std::vector<TimedInputEvent> events_;  // by frame, then in the order given
};

}  // namespace engine
