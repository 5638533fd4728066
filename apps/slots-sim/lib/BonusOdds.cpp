/*
 * Works out what the bonus games pay for a given total bet, as a distribution of amounts and of
 * levels reached, and writes it as text or JSON. bonusFigures ties it together: it takes the
 * weights from an exact calculation where there is one and otherwise from many games played by a
 * random player. summarise then turns the weights into probabilities and fills in mean, spread and
 * interval, and the writers read only those finished figures. A simulation installs its own manual
 * clock in the engine while it runs and removes it at the end.
 */
#include "BonusOdds.h"

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "Format.h"
#include "engine/core/Clock.h"
#include "game/bonus/BonusChoice.h"
#include "game/bonus/FindTwoKindGame.h"
#include "game/bonus/GuessAnimalGame.h"
#include "game/bonus/GuessPokerGame.h"
#include "game/bonus/PharaohGame.h"
#include "game/bonus/PickGrapeGame.h"
#include "game/bonus/SleepingTreasureGame.h"

namespace sim {

namespace {

// A uniform pick below n for the player.
int pickBelow(engine::Rand48& player, int n) {
    // n must be above zero, being the divisor.
    return static_cast<int>(player.next() % n);
}

// The level's pair values and their chances: cards are turned in a uniformly random order
// (whatever the player picks, the shuffle makes it so) until a value shows a second time.
std::map<int, double> pairChances(const std::vector<int>& values) {
    // Cards of equal value are interchangeable, so the search branches over distinct values with
    // their counts, which keeps it far smaller than one over single cards.
    std::vector<int> groupValue;
    std::vector<int> groupCount;
    for (int v : values) {
        const auto it = std::find(groupValue.begin(), groupValue.end(), v);
        if (it == groupValue.end()) {
            groupValue.push_back(v);
            groupCount.push_back(1);
        } else {
            ++groupCount[static_cast<std::size_t>(it - groupValue.begin())];
        }
    }
    // Values held only once can never pair and get no entry. For the cards 5, 5, 5, 7, 7 the
    // result is 0.7 for a pair of 5 and 0.3 for a pair of 7.
    std::map<int, double> chances;
    std::vector<bool> seen(groupValue.size(), false);
    // remaining is the number of cards still face down and p the chance of the turns so far. Each
    // deeper call marks one more value as seen, so the depth is bounded by the number of distinct
    // values.
    const std::function<void(int, double)> turn = [&](int remaining, double p) {
        for (std::size_t g = 0; g < groupValue.size(); ++g) {
            const int left = groupCount[g] - (seen[g] ? 1 : 0);
            if (left <= 0) {
                continue;
            }
            // With three 5s and two 7s, a first 5 has chance 3/5 and a second one right after it
            // 2/4, which adds 0.3 to the pair of 5.
            const double q = p * left / remaining;
            if (seen[g]) {
                chances[groupValue[g]] += q;
            } else {
                // The mark is taken back after the call, so that the next value in the loop starts
                // from the same state.
                seen[g] = true;
                turn(remaining - 1, q);
                seen[g] = false;
            }
        }
    };
    turn(static_cast<int>(values.size()), 1.0);
    return chances;
}

// Two win-table games: each try is right with chance one half, up to eight rows.
BonusDistribution ladderExact(int rows, const std::function<int(int)>& payFor) {
    // A game ends at the first wrong try, so n right tries have chance 0.5^(n+1), and the full
    // climb keeps what is left. With three rows: 1/2, 1/4, 1/8 and 1/8, which add up to 1.
    BonusDistribution d;
    double reach = 1.0;
    for (int rights = 0; rights < rows; ++rights) {
        d.add(payFor(rights), rights, reach * 0.5);
        reach *= 0.5;
    }
    d.add(payFor(rows), rows, reach);
    return d;
}

BonusDistribution simulate(const std::string& layer, const BonusOptions& options) {
    engine::ManualClock clock(static_cast<double>(options.start));
    // The games' draws follow the engine's clock, so it is replaced by one that starts at
    // options.start and moves only when told to. Together with the seed, this ties the run to its
    // options and not to the time of day.
    engine::setClock(&clock);
    engine::Rand48 player;
    player.seed(static_cast<long>(options.seed));
    std::unordered_map<int64_t, uint64_t> pays;
    uint64_t levels[16] = {};
    // Resolved once here, so the layer name is not compared again for each game.
    const BonusKind kind = bonusKindOf(layer);
    for (uint64_t i = 0; i < options.games; ++i) {
        int level = 0;
        ++pays[playBonusGame(kind, options.totalBet, player, &level, &clock)];
        // The array has 16 slots, so a level above 15 is counted in the last one.
        ++levels[std::clamp(level, 0, 15)];
        if (options.onProgress && (i + 1) % 65536 == 0) {
            options.onProgress(i + 1, options.games);
        }
        // A game and the spins around it take about a minute: every game reseeds anew.
        clock.advance(61.0);
    }
    // The clock is a local object, so the engine must let go of it before this function returns.
    engine::setClock(nullptr);
    if (options.onProgress) {
        options.onProgress(options.games, options.games);
    }
    BonusDistribution d;
    // These are plain counts, not chances. summarise divides them by their total.
    for (const auto& [pay, count] : pays) {
        d.pays[pay] = static_cast<double>(count);
    }
    for (int level = 0; level < 16; ++level) {
        if (levels[level] > 0) {
            d.levels[level] = static_cast<double>(levels[level]);
        }
    }
    return d;
}

// Every game adds the same weight to the pays and to the levels, so one total scales both. For
// exact figures the total is already about 1, and the division only spreads out a tail that was
// cut off.
void summarise(BonusFigures& f) {
    double total = 0.0;
    for (const auto& [pay, w] : f.distribution.pays) {
        total += w;
    }
    double mean = 0.0;
    double square = 0.0;
    // Pays are measured in total bets. Without a positive bet the raw amounts are used, which
    // avoids dividing by zero.
    const double t = f.totalBet > 0 ? f.totalBet : 1.0;
    for (auto& [pay, w] : f.distribution.pays) {
        // w refers into the map, so the distribution itself is rescaled. Pays of 0 with weight 3
        // and 200 with weight 1 at a bet of 100 become 0.75 and 0.25, giving mean 0.5 and sd
        // sqrt(1 - 0.25) = 0.866.
        w /= total;
        const double x = static_cast<double>(pay) / t;
        mean += w * x;
        square += w * x * x;
    }
    for (auto& [level, w] : f.distribution.levels) {
        w /= total;
    }
    f.mean = mean;
    // Rounding can push the variance just below zero when nearly all pays are equal, and the root
    // would then be NaN.
    f.sd = std::sqrt(std::max(0.0, square - mean * mean));
    if (f.exact) {
        // Nothing was sampled, so the interval shrinks to the mean.
        f.low99 = f.high99 = mean;
    } else {
        // The sample's sd with n - 1, and the normal quantile of 99.5 %.
        const double n = static_cast<double>(f.games);
        const double sampleSd = n > 1 ? f.sd * std::sqrt(n / (n - 1)) : 0.0;
        // With an sd of 2 and a million games the half width is 2.576 x 2 / 1000, about 0.005
        // total bets. A single game has no spread to estimate, and its interval is the mean alone.
        const double half = 2.5758293035489004 * sampleSd / std::sqrt(n);
        f.low99 = mean - half;
        f.high99 = mean + half;
    }
}

// The most frequent amounts, most frequent first.
std::vector<std::pair<int64_t, double>> topPays(const BonusFigures& f, std::size_t count) {
    std::vector<std::pair<int64_t, double>> pays(f.distribution.pays.begin(), f.distribution.pays.end());
    // The sort is stable, so equally frequent amounts stay in the order in which the distribution
    // lists them.
    std::stable_sort(pays.begin(), pays.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (pays.size() > count) {
        pays.resize(count);
    }
    return pays;
}

// Shared by both writers, so text and JSON list the same amounts.
constexpr std::size_t kTopPays = 10;

}  // namespace

// An empty name selects all layers, a short name one or two, and a full layer name itself. An
// unknown name gives an empty list, which the caller has to check for.
std::vector<std::string> bonusLayersNamed(const std::string& game) {
    using namespace bonus_choice;
    static const std::map<std::string, std::vector<std::string>> shortNames = {
        {"find-two-kind", {kFindTwoKind, kTwoSame}},
        {"two-same", {kTwoSame}},
        {"pharaoh", {kPharaoh}},
        {"missing-camel", {kGuessPoker}},
        {"guess-poker", {kGuessPoker}},
        {"pick-grape", {kPickGrape}},
        {"sleeping-treasure", {kSleepingTreasure}},
        {"guess-animal", {kGuessAnimal}},
    };
    if (game.empty()) {
        return allLayers();
    }
    if (const auto it = shortNames.find(game); it != shortNames.end()) {
        return it->second;
    }
    const std::vector<std::string>& all = allLayers();
    if (std::find(all.begin(), all.end(), game) != all.end()) {
        return {game};
    }
    return {};
}

BonusDistribution findTwoKindExact(int totalBet) {
    BonusDistribution d;
    double reach = 1.0;
    // reach is the chance that the game gets to this level. If level 1 leads on with chance 0.2, a
    // pair with chance 0.5 on level 2 counts for 0.1.
    for (int level = 1; level <= FindTwoKindGame::kLevels && reach > 0.0; ++level) {
        const int n = FindTwoKindGame::kCardCounts[level - 1];
        std::vector<int> values(static_cast<std::size_t>(n));
        FindTwoKindGame::initLevelValue(level, totalBet, values.data(), n);
        double onward = 0.0;
        for (const auto& [value, p] : pairChances(values)) {
            // Below the last level a pair of kHigher pays nothing itself and only feeds the chance
            // of going on. Other pairs end the game and pay their value.
            if (value == FindTwoKindGame::kHigher && level < FindTwoKindGame::kLevels) {
                onward += p;
            } else {
                d.add(value, level, reach * p);
            }
        }
        reach *= onward;
    }
    return d;
}

BonusDistribution pharaohExact(int totalBet) {
    BonusDistribution d;
    PharaohGame game(totalBet);
    double reach = 1.0;
    int win = totalBet;
    // The chance of reaching level L falls faster than 1 / (L - 1)!; far below a double's
    // precision of the total by level 40.
    for (int level = 1; level <= 40 && reach > 0.0; ++level) {
        // The chance of a treasure is found by trying each remainder below the level's modulus
        // once, so it follows the game's own rule without sampling.
        const long m = PharaohGame::drawModulus(level);
        long treasures = 0;
        for (long r = 0; r < m; ++r) {
            treasures += PharaohGame::isTreasure(level, r) ? 1 : 0;
        }
        const double p = static_cast<double>(treasures) / static_cast<double>(m);
        // A level that cannot fail ends no game, so it gets no entry.
        if (p < 1.0) {
            d.add(win, level, reach * (1.0 - p));
        }
        reach *= p;
        // The pay doubles with each level: 100, 200, 400. It stops at INT32_MAX, since doubling a
        // larger value than half of that would overflow.
        win = win > INT32_MAX / 2 ? INT32_MAX : win * 2;
    }
    return d;
}

BonusDistribution sleepingTreasureExact(int totalBet) {
    const SleepingTreasureGame game(totalBet);
    // No right try pays the consolation, otherwise the value of the last row climbed counts. Three
    // right tries followed by a wrong one have chance 1/16 and pay rowValue(3).
    return ladderExact(SleepingTreasureGame::kRows, [&game](int rights) {
        return rights > 0 ? game.rowValue(rights) : game.consolation();
    });
}

BonusDistribution guessAnimalExact(int totalBet) {
    const GuessAnimalGame game(totalBet);
    return ladderExact(GuessAnimalGame::kRows, [&game](int rights) {
        return rights > 0 ? game.rowValue(rights) : game.consolation();
    });
}

// Two layers share the FindTwoKind rules. A name that matches nothing gives None, for which
// playBonusGame plays nothing and returns 0.
BonusKind bonusKindOf(const std::string& layer) {
    using namespace bonus_choice;
    if (layer == kFindTwoKind || layer == kTwoSame) {
        return BonusKind::FindTwoKind;
    }
    if (layer == kPharaoh) {
        return BonusKind::Pharaoh;
    }
    if (layer == kGuessPoker) {
        return BonusKind::GuessPoker;
    }
    if (layer == kPickGrape) {
        return BonusKind::PickGrape;
    }
    if (layer == kSleepingTreasure) {
        return BonusKind::SleepingTreasure;
    }
    if (layer == kGuessAnimal) {
        return BonusKind::GuessAnimal;
    }
    return BonusKind::None;
}

int playBonusGame(const std::string& layer, int totalBet, engine::Rand48& player, int* level,
                  engine::ManualClock* clock) {
    return playBonusGame(bonusKindOf(layer), totalBet, player, level, clock);
}

// Plays one game to its end with random picks and returns the win. level may be null; otherwise it
// receives the level reached, or the rows climbed in the two ladder games. clock may be null too,
// and then no time passes between steps. For time to have an effect it must be the clock the
// engine reads, as simulate arranges.
int playBonusGame(BonusKind kind, int totalBet, engine::Rand48& player, int* level,
                  engine::ManualClock* clock) {
    // The time the screen takes between two reseeds, with the player's own pace on top: the
    // reseeded draws follow the clock, so they must see the seconds a player would.
    const auto pass = [clock, &player](double screen) {
        if (clock) {
            // A step takes the screen's time plus 0.5 s and up to 1.999 s of thinking, so
            // pass(0.4) moves the clock by 0.9 to 2.899 s. The thinking time uses the player's
            // generator, so the same seed gives other picks with a clock than without.
            clock->advance(screen + 0.5 + static_cast<double>(player.next() % 2000) / 1000.0);
        }
    };
    int reached = 0;
    int win = 0;
    if (kind == BonusKind::FindTwoKind) {
        FindTwoKindGame game;
        game.startLevel(totalBet);
        while (!game.over()) {
            // A pair that leads on needs a fresh level before the next card is turned. The loop
            // goes on until the game says it is over.
            if (game.advances()) {
                pass(4.0);  // the pulses of the pair
                game.startLevel(totalBet);
            }
            // An ignored pick costs no time, and the loop just draws another one.
            if (game.turn(pickBelow(player, game.cardCount())) != FindTwoKindGame::Turn::Ignored) {
                pass(0.4);
            }
        }
        reached = game.level();
        win = game.win();
    } else if (kind == BonusKind::Pharaoh) {
        PharaohGame game(totalBet);
        // A box that lets the player go on opens the next level, and the first one that does not
        // ends the loop, leaving level where the game stopped.
        while (game.openBox()) {
            pass(1.2);  // the box opens
            game.nextLevel();
        }
        reached = game.level();
        win = game.win();
    } else if (kind == BonusKind::GuessPoker) {
        GuessPokerGame game(totalBet);
        do {
            game.startLevel();
            game.cover();
            game.startShuffle();
            // The work is in the condition: each call makes one change, until the last one is
            // reported.
            while (!game.changeCard().last) {
            }
            const int n = static_cast<int>(game.cards().size());
            // The game keeps the count, so a pick it does not count is simply drawn again.
            while (game.picks() < GuessPokerGame::kPicks) {
                game.pick(pickBelow(player, n));
            }
            game.reveal();
            // Read before showNext in the loop condition, which decides whether another round
            // follows.
            reached = game.level();
            // More swaps take longer to watch: 20 of them make 9 + 2 = 11 s before the player's
            // own pace is added.
            pass(9.0 + 0.1 * game.row().swaps);  // cover, shuffle, reveal, next round
        } while (game.showNext());
        win = game.win();
    } else if (kind == BonusKind::PickGrape) {
        PickGrapeGame game(totalBet);
        do {
            game.startLevel();
            // This game and the two after it never call pass, so the clock stands still while they
            // are played and simulate moves it on between games.
            while (!game.levelDone()) {
                game.pick(pickBelow(player, game.bunchCount()));
            }
            reached = game.level();
        } while (game.flipOthers() && game.showNext());
        win = game.win();
    } else if (kind == BonusKind::SleepingTreasure) {
        SleepingTreasureGame game(totalBet);
        while (!game.over()) {
            // The order within a round matters: the answer is drawn, the game is set to waiting,
            // and only then is the choice made and resolved.
            game.randKey();
            game.setStatus(TREASURE_WAITING);
            game.choose(pickBelow(player, 2));
            game.showResult();
        }
        // Counts right tries, the same measure ladderExact uses for its levels, so played and
        // calculated results can be compared.
        reached = game.rightKeys();
        win = game.win();
    } else if (kind == BonusKind::GuessAnimal) {
        GuessAnimalGame game(totalBet);
        while (!game.over()) {
            game.randAnimal();
            game.setStatus(ANIMAL_WAITING);
            game.guess(pickBelow(player, 2));
            game.showResult();
        }
        reached = game.rightGuesses();
        win = game.win();
    }
    if (level) {
        *level = reached;
    }
    return win;
}

BonusFigures bonusFigures(const std::string& layer, const BonusOptions& options) {
    using namespace bonus_choice;
    BonusFigures f;
    f.layer = layer;
    f.totalBet = options.totalBet;
    // This flag has to agree with the branches below. A new layer without an exact function must
    // be excluded here as well, or summarise would give its simulated mean an interval of no
    // width.
    f.exact = layer != kGuessPoker && layer != kPickGrape;
    // Every game hides what the player picks among behind a shuffle or a draw, except the
    // shell game: its cards are shown before the rocks cover them, so a player who follows a
    // camel's rock through the swaps does better than the random picker figured here.
    f.dependsOnPicks = layer == kGuessPoker;
    if (layer == kFindTwoKind || layer == kTwoSame) {
        f.distribution = findTwoKindExact(options.totalBet);
    } else if (layer == kPharaoh) {
        f.distribution = pharaohExact(options.totalBet);
    } else if (layer == kSleepingTreasure) {
        f.distribution = sleepingTreasureExact(options.totalBet);
    } else if (layer == kGuessAnimal) {
        f.distribution = guessAnimalExact(options.totalBet);
    } else {
        // Only simulated figures carry a number of games, which summarise needs for the interval.
        f.games = options.games;
        f.distribution = simulate(layer, options);
    }
    summarise(f);
    return f;
}

void writeBonusText(std::ostream& out, const std::vector<BonusFigures>& figures) {
    // Reused for each formatted piece. snprintf cuts off what does not fit instead of writing past
    // the end.
    char line[256];
    for (const BonusFigures& f : figures) {
        out << bonus_choice::playerName(f.layer) << " (" << f.layer << ", total bet "
            << grouped(static_cast<uint64_t>(f.totalBet)) << ")\n";
        if (f.exact) {
            std::snprintf(line, sizeof line,
                          "  mean %.6f x total bet, sd %.6f (exact; the outcome does not depend on the "
                          "player's picks)\n",
                          f.mean, f.sd);
        } else {
            std::snprintf(
                line, sizeof line,
                "  mean %.6f x total bet, sd %.6f (%s games simulated; 99 %% interval %.6f to %.6f)\n",
                f.mean, f.sd, grouped(f.games).c_str(), f.low99, f.high99);
        }
        out << line;
        if (!f.exact) {
            out << (f.dependsOnPicks ? "  a player who follows a camel's rock through the swaps does better\n"
                                     : "  the outcome does not depend on the player's picks\n");
        }
        const bool ladder =
            f.layer == bonus_choice::kSleepingTreasure || f.layer == bonus_choice::kGuessAnimal;
        out << (ladder ? "  rows climbed:" : "  level reached:");
        // Levels in order until all but a millionth is told; the rest as one figure.
        double told = 0.0;
        // When the chances halve from level to level, 20 levels leave 2^-20, just under a
        // millionth, so the next one is printed as the closing "and above" figure.
        for (const auto& [level, p] : f.distribution.levels) {
            if (p <= 0.0) {
                continue;
            }
            if (told > 1.0 - 1e-6) {
                std::snprintf(line, sizeof line, "  %d and above %.3g %%", level, (1.0 - told) * 100.0);
                out << line;
                break;
            }
            std::snprintf(line, sizeof line, "  %d %s", level, percent(p, 3).c_str());
            out << line;
            told += p;
        }
        out << "\n  most frequent pays:\n";
        for (const auto& [pay, p] : topPays(f, kTopPays)) {
            std::snprintf(
                line, sizeof line, "    %14s  (%8.3f x)  %s\n", grouped(static_cast<uint64_t>(pay)).c_str(),
                f.totalBet > 0 ? static_cast<double>(pay) / f.totalBet : 0.0, percent(p, 4).c_str());
            out << line;
        }
    }
}

void writeBonusJson(std::ostream& out, const std::vector<BonusFigures>& figures) {
    rapidjson::OStreamWrapper stream(out);
    rapidjson::Writer<rapidjson::OStreamWrapper> w(stream);
    w.StartObject();
    w.Key("games");
    w.StartArray();
    for (const BonusFigures& f : figures) {
        w.StartObject();
        w.Key("layer");
        w.String(f.layer.c_str());
        w.Key("name");
        w.String(bonus_choice::playerName(f.layer).c_str());
        w.Key("totalBet");
        w.Int(f.totalBet);
        w.Key("mean");
        w.Double(f.mean);
        w.Key("sd");
        w.Double(f.sd);
        w.Key("exact");
        w.Bool(f.exact);
        w.Key("dependsOnPicks");
        w.Bool(f.dependsOnPicks);
        // These two keys are left out for exact figures, so a reader of the JSON should look at
        // exact first.
        if (!f.exact) {
            w.Key("simulatedGames");
            w.Uint64(f.games);
            w.Key("interval99");
            w.StartArray();
            w.Double(f.low99);
            w.Double(f.high99);
            w.EndArray();
        }
        w.Key("levels");
        w.StartObject();
        // Unlike the text, this lists each level with a chance above zero and does not merge the
        // tail.
        for (const auto& [level, p] : f.distribution.levels) {
            if (p <= 0.0) {
                continue;
            }
            w.Key(std::to_string(level).c_str());
            w.Double(p);
        }
        w.EndObject();
        w.Key("pays");
        w.StartArray();
        // Only the most frequent amounts are written, so these probabilities can add up to less
        // than 1.
        for (const auto& [pay, p] : topPays(f, kTopPays)) {
            w.StartObject();
            w.Key("amount");
            w.Int64(pay);
            w.Key("probability");
            w.Double(p);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    // The writer puts its output straight into out, so the newline follows the finished document.
    out << '\n';
}

}  // namespace sim
