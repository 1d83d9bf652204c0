/*
 * Turns pointer edges on the widgets into one held state, kept as a set of pointer ids. Only the
 * empty to non-empty change and its reverse run a list and then publish to the input.
 */
#include "engine/ui/OnScreenButton.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"

namespace engine {

void OnScreenButton::Bind(ClassRegistry& registry) {
    Class<OnScreenButton>(registry, "OnScreenButton")
        .Field("buttonName", &OnScreenButton::buttonName)
        .Field("onPress", &OnScreenButton::onPress)
        .Field("onRelease", &OnScreenButton::onRelease);
}

void OnScreenButton::OnDisable() {
    if (pointers_.empty()) return;
    // Cleared before the list runs, so held() is already false for whatever the list calls.
    pointers_.clear();
    // The input outlives the scene; what the release list would call goes with it.
    if (!gameObject().scene().unloading()) onRelease.Invoke(world());
    Publish(false);
}

void OnScreenButton::OnPointerDown(const PointerEventData& event) {
    const bool first = pointers_.empty();
    pointers_.insert(event.pointerId);
    if (!first) return;
    onPress.Invoke(world());
    Publish(true);
}

void OnScreenButton::OnPointerUp(const PointerEventData& event) {
    // A pointer that never went down here erases nothing and is ignored; with two fingers down,
    // the first lift changes nothing.
    if (pointers_.erase(event.pointerId) == 0 || !pointers_.empty()) return;
    onRelease.Invoke(world());
    Publish(false);
}

void OnScreenButton::Publish(bool down) {
    auto* input = world().Find<Input>();
    if (!input || buttonName.empty()) return;
    // The source is obtained once and reused, so a release names the same source as its press.
    if (source_ < 0) source_ = input->NewControlSource();
    input->SetVirtualButton(buttonName, down, source_);
}

}  // namespace engine
