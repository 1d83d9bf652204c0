#pragma once

namespace game {

// The run's cross-scene state: kept for the life of the app, lost when it quits. Behaviours read
// and write the fields directly.
class Globalscript {
public:
    Globalscript() = delete;

    static float Score;  // this run's points, on top of the saved balance it was seeded with
    static float Score1;
    static float Score2;  // read for the game-mode-3 score text; nothing adds to it
    static int currentscore;
    static int currentscore1;
    static int currentscore2;
    static int currentlevel;   // game mode 1, 1 to 10 (11 after the tenth is won)
    static int currentlevel1;  // game mode 2
    static int currentlevel2;  // game mode 3
    static bool PurchasedPlayer1;
    static bool PurchasedPlayer2;
    static bool PurchasedPlayer3;
    static bool PurchasedPlayer4;
    static bool Civilliansound;  // shared one-shot trigger of a civilian's call for help
    static bool IsLive;

    // Puts every field back to its value at app start.
    static void ResetClassState();
};

}  // namespace game
