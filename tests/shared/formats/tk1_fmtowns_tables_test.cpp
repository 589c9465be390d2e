/*
 * Compares the constant tables for CD tracks, action labels, program addresses and the side menu
 * with expected values. The lookups need no setup and the tests share no state. Much of the
 * checking is about misses, because the answer differs by table: track 0, a null pointer, address
 * 0, label 255 or row -1. Callers have to test for the one that belongs to the table they use.
 */
#include "shared/formats/tk1_fmtowns_tables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FmtownsTables, CdTracks) {
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_for_map(0), 6u);
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_for_map(5), 5u) << "the entrance map";
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_for_map(14), 17u);
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_for_map(15), 0u);
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_for_map(16), 0u);
    const uint32_t events[] = {2, 3, 13, 18};
    for (uint32_t e = 0; e < 4; ++e) EXPECT_EQ(tk1_v1_fmtowns_cd_track_for_event(e), events[e]);
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_for_event(4), 0u);

    // Tracks 1 and 21 lie just outside the records, which end with track 20.
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_info(1), nullptr);
    EXPECT_EQ(tk1_v1_fmtowns_cd_track_info(21), nullptr);
    const Tk1FmtownsCdTrackInfo *unused = tk1_v1_fmtowns_cd_track_info(4);
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(unused->track, 4u);
    EXPECT_EQ(unused->flag, 1u);
    EXPECT_STREQ(unused->label, "Unused");
    EXPECT_STREQ(tk1_v1_fmtowns_cd_track_info(20)->label, "Silence");
    // Every track a map or event names has its record.
    for (uint32_t m = 0; m < 15; ++m) {
        const Tk1FmtownsCdTrackInfo *info = tk1_v1_fmtowns_cd_track_info(tk1_v1_fmtowns_cd_track_for_map(m));
        ASSERT_NE(info, nullptr) << m;
        // Track 4, the unused one, has flag 1, so a map that named such a track would fail here.
        EXPECT_EQ(info->flag, 0u) << m;
    }
}

TEST(FmtownsTables, LabelsInBothLanguages) {
    EXPECT_STREQ(tk1_v1_fmtowns_dyna_button_label_pc34(0), "N");
    EXPECT_STREQ(tk1_v1_fmtowns_dyna_button_label_pc34(43), "FUSE");
    // 255 stands for an empty menu slot and has an empty label, whereas 44, the first number past
    // the table, gives a null pointer.
    EXPECT_STREQ(tk1_v1_fmtowns_dyna_button_label_pc34(255), "");
    EXPECT_STREQ(tk1_v1_fmtowns_dyna_button_label_ja_pc34(255), "");
    EXPECT_EQ(tk1_v1_fmtowns_dyna_button_label_pc34(44), nullptr);
    EXPECT_EQ(tk1_v1_fmtowns_dyna_button_label_ja_pc34(44), nullptr);
    // "BLOCK" in Shift-JIS, and the half-width katakana of "FLIP".
    EXPECT_STREQ(tk1_v1_fmtowns_dyna_button_label_ja_pc34(1), "\x82\xB3\x82\xA6\x82\xAC\x82\xE9");
    EXPECT_STREQ(tk1_v1_fmtowns_dyna_button_label_ja_pc34(5), "\xBA\xB2\xDD\xC4\xBD");
    EXPECT_STREQ(tk1_v1_fmtowns_dyna_button_label_ja_pc34(26), "X");
    const uint32_t lengths[] = {1, 8, 8, 1, 10, 5, 4, 4, 8, 4, 6, 8, 4, 8, 4, 8, 4, 6, 8, 8, 6, 8,
                                6, 8, 8, 8, 1, 6, 10, 8, 8, 10, 4, 8, 8, 8, 8, 10, 8, 4, 8, 8, 6, 8};
    for (uint32_t a = 0; a < 44; ++a) {
        EXPECT_EQ(tk1_v1_fmtowns_dyna_button_label_byte_len_ja_pc34(a), lengths[a]) << a;
    }
    EXPECT_EQ(tk1_v1_fmtowns_dyna_button_label_byte_len_ja_pc34(44), 0u);
    EXPECT_EQ(tk1_v1_fmtowns_dyna_buttons_source_span_bytes_pc34(), 289u);
    // The 44 lengths above add up to 292, and one terminating zero for each label makes 336.
    EXPECT_EQ(tk1_v1_fmtowns_dyna_buttons_source_span_bytes_ja_pc34(), 336u);
}

TEST(FmtownsTables, ProgramAddresses) {
    EXPECT_EQ(tk1_v1_fmtowns_jtk_symbol_count_pc34(), 19u);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_bss_count_pc34(), 18u);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_symbol_vaddr_pc34("DYNA_BUTTONS"), 0x243BCu);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_bss_vaddr_pc34("DYNA_BUTTONS"), 0x243BCu);
    // The menu backdrop draws the program's way only on these two.
    EXPECT_EQ(tk1_v1_fmtowns_jtk_symbol_vaddr_pc34("DRAW_DMENU"), 0x46E0u);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_bss_vaddr_pc34("DYNAMENU"), 0x243B4u);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_symbol_vaddr_pc34("EGB_RECTANGLE"), 0x41151u);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_bss_vaddr_pc34("PARTY_SIZE"), 0x29690u);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_symbol_vaddr_pc34("DYNAMENU"), 0u) << "a variable, not a routine";
    // Names are matched by case. An unknown name and a null one both give 0.
    EXPECT_EQ(tk1_v1_fmtowns_jtk_symbol_vaddr_pc34("draw_dmenu"), 0u);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_bss_vaddr_pc34(nullptr), 0u);
}

TEST(FmtownsTables, SideMenuRecord) {
    // Bytes 1 to 3 are the labels of slots 0 to 2, with 255 for an empty slot. The panel colour
    // follows from how many are filled, and a null record gets the colour for three.
    const uint8_t one[4] = {0, 20, 255, 255}, two[4] = {0, 20, 21, 255}, three[4] = {0, 20, 21, 22};
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_panel_colour_pc34(one), 79);
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_panel_colour_pc34(two), 77);
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_panel_colour_pc34(three), 11);
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_panel_colour_pc34(nullptr), 11);
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_slot_label_pc34(three, 0), 20u);
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_slot_label_pc34(three, 2), 22u);
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_slot_label_pc34(three, 3), 255u);
    EXPECT_EQ(tk1_v1_fmtowns_dynamenu_slot_label_pc34(nullptr, 0), 255u);

    struct Case {
        int x, y, rows, tall, row;
    } cases[] = {
        {233, 90, 3, 0, -1}, {234, 86, 3, 0, 0},  {318, 96, 3, 0, 0},   {318, 97, 3, 0, -1}, {319, 90, 3, 0, -1},
        {250, 98, 3, 0, 1},  {250, 108, 3, 0, 1}, {250, 110, 3, 0, 2},  {250, 120, 3, 0, 2}, {250, 121, 3, 0, -1},
        {250, 85, 3, 0, -1}, {250, 100, 1, 0, -1}, {250, 100, 2, 0, 1}, {250, 115, 2, 0, -1}, {250, 90, 0, 0, -1},
        {250, 94, 3, 1, 0},  {250, 113, 3, 1, 0}, {250, 114, 3, 1, -1}, {250, 115, 3, 1, 1}, {250, 155, 3, 1, 2},
        {250, 156, 3, 1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk1_v1_fmtowns_dynamenu_action_row_at_pc34(c.x, c.y, c.rows, c.tall), c.row)
            << "(" << c.x << ", " << c.y << ") rows " << c.rows << " tall " << c.tall;
    }
}

}  // namespace
