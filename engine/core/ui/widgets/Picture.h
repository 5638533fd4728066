// What a widget shows: a picture file or a frame of the sprite-frame cache, drawn stretched
// over a rectangle of the widget, whole or in nine slices (scale-9: the corners keep their
// size, the edges stretch along one axis, the centre along both).
#pragma once

#include <string>

#include "engine/core/base/Ref.h"
#include "engine/core/base/Types.h"
#include "engine/core/renderer/Renderer.h"
#include "engine/core/renderer/TextureCache.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class Picture {
  public:
    // Shows a picture file or a sprite frame. A missing one is logged (by the texture or
    // frame cache) and leaves an empty picture that draws nothing; the name is kept.
    bool load(const std::string& name, TextureResType type);
    void clear();
    bool isLoaded() const { return loaded_; }
    const std::string& getName() const { return name_; }
    TextureResType getType() const { return type_; }
    // The natural (untrimmed) size; zero when nothing is loaded.
    const Size& getSize() const { return originalSize_; }

    // Cap insets in points of the picture: x, y from its bottom-left corner, then the size
    // of the stretched centre. A zero rectangle takes a third of each side.
    void setScale9(bool enabled, const Rect& capInsets);
    bool isScale9() const { return scale9_; }
    const Rect& getCapInsets() const { return capInsets_; }

    // Draws the picture over `localRect` of the node. `fraction` (0 to 1) shows only part of
    // it along x: from the left, or from the right when `fromRight` (loading bars).
    void draw(Renderer& renderer, const AffineTransform& world, const Rect& localRect, const Color3B& color,
              uint8_t opacity, float fraction = 1.0f, bool fromRight = false) const;

  private:
    void drawPart(Renderer& renderer, const AffineTransform& world, const Rect& source, const Rect& local,
                  const Color3B& color, uint8_t opacity) const;

    std::string name_;
    TextureResType type_ = TextureResType::LOCAL;
    bool loaded_ = false;
    RefPtr<Texture2D> texture_;
    Rect rect_;  // region of the picture, pixels, y down
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace engine::ui
