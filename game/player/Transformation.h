#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Codec.h"
#include "engine/packages/FreeLookCam.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/TransformableAISpawner.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// One shape the walking robot can take: its controls, its camera, the object and the point the
// camera follows.
struct Transformed {
    engine::Ref<engine::GameObject> Controls;
    engine::Ref<engine::Component> Cam;
    engine::Ref<engine::GameObject> TransformedObj;
    engine::Ref<engine::Transform> Pivot;
};

// The second way to change shape: swaps the walking robot for the generic transforming model,
// and once its animation has played through puts the chosen shape (or the robot, going back)
// in its place. Each completed change points the AI robot spawner and the police spawner at
// the new shape.
class Transformation : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Transform> CameraPivot;
    engine::Ref<engine::FreeLookCam> RoboCam;
    engine::Ref<engine::GameObject> Robot;
    engine::Ref<engine::GameObject> GenericObj;
    engine::Ref<engine::Animator> GenericAnim;
    engine::Ref<engine::Transform> GenericHead;
    engine::Ref<engine::Transform> RobotHead;
    engine::List<Transformed> TransformedList;
    engine::Ref<engine::GameObject> Controls;            // may be absent
    engine::Ref<TransformableAISpawner> AISpawnerRobot;  // skipped when unset
    engine::Ref<PoliceAISpawner> AiSpawnerPolice;        // skipped when unset
    bool TransformingBack = false;
    int currentId = 0;

    void TransformRobot(int id);
    void TransFormBack();
    void TransformIt();
    void Start() override;
    void Update() override;

private:
    engine::Sequence TransformIt_C();
    void Retarget(engine::GameObject& target);
};

}  // namespace game

namespace engine {

// A shape as scene data: {"Controls": path, "Cam": path, "TransformedObj": path, "Pivot": path}.
template <>
struct Codec<game::Transformed> {
    static constexpr bool kHasRefs = true;
    static std::string TypeName() { return "Transformed"; }
    static void Load(game::Transformed& f, const json::Value& v, LoadContext& ctx);
    static void Remap(game::Transformed& f, const RemapTable& table);
};

}  // namespace engine
