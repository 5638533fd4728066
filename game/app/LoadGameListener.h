// What the loading scene asks of whoever drives a scene switch: build the next scene's data
// while the loading scene is on screen, then hear whether that worked.
#pragma once

class LoadGameListener {
  public:
    virtual ~LoadGameListener() = default;
    // Prepares the next scene; true when it is ready to be shown.
    virtual bool onLoadGameData() = 0;
    virtual void onLoadGameFailed() = 0;
    virtual void onLoadGameSucceeded() = 0;
};
