// The level catalogue of the data center: "resources.txt" read into one Resource per machine.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/slot/SlotController.h"

namespace {

constexpr const char* kCatalogueFile = "resources.txt";

using JsonValue = rapidjson::Value;

enum class Kind { Integer, Number, String, Array };

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return "an integer";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
    }
    return "?";
}

bool isKind(const JsonValue& value, Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return value.IsInt();
        case Kind::Number:
            // A float field: a value beyond the float range would not convert.
            return value.IsNumber() && std::fabs(value.GetDouble()) <= FLT_MAX;
        case Kind::String:
            return value.IsString();
        case Kind::Array:
            return value.IsArray();
    }
    return false;
}

// Reads the keys of one catalogue object. Required keys stop at the first one missing or
// of the wrong kind, which problem() then names; an optional key of the wrong kind is
// logged and left unset, since the machine is still playable without it.
class EntryReader {
  public:
    EntryReader(const JsonValue& object, std::string where) : object_(object), where_(std::move(where)) {}

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    bool has(const char* key) const { return object_.HasMember(key); }

    int requiredInt(const char* key) {
        const JsonValue* v = required(key, Kind::Integer);
        return v ? v->GetInt() : 0;
    }
    float requiredFloat(const char* key) {
        const JsonValue* v = required(key, Kind::Number);
        return v ? static_cast<float>(v->GetDouble()) : 0.0f;
    }
    std::string requiredString(const char* key) {
        const JsonValue* v = required(key, Kind::String);
        return v ? std::string(v->GetString(), v->GetStringLength()) : std::string();
    }

    // True when the key is present with the right kind; `out` is left alone otherwise.
    bool optionalInt(const char* key, int& out) const {
        const JsonValue* v = optional(key, Kind::Integer);
        if (v) {
            out = v->GetInt();
        }
        return v != nullptr;
    }
    bool optionalString(const char* key, std::string& out) const {
        const JsonValue* v = optional(key, Kind::String);
        if (v) {
            out.assign(v->GetString(), v->GetStringLength());
        }
        return v != nullptr;
    }
    const JsonValue* optionalArray(const char* key) const { return optional(key, Kind::Array); }

  private:
    const JsonValue* required(const char* key, Kind kind) {
        if (!ok()) {
            return nullptr;
        }
        const auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) {
            problem_ = where_ + "\"" + key + "\" is missing";
            return nullptr;
        }
        if (!isKind(it->value, kind)) {
            problem_ = where_ + "\"" + key + "\" is not " + kindName(kind);
            return nullptr;
        }
        return &it->value;
    }

    const JsonValue* optional(const char* key, Kind kind) const {
        const auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) {
            return nullptr;
        }
        if (!isKind(it->value, kind)) {
            engine::log("%s: %s\"%s\" is not %s, ignored", kCatalogueFile, where_.c_str(), key,
                        kindName(kind));
            return nullptr;
        }
        return &it->value;
    }

    const JsonValue& object_;
    std::string where_;
    std::string problem_;
};

// The symbols of one machine, first entry kept on a repeated id. Empty text when they are
// sound, else what is wrong with the first broken one.
std::string readSymbols(const JsonValue& pics, const std::string& where, SymbolFileType fileType,
                        std::map<int, SymbolStruct>& out) {
    for (rapidjson::SizeType j = 0; j < pics.Size(); ++j) {
        const std::string at = where + "slotpics[" + std::to_string(j) + "]";
        const JsonValue& pic = pics[j];
        if (!pic.IsObject()) {
            engine::log("%s: %s is not an object, skipped", kCatalogueFile, at.c_str());
            continue;
        }
        EntryReader reader(pic, at + " ");
        SymbolStruct symbol;
        symbol.id = reader.requiredInt("id");
        symbol.img = reader.requiredString("img");
        if (!reader.ok()) {
            return reader.problem();
        }
        symbol.fileType = fileType;
        reader.optionalString("name", symbol.name);
        int animat = 0;
        reader.optionalInt("animat", animat);
        // Only the kinds the reel view plays; anything else means no animation.
        symbol.animat = (animat >= 1 && animat <= 4) ? animat : 0;
        if (symbol.animat == 4) {
            symbol.animatName = reader.requiredString("animatname");
            if (!reader.ok()) {
                return reader.problem();
            }
        }
        if (!out.emplace(symbol.id, symbol).second) {
            engine::log("%s: %ssymbol id %d repeats, the first one is kept", kCatalogueFile, where.c_str(),
                        symbol.id);
        }
    }
    return {};
}

// A machine that spins would read outside its payline table or its reel strips: the reel
// count must have reel tables (3 or 5), the rows a payline table of that width, and the
// played lines must exist in that table. Empty text when the shape is sound.
std::string shapeProblem(const Resource& machine) {
    const int reels = machine.getLineCount();
    const int rows = machine.getLineDisplayCount();
    const int lines = machine.getLevelLineCount();
    if (reels != 3 && reels != 5) {
        return "\"lineCount\" " + std::to_string(reels) + " is not 3 or 5 reels";
    }
    const bool rowsServed = reels == 5 ? (rows == 3 || rows == 4) : rows == 3;
    if (!rowsServed) {
        return "\"lineDisplayCount\" " + std::to_string(rows) + " has no payline table on " +
               std::to_string(reels) + " reels";
    }
    const int tableSize = SlotController::getLineTableSize(reels, rows);
    if (lines < 1 || lines > tableSize) {
        return "\"levelLineCount\" " + std::to_string(lines) + " is outside the " +
               std::to_string(tableSize) + " paylines of " + std::to_string(reels) + " x " +
               std::to_string(rows);
    }
    return {};
}

// The symbol ids the reel tables of a reel count can land on.
int symbolsShownOn(int reels) {
    return reels == 3 ? 11 : 13;
}

// Builds one machine; empty text when it loaded, else why it was skipped.
std::string readMachine(const JsonValue& level, const std::string& where, Resource& machine) {
    EntryReader reader(level, where);
    machine.setBackImg("");
    machine.setLevelID(reader.requiredInt("levelid"));
    machine.setSlotName(reader.requiredString("name"));
    machine.setSlotDesc(reader.requiredString("desc"));
    machine.setSlotThumb(reader.requiredString("thumb"));
    machine.setSlotBonusThumb(reader.requiredString("bonusthumb"));
    machine.setUiName(reader.requiredString("uiname"));
    machine.setWinFrame(reader.requiredString("winframe"));
    machine.setWinFrameType(reader.requiredInt("winframetype") == 1 ? WIN_FRAME_IMAGE : WIN_FRAME_ARMATURE);
    if (reader.ok() && machine.getWinFrameType() == WIN_FRAME_ARMATURE) {
        machine.setWinFrameName(reader.requiredString("winframename"));
    }
    machine.setLineCount(reader.requiredInt("lineCount"));
    machine.setLineDisplayCount(reader.requiredInt("lineDisplayCount"));
    machine.setSpriteHeight(reader.requiredFloat("spriteHeight"));
    machine.setSpriteWidth(reader.requiredFloat("spriteWidth"));
    machine.setLevelLineCount(reader.requiredInt("levelLineCount"));
    machine.setSymbolFileType(reader.requiredInt("symbolfiletype") != 0 ? SYMBOL_FILE_SHEET
                                                                        : SYMBOL_FILE_SINGLE);
    if (reader.ok() && machine.getSymbolFileType() == SYMBOL_FILE_SHEET) {
        machine.setSymbolFileName(reader.requiredString("symbolfilename"));
    }
    machine.setFrameWidth(reader.requiredInt("framewidth"));
    machine.setFrameHeight(reader.requiredInt("frameheight"));
    if (!reader.ok()) {
        return reader.problem();
    }

    int borderWidth = 0;
    if (reader.optionalInt("borderWidth", borderWidth)) {
        machine.setBorderWidth(borderWidth);
    }
    std::string text;
    if (reader.optionalString("symbolanimatfilename", text)) {
        machine.setSymbolAnimatFileName(text);
        machine.setSymbolAnimatName(reader.requiredString("symbolanimatname"));
        if (!reader.ok()) {
            return reader.problem();
        }
    }
    if (reader.optionalString("paytableimage", text)) {
        machine.setPaytableImage(text);
    }

    if (const std::string problem = shapeProblem(machine); !problem.empty()) {
        return where + problem;
    }

    if (const JsonValue* pics = reader.optionalArray("slotpics")) {
        std::map<int, SymbolStruct> symbols;
        if (std::string problem = readSymbols(*pics, where, machine.getSymbolFileType(), symbols);
            !problem.empty()) {
            return problem;
        }
        machine.setSpriteCount(static_cast<int>(symbols.size()));
        machine.setSymbols(std::move(symbols));
    }

    // The reel view draws symbols 0 .. spriteCount - 1 and looks every landed id up; a gap
    // shows as a missing picture there, so say so now while the catalogue is at hand.
    std::string missing;
    for (int id = 0; id < symbolsShownOn(machine.getLineCount()); ++id) {
        if (machine.getSymbols().count(id) == 0) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(id);
        }
    }
    if (!missing.empty()) {
        engine::log("%s: %s(levelid %d) has no symbol %s", kCatalogueFile, where.c_str(),
                    machine.getLevelID(), missing.c_str());
    }
    return {};
}

}  // namespace

void DataCenter::loadResources() {
    const std::optional<std::string> text = engine::FileUtils::getInstance()->getDataFromFile(kCatalogueFile);
    if (!text) {
        engine::log("%s: the level catalogue is missing, no machines loaded", kCatalogueFile);
        return;
    }
    loadResourcesFromText(*text);
}

void DataCenter::loadResourcesFromText(const std::string& text) {
    // A byte-order mark from a text editor is not part of the document.
    const size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    if (text.find_first_not_of(" \t\r\n", start) == std::string::npos) {
        engine::log("%s: the level catalogue is empty, no machines loaded", kCatalogueFile);
        return;
    }
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested document must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data() + start, text.size() - start);
    if (doc.HasParseError()) {
        engine::log("%s: the level catalogue is not valid JSON (%s at offset %zu), no machines loaded",
                    kCatalogueFile, rapidjson::GetParseError_En(doc.GetParseError()),
                    doc.GetErrorOffset() + start);
        return;
    }
    if (!doc.IsObject() || !doc.HasMember("levels") || !doc["levels"].IsArray()) {
        engine::log("%s: the level catalogue has no \"levels\" array, no machines loaded", kCatalogueFile);
        return;
    }

    const JsonValue& levels = doc["levels"];
    int loaded = 0;
    int skipped = 0;
    for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
        const std::string where = "levels[" + std::to_string(i) + "] ";
        if (!levels[i].IsObject()) {
            engine::log("%s: %sis not an object, skipped", kCatalogueFile, where.c_str());
            ++skipped;
            continue;
        }
        Resource machine;
        if (const std::string problem = readMachine(levels[i], where, machine); !problem.empty()) {
            engine::log("%s: machine skipped: %s", kCatalogueFile, problem.c_str());
            ++skipped;
            continue;
        }
        if (!resourceMap.emplace(machine.getLevelID(), std::move(machine)).second) {
            engine::log("%s: %slevelid %d repeats, the first machine keeps it", kCatalogueFile, where.c_str(),
                        levels[i]["levelid"].GetInt());
            ++skipped;
            continue;
        }
        ++loaded;
    }
    if (skipped > 0) {
        engine::log("%s: %d machines loaded, %d entries skipped", kCatalogueFile, loaded, skipped);
    } else if (loaded == 0) {
        engine::log("%s: the level catalogue lists no machines", kCatalogueFile);
    }
}
