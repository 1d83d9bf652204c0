/*
 * Finds controllers, clips and avatars by name, looking first in a cache, then in text registered
 * from code, then in a JSON file below the assets folder. Reading a controller passes down a
 * callback to LoadClip, so clips shared between controllers are parsed once. Load and LoadAvatar
 * turn a runtime_error into a log line and a cached null, while Read and LoadClip let it through.
 * The maps are used without a lock, so calls must not overlap across threads.
 */
#include "engine/anim/AnimatorLibrary.h"

#include "engine/data/Json.h"
#include "engine/data/Loader.h"

namespace engine {

AnimatorLibrary::AnimatorLibrary(Log& log, const std::filesystem::path& assetsDir)
    : log_(log),
      directory_(assetsDir / "animators"),
      clipDirectory_(assetsDir / "animations"),
      avatarDirectory_(assetsDir / "avatars") {}

// Must look in sources_ first, as Read does, or errors would name the wrong origin. It builds a
// label without opening or checking anything.
std::string AnimatorLibrary::FileOf(const std::string& name) const {
    if (sources_.count(name)) return "animator " + name;
    return (directory_ / (name + ".json")).string();
}

std::shared_ptr<const AnimatorController> AnimatorLibrary::Read(const std::string& name) {
    const std::string file = FileOf(name);
    // Clips parsed here stay in clips_ even if the controller itself fails afterwards.
    const ClipSource clips = [this](const std::string& clip) { return LoadClip(clip); };
    auto source = sources_.find(name);
    if (source != sources_.end()) {
        return std::make_shared<const AnimatorController>(
            AnimatorController::Read(json::Parse(source->second, file), file, clips));
    }
    // A name is a file name, never a path that leaves the animators folder.
    if (!IsSafeAssetName(name))
        throw ControllerLoadError(file, 0, name, "\"" + name + "\" is not a plain controller name");
    // The name check above must come before this path is opened. Registered text skips it, since
    // there the name is just a map key.
    return std::make_shared<const AnimatorController>(
        AnimatorController::Read(json::ParseFile(directory_ / (name + ".json")), file, clips));
}

std::shared_ptr<const AnimatorController> AnimatorLibrary::Load(const std::string& name,
                                                                std::string_view usedBy) {
    auto known = loaded_.find(name);
    if (known != loaded_.end()) return known->second;
    std::shared_ptr<const AnimatorController> controller;
    try {
        controller = Read(name);
    } catch (const std::runtime_error& error) {
        log_.Error((usedBy.empty() ? std::string() : std::string(usedBy) + ": ") +
                   "animator controller " + name + " does not load: " + error.what());
    }
    // Stored on failure too: the null stops later calls from reading and logging again until
    // AddSource erases the entry. An exception other than runtime_error leaves before this line,
    // so the next call tries again.
    loaded_[name] = controller;
    return controller;
}

void AnimatorLibrary::AddSource(const std::string& name, std::string text) {
    sources_[name] = std::move(text);
    // Without this, Load would go on returning the old controller or a remembered failure. Holders
    // of the old shared_ptr keep it alive and unchanged.
    loaded_.erase(name);
}

std::shared_ptr<const AnimationClip> AnimatorLibrary::LoadClip(const std::string& name) {
    auto known = clips_.find(name);
    if (known != clips_.end()) return known->second;
    std::shared_ptr<const AnimationClip> clip;
    auto source = clipSources_.find(name);
    if (source != clipSources_.end()) {
        const std::string file = "clip " + name;
        clip = std::make_shared<const AnimationClip>(
            AnimationClip::Read(json::Parse(source->second, file), file));
    } else {
        const std::filesystem::path path = clipDirectory_ / (name + ".json");
        if (!IsSafeAssetName(name))
            throw ClipLoadError(path.string(), 0, "", "\"" + name + "\" is not a plain clip name");
        clip = std::make_shared<const AnimationClip>(
            AnimationClip::Read(json::ParseFile(path), path.string()));
    }
    // Reached on success alone. A clip that throws leaves no entry, so the next request reads it
    // again, unlike a failed controller or avatar.
    clips_[name] = clip;
    return clip;
}

void AnimatorLibrary::AddClipSource(const std::string& name, std::string text) {
    clipSources_[name] = std::move(text);
    // Drops the clip but no controller: one already in loaded_ keeps the clip it was built with,
    // and one remembered as null stays null until its own AddSource.
    clips_.erase(name);
}

std::shared_ptr<const Avatar> AnimatorLibrary::LoadAvatar(const std::string& name,
                                                          std::string_view usedBy) {
    auto known = avatars_.find(name);
    if (known != avatars_.end()) return known->second;
    std::shared_ptr<const Avatar> avatar;
    try {
        auto source = avatarSources_.find(name);
        if (source != avatarSources_.end()) {
            const std::string file = "avatar " + name;
            avatar = std::make_shared<const Avatar>(
                Avatar::Read(json::Parse(source->second, file), file));
        } else {
            const std::filesystem::path path = avatarDirectory_ / (name + ".json");
            // Thrown inside the try, so a bad name ends as a log line and a cached null like any
            // other failure.
            if (!IsSafeAssetName(name)) {
                throw AvatarLoadError(path.string(), 0, "",
                                      "\"" + name + "\" is not a plain avatar name");
            }
            avatar =
                std::make_shared<const Avatar>(Avatar::Read(json::ParseFile(path), path.string()));
        }
    } catch (const std::runtime_error& error) {
        log_.Error((usedBy.empty() ? std::string() : std::string(usedBy) + ": ") + "avatar " +
                   name + " does not load: " + error.what());
    }
    avatars_[name] = avatar;
    return avatar;
}

void AnimatorLibrary::AddAvatarSource(const std::string& name, std::string text) {
    avatarSources_[name] = std::move(text);
    avatars_.erase(name);
}

}  // namespace engine
