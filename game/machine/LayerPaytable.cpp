/*
 * Builds a popup from a layout file and moves one visible page at a time through the special
 * symbols, the paying symbols and the numbered payline pictures. On init it finds the panels,
 * copies the current machine's data, loads the picture sheets and fills both symbol pages once.
 * The line page is refilled each time it is shown, because its sixteen panels are reused for
 * successive line numbers. Page changes go through showPage, which keeps the stored page, the
 * panels and the arrow buttons in step. Closing tells the listener first and removes the layer
 * afterwards from a scheduled callback.
 */
#include "game/machine/LayerPaytable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/services/FbShareListener.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SpinResult.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::Widget;

namespace {

using widget_binding::setText;

constexpr const char* kPopup = "Panel_popup";
constexpr const char* kRoot = "Panel_root";
constexpr const char* kFirst = "Panel_First";
constexpr const char* kSymbols = "Panel_symbol";
constexpr const char* kLines = "Panel_Line";
constexpr const char* kBefore = "Button_before";
constexpr const char* kNext = "Button_next";
constexpr const char* kClose = "Button_close";
constexpr const char* kNum = "Panel_num";
constexpr const char* kTitle = "title";
constexpr const char* kPicture = "symbol";

// The payline pictures of each machine shape (tools/paylines draws them from the payline
// tables). 5 x 3 and 5 x 4 machines share the frame names "ui_paytable_5X3_line_N.jpg" but
// their lines differ, so each shape has its own sheet under the shared names and the
// paytable puts the sheet of its machine into the frame cache when it opens.
struct LineSheet {
    int reels;
    int rows;
    const char* file;
};
// A machine shape without an entry here gets no payline sheet; loadLineSheet only logs it.
constexpr LineSheet kLineSheets[] = {
    {5, 3, "common/paytable/paytable_lines_5x3.plist"},
    {5, 4, "common/paytable/paytable_lines_5x4.plist"},
    {3, 3, "common/paytable/paytable_lines_3x3.plist"},
};

// The pattern must take exactly one int. snprintf cuts the result at 31 characters, which leaves
// room for the longest pattern used here, "Panel_symbol_%d", with any int.
std::string format(const char* pattern, int n) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

// The panel of a page, "Panel_symbol_%d".
Widget* pagePanel(Widget* page, int index) {
    // The first, symbol and line pages all use the same panel names, so the search has to start at
    // the page and not at the root. A missing page gives null, which the loaders treat as a panel
    // to skip.
    return page ? engine::ui::Helper::seekWidgetByName(page, format("Panel_symbol_%d", index)) : nullptr;
}

Widget* child(Widget* panel, const char* name) {
    // Each panel has its own "title" and "symbol", so the lookup is limited to that panel; a null
    // panel passes through as null.
    return panel ? engine::ui::Helper::seekWidgetByName(panel, name) : nullptr;
}

}  // namespace

// Rounds up to whole pages but never below one, so a machine with 0 lines still has a page to
// show. For example 16 lines give 1, 17 give 16 / 16 + 1 = 2, and 50 give 49 / 16 + 1 = 4.
int LayerPaytable::linePagesFor(int lines) {
    return lines < kLinesPerPage + 1 ? 1 : (lines - 1) / kLinesPerPage + 1;
}

// Searches from root, so it can be used only after init has set root.
Widget* LayerPaytable::find(const std::string& name) const {
    return widget_binding::seek(root, name, "LayerPaytable", kLayoutFile);
}

bool LayerPaytable::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    widget_binding::PopupParts parts;
    parts.owner = "LayerPaytable";
    parts.file = kLayoutFile;
    parts.backdrop = kPopup;
    parts.onBackdropTap = [this] { backToGameCallback(); };
    parts.board = kRoot;
    // The body takes its own touches: only the backdrop around it closes the popup.
    parts.boardTakesTouches = true;
    parts.entrance = widget_binding::PopupParts::Entrance::ByNode;
    parts.closeButton = kClose;
    parts.onClose = [this] { backToGameCallback(); };
    const widget_binding::Popup popup = widget_binding::setUpPopup(this, parts);
    // When the layout fails, init still succeeds and the panel and button pointers keep their null
    // defaults.
    root = popup.root;
    if (!root) {
        return true;  // an empty layer; the reader said why
    }
    panelRoot = popup.board;
    panelFirst = find(kFirst);
    panelSymbol = find(kSymbols);
    panelLine = find(kLines);
    buttonBefore = find(kBefore);
    buttonNext = find(kNext);
    widget_binding::onTouchEnded(buttonBefore, [this] { foreButtonCallback(); });
    widget_binding::onTouchEnded(buttonNext, [this] { nextButtonCallback(); });

    try {
        // This copy must be taken before the loaders below, which all read it. If the lookup
        // throws, resource stays default-constructed and the popup still opens.
        resource = DataCenter::getInstance()->getResource();
    } catch (const std::out_of_range&) {
        engine::log("LayerPaytable: the current machine is not in the catalogue; the paytable is empty");
    }
    // The frames have to be in the cache before loadSymbolNew asks for pictures by frame name.
    if (resource.getSymbolFileType() == SYMBOL_FILE_SHEET && !resource.getSymbolFileName().empty()) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resource.getSymbolFileName());
    }
    loadLineSheet();
    loadWildBonusScatter();
    loadPanelSymbol();
    // Sets linePageCount, which showPage compares against to decide whether the next button is
    // visible, so it runs before the first showPage.
    loadPanelLines();
    showPage(PAYTABLE_PAGE_FIRST, 0);
    return true;
}

void LayerPaytable::onEnter() {
    engine::Layer::onEnter();
    // Opened through the popup table, the scene that added it is the one to tell.
    if (!listener) {
        listener = dynamic_cast<UICallbackListener*>(getParent());
    }
}

void LayerPaytable::loadLineSheet() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // All the sheets are dropped before one is added, because a 5 x 3 frame left in the cache
    // would have the same name as the 5 x 4 frame wanted now.
    for (const LineSheet& sheet : kLineSheets) {
        cache->removeSpriteFramesFromFile(sheet.file);
    }
    for (const LineSheet& sheet : kLineSheets) {
        // In Resource, getLineCount is the number of reels and getLineDisplayCount the number of
        // visible rows; the number of paylines is getLevelLineCount.
        if (sheet.reels == resource.getLineCount() && sheet.rows == resource.getLineDisplayCount()) {
            cache->addSpriteFramesWithFile(sheet.file);
            return;
        }
    }
    engine::log("LayerPaytable: no payline pictures for a %d x %d machine", resource.getLineCount(),
                resource.getLineDisplayCount());
}

void LayerPaytable::loadSymbolNew(Widget* panel, const Resource& machine, int id) {
    if (!panel) {
        return;
    }
    SymbolStruct symbol;
    try {
        symbol = machine.getSpriteByID(id);
    } catch (const std::out_of_range&) {
        engine::log("LayerPaytable: the machine has no symbol %d", id);
        // Hides the whole panel so that the layout's placeholder content is not shown for a symbol
        // the machine lacks.
        panel->setVisible(false);
        return;
    }
    setText(child(panel, kTitle), symbol.name + ":");
    if (auto* picture = dynamic_cast<engine::ui::ImageView*>(child(panel, kPicture))) {
        // For a sheet machine img is looked up as a frame in the sprite cache, otherwise as a
        // picture file of its own.
        picture->loadTexture(symbol.img, symbol.fileType == SYMBOL_FILE_SHEET
                                             ? engine::ui::TextureResType::PLIST
                                             : engine::ui::TextureResType::LOCAL);
    }
    Widget* num = child(panel, kNum);
    for (int count : {5, 4, 3}) {
        setSymbolNumLine5(num, symbol, count);
    }
}

void LayerPaytable::setSymbolNumLine5(Widget* panel, const SymbolStruct& symbol, int count) {
    Widget* countText = child(panel, format("_%dx", count).c_str());
    Widget* payText = child(panel, format("_%dxpay", count).c_str());
    // Odds of zero mean this count pays nothing, and both the count and its pay are hidden. A
    // symbol that pays from 4 of a kind therefore shows two rows and leaves out the third.
    const float odds = RTPManager::getInstance()->getSymOdds(symbol.id, count);
    const bool shown = odds > 0.0f;
    if (countText) {
        setText(countText, format("%d", count));
        countText->setVisible(shown);
    }
    if (payText) {
        setText(payText, LayerPaytable::payText(symbol.id, odds));
        payText->setVisible(shown);
    }
}

std::string LayerPaytable::payText(int symbolId, float odds) {
    // Tenths are the finest step of the pay table; a whole multiple reads without them.
    const auto tenths = static_cast<unsigned long>(std::round(odds * 10.0f));
    if (symbolId == SYMBOL_FREE_SPIN) {
        return Tools::numberFormat(tenths / 10) + " SPINS";
    }
    if (tenths % 10 == 0) {
        return Tools::numberFormat(tenths / 10) + "x BET";
    }
    return Tools::numberFormat(tenths / 10) + "." + std::to_string(tenths % 10) + "x BET";
}

void LayerPaytable::loadWildBonusScatter() {
    // The order decides the panel: wild goes to Panel_symbol_1, bonus to 2 and free spin to 3.
    const int ids[] = {SYMBOL_WILD, SYMBOL_BONUS, SYMBOL_FREE_SPIN};
    for (int i = 0; i < 3; ++i) {
        loadSymbolNew(pagePanel(panelFirst, i + 1), resource, ids[i]);
    }
}

void LayerPaytable::loadPanelSymbol() {
    // Ids 4 to 12 map to panels 1 to 9. With a sprite count of 10, ids 4 to 9 fill panels 1 to 6
    // and panels 7 to 9 are hidden.
    for (int id = 4; id <= 12; ++id) {
        Widget* panel = pagePanel(panelSymbol, id - 3);
        if (!panel) {
            continue;
        }
        if (id < resource.getSpriteCount()) {
            // Shown before loading, since loadSymbolNew may hide the panel again when the id is
            // unknown.
            panel->setVisible(true);
            loadSymbolNew(panel, resource, id);
        } else {
            panel->setVisible(false);
        }
    }
}

void LayerPaytable::loadPanelLines() {
    linePageCount = linePagesFor(resource.getLevelLineCount());
}

void LayerPaytable::showPanelLine(int page) {
    const int lines = resource.getLevelLineCount();
    const char* prefix = resource.getLineCount() == 5 ? "ui_paytable_5X3_line_" : "ui_paytable_3X3_line_";
    for (int i = 1; i <= kLinesPerPage; ++i) {
        Widget* panel = pagePanel(panelLine, i);
        if (!panel) {
            continue;
        }
        const int n = (page - 1) * kLinesPerPage + i;
        if (n > lines) {
            panel->setVisible(false);
            continue;
        }
        // Needed when paging back from a partly filled last page, which left some of these panels
        // hidden.
        panel->setVisible(true);
        setText(child(panel, kTitle), format("%d", n));
        if (auto* picture = dynamic_cast<engine::ui::ImageView*>(child(panel, kPicture))) {
            picture->loadTexture(prefix + format("%d", n) + ".jpg", engine::ui::TextureResType::PLIST);
        }
    }
}

// The page argument counts only for the line page; the other kinds store 0. Callers must pass a
// page from 1 to linePageCount, as it is not clamped here.
void LayerPaytable::showPage(LayerPaytable_PAGE_DESCRIB kind, int page) {
    pageKind = kind;
    linePage = kind == PAYTABLE_PAGE_LINE ? page : 0;
    const auto show = [](Widget* w, bool shown) {
        if (w) {
            w->setVisible(shown);
        }
    };
    show(panelFirst, kind == PAYTABLE_PAGE_FIRST);
    show(panelSymbol, kind == PAYTABLE_PAGE_SYMBOL);
    show(panelLine, kind == PAYTABLE_PAGE_LINE);
    show(buttonBefore, kind != PAYTABLE_PAGE_FIRST);
    show(buttonNext, kind != PAYTABLE_PAGE_LINE || page < linePageCount);
    if (kind == PAYTABLE_PAGE_LINE) {
        showPanelLine(page);
    }
}

void LayerPaytable::showNext() {
    switch (pageKind) {
        case PAYTABLE_PAGE_FIRST:
            showPage(PAYTABLE_PAGE_SYMBOL, 0);
            break;
        case PAYTABLE_PAGE_SYMBOL:
            showPage(PAYTABLE_PAGE_LINE, 1);
            break;
        case PAYTABLE_PAGE_LINE:
            // The button is hidden on the last page; a stray call stays there.
            showPage(PAYTABLE_PAGE_LINE, std::min(linePage + 1, linePageCount));
            break;
    }
}

void LayerPaytable::showFore() {
    switch (pageKind) {
        case PAYTABLE_PAGE_FIRST:
            break;
        case PAYTABLE_PAGE_SYMBOL:
            showPage(PAYTABLE_PAGE_FIRST, 0);
            break;
        case PAYTABLE_PAGE_LINE:
            // Stepping back from line page 1 leaves the lines for the symbol page, so linePage
            // does not drop to 0 while lines are shown.
            if (linePage <= 1) {
                showPage(PAYTABLE_PAGE_SYMBOL, 0);
            } else {
                showPage(PAYTABLE_PAGE_LINE, linePage - 1);
            }
            break;
    }
}

void LayerPaytable::foreButtonCallback() {
    showFore();
}

void LayerPaytable::nextButtonCallback() {
    showNext();
}

void LayerPaytable::backToGameCallback() {
    // The backdrop and the close button both lead here, and removal happens later, so a second tap
    // could arrive in between. The flag keeps the sound, the notification and the removal to a
    // single run.
    if (closing) {
        return;
    }
    closing = true;
    AudioManager::getInstance()->playEffectMusic("btn_click");
    // The listener's only operation is callBackVoid; the coins are redrawn through the
    // scene's refreshCoin, which every slot scene has as a social-reward listener.
    if (auto* coins = dynamic_cast<FbShareListener*>(listener)) {
        coins->refreshCoin();
    } else if (listener) {
        listener->callBackVoid();
    }
    // Copied to a local so the callback need not read the member after removeFromParent, which may
    // release this layer.
    engine::Node* father = fatherNode;
    // Removal waits for the scheduler, so the layer is not taken away while its own touch callback
    // is still running.
    scheduleOnce(
        [this, father](float) {
            removeFromParent();
            if (father) {
                father->setVisible(true);
            }
        },
        0.0f, "close");
}

// Lists the widgets and sheets the popup depends on. The names and counts must follow the loaders
// above: a widget looked up there under a new name needs its entry here too.
ScreenContent LayerPaytable::screenContent() {
    std::vector<WidgetLookup> widgets = {{kPopup, "Panel"},   {std::string(kPopup) + "/" + kRoot, "Panel"},
                                         {kClose, "Button"},  {kBefore, "Button"},
                                         {kNext, "Button"},   {kFirst, "Panel"},
                                         {kSymbols, "Panel"}, {kLines, "Panel"}};
    const auto pagePanels = [&](const char* page, int count, bool pays) {
        for (int i = 1; i <= count; ++i) {
            const std::string base = std::string(page) + "/" + format("Panel_symbol_%d", i) + "/";
            widgets.push_back({base + kTitle, "TextBMFont"});
            widgets.push_back({base + kPicture, "ImageView"});
            if (pays) {
                for (int n : {5, 4, 3}) {
                    widgets.push_back({base + kNum + "/" + format("_%dx", n), "TextBMFont"});
                    widgets.push_back({base + kNum + "/" + format("_%dxpay", n), "TextBMFont"});
                }
            }
        }
    };
    pagePanels(kFirst, 3, true);
    pagePanels(kSymbols, 9, true);
    // Line panels have a title and a picture but no pay texts, hence false.
    pagePanels(kLines, kLinesPerPage, false);
    std::vector<std::string> files;
    for (const LineSheet& sheet : kLineSheets) {
        files.push_back(sheet.file);
    }
    return {"LayerPaytable", {{kLayoutFile, widgets}}, files};
}
