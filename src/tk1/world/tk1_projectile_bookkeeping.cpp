/*
 * Reports what a group would meet on a dungeon square, keeps decoded projectiles in step with
 * their raw 8-byte records, and turns explosion requests and projectile hits into world changes.
 * Both projectile copies are compared before a move event is admitted or an impact owner accepted,
 * so a caller that edits the decoded one must write the raw one first. Move history shares its
 * slot numbers with the active group array, so reading and committing both start with a lookup
 * there. A new explosion passes through pool, list and timeline before its first burst, and a
 * failure on the way undoes the earlier steps.
 */
#include "tk1/world/tk1_projectile_bookkeeping.h"

#include <cstring>

#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_explosion_events.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_world.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr int kListWalkLimit = 64;
constexpr int kProjectileMoveKind = 3;
constexpr int kFluxcageType = 50;
// Fixes the stride of the raw array for both the comparison and the writer. The layout is link in
// bytes 0-1, object in 2-3, kinetic energy in 4, attack in 5 and event index in 6-7, with the
// 16-bit fields little-endian.
constexpr size_t kRawProjectileSize = 8;
constexpr int32_t kRebirthExplosion = 100;

// -1 for bad input, 0 when the projectile has no record to compare (or the
// arrays are missing), 1 when both records are there.
int projectile_records(const Tk1DungeonThings *t, int32_t projectile) {
    if (!t || projectile < 0) return -1;
    // An index past the decoded count lands here as well, so the raw writer and the raw validator
    // report success for it instead of an error.
    if (!t->projectiles || projectile >= t->projectile_count || !t->raw[TK1_THING_PROJECTILE])
        return 0;
    // A raw array shorter than the decoded one counts as bad input, because an index valid for the
    // decoded array could then read or write past the raw end.
    if (t->thing_counts[TK1_THING_PROJECTILE] < t->projectile_count) return -1;
    return 1;
}

// Does no checking of its own: the index must be in range and both arrays present, with the raw
// one at least as long as the decoded one. A difference in any one field makes the records
// disagree.
bool records_agree(const Tk1DungeonThings *t, int32_t projectile) {
    const Tk1ThingProjectile &d = t->projectiles[projectile];
    const uint8_t *r = t->raw[TK1_THING_PROJECTILE] + (size_t)projectile * kRawProjectileSize;
    return gk_le16(r) == d.link && gk_le16(r + 2) == d.object && r[4] == d.kinetic_energy &&
           r[5] == d.attack && gk_le16(r + 6) == d.event_index;
}

// The group's slot in the world's active group array, or -1.
int active_slot(const Tk1World *w, int32_t group_index) {
    const uint32_t count = w->creature_ai_count;
    // The slot found here also indexes the group state records, so a count above
    // TK1_GROUP_STATE_RECORDS is refused instead of being clamped. An empty array gives -1 too.
    if (count < 1 || count > TK1_GROUP_STATE_RECORDS) return -1;
    for (uint32_t i = 0; i < count; ++i)
        if (w->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group_index) return (int)i;
    return -1;
}

// Finds the history record through the group's active slot, so a group that is not active has
// none. The const_cast lets reading and committing share one lookup; only the commit writes
// through the result, and it holds a non-const world.
Tk1GroupStateRecord *history_entry(const Tk1World *w, int32_t group_index) {
    const Tk1DungeonThings *t = w->dungeon_things;
    if (!t || !t->groups || group_index < 0 || group_index >= t->group_count) return nullptr;
    const int slot = active_slot(w, group_index);
    if (slot < 0) return nullptr;
    Tk1GroupStateRecord *e = const_cast<Tk1GroupStateRecord *>(&w->group_state.records[slot]);
    // Being in the right slot is not enough: the record must be in use and name the same group,
    // otherwise it could hold the history of another group that had the slot.
    if (!e->in_use || e->group_index != group_index) return nullptr;
    return e;
}

}  // namespace

int orch_build_group_movement_facts_compat(const Tk1World *world, int32_t map, int32_t x,
                                           int32_t y, Tk1V1GroupSquareFacts *facts) {
    if (!facts) return 0;
    // Cleared before any check, and filled from the local copy only at the very end, so every
    // failure with a non-null output leaves valid at 0 and no half-built facts.
    std::memset(facts, 0, sizeof *facts);
    if (!world || !world->dungeon_header || !world->dungeon_things) return 0;
    const Tk1DungeonHeader *h = world->dungeon_header;
    const Tk1DungeonThings *t = world->dungeon_things;
    const int byte = tk1_movement_square_byte(h, map, x, y);
    if (byte < 0) return 0;
    // The top three bits hold the element and the low five its flags. For example 0xE3 >> 5 is 7,
    // which is refused.
    const int element = byte >> 5;
    if (element == 7) return 0;
    Tk1V1GroupSquareFacts f{};
    f.valid = 1;
    f.on_map = 1;
    f.wall = element == TK1_ELEMENT_WALL;
    f.stairs = element == TK1_ELEMENT_STAIRS;
    // The low bit takes precedence for pits: flags 0x08 give an open pit, while 0x09 give only an
    // imaginary one. Fake walls differ, since flags 0x05 set fake_wall, open_fake_wall and
    // imaginary_fake_wall together.
    f.open_pit = element == TK1_ELEMENT_PIT && (byte & 0x08) && !(byte & 0x01);
    f.imaginary_pit = element == TK1_ELEMENT_PIT && (byte & 0x01);
    f.fake_wall = element == TK1_ELEMENT_FAKEWALL;
    f.open_fake_wall = f.fake_wall && (byte & 0x04);
    f.imaginary_fake_wall = f.fake_wall && (byte & 0x01);
    f.party = world->party.map == map && world->party.x == x && world->party.y == y;
    f.closed_door = element == TK1_ELEMENT_DOOR &&
                    !F0707_MOVEMENT_IsSquarePassableForContext_Compat(h, map, x, y, 1);
    // Bit 0x10 marks a square that has a thing list. Without it the list is not walked, and the
    // group and fluxcage facts stay 0.
    if (byte & 0x10) {
        uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
        int walked = 0;
        for (; thing <= 0xFFFD; ++walked) {
            if (walked >= kListWalkLimit - 1) return 0;  // 64 things or more
            const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
            uint16_t next;
            // Explosions and groups take their link from the decoded arrays, where the fluxcage
            // type can be read as well; other types go through the raw arrays. Each index is
            // checked against its own array first, and one bad index fails the whole build.
            if (type == TK1_THING_EXPLOSION) {
                if (!t->explosions || index >= t->explosion_count) return 0;
                if (t->explosions[index].type == kFluxcageType) f.fluxcage = 1;
                next = t->explosions[index].link;
            } else if (type == TK1_THING_GROUP) {
                if (!t->groups || index >= t->group_count) return 0;
                f.group = 1;
                next = t->groups[index].link;
            } else {
                if (!t->raw[type] || index >= t->thing_counts[type]) return 0;
                next = F0512_DUNGEON_GetThingNext_Compat(t, thing);
            }
            // Finding TK1_THING_NONE as a link is treated as a broken list and fails the build. A
            // normal end is another value above 0xFFFD, which stops the loop condition.
            if (next == TK1_THING_NONE) return 0;
            thing = next;
        }
    }
    *facts = f;
    return 1;
}

int F0890g_ORCH_BuildGroupMovementFacts_Compat(const Tk1World *world, int32_t map, int32_t x,
                                               int32_t y, Tk1V1GroupSquareFacts *facts) {
    return orch_build_group_movement_facts_compat(world, map, x, y, facts);
}

int orch_write_raw_projectile_f0219_compat(Tk1DungeonThings *things, int32_t projectile) {
    const int r = projectile_records(things, projectile);
    // Having nothing to mirror counts as success, and only bad input returns 0. The validator maps
    // the three results in the same way, so the two agree on which projectiles are acceptable.
    if (r <= 0) return r < 0 ? 0 : 1;
    const Tk1ThingProjectile &d = things->projectiles[projectile];
    uint8_t *raw = things->raw[TK1_THING_PROJECTILE] + (size_t)projectile * kRawProjectileSize;
    gk_put_le16(raw, d.link);
    gk_put_le16(raw + 2, d.object);
    raw[4] = d.kinetic_energy;
    raw[5] = d.attack;
    gk_put_le16(raw + 6, d.event_index);
    return 1;
}

int orch_validate_raw_projectile_f0219_compat(const Tk1DungeonThings *things, int32_t projectile) {
    const int r = projectile_records(things, projectile);
    if (r <= 0) return r < 0 ? 0 : 1;
    return records_agree(things, projectile) ? 1 : 0;
}

// Stricter than the raw validator: missing arrays or an index out of range return 0 here, because
// an impact needs a projectile that really exists in both copies.
int F0890g_ORCH_ValidateF0218ImpactOwner_Compat(const Tk1World *world, int32_t projectile) {
    if (!world) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    if (!t || !t->projectiles || projectile < 0 || projectile >= t->projectile_count) return 0;
    if (!t->raw[TK1_THING_PROJECTILE] || t->thing_counts[TK1_THING_PROJECTILE] < t->projectile_count ||
        !records_agree(t, projectile))
        return 0;
    const Tk1Timeline &tl = world->timeline;
    if (tl.count > kTk1TimelineCapacity) return 0;
    const uint16_t event = t->projectiles[projectile].event_index;
    // Ownership is refused only when the event index points at a live projectile move event that
    // carries another projectile in w6. An index past the timeline's count, or one that points at
    // an event of another kind, is accepted.
    if (event < tl.count && tl.events[event].kind == kProjectileMoveKind)
        return tl.events[event].w6 == projectile ? 1 : 0;
    return 1;
}

// Decides whether a move event may be scheduled, without changing anything. The timeline needs a
// free place, and the raw records must agree for this projectile and for those whose event indices
// an insertion would shift.
int orch_projectile_move_schedule_admissible_f0219_compat(const Tk1World *world,
                                                          int32_t projectile,
                                                          const Tk1TimelineEvent *event) {
    if (!world || !event || event->kind != kProjectileMoveKind || event->w6 != projectile)
        return 0;
    const Tk1Timeline &tl = world->timeline;
    if (tl.count >= kTk1TimelineCapacity) return 0;
    // p is where the new event would go in a timeline ordered by fire_tick, after events of the
    // same tick. With ticks 5, 8, 8, 12 and a new event at 8, p stops at 3.
    uint32_t p = tl.count;
    while (p > 0 && tl.events[p - 1].fire_tick > event->fire_tick) --p;
    const Tk1DungeonThings *t = world->dungeon_things;
    // Without both arrays there are no records to compare, so the free place in the timeline is
    // enough.
    if (!t || !t->raw[TK1_THING_PROJECTILE] || !t->projectiles) return 1;
    if (projectile < 0 || projectile >= t->projectile_count ||
        t->thing_counts[TK1_THING_PROJECTILE] < t->projectile_count ||
        !records_agree(t, projectile))
        return 0;
    for (int32_t i = 0; i < t->projectile_count; ++i) {
        if (i == projectile) continue;
        const uint16_t index = t->projectiles[i].event_index;
        // Indices below p keep their position when an event is inserted at p, and 0xFFFF is
        // skipped as no timeline position, so neither kind needs its raw record checked.
        if (index == 0xFFFF || index < p) continue;
        if (!records_agree(t, i)) return 0;
    }
    return 1;
}

int F0890h_ORCH_AdmitF0219Reschedule_Compat(const Tk1World *world, int32_t projectile,
                                            const Tk1TimelineEvent *event) {
    return orch_projectile_move_schedule_admissible_f0219_compat(world, projectile, event);
}

int F0209_TK1_GROUP_ReadHistory_Compat(const Tk1World *world, int32_t group_index,
                                       Tk1V1ActiveGroupView *out_view) {
    if (!world || !out_view) return 0;
    const Tk1GroupStateRecord *e = history_entry(world, group_index);
    if (!e) return 0;
    out_view->prior_x = e->bytes[0];
    out_view->prior_y = e->bytes[1];
    out_view->last_move_tick = e->bytes[2];
    return 1;
}

int F0209_TK1_GROUP_CommitMoveHistory_Compat(Tk1World *world, int32_t group_index, int32_t x,
                                             int32_t y) {
    // Each coordinate is stored in one byte, so values outside 0 to 255 are refused rather than
    // silently cut.
    if (!world || x < 0 || y < 0 || x > 255 || y > 255) return 0;
    Tk1GroupStateRecord *e = history_entry(world, group_index);
    if (!e) return 0;
    e->bytes[0] = (uint8_t)x;
    e->bytes[1] = (uint8_t)y;
    // Only the low 8 bits of the tick are kept: tick 300 is stored as 44. Elapsed time worked out
    // from this value therefore has to be taken modulo 256.
    e->bytes[2] = (uint8_t)world->tick;
    return 1;
}

int F0887_ORCH_CreateSourceExplosion_Compat(Tk1World *world, const Tk1ExplosionRequest *request,
                                            int32_t cell) {
    if (!world || !request || !world->dungeon_header || !world->dungeon_things ||
        !world->dungeon_things->loaded)
        return 0;
    const Tk1ExplosionRequest &rq = *request;
    // The request must start on the current tick, because the event time below is computed from
    // world->tick and is later compared with the event made from the request.
    if (rq.start_tick != world->tick || rq.start_tick > 0xFFFFFEu || rq.map < 0 || rq.x < 0 ||
        rq.y < 0 || cell < 0 || cell > 3)
        return 0;

    Tk1V1ThingPoolReservation reservation{};
    if (!tk1_v1_c15_pool_reserve_pc34(world->dungeon_things, &reservation)) return 0;
    const Tk1V1ExplosionValues values = {rq.type, rq.power, rq.centred, cell};
    const uint32_t event_time = world->tick + (rq.type == kRebirthExplosion ? 5u : 1u);
    Tk1V1ExplosionReceipt receipt{};
    if (!tk1_v1_c15_c25_publish_pc34(&reservation, world->dungeon_header, &values, rq.map, rq.x,
                                     rq.y, event_time, 0, &receipt))
        return 0;  // the publication rolled the reservation back
    // Publication has succeeded at this point, so its own rollback has not run and the reservation
    // must be released here.
    if (receipt.record_hash == 0) {
        tk1_v1_c15_pool_rollback_pc34(&reservation);
        return 0;
    }

    // The list and the timeline are restored from these on any later failure.
    const Tk1ExplosionList saved_list = world->explosions;
    const Tk1Timeline saved_timeline = world->timeline;
    auto fail = [&]() {
        world->explosions = saved_list;
        world->timeline = saved_timeline;
        tk1_v1_c15_pool_rollback_pc34(&reservation);
        return 0;
    };
    Tk1ExplosionRequest placed = rq;
    placed.cell = cell;
    int32_t slot = -1;
    Tk1TimelineEvent event{};
    if (!F0213_EXPLOSION_Create_Compat(&placed, &world->explosions, &slot, &event)) return fail();
    // The published record and the new event were built separately and must describe the same
    // explosion. map_and_time packs the map above a 24-bit time, so map 3 at time 101 is
    // 0x03000065.
    if ((event.fire_tick & 0xFFFFFFu) != (receipt.map_and_time & 0xFFFFFFu) ||
        (uint32_t)event.map != (receipt.map_and_time >> 24) || event.x != receipt.x ||
        event.y != receipt.y || event.w5 != cell)
        return fail();
    Tk1Explosion &explosion = world->explosions.slots[slot];
    // The receipt's hash and event word go into both the list slot and the event, tying each to
    // the published record. This has to happen before scheduling, while the local event can still
    // be changed.
    explosion.alt_source_a = (int32_t)receipt.record_hash;
    explosion.alt_source_b = receipt.event_word;
    event.w9 = explosion.alt_source_a;
    event.w10 = explosion.alt_source_b;
    if (!F0721_TIMELINE_Schedule_Compat(&world->timeline, &event)) return fail();
    // The result is ignored on purpose: the explosion is already scheduled, and the burst returns
    // 0 for types other than fireball and lightning.
    orch_apply_initial_explosion_burst_compat(world, &explosion);
    return 1;
}

int orch_apply_initial_explosion_burst_compat(Tk1World *world, const Tk1Explosion *explosion) {
    if (!world || !explosion) return 0;
    if (explosion->type != kTk1ExplFireball && explosion->type != kTk1ExplLightning) return 0;
    Tk1ProjectileMoveFacts digest;
    if (!orch_build_explosion_digest_compat(world, explosion, &digest)) return 0;
    int32_t group = -1, resistance = 0;
    if (orch_cmd_attack_find_group_on_square_compat(world, explosion->map, explosion->x,
                                                    explosion->y, &group)) {
        digest.group_struck = 1;
        const bool party_here = world->party.map == explosion->map &&
                                world->party.x == explosion->x && world->party.y == explosion->y;
        // Creature traits are looked up only when the party is not on the square. With the party
        // there, resistance stays 0 and group_non_material keeps the value from the digest.
        if (!party_here) {
            Tk1CreatureInfo info;
            if (!F0890d_ORCH_GetCreatureInfoForWorld_Compat(
                    world, world->dungeon_things->groups[group].creature_type, &info))
                return 0;
            // Non-material is bit 6 of the attributes, and the resistance is bits 4 to 7 of its
            // word, so resistances of 0x0A50 give 5.
            digest.group_non_material = (info.attributes >> 6) & 1;
            resistance = static_cast<int32_t>((info.resistances >> 4) & 15);
        }
    } else {
        digest.group_struck = 0;
    }
    Tk1ExplosionFrameOutcome burst;
    if (!F0213_EXPLOSION_ComputeInitialBurst_Compat(explosion, &digest, resistance,
                                                    &world->random_state, &burst))
        return 0;
    if (burst.has_party_action) orch_apply_explosion_party_action_compat(world, &burst.party, nullptr);
    if (burst.has_group_action) orch_apply_explosion_group_action_compat(world, &burst.group);
    return 1;
}

// Applies one projectile hit to one creature of a group and returns the damage, or 0 when nothing
// was changed. The optional plan is cleared first, so after a refusal it does not show an earlier
// hit.
int32_t orch_apply_projectile_creature_precheck_with_plan_compat(const Tk1World *world,
                                                                 Tk1ThingGroup *group,
                                                                 int32_t creature,
                                                                 const Tk1Projectile *impact,
                                                                 Tk1V1CreatureDamagePlan *plan) {
    if (plan) *plan = Tk1V1CreatureDamagePlan{};
    if (creature < 0 || creature > 3 || !group || !impact) return 0;
    // These defaults apply when no profile is found. A profile whose defence is zero or negative
    // also falls back to 64.
    int32_t attributes = 0, defence = 64;
    if (const Tk1CreatureProfile *profile =
            F0890e_ORCH_GetCreatureProfileForWorld_Compat(world, group->creature_type)) {
        // Tested on the full attribute word, since bit 0x2000 is lost when only the low byte is
        // passed on below.
        if (profile->attributes & 0x2000) return 0;  // archenemy
        defence = profile->defence > 0 ? profile->defence : 64;
        attributes = profile->attributes & 0xFF;
    }
    Tk1V1CreatureDamagePlan p;
    if (tk1_v1_projectile_creature_precheck_damage_plan_pc34(impact, group, creature, defence,
                                                             attributes, &p) != 1 ||
        !p.ok || !p.effect || !p.damage)
        return 0;
    // The group is written only after the plan has passed all its checks, so a refused hit leaves
    // health, count and cells as they were. The count field receives the last creature index cut
    // to two bits, giving 0 to 3.
    std::memcpy(group->health, p.health, sizeof group->health);
    group->count_field = static_cast<uint8_t>(p.last_index & 3);
    group->cells = static_cast<uint8_t>(p.cells);
    if (plan) *plan = p;
    return p.damage;
}

int32_t F0890a_ORCH_ApplyProjectileCreatureImpact_Compat(Tk1ThingGroup *group, int32_t creature,
                                                         const Tk1Projectile *impact) {
    return orch_apply_projectile_creature_precheck_with_plan_compat(nullptr, group, creature,
                                                                    impact, nullptr);
}
