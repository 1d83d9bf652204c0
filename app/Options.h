#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<std::string> scene;  // default: build index 0
    int frames = 600;                  // headless frames to run, > 0
    bool framesGiven = false;          // a window runs until closed unless --frames is given
    float frameSeconds =
        1.0f / 60.0f;  // headless frame delta, [kShortestFrameSeconds, Time::kMaxFrameSeconds]
    std::uint64_t seed = 1;
    std::optional<std::string> savePath;
    std::optional<std::string> assetsDir;
    bool verbose = false;
    // The level to start in, for this run: game mode 1-3 (saved as "mood"), level 1-10 of that
    // mode, robot 0-4 (saved as "SelectedHorse").
    std::optional<int> mode;
    std::optional<int> level;
    std::optional<int> robot;
    std::optional<std::string> recordPath;  // write every input event of the run here
    std::optional<std::string> replayPath;  // play a recorded run back instead of live input
    bool autoplay = false;                  // the bot plays the level until it has won it
    bool keepPlaying = false;  // with autoplay: on through the next levels until stopped
    // With autoplay: the bot writes what a person's hands would do to this file ("-": standard
    // output; in the browser "page": the page's hook) instead of pressing anything itself; with
    // touch, as fingers on the on-screen controls, else as keys and the mouse.
    std::optional<std::string> handsPath;
    bool handsTouch = false;
    // The window.
    std::optional<std::string> screenshotPath;  // a PNG after `frames` frames, then exit
    // With vsync off, frames per second at most; 0: no limit. Unset: the saved frame cap, or
    // kDefaultMaxFps without one.
    std::optional<int> maxFps;
    bool showFps = false;
    bool fullscreen = false;
    bool vsync = true;
};

inline constexpr int kDefaultMaxFps = 60;

// A setting for this run: what the command line gives wins over what the game saved (a saved
// value below 0 means none), and the program's default holds when neither says.
inline int ForThisRun(std::optional<int> commandLine, int saved, int fallback) {
    if (commandLine) return *commandLine;
    return saved >= 0 ? saved : fallback;
}

// Parses the command line; throws std::invalid_argument with a message for the user.
Options ParseOptions(int argc, char** argv);
std::string HelpText();
// The longest frame time the engine steps, as the messages print it ("0.333333").
std::string LongestFrameText();
// The shortest frame a run takes (1 ms): shorter ones would count more frames than a run can
// in its bound on game time, and say nothing a millisecond does not.
inline constexpr float kShortestFrameSeconds = 0.001f;
std::string ShortestFrameText();

}  // namespace app
