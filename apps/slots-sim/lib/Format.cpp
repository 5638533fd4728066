/*
 * Builds thousands-separated counts and percentages for the text reports.
 */
#include "Format.h"

#include <cstdio>

namespace sim {

std::string grouped(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    const size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Adding 3 before subtracting lead keeps the unsigned value from wrapping; "1234567" has
        // lead 1, so commas precede indexes 1 and 4.
        if (i != 0 && (i + 3 - lead) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

std::string percent(double fraction, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %%", decimals, fraction * 100.0);
    return text;
}

}  // namespace sim
