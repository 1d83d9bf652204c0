#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/data/CallList.h"

namespace engine {

// Runs call lists on the edges of a named button of the input (a key, a mouse or pad button,
// an on-screen button: every source of the name counts): `onPress` in the frame the input
// reports it pressed, `onRelease` in the frame it reports it released. A release runs only
// after a press this component ran; switching it off while the button is held runs
// `onRelease`, so a hold never outlives the object that started it (except while its scene is
// being unloaded: what the list calls goes with it).
class ButtonCalls : public Component {
public:
    static void Bind(ClassRegistry& registry);

    std::string buttonName;
    CallList onPress;
    CallList onRelease;

    bool held() const { return held_; }

    void Update() override;
    void OnDisable() override;

private:
    bool held_ = false;  // onPress ran and onRelease has not yet
};

}  // namespace engine
