/*
 * Chooses which animation frame a creature shows and how long it waits before its next think. A
 * command is looked up in the type's command table to get a sequence, an offset into the type's
 * table of four-byte frame entries; a walk with random skips then settles on a frame. The timing
 * step reuses the caller's cursor or runs that lookup itself, writes the outcome into the
 * creature's slot, and returns the tick of the next think. Random draws come from the caller's
 * seed and are counted, so their number and order are part of the behaviour. Result structs are
 * added to, not cleared, so they should be zeroed first.
 */
#include "tk2/runtime/tk2_v1_creature_anim.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/rules/tk2_v1_random.h"

namespace {

constexpr uint32_t kEntryWrap = 0x20000;
// Stands in when a creature has no frame under its cursor.
constexpr uint8_t kZeroFrame[4] = {0, 0, 0, 0};

// Entry numbers wrap at kEntryWrap, so 0x20001 means entry 1 at byte 4. The result is null unless
// all four bytes lie inside the table, which is how callers notice the end of the data.
const uint8_t *entry_at(const uint8_t *table, size_t size, uint32_t index) {
    const uint64_t at = (uint64_t)(index % kEntryWrap) * 4;
    return table && at + 4 <= size ? table + at : nullptr;
}

uint16_t gdat_word(const Tk2GdatLoader *l, const uint8_t *p) {
    return l->big_endian ? gk_be16(p) : gk_le16(p);
}

// Gives 0 to n - 1. With n at 0 or below no random number is used, so the seed does not move.
int random_below(uint32_t *seed, int n, int32_t *draws) {
    if (n <= 0) return 0;
    if (draws) ++*draws;
    return (int)(tk2_v1_rand(seed) % (uint32_t)n);
}

// Classes that think slowly away from the party's map while set to wander.
bool slow_away(int c) {
    return c == 0 || (c >= 2 && c <= 6) || c == 11 || (c >= 13 && c <= 19) ||
           (c >= 21 && c <= 36) || (c >= 38 && c <= 45);
}

}  // namespace

const uint8_t *tk2_v1_creature_frame_table(const Tk2GdatLoader *l, int type, size_t *size) {
    if (size) *size = 0;
    if (!l || !l->ready || type < 0 || type > 255) return nullptr;
    uint64_t n = 0;
    const uint8_t *p = tk2_v1_query_gdat_entry_data_ptr(l, 15, type, 7, 252, &n);
    // Demands room for at least one entry; on failure the size stays 0.
    if (!p || n < 4) return nullptr;
    if (size) *size = (size_t)n;
    return p;
}

// Moves from frame f of the sequence starting at entry s to the next one shown; f of 0xFFFF starts
// at frame 0. Returns -1 past the table, otherwise 0 or 1, and writes the frame and cursor only on
// success.
int tk2_v1_anim_4fcc_walk(const uint8_t *table, size_t size, uint32_t s, uint32_t *seed, uint16_t f,
                          uint16_t *out_frame, const uint8_t **cursor, Tk2AnimResult *result,
                          int32_t *draws) {
    auto beyond = [&]() {
        if (result) result->out_of_range = 1;
        return -1;
    };
    uint32_t g = 0;
    if (f != 0xFFFF) {
        const uint8_t *e = entry_at(table, size, s + f);
        if (!e) return beyond();
        // A high nibble of zero in byte 1 means there is no onward step, so the creature stays on
        // this frame and no random number is drawn.
        if (e[1] <= 15) {
            if (out_frame) *out_frame = f;
            if (cursor) *cursor = e;
            return 0;
        }
        // The high nibble is the distance to the next candidate: with s = 10, f = 2 and byte 1 =
        // 0x2F, g becomes 4 and entry 14 is tried next.
        g = (uint32_t)f + (e[1] >> 4);
    }
    // Each pass moves one frame on; a table that wraps back on itself ends
    // as out of range.
    for (uint32_t steps = 0;; ++steps) {
        if (steps > kEntryWrap) return beyond();
        const uint8_t *e = entry_at(table, size, s + g);
        if (!e) return beyond();
        int answer = -2;
        if (e[1] < 16) {
            answer = 0;
        } else if ((e[1] & 15) != 15) {
            if (draws) ++*draws;
            // The low nibble is the chance of keeping this candidate. With 3, draws of 0 to 3 keep
            // it and 4 to 15 move on one frame; 15 would always keep it, so that case skips the
            // draw.
            if ((int)(e[1] & 15) < (int)(tk2_v1_rand(seed) & 15)) {
                ++g;
                continue;
            }
        }
        // Answers 1 when byte 3 carries timing, either a base delay in the high nibble or a random
        // range in bits 2 and 3.
        if (answer == -2) answer = (e[3] > 15 || (e[3] & 0x0C)) ? 1 : 0;
        if (out_frame) *out_frame = (uint16_t)g;
        if (cursor) *cursor = e;
        return answer;
    }
}

int tk2_v1_creature_anim_4fcc(const Tk2GdatLoader *l, uint32_t *seed, int type, uint16_t sequence,
                              uint16_t *frame_word, const uint8_t **cursor, Tk2AnimResult *result) {
    size_t size = 0;
    const uint8_t *table = tk2_v1_creature_frame_table(l, type, &size);
    if (!table || !frame_word) {
        if (result) result->no_frame_table = 1;
        return -1;
    }
    int32_t draws = 0;
    // The frame word is both the starting point and the output. It keeps its old value if the walk
    // leaves the table.
    const int answer = tk2_v1_anim_4fcc_walk(table, size, sequence, seed, *frame_word, frame_word,
                                             cursor, result, &draws);
    if (result) result->draws += draws;
    return answer;
}

// Maps a command to a sequence and its opening frame. Returns -1 on failure; a type without a
// command table gives 0 with valid set and leaves sequence, frame and cursor untouched.
int tk2_v1_creature_get_animation_frame_with_ai_spec(const Tk2GdatLoader *l, uint32_t *seed,
                                                     const Tk2AiDefinition *row, int type,
                                                     int command, uint16_t *out_sequence,
                                                     uint16_t *out_frame, const uint8_t **cursor,
                                                     uint16_t start_tag, Tk2AnimResult *result) {
    Tk2AnimResult scratch{};
    Tk2AnimResult &r = result ? *result : scratch;
    if (!l || !l->ready || type < 0 || type > 255 || !out_sequence || !out_frame) return -1;
    uint64_t csize = 0;
    const uint8_t *commands = tk2_v1_query_gdat_entry_data_ptr(l, 15, type, 8, 251, &csize);
    if (!commands || csize < 4) {
        r.no_command_table = 1;
        r.valid = 1;
        return 0;
    }
    int found = -1;
    for (uint64_t at = 0; at + 4 <= csize; at += 4) {
        const uint16_t key = gdat_word(l, commands + at);
        // The table holds pairs of key and sequence, and key 0xFFFF matches any command, so it
        // acts as the default and ends the search. With (3, 20) then (0xFFFF, 0), command 3 gives
        // 20 and command 9 gives 0.
        if (key == 0xFFFF || key == (uint16_t)command) {
            found = (int)gdat_word(l, commands + at + 2);
            break;
        }
    }
    if (found < 0) {
        r.no_entry = 1;
        return -1;
    }
    size_t fsize = 0;
    const uint8_t *frames = tk2_v1_creature_frame_table(l, type, &fsize);
    if (!frames) {
        r.no_frame_table = 1;
        return -1;
    }
    if (!row) {
        r.no_ai_row = 1;
        return -1;
    }
    *out_sequence = (uint16_t)found;
    if (gk_le16(row->bytes) & 1) {
        // A static creature keeps its frame count in the frame word.
        uint32_t h = 0;
        for (;;) {
            const uint8_t *e = entry_at(frames, fsize, (uint32_t)found + h);
            if (!e || h >= kEntryWrap) {
                r.out_of_range = 1;
                return -1;
            }
            ++h;
            // The closing entry is included in the count. Without a tag the word is 0x9000 plus a
            // 12-bit count; otherwise it is 0x8000, six bits of tag, then six bits of count. Five
            // frames give 0x9005 with tag 0 and 0x80C5 with tag 3. The cursor is not written on
            // this path.
            if (e[1] <= 15) break;
        }
        *out_frame = start_tag == 0 ? (uint16_t)((h & 0xFFF) | 0x9000)
                                    : (uint16_t)((h & 0x3F) | (start_tag & 0x3F) << 6 | 0x8000);
        r.valid = 1;
        return 1;
    }
    *out_frame = 0xFFFF;
    int32_t draws = 0;
    // Starts the sequence afresh. If the walk fails, the caller is left with the new sequence and
    // a frame word of 0xFFFF.
    const int answer = tk2_v1_anim_4fcc_walk(frames, fsize, (uint32_t)found, seed, 0xFFFF,
                                             out_frame, cursor, &r, &draws);
    r.draws += draws;
    if (answer >= 0) r.valid = 1;
    return answer;
}

int tk2_v1_creature_get_animation_frame(const Tk2GdatLoader *l, uint32_t *seed, int type,
                                        int command, uint16_t *out_sequence, uint16_t *out_frame,
                                        const uint8_t **cursor, uint16_t start_tag,
                                        Tk2AnimResult *result) {
    return tk2_v1_creature_get_animation_frame_with_ai_spec(l, seed, tk2_v1_creature_ai_spec(type),
                                                            type, command, out_sequence, out_frame,
                                                            cursor, start_tag, result);
}

// Returns the absolute tick of the next think, or 0 when refused; result->valid confirms success.
// The rule field must be 0 on entry, because the later delay rules run only while it is still 0.
uint32_t tk2_v1_creature_something_1c9a_0a48_with_ai_spec(
    Tk2Dungeon *d, Tk2CaiiSlots *s, const Tk2GdatLoader *l, const Tk2AiDefinition *row,
    uint32_t *seed, uint16_t link, uint16_t *sequence, uint16_t *frame, const uint8_t **cursor,
    const Tk2ThinkTiming *t, Tk2AnimResult *result) {
    Tk2AnimResult scratch{};
    Tk2AnimResult &r = result ? *result : scratch;
    if (!d || !s || !sequence || !frame || !cursor || !t) return 0;
    int db = -1, size = 0;
    uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, link, &db, nullptr, &size);
    // Only records from database 4 qualify, and 255 in byte 5 means that the creature has no slot.
    Tk2CaiiSlot *slot =
        rec && db == 4 && size >= 16 && rec[5] != 255 ? tk2_v1_caii_slot(s, rec[5]) : nullptr;
    if (!slot) {
        r.no_slot = 1;
        return 0;
    }
    if (!row) {
        r.no_ai_row = 1;
        return 0;
    }
    if (!seed) {
        r.no_seed = 1;
        return 0;
    }
    const uint16_t ai_flags = gk_le16(row->bytes);
    const uint8_t *e = *cursor;
    if (!e) {
        // Static creatures carry a tag at offset 12 of their record, which the lookup packs into
        // the frame word.
        const uint16_t tag = (ai_flags & 1) ? tk2_v1_dungeon_read_record_u16(d, rec + 12) : 0;
        const uint8_t *found = nullptr;
        // A separate result keeps the lookup's flags out of the caller's; only its draw count is
        // carried over.
        Tk2AnimResult inner{};
        if (tk2_v1_creature_get_animation_frame_with_ai_spec(
                l, seed, row, rec[4], slot->command, sequence, frame, &found, tag, &inner) >= 0)
            e = found;
        r.draws += inner.draws;
    }
    const bool zero = e == nullptr;
    if (zero) {
        e = kZeroFrame;
        r.zero_frame = 1;
    }
    const uint8_t n = e[3];
    uint8_t state = slot->anim_state;
    // Bit 0 of byte 3 asks for a new random position offset, held as two signed 3-bit fields in
    // bits 0 to 5. Commands 35 to 37 keep the offset they had.
    if ((n & 1) && (slot->command < 35 || slot->command > 37)) {
        // Row byte 9 holds the two ranges. For 0x0B they are 3 and 2: a first draw of 2 made
        // negative is stored as 6, a second draw of 1 left positive is stored as 1 << 3, and
        // together they give 14.
        const int rx = row->bytes[9] & 3, ry = (row->bytes[9] >> 2) & 3;
        state &= (uint8_t)~0x3F;
        if (rx) {
            const int v = random_below(seed, rx, &r.draws);
            // The sign is drawn even when the size came out as 0, so a nonzero range always costs
            // two draws.
            ++r.draws;
            const bool neg = tk2_v1_rand(seed) & 1;
            state |= (uint8_t)((neg ? -v : v) & 7);
        }
        if (ry) {
            const int v = random_below(seed, ry, &r.draws);
            ++r.draws;
            const bool neg = tk2_v1_rand(seed) & 1;
            state |= (uint8_t)(((neg ? -v : v) & 7) << 3);
        }
    }
    // Redraws bit 6 alone; the offset and bit 7 are kept.
    if (n & 2) {
        ++r.draws;
        state = (uint8_t)((state & ~0x40) | ((tk2_v1_rand(seed) & 1) << 6));
    }
    // The slot is updated before the delay is known, so the refusal for a bad class further down
    // still leaves the new animation in place.
    slot->anim_state = state;
    slot->anim_sequence = *sequence;
    slot->anim_frame = *frame;
    const uint16_t flags = tk2_v1_dungeon_read_record_u16(d, rec + 10);
    uint32_t delay = 0;
    if (flags & 0x40) {
        delay = n > 15 ? 1 : 0;
        r.rule = 7;
    } else {
        const int range = (n >> 2) & 3;
        // The high nibble is the base delay, and bits 2 and 3 bound a random extra. For byte 3 =
        // 0x5A the base is 5 and the range 2, so q is 5 or 6.
        const uint32_t q = (uint32_t)(n >> 4) + (uint32_t)random_below(seed, range, &r.draws);
        const bool same = t->map_a == t->map_b;
        if (t->postpone && slot->command == 19 && !(ai_flags & 0x1000)) {
            delay = 3 * q;
            r.rule = 1;
        } else {
            if (!same) {
                // The class is checked only when the two maps differ, since the slow rule below is
                // its sole use.
                if (t->creature_class < 0 || t->creature_class > 46) {
                    r.class_out_of_range = 1;
                    return 0;
                }
                if (slow_away(t->creature_class) && (flags & 0x8000) && !(flags & 2)) {
                    ++r.draws;
                    delay = 4 * q + (tk2_v1_rand(seed) & 1);
                    r.rule = 2;
                }
            }
            if (r.rule == 0) {
                // The order matters here: sleeping overrides the remaining rules, doubling the
                // delay on the same map and quadrupling it elsewhere.
                if (t->sleeping) {
                    delay = same ? q * 2 : q * 4;
                    r.rule = 3;
                } else if (!(flags & 8)) {
                    delay = q;
                    r.rule = 4;
                } else if ((flags & 0x4000) && q <= 2) {
                    // Short delays are kept between 1 and 2, so q of 0 still waits one tick.
                    delay = q < 2 ? 1 : 2;
                    r.rule = 5;
                } else {
                    // Cuts the delay to three quarters, rounded down, with a floor of 1: q = 4
                    // gives 3, q = 3 gives 2, and q = 2 falls under the 200 test and gives 1.
                    delay = q * 75 >= 200 ? q * 75 / 100 : 1;
                    r.rule = 6;
                }
            }
        }
    }
    *cursor = zero ? nullptr : e;
    r.delay = delay;
    r.valid = 1;
    return t->tick + delay;
}

uint32_t tk2_v1_creature_something_1c9a_0a48(Tk2Dungeon *d, Tk2CaiiSlots *s, const Tk2GdatLoader *l,
                                             uint32_t *seed, uint16_t link, uint16_t *sequence,
                                             uint16_t *frame, const uint8_t **cursor,
                                             const Tk2ThinkTiming *t, Tk2AnimResult *result) {
    // The record is fetched here only to find the type in byte 4, and from it the AI row. A
    // missing record passes a null row, which the call below reports as no_slot because it tests
    // the slot first.
    const uint8_t *rec =
        d ? tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr) : nullptr;
    return tk2_v1_creature_something_1c9a_0a48_with_ai_spec(
        d, s, l, rec ? tk2_v1_creature_ai_spec(rec[4]) : nullptr, seed, link, sequence, frame,
        cursor, t, result);
}

void tk2_v1_anim_frame_resolve_receipt_init(Tk2AnimFrameResolveReceipt *r) {
    if (r) std::memset(r, 0, sizeof *r);
}

// Advances by the fixed step in an entry's byte 2 and draws no random numbers. Returns 2 when the
// frame holds still, 1 when the frame reached has an onward step in byte 1, 0 when it has none,
// and -1 on failure.
int tk2_v1_creature_animation_frame_resolve(const Tk2GdatLoader *l, int type, uint16_t sequence,
                                            uint16_t *frame_word, const uint8_t **cursor,
                                            Tk2AnimFrameResolveReceipt *receipt) {
    Tk2AnimFrameResolveReceipt r{};
    // Exits go through here so that the receipt is filled on failure too.
    auto finish = [&](int answer) {
        r.answer = answer;
        r.valid = answer >= 0;
        if (receipt) *receipt = r;
        return answer;
    };
    size_t size = 0;
    const uint8_t *table = tk2_v1_creature_frame_table(l, type, &size);
    if (!table || !frame_word) return finish(-1);
    r.sequence = sequence;
    r.frame_before = *frame_word;
    uint32_t f = *frame_word;
    int answer = -1;
    if (f == 0xFFFF) {
        f = 0;
    } else {
        const uint8_t *e = entry_at(table, size, sequence + f);
        if (!e) return finish(-1);
        // The low six bits are the step. With sequence 10, frame 1 and a step of 2, the frame
        // becomes 3 and entry 13 is read; a step of 0 leaves the frame word as it was.
        if ((e[2] & 0x3F) == 0) {
            answer = 2;
        } else {
            f += e[2] & 0x3F;
        }
    }
    const uint8_t *e = entry_at(table, size, sequence + f);
    if (!e) return finish(-1);
    if (answer != 2) answer = e[1] > 15 ? 1 : 0;
    *frame_word = (uint16_t)f;
    if (cursor) *cursor = e;
    r.frame_after = (uint16_t)f;
    r.entry = (int32_t)((sequence + f) % kEntryWrap);
    std::memcpy(r.bytes, e, 4);
    return finish(answer);
}

// Counts from start through the first entry whose byte 1 is below 16, that one included: 0x1F,
// 0x1F, 0x05 gives 3. A start outside the table gives 0.
int tk2_v1_creature_count_animation_frames(const uint8_t *table, size_t size, uint32_t start) {
    if (!entry_at(table, size, start)) return 0;
    int n = 1;
    for (uint32_t i = start;; ++i) {
        const uint8_t *e = entry_at(table, size, i);
        // Indexes wrap in entry_at, so the distance test is what ends the loop if a full-sized
        // table has no closing entry.
        if (!e || e[1] < 16 || i - start >= kEntryWrap) break;
        ++n;
    }
    return n;
}
