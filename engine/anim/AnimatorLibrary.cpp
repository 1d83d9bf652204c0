#include "engine/anim/AnimatorLibrary.h"

#include "engine/data/Json.h"
#include "engine/data/Loader.h"

namespace engine {

AnimatorLibrary::AnimatorLibrary(Log& log, std::filesystem::path directory)
    : log_(log), directory_(std::move(directory)) {}

std::string AnimatorLibrary::FileOf(const std::string& name) const {
    if (sources_.count(name)) return "animator " + name;
    return (directory_ / (name + ".json")).string();
}

std::shared_ptr<const AnimatorController> AnimatorLibrary::Read(const std::string& name) const {
    const std::string file = FileOf(name);
    auto source = sources_.find(name);
    if (source != sources_.end()) {
        return std::make_shared<const AnimatorController>(
            AnimatorController::Read(json::Parse(source->second, file), file));
    }
    // A name is a file name, never a path that leaves the animators folder.
    if (!IsSafeAssetName(name))
        throw ControllerLoadError(file, 0, name, "\"" + name + "\" is not a plain controller name");
    return std::make_shared<const AnimatorController>(
        AnimatorController::Read(json::ParseFile(directory_ / (name + ".json")), file));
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
    loaded_[name] = controller;
    return controller;
}

void AnimatorLibrary::AddSource(const std::string& name, std::string text) {
    sources_[name] = std::move(text);
    loaded_.erase(name);
}

}  // namespace engine
