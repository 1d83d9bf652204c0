#include "engine/ui/ButtonCalls.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"

namespace engine {

void ButtonCalls::Bind(ClassRegistry& registry) {
    Class<ButtonCalls>(registry, "ButtonCalls")
        .Field("buttonName", &ButtonCalls::buttonName)
        .Field("onPress", &ButtonCalls::onPress)
        .Field("onRelease", &ButtonCalls::onRelease);
}

void ButtonCalls::Update() {
    auto* input = world().Find<Input>();
    if (!input) return;
    // A press and a release within one frame are both reported in the next: press first.
    if (input->GetButtonDown(buttonName)) {
        held_ = true;
        onPress.Invoke(world());
    }
    // A name that stops reading held without an up (a modal panel came up over the level and
    // holds the input) is let go too, so a hold never runs on under the panel.
    if (held_ && (input->GetButtonUp(buttonName) || !input->GetButton(buttonName))) {
        held_ = false;
        onRelease.Invoke(world());
    }
}

void ButtonCalls::OnDisable() {
    if (!held_) return;
    held_ = false;
    // What the release list would call goes with the scene.
    if (gameObject().scene().unloading()) return;
    onRelease.Invoke(world());
}

}  // namespace engine
