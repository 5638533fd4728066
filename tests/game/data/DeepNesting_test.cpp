// Every reader of a JSON text from outside the program (saved keys, resource files, the
// host's answers) reads a million-deep nesting as the damage it is and goes on: never a
// stack overflow.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/ui/armature/ArmatureData.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "game/data/PlayResume.h"
#include "game/rewards/RollerRules.h"
#include "game/store/MarketItemDetailCallback.h"
#include "game/store/PurchaseOrders.h"
#include "support/GameFixture.h"

namespace {

// Builds two well-formed JSON texts, one of nested arrays and one of nested objects, and hands
// both in turn to a table of readers. A reader of a saved key first has the text stored through
// encodeSaveData and then runs the load that decodes it; the others get the text directly. Where a
// reader returns something, its entry expects the empty, zero or invalid result. For the rest,
// coming back from the call is the check.
constexpr size_t kDepth = 1000000;

// The text is built at the first call and handed out by reference, so its two million characters
// are made once and shared by the readers. Opening and closing brackets balance, which leaves the
// depth as the one unusual thing about it.
const std::string& deepArrays() {
    static const std::string text = std::string(kDepth, '[') + std::string(kDepth, ']');
    return text;
}

// A million objects each holding the next, as a layout's children or an armature's bones
// would nest.
const std::string& deepObjects() {
    static const std::string text = [] {
        std::string out;
        // Five characters open a level and one closes it.
        out.reserve(kDepth * 6);
        for (size_t i = 0; i < kDepth; ++i) {
            out += "{\"a\":";
        }
        // The innermost key needs a value; without it the text would be malformed, not merely
        // deep.
        out += "0";
        out.append(kDepth, '}');
        return out;
    }();
    return text;
}

class DeepNestingTest : public GameFixture {};

// The name labels a failure in the trace; read both feeds the text and checks the outcome.
struct Reader {
    const char* name;
    std::function<void(const std::string&)> read;
};

TEST_F(DeepNestingTest, EveryReaderLogsAndGoesOn) {
    engine::HeadlessBackend backend;
    const Reader readers[] = {
        {"saved groups",
         [this](const std::string& text) {
             // All six groups are damaged before the one loadData, so a single start meets the
             // deep text in each of them.
             for (const char* key : {save_keys::kYB, save_keys::kGAME, save_keys::kSet, save_keys::kLevel,
                                     save_keys::kMission, save_keys::kPay}) {
                 DataCenter::encodeSaveData(key, text);
             }
             data->loadData();
         }},
        {"owed level-up reward",
         [](const std::string& text) {
             DataCenter::encodeSaveData(LevelManager::kOwedRewardKey, text);
             // Zero means no coins were paid out of the unreadable key.
             EXPECT_EQ(LevelManager::getInstance()->payOwedLevelUpReward(), 0);
         }},
        {"owed roll",
         [](const std::string& text) {
             DataCenter::encodeSaveData(RollerGame::kOwedRollKey, text);
             EXPECT_EQ(RollerGame::settleOwedRoll(), (std::pair<int, int>{0, 0}));
         }},
        {"credited orders",
         [](const std::string& text) {
             DataCenter::encodeSaveData(purchase_orders::kStoreKey, text);
             EXPECT_TRUE(purchase_orders::credited().empty());
         }},
        {"interrupted play",
         [](const std::string& text) {
             DataCenter::encodeSaveData(PlayResume::kStoreKey, text);
             EXPECT_TRUE(PlayResume::load().empty());
         }},
        {"level catalogue", [this](const std::string& text) { data->loadResourcesFromText(text); }},
        {"product details",
         [](const std::string& text) {
             const auto details = MarketItemDetailCallback::parseItemDetails(text);
             // No result and an empty list both count as having read no products.
             EXPECT_TRUE(!details || details->empty());
         }},
        {"layout",
         [](const std::string& text) {
             EXPECT_EQ(engine::ui::LayoutReader::getInstance()->widgetFromJsonString(text, "deep.json"),
                       nullptr);
         }},
        {"armature",
         [](const std::string& text) { EXPECT_FALSE(engine::parseArmatureFile(text, "deep").valid); }},
        {"particles",
         [](const std::string& text) {
             engine::ParticleSystem* particles = engine::ParticleSystem::createWithTotalParticles(1);
             particles->initWithJson(text, "deep.plist");
         }},
        {"sprite sheet",
         [](const std::string& text) {
             EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithJson(text, "deep", ""));
         }},
    };
    for (const Reader& reader : readers) {
        // Pointers keep the loop from copying texts of millions of characters into the list.
        for (const std::string* text : {&deepArrays(), &deepObjects()}) {
            SCOPED_TRACE(reader.name);
            engine::LogCapture quiet;
            reader.read(*text);
        }
    }
}

}  // namespace
