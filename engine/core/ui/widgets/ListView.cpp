/*
 * Keeps an ordered list of widgets inside a scroll view's inner container and places them in a
 * column or a row. insertCustomItem puts an item in the container and in items_; removal goes
 * through the container, whose callbacks drop the entry if it is still listed. Changes to items,
 * margin, gravity, direction or size end in doLayout, which sizes the container and then positions
 * the items in it. Touches reach the scroll logic first, then the selection and its listener.
 */
#include "engine/core/ui/widgets/ListView.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ui {

bool ListView::init() {
    if (!ScrollView::init()) {
        return false;
    }
    ScrollView::setDirection(Direction::VERTICAL);
    return true;
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, static_cast<std::ptrdiff_t>(items_.size()));
}

void ListView::insertCustomItem(Widget* item, std::ptrdiff_t index) {
    if (!item) {
        log("ListView: insertCustomItem with no item ignored");
        return;
    }
    if (item->getParent()) {
        log("ListView: an item that already has a parent cannot be added; ignored");
        return;
    }
    index = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(items_.size()));
    addChild(item);
    // Only a child that really reached the container may enter items_, or the layout would place a
    // widget the container does not hold.
    if (item->getParent() != getInnerContainer()) {
        return;
    }
    items_.insert(items_.begin() + index, item);
    doLayout();
}

void ListView::removeItem(std::ptrdiff_t index) {
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(items_.size())) {
        return;
    }
    Widget* item = items_[static_cast<std::size_t>(index)];
    // onInnerChildRemoved drops it from the list and lays the rest out.
    getInnerContainer()->removeChild(item, true);
}

void ListView::removeLastItem() {
    removeItem(static_cast<std::ptrdiff_t>(items_.size()) - 1);
}

void ListView::removeAllItems() {
    const std::vector<Widget*> items = items_;
    // Emptied before the children go, so the removal callback finds no entry and returns early
    // instead of laying out after each removal. The loop runs over the copy.
    items_.clear();
    for (Widget* item : items) {
        getInnerContainer()->removeChild(item, true);
    }
    selectedIndex_ = -1;
    doLayout();
}

Widget* ListView::getItem(std::ptrdiff_t index) const {
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(items_.size())) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)];
}

std::ptrdiff_t ListView::getIndex(Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : it - items_.begin();
}

void ListView::onInnerChildRemoved(Node* child) {
    auto it = std::find(items_.begin(), items_.end(), child);
    if (it == items_.end()) {
        return;
    }
    const std::ptrdiff_t index = it - items_.begin();
    items_.erase(it);
    // Keeps the selection on the same item: with 3 selected, removing 1 makes it 2, removing 3
    // clears it to -1, and removing 5 leaves it.
    if (selectedIndex_ == index) {
        selectedIndex_ = -1;
    } else if (selectedIndex_ > index) {
        --selectedIndex_;
    }
    doLayout();
}

void ListView::onInnerChildrenCleared() {
    items_.clear();
    selectedIndex_ = -1;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    doLayout();
}

void ListView::onSizeChanged() {
    // The base call keeps a container that is larger than the view; doLayout then recomputes its
    // size from the items, so it can shrink again.
    ScrollView::onSizeChanged();
    doLayout();
}

void ListView::doLayout() {
    // Resizing the container can move it and fire scroll events, whose listeners may ask for a
    // layout; the flag makes such nested calls return. The container is missing until
    // ScrollView::init has created it.
    if (layingOut_ || !getInnerContainer()) {
        return;
    }
    layingOut_ = true;
    const Size view = getContentSize();
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    float total = 0.0f;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Rect box = items_[i]->getBoundingBox();
        total += horizontal ? box.size.width : box.size.height;
        if (i + 1 < items_.size()) {
            total += margin_;
        }
    }
    const Size inner = horizontal ? Size(std::max(total, view.width), view.height)
                                  : Size(view.width, std::max(total, view.height));
    setInnerContainerSize(inner);
    const Size& placed = getInnerContainerSize();

    // A column runs down from the top because y grows upwards. With a view 100 high, three items
    // 20 high and a margin of 5, the total is 70, the container stays at 100, and the items' lower
    // edges land at 80, 55 and 30.
    float cursor = horizontal ? 0.0f : placed.height;
    for (Widget* item : items_) {
        // Place the item's bounding box, then move its position by the same amount.
        const Rect box = item->getBoundingBox();
        Vec2 corner;
        if (horizontal) {
            corner.x = cursor;
            switch (gravity_) {
                case Gravity::TOP:
                    corner.y = placed.height - box.size.height;
                    break;
                case Gravity::BOTTOM:
                    corner.y = 0.0f;
                    break;
                default:
                    corner.y = (placed.height - box.size.height) * 0.5f;
                    break;
            }
            cursor += box.size.width + margin_;
        } else {
            corner.y = cursor - box.size.height;
            switch (gravity_) {
                case Gravity::LEFT:
                    corner.x = 0.0f;
                    break;
                case Gravity::RIGHT:
                    corner.x = placed.width - box.size.width;
                    break;
                default:
                    corner.x = (placed.width - box.size.width) * 0.5f;
                    break;
            }
            cursor -= box.size.height + margin_;
        }
        item->setPosition(item->getPosition() + (corner - box.origin));
    }
    layingOut_ = false;
}

std::ptrdiff_t ListView::itemIndexContaining(Widget* widget) const {
    // Climbs from the touched widget to the direct child of the container, so a button inside a
    // row yields the row's index. A touch on the list itself runs out of parents and gives -1.
    for (Node* n = widget; n; n = n->getParent()) {
        if (n->getParent() == getInnerContainer()) {
            return getIndex(dynamic_cast<Widget*>(n));
        }
    }
    return -1;
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Read before the base call, which clears the drag state on ENDED; afterwards a finished drag
    // would look like a tap.
    const bool wasDragging = isDragging();
    RefPtr<ListView> keep(this);
    ScrollView::interceptTouchEvent(type, sender, touch);
    if (type == TouchEventType::BEGAN || (type == TouchEventType::ENDED && !wasDragging)) {
        const std::ptrdiff_t index = itemIndexContaining(sender);
        if (index < 0) {
            return;
        }
        selectedIndex_ = index;
        if (listCallback_) {
            EventCallback callback = listCallback_;
            callback(this, type == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START
                                                         : EventType::ON_SELECTED_ITEM_END);
        }
    }
}

}  // namespace engine::ui
