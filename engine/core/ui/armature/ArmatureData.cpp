/*
 * Turns the JSON text of an armature file into the data that armatures are built from and
 * movements are played from. parseArmatureFile() checks the outer shape, then a single Parser
 * reads each armature: its bones first, then its movements, which rely on the bone names and base
 * poses gathered just before. Reading is tolerant: a bad member is logged and replaced by a
 * default, and a bad entry is skipped, while the rest of the file still loads. The checks and
 * sorting done here set up what playback relies on: lengths of at least one frame, timelines that
 * are never empty, and keyframes and events in frame order.
 */
#include "engine/core/ui/armature/ArmatureData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <set>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/ui/JsonValues.h"

namespace engine {

// The result points into the movements list, so it is good only while that list is unchanged;
// nullptr when no movement has the name.
const MovementData* ArmatureData::movement(const std::string& movementName) const {
    for (const MovementData& m : movements) {
        if (m.name == movementName) {
            return &m;
        }
    }
    return nullptr;
}

// The index counts movements in the order they were accepted, as playWithIndex() does; -1 means no
// such name.
int ArmatureData::movementIndex(const std::string& movementName) const {
    for (std::size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].name == movementName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

using uijson::Read;

// Keeps the trailing slash so that a name can be appended directly; a path without a slash gives
// an empty text.
std::string folderOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// A bare picture name sits beside the armature file when such a file exists.
std::string besideFile(const std::string& name, const std::string& file) {
    if (name.find('/') != std::string::npos || folderOf(file).empty()) {
        return name;
    }
    // For "hero.png" named in "ui/hero/a.json" this tries "ui/hero/hero.png" and falls back to
    // "hero.png" when that file does not exist.
    const std::string beside = folderOf(file) + name;
    return FileUtils::getInstance()->isFileExist(beside) ? beside : name;
}

// Reads the armatures of one file. It holds the file name by reference, so the string passed in
// must outlive it.
class Parser {
  public:
    explicit Parser(const std::string& file) : file_(file) {}

    void problem(const std::string& where, const std::string& what) {
        log("ArmatureDataManager: \"%s\": %s: %s", file_.c_str(), where.c_str(), what.c_str());
    }

    // The pose comes in holding its defaults, and a member that is absent leaves its default in
    // place. Members are checked one by one, so a bad one does not stop the others from being
    // applied.
    bool readPose(const rapidjson::Value& o, BonePose& pose, const std::string& where) {
        bool ok = true;
        if (!uijson::readOptionalVec2(o, "position", pose.position)) {
            problem(where, "bad \"position\" (expected [x, y])");
            ok = false;
        }
        if (o.IsObject() && o.HasMember("scale")) {
            float s = 1.0f;
            Vec2 v;
            // One number scales both axes, so 2 gives (2, 2); a pair such as [1, 0.5] sets them
            // separately. Both are read into locals, so a bad value leaves pose.scale alone.
            if (uijson::readFloatMember(o, "scale", s) == Read::Ok) {
                pose.scale = Vec2(s, s);
            } else if (uijson::toVec2(o["scale"], v)) {
                pose.scale = v;
            } else {
                problem(where, "bad \"scale\" (expected a number or [sx, sy])");
                ok = false;
            }
        }
        if (!uijson::readOptionalFloat(o, "rotation", pose.rotation)) {
            problem(where, "bad \"rotation\" (expected a number)");
            ok = false;
        }
        // Read as an int so that the range is checked before narrowing: 300 put straight into
        // eight bits would become 44.
        int opacity = pose.opacity;
        if (!uijson::readOptionalInt(o, "opacity", opacity) || opacity < 0 || opacity > 255) {
            problem(where, "bad \"opacity\" (expected 0 to 255)");
            ok = false;
        } else {
            pose.opacity = static_cast<uint8_t>(opacity);
        }
        return ok;
    }

    // Returns false only for a bone without a name, since parents, timelines and events refer to
    // bones by name. Other bad members are logged and the bone is kept.
    bool readBone(const rapidjson::Value& o, BoneData& bone, const std::string& where) {
        if (!o.IsObject() || !uijson::readString(o, "name", bone.name) || bone.name.empty()) {
            problem(where, "a bone without a name skipped");
            return false;
        }
        const std::string at = where + " bone \"" + bone.name + "\"";
        if (!uijson::readOptionalString(o, "parent", bone.parent)) {
            problem(at, "bad \"parent\"; attached to the armature");
            bone.parent.clear();
        }
        readPose(o, bone.pose, at);
        if (!uijson::readOptionalInt(o, "zOrder", bone.zOrder)) {
            problem(at, "bad \"zOrder\"");
        }
        auto displays = o.FindMember("displays");
        if (displays != o.MemberEnd()) {
            if (!displays->value.IsArray()) {
                problem(at, "\"displays\" is not an array");
            } else {
                for (const auto& d : displays->value.GetArray()) {
                    BoneDisplayData display;
                    std::string name;
                    // An entry with both "image" and "frame" counts as an image. Only image names
                    // are looked for beside the armature file; frame names are kept as written.
                    if (d.IsObject() && uijson::readString(d, "image", name)) {
                        display.type = BoneDisplayData::Type::Image;
                        display.name = besideFile(name, file_);
                    } else if (d.IsObject() && uijson::readString(d, "frame", name)) {
                        display.type = BoneDisplayData::Type::Frame;
                        display.name = name;
                    } else if (!d.IsObject()) {
                        problem(at, "a display is not an object; an empty slot kept");
                    }
                    // A slot is added even for an unusable entry, because displays are chosen by
                    // position: in [image, 5, image] the second image must stay at index 2.
                    bone.displays.push_back(display);
                }
            }
        }
        // -1 is allowed and means that no display is shown.
        if (!uijson::readOptionalInt(o, "displayIndex", bone.displayIndex) || bone.displayIndex < -1) {
            problem(at, "bad \"displayIndex\"; 0 used");
            bone.displayIndex = 0;
        }
        return true;
    }

    // Takes the names of the bones accepted so far, to check timelines and events against. Returns
    // false when the name or the duration is unusable; lesser problems cost only the entry
    // concerned.
    bool readMovement(const rapidjson::Value& o, MovementData& m, const std::set<std::string>& bones,
                      const std::string& where) {
        if (!o.IsObject() || !uijson::readString(o, "name", m.name) || m.name.empty()) {
            problem(where, "a movement without a name skipped");
            return false;
        }
        const std::string at = where + " movement \"" + m.name + "\"";
        // Playback subtracts the duration at the end of each loop, so with a length of 0 the
        // playhead would never get below the end and a looping movement's update would not finish.
        if (uijson::readIntMember(o, "duration", m.duration) != Read::Ok || m.duration < 1) {
            problem(at, "no valid \"duration\" (whole frames, at least 1); skipped");
            return false;
        }
        if (!uijson::readOptionalBool(o, "loop", m.loop)) {
            problem(at, "bad \"loop\"; not looping");
            m.loop = false;
        }
        auto timelines = o.FindMember("timelines");
        if (timelines != o.MemberEnd()) {
            if (!timelines->value.IsObject()) {
                problem(at, "\"timelines\" is not an object of bone timelines");
            } else {
                for (const auto& t : timelines->value.GetObject()) {
                    const std::string bone(t.name.GetString(), t.name.GetStringLength());
                    const std::string tat = at + " timeline \"" + bone + "\"";
                    if (!bones.count(bone)) {
                        problem(tat, "no bone of that name; skipped");
                        continue;
                    }
                    if (!t.value.IsArray()) {
                        problem(tat, "not an array of keyframes; skipped");
                        continue;
                    }
                    std::vector<BoneKeyframe>& frames = m.timelines[bone];
                    for (const auto& k : t.value.GetArray()) {
                        BoneKeyframe key;
                        // The last frame counts as valid: a movement of duration 10 accepts
                        // keyframes at 0 to 10.
                        if (!k.IsObject() || uijson::readIntMember(k, "frame", key.frame) != Read::Ok ||
                            key.frame < 0 || key.frame > m.duration) {
                            problem(tat, "a keyframe without a valid \"frame\" (0 to duration) skipped");
                            continue;
                        }
                        // A keyframe starts from the bone's base pose, not from the keyframe
                        // before it. With a base opacity of 128, a key that gives only a rotation
                        // still has opacity 128.
                        key.pose = poseDefaults_.count(bone) ? poseDefaults_[bone] : BonePose();
                        readPose(k, key.pose, tat);
                        // -2 stands for no request, so playback keeps the display set by an
                        // earlier key; -1 in the file asks for no display.
                        int display = -2;
                        if (!uijson::readOptionalInt(k, "display", display) || display < -2) {
                            problem(tat, "bad \"display\"; left as it is");
                            display = -2;
                        }
                        key.displayIndex = display;
                        if (!uijson::readOptionalBool(k, "tween", key.tween)) {
                            problem(tat, "bad \"tween\"; tweened");
                            key.tween = true;
                        }
                        frames.push_back(key);
                    }
                    // Playback walks the keys in frame order. The sort is stable, so of two keys
                    // on one frame the one later in the file stays later and takes effect.
                    std::stable_sort(
                        frames.begin(), frames.end(),
                        [](const BoneKeyframe& a, const BoneKeyframe& b) { return a.frame < b.frame; });
                    // Playback reads the first key without checking, so a timeline whose keys were
                    // all rejected must go; its bone then simply rests in the base pose.
                    if (frames.empty()) {
                        m.timelines.erase(bone);
                    }
                }
            }
        }
        auto events = o.FindMember("events");
        if (events != o.MemberEnd()) {
            if (!events->value.IsArray()) {
                problem(at, "\"events\" is not an array");
            } else {
                for (const auto& e : events->value.GetArray()) {
                    FrameEventData event;
                    if (!e.IsObject() || uijson::readIntMember(e, "frame", event.frame) != Read::Ok ||
                        event.frame < 0 || event.frame > m.duration ||
                        !uijson::readString(e, "name", event.name) || event.name.empty()) {
                        problem(
                            at,
                            "a frame event without a valid \"frame\" (0 to duration) and \"name\" skipped");
                        continue;
                    }
                    // The event is still worth sending without its bone: the frame callback then
                    // receives a null bone.
                    if (!uijson::readOptionalString(e, "bone", event.bone) ||
                        (!event.bone.empty() && !bones.count(event.bone))) {
                        problem(at,
                                "frame event \"" + event.name + "\" names no known bone; sent without one");
                        event.bone.clear();
                    }
                    m.events.push_back(event);
                }
                // Firing stops at the first event beyond the range, which needs this order; events
                // on the same frame fire in file order.
                std::stable_sort(
                    m.events.begin(), m.events.end(),
                    [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
            }
        }
        return true;
    }

    // Returns nullptr only when the entry has no usable name. The frame rate passed in is the
    // file's and applies unless the armature gives a valid one of its own.
    std::shared_ptr<const ArmatureData> readArmature(const rapidjson::Value& o, float frameRate) {
        auto data = std::make_shared<ArmatureData>();
        data->file = file_;
        data->frameRate = frameRate;
        if (!o.IsObject() || !uijson::readString(o, "name", data->name) || data->name.empty()) {
            problem("armatures", "an armature without a name skipped");
            return nullptr;
        }
        const std::string at = "armature \"" + data->name + "\"";
        float rate = frameRate;
        // The negated comparison also turns away NaN. With 24 for the file, an armature rate of 30
        // is used, while 0 falls back to 24.
        if (!uijson::readOptionalFloat(o, "frameRate", rate) || !(rate > 0.0f)) {
            problem(at, "bad \"frameRate\"; the file's used");
            rate = frameRate;
        }
        data->frameRate = rate;
        if (!uijson::readOptionalSize(o, "size", data->size)) {
            problem(at, "bad \"size\"");
        }
        if (!uijson::readOptionalVec2(o, "anchor", data->anchor)) {
            problem(at, "bad \"anchor\"");
        }
        // Bones: parents must come first; a bone whose parent is unknown hangs on the armature.
        std::set<std::string> names;
        auto bones = o.FindMember("bones");
        if (bones != o.MemberEnd() && bones->value.IsArray()) {
            for (const auto& b : bones->value.GetArray()) {
                BoneData bone;
                if (!readBone(b, bone, at)) {
                    continue;
                }
                if (names.count(bone.name)) {
                    problem(at, "bone \"" + bone.name + "\" appears twice; the second skipped");
                    continue;
                }
                // The set holds only bones accepted earlier, and a bone's own name is added after
                // this check. A parent therefore precedes its children, and neither a loop of
                // parents nor a bone that is its own parent can arise.
                if (!bone.parent.empty() && !names.count(bone.parent)) {
                    problem(at, "bone \"" + bone.name + "\" has parent \"" + bone.parent +
                                    "\" that is not listed before it; attached to the armature");
                    bone.parent.clear();
                }
                names.insert(bone.name);
                // Recorded for readMovement(), whose keyframes begin from these poses.
                poseDefaults_[bone.name] = bone.pose;
                data->bones.push_back(std::move(bone));
            }
        } else if (bones != o.MemberEnd()) {
            problem(at, "\"bones\" is not an array");
        }
        // Read after the bones whatever their order in the JSON, because timelines and events are
        // checked against the full set of names.
        auto movements = o.FindMember("movements");
        if (movements != o.MemberEnd() && movements->value.IsArray()) {
            for (const auto& mv : movements->value.GetArray()) {
                MovementData m;
                if (readMovement(mv, m, names, at)) {
                    // Only accepted movements count as the first: if an earlier one of this name
                    // was rejected, for instance for its duration, this one is taken.
                    if (data->movement(m.name)) {
                        problem(at, "movement \"" + m.name + "\" appears twice; the second skipped");
                        continue;
                    }
                    data->movements.push_back(std::move(m));
                }
            }
        } else if (movements != o.MemberEnd()) {
            problem(at, "\"movements\" is not an array");
        }
        // The parser goes on to the next armature, which may use the same bone names with other
        // base poses.
        poseDefaults_.clear();
        return data;
    }

  private:
    const std::string& file_;
    std::map<std::string, BonePose> poseDefaults_;
};

}  // namespace

ArmatureFileData parseArmatureFile(const std::string& text, const std::string& file) {
    ArmatureFileData out;
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested text cannot exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("ArmatureDataManager: \"%s\" is not an armature file (a JSON object expected)", file.c_str());
        return out;
    }
    Parser parser(file);
    auto armatures = doc.FindMember("armatures");
    if (armatures == doc.MemberEnd() || !armatures->value.IsArray()) {
        log("ArmatureDataManager: \"%s\" has no \"armatures\" array", file.c_str());
        return out;
    }
    // Set once the "armatures" array is found, so a file whose entries are all skipped is still
    // valid, with an empty list. The returns above leave before this point.
    out.valid = true;
    float frameRate = 24.0f;
    if (!uijson::readOptionalFloat(doc, "frameRate", frameRate) || !(frameRate > 0.0f)) {
        parser.problem("file", "bad \"frameRate\"; 24 used");
        frameRate = 24.0f;
    }
    auto sheets = doc.FindMember("spriteSheets");
    if (sheets != doc.MemberEnd()) {
        if (sheets->value.IsArray()) {
            for (const auto& s : sheets->value.GetArray()) {
                if (s.IsString()) {
                    out.spriteSheets.push_back(besideFile(s.GetString(), file));
                } else {
                    parser.problem("spriteSheets", "an entry is not a file name; skipped");
                }
            }
        } else {
            parser.problem("spriteSheets", "not an array of file names; ignored");
        }
    }
    for (const auto& a : armatures->value.GetArray()) {
        // A skipped armature comes back as nullptr and leaves no gap in the list.
        if (auto data = parser.readArmature(a, frameRate)) {
            out.armatures.push_back(std::move(data));
        }
    }
    return out;
}

}  // namespace engine
