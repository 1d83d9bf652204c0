/*
 * Shows short messages to the player on one shared panel. Tell is the way in from other classes:
 * it finds the instance set in Awake and falls back to the log when there is none or it is not
 * active.
 */
#include "game/frontend/PlayerNotice.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

engine::Ref<PlayerNotice> PlayerNotice::instance;

void PlayerNotice::Bind(engine::ClassRegistry& r) {
    engine::Class<PlayerNotice>(r, "PlayerNotice")
        .Field("panel", &PlayerNotice::panel)
        .Field("label", &PlayerNotice::label)
        .Field("seconds", &PlayerNotice::seconds, engine::Positive("seconds a notice stays"))
        .Method("Show", &PlayerNotice::Show);
}

void PlayerNotice::Awake() {
    instance = this;
    panel->SetActive(false);
}

void PlayerNotice::Show(const std::string& message) {
    world().log().Info("notice: " + message);
    label->text = message;
    panel->SetActive(true);
    // Cancels the earlier notice's pending hide. With 3 seconds each, a second notice shown at 2 s
    // would otherwise vanish at 3 s.
    StopAllSequences();
    StartSequence(HideLater(seconds));
}

void PlayerNotice::Tell(engine::World& world, const std::string& message) {
    if (PlayerNotice* notice = instance.TryGet(); notice && notice->isActiveAndEnabled()) {
        notice->Show(message);
    } else {
        world.log().Info("notice (nowhere to show it): " + message);
    }
}

engine::Sequence PlayerNotice::HideLater(double after) {
    co_await engine::RealSeconds(after);
    panel->SetActive(false);
}

}  // namespace game
