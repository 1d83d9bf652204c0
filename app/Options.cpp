/*
 * Turns the program's arguments into an Options value and builds the help text that describes
 * them. ParseOptions walks the arguments once, hands text that needs conversion or a range check
 * to small helpers, and checks combinations of options only after the walk, when their order no
 * longer matters. Bad input leaves as std::invalid_argument whose message names the option
 * concerned, so a caller gets either a complete Options or an exception. The frame limits are
 * turned to text in one place each, so that the messages quote the same constants the checks use.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "game/frontend/GameBindings.h"

namespace app {

namespace {

// Reads the whole of `text` as a T or throws with the option's name in the message. It checks only
// the form and what the type can hold; tighter ranges, such as frames above 0, are left to the
// caller.
template <class T>
T Number(std::string_view option, std::string_view text) {
    T value{};
    bool read = false;
    // The branch is picked at compile time from T: the float of --dt goes through the engine's own
    // reader, the integers of --frames, --seed and --max-fps through from_chars.
    if constexpr (std::is_floating_point_v<T>) {
        read = engine::ReadNumber(text, value) == engine::NumberRead::Ok;
    } else {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Both tests are needed, because from_chars succeeds on a numeric prefix. For "1e3" it
        // reads 1 and stops at the "e", so `end` falls short of the text's end and the value is
        // refused. A number too large for T, such as 3000000000 for a 32-bit int, comes back as an
        // error instead of wrapping.
        read = error == std::errc() && end == text.data() + text.size();
    }
    if (!read) {
        throw std::invalid_argument(std::string(option) + " needs a number, not \"" +
                                    std::string(text) + "\"");
    }
    return value;
}

// The store renames a damaged file aside; given a folder it would rename the player's folder.
void CheckSavePath(const std::string& path) {
    // An empty path has no filename either, so without this line the test below would refuse it
    // with a message calling it a folder.
    if (path.empty()) throw std::invalid_argument("--save needs a file path, not an empty one");
    // With an error code, is_directory answers false for a path it cannot examine instead of
    // throwing a filesystem error. A save file that does not exist yet therefore passes.
    std::error_code ec;
    // The second half catches a path that ends in a separator even when no such folder exists:
    // "saves/" has no filename, and the message then suggests "saves/progress.db".
    if (std::filesystem::is_directory(path, ec) || !std::filesystem::path(path).has_filename()) {
        throw std::invalid_argument("--save needs a file path, and \"" + path +
                                    "\" is a folder (try \"" +
                                    (std::filesystem::path(path) / "progress.db").string() + "\")");
    }
}

// A whole number from `low` to `high`; anything else is refused in one line.
int Choice(std::string_view option, std::string_view text, int low, int high,
           std::string_view what) {
    // On overflow from_chars leaves this 0 untouched, and 0 is a valid robot, so the error has to
    // be tested as well as the range.
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        // `what` completes the sentence: "--mode 7" gives `--mode needs a game mode: 1, 2 or 3,
        // not "7"`.
        throw std::invalid_argument(std::string(option) + " needs " + std::string(what) +
                                    ", not \"" + std::string(text) + "\"");
    }
    return value;
}

}  // namespace

std::string ShortestFrameText() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(kShortestFrameSeconds));
    return text;
}

// Built from the engine's constant, so the help, the --dt message and the replay check in
// StartSession follow it when it changes. The text is rounded to six digits, so comparisons use
// the constant itself.
std::string LongestFrameText() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(engine::Time::kMaxFrameSeconds));
    return text;
}

// The longest frame time and the two control lists at the end are produced by calls, so they
// follow the engine and the default bindings. The other defaults are typed into the text: 600
// frames, 0.016667 seconds, seed 1, 60 frames per second and the bot's 15 minutes have to be kept
// in step by hand with Options and with StartSession's bound.
std::string HelpText() {
    return "Usage: mechtown [options]\n"
           "\n"
           "Plays Mechtown in a window, or runs a scene without one.\n"
           "\n"
           "  --headless          run without a window, sound or GPU (tests, benchmarks, servers)\n"
           "  --scene NAME        start in scene NAME (assets/scenes/NAME.json); default: the "
           "first of\n"
           "                      the build list, the splash screen (the level with --mode, "
           "--level or --robot)\n"
           "  --mode M            play game mode M (1 props, 2 robots, 3 one kind of target); "
           "saved\n"
           "  --level N           play level N (1-10) of that game mode in this run\n"
           "  --robot R           play robot R (0-4); saved as the selected robot\n"
           "  --frames N          frames to run, then exit (headless default 600; a window runs "
           "until closed)\n"
           "  --dt SECONDS        with --headless: seconds per frame (default 0.016667, at most " +
           LongestFrameText() +
           ")\n"
           "  --seed N            seed of the random source (default 1); the same seed gives the "
           "same run\n"
           "  --save PATH         keep saved progress in PATH instead of the user's data folder\n"
           "  --assets DIR        read scenes, templates and sounds from DIR\n"
           "  --verbose           print debug lines of the log\n"
           "  --record FILE       record every input event of the run to FILE\n"
           "  --replay FILE       play a recorded run back (same seed and frame time; headless or "
           "in a "
           "window)\n"
           "  --autoplay          let the bot play: it wins the level, presses next and exits 0 "
           "(1 when\n"
           "                      it has not won within --frames, default 15 minutes of game "
           "time)\n"
           "  --keep-playing      with --autoplay: after a win the bot plays the next level, and "
           "the next,\n"
           "                      until --frames or a stop signal; exits 0 when it won at least "
           "once\n"
           "  --autoplay-hands PATH  the bot plays as --autoplay, but writes the keys and mouse "
           "clicks a\n"
           "                      person would make to PATH (\"-\": standard output) for a driver "
           "to send;\n"
           "                      it presses nothing itself (docs/hands.md)\n"
           "  --autoplay-touch PATH  the same with fingers on the on-screen sticks and buttons\n"
           "  --screenshot PATH   save a PNG of the window after --frames frames (default 1), "
           "then exit\n"
           "  --fullscreen        start fullscreen (F11 or Alt+Enter switch at any time)\n"
           "  --vsync 0|1         wait for the display's refresh (default 1)\n"
           "  --max-fps N         with --vsync 0: frames per second at most (default 60; 0: no "
           "limit)\n"
           "  --fps               show the frame time in a corner\n"
           "  --help              show this text\n"
           "\n"
           "Window keys: F11 or Alt+Enter fullscreen; in the demo scene WASD/arrows move the "
           "camera,\n"
           "R/F rise and sink, Q/E or a mouse drag turn, Shift goes faster.\n"
           "\n"
           "In the level: the mouse (or a finger) works the on-screen buttons and sticks; Cancel "
           "opens\n"
           "the pause panel and closes it again. What each form of the robot reads:\n"
           "  robot (walking)     Horizontal/Vertical walk (relative to the camera), Jump, kick,\n"
           "                      Crouch (toggles), GroundPunch and Sprint (held); picking up "
           "and\n"
           "                      throwing a car, the rocket and changing form are on-screen "
           "buttons\n"
           "  car, bike           Horizontal/Vertical steer and drive; fire, take-off and "
           "change\n"
           "                      form are on-screen buttons\n"
           "  helicopter, plane   Horizontal/Vertical steer; fire, take-off and landing are "
           "on-screen\n"
           "                      buttons\n"
           "  every form          four weapons: WeaponFire (held) fires the selected one from "
           "the\n"
           "                      form's rocket launcher, NextWeapon switches to the next; on "
           "the\n"
           "                      screen GUN (held) and the button with the weapon's picture\n"
           "\n"
           "Each form's controls (the game's defaults; Settings, Key bindings remaps them and the\n"
           "Controls screen shows them as remapped):\n" +
           game::DescribeControls(game::DefaultBindings()) +
           "\n"
           "Game controls (axes and buttons the game reads; keyboard, mouse and gamepad, and the\n"
           "on-screen joysticks and buttons on the same names):\n" +
           game::DefaultBindings().Describe();
}

// Options are handled from left to right and the first bad one throws. A repeated option
// overwrites its earlier value: "--seed 3 --seed 5" runs with 5. --help only sets a flag, so a
// mistake after it is still reported.
Options ParseOptions(int argc, char** argv) {
    Options o;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument as the current option's value. It advances the loop's own `i`,
        // so the value is not then read as an option, and it must be called just once per option.
        // The value is taken as it stands, even with leading dashes: "--scene --fps" asks for a
        // scene called "--fps".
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
            // Records that the count came from the user, since 600 may also be the default.
            // StartSession lets a replay's length or the bot's time bound replace the count only
            // while this is false.
            o.framesGiven = true;
        } else if (arg == "--dt") {
            o.frameSeconds = Number<float>(arg, value());
            // The finite test comes on top of the range because a NaN compares false with both
            // limits and would slip past them. Both limits themselves are accepted.
            if (!std::isfinite(o.frameSeconds) || o.frameSeconds < kShortestFrameSeconds ||
                o.frameSeconds > engine::Time::kMaxFrameSeconds) {
                throw std::invalid_argument("--dt needs a number of seconds of at least " +
                                            ShortestFrameText() +
                                            " (the shortest frame) and at most " +
                                            LongestFrameText() + " (the longest frame)");
            }
        } else if (arg == "--seed") {
            // Reading into an unsigned type makes from_chars refuse a minus sign, so "-1" is an
            // error and not a huge seed.
            o.seed = Number<std::uint64_t>(arg, value());
        } else if (arg == "--save") {
            o.savePath = std::string(value());
            // Checked while parsing, before StartSession opens the store at this path.
            CheckSavePath(*o.savePath);
        } else if (arg == "--assets") {
            o.assetsDir = std::string(value());
        } else if (arg == "--mode") {
            o.mode = Choice(arg, value(), 1, 3, "a game mode: 1, 2 or 3");
        } else if (arg == "--level") {
            o.level = Choice(arg, value(), 1, 10, "a level from 1 to 10");
        } else if (arg == "--robot") {
            o.robot = Choice(arg, value(), 0, 4, "a robot from 0 to 4");
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--record") {
            o.recordPath = std::string(value());
        } else if (arg == "--replay") {
            o.replayPath = std::string(value());
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--autoplay-hands" || arg == "--autoplay-touch") {
            // Either hands option turns the bot on by itself, so --keep-playing is accepted beside
            // it and --replay is refused, just as with --autoplay.
            o.autoplay = true;
            // Both options share one path and one touch flag. If both are given, the later one
            // decides the two together.
            o.handsTouch = arg == "--autoplay-touch";
            o.handsPath = std::string(value());
            if (o.handsPath->empty())
                throw std::invalid_argument(std::string(arg) + " needs a file path or \"-\"");
        } else if (arg == "--keep-playing") {
            o.keepPlaying = true;
        } else if (arg == "--screenshot") {
            o.screenshotPath = std::string(value());
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--fps") {
            o.showFps = true;
        } else if (arg == "--vsync") {
            std::string_view v = value();
            // Compared as text, so "true" or "01" is refused too.
            if (v != "0" && v != "1") {
                throw std::invalid_argument("--vsync needs 0 or 1, not \"" + std::string(v) + "\"");
            }
            o.vsync = v == "1";
        } else if (arg == "--max-fps") {
            o.maxFps = Number<int>(arg, value());
            // 0 is let through because it means no limit; leaving the option out keeps maxFps
            // unset, which is a different case.
            if (*o.maxFps < 0) throw std::invalid_argument("--max-fps needs 0 (no limit) or more");
        } else {
            // Names are matched whole, so "--dt=0.02" ends up here, as does a bare word without
            // dashes.
            throw std::invalid_argument("unknown option \"" + std::string(arg) + "\" (see --help)");
        }
    }
    // The combination checks wait until the loop is done, so "--keep-playing --autoplay" is as
    // good as the reverse order.
    if (o.autoplay && o.replayPath) {
        throw std::invalid_argument(
            "--autoplay plays live, so it cannot go with --replay (a replay is the only input)");
    }
    if (o.keepPlaying && !o.autoplay) {
        throw std::invalid_argument(
            "--keep-playing tells the bot to go on, so it needs --autoplay");
    }
    // Tests handsPath and not autoplay, since the bot without hands may run headless.
    if (o.headless && o.handsPath) {
        throw std::invalid_argument(
            "--autoplay-hands and --autoplay-touch play through a window's input, so they cannot "
            "go with --headless");
    }
    if (o.headless && o.screenshotPath) {
        throw std::invalid_argument(
            "--screenshot draws in a window, so it cannot go with --headless");
    }
    return o;
}

}  // namespace app
