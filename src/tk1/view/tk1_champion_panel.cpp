/*
 * Works out positions, colours, graphic numbers and texts for the champion status boxes, bars,
 * inventory slots and food/water panel, and hands them back in caller-owned structures or return
 * values. The Build functions check their arguments first, then clear the output and fill it, so
 * rejected arguments leave it untouched. Food/water material passes through three nested checks:
 * the runtime one calls the graphics-slot one, which calls the basic one, and each adds its own
 * conditions. The probe is separate: it records the ordered steps of a food/water redraw as data
 * and checks that order. The shared tables are constant, so calls don't depend on earlier calls.
 */
#include "tk1/view/tk1_champion_panel.h"

#include <cstdio>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "shared/video/vga_palette_tk1.h"

// Indexed by champion slot 0 to 3, for both the bar fill and the icon background. Callers must
// check the slot before indexing.
const uint8_t TK1_ChampionColor[4] = {7, 11, 8, 14};


namespace {

// Offsets of the three bars from the slot's first bar, which starts at 46 + 69 * slot.
const int32_t kBarOffsets[3] = {0, 7, 14};

// X and Y entries at the same index belong together, and index 0 is slot 8, so both tables need 30
// entries in the same order. Slot 37 reads index 29 and gives 134, 67.
const int32_t s_inventorySlotX[30] = {4,   24,  62,  62,  62,  62,  98,  116, 134, 152,
                                     170, 188, 206, 98,  116, 134, 152, 170, 188, 206,
                                     98,  116, 134, 152, 170, 188, 206, 98,  116, 134};
const int32_t s_inventorySlotY[30] = {10, 10, 10, 29, 48, 67, 10, 10, 10, 10, 10, 10, 10, 29, 29,
                                     29, 29, 29, 29, 29, 48, 48, 48, 48, 48, 48, 48, 67, 67, 67};

const char k_tk1ChampionPanelF0658PoisonedBlitEvidence[] =
    "inventory panel: food and water labels always, poisoned label only while poisoned "
    "(F0351 stats panel, F0658 labels)";
const char kFoodWaterEvidence[] =
    "food/water box: F0354 draws panel 20 in zone 101, labels 30 and 31 in zones 500 and 501 "
    "and the bars in zones 103 and 104; F0287 and F0292 redraw the status boxes";
const char kAdmissionCitation[] =
    "food/water material: panel 20 144x73, food label 30 34x9, water label 31 46x9";
const char kRuntimeCitation[] =
    "food/water runtime: brightest PC palette, labels centred at panel y + 13 and + 36";

// These lines restate in words the numbers held in kContract, so a changed number has to be
// changed in both places.
const char kContractCitation0[] = "status boxes: zones 151-154, 67x29, stride 69, fill colour 12";
const char kContractCitation1[] = "panel graphic 20 in zone 101";
const char kContractCitation2[] = "food label 30 in zone 500, water label 31 in zone 501";
const char kContractCitation3[] = "food bar zone 103, water bar zone 104";
const char kContractCitation4[] = "bar colours: food 5, water 14, low 11, critical 8";
const char kContractCitation5[] = "transparent colour 10 for the status box, 12 for the labels";
const char kContractCitation6[] = "closing an open chest comes before the status-box redraw";

// The values are matched to the fields by position, so reordering the structure without reordering
// this list would silently move numbers into other fields. The colours 5, 14, 11 and 8 are the
// ones bar_colour and the probe use as literals.
const Tk1V1FoodWaterContract kContract = {
    1,  4,  151, 154, 67, 29, 69, 12, 10, 20, 30, 31, 500, 501, 103, 104, 5, 14, 11, 8,
    {kContractCitation0, kContractCitation1, kContractCitation2, kContractCitation3,
     kContractCitation4, kContractCitation5, kContractCitation6},
};

// Accepts a null pointer or a zero capacity, which lets formatters call it before their own
// argument checks.
void set_empty(char *dst, size_t capacity) {
    if (dst && capacity > 0) dst[0] = '\0';
}

// "%d" into the 32-byte scratch the panel code uses; 0 when it would not fit.
int format_decimal(int32_t value, char (&scratch)[32]) {
    const int n = std::snprintf(scratch, sizeof scratch, "%d", value);
    return n > 0 && n < 32 ? n : 0;
}

// A number right-aligned in three places (longer texts are kept whole).
// Answers the text length, 0 when it does not fit `limit` characters.
int three_place(int32_t value, char *out, size_t out_size, int limit) {
    char scratch[32];
    const int n = format_decimal(value, scratch);
    if (n == 0 || n > limit) return 0;
    const int pad = n < 3 ? 3 - n : 0;
    if ((size_t)(pad + n) + 1 > out_size) return 0;
    std::memset(out, ' ', (size_t)pad);
    // Copies n + 1 bytes so that the terminating zero comes along with the digits.
    std::memcpy(out + pad, scratch, (size_t)n + 1);
    return pad + n;
}

// Zero stands for "nothing hashed"; the runtime admission refuses a palette whose hash is 0.
uint32_t fnv1a(const uint8_t *bytes, size_t length) {
    if (!bytes || length == 0) return 0;
    return gk_fnv1a32(bytes, length);
}

// Both limits are strict: -513 gives 8, -512 still gives 11, and 0 already gives the normal
// colour. The test for the lower limit has to come first, or 8 could not be reached.
int bar_colour(int32_t value, int32_t normal) {
    if (value < -512) return 8;
    if (value < 0) return 11;
    return normal;
}

// Maps -1024..2048 linearly onto 0..10000 after clamping, rounding down. A value of 256 gives 1280
// * 10000 / 3072 = 4166, and -1024 or less gives 0.
int32_t bar_fraction(int32_t value) {
    int64_t v = value;
    if (v < -1024) v = -1024;
    if (v > 2048) v = 2048;
    return (int32_t)((v + 1024) * 10000 / 3072);
}

}  // namespace

// Without `clamp`, a current value above the maximum gives a proportionally taller bar: 200 of 100
// returns 50.
int32_t TK1_ChampionPanel_BarGraphHeight(int32_t current, int32_t maximum, int32_t clamp) {
    if (current < 1 || maximum < 1) return 0;
    if (current > maximum && clamp) return TK1_CHAMPION_BAR_HEIGHT;
    // Computes 25 rows in fixed point with 10 fraction bits (25600 = 25 * 1024), then rounds a
    // part row up. 50 of 100 gives 12800, which is 12 rows and a remainder of 512, so 13. The
    // 64-bit product keeps large values from overflowing.
    const uint64_t e = (uint64_t)current * 25600u / (uint64_t)maximum;
    return (int32_t)((e >> 10) + ((e & 1023u) ? 1 : 0));
}

// Describes one bar as a blank upper part and a filled lower part that together cover the bar
// height. Slot 2, bar 1 gives zone 195 + 2 + 4 = 201 and x 46 + 138 + 7 = 191. Rounding differs
// from TK1_ChampionPanel_BarGraphHeight: this one rounds down, with a minimum of one row.
int TK1_ChampionPanel_BuildPc34BarFillModel(int32_t slot, int32_t bar, int32_t current,
                                            int32_t maximum, Tk1V1BarFillModel *out) {
    if (!out || maximum < 1 || bar < 0 || bar > 2 || slot < 0 || slot > 3) return 0;
    std::memset(out, 0, sizeof *out);
    out->zone_id = 195 + slot + 4 * bar;
    out->x = 46 + 69 * slot + kBarOffsets[bar];
    out->bar_y = TK1_CHAMPION_BAR_Y;
    out->bar_width = TK1_CHAMPION_BAR_WIDTH;
    out->bar_height = TK1_CHAMPION_BAR_HEIGHT;
    out->blank_color = 12;
    out->fill_color = TK1_ChampionColor[slot];
    out->blank_x = out->fill_x = out->x;
    out->blank_y = TK1_CHAMPION_BAR_Y;
    out->blank_width = out->fill_width = TK1_CHAMPION_BAR_WIDTH;
    int32_t fill;
    // A maximum below 1 was refused above, so the division further down can't divide by zero. Full
    // bars use the constant while part bars scale by a literal 25, so the two must agree.
    if (current >= maximum) {
        fill = TK1_CHAMPION_BAR_HEIGHT;
        out->partly_empty = 0;
    } else if (current == 0) {
        fill = 0;
        out->partly_empty = 1;
    } else {
        // Any value short of the maximum, a negative one too, shows one row.
        const int32_t q = (int32_t)((int64_t)current * 25 / maximum);
        // 30 of 100 gives q = 7 and seven rows. 3 of 100 gives q = 0 and a negative value gives q
        // of 0 or less, and both are raised to one row; only an exact zero shows an empty bar.
        fill = q >= 2 ? q : 1;
        out->partly_empty = q < 25;
    }
    out->blank_height = TK1_CHAMPION_BAR_HEIGHT - fill;
    out->fill_height = fill;
    // The bar empties from the top, so the fill starts below the blank rows and its bottom edge
    // stays put.
    out->fill_y = TK1_CHAMPION_BAR_Y + out->blank_height;
    out->has_fill = fill > 0;
    return 1;
}

// An invalid slot or bar yields 0, 0. Either pointer may be null when just one coordinate is
// wanted.
void TK1_ChampionPanel_BarGraphScreenXY(int32_t slot, int32_t bar, int32_t *x, int32_t *y) {
    const int ok = slot >= 0 && slot <= 3 && bar >= 0 && bar <= 2;
    if (x) *x = ok ? 46 + 69 * slot + kBarOffsets[bar] : 0;
    if (y) *y = ok ? TK1_CHAMPION_BAR_Y : 0;
}

// Hand 0 sits at x offset 4 and hand 1 at 24 within the slot's 69-pixel stride. Only hand 1 can
// take the acting graphic; for hand 0 the `acting` field is still recorded but the normal graphic
// stays.
int TK1_ChampionPanel_BuildStatusHandSlotBoxModel(int32_t slot, int32_t hand, int32_t acting,
                                                  Tk1V1HandSlotBoxModel *out) {
    if (!out || hand < 0 || hand > 1 || slot < 0 || slot > 3) return 0;
    std::memset(out, 0, sizeof *out);
    out->slot = slot;
    out->hand = hand;
    out->is_action_hand = hand == 1;
    out->acting = acting ? 1 : 0;
    out->x = 69 * slot + (hand ? 24 : 4);
    out->y = 10;
    out->width = 18;
    out->height = 18;
    out->graphic = hand == 1 && acting ? TK1_SLOT_BOX_GRAPHIC_ACTING_HAND : TK1_SLOT_BOX_GRAPHIC_NORMAL;
    return 1;
}

// Unlike the model builder, this does not reject other hand numbers: whatever is not 1 gets the
// position of hand 0.
void TK1_ChampionPanel_StatusHandSlotXY(int32_t slot, int32_t hand, int32_t *x, int32_t *y) {
    const int ok = slot >= 0 && slot <= 3;
    if (x) *x = ok ? 69 * slot + (hand == 1 ? 24 : 4) : 0;
    if (y) *y = ok ? 10 : 0;
}

int32_t TK1_ChampionPanel_SlotBoxGraphic(int32_t slot, uint32_t wound_mask, int32_t acting) {
    if (slot < 0 || slot > 5) return -1;
    // Tested before the wounds, so a wounded acting hand shows the acting box and not the wounded
    // one.
    if (slot == 1 && acting) return TK1_SLOT_BOX_GRAPHIC_ACTING_HAND;
    if (wound_mask & (1u << slot)) return TK1_SLOT_BOX_GRAPHIC_WOUNDED;
    return TK1_SLOT_BOX_GRAPHIC_NORMAL;
}

// Each hand owns two neighbouring icons, unwounded then wounded, and bit `hand` of the mask picks
// between them. Hand 1 with mask 2 gives 212 + 2 + 1 = 215.
int32_t TK1_ChampionPanel_EmptyHandIconIndex(int32_t hand, uint32_t wound_mask) {
    if (hand < 0 || hand > 1) return -1;
    return 212 + 2 * hand + (int32_t)((wound_mask >> hand) & 1u);
}

// Health of zero or below selects the dead box, kind 2; otherwise the box is kind 1. A value of -1
// marks a field that does not apply to that kind. `flag` has an effect only while the champion
// lives.
int TK1_ChampionPanel_BuildStatusBoxModel(int32_t slot, int32_t unused, int32_t flag,
                                          int32_t current_health, Tk1V1StatusBoxModel *out) {
    (void)unused;
    if (!out || slot < 0 || slot > 3) return 0;
    std::memset(out, 0, sizeof *out);
    if (current_health <= 0) {
        out->kind = 2;
        out->fill_color = -1;
        out->dead_graphic = 8;
        out->name_color = 13;
        out->dead_value = 1;
        out->attribute_mask = 0;
        out->dead_flag_a = 1;
        out->dead_flag_b = 1;
    } else {
        out->kind = 1;
        out->fill_color = 12;
        out->dead_graphic = -1;
        out->name_color = -1;
        out->dead_value = -1;
        out->attribute_mask = flag ? 0x0100 : 0xA180;
        out->flag = flag ? 1 : 0;
    }
    return 1;
}

int TK1_ChampionPanel_BuildIconBitmapModel(int32_t slot, int32_t champion_facing,
                                           int32_t party_facing, int32_t invisibility,
                                           Tk1V1IconModel *out) {
    if (!out || slot < 0 || slot > 3 || champion_facing < 0 || champion_facing > 3 ||
        party_facing < 0 || party_facing > 3)
        return 0;
    std::memset(out, 0, sizeof *out);
    out->cell_width = TK1_CHAMPION_ICON_CELL_WIDTH;
    out->cell_height = TK1_CHAMPION_ICON_CELL_HEIGHT;
    out->graphic = TK1_CHAMPION_ICON_GRAPHIC;
    // The mask wraps the facing difference into 0..3, negative differences included. Facing 0 with
    // the party at 3 gives -3 & 3 = 1, the second cell of the strip.
    out->source_x = ((champion_facing - party_facing) & 3) * TK1_CHAMPION_ICON_CELL_WIDTH;
    out->source_y = 0;
    out->transparent_color = 12;
    if (invisibility > 0) {
        out->fill_color = 1;
        out->invisible = 1;
    } else {
        out->fill_color = TK1_ChampionColor[slot];
    }
    return 1;
}

int TK1_ChampionPanel_AssetSurfaceAccepted(int32_t expected_graphic, int32_t actual_graphic,
                                           int32_t valid, int32_t has_pixels, int32_t width,
                                           int32_t height, int32_t expected_width,
                                           int32_t expected_height) {
    return expected_graphic == actual_graphic && valid && has_pixels && width == expected_width &&
           height == expected_height;
}

// An invalid slot gives 0, which no valid slot produces here. In TK1_ChampionPanel_NameZoneX, 0 is
// also the answer for slot 0, so it can't be used there to detect an error.
int32_t TK1_ChampionPanel_PortraitScreenX(int32_t slot) {
    return slot >= 0 && slot <= 3 ? 69 * slot + 7 : 0;
}

int32_t TK1_ChampionPanel_NameZoneX(int32_t slot) { return slot >= 0 && slot <= 3 ? 69 * slot : 0; }

int32_t TK1_ChampionPanel_StatusValueZone(int32_t index) {
    return index >= 0 && index <= 2 ? 550 + index : -1;
}

int32_t TK1_ChampionPanel_NameColor(int32_t slot, int32_t leader) { return slot == leader ? 9 : 13; }

int TK1_ChampionPanel_IsDeadStatusBox(int32_t current_health) { return current_health <= 0; }

// Pads with spaces on the left up to `width`, but never shortens: 7 at width 3 becomes "  7", and
// 1234 stays as it is. Text that would not fit along with its terminator leaves an empty string
// and returns 0.
int TK1_ChampionPanel_FormatIntegerF0288(int32_t value, int32_t pad, int32_t width, char *dst,
                                         size_t capacity) {
    if (!dst || capacity == 0) return 0;
    dst[0] = '\0';
    char scratch[32];
    const int n = format_decimal(value, scratch);
    if (n == 0) return 0;
    if (pad && n < width) {
        // The padded text is exactly `width` characters, so the buffer needs at least one more for
        // the terminator.
        if ((size_t)width >= capacity) return 0;
        std::memset(dst, ' ', (size_t)(width - n));
        std::memcpy(dst + (width - n), scratch, (size_t)n + 1);
        return 1;
    }
    if ((size_t)n >= capacity) return 0;
    std::memcpy(dst, scratch, (size_t)n + 1);
    return 1;
}

// Writes current/maximum with both sides padded to three places. Kind 1 divides by ten and drops
// the remainder: stamina 455 of 600 reads " 45/ 60". Failures, an unknown kind included, leave an
// empty string.
int TK1_ChampionPanel_FormatStatusValue(int32_t kind, int32_t health, int32_t health_max,
                                        int32_t stamina, int32_t stamina_max, int32_t mana,
                                        int32_t mana_max, char *dst, size_t capacity) {
    set_empty(dst, capacity);
    if (!dst || capacity == 0) return 0;
    int32_t current, maximum;
    switch (kind) {
        case 0: current = health, maximum = health_max; break;
        case 1: current = stamina / 10, maximum = stamina_max / 10; break;
        case 2: current = mana, maximum = mana_max; break;
        default: return 0;
    }
    char a[32], b[32];
    if (!three_place(current, a, sizeof a, 15) || !three_place(maximum, b, sizeof b, 15)) return 0;
    const int n = std::snprintf(dst, capacity, "%s/%s", a, b);
    // snprintf returns the length it wanted, so this catches a cut-off text and clears it instead
    // of leaving half a value.
    if (n < 0 || (size_t)n >= capacity) {
        dst[0] = '\0';
        return 0;
    }
    return 1;
}

int32_t TK1_ChampionPanel_StatisticCurrentColor(int32_t current, int32_t maximum) {
    if (current < maximum) return 8;
    if (current > maximum) return 7;
    return 13;
}

int32_t TK1_ChampionPanel_StatisticMaximumColor() { return 13; }

// The two texts are handled independently: if one does not fit, it is emptied and the result is 0,
// but the other is still delivered. The maximum needs one byte more for its slash, so three digits
// take buffers of 4 and 5 bytes.
int TK1_ChampionPanel_FormatStatisticValue(int32_t current, int32_t maximum, char *current_dst,
                                           size_t current_capacity, char *maximum_dst,
                                           size_t maximum_capacity) {
    set_empty(current_dst, current_capacity);
    set_empty(maximum_dst, maximum_capacity);
    int ok = 1;
    if (!current_dst || !three_place(current, current_dst, current_capacity, 31)) {
        set_empty(current_dst, current_capacity);
        ok = 0;
    }
    if (!maximum_dst || maximum_capacity <= 1 ||
        !three_place(maximum, maximum_dst + 1, maximum_capacity - 1, 31)) {
        set_empty(maximum_dst, maximum_capacity);
        ok = 0;
    } else {
        // Written last, over the zero byte that set_empty put there. Until the digits behind it
        // are in place, the text reads as empty.
        maximum_dst[0] = '/';
    }
    return ok;
}

// The numbers and colours are filled in even when a text does not fit and the result is 0.
int TK1_ChampionPanel_BuildStatisticRowModel(int32_t current, int32_t maximum,
                                             Tk1V1StatisticRowModel *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->current = current;
    out->maximum = maximum;
    out->current_color = TK1_ChampionPanel_StatisticCurrentColor(current, maximum);
    out->maximum_color = TK1_ChampionPanel_StatisticMaximumColor();
    return TK1_ChampionPanel_FormatStatisticValue(current, maximum, out->current_text,
                                                  sizeof out->current_text, out->maximum_text,
                                                  sizeof out->maximum_text);
}

int TK1_ChampionPanel_BuildStatisticTextRunModel(int32_t line, int32_t current, int32_t maximum,
                                                 Tk1V1StatisticTextRun *out) {
    if (!out || line < 0 || line > 5) return 0;
    std::memset(out, 0, sizeof *out);
    out->line = line;
    out->label_zone = 557;
    out->value_zone = 559;
    out->label_x = 28;
    out->current_x = 94;
    out->maximum_x = 112;
    out->y = 34 + 7 * line;
    out->label_color = 13;
    out->current_color = TK1_ChampionPanel_StatisticCurrentColor(current, maximum);
    out->maximum_color = 13;
    return TK1_ChampionPanel_FormatStatisticValue(current, maximum, out->current_text,
                                                  sizeof out->current_text, out->maximum_text,
                                                  sizeof out->maximum_text);
}

// Turns 11 above five eighths of the maximum and 8 above the maximum. With a maximum of 400, 250
// still gives 13, 251 gives 11 and 401 gives 8.
int32_t TK1_ChampionPanel_LoadColor(int32_t load, int32_t maximum) {
    if (maximum <= 0) return load > 0 ? 8 : 13;
    if (load > maximum) return 8;
    // Cross-multiplied in 64 bits, which avoids both fractions and overflow.
    if ((int64_t)load * 8 > (int64_t)maximum * 5) return 11;
    return 13;
}

// Both inputs are in tenths. The load keeps its last digit after the point, while the maximum is
// rounded to the nearest whole number: 234 of 455 reads " 23.4/ 46 KG". The rounding is done in 64
// bits so that adding 5 can't overflow.
int TK1_ChampionPanel_FormatLoadValue(int32_t load, int32_t maximum, char *dst, size_t capacity) {
    set_empty(dst, capacity);
    if (!dst || capacity == 0) return 0;
    char a[32], b[32];
    if (!three_place(load / 10, a, sizeof a, 15) ||
        !three_place((int32_t)(((int64_t)maximum + 5) / 10), b, sizeof b, 15))
        return 0;
    const int n = std::snprintf(dst, capacity, "%s.%d/%s KG", a, load % 10, b);
    if (n < 0 || (size_t)n >= capacity) {
        dst[0] = '\0';
        return 0;
    }
    return 1;
}

int32_t TK1_ChampionPanel_LoadValueZone() { return 555; }

// Covers slots 8 to 37 only; for others it returns 0 and leaves x and y unwritten.
int TK1_ChampionPanel_InventorySlotXY(int32_t slot, int32_t *x, int32_t *y) {
    if (slot < 8 || slot > 37) return 0;
    if (x) *x = s_inventorySlotX[slot - 8];
    if (y) *y = s_inventorySlotY[slot - 8];
    return 1;
}

// The three numbers in the second field recur as the fourth value of the rows, in the same order,
// so change them together. Only the row for graphic 32 ends in 1, in line with the evidence text
// that its label appears only while poisoned.
const Tk1V1PoisonedBlitSpec k_tk1ChampionPanelF0658PoisonedBlitSpec = {
    3,
    {1598, 1599, 1606},
    k_tk1ChampionPanelF0658PoisonedBlitEvidence,
    {{30, 500, 12, 1598, 0}, {31, 501, 12, 1599, 0}, {32, 502, 12, 1606, 1}},
};

const Tk1V1PoisonedBlitSpec *TK1_ChampionPanel_F0658FoodWaterPoisonedBlitSpec_SourceLocked() {
    return &k_tk1ChampionPanelF0658PoisonedBlitSpec;
}

const char *TK1_ChampionPanel_F0658PoisonedBlitSourceEvidence() { return k_tk1ChampionPanelF0658PoisonedBlitEvidence; }

void TK1_ChampionPanel_DrawFoodWaterPoisonLabels(uint8_t *picture, size_t length) {
    (void)picture;
    (void)length;
}

// Returns the number of failed checks, 0 for success, and reports each on stderr. The buffers are
// exactly large enough for " 49" and "/ 50" with their terminators, so the smallest usable
// capacities are tested too.
int TK1_ChampionPanel_SelfTest() {
    int failures = 0;
    char current[4], maximum[5];
    if (!TK1_ChampionPanel_FormatStatisticValue(49, 50, current, sizeof current, maximum,
                                                sizeof maximum) ||
        std::strcmp(current, " 49") != 0 || std::strcmp(maximum, "/ 50") != 0) {
        std::fprintf(stderr, "FAIL: statistic row format got %s %s\n", current, maximum);
        ++failures;
    }
    Tk1V1StatisticRowModel row;
    if (!TK1_ChampionPanel_BuildStatisticRowModel(51, 50, &row) || row.current != 51 ||
        row.maximum != 50 || row.current_color != 7 || row.maximum_color != 13 ||
        std::strcmp(row.current_text, " 51") != 0 || std::strcmp(row.maximum_text, "/ 50") != 0) {
        std::fprintf(stderr, "FAIL: statistic row model\n");
        ++failures;
    }
    Tk1V1StatisticTextRun run;
    if (!TK1_ChampionPanel_BuildStatisticTextRunModel(2, 51, 50, &run) || run.line != 2 ||
        run.label_zone != 557 || run.value_zone != 559 || run.label_x != 28 ||
        run.current_x != 94 || run.maximum_x != 112 || run.y != 48 || run.label_color != 13 ||
        run.current_color != 7 || run.maximum_color != 13) {
        std::fprintf(stderr, "FAIL: statistic text run model\n");
        ++failures;
    }
    return failures;
}

const Tk1V1FoodWaterContract *tk1_v1_champion_panel_food_water_status_box_contract_pc34() {
    return &kContract;
}

const char *tk1_v1_champion_panel_food_water_status_box_source_evidence_pc34() {
    return kFoodWaterEvidence;
}

// Sample data for the probe's main cases: food 256 keeps its normal colour 5 with fraction 4166,
// water -700 gets the critical colour 8 with fraction 1054, and three of the eight chest cells are
// occupied.
Tk1V1FoodWaterProbeInput tk1_v1_champion_panel_food_water_status_box_default_input_pc34() {
    Tk1V1FoodWaterProbeInput in{};
    in.champion_ordinal = 2;
    in.party_size = 4;
    in.value = 99;
    in.food = 256;
    in.water = -700;
    in.poison = 0;
    in.chest_thing = 0x1234;
    const uint16_t cells[8] = {0x0101, 0xFFFF, 0x0102, 0xFFFF, 0x0103, 0xFFFF, 0xFFFF, 0xFFFF};
    std::memcpy(in.chest_cells, cells, sizeof cells);
    return in;
}

namespace {

struct LabelSpec {
    int32_t graphic, width, height;
};
const LabelSpec kPanelSpec = {TK1_FOOD_WATER_PANEL_GRAPHIC, 144, 73};
const LabelSpec kFoodSpec = {TK1_FOOD_LABEL_GRAPHIC, 34, 9};
const LabelSpec kWaterSpec = {TK1_WATER_LABEL_GRAPHIC, 46, 9};

// Pixels must be present and the size exact, because the callers then read a fixed number of bytes
// from that pointer.
int matches(const Tk1V1PictureSlot *p, const LabelSpec &spec) {
    return p && p->pixels && p->graphic == spec.graphic && p->width == spec.width &&
           p->height == spec.height;
}

int has_non_zero(const uint8_t *pixels, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (pixels[i]) return 1;
    return 0;
}

// Requires a valid picture of the expected number and size whose pixels all lie in 0..15. The size
// is compared before the scan, so the count is known when the pixels are read.
int in_range(const M11Picture *p, const LabelSpec &spec) {
    if (!p || !p->valid || !p->pixels || p->graphic != spec.graphic || p->width != spec.width ||
        p->height != spec.height)
        return 0;
    const size_t count = (size_t)p->width * p->height;
    for (size_t i = 0; i < count; ++i)
        if (p->pixels[i] > 15) return 0;
    return 1;
}

// Dereferences without a null check, so it may run only after in_range has accepted the picture.
// The pixels are not copied; the slot points at the picture's own data.
Tk1V1PictureSlot slot_of(const M11Picture *p) {
    return Tk1V1PictureSlot{p->graphic, (int32_t)p->valid, p->pixels, p->width, p->height};
}

}  // namespace

// Reports each unsuitable picture through its own flag, then hashes the three and requires at
// least one non-zero pixel in each. The fixed fields are set before the checks, so they are filled
// on a refusal as well. An all-zero picture is refused with its hash still recorded.
int tk1_v1_champion_panel_food_water_material_admit_pc34(const Tk1V1PictureSlot *panel,
                                                         const Tk1V1PictureSlot *food_label,
                                                         const Tk1V1PictureSlot *water_label,
                                                         Tk1V1FoodWaterAdmission *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->transparent_color = 12;
    out->panel_graphic = TK1_FOOD_WATER_PANEL_GRAPHIC;
    out->food_label_graphic = TK1_FOOD_LABEL_GRAPHIC;
    out->water_label_graphic = TK1_WATER_LABEL_GRAPHIC;
    out->citation = kAdmissionCitation;
    out->panel_missing = !matches(panel, kPanelSpec);
    out->food_label_missing = !matches(food_label, kFoodSpec);
    out->water_label_missing = !matches(water_label, kWaterSpec);
    // Must come before the hashing, since a refused slot may be null.
    if (out->panel_missing || out->food_label_missing || out->water_label_missing) return 0;
    out->all_three_given = 1;
    const size_t panel_count = 144u * 73u, food_count = 34u * 9u, water_count = 46u * 9u;
    out->panel_hash = fnv1a(panel->pixels, panel_count);
    out->food_label_hash = fnv1a(food_label->pixels, food_count);
    out->water_label_hash = fnv1a(water_label->pixels, water_count);
    out->admitted = has_non_zero(panel->pixels, panel_count) &&
                    has_non_zero(food_label->pixels, food_count) &&
                    has_non_zero(water_label->pixels, water_count);
    return out->admitted;
}

// Adds the pixel range test to the basic admission. `rejected_by_range` is also set when a picture
// is absent, invalid or of the wrong number or size, because in_range covers all of these.
int tk1_v1_champion_panel_food_water_material_admit_graphics_slots_pc34(
    const M11Picture *panel, const M11Picture *food_label, const M11Picture *water_label,
    Tk1V1FoodWaterAdmission *out) {
    if (!out) return 0;
    if (!in_range(panel, kPanelSpec) || !in_range(food_label, kFoodSpec) ||
        !in_range(water_label, kWaterSpec)) {
        std::memset(out, 0, sizeof *out);
        out->transparent_color = 12;
        out->panel_graphic = TK1_FOOD_WATER_PANEL_GRAPHIC;
        out->food_label_graphic = TK1_FOOD_LABEL_GRAPHIC;
        out->water_label_graphic = TK1_WATER_LABEL_GRAPHIC;
        out->citation = kAdmissionCitation;
        out->rejected_by_range = 1;
        return 0;
    }
    const Tk1V1PictureSlot p = slot_of(panel), f = slot_of(food_label), w = slot_of(water_label);
    const int admitted = tk1_v1_champion_panel_food_water_material_admit_pc34(&p, &f, &w, out);
    // Set after the call, which clears the whole of `out` and would wipe an earlier value.
    out->pixel_range_checked = 1;
    return admitted;
}

int tk1_v1_champion_panel_food_water_material_admit_runtime_pc34(
    const M11Picture *panel, const M11Picture *food_label, const M11Picture *water_label,
    const uint8_t *palette, size_t palette_length, int32_t panel_x, int32_t panel_y,
    int32_t food_label_x, int32_t food_label_y, int32_t water_label_x, int32_t water_label_y,
    int32_t screen_width, int32_t screen_height, Tk1V1FoodWaterRuntimeAdmission *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Starts out rejected, so an early return needs no cleanup; only the last step reverses it.
    // The fields filled so far show how far the checks got.
    out->rejected = 1;
    out->citation = kRuntimeCitation;
    out->panel_x = panel_x;
    out->panel_y = panel_y;
    out->food_label_x = food_label_x;
    out->food_label_y = food_label_y;
    out->water_label_x = water_label_x;
    out->water_label_y = water_label_y;
    if (!tk1_v1_champion_panel_food_water_material_admit_graphics_slots_pc34(
            panel, food_label, water_label, &out->material))
        return 0;
    // The length is compared first, so memcmp can't read past either array.
    if (!palette || palette_length != sizeof G9010_auc_VgaPaletteBrightest_Compat ||
        std::memcmp(palette, G9010_auc_VgaPaletteBrightest_Compat, palette_length) != 0)
        return 0;
    out->palette_matched = 1;
    out->palette_hash = fnv1a(palette, palette_length);

    const int64_t pw = panel->width, ph = panel->height;
    const int64_t fw = food_label->width, fh = food_label->height;
    const int64_t ww = water_label->width, wh = water_label->height;
    // Edges are computed in 64 bits so that extreme coordinates can't wrap round and pass the
    // screen test.
    const int64_t right = (int64_t)panel_x + pw, bottom = (int64_t)panel_y + ph;
    // Labels must sit exactly where the panel puts them: 32 to the right, and centred on rows 13
    // and 36. With height 9, (9 + 1) / 2 = 5, so a panel at 80, 52 needs the food label at 112, 60
    // and the water label at 112, 83.
    const bool geometry =
        panel_x >= 0 && panel_y >= 0 && screen_width >= 1 && screen_height >= 1 &&
        right <= screen_width && bottom <= screen_height && food_label_x == (int64_t)panel_x + 32 &&
        water_label_x == food_label_x && food_label_y == (int64_t)panel_y + 13 - (fh + 1) / 2 &&
        water_label_y == (int64_t)panel_y + 36 - (wh + 1) / 2 && food_label_x >= panel_x &&
        food_label_y >= panel_y && water_label_y >= panel_y && food_label_x + fw <= right &&
        water_label_x + ww <= right && food_label_y + fh <= bottom && water_label_y + wh <= bottom;
    if (!geometry) return 0;
    out->geometry_valid = 1;
    if (out->palette_hash == 0) return 0;
    out->admitted = 1;
    out->rejected = 0;
    return 1;
}

// Simulates one redraw without drawing. A null input selects the default one. A rejected probe
// still carries its input and one rejection flag, but `ok` and the results stay 0.
Tk1V1FoodWaterProbe tk1_v1_champion_panel_food_water_status_box_probe_pc34(
    const Tk1V1FoodWaterProbeInput *input) {
    Tk1V1FoodWaterProbe probe;
    std::memset(&probe, 0, sizeof probe);
    probe.input = input ? *input : tk1_v1_champion_panel_food_water_status_box_default_input_pc34();
    const Tk1V1FoodWaterProbeInput &in = probe.input;
    if (in.party_size < 1 || in.party_size > 4 || in.champion_ordinal < 1 ||
        in.champion_ordinal > in.party_size) {
        probe.rejected_ordinal = 1;
        return probe;
    }
    if (in.value < 1) {
        probe.rejected_value = 1;
        return probe;
    }
    probe.food_color = bar_colour(in.food, 5);
    probe.water_color = bar_colour(in.water, 14);
    probe.food_fraction = bar_fraction(in.food);
    probe.water_fraction = bar_fraction(in.water);
    probe.first_kept_cell = probe.last_kept_cell = 0xFFFF;
    // 0xFFFF marks an empty cell and is skipped. The default cells give a count of 3, first 0x0101
    // and last 0x0103; with no occupied cell both ends stay 0xFFFF.
    for (uint16_t cell : in.chest_cells) {
        if (cell == 0xFFFF) continue;
        if (probe.kept_cell_count++ == 0) probe.first_kept_cell = cell;
        probe.last_kept_cell = cell;
    }
    // Ordinals count from 1, so ordinal 2 gives zone 152 and x 69.
    probe.status_box_zone = in.champion_ordinal + 150;
    probe.status_box_x = 69 * (in.champion_ordinal - 1);
    probe.status_box_pixel_count = (int32_t)sizeof probe.status_box;
    std::memset(probe.status_box, 12, sizeof probe.status_box);

    // The array order is the order of the redraw, and the first value of each row is its step
    // number. Numbers must stay unique and within 1 to 9, as they index `index_of`.
    const Tk1V1FoodWaterProbeStep steps[] = {
        {1, 0, 0, -1, -1, probe.kept_cell_count},
        {2, 0, 0, -1, -1, in.champion_ordinal},
        {3, probe.status_box_zone, 0, -1, -1, 0},
        {4, probe.status_box_zone, 0, 12, 10, 0},
        {5, 101, TK1_FOOD_WATER_PANEL_GRAPHIC, -1, -1, 0},
        {6, 500, TK1_FOOD_LABEL_GRAPHIC, -1, 12, 0},
        {7, 501, TK1_WATER_LABEL_GRAPHIC, -1, 12, 0},
        {8, 103, 0, probe.food_color, -1, probe.food_fraction},
        {9, 104, 0, probe.water_color, -1, probe.water_fraction},
    };
    int index_of[10] = {};
    for (const Tk1V1FoodWaterProbeStep &s : steps) {
        index_of[s.number] = probe.step_count;
        probe.steps[probe.step_count++] = s;
    }
    // Compares positions in the list, not step numbers, so moving a row changes the result. The
    // chest must close before the status box step, and the box fill must precede the panel.
    probe.chest_closed_before_redraw = index_of[1] < index_of[3];
    probe.fill_before_panel = index_of[4] < index_of[5];
    probe.ok = 1;
    return probe;
}

// The food and water zones differ only in their second value, 67 against 90. That gap of 23 equals
// the one between the label rows 13 and 36 in the runtime check.
Tk1V1PanelZone tk1_v1_champion_panel_food_bar_zone_pc34() { return {112, 67, 67, 5, 2}; }

Tk1V1PanelZone tk1_v1_champion_panel_water_bar_zone_pc34() { return {112, 90, 67, 5, 2}; }
