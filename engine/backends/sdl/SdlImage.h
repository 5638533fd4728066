// Pictures through SDL_image: decoding the bytes FileUtils returns (so scrambled resource
// files are unscrambled first; never a path handed to SDL directly) and writing PNGs.
#pragma once

#include <string>

#include "engine/core/renderer/TextureCache.h"

struct SDL_Surface;

namespace engine::sdl {

// Decodes PNG or JPEG bytes into RGBA rows from the top; false (with a log line naming the
// file) when SDL_image cannot read them.
bool decodeImage(const std::string& filename, const std::string& bytes, TextureCache::DecodedImage& out);

// Makes the texture cache decode pixels with decodeImage.
void installImageDecoder();

// Writes a surface as PNG; false with a log line on failure.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace engine::sdl
