/*
 * Answers the questions a shop asks: which stock item comes next, what an item costs, how much
 * charge it can hold and how skilled the buyer is. Prices start from a word in the loaded game
 * data, are adjusted by percentages that item masks switch on, and then gain a charge part and a
 * margin. Stock selection walks a list or the full item range and leaves the last word to the
 * caller's accept function. Nothing is kept between calls; adding charge writes straight into the
 * record that the getter returns.
 */
#include "tk2/rules/tk2_v1_shop.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_types.h"

namespace {

struct ChargeField {
    int shift, bits, max;
};

// The shifts count within byte 3 of a record. A link's category is in bits 10 to 13, and 0xFFFF
// must be refused first because its bits would otherwise be read as a category.
bool charge_field(uint16_t link, ChargeField *f) {
    if (link == 0xFFFF) return false;
    switch ((link >> 10) & 15) {
    case 5: *f = {2, 4, 15}; return true;
    case 6: *f = {1, 4, 15}; return true;
    case 10: *f = {6, 2, 3}; return true;
    default: return false;
    }
}

// Each key must fit in a byte. Both a bad key and a missing entry give 0, which the price code
// treats as no value set.
uint16_t word(const Tk2GdatLoader *l, int category, int index, int sub) {
    int16_t v = 0;
    if (category < 0 || category > 255 || index < 0 || index > 255 || sub < 0 || sub > 255)
        return 0;
    if (!tk2_v1_asset_load_word_value(l, category, index, sub, &v)) return 0;
    return (uint16_t)v;
}

// The mask holds one bit per item number, eight to a byte; number 13 is bit 5 of byte 1. The
// caller must keep spec below 512.
bool mask_bit(const Tk2GdatLoader *l, int owner, int number, int spec) {
    Tk2ItemMaskReceipt m;
    if (!tk2_v1_query_creatures_item_mask_receipt(l, owner, number, 0, &m)) return false;
    return (m.mask[spec >> 3] >> (spec & 7)) & 1;
}

}  // namespace

int tk2_v1_get_max_charge(uint16_t link) {
    ChargeField f{};
    return charge_field(link, &f) ? f.max : 0;
}

int tk2_v1_item_charge(uint16_t link, const uint8_t *record) {
    ChargeField f{};
    if (!record || !charge_field(link, &f)) return 0;
    return (record[3] >> f.shift) & ((1 << f.bits) - 1);
}

int tk2_v1_add_item_charge(uint16_t link, int change, Tk2RecordGetter get, void *user) {
    ChargeField f{};
    uint8_t *r = get && charge_field(link, &f) ? get(user, link) : nullptr;
    if (!r) return 0;
    const int mask = ((1 << f.bits) - 1) << f.shift;
    int v = ((r[3] & mask) >> f.shift) + change;
    v = v < 0 ? 0 : v > f.max ? f.max : v;
    // Just the charge bits are replaced; the other bits of the byte belong to the record and must
    // survive.
    r[3] = (uint8_t)((r[3] & ~mask) | (v << f.shift));
    return v;
}

int tk2_v1_shop_select_masked_stock(const uint8_t *list, int n, int big_endian, int current,
                                    const uint8_t mask[64], int direction, Tk2StockAcceptFn accept,
                                    void *user, Tk2StockChoice *choice) {
    if (choice) std::memset(choice, 0, sizeof *choice);
    if (!mask || direction == 0 || n < 0 || n > 65536 || (n > 0 && !list)) return 0;
    auto word_at = [&](int i) -> uint16_t {
        if (n == 0) return (uint16_t)i;
        return big_endian ? gk_be16(list + 2 * i) : gk_le16(list + 2 * i);
    };
    int limit = 512, pos = current;
    if (n > 0) {
        limit = n;
        // A current item that is not in the list leaves the position just past the end, so a
        // forward search starts at the first entry and a backward one at the last.
        pos = n;
        for (int i = 0; i < n; ++i)
            if ((word_at(i) & 0x1FF) == current) {
                pos = i;
                break;
            }
    }
    // One full round visits the current entry last, so it can be chosen again when nothing else
    // fits. With three entries and current at 2, a forward search tries 0, 1, 2.
    const int steps = limit > 1 ? limit : 1;
    for (int s = 0; s < steps; ++s) {
        if (direction < 1)
            pos = pos <= 0 || pos >= limit ? limit - 1 : pos - 1;
        else
            pos = pos + 1 >= limit ? 0 : pos + 1;
        const uint16_t w = word_at(pos);
        const int spec = w & 0x1FF;
        if (!((mask[spec >> 3] >> (spec & 7)) & 1)) continue;
        const int answer = accept ? accept(spec, w, user) : 1;
        // A negative answer ends the whole search, zero skips this entry and a positive one takes
        // it.
        if (answer < 0) return 0;
        if (answer == 0) continue;
        if (choice) *choice = {(uint16_t)spec, (uint16_t)pos, w, (uint8_t)(n > 0)};
        return 1;
    }
    return 0;
}

int tk2_v1_shop_price_spx_variant(const Tk2GdatLoader *l, int a, int b, int c, int kind, int adjust,
                                  int buying, uint16_t *out) {
    if (out) *out = 0;
    if (!l || !l->ready || (kind != 4 && kind != 5) || a < 0 || a >= 512 || !out) return 0;
    Tk2ItemSpecResult spec;
    const int db = tk2_v1_wmproject_get_itemdb_of_itemspec_actuator((uint16_t)a, &spec);
    if (db == 0xFFFF || db > 15 || spec.type < 0 || spec.type > 255) return 0;
    uint8_t cls1 = 255;
    if (!tk2_v1_wmproject_query_cls1_from_record((uint16_t)(db << 10), &cls1) || cls1 == 255)
        return 0;
    const int type = spec.type;
    uint16_t p = word(l, cls1, type, 2);
    // The entry number is kept in a byte and wraps below zero: for kind 5 and c 1, 3 - 94 = -91
    // becomes 165.
    const int e1 = kind == 4 ? (3 * (3 * c + 18) - 94) & 0xFF : (3 * c - 94) & 0xFF;
    const uint16_t r1 = word(l, 15, b, e1);
    if (r1 && mask_bit(l, b, kind == 4 ? (3 * c + 18) & 0xFF : 3 * c + 18, a))
        p = (uint16_t)((uint32_t)r1 * p / 100);
    const uint16_t r2 = word(l, 15, b, (3 * c - 95) & 0xFF);
    // Each percentage works on the already truncated price, so the order matters: 10 at 150
    // percent is 15, and then at 50 percent it is 7.
    if (r2 && mask_bit(l, kind == 4 ? b : 100, kind == 4 ? (3 * c + 17) & 0xFF : 3 * c + 17, a))
        p = (uint16_t)((uint32_t)r2 * p / 100);
    p = (uint16_t)(p + word(l, cls1, type, 53) * tk2_v1_get_max_charge((uint16_t)(db << 10)));
    uint16_t m = word(l, 15, b, (3 * c - 96) & 0xFF);
    // A margin that is not set counts as 10 percent. A price of 200 then becomes 220 when buying
    // and 180 when selling.
    if (m == 0) m = 10;
    if (adjust) {
        const uint16_t o = (uint16_t)((uint32_t)m * p / 100);
        if (buying) {
            p = (uint16_t)(p + o);
        } else if (kind == 4) {
            p = (uint16_t)(p - o);
        } else if (p >= 2) {
            // For kind 5 the margin cannot push the price below 1, and a price of 0 or 1 is left
            // alone.
            p = o >= p ? 1 : (uint16_t)(p - o);
        }
    }
    *out = p;
    return 1;
}

int16_t tk2_v1_query_player_skill_lv(const Tk2SkillRecord *r, int s, int bonus, int refuse) {
    if (!r || refuse || s < 0 || s > 19) return 1;
    uint64_t x = r->experience[s];
    if (s >= 4) {
        // Skills 4 to 19 come in fours under the basic skills 0 to 3, so skill 5 belongs to basic
        // skill 0. Their experience is averaged with the basic skill's, which a bonus can multiply
        // first.
        const int k = s / 4 - 1;
        const int64_t f = bonus ? (int64_t)r->bonus[k] + 1 : 1;
        const int64_t sum = (int64_t)x + f * (int64_t)r->experience[k];
        x = sum > 0 ? (uint64_t)sum / 2 : 0;
    }
    int level = 1;
    // Each doubling from 512 on adds a level: 2000 halves to 1000 and then 500, which gives level
    // 3.
    while (x >= 512) {
        x >>= 1;
        ++level;
    }
    if (!bonus) return (int16_t)level;
    const int with = level + r->bonus[s];
    return (int16_t)(with < 1 ? 1 : with);
}

// Extends the sign of the low byte and ignores the high one: 0x12FE gives -2.
int16_t tk2_v1_wmproject_cutlx8(uint16_t w) {
    const uint8_t b = (uint8_t)w;
    return (b & 0x80) ? (int16_t)(uint16_t)(b | 0xFF00) : (int16_t)(b & 0x7F);
}

int tk2_v1_classify_shop_element(char c, int type, Tk2ShopElementFlags *out) {
    Tk2ShopElementFlags f{};
    f.question = c == '?';
    f.zero = c == '0';
    f.type13 = type == 13;
    f.type17 = type == 17;
    if (out) *out = f;
    return f.question || f.zero || f.type13 ? 1 : f.type17;
}
