#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A picture, or a plain rectangle of `color` without one. The fill amount cuts it as
// `fillMethod` says: a health bar at 0.25 shows its left quarter.
class Image : public Graphic {
public:
    Sprite sprite;
    FillMethod fillMethod = FillMethod::Horizontal;

    float fillAmount() const { return Clamp01(fillAmount_); }
    // Kept within 0..1.
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

    DrawItem MakeDrawItem(const Rect& rect, float scale) const override;

private:
    friend void RegisterUIClasses(ClassRegistry&);

    float fillAmount_ = 1;  // scene data may hold any number; read through fillAmount()
};

}  // namespace engine
