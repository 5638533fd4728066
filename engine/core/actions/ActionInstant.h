// Actions that act at once: calls, show, hide, remove-self, place. Inside a sequence they
// fire on the frame where everything before them has finished.
#pragma once

#include <functional>

#include "engine/core/actions/Action.h"
#include "engine/core/base/Types.h"

namespace engine {

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    bool initWithFunction(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

  private:
    std::function<void()> function_;
};

// A call given the action's target.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool initWithFunction(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;

  private:
    std::function<void(Node*)> function_;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    bool init() { return true; }
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;
};

// Removes the target from its parent (with cleanup unless told otherwise). The target
// stays alive until the action's step returns.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

  private:
    bool cleanup_ = true;
};

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

  private:
    Vec2 position_;
};

}  // namespace engine
