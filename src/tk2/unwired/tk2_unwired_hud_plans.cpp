// Title C's interface drawing plans and picture fills (see the header).
#include "tk2/unwired/tk2_unwired_hud_plans.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_unwired_receipt.h"

namespace {

using Receipt = Tk2PortPlanReceipt;

// Writes into the caller's receipt, or into one of its own when the caller
// gave none, so that a routine decides the same either way.
struct Plan {
    // Holds the result when the caller passed no receipt. In that case r points into this same
    // object, so a Plan must not be copied: the copy's r would still refer to the original's
    // storage. The chaining helpers return references.
    Receipt local;
    Receipt *r;
    // Clearing comes first, so whatever a reused receipt held from an earlier call is gone, even
    // if the routine then fails.
    explicit Plan(Receipt *caller) : local(), r(caller ? caller : &local) {
        tk2_unwired_receipt_clear(r);
    }
    // Records an argument as the routine received it. Entries past the receipt's capacity are
    // dropped silently and do not fail the call, so the order of the calls decides what is kept.
    Plan &in(int32_t v) {
        if (r->input_count < TK2_V1_PLAN_INPUTS) r->input[r->input_count++] = v;
        return *this;
    }
    // Keeps the low 16 bits only: -6 is stored as 0xFFFA, and 65536 would be stored as 0.
    Plan &word(int32_t v) { return put((uint16_t)v, 2); }
    Plan &byte(int32_t v) { return put((uint8_t)v, 1); }
    // Value and width share one index, so a reader can tell a byte 8 from a word 8. Once the
    // receipt is full, further values are dropped without an error.
    Plan &put(uint16_t v, uint8_t w) {
        if (r->value_count < TK2_V1_PLAN_VALUES) {
            r->value[r->value_count] = v;
            r->width[r->value_count] = w;
            ++r->value_count;
        }
        return *this;
    }
    // Three characters, zero-padded; the caller has checked v < 1000.
    Plan &digits(uint16_t v) {
        // 47 becomes the characters '0', '4', '7'. At 1000 or above the first character would run
        // past '9'.
        return byte('0' + v / 100).byte('0' + v / 10 % 10).byte('0' + v % 10);
    }
    // The seal comes last, after ok is set, so a routine must fill in every other field before
    // calling this. The return value always matches the receipt's ok field.
    int finish(int ok) {
        r->ok = ok ? 1u : 0u;
        tk2_unwired_receipt_seal(r);
        return ok ? 1 : 0;
    }
    // For a required pointer or object that was not supplied; fail_refused is for arguments that
    // are present but rule the drawing out. Neither removes values already put in the plan.
    int fail_missing() {
        r->missing = 1;
        return finish(0);
    }
    int fail_refused() {
        r->refused = 1;
        return finish(0);
    }
};

// FNV-1a over the whole buffer, in order. A length of zero reads nothing and yields the plain
// basis.
uint32_t hp_buffer_digest(const uint8_t *p, size_t n) {
    uint32_t h = GK_FNV32_BASIS;
    for (size_t i = 0; i < n; ++i) h = gk_fnv1a32_byte(h, p[i]);
    return h;
}

// Link value that the item routines below refuse to draw. The container routines use different
// markers, -1 and -2, in their signed link arrays.
constexpr uint16_t HP_NO_LINK = 0xFFFF;

// One stat line: rectangle, current / maximum, colour 13 and the text flags.
void hp_stat_line(Plan &p, uint16_t rect, uint16_t current, uint16_t maximum) {
    // Both numbers must be below 1000 on entry. 47 of 120 gives the text 047/120, and a line
    // always adds ten values: the rectangle, seven characters, the colour and the flags.
    p.word(rect).digits(current).byte('/').digits(maximum).byte(13).word(0x4001);
}

}  // namespace

// ---- fills ----

int tk2_v1_wmproject_fill_entire_pict(uint16_t width, uint16_t height, uint8_t bits_per_pixel,
                                      uint8_t colour, Receipt *r) {
    Plan p(r);
    p.in(width).in(height).in(bits_per_pixel).in(colour);
    // At 4 bits per pixel an odd width is rounded up to even, so 5 counts as 6; other depths use
    // the width unchanged. Even a width of 65535, rounded to 65536, times a height of 65535 still
    // fits in 32 bits.
    const uint32_t row = bits_per_pixel == 4 ? (width + 1u) & ~1u : width;
    p.r->colour = colour;
    p.r->bytes = row * height;
    return p.finish(1);
}

// Touches no pixels. The plan, colour and size are recorded even when something is absent, and
// both missing flags can be set in one receipt, which is why this goes straight to finish instead
// of through fail_missing.
int tk2_v1_wmproject_fill_rect_summary(uint16_t width, uint16_t height, uint8_t colour,
                                       int target_present, int area_present, Receipt *r) {
    Plan p(r);
    p.in(width).in(height).in(colour).in(target_present).in(area_present);
    p.byte(8).word(width);
    p.r->colour = colour;
    p.r->bytes = (uint32_t)width * height;
    p.r->missing = target_present ? 0 : 1;
    p.r->missing_area = area_present ? 0 : 1;
    return p.finish(target_present && area_present);
}

int tk2_v1_wmproject_fill_str(uint8_t *buffer, size_t length, uint32_t count, uint8_t value,
                              uint32_t stride, Receipt *r) {
    Plan p(r);
    p.in((int32_t)length).in((int32_t)count).in(value).in((int32_t)stride);
    if (!buffer) return p.fail_missing();
    // Handled apart because count - 1 below would wrap around for zero. The digest then describes
    // the untouched buffer.
    if (count == 0) {
        p.r->digest = hp_buffer_digest(buffer, length);
        return p.finish(1);
    }
    // Offset of the final write, worked out in 64 bits so that a large stride times count cannot
    // wrap and pass the check. Stride 4 with count 3 ends at offset 8, so the length must be at
    // least 9. Refusing here, before the loop, means a buffer is never partly filled.
    const uint64_t last = (uint64_t)stride * (count - 1);
    if (last >= length) return p.fail_refused();
    for (uint32_t i = 0; i < count; ++i) buffer[(size_t)stride * i] = value;
    // Counts writes, not distinct bytes: with stride 0 all of them land on the first byte.
    p.r->written = count;
    p.r->last_offset = (uint32_t)last;
    p.r->digest = hp_buffer_digest(buffer, length);
    return p.finish(1);
}

namespace {

// Shared body of the five halftone entry points. It clears every second cell of the rectangle to 0
// and leaves the others as they were. The colour, when given, goes only into the receipt's inputs
// and colour field; it does not change what is written.
int hp_halftone(uint8_t *buffer, size_t length, uint16_t pitch, const Tk2PortRect *rect, Receipt *r,
                int exclusive, bool with_colour, uint8_t colour) {
    Plan p(r);
    p.in((int32_t)length).in(pitch).in(exclusive ? 1 : 0);
    if (rect) p.in(rect->x).in(rect->y).in(rect->width).in(rect->height);
    if (with_colour) p.in(colour), p.r->colour = colour;
    if (!buffer || !rect) return p.fail_missing();
    int32_t x = rect->x, y = rect->y, w = rect->width, h = rect->height;
    // Tested on the rectangle as given, before the exclusive form shrinks it. A width of 0 is
    // therefore refused, while a width of 1 in exclusive form becomes 0 and succeeds below as an
    // empty area.
    if (pitch == 0 || w <= 0 || h <= 0 || x < 0 || y < 0) return p.fail_refused();
    if (exclusive) --w, --h;
    if (w <= 0 || h <= 0) {
        p.r->digest = hp_buffer_digest(buffer, length);
        return p.finish(1);  // an empty area: nothing to write
    }
    // Index of the bottom right cell, in 64 bits. Pitch 320 with x 1, y 0, width 3 and height 2
    // gives 320 + 1 + 2 = 323, so the length must be at least 324.
    const int64_t last = (int64_t)pitch * (y + h - 1) + x + w - 1;
    if (last >= (int64_t)length) return p.fail_refused();
    uint32_t cells = 0, written = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t col = x; col < x + w; ++col) {
            ++cells;
            // Parity comes from buffer coordinates, not from the rectangle's corner, so
            // neighbouring fills continue one checkerboard. For x 1, y 0, width 3, height 2 it
            // clears column 2 of row 0 and columns 1 and 3 of row 1: six cells visited, three
            // written.
            if ((row + col) % 2 == 0) {
                buffer[(size_t)pitch * row + col] = 0;
                ++written;
            }
        }
    p.r->cells = cells;
    p.r->written = written;
    p.r->digest = hp_buffer_digest(buffer, length);
    return p.finish(1);
}

}  // namespace

int tk2_v1_wmproject_fill_halftone_rectv_impl(uint8_t *buffer, size_t length, uint16_t pitch,
                                              const Tk2PortRect *rect, Receipt *r, int exclusive) {
    return hp_halftone(buffer, length, pitch, rect, r, exclusive, false, 0);
}
int tk2_v1_wmproject_fill_halftone_rectv(uint8_t *buffer, size_t length, uint16_t pitch,
                                         const Tk2PortRect *rect, Receipt *r) {
    return hp_halftone(buffer, length, pitch, rect, r, 0, false, 0);
}
int tk2_v1_wmproject_fill_halftone_rectv_exclusive(uint8_t *buffer, size_t length, uint16_t pitch,
                                                   const Tk2PortRect *rect, Receipt *r) {
    return hp_halftone(buffer, length, pitch, rect, r, 1, false, 0);
}
int tk2_v1_wmproject_fill_halftone_recti(uint8_t *buffer, size_t length, uint16_t pitch,
                                         const Tk2PortRect *rect, uint8_t colour, Receipt *r) {
    return hp_halftone(buffer, length, pitch, rect, r, 0, true, colour);
}
int tk2_v1_wmproject_fill_halftone_recti_exclusive(uint8_t *buffer, size_t length, uint16_t pitch,
                                                   const Tk2PortRect *rect, uint8_t colour,
                                                   Receipt *r) {
    return hp_halftone(buffer, length, pitch, rect, r, 1, true, colour);
}

// ---- plans ----

int tk2_v1_wmproject_draw_icon_pict_buff(int source_present, int16_t b, const int16_t *values5,
                                         int16_t c, const Tk2PortRect *rect, uint8_t flag,
                                         Receipt *r) {
    Plan p(r);
    p.in(source_present).in(b);
    // Absent values, like an absent rectangle below, are recorded as zeros so that later inputs
    // keep their positions. Only a missing source fails the call.
    for (int i = 0; i < 5; ++i) p.in(values5 ? values5[i] : 0);
    p.in(c);
    if (rect)
        p.in(rect->x).in(rect->y).in(rect->width).in(rect->height);
    else
        p.in(0).in(0).in(0).in(0);
    p.in(flag);
    if (!source_present) return p.fail_missing();
    p.byte(8).byte(1).byte(1).byte(1).byte(flag);
    return p.finish(1);
}

// An absent entry is still a success; its plan is simply empty.
int tk2_v1_wmproject_draw_icon_pict_entry(int16_t a, int16_t b, int16_t value, int present,
                                          int16_t v1, int16_t v2, Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(value).in(present).in(v1).in(v2);
    if (present) p.byte(1).byte(1).byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_highlight_arrow_panel(uint16_t picture, int16_t b, int highlighted,
                                           Receipt *r) {
    Plan p(r);
    p.in(picture).in(b).in(highlighted);
    // The highlighted picture is the one numbered directly after the plain one.
    p.word(highlighted ? picture + 1 : picture);
    for (int i = 0; i < 6; ++i) p.byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_charsheet_option_icon(uint16_t icon, int16_t b, uint16_t option_word,
                                                uint16_t option_mask, Receipt *r) {
    Plan p(r);
    p.in(icon).in(b).in(option_word).in(option_mask);
    // One shared bit between word and mask is enough for the second icon: 0x0006 with mask 0x0004
    // selects icon + 1. A zero mask always gives the plain icon.
    p.word((option_word & option_mask) ? icon + 1 : icon).byte(7).word(0xFFFF);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_cmd_slot(uint16_t slot, uint16_t b, int active, int16_t c,
                                   const uint8_t *record, size_t record_length, Receipt *r) {
    Plan p(r);
    p.in(slot).in(b).in(active).in(c).in((int32_t)record_length);
    // The record is required for an inactive slot too, although only the active branch reads it,
    // and there only its third byte.
    if (!record || record_length < 3) return p.fail_missing();
    if (active)
        p.word(b + 2 * record[2] + 49).word(slot + 110).word(20).word(0);
    else
        p.word(b + 21).word(slot + 63).word(slot + 66).word(1).word(15).word(4).word(0x4000);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_moneybox(int16_t a, int16_t b, const int16_t *types10,
                                   const uint16_t *counts10, const uint8_t (*pictures10)[2],
                                   Receipt *r) {
    Plan p(r);
    p.in(a).in(b);
    if (!types10 || !counts10 || !pictures10) return p.fail_missing();
    for (int k = 0; k < 10; ++k) p.in(types10[k]);
    for (int k = 0; k < 10; ++k) p.in(counts10[k]);
    int first = -1, last = -1, present = 0;
    for (int k = 0; k < 10; ++k) {
        // The type range test also guards the lookup below, where the type of the first filled
        // compartment indexes the ten picture pairs.
        const bool here = types10[k] >= 0 && types10[k] <= 9 && counts10[k] >= 1;
        p.byte(here ? 1 : 0);
        if (!here) continue;
        if (first < 0) first = k;
        last = k;
        ++present;
    }
    // Filled compartments 2 and 5 give 223, 226 and a count of 2. Compartments between them may be
    // empty, so the count can be smaller than the span.
    p.word(first < 0 ? 0 : 221 + first).word(last < 0 ? 0 : 221 + last).word(present);
    if (first < 0) {
        // Zeros stand in for the picture pair and the amount, so the fixed words that follow keep
        // their place in the plan.
        p.byte(0).byte(0).word(0);
    } else {
        const int16_t type = types10[first];
        // Picture and amount come from the first filled compartment only, and the amount is capped
        // at 32.
        p.byte(pictures10[type][0])
            .byte(pictures10[type][1])
            .word(counts10[first] < 32 ? counts10[first] : 32);
    }
    p.word(20).word(b).word(16).word(92).word(10);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_item_stats_bar(int16_t a, int16_t value, int16_t maximum, uint8_t colour,
                                         int16_t b, int shown, Receipt *r) {
    Plan p(r);
    p.in(a).in(value).in(maximum).in(colour).in(b).in(shown);
    // Rejecting a maximum of zero or less also keeps the division below valid.
    if (!shown || maximum <= 0) return p.fail_refused();
    // Length in 2048ths of the full bar: 30 of 120 gives 512. Multiplying first keeps the
    // precision, and the product of two such numbers fits in 32 bits. A value above the maximum is
    // not clamped.
    p.word((int32_t)value * 2048 / maximum).byte(colour);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_container_panel(int16_t a, int16_t b, int open, const int16_t *links8,
                                          Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(open);
    if (!links8) return p.fail_missing();
    int first = -1, last = -1, filled = 0;
    for (int k = 0; k < 8; ++k) {
        p.in(links8[k]);
        // Gaps are allowed. With only slots 0 and 3 in use the plan starts 2, 229, 232.
        if (links8[k] == -1) continue;
        if (first < 0) first = k;
        last = k;
        ++filled;
    }
    p.word(filled).word(first < 0 ? 0 : 229 + first).word(last < 0 ? 0 : 229 + last);
    p.word(20).word(b).word(16).word(92).word(20).word(b).word(18).word(227).word(8);
    p.byte(open ? 0 : 1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_item_icon(uint16_t link, int16_t b, int16_t v1, int16_t c, int16_t v2,
                                    uint16_t position, int flag, Receipt *r) {
    Plan p(r);
    p.in(link).in(b).in(v1).in(c).in(v2).in(position).in(flag);
    if (link == HP_NO_LINK) return p.fail_refused();
    // The two position limits are independent: position 5 gives 5 and a final 1, position 20 gives
    // 255 and 1, position 40 gives 255 and 0.
    p.byte(position > 7 ? 0xFF : position).byte(flag ? 6 : 0).byte(position < 38 ? 1 : 0);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_container_survey(const int16_t *links9, uint16_t count, Receipt *r) {
    Plan p(r);
    if (!links9) return p.in(count).fail_missing();
    // All nine links are read whatever count says, so the caller must supply nine.
    for (int k = 0; k < 9; ++k) p.in(links9[k]);
    p.in(count);
    // The first eight slots are drawn; the ninth only says whether more follow.
    const int limit = count < 8 ? count : 8;
    int n = 0;
    while (n < limit && links9[n] != -2) ++n;
    // Counting stops at the first -2, so links after it do not add to n. With count 9 and no -2
    // anywhere the plan is 8, 47, 54, 1; with nothing to draw the first three words are zero.
    p.word(n).word(n ? 47 : 0).word(n ? 46 + n : 0).byte(count > 8 && links9[8] != -2 ? 1 : 0);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_item_in_hand(uint16_t link, int16_t b, const int16_t *values4,
                                       Receipt *r) {
    Plan p(r);
    p.in(link).in(b);
    for (int i = 0; i < 4; ++i) p.in(values4 ? values4[i] : 0);
    if (link == HP_NO_LINK) return p.fail_refused();
    p.byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_item_survey(uint16_t link, int16_t b, Receipt *r) {
    Plan p(r);
    p.in(link).in(b);
    if (link == HP_NO_LINK) return p.fail_refused();
    p.word(b).word(b).word(1).word(46);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_hand_action_icons(uint16_t hand, uint16_t link, int16_t v1, int16_t v2,
                                            uint16_t c, Receipt *r) {
    Plan p(r);
    p.in(hand).in(link).in(v1).in(v2).in(c);
    if (link == HP_NO_LINK) return p.fail_refused();
    // Each hand has a pair of icons and the low bit of c picks one: hand 1 with c 3 gives 119.
    p.word(116 + 2 * hand + (c & 1));
    return p.finish(1);
}

int tk2_v1_wmproject_draw_item_on_wood_panel(int16_t a, int16_t b, int16_t value, int shown,
                                             int16_t dx, int16_t dy, int16_t x, int16_t y,
                                             int16_t value2, Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(value).in(shown).in(dx).in(dy).in(x).in(y).in(value2);
    const int16_t px = (int16_t)(x + dx), py = (int16_t)(y + dy);
    // The position is recorded before the test, so a refused receipt still shows it. A sum of
    // exactly zero on either axis refuses: x 10 with dx -10 draws nothing.
    p.word(px).word(py);
    if (!shown || px == 0 || py == 0) return p.fail_refused();
    p.byte(8).byte(1).byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_cur_max_hms(int16_t a, uint16_t current, uint16_t maximum, Receipt *r) {
    Plan p(r);
    p.in(a).in(current).in(maximum);
    // Too large a number is refused before any text is emitted, not capped as the damage figure
    // is.
    if (current >= 1000 || maximum >= 1000) return p.fail_refused();
    p.digits(current).byte('/').digits(maximum).byte(13).word(0x4001);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_player_3stat_text(const uint16_t *values6, Receipt *r) {
    Plan p(r);
    if (!values6) return p.fail_missing();
    for (int i = 0; i < 6; ++i) p.in(values6[i]);
    for (int line = 0; line < 3; ++line) {
        uint16_t current = values6[2 * line], maximum = values6[2 * line + 1];
        // The middle pair is shown in tenths, dropping the remainder. Dividing before the range
        // check lets 1500 through as 150, and values up to 9999 fit.
        if (line == 1) current /= 10, maximum /= 10;
        // A value the three-digit text cannot hold ends the plan there.
        if (current >= 1000 || maximum >= 1000) return p.fail_refused();
        hp_stat_line(p, (uint16_t)(550 + line), current, maximum);
    }
    return p.finish(1);
}

int tk2_v1_wmproject_draw_player_3stat_pane(uint16_t champion, int16_t b, uint16_t selected_plus1,
                                            int hidden, int flag, Receipt *r) {
    Plan p(r);
    p.in(champion).in(b).in(selected_plus1).in(hidden).in(flag);
    if (hidden) return p.fail_refused();
    // A zero b overrides selection and gives 1. Otherwise the selected champion gets 9 and the
    // others 0; a selected_plus1 of 0 matches nobody.
    const uint8_t colour = b ? (champion + 1 == selected_plus1 ? 9 : 0) : 1;
    p.byte(colour).word(champion + 161).byte(1).byte(2);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_player_3stat_health_bar(uint16_t champion, int shown, Receipt *r) {
    Plan p(r);
    p.in(champion).in(shown);
    p.word(champion + 185).word(550);
    if (!shown) return p.fail_refused();
    p.byte(1).byte(1).byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_player_name_at_cmdslot(uint16_t acting_plus1, uint16_t champion,
                                                 Receipt *r) {
    Plan p(r);
    p.in(acting_plus1).in(champion);
    p.byte(champion + 1 == acting_plus1 ? 9 : 15);
    for (int v : {1025, 20, 60, 1025, 14, 59, 61, 0x400C}) p.word(v);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_player_damage(uint16_t champion, uint16_t damage, Receipt *r) {
    Plan p(r);
    p.in(champion).in(damage);
    // A set top bit counts as no damage, so 0x8001 shows 000. Larger amounts are capped, 1200
    // showing 999, which meets the three-digit limit of digits.
    const uint16_t shown = (damage & 0x8000) ? 0 : (damage < 999 ? damage : 999);
    p.word(champion + 177)
        .word(champion + 177)
        .byte(1)
        .byte(2)
        .byte(3)
        .byte(15)
        .byte(8)
        .digits(shown);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_spell_to_be_cast(const char *runes, int flag, Receipt *r) {
    // Only the number of runes matters, not which characters they are. It stops at six, and a null
    // pointer counts as none. Three runes add 261, 262 and 263 ahead of the fixed values.
    Plan p(r);
    int n = 0;
    while (runes && n < 6 && runes[n]) ++n;
    p.in(n).in(flag);
    for (int i = 1; i <= n; ++i) p.word(260 + i);
    p.byte(1).byte(0).byte(1).byte(5).byte(9).word(252).word(0).word(0x400D);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_spell_panel(uint16_t caster, Receipt *r) {
    Plan p(r);
    p.in(caster);
    p.byte(0).byte(1).byte(5).word(caster + 1).word(92);
    // These three values exist only for casters 0 to 3, so the closing two bytes sit earlier in
    // the plan for any other number.
    if (caster < 4) p.byte(1).byte(255).word(260);
    p.byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_squad_spell_and_leader_icon(int16_t a, int16_t b,
                                                      uint16_t champion_facing,
                                                      uint16_t party_facing, int shown,
                                                      int16_t leader, int flag1, int flag2,
                                                      Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(champion_facing).in(party_facing).in(shown).in(leader).in(flag1).in(flag2);
    // Quarter turns between the two facings, 0 to 3. The mask also handles a negative difference:
    // facing 0 against party facing 3 is -3, which becomes 1.
    const int rel = (champion_facing - party_facing) & 3;
    const int behind = rel > 1 ? 1 : 0;
    // Turns 1 and 2 set the first byte, while turns 2 and 3 count as behind. With turn 2, a equal
    // to leader and b 0 the plan is 1, 13, 8, 85, 89.
    p.byte(rel == 1 || rel == 2 ? 1 : 0)
        .word(behind * 2 + (a == leader ? 1 : 0) + 10)
        .word(behind * 2 - (b == 0 ? 1 : 0) + 7)
        .word(rel + 83)
        .word(rel + 87);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_squad_pos_interface(int16_t a, const uint8_t *facings4,
                                              const uint8_t *present4, const uint8_t *marked4,
                                              uint16_t count, uint16_t party_facing, int16_t c,
                                              Receipt *r) {
    Plan p(r);
    p.in(a).in(count).in(party_facing).in(c);
    if (!facings4 || !present4 || !marked4) return p.fail_missing();
    int n = 0, marked = 0;
    for (int i = 0; i < 4 && i < count; ++i) {
        p.in(facings4[i]).in(present4[i]).in(marked4[i]);
        // The turn relative to the party, plus one, runs from 1 to 4, so c names one direction to
        // leave out and a c of 0 leaves out none. A skipped member does not contribute its mark
        // either.
        if (!present4[i] || ((facings4[i] - party_facing) & 3) + 1 == c) continue;
        ++n;
        if (marked4[i]) marked = 1;
    }
    p.word(n).byte(marked);
    p.byte(0).byte(8).word(245).word(47).byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_player_attack_dir(int16_t a, int16_t b, int shown, int16_t c, int16_t e,
                                            int flag, Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(shown).in(c).in(e).in(flag);
    // A nonzero e takes precedence over c. When neither applies no word is emitted, and the fixed
    // values start one place earlier.
    if (shown && c && e)
        p.word(e - 2);
    else if (shown && c)
        p.word(c - 2);
    p.byte(8).word(b).word(246).word(93).word(94).word(96).word(97);
    p.byte(1).byte(1).byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_majic_map(int16_t a, int16_t b, int16_t c, uint16_t flags, int16_t e,
                                    int16_t v1, int16_t v2, int16_t v3, uint16_t flag, Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(c).in(flags).in(e).in(v1).in(v2).in(v3).in(flag);
    const bool clear = (flag & 0x400) == 0;
    // Bits are merged into flags, never removed: with flags 0 the word is 0x490 when c is 3 and
    // 0xC90 otherwise. Bit 0x400 of the separate flag argument turns both trailing bytes off,
    // whatever e is.
    p.word(flags | (c == 3 ? 144 : 2192) | 0x400).byte(clear ? 1 : 0).byte(clear && e ? 1 : 0);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_food_water_poison_panel(int16_t a, int16_t b, int poisoned, Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(poisoned);
    // The fifteen words are the same in every call; poisoning changes only the final byte.
    for (int v : {7, 1, 494, 7, 6, 500, 7, 7, 501, 7, 8, 502, 496, 497, 499}) p.word(v);
    p.byte(poisoned ? 1 : 0);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_power_stat_bar(int16_t power, int16_t b, uint8_t colour,
                                         int16_t threshold, int16_t value, int shown, Receipt *r) {
    Plan p(r);
    p.in(power).in(b).in(colour).in(threshold).in(value).in(shown);
    // Power below -512 gives 8, from -512 to -1 gives 11, and from zero up the caller's colour.
    // This byte is recorded even when the bar is then refused.
    p.byte(power < -512 ? 8 : power < 0 ? 11 : colour);
    if (!shown || threshold >= 2048) return p.fail_refused();
    // Share of the range from threshold to 2048, in ten-thousandths: power 1536 with threshold
    // 1024 gives 5000. The check above keeps the divisor positive.
    p.word((int32_t)(power - threshold) * 10000 / (2048 - threshold));
    return p.finish(1);
}

int tk2_v1_wmproject_draw_scroll_text(int16_t a, int shown, const char *text, Receipt *r) {
    Plan p(r);
    p.in(a).in(shown);
    // Tested before the text, so a hidden scroll with null text is reported as refused, not
    // missing. The plain string routine below tests in the opposite order.
    if (!shown) return p.fail_refused();
    if (!text) return p.fail_missing();
    int lines = 0;
    if (text[0]) {
        lines = 1;
        for (const char *t = text; *t; ++t)
            if (*t == '\n' && t[1]) ++lines;
    }
    p.word(lines).word(560).byte(5).byte(1).byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_simple_str(int16_t a, int16_t v1, int16_t v2, const char *text, int shown,
                                     Receipt *r) {
    Plan p(r);
    p.in(a).in(v1).in(v2).in(shown);
    if (!text) return p.fail_missing();
    if (!shown) return p.fail_refused();
    const size_t n = std::strlen(text);
    // Capped because the plan keeps 16 bits; a length of 65536 would otherwise be recorded as 0.
    p.word(n < 0xFFFF ? (int32_t)n : 0xFFFF).byte(1).byte(1).byte(1).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_skill_panel(int16_t a, uint8_t b, uint8_t value, Receipt *r) {
    Plan p(r);
    p.in(a).in(b).in(value);
    p.byte(2).word(557).word(559).byte(1).byte(b).byte(value);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_cryocell_lever(int pulled, Receipt *r) {
    Plan p(r);
    const int v = pulled ? 1 : 0;
    p.in(v);
    // The fourth value is negative and is stored in 16-bit form: 0xFFFA at rest, 0xFFFB when
    // pulled.
    p.byte(0).byte(9).word(91).word(v - 6).word(494).byte(v).byte(v).byte(v ? 0 : 7);
    return p.finish(1);
}

int tk2_v1_wmproject_draw_eye_mouth_colored_rectangle(int16_t a, int16_t b, Receipt *r) {
    Plan p(r);
    p.in(a).in(b);
    p.byte(1).byte(2).byte(12).byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_29ee_0b2b_draw_command_slots(uint16_t count, Receipt *r) {
    Plan p(r);
    p.in(count);
    const int n = count < 16 ? count : 16;
    // Always sixteen bytes, so the closing byte stays at a fixed place. A count of 3 gives three
    // ones and thirteen zeros; counts above 16 are treated as 16.
    for (int i = 0; i < 16; ++i) p.byte(i < n ? 1 : 0);
    p.byte(1);
    return p.finish(1);
}

int tk2_v1_wmproject_12b4_0092_wmwin_arrow_panel(int shown, int16_t b, Receipt *r) {
    Plan p(r);
    p.in(shown).in(b);
    const int on = shown ? 1 : 0;
    // A hidden panel still succeeds with a plan of the same length, all zeros, and b is kept only
    // among the inputs.
    p.word(on ? b : 0).byte(on);
    for (int i = 0; i < 6; ++i) p.byte(on);
    return p.finish(1);
}
