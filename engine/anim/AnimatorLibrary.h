#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

namespace engine {

// The world's animator controllers by name, from `<directory>/NAME.json`, each read on first use
// and kept. A name that fails to load is reported in one log line (file, line, what is wrong)
// and stays empty, so its file is not read again. Controllers given as text win over files.
class AnimatorLibrary {
public:
    AnimatorLibrary(Log& log, std::filesystem::path directory);

    // The controller, or null when it does not load. `usedBy` says who asked (an object path),
    // for the one log line of a failure.
    std::shared_ptr<const AnimatorController> Load(const std::string& name,
                                                   std::string_view usedBy = {});
    // Reads the controller afresh, without the cache. Throws ControllerLoadError or
    // json::ParseError, both naming file and line.
    std::shared_ptr<const AnimatorController> Read(const std::string& name) const;
    // Replaces whatever the name held, also a controller already loaded from a file.
    void AddSource(const std::string& name, std::string text);

    // Where errors say the controller came from: the file, or "animator NAME" for text.
    std::string FileOf(const std::string& name) const;
    const std::filesystem::path& directory() const { return directory_; }

private:
    Log& log_;
    std::filesystem::path directory_;
    std::map<std::string, std::string> sources_;
    // A null entry marks a name that failed.
    std::map<std::string, std::shared_ptr<const AnimatorController>> loaded_;
};

}  // namespace engine
