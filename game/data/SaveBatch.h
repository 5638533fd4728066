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

namespace engine {
class WriteBatch;
}

class SaveBatch {
  public:
    SaveBatch();
    // Commits when this is the outermost batch (also when leaving by an exception: the
    // fields have changed in memory, and the store follows them).
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // The batch collecting this thread's saves, or null when none is open.
    static engine::WriteBatch* current();

  private:
    bool outermost_;
};
