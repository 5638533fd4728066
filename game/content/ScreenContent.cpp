/*
 * Gathers the resource declarations of the game's screens into one list, built afresh on each
 * call. The fixed screens come first, then one entry per machine layout, then the extra files of
 * five themed machine scenes. The screen classes supply the contents through their static
 * functions; only the machine ids and layout paths are put together here.
 */
#include "game/content/ScreenContent.h"

#include "game/app/LoadGameScene.h"
#include "game/bonus/LayerBonusFindTwoKind.h"
#include "game/bonus/LayerBonusGuessAnimal.h"
#include "game/bonus/LayerBonusGuessPoker.h"
#include "game/bonus/LayerBonusPharaoh.h"
#include "game/bonus/LayerBonusPickGrape.h"
#include "game/bonus/LayerBonusSleepingTreasure.h"
#include "game/gamble/LayerDoubleWin.h"
#include "game/lobby/SelectLevelSceneOne.h"
#include "game/lobby/SelectLevelSceneThree.h"
#include "game/lobby/SelectLevelSceneTwo.h"
#include "game/machine/LayerPaytable.h"
#include "game/machine/SlotMachine.h"
#include "game/machine/SlotUIScene.h"
#include "game/machine/SlotUIScene_cancer.h"
#include "game/machine/SlotUIScene_gemini.h"
#include "game/machine/SlotUIScene_leo.h"
#include "game/machine/SlotUIScene_morva.h"
#include "game/machine/SlotUIScene_taurus.h"
#include "game/menus/LayerMenu.h"
#include "game/menus/LayerNewSlot.h"
#include "game/menus/LayerRate.h"
#include "game/poker/JacksOrBetterScene.h"
#include "game/rewards/LayerDailyBonus.h"
#include "game/rewards/LayerDailyMission.h"
#include "game/rewards/LayerLuckyWheel.h"
#include "game/rewards/LayerRoller.h"
#include "game/rewards/LayerWatchVideo.h"
#include "game/social/LayerFacebook.h"
#include "game/social/LayerInviteFacebook.h"
#include "game/store/LayerDiscount.h"
#include "game/store/LayerFirstPurchase.h"
#include "game/store/LayerPurchase.h"

std::vector<ScreenContent> screenContents() {
    // A screen whose call is left out is absent from the result, so a check that works from this
    // list cannot notice that its files are missing. LayerBonusTwoSame and LayerWelcomebackBonus
    // have no include named after them; their declarations arrive through the headers above.
    std::vector<ScreenContent> screens = {
        LoadGameScene::screenContent(),
        // The lobby pages and the small popups.
        SelectLevelSceneOne::screenContent(),
        SelectLevelSceneTwo::screenContent(),
        SelectLevelSceneThree::screenContent(),
        LayerMenu::screenContent(),
        LayerNewSlot::screenContent(),
        LayerRate::screenContent(),
        LayerPaytable::screenContent(),
        LayerFacebook::screenContent(),
        LayerInviteFacebook::screenContent(),
        // The store.
        LayerPurchase::screenContent(),
        LayerDiscount::screenContent(),
        LayerFirstPurchase::screenContent(),
        // The reels of every machine scene.
        SlotMachine::screenContent(),
        // The bonus games.
        LayerBonusFindTwoKind::screenContent(),
        LayerBonusTwoSame::screenContent(),
        LayerBonusPharaoh::screenContent(),
        LayerBonusGuessPoker::screenContent(),
        LayerBonusPickGrape::screenContent(),
        LayerBonusSleepingTreasure::screenContent(),
        LayerBonusGuessAnimal::screenContent(),
        // The double-up gamble.
        LayerDoubleWin::screenContent(),
        // Video poker.
        JacksOrBetterScene::screenContent(),
        // The rewards.
        LayerLuckyWheel::screenContent(),
        LayerDailyBonus::screenContent(),
        LayerWelcomebackBonus::screenContent(),
        LayerDailyMission::screenContent(),
        LayerRoller::screenContent(),
        LayerWatchVideo::screenContent(),
    };
    // The machine scenes: one layout per machine of the catalogue, the popup armatures and
    // their fonts (their sounds are the audio manager's machine set).
    for (int id = 0; id < 12; ++id) {
        // The id is used twice, as the machine number and as the folder name: id 3 gives
        // "slot_3/scene.json". The bound equals DataCenter::kLevelCount but is written out
        // separately, so the two must be changed together when a machine is added.
        screens.push_back(SlotUIScene::screenContentOf(id, "slot_" + std::to_string(id) + "/scene.json"));
    }
    // Id 2001 lies outside the numbered run and its folder does not follow the slot_ pattern, so
    // it needs its own call.
    screens.push_back(SlotUIScene::screenContentOf(2001, "casino/scene.json"));
    // The themes' particles, the butterfly and the cloud sheet.
    for (const ScreenContent& theme :
         {SlotUIScene_morva::screenContent(), SlotUIScene_cancer::screenContent(),
          SlotUIScene_gemini::screenContent(), SlotUIScene_taurus::screenContent(),
          SlotUIScene_leo::screenContent()}) {
        // Adds to the layout entries above instead of replacing them. The elements of the braced
        // list are const, so each is copied into the result.
        screens.push_back(theme);
    }
    return screens;
}
