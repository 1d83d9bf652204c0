/*
 * Decides in Start how a form button looks and what it calls. A locked button keeps its calls and
 * has its graphics greyed; an open one keeps its colours and has its calls renamed.
 */
#include "game/player/FormButtonLock.h"

#include "engine/data/Reflect.h"
#include "engine/ui/Graphic.h"
#include "game/state/Prefs.h"
#include "game/state/Progress.h"
#include "game/state/SavedKeys.h"

namespace game {

void FormButtonLock::Bind(engine::ClassRegistry& r) {
    engine::Class<FormButtonLock>(r, "FormButtonLock")
        .Field("button", &FormButtonLock::button)
        .Field("openFromLevel", &FormButtonLock::openFromLevel);
}

namespace {

engine::Color Greyed(engine::Color c) {
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    auto mix = [&](float v) {
        // Pure red has a grey of 0.3, so its red becomes 0.25 + 0.75 * 0.3 * 0.6 = 0.385 and its
        // green and blue 0.135.
        return FormButtonLock::kLockedColour * v +
               (1 - FormButtonLock::kLockedColour) * grey * 0.6f;
    };
    return engine::Color{mix(c.r), mix(c.g), mix(c.b), c.a};
}

}  // namespace

void FormButtonLock::Start() {
    const int* level = CurrentLevelOf(Prefs(*this).GetInt(keys::kMood));
    // A saved mode without a current level counts as locked.
    if (!level || *level < openFromLevel) {
        std::vector<engine::Graphic*> graphics;
        button->gameObject().GetComponentsInChildren<engine::Graphic>(graphics, true);
        for (engine::Graphic* graphic : graphics)
            graphic->color = Greyed(graphic->color);
        return;
    }
    for (engine::Call& call : button->onClick.calls) {
        if (call.method == "locktext") call.method = "start_transformationto_Obj";
    }
}

}  // namespace game
