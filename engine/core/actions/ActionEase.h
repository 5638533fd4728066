// Easing: wraps an interval action and reshapes its progress. Every easing maps 0 to 0
// and 1 to exactly 1, so the wrapped action still ends on its exact end value.
#pragma once

#include "engine/core/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
  public:
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

    // The reshaped progress for t strictly between 0 and 1.
    virtual float ease(float t) const = 0;

  protected:
    RefPtr<ActionInterval> inner_;
};

// Eases with a power `rate`.
class EaseRateAction : public ActionEase {
  public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

  protected:
    float rate_ = 2.0f;
};

// Starts slowly: t^rate.
class EaseIn : public EaseRateAction {
  public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    EaseIn* reverse() const override;
    float ease(float t) const override;
};

// Ends slowly: t^(1/rate).
class EaseOut : public EaseRateAction {
  public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    EaseOut* reverse() const override;
    float ease(float t) const override;
};

// Slow at both ends.
class EaseInOut : public EaseRateAction {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
  public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
  public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Out with a bounce: runs a little past the end (about a tenth of the way) and comes back
// to it, arriving on time.
class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
  public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
    float ease(float t) const override;
};

}  // namespace engine
