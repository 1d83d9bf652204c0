#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// Button targets that switch the menu's panels: the play button opens the game-mode panel, a
// game-mode button its level grid, a back button the panel before.
class MenuPanels : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void Show(engine::GameObject* panel);
    void Hide(engine::GameObject* panel);
};

}  // namespace game
