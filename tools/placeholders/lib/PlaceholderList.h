// What to generate: entries read from a plain list (one file a line, with optional hints)
// and from the level catalogue (thumbnails, pay tables, win frames and every symbol with
// its name, either as loose pictures or as one sprite sheet per machine).
//
// List lines: `path [WxH] [music] ["label"] [frame names...]`; `#` starts a comment.
//   path   relative to the output folder; its extension gives the kind (.png .jpg .jpeg
//          pictures, .fnt bitmap fonts, .mp3 .ogg .wav sounds, .plist sprite sheets)
//   WxH    picture size (sheets: the size of each frame)
//   music  a sound that is a looping track rather than a short effect
//   "text" the label drawn on a picture (default: made from the file name)
//   frames a sheet's frame names, each optionally "name:WxH"
#pragma once

#include <string>
#include <vector>

namespace placeholders {

enum class EntryKind { Picture, Font, Sound, Sheet };

struct Frame {
    std::string name;
    std::string label;
    int width = 0;
    int height = 0;
    int symbolId = -1;  // a slot symbol's role id (0 bonus, 1 wild, 2 free spins, 3 gem, 4+ pays)
};

struct Entry {
    std::string name;
    EntryKind kind = EntryKind::Picture;
    int width = 0;  // 0: the default of the picture's kind
    int height = 0;
    std::string label;
    bool music = false;
    int symbolId = -1;
    std::vector<Frame> frames;
    std::string origin;  // "file:line" or "catalogue level N", for messages
};

struct EntryList {
    std::vector<Entry> entries;
    std::vector<std::string> errors;    // lines that cannot be generated
    std::vector<std::string> warnings;  // parts skipped, the rest still generated
};

// True for a relative path without "." or ".." parts, so output stays inside its folder.
bool isSafeRelativePath(const std::string& path);

EntryList parseList(const std::string& text, const std::string& sourceName);
EntryList readCatalogue(const std::string& json, const std::string& sourceName);
// Appends `more` to `into`; a name already listed keeps its first entry.
void merge(EntryList& into, EntryList more);
// Sheet frames and entries without a label take the label another entry of the same name
// has (a list's sheet of thumbnails gets the machine names the catalogue gives them).
void shareLabels(EntryList& list);

}  // namespace placeholders
