#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

class World;
class UISystem;

// Canvas, RectTransform, Text, Image, Button and Slider (and their abstract base Graphic), so
// scene data can name them.
void RegisterUIClasses(ClassRegistry& registry);

// Adds the UISystem and the Overlay to `world`, once; install before loading scenes with
// widgets (canvases already awake are picked up too).
UISystem& InstallUI(World& world);

}  // namespace engine
