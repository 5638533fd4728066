// Play interrupted by a kill, kept so it can be given back at the next start: a free-spin
// series in progress, a bonus game in progress and a double-up in progress, in a store key
// of their own ("SLOTRESUMEDATA"; the six groups keep their format).
//
// The screens write the record at each step, in the same SaveBatch as the coins that step
// moved, so the record and the balance always agree after a kill:
//
//   free spins   when the series starts, with the spin that won it:
//                    SaveBatch b; (credit the win, saveYBData)
//                    PlayResume::saveFreeSpins(machine, {spins, bet, 0});
//                when each free spin starts, with its own experience:
//                    SaveBatch b; (store the step, saveYBData)
//                    PlayResume::saveFreeSpins(machine, {left, bet, total, true});
//                after each free spin, with its win:
//                    SaveBatch b; (credit, saveYBData)
//                    PlayResume::saveFreeSpins(machine, {left - 1, bet, total});
//                with the last spin's batch: PlayResume::clearFreeSpins();
//   bonus game   when it opens: PlayResume::saveBonus(machine, {layer, level, state, stake});
//                after each pick or stage: saveBonus again with the new level and state;
//                with the batch that credits its prize: PlayResume::clearBonus();
//   double-up    when it opens (the opening stake is already credited with the spin):
//                    PlayResume::saveDoubleUp(machine, {stake, stake, 0});
//                after each guess: saveDoubleUp with the new stake and guess count;
//                with the batch of its settlement: PlayResume::clearDoubleUp();
//
// At the next start (after loadData) the shell reads load(); when it holds anything it opens
// that machine (SceneManager::showGame(record.machine)) and the slot scene, once built:
//   - pays an interrupted double-up out at its last stake (settleDoubleUp), as if the
//     player had collected: the guesses already seen stand;
//   - resumes the series (restoreFreeSpins sets spin mode 2, the spins left, the frozen
//     bet and the running total, then the scene starts the next free spin);
//   - offers the bonus game again from its start with the same stake (the picks already
//     made paid nothing yet, so nothing is paid twice).
// Each part is cleared when it is done; a damaged record is logged and cleared, so a broken
// key never blocks the start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class DataCenter;
struct SpinResult;

struct FreeSpinResume {
    int spinsLeft = 0;
    int totalBet = 0;         // the bet frozen for the series (fspTotalbet)
    uint32_t runningWin = 0;  // what the series has paid so far (fspWinNum)
    // The free spin on the reels has its own experience stored already (with this record, at
    // its start): played again after a kill, it shows its step without storing it twice.
    bool stepStored = false;
};

struct BonusResume {
    std::string layer;  // the bonus layer's class name, e.g. "LayerBonusPickGrape"
    int level = 0;      // the bonus game's stage or level reached
    int state = 0;      // the bonus game's own state number
    int stake = 0;      // the total bet its prizes are multiples of
};

struct DoubleUpResume {
    uint32_t openingStake = 0;  // the spin's win the gamble opened with (already credited)
    uint32_t stake = 0;         // the stake now
    int guesses = 0;            // guesses made
};

// A paid spin whose stake is taken and whose reels still run: what its drawn result is still
// owed (the win, a series it won, a bonus game it won), saved with the stake in one
// transaction so a kill never takes a stake without its result. Cleared in the batch of
// the spin's settlement; settled by the start-up at the next start. Once settled, a bonus
// game it won stays owed in the part (settled set, nothing else to pay) until its layer
// opens, so a second start neither pays nor counts the spin again.
struct PaidSpinResume {
    uint32_t stake = 0;
    uint32_t win = 0;
    int freeSpins = 0;     // the series the result won (0: none)
    bool bonus = false;    // the result won a bonus game not yet opened
    int mode = 0;          // 0: the player's own spin, 1: automatic play (its win is not reported)
    bool settled = false;  // the win is paid and counted; only the bonus game is owed
    float exp = 0.0f;      // the experience the result's gems earn (percent of the bar)
};
struct ResumeRecord {
    int machine = -1;  // the scene id of the machine (SceneManager::showGame)
    std::optional<FreeSpinResume> freeSpins;
    std::optional<BonusResume> bonus;
    std::optional<DoubleUpResume> doubleUp;
    std::optional<PaidSpinResume> paidSpin;

    bool empty() const { return !freeSpins && !bonus && !doubleUp && !paidSpin; }
};

class PlayResume {
  public:
    static constexpr const char* kStoreKey = "SLOTRESUMEDATA";

    // The record as saved; empty when there is none. A damaged record, or one whose values
    // no game could have saved, is logged, cleared and read as empty.
    static ResumeRecord load();

    // Each writes the whole record with one part replaced (or removed), through the data
    // center's saves, so an open SaveBatch stores it with the coins of the same step. A
    // part for another machine than the one recorded starts the record over.
    static void saveFreeSpins(int machine, const FreeSpinResume& series);
    static void saveBonus(int machine, const BonusResume& bonus);
    static void saveDoubleUp(int machine, const DoubleUpResume& gamble);
    static void savePaidSpin(int machine, const PaidSpinResume& spin);
    // The part a paid spin saves with its stake: the result drawn at that stake, in that mode.
    static PaidSpinResume paidSpinOf(const SpinResult& drawn, int stake, int mode);
    // The part a settled spin leaves while the bonus game it won is still owed.
    static PaidSpinResume owedBonusOf(uint32_t stake, int mode);
    static void clearPaidSpin();
    static void clearFreeSpins();
    static void clearBonus();
    static void clearDoubleUp();
    static void clear();

    // Puts the recorded series back into the data center (spin mode 2, spins left, frozen
    // bet, running total). False when no series is recorded.
    static bool restoreFreeSpins(DataCenter& data);
    // Settles a recorded double-up at its last stake, as a collect would, through the
    // table's own settlement (SlotController::saveDoubleWin: the balance moves by the
    // stake's difference from the opening stake, a loss only when the balance covers it,
    // the stock pool told, YB saved), in one transaction with the cleared part. The amount
    // credited (negative: taken); 0 when none is recorded.
    static int64_t settleDoubleUp(DataCenter& data);
    // Settles a recorded paid spin as the reels' settlement would have: its win and its
    // gems' experience credited and its missions counted through
    // SlotController::creditResult, the win reported through SlotController::reportSpinWin
    // (in its mode), a series it won turned into the series part (at its stake), in one
    // transaction; a bonus game it won stays owed (the part keeps only that, settled) until
    // the machine's scene opens a layer. The coins credited.
    static uint32_t settlePaidSpin(DataCenter& data);

  private:
    static void store(const ResumeRecord& record);
};
