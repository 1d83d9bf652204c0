#pragma once

#include "engine/core/Component.h"

namespace engine {

// A panel that holds the player's attention (pause, level complete, a dialog): while its object
// is active, it draws over every canvas, widgets of canvases above its own are not drawn, and
// only its own widgets take the pointer. Of several, the one drawn last rules.
class ModalPanel : public Component {};

}  // namespace engine
