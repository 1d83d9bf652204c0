/*
 * Resolves clip names to shared clips through one cache that remembers failures as well as
 * successes. LoadClipField is the route from scene data: it checks the value, builds a file, line
 * and object label, and passes both to the world's library, which reads the sound file only on the
 * first request for a name.
 */
#include "engine/audio/AudioLibrary.h"

#include <memory>
#include <utility>

#include "engine/core/World.h"

namespace engine {

AudioLibrary::AudioLibrary(Log& log, std::filesystem::path soundsDir)
    : log_(log), soundsDir_(std::move(soundsDir)) {}

AudioClipPtr AudioLibrary::Load(const std::string& name, std::string_view usedBy) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    AudioClipPtr clip;
    try {
        clip = std::make_shared<const AudioClip>(AudioClip::LoadWav(PathOf(name), name));
    } catch (const AudioLoadError& error) {
        std::string where = usedBy.empty() ? std::string("audio") : std::string(usedBy);
        log_.Warning(where + ": clip \"" + name +
                     "\" not loaded, it stays silent: " + error.what());
    }
    clips_.emplace(name, clip);
    return clip;
}

AudioClipPtr AudioLibrary::Add(AudioClip clip) {
    // Copied before the clip is moved from, because the name is still needed as the key.
    std::string name = clip.name();
    auto shared = std::make_shared<const AudioClip>(std::move(clip));
    // Holders of an earlier clip under this name keep it; later loads get the new one.
    clips_[name] = shared;
    return shared;
}

std::filesystem::path AudioLibrary::PathOf(const std::string& name) const {
    return soundsDir_ / (name + ".wav");
}

void LoadClipField(AudioClipPtr& field, const json::Value& value, LoadContext& ctx) {
    // Cleared first, so null, "" and a world without a library all leave the field empty whatever
    // it held.
    field.reset();
    if (value.IsNull()) return;
    if (!value.IsString()) {
        ctx.Fail(value, std::string("expected a clip name (a string) or null, found ") +
                            json::TypeName(value.type));
    }
    if (value.string.empty()) return;
    std::string where = ctx.file() + ":" + std::to_string(value.line) + ": " + ctx.objectPath();
    AudioLibrary* library = ctx.world().Find<AudioLibrary>();
    if (!library) {
        ctx.world().log().Warning(where + ": clip \"" + value.string +
                                  "\" not loaded, it stays silent: this world has no audio");
        return;
    }
    field = library->Load(value.string, where);
}

}  // namespace engine
