#pragma once

#include "app/Options.h"

namespace app {

// Plays in a window until it is closed, the game quits, SIGINT or SIGTERM arrives, or the
// frames asked for have run (then the screenshot asked for is saved). Returns the exit code:
// 2 with a one-line message naming --headless when no window can be opened.
int RunWindow(const Options& options);

}  // namespace app
