// Widget behaviour beyond hit testing: looks that follow states, labels that measure their
// text, check boxes, loading bars, scroll and list views.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using namespace engine::ui;
using Strings = std::vector<std::string>;

// Drives the widgets through a shared headless fixture and reads back what a player or a caller
// would notice: looks, sizes, positions and the order of events. Tests that need touches first put
// a widget into the fixture's scene, then send made-up touches in world coordinates; the listeners
// write into the journal, whose exact order is compared. Label, font and loading bar tests call
// the objects directly and need no touches. Scrolling over time moves only when the test advances
// the backend's clock. Coordinates have y pointing up, so the top of a scrolled content has the
// larger y.
class WidgetsTest : public uitest::UiFixture {};

TEST_F(WidgetsTest, ButtonLookFollowsItsStates) {
    Button* button = Button::create("button.png", "button.png");
    scene->addChild(button);
    button->setPosition(Vec2(200, 200));
    EXPECT_EQ(button->getContentSize(), Size(120, 40));  // the picture's size
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getLook(), Button::Look::NORMAL);

    touchDown(Vec2(200, 200));
    EXPECT_EQ(button->getLook(), Button::Look::PRESSED);
    // The finger is still down but has left the 120 x 40 picture, so the look falls back before
    // any release.
    touchMove(Vec2(400, 400));
    EXPECT_EQ(button->getLook(), Button::Look::NORMAL);
    touchUp(Vec2(400, 400));

    // Brightness and being enabled are two separate switches that share one look. Each is turned
    // off alone here while the other is on, and either is enough for DISABLED.
    button->setBright(false);
    EXPECT_EQ(button->getLook(), Button::Look::DISABLED);
    button->setBright(true);
    button->setEnabled(false);
    EXPECT_EQ(button->getLook(), Button::Look::DISABLED);
    button->setEnabled(true);
    EXPECT_EQ(button->getLook(), Button::Look::NORMAL);
}

TEST_F(WidgetsTest, ExplicitSizeStopsFollowingThePicture) {
    ImageView* image = ImageView::create("button.png");
    EXPECT_EQ(image->getContentSize(), Size(120, 40));
    // Setting a size by hand ends the adaptation to the picture, so the next loadTexture changes
    // the picture but leaves 300 x 50 alone.
    image->setContentSize(Size(300, 50));
    image->loadTexture("sheet.png");
    EXPECT_EQ(image->getContentSize(), Size(300, 50));
    // Turning the adaptation back on takes the size of the picture already loaded, 128 x 64 for
    // sheet.png, without another load.
    image->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(image->getContentSize(), Size(128, 64));
}

TEST_F(WidgetsTest, BitmapLabelSizeFollowsItsText) {
    struct Case {
        const char* text;
        Size size;
    };
    // Advances: '0' 18, '1' 12, ',' 8, 'A' 20, 'V' 20 with A-V kerned by -3; line height 32.
    const Case cases[] = {
        {"", Size(0, 0)},     {"0", Size(18, 32)},     {"10", Size(30, 32)},  {"1,000", Size(74, 32)},
        {"AV", Size(37, 32)}, {"0\n00", Size(36, 64)}, {"0?0", Size(36, 32)},  // no glyph for '?': skipped
    };
    // One label serves all the cases, so each size must come from the new text alone. "1,000" adds
    // up to 12 + 8 + 3 x 18 = 74, "AV" to 20 + 20 - 3 = 37, and "0\n00" takes its wider line, 36,
    // and two lines of 32. The empty text has no height either, not one line's.
    TextBMFont* label = TextBMFont::create("", "test_font.fnt");
    ASSERT_TRUE(label->hasFont());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setString(c.text);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getContentSize(), c.size);
    }
}

TEST_F(WidgetsTest, ABitmapLabelWithALargestWidthDrawsAWiderTextSmaller) {
    struct Case {
        float maxWidth;
        const char* text;
        Size size;
        float scale;
    };
    // "1,000" is 74 x 32 in the test font, "10" 30 x 32.
    const Case cases[] = {
        {0.0f, "1,000", Size(74, 32), 1.0f},    // no limit
        {100.0f, "1,000", Size(74, 32), 1.0f},  // it fits
        {37.0f, "1,000", Size(37, 16), 0.5f},   // half as wide and as high
        {37.0f, "10", Size(30, 32), 1.0f},      // a shorter text is drawn at full size again
        {-5.0f, "1,000", Size(74, 32), 1.0f},   // a negative limit is none
    };
    TextBMFont* label = TextBMFont::create("", "test_font.fnt");
    ASSERT_TRUE(label->hasFont());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxWidth) + " " + c.text);
        // The limit changes while the label still holds the previous case's text, so the fit has
        // to be worked out again in setString. In the fourth case the label goes from "1,000" at
        // 37 / 74 = 0.5 back to scale 1, because "10" is only 30 wide.
        label->setMaxWidth(c.maxWidth);
        label->setString(c.text);
        EXPECT_EQ(label->getString(), c.text);
        // The content size is the size after scaling: 74 x 32 at 0.5 is reported as 37 x 16, while
        // the string stays whole.
        EXPECT_EQ(label->getContentSize(), c.size);
        EXPECT_FLOAT_EQ(label->getFitScale(), c.scale);
    }
}

TEST_F(WidgetsTest, MissingFontIsLoggedOnceAndTheTextKept) {
    engine::LogCapture logs;
    TextBMFont* a = TextBMFont::create("123", "nowhere.fnt");
    // A second label asks for the same missing file; the failure must not be logged again for it.
    TextBMFont* b = TextBMFont::create("45", "nowhere.fnt");
    EXPECT_FALSE(a->hasFont());
    EXPECT_EQ(a->getString(), "123");
    EXPECT_EQ(b->getContentSize(), Size::ZERO);
    const std::string& text = logs.text();
    const std::string line = "cannot read bitmap font \"nowhere.fnt\"";
    // This has to hold before the next check: with no such line at all, find and rfind would both
    // return npos and compare equal.
    ASSERT_NE(text.find(line), std::string::npos);
    // The first and the last occurrence are at the same place, so the line is there exactly once.
    EXPECT_EQ(text.find(line), text.rfind(line));
}

TEST_F(WidgetsTest, BrokenFontLinesAreSkipped) {
    engine::ui::BitmapFont font;
    std::vector<std::string> problems;
    // A bad line costs only itself. The glyph for 65 is kept, while "x=oops" and the empty
    // "second=" each add one problem, which makes the two counted below.
    const bool ok = engine::ui::BitmapFont::parse(
        "common lineHeight=20 base=16\nchar id=65 x=0 y=0 width=10 height=10 xadvance=11\n"
        "char id=66 x=oops\nkerning first=65 second=\n",
        "f.fnt", font, problems);
    EXPECT_TRUE(ok);
    EXPECT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(problems.size(), 2u);
    // Text without a single usable line fails as a whole, unlike a font that merely has some bad
    // lines.
    EXPECT_FALSE(engine::ui::BitmapFont::parse("garbage", "g.fnt", font, problems));
}

TEST_F(WidgetsTest, FontNumbersNoCharacterOrPageCanHoldAreRefused) {
    // Found by fuzzing: an id of 6.5e34 was converted to a glyph id, which is undefined.
    engine::ui::BitmapFont font;
    std::vector<std::string> problems;
    // Six lines are refused, one problem each: the ids 6.5e34, nan and 1114112 (one past the last
    // Unicode code point, 0x10FFFF), the infinite x, the kerning id 4294967296 (2^32, one more
    // than 32 bits hold) and the page id 1e9. The glyph for 65 stays although its page is out of
    // range.
    const bool ok = engine::ui::BitmapFont::parse(
        "common lineHeight=20 base=16\n"
        "char id=65 x=0 y=0 width=10 height=10 xadvance=11 page=1e30\n"
        "char id=6.5e34 x=0 y=0 width=10 height=10\n"
        "char id=nan x=0 y=0 width=10 height=10\n"
        "char id=66 x=inf y=0 width=10 height=10\n"
        "char id=1114112 x=0 y=0 width=10 height=10\n"
        "kerning first=4294967296 second=65 amount=2\n"
        "page id=1e9 file=\"big.png\"\n",
        "f.fnt", font, problems);
    EXPECT_TRUE(ok);
    ASSERT_EQ(font.glyphs.size(), 1u);
    // The page 1e30 falls back to 0 instead of taking the whole glyph with it.
    EXPECT_EQ(font.glyphs.begin()->second.page, 0);
    EXPECT_TRUE(font.kerning.empty());
    EXPECT_TRUE(font.pages.empty());
    EXPECT_EQ(problems.size(), 6u);

    // A negative line height is refused, not kept: the tallest glyph stands in, and a
    // label's height never goes below 0.
    problems.clear();
    // The same font object is parsed into again. Glyph 65 from the first text must be gone, or the
    // count below would be 2, so parsing starts from an empty font.
    ASSERT_TRUE(engine::ui::BitmapFont::parse(
        "common lineHeight=-2 base=1\nchar id=65 x=0 y=0 width=1e8 height=10 xadvance=11\n"
        "char id=66 x=0 y=0 width=1 height=1 xadvance=1\n",
        "f.fnt", font, problems));
    // The only glyph left is 66 with a height of 1, and that replaces the refused -2. The glyph of
    // height 10 does not count, as its line was refused for its width.
    EXPECT_EQ(font.lineHeight, 1.0f);
    EXPECT_EQ(font.glyphs.size(), 1u);  // a width of 1e8 is no glyph's
    EXPECT_GE(engine::ui::layoutBitmapText(font, "B\nB", nullptr).size.height, 0.0f);
}

TEST_F(WidgetsTest, Utf8DecodingSurvivesBrokenBytes) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
    // The lead byte E2 announces three bytes but only two are there; each of the two yields its
    // own replacement character.
    EXPECT_EQ(decodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));  // cut short
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, "\xFFb" would be a single escape too large for a char.
    EXPECT_EQ(decodeUtf8("\xFF"
                         "b"),
              (std::vector<uint32_t>{0xFFFD, 'b'}));
}

TEST_F(WidgetsTest, CheckBoxTogglesOnClickAndTellsItsListenerFirst) {
    CheckBox* box = CheckBox::create("button.png", "button.png");
    box->setName("box");
    box->setPosition(Vec2(100, 100));
    scene->addChild(box);
    listen(box);
    // The toggle is reported between "began" and "ended", so by the time the touch and click
    // listeners hear of the release the box already has its new state.
    box->addEventListener([this](engine::Ref*, CheckBox::EventType type) {
        journal.push_back(type == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    tap(Vec2(100, 100));
    EXPECT_TRUE(box->isSelected());
    tap(Vec2(100, 100));
    EXPECT_FALSE(box->isSelected());
    touchDown(Vec2(100, 100));
    touchUp(Vec2(500, 500));  // released outside: no toggle
    EXPECT_FALSE(box->isSelected());
    // Two full taps give four entries each and the release outside gives two, ten in all. The size
    // check after setSelected relies on that number.
    EXPECT_EQ(journal, (Strings{"box:began", "selected", "box:ended", "box:click", "box:began", "unselected",
                                "box:ended", "box:click", "box:began", "box:cancelled"}));
    box->setSelected(true);  // no event
    EXPECT_EQ(journal.size(), 10u);
}

TEST_F(WidgetsTest, LoadingBarPercentIsClamped) {
    LoadingBar* bar = LoadingBar::create("button.png", 30.0f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.0f);
    bar->setPercent(140.0f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
    bar->setPercent(-5.0f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
    // NaN compares false with both bounds, so a clamp made of comparisons alone could let it
    // through; the percent has to read as 0 afterwards.
    bar->setPercent(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
}

TEST_F(WidgetsTest, LoadingBarDrawsItsShareOfThePicture) {
    LoadingBar* bar = LoadingBar::create("button.png", 25.0f);
    scene->addChild(bar);
    // Keeps the quads instead of drawing them; the other calls go to the null renderer.
    struct Recorder : engine::NullRenderer {
        std::vector<engine::QuadDraw> quads;
        void drawQuad(const engine::QuadDraw& q) override { quads.push_back(q); }
    } recorder;
    bar->draw(recorder, engine::AffineTransform::IDENTITY, 255, engine::Color3B::WHITE);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    bar->draw(recorder, engine::AffineTransform::IDENTITY, 255, engine::Color3B::WHITE);
    ASSERT_EQ(recorder.quads.size(), 2u);
    // A quarter of the 120 wide picture is 30. Filling from the right starts at 120 - 30 = 90, and
    // source and target move together, so the picture is uncovered and not squeezed.
    EXPECT_EQ(recorder.quads[0].sourceRect, Rect(0, 0, 30, 40));
    EXPECT_EQ(recorder.quads[0].localRect, Rect(0, 0, 30, 40));
    EXPECT_EQ(recorder.quads[1].sourceRect, Rect(90, 0, 30, 40));
    EXPECT_EQ(recorder.quads[1].localRect, Rect(90, 0, 30, 40));
}

// The container's position is its lower left corner relative to the window's. With the sizes below
// it can go from 400 - 1200 = -800 to 0 along x and from 200 - 600 = -400 to 0 along y.
class ScrollViewTest : public uitest::UiFixture {
  protected:
    // A 400 x 200 window at (100, 100) onto a 1200 x 600 container.
    ScrollView* makeView(ScrollView::Direction direction) {
        ScrollView* view = ScrollView::create();
        view->setContentSize(Size(400, 200));
        view->setPosition(Vec2(100, 100));
        view->setDirection(direction);
        view->setInnerContainerSize(Size(1200, 600));
        scene->addChild(view);
        return view;
    }
};

TEST_F(ScrollViewTest, StartsAtTheTopLeftAndJumpsByPercent) {
    ScrollView* view = makeView(ScrollView::Direction::BOTH);
    // At y = -400 the upper edges of container and window meet: -400 + 600 = 200.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    struct Case {
        float h, v;
        Vec2 position;
    };
    // Vertical percent counts from the top, so 25 gives -400 + 0.25 x 400 = -300, while 50 across
    // gives -0.5 x 800 = -400. Values outside 0 to 100 are clamped: 150 and -20 act as 100 and 0.
    const Case cases[] = {{0, 0, Vec2(0, -400)},
                          {100, 100, Vec2(-800, 0)},
                          {50, 25, Vec2(-400, -300)},
                          {150, -20, Vec2(-800, -400)}};
    for (const Case& c : cases) {
        view->jumpToPercentBothDirection(Vec2(c.h, c.v));
        EXPECT_EQ(view->getInnerContainerPosition(), c.position) << c.h << "% " << c.v << "%";
    }
    view->jumpToPercentHorizontal(25);
    EXPECT_FLOAT_EQ(view->getScrolledPercentHorizontal(), 25.0f);
}

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainer) {
    ScrollView* view = makeView(ScrollView::Direction::HORIZONTAL);
    auto* a = Layout::create();
    a->setName("a");
    view->addChild(a);
    view->addChild(Layout::create());
    // The view passes its children on to the inner container, yet its own queries and removeChild
    // answer for them. The container itself is not counted, hence 2 and not 3.
    EXPECT_EQ(a->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildrenCount(), 2u);
    EXPECT_EQ(view->getChildren().size(), 2u);
    EXPECT_EQ(view->getChildByName("a"), a);
    EXPECT_EQ(Helper::seekWidgetByName(view, "a"), a);
    view->removeChild(a);
    EXPECT_EQ(view->getChildrenCount(), 1u);
}

TEST_F(ScrollViewTest, TimedScrollArrivesOnVirtualTime) {
    ScrollView* view = makeView(ScrollView::Direction::HORIZONTAL);
    std::vector<ScrollView::EventType> events;
    view->addEventListener([&](engine::Ref*, ScrollView::EventType type) { events.push_back(type); });
    // The last argument asks for attenuation: the scroll starts fast and slows down towards its
    // end.
    view->scrollToPercentHorizontal(100, 0.5f, true);
    EXPECT_TRUE(view->isAutoScrolling());
    backend.advance(0.25);
    const float x = view->getInnerContainerPosition().x;
    EXPECT_LT(x, -400.0f);  // attenuated: more than half the way at half the time
    EXPECT_GT(x, -800.0f);
    // 0.25 + 0.3 = 0.55 seconds is past the scroll's 0.5, so it must have stopped exactly at the
    // edge and not run beyond it.
    backend.advance(0.3);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-800, -400));
    EXPECT_FALSE(view->isAutoScrolling());
    ASSERT_GE(events.size(), 2u);
    // Reaching the right edge is reported as well, but the end of the scroll comes last.
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::SCROLL_TO_RIGHT), events.end());
}

TEST_F(ScrollViewTest, DragOnAnItemScrollsAndCancelsTheItem) {
    ScrollView* view = makeView(ScrollView::Direction::HORIZONTAL);
    // Without inertia the content stays where the finger leaves it, which lets the end position be
    // compared exactly.
    view->setInertiaScrollEnabled(false);
    Layout* tile = target(view, "tile", Rect(0, 400, 300, 200));  // fills the window's left part
    (void)tile;
    // A short move is still a tap.
    touchDown(Vec2(200, 200));
    touchMove(Vec2(205, 200));
    touchUp(Vec2(205, 200));
    EXPECT_EQ(journal, (Strings{"tile:began", "tile:moved", "tile:ended", "tile:click"}));
    journal.clear();
    // A longer one becomes a scroll: the tile hears CANCELED and no more.
    touchDown(Vec2(300, 200));
    // These 20 units already cross the threshold, as no "tile:moved" is heard, unlike for the 5
    // units above. They count for the scroll too: 20 here and 80 in the next move make the -100
    // checked below. The 10 units upwards are dropped, as the view scrolls along x only.
    touchMove(Vec2(280, 200));
    touchMove(Vec2(200, 210));
    touchUp(Vec2(200, 210));
    EXPECT_EQ(journal, (Strings{"tile:began", "tile:cancelled"}));
    // From the move that crossed the threshold on, the content follows the finger along x.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100, -400));
}

TEST_F(ScrollViewTest, DraggingNeverLeavesTheRangeWithoutBounce) {
    ScrollView* view = makeView(ScrollView::Direction::HORIZONTAL);
    touchDown(Vec2(200, 200));
    // The container starts at x = 0, its limit on this side. Following the finger would take it to
    // 100 and then to 250.
    touchMove(Vec2(300, 200));
    touchMove(Vec2(450, 200));
    // Checked while the finger is still down, so that a return to the limit on release could not
    // hide an overshoot.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    touchUp(Vec2(450, 200));
}

TEST_F(ScrollViewTest, ClippedItemsOutsideTheWindowCannotBeTapped) {
    ScrollView* view = makeView(ScrollView::Direction::HORIZONTAL);
    target(view, "far", Rect(600, 400, 300, 200));  // container x 600: world x 700..1000, window 100..500
    // The point lies on the item but to the right of the window's edge at 500, so clipping has to
    // count for touches as well as for drawing.
    tap(Vec2(750, 200));
    EXPECT_TRUE(journal.empty());
    view->jumpToRight();
    tap(Vec2(150, 200));  // now shown: container at -800, item at world x 100 - 800 + 600 = -100..200
    EXPECT_EQ(journal, (Strings{"far:began", "far:ended", "far:click"}));
}

class ListViewTest : public uitest::UiFixture {};

TEST_F(ListViewTest, ItemsAreStackedWithMarginAndGravity) {
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 250));
    list->setItemsMargin(10);
    list->setGravity(ListView::Gravity::RIGHT);
    scene->addChild(list);
    std::vector<Layout*> items;
    for (float width : {280.0f, 200.0f, 100.0f}) {
        Layout* item = Layout::create();
        item->setContentSize(Size(width, 100));
        list->pushBackCustomItem(item);
        items.push_back(item);
    }
    // 3 x 100 + 2 x 10 = 320: taller than the window.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 320));
    // Right gravity puts each item at 300 - width: 20, 100 and 200. From the top of 320 down, the
    // lower edges are at 320 - 100 = 220, then 110 less each time for an item and its margin.
    EXPECT_EQ(items[0]->getPosition(), Vec2(20, 220));
    EXPECT_EQ(items[1]->getPosition(), Vec2(100, 110));
    EXPECT_EQ(items[2]->getPosition(), Vec2(200, 0));
    EXPECT_EQ(list->getIndex(items[1]), 1);

    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 2u);
    // The two items need only 2 x 100 + 10 = 210, so the container takes the window's 250 and the
    // first item stays at the top, at 250 - 100 = 150.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 250));  // never below the window
    EXPECT_EQ(items[1]->getPosition(), Vec2(100, 150));
    list->removeItem(7);  // outside: ignored
    EXPECT_EQ(list->getItems().size(), 2u);
}

TEST_F(ListViewTest, AnItemRemovingItselfLeavesTheList) {
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 300));
    scene->addChild(list);
    Layout* a = target(list, "a", Rect(0, 0, 300, 100));
    list->removeChild(a);  // went in through addChild, not as an item
    Layout* item = Layout::create();
    item->setName("item");
    item->setContentSize(Size(300, 100));
    item->setTouchEnabled(true);
    list->pushBackCustomItem(item);
    // The item leaves through its own removeFromParent, not through removeItem, and does so while
    // its click is being delivered. The list has to drop it from its items all the same.
    item->addClickEventListener([&](engine::Ref*) { item->removeFromParent(); });
    // A single item of height 100 sits at the top of the 300 high list, at y 200..300.
    tap(Vec2(150, 250));
    EXPECT_TRUE(list->getItems().empty());
    // An index without an item gives null, also in an empty list.
    EXPECT_EQ(list->getItem(0), nullptr);
}

TEST_F(ListViewTest, TappingAnItemSelectsIt) {
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 300));
    scene->addChild(list);
    for (int i = 0; i < 3; ++i) {
        Button* b = Button::create();
        b->setContentSize(Size(300, 100));
        list->pushBackCustomItem(b);
    }
    std::vector<std::ptrdiff_t> selected;
    list->addEventListener([&](engine::Ref*, ListView::EventType type) {
        if (type == ListView::EventType::ON_SELECTED_ITEM_END) {
            // The index is read inside the listener, so the list must have set it before it sends
            // the event.
            selected.push_back(list->getCurSelectedIndex());
        }
    });
    tap(Vec2(150, 150));  // the middle item (y 100..200)
    // The last item fills y 0..100, since the items are stacked from the top down; hence index 2.
    tap(Vec2(150, 20));
    EXPECT_EQ(selected, (std::vector<std::ptrdiff_t>{1, 2}));
}

}  // namespace
