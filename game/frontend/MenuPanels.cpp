/*
 * Switches the panel a button passes in on or off; no current panel is remembered, so changing
 * screens takes a Hide and a Show.
 */
#include "game/frontend/MenuPanels.h"

#include "engine/core/Errors.h"
#include "engine/data/Reflect.h"

namespace game {

namespace {
// Turns a null argument into a MissingReference error before SetActive is called on it.
engine::GameObject& Panel(engine::GameObject* panel) {
    if (!panel) throw engine::MissingReference("no panel given to switch");
    return *panel;
}
}  // namespace

void MenuPanels::Show(engine::GameObject* panel) {
    Panel(panel).SetActive(true);
}

void MenuPanels::Hide(engine::GameObject* panel) {
    Panel(panel).SetActive(false);
}

void MenuPanels::Bind(engine::ClassRegistry& r) {
    engine::Class<MenuPanels>(r, "MenuPanels")
        .Method("Show", &MenuPanels::Show)
        .Method("Hide", &MenuPanels::Hide);
}

}  // namespace game
