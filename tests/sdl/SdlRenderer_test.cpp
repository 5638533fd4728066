// The SDL renderer on the offscreen driver: a scene of every node kind lands where the
// design resolution puts it, at any window size, and screenshots hold the drawn frame.
#include <SDL_image.h>

#include "DemoWidgets.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Text.h"
#include "sdl/SdlTestSupport.h"
#include "support/TempDir.h"

namespace {

using engine::Color3B;
using engine::Vec2;
using sdltest::near;

constexpr Color3B kRed{220, 20, 20};
constexpr Color3B kGreen{30, 200, 60};
constexpr Color3B kYellow{255, 217, 26};

Vec2 centreOf(const engine::Rect& r) {
    return Vec2(r.getMidX(), r.getMidY());
}

class SdlRendererTest : public sdltest::SdlWindowTest {};

TEST_F(SdlRendererTest, ShowcaseIsDrawnWhereTheDesignPutsIt) {
    show(sdldemo::createShowcaseScene(false));
    SDL_Surface* frame = pixels();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 1136);
    EXPECT_EQ(frame->h, 640);

    struct Expect {
        const char* what;
        Vec2 at;
        Color3B colour;
    };
    const Expect expected[] = {
        {"background", Vec2(580, 420), sdldemo::kBackground},
        {"red layer", centreOf(sdldemo::kRedRect), kRed},
        {"yellow polygon", centreOf(sdldemo::kPolygonRect), kYellow},
        {"green layer inside the clip", centreOf(sdldemo::kClipRect), kGreen},
        // The green layer reaches here, but the clip rectangle does not.
        {"green layer outside the clip", Vec2(870, 100), sdldemo::kBackground},
        {"widget panel", sdldemo::kWidgetPanel.origin + Vec2(5, 5), Color3B(60, 40, 90)},
        // A card of 140 points turned 60 degrees shows 70 points: 50 right of its centre is empty.
        {"beyond the turned card", sdldemo::kTurnedCardCentre + Vec2(50, 0), sdldemo::kBackground},
    };
    for (const Expect& e : expected) {
        const sdltest::Pixel p = at(e.at);
        EXPECT_TRUE(near(p, e.colour))
            << e.what << ": got " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    // The panel's buttons and bitmap-font label cover its colour somewhere along a short row.
    for (const Vec2& widget : {Vec2(200, 215), Vec2(300, 160)}) {
        bool drawn = false;
        for (float dx = -30; dx <= 30 && !drawn; dx += 2) {
            drawn = !near(at(sdldemo::kWidgetPanel.origin + widget + Vec2(dx, 0)), Color3B(60, 40, 90), 4);
        }
        EXPECT_TRUE(drawn) << widget.x << "," << widget.y;
    }
    // The armature's bones show their pictures in the base pose: body, head and arm.
    for (const Vec2& bone : {Vec2(0, 0), Vec2(0, 50), Vec2(52, 20)}) {
        EXPECT_FALSE(near(at(sdldemo::kArmatureCentre + bone), sdldemo::kBackground, 4))
            << "armature bone at " << bone.x << "," << bone.y;
    }
    // The particle fountain has sparks in the air, and none below its source.
    int sparks = 0;
    int belowSource = 0;
    const engine::Rect& area = sdldemo::kFountainArea;
    for (float y = area.getMinY(); y < area.getMaxY(); y += 2) {
        for (float x = area.getMinX(); x < area.getMaxX(); x += 2) {
            if (!near(at(Vec2(x, y)), sdldemo::kBackground, 6)) {
                ++(y < sdldemo::kFountainSource.y - 15 ? belowSource : sparks);
            }
        }
    }
    EXPECT_GT(sparks, 40);
    EXPECT_EQ(belowSource, 0);
    // Pictures from the resource folder (scrambled there) are decoded and drawn.
    for (const Vec2& picture : {sdldemo::kSymbolCentre, sdldemo::kSymbolCentre + Vec2(0, -45),
                                sdldemo::kTurnedCardCentre + Vec2(0, 20), sdldemo::kBarCentre}) {
        EXPECT_FALSE(near(at(picture), sdldemo::kBackground, 4)) << picture.x << "," << picture.y;
    }
}

// Plain texts and button titles in a TrueType font are as tall as their font size says.
TEST_F(SdlRendererTest, PlainTextsDrawAtTheirFontSize) {
    struct Case {
        float size;
        bool button;
    };
    const Case cases[] = {{12, false}, {24, false}, {48, false}, {16, true}, {40, true}};
    float previousHeight[2] = {0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.button ? " button title" : " text"));
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 640));
        if (c.button) {
            engine::ui::Button* button = engine::ui::Button::create();
            button->setContentSize(engine::Size(600, 200));
            button->setTitleText("Hg");
            button->setTitleFontName("DejaVuSans");
            button->setTitleFontSize(c.size);
            button->setPosition(Vec2(568, 320));
            scene->addChild(button);
        } else {
            scene->addChild(engine::ui::Text::create("Hg", "DejaVuSans", c.size));
            scene->getChildren().back()->setPosition(Vec2(568, 320));
        }
        show(scene);
        SDL_Surface* frame = pixels();
        ASSERT_NE(frame, nullptr);
        int top = frame->h;
        int bottom = -1;
        for (int y = 0; y < frame->h; ++y) {
            for (int x = 0; x < frame->w; ++x) {
                if (sdltest::pixelOf(frame, x, y).r > 100) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(bottom, top) << "the text was drawn";
        // "Hg" reaches from the capital's top to the descender: about 0.95 of the size.
        const float height = static_cast<float>(bottom - top + 1);
        EXPECT_GT(height, 0.7f * c.size);
        EXPECT_LT(height, 1.25f * c.size);
        EXPECT_GT(height, previousHeight[c.button]);
        previousHeight[c.button] = height;
        frame_.reset();
        director()->reset();
    }
}

// Plain texts lay out with the drawn font's widths: centred in their area, and a long text
// breaks between words to stay inside its area's width.
TEST_F(SdlRendererTest, PlainTextsAlignAndWrapInTheirArea) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 640));
    auto place = [&](const std::string& text, float size, const engine::Size& area, const Vec2& at) {
        engine::ui::Text* label = engine::ui::Text::create(text, "DejaVuSans", size);
        label->setTextAreaSize(area);
        label->setTextHorizontalAlignment(engine::ui::TextHAlignment::CENTER);
        label->setTextVerticalAlignment(engine::ui::TextVAlignment::CENTER);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(at);
        scene->addChild(label);
        return label;
    };
    place("WIDE CAPITALS", 30, engine::Size(600, 60), Vec2(568, 520));
    engine::ui::Text* wrapped =
        place("Golden relics wait in the sun temple; three bonus urns open the pharaoh's treasure.", 20,
              engine::Size(280, 140), Vec2(568, 250));
    show(scene);
    // The lit pixels' extent within a design rectangle, in design x and the count of lit rows.
    struct Extent {
        float left = 1e9f, right = -1e9f;
        int rows = 0;
    };
    auto extent = [&](const engine::Rect& r) {
        Extent e;
        for (float y = r.getMinY(); y < r.getMaxY(); y += 1) {
            bool lit = false;
            for (float x = r.getMinX(); x < r.getMaxX(); x += 1) {
                if (at(Vec2(x, y)).r > 100) {
                    e.left = std::min(e.left, x);
                    e.right = std::max(e.right, x);
                    lit = true;
                }
            }
            e.rows += lit ? 1 : 0;
        }
        return e;
    };
    const Extent title = extent(engine::Rect(200, 480, 736, 80));
    ASSERT_LT(title.left, title.right);
    EXPECT_NEAR((title.left + title.right) / 2, 568.0f, 4.0f) << title.left << " .. " << title.right;

    EXPECT_GE(wrapped->getLines().size(), 3u);
    const Extent block = extent(engine::Rect(100, 150, 936, 200));
    ASSERT_LT(block.left, block.right);
    EXPECT_GE(block.left, 568.0f - 140.0f - 2.0f);
    EXPECT_LE(block.right, 568.0f + 140.0f + 2.0f);
    EXPECT_GT(block.rows, 3 * 12) << "several lines of text";
}

TEST_F(SdlRendererTest, ResizedWindowKeepsThePictureInPlace) {
    show(sdldemo::createShowcaseScene(false));
    struct Size {
        int w, h;
        float designHeight;
    };
    // Fixed width: the width is 1136 design points, the height follows the window's aspect.
    for (const Size size : {Size{568, 320, 640}, Size{1136, 800, 800}, Size{800, 600, 852}}) {
        SDL_SetWindowSize(platform_->window(), size.w, size.h);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            platform_->handleEvent(e);
        }
        director()->mainLoop(0.0f);
        SDL_Surface* frame = pixels();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->w, size.w);
        EXPECT_EQ(frame->h, size.h);
        EXPECT_FLOAT_EQ(director()->getWinSize().width, 1136.0f);
        EXPECT_NEAR(director()->getWinSize().height, size.designHeight, 1.0f);
        EXPECT_TRUE(near(at(centreOf(sdldemo::kRedRect)), kRed)) << size.w << "x" << size.h;
        EXPECT_TRUE(near(at(centreOf(sdldemo::kClipRect)), kGreen)) << size.w << "x" << size.h;
    }
}

TEST_F(SdlRendererTest, OpacityAndTintBlendOverWhatIsBelow) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 1136, 640));
    engine::LayerColor* half = engine::LayerColor::create(engine::Color4B(255, 0, 0, 128), 200, 200);
    half->setPosition(100, 100);
    scene->addChild(half);
    engine::Sprite* tinted = engine::Sprite::create(sdldemo::kCardPicture);
    tinted->setColor(Color3B(0, 255, 0));  // a white card tinted green
    tinted->setPosition(600, 320);
    scene->addChild(tinted);
    show(scene);
    const sdltest::Pixel blend = at(Vec2(200, 200));
    EXPECT_NEAR(blend.r, 128, 6);
    EXPECT_NEAR(blend.b, 127, 6);
    // The card's white corner area near its top: only green survives the tint.
    const sdltest::Pixel card = at(Vec2(600 - 50, 320 + 80));
    EXPECT_LT(card.r, 20);
    EXPECT_GT(card.g, 200);
    EXPECT_LT(card.b, 20);
}

TEST_F(SdlRendererTest, ScreenshotWritesThePngOfTheFrame) {
    TempDir dir;
    const std::string path = dir.file("shot.png");
    bool reported = false;
    bool ok = false;
    platform_->renderer()->captureNextFrame(path, [&](bool written) {
        reported = true;
        ok = written;
    });
    show(sdldemo::createShowcaseScene(false));
    ASSERT_TRUE(reported);
    ASSERT_TRUE(ok);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(rgba->w, 1136);
    EXPECT_EQ(rgba->h, 640);
    const Vec2 red = director()->getView()->designToFrame(centreOf(sdldemo::kRedRect));
    EXPECT_TRUE(near(sdltest::pixelOf(rgba, static_cast<int>(red.x), static_cast<int>(red.y)), kRed));
    SDL_FreeSurface(rgba);
}

TEST_F(SdlRendererTest, UnbalancedClipsAndMissingPicturesAreLoggedNotFatal) {
    engine::LogCapture log;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Sprite::create("no/such/picture.png"));
    show(scene);
    platform_->renderer()->popClipRect();
    EXPECT_TRUE(log.contains("no/such/picture.png"));
    EXPECT_TRUE(log.contains("popClipRect without a pushed clip rectangle"));
    // Everything clipped away draws nothing, and the clip ends with the frame.
    platform_->renderer()->beginFrame({});
    platform_->renderer()->pushClipRect(engine::Rect(10, 10, 0, 0));
    platform_->renderer()->drawDot(Vec2(10, 10), 5, engine::Color4F(1, 1, 1, 1));
    platform_->renderer()->endFrame();
    EXPECT_EQ(platform_->renderer()->lastFrameDrawCalls(), 0u);
    EXPECT_TRUE(log.contains("still pushed at the end of a frame"));
}

}  // namespace
