// Title A's coordinate tables: entries and their bounds, the consistency
// of the boxes (a box is as high as its picture), the door-panel patterns,
// the check records and the action names.
#include "tk1/view/tk1_coord_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One frame box table with its raw pointer, its bounds-checked getter and its check record, so
// that a single loop can compare the three views of the same data.
struct FrameBox {
    const char *name;
    const int32_t *(*table)();
    int32_t (*get)(int32_t);
    int (*run)(Tk1V1TableCheck *);
};

// The number is only pasted and turned into text, never evaluated, so its leading zero survives
// and 0118 is fine although it is no valid octal constant.
#define FB(n) {"G" #n, tk1_v1_g##n##_table_pc34, tk1_v1_g##n##_get_pc34, tk1_v1_g##n##_run_pc34}
const FrameBox kFrameBoxes[] = {
    FB(0110), FB(0111), FB(0112), FB(0113), FB(0114), FB(0115), FB(0116), FB(0117), FB(0118),
    FB(0119), FB(0120), FB(0121), FB(0122), FB(0123), FB(0124), FB(0125), FB(0126), FB(0127),
    FB(0128), FB(0129), FB(0130), FB(0131), FB(0132), FB(0133), FB(0134), FB(0135), FB(0136),
    FB(0137), FB(0138), FB(0139), FB(0164), FB(0165), FB(0166), FB(0167), FB(0168), FB(0169),
    FB(0170), FB(0171), FB(0172), FB(0173), FB(0174), FB(0175), FB(0176), FB(0177), FB(0178),
};
#undef FB

TEST(Tk1CoordTables, FrameBoxes) {
    // 30 tables from G0110 to G0139 and 15 from G0164 to G0178. The count catches a row dropped
    // from the list.
    ASSERT_EQ(std::size(kFrameBoxes), 45u);
    for (const FrameBox &f : kFrameBoxes) {
        SCOPED_TRACE(f.name);
        const int32_t *t = f.table();
        // left, right, top, bottom, byte width, height, source x, source y
        EXPECT_LE(t[0], t[1]);
        EXPECT_LE(t[1], 223);
        EXPECT_EQ(t[3] - t[2] + 1, t[5]);  // as many rows as the picture
        for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(f.get(i), t[i]);
        EXPECT_EQ(f.get(8), -1);
        EXPECT_EQ(f.get(-1), -1);
        Tk1V1TableCheck c{};
        ASSERT_EQ(f.run(&c), 1);
        // Two leading fields, the eight entries, their count and four flags make 15. The assertion
        // stops the test before a record of another length is read by these positions.
        ASSERT_EQ(c.field_count, 15);
        EXPECT_EQ(c.fields[0], 1);
        EXPECT_EQ(c.fields[1], 5);
        EXPECT_EQ(std::memcmp(&c.fields[2], t, 8 * sizeof(int32_t)), 0);
        EXPECT_EQ(c.fields[10], 8);
        for (int32_t i = 11; i < 15; ++i) EXPECT_EQ(c.fields[i], 1);
        EXPECT_EQ(f.run(nullptr), 0);
    }
    EXPECT_EQ(tk1_v1_g0112_get_pc34(6), 5);
    EXPECT_EQ(tk1_v1_g0172_get_pc34(5), 123);
    EXPECT_EQ(tk1_v1_g0178_size_pc34(), 8);
}

struct DoorTable {
    const char *name;
    int32_t (*get)(int32_t, int32_t);
    int (*run)(Tk1V1TableCheck *);
    const uint8_t *(*table)();
    int32_t step;  // rows a vertically sliding door moves per state
};

#define DT(n, step) {"G" #n, tk1_v1_g##n##_get_pc34, tk1_v1_g##n##_run_pc34, tk1_v1_g##n##_table_pc34, step}
const DoorTable kDoorTables[] = {DT(0179, 10), DT(0180, 10), DT(0181, 10), DT(0182, 15), DT(0183, 15),
                                 DT(0184, 15), DT(0185, 22), DT(0186, 22), DT(0187, 22)};
#undef DT

TEST(Tk1CoordTables, DoorPanelBoxes) {
    // An absent box reads as 0, while an index outside the 10 boxes of 8 entries reads as -1, so
    // the two cases stay distinguishable.
    EXPECT_EQ(tk1_v1_g0185_get_pc34(5, 0), 0);  // absent: D1L has no left half
    EXPECT_EQ(tk1_v1_g0185_get_pc34(10, 0), -1);
    EXPECT_EQ(tk1_v1_g0185_get_pc34(0, 8), -1);
    EXPECT_EQ(tk1_v1_g0183_get_pc34(2, 7), 30);
    EXPECT_EQ(tk1_v1_g0187_get_pc34(9, 1), 0);  // D1R has no right half
    for (const DoorTable &d : kDoorTables) {
        SCOPED_TRACE(d.name);
        // A door sliding up in state k shows its panel from row (4 - k) x step.
        for (int32_t k = 0; k <= 3; ++k) {
            // State 0 shows the whole panel from row 0 and needs its own case, since the formula
            // would give 4 x step. G0183 with step 15 in state 2 gives (4 - 2) x 15 = 30, the
            // value read directly above.
            EXPECT_EQ(d.get(k, 7), k == 0 ? 0 : (4 - k) * d.step);
            EXPECT_EQ(d.get(k, 2), d.get(0, 2));  // from the same top row
            EXPECT_EQ(d.get(k, 0), d.get(0, 0));
        }
        Tk1V1TableCheck c{};
        ASSERT_EQ(d.run(&c), 1);
        // This record is longer than the frame box one: two leading fields, 80 entries, the count
        // and eight flags. The entries are compared one by one because the table holds bytes and
        // the record holds wider integers, so a memcmp would not match.
        ASSERT_EQ(c.field_count, 91);
        EXPECT_EQ(c.fields[0], 1);
        EXPECT_EQ(c.fields[1], 9);
        for (int32_t i = 0; i < 80; ++i) EXPECT_EQ(c.fields[2 + i], d.table()[i]);
        EXPECT_EQ(c.fields[82], 80);
        for (int32_t i = 83; i < 91; ++i) EXPECT_EQ(c.fields[i], 1);
    }
    EXPECT_EQ(tk1_v1_g0179_size_pc34(), 80);
}

TEST(Tk1CoordTables, OrnamentTables) {
    // Each index has its own bound: G0205 is 8 x 13 boxes of 6 entries, 624 in all. The refusals
    // step over one bound at a time, so an index that would merely run on into the next row is
    // caught too.
    EXPECT_EQ(tk1_v1_g0205_get_pc34(7, 12, 4), 80);
    EXPECT_EQ(tk1_v1_g0205_get_pc34(8, 0, 0), -1);
    EXPECT_EQ(tk1_v1_g0205_get_pc34(0, 13, 0), -1);
    EXPECT_EQ(tk1_v1_g0205_get_pc34(0, 0, 6), -1);
    EXPECT_EQ(tk1_v1_g0205_get_pc34(3, 5, 2), 53);
    EXPECT_EQ(tk1_v1_g0206_get_pc34(2, 8, 0), 208);
    EXPECT_EQ(tk1_v1_g0206_get_pc34(3, 0, 0), -1);
    EXPECT_EQ(tk1_v1_g0207_get_pc34(3, 2, 5), 19);
    EXPECT_EQ(tk1_v1_g0207_get_pc34(0, 3, 0), -1);
    EXPECT_EQ(tk1_v1_g0208_get_pc34(3, 3), 52);
    EXPECT_EQ(tk1_v1_g0208_get_pc34(4, 0), -1);
    // Every ornament box is as high as its picture.
    struct Grid {
        const char *name;
        const uint8_t *table;
        int32_t boxes;
    };
    for (const Grid g : {Grid{"G0205", tk1_v1_g0205_table_pc34(), 104}, Grid{"G0206", tk1_v1_g0206_table_pc34(), 27},
                         Grid{"G0207", tk1_v1_g0207_table_pc34(), 12}, Grid{"G0208", tk1_v1_g0208_table_pc34(), 4}}) {
        for (int32_t b = 0; b < g.boxes; ++b) {
            // Ornament boxes have six bytes where the frame boxes have eight entries, but the
            // height is again at index 5. The bytes are promoted to int before the subtraction, so
            // a wrong order of top and bottom shows up as a negative number.
            const uint8_t *e = g.table + b * 6;
            EXPECT_EQ(e[3] - e[2] + 1, e[5]) << g.name << " box " << b;
            EXPECT_LE(e[0], e[1]) << g.name << " box " << b;
        }
    }

    EXPECT_EQ(tk1_v1_g0192_size_pc34(), 3);
    EXPECT_EQ(tk1_v1_g0192_get_pc34(2), 3);
    EXPECT_EQ(tk1_v1_g0193_get_pc34(0), 35);
    EXPECT_EQ(tk1_v1_g0193_get_pc34(1), -1);
    EXPECT_EQ(tk1_v1_g0194_get_pc34(59), 6);
    EXPECT_EQ(tk1_v1_g0194_get_pc34(43), 5);
    // The last entry of G0195 really is 0, and only the index after it gives -1, so a caller must
    // not take 0 for the end of the table.
    EXPECT_EQ(tk1_v1_g0195_get_pc34(8), 0);
    EXPECT_EQ(tk1_v1_g0195_get_pc34(9), -1);
    EXPECT_EQ(tk1_v1_g0200_get_pc34(15), 13);
    EXPECT_EQ(tk1_v1_g0201_get_pc34(8), 5);
    EXPECT_EQ(tk1_v1_g0202_get_pc34(3), 62);
    EXPECT_EQ(tk1_v1_g0204_get_pc34(14), 33);
    EXPECT_EQ(tk1_v1_g0204_get_pc34(15), -1);
    EXPECT_EQ(tk1_v1_g0497_get_pc34(19), 40);
    EXPECT_EQ(tk1_v1_g0497_get_pc34(44), -1);
}

TEST(Tk1CoordTables, CheckRecords) {
    struct Run {
        const char *name;
        int (*run)(Tk1V1TableCheck *);
        int32_t entries;
        int32_t first_entry;
        int32_t last_entry;
    };
    const Run runs[] = {
        {"G0192", tk1_v1_g0192_run_pc34, 3, 1, 3},       {"G0193", tk1_v1_g0193_run_pc34, 1, 35, 35},
        {"G0194", tk1_v1_g0194_run_pc34, 60, 7, 6},      {"G0195", tk1_v1_g0195_run_pc34, 9, 0, 0},
        {"G0200", tk1_v1_g0200_run_pc34, 16, 0, 13},     {"G0201", tk1_v1_g0201_run_pc34, 16, 0, 15},
        {"G0202", tk1_v1_g0202_run_pc34, 4, 110, 62},    {"G0204", tk1_v1_g0204_run_pc34, 15, 5, 33},
        {"G0205", tk1_v1_g0205_run_pc34, 624, 80, 111},  {"G0206", tk1_v1_g0206_run_pc34, 162, 32, 12},
        {"G0207", tk1_v1_g0207_run_pc34, 72, 17, 19},    {"G0208", tk1_v1_g0208_run_pc34, 24, 199, 9},
        {"G0490", tk1_v1_g0490_run_pc34, 300, 'N', 0},   {"G0497", tk1_v1_g0497_run_pc34, 44, 0, 1},
    };
    for (const Run &r : runs) {
        SCOPED_TRACE(r.name);
        Tk1V1TableCheck c{};
        ASSERT_EQ(r.run(&c), 1);
        // The layout is the same for each length: entries start at field 2, then come their count
        // and four flags. G0193 has one entry, so its first and last are both field 2, the count
        // is field 3 and the record has 8 fields.
        ASSERT_EQ(c.field_count, r.entries + 7);
        EXPECT_EQ(c.fields[0], 1);  // G0205: its self-check
        EXPECT_EQ(c.fields[1], 5);
        EXPECT_EQ(c.fields[2], r.first_entry);
        EXPECT_EQ(c.fields[1 + r.entries], r.last_entry);
        EXPECT_EQ(c.fields[2 + r.entries], r.entries);
        for (int32_t i = 3 + r.entries; i < 7 + r.entries; ++i) EXPECT_EQ(c.fields[i], 1);
        EXPECT_EQ(r.run(nullptr), 0);
    }
}

TEST(Tk1CoordTables, PackedActionNames) {
    // The names lie one after the other in the 300-byte block, zero after.
    const char *block = tk1_v1_g0490_table_pc34();
    EXPECT_EQ(tk1_v1_g0490_size_pc34(), 300);
    EXPECT_STREQ(block, "N");
    EXPECT_STREQ(block + 2, "BLOCK");
    // Counts the bytes taken so far, terminators included. "N" takes 2, so "BLOCK" starts at 2 and
    // the third name at 8. A single wrong length shifts each later name and fails from there on.
    int32_t used = 0;
    for (int32_t a = 0; a < 44; ++a) {
        EXPECT_STREQ(block + used, tk1_v1_action_name_f0384_pc34(a)) << a;
        used += (int32_t)std::strlen(tk1_v1_action_name_f0384_pc34(a)) + 1;
    }
    // "FUSE" and its terminator take 5 bytes, so this finds the last of the 44 names by stepping
    // back from the end of the used part.
    EXPECT_STREQ(block + used - 5, "FUSE");
    for (int32_t i = used; i < 300; ++i) EXPECT_EQ(tk1_v1_g0490_get_pc34(i), 0) << i;
    EXPECT_EQ(tk1_v1_g0490_get_pc34(300), -1);
    EXPECT_EQ(tk1_v1_g0490_get_pc34(0), 'N');
    EXPECT_STREQ(tk1_v1_action_name_f0384_pc34(26), "X");
    // Past the last action the lookup returns an empty string, not a null pointer, which this
    // comparison would reject.
    EXPECT_STREQ(tk1_v1_action_name_f0384_pc34(44), "");
}

}  // namespace
