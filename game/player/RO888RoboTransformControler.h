#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class ClassRegistry;
class FollowCamera;
}  // namespace engine

namespace game {

// The transformation controller: knows the robot's five form objects (slot 0 "robot", 1 the
// ground vehicle "car"/"truck"/"leopard", 2 "bike", 3 "helicopter", 4 "plane"), which one is
// live, and carries the level's form, flight, fire and lock-hint buttons.
class RO888RoboTransformControler : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();

    engine::Ref<engine::GameObject> Animrobot;
    engine::Ref<engine::GameObject> Mapplayer;
    engine::Ref<engine::GameObject> UnlockHeliplane_text;
    engine::Ref<engine::GameObject> missionStatement;
    engine::List<engine::Ref<engine::GameObject>> players;  // the five forms, by slot
    engine::List<engine::Ref<engine::GameObject>> playercams;
    engine::List<engine::Ref<engine::GameObject>> playercanvas;  // 0 vehicle panel, 1 bike panel
    engine::List<engine::Ref<engine::GameObject>> transformeffects;
    engine::List<engine::Ref<engine::GameObject>> flyuibtns;  // 0 on the ground, 1 in flight
    engine::Ref<engine::GameObject> p_joystick;
    engine::Ref<engine::GameObject> p_jJoystick2;
    engine::List<engine::Ref<engine::GameObject>> Mode1;
    engine::List<engine::Ref<engine::GameObject>> Mode2;
    engine::List<engine::Ref<engine::GameObject>> Playerpos;
    engine::List<engine::Ref<engine::GameObject>> targets;
    engine::Ref<engine::GameObject> current_obj;  // the live form
    engine::Ref<engine::Text> statement;
    engine::Ref<engine::Text> completed;
    engine::Vec3 resetpositon{0, 0, 0};   // position of the form being left
    engine::Vec3 resetrotation{0, 0, 0};  // Euler angles of the form being left, degrees
    bool check_objrotation = false;
    engine::Ref<engine::Text> TotalCarstext;
    engine::Ref<engine::Text> leveltext;
    engine::Ref<engine::Text> totalstatementtext;
    engine::Ref<engine::Text> lockText;  // the lock hint label
    int totalcarhit = 0;                 // upper bound of carshitcount
    engine::Ref<engine::GameObject> showText1;
    engine::Ref<engine::GameObject> showText2;
    engine::Ref<engine::GameObject> Snakebtn;
    engine::Ref<engine::GameObject> Carbtn;
    engine::Ref<engine::AudioSource> audio;
    engine::AudioClipPtr transformsound;

    static bool flymode;       // in flight mode
    static int& carshitcount;  // enemy units wrecked, capped each frame at totalcarhit (in Tallies)
    static int itscount;
    static bool Checkk;

    void Start() override;
    void Update() override;

    void start_transformationto_Obj(const std::string& setobj);
    void transform_robotoobj(const std::string& setobj);
    void transform_objto_obj(const std::string& setobj);
    void onflymode(bool flybool);
    void off_alltranslate();
    void off_playeruptranslate();
    void off_playertranslate();
    // The transformation sound, at the times a form request schedules it.
    void playtransformsound();
    void onfire();
    void onfirewithweaponsystem();
    void locktext(const std::string& setobj);
    void ShowText1();
    void TextSnake();
    engine::GameObject* getcurrent_objplayer();
    void start_transformto_Robo();
    void curr_P_flysetting();
    void curr_P_nonflysetting();
    void Show1();
    void Show2();
    void levelselection();
    void settext();
    void updatecarhittext();

    // A form-change sequence is running (robot to form, or form to form).
    bool transforming() const { return sequences_ > 0; }

private:
    engine::Sequence starttransformation(std::string setobj);
    engine::Sequence starttransformation2(std::string setobj);
    void FinishTransformation(const std::string& setobj);
    void LogRequest(const std::string& setobj);
    engine::FollowCamera& Camera();
    void SwitchCamera(engine::GameObject& target, float distance, float height);
    void SetDriveSwitch(engine::GameObject& form, bool drive);
    void EnableVehicle(engine::GameObject& form, bool enable);
    void MakeDynamic(engine::GameObject& form);
    void PointMinimap(engine::GameObject& form);

    int sequences_ = 0;  // form-change sequences running
};

}  // namespace game
