/*
 * Sorts raw creature, command and animation data into small numeric reports, mostly without
 * changing the input. A typical function tests its input, picks a branch and writes the branch
 * code and the values behind it into a report; 1 means classified, 0 with a cleared report means
 * that the input could not be judged. Lookups that need game state go through callbacks with a
 * user pointer, and many of these may be null. The exceptions at the top edit a cache, a priority
 * list and a table in place. Functions share no state except through what the caller passes in.
 */
#include "tk2/unwired/tk2_unwired_creature_classifiers.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"

namespace {

// Zeroes the whole echo before setting it, so the missing mark of an earlier call cannot survive.
// A null echo is allowed.
void echo(Tk2CreatureEcho *r, int32_t a, int32_t b) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->ran = 1;
    r->values[0] = a;
    r->values[1] = b;
}

// A report left from an earlier call must not read as classified.
int clear(Tk2BranchReport *report) {
    if (report) std::memset(report, 0, sizeof *report);
    return 0;
}

// Clears the report and sets the classified flag; false when there is none.
bool start(Tk2BranchReport *report) {
    if (!report) return false;
    std::memset(report, 0, sizeof *report);
    report->classified = 1;
    return true;
}

}  // namespace

int tk2_v1_wmproject_14cd_10d2(Tk2XactCache *cache, int32_t *reset, uint32_t key, uint8_t tag,
                               int32_t *index, Tk2CreatureEcho *result) {
    // The index is -1 until a slot is found. Callers need it, since a return of 0 can mean slot 0,
    // a full cache or no cache at all.
    if (index) *index = -1;
    if (!cache) {
        if (result) {
            std::memset(result, 0, sizeof *result);
            result->missing = 1;
        }
        return 0;
    }
    // The reset request works once: the cache is wiped and the request is cleared, so the next
    // call keeps its entries.
    if (reset && *reset) {
        std::memset(cache, 0, sizeof *cache);
        *reset = 0;
    }
    // All four slots are searched for a match before a free one is claimed; otherwise a gap in
    // front of an existing entry would lead to a duplicate. Key and tag must both agree.
    for (int i = 0; i < 4; ++i) {
        const Tk2XactCache::Entry &e = cache->entries[i];
        if (e.key != 0 && e.key == key && e.tag == tag) {
            if (index) *index = i;
            echo(result, i, 0);
            return i;
        }
    }
    for (int i = 0; i < 4; ++i) {
        Tk2XactCache::Entry &e = cache->entries[i];
        // Key 0 marks a free slot. A claimed slot starts with count 0, and the second echo value
        // is 1 to tell a new entry from a found one.
        if (e.key == 0) {
            e.key = key;
            e.tag = tag;
            e.count = 0;
            if (index) *index = i;
            echo(result, i, 1);
            return i;
        }
    }
    echo(result, -1, 0);
    return 0;
}

int tk2_v1_wmproject_14cd_0f3c(Tk2PriorityEntry list[TK2_PRIORITY_LIST_MAX], int32_t *count,
                               int32_t limit, const Tk2PriorityCandidate *c,
                               Tk2CreatureEcho *result) {
    if (!list || !count || !c) {
        if (result) {
            std::memset(result, 0, sizeof *result);
            result->missing = 1;
        }
        return 0;
    }
    const int n = *count;
    // The caller's limit and the array size both bound the list, so a limit that is too large
    // cannot cause a write past the end. A full list is left unchanged.
    if (n < 0 || n >= limit || n >= TK2_PRIORITY_LIST_MAX) {
        echo(result, 0, 0);
        return 0;
    }
    int byte = c->byte, bonus = c->bonus;
    // On another map than the party's, a creature's wish counts a quarter.
    if (c->map != c->party_map && byte > 0 && !(c->flags[0] & 0x40)) {
        // Only the low six bits are quartered: 70 becomes 6 and then 1, and a bonus of 10 becomes
        // 2. A byte of 0 or less, or flag 0x40, keeps the full values.
        byte = (byte & 63) / 4;
        bonus /= 4;
    }
    const int priority = byte + bonus;
    // A negative sum is echoed but not stored; a priority of 0 is still accepted.
    if (priority < 0) {
        echo(result, priority, 0);
        return 0;
    }
    Tk2PriorityEntry &e = list[n];
    // The stored field is one signed byte, so a sum such as 150 is held at 127 and does not turn
    // negative. The echo below reports the unclamped sum.
    e.priority = (int8_t)std::min(priority, 127);
    std::memcpy(e.id, c->id, sizeof e.id);
    // The mask removes flags from the stored copy alone; the test for 0x40 above used the
    // candidate's unmasked flags.
    e.flags[0] = (uint8_t)(c->flags[0] & c->flag_mask);
    e.flags[1] = (uint8_t)(c->flags[1] & c->flag_mask);
    std::memcpy(e.words, c->words, sizeof e.words);
    std::memcpy(e.payload, c->payload, sizeof e.payload);
    *count = n + 1;
    echo(result, priority, 1);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_classify(int n, Tk2BranchReport *report) {
    // The report is filled for numbers outside the range too, and the return value tells whether n
    // is valid. 63 to 98 give offsets 0 to 35.
    const int valid = n >= 63 && n <= 98;
    if (start(report)) {
        report->values[0] = n;
        report->values[1] = n - 63;
        report->values[2] = 254;
    }
    return valid;
}

int tk2_v1_wmproject_2c1d_09d9_compute(const uint16_t *words, int count, int limit,
                                       Tk2BranchReport *report) {
    // A null word list is fine when there is nothing to read from it.
    if (!report || (!words && count > 0 && limit > 0)) return clear(report);
    // Negative counts or limits become 0, which leaves a sum of 0 and a scale of 1.
    const int n = std::max(0, std::min(count, limit));
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) sum += words[i];
    int scale = 1;
    // The scale is one more than the number of halvings needed to get below 512. A sum of 2000
    // goes to 1000 and 500 and gives 3; 511 gives 1 and 512 gives 2.
    for (uint32_t s = sum; s >= 512; s >>= 1) ++scale;
    start(report);
    report->values[0] = n;
    report->values[1] = (int32_t)sum;
    report->values[2] = scale;
    return 1;
}

int tk2_v1_wmproject_0457_classify(uint8_t *table, int32_t *count, int bound,
                                   const Tk2ExpiryOps *ops, void *user, Tk2BranchReport *report) {
    if (!report || !count || *count < 0 || (!table && *count > 0)) return clear(report);
    const int n = *count;
    // The table has rows of 22 bytes with a signed value in the first. This pass lowers positive
    // values; the next one drops the rows that are negative, whether they became so here or came
    // in that way.
    for (int i = 0; i < n; ++i) {
        uint8_t &b0 = table[i * 22];
        const int v = (int8_t)b0;
        if (v <= 0) continue;
        // Without a hook the value is halved and held to bound - 2. 10 with bound 4 gives 2, while
        // bound 1 gives -1, which marks the row for removal. A value of 1 with a larger bound ends
        // at 0 and stays in the table.
        b0 = (uint8_t)(ops && ops->lower ? ops->lower(user, v, bound) : std::min(v / 2, bound - 2));
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (table[i * 22] & 0x80) continue;
        // Kept rows slide down in their old order. The target index is below the source index, so
        // no row is overwritten before it has been read.
        if (kept != i) {
            if (ops && ops->move) ops->move(user, table + kept * 22, table + i * 22);
            else std::memmove(table + kept * 22, table + i * 22, 22);
        }
        ++kept;
    }
    *count = kept;
    // The report holds the count before, the number dropped and the number kept.
    start(report);
    report->values[0] = n;
    report->values[1] = n - kept;
    report->values[2] = kept;
    return 1;
}

int tk2_v1_wmproject_08f5_classify(int c, int b, int a, const uint8_t *rows, int row_count,
                                   Tk2BranchReport *report) {
    const int row = c + b;
    if (!report || !rows || row < 0 || row >= row_count) return clear(report);
    // Rows are 7 bytes long. An a of -2 takes the code from byte 1, any other value takes it from
    // byte 2.
    const int t = rows[row * 7 + (a != -2 ? 2 : 1)];
    int branch = TK2_NEXT_STEP_MOVE, next = -1, step = 0;
    // Codes 248 to 251 are relative to b: with b 4 they give 6, 4, 5 and 3. 253 and 254 end with
    // next at -1. Every other code, 252 and 255 included, is itself the next position.
    switch (t) {
    case 253:
    case 254: branch = TK2_NEXT_STEP_END; break;
    case 248: next = b + 2, step = 1; break;
    case 249: next = b, step = 0; break;
    case 250: next = b + 1, step = -1; break;
    case 251: next = b - 1, step = 1; break;
    default:
        branch = TK2_NEXT_STEP_JUMP;
        next = t;
        // A jump to the current position reports step 0.
        step = t != b ? 1 : 0;
        break;
    }
    start(report);
    report->values[0] = t;
    report->values[1] = branch;
    report->values[2] = next;
    report->values[3] = step;
    return 1;
}

int tk2_v1_wmproject_0067_classify(const Tk2CommandSelectInput *in, void *user,
                                   Tk2BranchReport *report) {
    if (!report || !in || (!in->entries && in->entry_count > 0)) return clear(report);
    // Without a hook the answer is 0, which fails the bit tests below but passes the remainder
    // test.
    const int t = in->answer ? in->answer(user) : 0;
    const uint16_t r = in->command;
    uint16_t u;
    // Equal a and b clear the top bit. Otherwise the command stays whole if the answer has a
    // wanted bit; if not, its two top bits become 10, so 0x4005 turns into 0x8005.
    if (in->a == in->b) {
        u = (uint16_t)(r & 0x7FFF);
    } else {
        const int wanted = in->byte18 == -1 ? 48 : 112;
        u = (t & wanted) ? r : (uint16_t)((r & 0x3FFF) | 0x8000);
    }
    if (in->third) {
        // The divisor runs from 16 for a high nibble of 0 down to 1 for 15, so it cannot be zero.
        // A byte of 0xC0 gives 4, and an answer of 8 then clears bit 5 of the command.
        const int v = 16 - ((*in->third >> 4) & 15);
        if (t % v == 0) u = (uint16_t)(u & ~0x20);
    }
    int sound = 2;
    if (in->data && in->data_index >= 0) {
        const uint8_t *d = in->data + in->data_index * 4;
        // Bit 2 of the second data byte replaces bit 13 of the command, whatever stood there.
        u = (uint16_t)((u & ~0x2000) | ((d[1] >> 2) & 1) << 13);
        // Bit 1 of the first byte picks sound 2; otherwise the low bits of c give 2, 6, 10 or 14.
        sound = d[0] & 2 ? 2 : (in->c & 3) * 4 + 2;
    }
    if (in->sound) in->sound(user, sound);
    // Finds the entry that fits the command best in one pass. An accepted special entry or an
    // exact match ends the search at once, while the weaker fits are remembered by their first
    // position.
    int chosen = -1, how = 0, all_bits = -1, sharing = -1, last = -1;
    for (int i = 0; i < in->entry_count; ++i) {
        const uint16_t mask = (uint16_t)(in->entries[i * 6] | in->entries[i * 6 + 1] << 8);
        // A zero mask ends the list and is not itself a candidate for the last entry.
        if (mask == 0) break;
        last = i;
        // With both top bits set, the other 14 bits are a key for the special hook. A refused
        // special entry skips the mask tests but still counts as the last entry seen.
        if (mask >= 0xC000) {
            if (in->special && in->special(user, mask & 0x3FFF)) {
                chosen = i, how = TK2_COMMAND_SPECIAL;
                break;
            }
            continue;
        }
        if (mask == u) {
            chosen = i, how = TK2_COMMAND_EXACT;
            break;
        }
        // Every bit of the mask is present in the command here, while the next test asks for just
        // one common bit. For command 7, mask 5 passes the first and mask 12 passes the second.
        if (all_bits < 0 && (mask & ~u) == 0) all_bits = i;
        if (sharing < 0 && (mask & u) != 0) sharing = i;
    }
    if (chosen < 0) {
        // A full fit wins over a shared bit even when it stands later in the list. If neither
        // exists, the last entry is taken, which is -1 for an empty list.
        if (all_bits >= 0) chosen = all_bits, how = TK2_COMMAND_ALL_BITS;
        else if (sharing >= 0) chosen = sharing, how = TK2_COMMAND_SHARING;
        else chosen = last, how = TK2_COMMAND_LAST;
    }
    start(report);
    report->values[0] = chosen;
    report->values[1] = chosen != in->current_index;
    report->values[2] = u;
    report->values[3] = how;
    report->values[4] = sound;
    return 1;
}

int tk2_v1_wmproject_ai_13e4_0806_classify(int a, uint16_t b, int c, int e,
                                           int (*answer)(void *user, int a, int c),
                                           void (*release)(void *user, int a), void *user,
                                           Tk2BranchReport *report) {
    if (!start(report)) return 0;
    // A word from 0x8000 to 0x9FFF with one of bits 1 to 5 set is reported as it is, without
    // asking for an answer.
    if ((b >> 13) == 4 && (b & 0x3E) != 0) {
        report->values[0] = TK2_AI_WORD_FIXED;
        report->values[1] = b;
        return 1;
    }
    const int g = answer ? answer(user, a, c) : 0;
    const int h = e + (b & 0xFC0);
    const int m = g | (b & 0xFC0);
    // Release happens when the count does not fall on a multiple of the answer. An answer of 0
    // releases for a nonzero count, and -1 does not release. Testing for 0 first also protects the
    // remainder.
    const bool release_now = (g == 0 && h != 0) || (g != 0 && g != -1 && h % g != 0);
    if (release_now && release) release(user, a);
    report->values[0] = release_now ? TK2_AI_WORD_RELEASE : TK2_AI_WORD_DUE;
    // With b 0x8040 and e 6 the count is 70. Answer 7 divides it and gives 0x8047; answer 8 does
    // not and gives 0xA048.
    report->values[1] = (uint16_t)(m | (release_now ? 0xA000 : 0x8000));
    report->values[2] = g;
    report->values[3] = h;
    return 1;
}

namespace {

// Values are stored from index 0 on and the rest stay zero. There is no length check, so a new
// list must fit the report's array.
int fill(Tk2BranchReport *report, std::initializer_list<int32_t> values) {
    if (!start(report)) return 0;
    int i = 0;
    for (const int32_t v : values) report->values[i++] = v;
    return 1;
}

int pair_code(int a, int b, std::initializer_list<int32_t> tail, Tk2BranchReport *report) {
    if (!start(report)) return 0;
    // Both values are cut to a signed byte, so 255 is reported as -1. The tail follows from index
    // 2.
    report->values[0] = (int8_t)a;
    report->values[1] = (int8_t)b;
    int i = 2;
    for (const int32_t v : tail) report->values[i++] = v;
    return 1;
}

int when_flag(int flag, int a, int b, Tk2BranchReport *report) {
    // With the flag off the report is zeroed, so its classified mark is 0 and old values are gone.
    if (!flag) {
        if (report) std::memset(report, 0, sizeof *report);
        return 0;
    }
    return fill(report, {a, b});
}

}  // namespace

int tk2_v1_wmproject_13e4_01a3_classify(int skip, const uint8_t *r, Tk2BranchReport *report) {
    if (!report) return 0;
    if (skip) return fill(report, {1});
    if (!r) {
        std::memset(report, 0, sizeof *report);
        return 0;
    }
    // The words are not in the order of their offsets: 12 comes after 16. Code that reads the
    // report depends on these positions.
    return fill(report, {0, gk_le16(r + 10), gk_le16(r + 14), gk_le16(r + 16), gk_le16(r + 12),
                         gk_le16(r + 18)});
}

int tk2_v1_wmproject_14cd_062e_classify(const uint8_t *r, int a, int b, Tk2BranchReport *report) {
    if (!r) return report ? (std::memset(report, 0, sizeof *report), 0) : 0;
    // 255 in byte 18 stands for unset, in which case the last value is 0 whatever a and b are.
    const int set = r[18] != 255;
    return fill(report, {r[18], r[19], set, set && a != b});
}

int tk2_v1_wmproject_14cd_18cc_classify(int a, int b, Tk2BranchReport *report) {
    return fill(report, {a, b});
}

int tk2_v1_wmproject_14cd_1316_classify(uint8_t a, int b, int c, Tk2BranchReport *report) {
    const int bit6 = a >> 6 & 1;
    // With bit 6 set and b equal to c, the low bits and the top bit are reported as 0.
    if (bit6 && b == c) return fill(report, {1, 0, 0, bit6});
    // Bit 6 is a flag and is kept out of the number: 0xC5 gives 5 with top bit 1 and bit 6 set,
    // and 0x85 gives 5 with top bit 1 and bit 6 clear.
    return fill(report, {0, bit6 ? a & 63 : a & 127, a / 128, bit6});
}

int tk2_v1_wmproject_14cd_18f2_classify(int8_t v, const uint8_t *table, int max_entries,
                                        Tk2BranchReport *report) {
    // The cast keeps -128 correct, as its magnitude of 128 does not fit a signed byte.
    const int magnitude = (uint8_t)(v < 0 ? -v : v);
    int entries = 0, same = 0;
    for (int i = 0; table && i < max_entries; ++i) {
        const uint8_t *e = table + i * 14;
        ++entries;
        if (e[12] == magnitude) ++same;
        // A zero in byte 13 marks the last entry, which has been counted by then. max_entries
        // stops a table that lacks the mark.
        if (e[13] == 0) break;
    }
    return fill(report, {magnitude, (uint8_t)v >> 7, entries, same});
}

// These five report a and b if the flag is set and are otherwise cleared, all through when_flag.
int tk2_v1_wmproject_14cd_19a4_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1a3c_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1a5a_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1b74_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1b90_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }

// These differ in the fixed codes that follow the two signed bytes.
int tk2_v1_wmproject_14cd_1c27_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {2, 1}, r); }
int tk2_v1_wmproject_14cd_1c45_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {4, 3}, r); }
int tk2_v1_wmproject_14cd_1e36_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {15}, r); }
int tk2_v1_wmproject_14cd_1e52_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {16}, r); }
int tk2_v1_wmproject_14cd_1f8b_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {21}, r); }

int tk2_v1_wmproject_14cd_1c63_classify(int a, int b, int c, Tk2BranchReport *r) {
    // c counts only when b is 13; otherwise its place holds -1.
    return fill(r, {b == 13, b == 13 ? c : -1, a, 5});
}

int tk2_v1_wmproject_14cd_1d42_classify(int a, int b, int c, Tk2BranchReport *r) {
    // Same layout as the one above, with 5 as the matching value and 18 as the code.
    return fill(r, {b == 5, b == 5 ? c : -1, a, 18});
}

int tk2_v1_wmproject_14cd_1c8d_classify(uint8_t flag, uint16_t square, int x, int y, int map,
                                        Tk2BranchReport *r) {
    // x takes bits 0 to 4, y bits 5 to 9 and the map the upper six: 0x1443 is x 3, y 2 on map 5.
    const int sx = square & 31, sy = square >> 5 & 31, sm = square >> 10;
    const bool all = sx == x && sy == y && sm == map;
    // Each part of the square is reported on its own; the fifth value is 0 when all three match
    // and 6 otherwise.
    return fill(r, {flag == 0, sx == x, sy == y, sm == map, all ? 0 : 6, 0});
}

int tk2_v1_wmproject_14cd_1fa7_classify(int x, int y, int map, int a, Tk2BranchReport *r) {
    // The reverse of the unpacking above: x 3, y 2 and map 5 give 0x1443. The cast drops map bits
    // beyond the sixth.
    return fill(r, {(uint16_t)((x & 31) | (y & 31) << 5 | map << 10), a});
}

int tk2_v1_wmproject_14cd_0f0a_classify(int a, Tk2BranchReport *r) {
    const int c = a & 31;
    // Higher bits are ignored, so 35 counts as 3. From 17 to 31 the number is reported but its
    // last place holds -1.
    return fill(r, {c, c <= 16, c <= 16 ? c : -1});
}

int tk2_v1_wmproject_4ea8_classify(const uint8_t *frames, int count, int b, Tk2BranchReport *r) {
    int n = 1;
    // Counts the start itself plus each following frame while the high nibble of byte 1 is
    // nonzero. Two such frames and then one with a zero nibble give 3; a null table or a start out
    // of range gives 1.
    for (int i = b; frames && i >= 0 && i < count && frames[i * 4 + 1] > 15; ++i) ++n;
    return fill(r, {n});
}

int tk2_v1_wmproject_decide_next_xact_classify(int flag, const uint8_t *record, Tk2BranchReport *r) {
    if (!flag || !record) return r ? (std::memset(r, 0, sizeof *r), 0) : 0;
    // Byte 19 fills two places of the report on purpose of layout: readers find it at index 1 and
    // at index 2.
    return fill(r, {record[18], record[19], record[19]});
}

int tk2_v1_wmproject_ai_13e4_071b_classify(int a, int b, int c, Tk2BranchReport *r) {
    // Bits 6 to 12 are ignored in this test, so 0x8041 matches as well as 0x8001.
    if ((a & 0xE03F) == 0x8001) return fill(r, {1});
    const int mid = a & 0xFC0;
    // The test for a positive c guards the remainder. With a 0x8080, b 2 and c 10 the sum is 130,
    // which divides evenly and reports 1.
    return fill(r, {0, c, mid, c > 0 ? (b + mid) % c == 0 : 0});
}

namespace {

// Widened before the sign changes, so -32768 becomes 32768 without overflow.
int32_t negated(int16_t v) { return -(int32_t)v; }

}  // namespace

int tk2_v1_wmproject_14cd_19c2_classify(const uint8_t *creature, int first, int second, int sign,
                                        int16_t value, int extra, Tk2BranchReport *r) {
    if (!creature) return clear(r);
    if (!first) return fill(r, {TK2_CHECK_NO_FLAG});
    // Byte 5 is read as signed, so 0 and values from 128 up count as low.
    const int low = (int8_t)creature[5] <= 0;
    // The -1 entries mean not evaluated, which keeps them apart from a real 0.
    if (!second) return fill(r, {TK2_CHECK_EVALUATED, low, 0, -1, -1, -1});
    return fill(r, {TK2_CHECK_EVALUATED, low, 1, sign != 0, sign ? negated(value) : value, extra});
}

int tk2_v1_wmproject_14cd_1bac_classify(const uint8_t *creature, uint16_t c, int second, int sign,
                                        int16_t value, int extra, Tk2BranchReport *r) {
    if (!creature) return clear(r);
    if (c == 0) return fill(r, {TK2_CHECK_NO_WORD});
    const int bit3 = c >> 3 & 1;
    // Byte 5 matters only when bit 3 of c is set; otherwise -1 says that it was not looked at.
    const int low = bit3 ? (int8_t)creature[5] <= 0 : -1;
    if (!second) return fill(r, {TK2_CHECK_EVALUATED, bit3, low, 0, -1, -1, -1});
    return fill(r, {TK2_CHECK_EVALUATED, bit3, low, 1, sign != 0, sign ? negated(value) : value, extra});
}

int tk2_v1_wmproject_14cd_1a78_classify(const uint8_t *record, const uint8_t *table, int max_entries,
                                        int g, Tk2BranchReport *r) {
    if (!record) return clear(r);
    // A zero in byte 7 settles the result, and the table is not walked.
    if (!record[7]) return fill(r, {1});
    int entries = 0, valued = 0;
    for (int i = 0; table && i < max_entries; ++i) {
        const uint8_t *e = table + i * 14;
        ++entries;
        // An entry counts as valued when it belongs to g and its word at offset 4 is not 0xFFFF.
        if (e[12] == g && gk_le16(e + 4) != 0xFFFF) ++valued;
        if (e[13] == 0) break;
    }
    return fill(r, {0, entries, valued});
}

int tk2_v1_wmproject_14cd_1cec_classify(int a, const uint8_t *(*lookup)(void *user, int key, int *size),
                                        const uint8_t *(*record_of)(void *user, uint16_t link, int *size),
                                        void *user, Tk2BranchReport *r) {
    if (!r || !lookup) return clear(r);
    int size = 0;
    const uint8_t *rec = lookup(user, 0xFFFF, &size);
    // Bytes 2 and 3 are read next, hence the minimum of 4. A missing record is still a classified
    // result, with 0 as its first value.
    if (!rec || size < 4) return fill(r, {0});
    // This is the record kind, bits 10 to 13 of the link stored in bytes 2 and 3. Kind 9 alone is
    // followed to its own record.
    const int kind = rec[3] >> 2 & 15;
    if (kind != 9) return fill(r, {1, kind});
    int other_size = 0;
    const uint8_t *other = record_of ? record_of(user, gk_le16(rec + 2), &other_size) : nullptr;
    // The word at offset 6 needs 8 bytes; a record that is absent or too short reports -1.
    const int32_t word = other && other_size >= 8 ? gk_le16(other + 6) : -1;
    return fill(r, {1, kind, word, (uint8_t)a, 7});
}

namespace {

int entry_walk(const uint8_t *table, int max_entries, int g, uint8_t flag, const Tk2EntryWalkOps *ops,
               bool with_first, void *user, Tk2BranchReport *r) {
    // The test hook is required, while first and action may be null.
    if (!r || !ops || !ops->test || (!table && max_entries > 0)) return clear(r);
    int entries = 0, group = 0, accepted = 0;
    for (int i = 0; i < max_entries; ++i) {
        const uint8_t *e = table + i * 14;
        ++entries;
        if (e[12] == g) {
            ++group;
            const int16_t value = (int16_t)gk_le16(e + 4), state = (int16_t)gk_le16(e + 6);
            bool ok;
            // A value of -1 or a state above 1 goes straight to the test. Otherwise the first hook
            // can veto the entry with -2, and the test is then not called.
            if (value == -1 || state > 1)
                ok = ops->test(user, e) != 0;
            else
                ok = !(with_first && ops->first && ops->first(user, e) == -2) && ops->test(user, e) != 0;
            if (ok) {
                ++accepted;
                // Changes go into a copy, so the table keeps its bytes. The action gets both, and
                // the flag clears bytes 8 and 9 of the copy.
                uint8_t copy[14];
                std::memcpy(copy, e, sizeof copy);
                if (flag) copy[8] = copy[9] = 0;
                if (ops->action) ops->action(user, e, copy, g, 0, 0xFFFF);
            }
        }
        if (e[13] == 0) break;
    }
    return fill(r, {entries, group, accepted});
}

}  // namespace

int tk2_v1_wmproject_14cd_1d6c_classify(const uint8_t *table, int max_entries, int g, uint8_t flag,
                                        const Tk2EntryWalkOps *ops, void *user, Tk2BranchReport *r) {
    // Lets the first hook veto entries; the variant below runs the same walk without it.
    return entry_walk(table, max_entries, g, flag, ops, true, user, r);
}

int tk2_v1_wmproject_14cd_1eec_classify(const uint8_t *table, int max_entries, int g, uint8_t flag,
                                        const Tk2EntryWalkOps *ops, void *user, Tk2BranchReport *r) {
    return entry_walk(table, max_entries, g, flag, ops, false, user, r);
}

namespace {

struct Style {
    int word, s, graphics;
};

Style style_of(int map, const Tk2MapStyleOps &ops, void *user) {
    Style st;
    // Maps have 16 bytes each and the word sits at offset 14, so map 2 reads from 46. Bits 4 to 7
    // of that word choose the graphics entry: 0x1234 gives 3.
    st.word = ops.map_word(user, map * 16 + 14) & 0xFFFF;
    st.s = st.word >> 4 & 15;
    st.graphics = ops.graphics_word(user, 8, st.s, 11, 101) & 0xFFFF;
    return st;
}

}  // namespace

int tk2_v1_wmproject_3dc4c_classify(int a, const Tk2MapStyleOps *ops, void *user, Tk2BranchReport *r) {
    if (!r || !ops || !ops->map_word || !ops->graphics_word) return clear(r);
    const Style st = style_of(a, *ops, user);
    const int bit5 = st.graphics >> 5 & 1;
    return fill(r, {st.word, st.s, st.graphics, bit5, !bit5});
}

int tk2_v1_wmproject_14cd_1e6e_classify(int b, uint8_t flag, int c, const Tk2MapStyleOps *ops,
                                        void *user, Tk2BranchReport *r) {
    // All three hooks are checked up front, although some branches do not call answer.
    if (!r || !ops || !ops->map_word || !ops->graphics_word || !ops->answer) return clear(r);
    const Style st = style_of(b, *ops, user);
    // Bit 5 of the graphics word outranks the flag and bit 7 of c. The -1 places show that no
    // answer was asked for.
    if (st.graphics & 0x20) return fill(r, {TK2_STYLE_BLOCKED, st.word, st.s, st.graphics, -1, -1});
    if (flag) {
        const int answer = ops->answer(user, st.s);
        return fill(r, {TK2_STYLE_FLAG_TEST, st.word, st.s, st.graphics, answer, (answer & 0x1F) == 0});
    }
    if (c & 0x80) return fill(r, {TK2_STYLE_BIT7, st.word, st.s, st.graphics, -1, -1});
    const int answer = ops->answer(user, 1);
    // This test covers six bits where the flag branch covers five: an answer of 32 passes there
    // and fails here.
    return fill(r, {TK2_STYLE_PLAIN_TEST, st.word, st.s, st.graphics, answer, (answer & 0x3F) == 0});
}

int tk2_v1_wmproject_14cd_0389_classify(int flag, int count, int a, const uint8_t *record,
                                        const uint8_t *(*rows_of)(void *user, int which, int *rows),
                                        void *user, Tk2BranchReport *r) {
    // The checks run from cheapest to deepest, and the first that fails names the reason. These
    // are classified results; a missing table or a row out of range clears the report instead.
    if (!flag) return fill(r, {TK2_ROW_SKIPPED, -1, -1, -1, -1});
    if (count == 0) return fill(r, {TK2_ROW_NO_COUNT, -1, -1, -1, -1});
    if (a == -1) return fill(r, {TK2_ROW_NO_VALUE, -1, -1, -1, -1});
    if (!record) return fill(r, {TK2_ROW_NO_RECORD, -1, -1, -1, -1});
    const int which = record[18], row = record[19];
    if (which == 255) return fill(r, {TK2_ROW_UNSET, which, row, -1, -1});
    int rows = 0;
    const uint8_t *table = r && rows_of ? rows_of(user, which, &rows) : nullptr;
    if (!table || row >= rows) return clear(r);
    // Rows are 7 bytes long, and the report takes the last two bytes of the chosen one.
    return fill(r, {TK2_ROW_READ, which, row, table[row * 7 + 5], table[row * 7 + 6]});
}

int tk2_v1_wmproject_0550_classify(const Tk2KindWalkInput *in, void *user, Tk2BranchReport *r) {
    if (!r || !in || (!in->entries && in->max_entries > 0)) return clear(r);
    int walked = 0, skipped = 0, kept = 0, ended = 1;
    auto keep = [&](const uint8_t *e, int column) {
        ++kept;
        if (!in->call) return;
        // The entry's first byte plus the column picks a row. One outside the table is passed to
        // the call as -1 and -1, and the entry still counts as kept.
        const int row = e[0] + column;
        const bool inside = in->rows && row >= 0 && row < in->row_count;
        in->call(user, inside ? in->rows[row * 7 + 5] : -1, inside ? in->rows[row * 7 + 6] : -1, e[0],
                 gk_le32(e + 2));
    };
    for (int i = 0; i < in->max_entries; ++i) {
        const uint8_t *e = in->entries + i * 7;
        ++walked;
        // An entry that matches a is kept with column b and stops the walk. The ended value stays
        // 1 when the walk runs out without such a match.
        if (e[0] == in->a) {
            keep(e, in->b);
            ended = 0;
            break;
        }
        // The sign is dropped before the test hook sees the value, and a value of 0 is not tested
        // at all.
        const int value = (int8_t)e[1];
        const int magnitude = value < 0 ? -value : value;
        if (in->skip || (value != 0 && in->test && in->test(user, magnitude)))
            ++skipped;
        else
            keep(e, value != 0 ? in->value : 0);
        if (e[6] == 0) break;
    }
    return fill(r, {walked, skipped, kept, ended});
}

int tk2_v1_wmproject_0276_classify(const uint8_t *record, int size, int (*answer)(void *user, int byte6),
                                   void *user, Tk2BranchReport *r) {
    // Byte 17 is the last one read, so 18 bytes are the least that will do.
    if (!r || !record || size < 18) return clear(r);
    // Without a hook byte 6 is taken as signed, so 255 becomes -1 and is then raised to 0.
    int s = answer ? answer(user, record[6]) : (int8_t)record[6];
    if (s < 0) s = 0;
    // The last value is twice the count, held to 15 bits before doubling: 5 gives 10.
    return fill(r, {s, s, gk_le16(record + 4), record[7], record[8], gk_le16(record + 10), record[17],
                    s > 0 ? (s & 0x7FFF) * 2 : 0});
}

int tk2_v1_wmproject_0684_classify(const uint8_t *table, int count, int b, const Tk2CleanupOps *ops,
                                   void *user, Tk2BranchReport *r) {
    if (!r || !table || !ops || !ops->first || b < 0 || b >= count) return clear(r);
    const bool bit0 = table[b * 4] & 1;
    const int rv = ops->first(user, b);
    // The defaults describe branch 17 with a cleanup; the cases below change what differs. Branch
    // 255 goes together with left set to 1.
    int branch = 17, cleaned = 1, value = -1, bit0_flag = 0, left = 0;
    // With bit 0 clear and a first answer of -1 there is nothing to clean up, so the hook is not
    // called.
    if (!bit0 && rv == -1) {
        cleaned = 0;
    } else if (!bit0) {
        const int s = ops->second ? ops->second(user, rv) : 0;
        if (ops->second && s != 0) {
            value = s;
        } else {
            // Left undecided: what is cleaned up is s when it was asked, else r.
            value = ops->second ? s : rv;
            branch = 255, bit0_flag = 1, left = 1;
        }
    } else if (rv == -1) {
        value = rv, bit0_flag = 1;
    } else {
        value = rv;
        branch = 255, bit0_flag = 1, left = 1;
    }
    // With bit 0 set and a first answer of -1, the hook is called with -1, so it must accept that
    // value.
    if (cleaned && ops->cleanup) ops->cleanup(user, value);
    return fill(r, {rv & 0xFF, branch, cleaned, value, bit0_flag, left});
}

int tk2_v1_wmproject_select_creature_37fc_classify(
    int a, const uint8_t *record, const uint8_t *table, int count,
    int (*answer)(void *user, int byte4, int one, const uint8_t *table), void *user, Tk2BranchReport *r) {
    if (!r) return 0;
    int index = a;
    // An a of -1 means that the index has to be asked for, which needs both the record and the
    // hook. Any other a is used directly and the record may be null.
    if (a == -1) {
        if (!record || !answer) return clear(r);
        index = answer(user, record[4], 1, table);
    }
    // The index is checked on both sides before the read, as a hook may answer with anything.
    const int set = table && index >= 0 && index < count && table[index] != 0;
    return fill(r, {index, set});
}

int tk2_v1_wmproject_14cd_09e2_classify(int f, int a, int flag, int value, int second,
                                        Tk2BranchReport *r) {
    const int bit6 = f >> 6 & 1, bit5 = f >> 5 & 1;
    // Bit 6 outranks bit 5, so 0x60 uses a. Bit 5 alone gives 4 and neither gives 5.
    const int strategy = bit6 ? a : bit5 ? 4 : 5;
    if (bit6) return fill(r, {1, strategy, flag == 0, -1, -1, -1});
    // A nonzero value decides the case, and the last two places are then -1 for not evaluated.
    if (value != 0) return fill(r, {0, strategy, flag == 0, value, -1, -1});
    return fill(r, {0, strategy, flag == 0, 0, !bit5, second});
}

int tk2_v1_wmproject_50cb_classify(int a, int b, const uint8_t *frames, int count, Tk2BranchReport *r) {
    if (!r || !frames) return clear(r);
    int branch = TK2_FRAME_START, frame = 0, step = -1;
    if (a != -1) {
        const int at = a + b;
        if (at < 0 || at >= count) return clear(r);
        // The low six bits of byte 2 say how far to advance: 0x41 at frame 2 gives step 1 and
        // frame 3. Step 0 stays on the frame.
        step = frames[at * 4 + 2] & 63;
        branch = step ? TK2_FRAME_STEP : TK2_FRAME_STAY;
        frame = a + step;
    }
    const int at = frame + b;
    // Checked again because the step can lead past the end of the table even if the current frame
    // was inside.
    if (at < 0 || at >= count) return clear(r);
    const int byte1 = frames[at * 4 + 1];
    return fill(r, {branch, frame, step, byte1 >> 4, byte1 > 15});
}

int tk2_v1_wmproject_13e4_0982_classify(int flag, int a, int b, int c, int d, Tk2BranchReport *r) {
    const int bit4 = a >> 4 & 1;
    // Any one of four conditions is enough to act. The last report value looks at c only when it
    // acts and d is 34, and is -1 otherwise.
    const int act = flag == 0 || bit4 || b == 19 || c == 19;
    return fill(r, {flag == 0, bit4, b, c, d == 34, act, act && d == 34 ? c == -1 : -1});
}

int tk2_v1_wmproject_ai_13e4_0360_classify(int a, int flag, int c, int e, int f, int g,
                                           Tk2BranchReport *r) {
    const int flag_set = flag != 0;
    // A missing a or c ends the decision early; the first and third values tell which one was
    // missing.
    if (a == -1 || c == -1) return fill(r, {a == -1, flag_set, c == -1, -1, -1, -1, -1});
    const int attack = e != 19 && f != 19;
    // Bit 4 of g counts only for an attack with the flag set, otherwise its place holds -1.
    return fill(r, {0, flag_set, 0, e == 19, f == 19, attack, attack && flag_set ? g >> 4 & 1 : -1});
}

int tk2_v1_wmproject_prepare_local_creature_var_classify(int a, int value, int flag, int c, int d, int e,
                                                         Tk2BranchReport *r) {
    // e is examined only when d is 34; -1 in the last place means that it was not.
    return fill(r, {a, value, flag, c == -1, d == 34, d == 34 ? e == -1 : -1});
}

int tk2_v1_wmproject_unprepare_local_creature_var_classify(int a, Tk2BranchReport *r) {
    // Any nonzero a leads to a release, negative values included.
    return fill(r, {a != 0, a != 0 ? TK2_UNPREPARE_RELEASE : TK2_UNPREPARE_KEEP});
}
