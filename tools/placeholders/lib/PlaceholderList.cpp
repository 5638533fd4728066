/*
 * Builds lists of placeholder entries from two kinds of text: a line-based list (parseList) and a
 * JSON catalogue of levels (readCatalogue). Both give an EntryList, so merge can join them into
 * one list without repeating names the target already holds, and shareLabels can then copy labels
 * between entries and sheet frames of the same name. Run shareLabels after merge if a label from
 * one source is to reach the other. Bad input is not thrown but collected as text in the list's
 * errors and warnings, each message prefixed with its source.
 */
#include "PlaceholderList.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace placeholders {

namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Returns the lower-cased extension with its dot, so "A/Coin.PNG" gives ".png". A dot before the
// last slash belongs to a folder: "v1.2/coin" gives an empty string.
std::string extensionOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return lower(name.substr(dot));
}

// Sets kind from the extension alone. On false, kind keeps its former value, so callers must test
// the result before using it.
bool kindOf(const std::string& name, EntryKind& kind) {
    const std::string ext = extensionOf(name);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        kind = EntryKind::Picture;
    } else if (ext == ".fnt") {
        kind = EntryKind::Font;
    } else if (ext == ".mp3" || ext == ".ogg" || ext == ".wav") {
        kind = EntryKind::Sound;
    } else if (ext == ".plist") {
        kind = EntryKind::Sheet;
    } else {
        return false;
    }
    return true;
}

// "200x80" into a size; false for anything else.
bool parseSize(const std::string& token, int& w, int& h) {
    // For "200x80" x is 3, which splits the token into "200" and "80". "x80" and "200x" stop here;
    // "10x20x30" fails later because "20x30" is not all digits.
    const std::size_t x = token.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= token.size()) {
        return false;
    }
    const std::string a = token.substr(0, x);
    const std::string b = token.substr(x + 1);
    auto digits = [](const std::string& s) {
        // Five digits at most keeps std::stoi below from throwing on a huge number; the real
        // range, 1 to 4096, is checked after the conversion.
        return !s.empty() && s.size() <= 5 &&
               std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (!digits(a) || !digits(b)) {
        return false;
    }
    w = std::stoi(a);
    h = std::stoi(b);
    // w and h are already written when this turns out false, so "5000x10" leaves 5000 and 10
    // behind. Callers must drop the values on false.
    return w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

// Splits a line into tokens; a double-quoted token may hold spaces.
bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::vector<bool>& quoted) {
    // tokens and quoted grow in step, so quoted[t] tells whether tokens[t] was in quotes;
    // parseList needs that to tell a label from a bare word. A quote opens a label only at the
    // start of a token, and there is no escape for a quote inside one.
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                return false;
            }
            tokens.push_back(line.substr(i + 1, end - i - 1));
            quoted.push_back(true);
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) {
            ++end;
        }
        tokens.push_back(line.substr(i, end - i));
        quoted.push_back(false);
        i = end;
    }
    return true;
}

}  // namespace

// Accepts only paths made of plain forward-slash parts. Any "." or ".." part is refused, even in
// "a/../b", which would resolve to a place inside. The empty test must come first, since front()
// on an empty string is undefined.
bool isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return false;
    }
    for (const auto& part : std::filesystem::path(path)) {
        const std::string p = part.string();
        if (p.empty() || p == "." || p == "..") {
            return false;
        }
    }
    return path.back() != '/';
}

// Reads one entry per line: the name first, then options in any order. A faulty line adds an error
// and yields no entry, but reading goes on, so one run reports the problems of all lines.
EntryList parseList(const std::string& text, const std::string& sourceName) {
    EntryList out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = sourceName + ":" + std::to_string(number);
        // The comment is cut before tokenizing, so a # inside quotes ends the line too.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::vector<std::string> tokens;
        std::vector<bool> quoted;
        if (!tokenize(line, tokens, quoted)) {
            out.errors.push_back(where + ": unclosed quote");
            continue;
        }
        if (tokens.empty()) {
            continue;
        }
        Entry entry;
        entry.name = tokens[0];
        entry.origin = where;
        if (!isSafeRelativePath(entry.name)) {
            out.errors.push_back(where + ": \"" + entry.name + "\" is not a relative path inside the output");
            continue;
        }
        if (!kindOf(entry.name, entry.kind)) {
            out.errors.push_back(where + ": \"" + entry.name + "\" has no kind this generator makes");
            continue;
        }
        bool ok = true;
        for (std::size_t t = 1; t < tokens.size() && ok; ++t) {
            const std::string& token = tokens[t];
            int w = 0;
            int h = 0;
            // The order of these tests decides what a token means. Quotes win, so "200x80" in
            // quotes is a label; a bare music or WxH is taken as an option before the sheet
            // branch, and so never becomes a frame name. A repeated size or label replaces the
            // earlier one.
            if (quoted[t]) {
                entry.label = token;
            } else if (token == "music") {
                entry.music = true;
            } else if (parseSize(token, w, h)) {
                entry.width = w;
                entry.height = h;
            } else if (entry.kind == EntryKind::Sheet) {
                Frame frame;
                // "coin:64x48" becomes frame coin at 64 by 48. Without a colon, substr takes the
                // whole token as the name and the size is left for the sheet's size to fill in
                // below.
                const std::size_t colon = token.find(':');
                frame.name = token.substr(0, colon);
                if (colon != std::string::npos &&
                    !parseSize(token.substr(colon + 1), frame.width, frame.height)) {
                    out.errors.push_back(where + ": bad frame size in \"" + token + "\"");
                    ok = false;
                }
                entry.frames.push_back(frame);
            } else {
                out.errors.push_back(where + ": \"" + token +
                                     "\" is neither a size (WxH), music nor a \"label\"");
                ok = false;
            }
        }
        if (ok && entry.kind == EntryKind::Sheet && entry.frames.empty()) {
            out.errors.push_back(where + ": the sheet \"" + entry.name + "\" names no frames");
            ok = false;
        }
        if (ok) {
            // Done after all tokens are read, so the sheet's size may stand anywhere on the line:
            // "ui.plist a b:20x10 64x48" gives a 64x48 and b 20x10. Testing the width is enough,
            // because parseSize never accepts a zero.
            for (Frame& f : entry.frames) {
                if (f.width == 0) {
                    f.width = entry.width;
                    f.height = entry.height;
                }
            }
            out.entries.push_back(std::move(entry));
        }
    }
    return out;
}

namespace {

// v must be a JSON object, as FindMember requires; callers check IsObject first. An absent key and
// a value of another type both give an empty string.
std::string stringMember(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// The fallback also covers values of the wrong type, such as "160" in quotes or 160.0, since IsInt
// holds only for integers that fit an int.
int intMember(const rapidjson::Value& v, const char* key, int fallback) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

}  // namespace

// Only a document of the wrong overall shape is an error. Faults inside a level become warnings,
// and the rest of the catalogue is still read.
EntryList readCatalogue(const std::string& json, const std::string& sourceName) {
    EntryList out;
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested JSON cannot exhaust the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("levels") || !doc["levels"].IsArray()) {
        out.errors.push_back(sourceName + ": not a catalogue (a JSON object with a \"levels\" array)");
        return out;
    }
    int index = 0;
    for (const rapidjson::Value& level : doc["levels"].GetArray()) {
        // Counts from 0 and advances before any skip, so the number matches the level's position
        // in the array.
        const std::string where = sourceName + " level #" + std::to_string(index++);
        if (!level.IsObject()) {
            out.warnings.push_back(where + ": not an object, skipped");
            continue;
        }
        const std::string machine = stringMember(level, "name");
        // Adds one picture of the current level. An empty name means the key is absent or not a
        // string and passes without a warning, which makes each of these pictures optional.
        auto add = [&](const std::string& name, int w, int h, const std::string& label) {
            if (name.empty()) {
                return;
            }
            Entry e;
            e.name = name;
            e.origin = where;
            if (!isSafeRelativePath(name) || !kindOf(name, e.kind) || e.kind != EntryKind::Picture) {
                if (extensionOf(name) != ".exportjson") {  // armatures are not pictures
                    out.warnings.push_back(where + ": \"" + name + "\" is no picture path, skipped");
                }
                return;
            }
            e.width = w;
            e.height = h;
            e.label = label;
            out.entries.push_back(std::move(e));
        };
        add(stringMember(level, "thumb"), 0, 0, machine);
        add(stringMember(level, "bonusthumb"), 0, 0, machine + " Bonus");
        const int cellW = intMember(level, "spriteWidth", 160);
        const int cellH = intMember(level, "spriteHeight", 140);
        // The win frame goes round one winning cell, so it is a cell in size.
        add(stringMember(level, "winframe"), cellW, cellH, "");
        add(stringMember(level, "paytableimage"), 0, 0, machine + " Paytable");

        auto pics = level.FindMember("slotpics");
        if (pics == level.MemberEnd() || !pics->value.IsArray()) {
            out.warnings.push_back(where + ": no \"slotpics\", no symbols generated");
            // The thumbnails, win frame and paytable added above stay in the list; only the
            // symbols are left out.
            continue;
        }
        std::vector<Frame> symbols;
        for (const rapidjson::Value& pic : pics->value.GetArray()) {
            if (!pic.IsObject() || stringMember(pic, "img").empty()) {
                out.warnings.push_back(where + ": a symbol without \"img\" skipped");
                continue;
            }
            Frame f;
            f.name = stringMember(pic, "img");
            f.symbolId = intMember(pic, "id", -1);
            f.label = stringMember(pic, "name");
            // A symbol with id 7 and no name is labelled "Symbol 7".
            if (f.label.empty()) {
                f.label = "Symbol " + std::to_string(f.symbolId);
            }
            f.width = cellW;
            f.height = cellH;
            symbols.push_back(std::move(f));
        }
        // Type 1 packs the symbols as frames of one sheet named by symbolfilename; any other
        // value, or none, makes each symbol a picture file of its own. Either way a symbol has the
        // size of one cell.
        if (intMember(level, "symbolfiletype", 0) == 1) {
            Entry sheet;
            sheet.name = stringMember(level, "symbolfilename");
            sheet.kind = EntryKind::Sheet;
            sheet.origin = where;
            sheet.frames = std::move(symbols);
            if (!isSafeRelativePath(sheet.name) || extensionOf(sheet.name) != ".plist") {
                out.warnings.push_back(where + ": \"symbolfilename\" is no sheet path, symbols skipped");
                continue;
            }
            out.entries.push_back(std::move(sheet));
        } else {
            for (Frame& f : symbols) {
                Entry e;
                e.origin = where;
                if (!isSafeRelativePath(f.name) || !kindOf(f.name, e.kind) || e.kind != EntryKind::Picture) {
                    out.warnings.push_back(where + ": \"" + f.name + "\" is no picture path, skipped");
                    continue;
                }
                e.name = f.name;
                e.width = f.width;
                e.height = f.height;
                e.label = f.label;
                e.symbolId = f.symbolId;
                out.entries.push_back(std::move(e));
            }
        }
    }
    return out;
}

// On a name clash the entry already in into wins, whatever the other one holds, and repeats within
// more are dropped as well. Messages are all carried over, including those about entries that were
// dropped.
void merge(EntryList& into, EntryList more) {
    std::set<std::string> known;
    for (const Entry& e : into.entries) {
        known.insert(e.name);
    }
    for (Entry& e : more.entries) {
        // insert copies the name into the set before the entry is moved from, and its second
        // member is true only for a name not seen yet.
        if (known.insert(e.name).second) {
            into.entries.push_back(std::move(e));
        }
    }
    into.errors.insert(into.errors.end(), more.errors.begin(), more.errors.end());
    into.warnings.insert(into.warnings.end(), more.warnings.begin(), more.warnings.end());
}

// Two passes, so a label found late in the list still reaches an earlier entry. Entries and frames
// share one map: a sheet frame "coin.png" labelled "Coin" also labels an unlabelled picture
// "coin.png". Names must match exactly.
void shareLabels(EntryList& list) {
    std::map<std::string, std::string> labels;
    for (const Entry& e : list.entries) {
        if (!e.label.empty()) {
            // emplace keeps an existing value, so the first non-empty label in list order wins for
            // a name.
            labels.emplace(e.name, e.label);
        }
        for (const Frame& f : e.frames) {
            if (!f.label.empty()) {
                labels.emplace(f.name, f.label);
            }
        }
    }
    for (Entry& e : list.entries) {
        // Only empty labels are filled; one that was set explicitly is never replaced.
        if (auto it = labels.find(e.name); e.label.empty() && it != labels.end()) {
            e.label = it->second;
        }
        for (Frame& f : e.frames) {
            if (auto it = labels.find(f.name); f.label.empty() && it != labels.end()) {
                f.label = it->second;
            }
        }
    }
}

}  // namespace placeholders
