// The accessors over things, creatures, champions and the extended section:
// object properties, creature records, generator delays, actuator payloads,
// teleporters, experience, possessions and the extended cell flags and wing
// talents the appended pool keeps.
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_dsa_accessors.h"
#include "rqz/runtime/rqz_v1_dsa_creature_edits.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/world/tk1_projectile.h"

namespace {

// Gives scripts read and write access to a runtime's own dungeon, party and timer pool through
// plain functions, and finally hangs those functions on a table of host callbacks. Things are
// 16-bit references whose top two bits name a cell; each record begins with a link word to the
// next thing, and values above 0xFFFD end a chain. Most functions check their arguments, decode a
// location, walk the square's chain under a step limit, then read or patch bytes in the record.
// Return codes differ between functions, and 1 often covers a request that found nothing to do, so
// callers must not take it as proof of a change.
constexpr int kWalk = 127;

// Takes the full 32-bit value a script may hand over and refuses whatever does not fit in 16 bits,
// so the narrowing cast cannot turn a negative number into a valid reference. Callers lean on this
// and test only for null.
uint8_t *record(const RqzV1Runtime *rt, int32_t thing, int *type, int *size) {
    if (!rt || !rt->own_dungeon || thing < 0 || thing > 0xFFFF) return nullptr;
    return rqz_v1_dungeon_get_thing_record(rt->own_dungeon, (uint16_t)thing, type, nullptr, size);
}

int bitv(uint32_t v, int n) { return (int)((v >> n) & 1u); }

// Where a property lives: the byte, its lowest bit and its width; false
// when the property does not apply to the type.
bool property_field(int type, int property, int *byte, int *low, int *width) {
    *byte = 3;
    // The byte was preset to 3 above, so the cases name only the bit position and width. The
    // outputs mean something only when the result is true.
    switch (property) {
    case 0:
        if (type != 5 && type != 6 && type != 10) return false;
        *low = 0, *width = 1;
        return true;
    case 1:
        if (type == 5) return *low = 6, *width = 1, true;
        if (type == 6) return *low = 5, *width = 1, true;
        return false;
    case 2:
        if (type != 5) return false;
        *low = 1, *width = 1;
        return true;
    case 3:
        // Example: for type 5 a byte 3 of 0x2C gives (0x2C >> 2) & 15 = 11.
        if (type == 5) return *low = 2, *width = 4, true;
        if (type == 6) return *low = 1, *width = 4, true;
        // The one case that leaves byte 3: here the value fills the whole of byte 2.
        if (type == 8) return *byte = 2, *low = 0, *width = 8, true;
        if (type == 10) return *low = 6, *width = 2, true;
        return false;
    case 4:
        if (type != 10) return false;
        *low = 1, *width = 5;
        return true;
    default: return false;
    }
}

// The first sensor (at least 8 bytes) of the kind on a square with things.
uint8_t *square_sensor(RqzV1Runtime *rt, int32_t code, int kind, bool *broken) {
    *broken = false;
    // The runtime and its dungeon are used without a check, so callers test both first.
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    const RqzV1Dungeon *d = rt->own_dungeon;
    // Null with broken still false means that there is simply no such sensor; null with broken
    // true means that the chain could not be followed. Callers report the two differently.
    if (c.level >= d->map_count || rqz_v1_dungeon_get_square_type(d, c.level, c.x, c.y) <= 0) return nullptr;
    const int first = rqz_v1_dungeon_get_first_thing(d, c.level, c.x, c.y);
    if (first < 0) return nullptr;
    uint16_t t = (uint16_t)first;
    for (int step = 0; t <= 0xFFFD; ++step) {
        int type = -1, size = 0;
        // Past the step limit no record is fetched, so a chain that loops back on itself ends up
        // in the same branch as an unreadable record.
        uint8_t *r = step < kWalk ? rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size) : nullptr;
        if (!r || size < 2) {
            *broken = true;
            return nullptr;
        }
        // The kind sits in the low seven bits of byte 2; the top bit is masked off so that it
        // cannot spoil the comparison.
        if (type == 3 && size >= 8 && (r[2] & 0x7F) == kind) return r;
        t = gk_le16(r);
    }
    return nullptr;
}

// Level 1 lies below 500 and each doubling adds one: 999 halves once to 499 and gives 2, while
// 1000 halves twice to 250 and gives 3.
int level_of(uint32_t value) {
    int level = 1;
    while (value >= 500 && level < 32) {
        value >>= 1;
        ++level;
    }
    return level;
}

// Works out a gain without storing it. The result is -1 for a bad request, 0 for a champion
// without health, 1 when the gain may be applied and -2 when it would change the base skill's
// level. The new totals are filled in only for 1 and -2.
int experience_plan(const RqzV1Runtime *rt, int champion, int skill, int amount, uint32_t *skill_new,
                    uint32_t *base_new, int *base) {
    if (!rt || !rt->party_active || amount <= 0 || skill < 0 || skill > 19 || champion < 0 ||
        champion >= rt->party.champion_count || champion > 3)
        return -1;
    const RqzV1Champion &ch = rt->party.champions[champion];
    if (ch.health <= 0) return 0;
    // Skills 0 to 3 are their own base. The other sixteen share these four in groups: 4 to 7
    // belong to 0, 8 to 11 to 1, and 16 to 19 to 3.
    if (!ch.experience_valid) return -1;
    *base = skill < 4 ? skill : (skill - 4) / 4;
    // Only the low 16 bits of the amount count, so 65537 adds 1. The sum is formed in 64 bits so
    // that it cannot wrap before the cap of 0x10000000 is applied.
    auto grow = [&](uint32_t old) {
        const uint64_t v = (uint64_t)old + ((uint32_t)amount & 0xFFFF);
        return (uint32_t)(v > 0x10000000u ? 0x10000000u : v);
    };
    *skill_new = grow(ch.experience[skill]);
    *base_new = *base == skill ? *skill_new : grow(ch.experience[*base]);
    // Only the base level is compared, not that of the skill itself. A base of 499 with a gain of
    // 1 reaches 500, which is level 2, and so yields -2.
    return level_of(*base_new) == level_of(ch.experience[*base]) ? 1 : -2;
}

RqzV1Runtime *rt_of(void *ctx) { return static_cast<RqzV1Runtime *>(ctx); }

}  // namespace

// A result of 1 with a value of 0 can also mean that the property does not apply to this type. An
// unreadable thing gives 0, and that is tested before the property range, so a bad property number
// gives -1 only for a readable thing.
int rqz_v1_runtime_dsa_get_object_property(RqzV1Runtime *rt, int32_t thing, int32_t property, int32_t *value) {
    if (!rt || !value || !rt->own_dungeon) return -1;
    *value = 0;
    int type = -1, size = 0;
    const uint8_t *r = record(rt, thing, &type, &size);
    // Four bytes are needed because the properties live in bytes 2 and 3.
    if (!r || size < 4) return 0;
    if (property < 0 || property > 4) return -1;
    int byte = 0, low = 0, width = 0;
    if (property_field(type, property, &byte, &low, &width))
        *value = (int32_t)((r[byte] >> low) & ((1u << width) - 1));
    return 1;
}

// Tells what the setter would store for a value, without writing it. Unlike the setter it returns
// 0 when the thing has no such property, so a caller can tell that case apart.
int rqz_v1_runtime_dsa_normalize_object_property(RqzV1Runtime *rt, int32_t thing, int32_t property, int32_t value,
                                                 int32_t *out) {
    if (!rt || !out || !rt->own_dungeon || property < 0 || property > 4) return -1;
    *out = 0;
    int type = -1, size = 0;
    const uint8_t *r = record(rt, thing, &type, &size);
    int byte = 0, low = 0, width = 0;
    // One-bit properties turn any nonzero value into 1, so 2 becomes 1 and not 0. Wider ones keep
    // their low bits: 17 in a four-bit field becomes 1.
    if (!r || size < 4 || !property_field(type, property, &byte, &low, &width)) return 0;
    *out = width == 1 ? (value != 0) : (int32_t)((uint32_t)value & ((1u << width) - 1));
    return 1;
}

// Returns 1 even when the thing is unreadable or lacks the property, and then writes nothing. Only
// a null runtime or dungeon, or a property number outside 0 to 4, gives 0.
int rqz_v1_runtime_dsa_set_object_property(RqzV1Runtime *rt, int32_t thing, int32_t property, int32_t value) {
    if (!rt || !rt->own_dungeon) return 0;
    if (property < 0 || property > 4) return 0;
    int type = -1, size = 0;
    uint8_t *r = record(rt, thing, &type, &size);
    if (!r || size < 4) return 1;
    int byte = 0, low = 0, width = 0;
    if (!property_field(type, property, &byte, &low, &width)) return 1;
    // The neighbouring bits of the byte must survive. Storing 5 as property 3 of type 5 uses mask
    // 0x3C, so a byte of 0xC3 becomes 0xC3 | 0x14 = 0xD7.
    const uint32_t mask = ((1u << width) - 1) << low;
    const uint32_t v = width == 1 ? (value != 0) : (uint32_t)value & ((1u << width) - 1);
    r[byte] = (uint8_t)((r[byte] & ~mask) | (v << low));
    return 1;
}

// Fills eight words. A thing that is not a readable type 4 record still returns 1, with word 1 at
// -1 and the rest zero, so callers have to look at word 1.
int rqz_v1_runtime_dsa_get_monster_info(RqzV1Runtime *rt, int32_t thing, int32_t *rec) {
    if (!rt || !rec || !rt->own_dungeon) return 0;
    std::memset(rec, 0, 8 * sizeof(int32_t));
    rec[1] = -1;
    int type = -1, size = 0;
    const uint8_t *r = record(rt, thing, &type, &size);
    if (!r || type != 4 || size < 16) return 1;
    const uint32_t flags = rt->rqzwin.metadata.flag_word;
    // The record keeps this number less one in two bits, so stored 0 to 3 reads as 1 to 4.
    rec[0] = ((r[14] >> 5) & 3) + 1;
    rec[1] = r[4] & 31;
    for (int k = 0; k < 4; ++k) rec[2 + k] = gk_le16(r + 6 + 2 * k);
    // Word 6 packs bits 3 to 6 of byte 15, but the dungeon's flag word decides which of them show.
    // With byte 15 at 0x78, a flag word of 2 gives 1 and a flag word of 6 gives 15.
    int f = 0;
    if (flags & 2) f |= bitv(r[15], 3);
    if (flags & 4) f |= bitv(r[15], 4) << 1 | bitv(r[15], 5) << 2 | bitv(r[15], 6) << 3;
    rec[6] = f;
    rec[7] = r[4] >> 5;
    return 1;
}

// Bit n of the mask selects word n of the layout the getter fills. Bits 0 and 1 have no effect, so
// words 0 and 1 cannot be changed here, and an empty mask returns 0.
int rqz_v1_runtime_dsa_set_monster_info(RqzV1Runtime *rt, int32_t thing, const int32_t *rec, int32_t mask) {
    if (!rt || !rec || !mask || !rt->own_dungeon || !rt->own_dungeon->data) return 0;
    int type = -1, size = 0;
    uint8_t *r = record(rt, thing, &type, &size);
    if (!r || type != 4 || size < 16) return 0;
    for (int k = 0; k < 4; ++k)
        if (mask & 1 << (2 + k)) gk_put_le16(r + 6 + 2 * k, (uint16_t)rec[2 + k]);
    // Puts the four bits back at positions 3 to 6, so 5 is stored as 0x28, and leaves bits 0 to 2
    // and 7 alone.
    if (mask & 64) r[15] = (uint8_t)((r[15] & ~0x78u) | ((uint32_t)rec[6] & 15) << 3);
    // The low five bits of this byte hold word 1 and must be kept.
    if (mask & 128) r[4] = (uint8_t)((r[4] & 31) | ((uint32_t)rec[7] & 7) << 5);
    return 1;
}

// The value stays -1 for a negative code or a square without a kind 6 sensor, and the result is
// still 1. Only a chain that cannot be followed, or a null argument, gives 0.
int rqz_v1_runtime_dsa_get_generator_delay(RqzV1Runtime *rt, int32_t code, int32_t *value) {
    if (!value || !rt || !rt->own_dungeon) return 0;
    *value = -1;
    if (code < 0) return 1;
    bool broken = false;
    const uint8_t *s = square_sensor(rt, code, 6, &broken);
    if (broken) return 0;
    if (s) *value = s[7];
    return 1;
}

int rqz_v1_runtime_dsa_set_generator_delay(RqzV1Runtime *rt, int32_t code, int32_t value) {
    if (!rt || !rt->own_dungeon) return 0;
    if (code < 0) return 1;
    bool broken = false;
    uint8_t *s = square_sensor(rt, code, 6, &broken);
    // A kind 0 sensor is used only when no kind 6 one exists, and only after a clean walk. The
    // getter does not look at kind 0, so a delay stored there is not read back by it.
    if (!s && !broken) s = square_sensor(rt, code, 0, &broken);
    if (broken) return 0;
    // Only the low eight bits are kept: 300 is stored as 44.
    if (s) s[7] = (uint8_t)value;
    return 1;
}

// Writes only if the delay still reads as expected. An expected value of -1 matches a square
// without a kind 6 sensor, and the setter may then store into a kind 0 one.
int rqz_v1_runtime_dsa_commit_generator_delay(RqzV1Runtime *rt, int32_t code, int32_t expected, int32_t value) {
    int32_t now = 0;
    if (rqz_v1_runtime_dsa_get_generator_delay(rt, code, &now) != 1 || now != expected) return 0;
    return rqz_v1_runtime_dsa_set_generator_delay(rt, code, value);
}

int rqz_v1_runtime_dsa_set_actuator_payload(RqzV1Runtime *rt, int32_t sensor, uint32_t payload) {
    int type = -1, size = 0;
    uint8_t *r = record(rt, sensor, &type, &size);
    if (!r) return -1;
    if (type != 3) return 0;
    if (size < 8) return -1;
    // The four bytes start at byte 2, which also holds the sensor's kind, so a new payload can
    // change the kind that later sensor searches see. The link in bytes 0 and 1 is untouched.
    gk_put_le32(r + 2, payload);
    return 1;
}

int rqz_v1_runtime_dsa_copy_actuator_payload(RqzV1Runtime *rt, int32_t source, int32_t target, uint32_t expected) {
    int ts = -1, ss = 0, tt = -1, st = 0;
    const uint8_t *s = record(rt, source, &ts, &ss);
    uint8_t *t = record(rt, target, &tt, &st);
    if (!s || !t) return -1;
    // The source must still hold the payload the caller saw earlier; otherwise the target is left
    // as it was and the result is 0.
    if (ts != 3 || tt != 3 || ss < 8 || st < 8 || gk_le32(s + 2) != expected) return 0;
    gk_put_le32(t + 2, expected);
    return 1;
}

int rqz_v1_runtime_dsa_copy_teleporter(RqzV1Runtime *rt, int32_t source, int32_t target) {
    if (!rt || !rt->own_dungeon) return -1;
    const RqzV1DsaCode a = rqz_v1_dsa_decode_location((uint32_t)source), b = rqz_v1_dsa_decode_location((uint32_t)target);
    const RqzV1Dungeon *d = rt->own_dungeon;
    const uint16_t ta = rqz_v1_runtime_dsa_find_teleporter_record_at(d, a.level, a.x, a.y);
    const uint16_t tb = rqz_v1_runtime_dsa_find_teleporter_record_at(d, b.level, b.x, b.y);
    // Both squares need a teleporter record already, since this copies contents and creates no
    // thing.
    if (ta == 0xFFFF || tb == 0xFFFF) return 0;
    int kind = -1;
    uint8_t *sa = a.level < d->map_count ? rqz_v1_runtime_square_byte_ptr(rt, a.level, a.x, a.y, &kind) : nullptr;
    uint8_t *sb = b.level < d->map_count ? rqz_v1_runtime_square_byte_ptr(rt, b.level, b.x, b.y, &kind) : nullptr;
    // Both square bytes are found before anything is written, so this failure leaves the target
    // unchanged.
    if (!sa || !sb) return -1;
    const uint8_t *ra = rqz_v1_dungeon_get_thing_record(d, ta, nullptr, nullptr, nullptr);
    uint8_t *rb = rqz_v1_dungeon_get_thing_record(d, tb, nullptr, nullptr, nullptr);
    // Starts after the link word, so the target's record stays in its own square's chain. The
    // square byte is copied as well, which makes record and square agree. Using memmove allows
    // source and target to be the same record.
    std::memmove(rb + 2, ra + 2, 4);
    *sb = *sa;
    return 1;
}

// A dry run of the addition below: it returns the same code for the same state and throws the
// computed totals away.
int rqz_v1_runtime_dsa_prepare_experience_plus(RqzV1Runtime *rt, int32_t champion, int32_t skill, int32_t amount) {
    uint32_t s = 0, b = 0;
    int base = 0;
    return experience_plan(rt, champion, skill, amount, &s, &b, &base);
}

int rqz_v1_runtime_dsa_add_experience_plus(RqzV1Runtime *rt, int32_t champion, int32_t skill, int32_t amount) {
    uint32_t s = 0, b = 0;
    int base = 0;
    const int plan = experience_plan(rt, champion, skill, amount, &s, &b, &base);
    // A gain that would change the base level is refused with -2, not applied in part.
    if (plan != 1) return plan;
    RqzV1Champion &ch = rt->party.champions[champion];
    ch.experience[skill] = s;
    // For skills 0 to 3 the base is the skill itself, and both stores then write the same total,
    // so the gain is counted once.
    ch.experience[base] = b;
    return 1;
}

// A map number outside the dungeon gives the neutral multiplier 1 with a result of 1, not an
// error.
int rqz_v1_runtime_dsa_get_level_multiplier(RqzV1Runtime *rt, int32_t map, int32_t *value) {
    if (!rt || !value || !rt->own_dungeon || !rt->own_dungeon->data || rt->own_dungeon->layout != 1) return -1;
    const RqzV1Dungeon *d = rt->own_dungeon;
    *value = map >= 0 && map < d->map_count ? d->level_multiplier[map] : 1;
    return 1;
}

int rqz_v1_runtime_dsa_get_champion_possession(RqzV1Runtime *rt, int32_t champion, int32_t slot, int32_t *thing) {
    if (!rt || !thing || !rt->party_active) return -1;
    *thing = -1;
    // The slot is checked before the champion, so even a request for the leader's hand, which
    // ignores the slot, needs one from 0 to 29.
    if (slot < 0 || slot > 29) return 1;
    if (champion < 0) {
        // In the hand a 0 also means empty, whereas in a champion's slot 0 is passed on as a
        // thing.
        const uint16_t hand = rt->party.leader_hand;
        *thing = hand == 0 || hand > 0xFFFD ? -1 : hand;
        return 1;
    }
    if (champion > 3 || champion >= rt->party.champion_count) return 1;
    const uint16_t t = rt->party.champions[champion].slots[slot];
    *thing = t > 0xFFFD ? -1 : t;
    return 1;
}

int rqz_v1_runtime_dsa_get_monster_possession(RqzV1Runtime *rt, int32_t group, int32_t n, int32_t *thing) {
    if (!rt || !thing || !rt->own_dungeon) return -1;
    *thing = -1;
    int type = -1, size = 0;
    const uint8_t *r = record(rt, group, &type, &size);
    if (!r || type != 4 || size < 16) return 1;
    // Byte 2 of the group record holds the head of its possession chain; bytes 0 and 1 link the
    // group itself to the next thing on its square.
    uint16_t t = gk_le16(r + 2);
    for (int step = 0; t <= 0xFFFD; ++step) {
        // An overlong chain is an error here, while one that ends before position n returns 1 with
        // the thing still at -1. Positions count from 0, and a negative n matches none.
        if (step > kWalk) return -1;
        if (step == n) {
            *thing = t;
            return 1;
        }
        int tt = -1, ts = 0;
        const uint8_t *x = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, t, &tt, nullptr, &ts);
        if (!x || ts < 2) return -1;
        t = gk_le16(x);
    }
    return 1;
}

int rqz_v1_runtime_dsa_say_text(RqzV1Runtime *rt, int32_t code) {
    if (!rt || !rt->own_dungeon || code < 0) return 0;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    const RqzV1Dungeon *d = rt->own_dungeon;
    if (c.level >= d->map_count || rqz_v1_dungeon_get_square_type(d, c.level, c.x, c.y) < 0) return 0;
    // Only the first type 2 thing on the square is shown. A square without one returns 0, the same
    // as a failure.
    uint16_t t = rqz_v1_dungeon_f0162_get_square_first_object_pc34(d, c.level, c.x, c.y);
    for (int step = 0; step < 128 && t <= 0xFFFD; ++step) {
        int type = -1, size = 0;
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
        if (!r || size < 2) return 0;
        if (type == 2) {
            // Static storage keeps the kilobyte off the stack; the one buffer is shared by all
            // calls.
            static char text[1001];
            if (rqz_v1_runtime_dsa_read_text(rt, t, text, sizeof text) != 1) return 0;
            return rqz_v1_runtime_dsa_display_text(rt, text);
        }
        t = gk_le16(r);
    }
    return 0;
}

// Returns 1 when there is nothing to delete: a square outside the map, an empty one, a thing not
// found there, or a type that may not be deleted. 0 stands for bad arguments, a broken chain or a
// failed unlink.
int rqz_v1_runtime_dsa_delete_object(RqzV1Runtime *rt, int32_t thing, int32_t code) {
    if (!rt || !rt->own_dungeon || !rt->own_dungeon->data || thing < 0 || thing > 0xFFFF || code < 0) return 0;
    RqzV1Dungeon *d = rt->own_dungeon;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    if (c.level >= d->map_count || rqz_v1_dungeon_get_square_type(d, c.level, c.x, c.y) < 0) return 1;
    const int first = rqz_v1_dungeon_get_first_thing(d, c.level, c.x, c.y);
    if (first < 0 || first > 0xFFFD) return 1;
    uint16_t t = (uint16_t)first;
    for (int step = 0; t <= 0xFFFD; ++step) {
        int type = -1, size = 0;
        uint8_t *r = step < kWalk ? rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size) : nullptr;
        if (!r || size < 2) return 0;
        const uint16_t next = gk_le16(r);
        // All 16 bits are compared, cell bits included, so the same record named with another cell
        // does not match.
        if (t == (uint16_t)thing) {
            if (type != 3 && type != 5 && type != 7 && type != 8 && type != 10) return 1;
            // Unlinking comes before the link word is overwritten, while the record still names
            // the rest of the square's chain. The 0xFFFF written afterwards marks the record as
            // free.
            if (rqz_v1_runtime_unlink_thing_from_square(d, t, c.level, c.x, c.y) != 1) return 0;
            gk_put_le16(r, 0xFFFF);
            return 1;
        }
        t = next;
    }
    return 1;
}

int rqz_v1_runtime_dsa_get_mastery(RqzV1Runtime *rt, int32_t champion, int32_t skill, int32_t flags, int32_t *level) {
    if (!rt || !level || !rt->party_active) return -1;
    const int n = rt->party.champion_count;
    // Champion 4 is an alias for the active champion, or for the leader when no valid champion is
    // active. It is resolved before the range check, which would otherwise reject it.
    if (champion == 4)
        champion = rt->active_champion >= 0 && rt->active_champion < n ? rt->active_champion : rt->party.leader;
    if (champion < 0 || champion > 3 || champion >= n || skill < 0 || skill > 19) return 0;
    // Bit 0 of the flags is required. Bit 1 leaves temporary experience out of the sum below.
    if (!(flags & 1)) return -1;
    if (rt->skill_override) {
        *level = 1;
        return 1;
    }
    const RqzV1Champion &ch = rt->party.champions[champion];
    if (!ch.experience_valid) return -1;
    auto of = [&](int k) {
        return (int64_t)ch.experience[k] + ((flags & 2) ? 0 : ch.temporary_experience[k]);
    };
    int64_t value = of(skill);
    // Skills from 4 upwards are averaged with their base skill before the level is taken: 1200
    // with a base of 800 gives 1000, which is level 3. Skills 0 to 3 use their own total alone.
    if (skill >= 4) value = (value + of((skill - 4) / 4)) / 2;
    int result = 1;
    while (value >= 500) {
        value >>= 1;
        ++result;
    }
    *level = result;
    return 1;
}

// Finds the nth match, counted from 0, where bit c of cells admits cell c and bit k of types
// admits type k. Running out of matches returns 1 with -1 as the thing; 0 means a bad request or a
// chain that cannot be followed.
int rqz_v1_runtime_dsa_fetch_object(RqzV1Runtime *rt, int32_t n, int32_t code, int32_t cells, int32_t types,
                                    int32_t *out) {
    if (!out || !rt || !rt->own_dungeon || !rt->own_dungeon->data || rt->own_dungeon->layout != 1 || code < 0 ||
        code >= 0x40000)
        return 0;
    *out = -1;
    const RqzV1Dungeon *d = rt->own_dungeon;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    if (c.level >= d->map_count) return 1;
    const int first = rqz_v1_dungeon_get_first_thing(d, c.level, c.x, c.y);
    if (first < 0) return 1;
    if (first > 0xFFFD) return 0;
    // With -1 the search is confined to the cell of the square's first thing: a head of 0x8005 has
    // cell 2 and gives mask 4.
    if (cells == -1) cells = 1 << (first >> 14);
    uint16_t t = (uint16_t)first;
    for (int step = 0; t <= 0xFFFD; ++step) {
        int type = -1, size = 0;
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
        if (!r || size < 2) return 0;
        // The order of the tests matters: n is counted down only for things that pass both masks.
        if ((cells & 1 << (t >> 14)) && (types & 1 << type) && n-- == 0) {
            *out = t;
            return 1;
        }
        if (step >= kWalk) return 0;
        t = gk_le16(r);
    }
    return 1;
}

// Puts a copy of a template record on a square. An unusable square or template, or no free record,
// returns 1 with nothing placed.
int rqz_v1_runtime_dsa_add_object(RqzV1Runtime *rt, int32_t templ, int32_t code, int32_t cells) {
    if (!rt || !rt->own_dungeon || !rt->own_dungeon->data || templ < 0 || templ > 0xFFFF || code < 0) return 0;
    RqzV1Dungeon *d = rt->own_dungeon;
    const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)code);
    if (c.level >= d->map_count || rqz_v1_dungeon_get_square_type(d, c.level, c.x, c.y) < 0) return 1;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, (uint16_t)templ, &type, nullptr, &size);
    if (!r || size < 2 || (type != 3 && type != 5 && type != 6 && type != 7 && type != 8 && type != 10)) return 1;
    // Both 0 and 1 select cell 0. Otherwise exactly one of the four cell bits must be set, so 4
    // selects cell 2 and 3 is refused.
    int cell = 0;
    if (cells != 0) {
        if (cells != 1 && cells != 2 && cells != 4 && cells != 8) return 0;
        while (!(cells & 1 << cell)) ++cell;
    }
    uint8_t copy[256];
    std::memcpy(copy, r, (size_t)size);
    const uint16_t fresh = rqz_v1_dungeon_f0166_get_unused_thing_pc34(d, type, nullptr, nullptr);
    if (fresh > 0xFFFD) return 1;
    int fresh_size = 0;
    uint8_t *w = rqz_v1_dungeon_get_thing_record(d, fresh, nullptr, nullptr, &fresh_size);
    if (!w || fresh_size != size) return 0;
    std::memcpy(w, copy, (size_t)size);
    // The copied bytes include the template's own link, which would tie the new thing to the
    // template's chain; 0xFFFE ends the chain here instead.
    gk_put_le16(w, 0xFFFE);
    // The cell lives in the reference, not in the record: 0x1405 in cell 2 becomes 0x9405.
    const uint16_t placed = (uint16_t)((fresh & 0x3FFF) | cell << 14);
    // Appended by hand: a run works on a scratch dungeon, which is never
    // the module's current one that the shared move helpers act on.
    uint8_t *entry = rqz_v1_runtime_create_square_first_thing_ptr(d, c.level, c.x, c.y, placed, 1);
    if (!entry) {
        gk_put_le16(w, 0xFFFF);
        return 0;
    }
    uint16_t t = gk_le16(entry);
    // A square that had no list head has just received one naming the new thing, so it is already
    // in place.
    if (t == placed) return 1;
    if (t > 0xFFFD) {
        gk_put_le16(entry, placed);
        return 1;
    }
    for (int step = 0; step < kWalk; ++step) {
        int tt = -1, ts = 0;
        uint8_t *x = rqz_v1_dungeon_get_thing_record(d, t, &tt, nullptr, &ts);
        if (!x || ts < 2) break;
        // The first link above 0xFFFD marks the last thing, and the new reference goes there.
        // Earlier things keep their order.
        const uint16_t next = gk_le16(x);
        if (next > 0xFFFD) {
            gk_put_le16(x, placed);
            return 1;
        }
        t = next;
    }
    gk_put_le16(w, 0xFFFF);  // the record goes back to the free ones
    return 0;
}

namespace {

// The missile's record and the live pool timer its fourth word names; -1
// for a broken one, 0 for a thing that is not a missile.
int missile_timer(RqzV1Runtime *rt, int32_t thing, uint8_t **missile, RqzV1RqzwinTimer **timer, int *position) {
    const RqzV1Dungeon *d = rt ? rt->own_dungeon : nullptr;
    RqzV1RqzwinTimerPool *p = rt ? &rt->rqzwin_timers : nullptr;
    if (!d || !d->data || d->layout != 1 || !p->live || p->capacity != p->end_count ||
        p->capacity > RQZ_RQZWIN_TIMER_CAPACITY)
        return -1;
    int type = -1, size = 0;
    uint8_t *r = record(rt, thing, &type, &size);
    if (!r || type != 14) return 0;
    if (size < 8) return -1;
    // The timer index comes from dungeon data, so it is checked against the pool, and the timer
    // must carry the same index itself before it is used.
    const int n = gk_le16(r + 6);
    if (n >= (int)p->capacity || !p->records[n].live || p->records[n].deleted || p->records[n].own_index != n)
        return -1;
    *missile = r;
    *timer = &p->records[n];
    *position = -1;
    // Position is the timer's index in the heap, or -1 if it is not queued. Reading missile info
    // works without one, but writing it does not.
    for (uint32_t i = 0; i < p->heap_count; ++i)
        if (p->heap[i] == n) *position = (int)i;
    return 1;
}

}  // namespace

int rqz_v1_runtime_dsa_get_missile_info(RqzV1Runtime *rt, int32_t thing, int32_t *words4) {
    if (!words4) return -1;
    // All four words are set to -1 first, so a failed call leaves no old numbers behind.
    for (int i = 0; i < 4; ++i) words4[i] = -1;
    uint8_t *m = nullptr;
    RqzV1RqzwinTimer *t = nullptr;
    int position = -1;
    const int r = missile_timer(rt, thing, &m, &t, &position);
    if (r != 1) return r;
    words4[0] = gk_le16(m + 2);
    words4[1] = m[4];
    words4[2] = m[5];
    // Bits 2 and 3 of byte8 hold the cell: 0x0B gives 2.
    words4[3] = (t->byte8 >> 2) & 3;
    return 1;
}

// Words 1 to 3 are written; word 0, which the getter fills, is ignored. Every check comes before
// the first store, so a refused call changes nothing.
int rqz_v1_runtime_dsa_set_missile_info(RqzV1Runtime *rt, int32_t thing, const int32_t *words4) {
    if (!words4) return 0;
    uint8_t *m = nullptr;
    RqzV1RqzwinTimer *t = nullptr;
    int position = -1;
    if (missile_timer(rt, thing, &m, &t, &position) != 1 || position < 0) return 0;
    // Exactly one live event may name the timer's queue position.
    int slot = -1;
    for (int s = 0; s < RQZ_RQZWIN_TIMER_CAPACITY; ++s) {
        // Entries whose event has type 0 are skipped, so an old mapping to this position does not
        // count as a second match.
        if (rt->rqzwin_timers.slot_map[s] != position || !rt->timeline.events[s].type) continue;
        if (slot >= 0) return 0;
        slot = s;
    }
    if (slot < 0) return 0;
    m[4] = (uint8_t)words4[1];
    m[5] = (uint8_t)words4[2];
    // Only bits 2 and 3 change. The timeline event holds the same byte as its cell, so it is
    // updated right after to keep the two copies equal.
    t->byte8 = (uint8_t)((t->byte8 & ~0x0Cu) | ((uint32_t)words4[3] & 3) << 2);
    rt->timeline.events[slot].cell = t->byte8;
    return 1;
}

int rqz_v1_runtime_dsa_cast_spell(RqzV1Runtime *rt, const int32_t *request, int32_t check) {
    if (!rt || !request || request[0] != 1) return 0;
    // With check set, a set top bit in this metadata word refuses the request whatever it asks
    // for.
    if (check && (int32_t)gk_le32(rt->rqzwin.metadata.carried48_63 + 12) < 0) return 0;
    // Nothing is cast: the answer only says whether the request asked for none.
    return request[3] == -1 ? 1 : 0;
}

// Kind 0 launches an object taken from the square in word 1; the listed negative kinds launch a
// projectile with no object behind it. Word 2 is the launch location and word 3 the direction.
int rqz_v1_runtime_dsa_throw_object(RqzV1Runtime *rt, const int32_t *v) {
    if (!rt || !v || !rt->own_dungeon || !rt->own_dungeon->data) return 0;
    RqzV1Dungeon *d = rt->own_dungeon;
    const int32_t kind = v[0];
    const RqzV1DsaCode from = rqz_v1_dsa_decode_location((uint32_t)v[1]);
    const RqzV1DsaCode at = rqz_v1_dsa_decode_location((uint32_t)v[2]);
    const int direction = v[3];
    if (at.level >= d->map_count || direction < 0 || direction > 3 ||
        rqz_v1_dungeon_get_square_type(d, at.level, at.x, at.y) < 0)
        return 1;
    Tk1ProjectileRequest r{};
    uint16_t object = 0xFFFF;
    if (kind == 0) {
        if (from.level >= d->map_count || rqz_v1_dungeon_get_square_type(d, from.level, from.x, from.y) < 0) return 1;
        const int first = rqz_v1_dungeon_get_first_thing(d, from.level, from.x, from.y);
        // An empty square becomes the end marker, so the loop is skipped and the call returns 1
        // without a launch.
        uint16_t t = first < 0 ? 0xFFFE : (uint16_t)first;
        for (int step = 0; step < 128 && t <= 0xFFFD && object == 0xFFFF; ++step) {
            int type = -1, size = 0;
            const uint8_t *x = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
            if (!x || size < 2) return 0;
            // Takes the first thing of types 5 to 10 that lies in the source's own cell; things in
            // the other cells are passed over.
            if (type >= 5 && type <= 10 && (t >> 14) == from.cell) object = t;
            t = gk_le16(x);
        }
        if (object == 0xFFFF) return 1;
        r.projectile_class = 0;
        r.associated_thing = object;
    } else {
        static const int32_t kinds[7] = {-128, -127, -126, -125, -124, -122, -121};
        // Each code is the low byte of its kind, so -128 pairs with 0x80 and -122 with 0x86. The
        // three tables are read with one index and must stay in step. -123 is not listed, and such
        // unlisted kinds return 1 without a launch.
        static const int32_t codes[7] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x86, 0x87};
        static const int32_t classes[7] = {1, 0, 7, 5, 5, 0, 0};
        int k = 0;
        while (k < 7 && kinds[k] != kind) ++k;
        if (k == 7) return 1;
        r.projectile_class = 1;
        r.subtype = codes[k];
        r.attack_type = classes[k];
    }
    r.map = at.level;
    r.x = at.x;
    r.y = at.y;
    r.cell = at.cell;
    r.direction = direction;
    r.kinetic_energy = v[4];
    r.attack = r.strength = v[5];
    r.step_energy = v[6];
    r.launch_tick = rt->game_tick;
    r.first_move = 1;
    int32_t slot = -1;
    Tk1TimelineEvent first{};
    // The projectile is created before the object leaves its square, so a failed creation leaves
    // the object lying where it was.
    if (!F0810_PROJECTILE_Create_Compat(&r, &rt->projectiles, &slot, &first) || slot < 0) return 0;
    rt->projectile_champion[slot] = 0;
    if (object != 0xFFFF && rqz_v1_runtime_unlink_thing_from_square(d, object, from.level, from.x, from.y) != 1)
        return 0;
    if (slot <= 255) rqz_v1_runtime_schedule_projectile_move_event(rt, slot);
    return 1;
}

namespace {

// The word of the square's chain that names the last thing (the square's
// head when it has one thing); null on a broken or overlong chain.
uint8_t *last_link(RqzV1Dungeon *d, int level, int x, int y) {
    // The head word and a record's link word have the same form, so one pointer can step over
    // both. For a head naming A, followed by B, the result points at A's link, which names B.
    uint8_t *link = rqz_v1_runtime_square_first_thing_ptr(d, level, x, y);
    for (int step = 0; link && step < 128; ++step) {
        const uint16_t t = gk_le16(link);
        if (t > 0xFFFD) return nullptr;
        int size = 0;
        uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &size);
        if (!r || size < 2) return nullptr;
        if (gk_le16(r) > 0xFFFD) return link;
        link = r;
    }
    return nullptr;
}

}  // namespace

// Words 1 and 2 are masks of types and cells, 3 the source, 4 the number of matches to skip, 6 the
// target and 7 the target cell bits. A move within one square, or a nonzero word 8, returns 1 and
// moves nothing.
int rqz_v1_runtime_dsa_move_object(RqzV1Runtime *rt, const int32_t *v) {
    if (!rt || !v || !rt->own_dungeon || !rt->own_dungeon->data || v[0] != 1 || v[5] != 1) return 0;
    RqzV1Dungeon *d = rt->own_dungeon;
    const RqzV1DsaCode from = rqz_v1_dsa_decode_location((uint32_t)v[3]);
    const RqzV1DsaCode to = rqz_v1_dsa_decode_location((uint32_t)v[6]);
    if (from.level >= d->map_count || to.level >= d->map_count ||
        rqz_v1_dungeon_get_square_type(d, from.level, from.x, from.y) < 0 ||
        rqz_v1_dungeon_get_square_type(d, to.level, to.x, to.y) < 0 ||
        (from.level == to.level && from.x == to.x && from.y == to.y) || v[8] != 0)
        return 1;
    const int32_t bits = v[7] & 15;
    int cell = to.cell;
    if (bits != 0) {
        // Clearing the lowest set bit must leave nothing: 6 & 5 = 4 is refused, while 4 passes and
        // becomes cell 2. With no bits set, the target location's own cell is used.
        if (bits & (bits - 1)) return 0;
        cell = 0;
        while (!(bits & 1 << cell)) ++cell;
    }
    const int32_t cells = v[2] == -1 ? 1 << from.cell : v[2];
    const int first = rqz_v1_dungeon_get_first_thing(d, from.level, from.x, from.y);
    if (first < 0 || first > 0xFFFD) return 1;
    int32_t skip = v[4];
    uint16_t t = (uint16_t)first, moved = 0xFFFF;
    for (int step = 0; t <= 0xFFFD && moved == 0xFFFF; ++step) {
        int type = -1, size = 0;
        const uint8_t *r = step < kWalk ? rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size) : nullptr;
        if (!r || size < 2) return 0;
        // The skip count drops only for things that pass the type and cell tests, so 1 takes the
        // second match. Zero or a negative count takes the first.
        if (type >= 5 && type <= 13 && (cells & 1 << (t >> 14)) && (v[1] & 1 << type) && skip-- <= 0) moved = t;
        t = gk_le16(r);
    }
    if (moved == 0xFFFF) return 1;
    const uint16_t placed = (uint16_t)((moved & 0x3FFF) | cell << 14);
    if (!rqz_v1_runtime_square_first_thing_ptr(d, to.level, to.x, to.y)) {
        // A square without things has no chain to append to: the object
        // becomes its first thing, in its new cell, the way a new object is
        // put down.
        if (rqz_v1_runtime_unlink_thing_from_square(d, moved, from.level, from.x, from.y) != 1) return 0;
        if (rqz_v1_runtime_create_square_first_thing_ptr(d, to.level, to.x, to.y, placed, 1)) return 1;
        // No spare list head: the object stays on its square (at its end).
        rqz_v1_runtime_append_thing_to_square_tail(d, moved, from.level, from.x, from.y);
        return 0;
    }
    RqzV1ObjectMoveReceipt receipt;
    if (rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(d, moved, from.level, from.x, from.y, to.level, to.x,
                                                            to.y, &receipt) != 1)
        return 0;
    // The shared move takes no cell, so the new one is patched in afterwards. This relies on the
    // object now being last on the target square; the comparison leaves out the two cell bits, and
    // a different last thing gives 0.
    uint8_t *link = last_link(d, to.level, to.x, to.y);
    if (!link || (gk_le16(link) & 0x3FFF) != (moved & 0x3FFF)) return 0;
    gk_put_le16(link, placed);
    return 1;
}

// The lambdas capture nothing and get the runtime back from the context pointer, so the context
// passed to these callbacks must be an RqzV1Runtime.
void rqz_v1_runtime_dsa_bind_thing_accessors(RqzV1DsaHostOps *o) {
    if (!o) return;
    o->get_object_property = [](void *c, uint16_t t, int32_t k, int32_t *v) {
        return rqz_v1_runtime_dsa_get_object_property(rt_of(c), t, k, v);
    };
    o->set_object_property = [](void *c, uint16_t t, int32_t k, int32_t v) {
        return rqz_v1_runtime_dsa_set_object_property(rt_of(c), t, k, v);
    };
    o->normalize_object_property = [](void *c, uint16_t t, int32_t k, int32_t *v) {
        // One variable serves as input and output. The input is passed by value, so clearing the
        // output at the start does not lose it.
        return rqz_v1_runtime_dsa_normalize_object_property(rt_of(c), t, k, *v, v);
    };
    o->get_monster_info = [](void *c, int32_t id, int32_t *r) { return rqz_v1_runtime_dsa_get_monster_info(rt_of(c), id, r); };
    o->set_monster_info = [](void *c, int32_t id, const int32_t *r, int32_t m) {
        return rqz_v1_runtime_dsa_set_monster_info(rt_of(c), id, r, m);
    };
    o->get_generator_delay = [](void *c, int32_t id, int32_t *v) {
        return rqz_v1_runtime_dsa_get_generator_delay(rt_of(c), id, v);
    };
    o->set_generator_delay = [](void *c, int32_t id, int32_t v) {
        return rqz_v1_runtime_dsa_set_generator_delay(rt_of(c), id, v);
    };
    o->commit_generator_delay = [](void *c, int32_t id, int32_t old_value, int32_t v) {
        return rqz_v1_runtime_dsa_commit_generator_delay(rt_of(c), id, old_value, v);
    };
    o->set_actuator_payload = [](void *c, int32_t s, uint32_t p) {
        return rqz_v1_runtime_dsa_set_actuator_payload(rt_of(c), s, p);
    };
    o->copy_actuator_payload = [](void *c, int32_t s, int32_t t, uint32_t p) {
        return rqz_v1_runtime_dsa_copy_actuator_payload(rt_of(c), s, t, p);
    };
    o->copy_teleporter = [](void *c, int32_t a, int32_t b) { return rqz_v1_runtime_dsa_copy_teleporter(rt_of(c), a, b); };
    o->prepare_experience_plus = [](void *c, int32_t a, int32_t b, int32_t n) {
        return rqz_v1_runtime_dsa_prepare_experience_plus(rt_of(c), a, b, n);
    };
    o->add_experience_plus = [](void *c, int32_t a, int32_t b, int32_t n) {
        return rqz_v1_runtime_dsa_add_experience_plus(rt_of(c), a, b, n);
    };
    o->get_level_multiplier = [](void *c, int32_t m, int32_t *v) {
        return rqz_v1_runtime_dsa_get_level_multiplier(rt_of(c), m, v);
    };
    o->get_champion_possession = [](void *c, int32_t k, int32_t s, int32_t *v) {
        return rqz_v1_runtime_dsa_get_champion_possession(rt_of(c), k, s, v);
    };
    o->get_monster_possession = [](void *c, int32_t g, int32_t n, int32_t *v) {
        return rqz_v1_runtime_dsa_get_monster_possession(rt_of(c), g, n, v);
    };
    // The third argument is accepted for the callback's signature and ignored.
    o->say_text = [](void *c, int32_t a, int32_t) { return rqz_v1_runtime_dsa_say_text(rt_of(c), a); };
    o->get_excell_flags = [](void *c, int32_t id, uint32_t *m) {
        return rqz_v1_runtime_read_rqzwin_extended_cell_flags(rt_of(c), (uint32_t)id, m);
    };
    o->set_excell_flags = [](void *c, int32_t id, int32_t f) {
        // Any result other than 1 is reported to the host as 0.
        return rqz_v1_runtime_set_rqzwin_extended_cell_flags(rt_of(c), (uint32_t)id, (uint32_t)f) == 1 ? 1 : 0;
    };
    o->get_wing_talents = [](void *c, int32_t w, int32_t *v) {
        // Starts at zero and is copied out whatever the result, so the host's variable is set even
        // when the read fails.
        uint32_t t = 0;
        const int r = rqz_v1_runtime_read_rqzwin_wing_talents(rt_of(c), w, &t);
        *v = (int32_t)t;
        return r;
    };
    o->set_wing_talents = [](void *c, int32_t w, int32_t v) {
        return rqz_v1_runtime_set_rqzwin_wing_talents(rt_of(c), w, (uint32_t)v);
    };
    o->delete_object = [](void *c, int32_t t, int32_t code) { return rqz_v1_runtime_dsa_delete_object(rt_of(c), t, code); };
    o->add_object = [](void *c, int32_t t, int32_t code, int32_t cells) {
        return rqz_v1_runtime_dsa_add_object(rt_of(c), t, code, cells);
    };
    o->get_mastery = [](void *c, int32_t k, int32_t s, int32_t f, int32_t *v) {
        return rqz_v1_runtime_dsa_get_mastery(rt_of(c), k, s, f, v);
    };
    o->fetch_object = [](void *c, int32_t n, int32_t code, int32_t cells, int32_t types, int32_t *v) {
        return rqz_v1_runtime_dsa_fetch_object(rt_of(c), n, code, cells, types, v);
    };
    o->get_missile_info = [](void *c, uint16_t t, int32_t *w) { return rqz_v1_runtime_dsa_get_missile_info(rt_of(c), t, w); };
    o->set_missile_info = [](void *c, uint16_t t, const int32_t *w) {
        return rqz_v1_runtime_dsa_set_missile_info(rt_of(c), t, w);
    };
    // Committing is the same operation as setting, so this copy has to follow the assignment of
    // the setter.
    o->commit_missile_info = o->set_missile_info;
    o->cast_spell = [](void *c, const int32_t *v, int32_t f) { return rqz_v1_runtime_dsa_cast_spell(rt_of(c), v, f); };
    o->throw_object = [](void *c, const int32_t *v) { return rqz_v1_runtime_dsa_throw_object(rt_of(c), v); };
    o->move_object = [](void *c, const int32_t *v) { return rqz_v1_runtime_dsa_move_object(rt_of(c), v); };
    o->has_wing_character = [](void *c, int32_t w) { return rqz_v1_runtime_has_rqzwin_wing_character(rt_of(c), w); };
}
