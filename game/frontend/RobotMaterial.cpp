/*
 * At scene start, gives the Animator on the same object the rig for the saved robot and switches
 * on the matching body.
 */
#include "game/frontend/RobotMaterial.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"

namespace game {

void RobotMaterial::Start() {
    // Saved body -> rig entry, body entry; the rig and body orders differ for 1 and 2.
    static constexpr int kChoices[3][2] = {{0, 0}, {2, 1}, {1, 2}};
    auto& animator = gameObject().Require<engine::Animator>();
    // A saved value outside 0 to 2 matches no pass and changes nothing; a saved 1 takes rig 2 and
    // body 1.
    for (int saved = 0; saved < 3; ++saved) {
        if (Prefs(*this).GetInt(keys::kRobot) != saved) continue;
        animator.SetAvatar(Avatar[kChoices[saved][0]]);
        Robo[kChoices[saved][1]]->SetActive(true);
    }
}

void RobotMaterial::Bind(engine::ClassRegistry& r) {
    engine::Class<RobotMaterial>(r, "RobotMaterial")
        .Field("Avatar", &RobotMaterial::Avatar)
        .Field("Robo", &RobotMaterial::Robo);
}

}  // namespace game
