// The reel layer's content on every machine of the catalogue: its reels build from the
// built resources without a problem in the log, and every armature it plays holds the
// armature and movements it asks for, with every picture they show present.
#include <gtest/gtest.h>

#include <string>

#include "MachineFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/ui/particles/ParticleSystem.h"

namespace {

class ReelContentTest : public MachineFixture {
  protected:
    // Every display of the armature is a picture file or a frame of the cache.
    static void expectPictures(const engine::ArmatureData& armature) {
        for (const engine::BoneData& bone : armature.bones) {
            for (const engine::BoneDisplayData& display : bone.displays) {
                if (display.type == engine::BoneDisplayData::Type::Image) {
                    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(display.name))
                        << armature.name << "/" << bone.name << ": " << display.name;
                } else if (display.type == engine::BoneDisplayData::Type::Frame) {
                    EXPECT_NE(engine::SpriteFrameCache::getInstance()->findSpriteFrame(display.name), nullptr)
                        << armature.name << "/" << bone.name << ": " << display.name;
                }
            }
        }
    }

    static std::shared_ptr<const engine::ArmatureData> armature(const std::string& name) {
        return engine::ArmatureDataManager::getInstance()->getArmatureData(name);
    }
};

TEST_F(ReelContentTest, EveryMachineBuildsItsReelsWithTheirArmaturesAndPictures) {
    const std::map<int, Resource> machines = DataCenter::getInstance()->getResourceMap();
    ASSERT_EQ(machines.size(), 13u);
    for (const auto& [id, m] : machines) {
        SCOPED_TRACE("machine " + std::to_string(id));
        const std::string logBefore = driver->logText();
        openMachine(id);
        ASSERT_EQ(static_cast<int>(reels().size()), m.getLineCount());
        // Building logged nothing: no missing file, frame, armature or movement.
        EXPECT_EQ(driver->logText().substr(logBefore.size()), "");

        for (SlotLine* reel : reels()) {
            for (SlotSprite* sprite : reel->chain()) {
                EXPECT_GT(sprite->getContentSize().width, 0.0f) << "symbol " << sprite->getSpriteId();
            }
        }
        if (m.getWinFrameType() == WIN_FRAME_ARMATURE) {
            const auto frame = armature(m.getWinFrameName());
            ASSERT_NE(frame, nullptr) << m.getWinFrame();
            EXPECT_FALSE(frame->movements.empty());
            expectPictures(*frame);
            EXPECT_NE(reels()[0]->getArmatureFrame(), nullptr);
        } else {
            ASSERT_NE(reels()[0]->getImageFrame(), nullptr);
            EXPECT_EQ(reels()[0]->getImageFrame()->getContentSize().width, m.getSpriteWidth());
        }
        if (!m.getSymbolAnimatFileName().empty()) {
            const auto animations = armature(m.getSymbolAnimatName());
            ASSERT_NE(animations, nullptr) << m.getSymbolAnimatFileName();
            for (const auto& [symbolId, symbol] : m.getSymbols()) {
                if (symbol.animat == 4) {
                    EXPECT_NE(animations->movement(symbol.animatName), nullptr)
                        << "symbol " << symbolId << " plays " << symbol.animatName;
                }
            }
            expectPictures(*animations);
        }
        host = nullptr;
        driver->runScene(engine::Scene::create());
    }
    // Shared by every machine: the drum effect and the experience particle.
    const auto drum = armature("drummode");
    ASSERT_NE(drum, nullptr);
    EXPECT_NE(drum->movement("effect1"), nullptr);
    EXPECT_NE(drum->movement("effect2"), nullptr);
    expectPictures(*drum);
    engine::ParticleSystem* particle = engine::ParticleSystem::create("common/newparticle/exp_fly.plist");
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(particle->getTextureName()))
        << particle->getTextureName();
    EXPECT_GT(particle->getDuration(), 0.0f);  // it ends and leaves the reel
}

}  // namespace
