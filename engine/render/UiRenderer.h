#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/ui/DrawItem.h"
#include "engine/ui/Overlay.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine {

inline constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";

// Draws the interface over the scene: the ui layer's draw list (widget rects in screen pixels,
// origin bottom left) and the overlay's labels (GUI pixels, origin top left). The shapes and
// glyphs are built as Dear ImGui draw lists with the DejaVu font atlas, and drawn by our own GL
// code: one vertex array, one vertex and one index buffer, one small shader.
//
// Sprites are read from `<assets>/sprites/NAME.png`. A sprite without a picture there is drawn
// as a rectangle in a colour made from its name (tinted by the widget's colour), logged once.
class UiRenderer {
public:
    UiRenderer(Log& log, std::filesystem::path assetsDir,
               std::filesystem::path fontDir = kDefaultFontDir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws over what `target` holds; returns the number of draw calls.
    int Draw(const std::vector<DrawItem>& items, const std::vector<OverlayLabel>& labels,
             RenderTarget& target);

    // The colour a sprite without a picture is drawn in.
    static Color ColorOfName(const std::string& name);

private:
    enum Style { kRegular, kBold, kItalic, kBoldItalic, kStyleCount };
    static constexpr std::array<float, 2> kFontSizes{18, 48};

    void BuildFonts(const std::filesystem::path& fontDir);
    ImFont* FontFor(float size, bool bold, bool italic) const;
    unsigned TextureOf(const std::string& sprite);
    void AddImage(ImDrawList& list, const DrawItem& item, float screenHeight);
    void AddText(ImDrawList& list, const std::vector<TextRun>& runs, TextAnchor alignment,
                 float left, float top, float width, float height);
    int Submit(const ImDrawData& data, int width, int height);

    Log& log_;
    std::filesystem::path assetsDir_;
    ImGuiContext* context_ = nullptr;
    ShaderProgram shader_;
    GlVertexArray vertexArray_;
    GlBuffer vertices_;
    GlBuffer indices_;
    GlTexture fontTexture_;
    std::array<std::array<ImFont*, kFontSizes.size()>, kStyleCount> fonts_{};
    std::map<std::string, GlTexture> sprites_;  // an empty texture: the sprite has no picture
};

}  // namespace engine
