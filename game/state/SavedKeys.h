/*
 * Names the strings under which values are kept in the saved store, so that Mood and other callers
 * share one spelling. A value saved under one string is not found under another, so changing a
 * string here cuts the game off from what players have already saved.
 */
#pragma once

// Every key of the saved store, as the game writes them (case-sensitive; "Rate Seen" has a space).
namespace game::keys {

// Read as an int by Mood; the progress functions act on modes 1, 2 and 3.
inline constexpr const char* kMood = "mood";
inline constexpr const char* kUnlocked = "Unlocked";
inline constexpr const char* kUnlocked1 = "Unlocked1";
inline constexpr const char* kUnlocked2 = "Unlocked2";
inline constexpr const char* kScore = "Score";
inline constexpr const char* kSelectedHorse = "SelectedHorse";
inline constexpr const char* kSelectedHorse0 = "SelectedHorse0";
inline constexpr const char* kSelectedHorse1 = "SelectedHorse1";
inline constexpr const char* kSelectedHorse2 = "SelectedHorse2";
inline constexpr const char* kSelectedHorse3 = "SelectedHorse3";
inline constexpr const char* kSelectedHorse4 = "SelectedHorse4";
inline constexpr const char* kRobot = "Robot";
inline constexpr const char* kRateSeen = "Rate Seen";
inline constexpr const char* kBreak = "Break";
inline constexpr const char* kLevelOpen = "LevelOpen";
inline constexpr const char* kInventoryStoredToLoad = "InventoryStoredToLoad";
inline constexpr const char* kCash = "Cash";

}  // namespace game::keys
