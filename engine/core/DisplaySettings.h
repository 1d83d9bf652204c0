#pragma once

namespace engine {

// The application's display settings that behaviours may change at run time; the window loop
// applies a change before its next frame. A world part, shared by every scene.
struct DisplaySettings {
    int vSyncCount = 1;  // 0: the loop is paced by the frame limiter, not the display's refresh
    // Frames per second at most while vSyncCount is 0; 0: no limit; -1: the program's own cap.
    int targetFrameRate = -1;
    // The 3D picture's resolution against the window's, 0.25 to 1; the interface stays sharp.
    float renderScale = 1;
    // The window: fullscreen on the whole display, else a window of this size (window units).
    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool showFrameTime = false;  // the frame-time readout in a corner
    // Share of the particles that emitters send out, 0.1 to 1; below 1 the sky also leaves out
    // its clouds. Quality "low" lowers it.
    float effectsDetail = 1;
    // Round shapes are drawn at the coarsest level whose outline stays within this many pixels
    // of the true one, 1 to 8. Quality "low" raises it.
    float outlineTolerance = 1;
    // Things whose bounding sphere looks smaller than this many pixels across are not drawn,
    // 0 to 8; 0 draws everything in view. Quality "low" raises it.
    float smallestOnScreen = 0;
};

}  // namespace engine
