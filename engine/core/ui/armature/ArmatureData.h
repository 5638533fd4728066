// What an armature file ("*.ExportJson", schema in docs/armature.md) describes: armatures
// made of named bones (each with pictures it can show), and movements: a length in frames,
// a loop flag, per-bone keyframe timelines and frame events.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Types.h"

namespace engine {

// A bone's pose in its parent's space (the armature's, or its parent bone's).
struct BonePose {
    Vec2 position;
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;  // degrees, clockwise
    uint8_t opacity = 255;
};

struct BoneKeyframe {
    int frame = 0;
    BonePose pose;
    // The display shown from this keyframe on; -2 leaves it as it is, -1 shows none.
    int displayIndex = -2;
    // Whether the pose moves smoothly to the next keyframe (else it holds until it).
    bool tween = true;
};

struct BoneDisplayData {
    enum class Type { Empty, Image, Frame };
    Type type = Type::Empty;
    std::string name;  // picture file or sprite-frame name
};

struct BoneData {
    std::string name;
    std::string parent;  // empty: the armature itself
    BonePose pose;
    int zOrder = 0;
    std::vector<BoneDisplayData> displays;
    int displayIndex = 0;
};

struct FrameEventData {
    int frame = 0;
    std::string bone;  // may be empty
    std::string name;
};

struct MovementData {
    std::string name;
    int duration = 1;  // frames
    bool loop = false;
    std::map<std::string, std::vector<BoneKeyframe>> timelines;  // by bone, sorted by frame
    std::vector<FrameEventData> events;                          // sorted by frame
};

struct ArmatureData {
    std::string name;
    std::string file;  // the file it came from
    float frameRate = 24.0f;
    Size size;
    Vec2 anchor{0.5f, 0.5f};
    std::vector<BoneData> bones;  // parents before their children
    std::vector<MovementData> movements;

    const MovementData* movement(const std::string& movementName) const;
    int movementIndex(const std::string& movementName) const;
};

// Parses an armature file's text. Bad entries are logged (naming `file`, the armature and
// the movement) and skipped. Returns the armatures read and the sprite sheets it lists.
struct ArmatureFileData {
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
    std::vector<std::string> spriteSheets;
    bool valid = false;  // the text was an armature file at all
};
ArmatureFileData parseArmatureFile(const std::string& text, const std::string& file);

}  // namespace engine
