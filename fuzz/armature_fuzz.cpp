// Feeds arbitrary bytes to the armature file reader. Whatever the bytes, it must not
// crash, and what it keeps must be playable: bones listed after their parents, keyframes
// and frame events in frame order, every movement at least one frame long.
#include <set>

#include "FuzzSupport.h"
#include "engine/core/ui/armature/ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzing::quietEngine();
    const engine::ArmatureFileData file =
        engine::parseArmatureFile(fuzzing::text(bytes, size), "fuzz.ExportJson");
    for (const auto& armature : file.armatures) {
        std::set<std::string> seen;
        for (const engine::BoneData& bone : armature->bones) {
            if (!bone.parent.empty() && !seen.count(bone.parent)) {
                __builtin_trap();
            }
            seen.insert(bone.name);
        }
        for (const engine::MovementData& movement : armature->movements) {
            if (movement.duration < 1) {
                __builtin_trap();
            }
            for (const auto& [bone, keys] : movement.timelines) {
                for (size_t i = 1; i < keys.size(); ++i) {
                    if (keys[i].frame < keys[i - 1].frame) {
                        __builtin_trap();
                    }
                }
            }
            for (size_t i = 1; i < movement.events.size(); ++i) {
                if (movement.events[i].frame < movement.events[i - 1].frame) {
                    __builtin_trap();
                }
            }
        }
    }
    fuzzing::drain();
    return 0;
}
