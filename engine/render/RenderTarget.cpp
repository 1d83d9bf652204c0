/*
 * Owns a colour texture and a depth renderbuffer joined in one framebuffer, at a size clamped to
 * at least 1 by 1, or stands for the window's own framebuffer and allocates nothing. Both kinds
 * follow the same path: Bind, draw, then Read the pixels or copy them on. The copies leave
 * framebuffer 0 bound, so Bind has to come again before more drawing. Its GL calls need a current
 * context.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

RenderTarget::RenderTarget(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    Allocate();
}

RenderTarget::RenderTarget(int width, int height, ScreenTag)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), screen_(true) {}

RenderTarget RenderTarget::Screen(int width, int height) {
    return RenderTarget(width, height, ScreenTag{});
}

void RenderTarget::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The clamping comes first, so a request for 0 by 0 matches a stored 1 by 1 and costs no
    // reallocation.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (!screen_) Allocate();
}

void RenderTarget::Allocate() {
    color_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, color_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The default filter expects mipmaps; with only level 0 here, the texture would be incomplete
    // when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    depth_ = MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    framebuffer_ = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
    // The check looks at the bound framebuffer, so it comes before the unbinding; the throw comes
    // after, so a failure does not leave this one bound.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("the GL driver cannot draw into a " + std::to_string(width_) +
                                 "x" + std::to_string(height_) + " picture (status " +
                                 std::to_string(status) + ")");
    }
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glViewport(0, 0, width_, height_);
}

Picture RenderTarget::Read() const {
    Picture image;
    image.width = width_;
    image.height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
    // Rows must arrive without padding, as `row` counts exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; pictures are stored from the top.
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        // With a height of 3, row 0 of the picture comes from GL's row 2, and row 2 from row 0.
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    }
    return image;
}

void RenderTarget::CopyTo(const RenderTarget& other) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other.framebuffer_.get());
    // Colour alone is copied; the other target keeps its own depth.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, other.width_, other.height_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::CopyToScreen(int screenWidth, int screenHeight) const {
    if (screen_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
