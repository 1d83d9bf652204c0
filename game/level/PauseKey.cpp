#include "game/level/PauseKey.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/level/GameDialogs.h"
#include "game/level/GameManager.h"

namespace game {

void PauseKey::Bind(engine::ClassRegistry& r) {
    engine::Class<PauseKey>(r, "PauseKey");
}

void PauseKey::Update() {
    auto* input = world().Find<engine::Input>();
    if (!input || !input->GetButtonDown("Cancel")) return;
    GameManager& flow = *GameManager::instance;
    GameDialogs& dialogs = *GameDialogs::instance;
    // The panel on top as the frame began: an Escape on a screen opened over the pause panel
    // (settings, controls) closes that screen alone, and the next one resumes.
    const auto* ui = world().Find<engine::UISystem>();
    const engine::GameObject* top = ui ? ui->modalPanel() : nullptr;
    if (dialogs.pausedPanel->activeInHierarchy()) {
        if (!ui || top == dialogs.pausedPanel.TryGet()) flow.OnTapResume();
    } else if (!top && flow.gamePlayed() && dialogs.PauseBtn->activeInHierarchy()) {
        // Only where the pause button itself could be pressed: not before play has started,
        // nor once a break, the level-complete or the failure panel has taken it away.
        flow.OnTapPause();
    }
}

}  // namespace game
