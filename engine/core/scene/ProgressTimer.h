// A sprite shown in part: a pie swept clockwise from twelve o'clock (radial) or a bar
// growing from a midpoint (bar), by a percentage from 0 to 100.
#pragma once

#include <vector>

#include "engine/core/actions/Action.h"
#include "engine/core/renderer/Renderer.h"
#include "engine/core/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // Radial: the pie's centre. Bar: where the bar grows from. Normalised to the sprite.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bar: which axes the bar grows along, (1, 0) horizontal, (0, 1) vertical.
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial: sweep counter-clockwise instead.
    void setReverseDirection(bool reverse) { reverseDirection_ = reverse; }
    bool isReverseDirection() const { return reverseDirection_; }

    // The visible part as triangles in the sprite's normalised space (0..1, y up); what
    // draw() sends to the renderer, kept separate so it can be checked.
    std::vector<Vec2> visibleTriangles() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    std::vector<Vec2> barTriangles() const;
    std::vector<Vec2> radialTriangles() const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0.0f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
    bool reverseDirection_ = false;
};

// Turns a progress timer's percentage from its current value (or a given one) to another.
class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percentage);
    bool initWithDuration(float duration, float percentage);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float to_ = 100.0f;
    float from_ = 0.0f;
};

class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float from_ = 0.0f;
    float to_ = 100.0f;
};

}  // namespace engine
