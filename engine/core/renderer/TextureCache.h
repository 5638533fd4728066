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
    // The picture's size in its own (1x) pixels: what frames, sprites and layouts measure in,
    // whichever sheet was loaded.
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    // How many stored pixels a 1x pixel holds: 2 when the "@2x" picture was loaded.
    int getStoredScale() const { return storedScale_; }
    void setStoredScale(int scale) { storedScale_ = scale; }
    int getStoredWide() const { return width_ * storedScale_; }
    int getStoredHigh() const { return height_ * storedScale_; }

    // RGBA, 4 bytes a pixel, rows from the top, getStoredWide() x getStoredHigh(); empty
    // unless a decoder filled them.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    void setPixels(std::vector<uint8_t> pixels) { pixels_ = std::move(pixels); }
    bool hasPixels() const { return !pixels_.empty(); }

    // Whatever the drawing backend keeps for this texture (an uploaded texture).
    std::shared_ptr<void> backendData;

  private:
    std::string name_;
    int width_;
    int height_;
    int storedScale_ = 1;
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

    // A window drawn larger than the design size asks for the 2x pictures: a picture
    // "a/b.png" then loads from "a/b@2x.png" when that file exists and decodes at exactly
    // twice a whole size, keeping b's name and 1x size. Pictures already loaded stay as they are.
    void setPreferDoubleScale(bool prefer) { preferDouble_ = prefer; }
    bool getPreferDoubleScale() const { return preferDouble_; }
    // "a/b.png" -> "a/b@2x.png".
    static std::string doubleScaleName(const std::string& filename);

  private:
    TextureCache() = default;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_set<std::string> reportedMissing_;
    Decoder decoder_;
    bool preferDouble_ = false;
};

}  // namespace engine
