// Where nodes are drawn on the screen, for tests that check texts inside their boxes: a
// node's content rectangle in world space (no rotation assumed), and whether two overlap.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/base/Types.h"
#include "engine/core/scene/Node.h"

namespace screen_boxes {

inline engine::Rect worldRect(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0.0f, 0.0f));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

inline float left(const engine::Rect& r) {
    return r.origin.x;
}
inline float right(const engine::Rect& r) {
    return r.origin.x + r.size.width;
}

// True when the two rectangles share more than a pixel's width and height.
inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    const float x = std::min(right(a), right(b)) - std::max(left(a), left(b));
    const float y =
        std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y);
    return x > 1.0f && y > 1.0f;
}

}  // namespace screen_boxes
