#include "app/Options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace app {

namespace {

template <class T>
T Number(std::string_view option, std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(std::string(option) + " needs a number, not \"" +
                                    std::string(text) + "\"");
    }
    return value;
}

}  // namespace

std::string HelpText() {
    return "Usage: mechtown [options]\n"
           "\n"
           "Plays Mechtown in a window, or runs a scene without one.\n"
           "\n"
           "  --headless          run without a window, sound or GPU (tests, benchmarks, servers)\n"
           "  --scene NAME        start in scene NAME (assets/scenes/NAME.json); default: the "
           "first of the build list\n"
           "  --frames N          with --headless: frames to run (default 600)\n"
           "  --dt SECONDS        with --headless: seconds per frame (default 0.016667)\n"
           "  --seed N            seed of the random source (default 1); the same seed gives the "
           "same run\n"
           "  --save PATH         keep saved progress in PATH instead of the user's data folder\n"
           "  --assets DIR        read scenes, templates and sounds from DIR\n"
           "  --verbose           print debug lines of the log\n"
           "  --help              show this text\n";
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--scene") {
            o.scene = std::string(value());
        } else if (arg == "--frames") {
            o.frames = Number<int>(arg, value());
            if (o.frames <= 0) throw std::invalid_argument("--frames needs a number above 0");
        } else if (arg == "--dt") {
            o.frameSeconds = Number<float>(arg, value());
            if (!(o.frameSeconds > 0))
                throw std::invalid_argument("--dt needs a number of seconds above 0");
        } else if (arg == "--seed") {
            o.seed = Number<std::uint64_t>(arg, value());
        } else if (arg == "--save") {
            o.savePath = std::string(value());
        } else if (arg == "--assets") {
            o.assetsDir = std::string(value());
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            throw std::invalid_argument("unknown option \"" + std::string(arg) + "\" (see --help)");
        }
    }
    return o;
}

}  // namespace app
