/*
 * Works out average prizes by weighing reward tables with their chances, then prints them as text
 * or JSON. computeRewards fills one RewardsReport in three separate parts: wheel means per kind of
 * player, roller means per level, and a day-by-day faucet that reuses the roller mean. Both
 * writers only read that report, so the two formats start from the same unrounded numbers.
 * computeRewards does not check its config, so checkRewardsConfig has to pass first.
 */
#include "Rewards.h"

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "Format.h"
#include "game/data/DataCenter.h"
#include "game/rewards/DailyBonusRules.h"
#include "game/rewards/LuckyWheelRules.h"
#include "game/rewards/MissionRules.h"
#include "game/rewards/RollerRules.h"

namespace sim {

namespace {

// Coins and gems are both divided by the number of all segments in reach, so a coin segment counts
// as zero gems and the other way round. Four segments of 100 coins, 300 coins, 2 gems and 6 gems
// give 100 coins and 2 gems.
RewardAmounts wheelSpin(const lucky_wheel::Wheel& wheel, int buyTimes, int gemsAfterPaying) {
    // Every segment in reach is equally likely (the draw is repeated over the others).
    RewardAmounts sum;
    int allowed = 0;
    for (const LuckyWheelPrize& prize : wheel) {
        // A segment out of reach leaves both the sum and the count, which spreads its chance
        // evenly over the rest.
        if (lucky_wheel::isOutOfReach(prize, buyTimes, gemsAfterPaying)) {
            continue;
        }
        ++allowed;
        (prize.kind == LuckyWheelPrize::kCoins ? sum.coins : sum.gems) += prize.amount;
    }
    // With no segment in reach the sums stay zero; dividing would give NaN, which RapidJSON's
    // Writer refuses by default.
    if (allowed > 0) {
        sum.coins /= allowed;
        sum.gems /= allowed;
    }
    return sum;
}

// Expected (coins, gems) of one roll: reel 1 by its final-digit chances, reels 2 and 3
// uniform, doubled when paid for.
RewardAmounts rollerRoll(int level, bool paid, int speedUpTimes) {
    const std::array<double, 10> first = roller_rules::finalDigitChances(1, level, paid, speedUpTimes);
    const std::array<double, 10> second = roller_rules::finalDigitChances(2, level, paid, speedUpTimes);
    const std::array<double, 10> third = roller_rules::finalDigitChances(3, level, paid, speedUpTimes);
    RewardAmounts sum;
    // Goes through all 1,000 digit triples. The reels are taken as independent, so a triple's
    // chance is the product of its three digit chances: 0.1 on each reel gives 0.001.
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            for (int c = 0; c < 10; ++c) {
                const double p = first[a] * second[b] * third[c];
                if (p == 0.0) {
                    continue;
                }
                const auto [coins, gems] = roller_rules::prize(a, b, c, level);
                sum.coins += p * coins;
                sum.gems += p * gems;
            }
        }
    }
    // Doubling after the sum gives the same mean as doubling each prize. speedUpTimes plays no
    // part here; it acts only through the digit chances above.
    const double factor = paid ? 2.0 : 1.0;
    return {sum.coins * factor, sum.gems * factor};
}

void add(RewardAmounts& to, const RewardAmounts& more) {
    to.coins += more.coins;
    to.gems += more.gems;
}

// Fixed notation keeps the decimals and avoids exponents: 5 with three decimals becomes 5.000.
// Negative values work too, which the net gems of a wheel cycle need.
std::string amount(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// Coins whole and grouped, gems with two decimals.
std::string coinsText(double coins) {
    // Rounds first because the cast alone would cut the fraction off: 1999.6 becomes 2000, not
    // 1999. The unsigned type means the amount must not be negative.
    return grouped(static_cast<uint64_t>(std::round(coins)));
}

// Aligns to the right. Text wider than the column is returned whole, so a large number shifts its
// row instead of losing digits.
std::string padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

// Stops at the first value out of range and describes that one; error is left untouched when the
// config passes.
bool checkRewardsConfig(const RewardsConfig& config, std::string& error) {
    if (config.level < 1 || config.level > DataCenter::kMaxLevel) {
        error = "level must be from 1 to " + std::to_string(DataCenter::kMaxLevel) + " (got " +
                std::to_string(config.level) + ")";
        return false;
    }
    // Zero rolls is allowed and leaves the roller out of the faucet, whereas days below needs at
    // least one.
    if (config.rollsPerDay < 0 || config.rollsPerDay > 24) {
        error = "rolls per day must be from 0 to 24, one an hour at most (got " +
                std::to_string(config.rollsPerDay) + ")";
        return false;
    }
    if (config.days < 1 || config.days > 3650) {
        error = "days must be from 1 to 3650 (got " + std::to_string(config.days) + ")";
        return false;
    }
    return true;
}

// Only the faucet part depends on config. The wheel and roller tables come out the same for any
// level, rolls or days.
RewardsReport computeRewards(const RewardsConfig& config) {
    RewardsReport report;
    report.config = config;
    report.spinPrice = lucky_wheel::kSpinPrice;

    // Each name describes a range, and the two numbers are one sample from it that goes to the gem
    // guard: "at most 4 gems left" is computed with 4, "more than 4" with 48.
    const struct {
        const char* name;
        int buyTimes;
        int gemsAfterPaying;
    } kPlayers[] = {
        {"bought nothing (at most one purchase)", 0, 48},
        {"bought (two or more purchases, at most 4 gems left)", 2, 4},
        {"holds gems (two or more purchases, more than 4 gems left)", 2, 48},
    };
    for (const auto& kind : kPlayers) {
        // The values follow the field order of WheelPlayer, so a field added or moved there must
        // be matched here. The empty braces are wheels and cycle.
        WheelPlayer player{kind.name, kind.buyTimes, kind.gemsAfterPaying, {}, {}, 0};
        for (const lucky_wheel::Wheel& wheel : lucky_wheel::prizeWheels()) {
            player.wheels.push_back(wheelSpin(wheel, kind.buyTimes, kind.gemsAfterPaying));
            // The mean of a sum is the sum of the means, so the cycle can be added up wheel by
            // wheel.
            add(player.cycle, player.wheels.back());
        }
        // The bonus is a fixed amount paid once a cycle, so it is added after the loop and not
        // averaged over segments.
        player.cycle.coins += lucky_wheel::kSpecialCoins;
        player.cycle.gems += lucky_wheel::kSpecialGems;
        // The price is kept apart from cycle.gems, which stays the gross win; the text report
        // subtracts it to show the net.
        player.cycleGemsSpent = lucky_wheel::kWheels * lucky_wheel::kSpinPrice;
        report.wheel.push_back(std::move(player));
    }

    // A fixed sample of levels, independent of config.level. The last argument is speedUpTimes: 0
    // for the free roll, 1 for the first paid roll, 2 for a later one.
    for (int level : {1, 5, 9, 10, 15, 19, 20, 21, 50, 160}) {
        report.roller.push_back(
            {level, rollerRoll(level, false, 0), rollerRoll(level, true, 1), rollerRoll(level, true, 2)});
    }

    // A fresh table, as every day starts.
    const DataCenter fresh;
    for (const MissionItem& item : DataCenter::missions) {
        // reward.coins serves only as a flag for the currency; the whole amount goes to that one
        // total.
        const daily_missions::Reward reward = daily_missions::rewardOf(item);
        (reward.coins ? report.missionsPerDay.coins : report.missionsPerDay.gems) += reward.amount;
    }
    // The mean depends on the level alone, so it is computed once. The largest config has 24 x
    // 3650 = 87,600 rolls, and each call goes through 1,000 triples.
    const RewardAmounts freeRoll = rollerRoll(config.level, false, 0);
    for (int day = 1; day <= config.days; ++day) {
        FaucetDay today;
        today.day = day;
        const daily_bonus::Reward bonus = daily_bonus::rewardFor(day);
        (bonus.kind == daily_bonus::Reward::kCoins ? today.dailyBonus.coins : today.dailyBonus.gems) =
            bonus.amount;
        today.missions = report.missionsPerDay;
        for (int roll = 0; roll < config.rollsPerDay; ++roll) {
            // The fixed prize replaces the mean for this one roll. With three rolls a day, day 1
            // gets the 1 1 1 prize plus two means, and day 2 gets three means.
            if (day == 1 && roll == 0) {
                // A new player's very first roll always shows 1 1 1.
                const auto [coins, gems] = roller_rules::prize(1, 1, 1, config.level);
                add(today.roller, {static_cast<double>(coins), static_cast<double>(gems)});
            } else {
                add(today.roller, freeRoll);
            }
        }
        // Adds unrounded amounts, so the printed total can differ slightly from the sum of the
        // rounded rows.
        add(report.faucetTotal, today.dailyBonus);
        add(report.faucetTotal, today.missions);
        add(report.faucetTotal, today.roller);
        report.faucet.push_back(today);
    }
    return report;
}

// The headings are literal strings whose spacing matches the padded widths, so a column and its
// heading must be changed together.
void writeRewardsText(std::ostream& out, const RewardsReport& report) {
    out << "Lucky wheel: expected prize of one spin (" << report.spinPrice << " gems a spin)\n";
    for (const WheelPlayer& player : report.wheel) {
        out << "\n  " << player.name << "\n";
        out << "    wheel        coins      gems\n";
        for (size_t w = 0; w < player.wheels.size(); ++w) {
            out << "    " << padded(std::to_string(w), 5) << padded(coinsText(player.wheels[w].coins), 13)
                << padded(amount(player.wheels[w].gems, 3), 10) << "\n";
        }
        // The net is negative when the cycle costs more than it wins: 26.5 gems won and 30 spent
        // print as -3.500.
        out << "    cycle" << padded(coinsText(player.cycle.coins), 13)
            << padded(amount(player.cycle.gems, 3), 10)
            << "   (ten spins with the tenth spin's 1,000,000 coins and 5 gems; " << player.cycleGemsSpent
            << " gems spent, net " << amount(player.cycle.gems - player.cycleGemsSpent, 3) << " gems)\n";
    }

    out << "\nRoller: expected prize of one roll\n";
    out << "    level    free coins  free gems    paid coins  paid gems   paid again coins  gems\n";
    for (const RollerLevel& row : report.roller) {
        out << "    " << padded(std::to_string(row.level), 5) << padded(coinsText(row.free.coins), 14)
            << padded(amount(row.free.gems, 3), 11) << padded(coinsText(row.paid.coins), 14)
            << padded(amount(row.paid.gems, 3), 11) << padded(coinsText(row.paidAgain.coins), 19)
            << padded(amount(row.paidAgain.gems, 3), 6) << "\n";
    }
    // The price and first prize are typed into this string, like the tenth spin's bonus above, so
    // a change in the rules has to be carried over by hand.
    out << "    (a paid roll costs 2 gems and doubles the prize; the first ever roll pays 111,000 coins and "
           "5 gems)\n";

    const RewardsConfig& c = report.config;
    out << "\nDaily faucet over " << c.days << " days: daily bonus every day, all eight missions claimed ("
        << coinsText(report.missionsPerDay.coins) << " coins and " << amount(report.missionsPerDay.gems, 0)
        << " gems a day), " << c.rollsPerDay << " free roll(s) a day at level " << c.level << "\n";
    out << "    day    bonus coins  bonus gems  mission coins  mission gems   roller coins  roller gems\n";
    // Bonus and mission gems are fixed amounts and print whole; roller gems are means and need the
    // three decimals.
    for (const FaucetDay& day : report.faucet) {
        out << "    " << padded(std::to_string(day.day), 3) << padded(coinsText(day.dailyBonus.coins), 15)
            << padded(amount(day.dailyBonus.gems, 0), 12) << padded(coinsText(day.missions.coins), 15)
            << padded(amount(day.missions.gems, 0), 14) << padded(coinsText(day.roller.coins), 15)
            << padded(amount(day.roller.gems, 3), 13) << "\n";
    }
    out << "    total: " << coinsText(report.faucetTotal.coins) << " coins and "
        << amount(report.faucetTotal.gems, 2) << " gems\n";
}

// The writer streams as it goes, so the order of the calls is the structure of the JSON: each
// Start needs its End, and each key exactly one value.
void writeRewardsJson(std::ostream& out, const RewardsReport& report) {
    rapidjson::OStreamWrapper stream(out);
    rapidjson::Writer<rapidjson::OStreamWrapper> w(stream);
    // Writes a key and its object, so it may be called only while an object is open.
    auto amounts = [&w](const char* key, const RewardAmounts& a) {
        w.Key(key);
        w.StartObject();
        w.Key("coins");
        w.Double(a.coins);
        w.Key("gems");
        w.Double(a.gems);
        w.EndObject();
    };
    w.StartObject();
    w.Key("config");
    w.StartObject();
    w.Key("level");
    w.Int(report.config.level);
    w.Key("rollsPerDay");
    w.Int(report.config.rollsPerDay);
    w.Key("days");
    w.Int(report.config.days);
    w.EndObject();
    w.Key("wheel");
    w.StartObject();
    w.Key("spinPrice");
    w.Int(report.spinPrice);
    w.Key("players");
    w.StartArray();
    for (const WheelPlayer& player : report.wheel) {
        w.StartObject();
        w.Key("name");
        w.String(player.name.c_str());
        w.Key("buyTimes");
        w.Int(player.buyTimes);
        w.Key("gemsAfterPaying");
        w.Int(player.gemsAfterPaying);
        w.Key("wheels");
        w.StartArray();
        // Array elements carry no key, so the amounts helper does not fit and the object is
        // written out here.
        for (const RewardAmounts& spin : player.wheels) {
            w.StartObject();
            w.Key("coins");
            w.Double(spin.coins);
            w.Key("gems");
            w.Double(spin.gems);
            w.EndObject();
        }
        w.EndArray();
        amounts("cycle", player.cycle);
        w.Key("cycleGemsSpent");
        w.Int(player.cycleGemsSpent);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.Key("roller");
    w.StartArray();
    for (const RollerLevel& row : report.roller) {
        w.StartObject();
        w.Key("level");
        w.Int(row.level);
        amounts("free", row.free);
        amounts("paid", row.paid);
        amounts("paidAgain", row.paidAgain);
        w.EndObject();
    }
    w.EndArray();
    w.Key("faucet");
    w.StartObject();
    amounts("missionsPerDay", report.missionsPerDay);
    w.Key("days");
    w.StartArray();
    for (const FaucetDay& day : report.faucet) {
        w.StartObject();
        w.Key("day");
        w.Int(day.day);
        amounts("dailyBonus", day.dailyBonus);
        amounts("missions", day.missions);
        amounts("roller", day.roller);
        w.EndObject();
    }
    w.EndArray();
    amounts("total", report.faucetTotal);
    w.EndObject();
    w.EndObject();
    out << '\n';
}

}  // namespace sim
