#include "FuzzInput.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/Log.h"

// The animator controller loader with the clips and avatars it reads. The input is the
// controller, then any number of parts "%%% clip NAME" and "%%% avatar NAME"; names it does not
// give come from the project's assets. Every fault is a load error naming the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    Log log;
    log.SetEchoLevel(LogLevel::Error);
    AnimatorLibrary library(log, MECHTOWN_ASSETS_DIR);
    const std::vector<fuzz_support::Part> parts =
        fuzz_support::SplitParts(fuzz_support::Text(data, size));
    library.AddSource("fuzz", parts.front().text);
    std::vector<std::string> clips;
    std::vector<std::string> avatars;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& header = parts[i].header;
        if (header.rfind("clip ", 0) == 0) {
            clips.push_back(header.substr(5));
            library.AddClipSource(clips.back(), parts[i].text);
        } else if (header.rfind("avatar ", 0) == 0) {
            avatars.push_back(header.substr(7));
            library.AddAvatarSource(avatars.back(), parts[i].text);
        }
    }
    try {
        library.Read("fuzz");
    } catch (const ControllerLoadError&) {
    } catch (const json::ParseError&) {
    }
    for (const std::string& clip : clips) {
        try {
            library.LoadClip(clip);
        } catch (const ControllerLoadError&) {
        } catch (const json::ParseError&) {
        }
    }
    for (const std::string& avatar : avatars)
        library.LoadAvatar(avatar);
    return 0;
}
