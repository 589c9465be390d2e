/*
 * Gathers small calculations that take their inputs as arguments and keep nothing between calls:
 * walking delay, strength, command and key checks, centred text, global variables, palette
 * conversion and item icon state. Results go out through pointers, and return values differ in
 * meaning. Several functions return 1 merely because the call could run and put the real answer in
 * the result struct, so a caller has to read both.
 */
#include "tk2/rules/tk2_v1_wmproject.h"

#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

// Answers 0 only when fast is 0 and m, the divisor, is 0; *out is then 1, as it is for a non-zero
// fast. With m 100 and l 150 the base is 4 + 200 / 100 = 6, the wound bit adds 2, speed 1 leaves
// 7, and rounding makes it 8.
int walk_delay(int32_t m, int32_t l, uint8_t wound, int8_t speed, int32_t fast, int32_t *out,
               bool dos) {
    if (out) *out = 1;
    if (fast != 0) return 1;
    if (m == 0) return 0;
    // Below m the base is 2 or 3. With m 100, l 60 gives 2 because 480 is not above 500, and l 70
    // gives 3; the dos form looks at m alone.
    const bool below = l < m;
    int32_t d;
    if (below)
        d = dos ? (m < 4 ? 3 : 2) : ((int64_t)l * 8 > (int64_t)m * 5 ? 3 : 2);
    else
        d = 4 + (int32_t)(((int64_t)(l - m) * 4) / m);
    if (wound & 0x20) d += below ? 1 : 2;
    d -= speed;
    // The original's rounding, kept bit-exact: below 2 becomes 1, odd values
    // above 2 go up by one.
    if (d < 2)
        d = 1;
    else if (d > 2 && (d & 1))
        d += 1;
    if (out) *out = d;
    return 1;
}

// Answers 0 for any input and just records the four arguments, when there is a record to fill. The
// three numbered queries below all come here.
int echo(int32_t a, int32_t b, int32_t c, int32_t d, Tk2EchoRecord *r) {
    if (r) {
        r->inputs[0] = a;
        r->inputs[1] = b;
        r->inputs[2] = c;
        r->inputs[3] = d;
    }
    return 0;
}

}  // namespace

int tk2_v1_wmproject_calc_player_walk_delay(int32_t m, int32_t l, uint8_t wound, int8_t speed,
                                            int32_t fast, int32_t *out) {
    return walk_delay(m, l, wound, speed, fast, out, false);
}

int tk2_v1_wmproject_calc_player_walk_delay_dos(int32_t m, int32_t l, uint8_t wound, int8_t speed,
                                                int32_t fast, int32_t *out) {
    return walk_delay(m, l, wound, speed, fast, out, true);
}

// The strength comes from packed alone: wound bits in the low byte, the hand in the next and a
// signed base in the top 16 bits. The other numbers only go into the receipt, except that a
// max_load of 0 refuses the call with strength 0.
int tk2_v1_wmproject_compute_player_attack_or_throw_strength(
    int32_t statistic, int32_t max_load, int32_t weight, int32_t bonus, int32_t action_type,
    const int32_t values[4], uint32_t packed, int32_t *out_strength, Tk2StrengthReceipt *r) {
    if (r) {
        std::memset(r, 0, sizeof *r);
        r->statistic = statistic;
        r->max_load = max_load;
        r->weight = weight;
        r->bonus = bonus;
        r->action_type = action_type;
        if (values) std::memcpy(r->values, values, sizeof r->values);
        r->packed = packed;
    }
    if (out_strength) *out_strength = 0;
    if (max_load == 0) return 0;
    const uint8_t wound = (uint8_t)(packed & 0xFF);
    const uint8_t hand = (uint8_t)((packed >> 8) & 0xFF);
    int32_t s = (int16_t)(packed >> 16);
    // Hand 0 is tested against wound bit 0, any other hand against bit 1. A base of 120 gives 60
    // with a sound hand and 30 with a wounded one.
    if (wound & (hand ? 2 : 1)) s >>= 1;
    s >>= 1;
    if (s < 0) s = 0;
    if (s > 100) s = 100;
    if (out_strength) *out_strength = s;
    if (r) r->strength = s;
    return 1;
}

int tk2_v1_wmproject_2759_01fe_command_valid(char c, int enable, int mode, int state, int holding,
                                             int code, uint16_t link,
                                             Tk2CommandValidResult *result) {
    if (!result) return 0;
    int valid = 1;
    // The rules apply only when enabled in mode 1; in any other case every command is valid.
    if (enable && mode == 1) {
        if (state != 1 && state != 2)
            valid = 0;
        else if (holding)
            valid =
                c == '0' || (state == 2 && ((c == '.' && code == 50) || (c == '-' && code == 51)));
        else
            valid = c == ',' || c == '/' || ((c == '-' || c == '.') && link != 0xFFFF);
    }
    result->valid = valid ? 1 : 0;
    return 1;
}

int tk2_v1_wmproject_2759_0e93_hand_activation(int key, int enable, const int16_t *keys, int count,
                                               Tk2HandActivationResult *result) {
    if (!result) return 0;
    result->found = 0;
    result->index = -1;
    // Disabled or empty input is a normal call that finds nothing, so it returns 1 with index -1.
    // With duplicate keys the lowest index wins.
    if (!enable || !keys || count <= 0) return 1;
    for (int i = 0; i < count; ++i)
        if (keys[i] == key) {
            result->found = 1;
            result->index = i;
            break;
        }
    return 1;
}

int tk2_v1_wmproject_24a5_0732_draw_centered_vp_str(int x, int, const uint8_t *text, int length,
                                                    int raw, Tk2CenteredTextResult *r) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    if (!text || length <= 0) return 0;
    int n = 0;
    if (raw) {
        // Both branches stop at 199 bytes, the encoded one as 2 + 197, which leaves room for the
        // terminator at index 199.
        const int take = length < 199 ? length : 199;
        std::memcpy(r->text, text, (size_t)take);
        n = take;
    } else {
        // The game's font keeps its capitals and high characters at these
        // offsets; the two leading bytes select it.
        r->text[0] = 0x02;
        r->text[1] = 0x20;
        const int take = length < 197 ? length : 197;
        for (int i = 0; i < take; ++i) {
            uint8_t ch = text[i];
            // The sums wrap at 256: 'A' to 'Z' become 1 to 26, and 123 to 255 become 27 to 159.
            if (ch >= 'A' && ch <= 'Z')
                ch = (uint8_t)(ch + 192);
            else if (ch >= 123)
                ch = (uint8_t)(ch + 160);
            r->text[2 + i] = ch;
        }
        n = take + 2;
    }
    r->text[n] = 0;
    r->length = n;
    // The length includes the two leading bytes, so ten encoded letters at x 100 start at 94.
    r->left = x - (int16_t)n / 2;
    return 1;
}

// Out of range reads as 0, which a stored variable may also hold; ok tells the two apart.
int32_t tk2_v1_wmproject_get_glob_var(int index, const int32_t *values, int count, int *ok) {
    const bool inside = values && index >= 0 && index < count;
    if (ok) *ok = inside ? 1 : 0;
    return inside ? values[index] : 0;
}

int tk2_v1_wmproject_update_glob_var(int index, int operation, int32_t operand, int32_t *values,
                                     int count) {
    // Operations above 6 are refused here, so the default case below is reached by 6 alone.
    // Operation 5 changes nothing yet still returns 1.
    if (!values || index < 0 || index >= count || operation < 0 || operation > 6) return 0;
    int32_t &v = values[index];
    switch (operation) {
    case 0: v = 1; break;
    case 1: v = 0; break;
    case 2: v = v == 0 ? 1 : 0; break;
    // Going through unsigned makes overflow wrap instead of being undefined: the largest value
    // plus 1 becomes the smallest.
    case 3: v = (int32_t)((uint32_t)v + (uint32_t)operand); break;
    case 4: v = (int32_t)((uint32_t)v - (uint32_t)operand); break;
    case 5: break;
    default: v = operand; break;
    }
    return 1;
}

int tk2_v1_wmproject_convert_palette256(const uint8_t palette[768], const uint8_t *map,
                                        uint8_t out[768], Tk2PaletteConversion *record) {
    if (record) record->check = 0;
    if (!palette || !out) return 0;
    uint32_t h = 2166136261u;
    for (int i = 0; i < 768; ++i) {
        // Reduces 8-bit levels to 6 bits, so 255 becomes 63. A map needs 256 entries, since any
        // palette byte may index it. Each byte is read before its own slot is written, so palette
        // and out may be the same array.
        out[i] = (uint8_t)((map ? map[palette[i]] : palette[i]) >> 2);
        h = gk_fnv1a32_byte(h, out[i]);
    }
    // Raised to at least 1, because a check of 0 marks a refused call.
    if (record) record->check = h <= 1 ? 1 : h;
    return 1;
}

int tk2_v1_wmproject_query_gdat_dyn_buff(int32_t value, int present, int selector, int32_t, int32_t,
                                         int32_t *out) {
    if (out) *out = present && selector ? value : 0;
    return 1;
}

int tk2_v1_wmproject_query_32cb_0804(int32_t a, int32_t b, int32_t c, int32_t d, Tk2EchoRecord *r) {
    return echo(a, b, c, d, r);
}
int tk2_v1_wmproject_query_0b36_037e(int32_t a, int32_t b, int32_t c, int32_t d, Tk2EchoRecord *r) {
    return echo(a, b, c, d, r);
}
int tk2_v1_wmproject_query_48ae_05ae(int32_t a, int32_t b, int32_t c, int32_t d, Tk2EchoRecord *r) {
    return echo(a, b, c, d, r);
}

int tk2_v1_wmproject_2e62_03b5_item_icon_update(int slot, int kind, int first, int second,
                                                int third, int value, uint32_t mask,
                                                uint16_t new_word, uint32_t packed,
                                                Tk2ItemIcon *icon, Tk2ItemIconResult *result) {
    Tk2ItemIconResult r{};
    auto finish = [&](int answer) {
        r.valid = answer;
        if (result) *result = r;
        return answer;
    };
    if (!icon) return finish(0);
    // slot counts from 0 while first, second and third count from 1. A skipped slot leaves the
    // icon untouched and returns 0, as a null icon does; skipped tells them apart.
    if (slot + 1 == second || (kind > 1 && slot + 1 != first)) {
        r.skipped = 1;
        return finish(0);
    }
    // Copied before any change, since redraw is decided by comparing the whole icon with it.
    const Tk2ItemIcon before = *icon;
    uint8_t state = icon->bytes[2];
    if (slot + 1 == third && value == kind)
        state |= 1;
    else
        state &= (uint8_t)~1;
    // Bit 1 is toggled from its stored state, not set, so two equal calls with the mask bit on
    // return it to where it was. The range test keeps the shift within 32 bits.
    if (kind >= 0 && kind < 32 && ((mask >> kind) & 1)) state ^= 2;
    if (new_word != 0xFFFF) {
        icon->bytes[0] = (new_word & 0x8000) ? (uint8_t)(packed >> 16) : 0;
        icon->bytes[1] = (uint8_t)packed;
    }
    icon->bytes[2] = state;
    // Stored even when it is 0xFFFF, although bytes 0 and 1 keep their old contents in that case.
    icon->word = new_word;
    r.state = state;
    r.redraw = std::memcmp(&before, icon, sizeof before) != 0;
    return finish(1);
}
