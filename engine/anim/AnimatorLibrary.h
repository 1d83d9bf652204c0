#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Avatar.h"
#include "engine/core/Log.h"

namespace engine {

// The world's animation assets by name: controllers from `<assets>/animators/NAME.json`, the
// clips they play from `<assets>/animations/NAME.json` and avatars from
// `<assets>/avatars/NAME.json`, each read on first use and kept. A controller or avatar that
// fails to load is reported in one log line (file, line, what is wrong) and stays empty, so its
// file is not read again; a controller whose clip fails does not load. Text given in code wins
// over files.
class AnimatorLibrary {
public:
    AnimatorLibrary(Log& log, const std::filesystem::path& assetsDir);

    // The controller, or null when it does not load. `usedBy` says who asked (an object path),
    // for the one log line of a failure.
    std::shared_ptr<const AnimatorController> Load(const std::string& name,
                                                   std::string_view usedBy = {});
    // Reads the controller afresh, without the cache (its clips come from the cache). Throws
    // ControllerLoadError or json::ParseError, both naming file and line.
    std::shared_ptr<const AnimatorController> Read(const std::string& name);
    // Replaces whatever the name held, also a controller already loaded from a file.
    void AddSource(const std::string& name, std::string text);

    // The clip, read once and kept; throws ClipLoadError or json::ParseError (file and line).
    std::shared_ptr<const AnimationClip> LoadClip(const std::string& name);
    void AddClipSource(const std::string& name, std::string text);

    // The avatar, or null after one log line when it does not load.
    std::shared_ptr<const Avatar> LoadAvatar(const std::string& name, std::string_view usedBy = {});
    void AddAvatarSource(const std::string& name, std::string text);

    // Where errors say the controller came from: the file, or "animator NAME" for text.
    std::string FileOf(const std::string& name) const;
    const std::filesystem::path& directory() const { return directory_; }

private:
    Log& log_;
    std::filesystem::path directory_;
    std::filesystem::path clipDirectory_;
    std::filesystem::path avatarDirectory_;
    std::map<std::string, std::string> sources_;
    std::map<std::string, std::string> clipSources_;
    std::map<std::string, std::string> avatarSources_;
    // A null entry marks a name that failed.
    std::map<std::string, std::shared_ptr<const AnimatorController>> loaded_;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    std::map<std::string, std::shared_ptr<const Avatar>> avatars_;
};

}  // namespace engine
