// The armature data cache: armature files loaded by name, synchronously or in the
// background of the frame loop, and the armatures they define found by armature name.
//
// An asynchronous load finishes on a later frame (never inside the call), one file per
// frame, and calls its callback with the progress of the loads asked for since the queue
// was last empty: 1 of 2 files gives 0.5, the second 1.0. A file already loaded still
// answers on a later frame.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/ui/armature/ArmatureData.h"

namespace engine {

class ArmatureDataManager {
  public:
    using AsyncCallback = std::function<void(float progress)>;

    static ArmatureDataManager* getInstance();
    // Drops every armature, every pending load and the manager itself.
    static void destroyInstance();

    // Loads the file's armatures (once per file) and the sprite sheets it lists. A missing
    // or broken file is logged; false when no armature was loaded from it.
    bool addArmatureFileInfo(const std::string& file);
    void addArmatureFileInfoAsync(const std::string& file, AsyncCallback callback);
    // Loads armatures from text already read; `file` names it.
    bool addArmatureFileInfoFromJson(const std::string& json, const std::string& file);
    void removeArmatureFileInfo(const std::string& file);
    bool isArmatureFileLoaded(const std::string& file) const { return files_.count(file) > 0; }

    // nullptr when no loaded file defines it.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::size_t armatureCount() const { return armatures_.size(); }
    std::size_t pendingAsyncLoads() const { return pending_.size(); }

  private:
    ArmatureDataManager() = default;
    ~ArmatureDataManager();
    void loadNextPending();

    struct Pending {
        std::string file;
        AsyncCallback callback;
    };
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::map<std::string, std::set<std::string>> files_;  // file -> armature names
    std::deque<Pending> pending_;
    std::size_t batchTotal_ = 0;
    std::size_t batchDone_ = 0;
};

}  // namespace engine
