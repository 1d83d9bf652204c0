#pragma once

#include <string>
#include <vector>

#include "engine/input/InputMap.h"

namespace engine {
class World;
}

namespace game {

// The camera's up and down (the second stick's vertical), which "invert camera" flips.
inline constexpr const char* kLookVertical = "Vertical2";

// The game's named axes and buttons with the keys, mouse buttons and pad inputs they have out
// of the box: WASD and the arrows on "Horizontal"/"Vertical" with the left stick and the pad's
// cross, a right-button mouse drag and the right stick on "Horizontal2"/"Vertical2" (the right
// button does nothing else), and the buttons the game's characters and menus ask for, "Submit"
// and "Cancel" being the ones that act on a modal panel. Saved remappings start from these.
engine::InputMap DefaultBindings();

// Gives the world's input the game's default bindings (tests, tools; the program applies the
// player's saved ones through the settings).
void InstallBindings(engine::World& world);

// What one form of the robot (or the menus) reads, for the controls screen and --help.
struct FormNames {
    std::string form;                // "robot (walking)"
    std::vector<std::string> names;  // the axes and buttons it reads, in the map's names
};
const std::vector<FormNames>& ControlsByForm();

// Each form's controls with what works them in `map`, one "  Name  keys; pad" line per name
// under a line naming the form.
std::string DescribeControls(const engine::InputMap& map);

}  // namespace game
