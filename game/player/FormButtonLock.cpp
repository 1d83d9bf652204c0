/*
 * Compares the saved mode's level with the button's threshold once at start and, if it is reached,
 * redirects the button's click calls.
 */
#include "game/player/FormButtonLock.h"

#include "engine/data/Reflect.h"
#include "game/state/Prefs.h"
#include "game/state/Progress.h"
#include "game/state/SavedKeys.h"

namespace game {

void FormButtonLock::Bind(engine::ClassRegistry& r) {
    engine::Class<FormButtonLock>(r, "FormButtonLock")
        .Field("button", &FormButtonLock::button)
        .Field("openFromLevel", &FormButtonLock::openFromLevel);
}

void FormButtonLock::Start() {
    const int* level = CurrentLevelOf(Prefs(*this).GetInt(keys::kMood));
    if (!level || *level < openFromLevel) return;
    for (engine::Call& call : button->onClick.calls) {
        // Only the method name changes, in place; calls to other methods stay untouched.
        if (call.method == "locktext") call.method = "start_transformationto_Obj";
    }
}

}  // namespace game
