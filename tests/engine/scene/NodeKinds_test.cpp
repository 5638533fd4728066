/*
 * Covers the drawable node kinds, and the picture header reader they get their sizes from, without
 * real image files. Helpers build bare PNG and JPEG headers, the fixture writes them to a
 * temporary directory that becomes the sole search path, and the nodes load them by name. Geometry
 * is checked on the nodes, and drawing through the counters the headless renderer keeps for the
 * last frame, so a node has to be in the scene and a frame has to run before those are read. File
 * paths, the read hook, the texture cache settings and the frame lookup are shared state that
 * tests put back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/support/EngineFixture.h"

namespace {

using namespace engine;

// Big-endian, as PNG stores its numbers: 320 is 0x140 and gives the bytes 00 00 01 40.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// Builds the signature and the IHDR chunk without its checksum, 29 bytes in all. The chunk length
// 13 covers two 4-byte sizes and the 5 closing bytes. The explicit lengths matter: without the 5,
// the string would end at the first zero byte.
std::string pngHeader(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\0\0\0", 5);
}

std::string jpegHeader(uint16_t w, uint16_t h) {
    std::string b("\xFF\xD8", 2);
    b += std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);  // APP0, 16 bytes
    b += std::string("\xFF\xC4\x00\x04\x00\x00", 6);                           // a table before the frame
    b += std::string("\xFF\xC0\x00\x11\x08", 5);
    // A JPEG frame stores the height before the width, both big-endian: for 1136 by 640 the bytes
    // are 02 80, then 04 70.
    b += static_cast<char>(h >> 8);
    b += static_cast<char>(h & 0xFF);
    b += static_cast<char>(w >> 8);
    b += static_cast<char>(w & 0xFF);
    b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return b;
}

TEST(ImageSizeTest, ReadsPngAndJpegHeadersAndRefusesOtherData) {
    struct Case {
        const char* name;
        std::string bytes;
        int w, h;
        bool ok;
    };
    // The cuts fall at chosen places. 20 bytes of PNG hold the signature, length, type and width
    // but no height. 30 bytes of JPEG pass the first 26 and end 4 bytes into the frame segment,
    // before its sizes.
    const Case cases[] = {
        {"png", pngHeader(320, 200), 320, 200, true},
        {"jpeg with tables before the frame", jpegHeader(1136, 640), 1136, 640, true},
        {"truncated png", pngHeader(320, 200).substr(0, 20), 0, 0, false},
        {"png of zero width", pngHeader(0, 5), 0, 0, false},
        {"truncated jpeg", jpegHeader(10, 10).substr(0, 30), 0, 0, false},
        {"text", "hello, not a picture", 0, 0, false},
        {"empty", "", 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto size = readImageSize(c.bytes);
        EXPECT_EQ(size.has_value(), c.ok) << c.name;
        // Reads the size just where one was given and expected; a wrong has_value() is already
        // reported above, and an empty optional must not be dereferenced.
        if (size && c.ok) {
            EXPECT_EQ(size->width, c.w) << c.name;
            EXPECT_EQ(size->height, c.h) << c.name;
        }
    }
}

// Gives a test its own picture directory on top of the running scene, and restores the FileUtils
// singleton afterwards, since its settings outlive the test.
class NodeKindsTest : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The test name in the path keeps the directories of this fixture's tests apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("engine-kinds-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        savedPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir_.string()});
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
        FileUtils::getInstance()->setReadHook(nullptr);
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a sprite reads them. Binary mode keeps the line-end bytes in the PNG signature unchanged
        // on Windows.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(NodeKindsTest, SpriteTakesItsSizeFromThePictureHeader) {
    write("icon_coin.png", pngHeader(64, 48));
    write("bg.jpg", jpegHeader(1136, 640));
    Sprite* coin = Sprite::create("icon_coin.png");
    Sprite* bg = Sprite::create("bg.jpg");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getContentSize(), Size(64, 48));
    EXPECT_EQ(coin->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bg->getContentSize(), Size(1136, 640));
    // Compares pointers: loading the same name again must give the very texture the sprite holds.
    EXPECT_EQ(TextureCache::getInstance()->addImage("icon_coin.png"), coin->getTexture()) << "cached";

    scene->addChild(coin);
    scene->addChild(bg);
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().quads, 2u);
}

TEST_F(NodeKindsTest, PictureReadsGoThroughTheResourceHook) {
    std::string scrambled = pngHeader(30, 40);
    // XOR with the same value twice restores the byte, so the file on disk is no readable PNG
    // until the hook has run over it.
    for (char& c : scrambled) {
        c = static_cast<char>(c ^ 0x5A);
    }
    write("scrambled.png", scrambled);
    FileUtils::getInstance()->setReadHook([](const std::string&, std::string bytes) {
        for (char& c : bytes) {
            c = static_cast<char>(c ^ 0x5A);
        }
        return bytes;
    });
    EXPECT_EQ(Sprite::create("scrambled.png")->getContentSize(), Size(30, 40));
}

// A window drawn above its design size loads "name@2x.png" where it exists, keeping the 1x
// size sprites and frames measure in; a 2x file of an odd size, or no 2x file, gives the 1x one.
TEST_F(NodeKindsTest, DoubleScalePicturesKeepTheirOneTimesSize) {
    write("sym.png", pngHeader(160, 140));
    write("sym@2x.png", pngHeader(320, 280));
    write("odd.png", pngHeader(10, 10));
    write("odd@2x.png", pngHeader(21, 20));
    write("plain.png", pngHeader(8, 6));
    TextureCache* cache = TextureCache::getInstance();
    // Makes opaque white pixels, 4 bytes each, in the size the header names, which is enough to
    // check sizes without decoding an image. Returning false reports a picture that cannot be
    // read.
    cache->setDecoder([](const std::string&, const std::string& bytes, TextureCache::DecodedImage& out) {
        const auto size = readImageSize(bytes);
        if (!size) {
            return false;
        }
        out.width = size->width;
        out.height = size->height;
        out.rgba.assign(static_cast<std::size_t>(size->width) * static_cast<std::size_t>(size->height) * 4,
                        255);
        return true;
    });
    cache->setPreferDoubleScale(true);
    LogCapture capture;
    struct Case {
        const char* name;
        int w, h, stored;
    };
    // The sizes are the 1x ones, and the last number is the scale of the file really used. The 2x
    // file of odd.png is 21 wide, which has no whole half, so the 1x file is taken.
    const Case cases[] = {{"sym.png", 160, 140, 2}, {"odd.png", 10, 10, 1}, {"plain.png", 8, 6, 1}};
    for (const Case& c : cases) {
        Texture2D* t = cache->addImage(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->getContentSize(), Size(static_cast<float>(c.w), static_cast<float>(c.h))) << c.name;
        EXPECT_EQ(t->getStoredScale(), c.stored) << c.name;
        // The pixel buffer follows the stored size, not the reported one: sym.png reports 160 by
        // 140 but holds 320 * 280 * 4 bytes.
        EXPECT_EQ(t->getPixels().size(), static_cast<std::size_t>(t->getStoredWide()) *
                                             static_cast<std::size_t>(t->getStoredHigh()) * 4)
            << c.name;
    }
    EXPECT_TRUE(capture.contains("odd@2x.png")) << "the refused 2x picture is named";
    // The dot belongs to the directory, so the name has no extension and the suffix goes at the
    // end.
    EXPECT_EQ(TextureCache::doubleScaleName("a.b/c"), "a.b/c@2x");
    EXPECT_EQ(TextureCache::doubleScaleName("slot_0/symbols.png"), "slot_0/symbols@2x.png");
    // The cache is a singleton: the setting, the decoder and the textures loaded under them would
    // otherwise carry over to later tests.
    cache->setPreferDoubleScale(false);
    cache->setDecoder(nullptr);
    cache->removeAllTextures();
}

TEST_F(NodeKindsTest, MissingPictureLogsOnceAndGivesAnEmptySprite) {
    LogCapture capture;
    Sprite* a = Sprite::create("nowhere.png");
    Sprite* b = Sprite::create("nowhere.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size::ZERO);
    EXPECT_EQ(b->getTexture(), nullptr);
    EXPECT_EQ(a->getTextureName(), "nowhere.png");
    EXPECT_TRUE(capture.contains("\"nowhere.png\" not found"));
    // The first and the last match being at the same place means there is exactly one.
    EXPECT_EQ(capture.text().find("nowhere"), capture.text().rfind("nowhere")) << "logged once";
    scene->addChild(a);
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().quads, 0u);
}

TEST_F(NodeKindsTest, SpriteFramesComeFromTheInstalledLookup) {
    write("sheet.png", pngHeader(256, 256));
    // The RefPtr keeps the frame alive while the lookup hands out its raw pointer. The lookup
    // captures this local by reference, so it has to be taken out again before the test returns.
    RefPtr<SpriteFrame> frame(
        SpriteFrame::create("sheet.png", Rect(10, 20, 30, 40), false, Vec2(2, -1), Size(36, 44)));
    SpriteFrame::setLookup(
        [&](const std::string& name) { return name == "icon_gem.png" ? frame.get() : nullptr; });
    Sprite* gem = Sprite::createWithSpriteFrameName("icon_gem.png");
    // The content size is the untrimmed 36 by 44, while the texture rectangle stays the 30 by 40
    // cut from the sheet.
    EXPECT_EQ(gem->getContentSize(), Size(36, 44));
    EXPECT_EQ(gem->getTextureRect(), Rect(10, 20, 30, 40));
    EXPECT_TRUE(gem->isFrameDisplayed(frame.get()));

    LogCapture capture;
    gem->setSpriteFrame("unknown.png");
    EXPECT_TRUE(capture.contains("no sprite frame named \"unknown.png\""));
    EXPECT_EQ(gem->getContentSize(), Size(36, 44)) << "kept its look";
    SpriteFrame::setLookup(nullptr);
}

TEST_F(NodeKindsTest, DrawNodeSendsItsShapesInWorldSpaceAndClears) {
    DrawNode* lines = DrawNode::create();
    scene->addChild(lines, 10);
    lines->setPosition(100, 0);
    lines->setScale(2.0f);
    lines->drawSegment(Vec2(0, 0), Vec2(10, 0), 4, Color4F(1, 0, 0, 1));
    lines->drawDot(Vec2(5, 5), 3, Color4F(0, 1, 0, 1));
    lines->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(0, 0, 1, 1));
    {
        LogCapture capture;
        lines->drawPolygon({Vec2(0, 0), Vec2(1, 1)}, Color4F(), 0, Color4F());
        EXPECT_TRUE(capture.contains("at least 3 points"));
    }
    // Bounds are in the node's own space, without its position or scale. The segment widened by 4
    // spans x -4 to 14 and y -4 to 4, and the rectangle raises the top to 10: 18 wide and 14 high.
    // The dot lies inside.
    EXPECT_EQ(lines->getDrawnBounds(), Rect(-4, -4, 18, 14));
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().segments, 1u);
    EXPECT_EQ(backend.renderer().lastFrame().dots, 1u);
    // This is the solid rectangle; the two-point polygon was refused and sends nothing.
    EXPECT_EQ(backend.renderer().lastFrame().polygons, 1u);
    lines->clear();
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().total(), 0u);
}

TEST_F(NodeKindsTest, ProgressTimerShowsTheRightShare) {
    write("bar.png", pngHeader(200, 20));
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("bar.png"));
    scene->addChild(timer);
    EXPECT_EQ(timer->getContentSize(), Size(200, 20));
    EXPECT_TRUE(timer->visibleTriangles().empty());

    // Area of the visible triangles in normalised space equals the percentage.
    auto area = [&] {
        // Adds up the triangles, each as half the absolute cross product of two of its edges, so
        // their winding does not matter.
        double sum = 0;
        const auto tris = timer->visibleTriangles();
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vec2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
            sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        return sum;
    };
    // The pie sweeps by angle, so its area matches the share at every eighth of a turn.
    for (float percent : {12.5f, 25.0f, 50.0f, 62.5f, 100.0f}) {
        timer->setType(ProgressTimer::Type::RADIAL);
        timer->setMidpoint(Vec2(0.5f, 0.5f));
        timer->setPercentage(percent);
        EXPECT_NEAR(area(), percent / 100.0, 1e-4) << "radial " << percent;
        timer->setType(ProgressTimer::Type::BAR);
        // With the midpoint on the left edge and change along x alone, the bar keeps its full
        // height and its width is the share.
        timer->setMidpoint(Vec2(0, 0.5f));
        timer->setBarChangeRate(Vec2(1, 0));
        EXPECT_NEAR(area(), percent / 100.0, 1e-4) << "bar " << percent;
    }
    timer->setPercentage(250.0f);
    EXPECT_EQ(timer->getPercentage(), 100.0f);

    timer->setPercentage(0.0f);
    timer->runAction(ProgressTo::create(0.5f, 80.0f));
    // 30 frames are the 0.5 s of the action, which must land on 80 exactly.
    frames(30);
    EXPECT_EQ(timer->getPercentage(), 80.0f);
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().texturedTriangleDraws, 1u);
}

TEST_F(NodeKindsTest, ClippingNodeClipsItsChildrenToTheStencilBox) {
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(500, 300), Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(50, 60);
    scene->addChild(clip);
    // The box is the stencil's drawn bounds moved by the node's position.
    EXPECT_EQ(clip->clipRectInWorld(clip->getNodeToWorldTransform()), Rect(50, 60, 500, 300));
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 1000, 1000));
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().clipPushes, 1u);
    EXPECT_EQ(backend.renderer().lastFrame().polygons, 1u) << "the stencil itself is not drawn";
    // Pushes and pops have to match, or a clip would leak into what is drawn next.
    EXPECT_EQ(backend.renderer().clipDepth(), 0u);
    EXPECT_EQ(backend.renderer().unbalancedClipFrames(), 0u);

    // An explicit rectangle works without a stencil, and scales with the node: 10 becomes 30.
    ClippingNode* rectClip = ClippingNode::create();
    rectClip->setClippingRect(Rect(0, 0, 10, 10));
    rectClip->setScale(3.0f);
    EXPECT_EQ(rectClip->clipRectInWorld(rectClip->getNodeToWorldTransform()), Rect(0, 0, 30, 30));
}

TEST_F(NodeKindsTest, LayerColorDrawsItsRectangleWithItsAlpha) {
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 150));
    scene->addChild(shade);
    EXPECT_EQ(shade->getContentSize(), Size(1136, 640));
    // The opacity comes from the alpha of the colour passed to create().
    EXPECT_EQ(shade->getOpacity(), 150);
    shade->changeWidthAndHeight(100, 50);
    EXPECT_EQ(shade->getContentSize(), Size(100, 50));
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().polygons, 1u);
    shade->setVisible(false);
    frames(1);
    EXPECT_EQ(backend.renderer().lastFrame().polygons, 0u);
}

}  // namespace
