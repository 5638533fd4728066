/*
 * Formats finished run statistics as aligned text rows on a stream, calculating little beyond the
 * index and the histogram shares. Figures with nothing to divide by or report print as "-", so a
 * run of zero spins still gives the full table. The bankroll part follows the histogram only when
 * survival data is passed.
 */
#include "VolatilityText.h"

#include <cstdio>
#include <string>

#include "Format.h"

namespace sim {

namespace {

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

void writeVolatilityText(std::ostream& out, const RunStats& s, const Survival* survival, const char* indent) {
    char line[256];
    // Shares the buffer line with the histogram loop, so each row must be written out before the
    // next is formatted; text past 255 characters is cut, newline included.
    const auto row = [&](const char* name, const std::string& value, const std::string& note) {
        std::snprintf(line, sizeof line, "%s%-20s %22s   %s\n", indent, name, value.c_str(), note.c_str());
        out << line;
    };
    const bool played = s.paidSpins > 0;
    out << indent
        << "volatility (a paid spin's whole return: its lines, its free-spin series, its bonus game)\n";
    row("sd per paid spin", played ? fixed(s.returnStdDev(), 3) : "-", "total bets");
    // The note's 1.645 is literal text and must change along with kVolatilityZ.
    row("volatility index", played ? fixed(kVolatilityZ * s.returnStdDev(), 3) : "-", "1.645 x sd");
    row("largest win", played ? fixed(s.maxReturn, 2) + " x" : "-",
        played ? grouped(s.maxReturnCount) + (s.maxReturnCount == 1 ? " time" : " times") : "");
    // Tests its own count, since a run with paid spins may have won no series.
    row("free spins one in", s.freeSpinTriggers > 0 ? fixed(s.oneIn(s.freeSpinTriggers), 1) : "-",
        "paid spins per series won");
    row("bonus one in", s.bonusTriggers > 0 ? fixed(s.oneIn(s.bonusTriggers), 1) : "-",
        "paid spins per bonus game");
    out << indent << "win histogram (paid spins by return, in total bets)\n";
    for (size_t i = 0; i < s.winHistogram.size(); ++i) {
        const double share =
            played ? static_cast<double>(s.winHistogram[i]) / static_cast<double>(s.paidSpins) : 0.0;
        std::snprintf(line, sizeof line, "%s  %-12s %14s %12s\n", indent, winClassName(i),
                      grouped(s.winHistogram[i]).c_str(), played ? percent(share, 3).c_str() : "-");
        out << line;
    }
    if (survival) {
        out << indent << "bankroll survival: players still able to stake after N paid spins (of "
            << grouped(survival->players) << ")\n"
            << indent << " ";
        for (const uint64_t n : {10u, 50u, 100u, 500u, 1000u, 10000u, 100000u}) {
            // Ends at the first checkpoint beyond survival->longest, but keeps the 10 row: longest
            // 300 prints 10, 50 and 100, longest 5 prints just 10.
            if (n > survival->longest && n != 10u) {
                break;
            }
            out << "  " << grouped(n) << ": "
                << percent(survivalShare(survival->brokeAfter, survival->players, n), 1);
        }
        out << '\n';
    }
}

}  // namespace sim
