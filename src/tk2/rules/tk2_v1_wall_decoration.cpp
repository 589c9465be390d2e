/*
 * Walks a linked list of records and answers which decoration, and which frame of it, belongs on
 * one wall side. A link carries its own cell and database number, so the walk can filter by side
 * before it decodes a record, which comes from the pools when they hold it and from the dungeon
 * otherwise. The first match in list order wins. All exits pass through one closure that copies
 * the result out, and the failed field there separates a lookup that could not be completed from a
 * side with nothing on it.
 */
#include "tk2/rules/tk2_v1_wall_decoration.h"

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

constexpr int kWalkLimit = 32;

struct Record {
    const uint8_t *bytes = nullptr;
    int size = 0;
    const Tk2RecordPoolSet *pools = nullptr;
    const Tk2Dungeon *dungeon = nullptr;
    // Picks the reader by where the record was found. The index counts 16-bit words, so a caller
    // has to know that size covers 2 * i + 2 bytes before asking.
    uint16_t word(int i) const {
        return pools ? tk2_v1_record_pool_read_word(pools, bytes + 2 * i)
                     : tk2_v1_dungeon_read_record_u16(dungeon, bytes + 2 * i);
    }
};

// Tries the pools first and falls back to the dungeon when they give no address. pools is set only
// on the first path, and that is what steers word() to the matching reader. The caller tests bytes
// for null.
Record record_of(const Tk2Dungeon *d, const Tk2RecordPoolSet *pools, int link) {
    Record r;
    r.dungeon = d;
    const int db = (link >> 10) & 15;
    if (pools && (r.bytes = tk2_v1_record_pool_address(pools, link)) != nullptr) {
        r.pools = pools;
        r.size = tk2_v1_record_pool_record_size(db);
        return r;
    }
    int database = 0, index = 0;
    r.bytes = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &database, &index, &r.size);
    return r;
}

bool animated_frame(const Tk2GdatLoader *l, int decoration, uint32_t time, uint32_t offset, int *frame) {
    Tk2AnimFrameReceipt a{};
    // The return code and the found field must both agree; on failure *frame is left as it was.
    if (!l || tk2_v1_query_ornate_anim_frame_receipt(l, 9, decoration, time, offset, &a) != 1 || !a.found)
        return false;
    *frame = a.frame;
    return true;
}

}  // namespace

int tk2_v1_wmproject_query_0cee_1a46_ext_impl(const Tk2Dungeon *d, const Tk2RecordPoolSet *pools, int first,
                                              int rotation, int side, uint32_t time, const uint8_t *table,
                                              int table_length, const Tk2GdatLoader *loader, uint16_t *summary,
                                              int *out_decoration, int *out_frame_plus_one,
                                              Tk2WallDecorationResult *out) {
    Tk2WallDecorationResult r{};
    r.decoration = r.frame_plus_one = -1;
    if (out_decoration) *out_decoration = -1;
    if (out_frame_plus_one) *out_frame_plus_one = -1;
    auto finish = [&](int answer) {
        r.found = answer;
        if (answer) {
            if (out_decoration) *out_decoration = r.decoration;
            if (out_frame_plus_one) *out_frame_plus_one = r.frame_plus_one;
        }
        if (out) *out = r;
        return answer;
    };
    // The summary word holds the frame from bit 10 up and the decoration below: frame 2 of
    // decoration 5 is stored as 2053. Six bits of frame fit there, while frame_plus_one carries
    // the whole number.
    auto found = [&](int decoration, int frame, int link) {
        r.decoration = decoration;
        r.frame_plus_one = frame + 1;
        r.link = (uint16_t)link;
        if (summary && side >= 0 && side <= 3) summary[side + 3] = (uint16_t)(frame << 10 | decoration);
        return finish(1);
    };
    if (!d || !d->image) return finish(0);
    bool settled[4] = {};
    int link = first;
    // The cap also ends a list that links back on itself. A match returns before the increment, so
    // records counts the ones passed before it.
    for (; link >= 0 && link < 0xFFFE && r.records < kWalkLimit; ++r.records) {
        const Record rec = record_of(d, pools, link);
        const int db = (link >> 10) & 15, cell = link >> 14;
        if (!rec.bytes || rec.size < 2 || db >= 4) break;
        // Masking with 3 wraps a negative difference: cell 0 at rotation 1 gives -1, which is side
        // 3. For a given side and rotation exactly one cell qualifies.
        const bool on_side = ((cell - rotation) & 3) == (side & 3);
        if (on_side && !settled[cell] && db == 2 && rec.size >= 4) {
            const uint16_t w = rec.word(1);
            // Bit 0 is the animation flag, bits 1 and 2 must read 1, bits 3 to 10 are the
            // decoration and the rest is the kind: 0x082A is kind 1 with decoration 5.
            if (((w >> 1) & 3) == 1) {
                const int decoration = (w >> 3) & 0xFF, kind = w >> 11, animated_bit = w & 1;
                if (kind == 14) {
                    if (summary) {
                        summary[side + 3] = 0;
                        if (side == 2) summary[7] = animated_bit ? (uint16_t)link : 0xFFFF;
                    }
                    // Because one cell alone can match, settling it means that no later record is
                    // considered and the query ends with 0.
                    settled[cell] = true;
                } else {
                    const bool optional = kind == 4 || kind == 5 || kind == 7 || kind == 8 || kind == 13;
                    if (kind == 1 || kind == 2 || (optional && animated_bit)) {
                        int frame = 0;
                        // failed has to be set before finish copies r out, or the caller would not
                        // see it.
                        if (!animated_frame(loader, decoration, time, 0, &frame)) return r.failed = 1, finish(0);
                        return found(decoration, frame, link);
                    }
                    if (kind == 0 || kind == 3 || kind == 6 || optional) return found(decoration, 0, link);
                }
            }
        } else if (on_side && !settled[cell] && db == 3 && rec.size >= 8) {
            const uint16_t type_word = rec.word(1), flags = rec.word(2);
            const int slot = flags >> 12;
            if (slot >= 1) {
                if (!table) return r.failed = 1, finish(0);
                // Slots count from 1. A slot past the table, or an entry of 255, shows nothing and
                // lets the walk go on to the next record.
                if (slot <= table_length && table[slot - 1] != 255) {
                    const int decoration = table[slot - 1], type = type_word & 0x7F, value = type_word >> 7;
                    const bool bit2 = (flags & 4) != 0, bit0 = (flags & 1) != 0;
                    int frame = 0;
                    bool animate = false;
                    uint32_t at = time, offset = 0;
                    switch (type) {
                    case 23:
                    case 26: animate = bit2; break;
                    case 24:
                    case 74: frame = bit2 != bit0 ? 1 : 0; break;
                    case 27:
                        if (bit2 == bit0)
                            animate = true;
                        else
                            frame = bit0;
                        break;
                    case 44:
                        animate = bit0;
                        offset = (uint32_t)value;
                        break;
                    case 50:
                        animate = bit0;
                        // The stored value replaces the clock, so the animation is asked for one
                        // fixed moment and the frame does not change with time.
                        at = (uint32_t)value;
                        break;
                    case 63:
                        if (summary && side == 2) summary[7] = (uint16_t)link;
                        break;
                    case 65: frame = value; break;
                    case 70: frame = bit0; break;
                    case 126:
                        animate = bit2;
                        if (bit2 && summary && side == 2) summary[7] = (uint16_t)value;
                        break;
                    default: break;
                    }
                    if (animate && !animated_frame(loader, decoration, at, offset, &frame))
                        return r.failed = 1, finish(0);
                    return found(decoration, frame, link);
                }
            }
        }
        const uint16_t next = rec.word(0);
        // Both 0xFFFE and 0xFFFF end the list.
        link = next >= 0xFFFE ? -1 : next;
    }
    return finish(0);
}
