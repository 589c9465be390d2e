// Title C's zone table: which row a press finds, by view, button and edge,
// the lookups by source note, and the anchor and arena helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tk2/ui/tk2_v1_touchclick_zones.h"

namespace {

TEST(Tk2TouchClickZones, TableShape) {
    EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetZoneCount(), 421);
    // Added up, views 1 to 8 take rows 0 to 221, view 9 takes 222 to 386 and view 10 takes 387 to
    // 420. Views 0 and 11 are the numbers on either side and have no rows.
    const int per_view[12] = {0, 5, 2, 3, 2, 34, 136, 3, 37, 165, 34, 0};
    int sum = 0;
    for (int v = 0; v <= 11; ++v) {
        EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetViewZoneCount(v), per_view[v]) << v;
        sum += per_view[v];
    }
    EXPECT_EQ(sum, 421);
    // Rows stay grouped by view in order, so a view's n-th row is a table row.
    Tk2TouchClickZone z{};
    // Positions in a view count from 0: 164 is the last of view 9's 165 rows, which is table row
    // 386, and 165 must not run on into view 10.
    ASSERT_EQ(TK2_TOUCHCLICK_Compat_GetViewZone(9, 164, &z), 1);
    EXPECT_STREQ(z.context_name, "champion.view_leader");
    EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetViewZone(9, 165, &z), 0);
    ASSERT_EQ(TK2_TOUCHCLICK_Compat_GetViewZone(8, 12, &z), 1);
    EXPECT_STREQ(z.context_name, "inventory.neck");
    EXPECT_EQ(z.command, 38);
    ASSERT_EQ(TK2_TOUCHCLICK_Compat_GetZone(420, &z), 1);
    EXPECT_STREQ(z.context_name, "savegame.slot_34");
    EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetZone(421, &z), 0);
    EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetZone(-1, &z), 0);
    // This look-up goes by the source index a row carries, which is not its place in the table:
    // the viewport has index 45, though view 6 starts at table row 46.
    ASSERT_EQ(TK2_TOUCHCLICK_Compat_GetZoneByIndex(181, &z), 1);
    EXPECT_STREQ(z.context_name, "moneybox.slot_1");
    EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetZoneByIndex(-1, &z), 0) << "unknown rows are not an index";
}

TEST(Tk2TouchClickZones, ViewNames) {
    const char *names[12] = {"unknown", "main_menu", "credits",   "sleep",     "pause",
                             "dialog",  "dungeon",   "champion_ribbon", "champion",
                             "inventory", "savegame_slots", "unknown"};
    // Numbers outside 1 to 10, negative ones too, still give a printable name instead of null.
    for (int v = 0; v <= 11; ++v) EXPECT_STREQ(TK2_TOUCHCLICK_Compat_GetViewName(v), names[v]);
    EXPECT_STREQ(TK2_TOUCHCLICK_Compat_GetViewName(-5), "unknown");
}

TEST(Tk2TouchClickZones, HitTest) {
    // Rows are tried in table order, and the first whose view, rectangle and button all fit wins:
    // mask 2 | 16 fits both start rows and gives the earlier 215, while 16 alone gives 216. The
    // start rectangle covers x 91 to 138 and y 52 to 77. Mask 0xFF carries all eight low button
    // bits, so those misses cannot come from the button.
    struct Case {
        const char *what;
        int view, x, y, mask, hit, command, source_index;
    } cases[] = {
        {"start button, secondary only", 1, 100, 60, 1, 0, 0, 0},
        {"start button, mask 2", 1, 100, 60, 2, 1, 215, 0},
        {"same rectangle, mask 16 finds the later row", 1, 100, 60, 16, 1, 216, 1},
        {"first matching row wins over the later one", 1, 100, 60, 2 | 16, 1, 215, 0},
        {"credits, mask 2", 2, 5, 5, 2, 1, 239, 5},
        {"credits, mask 1", 2, 319, 199, 1, 1, 239, 6},
        {"left edge is inside", 1, 91, 52, 2, 1, 215, 0},
        {"x = x + width is outside", 1, 139, 60, 2, 0, 0, 0},
        {"y = y + height is outside", 1, 100, 78, 2, 0, 0, 0},
        {"last column and row inside", 1, 138, 77, 2, 1, 215, 0},
        {"dungeon view", 6, 10, 100, 2, 1, 80, 45},
        {"turn left arrow", 6, 240, 140, 2, 1, 1, 39},
        {"forward arrow", 6, 260, 129, 2, 1, 3, 40},
        {"the open money box's first slot over the inventory", 9, 240, 60, 2, 1, 228, 181},
        {"its second slot is not known", 9, 240, 100, 2, 0, 0, 0},
        {"view 0 has no rows", 0, 100, 60, 0xFF, 0, 0, 0},
        {"view 11 has no rows", 11, 100, 60, 0xFF, 0, 0, 0},
        {"a row without a rectangle is never hit", 3, 0, 0, 0xFF, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2TouchClickZone z{};
        ASSERT_EQ(TK2_TOUCHCLICK_Compat_HitTestInView(c.view, c.x, c.y, c.mask, &z), c.hit)
            << c.what;
        // The output is optional; without it the answer must be the same, so a caller can ask only
        // whether something is hit.
        EXPECT_EQ(TK2_TOUCHCLICK_Compat_HitTestInView(c.view, c.x, c.y, c.mask, nullptr), c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(z.command, c.command) << c.what;
        EXPECT_EQ(z.source_index, c.source_index) << c.what;
        EXPECT_EQ(z.view, c.view) << c.what;
    }
}

TEST(Tk2TouchClickZones, SourceRecordLookups) {
    struct Case {
        int event, rect, w4;
        const char *name;
    } cases[] = {
        {0x50, 7, 2, "viewport.dungeon"},
        {1, 0x28, 2, "movement.turn_left"},
        {3, 0x2A, 2, "movement.forward"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(c.event, c.rect, c.w4), 1)
            << c.name;
        Tk2TouchClickZone a{}, b{};
        ASSERT_EQ(TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(c.event, c.rect, c.w4, 0, &a), 1);
        ASSERT_EQ(TK2_TOUCHCLICK_Compat_GetZoneBySourceRecord(c.event, c.rect, c.w4, 0, &b), 1);
        EXPECT_STREQ(a.context_name, c.name);
        // Comparing the bytes takes in the name pointer as well, so both look-ups have to give the
        // same row, not merely rows with equal text.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(c.event, c.rect, c.w4, 1, &a), 0);
        // Every value of the note counts: another button word is another record.
        EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(c.event, c.rect, 1), 0);
        EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(c.event, c.rect + 1, c.w4), 0);
    }
    // Rows with no note never match, not even a record of zeros.
    EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(0, 0, 0), 0);
    EXPECT_EQ(TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(0x50, 7, 2, -1, nullptr), 0);
}

TEST(Tk2TouchClickZones, BlitAnchor) {
    // The kind says which part of the box lies on (x, y). A right or bottom edge is inclusive:
    // kind 2 gives 10 - 4 + 1 = 7, and kind 3 also 20 - 6 + 1 = 15. A centred side takes off half
    // the size: kind 5 gives 10 - 2 = 8 and kind 6 gives 20 - 3 = 17. Kinds outside 0 to 8 and
    // sizes of 0 or less are refused.
    struct Case {
        int kind, x, y, w, h, ok, left, top;
    } cases[] = {
        {0, 10, 10, 5, 5, 1, 7, 7},  // half of 5 rounds up
        {0, 10, 10, 4, 4, 1, 8, 8},
        {1, 10, 20, 4, 6, 1, 10, 20},
        {2, 10, 20, 4, 6, 1, 7, 20},
        {3, 10, 20, 4, 6, 1, 7, 15},
        {4, 10, 20, 4, 6, 1, 10, 15},
        {5, 10, 20, 4, 6, 1, 8, 20},
        {6, 10, 20, 4, 6, 1, 7, 17},
        {7, 10, 20, 4, 6, 1, 8, 15},
        {8, 10, 20, 4, 6, 1, 10, 17},
        {9, 10, 20, 4, 6, 0, 0, 0},
        {-1, 10, 20, 4, 6, 0, 0, 0},
        {1, 10, 20, 0, 6, 0, 0, 0},
        {1, 10, 20, 4, -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting from -9 shows that a refusal clears the position to 0 and does not leave the
        // old values.
        Tk2AnchorRect r{-9, -9, -9, -9};
        ASSERT_EQ(tk2_v1_boot_blit_anchor(c.kind, c.x, c.y, c.w, c.h, &r), c.ok) << c.kind;
        EXPECT_EQ(r.x, c.left) << c.kind;
        EXPECT_EQ(r.y, c.top) << c.kind;
        if (c.ok) {
            EXPECT_EQ(r.width, c.w);
            EXPECT_EQ(r.height, c.h);
        }
    }
}

TEST(Tk2TouchClickZones, BumpArena) {
    alignas(8) uint8_t bytes[32];
    std::memset(bytes, 0xAA, sizeof bytes);
    // The used count ends with the last block and leaves out the padding after it: 3 bytes leave
    // it at 3, the next block starts at 8 and ends at 17, and only the following request rounds 17
    // up to 24.
    Tk2BumpArena a{bytes, sizeof bytes, 0};
    uint8_t *first = (uint8_t *)tk2_v1_boot_mac_rect_alloc(&a, 3, 0);
    ASSERT_EQ(first, bytes);
    EXPECT_EQ(first[0], 0xAA) << "not zeroed unless asked";
    uint8_t *second = (uint8_t *)tk2_v1_boot_mac_rect_alloc(&a, 9, 1);
    ASSERT_EQ(second, bytes + 8) << "the next block starts on a multiple of 8";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(second[i], 0);
    EXPECT_EQ(a.used, 17u);
    EXPECT_EQ(tk2_v1_boot_mac_rect_alloc(&a, 9, 1), nullptr) << "24 + 9 does not fit in 32";
    EXPECT_EQ(a.used, 17u) << "a refused block leaves the arena as it was";
    EXPECT_EQ(tk2_v1_boot_mac_rect_alloc(&a, 8, 0), bytes + 24) << "an exact fit is taken";
    EXPECT_EQ(tk2_v1_boot_mac_rect_alloc(&a, 1, 0), nullptr) << "start 32 leaves no room";
    EXPECT_EQ(tk2_v1_boot_mac_rect_alloc(&a, 0, 0), nullptr);
    Tk2BumpArena past{bytes, 16, 17};
    EXPECT_EQ(tk2_v1_boot_mac_rect_alloc(&past, 1, 0), nullptr) << "start beyond the capacity";
    EXPECT_EQ(tk2_v1_boot_mac_rect_alloc(nullptr, 1, 0), nullptr);
}

}  // namespace
