// A screen that opened a popup and wants to hear back from it with no data.
#pragma once

class UICallbackListener {
  public:
    virtual ~UICallbackListener() = default;
    virtual void callBackVoid() = 0;
};
