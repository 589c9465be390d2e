// The saved events of a PC 3.4 save as world timeline events.
#include <cstring>

#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_world.h"

// Sets the positions, indexes and values to -1 where the zeros of memset could be taken for real
// ones, and gives status a negative start value instead of 0.
void tk1_pc34_handoff_clear(Tk1OriginalPc34Handoff *h) {
    if (!h) return;
    std::memset(h, 0, sizeof *h);
    h->status = -8;
    h->duplicate_first = h->duplicate_second = h->duplicate_value = -1;
    h->bad_entry_position = h->bad_entry_value = h->bad_entry_empty = -1;
    h->missing_index = h->missing_type = -1;
    h->first_unused_in_use = h->first_unused_type = -1;
}

namespace {

// The one refusal code of the converters. They return 0 on success, so callers compare with 0.
constexpr int kRefused = -3;
// Bounds each walk along a square's list, so a list that loops still ends. Things after the 64th
// are not seen.
constexpr int kSquareScanLimit = 64;

// An event packs its tick into the low 24 bits and its map into the high 8: 0x03000120 is tick
// 0x120 on map 3.
uint32_t fire_time(const Tk1Pc34HandoffEvent *e) { return e->time_map & 0xFFFFFFu; }
int event_map(const Tk1Pc34HandoffEvent *e) { return (int)(e->time_map >> 24); }
uint16_t b_word(const Tk1Pc34HandoffEvent *e) { return (uint16_t)(e->b0 | (e->b1 << 8)); }
uint16_t c_word(const Tk1Pc34HandoffEvent *e) { return (uint16_t)(e->c0 | (e->c1 << 8)); }

const Tk1DungeonHeader *header_of(const Tk1World *w) { return w ? w->dungeon_header : nullptr; }
const Tk1DungeonThings *things_of(const Tk1World *w) { return w ? w->dungeon_things : nullptr; }

// The square byte of (map, x, y), or -1 when the square lies outside the
// dungeon or the squares are not loaded.
int square_byte(const Tk1World *w, int map, int x, int y) {
    const Tk1DungeonHeader *h = header_of(w);
    if (!h || !h->maps || !h->map_squares || map < 0 || map >= h->map_count) return -1;
    const Tk1MapDescriptor &d = h->maps[map];
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return -1;
    const Tk1MapSquares &s = h->map_squares[map];
    int at = x * d.height + y;
    if (!s.bytes || at >= s.size) return -1;
    return s.bytes[at];
}

bool inside(const Tk1World *w, int map, int x, int y) { return square_byte(w, map, x, y) >= 0; }

// True when the top three bits of the square byte are 100. The -1 from square_byte falls outside
// the range, so a missing square is no door.
bool is_door(int square) { return square >= 0x80 && square <= 0x9F; }

// Starts every converted event from zeros, so the fields a converter does not set are 0 and not
// left over from the caller's struct.
Tk1TimelineEvent base_event(int32_t kind, const Tk1Pc34HandoffEvent *e) {
    Tk1TimelineEvent out{};
    out.kind = kind;
    out.fire_tick = fire_time(e);
    out.map = event_map(e);
    return out;
}

bool champion_present(const Tk1World *w, int champion) {
    return w && champion >= 0 && champion < TK1_PARTY_SIZE && champion < w->party.champion_count &&
           w->party.champions[champion].present;
}

// Returns 0 for missing things or a type out of range, which makes any index tested against it
// fail.
int32_t type_count(const Tk1DungeonThings *t, int type) {
    return t && type >= 0 && type < TK1_THING_TYPE_COUNT ? t->thing_counts[type] : 0;
}

uint32_t mix(uint32_t h, uint8_t byte, uint32_t prime) { return (h ^ byte) * prime; }

// Creates the explosion a saved type 24 or 25 event refers to.
int create_explosion(const Tk1Pc34HandoffEvent *e, Tk1World *w, bool fluxcage, int index,
                     int32_t *out_slot, uint32_t *out_fingerprint) {
    const Tk1DungeonThings *t = things_of(w);
    if (!t || !t->explosions || !t->raw[TK1_THING_EXPLOSION]) return kRefused;
    const Tk1ThingExplosion &x = t->explosions[index];
    uint32_t fingerprint =
        tk1_v1_c15_layout_fingerprint_pc34(t->raw[TK1_THING_EXPLOSION] + 4 * (size_t)index, 4);
    // Zero is refused, so an event does not carry 0 as its fingerprint.
    if (fingerprint == 0) return kRefused;
    Tk1ExplosionRequest r{};
    r.type = fluxcage ? kTk1ExplFluxcage : x.type;
    r.power = x.attack;
    r.map = event_map(e);
    r.x = e->b0;
    r.y = e->b1;
    // The top two bits of c1 hold the cell: 0xBC gives 2. A fluxcage takes no cell from the event.
    r.cell = fluxcage ? 0 : e->c1 >> 6;
    r.centred = x.centred;
    r.kept = 0;
    r.start_tick = fire_time(e) - 1;
    r.source_a = r.source_b = r.extra = -1;
    // The create call also yields an event of its own. It is dropped, because the converter builds
    // one with the saved time and priority.
    Tk1TimelineEvent ignored{};
    int32_t slot = -1;
    if (!F0213_EXPLOSION_Create_Compat(&r, &w->explosions, &slot, &ignored) || slot < 0)
        return kRefused;
    *out_slot = slot;
    *out_fingerprint = fingerprint;
    return 0;
}

// Ties at one fire time: higher type first, then higher priority, then the
// lower event slot.
bool fires_before(const Tk1OriginalPc34Handoff *h, uint16_t a, uint16_t b) {
    const Tk1Pc34HandoffEvent &ea = h->events[a], &eb = h->events[b];
    if (fire_time(&ea) != fire_time(&eb)) return fire_time(&ea) < fire_time(&eb);
    // Joins type and priority into one number with type in the high byte, so priority decides only
    // within a type: type 2 with priority 1 is 513 and beats type 1 with priority 255, which is
    // 511. The slot comparison after it settles full ties, so two different slots always have a
    // definite order.
    uint16_t ka = (uint16_t)(ea.type * 256 + ea.priority), kb = (uint16_t)(eb.type * 256 + eb.priority);
    if (ka != kb) return ka > kb;
    return a < b;
}

}  // namespace

// Gives the world's event kind for a saved type, or -1 where there is none. The kinds here must
// agree with those the converters pass to base_event. Type 13 has no kind, so a timeline holding
// one is refused; tk1_v1_original_save_pc34_handoff_vi_altar_rebirth_event_plan reads that type
// instead.
int32_t timeline_kind_from_original_pc34_event_type(int32_t type) {
    static const int8_t kKinds[80] = {
        -1, 2,  10, -1, -1, 11, 11, 11, 11, 11, 11, 22, 13, -1, -1, -1,  // 0-15
        -1, -1, -1, -1, 15, -1, 21, -1, 14, 4,  -1, -1, -1, 19, 19, 19,  // 16-31
        19, 19, 19, 19, 19, 19, 19, 19, 19, 19, -1, -1, -1, -1, -1, -1,  // 32-47
        3,  3,  -1, -1, -1, 16, -1, -1, -1, -1, -1, -1, 17, 18, -1, -1,  // 48-63
        -1, 12, -1, -1, -1, -1, 7,  13, 13, 13, 13, 13, -1, 13, 13, 13,  // 64-79
    };
    return type >= 1 && type <= 79 ? kKinds[type] : -1;
}

// Follows one link. A missing table, an index out of range and an unknown type all end the list
// with 0xFFFE, so walkers need just one end test.
uint16_t original_pc34_next_thing(const Tk1DungeonThings *t, uint16_t thing) {
    if (!t) return 0xFFFE;
    int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
    if (index >= type_count(t, type)) return 0xFFFE;
    uint16_t link = 0xFFFE;
    switch (type) {
    case TK1_THING_DOOR: if (t->doors) link = t->doors[index].link; break;
    case TK1_THING_TELEPORTER: if (t->teleporters) link = t->teleporters[index].link; break;
    case TK1_THING_TEXTSTRING: if (t->text_strings) link = t->text_strings[index].link; break;
    case TK1_THING_SENSOR: if (t->sensors) link = t->sensors[index].link; break;
    case TK1_THING_GROUP: if (t->groups) link = t->groups[index].link; break;
    case TK1_THING_WEAPON: if (t->weapons) link = t->weapons[index].link; break;
    case TK1_THING_ARMOUR: if (t->armour) link = t->armour[index].link; break;
    case TK1_THING_SCROLL: if (t->scrolls) link = t->scrolls[index].link; break;
    case TK1_THING_POTION: if (t->potions) link = t->potions[index].link; break;
    case TK1_THING_CONTAINER: if (t->containers) link = t->containers[index].link; break;
    case TK1_THING_JUNK: if (t->junk) link = t->junk[index].link; break;
    case TK1_THING_PROJECTILE: if (t->projectiles) link = t->projectiles[index].link; break;
    case TK1_THING_EXPLOSION: if (t->explosions) link = t->explosions[index].link; break;
    default: return 0xFFFE;
    }
    // Folds 0xFFFF into 0xFFFE, so both end the list alike.
    return link > 0xFFFD ? (uint16_t)0xFFFE : link;
}

// Succeeds only if the square's list holds exactly one group. With two the event could mean
// either, so it is refused; a list that loops can count the same group twice and is refused too.
// out_group may be null and is written only on success.
bool original_pc34_group_on_square(const Tk1World *w, int map, int x, int y, int *out_group) {
    const Tk1DungeonThings *t = things_of(w);
    if (!t || !inside(w, map, x, y)) return false;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header_of(w), t, map, x, y);
    int found = 0, group = -1;
    for (int n = 0; n < kSquareScanLimit && thing < 0xFFFE; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_GROUP && tk1_thing_index(thing) < t->group_count) {
            ++found;
            group = tk1_thing_index(thing);
        }
        thing = original_pc34_next_thing(t, thing);
    }
    if (found != 1) return false;
    if (out_group) *out_group = group;
    return true;
}

// Checks that the thing in the event's c word is an explosion with a record and that it lies on
// the event's square. It changes nothing, so the timeline code can run it over all events in
// advance.
bool original_pc34_explosion_event_slot_is_valid(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                                 bool fluxcage, int *out_index) {
    const Tk1DungeonThings *t = things_of(w);
    if (!e || !t || !t->explosions) return false;
    uint16_t c = c_word(e);
    if (tk1_thing_type(c) != TK1_THING_EXPLOSION) return false;
    int index = tk1_thing_index(c);
    if (index >= type_count(t, TK1_THING_EXPLOSION) || index >= t->explosion_count) return false;
    int map = event_map(e);
    if (!inside(w, map, e->b0, e->b1)) return false;
    // A fluxcage event needs a record of fluxcage type, while the other kind of event accepts any
    // explosion type.
    if (fluxcage && t->explosions[index].type != kTk1ExplFluxcage) return false;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header_of(w), t, map, e->b0, e->b1);
    int named = 0;
    for (int n = 0; n < kSquareScanLimit && thing < 0xFFFE; ++n) {
        // Compares type and index but not the top two bits, so a reference with other cell bits
        // still matches. The thing must turn up exactly once; a repeat is refused like an absence.
        if ((thing & 0x3FFF) == (c & 0x3FFF)) ++named;
        thing = original_pc34_next_thing(t, thing);
    }
    if (named != 1) return false;
    if (out_index) *out_index = index;
    return true;
}

// --- Converters ------------------------------------------------------------------

int materialize_original_pc34_door_animation_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                                   Tk1TimelineEvent *out) {
    // Needs a door on the square and 0 or 1 in c1, which is passed on in w7. A missing square also
    // fails the door test.
    if (!e || !out || !is_door(square_byte(w, event_map(e), e->b0, e->b1)) || e->c1 >= 2)
        return kRefused;
    *out = base_event(2, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = 1;
    out->w7 = e->c1;
    out->w8 = 1;
    out->w10 = e->priority;
    return 0;
}

int materialize_original_pc34_door_destruction_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                                     Tk1TimelineEvent *out) {
    // This event has no use for a priority, so a non-zero one is refused and not silently lost.
    if (!e || !out || e->priority != 0 || !is_door(square_byte(w, event_map(e), e->b0, e->b1)))
        return kRefused;
    *out = base_event(10, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = 2;
    out->w8 = 2;
    return 0;
}

int materialize_original_pc34_square_state_event(const Tk1Pc34HandoffEvent *e, const Tk1World *,
                                                 Tk1TimelineEvent *out) {
    // Checks only the event's own bytes and never looks at the square, which is why the world
    // parameter has no name. Only type 6 limits c0, to 0 to 3.
    if (!e || !out || e->c1 > 2 || (e->type == 6 && e->c0 >= 4)) return kRefused;
    *out = base_event(11, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w5 = e->c0;
    // Types 5, 6, 8, 9 and 10 share one kind, and type 7 uses it as well, so the saved type is
    // kept to tell them apart.
    out->w6 = e->type;
    out->w7 = e->c1;
    out->w8 = e->type;
    out->w10 = e->priority;
    return 0;
}

int materialize_original_pc34_fakewall_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                             Tk1TimelineEvent *out) {
    if (!e || !out || e->c1 > 2) return kRefused;
    int square = square_byte(w, event_map(e), e->b0, e->b1);
    // The top three bits of the square byte must be 110: 0xC4 passes, 0xE4 does not.
    if (square < 0 || (square & 0xE0) != 0xC0) return kRefused;
    *out = base_event(11, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = 7;
    out->w7 = e->c1;
    out->w8 = 7;
    out->w10 = e->priority;
    return 0;
}

int materialize_original_pc34_explosion_event(const Tk1Pc34HandoffEvent *e, Tk1World *w,
                                              Tk1TimelineEvent *out) {
    int index = -1;
    if (!e || !out || !original_pc34_explosion_event_slot_is_valid(e, w, false, &index))
        return kRefused;
    int32_t slot = -1;
    uint32_t fingerprint = 0;
    // Creating the explosion changes the world, so it comes after every check, and nothing after
    // it can fail. On refusal the caller's event is left as it was.
    if (create_explosion(e, w, false, index, &slot, &fingerprint) != 0) return kRefused;
    const Tk1ThingExplosion &x = w->dungeon_things->explosions[index];
    *out = base_event(4, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w5 = e->c1 >> 6;
    out->w6 = slot;
    out->w7 = x.type;
    out->w8 = x.attack;
    out->w9 = (int32_t)fingerprint;
    out->w10 = e->priority;
    return 0;
}

int materialize_original_pc34_remove_fluxcage_event(const Tk1Pc34HandoffEvent *e, Tk1World *w,
                                                    Tk1TimelineEvent *out) {
    int index = -1;
    if (!e || !out || e->priority != 0 ||
        !original_pc34_explosion_event_slot_is_valid(e, w, true, &index))
        return kRefused;
    int32_t slot = -1;
    uint32_t fingerprint = 0;
    if (create_explosion(e, w, true, index, &slot, &fingerprint) != 0) return kRefused;
    *out = base_event(14, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = slot;
    out->w7 = kTk1ExplFluxcage;
    // Keeps the whole c word, cell bits included, as the cell of the created fluxcage is set to 0.
    out->w8 = c_word(e);
    out->w9 = (int32_t)fingerprint;
    return 0;
}

int materialize_original_pc34_group_reaction_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                                   Tk1TimelineEvent *out) {
    int group = -1;
    // The event names no group itself, so the one group on its square is taken, and a square with
    // none or several refuses the event.
    if (!e || !out || !original_pc34_group_on_square(w, event_map(e), e->b0, e->b1, &group))
        return kRefused;
    *out = base_event(19, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = group;
    out->w7 = w->dungeon_things->groups[group].creature_type;
    out->w8 = e->type;
    out->w9 = e->c0;
    // Lifts the saved priority by 0x500, so that 3 becomes 0x503. Code that reads w10 of this kind
    // must take the offset off to get the saved value back.
    out->w10 = e->priority + 0x500;
    return 0;
}

// Reads a projectile event together with its record into a plan without touching the world. The
// plan is cleared first and valid is set last, so a refused plan is all zeros.
bool tk1_v1_original_save_pc34_handoff_projectile_event_plan(const Tk1Pc34HandoffEvent *e, int slot,
                                                             const Tk1DungeonThings *t,
                                                             Tk1Pc34ProjectileEventPlan *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!e || !t || !out || !t->loaded || (e->type != 48 && e->type != 49)) return false;
    uint16_t b = b_word(e), c = c_word(e);
    if (tk1_thing_type(b) != TK1_THING_PROJECTILE) return false;
    int index = tk1_thing_index(b);
    // The record index later serves as the index into the world's projectile slots, so it must fit
    // that pool as well as the table. The two counts kept for projectiles must also agree.
    if (index >= kTk1ProjectileCapacity || index >= t->projectile_count ||
        t->projectile_count != t->thing_counts[TK1_THING_PROJECTILE])
        return false;
    if (!t->projectiles || !t->raw[TK1_THING_PROJECTILE]) return false;
    const Tk1ThingProjectile &p = t->projectiles[index];
    const uint8_t *raw = t->raw[TK1_THING_PROJECTILE] + 8 * (size_t)index;
    // The decoded record has to match its raw bytes field by field, because the plan takes its
    // values from the decoded form and its fingerprints from the raw one.
    if (p.link != (uint16_t)(raw[0] | (raw[1] << 8)) || p.object != (uint16_t)(raw[2] | (raw[3] << 8)) ||
        p.kinetic_energy != raw[4] || p.attack != raw[5] ||
        p.event_index != (uint16_t)(raw[6] | (raw[7] << 8)))
        return false;
    // Event and projectile must point at each other: the event names the record, and the record
    // names the event's slot. This stops two events from claiming one projectile.
    if (slot < 0 || p.event_index != slot) return false;
    out->type = e->type;
    out->slot = slot;
    out->projectile_index = index;
    out->associated_is_explosion = tk1_thing_type(p.object) == TK1_THING_EXPLOSION && p.object < 0xFFFE;
    out->associated_low_byte = out->associated_is_explosion ? (p.object & 0xFF) : 0;
    out->map = event_map(e);
    // The c word packs x in bits 0 to 4, y in bits 5 to 9, the direction in bits 10 and 11 and a
    // 4-bit value above. For 0x1C65 this gives x 5, y 3, direction 3 and c1_high 1.
    out->x = c & 0x1F;
    out->y = (c >> 5) & 0x1F;
    out->cell = b >> 14;
    out->direction = (e->c1 >> 2) & 3;
    out->c1_high = e->c1 >> 4;
    out->ignores_impacts = e->type == 48;
    out->kinetic_energy = p.kinetic_energy;
    out->attack = p.attack;
    out->associated_thing = p.object;
    out->projectile_thing = b;
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < 8; ++i) h = gk_fnv1a32_byte(h, raw[i]);
    out->record_fingerprint = mix(h, raw[5], 1055306571u);
    uint32_t g = 0x811C9DC5u;
    g = gk_fnv1a32_le32(g, e->time_map);
    const uint8_t rest[6] = {e->type, e->priority, e->b0, e->b1, e->c0, e->c1};
    g = gk_fnv1a32_update(g, rest, sizeof rest);
    // Takes in a byte of the projectile's record, so the event's fingerprint changes with the
    // kinetic energy as well as with the event.
    out->event_fingerprint = mix(g, raw[4], 1345077009u);
    // Zero is not accepted as a fingerprint, so the plan already filled in is wiped again.
    if (out->record_fingerprint == 0 || out->event_fingerprint == 0) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
    out->valid = 1;
    return true;
}

int materialize_original_pc34_projectile_event(const Tk1Pc34HandoffEvent *e, int slot, Tk1World *w,
                                               Tk1TimelineEvent *out) {
    Tk1Pc34ProjectileEventPlan plan;
    if (!e || !out || !w ||
        !tk1_v1_original_save_pc34_handoff_projectile_event_plan(e, slot, w->dungeon_things, &plan))
        return kRefused;
    if (!inside(w, plan.map, plan.x, plan.y)) return kRefused;
    Tk1Projectile &p = w->projectiles.slots[plan.projectile_index];
    // A live slot is not overwritten, which keeps a projectile already in the world from being
    // lost.
    if (p.live) return kRefused;
    std::memset(&p, 0, sizeof p);
    p.slot = plan.projectile_index;
    p.projectile_class = plan.associated_is_explosion;
    p.subtype = plan.associated_low_byte;
    p.source_a = -1;
    p.source_b = -1;
    p.map = plan.map;
    p.x = plan.x;
    p.y = plan.y;
    p.cell = plan.cell;
    p.direction = plan.direction;
    p.kinetic_energy = plan.kinetic_energy;
    p.attack = plan.attack;
    p.step_energy = plan.c1_high;
    p.first_move = plan.ignores_impacts;
    // The launch is dated one tick before the event fires, as with the start tick of a restored
    // explosion.
    p.launch_tick = fire_time(e) - 1;
    p.launch_tick_plus1 = fire_time(e);
    p.explosion_power = 3;
    p.poison_attack = 4;
    p.attack_type = plan.attack;
    p.associated_thing = plan.associated_thing;
    p.live = 1;
    // The count has to reach past the highest slot in use, as slots may be filled out of order:
    // index 4 raises a count of 2 to 5, while index 1 leaves it alone.
    if (w->projectiles.count < plan.projectile_index + 1) w->projectiles.count = plan.projectile_index + 1;
    *out = base_event(3, e);
    out->map = plan.map;
    out->x = plan.x;
    out->y = plan.y;
    out->w5 = plan.cell;
    out->w6 = plan.projectile_index;
    out->w7 = plan.projectile_thing;
    out->w8 = e->type;
    out->w9 = plan.associated_low_byte;
    out->w10 = e->priority;
    return 0;
}

namespace {

// Serves types 60 and 61, which differ only in the kind passed in. The c word must name an
// existing group; the square is checked only for being inside the map, not for holding that group.
int group_move(const Tk1Pc34HandoffEvent *e, const Tk1World *w, int32_t kind, Tk1TimelineEvent *out) {
    const Tk1DungeonThings *t = things_of(w);
    if (!e || !out || !t || !t->groups || t->group_count <= 0 || e->priority != 0) return kRefused;
    if (!inside(w, event_map(e), e->b0, e->b1)) return kRefused;
    uint16_t c = c_word(e);
    if (tk1_thing_type(c) != TK1_THING_GROUP || tk1_thing_index(c) >= t->group_count) return kRefused;
    *out = base_event(kind, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = tk1_thing_index(c);
    out->w7 = c;
    out->w8 = e->type;
    return 0;
}

}  // namespace

int materialize_original_pc34_deferred_group_move_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                                        Tk1TimelineEvent *out) {
    return group_move(e, w, 17, out);
}

int materialize_original_pc34_audible_group_move_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                                       Tk1TimelineEvent *out) {
    // With priority 0 this is a group move; otherwise the same kind carries plain event bytes and
    // the world is not consulted. Readers can tell the forms apart by w10, which group_move leaves
    // at 0 and the other form sets to the non-zero priority.
    if (e && e->priority == 0) return group_move(e, w, 18, out);
    if (!e || !out) return kRefused;
    *out = base_event(18, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w5 = e->c0;
    out->w6 = 61;
    out->w7 = e->c1;
    out->w10 = e->priority;
    return 0;
}

int materialize_original_pc34_generator_reenable_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w,
                                                       Tk1TimelineEvent *out) {
    const Tk1DungeonThings *t = things_of(w);
    if (!e || !out || !t || !t->loaded || e->priority != 0) return kRefused;
    int map = event_map(e);
    if (!inside(w, map, e->b0, e->b1)) return kRefused;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header_of(w), t, map, e->b0, e->b1);
    int sensor = -1;
    for (int n = 0; n < kSquareScanLimit && thing < 0xFFFE; ++n) {
        // Takes the first sensor of type 0 in the square's list and stops. Without one there is
        // nothing to turn on again, so the event is refused.
        if (tk1_thing_type(thing) == TK1_THING_SENSOR && tk1_thing_index(thing) < t->sensor_count &&
            t->sensors && t->sensors[tk1_thing_index(thing)].sensor_type == 0) {
            sensor = tk1_thing_index(thing);
            break;
        }
        thing = original_pc34_next_thing(t, thing);
    }
    if (sensor < 0) return kRefused;
    *out = base_event(12, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = 1;
    out->w7 = sensor;
    out->w8 = 65;
    return 0;
}

int materialize_original_pc34_light_event(const Tk1Pc34HandoffEvent *e, const Tk1World *,
                                          Tk1TimelineEvent *out) {
    if (!e || !out || e->priority != 0) return kRefused;
    // The b bytes form a signed amount: 0xFD and 0xFF give -3. Zero and anything beyond 15 either
    // way is refused.
    int16_t amount = (int16_t)b_word(e);
    if (amount == 0 || amount >= 16 || amount <= -16) return kRefused;
    *out = base_event(7, e);
    out->x = e->b0;
    out->y = e->b1;
    out->w6 = amount;
    out->w7 = 70;
    return 0;
}

namespace {

// The saved types that need no converter of their own.
int convert_simple(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out) {
    int type = e->type;
    int16_t b = (int16_t)b_word(e);
    switch (type) {
    case 11:
        // This type orders its bytes differently: b0 is a selector of 0 or 2, and the position
        // lies in b1 and c0, not in b0 and b1.
        if (e->priority > 3 || (e->b0 != 0 && e->b0 != 2)) return kRefused;
        *out = base_event(22, e);
        out->x = e->b1;
        out->y = e->c0;
        out->w5 = e->c1;
        out->w6 = 11;
        out->w7 = e->b0;
        out->w8 = 11;
        out->w10 = e->priority;
        return 0;
    case 12:
        *out = base_event(13, e);
        out->w6 = 12;
        out->w8 = 12;
        out->w10 = e->priority;
        return 0;
    case 20:
        // Keeps the top bit of the c word clear, so w6 stays within 0 to 0x7FFF.
        if (e->c1 >= 128) return kRefused;
        *out = base_event(15, e);
        out->x = e->b0;
        out->y = e->b1;
        out->w6 = c_word(e);
        out->w8 = 20;
        out->w10 = e->priority;
        return 0;
    case 22:
        *out = base_event(21, e);
        out->w6 = 22;
        out->w8 = 22;
        return 0;
    case 53:
        // Only map 0 is accepted for this type, as the event belongs to no particular map.
        if (event_map(e) != 0) return kRefused;
        *out = base_event(16, e);
        out->map = 0;
        out->w6 = 53;
        out->w8 = 53;
        return 0;
    case 71:
    case 73:
    case 79:
        if (e->priority != 0) return kRefused;
        *out = base_event(13, e);
        out->w6 = type;
        out->w8 = type;
        return 0;
    case 72:
        // Here the priority byte is the champion's index, so it must name one who is in the party.
        // The amount in b may have any value, while type 75 below also refuses 0.
        if (!champion_present(w, e->priority)) return kRefused;
        *out = base_event(13, e);
        out->w6 = 72;
        out->w7 = b;
        out->w8 = 72;
        out->w10 = e->priority;
        return 0;
    case 74:
    case 77:
    case 78:
        // The amount is read as signed, so b1 of 0x80 or more makes it negative and is refused
        // together with zero.
        if (e->priority != 0 || b < 1) return kRefused;
        *out = base_event(13, e);
        out->w6 = type;
        out->w7 = b;
        out->w8 = type;
        return 0;
    case 75:
        if (b == 0 || !champion_present(w, e->priority)) return kRefused;
        *out = base_event(13, e);
        out->w6 = 75;
        out->w7 = b;
        out->w8 = 75;
        out->w10 = e->priority;
        return 0;
    default:
        return kRefused;
    }
}

// Picks the converter by saved type. Only the projectile converter needs the slot, to compare it
// with the one in the record. Types 29 to 41 go to the group reaction, and what convert_simple
// does not know is refused.
int convert(const Tk1Pc34HandoffEvent *e, int slot, Tk1World *w, Tk1TimelineEvent *out) {
    switch (e->type) {
    case 1: return materialize_original_pc34_door_animation_event(e, w, out);
    case 2: return materialize_original_pc34_door_destruction_event(e, w, out);
    case 5: case 6: case 8: case 9: case 10:
        return materialize_original_pc34_square_state_event(e, w, out);
    case 7: return materialize_original_pc34_fakewall_event(e, w, out);
    case 24: return materialize_original_pc34_remove_fluxcage_event(e, w, out);
    case 25: return materialize_original_pc34_explosion_event(e, w, out);
    case 48: case 49: return materialize_original_pc34_projectile_event(e, slot, w, out);
    case 60: return materialize_original_pc34_deferred_group_move_event(e, w, out);
    case 61: return materialize_original_pc34_audible_group_move_event(e, w, out);
    case 65: return materialize_original_pc34_generator_reenable_event(e, w, out);
    case 70: return materialize_original_pc34_light_event(e, w, out);
    default:
        if (e->type >= 29 && e->type <= 41) return materialize_original_pc34_group_reaction_event(e, w, out);
        return convert_simple(e, w, out);
    }
}

}  // namespace

// Fills the timeline from the saved events, returning 0, -1 for a null handoff or timeline, or -3
// for a refusal. A refusal in the last loop can follow events already scheduled and explosions or
// projectiles already created, so the caller must then discard both the world and the timeline.
int materialize_original_pc34_timeline(const Tk1OriginalPc34Handoff *h, Tk1World *world,
                                       Tk1Timeline *timeline) {
    if (!h || !timeline) return -1;
    uint32_t n = h->timeline_count;
    uint32_t entries = h->event_entries, listed = h->timeline_entries;
    // The save allows 512 pending events; the world's timeline holds 256.
    if (n > kTk1TimelineCapacity || entries < n || listed < n || entries > TK1_PC34_HANDOFF_EVENT_SLOTS)
        return kRefused;
    uint16_t order[kTk1TimelineCapacity];
    bool seen[TK1_PC34_HANDOFF_EVENT_SLOTS] = {};
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t index = h->timeline[i];
        // Each event slot may be listed once. The range test comes first because the index is then
        // used in both seen and the events array.
        if (index >= entries || seen[index]) return kRefused;
        seen[index] = true;
        order[i] = index;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const Tk1Pc34HandoffEvent &e = h->events[h->timeline[i]];
        // Tests every explosion event before the first one is created, so a bad reference late in
        // the list is found while the world is still unchanged. A null world fails this test too.
        if (e.type == 25 && !original_pc34_explosion_event_slot_is_valid(&e, world, false, nullptr))
            return kRefused;
        if (e.type == 24 && !original_pc34_explosion_event_slot_is_valid(&e, world, true, nullptr))
            return kRefused;
    }
    // Insertion sort into firing order, short enough for at most 256 entries. The events are then
    // converted in this order, so pool entries are also created in it.
    for (uint32_t i = 1; i < n; ++i) {
        uint16_t v = order[i];
        uint32_t j = i;
        while (j > 0 && fires_before(h, v, order[j - 1])) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = v;
    }
    // Runs only after the checks above, so an early refusal leaves the timeline as it was. With no
    // events the timeline is ready at this point, and no world is needed.
    F0720_TIMELINE_Init_Compat(timeline, h->game_time);
    if (n == 0) return 0;
    if (!world) return kRefused;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t index = order[i];
        const Tk1Pc34HandoffEvent &e = h->events[index];
        if (timeline_kind_from_original_pc34_event_type(e.type) < 0) return kRefused;
        Tk1TimelineEvent out{};
        if (convert(&e, index, world, &out) != 0) return kRefused;
        if (!F0721_TIMELINE_Schedule_Compat(timeline, &out)) return kRefused;
    }
    return 0;
}

// Confirms that the replay material belongs to this plan: both must be valid, name the same
// projectile and carry the same record fingerprint. The first two words of the material must also
// be non-zero.
bool tk1_v1_original_save_pc34_projectile_replay_material_receipt_pc34(
    const Tk1Pc34ProjectileEventPlan *plan, const Tk1Pc34ProjectileReplayMaterial *m) {
    return plan && m && plan->valid && m->valid && m->refusal == 0 && m->present &&
           m->projectile_thing == plan->projectile_thing && m->fingerprint == plan->record_fingerprint &&
           m->words[0] != 0 && m->words[1] != 0;
}

// Reads a type 13 event into a plan and makes no timeline event. The priority is the champion's
// index, 0 to 3. Whether that champion is in the party is not checked, so a user of the plan has
// to look. A refused plan is all zeros.
bool tk1_v1_original_save_pc34_handoff_vi_altar_rebirth_event_plan(const Tk1Pc34HandoffEvent *e, int slot,
                                                                   Tk1Pc34AltarRebirthPlan *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!e || !out || e->type != 13 || slot < 0 || e->priority > 3 || e->c0 > 3 || e->c1 > 2) return false;
    out->valid = 1;
    out->slot = (int16_t)slot;
    out->champion = e->priority;
    out->map = (int16_t)event_map(e);
    out->b0 = e->b0;
    out->b1 = e->b1;
    out->c0 = e->c0;
    out->c1 = e->c1;
    out->fire_time = fire_time(e);
    return true;
}
