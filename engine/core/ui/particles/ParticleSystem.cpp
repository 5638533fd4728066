/*
 * Simulates and draws short-lived particles that a scene node emits, set up from a JSON file or by
 * code. Loading fills the settings first, and each update then emits what the rate allows, ages
 * and moves the living particles, drops the dead, and may detach the node once emission has
 * stopped. Drawing reads the same particle list and works out each position from where the emitter
 * stands now. Variation comes from one generator state seeded from the file name, so a reset
 * replays the same sequence.
 */
#include "engine/core/ui/particles/ParticleSystem.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/renderer/Renderer.h"
#include "engine/core/ui/JsonValues.h"

namespace engine {

namespace {
// Particles a system may hold at most, whatever a file asks for.
constexpr int kMaxParticles = 10000;

// FNV-1a over the bytes of the name. The cast to unsigned char keeps bytes of 0x80 and above from
// being sign-extended where char is signed, which would give another seed on such platforms.
uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

Color4F clampColor(const Color4F& c) {
    return Color4F(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                   std::clamp(c.a, 0.0f, 1.0f));
}

// Keeps the trailing slash, so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and "fire.plist" gives an empty string.
std::string folderOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    return createWith<ParticleSystem>([&](ParticleSystem& p) { return p.initWithFile(file); });
}

// The emission rate is still 0 after this, so update emits nothing until the caller sets one.
ParticleSystem* ParticleSystem::createWithTotalParticles(int total) {
    return createWith<ParticleSystem>([&](ParticleSystem& p) {
        p.init();
        p.setTotalParticles(total);
        return true;
    });
}

// Takes the seed from file_, so file_ must be set before this runs. The settings themselves are
// left as they are.
bool ParticleSystem::init() {
    seed_ = fnv1a(file_);
    state_ = seed_;
    active_ = true;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& file) {
    file_ = file;
    init();
    const std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(file);
    if (!text) {
        log("ParticleSystem: cannot read particle file \"%s\"; nothing is emitted", file.c_str());
        // Returning true with the system inactive lets create hand out a usable, silent node
        // instead of failing.
        active_ = false;
        return true;
    }
    return initWithJson(*text, file);
}

bool ParticleSystem::initWithJson(const std::string& json, const std::string& origin) {
    file_ = origin;
    init();
    rapidjson::Document doc;
    // The iterative parser keeps its own stack, so deeply nested text cannot exhaust the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("ParticleSystem: \"%s\" is not a particle file (a JSON object expected); nothing is emitted",
            origin.c_str());
        active_ = false;
        return true;
    }
    auto bad = [&](const char* key) {
        log("ParticleSystem: \"%s\": bad \"%s\"; default kept", origin.c_str(), key);
    };
    // The field passed as out already holds its default, and only a Bad result is logged.
    auto number = [&](const char* key, float& out) {
        if (uijson::readFloatMember(doc, key, out) == uijson::Read::Bad) {
            bad(key);
        }
    };
    auto vec = [&](const char* key, Vec2& out) {
        if (uijson::readVec2Member(doc, key, out) == uijson::Read::Bad) {
            bad(key);
        }
    };
    auto colour = [&](const char* key, Color4F& out) {
        Color4B c;
        const uijson::Read r = uijson::readColor4Member(doc, key, c);
        if (r == uijson::Read::Ok) {
            out = Color4F(c);
        } else if (r == uijson::Read::Bad) {
            bad(key);
        }
    };
    int total = 0;
    // Unlike the other keys this one is required: when it is absent, of the wrong kind or
    // negative, it is logged and the total becomes 0, which makes isFull true at once and stops
    // emission.
    if (uijson::readIntMember(doc, "maxParticles", total) != uijson::Read::Ok || total < 0) {
        bad("maxParticles");
        total = 0;
    }
    setTotalParticles(total);
    number("duration", duration_);
    number("life", life_);
    number("lifeVariance", lifeVar_);
    // Default rate that keeps the system about full: 200 particles living 2 seconds give 100 per
    // second. The total, after capping, and the life must be read before this. A life of zero or
    // less gives 0 and avoids the division.
    float rate = life_ > 0.0f ? static_cast<float>(totalParticles_) / life_ : 0.0f;
    number("emissionRate", rate);
    setEmissionRate(rate);
    number("angle", angle_);
    number("angleVariance", angleVar_);
    number("speed", speed_);
    number("speedVariance", speedVar_);
    vec("gravity", gravity_);
    vec("sourcePosition", sourcePosition_);
    vec("sourcePositionVariance", positionVariance_);
    number("startSize", startSize_);
    number("startSizeVariance", startSizeVar_);
    number("endSize", endSize_);
    number("endSizeVariance", endSizeVar_);
    colour("startColor", startColor_);
    colour("startColorVariance", startColorVar_);
    colour("endColor", endColor_);
    colour("endColorVariance", endColorVar_);
    number("startSpin", startSpin_);
    number("startSpinVariance", startSpinVar_);
    number("endSpin", endSpin_);
    number("endSpinVariance", endSpinVar_);
    std::string type;
    if (uijson::readString(doc, "positionType", type)) {
        if (type == "free") {
            positionType_ = PositionType::FREE;
        } else if (type == "relative") {
            positionType_ = PositionType::RELATIVE;
        } else if (type == "grouped") {
            positionType_ = PositionType::GROUPED;
        } else {
            bad("positionType");
        }
    } else if (doc.HasMember("positionType")) {
        // readString fails both for an absent key and for a value that is not a string; only the
        // second is worth a log line.
        bad("positionType");
    }
    if (!uijson::readOptionalBool(doc, "autoRemoveOnFinish", autoRemoveOnFinish_)) {
        bad("autoRemoveOnFinish");
    }
    if (!uijson::readOptionalBool(doc, "blendAdditive", blendAdditive_)) {
        bad("blendAdditive");
    }
    std::string texture;
    if (uijson::readString(doc, "texture", texture) && !texture.empty()) {
        const std::string beside = folderOf(origin) + texture;
        // A bare name is looked for beside the particle file first: "spark.png" in "fx/fire.plist"
        // becomes "fx/spark.png" if that exists. Otherwise, or when the name has a slash, it is
        // used as given.
        if (texture.find('/') == std::string::npos && !folderOf(origin).empty() &&
            FileUtils::getInstance()->isFileExist(beside)) {
            texture = beside;
        }
        setTexture(texture);
    } else if (doc.HasMember("texture")) {
        bad("texture");
    }
    if (life_ < 0.0f) {
        bad("life");
        life_ = 0.0f;
    }
    return true;
}

// The cap is applied before the reserve, so a huge number in a file cannot ask for huge memory.
// Lowering the total drops the surplus particles at the end of the list at once.
void ParticleSystem::setTotalParticles(int total) {
    if (total > kMaxParticles) {
        log("ParticleSystem: \"%s\": %d particles asked for; %d kept", file_.c_str(), total, kMaxParticles);
        total = kMaxParticles;
    }
    totalParticles_ = std::max(0, total);
    if (static_cast<int>(particles_.size()) > totalParticles_) {
        particles_.resize(static_cast<std::size_t>(totalParticles_));
    }
    // Room for the full total up front means emit, called only while not full, does not reallocate
    // during play.
    particles_.reserve(static_cast<std::size_t>(totalParticles_));
}

void ParticleSystem::setTexture(const std::string& file) {
    textureName_ = file;
    texture_ = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
}

float ParticleSystem::random01() {
    // splitmix64: small, fast and the same everywhere.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.0f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    particles_.clear();
    // Going back to the seed makes the new run draw the same random numbers as the first.
    state_ = seed_;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Builds one particle, fixing its start values and its change per second. Each random draw
// advances the shared state, so adding, removing or moving a draw changes every later particle for
// the same file.
void ParticleSystem::emit() {
    Particle p;
    p.life = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    p.position = Vec2(sourcePosition_.x + positionVariance_.x * randomMinus1To1(),
                      sourcePosition_.y + positionVariance_.y * randomMinus1To1());
    switch (positionType_) {
        case PositionType::FREE:
            // Remembers where the system's own origin is in the world now; particleLocalPosition
            // maps it back after the system has moved.
            p.origin = convertToWorldSpace(Vec2::ZERO);
            break;
        case PositionType::RELATIVE:
            p.origin = getPosition();
            break;
        case PositionType::GROUPED:
            break;
    }
    const float angle =
        (angle_ + angleVar_ * randomMinus1To1()) * static_cast<float>(std::numbers::pi / 180.0);
    const float speed = speed_ + speedVar_ * randomMinus1To1();
    // With an angle of 90 degrees and a speed of 50 this is about (0, 50), straight up.
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    p.size = startSize;
    // A negative end size leaves deltaSize at 0, so the start size is kept. Otherwise a size going
    // from 10 to 4 over 2 seconds changes by -3 per second.
    if (endSize_ >= 0.0f && p.life > 0.0f) {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / p.life;
    }
    // Both ends are clamped before the difference is taken, so the fade runs between colours that
    // can be shown.
    const Color4F start = clampColor(Color4F(startColor_.r + startColorVar_.r * randomMinus1To1(),
                                             startColor_.g + startColorVar_.g * randomMinus1To1(),
                                             startColor_.b + startColorVar_.b * randomMinus1To1(),
                                             startColor_.a + startColorVar_.a * randomMinus1To1()));
    const Color4F end = clampColor(Color4F(
        endColor_.r + endColorVar_.r * randomMinus1To1(), endColor_.g + endColorVar_.g * randomMinus1To1(),
        endColor_.b + endColorVar_.b * randomMinus1To1(), endColor_.a + endColorVar_.a * randomMinus1To1()));
    p.color = start;
    // A life of 0 would divide by zero; such a particle gets no change and is dropped in the same
    // update.
    if (p.life > 0.0f) {
        p.deltaColor = Color4F((end.r - start.r) / p.life, (end.g - start.g) / p.life,
                               (end.b - start.b) / p.life, (end.a - start.a) / p.life);
    } else {
        p.deltaColor = Color4F(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = p.life > 0.0f ? (endSpin - startSpin) / p.life : 0.0f;
    particles_.push_back(p);
}

// Emission runs before the duration check, so the frame that reaches the duration still emits. New
// particles are then aged by the same dt as the old ones.
void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0.0f) {
        const float interval = 1.0f / emissionRate_;
        if (!isFull()) {
            emitCounter_ += dt;
        }
        // The remainder carries over to later frames. At 4 per second the interval is 0.25, so a
        // dt of 0.625 emits two and leaves 0.125.
        while (!isFull() && emitCounter_ >= interval) {
            emit();
            emitCounter_ -= interval;
        }
        if (isFull()) {
            // Time spent full is not saved up; otherwise a burst would follow as soon as places
            // came free.
            emitCounter_ = 0.0f;
        }
    }
    if (active_) {
        elapsed_ += dt;
        // A negative duration, such as DURATION_INFINITY, skips this, and emission goes on until
        // stopSystem is called.
        if (duration_ >= 0.0f && elapsed_ >= duration_) {
            stopSystem();
        }
    }
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life > 0.0f) {
            // Velocity changes first, so the move below already includes this frame's gravity.
            p.velocity += gravity_ * dt;
            p.position += p.velocity * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.color = clampColor(Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                                         p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt));
            p.rotation += p.deltaRotation * dt;
            ++i;
        } else {
            // Order does not matter: swap the last one in.
            particles_[i] = particles_.back();
            // The index stays put, so the particle just moved into this slot gets its own step
            // next; advancing here would skip it for a frame.
            particles_.pop_back();
        }
    }
    // Waits for the last particle to die, not just for emission to end. The removal comes last, so
    // no member is touched after it.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        removeFromParent();
    }
}

Vec2 ParticleSystem::particleLocalPosition(const Particle& p) const {
    switch (positionType_) {
        case PositionType::FREE:
            return convertToNodeSpace(p.origin) + p.position;
        case PositionType::RELATIVE:
            // Cancels the system's own movement: emitted at (100, 0) with the system now at (130,
            // 0), the particle is shifted by (-30, 0) and stays put in the parent.
            return p.position + (p.origin - getPosition());
        case PositionType::GROUPED:
            break;
    }
    return p.position;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                          const Color3B& color) {
    if (particles_.empty()) {
        return;
    }
    for (const Particle& p : particles_) {
        const Vec2 at = particleLocalPosition(p);
        const float half = p.size * 0.5f;
        // Particle alpha is kept within 0 to 1, so the product fits a byte: 0.5 at opacity 255 is
        // 127.5, rounded to 128.
        const uint8_t alpha = static_cast<uint8_t>(std::lround(p.color.a * static_cast<float>(opacity)));
        if (texture_) {
            QuadDraw quad;
            quad.texture = texture_.get();
            quad.textureName = textureName_;
            quad.sourceRect = Rect(Vec2::ZERO, texture_->getContentSize());
            // The position is the particle's centre, so the square starts half a size to the left
            // and below.
            quad.localRect = Rect(at.x - half, at.y - half, p.size, p.size);
            quad.transform = transform;
            quad.color =
                Color3B(static_cast<uint8_t>(p.color.r * color.r), static_cast<uint8_t>(p.color.g * color.g),
                        static_cast<uint8_t>(p.color.b * color.b));
            quad.opacity = alpha;
            renderer.drawQuad(quad);
        } else {
            // Without a texture a dot of the same width is drawn. It takes colours from 0 to 1, so
            // the node's byte tint and the alpha are divided by 255.
            renderer.drawDot(transform.apply(at), half,
                             Color4F(p.color.r * color.r / 255.0f, p.color.g * color.g / 255.0f,
                                     p.color.b * color.b / 255.0f, alpha / 255.0f));
        }
    }
}

}  // namespace engine
