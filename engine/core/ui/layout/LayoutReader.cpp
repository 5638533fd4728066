/*
 * Turns layout JSON into a tree of widgets. widgetFromJsonFile() reads the text and hands it to
 * widgetFromJsonString(), which parses it, loads the listed sprite sheets and lets a Builder, made
 * for that one load, walk the tree from the root down. For a JSON object the Builder creates a
 * widget, applies the keys of its kind, then its size and the common keys, and last the children,
 * whose percentages need the parent's size to be set. A bad value costs a log line and a count
 * while the rest of the layout still loads. The count ends up in problems_, which describes the
 * latest load only.
 */
#include "engine/core/ui/layout/LayoutReader.h"

#include <rapidjson/document.h>

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/JsonValues.h"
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

namespace engine::ui {

namespace {

// Null until the first getInstance() and again after destroyInstance(), so the reader can be made
// anew after a teardown.
LayoutReader* instance = nullptr;

// Deeper trees are refused: a generated file gone wrong should not exhaust the stack.
constexpr int kMaxDepth = 64;

// The widget kinds a layout can ask for. A new kind needs an entry in kTypes, a key set in
// keysOf(), a class in createOf() and a case in applyKind(); the last two must agree, because
// applyKind() casts to the class that createOf() made.
enum class Kind {
    Widget,
    Panel,
    ImageView,
    Button,
    TextBMFont,
    Text,
    ScrollView,
    ListView,
    LoadingBar,
    CheckBox
};

struct TypeName {
    const char* name;
    Kind kind;
};
// Names are matched exactly, case included. Two kinds have a second spelling: "Node" gives the
// same as "Widget", and "Layout" the same as "Panel".
constexpr TypeName kTypes[] = {
    {"Widget", Kind::Widget},         {"Node", Kind::Widget},
    {"Panel", Kind::Panel},           {"Layout", Kind::Panel},
    {"ImageView", Kind::ImageView},   {"Button", Kind::Button},
    {"TextBMFont", Kind::TextBMFont}, {"Text", Kind::Text},
    {"ScrollView", Kind::ScrollView}, {"ListView", Kind::ListView},
    {"LoadingBar", Kind::LoadingBar}, {"CheckBox", Kind::CheckBox},
};

using KeySet = std::unordered_set<std::string_view>;

// Keys accepted on a widget of any kind. "version" and "spriteSheets" belong to the file, but are
// listed because a bare widget object is file and root widget in one, and build() checks all its
// members. "comment" is accepted and read by nothing here, so a layout can carry notes. A key
// newly read in build() must be added, or it would be applied and also logged as unknown.
const KeySet& commonKeys() {
    static const KeySet keys = {
        "type",           "name",         "tag",          "position", "positionPercent", "size",
        "sizePercent",    "anchor",       "scale",        "rotation", "visible",         "opacity",
        "color",          "zOrder",       "touchEnabled", "enabled",  "bright",          "swallowTouches",
        "cascadeOpacity", "cascadeColor", "children",     "comment",  "version",         "spriteSheets"};
    return keys;
}

// Keys accepted on one kind in addition to commonKeys(). The scroll set repeats the panel set and
// the list set repeats the scroll set, because applyKind() sends those widgets through
// applyPanel() and build() through applyScroll(). A new panel key therefore goes into three sets.
// The sets are built once, and the views in them point at string literals, so the returned
// references stay valid.
const KeySet& keysOf(Kind kind) {
    static const KeySet none;
    static const KeySet panel = {
        "backgroundColor", "backgroundColorEnd", "backgroundOpacity", "backgroundImage",
        "resourceType",    "backgroundScale9",   "capInsets",         "clipping"};
    static const KeySet scroll = {"backgroundColor",
                                  "backgroundColorEnd",
                                  "backgroundOpacity",
                                  "backgroundImage",
                                  "resourceType",
                                  "backgroundScale9",
                                  "capInsets",
                                  "clipping",
                                  "direction",
                                  "innerSize",
                                  "bounce",
                                  "inertia"};
    static const KeySet list = {"backgroundColor",
                                "backgroundColorEnd",
                                "backgroundOpacity",
                                "backgroundImage",
                                "resourceType",
                                "backgroundScale9",
                                "capInsets",
                                "clipping",
                                "direction",
                                "innerSize",
                                "bounce",
                                "inertia",
                                "itemsMargin",
                                "gravity"};
    static const KeySet image = {"image", "resourceType", "scale9", "capInsets"};
    static const KeySet button = {"normal",        "pressed",    "disabled",     "resourceType",
                                  "scale9",        "capInsets",  "title",        "titleFont",
                                  "titleFontSize", "titleColor", "pressedAction"};
    static const KeySet bmfont = {"font", "text"};
    static const KeySet text = {"text", "fontName", "fontSize", "textColor", "hAlign", "vAlign", "areaSize"};
    static const KeySet bar = {"image", "resourceType", "percent", "direction", "scale9", "capInsets"};
    static const KeySet check = {"background",    "backgroundSelected", "cross",   "backgroundDisabled",
                                 "crossDisabled", "resourceType",       "selected"};
    switch (kind) {
        case Kind::Widget:
            return none;
        case Kind::Panel:
            return panel;
        case Kind::ScrollView:
            return scroll;
        case Kind::ListView:
            return list;
        case Kind::ImageView:
            return image;
        case Kind::Button:
            return button;
        case Kind::TextBMFont:
            return bmfont;
        case Kind::Text:
            return text;
        case Kind::LoadingBar:
            return bar;
        case Kind::CheckBox:
            return check;
    }
    // Reached only with a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    return none;
}

// Builds the widgets of one layout and counts what was wrong with it. The path handed from method
// to method only serves the messages: it tells which widget of the tree a problem belongs to.
class Builder {
  public:
    explicit Builder(const std::string& origin) : origin_(origin) {}

    std::size_t problems() const { return problems_; }

    // Logs one problem with the layout's origin and the widget's path, and adds one to the count.
    // Text beyond 511 characters is cut off, as vsnprintf stops at the buffer's size. In the
    // format attribute the hidden this argument counts as the first, so the format is argument 3
    // and its values start at 4.
    void problem(const std::string& path, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        char message[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        ++problems_;
        log("LayoutReader: \"%s\": widget \"%s\": %s", origin_.c_str(), path.c_str(), message);
    }

    Widget* build(const rapidjson::Value& object, Widget* parent, const std::string& parentPath, int depth);

  private:
    // Typed reads that log a bad value and keep the default.
    template <typename T, typename Reader>
    bool get(const rapidjson::Value& o, const char* key, T& out, const std::string& path, Reader reader,
             const char* expected) {
        // Only a Bad read is logged. Any other result than Ok returns false quietly, so callers
        // apply a value when they get true and otherwise leave the widget's own default alone.
        const uijson::Read r = reader(o, key, out);
        if (r == uijson::Read::Bad) {
            problem(path, "bad \"%s\" (expected %s); default kept", key, expected);
        }
        return r == uijson::Read::Ok;
    }
    bool getFloat(const rapidjson::Value& o, const char* k, float& v, const std::string& p) {
        return get(o, k, v, p, uijson::readFloatMember, "a number");
    }
    bool getInt(const rapidjson::Value& o, const char* k, int& v, const std::string& p) {
        return get(o, k, v, p, uijson::readIntMember, "an integer");
    }
    bool getBool(const rapidjson::Value& o, const char* k, bool& v, const std::string& p) {
        return get(o, k, v, p, uijson::readBoolMember, "true or false");
    }
    bool getString(const rapidjson::Value& o, const char* k, std::string& v, const std::string& p) {
        return get(o, k, v, p, uijson::readStringMember, "a string");
    }
    bool getVec2(const rapidjson::Value& o, const char* k, Vec2& v, const std::string& p) {
        return get(o, k, v, p, uijson::readVec2Member, "[x, y]");
    }
    bool getSize(const rapidjson::Value& o, const char* k, Size& v, const std::string& p) {
        return get(o, k, v, p, uijson::readSizeMember, "[width, height], not negative");
    }
    bool getRect(const rapidjson::Value& o, const char* k, Rect& v, const std::string& p) {
        return get(o, k, v, p, uijson::readRectMember, "[x, y, width, height]");
    }
    bool getColor3(const rapidjson::Value& o, const char* k, Color3B& v, const std::string& p) {
        return get(o, k, v, p, uijson::readColor3Member, "\"#RRGGBB\" or [r, g, b]");
    }
    bool getColor4(const rapidjson::Value& o, const char* k, Color4B& v, const std::string& p) {
        return get(o, k, v, p, uijson::readColor4Member, "\"#RRGGBBAA\" or [r, g, b, a]");
    }
    // Reads the number as an int first, so that an out-of-range value is reported instead of
    // wrapping: 300 cast straight to a byte would become 44. On failure v is left unchanged.
    bool getByte(const rapidjson::Value& o, const char* k, uint8_t& v, const std::string& p) {
        int value = 0;
        if (!getInt(o, k, value, p)) {
            return false;
        }
        if (value < 0 || value > 255) {
            problem(p, "\"%s\" %d is outside 0 to 255; default kept", k, value);
            return false;
        }
        v = static_cast<uint8_t>(value);
        return true;
    }

    // Tells whether a widget's pictures are named as files or as sprite frames. No "resourceType"
    // means files, and an unknown word is logged and also read as files. The answer holds for all
    // the pictures of the widget, so one widget can't mix the two.
    TextureResType resourceType(const rapidjson::Value& o, const std::string& path) {
        std::string type;
        if (!getString(o, "resourceType", type)) {
            return TextureResType::LOCAL;
        }
        if (type == "frame") {
            return TextureResType::PLIST;
        }
        if (type != "file") {
            problem(path, "\"resourceType\" \"%s\" is neither \"file\" nor \"frame\"; \"file\" used",
                    type.c_str());
        }
        return TextureResType::LOCAL;
    }
    // The quiet overload, without a path: an absent key and a value of the wrong type both give
    // false and no message. build() reads "name" with it because the path a message needs is made
    // from that name, and "type" because it logs its own message when the read fails.
    bool getString(const rapidjson::Value& o, const char* k, std::string& v) {
        return uijson::readStringMember(o, k, v) == uijson::Read::Ok;
    }

    void applyPanel(Layout* panel, const rapidjson::Value& o, const std::string& path);
    void applyScroll(ScrollView* view, const rapidjson::Value& o, const std::string& path);
    void applyKind(Widget* widget, Kind kind, const rapidjson::Value& o, const std::string& path);

    // A reference, not a copy: the string given to the constructor must outlive the Builder.
    // widgetFromJsonString() meets this by keeping the Builder as a local beside its own origin
    // parameter.
    const std::string& origin_;
    std::size_t problems_ = 0;
};

// Makes an empty widget of the class that applyKind() will cast to for the same kind. A null
// result is handled by build(), which skips that widget along with its children.
Widget* createOf(Kind kind) {
    switch (kind) {
        case Kind::Widget:
            return Widget::create();
        case Kind::Panel:
            return Layout::create();
        case Kind::ImageView:
            return ImageView::create();
        case Kind::Button:
            return Button::create();
        case Kind::TextBMFont:
            return TextBMFont::create();
        case Kind::Text:
            return Text::create();
        case Kind::ScrollView:
            return ScrollView::create();
        case Kind::ListView:
            return ListView::create();
        case Kind::LoadingBar:
            return LoadingBar::create();
        case Kind::CheckBox:
            return CheckBox::create();
    }
    return Widget::create();
}

// Applies the background and clipping keys shared by panels, scroll views and list views. What the
// layout doesn't give is not touched.
void Builder::applyPanel(Layout* panel, const rapidjson::Value& o, const std::string& path) {
    Color3B color;
    Color3B end;
    const bool hasColor = getColor3(o, "backgroundColor", color, path);
    // An end colour alone is enough: with only "backgroundColorEnd" set to "#FF0000", the pair
    // passed is white and red. A start colour that couldn't be read counts as absent here too.
    if (getColor3(o, "backgroundColorEnd", end, path)) {
        panel->setBackGroundColor(hasColor ? color : Color3B::WHITE, end);
    } else if (hasColor) {
        panel->setBackGroundColor(color);
    }
    uint8_t opacity = 255;
    if (getByte(o, "backgroundOpacity", opacity, path)) {
        panel->setBackGroundColorOpacity(opacity);
    }
    bool scale9 = false;
    if (getBool(o, "backgroundScale9", scale9, path)) {
        panel->setBackGroundImageScale9Enabled(scale9);
    }
    Rect caps;
    if (getRect(o, "capInsets", caps, path)) {
        panel->setBackGroundImageCapInsets(caps);
    }
    std::string image;
    // "resourceType" is looked at only when there is a picture to load, so a bad value on a panel
    // without one goes unreported.
    if (getString(o, "backgroundImage", image, path) && !image.empty()) {
        panel->setBackGroundImage(image, resourceType(o, path));
    }
    bool clipping = panel->isClippingEnabled();
    if (getBool(o, "clipping", clipping, path)) {
        panel->setClippingEnabled(clipping);
    }
}

// Applies the keys that only scrolling widgets have, for list views as well. build() calls it once
// the widget has its own size and before any child is built, because percentages in the children
// are taken from the inner container's size, which "innerSize" sets here.
void Builder::applyScroll(ScrollView* view, const rapidjson::Value& o, const std::string& path) {
    std::string direction;
    if (getString(o, "direction", direction, path)) {
        if (direction == "vertical") {
            view->setDirection(ScrollView::Direction::VERTICAL);
        } else if (direction == "horizontal") {
            view->setDirection(ScrollView::Direction::HORIZONTAL);
        } else if (direction == "both") {
            view->setDirection(ScrollView::Direction::BOTH);
        } else if (direction == "none") {
            view->setDirection(ScrollView::Direction::NONE);
        } else {
            problem(path, "\"direction\" \"%s\" is not one of none, vertical, horizontal, both; kept",
                    direction.c_str());
        }
    }
    Size inner;
    if (getSize(o, "innerSize", inner, path)) {
        view->setInnerContainerSize(inner);
    }
    bool flag = false;
    if (getBool(o, "bounce", flag, path)) {
        view->setBounceEnabled(flag);
    }
    if (getBool(o, "inertia", flag, path)) {
        view->setInertiaScrollEnabled(flag);
    }
}

// Applies the keys that belong to one kind. The widget must come from createOf() with the same
// kind, since the casts are unchecked. It runs before build() sets the size and the common
// properties, so a size given in the layout has the last word over anything these calls set.
void Builder::applyKind(Widget* widget, Kind kind, const rapidjson::Value& o, const std::string& path) {
    // Scratch values shared by the cases. Each is used only right after a read into it returned
    // true, so nothing left over from an earlier key can reach the widget.
    std::string s;
    bool flag = false;
    Rect caps;
    switch (kind) {
        case Kind::Widget:
            break;
        case Kind::Panel:
            applyPanel(static_cast<Layout*>(widget), o, path);
            break;
        case Kind::ScrollView:
        case Kind::ListView: {
            auto* view = static_cast<ScrollView*>(widget);
            applyPanel(view, o, path);
            // The inner size and direction wait for the view's own size (applied by the caller).
            if (kind == Kind::ListView) {
                auto* list = static_cast<ListView*>(widget);
                float margin = 0.0f;
                if (getFloat(o, "itemsMargin", margin, path)) {
                    list->setItemsMargin(margin);
                }
                if (getString(o, "gravity", s, path)) {
                    static const std::pair<const char*, ListView::Gravity> gravities[] = {
                        {"left", ListView::Gravity::LEFT},
                        {"right", ListView::Gravity::RIGHT},
                        {"center_horizontal", ListView::Gravity::CENTER_HORIZONTAL},
                        {"top", ListView::Gravity::TOP},
                        {"bottom", ListView::Gravity::BOTTOM},
                        {"center_vertical", ListView::Gravity::CENTER_VERTICAL},
                    };
                    // The table is searched by exact name. No match leaves the list's gravity as
                    // it was and logs the word that was given.
                    bool known = false;
                    for (const auto& [name, gravity] : gravities) {
                        if (s == name) {
                            list->setGravity(gravity);
                            known = true;
                        }
                    }
                    if (!known) {
                        problem(path, "\"gravity\" \"%s\" is unknown; kept", s.c_str());
                    }
                }
            }
            break;
        }
        case Kind::ImageView: {
            auto* image = static_cast<ImageView*>(widget);
            if (getBool(o, "scale9", flag, path)) {
                image->setScale9Enabled(flag);
            }
            if (getRect(o, "capInsets", caps, path)) {
                image->setCapInsets(caps);
            }
            if (getString(o, "image", s, path)) {
                image->loadTexture(s, resourceType(o, path));
            }
            break;
        }
        case Kind::Button: {
            auto* button = static_cast<Button*>(widget);
            const TextureResType type = resourceType(o, path);
            std::string normal, pressed, disabled;
            getString(o, "normal", normal, path);
            getString(o, "pressed", pressed, path);
            getString(o, "disabled", disabled, path);
            // The read results above are ignored on purpose of this single call: it is made even
            // if none of the three keys was read, and a picture not named is passed on as the
            // string's initial value.
            button->loadTextures(normal, pressed, disabled, type);
            if (getBool(o, "scale9", flag, path)) {
                button->setScale9Enabled(flag);
            }
            if (getRect(o, "capInsets", caps, path)) {
                button->setCapInsets(caps);
            }
            if (getString(o, "title", s, path)) {
                button->setTitleText(s);
            }
            if (getString(o, "titleFont", s, path)) {
                button->setTitleFontName(s);
            }
            float fontSize = 0.0f;
            if (getFloat(o, "titleFontSize", fontSize, path)) {
                button->setTitleFontSize(fontSize);
            }
            Color3B color;
            if (getColor3(o, "titleColor", color, path)) {
                button->setTitleColor(color);
            }
            if (getBool(o, "pressedAction", flag, path)) {
                button->setPressedActionEnabled(flag);
            }
            break;
        }
        case Kind::TextBMFont: {
            auto* label = static_cast<TextBMFont*>(widget);
            if (getString(o, "font", s, path)) {
                label->setFntFile(s);
            }
            if (getString(o, "text", s, path)) {
                label->setString(s);
            }
            break;
        }
        case Kind::Text: {
            auto* text = static_cast<Text*>(widget);
            if (getString(o, "fontName", s, path)) {
                text->setFontName(s);
            }
            float fontSize = 0.0f;
            if (getFloat(o, "fontSize", fontSize, path)) {
                // Zero and negative sizes are refused with a message, so the text keeps the font
                // size it was created with.
                if (fontSize > 0.0f) {
                    text->setFontSize(fontSize);
                } else {
                    problem(path, "\"fontSize\" must be above 0; default kept");
                }
            }
            Color4B color;
            if (getColor4(o, "textColor", color, path)) {
                text->setTextColor(color);
            }
            if (getString(o, "hAlign", s, path)) {
                if (s == "left") {
                    text->setTextHorizontalAlignment(TextHAlignment::LEFT);
                } else if (s == "center") {
                    text->setTextHorizontalAlignment(TextHAlignment::CENTER);
                } else if (s == "right") {
                    text->setTextHorizontalAlignment(TextHAlignment::RIGHT);
                } else {
                    problem(path, "\"hAlign\" \"%s\" is not left, center or right; kept", s.c_str());
                }
            }
            if (getString(o, "vAlign", s, path)) {
                if (s == "top") {
                    text->setTextVerticalAlignment(TextVAlignment::TOP);
                } else if (s == "center") {
                    text->setTextVerticalAlignment(TextVAlignment::CENTER);
                } else if (s == "bottom") {
                    text->setTextVerticalAlignment(TextVAlignment::BOTTOM);
                } else {
                    problem(path, "\"vAlign\" \"%s\" is not top, center or bottom; kept", s.c_str());
                }
            }
            if (getString(o, "text", s, path)) {
                text->setString(s);
            }
            Size area;
            // This is how a layout gives a text its box. build() doesn't apply "size" or
            // "sizePercent" to texts, so those keys can't replace it.
            if (getSize(o, "areaSize", area, path)) {
                text->setTextAreaSize(area);
            }
            break;
        }
        case Kind::LoadingBar: {
            auto* bar = static_cast<LoadingBar*>(widget);
            if (getBool(o, "scale9", flag, path)) {
                bar->setScale9Enabled(flag);
            }
            if (getRect(o, "capInsets", caps, path)) {
                bar->setCapInsets(caps);
            }
            if (getString(o, "image", s, path)) {
                bar->loadTexture(s, resourceType(o, path));
            }
            float percent = 0.0f;
            if (getFloat(o, "percent", percent, path)) {
                bar->setPercent(percent);
            }
            // The same key as on scroll views but with other words: here only "left" and "right"
            // are known, and "vertical" would be logged and leave the bar's direction as it is.
            if (getString(o, "direction", s, path)) {
                if (s == "left") {
                    bar->setDirection(LoadingBar::Direction::LEFT);
                } else if (s == "right") {
                    bar->setDirection(LoadingBar::Direction::RIGHT);
                } else {
                    problem(path, "\"direction\" \"%s\" is neither left nor right; kept", s.c_str());
                }
            }
            break;
        }
        case Kind::CheckBox: {
            auto* box = static_cast<CheckBox*>(widget);
            std::string background, selected, cross, backgroundDisabled, crossDisabled;
            getString(o, "background", background, path);
            getString(o, "backgroundSelected", selected, path);
            getString(o, "cross", cross, path);
            getString(o, "backgroundDisabled", backgroundDisabled, path);
            getString(o, "crossDisabled", crossDisabled, path);
            // One "resourceType" covers all five pictures, and the call is made whichever of them
            // were given. The selected state is set afterwards, on a box that already has its
            // pictures.
            box->loadTextures(background, selected, cross, backgroundDisabled, crossDisabled,
                              resourceType(o, path));
            if (getBool(o, "selected", flag, path)) {
                box->setSelected(flag);
            }
            break;
        }
    }
}

// The size that a child's "sizePercent" and "positionPercent" are fractions of. A root widget has
// no parent and is measured against the window. Inside a scroll or list view the inner container
// counts, not the visible part: with a view 300 high and an inner size of 900, a child at 0.5 sits
// at 450. The parent must already have its final size when its children are built.
Size parentSizeOf(const Widget* parent) {
    if (!parent) {
        return Director::getInstance()->getWinSize();
    }
    if (auto* view = dynamic_cast<const ScrollView*>(parent)) {
        return view->getInnerContainerSize();
    }
    return parent->getContentSize();
}

// Builds one widget and, by recursion, everything below it. The parent is used only for its size;
// attaching the result is left to the caller. Returns nullptr when the value isn't an object, is
// nested too deep or the widget can't be created, each logged, and the caller then goes on with
// the next sibling.
Widget* Builder::build(const rapidjson::Value& o, Widget* parent, const std::string& parentPath, int depth) {
    std::string name;
    // The name is read ahead of the object check below so that its message can say where in the
    // tree the value is. The guard is needed because looking up a member of a non-object is an
    // assertion failure in RapidJSON.
    if (o.IsObject()) {
        getString(o, "name", name);
    }
    // An empty parentPath marks the root. A root "menu" with a child "ok" gives "menu/ok", and a
    // child without a name gives "menu/<unnamed>". A root without a name becomes "<root>", so the
    // path passed on to children is not empty and they can't be taken for roots.
    const std::string path = parentPath.empty()
                                 ? (name.empty() ? std::string("<root>") : name)
                                 : parentPath + "/" + (name.empty() ? std::string("<unnamed>") : name);
    if (!o.IsObject()) {
        problem(path, "not a JSON object; skipped");
        return nullptr;
    }
    // The root has depth 0, so a widget at depth 64 is still built and one at 65 is refused. Its
    // ancestors and their other children are kept.
    if (depth > kMaxDepth) {
        problem(path, "nested deeper than %d levels; skipped with its children", kMaxDepth);
        return nullptr;
    }

    // Stays at Widget when the type is absent, not a string or unknown. The common keys and the
    // children are then still loaded, so one misspelt type doesn't lose a whole branch.
    Kind kind = Kind::Widget;
    std::string type;
    if (!getString(o, "type", type)) {
        problem(path, "no \"type\"; loaded as a plain widget");
    } else {
        bool known = false;
        for (const TypeName& t : kTypes) {
            if (type == t.name) {
                kind = t.kind;
                known = true;
                break;
            }
        }
        if (!known) {
            problem(path, "unknown type \"%s\"; loaded as a plain widget", type.c_str());
        }
    }

    // Reports keys that nothing will read, such as typing mistakes. The kind found above decides
    // what is known: a type misspelt as "Buton" with a "normal" key gives two problems, one for
    // the type and one for the key, because a plain widget has no keys of its own. The loop only
    // logs and doesn't stop the widget from being built.
    const KeySet& own = keysOf(kind);
    for (const auto& m : o.GetObject()) {
        const std::string_view key(m.name.GetString(), m.name.GetStringLength());
        if (!commonKeys().count(key) && !own.count(key)) {
            problem(path, "unknown key \"%.*s\" ignored", static_cast<int>(key.size()), key.data());
        }
    }

    Widget* widget = createOf(kind);
    if (!widget) {
        problem(path, "could not be created; skipped");
        return nullptr;
    }
    widget->setName(name);
    int tag = 0;
    if (getInt(o, "tag", tag, path)) {
        widget->setTag(tag);
    }

    applyKind(widget, kind, o, path);

    // Labels measure themselves from their text; a laid-out size does not apply to them.
    const bool sized = kind != Kind::TextBMFont && kind != Kind::Text;
    const Size parentSize = parentSizeOf(parent);
    Size size;
    Vec2 percent;
    // The values are fractions, not hundredths: 0.5 of a parent 800 wide gives 400, and a negative
    // one is raised to 0. "sizePercent" wins over "size", which is looked at only when the first
    // is absent or bad. Both are read before sized is tested, so a bad value is reported on a
    // label too, although a good one has no effect there.
    if (getVec2(o, "sizePercent", percent, path)) {
        if (sized) {
            widget->setContentSize(Size(std::max(0.0f, parentSize.width * percent.x),
                                        std::max(0.0f, parentSize.height * percent.y)));
        }
    } else if (getSize(o, "size", size, path) && sized) {
        widget->setContentSize(size);
    }
    if (kind == Kind::ScrollView || kind == Kind::ListView) {
        applyScroll(static_cast<ScrollView*>(widget), o, path);
    }

    Vec2 v;
    if (getVec2(o, "anchor", v, path)) {
        widget->setAnchorPoint(v);
    }
    // Fractions of the parent's size again, but not limited: 0.5 of 800 gives 400, and a negative
    // fraction puts the widget at a negative coordinate. "position" is the fallback when this key
    // is absent or bad.
    if (getVec2(o, "positionPercent", v, path)) {
        widget->setPosition(Vec2(parentSize.width * v.x, parentSize.height * v.y));
    } else if (getVec2(o, "position", v, path)) {
        widget->setPosition(v);
    }
    // Takes two forms: 2 scales both axes, [2, 1] doubles only the width. The number is read
    // without getFloat(), which would log a valid pair as a bad number before the second form is
    // tried. The HasMember() test is needed because o["scale"] on an absent key is an assertion
    // failure in RapidJSON.
    if (o.HasMember("scale")) {
        float s = 1.0f;
        if (uijson::readFloatMember(o, "scale", s) == uijson::Read::Ok) {
            widget->setScale(s);
        } else if (uijson::toVec2(o["scale"], v)) {
            widget->setScale(v.x, v.y);
        } else {
            problem(path, "bad \"scale\" (expected a number or [sx, sy]); default kept");
        }
    }
    float rotation = 0.0f;
    if (getFloat(o, "rotation", rotation, path)) {
        widget->setRotation(rotation);
    }
    bool flag = false;
    if (getBool(o, "visible", flag, path)) {
        widget->setVisible(flag);
    }
    uint8_t opacity = 255;
    if (getByte(o, "opacity", opacity, path)) {
        widget->setOpacity(opacity);
    }
    Color3B color;
    if (getColor3(o, "color", color, path)) {
        widget->setColor(color);
    }
    if (getBool(o, "cascadeOpacity", flag, path)) {
        widget->setCascadeOpacityEnabled(flag);
    }
    if (getBool(o, "cascadeColor", flag, path)) {
        widget->setCascadeColorEnabled(flag);
    }
    int z = 0;
    if (getInt(o, "zOrder", z, path)) {
        widget->setLocalZOrder(z);
    }
    if (getBool(o, "touchEnabled", flag, path)) {
        widget->setTouchEnabled(flag);
    }
    if (getBool(o, "enabled", flag, path)) {
        widget->setEnabled(flag);
    }
    if (getBool(o, "bright", flag, path)) {
        widget->setBright(flag);
    }
    if (getBool(o, "swallowTouches", flag, path)) {
        widget->setSwallowTouches(flag);
    }

    // Comes last because the children read this widget's size, or its inner size if it scrolls. A
    // "children" value that isn't an array is logged, and the widget itself is still returned.
    auto children = o.FindMember("children");
    if (children != o.MemberEnd()) {
        if (!children->value.IsArray()) {
            problem(path, "\"children\" is not an array; no children loaded");
        } else {
            // Set only for list views, whose children have to go in as list items and not as plain
            // children.
            auto* list = kind == Kind::ListView ? static_cast<ListView*>(widget) : nullptr;
            for (const auto& c : children->value.GetArray()) {
                // The child comes back complete with its own subtree before it is attached. A
                // skipped one leaves no gap, and the others keep the order of the array.
                Widget* child = build(c, widget, path, depth + 1);
                if (!child) {
                    continue;
                }
                if (list) {
                    list->pushBackCustomItem(child);
                } else {
                    widget->addChild(child);
                }
            }
        }
    }
    return widget;
}

}  // namespace

LayoutReader* LayoutReader::getInstance() {
    if (!instance) {
        instance = new LayoutReader();
    }
    return instance;
}

// Deleting null does nothing, so this may be called twice or before any use. Pointers obtained
// earlier from getInstance() are invalid afterwards.
void LayoutReader::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// The file name is passed on as the origin, so that messages name the file. An unreadable file
// counts as one problem, which tells it apart from a clean load with none.
Widget* LayoutReader::widgetFromJsonFile(const std::string& file) {
    const std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(file);
    if (!text) {
        problems_ = 1;
        log("LayoutReader: cannot read layout file \"%s\"", file.c_str());
        return nullptr;
    }
    return widgetFromJsonString(*text, file);
}

// Returns nullptr when the text isn't a JSON object, has no root widget or the root itself is
// refused by build(). A widget returned may still have had problems below it; their number is in
// problems_, which is set on every way out.
Widget* LayoutReader::widgetFromJsonString(const std::string& json, const std::string& origin) {
    problems_ = 0;
    rapidjson::Document doc;
    // The iterative parser keeps its nesting state on the heap, so deeply nested text can't
    // exhaust the call stack here. The recursion in build() is then bounded by kMaxDepth.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        problems_ = 1;
        log("LayoutReader: \"%s\" is not a layout (a JSON object expected)", origin.c_str());
        return nullptr;
    }
    Builder builder(origin);
    int version = 1;
    // The version only leads to messages and never stops the load: 0 or a bad value is read as 1,
    // and 2 is reported as newer while every key known here is still applied.
    if (uijson::readIntMember(doc, "version", version) == uijson::Read::Bad || version < 1) {
        builder.problem("<file>", "bad \"version\"; read as version 1");
    } else if (version > 1) {
        builder.problem("<file>", "version %d is newer than this reader (1); read as far as it goes",
                        version);
    }
    // The sheets are loaded ahead of any widget, so that their frames are in the cache when
    // build() loads pictures with "resourceType" set to "frame". A bad entry is skipped and the
    // others still load.
    auto sheets = doc.FindMember("spriteSheets");
    if (sheets != doc.MemberEnd()) {
        if (!sheets->value.IsArray()) {
            builder.problem("<file>", "\"spriteSheets\" is not an array of file names; ignored");
        } else {
            for (const auto& sheet : sheets->value.GetArray()) {
                if (sheet.IsString()) {
                    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.GetString());
                } else {
                    builder.problem("<file>", "a \"spriteSheets\" entry is not a file name; skipped");
                }
            }
        }
    }
    const rapidjson::Value* root = nullptr;
    auto rootMember = doc.FindMember("root");
    // "root" wins if the object has both "root" and "type". Its value isn't checked here: a root
    // that is a number, say, is reported and refused by build(). The pointer leads into doc, which
    // lives until this function returns.
    if (rootMember != doc.MemberEnd()) {
        root = &rootMember->value;
    } else if (doc.HasMember("type")) {
        root = &doc;  // a bare widget object
    }
    if (!root) {
        // This failure is logged directly and not through the Builder, so it is added by hand: a
        // bad version together with a missing root gives 2.
        problems_ = builder.problems() + 1;
        log("LayoutReader: \"%s\" has no \"root\" widget", origin.c_str());
        return nullptr;
    }
    // No parent and an empty path make this the root, measured against the window. The count is
    // copied after the build because the Builder is gone when this function returns.
    Widget* widget = builder.build(*root, nullptr, {}, 0);
    problems_ = builder.problems();
    return widget;
}

}  // namespace engine::ui
