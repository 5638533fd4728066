// One reel on its own: appending, stepping (removal while the old window runs out, recycling
// after), trimming, the window read from the top, gem labels and the diagnostic dump.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "MachineFixture.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/ToolsFont.h"

namespace {

class SlotLineTest : public MachineFixture {
  protected:
    SlotLine* reel() const { return reels()[0]; }

    static std::vector<int> ids(const std::vector<SlotSprite*>& sprites) {
        std::vector<int> out;
        for (SlotSprite* s : sprites) {
            out.push_back(s->getSpriteId());
        }
        return out;
    }

    // Raises the step count as the reel layer does, then steps.
    void step(int n) {
        reel()->setCurrentStep(reel()->getCurrentStep() + n);
        reel()->updatePosition(n);
    }
};

TEST_F(SlotLineTest, AppendedFinalSymbolsFillTheWindowAfterThePlannedSteps) {
    openMachine(0);  // 3 rows
    host->presentWins = false;
    const std::vector<int> before = ids(reel()->chain());
    ASSERT_EQ(before.size(), 3u);
    // Two filler symbols, then the final column a, b, c (a at the bottom).
    reel()->replaceSprite({9, 10, 4, 5, 6});
    EXPECT_EQ(ids(reel()->chain()), (std::vector<int>{before[0], before[1], before[2], 9, 10, 4, 5, 6}));
    // Each appended sprite sits one row above the one before.
    const std::vector<SlotSprite*> chain = reel()->chain();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        EXPECT_FLOAT_EQ(chain[i]->getPositionY() - chain[i - 1]->getPositionY(), 140.0f);
    }
    reel()->setCurrentStep(0);
    // Two steps at once while the old window runs out: both leave the reel.
    step(2);
    EXPECT_EQ(ids(reel()->chain()), (std::vector<int>{before[2], 9, 10, 4, 5, 6}));
    step(1);
    EXPECT_EQ(ids(reel()->chain()), (std::vector<int>{9, 10, 4, 5, 6}));
    // Past the old window the filler goes round to the top, keeping its symbol.
    step(2);
    EXPECT_EQ(ids(reel()->chain()), (std::vector<int>{4, 5, 6, 9, 10}));
    EXPECT_FLOAT_EQ(reel()->getTail()->getPositionY(), reel()->getPos(1)->getPositionY() + 2 * 140.0f);
    EXPECT_EQ(reel()->getPos(1)->getSpriteId(), 6);  // c on top
    EXPECT_EQ(reel()->getPos(3)->getSpriteId(), 4);  // a at the bottom
    EXPECT_EQ(reel()->getPos(3), reel()->getHead());
    reel()->cleanOld();
    EXPECT_EQ(ids(reel()->chain()), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(reel()->getTail()->getNext(), nullptr);
    EXPECT_EQ(reel()->getChildrenCount(), 3u + 1u);  // the sprites and the win frame
}

TEST_F(SlotLineTest, FourRowsReadFromTheTopAndTheHeadIsTheBottomRow) {
    openMachine(2);  // 4 rows
    ASSERT_EQ(reel()->getRowCount(), 4);
    EXPECT_EQ(reel()->getPos(4), reel()->getHead());
    EXPECT_EQ(reel()->getPos(1), reel()->getTail());
    EXPECT_EQ(reel()->getPos(3)->getNext(), reel()->getPos(2));
}

TEST_F(SlotLineTest, ASymbolTheMachineLacksIsSkippedWithALogLine) {
    openMachine(3);  // 11 symbols
    const std::size_t before = reel()->chain().size();
    reel()->replaceSprite({4, 11, 12, -1, 5});
    EXPECT_TRUE(driver->logContains("Error:out of sprite count!"));
    EXPECT_EQ(reel()->chain().size(), before + 2);
    EXPECT_EQ(reel()->getTail()->getSpriteId(), 5);
}

TEST_F(SlotLineTest, GemsAreLabelledWhenMadeAndRelabelledOnRequest) {
    openMachine(0);
    reel()->replaceSprite({3, 4, 3});
    const std::vector<SlotSprite*> gems = reel()->getGemSprites();
    ASSERT_EQ(gems.size(), 2u);
    const auto label = [](SlotSprite* gem) {
        return dynamic_cast<engine::ui::TextBMFont*>(gem->getChildByTag(SlotLine::kGemLabelTag));
    };
    const int experience = static_cast<int>(LevelManager::getInstance()->getDiamondExp());
    for (SlotSprite* gem : gems) {
        ASSERT_NE(label(gem), nullptr);
        EXPECT_EQ(label(gem)->getString(), ToolsFont::textForValue(3, static_cast<uint32_t>(experience)));
        // In the gems' green, not the coins' gold: experience is no coin amount.
        EXPECT_NE(label(gem)->getFntFile().find("gemFont"), std::string::npos) << label(gem)->getFntFile();
        EXPECT_EQ(label(gem)->getPosition(),
                  engine::Vec2(gem->getContentSize().width / 2, gem->getContentSize().height / 2));
    }
    // A player without coins still sees what a gem is worth.
    DataCenter::getInstance()->globalData().coinNum = 0;
    LevelManager::getInstance()->setDiamondExp(4500.0f);
    reel()->refreshDiamandExp();
    for (SlotSprite* gem : gems) {
        EXPECT_EQ(label(gem)->getString(), ToolsFont::textForValue(3, 4500));
        EXPECT_EQ(gem->getChildrenCount(), 1u);  // relabelled, not labelled twice
    }
    // The next append starts a new list; the gems already on the reel keep their labels.
    reel()->replaceSprite({5});
    EXPECT_TRUE(reel()->getGemSprites().empty());
    EXPECT_NE(label(gems[0]), nullptr);
}

TEST_F(SlotLineTest, PrintSpriteDumpsTheChainFromTheBottomWithTheTopMarked) {
    openMachine(0);
    const std::vector<int> chain = ids(reel()->chain());
    testing::internal::CaptureStdout();
    reel()->printSprite();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string expected = "-----------------------\n " + std::to_string(chain[0]) + "  " +
                                 std::to_string(chain[1]) + "  " + std::to_string(chain[2]) +
                                 " XX\n-----------------------\n";
    EXPECT_EQ(out, expected);
}

// A reel far from where it was built (a long session) is moved back at rest: nothing moves on
// screen and the next spins still land on their symbols.
TEST_F(SlotLineTest, AReelFarFromItsOriginIsRebasedAtRestWithoutMoving) {
    openMachine(2);  // 5 x 4, 110-point rows
    host->presentWins = false;
    spinToSettlement();
    const float h = reel()->getSpriteHeight();
    // As if the reel had run kRebaseSteps more rows.
    for (SlotLine* r : reels()) {
        const float shift = static_cast<float>(SlotLine::kRebaseSteps) * h;
        r->setStaticStep(r->getStaticStep() + SlotLine::kRebaseSteps);
        r->setPositionY(r->getPositionY() - shift);
        for (engine::Node* child : std::vector<engine::Node*>(r->getChildren())) {
            child->setPositionY(child->getPositionY() + shift);
        }
    }
    std::vector<engine::Vec2> before;
    for (SlotSprite* s : reel()->chain()) {
        before.push_back(s->convertToWorldSpace(engine::Vec2()));
    }
    spinToSettlement();
    EXPECT_EQ(window(), revertVector(machine().getSpinMatrix()));
    for (SlotLine* r : reels()) {
        EXPECT_LT(r->getStaticStep(), SlotLine::kRebaseSteps);
        EXPECT_LT(std::abs(r->getPositionY()), 200.0f * h);
    }
    // rebase() itself keeps every sprite where it is on screen.
    std::vector<engine::Vec2> at;
    for (SlotSprite* s : reel()->chain()) {
        at.push_back(s->convertToWorldSpace(engine::Vec2()));
    }
    reel()->rebase();
    EXPECT_EQ(reel()->getStaticStep(), 0);
    EXPECT_FLOAT_EQ(reel()->getPositionY(), 0.0f);
    const std::vector<SlotSprite*> chain = reel()->chain();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_NEAR(chain[i]->convertToWorldSpace(engine::Vec2()).y, at[i].y, 0.01f);
    }
    spinToSettlement();
    EXPECT_EQ(window(), revertVector(machine().getSpinMatrix()));
    EXPECT_EQ(before.size(), 4u);
}

// A kind-4 symbol whose animation the machine's files lack stays in view.
TEST_F(SlotLineTest, AMissingSymbolAnimationLeavesTheSymbolInView) {
    Resource machine = DataCenter::getInstance()->getResource(0);
    machine.setLevelID(41);
    std::map<int, SymbolStruct> symbols = machine.getSymbols();
    symbols[0].animatName = "no_such_movement";
    machine.setSymbols(symbols);
    DataCenter::getInstance()->addResource(machine);
    openMachine(41);
    reel()->replaceSprite({0, 0, 0});
    reel()->setCurrentStep(0);
    step(3);
    ASSERT_EQ(reel()->getPos(1)->getSpriteId(), 0);
    reel()->playAM(1);
    driver->advance(1.0);
    EXPECT_TRUE(reel()->getPos(1)->isVisible());
}

// A winning symbol that neither pulses, blinks nor plays an armature cheers inside its frame:
// it grows a little and rocks, never turns its back (never seen mirrored), and is back at
// rest when its half second is over.
TEST_F(SlotLineTest, AWinningSymbolCheersInsideItsFrameNeverMirrored) {
    openMachine(0);
    reel()->replaceSprite({6, 6, 6});  // "Red Rose": neither a pulse, a blink nor an armature
    reel()->setCurrentStep(0);
    step(3);
    SlotSprite* symbol = reel()->getPos(1);
    ASSERT_NE(symbol, nullptr);
    reel()->playAM(1);
    float largest = 0.0f;
    float widestRock = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        driver->advance(1.0 / 60.0);
        EXPECT_FLOAT_EQ(std::fmod(symbol->getRotationY(), 360.0f), 0.0f)
            << "frame " << frame << ": it turned";
        largest = std::max(largest, symbol->getScaleX());
        widestRock = std::max(widestRock, std::fabs(symbol->getRotation()));
    }
    EXPECT_GT(largest, 1.05f) << "it grows";
    EXPECT_LE(largest, 1.12f) << "inside its win frame";
    EXPECT_GT(widestRock, 3.0f) << "it rocks";
    driver->advance(1.0);
    EXPECT_NEAR(symbol->getScaleX(), 1.0f, 1e-3f) << "back at its size";
    EXPECT_NEAR(symbol->getRotation(), 0.0f, 1e-3f) << "back upright";
}

}  // namespace
