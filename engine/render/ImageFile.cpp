/*
 * Turns pictures into PNG bytes or files and image files into pictures, with stb doing the coding.
 * Saving runs from the render target's pixels through EncodePng in memory to one write on disk.
 * Saving reports failure by throwing, loading by an empty result and a message.
 */
#include "engine/render/ImageFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

// Both kept private to this file, so another part of the program may use its own copy of stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

namespace engine {

namespace {

// stb may call this several times for one picture, so each piece goes after the last.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct PixelsFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& image) {
    std::vector<std::uint8_t> bytes;
    // The size is widened before multiplying, so large pictures do not overflow int. A 2 x 2
    // picture must hold exactly 16 bytes, because stb reads that many without checking.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw std::invalid_argument("a picture to encode needs width x height RGBA pixels");
    }
    if (!stbi_write_png_to_func(Append, &bytes, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        throw std::runtime_error("cannot encode a PNG picture");
    }
    return bytes;
}

void SavePng(const Picture& image, const std::filesystem::path& path) {
    // Encoding comes before opening, so a picture that cannot be encoded leaves an existing file
    // untouched.
    std::vector<std::uint8_t> bytes = EncodePng(image);
    auto fail = [&](int error) {
        return std::runtime_error("cannot write screenshot " + path.string() + ": " +
                                  std::strerror(error));
    };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw fail(errno);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Saved now because fclose may change errno.
    int error = errno;
    // Closing flushes what is still buffered, so a full disk may show only here. fclose stands
    // first in the condition so that it runs even after a short write, and release keeps the
    // deleter from closing the file twice.
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        if (error == 0) error = errno;
        // A half-written file would look like a picture to whoever finds it.
        std::error_code ignored;
        // The overload with an error code does not throw, so the write error is the one reported.
        std::filesystem::remove(path, ignored);
        throw fail(error);
    }
}

void SaveScreenshot(const RenderTarget& target, const std::filesystem::path& path) {
    SavePng(target.Read(), path);
}

std::optional<Picture> LoadImageFile(const std::filesystem::path& path, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds; `channels` receives the file's
    // own count, so it must not be used to size the copy below.
    std::unique_ptr<stbi_uc, PixelsFree> pixels(
        stbi_load(path.c_str(), &width, &height, &channels, 4));
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return std::nullopt;
    }
    Picture image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return image;
}

}  // namespace engine
