/*
 * Starts an Xvfb server as a child process and learns its display number through a pipe. The
 * constructor forks, the child becomes the server, and the parent waits until a full line with the
 * number arrives. Use then sets the environment, which has to happen before a window library reads
 * it. The destructor ends the server.
 */
#include "engine/render/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

constexpr int kStartTimeoutMs = 15000;

// Waiting after the signal reaps the child, so no zombie remains; a wait interrupted by a signal
// is repeated.
void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string displayFd = std::to_string(fds[1]);
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // The server must not outlive a test that crashed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal will come, but the parent id has
        // changed.
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        std::vector<const char*> args{"Xvfb",     "-displayfd",   displayFd.c_str(), "-screen",
                                      "0",        screen.c_str(), "-nolisten",       "tcp",
                                      "-noreset", nullptr};
        // Its chatter about fonts and extensions is of no use to a test log.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp("Xvfb", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 as soon as the child exits, for example
    // after a failed execvp.
    close(fds[1]);
    // Xvfb writes the display number it took, then a newline, once it accepts clients.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // The number may arrive in parts, and the timeout applies to each wait, not to the whole
    // start.
    while (number.find('\n') == std::string::npos && poll(&wait, 1, kStartTimeoutMs) > 0) {
        char buffer[32];
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        Stop(pid_);
        throw std::runtime_error(
            "the virtual display (Xvfb) did not start; install the xvfb package");
    }
    name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) Stop(pid_);
}

void VirtualDisplay::Use() const {
    setenv("DISPLAY", name_.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

}  // namespace engine
