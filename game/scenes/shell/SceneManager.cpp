/*
 * Moves the game from one screen to the next by way of the loading scene. A switch stores the
 * wanted id in targetSceneID and puts up LoadGameScene, which is given this manager;
 * onLoadGameData then builds the scene into targetScene, and onLoadGameSucceeded passes it to the
 * director. The manager also ends the other game singletons when it is destroyed.
 */
#include "game/scenes/shell/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/scenes/shell/LoadGameScene.h"
#include "game/services/AdManager.h"
#include "game/slot/RTPManager.h"
#include "game/ui/AudioManager.h"

// One manager per thread: getInstance on another thread makes a separate one, and destroyInstance
// ends only the calling thread's.
thread_local std::unique_ptr<SceneManager> SceneManager::s_pSceneManager;

namespace {
// The engine's armature data cache (armature files stay loaded between scenes).
void releaseArmatureCache() {}
}  // namespace

SceneManager* SceneManager::getInstance() {
    if (!s_pSceneManager) {
        s_pSceneManager = std::make_unique<SceneManager>();
    }
    return s_pSceneManager.get();
}

void SceneManager::destroyInstance() {
    s_pSceneManager.reset();
}

bool SceneManager::hasInstance() {
    return s_pSceneManager != nullptr;
}

// A scene still held is let go first, while the managers below still exist; DataCenter goes last.
SceneManager::~SceneManager() {
    targetScene = nullptr;
    releaseArmatureCache();
    RTPManager::destroyInstance();
    LevelManager::destroyInstance();
    AudioManager::destroyInstance();
    DataCenter::Destory();
}

void SceneManager::showLoading() {
    LoadGameScene* loading = LoadGameScene::create(this);
    if (!loading) {
        engine::log("SceneManager: the loading scene could not be made");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // runWithScene is for the very first scene only. A scene that is queued but not yet running
    // counts as well, so a second call at startup replaces it.
    if (director->getRunningScene() || director->getNextScene()) {
        director->replaceScene(loading);
    } else {
        director->runWithScene(loading);
    }
}

void SceneManager::showLoadingGame() {
    showLoading();
    DataCenter* data = DataCenter::getInstance();
    data->loadData();
    data->loadResources();
    loadPurchaseItem();
    AdManager::loadAd();
    // onLoadGameData reads this id, so it has to run after this line; earlier it would build the
    // screen of the previous id.
    targetSceneID = SceneTable::kLobbyPageOne;
}

void SceneManager::switchTo(int id) {
    targetSceneID = id;
    showLoading();
}

void SceneManager::showSelect() {
    switchTo(DataCenter::getInstance()->getSelectLevelSceneID());
}

void SceneManager::showGame(int id) {
    switchTo(id);
}

void SceneManager::showLuckyWheel() {
    switchTo(SceneTable::kLuckyWheel);
}

void SceneManager::showScene(engine::Scene* scene) {
    if (scene) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}

bool SceneManager::onLoadGameData() {
    engine::log("Load Game Data......");
    const int id = targetSceneID;
    // Dropping the earlier scene first means that a failure below leaves null, and
    // onLoadGameSucceeded would then show nothing rather than an outdated screen.
    targetScene = nullptr;
    const SceneTable::Factory factory = SceneTable::factoryFor(id);
    if (!factory) {
        engine::log("SceneManager: screen %s (id %d) is not available yet", SceneTable::className(id).c_str(),
                    id);
        return false;
    }
    engine::Scene* scene = factory();
    if (!scene) {
        engine::log("SceneManager: screen %s (id %d) could not be built", SceneTable::className(id).c_str(),
                    id);
        return false;
    }
    targetScene = scene;
    // Audio is loaded and the data sent only once the scene exists, so an id without a factory or
    // a failed build costs neither.
    AudioManager::getInstance()->loadSceneAudioRes(id);
    DataCenter::saveDataToParse();
    return true;
}

void SceneManager::onLoadGameFailed() {}

void SceneManager::onLoadGameSucceeded() {
    // Must come before the pointer is cleared, or showScene would get null and the loading scene
    // would stay up.
    showScene(targetScene.get());
    // The director holds it from here.
    targetScene = nullptr;
}

void SceneManager::loadPurchaseItem() {
    engine::log("SceneManager: the store's product list is not available yet");
}
