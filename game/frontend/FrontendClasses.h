#pragma once

namespace game {

// Returns the class-wide fields of the front end's behaviours to their values at app start.
// (The front end has no scene behaviour to register yet: the robot selection screen only
// declares its points bank.)
void ResetFrontendClassState();

}  // namespace game
