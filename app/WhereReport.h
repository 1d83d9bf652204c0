#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// For window tests that steer the robot by what the game reports (the robot turns too fast on
// its keys for timed presses): under --verbose, every half second of play a debug line gives
// the live player form's place and heading and the nearest car it could pick up.
class WhereReport {
public:
    static constexpr float kEverySeconds = 0.5f;

    // Called once a frame with the frame's real time; writes a line when one is due.
    void Step(engine::World& world, float seconds);
    // The line as it is written: "where: robot "robot" at (x, y, z) heading H; nearest car
    // "Parked 2" at (x, y, z); holding "Parked 2"" (heading in degrees, 0 along +z, 90 along
    // +x; the holding part while the hand has a car); empty without a live player.
    static std::string Line(engine::World& world);

private:
    float sinceLine_ = kEverySeconds;  // the first frame reports at once
};

}  // namespace app
