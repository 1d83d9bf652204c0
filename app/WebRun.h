#pragma once

#include "app/Options.h"

namespace app {

// The browser build's window run: opens the game on the page's canvas and hands the per-frame
// step to the page's animation frames, then returns at once (a page cannot block). Returns
// an exit code only when the game could not start.
int RunInBrowser(const Options& options);

}  // namespace app
