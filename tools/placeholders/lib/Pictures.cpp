/*
 * Paints a placeholder picture from little more than its file name. The name is cut into
 * lower-case words, which choose the kind of picture, its default size, its label and its state
 * (normal, pressed, disabled), while a hash of the words usually chooses the hue. paintPicture
 * settles these and hands a fresh canvas to the painter of that kind, which layers fill, frame,
 * emblem and text, later calls covering earlier ones. No randomness or stored state is involved,
 * so a request with the same fonts gives the same picture.
 */
#include "Pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

namespace placeholders {

// 32-bit FNV-1a, with the multiplication wrapping as unsigned arithmetic does. Spelled out here
// because std::hash may differ between standard libraries; a change would shift the hues and the
// number generate passes on for sounds.
uint32_t nameHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

namespace {

// Drops the folders and the last extension: "slot_1/a.b.png" gives "a.b".
std::string baseName(const std::string& name) {
    std::string base =
        name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    if (const std::size_t dot = base.find_last_of('.'); dot != std::string::npos) {
        base.erase(dot);
    }
    return base;
}

// Lower-case words of the base name, split at '_', '-', ' ', digits and camel humps.
std::vector<std::string> words(const std::string& name) {
    std::vector<std::string> out;
    std::string current;
    const std::string base = baseName(name);
    // Skips an empty word, so repeated separators add nothing and callers may read the first
    // letter of any word.
    auto flush = [&] {
        if (!current.empty()) {
            out.push_back(current);
            current.clear();
        }
    };
    // "slot_1/btnSpin_02.png" has the base "btnSpin_02" and gives "btn", "spin" and "02".
    for (const char ch : base) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '_' || c == '-' || c == ' ' || c == '.') {
            flush();
        } else if (std::isdigit(c)) {
            // Digits in a row stay together as one word, apart from the letters before them.
            if (!current.empty() && !std::isdigit(static_cast<unsigned char>(current.back()))) {
                flush();
            }
            current += static_cast<char>(c);
        } else {
            // A letter after a digit starts a new word, so "2x" gives "2" and "x"; so does a
            // capital after a letter.
            if (!current.empty() &&
                (std::isdigit(static_cast<unsigned char>(current.back())) ||
                 (std::isupper(c) && std::islower(static_cast<unsigned char>(current.back()))))) {
                flush();
            }
            current += static_cast<char>(std::tolower(c));
        }
    }
    // The last word has no separator behind it to end it.
    flush();
    return out;
}

// Compares whole words: "coins" does not match "coin".
bool has(const std::vector<std::string>& ws, std::initializer_list<const char*> any) {
    for (const std::string& w : ws) {
        for (const char* a : any) {
            if (w == a) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The first matching test wins, so the order of the tests is part of the result: "btn_coin" is a
// button and not an icon, "progress_bg" a background and not a bar, "head_frame" an icon and not a
// frame. Moving a test changes the size and look of names that hold words from two lists.
PictureKind pictureKindOf(const std::string& name) {
    const std::vector<std::string> ws = words(name);
    if (has(ws, {"symbol"})) {
        return PictureKind::Symbol;
    }
    if (has(ws, {"bg", "background", "wall"})) {
        return PictureKind::Background;
    }
    if (has(ws, {"btn", "button"})) {
        return PictureKind::Button;
    }
    if (has(ws, {"card", "backcard", "poker"})) {
        return PictureKind::Card;
    }
    if (has(ws, {"icon", "coin", "gem", "exp", "head", "key"})) {
        return PictureKind::Icon;
    }
    if (has(ws, {"thumb"})) {
        return PictureKind::Thumb;
    }
    if (has(ws, {"winframe", "frame"})) {
        return PictureKind::Frame;
    }
    if (has(ws, {"progress", "bar", "loading", "line"})) {
        return PictureKind::Bar;
    }
    if (has(ws, {"board", "panel", "dialog", "popup", "itemboard", "paytable", "wintable"})) {
        return PictureKind::Panel;
    }
    return PictureKind::Generic;
}

// Overwrites both numbers, whatever they held. The words of the name matter for cards ("small",
// "big") and panels ("paytable") alone.
void defaultSize(PictureKind kind, const std::string& name, int& width, int& height) {
    const std::vector<std::string> ws = words(name);
    switch (kind) {
        case PictureKind::Symbol:
            width = 160, height = 140;
            break;
        case PictureKind::Button:
            width = 200, height = 80;
            break;
        case PictureKind::Icon:
            width = 64, height = 64;
            break;
        case PictureKind::Card:
            if (has(ws, {"small"})) {
                width = 70, height = 95;
            } else if (has(ws, {"big"})) {
                width = 200, height = 280;
            } else {
                width = 140, height = 190;
            }
            break;
        case PictureKind::Background:
            width = 1136, height = 640;
            break;
        case PictureKind::Thumb:
            width = 260, height = 300;
            break;
        case PictureKind::Frame:
            width = 870, height = 420;
            break;
        case PictureKind::Bar:
            width = 400, height = 32;
            break;
        case PictureKind::Panel:
            if (has(ws, {"paytable"})) {
                width = 1136, height = 640;
            } else {
                width = 400, height = 300;
            }
            break;
        case PictureKind::Generic:
            width = 128, height = 128;
            break;
    }
}

// "btn_play_now.png" becomes "Play Now". State words stay in the label, so "btn_play_disabled"
// reads "Play Disabled".
std::string labelFromName(const std::string& name) {
    std::string out;
    // Words that only say what kind of file it is add nothing a player reads.
    for (const std::string& w : words(name)) {
        if (w == "btn" || w == "png" || w == "ui" || w == "img") {
            continue;
        }
        std::string word = w;
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        if (!out.empty()) {
            out += ' ';
        }
        out += word;
    }
    // Reached with nothing left when the name consists of dropped words: "btn.png" is labelled
    // "btn".
    return out.empty() ? baseName(name) : out;
}

namespace {

// Has to contain each word stateOf looks for; one missing here would enter the hash in hueOf and
// give that state a hue of its own. "normal" is listed too, though it selects no special look.
bool isStateWord(const std::string& w) {
    static const char* kStates[] = {"disable",  "disabled", "gray",  "grey",  "lock",    "locked",
                                    "off",      "pressed",  "press", "down",  "choosed", "chosen",
                                    "selected", "on",       "light", "normal"};
    for (const char* s : kStates) {
        if (w == s) {
            return true;
        }
    }
    return false;
}

// The colour of a name: its state words left out, so a button's looks share one hue.
Rgba hueOf(const std::string& name, float saturation = 0.65f, float value = 0.85f) {
    // "btn_play_normal" and "btn_play_pressed" both give the key "btn_play_". The underscore keeps
    // word borders in the hash, so "ab" + "c" differs from "a" + "bc".
    std::string key;
    for (const std::string& w : words(name)) {
        if (!isStateWord(w)) {
            key += w + "_";
        }
    }
    // The remainder is a whole degree from 0 to 359, so unrelated names can still share a hue.
    return hsv(static_cast<float>(nameHash(key) % 360u), saturation, value);
}

// Looks of a state shown by the name: pressed/chosen darker and lit, disabled grey.
enum class State { Normal, Pressed, Disabled };
// Disabled is tested first and wins when a name has words of both kinds, as in "on_locked".
State stateOf(const std::string& name) {
    const std::vector<std::string> ws = words(name);
    if (has(ws, {"disable", "disabled", "gray", "grey", "lock", "locked", "off"})) {
        return State::Disabled;
    }
    if (has(ws, {"pressed", "press", "down", "choosed", "chosen", "selected", "on", "light"})) {
        return State::Pressed;
    }
    return State::Normal;
}

// Disabled takes half the average brightness plus 60: {200, 140, 20} averages 120 and becomes grey
// 120. The result lies between 60 and 187, so it fits a byte and stays a middle grey. Alpha is
// kept.
Rgba stateColour(Rgba base, State state) {
    switch (state) {
        case State::Pressed:
            return shade(base, 0.7f);
        case State::Disabled: {
            const uint8_t g = static_cast<uint8_t>((base.r + base.g + base.b) / 3 / 2 + 60);
            return Rgba{g, g, g, base.a};
        }
        default:
            return base;
    }
}

// Gives 2 * tips corners, starting straight up and going clockwise on screen. Even entries are
// tips at `outer`, odd ones the notches at `inner`; star relies on that. Five tips put
// neighbouring corners 36 degrees apart.
std::vector<Point> starPoints(float cx, float cy, float outer, float inner, int tips) {
    std::vector<Point> pts;
    for (int i = 0; i < tips * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a =
            -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * static_cast<float>(i) / tips;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// A star is not convex: drawn as its centre pentagon plus one triangle a tip.
void star(Canvas& c, float cx, float cy, float outer, const Rgba& colour) {
    const float inner = outer * 0.45f;
    const std::vector<Point> pts = starPoints(cx, cy, outer, inner, 5);
    std::vector<Point> core;
    // The odd entries, the notches, form the pentagon in the middle.
    for (std::size_t i = 1; i < pts.size(); i += 2) {
        core.push_back(pts[i]);
    }
    c.convexPolygon(core, colour);
    for (std::size_t i = 0; i < pts.size(); i += 2) {
        // Each tip is joined to the notches beside it. Tip 0 wraps back to entry 9, while i + 1 is
        // at most 9 and needs no wrap.
        c.convexPolygon({pts[(i + pts.size() - 1) % pts.size()], pts[i], pts[i + 1]}, colour);
    }
}

// w and h are the full width and height, not half of them.
void diamond(Canvas& c, float cx, float cy, float w, float h, const Rgba& colour) {
    c.convexPolygon({{cx, cy - h / 2}, {cx + w / 2, cy}, {cx, cy + h / 2}, {cx - w / 2, cy}}, colour);
}

void heart(Canvas& c, float cx, float cy, float s, const Rgba& colour) {
    c.circle(cx - s * 0.25f, cy - s * 0.1f, s * 0.27f, colour);
    c.circle(cx + s * 0.25f, cy - s * 0.1f, s * 0.27f, colour);
    c.convexPolygon(
        {{cx - s * 0.51f, cy - s * 0.02f}, {cx + s * 0.51f, cy - s * 0.02f}, {cx, cy + s * 0.55f}}, colour);
}

// The heart's figures with the vertical signs turned round, plus a second triangle as the stem,
// which starts between the lobes and widens downwards.
void spade(Canvas& c, float cx, float cy, float s, const Rgba& colour) {
    c.circle(cx - s * 0.25f, cy + s * 0.1f, s * 0.27f, colour);
    c.circle(cx + s * 0.25f, cy + s * 0.1f, s * 0.27f, colour);
    c.convexPolygon(
        {{cx - s * 0.51f, cy + s * 0.02f}, {cx + s * 0.51f, cy + s * 0.02f}, {cx, cy - s * 0.55f}}, colour);
    c.convexPolygon({{cx, cy + s * 0.1f}, {cx + s * 0.2f, cy + s * 0.55f}, {cx - s * 0.2f, cy + s * 0.55f}},
                    colour);
}

// Three circles and a stem. The stem begins at the centre, among the circles, so the parts join.
void club(Canvas& c, float cx, float cy, float s, const Rgba& colour) {
    c.circle(cx, cy - s * 0.25f, s * 0.22f, colour);
    c.circle(cx - s * 0.26f, cy + s * 0.1f, s * 0.22f, colour);
    c.circle(cx + s * 0.26f, cy + s * 0.1f, s * 0.22f, colour);
    c.convexPolygon({{cx, cy}, {cx + s * 0.2f, cy + s * 0.55f}, {cx - s * 0.2f, cy + s * 0.55f}}, colour);
}

// A regular polygon of `corners` corners, the first one straight up.
std::vector<Point> regularPolygon(float cx, float cy, float radius, int corners, float turn = 0.0f) {
    // `turn` is in radians and rotates the whole figure clockwise on screen; at 0 a corner points
    // straight up.
    std::vector<Point> pts;
    for (int i = 0; i < corners; ++i) {
        const float a = -std::numbers::pi_v<float> / 2 + turn +
                        2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
        pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return pts;
}

// A band with three triangles on top. The triangles begin at 0.08 s, slightly below the band's
// upper edge at 0.05 s, so no gap shows between them. The outer two reach 0.72 s from the centre,
// which makes the crown wider than its band.
void crown(Canvas& c, float cx, float cy, float s, const Rgba& colour) {
    c.convexPolygon({{cx - s * 0.5f, cy + s * 0.35f},
                     {cx + s * 0.5f, cy + s * 0.35f},
                     {cx + s * 0.5f, cy + s * 0.05f},
                     {cx - s * 0.5f, cy + s * 0.05f}},
                    colour);
    for (const float dx : {-0.5f, 0.0f, 0.5f}) {
        c.convexPolygon({{cx + s * (dx - 0.22f), cy + s * 0.08f},
                         {cx + s * (dx + 0.22f), cy + s * 0.08f},
                         {cx + s * dx, cy - s * 0.45f}},
                        colour);
    }
}

// The crescent comes from painting a second circle over the first in the background colour. It is
// no real hole, so `background` has to resemble what lies behind the moon.
void moon(Canvas& c, float cx, float cy, float s, const Rgba& colour, const Rgba& background) {
    c.circle(cx, cy, s * 0.45f, colour);
    c.circle(cx + s * 0.22f, cy - s * 0.1f, s * 0.36f, background);
}

// The emblem of a paying symbol (ids 4 to 12): each its own outline, so two symbols of
// similar colour still differ at a glance.
void payingEmblem(Canvas& c, int id, float cx, float cy, float s, const Rgba& colour,
                  const Rgba& background) {
    switch (id) {
        case 4:
            crown(c, cx, cy, s * 0.9f, colour);
            break;
        case 5:
            heart(c, cx, cy, s * 0.85f, colour);
            break;
        case 6:
            spade(c, cx, cy, s * 0.85f, colour);
            break;
        case 7:
            club(c, cx, cy, s * 0.85f, colour);
            break;
        case 8:
            c.convexPolygon(regularPolygon(cx, cy, s * 0.48f, 6), colour);
            break;
        case 9:
            // A triangle reaches a full radius above its centre but half a radius below it; moving
            // it down a little makes it look centred.
            c.convexPolygon(regularPolygon(cx, cy + s * 0.08f, s * 0.5f, 3), colour);
            break;
        case 10:
            c.roundedRect(cx - s * 0.36f, cy - s * 0.36f, s * 0.72f, s * 0.72f, s * 0.1f, colour);
            break;
        case 11:
            c.convexPolygon(regularPolygon(cx, cy, s * 0.48f, 5), colour);
            break;
        // Takes id 12 and anything else without a case above.
        default:
            moon(c, cx, cy, s, colour, background);
            break;
    }
}

// Paints a tile, an emblem in its upper part, a short tag on the emblem and the label below.
// `symbolId` picks both colours and emblem: 0 to 3 are fixed roles, 4 and up are paying symbols,
// and a negative id gives a neutral disc in a hue hashed from label and name.
void paintSymbol(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    // Special roles get fixed colours so they are told apart at a glance on every machine;
    // the paying symbols spread round the colour wheel from a hue of the machine's own.
    Rgba base = hueOf(label + r.name);
    switch (r.symbolId) {
        case 0:
            base = Rgba{200, 40, 160, 255};
            break;  // bonus: magenta
        case 1:
            base = Rgba{240, 180, 20, 255};
            break;  // wild: gold
        case 2:
            base = Rgba{40, 170, 230, 255};
            break;  // free spins: sky blue
        case 3:
            base = Rgba{40, 190, 110, 255};
            break;  // experience gem: green
        default:
            if (r.symbolId >= 4) {
                // The machine's part of the name ("slot_0_" of a sheet frame, "slot_1/" of a file).
                const std::string machine = r.name.substr(0, r.name.rfind("symbol"));
                // Symbols with the same text before "symbol" share this start. From there each id
                // moves on 40 degrees: with start 100, id 4 gets 100 and id 6 gets 180. The nine
                // ids 4 to 12 fill the circle exactly, and 13 would repeat the hue of 4. Without
                // "symbol" in the name, the whole name is hashed.
                const float start = static_cast<float>(nameHash(machine) % 360u);
                base =
                    hsv(std::fmod(start + 40.0f * static_cast<float>(r.symbolId - 4), 360.0f), 0.65f, 0.8f);
            }
            break;
    }
    const Rgba bottom = shade(base, 0.6f);
    c.verticalGradient(2, 2, w - 4, h - 4, shade(base, 1.35f), bottom, std::min(w, h) * 0.12f);
    // Same box and radius as the fill, so the border follows its edge; it has to come after the
    // fill to stay visible.
    c.roundedFrame(2, 2, w - 4, h - 4, std::min(w, h) * 0.12f, 3, shade(base, 0.4f));
    const float cx = w / 2;
    // Above the middle, which leaves the lower part to the label at 0.82 h.
    const float cy = h * 0.42f;
    const float s = std::min(w, h) * 0.5f;
    const Rgba emblem = shade(base, 1.6f);
    switch (r.symbolId) {
        case 0:
            star(c, cx, cy, s * 0.55f, emblem);
            break;
        case 1:
            c.circle(cx, cy, s * 0.45f, emblem);
            break;
        case 2:
            c.ring(cx, cy, s * 0.45f, s * 0.12f, emblem);
            break;
        case 3:
            diamond(c, cx, cy, s * 0.7f, s * 0.9f, emblem);
            break;
        default:
            if (r.symbolId >= 4) {
                // Paying emblems are dark instead of light, so the white letter on top stands out.
                // The plain base colour serves as the moon's background, as it lies between the
                // two ends of the tile's gradient.
                payingEmblem(c, r.symbolId, cx, cy, s, shade(base, 0.45f), shade(base, 1.0f));
            } else {
                // Alpha 150 lets the tile show through the disc.
                c.circle(cx, cy, s * 0.42f, Rgba{emblem.r, emblem.g, emblem.b, 150});
            }
            break;
    }
    // The gem carries no tag: the reel writes the experience it is worth on its centre.
    if (r.symbolId >= 0 && r.symbolId != 3) {
        static const char* kRoles[] = {"BONUS", "WILD", "FREE", "GEM"};
        // A paying symbol carries its name's initial on its emblem (A, K, Q, J on the cards).
        std::string tag = r.symbolId < 4 ? kRoles[r.symbolId] : std::to_string(r.symbolId);
        // The label's first letter replaces the number, so "ace" shows "A"; with no label the id
        // itself stays.
        if (r.symbolId >= 4 && !label.empty()) {
            tag = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(label[0]))));
        }
        c.text(fonts, tag, cx, cy, s * 1.1f, s * 0.5f, Rgba{255, 255, 255, 255}, true, 40);
    }
    c.text(fonts, label, cx, h * 0.82f, w - 12, h * 0.3f, Rgba{255, 255, 255, 255}, true, 28);
}

// Layers from back to front: shadow, body, border, gloss, label. A name's state changes the body
// colour through stateColour, while its hue stays that of the normal button.
void paintButton(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const State state = stateOf(r.name);
    const Rgba base = stateColour(hueOf(r.name, 0.7f, 0.8f), state);
    const float radius = std::min(w, h) * 0.35f;
    // As large as the body but 2 px lower, so just a strip of it shows under the button.
    c.roundedRect(1, 3, w - 2, h - 4, radius, Rgba{0, 0, 0, 90});  // shadow
    c.verticalGradient(1, 1, w - 2, h - 4, shade(base, 1.4f), shade(base, 0.75f), radius);
    c.roundedFrame(1, 1, w - 2, h - 4, radius, std::max(2.0f, h / 25), shade(base, 0.45f));
    // A pressed button loses its highlight, which together with the darker colour makes it look
    // pushed in.
    if (state != State::Pressed) {
        c.roundedRect(w * 0.1f, h * 0.1f, w * 0.8f, h * 0.25f, h * 0.12f, Rgba{255, 255, 255, 60});  // gloss
    }
    // Keeps half a radius free at each side, so the label stays clear of the rounded ends.
    c.text(fonts, label, w / 2, h / 2 - 1, w - radius, h * 0.7f, Rgba{255, 255, 255, 255}, true, 40);
}

// Coin, gem and star have fixed colours and return before the label is drawn; other icons get a
// disc in the name's hue with the label on it. The tests run in that order, so a name with both
// "coin" and "gem" shows a coin. The state tints all of these.
void paintIcon(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const std::vector<std::string> ws = words(r.name);
    const float s = std::min(w, h);
    const float cx = w / 2;
    const float cy = h / 2;
    const State state = stateOf(r.name);
    if (has(ws, {"coin"})) {
        // The darker disc behind shows as a rim, 0.08 s wide, around the lighter one.
        c.circle(cx, cy, s * 0.46f, stateColour(Rgba{200, 140, 20, 255}, state));
        c.circle(cx, cy, s * 0.38f, stateColour(Rgba{250, 200, 50, 255}, state));
        c.text(fonts, "$", cx, cy, s * 0.6f, s * 0.6f, Rgba{150, 90, 0, 255}, true, 64);
        return;
    }
    if (has(ws, {"gem"})) {
        diamond(c, cx, cy, s * 0.8f, s * 0.92f, stateColour(Rgba{30, 170, 90, 255}, state));
        diamond(c, cx, cy - s * 0.05f, s * 0.5f, s * 0.55f, stateColour(Rgba{120, 240, 170, 255}, state));
        return;
    }
    // "star" chooses no kind in pictureKindOf, so it takes effect next to a word that does, as in
    // "icon_star".
    if (has(ws, {"exp", "star"})) {
        star(c, cx, cy + s * 0.04f, s * 0.48f, stateColour(Rgba{60, 140, 240, 255}, state));
        return;
    }
    const Rgba base = stateColour(hueOf(r.name), state);
    c.circle(cx, cy, s * 0.46f, shade(base, 0.6f));
    c.circle(cx, cy, s * 0.40f, base);
    c.text(fonts, label, cx, cy, s * 0.8f, s * 0.6f, Rgba{255, 255, 255, 255}, true, 32);
}

void paintCard(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const std::vector<std::string> ws = words(r.name);
    const float radius = std::min(w, h) * 0.08f;
    // Returns before the state is read, so a card back looks the same in each state and carries
    // the fixed text "BACK" instead of its label.
    if (has(ws, {"back", "backcard"})) {
        c.roundedRect(1, 1, w - 2, h - 2, radius, Rgba{30, 60, 150, 255});
        c.roundedFrame(1, 1, w - 2, h - 2, radius, std::max(3.0f, w / 20), Rgba{240, 240, 240, 255});
        diamond(c, w / 2, h / 2, w * 0.5f, h * 0.5f, Rgba{80, 120, 220, 255});
        c.text(fonts, "BACK", w / 2, h / 2, w * 0.6f, h * 0.2f, Rgba{255, 255, 255, 255});
        return;
    }
    const State state = stateOf(r.name);
    // Just the paper takes the state's colour; pressed turns 250 into 175. The border, suits and
    // label keep theirs.
    c.roundedRect(1, 1, w - 2, h - 2, radius, stateColour(Rgba{250, 250, 245, 255}, state));
    c.roundedFrame(1, 1, w - 2, h - 2, radius, std::max(2.0f, w / 40), Rgba{60, 60, 60, 255});
    // The suit shapes are sized from the shorter side, so they keep their proportions on a tall
    // card.
    const float s = std::min(w, h) * 0.55f;
    const Rgba red{210, 30, 40, 255};
    const Rgba black{25, 25, 25, 255};
    if (has(ws, {"heart", "hearts"})) {
        heart(c, w / 2, h * 0.45f, s, red);
    } else if (has(ws, {"diamond", "diamonds"})) {
        diamond(c, w / 2, h * 0.45f, s * 0.75f, s, red);
    } else if (has(ws, {"spade", "spades"})) {
        spade(c, w / 2, h * 0.45f, s, black);
    } else if (has(ws, {"club", "clubs"})) {
        club(c, w / 2, h * 0.45f, s, black);
    } else {
        // No suit in the name: an empty frame in the name's hue marks where a picture would be.
        c.roundedFrame(w * 0.15f, h * 0.15f, w * 0.7f, h * 0.6f, radius, 3, hueOf(r.name));
    }
    c.text(fonts, label, w / 2, h * 0.86f, w - 8, h * 0.2f, Rgba{40, 40, 40, 255}, true, 24);
}

// Low saturation and value keep the backdrop quieter than the buttons and symbols shown over it.
void paintBackground(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const Rgba base = hueOf(r.name, 0.55f, 0.55f);
    // The box is the whole canvas with square corners. Even the outermost pixel centres lie half a
    // pixel inside, where coverage is 1, so the picture has no transparent edge.
    c.verticalGradient(0, 0, w, h, shade(base, 1.3f), shade(base, 0.45f));
    // Alpha 18 of 255 is about 7 percent white, a faint pattern over the gradient. It has to
    // follow the gradient, which would cover it.
    c.diagonalStripes(48, 16, Rgba{255, 255, 255, 18});
    c.roundedFrame(6, 6, w - 12, h - 12, 16, 4, Rgba{255, 255, 255, 70});
    c.text(fonts, label, w / 2, h / 2, w * 0.8f, h * 0.3f, Rgba{255, 255, 255, 200}, true, 72);
}

void paintThumb(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const State state = stateOf(r.name);
    // The hue comes from the label and not from the file name, so thumbs with the same label match
    // in colour wherever they lie.
    const Rgba base = stateColour(hueOf(label), state);
    c.verticalGradient(2, 2, w - 4, h - 4, shade(base, 1.3f), shade(base, 0.5f), 18);
    c.roundedFrame(2, 2, w - 4, h - 4, 18, 5, Rgba{250, 210, 80, 255});
    star(c, w / 2, h * 0.35f, std::min(w, h) * 0.2f, shade(base, 1.7f));
    c.text(fonts, label, w / 2, h * 0.72f, w - 24, h * 0.35f, Rgba{255, 255, 255, 255}, true, 40);
}

// Label and fonts are unnamed because no text is drawn; the parameters keep the signature like
// that of the other painters.
void paintFrame(Canvas& c, const PictureRequest& r, const std::string&, FontBook&) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const Rgba base = hueOf(r.name, 0.6f, 0.9f);
    // A border with a see-through middle: it goes round the reels.
    const float t = std::max(6.0f, std::min(w, h) * 0.03f);
    c.roundedFrame(0, 0, w, h, t * 2, t, shade(base, 1.2f));
    // A darker line inside the border: at t = 12.6 it runs from about 3.8 to 7.6 px deep, leaving
    // the lighter colour on both sides of it.
    c.roundedFrame(t * 0.3f, t * 0.3f, w - t * 0.6f, h - t * 0.6f, t * 2, t * 0.3f, shade(base, 0.5f));
}

void paintBar(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const std::vector<std::string> ws = words(r.name);
    // The same blue as the "exp" icon, so bar and icon are seen to belong together.
    const Rgba base = has(ws, {"exp"}) ? Rgba{60, 140, 240, 255} : hueOf(r.name, 0.7f, 0.85f);
    // A radius of half the height rounds the ends fully on a bar wider than it is tall.
    c.verticalGradient(0, 0, w, h, shade(base, 1.5f), shade(base, 0.7f), h / 2);
    c.roundedFrame(0, 0, w, h, h / 2, std::max(1.0f, h / 10), shade(base, 0.4f));
    // Lower bars stay blank, as text is not shrunk below 8 px. The label's width of w - h leaves
    // out the two rounded ends.
    if (h >= 16) {
        c.text(fonts, label, w / 2, h / 2, w - h, h * 0.8f, Rgba{255, 255, 255, 230}, true, 24);
    }
}

// The state changes the body alone; the gold border is the same for each panel.
void paintPanel(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const State state = stateOf(r.name);
    const Rgba base = stateColour(hueOf(r.name, 0.45f, 0.6f), state);
    const float radius = std::min(w, h) * 0.08f;
    c.verticalGradient(1, 1, w - 2, h - 2, shade(base, 1.2f), shade(base, 0.6f), radius);
    c.roundedFrame(1, 1, w - 2, h - 2, radius, std::max(2.0f, std::min(w, h) / 40), Rgba{240, 200, 90, 255});
    c.text(fonts, label, w / 2, h * 0.5f, w * 0.85f, h * 0.4f, Rgba{255, 255, 255, 230}, true, 48);
}

// For names with no known word: one flat colour without a gradient, showing hue, state and label.
void paintGeneric(Canvas& c, const PictureRequest& r, const std::string& label, FontBook& fonts) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const Rgba base = stateColour(hueOf(r.name), stateOf(r.name));
    const float radius = std::min(w, h) * 0.15f;
    c.roundedRect(1, 1, w - 2, h - 2, radius, base);
    c.roundedFrame(1, 1, w - 2, h - 2, radius, std::max(2.0f, std::min(w, h) / 30), shade(base, 0.5f));
    c.text(fonts, label, w / 2, h / 2, w * 0.9f, h * 0.8f, Rgba{255, 255, 255, 255}, true, 40);
}

}  // namespace

// Kind, size and label are settled first, as the painters take their measures from the canvas and
// not from the request. A new kind needs a case here and in defaultSize, or it comes out as a
// blank canvas.
Canvas paintPicture(const PictureRequest& request, FontBook& fonts) {
    const PictureKind kind = pictureKindOf(request.name);
    int w = request.width;
    int h = request.height;
    // If either size is missing, both come from the kind. generate does the same for sheet frames
    // before placing them, so the picture fits the place reserved for it.
    if (w <= 0 || h <= 0) {
        defaultSize(kind, request.name, w, h);
    }
    // A label in the request wins over the one read from the name.
    const std::string label = request.label.empty() ? labelFromName(request.name) : request.label;
    Canvas canvas(w, h);
    switch (kind) {
        case PictureKind::Symbol:
            paintSymbol(canvas, request, label, fonts);
            break;
        case PictureKind::Button:
            paintButton(canvas, request, label, fonts);
            break;
        case PictureKind::Icon:
            paintIcon(canvas, request, label, fonts);
            break;
        case PictureKind::Card:
            paintCard(canvas, request, label, fonts);
            break;
        case PictureKind::Background:
            paintBackground(canvas, request, label, fonts);
            break;
        case PictureKind::Thumb:
            paintThumb(canvas, request, label, fonts);
            break;
        case PictureKind::Frame:
            paintFrame(canvas, request, label, fonts);
            break;
        case PictureKind::Bar:
            paintBar(canvas, request, label, fonts);
            break;
        case PictureKind::Panel:
            paintPanel(canvas, request, label, fonts);
            break;
        case PictureKind::Generic:
            paintGeneric(canvas, request, label, fonts);
            break;
    }
    return canvas;
}

}  // namespace placeholders
