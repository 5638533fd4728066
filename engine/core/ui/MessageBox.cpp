/*
 * Builds a modal box out of UI nodes and hangs it on the running scene. The backdrop is the root:
 * the box is its child, and the texts and the button are children of the box, so removing the
 * backdrop takes everything away. No state is kept between calls, so a second call while a box is
 * open adds another one.
 */
#include "engine/core/ui/MessageBox.h"

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/core/ui/widgets/Text.h"

namespace engine::ui {

namespace {

constexpr float kBoxWidth = 560.0f;
constexpr float kBoxHeight = 260.0f;
constexpr float kTitleSize = 30.0f;
constexpr float kMessageSize = 24.0f;

}  // namespace

void MessageBox::show(const std::string& message, const std::string& title) {
    log("MessageBox %s: %s", title.c_str(), message.c_str());
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return;
    }
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();

    // The dimmed backdrop takes every touch, so nothing under the box reacts until OK.
    Layout* backdrop = Layout::create();
    backdrop->setName(kName);
    backdrop->setContentSize(visible);
    backdrop->setPosition(origin);
    backdrop->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(Color3B(0, 0, 0));
    backdrop->setBackGroundColorOpacity(150);
    backdrop->setTouchEnabled(true);
    backdrop->setSwallowTouches(true);

    Layout* box = Layout::create();
    box->setContentSize(Size(kBoxWidth, kBoxHeight));
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Relative to the backdrop, which already sits at the visible origin, so the origin is not
    // added again.
    box->setPosition(Vec2(visible.width / 2, visible.height / 2));
    box->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    box->setBackGroundColor(Color3B(40, 44, 70));
    backdrop->addChild(box);

    Text* titleText = Text::create(title, "", kTitleSize);
    titleText->setName(kTitle);
    titleText->setTextColor(Color4B(255, 220, 90, 255));
    // Heights count up from the bottom of the box: the title sits at 260 - 34 = 226, the message
    // at 130 + 8 = 138 and the button at 44.
    titleText->setPosition(Vec2(kBoxWidth / 2, kBoxHeight - 34));
    box->addChild(titleText);

    Text* messageText = Text::create(message, "", kMessageSize);
    messageText->setName(kMessage);
    messageText->setTextAreaSize(Size(kBoxWidth - 48, 110));
    messageText->setTextHorizontalAlignment(TextHAlignment::CENTER);
    messageText->setTextVerticalAlignment(TextVAlignment::CENTER);
    messageText->setPosition(Vec2(kBoxWidth / 2, kBoxHeight / 2 + 8));
    box->addChild(messageText);

    Button* ok = Button::create();
    ok->setName(kOkButton);
    ok->ignoreContentAdaptWithSize(false);
    ok->setContentSize(Size(160, 56));
    ok->setTitleText("OK");
    ok->setTitleFontSize(28);
    ok->setPosition(Vec2(kBoxWidth / 2, 44));
    // The button gets a title but no picture, so a plain layout of the same size and place serves
    // as its face. It is added before the button so that the button comes after it among the box's
    // children.
    Layout* okFace = Layout::create();
    okFace->setContentSize(Size(160, 56));
    okFace->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    okFace->setBackGroundColor(Color3B(60, 150, 80));
    okFace->setAnchorPoint(Vec2(0.5f, 0.5f));
    okFace->setPosition(Vec2(kBoxWidth / 2, 44));
    box->addChild(okFace);
    box->addChild(ok);
    // The button is a descendant of the backdrop, so a counted reference captured here would form
    // a cycle; a plain pointer does not.
    ok->addTouchEventListener([backdrop](Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED) {
            backdrop->removeFromParent();
        }
    });

    scene->addChild(backdrop, kZOrder);
}

}  // namespace engine::ui
