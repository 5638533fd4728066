/*
 * Decodes encoded pictures into packed RGBA pixels and encodes surfaces as PNG files, both through
 * SDL_image. Once installImageDecoder() has run, the texture cache calls decodeImage() for its
 * pixels, so it has to run before textures are loaded. Failures are logged with the file's name
 * and returned as false.
 */
#include "engine/backends/sdl/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::sdl {

bool decodeImage(const std::string& filename, const std::string& bytes, TextureCache::DecodedImage& out) {
    if (bytes.empty()) {
        log("SdlImage: \"%s\" is empty", filename.c_str());
        return false;
    }
    // The stream reads straight from the string's memory without copying it, so bytes has to stay
    // unchanged until the load below is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        log("SdlImage: cannot read \"%s\": %s", filename.c_str(), SDL_GetError());
        return false;
    }
    // The 1 hands the stream over: SDL_image closes it on failure too.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        log("SdlImage: \"%s\" is no picture SDL_image reads: %s", filename.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("SdlImage: cannot convert \"%s\": %s", filename.c_str(), SDL_GetError());
        return false;
    }
    // The result is first touched here, after the last failing return, so a false leaves it as it
    // was.
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    out.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // A surface row may be padded to a pitch longer than its pixels, so rows are copied one by
    // one. A picture 3 pixels wide takes 12 bytes a row, and row 1 starts at byte 12.
    for (int y = 0; y < rgba->h; ++y) {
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

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) {
        log("SdlImage: no picture to write to \"%s\"", path.c_str());
        return false;
    }
    // Written through our own stream so that a write the system buffered and failed later
    // (a full disk, /dev/full) fails here too: the flush and the close are checked.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        log("SdlImage: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_FALSE);
    const bool encoded = stream && IMG_SavePNG_RW(surface, stream, 0) == 0;
    // Copied now, because closing the stream could replace SDL's message.
    const std::string why = encoded ? std::string() : IMG_GetError();
    if (stream) {
        SDL_RWclose(stream);  // leaves the file open
    }
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // Saved before fclose() can change errno.
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !flushed || !closed) {
        log("SdlImage: cannot write \"%s\": %s", path.c_str(),
            !encoded ? why.c_str() : std::strerror(flushed ? errno : error));
        return false;
    }
    return true;
}

}  // namespace engine::sdl
