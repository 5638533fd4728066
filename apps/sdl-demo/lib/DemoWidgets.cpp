/*
 * Fills a parent node with one clipped panel of hand-placed widgets, or builds a whole scene of
 * small widgets in a computed grid. Both builders create a widget, set its state and place, and
 * hand it to its parent node, keeping no reference of their own. Positions are relative to the
 * enclosing panel or cell. The picture names are relative paths, so the resource search paths have
 * to be set beforehand.
 */
#include "DemoWidgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "DemoScene.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/CheckBox.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/core/ui/widgets/ListView.h"
#include "engine/core/ui/widgets/LoadingBar.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"

using namespace engine;
using namespace engine::ui;

namespace sdldemo {

namespace {

Button* button(const Vec2& at, float scale) {
    Button* b = Button::create(kButtonPicture, kButtonPressedPicture, kButtonDisabledPicture);
    b->setPosition(at);
    b->setScale(scale);
    return b;
}

}  // namespace

// The parent must not be null. Children are placed from the panel's lower left corner: the image
// at (70, 180) lands at (710, 350) in the showcase.
void addWidgetPanel(Node* parent) {
    Layout* panel = Layout::create();
    panel->setContentSize(kWidgetPanel.size);
    panel->setPosition(kWidgetPanel.origin);
    panel->setBackGroundColor(Color3B(60, 40, 90));
    panel->setClippingEnabled(true);
    parent->addChild(panel);

    ImageView* image = ImageView::create(kSymbolPicture);
    image->setPosition(Vec2(70, 180));
    image->setScale(0.7f);
    panel->addChild(image);

    // The three looks side by side: normal, pressed (held down) and disabled.
    panel->addChild(button(Vec2(200, 215), 0.6f));
    Button* pressed = button(Vec2(320, 215), 0.6f);
    // Set by hand, so the pressed look shows without a touch.
    pressed->setHighlighted(true);
    panel->addChild(pressed);
    Button* disabled = button(Vec2(440, 215), 0.6f);
    // Bright selects the picture and enabled decides whether touches are taken, so both are
    // switched off.
    disabled->setBright(false);
    disabled->setEnabled(false);
    panel->addChild(disabled);

    TextBMFont* coins = TextBMFont::create("12,345,678", kCoinFont);
    coins->setPosition(Vec2(300, 160));
    panel->addChild(coins);
    Text* plain = Text::create("Plain text", "DejaVuSans", 20);
    plain->setPosition(Vec2(300, 120));
    panel->addChild(plain);

    LoadingBar* bar = LoadingBar::create(kBarPicture, 70.0f);
    bar->setPosition(Vec2(300, 85));
    bar->setScale(0.6f);
    panel->addChild(bar);

    CheckBox* box = CheckBox::create(kGemPicture, kCoinPicture);
    box->setSelected(true);
    box->setPosition(Vec2(70, 90));
    box->setScale(0.6f);
    panel->addChild(box);

    // A scroll view whose content is taller than itself, and a list of three items.
    ScrollView* scroll = ScrollView::create();
    scroll->setDirection(ScrollView::Direction::VERTICAL);
    scroll->setContentSize(Size(90, 60));
    // The content is three times as tall as the 60 unit view. The items sit at 30, 90 and 150, the
    // middles of three 60 unit rows, so scrolling brings up one row after another.
    scroll->setInnerContainerSize(Size(90, 180));
    scroll->setPosition(Vec2(390, 10));
    for (int i = 0; i < 3; ++i) {
        ImageView* item = ImageView::create(kCoinPicture);
        item->setPosition(Vec2(45, 30.0f + 60.0f * static_cast<float>(i)));
        scroll->addChild(item);
    }
    panel->addChild(scroll);
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setContentSize(Size(200, 40));
    list->setPosition(Vec2(130, 10));
    list->setItemsMargin(4);
    // The list lays its items out itself, so they get no position. Even indexes are coins and odd
    // ones gems.
    for (int i = 0; i < 5; ++i) {
        list->pushBackCustomItem(ImageView::create(i % 2 ? kGemPicture : kCoinPicture));
    }
    panel->addChild(list);

    // A sprite cut from a sheet frame.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kIconSheet);
    // This looks up a frame name in the shared cache, not a file, so the sheet must already have
    // been loaded.
    Sprite* fromSheet = Sprite::createWithSpriteFrameName("icon_gem.png");
    fromSheet->setPosition(Vec2(70, 30));
    panel->addChild(fromSheet);
}

// Columns are the root of count times the aspect ratio, rounded up: 200 widgets on 1136 x 640 give
// sqrt(355) = 18.8, so 19 columns and 11 rows.
Scene* createWidgetGridScene(int count) {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    Layout* root = Layout::create();
    root->setContentSize(win);
    root->setBackGroundColor(Color3B(24, 32, 56));
    scene->addChild(root);
    // Cells as square as the design area allows; each cell holds a panel with one widget.
    const int columns = std::max(
        1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * win.width / win.height))));
    // Rounded up so that the last, part-filled row gets its space, and at least 1 so that a count
    // of 0 still leaves a valid divisor.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float cellW = win.width / static_cast<float>(columns);
    const float cellH = win.height / static_cast<float>(rows);
    for (int i = 0; i < count; ++i) {
        Layout* cell = Layout::create();
        // Each cell is 2 units smaller than its slot and shifted by 1, which leaves a 2 unit gap
        // between neighbours.
        cell->setContentSize(Size(cellW - 2, cellH - 2));
        cell->setPosition(
            Vec2(cellW * static_cast<float>(i % columns) + 1, cellH * static_cast<float>(i / columns) + 1));
        cell->setBackGroundColor(Color3B(static_cast<uint8_t>(50 + (i * 37) % 150), 60, 110));
        const Vec2 mid((cellW - 2) / 2, (cellH - 2) / 2);
        Widget* content = nullptr;
        // The four kinds take turns by index, so a large grid holds nearly equal numbers of each.
        switch (i % 4) {
            case 0: {
                // Only multiples of 4 get here, so the test on 8 alternates: the symbol at 0, 8,
                // 16 and the coin at 4, 12, 20.
                ImageView* image = ImageView::create(i % 8 ? kCoinPicture : kSymbolPicture);
                const Size s = image->getContentSize();
                image->setScale(
                    std::min((cellW - 6) / std::max(1.0f, s.width), (cellH - 6) / std::max(1.0f, s.height)));
                content = image;
                break;
            }
            case 1: {
                // The number grows with the index, so the labels differ in text and length: cell 5
                // reads 5000.
                TextBMFont* label = TextBMFont::create(std::to_string(i * 1000), kCoinFont);
                label->setScale(0.5f);
                content = label;
                break;
            }
            case 2: {
                Button* b = Button::create(kButtonPicture, kButtonPressedPicture, kButtonDisabledPicture);
                // Scaled against a fixed 200 by 80, not the picture's own size, so a larger button
                // picture would need these numbers changed.
                b->setScale(std::min((cellW - 6) / 200.0f, (cellH - 6) / 80.0f));
                content = b;
                break;
            }
            default: {
                // This branch sees 3, 7, 11 and so on, so the bars are filled to 3 %, 7 %, up to
                // 99 %, and cell 103 starts again at 3 %.
                LoadingBar* bar = LoadingBar::create(kBarPicture, static_cast<float>(i % 100));
                bar->setScale((cellW - 6) / 400.0f);
                content = bar;
                break;
            }
        }
        // The index is never negative, so one of the four branches has set content by now.
        content->setPosition(mid);
        cell->addChild(content);
        root->addChild(cell);
    }
    return scene;
}

}  // namespace sdldemo
