/*
 * Turns a packed item record into a flat list of numbers whose meaning depends on the record type
 * and the position in the list. The type first selects a fixed record size, and a record shorter
 * than that is refused, so the per-type code can read its bytes without further checks. Bit ranges
 * are then cut from single bytes or little-endian words and appended in a set order through a
 * small bounded writer. The result is cleared at the start, so a refused record leaves it empty.
 */
#include "veskar/formats/veskar_v1_track02_items.h"

#include <initializer_list>

#include "shared/core/gk_bytes.h"

namespace {

// Indexed by type. A size of 0 marks types 11 to 13 as having no record, and the decoder refuses
// them for that reason.
constexpr int kRecordSize[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// Both ends are inclusive: bits(0x02E0, 5, 9) shifts to 0x17 and masks with 0x1F, giving 23. The
// range must be narrower than 32 bits, or the shift that builds the mask is undefined.
unsigned bits(unsigned v, int low, int high) { return (v >> low) & ((1u << (high - low + 1)) - 1); }

struct Fields {
    VeskarV1Track02Item *out;
    void add(unsigned v) {
        // A value beyond the capacity is dropped silently, and each one is cut to 16 bits.
        if (out->field_count < VESKAR_ITEM_FIELDS_MAX) out->fields[out->field_count++] = static_cast<uint16_t>(v);
    }
};

}  // namespace

int veskar_v1_track02_thing_record_size(int type) { return type >= 0 && type <= 15 ? kRecordSize[type] : 0; }

int veskar_v1_track02_item_record_decode(int type, const uint8_t *r, uint32_t length, VeskarV1Track02Item *out) {
    if (!out) return 0;
    *out = VeskarV1Track02Item{};
    const int size = veskar_v1_track02_thing_record_size(type);
    if (!r || size == 0 || length < static_cast<uint32_t>(size)) return 0;
    out->type = static_cast<uint32_t>(type);
    out->next_thing = gk_le16(r);
    Fields f{out};
    // Readable for every type that gets this far, since the smallest nonzero record size is 4.
    const unsigned b2 = r[2], b3 = r[3];
    // Overlaps b2 and b3, with b3 as the high byte, for fields that cross the byte boundary. Bits
    // 5 to 9 join the top three bits of b2 to the low two of b3.
    const unsigned w2 = gk_le16(r + 2);
    switch (type) {
    case 0:
        for (unsigned v : {bits(b2, 0, 0), bits(b2, 1, 4), bits(b2, 5, 5), bits(b2, 6, 6), bits(b2, 7, 7),
                           bits(b3, 0, 0), bits(b3, 1, 7)}) {
            f.add(v);
        }
        break;
    case 1:
        for (unsigned v : {bits(b2, 0, 4), bits(w2, 5, 9), bits(b3, 2, 3), bits(b3, 4, 4), bits(b3, 5, 6),
                           bits(b3, 7, 7), bits(r[5], 0, 5), bits(r[5], 6, 7)}) {
            f.add(v);
        }
        break;
    case 2:
        for (unsigned v : {bits(w2, 3, 15), bits(b2, 0, 0), bits(b2, 1, 1), bits(b2, 2, 2)}) f.add(v);
        break;
    case 3: {
        const unsigned w4 = gk_le16(r + 4), w6 = gk_le16(r + 6);
        // The fields are not disjoint: the last one, bits 0 to 11 of w6, covers bits also returned
        // by the three before it.
        for (unsigned v : {bits(b2, 0, 6), bits(w2, 7, 15), bits(r[4], 0, 0), bits(r[4], 1, 1), bits(r[4], 2, 2),
                           bits(r[4], 3, 4), bits(r[4], 5, 5), bits(r[4], 6, 6), bits(w4, 7, 10), bits(r[5], 3, 3),
                           bits(r[5], 4, 7), bits(w6, 6, 10), bits(r[7], 3, 7), bits(r[6], 4, 5), bits(w6, 0, 11)}) {
            f.add(v);
        }
        break;
    }
    case 4:
        // The explicit unsigned conversions give the braced list a single element type, which the
        // loop needs to deduce it.
        for (unsigned v : {w2, unsigned{r[4]}, unsigned{r[5]}, unsigned{gk_le16(r + 6)}, unsigned{gk_le16(r + 8)},
                           unsigned{gk_le16(r + 10)}, unsigned{gk_le16(r + 12)}, bits(r[14], 5, 6), unsigned{r[15]},
                           unsigned{gk_le16(r + 14)}, 0u}) {
            f.add(v);
        }
        break;
    case 5:
        for (unsigned v : {bits(b2, 0, 6), bits(b2, 7, 7), bits(b3, 0, 0), bits(b3, 1, 1), bits(b3, 2, 5),
                           bits(b3, 6, 6), bits(b3, 7, 7)}) {
            f.add(v);
        }
        break;
    case 6:
        for (unsigned v : {bits(b2, 0, 6), bits(b2, 7, 7), bits(b3, 0, 0), bits(b3, 1, 5), bits(b3, 6, 6),
                           bits(b3, 7, 7)}) {
            f.add(v);
        }
        break;
    case 7:
        for (unsigned v : {bits(w2, 0, 9), bits(b3, 2, 2), bits(b3, 3, 7)}) f.add(v);
        break;
    case 8:
        for (unsigned v : {b2, bits(b3, 0, 4), bits(b3, 5, 6), bits(b3, 7, 7)}) f.add(v);
        break;
    case 9:
        for (unsigned v : {w2, unsigned{gk_le16(r + 4)}, unsigned{gk_le16(r + 6)}}) f.add(v);
        break;
    case 10:
        for (unsigned v : {bits(b2, 0, 6), bits(b2, 7, 7), bits(b3, 0, 5), bits(b3, 6, 7)}) f.add(v);
        break;
    case 14:
        for (int i = 2; i < 8; ++i) f.add(r[i]);
        break;
    case 15:
        f.add(b2);
        f.add(b3);
        break;
    default:
        *out = VeskarV1Track02Item{};
        return 0;
    }
    return 1;
}
