/*
 * Changes the walking robot into a shape and back by way of a generic animated model.
 * TransformRobot or TransFormBack starts a change, which shows the model in place of the old form
 * and sets TransformingBack to tell Update the direction. Update waits for the model's animation
 * to play through, hides the model, shows the new form where it stood and hands the camera and the
 * AI spawners over to it. currentId carries the chosen shape from TransformRobot through to the
 * way back, so it must stay a valid index into TransformedList.
 */
#include "game/player/Transformation.h"

#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/player/MyThirdPersonUserControl.h"

namespace engine {

void Codec<game::Transformed>::Load(game::Transformed& f, const json::Value& v, LoadContext& ctx) {
    detail::Expect(v.IsObject(), v, ctx, "an object with Controls, Cam, TransformedObj, Pivot");
    // Keys may come in any order and a missing one leaves its field as it was, while an unknown
    // one goes to ctx.Fail.
    for (const auto& [key, value] : v.members) {
        if (key == "Controls") {
            Codec<Ref<GameObject>>::Load(f.Controls, value, ctx);
        } else if (key == "Cam") {
            Codec<Ref<Component>>::Load(f.Cam, value, ctx);
        } else if (key == "TransformedObj") {
            Codec<Ref<GameObject>>::Load(f.TransformedObj, value, ctx);
        } else if (key == "Pivot") {
            Codec<Ref<Transform>>::Load(f.Pivot, value, ctx);
        } else {
            ctx.Fail(value, "Transformed has no field \"" + key + "\"");
        }
    }
}

// A reference added to Transformed needs a line here as well as in Load, or it is left out of the
// remapping.
void Codec<game::Transformed>::Remap(game::Transformed& f, const RemapTable& table) {
    Codec<Ref<GameObject>>::Remap(f.Controls, table);
    Codec<Ref<Component>>::Remap(f.Cam, table);
    Codec<Ref<GameObject>>::Remap(f.TransformedObj, table);
    Codec<Ref<Transform>>::Remap(f.Pivot, table);
}

}  // namespace engine

namespace game {

namespace {
constexpr double kArmedDelay = 0.5;          // seconds: the robot lowers its weapons
constexpr engine::Vec3 kShapeLift{0, 1, 0};  // the shape stands this far above the model
}  // namespace

void Transformation::Bind(engine::ClassRegistry& r) {
    using T = Transformation;
    engine::Class<T>(r, "Transformation")
        .Field("CameraPivot", &T::CameraPivot)
        .Field("RoboCam", &T::RoboCam)
        .Field("Robot", &T::Robot)
        .Field("GenericObj", &T::GenericObj)
        .Field("GenericAnim", &T::GenericAnim)
        .Field("GenericHead", &T::GenericHead)
        .Field("RobotHead", &T::RobotHead)
        .Field("TransformedList", &T::TransformedList)
        .Field("Controls", &T::Controls)
        .Field("AISpawnerRobot", &T::AISpawnerRobot)
        .Field("AiSpawnerPolice", &T::AiSpawnerPolice)
        .Field("TransformingBack", &T::TransformingBack)
        .Field("currentId", &T::currentId)
        .Method("TransformRobot", &T::TransformRobot)
        .Method("TransFormBack", &T::TransFormBack)
        .Method("TransformIt", &T::TransformIt);
}

void Transformation::Start() {
    // The animations of the generic model and of the shapes are read now rather than in the
    // frame that first switches them on, which would otherwise stall for the files.
    auto* library = world().Find<engine::AnimatorLibrary>();
    if (!library) return;
    auto preload = [&](engine::GameObject* object) {
        auto* animator = object ? object->GetComponent<engine::Animator>() : nullptr;
        if (animator && !animator->controller.empty())
            library->Load(animator->controller, object->Path() + ": Animator");
    };
    if (engine::Animator* generic = GenericAnim.TryGet()) preload(&generic->gameObject());
    for (Transformed& shape : TransformedList)
        preload(shape.TransformedObj.TryGet());
}

void Transformation::TransformRobot(int id) {
    // An index outside the list would leave the robot switched off with no shape to show.
    if (id < 0 || id >= TransformedList.size()) {
        world().log().Warning(gameObject().Path() + ": no shape " + std::to_string(id) +
                              " in TransformedList (" + std::to_string(TransformedList.size()) +
                              ")");
        return;
    }
    auto& control = Robot->Require<MyThirdPersonUserControl>();
    // The value is read before it is cleared, because it decides below whether the change waits
    // for the weapons to come down.
    const int armed = control.armed;
    control.armed = 0;
    currentId = id;
    // An armed robot changes after kArmedDelay, half a second; an unarmed one starts its change
    // within this call.
    if (armed >= 1) {
        StartSequence(TransformIt_C());
    } else {
        TransformIt();
    }
}

engine::Sequence Transformation::TransformIt_C() {
    co_await engine::Seconds(kArmedDelay);
    TransformIt();
}

void Transformation::TransformIt() {
    TransformingBack = false;
    if (engine::GameObject* controls = Controls.TryGet()) controls->SetActive(false);
    Robot->SetActive(false);
    GenericObj->SetActive(true);
    engine::Transform& robot = Robot->transform();
    // The model takes over the robot's pose and scale, so the swap happens on the spot. Update
    // later puts the new form where the model then stands.
    GenericObj->transform().SetPositionAndRotation(robot.position(), robot.rotation());
    GenericObj->transform().SetLocalScale(robot.localScale());
    GenericAnim->SetInteger("transform", 0);
    CameraPivot->SetPosition(GenericHead->position());
    RoboCam->SetTarget(GenericHead.TryGet());
}

// Needs currentId to name the shape now shown. No scale is copied here: the model keeps the one
// TransformIt gave it, and Update hands that back to the robot.
void Transformation::TransFormBack() {
    Transformed& shape = TransformedList[currentId];
    engine::Transform& from = shape.TransformedObj->transform();
    GenericObj->transform().SetPositionAndRotation(from.position(), from.rotation());
    RoboCam->SetTarget(GenericHead.TryGet());
    TransformingBack = true;
    GenericObj->SetActive(true);
    GenericAnim->SetInteger("transform", 1);
    shape.Controls->SetActive(false);
    shape.TransformedObj->SetActive(false);
}

void Transformation::Update() {
    engine::GameObject* generic = GenericObj.TryGet();
    if (!generic || !generic->activeInHierarchy()) return;
    // A normalized time of 1 means the animation on layer 0 has played once through; at 0.6, say,
    // the model stays on show for another frame.
    if (GenericAnim->GetNormalizedTime(0) < 1) return;
    // Hiding the model makes the check at the top return from the next frame on, so the steps
    // below run once per change.
    generic->SetActive(false);
    engine::Transform& model = generic->transform();
    if (TransformingBack) {
        Robot->SetActive(true);
        Robot->transform().SetPositionAndRotation(model.position(), model.rotation());
        Robot->transform().SetLocalScale(model.localScale());
        RoboCam->SetTarget(RobotHead.TryGet());
        if (engine::GameObject* controls = Controls.TryGet()) controls->SetActive(true);
        CameraPivot->SetPosition(RobotHead->position());
        Retarget(*Robot);
        return;
    }
    Transformed& shape = TransformedList[currentId];
    shape.Controls->SetActive(true);
    shape.TransformedObj->SetActive(true);
    // With the model at height 3 the shape is placed at height 4.
    shape.TransformedObj->transform().SetPositionAndRotation(model.position() + kShapeLift,
                                                             model.rotation());
    RoboCam->SetTarget(shape.Pivot.TryGet());
    Retarget(*shape.TransformedObj);
}

void Transformation::Retarget(engine::GameObject& target) {
    if (TransformableAISpawner* robots = AISpawnerRobot.TryGet()) robots->SwitchTarget(&target);
    if (PoliceAISpawner* police = AiSpawnerPolice.TryGet()) police->SwitchTarget(&target);
}

}  // namespace game
