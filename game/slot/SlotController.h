// Turns a column result into a symbol matrix, evaluates the paylines and special
// symbols, and settles the spin with the player data and the slot scene.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "game/gamble/DoubleWinRules.h"
#include "game/rewards/LuckyWheelRules.h"
#include "game/slot/MathTables.h"
#include "game/slot/SlotUISceneListener.h"
#include "game/slot/SpinResult.h"

class SlotController {
  public:
    // Per thread like the player data it settles into; the game sets it on its one thread.
    static thread_local SlotUISceneListener* plistener;

    // The matrix in strip order, one column per reel of the current machine.
    static SymbolMatrix spin();
    // The window of a column result (getColResult's stop positions and strips): rows cells of
    // each reel's strip from its stop position on, wrapping after the 13th.
    static SymbolMatrix windowOf(const int* colResult, int reels, int rows);
    static SpinResult getSpinResult(const SymbolMatrix& matrix, int reels, int rows, int lineCount);
    // Throws std::out_of_range for a line number outside the table of the shape.
    static PaylineRow getSingleLineByID(int lineId, int reels, int rows);
    // Number of lines in the payline table of a shape: 30, 50 or 25.
    static int getLineTableSize(int reels, int rows);
    // The game's own payline tables (5 x 3, 5 x 4, 3 x 3), as math_tables::builtin() holds
    // them; the spin reads the current tables' ones.
    static std::vector<PaylineTable> builtinLineTables();
    static void compute(SpinResult result);

    // What settling a spin's result keeps beyond its presentation, whoever settles it: the
    // reels' settlement (compute and the scene it tells) and the start-up's settlement of a
    // paid spin a kill interrupted (PlayResume::settlePaidSpin). One path, so a spin settled
    // after a kill counts and reports exactly what it would have counted and reported.
    struct Tally {
        int win = 0;             // the coins of its lines
        int totalBet = 0;        // the total bet its win class divides by
        bool seriesWon = false;  // it won a free-spin series (never during free spins)
        bool bonus = false;      // it won a bonus game
        float exp = 0.0f;        // the experience its gems earned, percent of the bar
    };
    enum class WinClass { Plain, Big, Mega };
    // Big above 6 times the total bet (in whole numbers), mega above 10; a total bet of 0
    // (never set up) cannot divide and makes no big win.
    static WinClass winClassOf(int win, int totalBet);
    // Credits the win and the gems' experience (LevelManager::storeGain; YB saved with both)
    // and counts the missions the result reaches: a series won (1), a big (4) or mega win
    // (5), a bonus game (6). The result's win class. The scene's bar shows the experience
    // afterwards (SlotUIScene::showExpDiamondAnim); a kill before that loses none of it.
    static WinClass creditResult(const Tally& tally);
    // Tells the stock pool of a settled spin's win: a spin of the player's (mode 0) reports it
    // (kind 6); automatic play's (mode 1) is not reported, as the game always did, and free
    // spins (mode 2) report their series' total at its end.
    static void reportSpinWin(int mode, int win);
    // A series' running total with one more spin's win, both taken as at least 0: the total
    // is an int (the series part and the screens carry it so), and at the top bet on the
    // casino a long series passes the largest int; it stops there rather than wrapping.
    static int addToSeriesTotal(int total, int win);
    // What compute() will credit for result at bet, and the free spins it will give (0: none);
    // the stake's batch saves it as the spin's pending result.
    static int totalWinOf(const SpinResult& result, int bet);
    static int freeSpinsOf(const SpinResult& result);
    // The experience the result's gems earn at the current level and bet (percent of the bar).
    static float gemExpOf(const SpinResult& result);

    // The card rules of the double-up gamble (game/gamble/SlotControllerDoubleWin.cpp).
    // A random card.
    static POKER_CARD doublewin();
    // The card to reveal for a guess, against the player's curWinNum and bet-ladder value.
    static POKER_CARD getPokerDoubleWin(ChooseType type, POKER_CARD_COLOR color, POKER_CARD_FIGURE figure,
                                        int leftTimes);
    static POKER_CARD_TYPE getPokerCardType(POKER_CARD_FIGURE figure);
    static std::string getPokerCardNum(int number);
    // Settles a gamble: curWinNum = finalWin, the coins corrected by finalWin - originWin
    // and the flow reported to the stock pool, then the scene refreshed.
    static void saveDoubleWin(int finalWin, int originWin);
    // --- The lucky wheel and the roller (rules in game/rewards) ---
    // The wheel's spin counter, the player's saved luckyWheelTime.
    static int getLuckyWheelLevel();
    // Counts the spin (GAME saved) and draws the winning index 0 to 11 of the prizes in
    // wheel order, never a prize kept out of reach of this player.
    static int luckyWheelSpin(const lucky_wheel::Wheel& prizes);
    // The row of the spin counter, shuffled after a reseed from the clock.
    static lucky_wheel::Wheel getNextLuckyWheel();
    // (coins, gems) of the roller digits at the player's level.
    static std::pair<int, int> getRollerPrize(int d1, int d2, int d3);
};

// The same matrix with every column reversed, so that entry 0 is the top row.
SymbolMatrix revertVector(SymbolMatrix matrix);
