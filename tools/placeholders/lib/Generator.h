// Writes every entry of a list into an output folder: pictures (PNG or JPEG), bitmap fonts
// (.fnt with its atlas PNG), sounds (WAV data, whatever the extension says, since the
// mixer recognises WAV by content) and sprite sheets (.plist frame list with its atlas PNG).
// Same entries, same bytes.
#pragma once

#include <string>
#include <vector>

#include "PlaceholderList.h"

namespace placeholders {

struct GeneratorOptions {
    std::string outputDir;
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Titles and big numbers (Debian fonts-bebas-neue); empty: the bold reading face.
    std::string displayFont = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf";
    // Leave files that already exist alone (authored content beats a placeholder).
    bool keepExisting = false;
};

struct GeneratorReport {
    std::vector<std::string> written;   // relative paths, in the order written
    std::vector<std::string> kept;      // existing files left alone
    std::vector<std::string> pictures;  // of `written`, the placeholder pictures and sheet pages
    std::vector<std::string> errors;
};

// A sprite sheet's frame list as the engine's sprite-frame cache reads it (JSON in the
// ".plist" file): {"texture": page, "frames": [{"name", "rect": [x, y, w, h], "rotated",
// "offset", "originalSize"}]}.
std::string sheetJson(const std::vector<Frame>& frames, const std::vector<std::pair<int, int>>& origins,
                      const std::string& textureFile);

// Needs SDL_ttf initialised (see TtfSession).
GeneratorReport generate(const std::vector<Entry>& entries, const GeneratorOptions& options);

// Initialises SDL_ttf for its lifetime.
class TtfSession {
  public:
    TtfSession();
    ~TtfSession();
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

}  // namespace placeholders
