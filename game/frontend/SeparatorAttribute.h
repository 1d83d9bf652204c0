#pragma once

#include <string>
#include <utility>

namespace game {

// A heading over a group of fields in the scene editor; no behaviour in the game.
struct SeparatorAttribute {
    SeparatorAttribute() = default;
    explicit SeparatorAttribute(std::string heading) : title(std::move(heading)) {}
    std::string title;
};

}  // namespace game
