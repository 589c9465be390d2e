/*
 * Builds a small dungeon in both byte orders and reads its records through hand links, by word
 * position and by next link. A read must succeed inside the linked record and fail cleanly past
 * its end, at odd or negative positions, for bad links and without a profile. The results have to
 * match between the two orders, since the same table serves both.
 */
#include "tk2/runtime/tk2_v1_hand_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

// Every read stays inside its record, in either byte order: a weapon (4
// bytes) followed by a creature (16 bytes) in the record blocks, chained.
TEST(Tk2HandRecords, WordsStayInsideTheirRecord) {
    for (auto layout : {gktest::Tk2DungeonLayout::Plain, gktest::Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE(layout == gktest::Tk2DungeonLayout::Plain ? "little-endian" : "big-endian");
        gktest::Tk2DungeonWriter w;
        const int m = w.add_map({.width = 4, .height = 4});
        w.set_square(m, 1, 1, gktest::kTk2Floor);
        const uint16_t weapon = w.add_record(5, {0x1234});
        const uint16_t weapon2 = w.add_record(5, {0x5678});
        const uint16_t creature =
            w.add_record(4, {0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E});
        // Placing the weapon first makes it the head of the square's chain, so its next link has
        // to be the creature, whose own link ends the chain.
        w.place(weapon, m, 1, 1);
        w.place(creature, m, 1, 1);
        gktest::Tk2Loaded d(w.bytes(layout));
        ASSERT_TRUE(d.ok);
        auto profile = std::make_unique<Tk2BootProfile>();
        std::memset(profile.get(), 0, sizeof *profile);
        // The record reads reach the dungeon through runtime, profile and dungeon pointer; the
        // rest of both structures stays zero.
        profile->dungeon = d.get();
        auto rt = std::make_unique<Tk2Runtime>();
        std::memset(static_cast<void *>(rt.get()), 0, sizeof *rt);
        rt->profile = profile.get();

        struct Case {
            uint16_t link;
            int position;
            int ok;
            uint16_t word;
        };
        // Position 0 holds the next link, so the data starts at 2. The weapon's 4 bytes end before
        // position 4, and position 6 would be the second weapon's 0x5678. The creature's seventh
        // data word sits at 2 + 6 * 2 = 14, its last valid position.
        const std::vector<Case> cases = {
            {weapon, 2, 1, 0x1234},
            {weapon, 4, 0, 0},
            {weapon, 6, 0, 0},
            {weapon2, 2, 1, 0x5678},
            {creature, 14, 1, 0x0D0E},
            {creature, 16, 0, 0},
            {creature, 126, 0, 0},
            {creature, 127, 0, 0},
            {creature, 128, 0, 0},
            {creature, 3, 0, 0},
            {creature, -2, 0, 0},
            {(uint16_t)(5 << 10 | 40), 2, 0, 0},  // past the weapons
            {0xFFFF, 0, 0, 0},
            {(uint16_t)(11 << 10), 0, 0, 0},  // a database without records
        };
        for (const Case &c : cases) {
            // A non-zero start shows that a refused read writes 0 and does not leave the old
            // value.
            uint16_t v = 0xAAAA;
            EXPECT_EQ(tk2_runtime_hand_record_word(rt.get(), c.link, c.position, &v), c.ok)
                << std::hex << c.link << std::dec << " at " << c.position;
            EXPECT_EQ(v, c.word) << std::hex << c.link << std::dec << " at " << c.position;
        }
        uint16_t next = 0;
        ASSERT_EQ(tk2_runtime_hand_next_link(rt.get(), weapon, &next), 1);
        // The top two bits of a link are masked off, so only the record type and index are
        // compared.
        EXPECT_EQ(next & 0x3FFF, creature & 0x3FFF);
        ASSERT_EQ(tk2_runtime_hand_next_link(rt.get(), creature, &next), 1);
        EXPECT_EQ(next, 0xFFFE);
        EXPECT_EQ(tk2_runtime_hand_next_link(rt.get(), 0xFFFF, &next), 0);
        // A refused next link overwrites the output with 0xFFFF, distinct from the 0xFFFE that
        // ends a chain.
        EXPECT_EQ(next, 0xFFFF);

        rt->profile = nullptr;
        uint16_t v = 1;
        EXPECT_EQ(tk2_runtime_hand_record_word(rt.get(), weapon, 2, &v), 0);
        EXPECT_EQ(tk2_runtime_hand_next_link(rt.get(), weapon, &next), 0);
        EXPECT_EQ(tk2_runtime_hand_record_word(nullptr, weapon, 2, &v), 0);
    }
}
