// The soak's gambler: after a spin with line wins it takes the win to the double-up through
// the scene's own button, plays one colour or suit guess through the gamble's buttons,
// collects a won stake once its card has slid (a lost one is bought back with gems every
// other time the player has them, else declined), and waits until the gamble has closed.
// The stock-pool flows reported while a gamble is open are the gamble's, for the ledger.
#pragma once

#include <cstdint>
#include <string>

namespace engine::testing {
class SceneDriver;
}

namespace slots {

enum class GambleMode { None, Colour, Suit };

// "none", "colour" (also "color") or "suit"; false for anything else.
bool parseGambleMode(const std::string& text, GambleMode& mode);
const char* gambleModeName(GambleMode mode);

struct GambleTally {
    long openings = 0;
    long won = 0;
    long lost = 0;
    long boughtBack = 0;
    int64_t gains = 0;   // coins paid out by the settlements (stock-pool kind 6)
    int64_t losses = 0;  // coins taken back by the settlements (kind 7)
};

// The close buttons of the popups that come up over play (the new-machine and rating layers).
inline constexpr const char* kPopupClosers[] = {"Panel_new_slot/Button_close",
                                                "Panel_rate_menu/Button_close"};

class SoakGambler {
  public:
    static constexpr const char* kDoubleWinButton = "Panel_Bottom/Button_doubleWin";

    explicit SoakGambler(GambleMode mode) : mode_(mode) {}

    // Whether a gamble is to be played now: a mode is set and the scene shows its button.
    bool wants(const engine::testing::SceneDriver& driver) const;
    // Plays one opening; false with `problem` set when the gamble did not open or close.
    bool play(engine::testing::SceneDriver& driver, std::string& problem);

    // While a gamble is open its settlement's flows are recorded here; true when taken.
    bool recordFlow(int kind, unsigned long amount);
    bool isOpen() const { return open_; }
    const GambleTally& tally() const { return tally_; }
    GambleMode mode() const { return mode_; }

  private:
    GambleMode mode_;
    bool open_ = false;
    GambleTally tally_;
};

}  // namespace slots
