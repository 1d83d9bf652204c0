#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/DrawItem.h"

namespace engine {

// Splits text with markup into styled runs. Tags: <size=N> (N a positive whole number),
// <color=#RRGGBB> or <color=#RRGGBBAA> or a colour name (black, blue, cyan, gray, grey, green,
// magenta, red, white, yellow), <b> and <i>, each closed by </size>, </color>, </b>, </i>.
// Anything else that looks like a tag, and a closing tag that does not close the innermost
// open one, is kept as text; a tag left open runs to the end. Neighbouring runs of the same
// style are merged and empty runs dropped.
std::vector<TextRun> ParseRichText(std::string_view text, float size, Color color);

}  // namespace engine
