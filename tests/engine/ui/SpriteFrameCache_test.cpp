// Sprite sheets: frames by name, their trimmed and turned regions, and what sprites and
// image views make of them.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::Vec2;

// Loads sprite sheets into the shared SpriteFrameCache and checks the frames it hands out, then
// the sprites and image views built from them. Sheets come from sheet.plist or from inline JSON
// registered under a file name, and that name is what later loading and removal go by. The cache
// is a singleton, so these tests rely on the fixture emptying it after each of them. Bad input is
// checked through its log message as well as its result.
class SpriteFrameCacheTest : public uitest::UiFixture {};

TEST_F(SpriteFrameCacheTest, LoadsFramesAndSkipsBrokenOnes) {
    engine::LogCapture logs;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Loading succeeds although some entries are unusable; those are logged and skipped, and the
    // three good frames remain.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache->size(), 3u);
    EXPECT_TRUE(logs.contains("a frame without a name skipped"));
    EXPECT_TRUE(logs.contains("frame \"broken.png\" has no valid \"rect\""));

    engine::SpriteFrame* gem = cache->getSpriteFrameByName("gem.png");
    ASSERT_NE(gem, nullptr);
    // The region is the trimmed 20 by 30 picture, whereas the original size of 24 by 36 includes
    // the trimmed border. The offset places the one within the other.
    EXPECT_EQ(gem->getRect(), Rect(32, 0, 20, 30));
    EXPECT_TRUE(gem->isRotated());
    EXPECT_EQ(gem->getOffset(), Vec2(1, -2));
    EXPECT_EQ(gem->getOriginalSize(), Size(24, 36));
    EXPECT_EQ(gem->getTextureName(), "sheet.png");
    ASSERT_NE(gem->getTexture(), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("coin.png")->getOriginalSize(), Size(32, 32));

    // Loading the same sheet again changes nothing.
    cache->removeSpriteFrameByName("coin.png");
    // Returns true because the sheet counts as loaded, but reads nothing again: the frame removed
    // one line earlier stays away.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache->findSpriteFrame("coin.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, SpritesAndImageViewsUseFrames) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("gem.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the untrimmed size, 24 by 36, not the 20 by 30 of the region, so trimming
    // does not change the layout.
    EXPECT_EQ(sprite->getContentSize(), Size(24, 36));
    EXPECT_TRUE(sprite->isTextureRectRotated());

    // PLIST makes the name a frame in the cache instead of an image file, so the sheet must be
    // loaded first.
    auto* image = engine::ui::ImageView::create("progress.png", engine::ui::TextureResType::PLIST);
    EXPECT_TRUE(image->isTextureLoaded());
    EXPECT_EQ(image->getContentSize(), Size(100, 16));
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesItsFramesOnly) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet.plist");
    // Defines coin.png a second time; the later sheet replaces the frame and takes it over.
    cache->addSpriteFramesWithJson(R"({"texture":"button.png","frames":[{"name":"coin.png","rect":[0,0,8,8]},
        {"name":"other.png","rect":[0,0,4,4]}]})",
                                   "second.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("coin.png")->getRect(), Rect(0, 0, 8, 8));  // replaced
    // Removal goes by which sheet a frame now belongs to, not by the names listed in the file. So
    // coin.png survives and gem.png goes.
    cache->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_NE(cache->findSpriteFrame("coin.png"), nullptr);  // now the second sheet's
    EXPECT_EQ(cache->findSpriteFrame("gem.png"), nullptr);
    EXPECT_NE(cache->findSpriteFrame("other.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, UnusableSheetsAreLogged) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // Each row gets one step further than the one before: not a sheet at all, then no texture,
    // then a texture but frames of the wrong type.
    const Case cases[] = {
        {"nonsense", "is not a sprite sheet"},
        {R"({"frames":[]})", "names no \"texture\""},
        {R"({"texture":"x.png","frames":{}})", "has no \"frames\" array"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row, so that a message from an earlier row cannot satisfy this
        // one.
        engine::LogCapture logs;
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithJson(c.json, "bad.plist"));
        EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
    }
    engine::LogCapture logs;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("nowhere.plist"));
    EXPECT_TRUE(logs.contains("cannot read sprite sheet \"nowhere.plist\""));
    // An unknown name gives null and a log line.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_TRUE(logs.contains("no sprite frame named \"nope.png\""));
}

}  // namespace
