/*
 * Finds which frame and image a creature shows, from tables stored under category 15 and, for
 * static frames, one under category 1. The functions that end in from_table or from_tables work on
 * plain byte tables, and the loader variants fetch those tables and pass them on. A separate pair
 * of queries takes a stored animation word, has it evaluated for a given time, and looks up the
 * resulting frame row; the record form also writes the new word back. Failures return 0, with
 * receipts that say how far the lookup got.
 */
#include "tk2/view/tk2_v1_creature_animation.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/runtime/creatures/tk2_v1_creature_positions.h"
#include "tk2/rules/tk2_v1_wmproject.h"

namespace {

// Demands at least one record and no partial one, so an empty table fails.
bool records(size_t size, size_t record) { return size >= record && size % record == 0; }

const uint8_t *item(const Tk2GdatLoader *l, int type, int item_type, int sub, uint64_t *size) {
    *size = 0;
    // With no loader the size stays 0 and the pointer null, which the callers' table checks then
    // refuse.
    if (!l) return nullptr;
    return tk2_v1_query_gdat_entry_data_ptr(l, 15, type, item_type, sub, size);
}

}  // namespace

// Follows three tables: a sequence row gives the first frame, the frame rows are scanned from
// there, and the image row is counted from the sequence's first frame. Example: first 10, start 2,
// frame 12 marked 15 and frame 13 not, gives frame 13, image row 3; view 5 wraps to 1, so
// image_sub is images[25].
int tk2_v1_creature_animation_select_from_tables(const uint8_t *seq, size_t seq_size,
                                                 const uint8_t *frames, size_t frames_size,
                                                 const uint8_t *images, size_t images_size,
                                                 int type, uint16_t key, uint16_t start,
                                                 uint16_t ai_word, int view,
                                                 Tk2DynamicFrameSelection *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Bit 0 of the AI word marks a static creature, which has no dynamic sequence.
    if ((ai_word & 1) || !seq || !frames || !images || type < 0 || type > 255 || view < 0 ||
        !records(seq_size, 4) || !records(frames_size, 4) || !records(images_size, 8))
        return 0;
    const size_t frame_count = frames_size / 4, image_count = images_size / 8;
    size_t s = 0;
    for (; s < seq_size / 4; ++s) {
        const uint16_t k = gk_le16(seq + 4 * s);
        // A 0xFFFF row matches any key and ends the search, so rows behind it are not reached. The
        // result's sequence_key is the key of the row found, which may be 0xFFFF instead of the
        // requested one.
        if (k == key || k == 0xFFFF) break;
    }
    if (s == seq_size / 4) return 0;
    const uint16_t first = gk_le16(seq + 4 * s + 2);
    // A start of 0xFFFF means the beginning of the sequence.
    const size_t from = start == 0xFFFF ? 0 : start;
    if (first >= frame_count || first + from >= frame_count) return 0;
    // Frames whose second byte is 15 are skipped. The scan is bounded by the end of the table, not
    // by the next sequence.
    size_t f = first + from;
    while (f < frame_count && frames[4 * f + 1] != 15) ++f;
    if (f == frame_count) return 0;
    const size_t j = f - first;
    if (j >= image_count) return 0;
    uint32_t check = tk2_v1_plan_fnv(seq, seq_size);
    check = tk2_v1_plan_fnv(frames, frames_size, check);
    check = tk2_v1_plan_fnv(images, images_size, check);
    // A zero check is treated as a failure, so a found selection has a nonzero one.
    if (!check) return 0;
    out->found = 1;
    out->one = 1;
    out->type = (uint8_t)type;
    out->sequence_key = gk_le16(seq + 4 * s);
    out->first_frame = first;
    out->start_frame = start;
    out->frame = (uint16_t)f;
    out->view = (uint8_t)(view & 3);
    out->image_sub = images[8 * j + (view & 3)];
    out->check = check;
    return 1;
}

int tk2_v1_creature_animation_gdat_select_dynamic_v5(const Tk2GdatLoader *l, int type,
                                                     uint16_t key, uint16_t start,
                                                     uint16_t ai_word, int view,
                                                     Tk2DynamicFrameSelection *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || type < 0 || type > 255) return 0;
    uint64_t ns = 0, nf = 0, ni = 0;
    const uint8_t *seq = item(l, type, 8, 251, &ns);
    const uint8_t *frames = item(l, type, 7, 252, &nf);
    const uint8_t *images = item(l, type, 7, 253, &ni);
    return tk2_v1_creature_animation_select_from_tables(seq, (size_t)ns, frames, (size_t)nf,
                                                        images, (size_t)ni, type, key, start,
                                                        ai_word, view, out);
}

// Here frame is a row of the whole image table, not an offset within a sequence, and view must be
// 0 to 3 rather than wrapping. Example: frame 2, view 3 reads byte 19. A stored 255 means no image
// and returns 0.
int tk2_v1_creature_animation_image_field_from_table(const uint8_t *images, size_t size,
                                                     uint16_t frame, int view, uint8_t *out_sub) {
    if (out_sub) *out_sub = 255;
    if (!out_sub || !images || view < 0 || view > 3 || size == 0 || size % 8) return 0;
    const size_t f = frame == 0xFFFF ? 0 : frame;
    if (f >= size / 8) return 0;
    *out_sub = images[8 * f + (size_t)view];
    return *out_sub != 255 ? 1 : 0;
}

int tk2_v1_creature_animation_gdat_image_field(const Tk2GdatLoader *l, int type, uint16_t frame,
                                               int view, uint8_t *out_sub) {
    if (out_sub) *out_sub = 255;
    if (type < 0 || type > 255) return 0;
    uint64_t n = 0;
    const uint8_t *images = item(l, type, 7, 253, &n);
    return tk2_v1_creature_animation_image_field_from_table(images, (size_t)n, frame, view,
                                                            out_sub);
}

// The last 88 bytes are a directory: a word that must be 84, then one start offset per selector 0
// to 41. Offsets count from the start of the table, and the 4-byte records must lie before the
// directory.
int tk2_v1_creature_static_frame_from_table(const uint8_t *table, size_t size, int selector,
                                            int variant, int32_t *out_frame) {
    if (!out_frame) return 0;
    *out_frame = -1;
    if (!table || size < 88 || selector < 0 || selector > 41 || variant < 0) return 0;
    const size_t tail = size - 88;
    if (gk_le16(table + tail) != 84) return 0;
    const size_t start = gk_le16(table + tail + 2 * (size_t)(selector + 1));
    if (start + 4 > tail) return 0;
    uint32_t count = 0;
    // Counts records up to and including the first whose second byte is below 16, stopping at the
    // directory or at 16383 records.
    for (size_t at = start; at + 4 <= tail && count < 16383; at += 4) {
        ++count;
        if (table[at + 1] < 16) break;
    }
    if (!count) return 0;
    *out_frame = variant == 0 ? (int32_t)(count | 0x9000)
                              : (int32_t)(count | (0x8000u + (uint32_t)(variant % 64) * 64u));
    return 1;
}

int tk2_v1_creature_animation_gdat_static_frame_fmtowns(const Tk2GdatLoader *l, int type,
                                                        int variant, int32_t *out_frame) {
    if (!out_frame) return 0;
    *out_frame = -1;
    // Accepts loader version 4 and no other.
    if (!l || l->version != 4 || type < 0 || type > 255) return 0;
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 6, 0, &size);
    int16_t selector = 0;
    // Word 0 is preferred, and word 5 is read when word 0 cannot be loaded. A negative selector is
    // refused by the table function.
    if (!tk2_v1_asset_load_word_value(l, 15, type, 0, &selector) &&
        !tk2_v1_asset_load_word_value(l, 15, type, 5, &selector))
        return 0;
    return tk2_v1_creature_static_frame_from_table(table, (size_t)size, selector, variant,
                                                   out_frame);
}

// The caller's word may be changed even when the result is 0, so the receipt keeps its value
// before and after. A failure with neither table_problem nor out_of_range set means bad arguments
// or an unread word.
int tk2_v1_creature_animation_gdat_query_0958(const Tk2GdatLoader *l, int type,
                                              uint16_t frame_base, uint16_t *word, uint32_t time,
                                              Tk2CreatureAnimationReceipt *out) {
    if (!out) return 0;
    *out = Tk2CreatureAnimationReceipt{};
    if (type < 0 || type > 255 || !word) return 0;
    Tk2CreatureAnimationReceipt &r = *out;
    r.type = (uint8_t)type;
    r.frame_base = frame_base;
    r.word_before = *word;
    int read = 0;
    const int offset = tk2_v1_wmproject_query_4e26(word, time, &read);
    r.word_after = *word;
    if (!read) return 0;
    r.frame_offset = (uint16_t)offset;
    uint64_t size = 0;
    const uint8_t *frames = item(l, type, 7, 252, &size);
    if (!frames || !records((size_t)size, 4)) {
        r.table_problem = 1;
        return 0;
    }
    // Added in 32 bits so that the sum does not wrap at 65536. Example: base 20 and offset 3 read
    // row 23, at byte 92.
    const uint32_t index = (uint32_t)frame_base + offset;
    if (index >= size / 4) {
        r.out_of_range = 1;
        return 0;
    }
    const uint8_t *f = frames + 4 * (size_t)index;
    r.found = 1;
    r.frame_bytes = gk_le32(f);
    r.top_bit = (uint8_t)(f[0] >> 7);
    return 1;
}

// A static creature keeps base and word in its own record, at bytes 8 and 10; any other names a
// slot in byte 5 that holds them.
int tk2_v1_creature_animation_gdat_query_0958_record(const Tk2GdatLoader *l, uint8_t *record,
                                                     size_t record_size, const Tk2AiDefinition *row,
                                                     Tk2CaiiSlot *slots, int slot_count,
                                                     uint32_t time,
                                                     Tk2CreatureAnimationRecordReceipt *out) {
    if (!out) return 0;
    *out = Tk2CreatureAnimationRecordReceipt{};
    Tk2CreatureAnimationRecordReceipt &r = *out;
    // The record needs at least 12 bytes, because the word at offset 10 takes two.
    if (!record || !row || record_size <= 11) {
        r.missing_input = 1;
        return 0;
    }
    r.static_creature = (gk_le16(row->bytes) & 1) ? 1 : 0;
    uint16_t base = 0, word = 0;
    Tk2CaiiSlot *slot = nullptr;
    if (r.static_creature) {
        r.slot = 255;
        base = gk_le16(record + 8);
        word = gk_le16(record + 10);
    } else {
        const uint8_t n = record[5];
        // 255 stands for no slot; any other number must lie within the given array.
        if (n == 255 || !slots || (int)n >= slot_count) {
            r.missing_slot = 1;
            return 0;
        }
        slot = &slots[n];
        r.slot = n;
        base = slot->anim_sequence;
        word = slot->anim_frame;
    }
    r.looked_up = 1;
    tk2_v1_creature_animation_gdat_query_0958(l, record[4], base, &word, time, &r.lookup);
    // The lookup works on a local copy, and the new word is stored after a hit, so a failed lookup
    // leaves the creature's state as it was.
    if (r.lookup.found) {
        if (slot) {
            slot->anim_frame = word;
        } else {
            gk_put_le16(record + 10, word);
        }
    }
    r.frame_base = base;
    r.animation_word = word;
    return r.lookup.found;
}
