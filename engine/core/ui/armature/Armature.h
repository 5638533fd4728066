// An armature on screen: a node made from an armature of the data cache, with one Bone
// node per bone and an animation that plays the armature's movements on the frame clock.
//
// Bones carry display nodes (the pictures of the file, or any node the game binds, such as
// a label: getBone(name)->addDisplay(label, 0)); the current display is the bone's child,
// the others are kept aside. A movement's keyframes move, scale, turn and fade the bones.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/Node.h"
#include "engine/core/ui/armature/ArmatureData.h"

namespace engine {

class Armature;
class ArmatureAnimation;

class Bone : public Node {
  public:
    static Bone* create(const std::string& name);
    using Node::init;
    bool init(const std::string& name);

    const std::string& getBoneName() const { return boneName_; }
    Armature* getArmature() const { return armature_; }
    Bone* getParentBone() const { return parentBone_; }

    // Puts `display` at slot `index` (replacing what was there; the list grows as needed).
    // A replaced current display is swapped at once.
    void addDisplay(Node* display, int index);
    // Shows the display at `index`; -1 shows none. An index without a display shows none
    // (logged). `force` is accepted for callers; the change always happens.
    void changeDisplayWithIndex(int index, bool force = false);
    int getDisplayIndex() const { return displayIndex_; }
    std::size_t getDisplayCount() const { return displays_.size(); }
    Node* getDisplayAt(int index) const;
    // The display shown now, or nullptr.
    Node* getDisplayRenderNode() const;

    // The pose a movement gives the bone; the base pose when no movement moves it.
    void applyPose(const BonePose& pose);
    const BonePose& getBasePose() const { return basePose_; }

  private:
    friend class Armature;
    std::string boneName_;
    Armature* armature_ = nullptr;
    Bone* parentBone_ = nullptr;
    BonePose basePose_;
    std::vector<RefPtr<Node>> displays_;
    int displayIndex_ = -1;
};

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class Armature : public Node {
  public:
    using MovementCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;
    using FrameCallback = std::function<void(Bone* bone, const std::string& eventName, int originFrameIndex,
                                             int currentFrameIndex)>;

    // An armature of the data cache. An unknown name is logged and gives an empty armature
    // (no bones, no movements) so that play goes on.
    static Armature* create(const std::string& name);
    ENGINE_CREATE_FUNC(Armature)
    Armature();
    ~Armature() override;
    bool init() override;
    bool init(const std::string& name);

    const std::string& getArmatureName() const { return armatureName_; }
    bool hasData() const { return data_ != nullptr; }
    const ArmatureData* getArmatureData() const { return data_.get(); }
    ArmatureAnimation* getAnimation() const { return animation_.get(); }

    Bone* getBone(const std::string& name) const;
    const std::map<std::string, Bone*>& getBoneDic() const { return bones_; }

    void onEnter() override;
    void update(float dt) override;

  private:
    std::string armatureName_;
    std::shared_ptr<const ArmatureData> data_;
    std::map<std::string, Bone*> bones_;  // nodes of this armature's tree
    RefPtr<ArmatureAnimation> animation_;
};

}  // namespace engine
