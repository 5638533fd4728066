// Particle systems: settings from files, emission and lifetimes on virtual time, position
// types, finishing and removal.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Random.h"

namespace {

using engine::ParticleSystem;
using engine::Vec2;

// Runs particle systems on the fixture's virtual clock and checks what is alive after a given span
// of time. A system is created from exp_fly.plist or from inline JSON, put into the running scene
// where it has to emit, and moved on with backend.advance. Counts can therefore be worked out from
// rate, duration and lifetime instead of being sampled. Particles are compared by index, which
// relies on two systems from the same file emitting in the same order.
class ParticlesTest : public uitest::UiFixture {};

TEST_F(ParticlesTest, KeepsItsFileAndSettings) {
    ParticleSystem* p = ParticleSystem::create("exp_fly.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getResourceFile(), "exp_fly.plist");
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::GROUPED);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_EQ(p->getTotalParticles(), 20);
    EXPECT_TRUE(p->isAutoRemoveOnFinish());
    EXPECT_EQ(p->getTextureName(), "button.png");
    EXPECT_TRUE(p->isActive());
    p->setPositionType(ParticleSystem::PositionType::FREE);
    p->setSourcePosition(Vec2(3, 4));
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_EQ(p->getSourcePosition(), Vec2(3, 4));
}

TEST_F(ParticlesTest, EmitsAtItsRateStopsAfterItsDurationAndRemovesItself) {
    ParticleSystem* p = ParticleSystem::create("exp_fly.plist");
    scene->addChild(p);
    backend.advance(0.25);
    // 20 a second for 0.25 s makes 5; the lower bound of 4 allows for one particle falling just
    // past a frame boundary.
    EXPECT_GE(p->getParticleCount(), 4u);  // 20 a second
    EXPECT_LE(p->getParticleCount(), 5u);
    // The clock is now at 0.55 s, past the 0.5 s duration. The oldest particle is younger than its
    // 1 s life, so the live count still equals the number emitted: 20 * 0.5 = 10, or 9 with the
    // same allowance.
    backend.advance(0.3);
    EXPECT_FALSE(p->isActive());
    const std::size_t emitted = p->getParticleCount();
    EXPECT_GE(emitted, 9u);
    EXPECT_LE(emitted, 10u);
    // The system removes itself from the scene when it finishes. Without this reference the checks
    // below could read a destroyed object.
    engine::RefPtr<ParticleSystem> keep(p);
    // The last particle is born by 0.5 s and dead by 1.5 s; the clock reaches 1.55 s.
    backend.advance(1.0);  // every particle lives 1 s
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticlesTest, SameFileSameParticles) {
    ParticleSystem* a = ParticleSystem::create("exp_fly.plist");
    ParticleSystem* b = ParticleSystem::create("exp_fly.plist");
    scene->addChild(a);
    scene->addChild(b);
    backend.advance(0.4);
    // The sizes must match before the loop indexes both lists, and a count of zero would let the
    // loop pass without comparing anything.
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    ASSERT_GT(a->getParticleCount(), 0u);
    for (std::size_t i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticles()[i].position, b->getParticles()[i].position);
    }
    // The game's random numbers are untouched.
    engine::srand48(7);
    // The first number after seeding with 7, drawn with no particle work in between. The second
    // seeding is followed by 0.1 s in which both systems are still emitting (0.4 to 0.5 s), so an
    // emitter drawing from this generator would shift the sequence.
    const long first = engine::lrand48();
    engine::srand48(7);
    backend.advance(0.1);
    EXPECT_EQ(engine::lrand48(), first);
}

TEST_F(ParticlesTest, PositionTypesDecideWhetherParticlesFollowTheEmitter) {
    struct Case {
        ParticleSystem::PositionType type;
        float shift;  // how far a particle moves in the system's space when the system moves +100 x
    };
    for (const Case& c : {Case{ParticleSystem::PositionType::GROUPED, 0.0f},
                          Case{ParticleSystem::PositionType::FREE, -100.0f},
                          Case{ParticleSystem::PositionType::RELATIVE, -100.0f}}) {
        ParticleSystem* p = ParticleSystem::create("exp_fly.plist");
        p->setPositionType(c.type);
        p->setGravity(Vec2::ZERO);
        p->setSpeed(0);
        p->setSpeedVar(0);
        scene->addChild(p);
        backend.advance(0.1);
        ASSERT_GT(p->getParticleCount(), 0u);
        const Vec2 before = p->particleLocalPosition(p->getParticles()[0]);
        // No frame runs between the two readings, so the difference comes from the move alone. A
        // GROUPED particle travels with the system and keeps its local x. A FREE one stays where
        // it is while the system's origin moves by 100, so its local x drops by 100. RELATIVE
        // gives the same number because the parent scene stands still.
        p->setPosition(p->getPosition() + Vec2(100, 0));
        const Vec2 after = p->particleLocalPosition(p->getParticles()[0]);
        EXPECT_NEAR(after.x - before.x, c.shift, 1e-3) << static_cast<int>(c.type);
        EXPECT_NEAR(after.y, before.y, 1e-3);
    }
}

TEST_F(ParticlesTest, MissingOrBrokenFilesGiveAnIdleSystem) {
    // Has to exist before the systems are created, since the messages are logged during loading.
    engine::LogCapture logs;
    ParticleSystem* missing = ParticleSystem::create("common/newparticle/none.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getResourceFile(), "common/newparticle/none.plist");
    EXPECT_FALSE(missing->isActive());
    scene->addChild(missing);
    backend.advance(0.5);
    EXPECT_EQ(missing->getParticleCount(), 0u);
    EXPECT_TRUE(logs.contains("cannot read particle file \"common/newparticle/none.plist\""));

    // Feeds the settings in as text; the second argument is the name that the log messages quote.
    ParticleSystem* bad = engine::createWith<ParticleSystem>([](ParticleSystem& p) {
        return p.initWithJson(R"({"maxParticles": -3, "life": "long"})", "bad.plist");
    });
    // A negative maximum ends up as 0. Both bad fields are logged, so reading goes on after the
    // first one.
    EXPECT_EQ(bad->getTotalParticles(), 0);
    EXPECT_TRUE(logs.contains("\"bad.plist\": bad \"maxParticles\""));
    EXPECT_TRUE(logs.contains("\"bad.plist\": bad \"life\""));
}

TEST_F(ParticlesTest, ResetStartsOverAndStopLetsParticlesDie) {
    ParticleSystem* p = ParticleSystem::create("exp_fly.plist");
    // Automatic removal is off and the duration endless, so the system stays in the scene through
    // the reset and the stop, as the last check requires.
    p->setAutoRemoveOnFinish(false);
    p->setDuration(ParticleSystem::DURATION_INFINITY);
    scene->addChild(p);
    backend.advance(0.3);
    const Vec2 first = p->getParticles().at(0).position;
    p->resetSystem();
    EXPECT_EQ(p->getParticleCount(), 0u);
    backend.advance(0.3);
    // The same first position after the same 0.3 s shows that a reset also restarts the system's
    // random sequence.
    EXPECT_EQ(p->getParticles().at(0).position, first);
    p->stopSystem();
    // Longer than the 1 s life, so even a particle born just before the stop is gone.
    backend.advance(1.1);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), scene);
}

}  // namespace
