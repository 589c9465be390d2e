/*
 * Gives the DSA machine its access to the runtime: squares, things, texts, skins, sounds, the
 * party, poison and queued events. rqz_v1_runtime_dsa_bind_accessors puts the op_ adapters into
 * the host table, and an adapter casts the opaque context to the runtime and forwards the call.
 * Squares are named by a packed code, which is decoded before the square byte or the first record
 * on it is used. Cell and poison changes have a check that alters nothing, resolve or prepare, and
 * a separate writing step. The meaning of 0 and -1 differs between operations.
 */
#include "rqz/runtime/rqz_v1_dsa_accessors.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_dsa_creature_edits.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_rqzwin_timers.h"
#include "rqz/runtime/rqz_v1_skin_cache.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "shared/formats/tk1_dungeon_texts.h"

namespace {


// The cast is unchecked, so the context handed in with these operations has to be a RqzV1Runtime.
RqzV1Runtime *rt_of(void *ctx) { return static_cast<RqzV1Runtime *>(ctx); }

// Square access needs loaded data in layout 1. For a dungeon without it the result is null, and
// the callers refuse the operation.
const RqzV1Dungeon *bytes_dungeon(const RqzV1Runtime *rt) {
    const RqzV1Dungeon *d = rt ? rt->own_dungeon : nullptr;
    return d && d->data && d->layout == 1 ? d : nullptr;
}

// The square byte of a decoded code, or null outside its level.
uint8_t *square_of(RqzV1Runtime *rt, const RqzV1DsaCode &c) {
    if (!bytes_dungeon(rt) || c.level >= rt->own_dungeon->map_count) return nullptr;
    int kind = -1;
    return rqz_v1_runtime_square_byte_ptr(rt, c.level, c.x, c.y, &kind);
}

// Looks at just the first thing on the square, so a door or teleporter record further down the
// chain isn't found. The caller names the type and the bytes it will read.
// rqz_v1_runtime_dsa_set_cell_info also writes through the returned pointer.
uint8_t *first_record(RqzV1Runtime *rt, const RqzV1DsaCode &c, int want_type, int bytes) {
    const int first = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, c.level, c.x, c.y);
    if (first < 0 || first > 0xFFFD) return nullptr;
    int type = -1, size = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, (uint16_t)first, &type, nullptr, &size);
    return r && type == want_type && size >= bytes ? r : nullptr;
}

int bit(uint32_t v, int n) { return (int)((v >> n) & 1u); }
void put_bit(uint8_t *b, int n, int on) { *b = (uint8_t)(on ? *b | 1u << n : *b & ~(1u << n)); }

// The active champion comes first and the leader second; -1 means that neither index lies within
// the party.
int current_champion(const RqzV1Runtime *rt) {
    const int n = rt->party.champion_count;
    if (rt->active_champion >= 0 && rt->active_champion < n) return rt->active_champion;
    if (rt->party.leader >= 0 && rt->party.leader < n) return rt->party.leader;
    return -1;
}

// Shared by prepare and commit. On false, answer holds -1 for an unusable party or amount and 0
// for a champion who is absent or dead. On true, answer is left alone.
bool poison_checks(const RqzV1Runtime *rt, int champion, int amount, int *answer) {
    if (!rt || !rt->party_active || rt->party.champion_count > 4 || amount < 1 || amount > 65535) {
        *answer = -1;
        return false;
    }
    if (champion < 0 || champion >= rt->party.champion_count) {
        *answer = 0;
        return false;
    }
    const RqzV1Champion &ch = rt->party.champions[champion];
    if (ch.health <= 0 || rqz_v1_champion_is_dead(&ch)) {
        *answer = 0;
        return false;
    }
    return true;
}

// Host adapters: the machine's operation shapes over the accessors.
int op_get_cell(void *c, int32_t code, int32_t *rec) { return rqz_v1_runtime_dsa_get_cell_info(rt_of(c), code, rec); }
int op_set_cell(void *c, int32_t code, const int32_t *rec, int32_t mask) {
    return rqz_v1_runtime_dsa_set_cell_info(rt_of(c), code, rec, mask);
}
int op_resolve_cell(void *c, int32_t code, int32_t type, const int32_t *) {
    return rqz_v1_runtime_dsa_resolve_cell_store(rt_of(c), code, type);
}
int op_payload(void *c, int32_t s, uint32_t *p, uint16_t *e) {
    return rqz_v1_runtime_dsa_get_actuator_payload(rt_of(c), s, p, e);
}
int op_info(void *c, int32_t s, int32_t *v) { return rqz_v1_runtime_dsa_get_info(rt_of(c), s, v); }
int op_party(void *c, int32_t *w) { return rqz_v1_runtime_dsa_get_party_info(rt_of(c), w); }
int op_thing_type(void *c, int32_t t, int32_t *out) { return rqz_v1_runtime_dsa_get_thing_type(rt_of(c), t, out); }
int op_inspect(void *c, int32_t code, int32_t wanted, int32_t first, int32_t last, int32_t *out) {
    return rqz_v1_runtime_dsa_inspect_cells(rt_of(c), code, wanted, first, last, out);
}
int op_read_text(void *c, int32_t id, char *s, int32_t cap) { return rqz_v1_runtime_dsa_read_text(rt_of(c), id, s, cap); }
int op_display(void *c, const char *t, int32_t) { return rqz_v1_runtime_dsa_display_text(rt_of(c), t); }
int op_discard(void *c) { return rqz_v1_runtime_dsa_discard_text(rt_of(c)); }
int op_sound(void *c, int32_t a, int32_t b, int32_t d) { return rqz_v1_runtime_dsa_play_sound(rt_of(c), a, b, d); }
int op_get_skin(void *c, int32_t code, int32_t *s) { return rqz_v1_runtime_dsa_get_skin(rt_of(c), code, s); }
int op_set_skin(void *c, int32_t code, int32_t s) { return rqz_v1_runtime_dsa_set_skin(rt_of(c), code, s); }
int op_mutate(void *c, int32_t code, int32_t cells, int32_t add) {
    return rqz_v1_runtime_dsa_mutate_monster_group(rt_of(c), (uint32_t)code, cells, add);
}
int op_carried(void *c, int32_t who, int32_t thing, int32_t *out) {
    return rqz_v1_runtime_dsa_is_carried(rt_of(c), who, thing, out);
}
int op_teleport(void *c, int32_t code) { return rqz_v1_runtime_dsa_teleport_party(rt_of(c), (uint32_t)code); }
int op_prepare_poison(void *c, int32_t p, int32_t a) { return rqz_v1_runtime_dsa_prepare_cause_poison(rt_of(c), p, a); }
int op_commit_poison(void *c, int32_t p, int32_t a) { return rqz_v1_runtime_dsa_commit_cause_poison(rt_of(c), p, a); }
// The machine's value is the delay and its target is the square's code, so the arguments change
// places here. The event type that was chosen is dropped.
int op_switch(void *c, int32_t target, int32_t action, int32_t value, int32_t kind) {
    int32_t type = 0;
    return rqz_v1_runtime_dsa_queue_switch_action(rt_of(c), value, action, (uint32_t)target, kind, &type);
}
// The machine hands (y, x, w, n): the delay, the square's code, the action
// and the word count.
int op_message(void *c, int32_t y, int32_t x, int32_t w, int32_t n, const int32_t *vars) {
    int32_t type = 0;
    return rqz_v1_runtime_dsa_queue_parameter_message(rt_of(c), y, w, (uint32_t)x, vars, n, &type);
}

}  // namespace

// Bits 0 to 4 are y, 5 to 9 x, 10 to 15 the level and 16 to 17 the cell; higher bits are ignored.
// 67684 = 65536 + 2048 + 96 + 4 is cell 1, level 2, x 3, y 4. The result may lie outside the
// dungeon, so callers must still check it.
RqzV1DsaCode rqz_v1_dsa_decode_location(uint32_t code) {
    return {(int)((code >> 10) & 63), (int)((code >> 5) & 31), (int)(code & 31), (int)((code >> 16) & 3)};
}

// The reverse of the decoding. Values too large for their bits are cut, not refused: level 64
// would become level 0.
uint32_t rqz_v1_dsa_encode_location(int level, int x, int y, int cell) {
    return (uint32_t)(y & 31) | (uint32_t)(x & 31) << 5 | (uint32_t)(level & 63) << 10 | (uint32_t)(cell & 3) << 16;
}

// Returns 0 when the request is refused, 1 with five zero words for a square outside its level,
// and 5 when rec describes a square. rec[0] is the element, rec[1] its flags, and rec[2] to rec[4]
// are filled for doors and teleporters. A door or teleporter without a usable record keeps zeros
// in those three.
int rqz_v1_runtime_dsa_get_cell_info(RqzV1Runtime *rt, int32_t code, int32_t *rec) {
    if (!rec) return 0;
    std::memset(rec, 0, 5 * sizeof(int32_t));
    if (!bytes_dungeon(rt) || code < 0) return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    const uint8_t *sq = square_of(rt, c);
    if (!sq) return 1;
    const uint32_t s = *sq;
    const int element = (int)(s >> 5);
    rec[0] = element;
    switch (element) {
    // The four low bits come out in reverse order: a square with bits 3 and 1 set gives 1 + 4 = 5.
    case 0: rec[1] = bit(s, 3) | bit(s, 2) << 1 | bit(s, 1) << 2 | bit(s, 0) << 3; break;
    case 1: rec[1] = bit(s, 3); break;
    case 2: rec[1] = bit(s, 2) << 2 | bit(s, 3) << 3; break;
    case 3: rec[1] = bit(s, 0) | bit(s, 2) << 2 | bit(s, 3) << 3; break;
    case 4: {
        const uint8_t *door = first_record(rt, c, 0, 4);
        if (!door) break;
        // Flag 0 is bit 2 of the square, while flags 1 to 4 are bits 5 to 8 of the door's word,
        // which run across two bytes.
        rec[1] = bit(s, 2) | bit(door[2], 5) << 1 | bit(door[2], 6) << 2 | bit(door[2], 7) << 3 | bit(door[3], 0) << 4;
        rec[2] = (int32_t)(s & 7);
        rec[3] = bit(door[2], 0);
        rec[4] = (door[2] >> 1) & 15;
        break;
    }
    case 5: {
        rec[1] = bit(s, 2) << 2 | bit(s, 3) << 3;
        const uint8_t *tp = first_record(rt, c, 1, 6);
        if (!tp) break;
        const uint16_t w = gk_le16(tp + 2);
        rec[2] = (w >> 10) & 7;
        rec[3] = (w >> 13) & 3;
        // The destination's x and y come from the word's low ten bits and its level from byte 5.
        // The cell is given as 0.
        rec[4] = (int32_t)rqz_v1_dsa_encode_location(tp[5], w & 31, (w >> 5) & 31, 0);
        break;
    }
    case 6: rec[1] = bit(s, 0) | bit(s, 2) << 2; break;
    default: break;
    }
    return 5;
}

// Tells in advance whether rqz_v1_runtime_dsa_set_cell_info would find its target: 1 if so, 0 if
// the square, element or record doesn't fit, and -1 without a usable dungeon. The record sizes
// must stay equal to the ones tested there.
int rqz_v1_runtime_dsa_resolve_cell_store(RqzV1Runtime *rt, int32_t code, int32_t element) {
    if (!bytes_dungeon(rt)) return -1;
    if (code < 0) return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    const uint8_t *sq = square_of(rt, c);
    if (!sq || (int)(*sq >> 5) != element) return 0;
    if (element == 4) return first_record(rt, c, 0, 4) ? 1 : 0;
    if (element == 5) return first_record(rt, c, 1, 6) ? 1 : 0;
    return 1;
}

// Bit k of mask selects rec[k], so mask 2 writes the flags and mask 16 writes rec[4]. rec[0] isn't
// written but must equal the present element: this function changes a square's details and not its
// kind. Mask bits that an element has no use for are ignored, and the result is still 1.
int rqz_v1_runtime_dsa_set_cell_info(RqzV1Runtime *rt, int32_t code, const int32_t *rec, int32_t mask) {
    if (!rec || !mask || !bytes_dungeon(rt) || code < 0) return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    uint8_t *sq = square_of(rt, c);
    if (!sq || (int)(*sq >> 5) != rec[0]) return 0;
    const uint32_t f = (uint32_t)rec[1];
    const bool flags = mask & 2;
    switch (rec[0]) {
    case 0:
        // Undoes the reversal made when reading: flag 0 goes to bit 3 and flag 3 to bit 0.
        if (flags)
            for (int k = 0; k < 4; ++k) put_bit(sq, 3 - k, bit(f, k));
        break;
    case 1:
        if (flags) put_bit(sq, 3, bit(f, 0));
        break;
    case 2: break;  // a pit's bits are the rules' own
    case 3:
        if (flags) {
            put_bit(sq, 0, bit(f, 0));
            put_bit(sq, 2, bit(f, 2));
            put_bit(sq, 3, bit(f, 3));
        }
        break;
    case 6:
        if (flags) {
            put_bit(sq, 0, bit(f, 0));
            put_bit(sq, 2, bit(f, 2));
        }
        break;
    case 4: {
        uint8_t *door = first_record(rt, c, 0, 4);
        if (!door) return 0;
        // Flags 1 to 4 go back to bits 5 to 8 of the door's word. Flag 0 is skipped, as it mirrors
        // bit 2 of the square, which belongs to the door state written under mask 4.
        if (flags) {
            uint16_t w = gk_le16(door + 2);
            for (int k = 1; k <= 4; ++k) w = (uint16_t)(bit(f, k) ? w | 1u << (4 + k) : w & ~(1u << (4 + k)));
            gk_put_le16(door + 2, w);
        }
        if (mask & 8) put_bit(door + 2, 0, rec[3] & 1);
        // Clears bits 1 to 4 and puts rec[4] there, so 5 is stored as 10. The neighbouring bits,
        // which the lines above may just have set, are kept.
        if (mask & 16) door[2] = (uint8_t)((door[2] & ~0x1Eu) | (uint32_t)(rec[4] & 15) << 1);
        if (mask & 4) *sq = (uint8_t)((*sq & ~7u) | (uint32_t)(rec[2] & 7));
        break;
    }
    case 5: {
        uint8_t *tp = first_record(rt, c, 1, 6);
        if (!tp) return 0;
        if (flags) {
            put_bit(sq, 2, bit(f, 2));
            put_bit(sq, 3, bit(f, 3));
        }
        uint16_t w = gk_le16(tp + 2);
        // rec[2] replaces bits 10 to 12 and rec[3] bits 13 and 14; the ten bits below them hold
        // the destination and pass through unchanged.
        if (mask & 4) w = (uint16_t)((w & ~(7u << 10)) | (uint32_t)(rec[2] & 7) << 10);
        if (mask & 8) w = (uint16_t)((w & ~(3u << 13)) | (uint32_t)(rec[3] & 3) << 13);
        // The destination is never written.
        gk_put_le16(tp + 2, w);
        break;
    }
    default: return 0;
    }
    return 1;
}

// Returns 1 with the 32 bits from byte 2 on, 0 when the thing is missing or not of type 3, and -1
// for bad arguments or a record under 8 bytes. extra may be null.
int rqz_v1_runtime_dsa_get_actuator_payload(RqzV1Runtime *rt, int32_t sensor, uint32_t *payload, uint16_t *extra) {
    if (!rt || !rt->own_dungeon || !payload || sensor < 0 || sensor > 0xFFFF) return -1;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, (uint16_t)sensor, &type, nullptr, &size);
    if (!r || type != 3) return 0;
    if (size < 8) return -1;
    *payload = gk_le32(r + 2);
    if (extra) *extra = gk_le16(r + 6);
    return 1;
}

// Answers for type 3 records whose low seven bits are 47, and returns 0 otherwise with v
// untouched. A word of 0x35AF passes, since 0xAF & 0x7F is 47, and gives v[0] = 11 and v[1] = 3.
int rqz_v1_runtime_dsa_get_info(RqzV1Runtime *rt, int32_t sensor, int32_t *v) {
    if (!rt || !rt->own_dungeon || !v || sensor < 0 || sensor > 0xFFFF) return 0;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, (uint16_t)sensor, &type, nullptr, &size);
    if (!r || type != 3 || size < 8 || (r[2] & 0x7F) != 47) return 0;
    v[0] = (gk_le16(r + 2) >> 7) & 31;
    v[1] = r[3] >> 4;
    v[2] = r[4];
    v[3] = gk_le16(r + 6);
    return 1;
}

// Fills twelve words, or returns -1 before writing the first. The party's own champion count has
// to agree with the runtime's, so a half-updated party isn't reported.
int rqz_v1_runtime_dsa_get_party_info(const RqzV1Runtime *rt, int32_t *w) {
    if (!rt || !w || !rt->party_active || !rt->rqzwin_mode || !rt->rqzwin_timers.live ||
        rt->party.champion_count > 4 || rt->party.champion_count != rt->champion_count)
        return -1;
    const int current = current_champion(rt);
    // An empty party is accepted and reports champion 0, but a party with members must have a
    // valid current champion.
    if (rt->party.champion_count > 0 && current < 0) return -1;
    w[0] = rt->party.champion_count;
    w[1] = (int32_t)rt->party_map;
    w[2] = (int32_t)rt->party_x;
    w[3] = (int32_t)rt->party_y;
    w[4] = (int32_t)(rt->party_direction & 3);
    w[5] = rt->skill_override ? 1 : 0;
    w[6] = rt->magic.type73;
    w[7] = rt->magic.type79;
    w[8] = rt->party.champion_count ? current : 0;
    w[9] = rt->magic.type71;
    // The casts read these two as signed 16-bit numbers, so 65535 would come out as -1.
    w[10] = (int16_t)rt->magic.type78;
    w[11] = (int16_t)rt->magic.type77;
    return 1;
}

// The code is type * 10000 plus a detail that depends on the type: type 10 with 5 in its low seven
// bits gives 100005. A thing that doesn't exist returns 1 with the code -1, while a record that is
// too short or broken returns -1.
int rqz_v1_runtime_dsa_get_thing_type(RqzV1Runtime *rt, int32_t thing, int32_t *code) {
    if (!rt || !code || !rt->own_dungeon) return -1;
    *code = -1;
    if (thing < 0 || thing > 0xFFFF) return 1;
    const RqzV1Dungeon *d = rt->own_dungeon;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, (uint16_t)thing, &type, nullptr, &size);
    if (!r || size < 2) return 1;
    if (type > 14 || (type <= 10 && size < 4)) return -1;
    // Types 11 to 14 may have records under four bytes; their word then counts as 0.
    const uint32_t w = size >= 4 ? gk_le16(r + 2) : 0;
    int32_t sub = 0;
    switch (type) {
    case 0:
        // The door's bits are regrouped: bits 6, 8, 7 and 5 become detail bits 0 to 3, bits 1 to 4
        // become 4 to 7, and bit 0 becomes 8. A word of 0x42 gives 1 + 16 = 17.
        sub = bit(w, 6) | bit(w, 8) << 1 | bit(w, 7) << 2 | bit(w, 5) << 3 | (int)((w >> 1) & 15) << 4 | bit(w, 0) << 8;
        break;
    case 1: sub = (int32_t)(w >> 10); break;
    case 2: sub = (int32_t)(w & 1); break;
    case 3:
        if (size < 6) return -1;
        // The low seven bits times 4 leave room for two flags from byte 4. 47 with byte 4 equal to
        // 4 gives 188 + 2, so the code is 30190.
        sub = (int32_t)((w & 127) << 2) | bit(r[4], 2) << 1 | bit(r[4], 6);
        break;
    case 4:
        if (size < 5) return -1;
        sub = r[4] & 31;
        break;
    case 5:
    case 6:
    case 10: sub = (int32_t)(w & 127); break;
    case 8: sub = (int32_t)(w & 0x7FFF); break;
    case 9: {
        if (size < 8) return -1;
        uint16_t t = (uint16_t)w;
        // The detail is the number of things in the chain that starts at this word, so three
        // things give 90003. The limit of 128 ends a chain that loops back on itself.
        for (; t <= 0xFFFD; ++sub) {
            if (sub >= 128) return -1;
            int tt = -1, ts = 0;
            const uint8_t *x = rqz_v1_dungeon_get_thing_record(d, t, &tt, nullptr, &ts);
            if (!x || ts < 2) return -1;
            t = gk_le16(x);
        }
        break;
    }
    default: break;
    }
    *code = type * 10000 + sub;
    return 1;
}

// Tests the squares first to last of a fixed set of five against wanted and sets bit k - first in
// out for a match: with first 1 and last 3, a match at 3 sets bit 2. On -1 out may already hold
// bits from earlier squares, so it has to be ignored.
int rqz_v1_runtime_dsa_inspect_cells(RqzV1Runtime *rt, int32_t code, int32_t wanted, int32_t first, int32_t last,
                                     int32_t *out) {
    if (!out || !bytes_dungeon(rt) || code < 0 || first < 0 || first > last || last > 4) return -1;
    *out = 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    if (c.level >= rt->own_dungeon->map_count) return -1;
    // Entries 0 to 3 are the neighbours at smaller y, larger x, larger y and smaller x; entry 4 is
    // the square itself.
    static const int dx[5] = {0, 1, 0, -1, 0}, dy[5] = {-1, 0, 1, 0, 0};
    for (int k = first; k <= last; ++k) {
        const RqzV1DsaCode at{c.level, c.x + dx[k], c.y + dy[k], 0};
        uint32_t cls = 0;
        // Negative positions are caught here, before the square lookup; they arise when the centre
        // lies at x or y 0.
        const uint8_t *sq = at.x >= 0 && at.y >= 0 ? square_of(rt, at) : nullptr;
        if (!sq) {
            // A square outside the level has a kind bit of its own and counts as unoccupied, so it
            // can be asked for like other squares.
            cls = 0x80000001u;
        } else {
            const uint32_t s = *sq;
            switch (s >> 5) {
            case 0: cls = 0x80000002u; break;
            case 1: cls = 0x80000u; break;
            case 2: cls = (s & 1) ? 16 : (s & 8) ? 4 : 8; break;
            case 3: cls = (s & 4) ? 0x800000u : 0x1000000u; break;
            // Door states 0 to 5 take bits 5 to 10. States 6 and 7 share bit 9 with state 4.
            case 4: cls = (s & 7) <= 5 ? 32u << (s & 7) : 512u; break;
            case 5: {
                const uint8_t *tp = first_record(rt, at, 1, 4);
                cls = tp ? 1u << (11 + ((gk_le16(tp + 2) >> 10) & 3) + ((s & 8) ? 0 : 1)) : 0;
                break;
            }
            case 6: cls = (s & 4) ? 0x400000u : (s & 1) ? 0x100000u : 0x200000u; break;
            default: return -1;
            }
            // The top three bits say who stands there: 29 for the party, 30 for a group and 31 for
            // neither. With the party on the square, the things aren't searched for a group.
            if (rt->party_active && (int)rt->party_map == at.level && (int)rt->party_x == at.x &&
                (int)rt->party_y == at.y) {
                cls |= 1u << 29;
            } else {
                bool group = false;
                const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, at.level, at.x, at.y);
                uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head;
                // Follows the things on the square until a type 4 turns up or the chain ends.
                // After 127 steps the record counts as missing, so a looping chain returns -1 and
                // doesn't hang.
                for (int step = 0; t <= 0xFFFD && !group; ++step) {
                    int tt = -1, ts = 0;
                    const uint8_t *x =
                        step < 127 ? rqz_v1_dungeon_get_thing_record(rt->own_dungeon, t, &tt, nullptr, &ts) : nullptr;
                    if (!x || ts < 2) return -1;
                    group = tt == 4;
                    t = gk_le16(x);
                }
                cls |= group ? 1u << 30 : 1u << 31;
            }
        }
        const uint32_t w = (uint32_t)wanted;
        // A match needs a common bit among the 25 kind bits and another among the three occupancy
        // bits. A wanted value with no occupancy bit therefore matches nothing.
        if ((w & cls & 0x1FFFFFFu) && ((w >> 29) & (cls >> 29))) *out |= 1 << (k - first);
    }
    return 1;
}

// Returns 1 with the decoded text, 0 when id isn't a text record, and -1 for bad arguments or
// damaged text data. Once the arguments pass, buffer is emptied first, so it holds a valid string
// even when no text is found.
int rqz_v1_runtime_dsa_read_text(RqzV1Runtime *rt, int32_t id, char *buffer, int32_t capacity) {
    if (!rt || !rt->own_dungeon || !buffer || capacity <= 0) return -1;
    buffer[0] = 0;
    if (id < 0 || id > 0xFFFF) return 0;
    const RqzV1Dungeon *d = rt->own_dungeon;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, (uint16_t)id, &type, nullptr, &size);
    if (!r || type != 2 || size < 4) return 0;
    // The sum is done in 64 bits so that large counts can't overflow before the comparison with
    // the data size.
    if (d->text_word_count <= 0 || (int64_t)d->text_offset + 2ll * d->text_word_count > d->data_size) return -1;
    // The upper 13 bits are the offset in words: 81 gives 10. The largest is 8191, so the cap of
    // 32768 words below can't cut off a start.
    const int offset = gk_le16(r + 2) >> 3;
    if (offset >= d->text_word_count) return -1;
    // The array is static because 64 KB is a lot for the stack. Calls therefore share it and must
    // not overlap.
    static uint16_t words[32768];
    const int n = d->text_word_count < 32768 ? d->text_word_count : 32768;
    for (int i = 0; i < n; ++i) words[i] = gk_le16(d->data + d->text_offset + 2 * i);
    if (F0507_DUNGEON_DecodeTextAtOffset_Compat(words, n, offset, buffer, capacity) < 0) {
        // A failed decoding may have written part of a text, so the buffer is emptied again.
        buffer[0] = 0;
        return -1;
    }
    return 1;
}

// Accepts 1 to 191 characters without a line break and returns 0 for others, leaving the present
// message alone. With its terminator the text takes up to 192 bytes, which text_message has to
// hold.
int rqz_v1_runtime_dsa_display_text(RqzV1Runtime *rt, const char *text) {
    if (!rt || !text) return 0;
    const size_t n = std::strlen(text);
    if (n < 1 || n > 191 || std::strchr(text, '\n')) return 0;
    rt->text_message_active = 1;
    // This value is too large for a 16-bit thing, so the message can't be taken for one that
    // belongs to a text in the dungeon.
    rt->text_message_thing = 0xFFFFFFFFu;
    rt->text_message_tick = rt->game_tick;
    std::memcpy(rt->text_message, text, n + 1);
    return 1;
}

// Blanks the characters only; the active flag, thing and tick keep their values.
int rqz_v1_runtime_dsa_discard_text(RqzV1Runtime *rt) {
    if (!rt) return 0;
    std::memset(rt->text_message, 0, sizeof rt->text_message);
    return 1;
}

// Stores a request and plays nothing itself. There is one place for it, so a second call replaces
// the first. The tick shows when it was made.
int rqz_v1_runtime_dsa_play_sound(RqzV1Runtime *rt, int32_t sound, int32_t value, int32_t third) {
    if (!rt || sound < 0 || sound > 34 || value < 1 || value > 32767) return 0;
    rt->dsa_sound = {1, sound, value, third, rt->game_tick};
    return 1;
}

// skin is written only on success; a negative answer from the cache returns 0.
int rqz_v1_runtime_dsa_get_skin(RqzV1Runtime *rt, int32_t code, int32_t *skin) {
    if (!rt || !skin || !rt->own_dungeon || code < 0) return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    const RqzV1Dungeon *d = rt->own_dungeon;
    if (c.level >= d->map_count) return 0;
    const int byte = rqz_v1_skin_cache_get_skin(&rt->skins, rqz_v1_runtime_skin_cache_record_lookup, rt, c.level,
                                                d->width[c.level], d->height[c.level], c.x, c.y);
    if (byte < 0) return 0;
    *skin = byte;
    return 1;
}

// The skin must fit a byte and the square must lie within its level, because the code can name
// positions up to 31 whatever the level's size.
int rqz_v1_runtime_dsa_set_skin(RqzV1Runtime *rt, int32_t code, int32_t skin) {
    if (!rt || !rt->own_dungeon || code < 0 || skin < 0 || skin > 255) return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    const RqzV1Dungeon *d = rt->own_dungeon;
    if (c.level >= d->map_count || c.x >= d->width[c.level] || c.y >= d->height[c.level]) return 0;
    // With an appended pool the skin becomes its saved record, committed
    // with the pool and kept by a save; without one, the cache alone.
    if (rqz_v1_runtime_rqzwin_expool_usable(rt)) return rqz_v1_runtime_set_rqzwin_saved_skin(rt, c.level, c.x, c.y, skin);
    return rqz_v1_skin_cache_set_skin(&rt->skins, c.level, d->width[c.level], d->height[c.level], c.x, c.y,
                                      (uint8_t)skin) >= 0
               ? 1
               : 0;
}

// Moves the party to the square and turns it to face the code's cell. If the active groups can't
// be removed, nothing has moved yet; if adding them again fails, the result is 0 with the party
// already at its new place.
int rqz_v1_runtime_dsa_teleport_party(RqzV1Runtime *rt, uint32_t code) {
    if (!bytes_dungeon(rt)) return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location(code);
    if (!square_of(rt, c)) return 0;
    // The order matters: groups are removed while the party's old position still stands and added
    // again once the new one is set.
    if (rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt) < 0) return 0;
    rt->party_map = rt->party_level = (uint32_t)c.level;
    rt->party_x = (uint32_t)c.x;
    rt->party_y = (uint32_t)c.y;
    // The position is held both in the runtime and in its party state, and the two must agree.
    rt->party.map_x = c.x;
    rt->party.map_y = c.y;
    const int old = (int)(rt->party_direction & 3);
    if (c.cell != old) {
        // Champions turn with the party, so the formation keeps its shape. From 3 to 1 the turn is
        // (1 - 3 + 4) & 3 = 2, which takes a champion from cell 1 to cell 3.
        const int turn = (c.cell - old + 4) & 3;
        for (int k = 0; k < rt->party.champion_count && k < 4; ++k) {
            RqzV1Champion &ch = rt->party.champions[k];
            ch.cell = (uint8_t)((ch.cell + turn) & 3);
            ch.direction = (uint8_t)((ch.direction + turn) & 3);
        }
        rt->party_direction = (uint32_t)c.cell;
        rt->party.facing = c.cell;
    }
    // The current level follows when the run is committed; a scratch copy
    // must not move the module's current dungeon.
    return rqz_v1_runtime_f0195_group_add_all_active_groups(rt) >= 0 ? 1 : 0;
}

// Tests without changing anything: 1 means that the poison can be applied, 0 that the champion is
// absent or dead, and -1 that the request can't be carried out.
int rqz_v1_runtime_dsa_prepare_cause_poison(const RqzV1Runtime *rt, int champion, int amount) {
    int answer = 0;
    if (!poison_checks(rt, champion, amount, &answer)) return answer;
    // An amount of 1 queues no event and so needs no room in the poison counter. Larger amounts
    // raise it by one, which 255 leaves no room for.
    return amount == 1 || rt->party.champions[champion].poison < 255 ? 1 : -1;
}

// Takes the first loss at once and leaves the rest to a timeline event. The checks run again, so
// it can be called without a prepare before it, but a refusal is 0 here and not -1.
int rqz_v1_runtime_dsa_commit_cause_poison(RqzV1Runtime *rt, int champion, int amount) {
    int answer = 0;
    if (!poison_checks(rt, champion, amount, &answer)) return 0;
    RqzV1Champion &ch = rt->party.champions[champion];
    const int before = ch.poison;
    // The loss is a 64th of the amount but at least 1: 200 costs 3 health and 40 costs 1.
    const int loss = amount >= 64 ? amount >> 6 : 1;
    if (loss < ch.health) {
        ch.health = (int16_t)(ch.health - loss);
        const int total = ch.poison_total + amount;
        ch.poison_total = (uint16_t)(total > 65535 ? 65535 : total);
        // The event carries one less than the amount, so an amount of 1 ends here.
        if (amount >= 2) rqz_v1_runtime_schedule_poison_champion_event(rt, champion, amount - 1);
    } else {
        ch.health = 0;
        rqz_v1_runtime_mark_champion_dead(rt, champion);
    }
    // The scheduling call's result isn't looked at. A poison counter one higher than before is the
    // sign that the event was queued; a dead champion or an amount of 1 needs none.
    return amount == 1 || rqz_v1_champion_is_dead(&ch) || ch.health <= 0 || ch.poison == before + 1 ? 1 : 0;
}

// Returns 1 and fills slot and due, either of which may be null. An empty queue, a count beyond
// the capacity or a bad slot index in the heap gives 0.
int rqz_v1_runtime_find_cause_poison_event(const RqzV1Runtime *rt, int champion, int amount, int *slot,
                                           uint32_t *due) {
    if (!rt) return 0;
    const Tk1V1EventQueue &q = rt->timeline;
    if (q.count < 1 || q.count > kTk1V1EventQueueCapacity) return 0;
    for (uint32_t i = 0; i < q.count; ++i) {
        const int s = q.heap[i];
        if (s < 0 || s >= (int)kTk1V1EventQueueCapacity) return 0;
        const Tk1V1Event &e = q.events[s];
        // Champion, pending mark and amount must agree. The first match in heap order is taken,
        // and that need not be the one due earliest.
        if (e.type == 75 && e.priority == champion && rt->poison_pending[s] && rt->poison_amounts[s] == amount) {
            if (slot) *slot = s;
            if (due) *due = e.map_time;
            return 1;
        }
    }
    return 0;
}

// Queues an action of 0 to 2 on a square. Kind 68 uses event type 102 and keeps the cell, without
// looking at the square; kind 77 picks the type by the square's element. Returns 1 when queued, 0
// when the element has no event, and -1 on failure.
int rqz_v1_runtime_dsa_queue_switch_action(RqzV1Runtime *rt, int32_t delay, int32_t action, uint32_t code,
                                           int32_t kind, int32_t *type) {
    if (!rt || action < 0 || action > 2 || (kind != 68 && kind != 77)) return -1;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location(code);
    int t = 102, position = c.cell;
    if (kind == 77) {
        const uint8_t *sq = square_of(rt, c);
        if (!sq) return -1;
        // Indexed by element: a door, element 4, gives type 10. Elements 3 and 7 have 0, and
        // nothing is queued for them.
        static const int by_element[8] = {6, 5, 9, 0, 10, 8, 7, 0};
        t = by_element[*sq >> 5];
        if (!t) return 0;
        // Just types 6 and 7, which come from elements 0 and 6, keep the cell.
        if (t != 6 && t != 7) position = 0;
    }
    // Event times have 24 bits and wrap: tick 0xFFFFFE with a delay of 5 gives 3.
    const uint32_t when = (rt->game_tick + (uint32_t)delay) & 0xFFFFFF;
    if (rqz_v1_runtime_add_timeline_event(rt, t, c.level, when, c.x, c.y, 0, position, action) < 0) return -1;
    if (type) *type = t;
    return 1;
}

// Queues a type 101 message with up to 29 words. The words go into a pool record, the event onto
// the timeline and a matching timer into the timer pool; record and timer are tied together by the
// slot number. Returns 1 when all of it succeeded and 0 otherwise.
int rqz_v1_runtime_dsa_queue_parameter_message(RqzV1Runtime *rt, int32_t delay, int32_t action, uint32_t code,
                                               const int32_t *words, int32_t count, int32_t *type) {
    if (!rt || action < 0 || action > 255 || count < 0 || count > 29 || (count && !words)) return 0;
    RqzV1RqzwinTimerPool &pool = rt->rqzwin_timers;
    // The queue keeps the records of timers the tick has already taken off
    // the timeline until it is rebuilt, so its count may exceed the
    // timeline's while a tick runs; six free records are still required.
    if (!pool.live || pool.capacity != pool.end_count || pool.capacity > RQZ_RQZWIN_TIMER_CAPACITY ||
        pool.capacity <= 5 || pool.heap_count > 511 || pool.heap_count >= pool.capacity - 5 ||
        pool.heap_count < rt->timeline.count)
        return 0;
    int slot = -1;
    // A record is free when it isn't live, is marked deleted or has no type. The search begins at
    // free_mark, so lower records are taken as used.
    for (uint32_t n = pool.free_mark; n < pool.capacity && slot < 0; ++n)
        if (!pool.records[n].live || pool.records[n].deleted || !pool.records[n].type) slot = (int)n;
    if (slot < 0) return 0;
    // 29 words of 4 bytes fill these 116 bytes exactly, so the limit on count and this size must
    // change together.
    uint8_t bytes[116] = {};
    const int kept = count > 29 ? 29 : count;
    for (int i = 0; i < kept; ++i) gk_put_le32(bytes + 4 * i, (uint32_t)words[i]);
    // The words are stored under the slot chosen above, before the timer exists, so the timer must
    // later land in that same slot.
    if (!rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x1000000u + (uint32_t)slot, bytes, 4 * (size_t)kept,
                                                     kept == 0))
        return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location(code);
    // The low byte of a 16-bit counter that goes up by one for each message; 300 gives 44. Event
    // and timer both carry it.
    const uint8_t sequence = (uint8_t)rt->rqzwin.facts.word13;
    rt->rqzwin.facts.word13 = (uint16_t)(rt->rqzwin.facts.word13 + 1);
    const uint32_t when = (rt->game_tick + (uint32_t)delay) & 0xFFFFFF;
    // The event itself is queued with map 0; the real level goes into the timer below.
    const int event = rqz_v1_runtime_add_timeline_event(rt, 101, 0, when, c.x, c.y, sequence, c.cell, action);
    if (event < 0 || event > 511) return 0;
    RqzV1RqzwinTimer timer{};
    timer.time = when;
    timer.type = 101;
    timer.byte5 = sequence;
    timer.x = (uint8_t)c.x;
    timer.y = (uint8_t)c.y;
    timer.byte8 = (uint8_t)c.cell;
    timer.byte9 = (uint8_t)action;
    timer.map = (uint8_t)c.level;
    // Points the pool at the slot that was chosen. A timer placed elsewhere wouldn't match its
    // stored words, so that counts as a failure.
    pool.free_mark = (uint32_t)slot;
    if (rqz_v1_rqzwin_pool_add(&pool, &timer, event) != slot) return 0;
    if (type) *type = 101;
    return rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(rt) ? 1 : 0;
}

// Fills the entries of this file, then lets the thing accessors add theirs to the same table. A
// null table is ignored.
void rqz_v1_runtime_dsa_bind_accessors(RqzV1DsaHostOps *ops) {
    if (!ops) return;
    ops->get_cell_info = op_get_cell;
    ops->set_cell_info = op_set_cell;
    ops->resolve_cell_store = op_resolve_cell;
    ops->get_actuator_payload = op_payload;
    ops->get_info = op_info;
    ops->get_party_info = op_party;
    ops->get_thing_type = op_thing_type;
    ops->inspect_cells = op_inspect;
    ops->read_text = op_read_text;
    ops->display_text = op_display;
    ops->discard_text = op_discard;
    ops->play_sound = op_sound;
    ops->get_skin = op_get_skin;
    ops->set_skin = op_set_skin;
    ops->teleport_party = op_teleport;
    ops->mutate_monster_group = op_mutate;
    ops->is_carried = op_carried;
    ops->prepare_cause_poison = op_prepare_poison;
    ops->commit_cause_poison = op_commit_poison;
    ops->switch_action = op_switch;
    ops->parameter_message = op_message;
    rqz_v1_runtime_dsa_bind_thing_accessors(ops);
}
