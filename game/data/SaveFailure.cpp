#include "game/data/SaveFailure.h"

#include "engine/core/Log.h"
#include "engine/core/ui/MessageBox.h"

namespace save_failure {

namespace {
thread_local bool saveFailing = false;
}

void report(bool ok, const std::string& message) {
    if (ok) {
        saveFailing = false;
        return;
    }
    if (saveFailing && message.empty()) {
        return;
    }
    saveFailing = true;
    engine::ui::MessageBox::show(message.empty() ? kMessage : message, kTitle);
}

bool failing() {
    return saveFailing;
}

}  // namespace save_failure
