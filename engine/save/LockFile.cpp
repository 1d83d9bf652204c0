/*
 * Takes a non-blocking exclusive flock and holds it through the open descriptor. Construction ends
 * with the lock held, refused because another holder has it, or unclaimed for some other reason.
 * Moving hands the descriptor on; closing it ends the claim.
 */
#include "engine/save/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace engine {

LockFile::LockFile(const std::filesystem::path& path) {
    // Not blocking and not following a link: the path was checked, but not atomically.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) return;
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    int rc;
    while ((rc = flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // Taken from errno before pread can overwrite it.
        heldElsewhere_ = errno == EWOULDBLOCK;
        char text[32] = {};
        const ssize_t n = pread(fd_, text, sizeof text - 1, 0);
        if (heldElsewhere_ && n > 0) {
            const std::string pid(text, static_cast<std::size_t>(n));
            if (pid.find_first_not_of("0123456789") == std::string::npos) {
                holder_ = " (process " + pid + ")";
            }
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    const std::string pid = std::to_string(getpid());
    // Reached only with the lock held, so a refused process never wipes the holder's id. Without
    // truncation, "99" written over "12345" would read "99345".
    if (ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

// The source is left at -1, so its destructor cannot close the descriptor and drop the lock.
LockFile::LockFile(LockFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      heldElsewhere_(other.heldElsewhere_),
      holder_(std::move(other.holder_)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        // Gives up the claim held so far.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        heldElsewhere_ = other.heldElsewhere_;
        holder_ = std::move(other.holder_);
    }
    return *this;
}

LockFile::~LockFile() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
