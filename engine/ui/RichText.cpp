/*
 * Scans marked-up text from left to right and gathers characters into runs that share one style.
 * ParseRichText hands the span between '<' and '>' to ReadTag, and Opened turns an opening tag
 * into a new style, reading its value through ReadSize or ReadColor. A stack keeps the style to
 * return to, so tags have to close in the reverse order of their opening. A tag that one of these
 * steps rejects falls through as plain characters and stays visible in the result.
 */
#include "engine/ui/RichText.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

namespace {

enum class Tag { Size, Color, Bold, Italic };

struct TagText {
    bool closing = false;
    Tag tag = Tag::Bold;
    std::string_view value;  // after '=' for size and color
};

// The text between '<' and '>' as a tag, if it names one of ours.
std::optional<TagText> ReadTag(std::string_view body) {
    TagText t;
    if (!body.empty() && body.front() == '/') {
        t.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body;
    std::size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        // A closing tag carries no value, so "/size=3" is refused.
        if (t.closing) return std::nullopt;
        name = body.substr(0, eq);
        t.value = body.substr(eq + 1);
    }
    bool takesValue = name == "size" || name == "color";
    // An opening size or color needs '=' and the other tags must not have one: "size" and "b=1"
    // both fail here.
    if (!t.closing && takesValue != (eq != std::string_view::npos)) return std::nullopt;
    if (name == "size") {
        t.tag = Tag::Size;
    } else if (name == "color") {
        t.tag = Tag::Color;
    } else if (name == "b") {
        t.tag = Tag::Bold;
    } else if (name == "i") {
        t.tag = Tag::Italic;
    } else {
        return std::nullopt;
    }
    return t;
}

std::optional<float> ReadSize(std::string_view v) {
    // Five digits cap n at 99999, which keeps the sum below from overflowing.
    if (v.empty() || v.size() > 5) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n == 0) return std::nullopt;
    return static_cast<float>(n);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ReadColor(std::string_view v) {
    static constexpr std::pair<std::string_view, Color> kNames[] = {
        {"black", {0, 0, 0, 1}},           {"blue", {0, 0, 1, 1}},          {"cyan", {0, 1, 1, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"green", {0, 1, 0, 1}},
        {"magenta", {1, 0, 1, 1}},         {"red", {1, 0, 0, 1}},           {"white", {1, 1, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
    };
    for (const auto& [name, color] : kNames) {
        if (v == name) return color;
    }
    // '#' plus six or eight digits makes the length odd, so the loop below finds both digits of
    // each pair.
    if (v.empty() || v.front() != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
    // Alpha keeps this 1 when six digits are given.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, c = 0; i < v.size(); i += 2, ++c) {
        int hi = HexDigit(v[i]);
        int lo = HexDigit(v[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "#FF8000" gives 1, 128 / 255 (about 0.502) and 0.
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

bool SameStyle(const TextRun& a, const TextRun& b) {
    return a.size == b.size && a.color == b.color && a.bold == b.bold && a.italic == b.italic;
}

// The style inside an opening tag, or nothing when its value is not usable.
std::optional<TextRun> Opened(const TagText& t, TextRun style) {
    // `style` is a copy, so settings made by outer tags carry over and the caller's own style
    // stays as it was.
    switch (t.tag) {
        case Tag::Size:
            if (auto size = ReadSize(t.value)) {
                style.size = *size;
                return style;
            }
            return std::nullopt;
        case Tag::Color:
            if (auto color = ReadColor(t.value)) {
                style.color = *color;
                return style;
            }
            return std::nullopt;
        case Tag::Bold:
            style.bold = true;
            return style;
        case Tag::Italic:
            style.italic = true;
            return style;
    }
    return std::nullopt;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, float size, Color color) {
    std::vector<TextRun> runs;
    TextRun style;
    style.size = size;
    style.color = color;
    // Each open tag with the style to go back to when it closes.
    std::vector<std::pair<Tag, TextRun>> open;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        // In "a<b></b>c" nothing is pending at the closing tag, so "c" meets the run of "a" in the
        // same style and joins it as "ac".
        if (!runs.empty() && SameStyle(runs.back(), style)) {
            runs.back().text += pending;
        } else {
            runs.push_back(style);
            runs.back().text = pending;
        }
        pending.clear();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        std::optional<TagText> tag;
        if (end != std::string_view::npos) tag = ReadTag(text.substr(i + 1, end - i - 1));
        if (tag && !tag->closing) {
            if (auto inside = Opened(*tag, style)) {
                // Flushing has to come before the style changes, because flush gives the pending
                // text whatever style is current.
                flush();
                open.emplace_back(tag->tag, style);
                style = *inside;
                i = end + 1;
                continue;
            }
        } else if (tag && !open.empty() && open.back().first == tag->tag) {
            flush();
            style = open.back().second;
            open.pop_back();
            i = end + 1;
            continue;
        }
        // Taking one character, not the whole rejected span, lets a tag inside it still be found:
        // in "<<b>x" the first '<' becomes text and the second opens bold.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

}  // namespace engine
