// Card types of the double-up gamble.
#pragma once

#include <string>

enum POKER_CARD_FIGURE { DIAMOND = 0, SPADE = 1, HEART = 2, CLUBS = 3 };
enum POKER_CARD_COLOR { RED = 0, BLACK = 1 };

struct POKER_CARD {
    POKER_CARD_FIGURE figure = DIAMOND;
    POKER_CARD_COLOR color = RED;
    int number = 1;  // 1 ace, 11 jack, 12 queen, 13 king
};

struct POKER_CARD_TYPE {
    POKER_CARD_FIGURE figure = DIAMOND;
    POKER_CARD_COLOR color = RED;
    std::string image;
    std::string smallImage;
};
