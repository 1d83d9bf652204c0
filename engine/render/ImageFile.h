#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderTarget.h"

namespace engine {

// The picture as PNG file bytes.
std::vector<std::uint8_t> EncodePng(const Picture& image);
// Writes the picture as a PNG file. Throws std::runtime_error naming the path and the reason
// (a missing folder, no permission, a full disk) when it cannot be written.
void SavePng(const Picture& image, const std::filesystem::path& path);
// Reads back what was drawn into `target` and saves it as a PNG (errors as SavePng).
void SaveScreenshot(const RenderTarget& target, const std::filesystem::path& path);

// Reads a PNG or JPEG file as RGBA; on failure returns nothing and sets `error` to the reason.
std::optional<Picture> LoadImageFile(const std::filesystem::path& path, std::string& error);

}  // namespace engine
