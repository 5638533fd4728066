/*
 * Keeps the armature descriptions read from files, found by armature name, and remembers which
 * names each file gave so that they can be removed together. A file is read at once or put in a
 * queue from which the scheduler takes one per frame; both ways lead through the same loading
 * code. An armature name belongs to one file at a time: the last definition read takes it over.
 */
#include "engine/core/ui/armature/ArmatureDataManager.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"

namespace engine {

namespace {
ArmatureDataManager* instance = nullptr;
constexpr const char* kAsyncKey = "ArmatureDataManager.async";
}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!instance) {
        instance = new ArmatureDataManager();
    }
    return instance;
}

void ArmatureDataManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// The scheduled lambda holds this object's pointer, so it must go before the object does.
ArmatureDataManager::~ArmatureDataManager() {
    Director::getInstance()->getScheduler()->unschedule(kAsyncKey, this);
}

// A file already recorded is not read again; the answer then tells whether it still has armatures
// to its name. A failed read is not recorded, so a later call tries again.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    if (files_.count(file)) {
        return !files_[file].empty();
    }
    const std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(file);
    if (!text) {
        log("ArmatureDataManager: cannot read armature file \"%s\"", file.c_str());
        return false;
    }
    return addArmatureFileInfoFromJson(*text, file);
}

bool ArmatureDataManager::addArmatureFileInfoFromJson(const std::string& json, const std::string& file) {
    ArmatureFileData data = parseArmatureFile(json, file);
    if (!data.valid) {
        return false;
    }
    for (const std::string& sheet : data.spriteSheets) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    std::set<std::string>& names = files_[file];
    for (auto& armature : data.armatures) {
        auto old = armatures_.find(armature->name);
        if (old != armatures_.end() && old->second->file != file) {
            log("ArmatureDataManager: \"%s\" redefines armature \"%s\" of \"%s\"", file.c_str(),
                armature->name.c_str(), old->second->file.c_str());
            files_[old->second->file].erase(armature->name);
        }
        names.insert(armature->name);
        armatures_[armature->name] = std::move(armature);
    }
    if (names.empty()) {
        log("ArmatureDataManager: \"%s\" defines no armature", file.c_str());
    }
    return !names.empty();
}

// Progress counts a batch, which lasts until the queue runs empty: three files report 1/3, 2/3 and
// 1. A file added after the first one has loaded raises the total, so the second then reports 2/4.
void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, AsyncCallback callback) {
    if (pending_.empty()) {
        batchTotal_ = 0;
        batchDone_ = 0;
    }
    pending_.push_back(Pending{file, std::move(callback)});
    ++batchTotal_;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kAsyncKey, this)) {
        // Every frame until the queue is empty; the first call comes on the next frame.
        scheduler->schedule([this](float) { loadNextPending(); }, this, 0.0f, false, kAsyncKey);
    }
}

void ArmatureDataManager::loadNextPending() {
    if (pending_.empty()) {
        Director::getInstance()->getScheduler()->unschedule(kAsyncKey, this);
        return;
    }
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    // The result is dropped: the callback comes for a failed file too.
    addArmatureFileInfo(next.file);
    ++batchDone_;
    const float progress =
        batchTotal_ == 0 ? 1.0f : static_cast<float>(batchDone_) / static_cast<float>(batchTotal_);
    // Unscheduled before the callback, which may destroy this manager; a callback that queues more
    // then finds no schedule and sets up a new one.
    if (pending_.empty()) {
        Director::getInstance()->getScheduler()->unschedule(kAsyncKey, this);
    }
    if (next.callback) {
        next.callback(progress);  // may queue more loads or destroy the manager: nothing after this
    }
}

// The entry in files_ goes too, so a later add reads the file again. Data handed out earlier lives
// on through its shared pointers, and sprite sheets loaded with the file stay.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    auto it = files_.find(file);
    if (it == files_.end()) {
        return;
    }
    for (const std::string& name : it->second) {
        auto a = armatures_.find(name);
        if (a != armatures_.end() && a->second->file == file) {
            armatures_.erase(a);
        }
    }
    files_.erase(it);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

}  // namespace engine
