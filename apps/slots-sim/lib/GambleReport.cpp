// The text and JSON forms of the gamble report.
#include <cstdio>

#include "Format.h"
#include "Gamble.h"
#include "ReportJson.h"
#include "game/gamble/DoubleWinRules.h"

namespace sim {

namespace {

const char* actionName(GambleAction a) {
    switch (a) {
        case GambleAction::Color:
            return "colour";
        case GambleAction::Figure:
            return "suit";
        default:
            return "collect";
    }
}

// Indexed by 5 - leftTimes, so "1st" is the guess made with all five left. The action and buy-back
// lists that `plan` walks must not be longer than this array.
const char* kOrdinals[] = {"1st", "2nd", "3rd", "4th", "5th"};

std::string fixed(double v, int decimals = 4) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Text that already fills the width still gets one space, so a long strategy name shifts its row
// but never runs into the next column. For example, "30 %" padded to 7 gets three spaces.
std::string pad(const std::string& s, size_t width) {
    return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

// Puts a best play into one sentence, guess by guess. The loop runs over actionsWithoutOffer even
// when the offer is on, so actionsWithOffer must be at least as long.
std::string plan(const BestPolicy& best, bool withOffer) {
    std::string out;
    for (size_t i = 0; i < best.actionsWithoutOffer.size(); ++i) {
        if (i) {
            out += ", ";
        }
        out += std::string(kOrdinals[i]) + " " +
               actionName(withOffer ? best.actionsWithOffer[i] : best.actionsWithoutOffer[i]);
        // The action can change once the offer has been used, and the second one is added only
        // where it differs: "2nd suit (collect once the offer is used)".
        if (withOffer && best.actionsWithOffer[i] != best.actionsWithoutOffer[i]) {
            out += std::string(" (") + actionName(best.actionsWithoutOffer[i]) + " once the offer is used)";
        }
    }
    if (withOffer) {
        out += "; buy back after a lost ";
        std::string which;
        for (size_t i = 0; i < best.buyBack.size(); ++i) {
            if (best.buyBack[i]) {
                which += which.empty() ? "" : ", ";
                which += kOrdinals[i];
            }
        }
        // Completes the phrase begun above: flags set for the first and third guesses give "buy
        // back after a lost 1st, 3rd guess", and no flags give "buy back after a lost guess:
        // never".
        out += which.empty() ? "guess: never" : which + " guess";
    }
    return out;
}

void writeFigures(ReportWriter& w, const GambleFigures& f) {
    w.StartObject();
    w.Key("stake");
    w.Double(f.stake);
    w.Key("gems");
    w.Double(f.gems);
    w.Key("net");
    w.Double(f.net);
    w.EndObject();
}

// The position in the array carries the guess number, first guess first, so collect entries are
// written too and not skipped.
void writeActions(ReportWriter& w, const std::vector<GambleAction>& actions) {
    w.StartArray();
    for (GambleAction a : actions) {
        w.String(actionName(a));
    }
    w.EndArray();
}

}  // namespace

void writeGambleText(std::ostream& out, const GambleReport& report) {
    out << "Double-up gamble: exact expected final stake per coin of the opening stake\n";
    // The gem value is cut to whole coins for display, so 1234.9 shows as 1234, while the JSON
    // form keeps the fraction. The cast needs a value that is not negative and fits 64 bits, which
    // the limits in GambleCommand::run ensure for the command.
    out << "bet " << grouped(static_cast<uint64_t>(report.bet)) << " (gem price of the offer "
        << double_win::recoverGemsForBet(report.bet) << " gem"
        << (double_win::recoverGemsForBet(report.bet) == 1 ? "" : "s")
        << ", x2 or x4 with every won guess); a gem counted as "
        << grouped(static_cast<uint64_t>(report.gemValue)) << " coins\n";
    for (const GambleBand& band : report.bands) {
        out << "\nstake " << grouped(static_cast<uint64_t>(band.stake)) << " (" << band.name << ")\n";
        out << "  chance of a win by guess   ";
        for (const char* o : kOrdinals) {
            out << pad(o, 7);
        }
        out << "\n";
        // The order follows the first index of band.chances, colour then suit. Both labels are as
        // wide as the heading above them, so a changed label needs its spaces adjusted to keep the
        // columns in line.
        const char* kinds[] = {"    colour (x2)              ", "    suit (x4)                "};
        for (int k = 0; k < 2; ++k) {
            out << kinds[k];
            for (double c : band.chances[k]) {
                // Chances are fractions and are shown as whole percents: 0.3 becomes "30 %", and a
                // chance of 0.125 would lose its half percent.
                out << pad(fixed(c * 100, 0) + " %", 7);
            }
            out << "\n";
        }
        out << "  " << pad("strategy", 34) << pad("no offer", 10) << pad("with offer", 12) << pad("gems", 9)
            << "net of gems\n";
        // The gems and net columns come from the figures with the offer only, since gems are spent
        // on nothing but recoveries. Without the offer the net equals the stake column.
        auto row = [&out](const std::string& name, const GambleFigures& without, const GambleFigures& with) {
            out << "  " << pad(name, 34) << pad(fixed(without.stake), 10) << pad(fixed(with.stake), 12)
                << pad(fixed(with.gems, 3), 9) << fixed(with.net) << "\n";
        };
        for (const GambleBand::Row& r : band.rows) {
            row(r.strategy, r.without, r.with);
        }
        // This row joins two separately solved plays, one for each offer setting, so its two stake
        // columns may come from different actions. The two plan lines below show each of them.
        row("best play", band.bestWithout.figures, band.bestWith.figures);
        out << "    best play without the offer: " << plan(band.bestWithout, false) << "\n";
        out << "    best play with the offer:    " << plan(band.bestWith, true) << "\n";
    }
    out << "\n(with offer: the stake bought back once per opening with gems; plain strategies always buy "
           "back)\n";
    out << "\nThe card decision reseeds from the clock's whole seconds, so the second of a guess fixes its "
           "card.\n";
    out << "Suit guesses at a steady pace, over the " << grouped(static_cast<uint64_t>(report.paceSeconds))
        << " starting seconds from " << report.paceStart << ":\n";
    out << "  seconds apart   next suit wins after a win   five suit wins in a row\n";
    // Both chances are fractions turned into percents; the second keeps three decimals because
    // five wins in a row are rare enough to vanish at one.
    for (const GamblePace& p : report.pace) {
        out << "  " << pad(std::to_string(p.gap), 16) << pad(fixed(p.nextSuitWin * 100, 1) + " %", 29)
            << fixed(p.fiveSuitWins * 100, 3) << " %\n";
    }
    // These figures are fixed text for comparison, not taken from the report: a suit chance of 0.3
    // gives 0.3 to the fifth power, 0.00243, for five in a row. A change to the suit chances has
    // to be carried over here by hand.
    out << "  (independent guesses: 30.0 % and 0.243 %)\n";
    out << "Verdict: " << report.verdict << "\n";
}

// Streams the report straight into `out` as one object, with numbers unrounded and chances left as
// fractions, unlike the percents of the text form. Each Key must be followed by exactly one value
// and each Start by its End, or the JSON breaks.
void writeGambleJson(std::ostream& out, const GambleReport& report) {
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    w.StartObject();
    w.Key("bet");
    w.Int(report.bet);
    w.Key("gemPrice");
    w.Int(double_win::recoverGemsForBet(report.bet));
    w.Key("gemValue");
    w.Double(report.gemValue);
    w.Key("bands");
    w.StartArray();
    for (const GambleBand& band : report.bands) {
        w.StartObject();
        w.Key("band");
        w.String(band.name.c_str());
        w.Key("stake");
        w.Int(band.stake);
        // Same order as the first index of band.chances; swapping the names would label colour
        // chances as suit chances without any error.
        const char* keys[] = {"colourChances", "suitChances"};
        for (int k = 0; k < 2; ++k) {
            w.Key(keys[k]);
            w.StartArray();
            for (double c : band.chances[k]) {
                w.Double(c);
            }
            w.EndArray();
        }
        w.Key("strategies");
        w.StartArray();
        for (const GambleBand::Row& r : band.rows) {
            w.StartObject();
            w.Key("name");
            w.String(r.strategy.c_str());
            w.Key("withoutOffer");
            writeFigures(w, r.without);
            w.Key("withOffer");
            writeFigures(w, r.with);
            w.EndObject();
        }
        w.EndArray();
        w.Key("best");
        w.StartObject();
        w.Key("withoutOffer");
        writeFigures(w, band.bestWithout.figures);
        w.Key("withOffer");
        writeFigures(w, band.bestWith.figures);
        // These actions belong to the play solved with no offer at all, to match the withoutOffer
        // figures above. They are not read from bestWith, whose own list covers the guesses after
        // its offer is used.
        w.Key("actionsWithoutOffer");
        writeActions(w, band.bestWithout.actionsWithoutOffer);
        w.Key("actionsWithOffer");
        writeActions(w, band.bestWith.actionsWithOffer);
        w.Key("buyBack");
        w.StartArray();
        // Each flag stands for the guess that was lost, first guess first, and is written even
        // when false so that positions keep their meaning.
        for (bool b : band.bestWith.buyBack) {
            w.Bool(b);
        }
        w.EndArray();
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    w.Key("pace");
    w.StartArray();
    for (const GamblePace& p : report.pace) {
        w.StartObject();
        w.Key("secondsApart");
        w.Int(p.gap);
        w.Key("nextSuitWin");
        w.Double(p.nextSuitWin);
        w.Key("fiveSuitWins");
        w.Double(p.fiveSuitWins);
        w.EndObject();
    }
    w.EndArray();
    w.Key("paysMoreThanItTakes");
    w.Bool(report.paysMoreThanItTakes);
    w.Key("verdict");
    w.String(report.verdict.c_str());
    w.EndObject();
    // The stream wrapper writes directly to `out`, so this newline lands after the closing brace.
    out << '\n';
}

}  // namespace sim
