// A check box: a background picture (another one while selected), a cross drawn over it
// while selected, and disabled variants. A click toggles the selection and tells the event
// listener (SELECTED or UNSELECTED) before the touch and click listeners hear the touch's
// end. setSelected changes the state without an event. Touch-enabled from the start.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ui/widgets/Picture.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class CheckBox : public Widget {
  public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(CheckBox)
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    const char* getDescription() const override { return "CheckBox"; }

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    Size getVirtualRendererSize() const override { return background_.getSize(); }
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  protected:
    void releaseUpEvent() override;

  private:
    Picture background_;
    Picture backgroundSelected_;
    Picture cross_;
    Picture backgroundDisabled_;
    Picture crossDisabled_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
