#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/data/Json.h"

// Avatars: which child objects of an animated model are its bones. One JSON file each in
// <assets>/avatars/NAME.json, a map from bone name to the path of the bone's object below the
// animator's object:
//
//   {"bones": {"Hips": "Body/Hips", "Head": "Body/Hips/Spine/Head", ...}}
//
// Bone names are those of HumanBone. Bones an avatar leaves out are looked for by their own name
// anywhere below the animator's object (the first in depth-first order), which is also how a
// model without an avatar is bound: a robot whose bone objects carry the bone names needs none.
namespace engine {

enum class HumanBone {
    Hips,
    Spine,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};

inline constexpr int kHumanBoneCount = 15;

const char* ToString(HumanBone bone);
// Empty when `name` is no bone name.
std::optional<HumanBone> HumanBoneNamed(std::string_view name);

// An avatar file that cannot be used: what() is "FILE:LINE: message"; `name` is the bone at
// fault (empty where there is none).
class AvatarLoadError : public std::runtime_error {
public:
    AvatarLoadError(std::string file, int line, std::string name, const std::string& message);

    std::string file;
    int line;
    std::string name;
};

struct Avatar {
    // Path below the animator's object per bone; empty: found by the bone's name.
    std::array<std::string, kHumanBoneCount> paths;

    // Throws AvatarLoadError naming `file` and the line of the fault.
    static Avatar Read(const json::Value& document, const std::string& file);
};

}  // namespace engine
