#pragma once

// The renderer draws the mesh library's primitive shapes.
#include "engine/mesh/Primitives.h"
