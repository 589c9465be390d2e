// Title B FM Towns champion editor's file picker: its click table, scrolling
// limits and a catalogue that changed under it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "rqz/media/rqz_v1_fmtowns_utility.h"

namespace {

// Twelve entries held in memory (the picker never reads files).
std::unique_ptr<RqzV1FmtownsPortraitCatalog> catalog_of(int count) {
    // Returned by pointer because the picker keeps referring to the catalogue, which must stay at
    // one address while a picker is open on it.
    auto c = std::make_unique<RqzV1FmtownsPortraitCatalog>();
    std::memset(c.get(), 0, sizeof *c);
    c->valid = 1;
    c->language = 1;
    c->entry_count = uint16_t(count);
    for (int i = 0; i < count; ++i) {
        std::snprintf(c->entries[i].file_name, sizeof c->entries[i].file_name, "P%02d.CMP", i);
        // Different hashes let a change to any one entry be noticed.
        c->entries[i].file_fnv1a = 1000u + unsigned(i);
        c->entries[i].info.valid = 1;
        c->entries[i].info.pixel_hash = 77;
    }
    return c;
}

// The list answers from x 77 to 129 and y 63 to 135, edges included. The entry is the first
// visible one plus the row, so with the list at 3 a click on row 8 gives 3 + 8 = 11.
TEST(RqzFmtownsFilePicker, TheClickTable) {
    auto c = catalog_of(12);
    const struct {
        int first, x, y, action, entry, selected_after;
    } cases[] = {
        {0, 77, 63, 1, 0, 0},      {0, 129, 69, 1, 0, 0},     {0, 100, 70, 1, 1, 1},     {0, 100, 125, 1, 7, 7},
        {0, 129, 135, 1, 8, 8},    {3, 129, 135, 1, 11, 11},  {0, 130, 100, 0, -1, 5},   {0, 76, 100, 0, -1, 5},
        {0, 100, 62, 0, -1, 5},    {0, 100, 136, 0, -1, 5},   {0, 165, 106, 2, -1, 5},   {0, 237, 114, 2, -1, 5},
        {0, 200, 120, 0, -1, 5},   {0, 165, 134, 3, -1, 5},   {0, 135, 63, 4, -1, 5},    {0, 151, 99, 0, -1, 5},
        {0, 151, 135, 5, -1, 5},
    };
    for (const auto &k : cases) {
        RqzV1FmtownsFilePicker p;
        // Entry 5 starts selected, so a click that picks no entry must leave 5 behind.
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_open(c.get(), 5, &p));
        p.first_visible = uint16_t(k.first);
        // Neither value is a possible answer, so the checks show that both outputs are written
        // even when the click hits nothing.
        int action = 99, entry = 99;
        EXPECT_EQ(k.action != 0, rqz_v1_fmtowns_utility_file_picker_input(&p, k.x, k.y, &action, &entry) == 1)
            << k.x << "," << k.y;
        EXPECT_EQ(k.action, action) << k.x << "," << k.y;
        EXPECT_EQ(k.entry, entry) << k.x << "," << k.y;
        EXPECT_EQ(k.selected_after, p.selected) << k.x << "," << k.y;
    }
}

TEST(RqzFmtownsFilePicker, ARowPastTheLastEntryPicksNothingButStillAnswers) {
    auto c = catalog_of(3);
    RqzV1FmtownsFilePicker p;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_open(c.get(), 1, &p));
    int action = 0, entry = 0;
    // Rows 0 to 2 hold the three entries, so row 3 is empty: the click counts as one on the list,
    // but gives entry -1 and keeps the selection.
    EXPECT_EQ(1, rqz_v1_fmtowns_utility_file_picker_input(&p, 100, 90, &action, &entry));  // row 3
    EXPECT_EQ(1, action);
    EXPECT_EQ(-1, entry);
    EXPECT_EQ(1, p.selected);
}

TEST(RqzFmtownsFilePicker, ScrollingStopsAtBothEnds) {
    auto c = catalog_of(12);
    RqzV1FmtownsFilePicker p;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_open(c.get(), 0, &p));
    int action = 0, entry = 0;
    // With twelve entries and nine rows the first visible entry can be at most 12 - 9 = 3. Three
    // clicks move the list; the other three change nothing and still return 1.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_input(&p, 140, 120, &action, &entry));
    EXPECT_EQ(3, p.first_visible);  // entries 3-11, the last nine
    for (int i = 0; i < 6; ++i) ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_input(&p, 140, 70, &action, &entry));
    EXPECT_EQ(0, p.first_visible);
    // Nine entries fill the rows exactly, so there is nowhere to scroll.
    auto few = catalog_of(9);
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_open(few.get(), 0, &p));
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_input(&p, 140, 120, &action, &entry));
    EXPECT_EQ(0, p.first_visible);
}

TEST(RqzFmtownsFilePicker, RefusedOpensAndAChangedCatalogue) {
    auto c = catalog_of(4);
    RqzV1FmtownsFilePicker p;
    // The selection must be an entry: with four of them, 0 to 3.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_file_picker_open(c.get(), 4, &p));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_file_picker_open(c.get(), -1, &p));
    c->entries[2].info.valid = 0;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_file_picker_open(c.get(), 2, &p));
    auto empty = catalog_of(0);
    // An empty catalogue has no entry to select, so even 0 is refused.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_file_picker_open(empty.get(), 0, &p));

    // Entry 2 is still invalid, but only the selected entry has to be valid for the picker to
    // open.
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_open(c.get(), 0, &p));
    c->entries[3].file_fnv1a ^= 1;  // a file changed since the picker opened
    int action = 9, entry = 9;
    // The click is on row 1 while the changed file is entry 3, so the check covers more than the
    // entry clicked. The outputs are reset and the selection stays at 0.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_file_picker_input(&p, 100, 70, &action, &entry));
    EXPECT_EQ(0, action);
    EXPECT_EQ(-1, entry);
    EXPECT_EQ(0, p.selected);
}

}  // namespace
