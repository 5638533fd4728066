/*
 * Keeps two tables in step: frame name to frame and defining sheet, and sheet to the names it
 * still owns. Loading runs from file to text to JSON; each valid entry becomes a SpriteFrame that
 * replaces a frame of the same name and moves the name to the new sheet's set. Adding by hand and
 * removing update both tables too, so dropping a sheet leaves alone the frames that have since
 * changed hands. Building the cache installs the lookup SpriteFrame uses to find frames by name.
 */
#include "engine/core/ui/sprites/SpriteFrameCache.h"

#include <rapidjson/document.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/ui/JsonValues.h"

namespace engine {

namespace {
// Null until the first getInstance and again after destroyInstance, so a later getInstance builds
// a new, empty cache.
SpriteFrameCache* instance = nullptr;

// The folder part of a file name, with its slash ("" when there is none).
std::string folderOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) {
        instance = new SpriteFrameCache();
    }
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    if (instance) {
        // The lookup goes first: it calls getInstance, so a search made after the delete would
        // otherwise build a new cache.
        SpriteFrame::setLookup(nullptr);
        delete instance;
        instance = nullptr;
    }
}

SpriteFrameCache::SpriteFrameCache() {
    SpriteFrame::setLookup([](const std::string& name) { return getInstance()->findSpriteFrame(name); });
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, {});
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // The sheet's name is the key, whatever the picture: a second call with another textureFile
    // returns true and changes nothing.
    if (sheets_.count(plist)) {
        return true;
    }
    const std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(plist);
    if (!text) {
        log("SpriteFrameCache: cannot read sprite sheet \"%s\"", plist.c_str());
        return false;
    }
    return addSpriteFramesWithJson(*text, plist, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithJson(const std::string& json, const std::string& origin,
                                               const std::string& textureFile) {
    rapidjson::Document doc;
    // The iterative parser keeps its state off the call stack, so deeply nested JSON does not
    // deepen recursion.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("SpriteFrameCache: \"%s\" is not a sprite sheet (JSON object expected)", origin.c_str());
        return false;
    }
    std::string texture = textureFile;
    if (texture.empty()) {
        const auto it = doc.FindMember("texture");
        if (it == doc.MemberEnd() || !it->value.IsString() || it->value.GetStringLength() == 0) {
            log("SpriteFrameCache: \"%s\" names no \"texture\"", origin.c_str());
            return false;
        }
        texture = it->value.GetString();
        // A bare picture name sits beside the sheet.
        if (texture.find('/') == std::string::npos) {
            // With origin "ui/icons.plist" and texture "icons.png" this tries "ui/icons.png". When
            // that file does not exist, or origin has no folder, the bare name is kept.
            const std::string beside = folderOf(origin) + texture;
            if (!folderOf(origin).empty() && FileUtils::getInstance()->isFileExist(beside)) {
                texture = beside;
            }
        }
    }
    const auto frames = doc.FindMember("frames");
    if (frames == doc.MemberEnd() || !frames->value.IsArray()) {
        log("SpriteFrameCache: \"%s\" has no \"frames\" array", origin.c_str());
        return false;
    }
    // The sheet counts as loaded from here on; one that failed a check above leaves no record and
    // can be tried again. The reference stays valid when the loop touches other sheets, because
    // std::map does not move its elements.
    std::set<std::string>& names = sheets_[origin];
    for (const auto& f : frames->value.GetArray()) {
        std::string name;
        if (!f.IsObject() || !uijson::readString(f, "name", name) || name.empty()) {
            log("SpriteFrameCache: \"%s\": a frame without a name skipped", origin.c_str());
            continue;
        }
        Rect rect;
        if (!uijson::readRect(f, "rect", rect) || rect.size.width < 0.0f || rect.size.height < 0.0f) {
            log("SpriteFrameCache: \"%s\": frame \"%s\" has no valid \"rect\" [x, y, w, h]; skipped",
                origin.c_str(), name.c_str());
            continue;
        }
        bool rotated = false;
        Vec2 offset;
        Size original = rect.size;
        // The first bad value ends this chain: the fields after it are not read and keep the
        // values set above. The frame is still added.
        if (!uijson::readOptionalBool(f, "rotated", rotated) ||
            !uijson::readOptionalVec2(f, "offset", offset) ||
            !uijson::readOptionalSize(f, "originalSize", original)) {
            log("SpriteFrameCache: \"%s\": frame \"%s\" has a bad \"rotated\", \"offset\" or "
                "\"originalSize\"; "
                "defaults used",
                origin.c_str(), name.c_str());
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        auto old = frames_.find(name);
        // The name leaves the set of the sheet that had it. A repeat within this sheet needs no
        // such step, as the later entry just replaces the earlier one, and a frame added by hand
        // is in no set.
        if (old != frames_.end() && !old->second.sheet.empty() && old->second.sheet != origin) {
            sheets_[old->second.sheet].erase(name);
        }
        frames_[name] = Entry{RefPtr<SpriteFrame>(frame), origin};
        names.insert(name);
    }
    return !names.empty();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(plist) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (!frame || frameName.empty()) {
        log("SpriteFrameCache: addSpriteFrame needs a frame and a name; ignored");
        return;
    }
    auto old = frames_.find(frameName);
    if (old != frames_.end() && !old->second.sheet.empty()) {
        sheets_[old->second.sheet].erase(frameName);
    }
    // The empty sheet name marks the frame as added by hand, so removeSpriteFramesFromFile leaves
    // it in place.
    frames_[frameName] = Entry{RefPtr<SpriteFrame>(frame), {}};
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& frameName) const {
    auto it = frames_.find(frameName);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& frameName) const {
    SpriteFrame* frame = findSpriteFrame(frameName);
    if (!frame) {
        log("SpriteFrameCache: no sprite frame named \"%s\"", frameName.c_str());
    }
    return frame;
}

// The sheet itself still counts as loaded, so adding its file again does not bring the frame back;
// removeSpriteFramesFromFile has to come first.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& frameName) {
    auto it = frames_.find(frameName);
    if (it == frames_.end()) {
        return;
    }
    if (!it->second.sheet.empty()) {
        sheets_[it->second.sheet].erase(frameName);
    }
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = sheets_.find(plist);
    if (sheet == sheets_.end()) {
        return;
    }
    for (const std::string& name : sheet->second) {
        auto it = frames_.find(name);
        if (it != frames_.end() && it->second.sheet == plist) {
            frames_.erase(it);
        }
    }
    // Erased last because the loop reads this record's set. The file can then be loaded afresh.
    sheets_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine
