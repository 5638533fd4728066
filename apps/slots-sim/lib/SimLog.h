// Where the simulator sends the game's log while it plays.
#pragma once

#include <ostream>

#include "engine/core/Log.h"

namespace sim {

// While alive, the game's log lines go to err, less the host-backup notice that every data
// center teardown logs while no host is plugged in (the simulator builds and tears down one
// per player, and there is no host to miss). Restores the previous sink when destroyed.
class HostLogFilter {
  public:
    explicit HostLogFilter(std::ostream& err);
    ~HostLogFilter();
    HostLogFilter(const HostLogFilter&) = delete;
    HostLogFilter& operator=(const HostLogFilter&) = delete;

  private:
    engine::LogSink previous_;
};

}  // namespace sim
