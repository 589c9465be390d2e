#include "tk2_unwired_creature_classifiers.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "gk_bytes.h"

namespace {

void echo(Tk2CreatureEcho *r, int32_t a, int32_t b) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->ran = 1;
    r->values[0] = a;
    r->values[1] = b;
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
    if (index) *index = -1;
    if (!cache) {
        if (result) {
            std::memset(result, 0, sizeof *result);
            result->missing = 1;
        }
        return 0;
    }
    if (reset && *reset) {
        std::memset(cache, 0, sizeof *cache);
        *reset = 0;
    }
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
    if (n < 0 || n >= limit || n >= TK2_PRIORITY_LIST_MAX) {
        echo(result, 0, 0);
        return 0;
    }
    int byte = c->byte, bonus = c->bonus;
    // On another map than the party's, a creature's wish counts a quarter.
    if (c->map != c->party_map && byte > 0 && !(c->flags[0] & 0x40)) {
        byte = (byte & 63) / 4;
        bonus /= 4;
    }
    const int priority = byte + bonus;
    if (priority < 0) {
        echo(result, priority, 0);
        return 0;
    }
    Tk2PriorityEntry &e = list[n];
    e.priority = (int8_t)std::min(priority, 127);
    std::memcpy(e.id, c->id, sizeof e.id);
    e.flags[0] = (uint8_t)(c->flags[0] & c->flag_mask);
    e.flags[1] = (uint8_t)(c->flags[1] & c->flag_mask);
    std::memcpy(e.words, c->words, sizeof e.words);
    std::memcpy(e.payload, c->payload, sizeof e.payload);
    *count = n + 1;
    echo(result, priority, 1);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_classify(int n, Tk2BranchReport *report) {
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
    if (!report || (!words && count > 0 && limit > 0)) return 0;
    const int n = std::max(0, std::min(count, limit));
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) sum += words[i];
    int scale = 1;
    for (uint32_t s = sum; s >= 512; s >>= 1) ++scale;
    start(report);
    report->values[0] = n;
    report->values[1] = (int32_t)sum;
    report->values[2] = scale;
    return 1;
}

int tk2_v1_wmproject_0457_classify(uint8_t *table, int32_t *count, int bound,
                                   const Tk2ExpiryOps *ops, void *user, Tk2BranchReport *report) {
    if (!report || !count || *count < 0 || (!table && *count > 0)) return 0;
    const int n = *count;
    for (int i = 0; i < n; ++i) {
        uint8_t &b0 = table[i * 22];
        const int v = (int8_t)b0;
        if (v <= 0) continue;
        b0 = (uint8_t)(ops && ops->lower ? ops->lower(user, v, bound) : std::min(v / 2, bound - 2));
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (table[i * 22] & 0x80) continue;
        if (kept != i) {
            if (ops && ops->move) ops->move(user, table + kept * 22, table + i * 22);
            else std::memmove(table + kept * 22, table + i * 22, 22);
        }
        ++kept;
    }
    *count = kept;
    start(report);
    report->values[0] = n;
    report->values[1] = n - kept;
    report->values[2] = kept;
    return 1;
}

int tk2_v1_wmproject_08f5_classify(int c, int b, int a, const uint8_t *rows, int row_count,
                                   Tk2BranchReport *report) {
    const int row = c + b;
    if (!report || !rows || row < 0 || row >= row_count) return 0;
    const int t = rows[row * 7 + (a != -2 ? 2 : 1)];
    int branch = TK2_NEXT_STEP_MOVE, next = -1, step = 0;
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
    if (!report || !in || (!in->entries && in->entry_count > 0)) return 0;
    const int t = in->answer ? in->answer(user) : 0;
    const uint16_t r = in->command;
    uint16_t u;
    if (in->a == in->b) {
        u = (uint16_t)(r & 0x7FFF);
    } else {
        const int wanted = in->byte18 == -1 ? 48 : 112;
        u = (t & wanted) ? r : (uint16_t)((r & 0x3FFF) | 0x8000);
    }
    if (in->third) {
        const int v = 16 - ((*in->third >> 4) & 15);
        if (t % v == 0) u = (uint16_t)(u & ~0x20);
    }
    int sound = 2;
    if (in->data && in->data_index >= 0) {
        const uint8_t *d = in->data + in->data_index * 4;
        u = (uint16_t)((u & ~0x2000) | ((d[1] >> 2) & 1) << 13);
        sound = d[0] & 2 ? 2 : (in->c & 3) * 4 + 2;
    }
    if (in->sound) in->sound(user, sound);
    int chosen = -1, how = 0, all_bits = -1, sharing = -1, last = -1;
    for (int i = 0; i < in->entry_count; ++i) {
        const uint16_t mask = (uint16_t)(in->entries[i * 6] | in->entries[i * 6 + 1] << 8);
        if (mask == 0) break;
        last = i;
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
        if (all_bits < 0 && (mask & ~u) == 0) all_bits = i;
        if (sharing < 0 && (mask & u) != 0) sharing = i;
    }
    if (chosen < 0) {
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
    if ((b >> 13) == 4 && (b & 0x3E) != 0) {
        report->values[0] = TK2_AI_WORD_FIXED;
        report->values[1] = b;
        return 1;
    }
    const int g = answer ? answer(user, a, c) : 0;
    const int h = e + (b & 0xFC0);
    const int m = g | (b & 0xFC0);
    const bool release_now = (g == 0 && h != 0) || (g != 0 && g != -1 && h % g != 0);
    if (release_now && release) release(user, a);
    report->values[0] = release_now ? TK2_AI_WORD_RELEASE : TK2_AI_WORD_DUE;
    report->values[1] = (uint16_t)(m | (release_now ? 0xA000 : 0x8000));
    report->values[2] = g;
    report->values[3] = h;
    return 1;
}

namespace {

int fill(Tk2BranchReport *report, std::initializer_list<int32_t> values) {
    if (!start(report)) return 0;
    int i = 0;
    for (const int32_t v : values) report->values[i++] = v;
    return 1;
}

int pair_code(int a, int b, std::initializer_list<int32_t> tail, Tk2BranchReport *report) {
    if (!start(report)) return 0;
    report->values[0] = (int8_t)a;
    report->values[1] = (int8_t)b;
    int i = 2;
    for (const int32_t v : tail) report->values[i++] = v;
    return 1;
}

int when_flag(int flag, int a, int b, Tk2BranchReport *report) {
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
    return fill(report, {0, gk_le16(r + 10), gk_le16(r + 14), gk_le16(r + 16), gk_le16(r + 12),
                         gk_le16(r + 18)});
}

int tk2_v1_wmproject_14cd_062e_classify(const uint8_t *r, int a, int b, Tk2BranchReport *report) {
    if (!r) return report ? (std::memset(report, 0, sizeof *report), 0) : 0;
    const int set = r[18] != 255;
    return fill(report, {r[18], r[19], set, set && a != b});
}

int tk2_v1_wmproject_14cd_18cc_classify(int a, int b, Tk2BranchReport *report) {
    return fill(report, {a, b});
}

int tk2_v1_wmproject_14cd_1316_classify(uint8_t a, int b, int c, Tk2BranchReport *report) {
    const int bit6 = a >> 6 & 1;
    if (bit6 && b == c) return fill(report, {1, 0, 0, bit6});
    return fill(report, {0, bit6 ? a & 63 : a & 127, a / 128, bit6});
}

int tk2_v1_wmproject_14cd_18f2_classify(int8_t v, const uint8_t *table, int max_entries,
                                        Tk2BranchReport *report) {
    const int magnitude = (uint8_t)(v < 0 ? -v : v);
    int entries = 0, same = 0;
    for (int i = 0; table && i < max_entries; ++i) {
        const uint8_t *e = table + i * 14;
        ++entries;
        if (e[12] == magnitude) ++same;
        if (e[13] == 0) break;
    }
    return fill(report, {magnitude, (uint8_t)v >> 7, entries, same});
}

int tk2_v1_wmproject_14cd_19a4_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1a3c_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1a5a_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1b74_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }
int tk2_v1_wmproject_14cd_1b90_classify(int f, int a, int b, Tk2BranchReport *r) { return when_flag(f, a, b, r); }

int tk2_v1_wmproject_14cd_1c27_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {2, 1}, r); }
int tk2_v1_wmproject_14cd_1c45_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {4, 3}, r); }
int tk2_v1_wmproject_14cd_1e36_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {15}, r); }
int tk2_v1_wmproject_14cd_1e52_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {16}, r); }
int tk2_v1_wmproject_14cd_1f8b_classify(int a, int b, Tk2BranchReport *r) { return pair_code(a, b, {21}, r); }

int tk2_v1_wmproject_14cd_1c63_classify(int a, int b, int c, Tk2BranchReport *r) {
    return fill(r, {b == 13, b == 13 ? c : -1, a, 5});
}

int tk2_v1_wmproject_14cd_1d42_classify(int a, int b, int c, Tk2BranchReport *r) {
    return fill(r, {b == 5, b == 5 ? c : -1, a, 18});
}

int tk2_v1_wmproject_14cd_1c8d_classify(uint8_t flag, uint16_t square, int x, int y, int map,
                                        Tk2BranchReport *r) {
    const int sx = square & 31, sy = square >> 5 & 31, sm = square >> 10;
    const bool all = sx == x && sy == y && sm == map;
    return fill(r, {flag == 0, sx == x, sy == y, sm == map, all ? 0 : 6, 0});
}

int tk2_v1_wmproject_14cd_1fa7_classify(int x, int y, int map, int a, Tk2BranchReport *r) {
    return fill(r, {(uint16_t)((x & 31) | (y & 31) << 5 | map << 10), a});
}

int tk2_v1_wmproject_14cd_0f0a_classify(int a, Tk2BranchReport *r) {
    const int c = a & 31;
    return fill(r, {c, c <= 16, c <= 16 ? c : -1});
}

int tk2_v1_wmproject_4ea8_classify(const uint8_t *frames, int count, int b, Tk2BranchReport *r) {
    int n = 1;
    for (int i = b; frames && i >= 0 && i < count && frames[i * 4 + 1] > 15; ++i) ++n;
    return fill(r, {n});
}

int tk2_v1_wmproject_decide_next_xact_classify(int flag, const uint8_t *record, Tk2BranchReport *r) {
    if (!flag || !record) return r ? (std::memset(r, 0, sizeof *r), 0) : 0;
    return fill(r, {record[18], record[19], record[19]});
}

int tk2_v1_wmproject_ai_13e4_071b_classify(int a, int b, int c, Tk2BranchReport *r) {
    if ((a & 0xE03F) == 0x8001) return fill(r, {1});
    const int mid = a & 0xFC0;
    return fill(r, {0, c, mid, c > 0 ? (b + mid) % c == 0 : 0});
}
