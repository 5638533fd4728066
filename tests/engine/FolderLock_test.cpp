/*
 * Checks that a data folder is locked by one holder at a time, within one process and between two,
 * and that the lock goes away with its holder even when that process is killed. The Result owns
 * the lock, so the scope of each Result decides how long the folder stays taken.
 */
#include "engine/core/FolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

using engine::FolderLock;

TEST(FolderLock, OneHolderAtATimeAndFreeAgainWhenTheHolderEndsInAnyWay) {
    TempDir dir;
    const std::string folder = dir.path().string();
    {
        FolderLock::Result first = FolderLock::acquire(folder);
        ASSERT_EQ(first.status, FolderLock::Status::Locked) << first.problem;
        // Refused even inside the same process. A lock owned by the process as a whole, as with
        // fcntl record locks, would let this second call through.
        const FolderLock::Result second = FolderLock::acquire(folder);
        EXPECT_EQ(second.status, FolderLock::Status::InUse);
        EXPECT_FALSE(second.lock);
        EXPECT_EQ(second.problem, "the data folder " + folder + " is in use by another copy of the game");
    }
    // Released with its holder.
    EXPECT_EQ(FolderLock::acquire(folder).status, FolderLock::Status::Locked);

    // Another process holding it refuses this one; killed, it leaves no stale lock behind.
    int ready[2];
    // The pipe makes the parent wait until the child has tried to take the lock; without it the
    // parent could ask too early.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FolderLock::Result held = FolderLock::acquire(folder);
        const char byte = held.status == FolderLock::Status::Locked ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // Keeps the child alive, and held in scope with it, until the parent kills it.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    EXPECT_EQ(FolderLock::acquire(folder).status, FolderLock::Status::InUse);
    // SIGKILL runs no destructors, so only the system can free the lock here.
    kill(pid, SIGKILL);
    // Waits for the child's end, as its lock may still be held right after the signal is sent.
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(FolderLock::acquire(folder).status, FolderLock::Status::Locked);
}

TEST(FolderLock, AFolderThatCannotBeOpenedFails) {
    // A folder that cannot be opened must be told apart from one in use, both by status and by
    // message.
    const FolderLock::Result result = FolderLock::acquire("/nonexistent/folder");
    EXPECT_EQ(result.status, FolderLock::Status::Failed);
    EXPECT_NE(result.problem.find("cannot open the data folder /nonexistent/folder"), std::string::npos)
        << result.problem;
}

// Whatever a user deletes inside the folder while a copy runs (every file, a lock file of an
// older copy too), a second copy is still refused.
TEST(FolderLock, DeletingEverythingInTheFolderLetsNoSecondCopyIn) {
    TempDir dir;
    const std::string folder = dir.path().string();
    std::ofstream(dir.file("slots.lock")) << "";
    std::ofstream(dir.file("userdata.sqlite")) << "";
    FolderLock::Result first = FolderLock::acquire(folder);
    ASSERT_EQ(first.status, FolderLock::Status::Locked) << first.problem;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::filesystem::remove_all(entry.path());
    }
    // first is still in scope. A lock resting on a file inside the folder would fail here, because
    // the second copy could create a new file and lock that one.
    EXPECT_EQ(FolderLock::acquire(folder).status, FolderLock::Status::InUse);
}
