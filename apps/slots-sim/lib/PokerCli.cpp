/*
 * Defines the poker command line and turns its parsed options into reports. addPokerCommand()
 * binds the options to the fields of one PokerCommand, and after parsing runPokerCommand() checks
 * the shared values and hands over to runReturn(), runHold() or runPlay(). These call the analyser
 * or the hand player and print the result as text or as a single JSON object. Results go to out,
 * while errors and progress go to err, so out stays parseable. The PokerCommand has to stay alive
 * from the binding until the run, because the parser writes straight into it.
 */
#include "PokerCli.h"

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Format.h"
#include "PokerPlay.h"
#include "PokerReturn.h"
#include "SimOptions.h"
#include "game/data/DataCenter.h"
#include "game/poker/PokerRanking.h"

namespace sim {

// Storage the options write into, along with the subcommand pointers that tell which one was
// given. The subcommands share pays, json and workers; this causes no clash because only one of
// them can be given per run.
struct PokerCommand {
    CLI::App* poker = nullptr;
    CLI::App* ret = nullptr;
    CLI::App* hold = nullptr;
    CLI::App* play = nullptr;
    std::string pays;
    bool json = false;
    int workers = 1;
    std::string deal;
    PokerPlayConfig playConfig;
    std::string holdPolicy = "auto";
};

namespace {

// Prints the message and returns exit status 2, so a caller can report and leave in one return
// statement.
int bad(std::ostream& err, const std::string& command, const std::string& message) {
    err << "slots-sim poker " << command << ": error: " << message << '\n';
    return 2;
}

// Joins the pays with commas in array order, the same form that --pays takes, e.g.
// 250,50,20,10,8,5,3,2,1.
std::string payText(const PokerPays& pays) {
    std::string text;
    for (size_t r = 0; r < pays.size(); ++r) {
        text += (r ? "," : "") + std::to_string(pays[r]);
    }
    return text;
}

using Writer = rapidjson::Writer<rapidjson::OStreamWrapper>;

// Writes one key per outcome, in array order. A hand without a rank has its own array slot,
// kPokerNothing, while the name function is asked with kPokerNoRank, so the index is translated
// first.
void writeHands(Writer& w, const std::array<double, kPokerOutcomes>& hands) {
    w.StartObject();
    for (int r = 0; r < kPokerOutcomes; ++r) {
        w.Key(pokerRankName(r == kPokerNothing ? kPokerNoRank : r).c_str());
        w.Double(hands[static_cast<size_t>(r)]);
    }
    w.EndObject();
}

void writePays(Writer& w, const PokerPays& pays) {
    w.StartArray();
    for (int64_t pay : pays) {
        w.Int64(pay);
    }
    w.EndArray();
}

// The number of decimals is passed through the * of the format. Output longer than the buffer
// would be cut, not overrun.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Fills up with spaces on the right and never shortens: longer text comes back whole and pushes
// the next column. The size test also keeps the unsigned subtraction from wrapping.
std::string padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Text counterpart of the key names in writeHands(), with the same translation of the no-rank
// slot.
std::string rankTitle(int outcome) {
    return pokerRankTitle(outcome == kPokerNothing ? kPokerNoRank : outcome);
}

int runReturn(const PokerCommand& c, const PokerPays& pays, std::ostream& out) {
    const auto begin = std::chrono::steady_clock::now();
    // Built after the clock was started, so the reported seconds cover the analyser's setup as
    // well as the pass over the deals.
    const PokerAnalyser analyser(c.workers);
    const PokerReturnReport report = analyser.exactReturn(pays, c.workers);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The JSON branch returns before any text is printed, so out receives one object and a newline
    // and nothing else.
    if (c.json) {
        rapidjson::OStreamWrapper stream(out);
        Writer w(stream);
        w.StartObject();
        w.Key("pays");
        writePays(w, pays);
        w.Key("optimalReturn");
        w.Double(report.optimalReturn);
        w.Key("autoHoldReturn");
        w.Double(report.autoHoldReturn);
        w.Key("optimalHands");
        writeHands(w, report.optimalHands);
        w.Key("autoHoldHands");
        writeHands(w, report.autoHoldHands);
        w.Key("deals");
        w.Uint64(report.deals);
        w.Key("suitClasses");
        w.Uint64(report.suitClasses);
        w.Key("workers");
        w.Int(report.workers);
        w.Key("seconds");
        w.Double(seconds);
        w.EndObject();
        out << '\n';
        return 0;
    }
    // The pays in use are repeated in the heading so that a saved report shows which pay table its
    // return belongs to.
    out << "Jacks or Better, pays " << payText(pays) << " (x the stake: RF,SF,4K,FH,FL,ST,3K,2P,JB)\n";
    out << "Exact over all " << grouped(report.deals) << " deals (" << grouped(report.suitClasses)
        << " suit classes), " << fixed(seconds, 3) << " s on " << report.workers
        << (report.workers == 1 ? " worker\n" : " workers\n");
    out << "Return, best hold:      " << percent(report.optimalReturn) << "  ("
        << fixed(report.optimalReturn, 9) << ")\n";
    out << "Return, automatic hold: " << percent(report.autoHoldReturn) << "  ("
        << fixed(report.autoHoldReturn, 9) << ")\n\n";
    // The widths 18 and 16 are used again for the rows below; change both places together or the
    // columns drift apart. A chance with 10 decimals takes 12 characters, which leaves 4 spaces
    // before the next column.
    out << padded("Final hand", 18) << padded("best hold", 16) << "automatic hold\n";
    for (int r = 0; r < kPokerOutcomes; ++r) {
        out << padded(rankTitle(r), 18) << padded(fixed(report.optimalHands[static_cast<size_t>(r)], 10), 16)
            << fixed(report.autoHoldHands[static_cast<size_t>(r)], 10) << '\n';
    }
    return 0;
}

// Reads the deal word by word, refuses anything but five different valid cards, then lists the
// holds in the order the analyser returns them.
int runHold(const PokerCommand& c, const PokerPays& pays, std::ostream& out, std::ostream& err) {
    std::istringstream in(c.deal);
    PokerHand deal{};
    int n = 0;
    for (std::string word; in >> word;) {
        // Tested before parsing, because a sixth card would be written past the end of the hand.
        if (n == kHandSize) {
            return bad(err, "hold", "a deal is five cards (got more in \"" + c.deal + "\")");
        }
        if (!parsePokerCard(word, deal[static_cast<size_t>(n)])) {
            return bad(err, "hold",
                       "\"" + word + "\" is not a card: a number A 2-10 J Q K and a suit S H C D, e.g. 10H");
        }
        // Compares the new card with the ones already accepted. n is raised only after this loop,
        // so the card is not compared with itself.
        for (int k = 0; k < n; ++k) {
            if (deal[static_cast<size_t>(k)].sameCard(deal[static_cast<size_t>(n)])) {
                return bad(err, "hold", "the card " + word + " is dealt twice");
            }
        }
        ++n;
    }
    // Catches short deals, including an empty string, which leaves the loop with n = 0.
    if (n != kHandSize) {
        return bad(err, "hold",
                   "a deal is five cards, e.g. \"AH KH QH JH 9S\" (got " + std::to_string(n) + ")");
    }
    const PokerAnalyser analyser(c.workers);
    const std::vector<PokerHoldValue> values = analyser.holds(deal, pays);
    // Bit p of the mask stands for the card at position p of the deal as typed. For AH KH QH JH
    // 9S, mask 5 has bits 0 and 2 set and names the first and third cards. Mask 0 holds nothing
    // and gets its own wording instead of an empty text.
    auto heldText = [&deal](unsigned mask) {
        std::string text;
        for (int p = 0; p < kHandSize; ++p) {
            if (mask & (1u << p)) {
                text += (text.empty() ? "" : " ") + pokerCardText(deal[static_cast<size_t>(p)]);
            }
        }
        return text.empty() ? std::string("(draw five)") : text;
    };
    if (c.json) {
        rapidjson::OStreamWrapper stream(out);
        Writer w(stream);
        w.StartObject();
        w.Key("pays");
        writePays(w, pays);
        w.Key("holds");
        w.StartArray();
        for (const PokerHoldValue& v : values) {
            w.StartObject();
            w.Key("hold");
            w.String(heldText(v.mask).c_str());
            w.Key("mask");
            // The raw mask is written beside the text so that a reader can match holds by position
            // without parsing card names.
            w.Uint(v.mask);
            w.Key("expected");
            w.Double(v.expected);
            w.Key("automatic");
            w.Bool(v.automatic);
            w.Key("hands");
            writeHands(w, v.chances);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        out << '\n';
        return 0;
    }
    out << "Deal " << c.deal << ", pays " << payText(pays)
        << ": the expected pay (x the stake) of every hold\n";
    for (const PokerHoldValue& v : values) {
        // Only the automatic hold's row is padded, to set its marker apart; the other rows end
        // right after the cards.
        out << fixed(v.expected, 6) << "  "
            << (v.automatic ? padded(heldText(v.mask), 22) + "  <- the table's automatic hold"
                            : heldText(v.mask))
            << '\n';
    }
    return 0;
}

// Checks the play options, completes a copy of the bound configuration and prints the report. The
// copy is needed because the command is const here, while workers, bestHold and analyser are still
// to be filled in.
int runPlay(const PokerCommand& c, std::ostream& out, std::ostream& err, bool progress) {
    PokerPlayConfig config = c.playConfig;
    if (config.hands < 1 || config.hands > 4000000000LL) {
        return bad(err, "play",
                   "hands must be from 1 to 4000000000 (got " + std::to_string(config.hands) + ")");
    }
    if (c.workers < 1 || c.workers > kMaxWorkers) {
        return bad(err, "play", "workers must be from 1 to " + std::to_string(kMaxWorkers));
    }
    if (config.gambles < 0 || config.gambles > 60) {
        return bad(err, "play", "gambles must be from 0 to 60 (got " + std::to_string(config.gambles) + ")");
    }
    // The index selects an entry of the bet ladder, so the last valid value is one below
    // kBetCount.
    if (config.betIndex < 0 || config.betIndex >= DataCenter::kBetCount) {
        return bad(err, "play", "bet index must be from 0 to " + std::to_string(DataCenter::kBetCount - 1));
    }
    // The policy is bound as free text, so other words are refused here. After this check,
    // comparing with "best" is enough to tell the two policies apart.
    if (c.holdPolicy != "auto" && c.holdPolicy != "best") {
        return bad(err, "play", "hold must be auto or best (got " + c.holdPolicy + ")");
    }
    config.workers = c.workers;
    config.bestHold = c.holdPolicy == "best";
    // Owns the analyser while config carries only a raw pointer to it, so it has to be declared
    // outside the if and outlive playPokerHands(). The automatic hold needs no analyser, and the
    // cost of building one is then skipped.
    std::unique_ptr<PokerAnalyser> analyser;
    if (config.bestHold) {
        analyser = std::make_unique<PokerAnalyser>(c.workers);
        config.analyser = analyser.get();
    }
    // Starts at -1 so that 0 % is also shown. The callback runs on the watcher thread and, once
    // that is joined, a last time on this thread; the calls never overlap, so the variable needs
    // no lock.
    int lastShown = -1;
    const PokerPlayReport report = playPokerHands(
        config, progress ? std::function<void(uint64_t, uint64_t)>([&](uint64_t done, uint64_t total) {
            // Whole percent, rounded down, so 100 appears only when done has reached total. A
            // total of 0 counts as finished, which avoids dividing by zero.
            const int share = total ? static_cast<int>(100 * done / total) : 100;
            // The callback comes several times a second, but a line is written only when the
            // percentage changes. This also makes the closing newline appear once.
            if (share != lastShown) {
                lastShown = share;
                // The carriage return moves back to the line start, so each percentage overwrites
                // the one before.
                err << "\rslots-sim poker play: " << share << " % of " << grouped(total) << " hands"
                    << std::flush;
                if (done >= total) {
                    err << '\n';
                }
            }
        })
                         : std::function<void(uint64_t, uint64_t)>{});
    if (c.json) {
        rapidjson::OStreamWrapper stream(out);
        Writer w(stream);
        w.StartObject();
        w.Key("hands");
        w.Int64(report.hands);
        w.Key("stake");
        w.Int64(report.stake);
        w.Key("hold");
        w.String(c.holdPolicy.c_str());
        w.Key("gambles");
        w.Int(config.gambles);
        w.Key("return");
        w.Double(report.meanReturn);
        w.Key("return99");
        w.StartArray();
        // Lower and upper end of the interval as a pair: a mean of 0.95 with half width 0.02 gives
        // 0.93 and 0.97. The ends are not clipped, so few hands can put the lower one below 0.
        w.Double(report.meanReturn - report.halfWidth99);
        w.Double(report.meanReturn + report.halfWidth99);
        w.EndArray();
        w.Key("drawReturn");
        w.Double(report.drawReturn);
        w.Key("drawReturn99");
        w.StartArray();
        w.Double(report.drawReturn - report.drawHalfWidth99);
        w.Double(report.drawReturn + report.drawHalfWidth99);
        w.EndArray();
        w.Key("finalHands");
        w.StartObject();
        for (int r = 0; r < kPokerOutcomes; ++r) {
            w.Key(pokerRankName(r == kPokerNothing ? kPokerNoRank : r).c_str());
            w.Int64(report.finalHands[static_cast<size_t>(r)]);
        }
        w.EndObject();
        w.Key("doubleUps");
        w.StartObject();
        // Each double-up played ends as won, tied or lost, so the three counts below add up to
        // this one.
        w.Key("played");
        w.Int64(report.gamblesPlayed);
        w.Key("won");
        w.Int64(report.gamblesWon);
        w.Key("tied");
        w.Int64(report.gamblesTied);
        w.Key("lost");
        w.Int64(report.gamblesLost);
        w.EndObject();
        w.EndObject();
        out << '\n';
        return 0;
    }
    out << "Jacks or Better as played: " << grouped(static_cast<uint64_t>(report.hands)) << " hands of "
        << grouped(static_cast<uint64_t>(report.stake)) << " coins, " << c.holdPolicy << " hold, up to "
        << config.gambles << " double-up" << (config.gambles == 1 ? "" : "s") << " a win\n";
    out << "Return with the double-up: " << percent(report.meanReturn) << "  (99 % interval "
        << percent(report.meanReturn - report.halfWidth99) << " to "
        << percent(report.meanReturn + report.halfWidth99) << ")\n";
    out << "Return of the draw alone:  " << percent(report.drawReturn) << "  (99 % interval "
        << percent(report.drawReturn - report.drawHalfWidth99) << " to "
        << percent(report.drawReturn + report.drawHalfWidth99) << ")\n";
    out << "Double-ups: " << grouped(static_cast<uint64_t>(report.gamblesPlayed)) << " played, "
        << grouped(static_cast<uint64_t>(report.gamblesWon)) << " won, "
        << grouped(static_cast<uint64_t>(report.gamblesTied)) << " tied, "
        << grouped(static_cast<uint64_t>(report.gamblesLost)) << " lost\n";
    return 0;
}

}  // namespace

// Creates the command on the heap and binds the options to its fields. The parser keeps references
// to those fields and not the shared pointer, so the caller must hold the returned pointer until
// parsing is over.
std::shared_ptr<PokerCommand> addPokerCommand(CLI::App& app) {
    auto c = std::make_shared<PokerCommand>();
    c->poker = app.add_subcommand("poker",
                                  "Jacks or Better: the exact return of a pay table, the holds of a deal, "
                                  "and hands played as a player meets them");
    // Exactly one of return, hold and play must follow, which runPokerCommand() relies on when it
    // picks the function to run.
    c->poker->require_subcommand(1);
    // The pays text stays empty when the option is absent; runPokerCommand() then keeps the
    // table's own pays.
    auto addPays = [&c](CLI::App* sub) {
        sub->add_option("--pays", c->pays,
                        "Pays per rank, x the stake: RF,SF,4K,FH,FL,ST,3K,2P,JB (default: the table's "
                        "250,50,20,10,8,5,3,2,1)");
    };
    c->ret = c->poker->add_subcommand(
        "return",
        "The exact return over all 2,598,960 deals under the best hold and the table's automatic hold");
    addPays(c->ret);
    c->ret->add_flag("--json", c->json, "One JSON object with full precision");
    // The default shown in the help is read from the field when this line runs, so a default must
    // be set before its option is added.
    c->ret->add_option("--workers", c->workers, "Threads")->capture_default_str();
    // This subcommand has no --workers option, so its analyser is built with the initial value of
    // 1.
    c->hold = c->poker->add_subcommand("hold", "The expected pay of all 32 holds of one deal, best first");
    c->hold->add_option("deal", c->deal, "Five cards, e.g. \"AH KH QH JH 9S\"")->required();
    addPays(c->hold);
    c->hold->add_flag("--json", c->json, "One JSON object");
    // There is no --pays here either: the hands are paid by the game's own table, and the best
    // hold is chosen with tablePokerPays().
    c->play = c->poker->add_subcommand(
        "play", "Hands played on the table's rules with the double-up: the return with its 99 % interval");
    c->play->add_option("--hands", c->playConfig.hands, "Hands to play")->capture_default_str();
    c->play->add_option("--workers", c->workers, "Independent players in parallel (results depend on it)")
        ->capture_default_str();
    c->play->add_option("--hold", c->holdPolicy, "auto (the table's automatic hold) or best")
        ->capture_default_str();
    c->play->add_option("--gambles", c->playConfig.gambles, "Double-ups of a win while they keep winning")
        ->capture_default_str();
    c->play->add_option("--bet-index", c->playConfig.betIndex, "Bet ladder index")->capture_default_str();
    c->play->add_option("--start", c->playConfig.start, "Clock of the first player (epoch seconds)")
        ->capture_default_str();
    c->play->add_flag("--json", c->json, "One JSON object");
    return c;
}

// The null test makes a PokerCommand that was never attached to an app count as not given.
bool pokerCommandParsed(const PokerCommand& command) {
    return command.poker && command.poker->parsed();
}

// Call it only after a successful parse that selected the poker command; the subcommand pointers
// are used without a null test.
int runPokerCommand(const PokerCommand& c, std::ostream& out, std::ostream& err, bool progress) {
    if (c.workers < 1 || c.workers > kMaxWorkers) {
        return bad(err, c.ret->parsed() ? "return" : (c.hold->parsed() ? "hold" : "play"),
                   "workers must be from 1 to " + std::to_string(kMaxWorkers) + " (got " +
                       std::to_string(c.workers) + ")");
    }
    // Leaves before the pays are read, since play does not accept any.
    if (c.play->parsed()) {
        return runPlay(c, out, err, progress);
    }
    // Starts from the table's pays, which a given --pays text then replaces. Text that does not
    // parse ends with status 2 before any analysis begins.
    PokerPays pays = tablePokerPays();
    std::string error;
    const std::string name = c.ret->parsed() ? "return" : "hold";
    if (!c.pays.empty() && !parsePokerPays(c.pays, pays, error)) {
        return bad(err, name, error);
    }
    return c.ret->parsed() ? runReturn(c, pays, out) : runHold(c, pays, out, err);
}

}  // namespace sim
