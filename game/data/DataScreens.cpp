#include "game/data/DataScreens.h"

namespace {

// Per thread, like the data center it serves.
thread_local DataScreens* t_screens = nullptr;

}  // namespace

DataScreens* DataScreens::installed() {
    return t_screens;
}

void DataScreens::install(DataScreens* screens) {
    t_screens = screens;
}
