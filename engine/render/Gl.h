#pragma once

// The one place the GL headers come from: desktop GL 3.3 through libepoxy, and in the browser
// WebGL 2 through emscripten's GLES 3 headers. The renderer uses only what both offer.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
