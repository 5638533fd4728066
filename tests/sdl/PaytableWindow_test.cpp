// The paytable as a player sees it in the window: each page drawn over the scene, the body
// opaque over the game and the payline pictures in their panels. With SLOTS_SHOT_DIR set, the
// pages are also written there as PNGs to look at.
#include <cstdlib>

#include "engine/backends/sdl/SdlImage.h"
#include "engine/core/FileUtils.h"
#include "game/app/AppDelegate.h"
#include "game/app/PopupTable.h"
#include "game/data/DataCenter.h"
#include "game/machine/LayerPaytable.h"
#include "sdl/SdlTestSupport.h"
#include "support/ResourceKeysScope.h"

namespace {

class PaytableWindowTest : public sdltest::SdlWindowTest {};

TEST_F(PaytableWindowTest, EveryPageIsDrawnOverTheScene) {
    const ResourceKeysScope resourceKeys;
    engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
    DataCenter* data = DataCenter::getInstance();
    data->loadResources();
    const char* shots = std::getenv("SLOTS_SHOT_DIR");
    for (int machine : {0, 10, 3}) {  // a 5 x 3, a 5 x 4 and a 3 x 3 machine of the catalogue
        data->setLevelID(machine);
        data->setReelsNum(data->getResource().getLineCount());
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(0, 120, 0, 255)));
        auto* paytable = dynamic_cast<LayerPaytable*>(PopupTable::create("LayerPaytable"));
        ASSERT_NE(paytable, nullptr);
        scene->addChild(paytable, 50);
        show(scene);
        for (int step = 0; step < 60; ++step) {
            director()->mainLoop(1.0f / 60);  // the entrance
        }
        for (int page = 0; page < 2 + paytable->getLinePageCount(); ++page) {
            director()->mainLoop(1.0f / 60);
            // The body covers the middle of the screen; the green scene shows only dimmed.
            EXPECT_FALSE(sdltest::near(at(engine::Vec2(568, 320)), engine::Color3B(0, 120, 0), 30));
            if (shots) {
                SDL_Surface* frame = pixels();
                engine::sdl::savePng(frame, std::string(shots) + "/paytable_" + std::to_string(machine) +
                                                "_" + std::to_string(page) + ".png");
            }
            frame_.reset();
            paytable->showNext();
        }
        director()->reset();
    }
    DataCenter::Destory();
}

}  // namespace
