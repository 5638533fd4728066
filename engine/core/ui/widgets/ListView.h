// A list: a scroll view whose items are laid out one after another, top to bottom
// (vertical) or left to right (horizontal), with a margin between items and a gravity
// across the list. The inner container grows to hold every item. Tapping an item (a press
// that did not become a drag) selects it and tells the event listener.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/ui/widgets/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
  public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(ListView)
    bool init() override;
    const char* getDescription() const override { return "ListView"; }

    void pushBackCustomItem(Widget* item);
    // An index past the end appends.
    void insertCustomItem(Widget* item, std::ptrdiff_t index);
    // Indices outside the list are ignored.
    void removeItem(std::ptrdiff_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(std::ptrdiff_t index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    // -1 when the widget is not an item.
    std::ptrdiff_t getIndex(Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setDirection(Direction direction) override;

    // Lays the items out again (after an item changed its size).
    void doLayout();
    void refreshView() { doLayout(); }
    void requestDoLayout() { doLayout(); }

    std::ptrdiff_t getCurSelectedIndex() const { return selectedIndex_; }
    void addEventListener(EventCallback callback) { listCallback_ = std::move(callback); }
    using ScrollView::addEventListener;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

  protected:
    void onInnerChildRemoved(Node* child) override;
    void onInnerChildrenCleared() override;
    void onSizeChanged() override;

  private:
    std::ptrdiff_t itemIndexContaining(Widget* widget) const;

    std::vector<Widget*> items_;  // children of the inner container, in list order
    float margin_ = 0.0f;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
    std::ptrdiff_t selectedIndex_ = -1;
    EventCallback listCallback_;
    bool layingOut_ = false;
};

}  // namespace engine::ui
