#pragma once

namespace engine {
class Store;
}

namespace game {

// Starts a run: every class-wide field back to its value at app start, then the run's point
// totals seeded from the saved balance of `store`. The app calls it once its store is open;
// a test world calls it for each new world (a restart of the app).
void StartRun(const engine::Store& store);

// Seeds the run's point totals from the saved balance, so that what a won level stores under
// "Score" is the earlier balance plus the points earned since, in every game mode, and a
// purchase spends from the same total. A negative balance counts as 0.
void SeedRunFromSavedBalance(const engine::Store& store);

}  // namespace game
