// An exclusive advisory lock on a folder, held on the folder itself (flock on the folder's
// own descriptor) for as long as the object lives. Two copies of the game on one data
// folder would each load the saved groups and then overwrite the other's saves; the second
// copy takes this lock, fails, and stops before it reads anything. The lock is no file in
// the folder that a user could delete while a copy runs (a deleted lock file let a second
// copy in), and the kernel drops it when the holder ends in any way (a kill included), so
// nothing stale ever blocks a start.
#pragma once

#include <memory>
#include <string>

namespace engine {

class FolderLock {
  public:
    enum class Status { Locked, InUse, Failed };
    struct Result {
        std::unique_ptr<FolderLock> lock;  // set when Locked
        Status status = Status::Failed;
        std::string problem;  // for InUse and Failed: why, in words
    };

    // Takes the lock on folder (which must exist) without waiting.
    static Result acquire(const std::string& folder);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
