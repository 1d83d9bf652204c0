#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// A short line on screen for what a button could not do ("not enough points", "no browser"),
// so that no press goes without an answer. It shows over the screen's panels for `seconds` of
// real time (the game may be frozen) and then hides again.
class PlayerNotice : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static engine::Ref<PlayerNotice> instance;  // the front-end screen's notice
    engine::Ref<engine::GameObject> panel;      // shown while a notice is up
    engine::Ref<engine::Text> label;            // the notice's line, inside the panel
    float seconds = 3;                          // how long a notice stays, > 0

    void Awake() override;
    void Show(const std::string& message);
    // Shows `message` on the live screen's notice; only the log hears it where there is none.
    static void Tell(engine::World& world, const std::string& message);

private:
    engine::Sequence HideLater(double after);
};

}  // namespace game
