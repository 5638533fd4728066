/*
 * Turns picture bytes into tightly packed RGBA rows through SDL_image, and writes surfaces as PNG.
 * The texture cache reaches decodeImage through the installed callback. Decoding keeps no state
 * between calls, and on failure `out` is left as it was.
 */
#include "engine/backends/sdl/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine::sdl {

bool decodeImage(const std::string& filename, const std::string& bytes, TextureCache::DecodedImage& out) {
    if (bytes.empty()) {
        log("SdlImage: \"%s\" is empty", filename.c_str());
        return false;
    }
    // The reader points into `bytes` without copying, which works because decoding ends before
    // this function returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        log("SdlImage: cannot read \"%s\": %s", filename.c_str(), SDL_GetError());
        return false;
    }
    // The 1 makes SDL_image close rw whether or not it succeeds.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        log("SdlImage: \"%s\" is no picture SDL_image reads: %s", filename.c_str(), IMG_GetError());
        return false;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any processor.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("SdlImage: cannot convert \"%s\": %s", filename.c_str(), SDL_GetError());
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    out.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied singly because a surface's pitch may exceed its width times 4. A picture
        // 3 pixels wide takes 12 bytes a row in `out`, with no padding.
        std::memcpy(out.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

void installImageDecoder() {
    TextureCache::getInstance()->setDecoder(decodeImage);
}

// The surface stays the caller's; it is not freed here.
bool savePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) {
        log("SdlImage: no picture to write to \"%s\"", path.c_str());
        return false;
    }
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        log("SdlImage: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine::sdl
