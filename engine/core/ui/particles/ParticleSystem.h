// A particle system: a node that emits simple particles from its emitter (a point, or a box
// around it) at a rate, each living for a while, flying off at an angle and speed, pulled
// by gravity, growing or shrinking, changing colour and spinning. Settings come from a
// ".plist" particle file (JSON, format in docs/armature.md) and can be changed by code.
//
// The simulation runs on the node's per-frame update (virtual time) with a generator of its
// own, seeded from the file name, so it is deterministic and never draws from the game's
// random numbers. Position types: FREE particles stay where they were emitted in the world
// when the system moves; RELATIVE ones stay put in the parent's space; GROUPED ones move
// with the emitter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/renderer/TextureCache.h"
#include "engine/core/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.0f;

    struct Particle {
        Vec2 position;  // from the emission origin, in the system's space
        Vec2 origin;    // where it was emitted: world (FREE), parent space (RELATIVE), unused (GROUPED)
        Vec2 velocity;
        float life = 0.0f;  // seconds left
        float size = 0.0f;
        float deltaSize = 0.0f;
        Color4F color;
        Color4F deltaColor;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
    };

    // A system from a particle file. A missing or broken file is logged and gives an empty,
    // inactive system that keeps the file name, so play goes on.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithTotalParticles(int total);
    ENGINE_CREATE_FUNC(ParticleSystem)
    bool init() override;
    bool initWithFile(const std::string& file);
    // Settings from text already read; `origin` names it in logs and seeds the generator.
    bool initWithJson(const std::string& json, const std::string& origin);

    const std::string& getResourceFile() const { return file_; }

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    // The emitter, in the system's own space.
    void setSourcePosition(const Vec2& position) { sourcePosition_ = position; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    void setPosVar(const Vec2& variance) { positionVariance_ = variance; }
    const Vec2& getPosVar() const { return positionVariance_; }

    // Seconds of emission; DURATION_INFINITY emits until stopped.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setTotalParticles(int total);
    int getTotalParticles() const { return totalParticles_; }
    // Particles per second.
    void setEmissionRate(float rate) { emissionRate_ = rate > 0.0f ? rate : 0.0f; }
    float getEmissionRate() const { return emissionRate_; }

    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    // Degrees, counter-clockwise from the x axis (90 is up).
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float speed) { speedVar_ = speed; }
    float getSpeedVar() const { return speedVar_; }
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    const Vec2& getGravity() const { return gravity_; }
    void setStartSize(float size) { startSize_ = size; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float size) { startSizeVar_ = size; }
    // -1 keeps the start size.
    void setEndSize(float size) { endSize_ = size; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float size) { endSizeVar_ = size; }
    void setStartColor(const Color4F& color) { startColor_ = color; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& color) { startColorVar_ = color; }
    void setEndColor(const Color4F& color) { endColor_ = color; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& color) { endColorVar_ = color; }
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    void setBlendAdditive(bool additive) { blendAdditive_ = additive; }
    bool isBlendAdditive() const { return blendAdditive_; }

    void setTexture(const std::string& file);
    const std::string& getTextureName() const { return textureName_; }

    // Removes the system from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    bool isActive() const { return active_; }
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    // Starts over: no particles, emission from the beginning, the generator reseeded.
    void resetSystem();
    bool isFull() const { return static_cast<int>(particles_.size()) >= totalParticles_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    float getElapsed() const { return elapsed_; }
    // Where a particle is now in the system's own space (position types applied).
    Vec2 particleLocalPosition(const Particle& particle) const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    float random01();
    float randomMinus1To1() { return random01() * 2.0f - 1.0f; }
    void emit();

    std::string file_;
    uint64_t seed_ = 0;
    uint64_t state_ = 0;

    PositionType positionType_ = PositionType::FREE;
    Vec2 sourcePosition_;
    Vec2 positionVariance_;
    float duration_ = DURATION_INFINITY;
    int totalParticles_ = 0;
    float emissionRate_ = 0.0f;
    float life_ = 1.0f;
    float lifeVar_ = 0.0f;
    float angle_ = 90.0f;
    float angleVar_ = 0.0f;
    float speed_ = 0.0f;
    float speedVar_ = 0.0f;
    Vec2 gravity_;
    float startSize_ = 0.0f;
    float startSizeVar_ = 0.0f;
    float endSize_ = -1.0f;
    float endSizeVar_ = 0.0f;
    Color4F startColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Color4F startColorVar_{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F endColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Color4F endColorVar_{0.0f, 0.0f, 0.0f, 0.0f};
    float startSpin_ = 0.0f;
    float startSpinVar_ = 0.0f;
    float endSpin_ = 0.0f;
    float endSpinVar_ = 0.0f;
    bool blendAdditive_ = false;
    std::string textureName_;
    RefPtr<Texture2D> texture_;

    bool autoRemoveOnFinish_ = false;
    bool active_ = false;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    std::vector<Particle> particles_;
};

using ParticleSystemQuad = ParticleSystem;

}  // namespace engine
