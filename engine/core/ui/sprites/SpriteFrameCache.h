// The sprite-frame cache: sprite sheets (a picture plus a JSON frame list in a ".plist"
// file, format in docs/layout.md) loaded by file, and their frames found by name. Sprites
// (Sprite::createWithSpriteFrameName), image views and buttons look frames up here.
//
// A later sheet that defines a frame name already known replaces that frame. Removing a
// sheet removes the frames it defined (unless a later sheet replaced them).
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/base/Ref.h"
#include "engine/core/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads a sheet's frames (once per file; later calls do nothing). The sheet names its
    // picture; `textureFile` overrides it. Bad entries are logged with the file and the frame
    // name and skipped; a missing or unreadable file is logged. False when nothing loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Loads a sheet from text already read (tests, generators); `origin` names it in logs.
    bool addSpriteFramesWithJson(const std::string& json, const std::string& origin,
                                 const std::string& textureFile = {});
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    // nullptr, with a log line naming the frame, when none has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& frameName) const;
    // The same without the log line.
    SpriteFrame* findSpriteFrame(const std::string& frameName) const;

    void removeSpriteFrameByName(const std::string& frameName);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

  private:
    SpriteFrameCache();

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // the file that defined it (empty: added by hand)
    };
    std::unordered_map<std::string, Entry> frames_;
    std::map<std::string, std::set<std::string>> sheets_;
};

}  // namespace engine
