/*
 * Compares the engine's lrand48 sequence with the C library's and checks how it is seeded from the
 * clock. Both generators keep state between draws, so they are seeded as a pair before each
 * comparison.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/core/Clock.h"

// The facade must reproduce the C library's generator bit for bit.
TEST(Random, MatchesTheCLibraryForEverySeedKind) {
    // Includes negative seeds and one wider than 32 bits, as srand48 uses just the low 32 bits of
    // its seed.
    const long seeds[] = {0, 1, 42, 1700000000L, -1, -123456789L, 0x7FFFFFFFL, 0x123456789ABCL};
    for (long seed : seeds) {
        ::srand48(seed);
        engine::srand48(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(engine::lrand48(), ::lrand48()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(Random, ReseedTakesWholeSecondsFromTheInstalledClock) {
    engine::ManualClock clock(1700000123.75);
    engine::setClock(&clock);
    engine::reseedFromClock();
    const long first = engine::lrand48();
    clock.set(1700000123.99);  // same second: same sequence
    engine::reseedFromClock();
    EXPECT_EQ(engine::lrand48(), first);
    clock.set(1700000124.0);
    engine::reseedFromClock();
    EXPECT_NE(engine::lrand48(), first);
    ::srand48(1700000124L);
    engine::srand48(1700000124L);
    EXPECT_EQ(engine::lrand48(), ::lrand48());
    // The clock is a local installed by address, so it must be removed before it goes out of
    // scope.
    engine::setClock(nullptr);
}
