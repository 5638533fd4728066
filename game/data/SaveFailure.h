// The player hears when the game cannot save (a full disk, a save file another program
// holds locked): once when saving starts failing, and again only after a save has worked in
// between, so a spin per second does not pile up message boxes. Every save reports here.
#pragma once

#include <string>

namespace save_failure {

inline constexpr const char* kTitle = "Saving";
inline constexpr const char* kMessage =
    "The game cannot save right now (the disk is full or the save file is busy). What you play "
    "from now on may be lost; purchases are credited once saving works again.";

// One save's outcome. A failure shows message (kMessage when empty) unless saving was
// already failing and no message of its own is given.
void report(bool ok, const std::string& message = std::string());
// True from a failed save until the next one that works.
bool failing();
// The message last shown for a failure (the scene manager shows it again on a new screen
// while saving still fails: a box shown on the loading screen goes with it).
const std::string& lastMessage();

}  // namespace save_failure
