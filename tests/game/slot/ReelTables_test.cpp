/*
 * Checks that every reel of both table sets fills a strip exactly, since a strip has 13 cells to
 * shuffle.
 */
#include "game/slot/ReelTables.h"

#include <gtest/gtest.h>

TEST(ReelTables, EveryReelExpandsToThirteenCells) {
    for (int reels : {3, 5}) {
        const KucunTable* set = reel_tables::tableSet(reels);
        for (int id = 0; id < reel_tables::kTableCount; ++id) {
            // Tables are picked by position, so each one's id must equal its index.
            EXPECT_EQ(set[id].id, id);
            for (int r = 0; r < reels; ++r) {
                int cells = 0;
                for (const symbolNumInCol& e : set[id].reels[r].entries) {
                    // Negative counts add no cells and must not lower the sum.
                    cells += e.count > 0 ? e.count : 0;
                }
                EXPECT_EQ(cells, 13) << "reels " << reels << " table " << id << " reel " << r;
            }
        }
    }
}
