// The Macintosh inventory slot table: the data expansion's accounting, the
// table checks, and how the entry walk ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tk2_mac_inventory_fork.h"
#include "tk2/ui/tk2_v1_mac_inventory_slots.h"

namespace {

using gktest::Tk2MacInventoryFork;

// Rect n lies at (10 n, 0), 10 wide and 20 high; rect 0 lies nowhere.
int lookup(void *, int rect, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    // Rect 5 covers x 50 to 59 and y 0 to 19, so the point (55, 5) used throughout lies inside it,
    // and x 60 is the first column outside.
    if (rect <= 0 || rect > 30) return 0;
    *x = 10 * rect;
    *y = 0;
    *w = 10;
    *h = 20;
    return 1;
}

int slot_at(const Tk2MacInventoryFork &f, int x, int y, int *slot) {
    // The fork is rebuilt from the fields on each call, so a field changed between two calls takes
    // effect in the second; the local string keeps the bytes alive while the routine reads them.
    const std::string fork = f.fork();
    return tk2_v1_mac_inventory_slot_in_fork((const uint8_t *)fork.data(), fork.size(), x, y,
                                             lookup, nullptr, slot);
}

TEST(Tk2MacInventorySlots, EntryValues) {
    // The slot is the value less 28: 32 gives 4, 41 gives 13 and 57 gives 29, the highest taken.
    // Values 31 and 58 lie just outside, and 0x720 must not pass as 32 although its low byte is
    // 0x20. An entry is its value and rect, then the rect bit and the last-entry mark.
    struct Case {
        const char *what;
        std::vector<gktest::Tk2MacInventoryEntry> entries;
        int x, ok, slot;
    } cases[] = {
        {"value 32 gives slot 4", {{32, 5}}, 55, 1, 4},
        {"value 57 gives slot 29", {{57, 5}}, 55, 1, 29},
        {"value 58 gives nothing", {{58, 5}}, 55, 0, -1},
        {"value 31 ends the walk", {{31, 5}, {40, 5}}, 55, 0, -1},
        {"later entry on another rect", {{40, 4}, {41, 5}}, 55, 1, 13},
        {"an entry without the rect bit is passed over", {{40, 5, false}, {41, 5}}, 55, 1, 13},
        {"the last entry ends the walk", {{40, 4, true, true}, {41, 5}}, 55, 0, -1},
        {"the right edge is outside", {{40, 5}}, 60, 0, -1},
        {"high bits of the value and rect", {{0x720, 5}}, 55, 0, -1},
    };
    for (const Case &c : cases) {
        Tk2MacInventoryFork f;
        f.entries = c.entries;
        // 99 is no result of either kind, so the check below shows that a failed look-up writes -1
        // itself.
        int slot = 99;
        EXPECT_EQ(slot_at(f, c.x, 5, &slot), c.ok) << c.what;
        EXPECT_EQ(slot, c.slot) << c.what;
    }
}

TEST(Tk2MacInventorySlots, BrokenForks) {
    struct Case {
        const char *what;
        void (*damage)(Tk2MacInventoryFork &);
    } cases[] = {
        {"ZERO used up early", [](Tk2MacInventoryFork &f) { f.extra_zero_pair = true; }},
        {"DATA not wholly used", [](Tk2MacInventoryFork &f) { f.run_extra = 2; }},
        {"a run past the buffer", [](Tk2MacInventoryFork &f) { f.run_extra = 9000; }},
        {"another program's code word", [](Tk2MacInventoryFork &f) { f.wrong_code_word = true; }},
        {"table check value", [](Tk2MacInventoryFork &f) { f.check_value = 54; }},
    };
    for (const Case &c : cases) {
        Tk2MacInventoryFork f;
        f.entries = {{32, 5}};
        int slot = 0;
        // The undamaged fork has to answer first, or the refusal after the damage would prove
        // nothing.
        ASSERT_EQ(slot_at(f, 55, 5, &slot), 1) << c.what;
        c.damage(f);
        EXPECT_EQ(slot_at(f, 55, 5, &slot), 0) << c.what;
        EXPECT_EQ(slot, -1) << c.what;
    }
    int slot = 0;
    const std::string junk(64, '\x01');
    EXPECT_EQ(tk2_v1_mac_inventory_slot_in_fork((const uint8_t *)junk.data(), junk.size(), 55, 5,
                                                lookup, nullptr, &slot),
              0);
    EXPECT_EQ(tk2_v1_mac_inventory_slot_in_fork(nullptr, 0, 55, 5, lookup, nullptr, &slot), 0);
}

TEST(Tk2MacInventorySlots, ExpansionAccounting) {
    std::vector<uint8_t> out(TK2_MAC_DATA_EXPANDED_SIZE);
    // Two zero pairs need two counts; one more or one fewer is refused.
    const uint8_t data[6] = {1, 2, 0, 0, 0, 0};
    // Big-endian counts: 6 data bytes, 16 zeros and 26,632 zeros make exactly 26,654, so byte
    // 26,653 is the last. With one count the second pair has none, and a third count is left over.
    const uint8_t counts[4] = {0x00, 0x10, (uint8_t)((26654 - 6 - 16) >> 8),
                               (uint8_t)((26654 - 6 - 16) & 0xFF)};
    EXPECT_EQ(tk2_v1_mac_expand_data(data, 6, counts, 4, out.data()), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[26653], 0);
    EXPECT_EQ(tk2_v1_mac_expand_data(data, 6, counts, 2, out.data()), 0);
    const uint8_t extra[6] = {0x00, 0x10, counts[2], counts[3], 0, 0};
    EXPECT_EQ(tk2_v1_mac_expand_data(data, 6, extra, 6, out.data()), 0);
    const uint8_t big[4] = {0x00, 0x10, 0x68, 0x20};  // 26,656 zeros: past the end
    EXPECT_EQ(tk2_v1_mac_expand_data(data, 6, big, 4, out.data()), 0);
}

}  // namespace
