// A purchase listener that records what it hears, in order.
#pragma once

#include <string>
#include <vector>

#include "game/store/PurchaseListener.h"

// Each outcome callback appends its own word to heard, so comparing the whole vector checks kind,
// order and number at once: a repeated success would show as a second entry.
class RecordingListener : public PurchaseListener {
  public:
    explicit RecordingListener(std::string name = "SLOTS") : name_(std::move(name)) {}
    void buySuccess() override { heard.push_back("success"); }
    void buyFail() override { heard.push_back("fail"); }
    void buyCancel() override { heard.push_back("cancel"); }
    std::string getPurchageListerName() override { return name_; }
    std::vector<std::string> heard;

  private:
    std::string name_;
};
