/*
 * Builds a tree of bone nodes from cached armature data and drives it by an animation. Each bone
 * holds a reference to every display in its slots but has at most the current one as a child, so
 * switching displays detaches one node and attaches another without losing either. The armature
 * fills a bone's slots first, then selects its display, then hangs it on its parent. From then on
 * the frame update goes to the animation.
 */
#include "engine/core/ui/armature/Armature.h"

#include "engine/core/Log.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"

namespace engine {

// --- Bone ---

Bone* Bone::create(const std::string& name) {
    return createWith<Bone>([&](Bone& b) { return b.init(name); });
}

bool Bone::init(const std::string& name) {
    boneName_ = name;
    setName(name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Node* Bone::getDisplayAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= displays_.size()) {
        return nullptr;
    }
    return displays_[static_cast<std::size_t>(index)].get();
}

Node* Bone::getDisplayRenderNode() const {
    return getDisplayAt(displayIndex_);
}

// A null display empties the slot. Slots may be filled out of order: index 2 on an empty list
// grows it to three, with 0 and 1 empty.
void Bone::addDisplay(Node* display, int index) {
    if (index < 0) {
        log("Bone \"%s\": addDisplay at index %d refused", boneName_.c_str(), index);
        return;
    }
    if (display && display->getParent() && display->getParent() != this) {
        log("Bone \"%s\": the display already has a parent; not added", boneName_.c_str());
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    if (displays_.size() <= slot) {
        displays_.resize(slot + 1);
    }
    // Holds the node through the swap, which matters when the same display is put back into its
    // own slot: it is detached, stored and attached again. The old node has to be detached before
    // the slot is overwritten, because it is found through that slot.
    RefPtr<Node> keep(display);
    const bool current = index == displayIndex_;
    if (current) {
        if (Node* old = getDisplayRenderNode(); old && old->getParent() == this) {
            removeChild(old, false);
        }
    }
    displays_[slot] = display;
    if (current && display && !display->getParent()) {
        addChild(display);
    }
}

void Bone::changeDisplayWithIndex(int index, bool) {
    if (index < -1) {
        index = -1;
    }
    Node* next = getDisplayAt(index);
    if (index >= 0 && !next) {
        log("Bone \"%s\": no display at index %d; none shown", boneName_.c_str(), index);
    }
    Node* current = getDisplayRenderNode();
    if (index == displayIndex_ && (!current || current->getParent() == this)) {
        return;
    }
    if (current && current->getParent() == this) {
        removeChild(current, false);
    }
    // The index is stored even when its slot is empty, so a display added there later appears at
    // once through addDisplay.
    displayIndex_ = index;
    if (next && !next->getParent()) {
        addChild(next);
    }
}

// The values replace the bone's current ones outright; nothing is added to the base pose.
void Bone::applyPose(const BonePose& pose) {
    setPosition(pose.position);
    setScale(pose.scale.x, pose.scale.y);
    setRotation(pose.rotation);
    setOpacity(pose.opacity);
}

// --- Armature ---

Armature* Armature::create(const std::string& name) {
    return createWith<Armature>([&](Armature& a) { return a.init(name); });
}

Armature::Armature() = default;

Armature::~Armature() {
    // Someone else may still hold a reference to the animation, so it is stopped and loses its
    // callbacks and its pointer back to this node.
    if (animation_) {
        animation_->stop();
        animation_->setMovementEventCallFunc(nullptr);
        animation_->setFrameEventCallFunc(nullptr);
        animation_->armature_ = nullptr;
    }
}

bool Armature::init() {
    return init(std::string());
}

bool Armature::init(const std::string& name) {
    armatureName_ = name;
    setName(name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Made before the early returns, because update uses the animation without a test, even for an
    // armature without data.
    animation_ = ArmatureAnimation::create(this);
    if (name.empty()) {
        return true;
    }
    data_ = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data_) {
        log("Armature: no armature named \"%s\" is loaded; an empty one is shown", name.c_str());
        return true;
    }
    setContentSize(data_->size);
    setAnchorPoint(data_->anchor);
    for (const BoneData& b : data_->bones) {
        Bone* bone = Bone::create(b.name);
        bone->armature_ = this;
        bone->basePose_ = b.pose;
        bone->applyPose(b.pose);
        for (std::size_t i = 0; i < b.displays.size(); ++i) {
            const BoneDisplayData& d = b.displays[i];
            Node* display = nullptr;
            if (d.type == BoneDisplayData::Type::Image) {
                display = Sprite::create(d.name);
            } else if (d.type == BoneDisplayData::Type::Frame) {
                display = Sprite::createWithSpriteFrameName(d.name);
            }
            if (display) {
                bone->addDisplay(display, static_cast<int>(i));
            } else if (d.type != BoneDisplayData::Type::Empty) {
                // A picture that gave no node still keeps its slot, so indices match the data: if
                // the second of two fails, the count is 2 and index 1 gives nullptr.
                bone->displays_.resize(std::max(bone->displays_.size(), i + 1));
            }
        }
        // Must follow the loop: the bone starts at index -1, so the displays added above are
        // stored but none is attached until now.
        bone->changeDisplayWithIndex(b.displayIndex);
        Node* parent = this;
        if (!b.parent.empty()) {
            // A parent is found only if it comes earlier in the bone list; otherwise the bone
            // hangs directly on the armature and its parentBone_ stays null.
            auto it = bones_.find(b.parent);
            if (it != bones_.end()) {
                parent = it->second;
                bone->parentBone_ = it->second;
            }
        }
        parent->addChild(bone, b.zOrder);
        bones_[b.name] = bone;
    }
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    auto it = bones_.find(name);
    if (it == bones_.end()) {
        log("Armature \"%s\": no bone named \"%s\"", armatureName_.c_str(), name.c_str());
        return nullptr;
    }
    return it->second;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    animation_->update(dt);
}

}  // namespace engine
