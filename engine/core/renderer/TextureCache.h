// Pictures known by name. A texture knows its size from the PNG or JPEG header, read
// through FileUtils (so scrambled resource files are unscrambled first); a backend that
// draws pixels installs a decoder that also fills in the pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/base/Ref.h"
#include "engine/core/base/Types.h"

namespace engine {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// The size stored in a PNG (IHDR) or JPEG (start-of-frame) header; nothing for other or
// damaged data.
std::optional<ImageSize> readImageSize(const std::string& bytes);

class Texture2D : public Ref {
  public:
    Texture2D(std::string name, int width, int height);

    const std::string& getName() const { return name_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

    // RGBA, 4 bytes a pixel, rows from the top; empty unless a decoder filled them.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    void setPixels(std::vector<uint8_t> pixels) { pixels_ = std::move(pixels); }
    bool hasPixels() const { return !pixels_.empty(); }

    // Whatever the drawing backend keeps for this texture (an uploaded texture).
    std::shared_ptr<void> backendData;

  private:
    std::string name_;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

class TextureCache {
  public:
    // Given the file name and its (unscrambled) bytes, fills width, height and pixels;
    // false when the bytes are no picture it can decode.
    struct DecodedImage {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };
    using Decoder =
        std::function<bool(const std::string& filename, const std::string& bytes, DecodedImage& out)>;

    static TextureCache* getInstance();

    // The texture of a picture file, loaded on first use. nullptr, with one log line per
    // file name, when the file is missing or is no picture.
    Texture2D* addImage(const std::string& filename);
    // A texture made in memory under a name (placeholders, tests).
    Texture2D* addTexture(const std::string& name, int width, int height, std::vector<uint8_t> rgba = {});
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

    void setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

  private:
    TextureCache() = default;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_set<std::string> reportedMissing_;
    Decoder decoder_;
};

}  // namespace engine
