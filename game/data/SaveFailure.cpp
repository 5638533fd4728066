/*
 * Shows a message box when a save fails, and remembers per thread whether saving still fails and
 * which text was shown.
 */
#include "game/data/SaveFailure.h"

#include "engine/core/Log.h"
#include "engine/core/ui/MessageBox.h"

namespace save_failure {

namespace {
thread_local bool saveFailing = false;
thread_local std::string shown;
}  // namespace

void report(bool ok, const std::string& message) {
    if (ok) {
        // The text in shown outlives a success, so lastMessage alone does not tell that saving
        // fails.
        saveFailing = false;
        return;
    }
    if (saveFailing && message.empty()) {
        return;
    }
    saveFailing = true;
    shown = message.empty() ? kMessage : message;
    engine::ui::MessageBox::show(shown, kTitle);
}

const std::string& lastMessage() {
    return shown;
}

bool failing() {
    return saveFailing;
}

}  // namespace save_failure
