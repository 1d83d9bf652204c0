#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

// The world's clips by name. A name is loaded once from `<soundsDir>/NAME.wav` and kept; a name
// that fails to load is reported once and stays empty. Clips made in code can be added under a
// name of their own.
class AudioLibrary {
public:
    AudioLibrary(Log& log, std::filesystem::path soundsDir);

    // The clip, or empty when it cannot be loaded. `usedBy` says where the name was written
    // (scene file, line and object), for the one log line of a failure.
    AudioClipPtr Load(const std::string& name, std::string_view usedBy = {});
    // Replaces whatever the name held.
    AudioClipPtr Add(AudioClip clip);

    std::filesystem::path PathOf(const std::string& name) const;
    const std::filesystem::path& soundsDir() const { return soundsDir_; }

private:
    Log& log_;
    std::filesystem::path soundsDir_;
    // An empty clip marks a name that failed, so its file is not read (and reported) again.
    std::unordered_map<std::string, AudioClipPtr> clips_;
};

}  // namespace engine
