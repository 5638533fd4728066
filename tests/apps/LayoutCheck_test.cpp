// The layout check of the QA scripts: a text spilling off the picture it is centred on, two
// texts of one row over each other, and a picture the build drew as a placeholder are each
// named once; what a person would not count (an amount set beside its icon, a page drawn over
// another page, hidden widgets) is not.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "engine/core/renderer/TextureCache.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/support/EngineFixture.h"

namespace {

using engine::Vec2;
using engine::ui::Text;

class LayoutCheckTest : public enginetest::EngineFixture {
  protected:
    // A board of `w` x `h` at (x, y), named, in the scene.
    engine::ui::ImageView* board(const std::string& name, float x, float y, float w, float h,
                                 engine::Node* parent = nullptr) {
        engine::ui::ImageView* b = engine::ui::ImageView::create();
        b->setName(name);
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(engine::Size(w, h));
        b->setAnchorPoint(Vec2(0, 0));
        b->setPosition(Vec2(x, y));
        (parent ? parent : scene)->addChild(b);
        return b;
    }
    // A 20-point text (headless: 10 points a letter), centred at (x, y) in its parent.
    Text* text(engine::Node* parent, const std::string& name, const std::string& s, float x, float y) {
        Text* t = Text::create(s, "", 20);
        t->setName(name);
        t->setPosition(Vec2(x, y));
        parent->addChild(t);
        return t;
    }
    std::vector<std::string> faults(const std::set<std::string>& placeholders = {}) {
        return slots::checkLayout(*scene, placeholders);
    }
};

TEST_F(LayoutCheckTest, ATextSpillingOffTheBoardItIsCentredOnIsNamed) {
    engine::ui::ImageView* badge = board("Image_badge", 100, 100, 40, 40);
    text(badge, "Label_level", "150", 20, 20);  // 30 points wide: fits
    ASSERT_TRUE(faults().empty()) << faults().front();
    text(badge, "Label_wide", "16,000,000", 20, 20);  // 100 points wide on 40
    const std::vector<std::string> found = faults();
    ASSERT_EQ(found.size(), 2u) << "it leaves its box and covers the level";
    EXPECT_NE(
        found[0].find("\"Image_badge/Label_wide\" (\"16,000,000\") leaves its box \"Image_badge\" by 30"),
        std::string::npos)
        << found[0];
    EXPECT_NE(found[1].find("overlap"), std::string::npos) << found[1];
}

TEST_F(LayoutCheckTest, TextsOfOneRowRunningIntoEachOtherAreNamedOnce) {
    engine::ui::ImageView* row = board("line_1", 0, 0, 600, 60);
    text(row, "linepersent", "300%", 200, 30);       // 180 to 220
    text(row, "linetotal", "800,000,000", 250, 30);  // 195 to 305: into the percentage
    text(row, "linedollar", "$99.99", 450, 30);      // clear
    const std::vector<std::string> found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0],
              "texts \"line_1/linepersent\" (\"300%\") and \"line_1/linetotal\" (\"800,000,000\") overlap");
}

TEST_F(LayoutCheckTest, WhatAPersonWouldNotCountIsLeftAlone) {
    // An amount set under its coin: centred outside the picture, on purpose.
    engine::ui::ImageView* coin = board("Image_coin", 100, 300, 40, 40);
    text(coin, "Label_count", "1,000,000", 20, -15);
    // Two pages of rows one over the other: only the front one is seen.
    for (const char* page : {"Panel_credit", "Panel_gem"}) {
        engine::ui::Layout* p = engine::ui::Layout::create();
        p->setName(page);
        scene->addChild(p);
        engine::ui::ImageView* row = board("line_1", 0, 0, 600, 60, p);
        text(row, "linetotal", page[6] == 'c' ? "800,000,000" : "800", 280, 30);
    }
    // A hidden text over a shown one.
    engine::ui::ImageView* plate = board("Image_plate", 0, 500, 300, 60);
    text(plate, "Label_a", "SHOWN", 150, 30);
    text(plate, "Label_b", "HIDDEN", 150, 30)->setVisible(false);
    EXPECT_TRUE(faults().empty()) << faults().front();
}

TEST_F(LayoutCheckTest, APlaceholderOrMissingPictureIsNamedByItsFile) {
    engine::TextureCache::getInstance()->addTexture("common/lobby/bonus_pharaoh_box_closed.png", 10, 10);
    board("Image_box", 0, 0, 10, 10)->loadTexture("common/lobby/bonus_pharaoh_box_closed.png");
    board("Image_snake", 20, 0, 10, 10)->loadTexture("common/lobby/no_such_snake.png");
    const std::vector<std::string> found = faults({"bonus_pharaoh_box_closed.png"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0],
              "picture \"common/lobby/bonus_pharaoh_box_closed.png\" of \"Image_box\" is a placeholder");
    EXPECT_EQ(found[1], "picture \"common/lobby/no_such_snake.png\" of \"Image_snake\" is missing");
    EXPECT_EQ(faults().size(), 1u) << "drawn, not a placeholder: only the missing one";
    engine::TextureCache::getInstance()->removeTextureForKey("common/lobby/bonus_pharaoh_box_closed.png");
}

}  // namespace
