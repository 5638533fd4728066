// The action base classes. An action changes its target over time; the action manager
// steps it once per frame. Interval actions map their elapsed time to a progress t in
// [0, 1] and always end with update(1), which sets the exact end value; instant actions
// do their work in their single step.
#pragma once

#include "engine/core/base/Ref.h"

namespace engine {

class Node;

// Time slack when deciding that an interval action has reached its end: float frame
// deltas summed must not cost an action an extra frame.
constexpr double kActionTimeEpsilon = 1e-5;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy that has not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one, or nullptr (with a log line) when there is none.
    virtual Action* reverse() const;

    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is removed; the target pointer is cleared.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

  protected:
    float duration_ = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float duration);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    double getElapsed() const { return elapsed_; }
    // The progress for an elapsed time: exactly 1 once the end is reached.
    float progressAt(double elapsed) const;

  protected:
    double elapsed_ = 0.0;
};

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

  protected:
    bool done_ = false;
};

}  // namespace engine
