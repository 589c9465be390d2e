/*
 * Creates clouds and blasts on a map square and ages them by timer. Creation allocates and places
 * a record, queues its first timer, deals any immediate blast, and may work a door or actuators.
 * Each timer run then damages what stands on the square and either queues the cloud again or
 * removes it. Everything outside the record goes through the host's callbacks; creation tolerates
 * many absent ones, while timer processing demands the full set.
 */
#include "tk2/rules/tk2_v1_cloud.h"

#include <algorithm>

#include "shared/core/gk_bytes.h"

// Indexed by cloud type. Bit 1 adds a random part to the damage, 2 lets it hit doors, 4 the party
// and 8 creatures. Type 2 has 4 and so reaches only the party; type 6 has 13, everything but
// doors.
const uint8_t tk2_cloud_type_table[8] = {0, 15, 4, 15, 15, 15, 13, 15};

namespace {

constexpr int kDoorDb = 0;
constexpr int kActuatorDb = 3;
constexpr int kCreatureDb = 4;
constexpr int kCloudDb = 15;
constexpr int kChainLimit = 4096;

// Bits 10 to 13 of a link name its database; the two bits above them hold the cell.
int database_of(uint16_t link) { return link >> 10 & 15; }

// Without a random source each roll is 0, so results become fixed instead of failing.
int rnd(const Tk2CloudHost *h, int n) { return h->random ? h->random(h->context, n) : 0; }
int rbit(const Tk2CloudHost *h) { return h->random_bit ? h->random_bit(h->context) : 0; }
int lo(const Tk2CloudHost *h, int a, int b) {
    return h->minimum ? h->minimum(h->context, a, b) : std::min(a, b);
}
int hi(const Tk2CloudHost *h, int a, int b) {
    return h->maximum ? h->maximum(h->context, a, b) : std::max(a, b);
}
const uint8_t *definition(const Tk2CloudHost *h, int type) {
    return h->ai_definition ? h->ai_definition(h->context, type) : nullptr;
}
uint16_t flags_of(const Tk2CloudHost *h, int type) {
    return h->ai_flags ? h->ai_flags(h->context, type) : 0;
}
// The creature type of a creature link; -1 without its record.
int creature_type(const Tk2CloudHost *h, uint16_t link) {
    const uint8_t *r = h->record ? h->record(h->context, link) : nullptr;
    return r ? r[4] : -1;
}

bool is_blast(int code) { return code == -128 || code == -126 || code == -80 || code == -79; }

// The blast on one square: the party when it stands there, and the square's
// creature unless it is skipped or immune.
// The neighbouring square takes half.
void blast_square(const Tk2CloudHost *h, int code, int blast, bool halved, int x, int y) {
    if (h->current_map == h->party_map && x == h->party_x && y == h->party_y && h->damage_party)
        h->damage_party(h->context, halved ? blast / 2 : blast, 63, 1);
    if (!h->creature_at) return;
    const int32_t link = h->creature_at(h->context, x, y);
    if (link < 0) return;
    if (h->skip_creature && h->skip_creature(h->context, (uint16_t)link)) return;
    const int type = creature_type(h, (uint16_t)link);
    const uint8_t *def = type >= 0 ? definition(h, type) : nullptr;
    const bool armoured = code != -128 && def && (def[25] & 0x10);
    // Armour leaves a quarter of the blast, or an eighth on the neighbouring square, but at least
    // 1: 40 becomes 10 or 5. Code -128 ignores armour.
    int d = armoured ? hi(h, 1, blast >> (halved ? 3 : 2)) : (halved ? blast / 2 : blast);
    const int immunity = def ? def[24] : 0;
    if (immunity >= 240) return;
    if (flags_of(h, type < 0 ? 0 : type) & 0x20) d >>= 2;
    // The high four bits of the immunity byte set the size of the random reduction: 0x50 rolls
    // over 5 * 2 + 1 = 11 values. At 240 and above the creature was already spared.
    d -= rnd(h, (immunity >> 4) * 2 + 1);
    if (d > 0 && h->strike_creature)
        h->strike_creature(h->context, (uint16_t)link, x, y, 0x200D, 100, d);
}

bool all_present(const Tk2CloudHost *h) {
    return h->record && h->next && h->first && h->append && h->cut && h->free_record &&
           h->enqueue && h->square_value && h->door_at && h->creature_at && h->skip_creature &&
           h->ai_definition && h->ai_flags && h->damage_party && h->strike_creature &&
           h->attack_door && h->door_action && h->sound && h->random && h->random_bit &&
           h->minimum && h->maximum && h->neighbour && h->poison_resistance &&
           h->actuator_action && h->allocate;
}

}  // namespace

// Resistance r, the low four bits of byte 25, scales damage by 8 / (r + 2). With a roll of 0,
// damage 10 stays 10 at r = 6, becomes 40 at r = 0 and 5 at r = 14; 15 is full immunity.
int tk2_v1_apply_creature_poison_resistance(int creature_type, int damage,
                                            const Tk2CloudHost *host, void *context) {
    if (!host || damage == 0) return 0;
    // The context is replaced in a local copy, so the caller's host keeps its own.
    Tk2CloudHost h = *host;
    if (context) h.context = context;
    const uint8_t *def = definition(&h, creature_type);
    if (!def) return 0;
    const int r = def[25] & 15;
    if (r == 15) return 0;
    return (int16_t)(((damage + rnd(&h, 4)) * 8) / (r + 2));
}

int tk2_v1_calc_cloud_damage(const Tk2CloudHost *h, uint16_t cloud, uint16_t target) {
    if (!h || !h->record) return 0;
    const uint8_t *r = h->record(h->context, cloud);
    if (!r) return 0;
    const int t = r[2] & 0x7F;
    if (t < 1 || t > 7) return 0;
    const int s = r[3];
    const int table = tk2_cloud_type_table[t];
    int base = s;
    int type = 0;  // the creature type whose flags type 3 asks; 0 for the party or a door
    // The party marker is tested before any database bits are read, since it is not an object
    // link.
    if (target == TK2_CLOUD_TARGET_PARTY) {
        if (!(table & 4)) return 0;
    } else if (database_of(target) == kCreatureDb) {
        if (!(table & 8)) return 0;
        type = creature_type(h, target);
        if (type < 0) return 0;
        const uint8_t *def = definition(h, type);
        // An armoured creature meets a quarter of the fixed part, while the random part still uses
        // full strength: strength 100 gives 25 + 1 + rnd(51).
        if (def && (def[25] & 0x10)) base = s >> 2;
    } else if (database_of(target) == kDoorDb) {
        if (!(table & 2)) return 0;
    } else {
        return 0;
    }
    int damage = (table & 1) ? rnd(h, s / 2 + 1) + base + 1 : base;
    switch (t) {
    case 2: return damage / 2;
    case 3: return (flags_of(h, type) & 0x20) ? damage : 0;
    case 7:
        // Type 7 replaces the damage computed above, yet that roll has been drawn; leaving it out
        // would shift the sequence of a seeded generator. Strength 100 gives 3 plus one random
        // bit.
        damage = hi(h, 1, lo(h, s >> 5, 4) + rbit(h));
        if (target != TK2_CLOUD_TARGET_PARTY && database_of(target) == kCreatureDb)
            damage = h->poison_resistance ? h->poison_resistance(h->context, type, damage)
                                          : tk2_v1_apply_creature_poison_resistance(type, damage, h, nullptr);
        return damage;
    default: return damage;
    }
}

// Walks the objects on a square and triggers actuators of type 0x26 that answer to this cloud
// code. Returns 0xFFFE at the normal end of the chain, and 0xFFFF if the chain is broken, longer
// than the limit, or lacks a record.
uint32_t tk2_v1_cloud_actuator_scan(const Tk2CloudHost *h, int code, int x, int y, int strength) {
    if (!h || !h->first || !h->next || !h->record) return 0xFFFF;
    uint16_t link = h->first(h->context, x, y);
    for (int walked = 0; link != 0xFFFE; ++walked) {
        if (walked >= kChainLimit || link == 0xFFFF) return 0xFFFF;
        const uint8_t *r = h->record(h->context, link);
        if (!r) return 0xFFFF;
        if (database_of(link) == kActuatorDb) {
            const uint16_t w1 = gk_le16(r + 2), w2 = gk_le16(r + 4);
            if ((w1 & 0x7F) == 0x26) {
                const int target = w1 >> 7;
                // The upper nine bits hold the wanted code plus 128, so -128 is stored as 0; 0x1FF
                // accepts any code.
                const int match = target == 0x1FF || target == code + 128 ? 1 : 0;
                int value = match ^ (w2 >> 5);
                if ((w2 & 4) && strength < (code == -126 ? 127 : 255)) value = 0;
                if (h->actuator_action) {
                    // With both bits set, the actuator acts either way, with 0 on a hit and 1 on a
                    // miss. Otherwise it acts only on a hit and the two bits are the action.
                    if ((w2 & 0x18) == 0x18)
                        h->actuator_action(h->context, link, value == 0 ? 1 : 0);
                    else if (value != 0)
                        h->actuator_action(h->context, link, w2 >> 3 & 3);
                }
            }
        }
        link = h->next(h->context, link);
    }
    return 0xFFFE;
}

// Returns the cloud's link in the high half with 1 in the low half; failure has 0xFFFF above and 0
// below.
uint32_t tk2_v1_create_cloud(const Tk2CloudHost *h, int code, int strength, int x, int y, int cell) {
    if (!h || !h->allocate || !h->record) return 0xFFFF0000u;
    const int32_t got = h->allocate(h->context, kCloudDb);
    uint8_t *r = got >= 0 ? h->record(h->context, (uint16_t)got) : nullptr;
    if (!r) return 0xFFFF0000u;
    int ox = x, oy = y, dx = x, dy = y;
    // Two squares can be packed into the coordinates: the low bytes are the origin and the high
    // bytes the target. The target column is stored plus 1, so that even column 0 makes x reach
    // 256. x = 0x0603 means origin 3 and target 5.
    if (x >= 256) {
        ox = x & 0xFF, oy = y & 0xFF;
        dx = (x >> 8 & 0xFF) - 1, dy = y >> 8 & 0xFF;
    }
    const bool whole = cell == 255;
    r[2] = (uint8_t)((whole ? 0x80 : 0) | (code & 0x7F));
    r[3] = (uint8_t)strength;
    const int half = strength >> 1;
    const bool on_party = h->current_map == h->party_map && dx == h->party_x && dy == h->party_y;
    // Full volume on the party's own square, otherwise 128 plus half the strength: 178 for 100.
    if (h->sound) h->sound(h->context, 13, code & 0x7F, dx, dy, on_party ? 255 : std::min(half + 128, 255));

    const uint16_t link = (uint16_t)((uint16_t)got & 0x3FFF);
    const uint16_t placed = whole ? link : (uint16_t)(link | (cell & 3) << 14);
    if (h->append) h->append(h->context, placed, dx, dy);
    Tk2Timer t{};
    const int delay = code == -28 ? 5 : code == -114 ? strength / 2 : 1;
    // The due tick uses the low 24 bits and the map number the top byte, so the tick must be
    // masked before they are joined.
    t.due_map = ((h->tick + (uint32_t)delay) & 0xFFFFFFu) | (uint32_t)(h->current_map & 0xFF) << 24;
    t.type = 25;
    t.word_a = (uint16_t)((dx & 0xFF) | (dy & 0xFF) << 8);
    t.word_b = placed;
    if (h->enqueue) h->enqueue(h->context, &t);

    if (is_blast(code)) {
        // For strength 100 the blast is 52 plus a roll over 51 values.
        const int blast = half + rnd(h, half + 1) + 2;
        // Always true, as blast is at least 2; kept as the original tests it.
        if (code == -128 || code == -80 || blast > 1) {
            blast_square(h, code, blast, false, dx, dy);
            int nx = ox, ny = oy;
            // The neighbour is sought from the origin, not the target, and a result equal to the
            // origin counts as none.
            if (h->neighbour && h->neighbour(h->context, ox, oy, cell, &nx, &ny) &&
                (nx != ox || ny != oy))
                blast_square(h, code, blast, true, nx, ny);
            if (h->current_map == h->redraw_map && h->redraw_byte) *h->redraw_byte |= 1;
        }
    }
    if ((code == -115 || code == -124) && h->square_value && h->door_at && h->door_action) {
        const int v = h->square_value(h->context, dx, dy);
        // A value of 4 in the top three bits marks a door square, as in the timer routine; those
        // whose low bits are 5 are left alone.
        if ((v >> 5 & 7) == 4 && (v & 7) != 5) {
            const uint16_t door = h->door_at(h->context, dx, dy);
            const uint8_t *d = door != 0xFFFF ? h->record(h->context, door) : nullptr;
            if (d && ((d[2] & 0x40) || (d[3] & 0x20)))
                h->door_action(h->context, dx, dy, code == -124 ? 2 : 0, h->tick + 1);
        }
    }
    // Actuators are looked up on the origin square, which differs from the cloud's own when
    // coordinates were packed.
    tk2_v1_cloud_actuator_scan(h, code, ox, oy, strength);
    return (uint32_t)link << 16 | 1u;
}

// Returns 0 if nothing could be done, 1 if the cloud was queued again and 256 if it was removed.
// Damage uses the strength from before this run's decay.
int tk2_v1_process_cloud(const Tk2CloudHost *h, const Tk2Timer *timer) {
    if (!h || !timer || !all_present(h)) return 0;
    const uint16_t cloud = timer->word_b;
    uint8_t *r = h->record(h->context, cloud);
    if (!r || database_of(cloud) != kCloudDb) return 0;
    const int x = tk2_timer_x(*timer), y = tk2_timer_y(*timer);
    if ((h->square_value(h->context, x, y) >> 5 & 7) == 4) {
        const uint16_t door = h->door_at(h->context, x, y);
        const int d = door != 0xFFFF ? tk2_v1_calc_cloud_damage(h, cloud, door) : 0;
        if (d != 0) h->attack_door(h->context, x, y, d);
    }
    int type = r[2] & 0x7F;
    if (type != 0 && type != 2 && type != 14) {
        if (h->current_map == h->party_map && x == h->party_x && y == h->party_y) {
            const int d = tk2_v1_calc_cloud_damage(h, cloud, TK2_CLOUD_TARGET_PARTY);
            if (d != 0) h->damage_party(h->context, d, 63, 1);
        }
        const int32_t creature = h->creature_at(h->context, x, y);
        if (creature >= 0) {
            const int d = tk2_v1_calc_cloud_damage(h, cloud, (uint16_t)creature);
            if (d != 0) h->strike_creature(h->context, (uint16_t)creature, x, y, 0x200D, 100, d);
        }
    }
    int strength = r[3];
    bool rearm = false;
    // Type 7 loses 3 per run while it has at least 6, so 20 goes 17, 14, 11, 8, 5 and is then
    // removed. Type 40 loses 40 from 56 up: 100 goes 60, 20 and then ends.
    if (type == 7 && strength >= 6) {
        strength -= 3;
        rearm = true;
    } else if (type == 40 && strength >= 56) {
        strength -= 40;
        rearm = true;
    } else if (type == 100) {
        h->sound(h->context, 13, 100, x, y, 200);
        // Type 100 lives for one more tick as 101, which no branch renews.
        type = 101;
        rearm = true;
    }
    if (rearm) {
        r[2] = (uint8_t)((r[2] & 0x80) | type);
        r[3] = (uint8_t)strength;
        Tk2Timer again = *timer;
        // Only the tick part moves on, wrapping within 24 bits; the map byte is carried over
        // unchanged.
        again.due_map = (timer->due_map & 0xFF000000u) | ((tk2_timer_tick(*timer) + 1) & 0xFFFFFFu);
        h->enqueue(h->context, &again);
        return 1;
    }
    if (type != 0 && h->current_map == h->redraw_map && h->redraw_byte) *h->redraw_byte |= 1;
    // The cloud must leave the square's chain before its record is released, or the chain would
    // lead to a freed record.
    h->cut(h->context, cloud, x, y);
    h->free_record(h->context, cloud);
    return 256;
}

uint32_t tk2_v1_creature_create_cloud(int x, int y, const Tk2CloudHost *host, void *context) {
    if (!host) return 0xFFFF0000u;
    Tk2CloudHost h = *host;
    if (context) h.context = context;
    // Code -114 gives type 14, which the timer routine lets pass without harming party or
    // creatures. Its first timer is due after half the strength, so rolls of 0 to 39 make it last
    // 10 to 29 ticks.
    return tk2_v1_create_cloud(&h, -114, 20 + rnd(&h, 40), x, y, 255);
}
