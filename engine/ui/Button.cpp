/*
 * Passes a click on to the list only while the button is usable.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke(world());
}

}  // namespace engine
