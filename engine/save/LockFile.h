#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Claims a save file for this process alone through an advisory lock on a file beside it; the
// system drops the lock with the process, so a crashed game leaves nothing stale behind. A lock
// file that cannot be made (a read-only place) claims nothing and stops nothing: nobody can
// write there either.
class LockFile {
public:
    LockFile() = default;
    explicit LockFile(const std::filesystem::path& path);
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

    bool HeldElsewhere() const { return heldElsewhere_; }
    // " (process N)" for the holder when it wrote its id, else empty.
    const std::string& Holder() const { return holder_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string holder_;
};

}  // namespace engine
