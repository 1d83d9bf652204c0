/*
 * Tracks the robot's live form and answers calls that are bound by name. Start picks the form from
 * the saved selection, and firing begins from that form: it looks for a launcher among the form's
 * children. Lock hints show a label and hide it again through a delayed call by name. The wreck
 * counter is static and so shared by all instances, while its cap belongs to the instance whose
 * update applies it.
 */
#include "game/player/RO888RoboTransformControler.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/player/Rocketbombing.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"

namespace game {

// These belong to the class and outlive a level's component. Start clears flymode and carshitcount
// but leaves itscount and Checkk alone; ResetClassState clears all four.
bool RO888RoboTransformControler::flymode = false;
int RO888RoboTransformControler::carshitcount = 0;
int RO888RoboTransformControler::itscount = 0;
bool RO888RoboTransformControler::Checkk = false;

namespace {
// The robot form is recognised by its object name, so renaming that object would stop the firing
// animation without an error.
constexpr const char* kRobotForm = "robot";
constexpr const char* kNozzle = "rocketnozzle";
constexpr float kLockHintSeconds = 2;
}  // namespace

// The field showText1 and the method ShowText1 are separate entries that differ only in their
// first letter. The delayed call in locktext uses the method's name, so a rename must reach that
// string too.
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
    // Count and cap both begin at zero, and a cap set before start is discarded. Update then holds
    // the count at zero or below until totalcarhit is raised.
    totalcarhit = 0;
    carshitcount = 0;
    flymode = false;
    check_objrotation = false;
    const int selected = Prefs(*this).GetInt(keys::kSelectedHorse);
    // Selections 0 to 4 index the form slots, so the list needs an entry for the selected one.
    // Another value leaves current_obj as it was and avoids indexing outside the range.
    if (selected >= 0 && selected <= 4) current_obj = players[selected];
}

void RO888RoboTransformControler::Update() {
    // With a cap of 5, a count of 7 becomes 5 and a count of 3 stays. The cap is applied once per
    // update, so the count can stand above it until the next one.
    if (carshitcount >= totalcarhit) carshitcount = totalcarhit;
}

// Callers fold their argument into the operation text, so a request for "car" is logged as
// start_transformationto_Obj(car), after the path of the object that received it.
void RO888RoboTransformControler::NotAvailable(const std::string& operation) {
    world().log().Warning(gameObject().Path() + ": RO888RoboTransformControler." + operation +
                          " not available yet");
}

void RO888RoboTransformControler::start_transformationto_Obj(const std::string& setobj) {
    NotAvailable("start_transformationto_Obj(" + setobj + ")");
}

void RO888RoboTransformControler::transform_robotoobj(const std::string& setobj) {
    NotAvailable("transform_robotoobj(" + setobj + ")");
}

void RO888RoboTransformControler::transform_objto_obj(const std::string& setobj) {
    world().log().Error(gameObject().Path() + ": RO888RoboTransformControler.transform_objto_obj(" +
                        setobj + ") is not implemented");
}

void RO888RoboTransformControler::onflymode(bool flybool) {
    NotAvailable(flybool ? "onflymode(true)" : "onflymode(false)");
}

void RO888RoboTransformControler::off_alltranslate() {
    NotAvailable("off_alltranslate");
}
void RO888RoboTransformControler::off_playeruptranslate() {
    NotAvailable("off_playeruptranslate");
}
void RO888RoboTransformControler::off_playertranslate() {
    NotAvailable("off_playertranslate");
}

// Fires from the live form, which must be set because it is dereferenced at once. A missing nozzle
// or launcher throws with the path of the object that lacks it, before a rocket is launched.
void RO888RoboTransformControler::onfire() {
    engine::GameObject& form = *current_obj;
    engine::Transform* nozzle = nullptr;
    // The search covers the form's own children without descending further, and the first one with
    // the nozzle's name wins. A nozzle nested deeper is not found and leads to the throw below.
    for (engine::Transform* child : form.transform().children()) {
        if (child->gameObject().name() == kNozzle) {
            nozzle = child;
            break;
        }
    }
    if (!nozzle) throw engine::MissingReference("no child rocketnozzle on " + form.Path());
    auto* launcher = nozzle->gameObject().GetComponent<Rocketbombing>();
    if (!launcher)
        throw engine::MissingReference("no Rocketbombing on " + nozzle->gameObject().Path());
    launcher->onfirerocket();
    // Other forms need no Animator, since only the robot plays a firing animation. The rocket is
    // launched before this lookup, so a robot without an Animator throws after its shot.
    if (form.name() == kRobotForm) {
        auto* animator = form.GetComponent<engine::Animator>();
        if (!animator) throw engine::MissingReference("no Animator on " + form.Path());
        animator->SetTrigger("fireplay");
    }
}

void RO888RoboTransformControler::onfirewithweaponsystem() {}

// Shows the level hint for the two names it knows and schedules its removal. Another name changes
// nothing, so a hint already on screen stays as it is.
void RO888RoboTransformControler::locktext(const std::string& setobj) {
    if (setobj == "leopard") {
        lockText->gameObject().SetActive(true);
        lockText->text = "Will be unlocked at level 2";
        // The delay is 2 seconds, and the method is named as text, so the compiler does not check
        // that it exists.
        Invoke("ShowText1", kLockHintSeconds);
    } else if (setobj == "bike") {
        lockText->text = "Will be unlocked at level 3";
        lockText->gameObject().SetActive(true);
        Invoke("ShowText1", kLockHintSeconds);
    }
}

// Hides the hint label, despite its name; this is where the delayed call from locktext ends up.
void RO888RoboTransformControler::ShowText1() {
    lockText->gameObject().SetActive(false);
}

// A second bound name for the same hiding step, so a change to ShowText1 also changes what callers
// of this one get.
void RO888RoboTransformControler::TextSnake() {
    ShowText1();
}

// The result can be null when no form is set, so callers must test it before use, whereas onfire
// requires a form.
engine::GameObject* RO888RoboTransformControler::getcurrent_objplayer() {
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
