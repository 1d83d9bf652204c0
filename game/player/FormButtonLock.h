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
// "start_transformationto_Obj" with the same form, so the button changes form instead. Until
// then it looks locked before it is pressed: its images and texts are greyed.
class FormButtonLock : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Button> button;
    int openFromLevel = 2;  // level of the game mode, 1-10

    // How much of a locked button's colour is kept (the rest goes to grey); its opacity stays.
    static constexpr float kLockedColour = 0.25f;

    void Start() override;
};

}  // namespace game
