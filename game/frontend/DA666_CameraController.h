#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

// A showcase camera that glides between viewpoints, one per robot body on display; next and
// previous step through them and select saves the body in view under "Robot".
class DA666_CameraController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();

    // Seconds from a selection to the loading of the following screen.
    static constexpr float kSelectedDelay = 10;

    engine::List<engine::Ref<engine::Transform>> views;  // at least 3: previous wraps to 2
    float transitionSpeed = 0;                           // fraction of the way per second, >= 0
    engine::Ref<engine::Transform> currentView;
    engine::Ref<engine::GameObject> Playbtn;
    engine::List<engine::Ref<engine::Animator>> _player;
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Slider> myslider;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::GameObject> loading;
    bool mslider = false;

    static engine::Ref<DA666_CameraController> instance;
    static int count;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void next();
    void previous();
    void Selected();
    void load123();
};

}  // namespace game
