/*
 * Walks a scene tree and turns what is wrong with the shown texts and pictures into report lines.
 * checkLayout makes a Walker, whose visit goes down the tree, reports strays and bad pictures as
 * it meets them and collects each shown text with its world box. Then finish compares the
 * collected texts pair by pair for overlaps, so it has to run after visit and while the nodes
 * still stand. Both phases append to one output list, which the caller of the Walker owns.
 * readPlaceholderManifest supplies the set of names that checkPicture compares with.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/core/renderer/TextureCache.h"
#include "engine/core/scene/Node.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/scene/SpriteFrame.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"

namespace slots {

namespace {

// Edges along the axes, with x0 <= x1 and y0 <= y1, as worldBox builds them; the overlap and stray
// sums count on that order.
struct Box {
    float x0, y0, x1, y1;
};

// The node's content rectangle in world (design) space: the box round its four corners.
Box worldBox(const engine::Node& node) {
    const engine::Size& s = node.getContentSize();
    // All four corners are converted, since under a rotation or a negative scale the local origin
    // need not be the lowest corner in world space.
    const engine::Vec2 corners[] = {node.convertToWorldSpace(engine::Vec2(0, 0)),
                                    node.convertToWorldSpace(engine::Vec2(s.width, 0)),
                                    node.convertToWorldSpace(engine::Vec2(0, s.height)),
                                    node.convertToWorldSpace(engine::Vec2(s.width, s.height))};
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const engine::Vec2& c : corners) {
        b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
        b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
    }
    return b;
}

// Keeps a bare pointer to the node, so the tree must not change between visit and finish.
struct ShownText {
    const engine::Node* node;
    std::string text;
    Box box;
};

// Returns a pointer into the widget's own string, or null when the node is not a text widget.
// Button titles are not looked at here, unlike textOfNode in RunningGame.cpp.
const std::string* textOf(const engine::Node& node) {
    if (const auto* bitmap = dynamic_cast<const engine::ui::TextBMFont*>(&node)) {
        return &bitmap->getString();
    }
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(&node)) {
        return &text->getString();
    }
    return nullptr;
}

// Placeholders are matched by the last part of the path alone: "ui/coin.png" and "coin.png" both
// give "coin.png".
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Starts at the parent of b, so a node is not its own ancestor; a null b gives false.
bool isAncestor(const engine::Node* a, const engine::Node* b) {
    for (const engine::Node* n = b ? b->getParent() : nullptr; n; n = n->getParent()) {
        if (n == a) {
            return true;
        }
    }
    return false;
}

// Whether the two share an ancestor at most `levels` above each: texts of one row or one
// board. Texts further apart belong to groups drawn over one another on purpose (a store's
// two pages, one in front of the other), where only the front one is seen.
bool nearKin(const engine::Node* a, const engine::Node* b, int levels) {
    // With levels = 2, as finish calls it, the parent and grandparent of a are each compared with
    // the parent and grandparent of b. Siblings match at once; two texts whose nearest common
    // ancestor is a great-grandparent of either do not. Neither pointer may be null.
    const engine::Node* up = a->getParent();
    for (int i = 0; up && i < levels; ++i, up = up->getParent()) {
        const engine::Node* other = b->getParent();
        for (int j = 0; other && j < levels; ++j, other = other->getParent()) {
            if (other == up) {
                return true;
            }
        }
    }
    return false;
}

// The widget's path without the scene's unnamed layers in front.
std::string named(const engine::Node& node) {
    std::string path = engine::ui::Helper::pathOf(&node);
    while (path.rfind("?/", 0) == 0) {
        path.erase(0, 2);
    }
    return path;
}

// Holds references to the name set and the output list, so both must outlive it. One Walker serves
// one tree, because texts_ is not cleared.
class Walker {
  public:
    Walker(const std::set<std::string>& placeholders, std::vector<std::string>& out)
        : placeholders_(placeholders), out_(out) {}

    void visit(const engine::Node& node) {
        // Hidden or faded out: the player sees nothing of it or below it.
        if (!node.isVisible() || node.getDisplayedOpacity() == 0) {
            // Returning here skips the whole subtree, so the children of a hidden node are neither
            // checked nor collected for the overlap test.
            return;
        }
        if (const std::string* text = textOf(node); text && !text->empty()) {
            checkText(node, *text);
        }
        checkPicture(node);
        for (const engine::Node* child : node.getChildren()) {
            visit(*child);
        }
    }

    void finish() {
        // j starts at i + 1, so each pair is looked at once and no text is compared with itself.
        // The cost grows with the square of the number of shown texts.
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            for (std::size_t j = i + 1; j < texts_.size(); ++j) {
                const ShownText& a = texts_[i];
                const ShownText& b = texts_[j];
                // A text nested in another is expected to lie over it, so such pairs are left out,
                // as are those that are not near kin.
                if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node) || !nearKin(a.node, b.node, 2)) {
                    continue;
                }
                // Width and height of the common area; a negative value is the gap between the
                // boxes. Spans 0 to 50 and 45 to 90 give min(50, 90) - max(0, 45) = 5.
                const float w = std::min(a.box.x1, b.box.x1) - std::max(a.box.x0, b.box.x0);
                const float h = std::min(a.box.y1, b.box.y1) - std::max(a.box.y0, b.box.y0);
                // Both sides must exceed the slack: boxes that share a long edge but cut only 1
                // point into each other are not reported.
                if (w > kLayoutSlack && h > kLayoutSlack) {
                    out_.push_back("texts \"" + named(*a.node) + "\" (\"" + a.text + "\") and \"" +
                                   named(*b.node) + "\" (\"" + b.text + "\") overlap");
                }
            }
        }
    }

  private:
    void checkText(const engine::Node& node, const std::string& text) {
        const Box box = worldBox(node);
        // Collected before the checks on the holder, since the early returns below must not keep a
        // text out of the overlap test.
        texts_.push_back({&node, text, box});
        // A text on a picture or a button stays on it; panels are mere groups, often of no size.
        const engine::Node* holder = node.getParent();
        if (!holder || !(dynamic_cast<const engine::ui::ImageView*>(holder) ||
                         dynamic_cast<const engine::ui::Button*>(holder))) {
            return;
        }
        const engine::Size& size = holder->getContentSize();
        // A holder without a size has no area to stay in, and every text on it would count as
        // straying.
        if (size.width <= 0 || size.height <= 0) {
            return;
        }
        const Box outer = worldBox(*holder);
        // A text set beside its picture (an amount under its coin) is placed so on purpose;
        // one centred on it is meant to fit it.
        const float cx = (box.x0 + box.x1) / 2;
        const float cy = (box.y0 + box.y1) / 2;
        if (cx < outer.x0 || cx > outer.x1 || cy < outer.y0 || cy > outer.y1) {
            return;
        }
        // The largest overhang of the four sides, negative when the text lies wholly inside. A
        // text from x = 0 to 120 on a picture from 10 to 110, and inside it vertically, has its
        // centre at 60 and strays by max(10, 10) = 10 points.
        const float stray =
            std::max({outer.x0 - box.x0, box.x1 - outer.x1, outer.y0 - box.y0, box.y1 - outer.y1});
        if (stray > kLayoutSlack) {
            char by[32];
            std::snprintf(by, sizeof by, "%.0f", static_cast<double>(stray));
            out_.push_back("text \"" + named(node) + "\" (\"" + text + "\") leaves its box \"" +
                           named(*holder) + "\" by " + by + " points");
        }
    }

    void checkPicture(const engine::Node& node) {
        std::string file;     // what the widget names
        std::string texture;  // the picture file drawn: the file, or a frame's sheet page
        // Stays true for nodes that are neither ImageView nor Sprite; their file stays empty, so
        // they leave at the check below.
        bool drawn = true;
        if (const auto* image = dynamic_cast<const engine::ui::ImageView*>(&node)) {
            file = image->getTextureFile();
            drawn = image->isTextureLoaded();
            texture = file;
            // For a sheet frame the widget names the frame, while the placeholder list names
            // picture files, so the frame's texture name is what gets compared. A frame not in the
            // cache leaves the name empty.
            if (image->getTextureResType() == engine::ui::TextureResType::PLIST) {
                const engine::SpriteFrame* frame =
                    engine::SpriteFrameCache::getInstance()->findSpriteFrame(file);
                texture = frame ? frame->getTextureName() : std::string();
            }
        } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
            file = sprite->getTexture() ? sprite->getTexture()->getName() : sprite->getTextureName();
            // A sprite without a texture counts as missing only if it names one; a sprite with no
            // name at all is a plain node and is passed over.
            drawn = sprite->getTexture() != nullptr || file.empty();
            texture = file;
        }
        if (file.empty()) {
            return;
        }
        // Missing is settled before the placeholder test, so one picture gives at most one line.
        if (!drawn) {
            out_.push_back("picture \"" + file + "\" of \"" + named(node) + "\" is missing");
            return;
        }
        if (placeholders_.count(baseName(texture)) > 0) {
            out_.push_back("picture \"" + file + "\" of \"" + named(node) + "\" is a placeholder");
        }
    }

    const std::set<std::string>& placeholders_;
    std::vector<std::string>& out_;
    std::vector<ShownText> texts_;
};

}  // namespace

std::vector<std::string> checkLayout(const engine::Node& root, const std::set<std::string>& placeholders) {
    std::vector<std::string> out;
    Walker walker(placeholders, out);
    walker.visit(root);
    // Overlaps need the full list of texts, so their lines come after all the stray and picture
    // lines.
    walker.finish();
    return out;
}

std::set<std::string> readPlaceholderManifest() {
    std::set<std::string> names;
    const std::optional<std::string> text =
        engine::FileUtils::getInstance()->getDataFromFile("placeholders.made");
    // Without the list no picture is reported as a placeholder; missing pictures are still found,
    // as that check does not use the set.
    if (!text) {
        return names;
    }
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            names.insert(baseName(line));
        }
    }
    return names;
}

}  // namespace slots
