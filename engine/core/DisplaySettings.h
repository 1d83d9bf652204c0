#pragma once

namespace engine {

// The application's display settings that behaviours may change at run time; the window loop
// applies a change before its next frame. A world part, shared by every scene.
struct DisplaySettings {
    int vSyncCount = 1;  // 0: the loop is paced by the frame limiter, not the display's refresh
};

}  // namespace engine
