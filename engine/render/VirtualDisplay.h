#pragma once

#include <sys/types.h>
#include <string>

namespace engine {

// A private X server (Xvfb) for tests and benchmarks that need a window: it picks a free
// display number itself, and is stopped when this is destroyed; should the program die
// first, the server goes with it. Mesa's software OpenGL draws on it.
class VirtualDisplay {
public:
    // Throws std::runtime_error when Xvfb is missing or does not start.
    explicit VirtualDisplay(int width = 1280, int height = 720);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N"
    const std::string& name() const { return name_; }
    // Points this process's DISPLAY at the server, with software GL and SDL's X11 driver.
    void Use() const;

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace engine
