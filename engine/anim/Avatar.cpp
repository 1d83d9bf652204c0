/*
 * Reads an avatar document into one path per bone, and converts between bones and their names. A
 * single name table serves both directions and also fills the list in the unknown-bone message.
 * Reading is strict: an unknown key, an unknown bone or an empty path throws AvatarLoadError with
 * the line of the offending value.
 */
#include "engine/anim/Avatar.h"

namespace engine {

namespace {

// Indexed by the enum's value, so the order must match HumanBone entry for entry. A swap would
// compile and silently bind paths to the wrong bones.
constexpr std::array<const char*, kHumanBoneCount> kBoneNames = {
    "Hips",         "Spine",         "Head",          "LeftUpperArm",  "LeftLowerArm",
    "LeftHand",     "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};

}  // namespace

const char* ToString(HumanBone bone) {
    return kBoneNames[static_cast<std::size_t>(bone)];
}

// The match is exact, including case: "hips" finds nothing.
std::optional<HumanBone> HumanBoneNamed(std::string_view name) {
    for (std::size_t i = 0; i < kBoneNames.size(); ++i) {
        if (name == kBoneNames[i]) return static_cast<HumanBone>(i);
    }
    return std::nullopt;
}

// A line of 0 is left out, giving "FILE: message". The base class is built first, so file_ is
// still intact there and is moved from afterwards.
AvatarLoadError::AvatarLoadError(std::string file_, int line_, std::string name_,
                                 const std::string& message)
    : std::runtime_error(file_ + (line_ > 0 ? ":" + std::to_string(line_) : std::string()) + ": " +
                         message),
      file(std::move(file_)),
      line(line_),
      name(std::move(name_)) {}

Avatar Avatar::Read(const json::Value& document, const std::string& file) {
    // Does not return, which is why the code below may use bones and bone right after their
    // checks.
    const auto fail = [&](const json::Value& at, const std::string& name,
                          const std::string& message) {
        throw AvatarLoadError(file, at.line, name, message);
    };
    if (!document.IsObject()) fail(document, "", "expected an avatar object");
    const json::Value* bones = nullptr;
    for (const auto& [key, value] : document.members) {
        if (key != "bones") fail(value, "", "unknown key \"" + key + "\" in the avatar");
        bones = &value;
    }
    if (!bones) fail(document, "", "the avatar needs \"bones\"");
    if (!bones->IsObject()) fail(*bones, "", "expected an object of bone paths");
    Avatar avatar;
    for (const auto& [key, value] : bones->members) {
        const std::optional<HumanBone> bone = HumanBoneNamed(key);
        if (!bone) {
            std::string known;
            for (const char* n : kBoneNames)
                known += (known.empty() ? "" : ", ") + std::string(n);
            fail(value, key, "unknown bone \"" + key + "\" (bones: " + known + ")");
        }
        // An empty path is refused because an empty entry in paths already means that the bone is
        // looked up by name.
        if (!value.IsString() || value.string.empty())
            fail(value, key, "bone \"" + key + "\": expected a path of child names");
        avatar.paths[static_cast<std::size_t>(*bone)] = value.string;
    }
    return avatar;
}

}  // namespace engine
