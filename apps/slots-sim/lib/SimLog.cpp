/*
 * Routes the game's log lines to a stream through a replaced global sink; the stream must outlive
 * the filter.
 */
#include "SimLog.h"

#include <string>

namespace sim {

HostLogFilter::HostLogFilter(std::ostream& err) {
    previous_ = engine::setLogSink([&err](const std::string& line) {
        if (line != "JNI saveDataToParse is not exist") {
            err << line << '\n';
        }
    });
}

HostLogFilter::~HostLogFilter() {
    engine::setLogSink(std::move(previous_));
}

}  // namespace sim
