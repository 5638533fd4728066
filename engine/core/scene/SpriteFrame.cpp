/*
 * Describes a region of a named picture, with the trimming data a sprite needs to place it. The
 * create() overloads fill in defaults and meet in init(), which fetches the texture by name.
 * Finding a frame by name is left to a replaceable function shared by the whole program, to be
 * installed through setLookup() before names can resolve.
 */
#include "engine/core/scene/SpriteFrame.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
SpriteFrame::Lookup& lookupFunction() {
    // Created on first use, so callers need not care about the initialisation order of statics,
    // and never deleted, so it stays usable while other statics are destroyed at exit.
    static SpriteFrame::Lookup* lookup = new SpriteFrame::Lookup();
    return *lookup;
}
}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& textureName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureName);
    // The texture is needed here only for its size; init() asks the cache for it again by name.
    const Size size = texture ? texture->getContentSize() : Size::ZERO;
    return create(textureName, Rect(Vec2::ZERO, size), false, Vec2::ZERO, size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureName, const Rect& rect) {
    // The original size equals the region's, meaning nothing was trimmed.
    return create(textureName, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureName, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createWith<SpriteFrame>(
        [&](SpriteFrame& f) { return f.init(textureName, rect, rotated, offset, originalSize); });
}

bool SpriteFrame::init(const std::string& textureName, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    textureName_ = textureName;
    // The result is not tested: a frame without a texture is still created and keeps its name and
    // region.
    texture_ = TextureCache::getInstance()->addImage(textureName);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    return create(textureName_, rect_, rotated_, offset_, originalSize_);
}

void SpriteFrame::setLookup(Lookup lookup) {
    lookupFunction() = std::move(lookup);
}

SpriteFrame* SpriteFrame::findByName(const std::string& frameName) {
    // With no lookup installed, each name counts as missing and takes the same logged path, so
    // callers have to handle nullptr either way.
    SpriteFrame* frame = lookupFunction() ? lookupFunction()(frameName) : nullptr;
    if (!frame) {
        log("SpriteFrame: no sprite frame named \"%s\"", frameName.c_str());
    }
    return frame;
}

}  // namespace engine
