// The lobby's map: the page layout with its background and particles, the machine tiles and
// their locks, the path points passed, the first scroll position and parallax, and the
// arrows to the neighbouring pages.
#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/lobby/LobbyLayout.h"
#include "game/services/AdManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::Widget;
using namespace lobby_layout;

void SelectLevelScene::loadSelectLayer() {
    const Page& info = page();
    rootLayer = engine::Layer::create();
    addChild(rootLayer);
    DataCenter::getInstance()->setSelectLevelSceneID(info.sceneId);
    layout = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(info.layoutFile);
    if (!layout) {
        return;
    }
    rootLayer->addChild(layout);
    bgScrollView = dynamic_cast<engine::ui::ScrollView*>(seek(kBgScrollView));
    if (bgScrollView) {
        Tools::adjustByFrameSize(bgScrollView);
        // The background only follows the map; the finger moves the map.
        bgScrollView->setTouchEnabled(false);
    }
    if (Widget* background = seek(kMainBg)) {
        for (const Particle& particle : info.particles) {
            engine::ParticleSystem* effect = engine::ParticleSystem::create(particle.file);
            effect->setPosition(particle.position);
            effect->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
            background->addChild(effect);
        }
    }
    // Arrows the page has bob towards where they lead; the others are hidden.
    const std::pair<const char*, bool> arrows[] = {{kPanelBackward, info.backwardSceneId != 0},
                                                   {kPanelForward, info.forwardSceneId != 0}};
    for (const auto& [name, used] : arrows) {
        Widget* arrow = seek(name);
        if (!arrow) {
            continue;
        }
        arrow->setVisible(used);
        if (used) {
            arrow->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(10.0f, 0.0f)),
                                         engine::MoveBy::create(0.5f, Vec2(-10.0f, 0.0f)))));
        }
    }
    widget_binding::onTouchEnded(seek(kButtonForward), [this] { forwardCallback(this); });
    widget_binding::onTouchEnded(seek(kButtonBackward), [this] { backwardCallback(this); });
}

void SelectLevelScene::initScrollView() {
    levelScrollView = dynamic_cast<engine::ui::ScrollView*>(seek(kLevelScrollView));
    if (!levelScrollView) {
        return;
    }
    const Page& info = page();
    // The tiles: the map holds them between the path panel (its first child) and the two
    // arrows (its last), so there are three children more than tiles.
    const int tiles = static_cast<int>(levelScrollView->getChildrenCount()) - 3;
    for (int j = 0; j < tiles; ++j) {
        Widget* tile = dynamic_cast<Widget*>(levelScrollView->getChildByName(formatted(kTilePanel, j)));
        if (!tile) {
            engine::log("SelectLevelScene: \"%s\" has no tile \"%s\"", info.layoutFile,
                        formatted(kTilePanel, j).c_str());
            continue;
        }
        const int index = j + info.firstMachine;
        widget_binding::onTouchEnded(tile, [this, index] { btnPanelLevelCallback(index); });
        refreshTile(index);
    }

    // The path: one point per level passed, less the levels that are machines; the points
    // gained since the page's last machine level light up one by one.
    const int c = playerLevel() - info.firstLevel;
    const int step = std::max(1, info.levelsPerStep);
    int remaining = c > 0 ? c - c / step : 0;
    const int pending = c > 0 ? c % step : 0;
    pointsToLight.clear();
    for (int j = 0; remaining > 0; ++j) {
        Widget* path = engine::ui::Helper::seekWidgetByName(levelScrollView, formatted(kPathPanel, j));
        if (!path) {
            break;
        }
        const std::vector<engine::Node*> children = path->getChildren();
        for (engine::Node* child : children) {
            if (remaining <= 0) {
                break;
            }
            Widget* point = engine::ui::Helper::seekWidgetByName(child, kPoint);
            if (point) {
                if (remaining > pending) {
                    point->setVisible(true);
                } else {
                    pointsToLight.push_back(point);
                }
            }
            --remaining;
        }
    }
}

void SelectLevelScene::refreshTile(int index) {
    if (!levelScrollView) {
        return;
    }
    Widget* tile = dynamic_cast<Widget*>(
        levelScrollView->getChildByName(formatted(kTilePanel, index - page().firstMachine)));
    if (!tile) {
        return;
    }
    const std::vector<bool> status = DataCenter::getInstance()->getLevelStatus();
    const bool unlocked = index >= 0 && static_cast<size_t>(index) < status.size() && status[index];
    if (Widget* lock = engine::ui::Helper::seekWidgetByName(tile, kTileLock)) {
        lock->setVisible(!unlocked);
    }
    // A locked machine's picture is dimmed under its lock.
    if (Widget* thumb = engine::ui::Helper::seekWidgetByName(tile, kTileThumb)) {
        thumb->setColor(unlocked ? engine::Color3B::WHITE : engine::Color3B(150, 150, 170));
    }
    if (auto* caption = dynamic_cast<engine::ui::TextBMFont*>(
            engine::ui::Helper::seekWidgetByName(tile, kTileLevelCaption))) {
        caption->setVisible(!unlocked);
        caption->setString(formatted("LEVEL %d", LevelManager::getInstance()->getUnlockLevelStars(index)));
    }
}

void SelectLevelScene::initFirstPostion() {
    if (!levelScrollView) {
        return;
    }
    const Page& info = page();
    const int c = playerLevel() - info.firstLevel;
    // Child d of the map: with the path panel first, that is the machine the player reached
    // last (the first tile before the page is reached, the forward arrow once it is passed),
    // so the points gained since then light up in view.
    const std::vector<engine::Node*>& children = levelScrollView->getChildren();
    const int d =
        std::min(c < 1 ? 1 : c / std::max(1, info.levelsPerStep) + 1, static_cast<int>(children.size()) - 1);
    const float range =
        levelScrollView->getInnerContainerSize().width - levelScrollView->getContentSize().width;
    if (d >= 0 && range > 0.0f) {
        const float percent = std::clamp(
            children[static_cast<size_t>(d)]->getPositionX() / range * 100.0f - 13.0f, 0.0f, 100.0f);
        levelScrollView->jumpToPercentHorizontal(percent);
        if (bgScrollView) {
            bgScrollView->jumpToPercentHorizontal(levelScrollView->getInnerContainerSize().width * 0.68f *
                                                  percent * 0.01f / 25.0f);
        }
    }
    // Parallax: the background follows the map at a fraction of its speed.
    engine::ui::ScrollView* map = levelScrollView;
    engine::ui::ScrollView* background = bgScrollView;
    levelScrollView->addEventListener([map, background](engine::Ref*,
                                                        engine::ui::ScrollView::EventType type) {
        if (background && type == engine::ui::ScrollView::EventType::SCROLLING) {
            background->scrollToPercentHorizontal(-map->getInnerContainerPosition().x / 25.0f, 0.05f, false);
        }
    });
}

bool SelectLevelScene::openPage(int sceneId) {
    if (sceneId == 0) {
        return false;
    }
    DataCenter::getInstance()->setSelectLevelSceneID(sceneId);
    SceneManager::getInstance()->showSelect();
    return true;
}

void SelectLevelScene::forwardCallback(engine::Ref*) {
    if (openPage(page().forwardSceneId) && playerLevel() >= 2) {
        AdManager::showAd();
    }
}

void SelectLevelScene::backwardCallback(engine::Ref*) {
    openPage(page().backwardSceneId);
}
