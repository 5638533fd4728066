/*
 * Opens a folder and takes a non-blocking exclusive flock on its descriptor; a FolderLock then
 * owns that descriptor, and its destructor unlocks and closes it.
 */
#include "engine/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FolderLock::Result FolderLock::acquire(const std::string& folder) {
    Result result;
    // Close-on-exec: a program the game starts never holds the folder after the game ends.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        result.problem =
            "cannot open the data folder " + folder + " to lock it (" + std::strerror(errno) + ")";
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may overwrite errno and the branches below still need the
        // reason flock failed.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            result.status = Status::InUse;
            result.problem = "the data folder " + folder + " is in use by another copy of the game";
        } else {
            result.problem = "cannot lock the data folder " + folder + " (" + std::strerror(error) + ")";
        }
        return result;
    }
    // The constructor is private, so std::make_unique cannot reach it; from here the lock object
    // owns fd.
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
