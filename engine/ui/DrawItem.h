#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Codec.h"
#include "engine/ui/Rect.h"

namespace engine {

class GameObject;

// Where text sits in its rect.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// How an image is cut by its fill amount: horizontal fills from the left edge, vertical from
// the bottom edge, the radial kinds sweep clockwise from the top over a quarter, half or whole
// turn.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                            "Radial360"};
};

// A stretch of text in one style, markup removed.
struct TextRun {
    std::string text;
    float size = 14;
    Color color;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// One thing for the renderer to draw, in screen pixels (origin bottom left).
struct DrawItem {
    enum class Kind { Image, Text };

    Kind kind = Kind::Image;
    Rect rect;
    Color color;
    int sortingOrder = 0;  // of the canvas it belongs to
    // Images: an empty sprite name draws a plain rectangle of `color`.
    std::string sprite;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Texts: sizes already scaled to screen pixels.
    std::vector<TextRun> runs;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // The widget's object, for diagnostics; valid until the end of the frame.
    const GameObject* object = nullptr;
};

}  // namespace engine
