/*
 * Turns a label's text and style into runs and wraps them in a draw item. Runs works in reference
 * pixels; MakeDrawItem applies the canvas scale to the copy it receives.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RichText.h"

namespace engine {

std::vector<TextRun> Text::Runs() const {
    auto size = static_cast<float>(fontSize);
    if (richText) return ParseRichText(text, size, color);
    if (text.empty()) return {};
    TextRun run;
    run.text = text;
    run.size = size;
    run.color = color;
    return {run};
}

DrawItem Text::MakeDrawItem(const Rect& rect, float scale) const {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.rect = rect;
    item.color = color;
    item.runs = Runs();
    // Font size 14 at scale 1.5 becomes 21.
    for (TextRun& run : item.runs)
        run.size *= scale;
    item.alignment = alignment;
    item.object = &gameObject();
    return item;
}

}  // namespace engine
