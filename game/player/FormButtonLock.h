#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// A form button that shows the controller's lock hint until a level of the game mode: from
// level `openFromLevel` of the saved mode on, its calls of "locktext" become calls of
// "start_transformationto_Obj" with the same form, so the button changes form instead.
class FormButtonLock : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Button> button;
    int openFromLevel = 2;  // level of the game mode, 1-10

    void Start() override;
};

}  // namespace game
