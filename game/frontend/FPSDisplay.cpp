/*
 * Update smooths the frame time into deltaTime and OnGUI draws it through Readout.
 */
#include "game/frontend/FPSDisplay.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UISystem.h"

namespace game {

void FPSDisplay::Update() {
    // Closes a tenth of the gap each frame: from 0, steady 20 ms frames read 2 ms, then 3.8 ms.
    deltaTime += (world().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

std::string FPSDisplay::Readout(float seconds) {
    char text[64];
    // Guards the division while deltaTime is still 0; 0.02 seconds reads "20.0 ms (50 fps)".
    const double fps = seconds > 0 ? 1.0 / seconds : 0.0;
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", seconds * 1000.0, fps);
    return text;
}

void FPSDisplay::OnGUI() {
    auto& ui = world().Get<engine::UISystem>();
    const int w = ui.screenWidth();
    const int h = ui.screenHeight();
    const engine::Rect area{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    world().Get<engine::Overlay>().Label(area, Readout(deltaTime), h * 2 / 10,
                                         engine::Color{0, 0, 0.5f, 1});
}

void FPSDisplay::Bind(engine::ClassRegistry& r) {
    engine::Class<FPSDisplay>(r, "FPSDisplay");
}

}  // namespace game
