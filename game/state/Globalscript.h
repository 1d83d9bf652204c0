#pragma once

namespace engine {
class Store;
}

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

    // Puts every field back to its value at app start (tests use it to play a restart).
    static void ResetForNewRun();
};

// Seeds the run's point totals from the saved balance once at app start, so that what a won
// level stores under "Score" is the earlier balance plus the points earned since, in every game
// mode, and a purchase spends from the same total.
void SeedRunFromSavedBalance(const engine::Store& store);

}  // namespace game
