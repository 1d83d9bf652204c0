#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// A label. With `richText` on, size, colour, bold and italic markup (see RichText.h) is read
// from `text`; otherwise the text is shown as written.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // reference pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    // The styled runs of `text`, sizes in reference pixels.
    std::vector<TextRun> Runs() const;

    DrawItem MakeDrawItem(const Rect& rect, float scale) const override;
};

}  // namespace engine
