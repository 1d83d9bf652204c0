#pragma once

// The scenes of the game in build order. The level's buttons load scenes by build index, not by
// name, so that they lead to the screens around whichever level scene is playing; the order here
// must stay that of the build list, or the buttons lead elsewhere.
namespace game::scenes {

inline constexpr int kSplash = 0;
inline constexpr int kMainMenu = 1;  // also the game-mode and level selection
inline constexpr int kRobotSelection = 2;
inline constexpr int kFirstLevel = 3;
inline constexpr int kLastLevel = 4;

// Steps back from a level scene: the level-complete panel's next-level button goes to the robot
// selection (the next level already set), its main-menu button to the main menu.
inline constexpr int kBackToRobotSelection = kRobotSelection - kFirstLevel;
inline constexpr int kBackToMainMenu = kMainMenu - kFirstLevel;
inline constexpr int kSameScene = 0;

}  // namespace game::scenes
