// Number formats of the simulator's text reports.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// 1234567 as "1,234,567".
std::string grouped(uint64_t value);
// 0.9512 as "95.1200 %".
std::string percent(double fraction, int decimals = 4);

}  // namespace sim
