#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Codec.h"

namespace engine {

// How a canvas scales from its reference size. "MatchWidthOrHeight" blends the width and height
// ratios by `matchWidthOrHeight`; "Expand" takes the smaller ratio, so the whole reference
// rect always fits on the screen and a wider or taller screen only adds room at its sides or
// top (a HUD anchored to the corners then never runs into itself).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand"};
};

// The root of a widget tree: it covers the whole screen and scales its widgets from the
// reference resolution they were laid out for. `matchWidthOrHeight` 0 follows the width, 1 the
// height, and values between blend the two (on a log scale, so halving one side and doubling
// the other cancel out at 0.5). Canvases draw in `sortingOrder`, higher on top, then in scene
// order. A canvas inside another one is part of it: it draws in hierarchy order and takes the
// outer canvas's scale; switching it off hides its subtree.
class Canvas : public Component {
public:
    float referenceWidth = 1920;
    float referenceHeight = 1080;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // Screen pixels per reference pixel on a screen of `screen` pixels; 1 when the reference
    // size is unusable.
    float ScaleFactor(Vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
