// Index: binding and class-wide state, Start and Update; the form-change requests
// (start_transformationto_Obj, transform_robotoobj, transform_objto_obj) and their timed
// sequences (starttransformation, FinishTransformation, starttransformation2); camera, drive and
// minimap helpers; onflymode; the translate switches; onfire; the lock hints; the live form.
#include "game/player/RO888RoboTransformControler.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/FollowCamera.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/VehicleController.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Roboflycontroler.h"
#include "game/player/Rocketbombing.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"
#include "game/state/Tallies.h"

namespace game {

bool RO888RoboTransformControler::flymode = false;
int& RO888RoboTransformControler::carshitcount = Tallies::carshitcount;
// Start leaves itscount and Checkk alone, so they carry over from level to level until
// ResetClassState runs.
int RO888RoboTransformControler::itscount = 0;
bool RO888RoboTransformControler::Checkk = false;

namespace {
// Forms are recognised by the name of their game object, so the objects in `players` must be named
// exactly as the strings compared here. A live form with an unknown name makes
// start_transformationto_Obj ignore the request.
constexpr const char* kRobotForm = "robot";
constexpr const char* kNozzle = "rocketnozzle";
constexpr float kLockHintSeconds = 2;
constexpr float kClimbSeconds = 2;  // take-off climb
// Seconds after the request. The change out of the robot takes about 2.5 seconds (one frame, then
// 1 and 1.5), so the first sound falls within the effects and the other two play once the new form
// is live.
constexpr float kRobotSoundTimes[] = {2, 5, 6};
constexpr float kVehicleSoundTime = 2;
constexpr engine::Vec3 kEffectRise{0, 8, 0};
constexpr engine::Vec3 kEffectLift{0, 2, 0};
constexpr engine::Vec3 kHelicopterRise{0, 24, 0};
constexpr engine::Vec3 kPlaneRise{0, 34, 0};

// The leaving form's heading alone: the next form stands level, however the last one lay.
engine::Vec3 UprightAngles(const engine::Transform& form) {
    // Pitch and roll are dropped and only the heading is kept. When the rotation yields no flat
    // heading, the form faces heading 0.
    return engine::Vec3(0, engine::FlatHeading(form.rotation()).value_or(0.0f), 0);
}

// All three names lead to the same object, players[1]. If that object is named "car" and is live,
// a request for "truck" still counts as a change: it runs the full sequence and switches the same
// object off and on again.
bool IsGroundVehicle(const std::string& name) {
    return name == "car" || name == "truck" || name == "leopard";
}
bool IsVehicleForm(const std::string& name) {
    return IsGroundVehicle(name) || name == "bike" || name == "plane" || name == "helicopter";
}
}  // namespace

// Invoke finds its target by text, so playtransformsound, off_playeruptranslate and ShowText1 must
// keep the same spelling here and in the Invoke calls below.
void RO888RoboTransformControler::Bind(engine::ClassRegistry& r) {
    using C = RO888RoboTransformControler;
    engine::Class<C>(r, "RO888RoboTransformControler")
        .Field("Animrobot", &C::Animrobot)
        .Field("Mapplayer", &C::Mapplayer)
        .Field("UnlockHeliplane_text", &C::UnlockHeliplane_text)
        .Field("missionStatement", &C::missionStatement)
        .Field("players", &C::players)
        .Field("playercams", &C::playercams)
        .Field("playercanvas", &C::playercanvas)
        .Field("transformeffects", &C::transformeffects)
        .Field("flyuibtns", &C::flyuibtns)
        .Field("p_joystick", &C::p_joystick)
        .Field("p_jJoystick2", &C::p_jJoystick2)
        .Field("Mode1", &C::Mode1)
        .Field("Mode2", &C::Mode2)
        .Field("Playerpos", &C::Playerpos)
        .Field("targets", &C::targets)
        .Field("current_obj", &C::current_obj)
        .Field("statement", &C::statement)
        .Field("completed", &C::completed)
        .Field("resetpositon", &C::resetpositon)
        .Field("resetrotation", &C::resetrotation)
        .Field("check_objrotation", &C::check_objrotation)
        .Field("TotalCarstext", &C::TotalCarstext)
        .Field("leveltext", &C::leveltext)
        .Field("totalstatementtext", &C::totalstatementtext)
        .Field("lockText", &C::lockText)
        .Field("totalcarhit", &C::totalcarhit)
        .Field("showText1", &C::showText1)
        .Field("showText2", &C::showText2)
        .Field("Snakebtn", &C::Snakebtn)
        .Field("Carbtn", &C::Carbtn)
        .Field("audio", &C::audio)
        .Field("transformsound", &C::transformsound)
        .Method("start_transformationto_Obj", &C::start_transformationto_Obj)
        .Method("transform_robotoobj", &C::transform_robotoobj)
        .Method("transform_objto_obj", &C::transform_objto_obj)
        .Method("onflymode", &C::onflymode)
        .Method("off_alltranslate", &C::off_alltranslate)
        .Method("off_playeruptranslate", &C::off_playeruptranslate)
        .Method("off_playertranslate", &C::off_playertranslate)
        .Method("playtransformsound", &C::playtransformsound)
        .Method("onfire", &C::onfire)
        .Method("onfirewithweaponsystem", &C::onfirewithweaponsystem)
        .Method("locktext", &C::locktext)
        .Method("ShowText1", &C::ShowText1)
        .Method("TextSnake", &C::TextSnake)
        .Method("getcurrent_objplayer", &C::getcurrent_objplayer)
        .Method("start_transformto_Robo", &C::start_transformto_Robo)
        .Method("curr_P_flysetting", &C::curr_P_flysetting)
        .Method("curr_P_nonflysetting", &C::curr_P_nonflysetting)
        .Method("Show1", &C::Show1)
        .Method("Show2", &C::Show2)
        .Method("levelselection", &C::levelselection)
        .Method("settext", &C::settext)
        .Method("updatecarhittext", &C::updatecarhittext);
}

void RO888RoboTransformControler::ResetClassState() {
    flymode = false;
    carshitcount = 0;
    itscount = 0;
    Checkk = false;
}

void RO888RoboTransformControler::Start() {
    totalcarhit = 0;
    carshitcount = 0;
    flymode = false;
    check_objrotation = false;
    const int selected = Prefs(*this).GetInt(keys::kSelectedHorse);
    // A saved choice outside 0 to 4 leaves current_obj as it was bound. Nearly every method below
    // dereferences it, so it has to be set one way or the other before a request arrives.
    if (selected >= 0 && selected <= 4) current_obj = players[selected];
}

void RO888RoboTransformControler::Update() {
    // Caps the hits at the target: 7 hits with a target of 5 become 5. Start sets the target to 0,
    // and until it is raised each frame pulls the count back to 0.
    if (carshitcount >= totalcarhit) carshitcount = totalcarhit;
}

void RO888RoboTransformControler::LogRequest(const std::string& setobj) {
    world().log().Debug("next" + setobj + "curr" + current_obj->name());
}

// Chooses the path by the live form: the robot leaves through transform_robotoobj, a vehicle
// through transform_objto_obj. A request for the form that is already live matches neither branch
// and does nothing.
void RO888RoboTransformControler::start_transformationto_Obj(const std::string& setobj) {
    const std::string live = current_obj->name();
    if (live == kRobotForm && setobj != kRobotForm) {
        // Flight must end before the change begins, because onflymode works on current_obj. Here
        // that is still the leaving form, which gets its gravity back; after the change it would
        // be the new one.
        onflymode(false);
        LogRequest(setobj);
        transform_robotoobj(setobj);
        for (float at : kRobotSoundTimes)
            Invoke("playtransformsound", at);
    } else if (IsVehicleForm(live) && live != setobj) {
        onflymode(false);
        LogRequest(setobj);
        transform_objto_obj(setobj);
    }
}

// Swaps at once and finishes later: the robot is hidden, Animrobot appears in its place, and
// current_obj already names the next form. FinishTransformation, about 2.5 seconds on, switches
// that form on and relies on current_obj having been set here.
void RO888RoboTransformControler::transform_robotoobj(const std::string& setobj) {
    engine::Transform& leaving = current_obj->transform();
    // Both values must be read before current_obj is pointed elsewhere; the effects and the new
    // form are placed from them.
    resetpositon = leaving.position();
    resetrotation = UprightAngles(leaving);
    // onflymode(false) has just shown this joystick, so hiding it has to come after that call.
    // FinishTransformation brings it back for the helicopter and the plane only.
    p_joystick->SetActive(false);
    current_obj->SetActive(false);
    Animrobot->SetActive(true);
    Animrobot->transform().SetPosition(resetpositon);
    if (IsGroundVehicle(setobj)) {
        current_obj = players[1];
        world().log().Debug("hello");
    } else if (setobj == "bike") {
        current_obj = players[2];
        playercanvas[1]->SetActive(true);
    } else if (setobj == "helicopter") {
        current_obj = players[3];
    } else if (setobj == "plane") {
        current_obj = players[4];
    }
    current_obj->transform().SetPosition(resetpositon);
    current_obj->transform().SetEulerAngles(resetrotation);
    // A close view of the change itself; FinishTransformation moves the camera on to the finished
    // form.
    SwitchCamera(*playercams[1], 13, 4);
    StartSequence(starttransformation(setobj));
}

// Unlike the change out of the robot, the old form stays live and current_obj keeps naming it
// until starttransformation2 makes the swap.
void RO888RoboTransformControler::transform_objto_obj(const std::string& setobj) {
    // One change at a time: a request while a change runs would leave two forms live.
    if (transforming()) {
        world().log().Info(gameObject().Path() + ": a transformation is running; " + setobj +
                           " is not started");
        return;
    }
    engine::Transform& leaving = current_obj->transform();
    // Taken at the time of the request. However far the old form travels during the 3.5 seconds of
    // the sequence, the effects and the new form appear at this spot.
    resetpositon = leaving.position();
    resetrotation = UprightAngles(leaving);
    // Timed to the first wait of starttransformation2, so the sound starts as the effects appear.
    Invoke("playtransformsound", kVehicleSoundTime);
    StartSequence(starttransformation2(setobj));
}

namespace {
// Counts a running change for as long as its sequence lives, however it ends.
struct RunningChange {
    // `count` refers to an int inside the owner. If the owner is destroyed before the sequence,
    // that int is gone too, so the destructor asks this reference first and leaves the count alone
    // when the owner is dead.
    engine::Ref<RO888RoboTransformControler> owner;
    int& count;
    RunningChange(RO888RoboTransformControler& c, int& n) : owner(&c), count(n) { ++count; }
    ~RunningChange() {
        if (owner.alive()) --count;
    }
    // A copy would lower the count a second time for a single increase.
    RunningChange(const RunningChange&) = delete;
    RunningChange& operator=(const RunningChange&) = delete;
};
}  // namespace

// The name is taken by value because the sequence outlives the call that started it: after the
// first co_await, a reference to the caller's string could dangle.
engine::Sequence RO888RoboTransformControler::starttransformation(std::string setobj) {
    // A local of the sequence, so its destructor runs both when the body reaches its end and when
    // the sequence is dropped halfway.
    RunningChange running(*this, sequences_);
    co_await engine::NextFrame();
    co_await engine::Seconds(1);
    for (engine::Ref<engine::GameObject>& effect : transformeffects) {
        effect->transform().SetPosition(resetpositon);
        effect->transform().SetPosition(resetpositon + kEffectRise);
        // Switched on only after being moved, so that an effect does not show at its previous
        // place first.
        effect->SetActive(true);
    }
    co_await engine::Seconds(1.5);
    FinishTransformation(setobj);
}

// Last step of the change out of the robot. Each branch sets the camera and the controls for its
// form; what all forms share, physics and minimap, follows the branches.
void RO888RoboTransformControler::FinishTransformation(const std::string& setobj) {
    Animrobot->SetActive(false);
    for (engine::Ref<engine::GameObject>& effect : transformeffects)
        effect->SetActive(false);
    if (IsGroundVehicle(setobj)) {
        SwitchCamera(*players[1], 15.8f, 7.58f);
        current_obj->SetActive(true);
        playercanvas[0]->SetActive(true);
    } else if (setobj == "bike") {
        SwitchCamera(*players[2], 9, 4);
        // The bike's canvas is not shown here because transform_robotoobj has already done so.
        current_obj->SetActive(true);
        p_jJoystick2->SetActive(false);
        SetDriveSwitch(*current_obj, true);
    } else if (setobj == "helicopter") {
        current_obj->SetActive(true);
        // Aircraft start in the air: from a saved height of 3 the helicopter appears at 27 and the
        // plane at 37.
        current_obj->transform().SetPosition(resetpositon + kHelicopterRise);
        p_joystick->SetActive(true);
        SwitchCamera(*players[3], 44, 10);
    } else if (setobj == "plane") {
        current_obj->SetActive(true);
        p_joystick->SetActive(true);
        current_obj->transform().SetPosition(resetpositon + kPlaneRise);
        SwitchCamera(*players[4], 15, 5);
    }
    // Comes after the form has been activated and moved, so it starts from its final place without
    // leftover motion.
    MakeDynamic(*current_obj);
    PointMinimap(*current_obj);
}

// Change from a vehicle to any other form, the robot included: 2 seconds of waiting, 1.5 seconds
// of effects, then the swap. The new form is chosen only at the swap, so everything before it
// still deals with the old one.
engine::Sequence RO888RoboTransformControler::starttransformation2(std::string setobj) {
    RunningChange running(*this, sequences_);
    world().log().Debug(setobj);
    co_await engine::Seconds(2);
    for (engine::Ref<engine::GameObject>& effect : transformeffects) {
        effect->transform().SetPosition(resetpositon);
        effect->transform().SetPosition(resetpositon + kEffectLift);
        effect->SetActive(true);
    }
    co_await engine::Seconds(1.5);
    for (engine::Ref<engine::GameObject>& effect : transformeffects)
        effect->SetActive(false);
    // current_obj still names the leaving form. It has to be switched off before a branch points
    // current_obj elsewhere, or both forms would be live.
    current_obj->SetActive(false);
    if (IsGroundVehicle(setobj)) {
        current_obj = players[1];
        current_obj->transform().SetPosition(resetpositon);
        current_obj->SetActive(true);
        playercanvas[0]->SetActive(true);
        p_jJoystick2->SetActive(true);
        SwitchCamera(*players[1], 15.8f, 7.56f);
    } else if (setobj == "bike") {
        current_obj = players[2];
        current_obj->transform().SetPosition(resetpositon);
        current_obj->SetActive(true);
        p_jJoystick2->SetActive(false);
        playercanvas[1]->SetActive(true);
        SwitchCamera(*players[2], 9, 4);
        SetDriveSwitch(*current_obj, true);
    } else if (setobj == "helicopter") {
        current_obj = players[3];
        current_obj->SetActive(true);
        current_obj->transform().SetPosition(resetpositon + kHelicopterRise);
        p_joystick->SetActive(true);
        SwitchCamera(*players[3], 45.34f, 10.34f);
    } else if (setobj == "plane") {
        current_obj = players[4];
        current_obj->SetActive(true);
        p_joystick->SetActive(true);
        current_obj->transform().SetPosition(resetpositon + kPlaneRise);
        SwitchCamera(*players[4], 15, 5);
    } else if (setobj == kRobotForm) {
        current_obj = players[0];
        current_obj->transform().SetPosition(resetpositon);
        current_obj->SetActive(true);
        p_jJoystick2->SetActive(true);
        // The robot ends up 2 units above the saved position, so it drops onto the ground instead
        // of starting level with the vehicle's origin.
        current_obj->transform().SetPosition(resetpositon + kEffectLift);
        p_joystick->SetActive(true);
        SwitchCamera(*playercams[0], 44, 10);
    }
    // Done once for all branches, since they set only the position. The heading is the one the old
    // form had at the request.
    current_obj->transform().SetEulerAngles(resetrotation);
    MakeDynamic(*current_obj);
    PointMinimap(*current_obj);
}

// Looks the camera up by tag on each call and keeps no pointer, so a replaced camera is picked up.
// A scene without the tag raises MissingReference.
engine::FollowCamera& RO888RoboTransformControler::Camera() {
    engine::GameObject* camera = world().FindWithTag("MainCamera");
    if (!camera) throw engine::MissingReference("no object tagged MainCamera");
    return camera->Require<engine::FollowCamera>();
}

void RO888RoboTransformControler::SwitchCamera(engine::GameObject& target, float distance,
                                               float height) {
    Camera().SwitchTarget(&target.transform(), distance, height);
}

// Sets the can-drive flag and leaves the component enabled or disabled as it was; EnableVehicle is
// the separate switch for the component itself.
void RO888RoboTransformControler::SetDriveSwitch(engine::GameObject& form, bool drive) {
    form.Require<engine::VehicleController>().SetCanDrive(drive);
}

void RO888RoboTransformControler::EnableVehicle(engine::GameObject& form, bool enable) {
    form.Require<engine::VehicleController>().SetEnabled(enable);
}

// A form without a Rigidbody is left as it is. Gravity is not touched here, since onflymode
// decides that.
void RO888RoboTransformControler::MakeDynamic(engine::GameObject& form) {
    auto* body = form.GetComponent<engine::Rigidbody>();
    if (!body) return;
    body->SetIsKinematic(false);
    // A form comes out of the change at rest, not with the spin it had when it was last live.
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
}

void RO888RoboTransformControler::PointMinimap(engine::GameObject& form) {
    Mapplayer->Require<engine::Minimap>().SetPlayer(&form.transform());
}

void RO888RoboTransformControler::playtransformsound() {
    if (transformsound) audio->PlayOneShot(transformsound);
}

// Switches the live form between flight and ground. Both directions set the buttons, the joystick,
// gravity and the two Roboflycontroler flags, then adjust by form name. The take-off part returns
// early, so the code after it is landing only.
void RO888RoboTransformControler::onflymode(bool flybool) {
    flymode = flybool;
    engine::GameObject& form = *current_obj;
    const std::string live = form.name();
    if (flybool) {
        // Cleared for every form and set again below for the robot alone, so a flag left from an
        // earlier flight cannot act on a vehicle.
        Roboflycontroler::car_trans_check = false;
        Roboflycontroler::car_trans_up_check = false;
        p_joystick->SetActive(true);
        flyuibtns[0]->SetActive(false);
        flyuibtns[1]->SetActive(true);
        if (auto* body = form.GetComponent<engine::Rigidbody>()) {
            // Without gravity the form does not sink while flying; it stays non-kinematic so that
            // forces and velocities still move it.
            body->SetUseGravity(false);
            body->SetIsKinematic(false);
        }
        Camera().SetEnabled(true);
        if (live == "bike") {
            playercanvas[1]->SetActive(false);
            world().log().Debug("abc");
            Invoke("off_playeruptranslate", kClimbSeconds);
            SwitchCamera(*players[2], 27, 8);
        } else if (IsGroundVehicle(live)) {
            playercanvas[0]->SetActive(false);
            // Stops the vehicle controller during flight; the landing part enables it again.
            EnableVehicle(form, false);
            Invoke("off_playeruptranslate", kClimbSeconds);
            SwitchCamera(*players[1], 27, 6);
        } else if (live == "plane" || live == "helicopter") {
            Invoke("off_playeruptranslate", kClimbSeconds);
        } else if (live == kRobotForm) {
            Roboflycontroler::car_trans_check = true;
            Roboflycontroler::car_trans_up_check = true;
            // Ends the climb after 2 seconds by clearing car_trans_up_check. car_trans_check stays
            // set until landing or one of the other translate switches clears it.
            Invoke("off_playeruptranslate", kClimbSeconds);
        }
        return;
    }
    flyuibtns[0]->SetActive(true);
    flyuibtns[1]->SetActive(false);
    Roboflycontroler::car_trans_check = false;
    Roboflycontroler::car_trans_up_check = false;
    // Shown for every form first, then hidden again for the bike and the ground vehicles, so the
    // robot, the plane and the helicopter keep it.
    p_joystick->SetActive(true);
    if (auto* body = form.GetComponent<engine::Rigidbody>()) {
        body->SetUseGravity(true);
        body->SetIsKinematic(false);
    }
    if (live == "bike") {
        playercanvas[1]->SetActive(true);
        p_joystick->SetActive(false);
        SwitchCamera(*players[2], 9, 4);
    } else if (IsGroundVehicle(live)) {
        playercanvas[0]->SetActive(true);
        p_joystick->SetActive(false);
        SwitchCamera(*players[1], 15.8f, 7.56f);
        // Take-off switched the vehicle off; on the ground it drives again.
        EnableVehicle(form, true);
    }
}

void RO888RoboTransformControler::off_alltranslate() {
    Roboflycontroler::car_trans_check = false;
    Roboflycontroler::car_trans_up_check = false;
}

void RO888RoboTransformControler::off_playeruptranslate() {
    // The form is looked up when the delayed call runs, not when it was scheduled. If the robot
    // has changed in the meantime, onflymode(false) has already cleared the flag.
    if (current_obj->name() == kRobotForm) Roboflycontroler::car_trans_up_check = false;
    p_joystick->SetActive(true);
}

void RO888RoboTransformControler::off_playertranslate() {
    if (current_obj->name() == kRobotForm) Roboflycontroler::car_trans_check = false;
}

void RO888RoboTransformControler::onfire() {
    engine::GameObject& form = *current_obj;
    // Any form that can fire needs a child with this name carrying a Rocketbombing. Only the robot
    // also needs an Animator, for the firing pose.
    form.RequireChild(kNozzle).Require<Rocketbombing>().onfirerocket();
    if (form.name() == kRobotForm) form.Require<engine::Animator>().SetTrigger("fireplay");
}

void RO888RoboTransformControler::onfirewithweaponsystem() {}

// Only "leopard" and "bike" have a hint; any other name leaves the text and its visibility
// unchanged.
void RO888RoboTransformControler::locktext(const std::string& setobj) {
    if (setobj == "leopard") {
        lockText->gameObject().SetActive(true);
        lockText->text = "Will be unlocked at level 2";
        Invoke("ShowText1", kLockHintSeconds);
    } else if (setobj == "bike") {
        lockText->text = "Will be unlocked at level 3";
        lockText->gameObject().SetActive(true);
        Invoke("ShowText1", kLockHintSeconds);
    }
}

// Hides the hint, despite its name; locktext schedules it 2 seconds after showing the text.
void RO888RoboTransformControler::ShowText1() {
    lockText->gameObject().SetActive(false);
}

void RO888RoboTransformControler::TextSnake() {
    ShowText1();
}

engine::GameObject* RO888RoboTransformControler::getcurrent_objplayer() {
    // The other methods dereference current_obj directly; this one hands out a plain pointer
    // through TryGet, so callers should check it before use.
    return current_obj.TryGet();
}

void RO888RoboTransformControler::start_transformto_Robo() {}
void RO888RoboTransformControler::curr_P_flysetting() {}
void RO888RoboTransformControler::curr_P_nonflysetting() {}
void RO888RoboTransformControler::Show1() {}
void RO888RoboTransformControler::Show2() {}
void RO888RoboTransformControler::levelselection() {}
void RO888RoboTransformControler::settext() {}
void RO888RoboTransformControler::updatecarhittext() {}

}  // namespace game
