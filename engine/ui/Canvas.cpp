/*
 * Works out a canvas's scale from the screen size, and enters the canvas in the UI system's list
 * while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screen) const {
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes, before the division and the logarithm.
    if (!(referenceWidth > 0) || !(referenceHeight > 0) || !(screen.x > 0) || !(screen.y > 0))
        return 1;
    float logWidth = std::log2(screen.x / referenceWidth);
    float logHeight = std::log2(screen.y / referenceHeight);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
    // For 3840 x 1080 against 1920 x 1080 the logs are 1 and 0: a match of 0.5 gives 2^0.5, about
    // 1.41, where Expand gives 1.
    return std::exp2(logWidth + (logHeight - logWidth) * Clamp01(matchWidthOrHeight));
}

void Canvas::OnEnable() {
    if (!(referenceWidth > 0) || !(referenceHeight > 0)) {
        world().log().Warning("canvas " + gameObject().Path() + ": reference size " +
                              std::to_string(referenceWidth) + " x " +
                              std::to_string(referenceHeight) + " is not usable; not scaling");
    }
    if (auto* ui = world().Find<UISystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = world().Find<UISystem>()) ui->RemoveCanvas(*this);
}

}  // namespace engine
