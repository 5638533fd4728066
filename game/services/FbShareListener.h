// Told when a social reward or share changed the coin balance, so a screen can show it.
#pragma once

class FbShareListener {
  public:
    virtual ~FbShareListener() = default;
    virtual void refreshCoin() = 0;
};
