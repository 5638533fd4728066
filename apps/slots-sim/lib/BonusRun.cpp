#include "BonusRun.h"

#include <algorithm>
#include <limits>

#include "BonusOdds.h"
#include "engine/core/Clock.h"
#include "game/bonus/BonusChoice.h"
#include "game/data/DataCenter.h"
#include "game/slot/RTPManager.h"

namespace sim {

std::string bonusSceneClass(const MachineConfig& machine) {
    if (machine.casino) {
        return bonus_choice::sceneClassOf(2001);
    }
    return machine.catalogue ? bonus_choice::sceneClassOf(machine.levelId) : "SlotUISceneLevels";
}

BonusPlayed playTriggeredBonus(GameSession& session, int64_t time, engine::Rand48& player) {
    // The bonus announcement plays for a few seconds before the scene opens the layer.
    constexpr int64_t kAnnouncement = 3;
    session.setClockTime(time + kAnnouncement);
    BonusPlayed played;
    played.layer = bonus_choice::chooseLayer(bonusSceneClass(session.config()));
    DataCenter& data = session.data();
    DataGlobal& g = data.globalData();
    auto* clock = dynamic_cast<engine::ManualClock*>(&engine::clock());
    played.win = std::max(0, playBonusGame(played.layer, g.totalBetNum, player, nullptr, clock));
    // The scene's end of the bonus: the win credited (the balance never wraps), saved,
    // reported as a bonus-game win.
    data.setBonusWinNum(played.win);
    const uint64_t coins = static_cast<uint64_t>(g.coinNum) + static_cast<uint64_t>(played.win);
    g.coinNum = static_cast<uint32_t>(std::min<uint64_t>(coins, std::numeric_limits<uint32_t>::max()));
    g.curWinNum += played.win;
    data.saveYBData();
    session.rtp().computeKucun(5, static_cast<unsigned long>(played.win));
    data.setIsShowBonusAnim(false);
    return played;
}

}  // namespace sim
