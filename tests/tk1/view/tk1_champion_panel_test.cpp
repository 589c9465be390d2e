/*
 * Feeds fixed numbers to the champion panel's functions and checks the graphic index, size, text
 * or filled model that comes back. Refusals are checked as closely as successes, because the
 * outcome differs by function: a bar model stays unwritten, a bar position becomes zero and a text
 * becomes empty. Several tests keep one model, buffer or input across calls, so the order of their
 * steps matters. The later tests take the food and water pictures through the admission checks and
 * then run the probe built on the same box.
 */
#include <gtest/gtest.h>

#include "tk1/view/tk1_champion_panel.h"

TEST(Tk1ChampionPanel, SlotBoxGraphic) {
    struct Case {
        int32_t slot;
        uint32_t mask;
        int32_t acting;
        int32_t graphic;
    };
    // Slot 5 is the last one accepted. Slot 6 gives -1 although its bit is set in 0xFFFF, so the
    // range decides before the mask does.
    const Case cases[] = {
        {1, 0, 1, 35},       // the acting hand
        {1, 1u << 1, 1, 35}, // acting wins over a wound
        {0, 0, 1, 33},       // only the action hand is the acting box
        {3, 1u << 3, 0, 34}, {3, 1u << 2, 0, 33},  // the slot's own bit
        {5, 1u << 5, 0, 34}, {0, 0, 0, 33},
        {6, 0xFFFF, 0, -1},  {-1, 0, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TK1_ChampionPanel_SlotBoxGraphic(c.slot, c.mask, c.acting), c.graphic)
            << "slot " << c.slot << " mask " << c.mask << " acting " << c.acting;
}

#include <cstring>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/video/vga_palette_tk1.h"

TEST(Tk1ChampionPanel, BarGraphHeightRoundsUp) {
    struct Case {
        int32_t current, maximum, clamp, height;
    };
    // The height is current x 25 / maximum, rounded up: 50 of 100 is 12.5 and gives 13, and 1 of
    // 100 still gives one row. A zero maximum gives 0 instead of a division. Only the clamp flag
    // holds 26 of 25 down to 25 rows.
    const Case cases[] = {
        {0, 100, 1, 0},  {0, 1, 0, 0},    {5, 0, 1, 0},     {-3, 10, 1, 0},
        {26, 25, 1, 25}, {26, 25, 0, 26}, {1, 100, 1, 1},   {50, 100, 1, 13},
        {100, 100, 0, 25}, {24, 25, 1, 24}, {60000, 65535, 1, 23},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TK1_ChampionPanel_BarGraphHeight(c.current, c.maximum, c.clamp), c.height)
            << c.current << " of " << c.maximum << " clamp " << c.clamp;
}

TEST(Tk1ChampionPanel, BarFillModelTruncatesButShowsAtLeastOneRow) {
    struct Case {
        int32_t current, maximum;
        int32_t fill, blank, fill_y, partly_empty, has_fill;
    };
    // Here the same 50 of 100 is cut to 12 rows, leaving 13 blank, so the fill starts at row 2 +
    // 13 = 15. A value that would be cut to nothing is raised to one row, even -7, while exactly 0
    // has no fill at all. Fill and blank add up to 25 in each case.
    const Case cases[] = {
        {1, 100, 1, 24, 26, 1, 1},   {100, 100, 25, 0, 2, 0, 1}, {150, 100, 25, 0, 2, 0, 1},
        {0, 100, 0, 25, 27, 1, 0},   {50, 100, 12, 13, 15, 1, 1}, {-7, 100, 1, 24, 26, 1, 1},
        {99, 100, 24, 1, 3, 1, 1},   {8, 100, 2, 23, 25, 1, 1},
    };
    for (const Case &c : cases) {
        Tk1V1BarFillModel m;
        ASSERT_EQ(TK1_ChampionPanel_BuildPc34BarFillModel(2, 1, c.current, c.maximum, &m), 1);
        EXPECT_EQ(m.fill_height, c.fill) << c.current;
        EXPECT_EQ(m.blank_height, c.blank) << c.current;
        EXPECT_EQ(m.fill_y, c.fill_y) << c.current;
        EXPECT_EQ(m.partly_empty, c.partly_empty) << c.current;
        EXPECT_EQ(m.has_fill, c.has_fill) << c.current;
        EXPECT_EQ(m.zone_id, 195 + 2 + 4);
        // Champions lie 69 pixels apart and bars 7 apart, starting from 46: champion 2, bar 1
        // gives 46 + 2 x 69 + 7 = 191.
        EXPECT_EQ(m.x, 46 + 138 + 7);
        EXPECT_EQ(m.blank_x, m.x);
        EXPECT_EQ(m.fill_color, 8);
        EXPECT_EQ(m.blank_color, 12);
    }
    Tk1V1BarFillModel m;
    // A known byte pattern makes a stray write visible. The three refusals below are a champion
    // past 3, a bar past 2 and a zero maximum.
    std::memset(&m, 0x5A, sizeof m);
    EXPECT_EQ(TK1_ChampionPanel_BuildPc34BarFillModel(4, 0, 1, 1, &m), 0);
    EXPECT_EQ(TK1_ChampionPanel_BuildPc34BarFillModel(0, 3, 1, 1, &m), 0);
    EXPECT_EQ(TK1_ChampionPanel_BuildPc34BarFillModel(0, 0, 1, 0, &m), 0);
    EXPECT_EQ(m.zone_id, 0x5A5A5A5A) << "a refused model is not written";
    EXPECT_EQ(TK1_ChampionPanel_BuildPc34BarFillModel(0, 0, 1, 1, nullptr), 0);

    // The bar's x is the same everywhere it is asked for.
    int32_t x = -1, y = -1;
    TK1_ChampionPanel_BarGraphScreenXY(3, 2, &x, &y);
    EXPECT_EQ(x, 46 + 207 + 14);
    EXPECT_EQ(y, 2);
    // x and y still hold 267 and 2 from the call before, so the zeros prove that an out-of-range
    // champion overwrites them.
    TK1_ChampionPanel_BarGraphScreenXY(4, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(Tk1ChampionPanel, HandsStatusBoxAndIcon) {
    Tk1V1HandSlotBoxModel hand;
    // The hand box starts 69 pixels further right per champion, plus 4 for hand 0 or 24 for hand
    // 1. The graphic follows the slot box rule, so hand 0 keeps 33 even while the champion is
    // acting.
    ASSERT_EQ(TK1_ChampionPanel_BuildStatusHandSlotBoxModel(1, 1, 1, &hand), 1);
    EXPECT_EQ(hand.x, 69 + 24);
    EXPECT_EQ(hand.graphic, 35);
    ASSERT_EQ(TK1_ChampionPanel_BuildStatusHandSlotBoxModel(1, 0, 1, &hand), 1);
    EXPECT_EQ(hand.x, 69 + 4);
    EXPECT_EQ(hand.graphic, 33) << "only the action hand shows the acting box";
    EXPECT_EQ(TK1_ChampionPanel_BuildStatusHandSlotBoxModel(1, 2, 0, &hand), 0);
    EXPECT_EQ(TK1_ChampionPanel_BuildStatusHandSlotBoxModel(4, 0, 0, &hand), 0);

    struct IconCase {
        int32_t hand;
        uint32_t wounds;
        int32_t icon;
    };
    // Each hand has a pair of icons starting at 212 + 2 x hand, and the hand's own wound bit adds
    // one. Hand 1 with mask 2 gives 215, but with mask 1 it stays at 214 because that bit belongs
    // to hand 0.
    const IconCase icons[] = {{0, 0, 212}, {0, 2, 212}, {1, 2, 215}, {1, 1, 214}, {2, 0, -1}};
    for (const IconCase &c : icons)
        EXPECT_EQ(TK1_ChampionPanel_EmptyHandIconIndex(c.hand, c.wounds), c.icon) << c.hand;

    Tk1V1StatusBoxModel box;
    // A last argument of 0 gives the dead box with nothing left in the attribute mask. The same
    // model is reused for the living cases, so each call must set the mask again.
    ASSERT_EQ(TK1_ChampionPanel_BuildStatusBoxModel(0, 77, 0, 0, &box), 1);
    EXPECT_EQ(box.kind, 2);
    EXPECT_EQ(box.dead_graphic, 8);
    EXPECT_EQ(box.name_color, 13);
    EXPECT_EQ(box.attribute_mask, 0);
    ASSERT_EQ(TK1_ChampionPanel_BuildStatusBoxModel(0, 77, 1, 40, &box), 1);
    EXPECT_EQ(box.kind, 1);
    EXPECT_EQ(box.fill_color, 12);
    EXPECT_EQ(box.attribute_mask, 0x0100);
    ASSERT_EQ(TK1_ChampionPanel_BuildStatusBoxModel(0, 77, 0, 40, &box), 1);
    EXPECT_EQ(box.attribute_mask, 0xA180);

    Tk1V1IconModel icon;
    // The source column is the champion's direction minus the party's, wrapped to 0..3, times 19:
    // 0 - 1 wraps to 3 and gives 57. The invisible flag is reduced to 0 or 1, so an input of 5
    // reads back as 1.
    ASSERT_EQ(TK1_ChampionPanel_BuildIconBitmapModel(3, 0, 1, 0, &icon), 1);
    EXPECT_EQ(icon.source_x, 3 * 19) << "facing one step left of the party";
    EXPECT_EQ(icon.fill_color, 14);
    EXPECT_EQ(icon.invisible, 0);
    ASSERT_EQ(TK1_ChampionPanel_BuildIconBitmapModel(3, 2, 2, 5, &icon), 1);
    EXPECT_EQ(icon.source_x, 0);
    EXPECT_EQ(icon.fill_color, 1);
    EXPECT_EQ(icon.invisible, 1);
    EXPECT_EQ(TK1_ChampionPanel_BuildIconBitmapModel(0, 4, 0, 0, &icon), 0);
}

TEST(Tk1ChampionPanel, Texts) {
    char text[32];
    struct StatusCase {
        int32_t kind;
        const char *text;
        int ok;
    };
    const StatusCase statuses[] = {
        {0, " 45/120", 1}, {1, "123/200", 1}, {2, "  7/  9", 1}, {3, "", 0}, {-1, "", 0}};
    for (const StatusCase &c : statuses) {
        // The buffer starts without a terminator, so a refused kind passes only if the function
        // itself writes the empty string. Kind 1 alone is divided by ten, turning 1234 into 123.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(TK1_ChampionPanel_FormatStatusValue(c.kind, 45, 120, 1234, 2000, 7, 9, text,
                                                      sizeof text),
                  c.ok);
        EXPECT_STREQ(text, c.text) << c.kind;
    }
    // "123/200" and its terminator need 8 bytes.
    EXPECT_EQ(TK1_ChampionPanel_FormatStatusValue(1, 0, 0, 1234, 2000, 0, 0, text, 7), 0);
    EXPECT_STREQ(text, "");

    EXPECT_EQ(TK1_ChampionPanel_FormatIntegerF0288(42, 1, 5, text, sizeof text), 1);
    EXPECT_STREQ(text, "   42");
    // Five digits need six bytes with the terminator, so a size of 5 is refused. The width is only
    // a minimum: -123456 is printed whole at width 3.
    EXPECT_EQ(TK1_ChampionPanel_FormatIntegerF0288(42, 1, 5, text, 5), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(TK1_ChampionPanel_FormatIntegerF0288(-123456, 1, 3, text, sizeof text), 1);
    EXPECT_STREQ(text, "-123456");

    char cur[4], max[5];
    EXPECT_EQ(TK1_ChampionPanel_FormatStatisticValue(49, 50, cur, 4, max, 5), 1);
    EXPECT_STREQ(cur, " 49");
    EXPECT_STREQ(max, "/ 50");
    // The two buffers are judged separately: the current value fails and is emptied, yet the
    // maximum is still written, and the result is 0 because one of them failed.
    EXPECT_EQ(TK1_ChampionPanel_FormatStatisticValue(1000, 5, cur, 4, max, 5), 0);
    EXPECT_STREQ(cur, "") << "a four-digit value does not fit four bytes";
    EXPECT_STREQ(max, "/  5");
    EXPECT_EQ(TK1_ChampionPanel_FormatStatisticValue(5, 5, cur, 4, max, 1), 0);
    EXPECT_STREQ(max, "");

    EXPECT_EQ(TK1_ChampionPanel_FormatLoadValue(57, 480, text, sizeof text), 1);
    EXPECT_STREQ(text, "  5.7/ 48 KG");
    // The weights are in tenths, so 57 prints as 5.7. The text has 12 characters and needs 13
    // bytes.
    EXPECT_EQ(TK1_ChampionPanel_FormatLoadValue(57, 480, text, 12), 0);
    EXPECT_STREQ(text, "");

    struct LoadCase {
        int32_t load, maximum, color;
    };
    // The colour changes just above five eighths of the maximum (500 of 800) and again just above
    // the maximum itself. With a maximum of 0, an empty load stays at 13 and any weight tried goes
    // straight to 8.
    const LoadCase loads[] = {{500, 800, 13}, {501, 800, 11}, {801, 800, 8},
                              {0, 0, 13},     {1, 0, 8},      {800, 800, 11}};
    for (const LoadCase &c : loads)
        EXPECT_EQ(TK1_ChampionPanel_LoadColor(c.load, c.maximum), c.color) << c.load;

    Tk1V1StatisticTextRun run;
    ASSERT_EQ(TK1_ChampionPanel_BuildStatisticTextRunModel(5, 3, 9, &run), 1);
    EXPECT_EQ(run.y, 69);
    EXPECT_EQ(run.current_color, 8);
    EXPECT_STREQ(run.current_text, "  3");
    EXPECT_EQ(TK1_ChampionPanel_BuildStatisticTextRunModel(6, 3, 9, &run), 0);
    // Unlike the builders and formatters, the self-test reports success as 0.
    EXPECT_EQ(TK1_ChampionPanel_SelfTest(), 0);
}

TEST(Tk1ChampionPanel, InventorySlots) {
    struct Case {
        int32_t slot;
        int ok;
        int32_t x, y;
    };
    const Case cases[] = {{7, 0, -1, -1},   {38, 0, -1, -1}, {8, 1, 4, 10},
                          {13, 1, 62, 67},  {27, 1, 206, 29}, {37, 1, 134, 67}};
    for (const Case &c : cases) {
        // Slots 8 to 37 are accepted. Starting from -1 shows that a refused slot does not zero the
        // position, as the bar graph position does.
        int32_t x = -1, y = -1;
        EXPECT_EQ(TK1_ChampionPanel_InventorySlotXY(c.slot, &x, &y), c.ok) << c.slot;
        EXPECT_EQ(x, c.x) << c.slot;
        EXPECT_EQ(y, c.y) << c.slot;
    }
}

namespace {

// The three pictures of the food/water box, every pixel a legal colour.
struct FoodWaterPictures {
    // The vectors must be declared before the pictures, since members are initialised in
    // declaration order and each picture takes a pointer into its vector. Pass this struct by
    // reference: a copy's pictures would still point at the original's pixels.
    std::vector<uint8_t> panel_px = std::vector<uint8_t>(144 * 73, 3);
    std::vector<uint8_t> food_px = std::vector<uint8_t>(34 * 9, 5);
    std::vector<uint8_t> water_px = std::vector<uint8_t>(46 * 9, 14);
    M11Picture panel{1, 20, 144, 73, panel_px.data()};
    M11Picture food{1, 30, 34, 9, food_px.data()};
    M11Picture water{1, 31, 46, 9, water_px.data()};
};

int admit_runtime(const FoodWaterPictures &p, const uint8_t *palette, size_t length, int32_t food_y,
                  Tk1V1FoodWaterRuntimeAdmission *out) {
    // The inventory drawer's panel origin in the frame.
    return tk1_v1_champion_panel_food_water_material_admit_runtime_pc34(
        &p.panel, &p.food, &p.water, palette, length, 80, 86, 112, food_y, 112, 86 + 31, 320, 200,
        out);
}

}  // namespace

TEST(Tk1ChampionPanel, FoodWaterRuntimeAdmission) {
    FoodWaterPictures p;
    Tk1V1FoodWaterRuntimeAdmission out;
    const uint8_t *good = G9010_auc_VgaPaletteBrightest_Compat;
    ASSERT_EQ(admit_runtime(p, good, 48, 86 + 8, &out), 1);
    EXPECT_EQ(out.admitted, 1);
    EXPECT_EQ(out.geometry_valid, 1);
    EXPECT_EQ(out.material.pixel_range_checked, 1);
    EXPECT_NE(out.material.panel_hash, 0u);

    EXPECT_EQ(admit_runtime(p, good, 47, 86 + 8, &out), 0);
    EXPECT_EQ(out.palette_matched, 0);
    EXPECT_EQ(out.rejected, 1);

    uint8_t changed[48];
    std::memcpy(changed, good, 48);
    // Flipping one bit in the last byte proves that the palette comparison runs to the end of its
    // 48 bytes.
    changed[47] ^= 1;
    EXPECT_EQ(admit_runtime(p, changed, 48, 86 + 8, &out), 0);
    EXPECT_EQ(out.palette_matched, 0);

    EXPECT_EQ(admit_runtime(p, good, 48, 86 + 9, &out), 0);
    EXPECT_EQ(out.palette_matched, 1);
    EXPECT_EQ(out.geometry_valid, 0) << "a food label one row off";

    // 16 is the first value outside 0..15. The panel and food pictures are still good, so a zero
    // panel hash means that all three ranges are checked before any hashing.
    p.water_px[100] = 16;
    EXPECT_EQ(admit_runtime(p, good, 48, 86 + 8, &out), 0);
    EXPECT_EQ(out.material.rejected_by_range, 1);
    EXPECT_EQ(out.material.panel_hash, 0u) << "nothing hashed after a range failure";
}

TEST(Tk1ChampionPanel, FoodWaterMaterialNeedsEveryPictureAndSomeColour) {
    FoodWaterPictures p;
    Tk1V1PictureSlot panel{20, 1, p.panel_px.data(), 144, 73};
    Tk1V1PictureSlot food{30, 1, p.food_px.data(), 34, 9};
    Tk1V1PictureSlot water{31, 1, p.water_px.data(), 46, 9};
    Tk1V1FoodWaterAdmission a;
    EXPECT_EQ(tk1_v1_champion_panel_food_water_material_admit_pc34(&panel, &food, &water, &a), 1);
    Tk1V1PictureSlot wide_food = food;
    // The buffer holds 34 x 9 = 306 bytes, but a width of 35 claims 315, so the size has to be
    // refused before the pixels are read.
    wide_food.width = 35;
    EXPECT_EQ(tk1_v1_champion_panel_food_water_material_admit_pc34(&panel, &wide_food, &water, &a),
              0);
    EXPECT_EQ(a.food_label_missing, 1);
    EXPECT_EQ(a.panel_missing, 0);
    std::fill(p.water_px.begin(), p.water_px.end(), 0);
    EXPECT_EQ(tk1_v1_champion_panel_food_water_material_admit_pc34(&panel, &food, &water, &a), 0);
    EXPECT_EQ(a.all_three_given, 1) << "a blank label is given but not admitted";
}

TEST(Tk1ChampionPanel, FoodWaterProbe) {
    // A null input selects the defaults. The fractions count ten-thousandths of the span from
    // -1024 to 2048, so a water value of -700 lies 324 above the bottom and gives 1054 after
    // truncation.
    const Tk1V1FoodWaterProbe probe = tk1_v1_champion_panel_food_water_status_box_probe_pc34(nullptr);
    ASSERT_EQ(probe.ok, 1);
    EXPECT_EQ(probe.food_color, 5);
    EXPECT_EQ(probe.water_color, 8) << "water below -512 is critical";
    EXPECT_EQ(probe.food_fraction, (256 + 1024) * 10000 / 3072);
    EXPECT_EQ(probe.water_fraction, 324 * 10000 / 3072);
    EXPECT_EQ(probe.kept_cell_count, 3);
    EXPECT_EQ(probe.first_kept_cell, 0x0101);
    EXPECT_EQ(probe.last_kept_cell, 0x0103);
    EXPECT_EQ(probe.status_box_zone, 152);
    EXPECT_EQ(probe.status_box_x, 69);
    EXPECT_EQ(probe.status_box_pixel_count, 1943);
    EXPECT_EQ(probe.step_count, 9);
    EXPECT_EQ(probe.chest_closed_before_redraw, 1);
    EXPECT_EQ(probe.fill_before_panel, 1);

    Tk1V1FoodWaterProbeInput in = tk1_v1_champion_panel_food_water_status_box_default_input_pc34();
    in.food = 5000;
    in.water = -100;
    Tk1V1FoodWaterProbe clamped = tk1_v1_champion_panel_food_water_status_box_probe_pc34(&in);
    EXPECT_EQ(clamped.food_fraction, 10000);
    EXPECT_EQ(clamped.water_color, 11);
    in.champion_ordinal = 5;
    EXPECT_EQ(tk1_v1_champion_panel_food_water_status_box_probe_pc34(&in).rejected_ordinal, 1);
    // The ordinal is put back in range so that the zero value is the only reason left for a
    // refusal.
    in.champion_ordinal = 1;
    in.value = 0;
    const Tk1V1FoodWaterProbe refused = tk1_v1_champion_panel_food_water_status_box_probe_pc34(&in);
    EXPECT_EQ(refused.rejected_value, 1);
    EXPECT_EQ(refused.ok, 0);
}
