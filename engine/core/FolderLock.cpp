/*
 * Opens or creates the lock file, then asks the kernel for an exclusive lock on its descriptor. On
 * success the descriptor passes to the returned object, whose destructor unlocks and closes it;
 * the file itself stays on disk.
 */
#include "engine/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

FolderLock::Result FolderLock::acquire(const std::string& folder) {
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    Result result;
    // Close-on-exec: a program the game starts never holds the folder after the game ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.problem = "cannot open the lock file " + path + " (" + std::strerror(errno) + ")";
        return result;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, which is the only error reported as
    // InUse.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            result.status = Status::InUse;
            result.problem = "the data folder " + folder + " is in use by another copy of the game";
        } else {
            result.problem = "cannot lock " + path + " (" + std::strerror(error) + ")";
        }
        return result;
    }
    // The constructor is private, so std::make_unique could not call it.
    result.lock.reset(new FolderLock(fd));
    result.status = Status::Locked;
    return result;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace engine
