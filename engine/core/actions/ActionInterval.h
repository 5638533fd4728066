// Actions that run over time: moves, scales, turns, fades, tints, blinks, delays,
// Bezier paths, the card turn about the vertical axis, and the composites (sequence,
// spawn, repeat, repeat for ever). Every one ends on its exact end value.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/actions/Action.h"
#include "engine/core/base/Types.h"

namespace engine {

// Moves by a delta. Several moves may run on one node at once: each adds its own motion
// to whatever the others did (stacking).
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves to a position; lands exactly on it.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float startX_ = 1.0f;
    float startY_ = 1.0f;
    float endX_ = 1.0f;
    float endY_ = 1.0f;
    float deltaX_ = 0.0f;
    float deltaY_ = 0.0f;
};

// Multiplies the scale by a factor; the reverse divides it.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

  private:
    float factorX_ = 1.0f;
    float factorY_ = 1.0f;
};

// Turns to an angle the shorter way round and ends on exactly that angle.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float end_ = 0.0f;
    float start_ = 0.0f;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngle);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// To full opacity; the reverse fades out.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// To full transparency; the reverse fades in.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Color3B to_;
    Color3B from_;
};

// Adds a signed delta to each channel (clamped to 0..255); the reverse subtracts it.
class TintBy : public ActionInterval {
  public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    int16_t deltaR_ = 0;
    int16_t deltaG_ = 0;
    int16_t deltaB_ = 0;
    Color3B from_;
};

// Hides and shows the node `times` times; the node's visibility is restored at the end.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int times);
    bool initWithDuration(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    int times_ = 1;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}
};

struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// A cubic Bezier path relative to the start position (stacks like MoveBy).
class BezierBy : public ActionInterval {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    // The path offset from the start at progress t.
    Vec2 pointAt(float t) const;
    BezierConfig config_;
    Vec2 start_;
    Vec2 previous_;
};

// A cubic Bezier path to absolute points; lands exactly on the end point.
class BezierTo : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    BezierConfig absolute_;
};

// The card turn: the node turns about its vertical axis from `angleZ` by `deltaAngleZ`
// degrees (Node::setRotationY). Radius and inclination describe the viewer's distance
// and height for a perspective view; the 2D renderers draw the turn orthographically, so
// only the angle about the vertical axis shows.
class OrbitCamera : public ActionInterval {
  public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);
    OrbitCamera* clone() const override;
    OrbitCamera* reverse() const override;
    void update(float t) override;

  private:
    float radius_ = 1.0f;
    float deltaRadius_ = 0.0f;
    float angleZ_ = 0.0f;
    float deltaAngleZ_ = 0.0f;
    float angleX_ = 0.0f;
    float deltaAngleX_ = 0.0f;
};

// Calls back with a value going from `from` to `to` (exactly `to` at the end).
class ActionFloat : public ActionInterval {
  public:
    using Callback = std::function<void(float value)>;
    static ActionFloat* create(float duration, float from, float to, Callback callback);
    bool initWithDuration(float duration, float from, float to, Callback callback);
    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;
    void update(float t) override;

  private:
    float from_ = 0.0f;
    float to_ = 0.0f;
    Callback callback_;
};

// Runs actions one after another. An instant action fires on the frame where the time
// before it has passed, together with the end of the action before it.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c); a trailing nullptr is allowed and ignored.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Runs an action again and again until stopped; the time past each end carries into the
// next round.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
