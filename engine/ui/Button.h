#pragma once

#include "engine/core/Component.h"
#include "engine/data/CallList.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Clicked when the pointer goes down and comes up on it (or on widgets inside it) while it is
// interactable; a click runs `onClick`: the scene data's calls, then the listeners code added
// through onClick.AddListener.
class Button : public Component, public PointerHandler {
public:
    CallList onClick;
    bool interactable = true;

    // Runs onClick when the button is interactable, enabled and active. The UI system calls it
    // for a completed click; code may call it to press the button itself.
    void Click();
};

}  // namespace engine
