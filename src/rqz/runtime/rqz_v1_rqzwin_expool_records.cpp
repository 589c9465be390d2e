/*
 * Reads and edits typed records inside the hash-addressed pool block that a runtime keeps in
 * rqzwin.expool. Reads check the block and its hash, find a record by its 32-bit kind, then copy
 * it out or return a pointer into the block. Most changes edit a shared scratch copy, renew the
 * hash and only then copy the block back, so a failed change leaves the runtime's pool as it was.
 * Globals, overlay palette and save policy are also held decoded in the runtime, and their restore
 * functions must run before those copies reflect the pool.
 */
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_skin_cache.h"

namespace {

constexpr uint32_t kPage = RQZWIN_EXPOOL_PAGE_WORDS;

// Addresses the block as little-endian 32-bit words, whatever the host's byte order. Links between
// nodes are word indexes, not byte offsets. Neither accessor checks bounds, so callers must
// validate an index first. put is const because it changes the bytes pointed to, not the view.
struct PoolView {
    uint8_t *bytes;
    uint32_t words;
    uint32_t at(uint32_t i) const { return gk_le32(bytes + 4 * (size_t)i); }
    void put(uint32_t i, uint32_t v) const { gk_put_le32(bytes + 4 * (size_t)i, v); }
};

// The hash is recomputed over all copied bytes at each call, so a pool changed without renewing
// its hash is refused by every reader here that tests usability, and by replace_in too.
bool usable(const RqzV1RqzwinExpoolBlock &e) {
    return e.present && !e.too_long && e.length > 0 && e.length == e.copied && e.copied <= RQZWIN_REMAINDER_MAX &&
           rqz_v1_rqzwin_fnv1a32(e.bytes, (size_t)e.copied) == e.hash;
}

// A page's first word holds, in its upper 16 bits, the size in words shared by all nodes of that
// page. Nodes are packed from word 1 on, so with size 18 the valid offsets are 1, 19, 37 and so on
// while the whole node still fits the page. Offset 0 is the page header, which is why index 0 can
// serve as the end of a chain.
bool node_ok(const PoolView &p, uint32_t node) {
    if (node >= p.words || (uint64_t)node + 2 > p.words) return false;
    const uint32_t page = node - node % kPage;
    const uint32_t s = p.at(page) >> 16;
    // The words form of rqz_v1_runtime_expool_node_is_valid, over bytes.
    if (s < 2 || s > 31 || node % kPage == 0 || node % kPage + s > kPage || (uint64_t)node + s > p.words) return false;
    return (node % kPage - 1) % s == 0;
}

// Where the chain of a kind starts: the bucket word or its secondary
// table's entry. False when a secondary table would leave the pool.
bool chain_head(const PoolView &p, uint32_t kind, uint32_t *head_index) {
    const uint32_t h = kind * RQZWIN_EXPOOL_HASH_MULTIPLIER;
    // The top five bits of the hash choose one of the words 32 to 63, so the caller must already
    // know that the pool has at least 64 words.
    const uint32_t bucket = 32 + (h >> 27);
    const uint32_t b = p.at(bucket);
    if (!(b & 0x80000000u)) {
        *head_index = bucket;
        return true;
    }
    // A set top bit means the word points to a secondary table of 64 entries, indexed by the next
    // six hash bits. For h = 0x08200000 the bucket is 32 + 1 = 33 and the entry is the table's
    // base + 1. The sum is 64-bit so that a large base cannot wrap past the bounds test.
    const uint64_t entry = (uint64_t)(b & 0x7FFFFFFFu) + ((h >> 21) & 63);
    if ((b & 0x7FFFFFFFu) + 64ull > p.words || entry >= p.words) return false;
    *head_index = (uint32_t)entry;
    return true;
}

// The single node of `kind` with every node of its chain checked: 1 with
// the node, 0 absent, -1 broken chain or a second node of the kind.
int find_unique(const PoolView &p, uint32_t kind, uint32_t *found) {
    uint32_t head;
    if (p.words < kPage || !chain_head(p, kind, &head)) return -1;
    uint32_t node = p.at(head);
    int hits = 0;
    // A valid chain cannot have more nodes than the pool has words, so the step limit ends a chain
    // that loops back on itself. The walk goes on after a hit, because a later duplicate or bad
    // link must still turn the result into -1. The found index counts only when the result is 1.
    for (uint32_t steps = 0; node != 0; ++steps) {
        if (steps >= p.words || !node_ok(p, node)) return -1;
        if (p.at(node + 1) == kind) {
            if (++hits > 1) return -1;
            *found = node;
        }
        node = p.at(node);
    }
    return hits;
}

PoolView view_of(const RqzV1RqzwinExpoolBlock &e) {
    // The const is cast away so that one view type serves reading and writing; only replace_in
    // writes through it, and it takes a non-const block.
    return PoolView{const_cast<uint8_t *>(e.bytes), (uint32_t)(e.copied / 4)};
}

// The unique record's data and size (words 2 .. s-1 of its node).
int unique(const RqzV1Runtime *rt, uint32_t kind, const uint8_t **data, size_t *size) {
    return rqz_v1_runtime_locate_unique_appended_expool_record_internal(rt, kind, data, size);
}

// A record of exactly `want` bytes (or at least, with `at_least`) copied out.
int recover_exact(const RqzV1Runtime *rt, uint32_t kind, void *out, size_t want, bool at_least = false) {
    if (out) std::memset(out, 0, want);
    const uint8_t *d;
    size_t n;
    // Without at_least, the node's data size must match exactly. That size is always a whole
    // number of words, as it comes from the page's node size. On failure the output stays zeroed.
    if (!rt || !out || !unique(rt, kind, &d, &n) || (at_least ? n < want : n != want)) return 0;
    std::memcpy(out, d, want);
    return 1;
}

int recover_word(const RqzV1Runtime *rt, uint32_t kind, uint32_t *value) {
    if (value) *value = 0;
    uint8_t b[4];
    if (!value || !recover_exact(rt, kind, b, 4)) return 0;
    *value = gk_le32(b);
    return 1;
}

// Scratch for the changes: the block is worked on here and copied back
// only after the whole change succeeded. One runtime plays at a time.
RqzV1RqzwinExpoolBlock &scratch() {
    static RqzV1RqzwinExpoolBlock block;
    return block;
}

// Removes the first node of the kind, then inserts a new one if there is data or insert_empty is
// set. It edits the block directly and can fail after the removal, so callers must pass a copy and
// drop it when the result is 0. The hash is left for the caller to renew.
int replace_in(RqzV1RqzwinExpoolBlock &e, uint32_t kind, const uint8_t *data, size_t length, int insert_empty) {
    if (!usable(e) || e.copied < 256 || length % 4 || (length && !data)) return 0;
    const PoolView p = view_of(e);
    uint32_t head;
    if (!chain_head(p, kind, &head)) return 0;
    // Since a node's link is its word 0, prev can hold either the head word's index or a node's
    // index, and unlinking needs no special case for the first node.
    uint32_t prev = head;  // the word that names the current node
    uint32_t node = p.at(head);
    uint32_t steps = 0;
    for (; node != 0; ++steps) {
        if (steps >= p.words) return 0;
        if (!node_ok(p, node)) return 0;
        if (p.at(node + 1) == kind) break;
        prev = node;
        node = p.at(node);
    }
    const bool removed = node != 0;
    if (removed) {
        const uint32_t s = p.at(node - node % kPage) >> 16;
        p.put(prev, p.at(node));  // a node's next word is its word 0
        // Word s of the pool heads the list of free nodes of size s. The removed node goes to the
        // front of that list, so a replacement of the same size takes it straight back and
        // succeeds even when no other node of that size was free.
        p.put(node, p.at(s));
        p.put(s, node);
    }
    // An empty record without insert_empty is a plain deletion, which reports 0 when there was
    // nothing to delete.
    if (length == 0 && !insert_empty) return removed ? 1 : 0;
    if (length > RQZWIN_RECORD_MAX_BYTES) return 0;
    // Two words are added for the link and the kind, so 32 bytes of data need a node of 10 words.
    // Only a free node of exactly that size is used; no larger node is split and no new page is
    // opened, so an empty list makes the insertion fail.
    const uint32_t s = (uint32_t)(length / 4 + 2);
    const uint32_t fresh = p.at(s);
    if (fresh == 0 || !node_ok(p, fresh) || (p.at(fresh - fresh % kPage) >> 16) != s) return 0;
    // The free list must move on before the next line overwrites the node's word 0, which is its
    // free link until then and its chain link afterwards.
    p.put(s, p.at(fresh));
    p.put(fresh, p.at(head));
    p.put(head, fresh);
    p.put(fresh + 1, kind);
    if (length) std::memcpy(p.bytes + 4 * ((size_t)fresh + 2), data, length);
    return 1;
}

void rehash(RqzV1RqzwinExpoolBlock &e) { e.hash = rqz_v1_rqzwin_fnv1a32(e.bytes, (size_t)e.copied); }

// Replace on the scratch copy, re-hash, commit.
int replace_committed(RqzV1Runtime *rt, uint32_t kind, const uint8_t *data, size_t length, int insert_empty) {
    if (!rt) return 0;
    RqzV1RqzwinExpoolBlock &s = scratch();
    s = rt->rqzwin.expool;
    // Leaving here on failure abandons the scratch block, with any half-done edit in it, while the
    // runtime's block is still untouched.
    if (!replace_in(s, kind, data, length, insert_empty)) return 0;
    rehash(s);
    rt->rqzwin.expool = s;
    return 1;
}

// Joins the eight parts into one 800-byte character and accepts it only if the word at byte 280
// repeats the wing number, so parts under the right kinds but with another number inside are
// refused.
int wing_record(const RqzV1Runtime *rt, int wing, uint8_t *character) {
    for (int part = 0; part < 8; ++part)
        if (!rqz_v1_runtime_recover_rqzwin_wing_record(rt, wing, part, character + RQZWIN_WING_PART_BYTES * part))
            return 0;
    return gk_le32(character + 280) == (uint32_t)wing ? 1 : 0;
}

}  // namespace

int rqz_v1_runtime_rqzwin_expool_usable(const RqzV1Runtime *rt) { return rt && usable(rt->rqzwin.expool) ? 1 : 0; }

// Unlike the unique lookup, this one accepts a pool in which the kind occurs more than once, and
// it needs a block size that is a multiple of 256. The returned pointer aims into the runtime's
// own block, so a later pool change can alter or move what it shows.
int rqz_v1_runtime_locate_appended_expool_record_internal(const RqzV1Runtime *rt, uint32_t kind,
                                                          const uint8_t **data, size_t *size) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!rt || !usable(rt->rqzwin.expool) || rt->rqzwin.expool.copied % 256) return 0;
    const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    const uint8_t *d = nullptr;
    size_t n = 0;
    if (!rqz_v1_rqzwin_expool_locate(e.bytes, (size_t)e.copied, kind, &d, &n)) return 0;
    if (d < e.bytes || d + n > e.bytes + e.copied) return 0;
    if (data) *data = d;
    if (size) *size = n;
    return 1;
}

int rqz_v1_runtime_locate_rqzwin_appended_expool_record(const RqzV1Runtime *rt, uint32_t kind, const uint8_t **data,
                                                        size_t *size) {
    return rqz_v1_runtime_locate_appended_expool_record_internal(rt, kind, data, size);
}

int rqz_v1_runtime_locate_unique_appended_expool_record_internal(const RqzV1Runtime *rt, uint32_t kind,
                                                                 const uint8_t **data, size_t *size) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!rt || !usable(rt->rqzwin.expool) || rt->rqzwin.expool.copied < 256) return 0;
    const PoolView p = view_of(rt->rqzwin.expool);
    uint32_t node = 0;
    if (find_unique(p, kind, &node) != 1) return 0;
    const uint32_t s = p.at(node - node % kPage) >> 16;
    // A node of two words has only a link and a kind. It counts as not found here, so a marker
    // without data has to be looked up through find_unique instead.
    if (s <= 2) return 0;
    if (data) *data = p.bytes + 4 * ((size_t)node + 2);
    if (size) *size = (size_t)(s - 2) * 4;
    return 1;
}

// --- Recoveries ---------------------------------------------------------------------

int rqz_v1_runtime_recover_rqzwin_message_parameters(const RqzV1Runtime *rt, uint32_t id, uint32_t *words,
                                                     int capacity, int *count) {
    if (count) *count = 0;
    if (words && capacity > 0) std::memset(words, 0, sizeof(uint32_t) * (size_t)capacity);
    const uint8_t *d;
    size_t n;
    // The id is limited to 24 bits, and a record with more words than the caller's capacity is
    // refused rather than cut short. Failure leaves a count of 0 and a zeroed array.
    if (!words || !count || id >= (1u << 24) || !unique(rt, RQZWIN_KIND_MESSAGE_PARAMETERS + id, &d, &n) || n < 4 ||
        n > RQZWIN_RECORD_MAX_BYTES || (int)(n / 4) > capacity)
        return 0;
    for (size_t i = 0; i < n / 4; ++i) words[i] = gk_le32(d + 4 * i);
    *count = (int)(n / 4);
    return 1;
}

// Each level takes 32 consecutive kinds, one per column: level 3, column 5 is the base plus 3 * 32
// + 5 = 101. The record is eight words, one per flag, with one bit in each for every cell of the
// column.
int rqz_v1_runtime_recover_rqzwin_extended_cell_flags(const RqzV1Runtime *rt, int level, int column,
                                                      uint32_t *words8) {
    if (words8) std::memset(words8, 0, 32);
    if (level < 0 || level >= 64 || column < 0 || column >= 32) return 0;
    uint8_t b[32];
    if (!recover_exact(rt, RQZWIN_KIND_CELL_FLAGS + ((uint32_t)level << 5) + (uint32_t)column, b, 32) || !words8)
        return 0;
    for (int k = 0; k < 8; ++k) words8[k] = gk_le32(b + 4 * k);
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_feeding_filter_location(const RqzV1Runtime *rt, uint32_t *location) {
    return recover_word(rt, RQZWIN_KIND_FEEDING_FILTER, location);
}
int rqz_v1_runtime_recover_rqzwin_sound_filter_location(const RqzV1Runtime *rt, uint32_t *location) {
    return recover_word(rt, RQZWIN_KIND_SOUND_FILTER, location);
}

int rqz_v1_runtime_recover_rqzwin_default_skins(const RqzV1Runtime *rt, uint8_t *out, int capacity, int *length) {
    if (length) *length = 0;
    if (out && capacity > 0) std::memset(out, 0, (size_t)capacity);
    const uint8_t *d;
    size_t n;
    if (!out || !length || !unique(rt, RQZWIN_KIND_DEFAULT_SKINS, &d, &n) || n < 1 || n > 64 || (int)n > capacity)
        return 0;
    std::memcpy(out, d, n);
    *length = (int)n;
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_chest_base_weight(const RqzV1Runtime *rt, int32_t *weight) {
    if (weight) *weight = -1;
    uint32_t v;
    // Values with the top bit set are refused, so the -1 left in the output on failure cannot be
    // confused with a stored weight.
    if (!weight || !recover_word(rt, RQZWIN_KIND_CHEST_WEIGHT, &v) || (int32_t)v < 0) return 0;
    *weight = (int32_t)v;
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_delete_duplicate_timers(const RqzV1Runtime *rt, uint32_t *value) {
    return recover_word(rt, RQZWIN_KIND_DELETE_DUPLICATE_TIMERS, value);
}

int rqz_v1_runtime_recover_rqzwin_runtime_file_signatures(const RqzV1Runtime *rt, uint32_t *s0, uint32_t *s1,
                                                          uint32_t *s2) {
    uint32_t v[3] = {};
    bool all = s0 && s1 && s2;
    // The first missing word ends the loop, and then all three outputs become 0; a caller never
    // gets a partial set.
    for (uint32_t i = 0; i < 3 && all; ++i) all = recover_word(rt, RQZWIN_KIND_FILE_SIGNATURE + i, &v[i]) == 1;
    if (s0) *s0 = all ? v[0] : 0;
    if (s1) *s1 = all ? v[1] : 0;
    if (s2) *s2 = all ? v[2] : 0;
    return all ? 1 : 0;
}

int rqz_v1_runtime_recover_rqzwin_debugging_data(const RqzV1Runtime *rt, uint32_t *value) {
    return recover_word(rt, RQZWIN_KIND_DEBUGGING_DATA, value);
}

int rqz_v1_runtime_recover_rqzwin_global_variables_record(const RqzV1Runtime *rt, int index, uint32_t *words16) {
    if (words16) std::memset(words16, 0, 64);
    uint8_t b[64];
    if (index < 0 || index > 998 || !recover_exact(rt, RQZWIN_KIND_GLOBAL_VARIABLES + (uint32_t)index, b, 64) ||
        !words16)
        return 0;
    for (int i = 0; i < 16; ++i) words16[i] = gk_le32(b + 4 * i);
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_disable_saves_marker(const RqzV1Runtime *rt) {
    // Uses find_unique directly, since the unique lookup refuses nodes without data.
    if (!rt || !usable(rt->rqzwin.expool) || rt->rqzwin.expool.copied < 256) return 0;
    const PoolView p = view_of(rt->rqzwin.expool);
    uint32_t node = 0;
    if (find_unique(p, RQZWIN_KIND_SAVES_DISABLED, &node) != 1) return 0;
    // The exact test of the original: only a marker without data.
    return (p.at(node - node % kPage) >> 16) == 2 ? 1 : 0;
}

// Picks the n-th piece, counted from 0, of a text divided by '|'. In "ab|cd|ef" with n = 1, start
// moves to 3 and end to 5, giving "cd". An empty piece is a valid result, a zero byte ends the
// text, and too few pieces or a name that does not fit with its terminator returns 0.
int rqz_v1_runtime_recover_rqzwin_monster_name(const RqzV1Runtime *rt, int creature_type, int n, char *out,
                                               int capacity) {
    if (out && capacity > 0) out[0] = '\0';
    const uint8_t *d;
    size_t size;
    if (!out || capacity < 1 || creature_type < 0 || creature_type > 26 || n < 0 ||
        !unique(rt, RQZWIN_KIND_MONSTER_NAME + (uint32_t)creature_type, &d, &size))
        return 0;
    size_t start = 0;
    for (int k = 0; k < n; ++k) {
        while (start < size && d[start] && d[start] != '|') ++start;
        if (start >= size || d[start] != '|') return 0;
        ++start;
    }
    size_t end = start;
    while (end < size && d[end] && d[end] != '|') ++end;
    if ((int)(end - start) >= capacity) return 0;
    std::memcpy(out, d + start, end - start);
    out[end - start] = '\0';
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_alt_mon_graphic(const RqzV1Runtime *rt, int level, int creature_type, int index,
                                                  int32_t *value) {
    if (value) *value = -1;
    uint8_t b[16];
    if (!value || level < 0 || level >= 64 || creature_type < 0 || creature_type > 26 || index < 0 || index > 3 ||
        !recover_exact(rt, RQZWIN_KIND_ALT_MONSTER_GRAPHIC + ((uint32_t)level << 8) + (uint32_t)creature_type, b, 16))
        return 0;
    *value = (int32_t)gk_le32(b + 4 * index);
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_monster_kill_count(const RqzV1Runtime *rt, int group, int creature_type, int index,
                                                     uint32_t *value) {
    if (value) *value = 0;
    uint8_t b[16];
    if (!value || group < 0 || group > 5 || creature_type < 0 || creature_type > 26 || index < 0 || index > 3 ||
        !recover_exact(rt, RQZWIN_KIND_KILL_COUNT + ((uint32_t)group << 8) + (uint32_t)creature_type, b, 16))
        return 0;
    *value = gk_le32(b + 4 * index);
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_palette_record(const RqzV1Runtime *rt, int index, uint8_t *out64) {
    if (index < 0 || index > 23) {
        if (out64) std::memset(out64, 0, 64);
        return 0;
    }
    // A record longer than 64 bytes is accepted and only its first 64 bytes are copied.
    return recover_exact(rt, RQZWIN_KIND_PALETTE + (uint32_t)index, out64, 64, true);
}

// The part number sits above the 16-bit wing number in the kind: part 2 of wing 5 is the base plus
// 0x20005. The wing limit keeps the two fields from overlapping.
int rqz_v1_runtime_recover_rqzwin_wing_record(const RqzV1Runtime *rt, int wing, int part, uint8_t *out100) {
    if (wing < 0 || wing > 0xFFFF || part < 0 || part > 7) {
        if (out100) std::memset(out100, 0, RQZWIN_WING_PART_BYTES);
        return 0;
    }
    return recover_exact(rt, RQZWIN_KIND_WING + ((uint32_t)part << 16) + (uint32_t)wing, out100,
                         RQZWIN_WING_PART_BYTES);
}

int rqz_v1_runtime_recover_rqzwin_champion_bones_fingerprint(const RqzV1Runtime *rt, uint32_t id, uint16_t *value) {
    if (value) *value = 0;
    uint32_t v;
    if (!value || id >= (1u << 24) || !recover_word(rt, RQZWIN_KIND_BONES + id, &v) || v > 0xFFFF) return 0;
    *value = (uint16_t)v;
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_global_text(const RqzV1Runtime *rt, int index, char *out, int capacity) {
    if (out && capacity > 0) out[0] = '\0';
    const uint8_t *d;
    size_t n;
    if (!out || capacity < 1 || index < 0 || index >= (1 << 24) ||
        !unique(rt, RQZWIN_KIND_GLOBAL_TEXT + (uint32_t)index, &d, &n) || n < 1 || n > 100)
        return 0;
    size_t len = 0;
    while (len < n && d[len]) ++len;
    // The text must carry its own zero byte within the record, and one too long for the caller's
    // buffer is refused, not shortened.
    if (len == n || len > 99 || (int)len >= capacity) return 0;
    std::memcpy(out, d, len + 1);
    return 1;
}

int rqz_v1_runtime_substitute_rqzwin_global_text(const RqzV1Runtime *rt, int index, int translate, char *out,
                                                 int capacity) {
    if (!rqz_v1_runtime_recover_rqzwin_global_text(rt, index, out, capacity)) return 0;
    // Adding 191 modulo 256 equals subtracting 65, so 'B' (66) becomes 1. Each character is tested
    // before it changes, so an 'A' that turns into 0 does not stop the loop.
    if (translate)
        for (char *c = out; *c; ++c) *c = (char)(uint8_t)((uint8_t)*c + 191);
    return 1;
}

int rqz_v1_runtime_recover_rqzwin_wing_identity(const RqzV1Runtime *rt, int wing, char *name, int name_capacity,
                                                char *title, int title_capacity) {
    if (name && name_capacity > 0) name[0] = '\0';
    if (title && title_capacity > 0) title[0] = '\0';
    uint8_t c[800];
    if (!name || !title || name_capacity < 1 || title_capacity < 1 || !wing_record(rt, wing, c)) return 0;
    int i = 0;
    // The name is read from byte 0 and the title from byte 8, at most 7 and 15 characters. Both
    // are cut to fit the caller's buffers, unlike the global text.
    for (; i < 7 && i < name_capacity - 1 && c[i]; ++i) name[i] = (char)c[i];
    name[i] = '\0';
    for (i = 0; i < 15 && i < title_capacity - 1 && c[8 + i]; ++i) title[i] = (char)c[8 + i];
    title[i] = '\0';
    return 1;
}

// --- Changes ------------------------------------------------------------------------

int rqz_v1_runtime_replace_appended_expool_record_internal(RqzV1Runtime *rt, uint32_t kind, const uint8_t *data,
                                                           size_t length, int insert_empty) {
    // Because the hash is not renewed here, the pool counts as unusable after success, and a
    // second replacement fails until the caller has set the new hash.
    if (!rt) return 0;
    RqzV1RqzwinExpoolBlock &s = scratch();
    s = rt->rqzwin.expool;
    if (!replace_in(s, kind, data, length, insert_empty)) return 0;
    // The hash stays as it was: the caller renews it before it commits.
    rt->rqzwin.expool = s;
    return 1;
}

int rqz_v1_runtime_replace_rqzwin_expool_record(RqzV1Runtime *rt, uint32_t kind, const uint8_t *data, size_t length,
                                                int insert_empty) {
    return replace_committed(rt, kind, data, length, insert_empty);
}

int rqz_v1_runtime_increment_rqzwin_monster_kill_count(RqzV1Runtime *rt, int group, int creature_type, int index) {
    if (!rt || group < 0 || group > 5 || creature_type < 0 || creature_type > 26 || index < 0 || index > 3) return 0;
    const uint8_t *d;
    size_t n;
    if (!unique(rt, RQZWIN_KIND_KILL_COUNT + ((uint32_t)group << 8) + (uint32_t)creature_type, &d, &n) || n != 16)
        return 0;
    RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    // The lookup yields a const pointer into this same block; its offset gives a writable one. The
    // count is changed in place because the record keeps its size, and it wraps to 0 after the
    // largest 32-bit value.
    uint8_t *at = e.bytes + (d - e.bytes) + 4 * index;
    gk_put_le32(at, gk_le32(at) + 1);
    rehash(e);
    return 1;
}

int rqz_v1_runtime_set_rqzwin_saved_skin(RqzV1Runtime *rt, int level, int x, int y, int skin) {
    if (!rt || level < 0 || level >= 64 || x < 0 || x >= 32 || y < 0 || y >= 32 || skin < 0 || skin > 255) return 0;
    if (!usable(rt->rqzwin.expool)) return 0;
    const uint32_t kind = rqz_v1_skin_cache_column_record_id(level, x);
    uint8_t buf[64] = {};
    const uint8_t *d;
    size_t n;
    const bool present = rqz_v1_runtime_locate_appended_expool_record_internal(rt, kind, &d, &n) == 1;
    // A stored record may be shorter than 64 bytes because trailing zeros are dropped on writing;
    // the zeroed buffer supplies them again.
    if (present) std::memcpy(buf, d, n < 64 ? n : 64);
    // Two neighbouring columns interleave in one record, with the low bit of x choosing between
    // them: x = 5, y = 3 gives byte 7.
    const int at = (y << 1) | (x & 1);
    if (buf[at] == skin || (!present && skin == 0)) return 1;
    buf[at] = (uint8_t)skin;
    size_t length = 64;
    while (length > 0 && buf[length - 1] == 0) --length;
    // Rounds up to whole words, as replace_in requires: a last non-zero byte at index 9 gives
    // length 10, then 12. If all bytes are zero the length is 0 and the record is removed.
    length = (length + 3) / 4 * 4;
    if (!replace_committed(rt, kind, buf, length, 0)) return 0;
    // A changed pool is a new key for the wall-skin cache.
    rqz_v1_skin_cache_init(&rt->skins);
    rt->skins_key_valid = 0;
    return 1;
}

// A missing record is not an error: the result is still 1 with all flags zero. Only null arguments
// or an unusable pool give -1. The cell packs level, column and bit number from the high bits
// down, so 0x0C67 is level 3, column 3, bit 7.
int rqz_v1_runtime_read_rqzwin_extended_cell_flags(const RqzV1Runtime *rt, uint32_t cell, uint32_t *words8) {
    if (words8) std::memset(words8, 0, 32);
    if (!rt || !words8 || !usable(rt->rqzwin.expool)) return -1;
    rqz_v1_runtime_recover_rqzwin_extended_cell_flags(rt, (int)((cell >> 10) & 63), (int)((cell >> 5) & 31), words8);
    return 1;
}

int rqz_v1_runtime_set_rqzwin_extended_cell_flags(RqzV1Runtime *rt, uint32_t cell, uint32_t flag_bits) {
    uint32_t words[8];
    if (rqz_v1_runtime_read_rqzwin_extended_cell_flags(rt, cell, words) != 1) return -1;
    const uint32_t bit = 1u << (cell & 31);
    uint8_t data[32];
    for (int k = 0; k < 8; ++k) {
        // All eight flags of the cell are set or cleared together while other cells in the column
        // keep theirs: flag_bits 5 sets the bit in words 0 and 2 and clears it in the other six.
        words[k] = (flag_bits >> k & 1) ? words[k] | bit : words[k] & ~bit;
        gk_put_le32(data + 4 * k, words[k]);
    }
    const uint32_t kind = RQZWIN_KIND_CELL_FLAGS + (((cell >> 10) & 63) << 5) + ((cell >> 5) & 31);
    return replace_committed(rt, kind, data, sizeof data, 0) ? 1 : -1;
}

// Returns 0 when part 0 cannot be recovered, and -1 when part 0 is there but the whole character
// is not valid, or for null arguments. Reading part 0 first is what separates the two cases.
int rqz_v1_runtime_read_rqzwin_wing_talents(const RqzV1Runtime *rt, int wing, uint32_t *talents) {
    if (talents) *talents = 0;
    if (!rt || !talents) return -1;
    uint8_t part0[RQZWIN_WING_PART_BYTES];
    if (!rqz_v1_runtime_recover_rqzwin_wing_record(rt, wing, 0, part0)) return 0;
    uint8_t c[800];
    if (!wing_record(rt, wing, c)) return -1;
    *talents = gk_le32(c + 276);
    return 1;
}

int rqz_v1_runtime_has_rqzwin_wing_character(const RqzV1Runtime *rt, int wing) {
    uint32_t t;
    return rqz_v1_runtime_read_rqzwin_wing_talents(rt, wing, &t);
}

int rqz_v1_runtime_set_rqzwin_wing_talents(RqzV1Runtime *rt, int wing, uint32_t talents) {
    uint8_t c[800];
    if (!rt || !wing_record(rt, wing, c)) return -1;
    if (gk_le32(c + 276) == talents) return 0;
    gk_put_le32(c + 276, talents);  // the third 100-byte piece, at its offset 76
    // All eight parts are rewritten on a copy of the block, which replaces
    // the runtime's only when every part went in.
    std::unique_ptr<RqzV1RqzwinExpoolBlock> keep(new (std::nothrow) RqzV1RqzwinExpoolBlock(rt->rqzwin.expool));
    if (!keep) return -1;
    // Each pass commits its part to the runtime at once, so keep holds the block from before the
    // loop and restores it at the first failure. The scratch block cannot serve for this, as each
    // replacement overwrites it.
    for (int part = 0; part < 8; ++part) {
        if (!replace_committed(rt, RQZWIN_KIND_WING + ((uint32_t)part << 16) + (uint32_t)wing,
                               c + RQZWIN_WING_PART_BYTES * part, RQZWIN_WING_PART_BYTES, 0)) {
            rt->rqzwin.expool = *keep;
            return -1;
        }
    }
    return 1;
}

int rqz_v1_runtime_restore_rqzwin_expool_global_variables(RqzV1Runtime *rt) {
    if (!rt) return -1;
    RqzV1RqzwinGlobalVariables g{};
    if (usable(rt->rqzwin.expool)) {
        for (uint32_t i = 0; i < 7; ++i) {
            const uint8_t *d;
            size_t n;
            // Reading stops at the first missing or short record, so records after a gap are
            // ignored. Six records fill 96 variables, and finding a seventh fails before the
            // runtime's globals are touched.
            if (!unique(rt, RQZWIN_KIND_GLOBAL_VARIABLES + i, &d, &n) || n < 64) break;
            // The runtime holds 100 variables: a seventh record has no room.
            if (i == 6) return -1;
            for (int k = 0; k < 16; ++k) g.words[16 * i + k] = gk_le32(d + 4 * k);
            g.count += 16;
        }
    }
    g.present = 1;
    rt->rqzwin.globals = g;
    return 0;
}

int rqz_v1_runtime_restore_rqzwin_expool_overlay_palette(RqzV1Runtime *rt) {
    if (!rt) return -1;
    RqzV1RqzwinOverlayPalette &pal = rt->rqzwin.palette;
    // Clearing first means a failed restore leaves no palette present, and the local buffer keeps
    // a partly read one out of the runtime.
    std::memset(&pal, 0, sizeof pal);
    uint8_t bytes[RQZWIN_PALETTE_BYTES];
    for (int i = 0; i < 24; ++i)
        if (!rqz_v1_runtime_recover_rqzwin_palette_record(rt, i, bytes + 64 * i)) return -1;
    std::memcpy(pal.bytes, bytes, sizeof bytes);
    pal.present = 1;
    pal.pool_hash = rt->rqzwin.expool.hash;
    return 0;
}

int rqz_v1_runtime_get_rqzwin_expool_overlay_palette(const RqzV1Runtime *rt, const uint8_t **palette, size_t *size) {
    if (palette) *palette = nullptr;
    if (size) *size = 0;
    // The stored hash ties the decoded palette to the pool it came from. Any change that gives the
    // pool a new hash, even a kill count, hides the palette until it is restored or set again.
    if (!rt || !rt->rqzwin.palette.present || !usable(rt->rqzwin.expool) ||
        rt->rqzwin.palette.pool_hash != rt->rqzwin.expool.hash)
        return 0;
    if (palette) *palette = rt->rqzwin.palette.bytes;
    if (size) *size = RQZWIN_PALETTE_BYTES;
    return 1;
}

int rqz_v1_runtime_set_rqzwin_expool_overlay_palette(RqzV1Runtime *rt, const uint8_t *palette, size_t size) {
    if (!rt || !palette || size != RQZWIN_PALETTE_BYTES || !usable(rt->rqzwin.expool)) return -1;
    RqzV1RqzwinExpoolBlock &s = scratch();
    s = rt->rqzwin.expool;
 for (int i = 0; i < 24; ++i) {
        const uint8_t *d;
        size_t n;
        // Lookups go to the runtime's block, whose hash still matches; the scratch copy's hash
        // goes stale with the first piece written. Both have the same layout, so the offset
        // carries over.
        if (!unique(rt, RQZWIN_KIND_PALETTE + (uint32_t)i, &d, &n) || n < 64) return -1;
        std::memcpy(s.bytes + (d - rt->rqzwin.expool.bytes), palette + 64 * i, 64);
    }
    rehash(s);
    rt->rqzwin.expool = s;
    std::memcpy(rt->rqzwin.palette.bytes, palette, RQZWIN_PALETTE_BYTES);
    rt->rqzwin.palette.present = 1;
    rt->rqzwin.palette.pool_hash = s.hash;
    return 0;
}

// Builds the policy in a local and stores it only at the end, so a -1 keeps the previous one. An
// unusable pool is no error and yields the defaults, with delete_duplicate_timers at 1.
int rqz_v1_runtime_restore_rqzwin_save_policy(RqzV1Runtime *rt) {
    if (!rt) return -1;
    RqzV1RqzwinSavePolicy p{};
    p.delete_duplicate_timers = 1;
    if (usable(rt->rqzwin.expool) && rt->rqzwin.expool.copied >= 256) {
        const PoolView view = view_of(rt->rqzwin.expool);
        uint32_t node = 0;
        const int marker = find_unique(view, RQZWIN_KIND_SAVES_DISABLED, &node);
        if (marker < 0) return -1;
        // A marker disables saves with or without data: the node without
        // data is the form every writer of it makes.
        if (marker == 1) p.saves_disabled = 1;
        struct Word {
            uint32_t kind;
            uint32_t *to;
        } words[] = {{RQZWIN_KIND_DELETE_DUPLICATE_TIMERS, &p.delete_duplicate_timers},
                     {RQZWIN_KIND_DEBUGGING_DATA, &p.debugging_data}};
        for (const Word &w : words) {
            const uint8_t *d;
            size_t n;
            if (!rqz_v1_runtime_locate_appended_expool_record_internal(rt, w.kind, &d, &n)) continue;
            if (n < 4) return -1;
            *w.to = gk_le32(d);
        }
        // Signatures are read only while debugging_data is 0; otherwise, or when a record is
        // missing, they stay 0.
        for (uint32_t i = 0; i < 3 && p.debugging_data == 0; ++i) {
            const uint8_t *d;
            size_t n;
            if (!rqz_v1_runtime_locate_appended_expool_record_internal(rt, RQZWIN_KIND_FILE_SIGNATURE + i, &d, &n))
                continue;
            if (n < 4) return -1;
            p.file_signatures[i] = gk_le32(d);
        }
    }
    rt->rqzwin.policy = p;
    return 0;
}

int rqz_v1_runtime_get_rqzwin_save_policy(const RqzV1Runtime *rt, uint32_t *delete_duplicate_timers,
                                          uint32_t *debugging_data, uint32_t *signature0, uint32_t *signature1,
                                          uint32_t *signature2) {
    if (!rt || !delete_duplicate_timers || !debugging_data || !signature0 || !signature1 || !signature2) return -1;
    const RqzV1RqzwinSavePolicy &p = rt->rqzwin.policy;
    *delete_duplicate_timers = p.delete_duplicate_timers;
    *debugging_data = p.debugging_data;
    *signature0 = p.file_signatures[0];
    *signature1 = p.file_signatures[1];
    *signature2 = p.file_signatures[2];
    return 0;
}

// Answers from the restored policy, not the pool, so a marker added or removed later has no effect
// until the policy is restored.
int rqz_v1_runtime_rqzwin_saves_disabled(const RqzV1Runtime *rt) {
    return rt && rt->rqzwin.policy.saves_disabled ? 1 : 0;
}

int rqz_v1_runtime_get_rqzwin_dsa_tracing(const RqzV1Runtime *rt, RqzV1RqzwinDsaTracing *out) {
    if (!rt || !out || !rt->rqzwin.dsa_tracing.inspected) return -1;
    *out = rt->rqzwin.dsa_tracing;
    return 0;
}
