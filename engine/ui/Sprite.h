#pragma once

#include <string>

#include "engine/data/Codec.h"

namespace engine {

// A picture for an image, named as the renderer's sprite library knows it; the widgets only
// carry the name. An empty name means no picture.
struct Sprite {
    std::string name;

    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

// In scene data a sprite is its name: "heart", or null or "" for none. Names are checked to be
// usable as file names.
template <>
struct Codec<Sprite> {
    static std::string TypeName() { return "sprite"; }
    static void Load(Sprite& field, const json::Value& value, LoadContext& ctx);
};

}  // namespace engine
