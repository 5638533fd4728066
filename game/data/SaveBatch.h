// Saves that belong together. While a SaveBatch is alive on this thread, every saved group
// and every other store key the data center writes (encodeSaveData) is collected instead of
// written; when the outermost batch ends, all of them are stored in one transaction. A
// change that touches several groups (a purchase: Pay and YB; a level-up with its reward;
// an unlock paid with gems: YB and Level; a mission claim; a bonus credit) therefore
// survives a kill whole or not at all:
//
//     {
//         SaveBatch batch;
//         data->addCoins(award);
//         data->saveYBData();
//         data->saveMissionData();
//     }   // one commit here
//
// Batches nest: an inner one joins the outer one and commits nothing itself, so a function
// that batches its own saves can be called from a caller that batches more.
#pragma once

#include <string>

namespace engine {
class WriteBatch;
}

class SaveBatch {
  public:
    // Durable: the commit reaches the disk before it returns (not only the process's
    // files), for a change the host is told of next (a purchase credited, then confirmed),
    // which a power cut must not take back. A durable inner batch makes the outermost one
    // durable.
    enum class Durability { Normal, Durable };

    explicit SaveBatch(Durability durability = Durability::Normal);
    // Commits when this is the outermost batch and commit() was not called (also when
    // leaving by an exception: the fields have changed in memory, and the store follows them).
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Commits now and says whether the store kept it (false with the store's log line; the
    // player is told, with failureMessage when given, save_failure.h). An inner batch
    // commits nothing and answers true: its outer batch commits it later.
    bool commit(const std::string& failureMessage = std::string());

    // The batch collecting this thread's saves, or null when none is open.
    static engine::WriteBatch* current();

  private:
    bool outermost_;
    bool committed_ = false;
};
