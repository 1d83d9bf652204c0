// Index: the GLSL sources and colour, angle and text-layout helpers at the top; fonts
// (BuildFonts, FontFor); colour names and sprite textures; AddImage (fills, sprites, borders)
// and AddText (rich-text runs, alignment); Draw, one canvas pass; Submit, ImGui's draw data to GL.
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include <imgui.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ImageFile.h"

namespace engine {

namespace {

// The attribute locations 0, 1 and 2 must match the pointers set up in the UiRenderer constructor.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// One shader serves everything: glyphs and sprites sample their texture, and plain fills sample a
// white texel, which leaves the vertex colour as it is.
const char* kUiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Indexed by UiRenderer::Style, so the order must stay regular, bold, italic, bold italic.
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                      "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
// Line height as a multiple of the font size: text of size 20 takes 23 pixels.
constexpr float kLineSpacing = 1.15f;

ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The GL texture name travels through ImGui's draw commands in the bits of the id; Submit casts it
// back.
ImTextureID ToTextureId(unsigned texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

// A point on the border of `r` seen from `origin` (inside or on the border) in the direction
// `angle`, measured clockwise from straight up.
ImVec2 BorderPoint(ImVec2 origin, float angle, const ImVec4& r) {
    float dx = std::sin(angle), dy = -std::cos(angle);  // ImGui's y grows downwards
    // Finds the nearest side that the ray meets. Sides almost parallel to the ray are skipped,
    // which avoids a division by nearly zero. From the centre (50, 50) of a box from 0 to 100, an
    // angle of 45 degrees gives t = 50 / 0.707 = 70.7 and so the corner (100, 0).
    float t = FLT_MAX;
    if (dx > 1e-6f) t = std::min(t, (r.z - origin.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - origin.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.w - origin.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - origin.y) / dy);
    return {origin.x + dx * t, origin.y + dy * t};
}

// The reverse of BorderPoint's angle: clockwise from straight up, in radians. atan2 gives negative
// values for points to the left, and these are moved up by a full turn, so a point straight to the
// left gives 3/2 pi and not -1/2 pi. AddImage needs this to sort corners along the sweep.
float AngleOf(ImVec2 from, ImVec2 to) {
    float a = std::atan2(to.x - from.x, -(to.y - from.y));
    return a < 0 ? a + 2 * 3.14159265f : a;
}

// A piece of a line of text: a word or a space in one style.
struct Piece {
    ImFont* font;
    float size;
    ImU32 color;
    // A view into the run's own string, so pieces must not outlive the runs passed to AddText.
    std::string_view text;
    float width;
    bool space;
};

// The width is the sum of the pieces' widths, and the height is that of the tallest run that
// touched the line, even if the line ends up without pieces.
struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float height = 0;
};

}  // namespace

// Needs a current GL context, as the shader is built in the initialiser list and the font texture
// and buffers follow in the body.
UiRenderer::UiRenderer(Log& log, std::filesystem::path assetsDir, std::filesystem::path fontDir)
    : log_(log), assetsDir_(std::move(assetsDir)), shader_("interface", kUiVertex, kUiFragment) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui neither loads nor saves its settings file and has no default log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    BuildFonts(fontDir);

    vertexArray_ = MakeVertexArray();
    vertices_ = MakeBuffer();
    indices_ = MakeBuffer();
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    // The index buffer binding is stored in the vertex array, so Submit gets it back by binding
    // the array. For the same reason the array is unbound below before any buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes per colour, normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The context owns the font atlas, so the pointers in fonts_ die with it.
UiRenderer::~UiRenderer() {
    ImGui::DestroyContext(context_);
}

// Fills fonts_ for each style and size, falling back step by step: a missing style file is
// replaced by the regular one, and a font that still cannot be loaded by the first entry. No slot
// is left null, which lets FontFor return its pick unchecked.
void UiRenderer::BuildFonts(const std::filesystem::path& fontDir) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    std::filesystem::path regular = fontDir / kFontFiles[kRegular];
    if (!std::filesystem::exists(regular)) {
        log_.Warning("no font at " + regular.string() +
                     " (install fonts-dejavu-core); text uses the small built-in font");
    }
    for (int style = 0; style < kStyleCount; ++style) {
        std::filesystem::path file = fontDir / kFontFiles[style];
        if (!std::filesystem::exists(file)) file = regular;
        for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
            ImFont* font = nullptr;
            if (std::filesystem::exists(file)) {
                font = atlas.AddFontFromFileTTF(file.c_str(), kFontSizes[i]);
            }
            // The first slot, regular at the small size, is filled before any other, so
            // fonts_[0][0] is ready when later slots fall back to it. Only that first slot can
            // bring in ImGui's built-in font.
            if (!font) font = style == 0 && i == 0 ? atlas.AddFontDefault() : fonts_[0][0];
            fonts_[static_cast<std::size_t>(style)][i] = font;
        }
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // This call also rasterises the glyphs of the fonts added above, so fonts added later would
    // not be in the texture.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    fontTexture_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, fontTexture_.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Draw commands for text and plain fills carry this id. The pixels may be freed only after the
    // upload above; the glyph metrics remain for measuring and layout.
    atlas.SetTexID(ToTextureId(fontTexture_.get()));
    atlas.ClearTexData();
}

// The font returned seldom has the size asked for, so callers pass the wanted size along when
// measuring and drawing, and ImGui scales. The limit is 18 * 1.5 = 27: size 27 uses the 18 pixel
// glyphs enlarged 1.5 times, and size 28 the 48 pixel glyphs reduced.
ImFont* UiRenderer::FontFor(float size, bool bold, bool italic) const {
    Style style = bold ? (italic ? kBoldItalic : kBold) : (italic ? kItalic : kRegular);
    // The smaller atlas size for small text, the larger one scaled for the rest.
    std::size_t index = size <= kFontSizes[0] * 1.5f ? 0 : 1;
    return fonts_[static_cast<std::size_t>(style)][index];
}

// Hashes the name's bytes with wrapping 32-bit arithmetic, so a name gets the same colour in every
// run, and converts the resulting hue to RGB.
Color UiRenderer::ColorOfName(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    // The hue runs from 0 to just under 6, one unit per sector of the colour wheel. For hash % 360
    // = 90 it is 1.5, x is 0.5 and case 1 applies: r = 0.225 and g = 0.45, and adding m = 0.45
    // gives (0.675, 0.9, 0.45).
    float hue = static_cast<float>(hash % 360u) / 60.0f;
    // A bright, half-saturated colour of that hue.
    float x = 1 - std::abs(std::fmod(hue, 2.0f) - 1);
    float s = 0.5f, v = 0.9f, c = s * v, m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = c, g = x * c;
            break;
        case 1:
            r = x * c, g = c;
            break;
        case 2:
            g = c, b = x * c;
            break;
        case 3:
            g = x * c, b = c;
            break;
        case 4:
            r = x * c, b = c;
            break;
        default:
            r = c, b = x * c;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

// Returns the GL name of the sprite's texture, or 0 when it has no picture. Each name is looked up
// on disk once and the outcome is kept either way, so a picture added while the program runs is
// not noticed.
unsigned UiRenderer::TextureOf(const std::string& sprite) {
    auto found = sprites_.find(sprite);
    if (found == sprites_.end()) {
        std::filesystem::path file = assetsDir_ / "sprites" / (sprite + ".png");
        GlTexture texture;
        std::string error = "no such file";
        std::optional<Picture> image;
        if (std::filesystem::exists(file)) image = LoadImageFile(file, error);
        if (image) {
            texture = MakeTexture();
            glBindTexture(GL_TEXTURE_2D, texture.get());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Clamping keeps linear filtering from mixing in the opposite edge along the sprite's
            // border.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->rgba.data());
        } else {
            log_.Info("sprite \"" + sprite + "\" has no picture (" + file.string() + ": " + error +
                      "); drawing it as a coloured rectangle");
        }
        // A failed load is stored too, as an empty texture; otherwise the file would be tried and
        // the message logged again on every frame.
        found = sprites_.emplace(sprite, std::move(texture)).first;
    }
    return found->second.get();
}

void UiRenderer::AddImage(ImDrawList& list, const DrawItem& item, float screenHeight) {
    const Rect& r = item.rect;
    // An empty rect also has to stop here because uvOf divides by the width and height.
    if (r.width <= 0 || r.height <= 0) return;
    float fill = Clamp01(item.fillAmount);
    if (fill <= 0) return;
    Color color = item.color;
    unsigned texture = 0;
    if (!item.sprite.empty()) {
        texture = TextureOf(item.sprite);
        if (!texture) {
            Color named = ColorOfName(item.sprite);
            color = {color.r * named.r, color.g * named.g, color.b * named.b, color.a};
        }
    }
    // ImGui's y grows downwards from the top of the screen.
    const ImVec4 whole(r.x, screenHeight - r.yMax(), r.xMax(), screenHeight - r.y);
    ImU32 col = ToImColor(color);
    // Shapes without a sprite sample this white texel of the font atlas, so they need no texture
    // change.
    ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    // Texture coordinates of a point against the whole rect, so a cut image is not squeezed.
    auto uvOf = [&](ImVec2 p) {
        if (!texture) return white;
        return ImVec2((p.x - whole.x) / (whole.z - whole.x), (p.y - whole.y) / (whole.w - whole.y));
    };
    // Must be matched by the pop at the end, so no return may be added in between.
    if (texture) list.PushTextureID(ToTextureId(texture));

    ImVec4 box = whole;
    // Horizontal fills grow from the left and vertical ones from the bottom: with a fill of 0.25,
    // a box from x 100 to 300 ends at 150.
    if (item.fillMethod == FillMethod::Horizontal) box.z = box.x + (box.z - box.x) * fill;
    if (item.fillMethod == FillMethod::Vertical) box.y = box.w - (box.w - box.y) * fill;
    bool radial = item.fillMethod == FillMethod::Radial90 ||
                  item.fillMethod == FillMethod::Radial180 ||
                  item.fillMethod == FillMethod::Radial360;
    // A full radial fill covers the whole rect, so it takes the plain quad as well. That also
    // keeps the sweep below a full turn, where its end would fall on its start.
    if (!radial || fill >= 1) {
        list.PrimReserve(6, 4);
        list.PrimRectUV(ImVec2(box.x, box.y), ImVec2(box.z, box.w), uvOf(ImVec2(box.x, box.y)),
                        uvOf(ImVec2(box.z, box.w)), col);
    } else {
        // A fan from the sweep's origin over the border points where the sweep starts, turns
        // a corner, and ends; between two of them the border is one straight edge.
        float turn = item.fillMethod == FillMethod::Radial90    ? 0.25f
                     : item.fillMethod == FillMethod::Radial180 ? 0.5f
                                                                : 1.0f;
        // The origin is the bottom left corner for a quarter turn, the middle of the left side for
        // a half and the centre for a full one. From each of these, the whole turn covers exactly
        // the rect.
        ImVec2 origin = item.fillMethod == FillMethod::Radial90 ? ImVec2(box.x, box.w)
                        : item.fillMethod == FillMethod::Radial180
                            ? ImVec2(box.x, (box.y + box.w) / 2)
                            : ImVec2((box.x + box.z) / 2, (box.y + box.w) / 2);
        float sweep = fill * turn * 2 * 3.14159265f;
        // For a square with Radial360 and a fill of 0.5, the sweep is pi. The right-hand corners
        // at pi/4 and 3/4 pi fall inside it, so the angles are 0, pi/4, 3/4 pi and pi, which make
        // three triangles.
        std::vector<float> angles{0, sweep};
        for (ImVec2 corner : {ImVec2(box.x, box.y), ImVec2(box.z, box.y), ImVec2(box.z, box.w),
                              ImVec2(box.x, box.w)}) {
            // Seen from itself the origin has no direction. The exact comparison works because the
            // origin was copied from the same box values.
            if (corner.x == origin.x && corner.y == origin.y) continue;
            float a = AngleOf(origin, corner);
            if (a > 0 && a < sweep) angles.push_back(a);
        }
        std::sort(angles.begin(), angles.end());
        for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
            ImVec2 a = BorderPoint(origin, angles[i], box);
            ImVec2 b = BorderPoint(origin, angles[i + 1], box);
            // PrimVtx writes one vertex and one index, so each triangle reserves three of both and
            // repeats the origin.
            list.PrimReserve(3, 3);
            list.PrimVtx(origin, uvOf(origin), col);
            list.PrimVtx(a, uvOf(a), col);
            list.PrimVtx(b, uvOf(b), col);
        }
    }
    if (texture) list.PopTextureID();
}

// Works in three passes: cut the runs into pieces and lines, trim the lines, then place them by
// the alignment. Nothing is clipped or shrunk to the rect, so long text runs past its edges.
void UiRenderer::AddText(ImDrawList& list, const std::vector<TextRun>& runs, TextAnchor alignment,
                         float left, float top, float width, float height) {
    // Words flow from run to run and wrap at the rect's width; a newline starts a new line.
    std::vector<Line> lines(1);
    for (const TextRun& run : runs) {
        // A run without a size is dropped whole, including its newlines.
        if (run.size <= 0) continue;
        ImFont* font = FontFor(run.size, run.bold, run.italic);
        ImU32 color = ToImColor(run.color);
        std::string_view text = run.text;
        // The run counts towards the current line before any of its words is placed, so it raises
        // that line even when its first word wraps.
        lines.back().height = std::max(lines.back().height, run.size * kLineSpacing);
        std::size_t at = 0;
        while (at < text.size()) {
            if (text[at] == '\n') {
                lines.emplace_back();
                lines.back().height = run.size * kLineSpacing;
                ++at;
                continue;
            }
            bool space = text[at] == ' ';
            std::size_t end = at;
            // A piece is a stretch of only spaces or only other characters: "a  bc" gives "a", two
            // spaces and "bc". Both separators are ASCII, so a multi-byte UTF-8 character is never
            // split.
            while (end < text.size() && text[end] != '\n' && (text[end] == ' ') == space)
                ++end;
            std::string_view piece = text.substr(at, end - at);
            float w =
                font->CalcTextSizeA(run.size, FLT_MAX, 0, piece.data(), piece.data() + piece.size())
                    .x;
            Line& line = lines.back();
            // Only a word can start a new line, and never on an empty one, so a word wider than
            // the rect overflows instead of looping or being cut. At width 100, a line of 80 and a
            // word of 30 make 110, so the word moves down.
            if (!space && !line.pieces.empty() && line.width + w > width) {
                // This may move the lines in memory and leave the reference above dangling, hence
                // lines.back() from here on.
                lines.emplace_back();
                lines.back().height = run.size * kLineSpacing;
            }
            // Spaces at the start of a line are dropped, after a newline as well as after a wrap.
            if (!(space && lines.back().pieces.empty())) {
                lines.back().pieces.push_back(Piece{font, run.size, color, piece, w, space});
                lines.back().width += w;
            }
            at = end;
        }
    }
    for (Line& line : lines) {
        // Spaces at the end of a wrapped line take no room.
        while (!line.pieces.empty() && line.pieces.back().space) {
            // This applies to lines ended by a newline too, so trailing spaces do not shift
            // centred or right-aligned text.
            line.width -= line.pieces.back().width;
            line.pieces.pop_back();
        }
    }
    float total = 0;
    for (const Line& line : lines)
        total += line.height;
    // Relies on TextAnchor listing its values row by row, three to a row: 5 gives column 2 and row
    // 1, which is right and middle.
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    float y = row == 0 ? top : row == 1 ? top + (height - total) / 2 : top + height - total;
    for (const Line& line : lines) {
        float x = column == 0   ? left
                  : column == 1 ? left + (width - line.width) / 2
                                : left + width - line.width;
        for (const Piece& piece : line.pieces) {
            // Pieces of different sizes share the line's baseline area, bottom-aligned.
            float pieceTop = y + line.height - piece.size * kLineSpacing;
            if (!piece.space) {
                list.AddText(piece.font, piece.size, ImVec2(x, pieceTop), piece.color,
                             piece.text.data(), piece.text.data() + piece.text.size());
            }
            x += piece.width;
        }
        y += line.height;
    }
}

// Items come first and labels after them, so labels lie on top. Item rects are flipped to top-down
// coordinates on the way, while label rects already are.
int UiRenderer::Draw(const std::vector<DrawItem>& items, const std::vector<OverlayLabel>& labels,
                     RenderTarget& target) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize =
        ImVec2(static_cast<float>(target.width()), static_cast<float>(target.height()));
    // ImGui wants a time step for each frame; a constant is enough, as only its draw lists are
    // used here.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const float screenHeight = static_cast<float>(target.height());
    for (const DrawItem& item : items) {
        if (item.kind == DrawItem::Kind::Image) {
            AddImage(list, item, screenHeight);
        } else {
            const Rect& r = item.rect;
            AddText(list, item.runs, item.alignment, r.x, screenHeight - r.yMax(), r.width,
                    r.height);
        }
    }
    for (const OverlayLabel& label : labels) {
        if (label.fill.a > 0) {
            const Rect& r = label.rect;
            list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                               ImGui::ColorConvertFloat4ToU32(
                                   ImVec4(label.fill.r, label.fill.g, label.fill.b, label.fill.a)));
        }
        if (label.text.empty()) continue;
        TextRun run{label.text, static_cast<float>(label.fontSize), label.color, false, false};
        // The temporary vector lives until the call returns, which is as long as AddText's views
        // into the text are needed.
        AddText(list, {run}, label.alignment, label.rect.x, label.rect.y, label.rect.width,
                label.rect.height);
    }
    ImGui::Render();
    // Submit binds no framebuffer and sets no viewport, so the target must be bound before it.
    target.Bind();
    return Submit(*ImGui::GetDrawData(), target.width(), target.height());
}

int UiRenderer::Submit(const ImDrawData& data, int width, int height) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha is blended separately so that an opaque target stays opaque: a source alpha of 0.5
    // over 1 gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    shader_.Use();
    // Bottom and top are swapped, so y = 0 is the upper edge, as in ImGui's coordinates.
    Mat4 projection = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
    glUniformMatrix4fv(shader_.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(shader_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_.get());
    int calls = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
        glBufferData(GL_ARRAY_BUFFER,
                     list.VtxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     list.IdxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // Clip rects are top-down; GL's scissor counts from the bottom.
            int x = static_cast<int>(cmd.ClipRect.x);
            // At height 720, a clip rect from 100 down to 300 gets y = 420 and h = 200.
            int y = static_cast<int>(static_cast<float>(height) - cmd.ClipRect.w);
            int w = static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x);
            int h = static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y);
            // glScissor raises an error on negative sizes, and an empty area would show nothing
            // anyway.
            if (w <= 0 || h <= 0) continue;
            glScissor(x, y, w, h);
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
            // The index type follows the size ImGui was built with, and the offset is turned from
            // indices into bytes.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
            ++calls;
        }
    }
    glBindVertexArray(0);
    // Scissor and blending are switched off again, while culling and the depth test stay off for
    // whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return calls;
}

}  // namespace engine
