#pragma once

#include <set>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/data/CallList.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// A button on the screen that is read like a key: the named button `buttonName` is held while
// any pointer that went down on its widgets stays down (each touch tracked by its id, so a
// thumb can hold it while the other works a joystick), and is pressed and released in the
// frames after those edges, as Input::GetButtonDown and GetButtonUp report them. The same edges
// run `onPress` (when the first pointer goes down) and `onRelease` (when the last one comes up),
// in the frame the widgets hear them; an empty `buttonName` only runs the lists. Switching the
// object off lets go, and runs `onRelease` if it was held, unless its scene is being unloaded
// (what the list calls goes with it).
class OnScreenButton : public Component, public PointerHandler {
public:
    static void Bind(ClassRegistry& registry);

    std::string buttonName = "Jump";
    CallList onPress;
    CallList onRelease;

    bool held() const { return !pointers_.empty(); }

    void OnDisable() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    void Publish(bool down);

    std::set<int> pointers_;  // the pointers holding it
    int source_ = -1;         // this button's source in the input; -1 until it first publishes
};

}  // namespace engine
