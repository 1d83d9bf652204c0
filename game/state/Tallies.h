#pragma once

namespace game {

// Counts that a lower game folder adds to while a higher one owns them. The owning classes name
// them as their own class-wide fields (references to these), so the folder below reaches the
// count without including the class above it.
struct Tallies {
    Tallies() = delete;

    inline static int civilliansKilled = 0;  // PlayersHolder::civilliansKilled; city adds to it
    inline static int carshitcount = 0;  // RO888RoboTransformControler::carshitcount; enemies add
    inline static int score = 0;  // HorseSelection::score, the points bank; the level sets it
};

}  // namespace game
