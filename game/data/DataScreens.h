// What the data side needs from the screens, and nothing more: open and close the store,
// rewrite an open store's rows, and name the screen on view that hears a purchase outcome
// nobody asked for. The scene layer installs its implementation at start-up (the scene
// manager does, when it is created); a game without screens (the simulator, most tests)
// installs none, and then nothing opens.
#pragma once

#include <string>

#include "game/store/PurchaseListener.h"

class DataScreens {
  public:
    virtual ~DataScreens() = default;

    // The store on the page of kind over the running screen.
    virtual void showPurchase(PurchaseKinds kind) = 0;
    // Closes an open store; nothing when none is open.
    virtual void hidePurchase() = 0;
    // An open store rewrites its rows from the product details.
    virtual void reloadPurchaseItem() = 0;
    // The screen on view that takes a purchase outcome no screen waits for (the lobby), or
    // nullptr.
    virtual PurchaseListener* runningPurchaseListener() = 0;
    // A short line over the running screen that tells the player what just happened (a
    // purchase's outcome, a balance too small); it goes by itself.
    virtual void tellPlayer(const std::string& /*text*/) {}

    // The installed screens of this thread, or nullptr. Install nullptr to remove them; an
    // implementation removes itself before it goes.
    static DataScreens* installed();
    static void install(DataScreens* screens);
};
