/*
 * Drives a running scene from a test by stepping a headless backend and feeding one simulated
 * finger into the touch dispatcher. Building a driver clears the engine's shared UI state and puts
 * its own key-value store in place; destroying it takes these down in a fixed order. Paths are
 * resolved afresh on each call, so a result reflects the tree at that moment. The touch calls
 * share touchId_, touchDown_ and touchAt_, and go through the feed methods, which turn design
 * points into frame points. Start a scene with runScene or launch first, as lookups find nothing
 * without one.
 */
#include "engine/testing/SceneDriver.h"

#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/BitmapFont.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"

namespace engine::testing {

namespace {
// Touch ids of the driver's finger; far from what a backend would use.
constexpr int kFirstTouchId = 9000;
}  // namespace

SceneDriver::SceneDriver() : SceneDriver(Options{}) {}

SceneDriver::SceneDriver(const Options& options) : backend_(options.backend) {
    // Capture starts before the resets below, so whatever they log lands in it too.
    if (options.captureLog) {
        log_.emplace();
    }
    resetUiState();
    NativeBridge::reset();
    // The engine is handed a pointer to a member, so the destructor has to clear it before store_
    // goes.
    setUserDefault(&store_);
    if (!options.searchPaths.empty()) {
        // The flag, not the saved list, tells the destructor to restore, since the list saved here
        // may itself be empty.
        savedSearchPaths_ = FileUtils::getInstance()->getSearchPaths();
        restoreSearchPaths_ = true;
        FileUtils::getInstance()->setSearchPaths(options.searchPaths);
    }
    // feedBegan raises the id before using it, so the first touch is 9001.
    touchId_ = kFirstTouchId;
}

SceneDriver::~SceneDriver() {
    // A finger still down is cancelled while the scene still stands, so the widget holding it can
    // hear CANCELED.
    if (touchDown_) {
        feedCancelled(touchAt_);
    }
    // The scenes go first (while the caches they use still stand), then the caches.
    Director::getInstance()->reset();
    resetUiState();
    host_.reset();
    NativeBridge::reset();
    setUserDefault(nullptr);
    if (restoreSearchPaths_) {
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
    }
}

// Runs at both ends of a driver's life because these caches are shared by the whole process:
// sprite frames loaded in one test would otherwise still be there in the next.
void SceneDriver::resetUiState() {
    TouchDispatcher::getInstance()->reset();
    ArmatureDataManager::destroyInstance();
    ui::LayoutReader::destroyInstance();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    ui::BitmapFontCache::purge();
}

// --- booting and time ---

void SceneDriver::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    // A scene that is queued but not yet running counts too; runWithScene is kept for a director
    // that has neither.
    if (director->getRunningScene() || director->getNextScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    backend_.stepFrame();
}

bool SceneDriver::launch(Application& app) {
    const bool ok = backend_.launch(app);
    if (ok) {
        backend_.stepFrame();
    }
    return ok;
}

Scene* SceneDriver::runningScene() const {
    return Director::getInstance()->getRunningScene();
}

void SceneDriver::advance(double seconds) {
    backend_.advance(seconds);
}

void SceneDriver::stepFrames(int count) {
    backend_.stepFrames(count);
}

bool SceneDriver::runUntil(const std::function<bool()>& done, double maxSeconds) {
    return backend_.runUntil(done, maxSeconds);
}

double SceneDriver::now() const {
    return backend_.now();
}

// --- finding ---

Node* SceneDriver::find(const std::string& path) const {
    Scene* scene = runningScene();
    return scene ? ui::Helper::seekNodeByPath(scene, path) : nullptr;
}

ui::Widget* SceneDriver::widget(const std::string& path) const {
    Scene* scene = runningScene();
    return scene ? ui::Helper::seekWidgetByPath(scene, path) : nullptr;
}

// Takes half the content size in the node's own space, so 200 by 80 gives (100, 40), and converts
// that point to world space, which takes in the transforms of the node and its ancestors.
std::optional<Vec2> SceneDriver::centerOf(const std::string& path) const {
    Node* node = find(path);
    if (!node) {
        return std::nullopt;
    }
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

// --- touching ---

void SceneDriver::feedBegan(const Vec2& designPoint) {
    // A fresh id keeps each press apart from earlier touches. The state is set before dispatching,
    // so a listener called from here already sees isTouchDown() as true.
    ++touchId_;
    touchDown_ = true;
    touchAt_ = designPoint;
    const Vec2 frame = Director::getInstance()->getView()->designToFrame(designPoint);
    TouchDispatcher::getInstance()->handleTouchBegan(touchId_, frame);
}

void SceneDriver::feedMoved(const Vec2& designPoint) {
    touchAt_ = designPoint;
    const Vec2 frame = Director::getInstance()->getView()->designToFrame(designPoint);
    TouchDispatcher::getInstance()->handleTouchMoved(touchId_, frame);
}

void SceneDriver::feedEnded(const Vec2& designPoint) {
    // Cleared before dispatching, so a listener that calls release() or cancelTouch() while
    // hearing ENDED finds no finger down and sends no second end.
    touchDown_ = false;
    touchAt_ = designPoint;
    const Vec2 frame = Director::getInstance()->getView()->designToFrame(designPoint);
    TouchDispatcher::getInstance()->handleTouchEnded(touchId_, frame);
}

void SceneDriver::feedCancelled(const Vec2& designPoint) {
    touchDown_ = false;
    const Vec2 frame = Director::getInstance()->getView()->designToFrame(designPoint);
    TouchDispatcher::getInstance()->handleTouchCancelled(touchId_, frame);
}

// The checks come before any touch is sent, so a failed press leaves a finger that was already
// down where it is.
bool SceneDriver::press(const std::string& path) {
    lastError_.clear();
    Node* node = find(path);
    if (!node) {
        lastError_ = "no node \"" + path + "\" in the running scene";
        return false;
    }
    // Walks from the node upwards, so the error names the nearest hidden node, which may be the
    // target itself.
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            lastError_ = "\"" + path + "\" is not shown (\"" + ui::Helper::pathOf(n) + "\" is hidden)";
            return false;
        }
    }
    // There is only one finger, so a touch still held is cancelled, without a click, before the
    // new one begins.
    if (touchDown_) {
        feedCancelled(touchAt_);
    }
    feedBegan(*centerOf(path));
    return true;
}

bool SceneDriver::tap(const std::string& path, double holdSeconds) {
    if (!press(path)) {
        return false;
    }
    // Frames run here, and a callback may lift the finger meanwhile; release() then does nothing,
    // and the tap still returns true.
    advance(holdSeconds);
    release();
    return true;
}

void SceneDriver::moveTo(const Vec2& designPoint) {
    if (touchDown_) {
        feedMoved(designPoint);
    }
}

void SceneDriver::release() {
    if (touchDown_) {
        feedEnded(touchAt_);
    }
}

void SceneDriver::releaseAt(const Vec2& designPoint) {
    if (touchDown_) {
        // Arriving at a new point is sent as a move first, so listeners hear MOVED there before
        // the touch ends.
        if (designPoint != touchAt_) {
            feedMoved(designPoint);
        }
        feedEnded(designPoint);
    }
}

void SceneDriver::cancelTouch() {
    if (touchDown_) {
        feedCancelled(touchAt_);
    }
}

// Makes no lookup or visibility check: the dispatcher alone decides what, if anything, takes the
// touch.
void SceneDriver::pressAt(const Vec2& designPoint) {
    if (touchDown_) {
        feedCancelled(touchAt_);
    }
    feedBegan(designPoint);
}

void SceneDriver::tapAt(const Vec2& designPoint, double holdSeconds) {
    pressAt(designPoint);
    advance(holdSeconds);
    release();
}

// Time passes before each move, so frames run between them. With seconds 0.3, steps 10 and by
// (100, 0), each step waits 0.03 seconds and the third moves to start + (30, 0). True means the
// press was sent, not that the finger stayed down to the end.
bool SceneDriver::drag(const std::string& path, const Vec2& by, double seconds, int steps) {
    if (!press(path)) {
        return false;
    }
    const Vec2 start = touchAt_;
    // At least one step, which also keeps the divisions below away from zero.
    steps = steps < 1 ? 1 : steps;
    // Each point is worked out from start rather than from the last one, so rounding does not
    // build up and the final factor is exactly 1. The loop stops early if a callback lifts the
    // finger.
    for (int i = 1; i <= steps && touchDown_; ++i) {
        advance(seconds / steps);
        moveTo(start + by * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    release();
    return true;
}

// --- reading ---

std::optional<std::string> SceneDriver::text(const std::string& path) const {
    Node* node = find(path);
    // A cast of a null node gives null, so a missing path falls through to nullopt, which stays
    // distinct from a label whose string is empty.
    if (auto* label = dynamic_cast<ui::TextBMFont*>(node)) {
        return label->getString();
    }
    if (auto* text = dynamic_cast<ui::Text*>(node)) {
        return text->getString();
    }
    if (auto* button = dynamic_cast<ui::Button*>(node)) {
        return button->getTitleText();
    }
    return std::nullopt;
}

bool SceneDriver::isVisible(const std::string& path) const {
    Node* node = find(path);
    return node && node->isVisible();
}

bool SceneDriver::isShown(const std::string& path) const {
    Node* node = find(path);
    if (!node) {
        return false;
    }
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

// False also covers a path that finds no widget, so pair a check for false with exists(); isBright
// and isTouchEnabled answer in the same way.
bool SceneDriver::isEnabled(const std::string& path) const {
    ui::Widget* w = widget(path);
    return w && w->isEnabled();
}

bool SceneDriver::isBright(const std::string& path) const {
    ui::Widget* w = widget(path);
    return w && w->isBright();
}

bool SceneDriver::isTouchEnabled(const std::string& path) const {
    ui::Widget* w = widget(path);
    return w && w->isTouchEnabled();
}

const std::vector<AudioRequest>& SceneDriver::sounds() const {
    return const_cast<HeadlessBackend&>(backend_).audio().requests();
}

std::vector<std::string> SceneDriver::playedEffects() const {
    return const_cast<HeadlessBackend&>(backend_).audio().playedEffects();
}

std::string SceneDriver::currentMusic() const {
    return const_cast<HeadlessBackend&>(backend_).audio().currentMusic();
}

std::string SceneDriver::logText() const {
    // An empty string can also mean that capture was switched off in the options.
    return log_ ? log_->text() : std::string();
}

bool SceneDriver::logContains(const std::string& piece) const {
    return log_ && log_->contains(piece);
}

namespace {
// Writes a node, then its children two spaces deeper, as in: Button "ok" disabled at (10, 20) size
// (200, 80) z 1. The word hidden reflects the node's own flag, so children of a hidden node are
// listed without it.
void dump(const Node* node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
    // The flag stands in for a dynamic_cast: the static_casts below hold only if no node but a
    // Widget sets kFlagWidget.
    const bool widget = node->getTouchFlags() & TouchDispatcher::kFlagWidget;
    out << (widget ? static_cast<const ui::Widget*>(node)->getDescription() : "Node");
    out << " \"" << node->getName() << "\"";
    if (!node->isVisible()) {
        out << " hidden";
    }
    if (widget) {
        const auto* w = static_cast<const ui::Widget*>(node);
        if (!w->isEnabled()) {
            out << " disabled";
        }
        if (!w->isBright()) {
            out << " dark";
        }
        if (w->isTouchEnabled()) {
            out << " touch";
        }
    }
    const Vec2& p = node->getPosition();
    const Size& s = node->getContentSize();
    out << " at (" << p.x << ", " << p.y << ") size (" << s.width << ", " << s.height << ") z "
        << node->getLocalZOrder() << "\n";
    for (const Node* child : node->getChildren()) {
        dump(child, depth + 1, out);
    }
}
}  // namespace

std::string SceneDriver::dumpTree() const {
    std::ostringstream out;
    if (Scene* scene = runningScene()) {
        dump(scene, 0, out);
    } else {
        out << "(no running scene)\n";
    }
    return out.str();
}

}  // namespace engine::testing
