// slots in a browser tab: the game on the browser platform, its data folder kept in the
// page's IndexedDB (page.js mounts it, syncs it, and holds the one-tab lock), driven by the
// page's animation frames.
//
// A committed transaction of either database (the saved game, the host's records) is made
// durable in the browser before the game goes on: every connection gets a commit hook, and
// after a turn that committed the frames are held until the page's sync has finished.
#include <emscripten.h>
#include <sqlite3.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameBackend.h"
#include "QaScript.h"
#include "SlotsOptions.h"
#include "SlotsProgram.h"
#include "WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"

namespace {

// The page's script target: a tap presses at once and releases when the page's frames have
// let the hold's time pass; waits are timed by the page too.
class PageScriptTarget : public slots::WindowScriptTarget {
  public:
    using WindowScriptTarget::WindowScriptTarget;

    void advance(double) override {}
    std::string tap(const std::string& path, double) override {
        const std::variant<engine::Vec2, std::string> point = tapPoint(path);
        if (const auto* why = std::get_if<std::string>(&point)) {
            return *why;
        }
        pressedAt_ = std::get<engine::Vec2>(point);
        pushMouseButton(SDL_MOUSEBUTTONDOWN, pressedAt_);
        return {};
    }
    bool tapsLetTimePass() const override { return false; }
    void releaseTap() override { pushMouseButton(SDL_MOUSEBUTTONUP, pressedAt_); }
    void backKey() override { pushEscapeReleased(); }
    // Where a tap on the widget presses, in design points; nothing when it cannot be pressed.
    std::optional<engine::Vec2> centreOf(const std::string& path) {
        const std::variant<engine::Vec2, std::string> point = tapPoint(path);
        return std::holds_alternative<engine::Vec2>(point) ? std::optional(std::get<engine::Vec2>(point))
                                                           : std::nullopt;
    }

  private:
    engine::Vec2 pressedAt_;
};

struct Page {
    std::unique_ptr<slots::GameRun> run;
    slots::WindowGameBackend* window = nullptr;
    std::unique_ptr<PageScriptTarget> target;
    std::unique_ptr<slots::ScriptPlayer> script;
    std::ostringstream scriptOut;
    double scriptWait = 0.0;
    double lastTurnAt = 0.0;
    bool committed = false;
    std::string answer;  // what the last query returned, kept alive for the page
};

Page* page = nullptr;

// Runs before SQLite commits; 0 lets the commit go ahead.
int noteCommit(void*) {
    if (page) {
        page->committed = true;
    }
    return 0;
}

int watchCommits(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, &noteCommit, nullptr);
    return SQLITE_OK;
}

EM_JS(void, page_persist, (), { Module.slotsPage.persist(function() { Module._slots_web_persisted(); }); });
EM_JS(void, page_ended, (), { Module.slotsPage.ended(); });
EM_JS(void, page_script_done, (int ok, const char* report),
      { Module.slotsPage.scriptDone(!!ok, UTF8ToString(report)); });

void startScript(std::vector<slots::ScriptStep> steps) {
    page->scriptOut.str({});
    page->script = std::make_unique<slots::ScriptPlayer>(std::move(steps), *page->target, page->scriptOut);
    page->scriptWait = 0.0;
}

void playScript(double seconds) {
    if (!page->script) {
        return;
    }
    page->scriptWait -= seconds;
    if (page->scriptWait > 0.0) {
        return;
    }
    if (const std::optional<double> wait = page->script->play()) {
        page->scriptWait = *wait;
        return;
    }
    const slots::ScriptResult& result = page->script->result();
    std::string report = page->scriptOut.str();
    report += result.ok ? "slots: the script passed\n" : "slots: script " + result.failure + '\n';
    page->script.reset();
    std::cout << report << std::flush;
    page_script_done(result.ok ? 1 : 0, report.c_str());
}

void afterTurn() {
    engine::browser::BrowserPlatform& platform = page->window->platform();
    const double now = engine::clock().now();
    playScript(now - page->lastTurnAt);
    page->lastTurnAt = now;
    if (page->committed) {
        page->committed = false;
        platform.hold();
        page_persist();
    }
}

}  // namespace

extern "C" {

// The page's sync of the data folder finished: the game goes on.
EMSCRIPTEN_KEEPALIVE void slots_web_persisted() {
    if (page && page->window) {
        page->window->platform().resume();
    }
}

// Another tab takes the game over: the run ends as when the window closes (saved, backup
// sent), then the page syncs and says so.
EMSCRIPTEN_KEEPALIVE void slots_web_stop() {
    if (page && page->window) {
        page->window->platform().stopFromPage();
    }
}

// A QA script posted to the page. 0 when it does not parse (the report says why).
EMSCRIPTEN_KEEPALIVE int slots_web_play_script(const char* text) {
    if (!page || !page->target) {
        return 0;
    }
    const std::string source(text);
    slots::ParsedScript script;
    if (source.size() > slots::kMaxScriptBytes) {
        script.error = "longer than " + std::to_string(slots::kMaxScriptBytes) + " bytes; not a QA script";
    } else {
        script = slots::parseScript(source);
    }
    if (!script.error.empty()) {
        const std::string report = "slots: script " + script.error + '\n';
        std::cout << report << std::flush;
        page_script_done(0, report.c_str());
        return 0;
    }
    startScript(std::move(script.steps));
    return 1;
}

// What the page and its tests read: "scene" (the running scene's class), "text PATH",
// "shown PATH", "point PATH" (the widget's centre in canvas points, "x y"), "frames" (frames
// shown), "window" (the window's size in points, then the game's area in pixels: x y w h),
// "turns" (turn times in ms: last, mean, slowest, count; "turns reset" starts anew).
EMSCRIPTEN_KEEPALIVE const char* slots_web_query(const char* what) {
    if (!page || !page->window) {
        return "";
    }
    const std::string query(what);
    const size_t space = query.find(' ');
    const std::string kind = query.substr(0, space);
    const std::string path = space == std::string::npos ? std::string() : query.substr(space + 1);
    engine::browser::BrowserPlatform& platform = page->window->platform();
    PageScriptTarget& target = *page->target;
    std::ostringstream answer;
    if (kind == "scene") {
        answer << page->window->lastSceneName();
    } else if (kind == "text") {
        answer << target.textOf(path).value_or("");
    } else if (kind == "shown") {
        const std::optional<bool> shown = target.isShown(path);
        answer << (!shown ? "missing" : *shown ? "shown" : "hidden");
    } else if (kind == "point") {
        if (const std::optional<engine::Vec2> design = target.centreOf(path)) {
            const SDL_Point at =
                platform.inputMapper().toWindow(*design, *engine::Director::getInstance()->getView());
            answer << at.x << ' ' << at.y;
        }
    } else if (kind == "window") {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(platform.window(), &width, &height);
        const SDL_Rect& area = platform.gameArea();
        answer << width << ' ' << height << ' ' << area.x << ' ' << area.y << ' ' << area.w << ' ' << area.h;
    } else if (kind == "frames") {
        answer << platform.framesShown();
    } else if (kind == "turns") {
        if (path == "reset") {
            platform.resetTurnTimes();
        }
        answer << platform.lastTurnMs() << ' ' << platform.meanTurnMs() << ' ' << platform.slowestTurnMs()
               << ' ' << platform.turnsTimed();
    }
    page->answer = answer.str();
    return page->answer.c_str();
}

// The preview that tools/web/measure.mjs uses to time and picture a screen a fresh player has
// not reached: "machine ID" opens that machine (locked or not), "popup CLASS" opens that
// popup layer (a bonus game, the store) over the running scene. 0 when there is no such one.
EMSCRIPTEN_KEEPALIVE int slots_web_preview(const char* what) {
    const std::string request(what);
    if (request.rfind("machine ", 0) == 0) {
        SceneManager::getInstance()->showGame(std::atoi(request.c_str() + 8));
        return 1;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (request.rfind("popup ", 0) == 0 && scene) {
        if (engine::Node* layer = PopupTable::create(request.substr(6))) {
            scene->addChild(layer, 1000);
            return 1;
        }
    }
    return 0;
}

}  // extern "C"

int main(int argc, char** argv) {
    slots::ParsedOptions parsed = slots::parseSlotsOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchCommits));
    page = new Page;  // lives as long as the page: the frames run after main returns
    int status = slots::kExitDone;
    page->run = slots::GameRun::open(*parsed.options, std::cerr, status);
    if (!page->run) {
        page_ended();
        return status;
    }
    page->window = dynamic_cast<slots::WindowGameBackend*>(&page->run->backend());
    if (!page->window || !page->window->launch(page->run->app())) {
        std::cerr << "slots: the game did not start (see the log)\n";
        page_ended();
        return slots::kExitFailed;
    }
    engine::browser::BrowserPlatform& platform = page->window->platform();
    page->target = std::make_unique<PageScriptTarget>(platform, page->window->clock());
    page->lastTurnAt = engine::clock().now();
    if (!page->run->steps().empty()) {
        startScript(page->run->steps());
    }
    platform.setTurnHook(&afterTurn);
    platform.setEndHook([] {
        std::cout << "slots: the game ended; the running scene was " << page->window->lastSceneName() << '\n'
                  << std::flush;
        page_ended();
    });
    page->window->runToEnd();  // returns at once: the page's animation frames run the game
    return slots::kExitDone;
}
