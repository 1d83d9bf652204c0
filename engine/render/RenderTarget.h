#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

// A picture: pixels in RGBA with 8 bits each, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Pixel (x, y) counted from the top-left corner.
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
};

// An off-screen picture (colour and depth) that the frame is drawn into. The window shows it by
// copying it to the screen, and screenshots and benchmarks read it directly, so they work the
// same from a hidden window.
class RenderTarget {
public:
    RenderTarget(int width, int height);
    // The window's own framebuffer (its back buffer), drawn into directly: no copy to the
    // screen. Only for a window that is shown, as a hidden one need not keep its pixels.
    static RenderTarget Screen(int width, int height);

    // Reallocates only when the size changes.
    void Resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes it the target of drawing, over its whole area.
    void Bind() const;
    GLuint framebuffer() const { return framebuffer_.get(); }

    Picture Read() const;
    // Copies the picture to the window's own framebuffer, stretched to its size; nothing to do
    // for the screen itself.
    void CopyToScreen(int screenWidth, int screenHeight) const;
    // Scales this picture onto the whole of `other` (a low-resolution 3D pass under a sharp
    // interface).
    void CopyTo(const RenderTarget& other) const;

private:
    struct ScreenTag {};
    RenderTarget(int width, int height, ScreenTag);
    void Allocate();

    int width_;
    int height_;
    bool screen_ = false;
    GlFramebuffer framebuffer_;
    GlTexture color_;
    GlRenderbuffer depth_;
};

}  // namespace engine
