/*
 * Checks the coin and gem icons that fly from one point to another, by moving simulated time
 * forward and counting the image children of a parent node. A single particle is compared with a
 * second random generator on the same seed, which predicts its spread and its turn. A burst
 * launches such icons at even intervals through actions on the parent. Further tests cover a
 * missing icon sheet, calls with nothing to launch, and a parent removed halfway.
 */
#include "game/ui/ToolsEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/base/Ref.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "game/ui/UiFixture.h"

namespace {

// Two frames of 64 by 64 side by side, with the names that the tests expect for coins and gems.
constexpr const char* kSheet = R"({"texture": "slots_icon.png", "frames": [
    {"name": "icon_coin.png", "rect": [0, 0, 64, 64]},
    {"name": "icon_gem.png", "rect": [64, 0, 64, 64]}]})";

class ToolsEffectTest : public UiFixture {
  protected:
    // The frame cache is shared by the whole process. Emptying it here means that a sheet is
    // loaded only where a test calls loadSheet, which the missing-sheet test relies on.
    void SetUp() override {
        UiFixture::SetUp();
        engine::SpriteFrameCache::destroyInstance();
        parent = engine::Node::create();
        scene->addChild(parent);
    }
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        UiFixture::TearDown();
    }

    void loadSheet() {
        // Registered under the effect's own sheet name, so that the effect finds it already
        // loaded.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithJson(kSheet, ToolsEffect::kIconSheet);
    }

    // Looks at direct children only and skips other node types. The pointers are borrowed and last
    // only as long as the icons do.
    std::vector<engine::ui::ImageView*> icons() const {
        std::vector<engine::ui::ImageView*> found;
        for (engine::Node* child : parent->getChildren()) {
            if (auto* icon = dynamic_cast<engine::ui::ImageView*>(child)) {
                found.push_back(icon);
            }
        }
        return found;
    }

    engine::Node* parent = nullptr;
};

TEST_F(ToolsEffectTest, OneIconFliesFromItsSpreadStartToTheTargetAndLeaves) {
    loadSheet();
    for (bool isCoin : {true, false}) {
        SCOPED_TRACE(isCoin ? "coin" : "gem");
        engine::srand48(4242);
        // Seeded like the game's generator, so it yields the numbers that playParticle will draw,
        // provided they are drawn in the same order.
        engine::Rand48 same;
        same.seed(4242);
        same.next();  // the path's spread comes first
        const long r1 = same.next() % 100;
        const long r3 = same.next() % 60;

        const engine::Vec2 origin(100.0f, 100.0f);
        const engine::Vec2 target(700.0f, 500.0f);
        ToolsEffect::playParticle(parent, origin, target, 0.5f, isCoin);
        ASSERT_EQ(icons().size(), 1u);
        // Holds a reference of its own: the icon leaves its parent on arrival, and its final
        // position is still read after that.
        engine::RefPtr<engine::ui::ImageView> icon(icons().front());
        EXPECT_EQ(icon->getTextureFile(), isCoin ? "icon_coin.png" : "icon_gem.png");
        EXPECT_EQ(icon->getTextureResType(), engine::ui::TextureResType::PLIST);
        EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
        EXPECT_EQ(icon->getLocalZOrder(), -1);
        // The same offset applies to both ends of the path. With r1 = 30 it is (170, 50), so the
        // icon starts at (270, 150) and arrives at (870, 550).
        const engine::Vec2 spread(200.0f - static_cast<float>(r1), 50.0f);
        EXPECT_EQ(icon->getPosition(), origin + spread);

        backend->advance(0.5 + 1.0 / 60.0);
        EXPECT_NEAR(icon->getRotation(), static_cast<float>(r3), 1e-3f) << "the turn ends first";
        EXPECT_EQ(icon->getParent(), parent);

        backend->advance(0.5);
        EXPECT_EQ(icon->getParent(), nullptr) << "gone once it has arrived";
        EXPECT_NEAR(icon->getPositionX(), target.x + spread.x, 1e-2f);
        EXPECT_NEAR(icon->getPositionY(), target.y + spread.y, 1e-2f);
        EXPECT_TRUE(icons().empty());
    }
}

TEST_F(ToolsEffectTest, DrawsThreeNumbersPerIconFromTheGameGenerator) {
    loadSheet();
    engine::srand48(99);
    ToolsEffect::playParticle(parent, engine::Vec2(0, 0), engine::Vec2(10, 10), 0.1f, true);
    engine::Rand48 same;
    same.seed(99);
    for (int i = 0; i < 3; ++i) {
        same.next();
    }
    // After one icon the game's generator must stand at the fourth number. One draw more or less
    // would shift every later random result.
    EXPECT_EQ(engine::lrand48(), same.next());
}

TEST_F(ToolsEffectTest, BurstLaunchesOneIconPerIntervalWithTheTurnFromTheDistance) {
    loadSheet();
    const engine::Vec2 origin(0.0f, 0.0f);
    const engine::Vec2 target(1500.0f, 2000.0f);  // 2,500 points: the icons turn for 2.5 s
    // Five icons over 2.0 s give one launch every 0.4 s.
    ToolsEffect::playRollerCoin(parent, origin, target, 2.0f, 5, true);

    // Launches at 0, 0.4, 0.8, 1.2 and 1.6 s; each icon lasts as long as its turn.
    const struct {
        double at;
        std::size_t flying;
    } timeline[] = {{0.1, 1}, {0.5, 2}, {0.9, 3}, {1.3, 4}, {1.7, 5}, {2.55, 4}, {4.0, 1}, {4.2, 0}};
    double elapsed = 0.0;
    for (const auto& point : timeline) {
        // The timeline holds absolute times while advance takes a step, hence the difference. The
        // sample times keep at least 0.05 s away from every launch and arrival: the first icon
        // leaves at 2.5 s and the last at 1.6 + 2.5 = 4.1 s.
        backend->advance(point.at - elapsed);
        elapsed = point.at;
        EXPECT_EQ(icons().size(), point.flying) << "at " << point.at;
    }
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(
        engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(ToolsEffect::kIconSheet));
}

TEST_F(ToolsEffectTest, MissingSheetIsLoggedAndTheIconsStillFly) {
    engine::LogCapture log;
    ToolsEffect::playRollerCoin(parent, engine::Vec2(0, 0), engine::Vec2(300, 400), 1.0f, 2, false);
    backend->stepFrame();
    EXPECT_TRUE(log.contains("common/slots_icon.plist"));
    EXPECT_EQ(icons().size(), 1u);
    // The distance is 500 points, so each turn takes 0.5 s. The second icon starts at 0.5 s and is
    // gone after about 1 s, well within this step.
    backend->advance(2.0);
    EXPECT_TRUE(icons().empty());
}

TEST_F(ToolsEffectTest, NothingToLaunchDoesNothing) {
    engine::LogCapture log;
    ToolsEffect::playRollerCoin(parent, engine::Vec2(0, 0), engine::Vec2(1, 1), 1.0f, 0, true);
    ToolsEffect::playRollerCoin(parent, engine::Vec2(0, 0), engine::Vec2(1, 1), 1.0f, -4, true);
    // Not even the launching action may be started for a count of zero or less.
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0u);
    ToolsEffect::playRollerCoin(nullptr, engine::Vec2(0, 0), engine::Vec2(1, 1), 1.0f, 3, true);
    ToolsEffect::playParticle(nullptr, engine::Vec2(0, 0), engine::Vec2(1, 1), 1.0f, true);
    EXPECT_TRUE(log.contains("ToolsEffect::playRollerCoin: no parent for the icons"));
    EXPECT_TRUE(log.contains("ToolsEffect::playParticle: no parent for the icon"));
}

TEST_F(ToolsEffectTest, RemovingTheParentEndsTheBurst) {
    loadSheet();
    ToolsEffect::playRollerCoin(parent, engine::Vec2(0, 0), engine::Vec2(300, 400), 2.0f, 10, true);
    // Ten icons over 2.0 s start every 0.2 s, so at 0.7 s four have been launched and six are
    // still to come when the parent goes.
    backend->advance(0.7);
    parent->removeFromParent();
    parent = nullptr;
    backend->advance(3.0);  // the sanitizer build sees nothing touch the freed parent
    SUCCEED();
}

}  // namespace
