// Title C's interface drawing plans and picture fills: what each routine
// plans into its receipt, and what the fills write into a small buffer.
#include "tk2/unwired/tk2_unwired_hud_plans.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_unwired_receipt.h"

namespace {

using Receipt = Tk2PortPlanReceipt;

// Lets a test compare a whole plan at once, in the order it was written. One-byte values are
// narrowed to 0 to 255, so that 0xFF compares as 255 whatever the sign of the stored type; wider
// ones are taken as stored, which is why negative 16-bit values appear in the lists with a
// uint16_t cast.
std::vector<int> planned(const Receipt &r) {
    std::vector<int> out;
    for (int i = 0; i < r.value_count; ++i)
        out.push_back(r.width[i] == 1 ? (int)(uint8_t)r.value[i] : (int)r.value[i]);
    return out;
}

// Only the one-byte values are kept, so wider codes around a text drop out. Anything else one byte
// wide stays in, so a test that wants just the digits cuts the result to their length.
std::string planned_text(const Receipt &r) {
    std::string out;
    for (int i = 0; i < r.value_count; ++i)
        if (r.width[i] == 1) out += (char)r.value[i];
    return out;
}

// Runs over the whole buffer in order, untouched bytes included, because the fills' receipts carry
// the digest of everything in the buffer, not just of the cells written.
uint32_t digest_of(const std::vector<uint8_t> &b) {
    uint32_t h = GK_FNV32_BASIS;
    for (uint8_t v : b) h = gk_fnv1a32_byte(h, v);
    return h;
}

TEST(Tk2HudPlans, CurrentOverMaximumIsTwoThreeDigitTexts) {
    Receipt r{};
    ASSERT_EQ(tk2_v1_wmproject_draw_cur_max_hms(0, 5, 20, &r), 1);
    EXPECT_EQ(planned_text(r).substr(0, 7), "005/020");
    EXPECT_EQ(planned(r), (std::vector<int>{'0', '0', '5', '/', '0', '2', '0', 13, 0x4001}));
    // The check covers the receipt's bytes up to the check field itself, so it has to be worked
    // out after everything in front of it is final.
    EXPECT_EQ(r.check, tk2_unwired_bytes_check(&r, offsetof(Receipt, check)));

    struct Case {
        uint16_t current, maximum;
        int ok;
    };
    // 999 is the most that three digits hold; either number above it refuses the whole text. The
    // receipt is used again from case to case, so value_count 0 also shows that a refusal drops
    // the plan of the previous call.
    for (const Case c : {Case{999, 999, 1}, Case{1000, 20, 0}, Case{5, 1000, 0}, Case{0, 0, 1}}) {
        EXPECT_EQ(tk2_v1_wmproject_draw_cur_max_hms(0, c.current, c.maximum, &r), c.ok)
            << c.current << "/" << c.maximum;
        EXPECT_EQ(r.refused, c.ok ? 0 : 1);
        if (!c.ok) EXPECT_EQ(r.value_count, 0);
    }
    // The same answer without a receipt.
    EXPECT_EQ(tk2_v1_wmproject_draw_cur_max_hms(0, 1000, 20, nullptr), 0);
    EXPECT_EQ(tk2_v1_wmproject_draw_cur_max_hms(0, 5, 20, nullptr), 1);
}

TEST(Tk2HudPlans, ThreeStatLinesStopAtTheFirstValueTheTextCannotHold) {
    Receipt r{};
    // Three pairs of current and maximum. The second pair is divided by 10 before the limit is
    // applied, so 9990 passes as 999 and 5670 as 567.
    const uint16_t fine[6] = {12, 34, 9990, 5670, 1, 999};
    ASSERT_EQ(tk2_v1_wmproject_draw_player_3stat_text(fine, &r), 1);
    EXPECT_EQ(planned(r), (std::vector<int>{
                              550, '0', '1', '2', '/', '0', '3', '4', 13, 0x4001,  //
                              551, '9', '9', '9', '/', '5', '6', '7', 13, 0x4001,  // divided by 10
                              552, '0', '0', '1', '/', '9', '9', '9', 13, 0x4001}));

    // 10000 / 10 = 1000 no longer fits. The first line stays planned with its ten values, and the
    // second adds none, not even its 551.
    const uint16_t second_too_big[6] = {12, 34, 10000, 15000, 1, 2};
    EXPECT_EQ(tk2_v1_wmproject_draw_player_3stat_text(second_too_big, &r), 0);
    EXPECT_EQ(planned(r), (std::vector<int>{550, '0', '1', '2', '/', '0', '3', '4', 13, 0x4001}));
    const uint16_t third_too_big[6] = {12, 34, 50, 60, 1000, 2};
    EXPECT_EQ(tk2_v1_wmproject_draw_player_3stat_text(third_too_big, &r), 0);
    EXPECT_EQ(r.value_count, 20);
    EXPECT_EQ(tk2_v1_wmproject_draw_player_3stat_text(nullptr, &r), 0);
    EXPECT_EQ(r.missing, 1);
}

TEST(Tk2HudPlans, MoneyBoxPlansThePresentSlots) {
    // A slot is present when its type is a coin type and its count is not 0. Slot 1 has type 4 but
    // no coins and slot 2 has type 10, so only slots 3 and 7 are flagged.
    int16_t types[10] = {-1, 4, 10, 2, -1, -1, -1, 5, -1, -1};
    uint16_t counts[10] = {0, 0, 5, 40, 0, 0, 0, 1, 0, 0};  // slot 1 empty, slot 2 no coin type
    uint8_t pictures[10][2] = {};
    // Pictures are looked up by coin type, not by slot: the first present slot is 3 and its type
    // is 2, so row 2 supplies 0x31 and 0x32. Its 40 coins are planned as 32.
    pictures[2][0] = 0x31, pictures[2][1] = 0x32;
    Receipt r{};
    ASSERT_EQ(tk2_v1_wmproject_draw_moneybox(0, 3, types, counts, pictures, &r), 1);
    EXPECT_EQ(planned(r),
              (std::vector<int>{0,    0,    0,  1,  0, 0, 0, 1, 0, 0,  // present slots
                                224,  228,  2,   // first and last picture, count
                                0x31, 0x32, 32,  // first type's pictures, its count capped
                                20,   3,    16, 92, 10}));
    int16_t none[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ASSERT_EQ(tk2_v1_wmproject_draw_moneybox(0, 3, none, counts, pictures, &r), 1);
    const auto plan = planned(r);
    // Behind the ten flags stand the first and last picture, the number of present slots, and the
    // first type's two pictures and coins; with no slot present all six are 0, although counts and
    // pictures are still filled in.
    EXPECT_EQ(std::vector<int>(plan.begin() + 10, plan.begin() + 16),
              (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tk2_v1_wmproject_draw_moneybox(0, 3, types, nullptr, pictures, &r), 0);
}

TEST(Tk2HudPlans, CommandSlotsMarkAtMostSixteen) {
    // The plan has a fixed length of 17: sixteen marks and a closing 1 that is there even with no
    // command. 0xFFFF is taken as a large count, not as -1, and is cut to 16.
    struct Case {
        uint16_t count;
        int marked;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{16, 16}, Case{20, 16}, Case{0xFFFF, 16}}) {
        Receipt r{};
        ASSERT_EQ(tk2_v1_wmproject_29ee_0b2b_draw_command_slots(c.count, &r), 1);
        std::vector<int> want(17, 0);
        for (int i = 0; i < c.marked; ++i) want[i] = 1;
        want[16] = 1;
        EXPECT_EQ(planned(r), want) << c.count;
    }
}

TEST(Tk2HudFills, HalftoneSetsTheEvenCellsInsideTheRectangle) {
    // A 6 x 4 buffer of 0xAA, pitch 6.
    std::vector<uint8_t> buf(24, 0xAA);
    Receipt r{};
    const Tk2PortRect rect{1, 1, 3, 2};
    ASSERT_EQ(tk2_v1_wmproject_fill_halftone_rectv(buf.data(), buf.size(), 6, &rect, &r), 1);
    // Six cells lie in the rectangle, in rows 1 to 2 and columns 1 to 3. Those with an even sum of
    // row and column, (1, 1), (1, 3) and (2, 2), become 0; the others keep 0xAA.
    std::vector<uint8_t> want(24, 0xAA);
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 3; ++col)
            if ((row + col) % 2 == 0) want[row * 6 + col] = 0;
    EXPECT_EQ(buf, want);
    EXPECT_EQ(r.cells, 6u);
    EXPECT_EQ(r.written, 3u);
    EXPECT_EQ(r.digest, digest_of(buf));

    // Exclusive of the right and bottom edge: one column and one row fewer.
    std::vector<uint8_t> ex(24, 0xAA);
    ASSERT_EQ(tk2_v1_wmproject_fill_halftone_recti_exclusive(ex.data(), ex.size(), 6, &rect, 9, &r),
              1);
    // 3 x 2 shrinks to 2 x 1: cells (1, 1) and (1, 2), of which only the first is even. The colour
    // 9 is noted in the receipt, but the cell itself still becomes 0.
    EXPECT_EQ(r.cells, 2u);
    EXPECT_EQ(r.written, 1u);
    EXPECT_EQ(r.colour, 9);
    EXPECT_EQ(ex[1 * 6 + 1], 0);

    // An exclusive 1 x 1 rectangle is empty: nothing written, success.
    std::vector<uint8_t> one(24, 0xAA);
    const Tk2PortRect unit{2, 2, 1, 1};
    ASSERT_EQ(tk2_v1_wmproject_fill_halftone_rectv_exclusive(one.data(), one.size(), 6, &unit, &r),
              1);
    EXPECT_EQ(r.written, 0u);
    EXPECT_EQ(one, std::vector<uint8_t>(24, 0xAA));
    ASSERT_EQ(tk2_v1_wmproject_fill_halftone_rectv_impl(one.data(), one.size(), 6, &unit, &r, 0),
              1);
    EXPECT_EQ(one[2 * 6 + 2], 0);
}

TEST(Tk2HudFills, HalftoneRefusesWhatItCannotFillAndWritesNothing) {
    struct Case {
        const char *what;
        bool buffer;
        uint16_t pitch;
        Tk2PortRect rect;
        int exclusive;
    };
    // The offset of the last cell must stay below 24: x 4 gives 23 and passes, x 5 gives 3 * 6 + 6
    // = 24 and fails. In the far case the last cell is row 65,532, column 65,532, at a pitch of
    // 65,535, which gives offset 4,294,705,152 and does not fit in a signed 32-bit number.
    const Case cases[] = {
        {"no buffer", false, 6, {0, 0, 2, 2}, 0},
        {"pitch 0", true, 0, {0, 0, 2, 2}, 0},
        {"width 0", true, 6, {0, 0, 0, 2}, 0},
        {"negative height", true, 6, {0, 0, 2, -1}, 0},
        {"negative x", true, 6, {-1, 0, 2, 2}, 0},
        {"negative y", true, 6, {0, -1, 2, 2}, 0},
        {"last cell at the end", true, 6, {4, 3, 2, 1}, 0},  // 6 * 3 + 4 + 1 = 23 fits; see next
        {"past the end", true, 6, {5, 3, 2, 1}, 0},
        {"far past the end", true, 0xFFFF, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}, 1},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> buf(24, 0xAA);
        Receipt r{};
        const int ok = tk2_v1_wmproject_fill_halftone_rectv_impl(
            c.buffer ? buf.data() : nullptr, buf.size(), c.pitch, &c.rect, &r, c.exclusive);
        // The one case that succeeds is picked out by its text, so changing that text changes what
        // is expected of it.
        const bool fits = std::string(c.what) == "last cell at the end";
        EXPECT_EQ(ok, fits ? 1 : 0) << c.what;
        if (!fits) EXPECT_EQ(buf, std::vector<uint8_t>(24, 0xAA)) << c.what;
    }
    Receipt r{};
    std::vector<uint8_t> buf(4);
    EXPECT_EQ(tk2_v1_wmproject_fill_halftone_recti(buf.data(), buf.size(), 2, nullptr, 1, &r), 0);
    EXPECT_EQ(r.missing, 1);
}

TEST(Tk2HudFills, StridedFillAndPictureSizes) {
    std::vector<uint8_t> buf(10, 0);
    Receipt r{};
    // Four writes with a step of 3 land on 0, 3, 6 and 9. The last offset is (4 - 1) * 3 = 9,
    // which fits a buffer of 10 but not the one of 9 below.
    ASSERT_EQ(tk2_v1_wmproject_fill_str(buf.data(), buf.size(), 4, 7, 3, &r), 1);
    EXPECT_EQ(buf, (std::vector<uint8_t>{7, 0, 0, 7, 0, 0, 7, 0, 0, 7}));
    EXPECT_EQ(r.last_offset, 9u);
    EXPECT_EQ(r.digest, digest_of(buf));
    // The last offset reaching the length fails before anything is written.
    std::vector<uint8_t> short_buf(9, 0);
    EXPECT_EQ(tk2_v1_wmproject_fill_str(short_buf.data(), short_buf.size(), 4, 7, 3, &r), 0);
    EXPECT_EQ(short_buf, std::vector<uint8_t>(9, 0));
    // Count and step are both the largest 32-bit value. In 32-bit arithmetic (count - 1) * step
    // would wrap round to 2 and seem to fit into 9 bytes, so the limit has to hold for the full
    // product.
    EXPECT_EQ(tk2_v1_wmproject_fill_str(short_buf.data(), short_buf.size(), 0xFFFFFFFFu, 7,
                                        0xFFFFFFFFu, &r),
              0);
    EXPECT_EQ(tk2_v1_wmproject_fill_str(nullptr, 9, 1, 7, 1, &r), 0);
    EXPECT_EQ(r.missing, 1);

    struct Size {
        uint16_t w, h;
        uint8_t bpp;
        uint32_t bytes;
    };
    // At 4 bits the width is rounded up to an even number first: 5 becomes 6, and 6 * 3 = 18; at 8
    // bits 5 * 3 = 15 stands. 0xFFFF becomes 0x10000, and times 0xFFFF that is 0xFFFF0000, which
    // still fits in 32 unsigned bits.
    for (const Size c : {Size{5, 3, 4, 18}, Size{6, 3, 4, 18}, Size{5, 3, 8, 15},
                         Size{0xFFFF, 0xFFFF, 4, 0xFFFF0000u}}) {
        ASSERT_EQ(tk2_v1_wmproject_fill_entire_pict(c.w, c.h, c.bpp, 3, &r), 1);
        EXPECT_EQ(r.bytes, c.bytes) << c.w << "x" << c.h << "@" << int(c.bpp);
    }
    EXPECT_EQ(tk2_v1_wmproject_fill_rect_summary(5, 3, 2, 1, 1, &r), 1);
    EXPECT_EQ(r.bytes, 15u);
    EXPECT_EQ(planned(r), (std::vector<int>{8, 5}));
    // The two flags are reported apart: with both at 0 both are marked as missing, with only the
    // last at 0 just missing_area is.
    EXPECT_EQ(tk2_v1_wmproject_fill_rect_summary(5, 3, 2, 0, 0, &r), 0);
    EXPECT_EQ(r.missing, 1);
    EXPECT_EQ(r.missing_area, 1);
    EXPECT_EQ(tk2_v1_wmproject_fill_rect_summary(5, 3, 2, 1, 0, &r), 0);
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(r.missing_area, 1);
}

TEST(Tk2HudPlans, ComputedValues) {
    Receipt r{};
    // Bar lengths and their failures.
    ASSERT_EQ(tk2_v1_wmproject_draw_item_stats_bar(0, 30, 60, 4, 0, 1, &r), 1);
    EXPECT_EQ(planned(r), (std::vector<int>{1024, 4}));
    EXPECT_EQ(tk2_v1_wmproject_draw_item_stats_bar(0, 30, 0, 4, 0, 1, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_draw_item_stats_bar(0, 30, 60, 4, 0, 0, &r), 0);

    // The ratio is (power - threshold) * 10000 / (2048 - threshold), cut toward zero and kept as
    // 16 bits: 1536 over 1024 gives 512 * 10000 / 1024 = 5000, and -1 gives -4, stored as 65,532.
    // With threshold 2048 the divisor is 0 and the call fails. Colour 8 at -513 turns into 11 at
    // -512, and the positive powers keep the 5 that was passed in.
    struct Power {
        int16_t power, threshold;
        int ok, colour, ratio;
    };
    for (const Power c :
         {Power{-513, 0, 1, 8, (uint16_t)(-513 * 10000 / 2048)},
          Power{-512, 0, 1, 11, (uint16_t)-2500}, Power{-1, 0, 1, 11, (uint16_t)(-10000 / 2048)},
          Power{1024, 0, 1, 5, 5000}, Power{1536, 1024, 1, 5, 5000}, Power{100, 2048, 0, 5, -1}}) {
        EXPECT_EQ(tk2_v1_wmproject_draw_power_stat_bar(c.power, 0, 5, c.threshold, 0, 1, &r), c.ok)
            << c.power;
        // The colour is planned before the ratio, so it is there even when the ratio cannot be
        // worked out.
        EXPECT_EQ(planned(r)[0], c.colour) << c.power;
        if (c.ok) EXPECT_EQ(planned(r)[1], (uint16_t)c.ratio) << c.power;
    }

    // Facing relative to the party picks the squad icon.
    struct Squad {
        uint16_t champion_facing, party_facing;
        int16_t a, leader, b;
        std::vector<int> want;
    };
    // The last two values are 83 and 87 plus the champion's facing less the party's, modulo 4:
    // facing 0 with party 2 gives 2, so 85 and 89; facing 2 with party 3 gives 3, so 86 and 90.
    // The columns are both facings, then a, leader and b, while the call takes a and b first.
    const Squad squads[] = {
        {0, 0, 1, 1, 1, {0, 11, 7, 83, 87}},
        {1, 0, 1, 2, 0, {1, 10, 6, 84, 88}},
        {0, 2, 2, 2, 1, {1, 13, 9, 85, 89}},
        {2, 3, 0, 1, 0, {0, 12, 8, 86, 90}},
    };
    for (const Squad &c : squads) {
        ASSERT_EQ(tk2_v1_wmproject_draw_squad_spell_and_leader_icon(
                      c.a, c.b, c.champion_facing, c.party_facing, 1, c.leader, 0, 0, &r),
                  1);
        EXPECT_EQ(planned(r), c.want) << c.champion_facing << " " << c.party_facing;
    }

    struct Lines {
        const char *text;
        int lines;
    };
    // A newline closes a line and does not open one, so text after the last newline counts but an
    // empty rest does not: "a\n" is 1 line, "a\n\nb" is 3, and an empty text is 0.
    for (const Lines c : {Lines{"", 0}, Lines{"a", 1}, Lines{"a\nb", 2}, Lines{"a\n", 1},
                          Lines{"a\n\nb", 3}, Lines{"\n", 1}}) {
        ASSERT_EQ(tk2_v1_wmproject_draw_scroll_text(0, 1, c.text, &r), 1);
        EXPECT_EQ(planned(r)[0], c.lines) << '"' << c.text << '"';
    }
    EXPECT_EQ(tk2_v1_wmproject_draw_scroll_text(0, 0, "a", &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_draw_scroll_text(0, 1, nullptr, &r), 0);

    // The container survey counts the leading slots that are not -2.
    const int16_t links[9] = {5, 6, -1, 7, -2, 8, 9, 10, 11};
    // -1 still counts as a slot and only -2 ends the survey, so 5, 6, -1 and 7 make 4, and the
    // next two values are 47 and 47 + 4 - 1 = 50. The length ends it too, as with 2 below. When
    // the first slot is -2, the later ones do not count and the whole plan is 0.
    ASSERT_EQ(tk2_v1_wmproject_draw_container_survey(links, 9, &r), 1);
    EXPECT_EQ(planned(r), (std::vector<int>{4, 47, 50, 1}));
    ASSERT_EQ(tk2_v1_wmproject_draw_container_survey(links, 2, &r), 1);
    EXPECT_EQ(planned(r), (std::vector<int>{2, 47, 48, 0}));
    const int16_t empty[9] = {-2, 1, 1, 1, 1, 1, 1, 1, -2};
    ASSERT_EQ(tk2_v1_wmproject_draw_container_survey(empty, 9, &r), 1);
    EXPECT_EQ(planned(r), (std::vector<int>{0, 0, 0, 0}));

    // Squad positions: present champions whose relative facing + 1 is not c.
    const uint8_t facings[4] = {1, 2, 3, 0}, present[4] = {1, 1, 0, 1}, marked[4] = {0, 0, 1, 1};
    ASSERT_EQ(tk2_v1_wmproject_draw_squad_pos_interface(0, facings, present, marked, 4, 1, 2, &r),
              1);
    // Champion 2 is absent and champion 1 faces the excluded way, so 0 and 3 remain and one of
    // them is marked: 2, 1. Looking at only the first two leaves champion 0, unmarked: 1, 0.
    EXPECT_EQ(planned(r), (std::vector<int>{2, 1, 0, 8, 245, 47, 1, 1}));
    ASSERT_EQ(tk2_v1_wmproject_draw_squad_pos_interface(0, facings, present, marked, 2, 1, 2, &r),
              1);
    EXPECT_EQ(planned(r), (std::vector<int>{1, 0, 0, 8, 245, 47, 1, 1}));
}

// Every plan routine's planned values for one set of inputs: the fixed
// values the original draws with, and those computed from the inputs.
TEST(Tk2HudPlans, PlannedValuesOfEveryRoutine) {
    const int16_t five[5] = {1, 2, 3, 4, 5}, four[4] = {1, 2, 3, 4};
    const Tk2PortRect rect{10, 20, 30, 40};
    const uint8_t record[3] = {0, 0, 3};
    const int16_t links8[8] = {-1, 4, -1, 5, -1, 6, -1, -1};
    struct Case {
        const char *name;
        std::function<int(Receipt *)> call;
        // The result and the plan are checked apart, as hiding a thing does not always refuse: an
        // absent icon_pict_entry succeeds with an empty plan, the hidden 3stat_pane fails with an
        // empty one, and the hidden health bar fails with its first two values already planned.
        int ok;
        std::vector<int> want;
    };
    // Some rows sit on a limit. Damage is cut to 999, and 0x8005, negative as a signed 16-bit
    // number, shows 000. A spell of eight letters plans six of the values from 261 on, ending at
    // 266. Wide values are expected unsigned, hence (uint16_t)-5, which is 65,531. In the rows
    // named "no link" the link is 0xFFFF, and the call is refused with nothing planned.
    const Case cases[] = {
        {"icon_pict_buff",
         [&](Receipt *r) {
             return tk2_v1_wmproject_draw_icon_pict_buff(1, 2, five, 3, &rect, 9, r);
         },
         1,
         {8, 1, 1, 1, 9}},
        {"icon_pict_buff without source",
         [&](Receipt *r) {
             return tk2_v1_wmproject_draw_icon_pict_buff(0, 2, five, 3, &rect, 9, r);
         },
         0,
         {}},
        {"icon_pict_entry",
         [](Receipt *r) { return tk2_v1_wmproject_draw_icon_pict_entry(1, 2, 3, 1, 4, 5, r); },
         1,
         {1, 1, 1, 1}},
        {"icon_pict_entry absent",
         [](Receipt *r) { return tk2_v1_wmproject_draw_icon_pict_entry(1, 2, 3, 0, 4, 5, r); },
         1,
         {}},
        {"highlight_arrow_panel on",
         [](Receipt *r) { return tk2_v1_wmproject_highlight_arrow_panel(40, 0, 1, r); },
         1,
         {41, 1, 1, 1, 1, 1, 1}},
        {"highlight_arrow_panel off",
         [](Receipt *r) { return tk2_v1_wmproject_highlight_arrow_panel(40, 0, 0, r); },
         1,
         {40, 1, 1, 1, 1, 1, 1}},
        {"charsheet_option_icon set",
         [](Receipt *r) {
             // The mask picks a bit of 0x12: 0x02 is set and gives 70 + 1 = 71, while 0x04 in the
             // row below is clear and leaves 70.
             return tk2_v1_wmproject_draw_charsheet_option_icon(70, 0, 0x12, 0x02, r);
         },
         1,
         {71, 7, 0xFFFF}},
        {"charsheet_option_icon clear",
         [](Receipt *r) {
             return tk2_v1_wmproject_draw_charsheet_option_icon(70, 0, 0x12, 0x04, r);
         },
         1,
         {70, 7, 0xFFFF}},
        {"cmd_slot active",
         [&](Receipt *r) { return tk2_v1_wmproject_draw_cmd_slot(2, 10, 1, 9, record, 3, r); },
         1,
         {10 + 6 + 49, 112, 20, 0}},
        {"cmd_slot inactive",
         [&](Receipt *r) { return tk2_v1_wmproject_draw_cmd_slot(2, 10, 0, 9, record, 3, r); },
         1,
         {31, 65, 68, 1, 15, 4, 0x4000}},
        {"cmd_slot short record",
         [&](Receipt *r) { return tk2_v1_wmproject_draw_cmd_slot(2, 10, 1, 9, record, 2, r); },
         0,
         {}},
        {"container_panel",
         [&](Receipt *r) { return tk2_v1_wmproject_draw_container_panel(0, 3, 0, links8, r); },
         1,
         {3, 230, 234, 20, 3, 16, 92, 20, 3, 18, 227, 8, 1}},
        {"item_icon",
         [](Receipt *r) { return tk2_v1_wmproject_draw_item_icon(5, 0, 0, 0, 0, 8, 1, r); },
         1,
         {0xFF, 6, 1}},
        {"item_icon low position",
         [](Receipt *r) { return tk2_v1_wmproject_draw_item_icon(5, 0, 0, 0, 0, 3, 0, r); },
         1,
         {3, 0, 1}},
        {"item_icon far position",
         [](Receipt *r) { return tk2_v1_wmproject_draw_item_icon(5, 0, 0, 0, 0, 38, 0, r); },
         1,
         {0xFF, 0, 0}},
        {"item_icon no link",
         [](Receipt *r) { return tk2_v1_wmproject_draw_item_icon(0xFFFF, 0, 0, 0, 0, 3, 0, r); },
         0,
         {}},
        {"item_in_hand",
         [&](Receipt *r) { return tk2_v1_wmproject_draw_item_in_hand(5, 0, four, r); },
         1,
         {1, 1}},
        {"item_in_hand no link",
         [&](Receipt *r) { return tk2_v1_wmproject_draw_item_in_hand(0xFFFF, 0, four, r); },
         0,
         {}},
        {"item_survey",
         [](Receipt *r) { return tk2_v1_wmproject_draw_item_survey(5, 7, r); },
         1,
         {7, 7, 1, 46}},
        {"item_survey no link",
         [](Receipt *r) { return tk2_v1_wmproject_draw_item_survey(0xFFFF, 7, r); },
         0,
         {}},
        {"hand_action_icons",
         [](Receipt *r) { return tk2_v1_wmproject_draw_hand_action_icons(1, 5, 0, 0, 3, r); },
         1,
         {119}},
        {"hand_action_icons no link",
         [](Receipt *r) { return tk2_v1_wmproject_draw_hand_action_icons(1, 0xFFFF, 0, 0, 3, r); },
         0,
         {}},
        {"item_on_wood_panel",
         [](Receipt *r) {
             // The offset is added to the panel position: 10 + 2 = 12 and 20 + 3 = 23.
             return tk2_v1_wmproject_draw_item_on_wood_panel(0, 0, 0, 1, 2, 3, 10, 20, 0, r);
         },
         1,
         {12, 23, 8, 1, 1, 1}},
        {"item_on_wood_panel at x 0",
         [](Receipt *r) {
             // 10 - 10 = 0, and an x of 0 refuses the call; both coordinates are planned first and
             // stay in the receipt.
             return tk2_v1_wmproject_draw_item_on_wood_panel(0, 0, 0, 1, -10, 3, 10, 20, 0, r);
         },
         0,
         {0, 23}},
        {"item_on_wood_panel hidden",
         [](Receipt *r) {
             return tk2_v1_wmproject_draw_item_on_wood_panel(0, 0, 0, 0, 2, 3, 10, 20, 0, r);
         },
         0,
         {12, 23}},
        {"3stat_pane selected",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_3stat_pane(2, 1, 3, 0, 0, r); },
         1,
         {9, 163, 1, 2}},
        {"3stat_pane other",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_3stat_pane(1, 1, 3, 0, 0, r); },
         1,
         {0, 162, 1, 2}},
        {"3stat_pane b clear",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_3stat_pane(2, 0, 3, 0, 0, r); },
         1,
         {1, 163, 1, 2}},
        {"3stat_pane hidden",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_3stat_pane(2, 0, 3, 1, 0, r); },
         0,
         {}},
        {"3stat_health_bar",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_3stat_health_bar(3, 1, r); },
         1,
         {188, 550, 1, 1, 1, 1}},
        {"3stat_health_bar hidden",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_3stat_health_bar(3, 0, r); },
         0,
         {188, 550}},
        {"name_at_cmdslot acting",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_name_at_cmdslot(2, 1, r); },
         1,
         {9, 1025, 20, 60, 1025, 14, 59, 61, 0x400C}},
        {"name_at_cmdslot other",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_name_at_cmdslot(2, 0, r); },
         1,
         {15, 1025, 20, 60, 1025, 14, 59, 61, 0x400C}},
        {"player_damage",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_damage(1, 42, r); },
         1,
         {178, 178, 1, 2, 3, 15, 8, '0', '4', '2'}},
        {"player_damage capped",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_damage(1, 5000, r); },
         1,
         {178, 178, 1, 2, 3, 15, 8, '9', '9', '9'}},
        {"player_damage bit 15",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_damage(1, 0x8005, r); },
         1,
         {178, 178, 1, 2, 3, 15, 8, '0', '0', '0'}},
        {"spell_to_be_cast",
         [](Receipt *r) { return tk2_v1_wmproject_draw_spell_to_be_cast("abc", 0, r); },
         1,
         {261, 262, 263, 1, 0, 1, 5, 9, 252, 0, 0x400D}},
        {"spell_to_be_cast long",
         [](Receipt *r) { return tk2_v1_wmproject_draw_spell_to_be_cast("abcdefgh", 0, r); },
         1,
         {261, 262, 263, 264, 265, 266, 1, 0, 1, 5, 9, 252, 0, 0x400D}},
        {"spell_panel",
         [](Receipt *r) { return tk2_v1_wmproject_draw_spell_panel(2, r); },
         1,
         {0, 1, 5, 3, 92, 1, 255, 260, 1, 1}},
        {"spell_panel caster 4",
         [](Receipt *r) { return tk2_v1_wmproject_draw_spell_panel(4, r); },
         1,
         {0, 1, 5, 5, 92, 1, 1}},
        {"player_attack_dir c and e",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_attack_dir(0, 6, 1, 5, 9, 0, r); },
         1,
         {7, 8, 6, 246, 93, 94, 96, 97, 1, 1, 1, 1}},
        {"player_attack_dir c",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_attack_dir(0, 6, 1, 5, 0, 0, r); },
         1,
         {3, 8, 6, 246, 93, 94, 96, 97, 1, 1, 1, 1}},
        {"player_attack_dir hidden",
         [](Receipt *r) { return tk2_v1_wmproject_draw_player_attack_dir(0, 6, 0, 5, 9, 0, r); },
         1,
         {8, 6, 246, 93, 94, 96, 97, 1, 1, 1, 1}},
        {"majic_map c 3",
         [](Receipt *r) { return tk2_v1_wmproject_draw_majic_map(0, 0, 3, 0x1, 1, 0, 0, 0, 0, r); },
         1,
         {0x1 | 144 | 0x400, 1, 1}},
        {"majic_map other c",
         [](Receipt
                *r) { return tk2_v1_wmproject_draw_majic_map(0, 0, 2, 0x1, 0, 0, 0, 0, 0x400, r); },
         1,
         {0x1 | 2192 | 0x400, 0, 0}},
        {"food_water_poison",
         [](Receipt *r) { return tk2_v1_wmproject_draw_food_water_poison_panel(0, 0, 1, r); },
         1,
         {7, 1, 494, 7, 6, 500, 7, 7, 501, 7, 8, 502, 496, 497, 499, 1}},
        {"simple_str",
         [](Receipt *r) { return tk2_v1_wmproject_draw_simple_str(0, 0, 0, "hello", 1, r); },
         1,
         {5, 1, 1, 1, 1}},
        {"simple_str hidden",
         [](Receipt *r) { return tk2_v1_wmproject_draw_simple_str(0, 0, 0, "hello", 0, r); },
         0,
         {}},
        {"simple_str no text",
         [](Receipt *r) { return tk2_v1_wmproject_draw_simple_str(0, 0, 0, nullptr, 1, r); },
         0,
         {}},
        {"skill_panel",
         [](Receipt *r) { return tk2_v1_wmproject_draw_skill_panel(0, 1, 0, r); },
         1,
         {2, 557, 559, 1, 1, 0}},
        {"cryocell_lever pulled",
         [](Receipt *r) { return tk2_v1_wmproject_draw_cryocell_lever(1, r); },
         1,
         {0, 9, 91, (uint16_t)-5, 494, 1, 1, 0}},
        {"cryocell_lever rest",
         [](Receipt *r) { return tk2_v1_wmproject_draw_cryocell_lever(0, r); },
         1,
         {0, 9, 91, (uint16_t)-6, 494, 0, 0, 7}},
        {"eye_mouth",
         [](Receipt *r) { return tk2_v1_wmproject_draw_eye_mouth_colored_rectangle(0, 0, r); },
         1,
         {1, 2, 12, 1}},
        {"wmwin_arrow_panel",
         [](Receipt *r) { return tk2_v1_wmproject_12b4_0092_wmwin_arrow_panel(1, 33, r); },
         1,
         {33, 1, 1, 1, 1, 1, 1, 1}},
        {"wmwin_arrow_panel hidden",
         [](Receipt *r) { return tk2_v1_wmproject_12b4_0092_wmwin_arrow_panel(0, 33, r); },
         1,
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        Receipt r{};
        EXPECT_EQ(c.call(&r), c.ok) << c.name;
        EXPECT_EQ(r.ok, (uint32_t)c.ok) << c.name;
        EXPECT_EQ(planned(r), c.want) << c.name;
        EXPECT_EQ(r.check, tk2_unwired_bytes_check(&r, offsetof(Receipt, check))) << c.name;
        // The second call has no receipt: the answer has to come from the inputs alone, so callers
        // may leave the receipt out.
        EXPECT_EQ(c.call(nullptr), c.ok) << c.name;
    }
}

}  // namespace
