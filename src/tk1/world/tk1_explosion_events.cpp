/*
 * Ties explosion events to the explosion things they belong to, describes what an explosion
 * touches, and applies its damage to the party or a creature group. An explosion is held in a raw
 * four-byte record, a decoded record and an entry in world->explosions, and its event carries a
 * fingerprint of the raw bytes. Changing the raw record therefore calls for a new fingerprint
 * before the next event can find it. Square lookups share one bounded walk along the thing chain.
 * Party damage and melee strength draw from world->random_state, so the order of draws affects
 * later results. Door defence is looked up here too.
 */
#include "tk1/world/tk1_explosion_events.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/world/tk1_group_reactions.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/rules/tk1_melee.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_world.h"

namespace {

constexpr int kSquareWalk = 64;
constexpr size_t kExplosionRaw = 4;
constexpr int kStandardCreatureTypes = 27;
constexpr uint32_t kNonMaterial = 0x40;

// Callers take null as nothing to search, so they need no separate checks on the header or the
// loaded flag.
const Tk1DungeonThings *loaded_things(const Tk1World *world) {
    if (!world || !world->dungeon_header || !world->dungeon_things ||
        !world->dungeon_things->loaded)
        return nullptr;
    return world->dungeon_things;
}

// Calls `visit` for each of the square's first 64 things; a visit answering
// false ends the walk.
template <typename Visit>
void walk_square(const Tk1World *world, int32_t map, int32_t x, int32_t y, Visit visit) {
    const Tk1DungeonThings *t = loaded_things(world);
    // The square byte is not needed; the read serves to turn away coordinates that have no square.
    if (!t || !orch_read_square_byte_compat(world->dungeon_header, map, x, y, nullptr)) return;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    // The step limit ends the walk even if a chain loops back on itself. Values 0xFFFE and 0xFFFF
    // end the chain.
    for (int walked = 0; walked < kSquareWalk && thing <= 0xFFFD; ++walked) {
        if (!visit(thing)) return;
        // The link is read after the visit, so a visitor must leave the thing's chain link usable.
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
}

uint8_t *explosion_raw(const Tk1DungeonThings *t, int index) {
    return t->raw[TK1_THING_EXPLOSION] + (size_t)index * kExplosionRaw;
}

uint32_t raw_fingerprint(const Tk1DungeonThings *t, int index) {
    // Covers all four bytes: the next link, the type with its centred bit, and the attack.
    // Relinking the thing therefore changes the fingerprint's input just as a new attack value
    // does.
    return tk1_v1_c15_layout_fingerprint_pc34(explosion_raw(t, index), kExplosionRaw);
}

// Must pass before owns_event runs, because that function indexes the explosion slots with w6
// unchecked. A w9 of 0 counts as no fingerprint and is refused.
bool event_words_admissible(const Tk1World *world, const Tk1DungeonThings *t,
                            const Tk1TimelineEvent &e) {
    if (!t->raw[TK1_THING_EXPLOSION] || !t->explosions) return false;
    if (e.kind != 4 || e.w6 < 0 || e.w6 >= kTk1ExplosionCapacity || e.w7 < 0 || e.w8 < 0 ||
        e.w9 == 0 || e.w10 < 0 || e.w10 >= 256)
        return false;
    return world->explosions.slots[e.w6].live != 0;
}

// Whether an explosion thing is the event's own: its two records agree, the
// list entry agrees with the event and with the thing, and the stored record
// still has the fingerprint the event was stamped with.
bool owns_event(const Tk1World *world, const Tk1DungeonThings *t, const Tk1TimelineEvent &e,
                uint16_t thing) {
    if (tk1_thing_type(thing) != TK1_THING_EXPLOSION || tk1_thing_cell(thing) != (e.w5 & 3))
        return false;
    const int index = tk1_thing_index(thing);
    // The index has to fit both the decoded table and the raw one, since both are read below.
    if (index >= t->explosion_count || index >= t->thing_counts[TK1_THING_EXPLOSION]) return false;
    const Tk1ThingExplosion &d = t->explosions[index];
    const uint8_t *raw = explosion_raw(t, index);
    const uint16_t raw_next = gk_le16(raw);
    // Byte 2 packs two values: 0x83 means type 3 with the centred bit set.
    if (raw_next != d.link || (raw[2] & 0x7F) != d.type || (raw[2] >> 7) != d.centred ||
        raw[3] != d.attack)
        return false;
    const Tk1Explosion &entry = world->explosions.slots[e.w6];
    // The list entry holds the event's fingerprint in alt_source_a and its w10 in alt_source_b.
    if (entry.slot != e.w6 || entry.alt_source_a != e.w9 || entry.alt_source_b != e.w10)
        return false;
    if (entry.type != d.type || entry.centred != d.centred || entry.power != d.attack) return false;
    if (entry.map != e.map || entry.x != e.x || entry.y != e.y || entry.cell != (e.w5 & 3))
        return false;
    if (e.w7 != d.type || e.w8 != d.attack) return false;
    // Computed again from the bytes as they are now, so a record altered since the event was
    // stamped no longer matches.
    return raw_fingerprint(t, index) == (uint32_t)e.w9;
}

// Unknown creature information reads as 0, which leaves the non-material bit clear.
uint32_t creature_attributes(const Tk1World *world, int type) {
    Tk1CreatureInfo info{};
    if (F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, type, &info) != 1) return 0;
    return info.attributes;
}

int find_first_of_type(const Tk1World *world, int32_t map, int32_t x, int32_t y, int type,
                       int32_t *out_index) {
    if (out_index) *out_index = -1;
    const Tk1DungeonThings *t = loaded_things(world);
    if (!t || !out_index) return 0;
    // Every type other than a door is bounded by the group count, so this lookup suits only doors
    // and groups.
    const int32_t count = type == TK1_THING_DOOR ? t->door_count : t->group_count;
    int32_t found = -1;
    walk_square(world, map, x, y, [&](uint16_t thing) {
        if (tk1_thing_type(thing) == type && tk1_thing_index(thing) < count) {
            found = tk1_thing_index(thing);
            // Stops at the first match, so chain order decides when a square holds several.
            return false;
        }
        return true;
    });
    *out_index = found;
    return found >= 0 ? 1 : 0;
}

}  // namespace

// Needs exactly one match. The walk goes on after a hit so that a second one is noticed; two
// candidates are ambiguous and give 0, with the output left at TK1_THING_NONE.
int orch_c25_find_source_thing_compat(const Tk1World *world, const Tk1TimelineEvent *event,
                                      uint16_t *out_thing) {
    if (out_thing) *out_thing = TK1_THING_NONE;
    const Tk1DungeonThings *t = loaded_things(world);
    if (!t || !event || !out_thing || !event_words_admissible(world, t, *event)) return 0;
    int matches = 0;
    uint16_t match = TK1_THING_NONE;
    walk_square(world, event->map, event->x, event->y, [&](uint16_t thing) {
        if (owns_event(world, t, *event, thing)) {
            ++matches;
            match = thing;
        }
        return true;
    });
    if (matches != 1) return 0;
    *out_thing = match;
    return 1;
}

// Moves ownership from the current event to its continuation by storing the new attack and
// stamping the continuation with the new fingerprint. The entry in world->explosions is not
// touched here, and owns_event accepts the continuation only once its entry holds the new power
// and fingerprint.
int orch_c25_prepare_continuation_owner_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                               Tk1TimelineEvent *continuation) {
    if (!world || !event || !continuation) return 0;
    // The continuation must still carry the current event's fingerprint, which shows that it
    // follows from this event.
    if (event->w9 == 0 || event->w9 != continuation->w9 || event->w10 < 0 || event->w10 >= 256)
        return 0;
    // This word becomes the one-byte attack, so a value outside 0 to 255 would be cut short in the
    // record.
    if (continuation->w8 < 0 || continuation->w8 > 255) return 0;
    uint16_t thing = TK1_THING_NONE;
    if (!orch_c25_find_source_thing_compat(world, event, &thing)) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const int index = tk1_thing_index(thing);
    uint8_t *raw = explosion_raw(t, index);
    const uint8_t old_attack = raw[3];
    raw[3] = (uint8_t)continuation->w8;
    const uint32_t fingerprint = raw_fingerprint(t, index);
    // A fingerprint of 0 would make the continuation inadmissible, so the old byte goes back and
    // the raw and decoded records still agree.
    if (fingerprint == 0) {
        raw[3] = old_attack;
        return 0;
    }
    t->explosions[index].attack = (uint8_t)continuation->w8;
    continuation->w9 = (int32_t)fingerprint;
    continuation->w10 = event->w10;
    return 1;
}

// Returns 0 with a zeroed digest when the inputs are unusable. A square that cannot be read is a
// valid answer instead: it returns 1 with target_off_map set.
int orch_build_explosion_digest_compat(const Tk1World *world, const Tk1Explosion *explosion,
                                       Tk1ProjectileMoveFacts *out_digest) {
    if (!out_digest) return 0;
    std::memset(out_digest, 0, sizeof *out_digest);
    if (!world || !explosion || !world->dungeon_header || !world->dungeon_header->squares_loaded)
        return 0;
    Tk1ProjectileMoveFacts &d = *out_digest;
    d.map = d.target_map = explosion->map;
    d.x = d.target_x = explosion->x;
    d.y = d.target_y = explosion->y;
    // Door state 0 is a real value, so -1 marks a square without a door.
    d.door_state = -1;
    d.reorientation = -1;
    uint8_t square = 0;
    if (!orch_read_square_byte_compat(world->dungeon_header, explosion->map, explosion->x,
                                      explosion->y, &square)) {
        d.target_off_map = 1;
        return 1;
    }
    // The top three bits give the element and the low three the door state. A byte of 0x84 splits
    // into element 4 and low bits 4.
    d.element = d.target_element = square >> 5;
    if (d.element == TK1_ELEMENT_DOOR) d.door_state = square & 7;

    const Tk1Party &p = world->party;
    if (p.map == explosion->map && p.x == explosion->x && p.y == explosion->y) {
        d.party_struck = 1;
        d.party_direction = p.direction;
        // All four cell bits are set, so the whole square counts as struck whatever cell the
        // explosion is in.
        d.party_cell_mask = 15;
    }
    // Caps the stored count at the array size so the loop cannot run past creature_ai.
    const uint32_t active = world->creature_ai_count < (uint32_t)TK1_WORLD_CREATURE_AI_SLOTS
                                ? world->creature_ai_count
                                : (uint32_t)TK1_WORLD_CREATURE_AI_SLOTS;
    for (uint32_t i = 0; i < active; ++i) {
        const int32_t *w = world->creature_ai[i].words;
        // A negative group index marks a slot without a group. The first slot on the square
        // supplies the creature facts and ends the loop.
        if (w[TK1_AI_WORD_GROUP_INDEX] < 0 || w[TK1_AI_WORD_MAP] != explosion->map ||
            w[TK1_AI_WORD_X] != explosion->x || w[TK1_AI_WORD_Y] != explosion->y)
            continue;
        const int type = w[TK1_AI_WORD_CREATURE_TYPE];
        d.group_struck = 1;
        d.creature_type = type;
        d.group_cell_mask = 15;
        // Creature types beyond the standard tables count as material.
        d.group_non_material =
            type >= 0 && type < kStandardCreatureTypes && (creature_attributes(world, type) & kNonMaterial)
                ? 1
                : 0;
        break;
    }
    return 1;
}

// Returns 0 only when the request or the fanout plan is refused. Once the loop starts the result
// is 1, even if a later step fails and ends it early; damage already dealt to earlier champions
// stays.
int orch_apply_explosion_party_action_compat(Tk1World *world, const Tk1DamageAction *request,
                                             Tk1TickResult *result) {
    if (!world || !request || request->kind != kTk1DamageOnParty) return 0;
    Tk1V1ExplosionFanout fanout{};
    if (!tk1_v1_explosion_party_damage_fanout_plan_pc34(request->damage, request->mask,
                                                        request->attack_type, &fanout))
        return 0;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &champion = world->party.champions[c];
        // Absent and dead champions are skipped before the draw, so they use up no random number.
        if (!champion.present || champion.health[0] == 0) continue;
        // Drawn before the plan says whether the damage applies, so a champion who takes none
        // still advances the random state.
        const int32_t draw = F0732_COMBAT_RngRandom_Compat(&world->random_state, fanout.range);
        Tk1V1ExplosionChampionPlan plan{};
        if (!tk1_v1_explosion_party_champion_damage_plan_pc34(&fanout, c, champion.present,
                                                              champion.health[0], draw, &plan))
            break;
        if (!plan.applies) continue;
        Tk1DefenderSnapshot snapshot{};
        // Built inside the loop, straight before the damage is applied, so it reflects the
        // champion's state at that moment.
        if (!orch_build_defender_champion_snapshot_compat(world, c, plan.attack_type, &snapshot))
            break;
        Tk1V1ChampionDamageResult dealt{};
        if (!tk1_v1_explosion_party_champion_apply_pc34(&plan, &snapshot, &world->random_state,
                                                        &champion, &dealt))
            break;
        if (dealt.damage > 0 && dealt.died)
            emit(result, TK1_EMIT_CHAMPION_DIED, (uint32_t)c, 0, 0, 0);
    }
    return 1;
}

// Returns 0 when no group stands on the square; otherwise the return value is that of the damage
// routine chosen below.
int orch_apply_explosion_group_action_compat(Tk1World *world, const Tk1DamageAction *request) {
    if (!world || !request || request->kind != kTk1DamageOnGroup) return 0;
    int32_t index = -1;
    if (!orch_cmd_attack_find_group_on_square_compat(world, request->map, request->x, request->y,
                                                     &index))
        return 0;
    // The successful lookup has already established that the things are loaded and that index is
    // below group_count.
    Tk1DungeonThings *t = world->dungeon_things;
    // With raw group records present, damage goes through the world-level group routine. Otherwise
    // it is applied to the decoded group alone.
    if (t->raw[TK1_THING_GROUP] && t->thing_counts[TK1_THING_GROUP] > 0) {
        int32_t destroyed = 0;
        return orch_apply_door_group_damage_f0191_compat(world, index, request->map, request->x,
                                                         request->y, request->damage, &destroyed);
    }
    Tk1V1ExplosionGroupResult dealt{};
    return tk1_v1_explosion_group_apply_pc34(request, &t->groups[index], &dealt);
}

// On failure the output is -1 and the return value 0, as with the group lookup below.
int orch_cmd_attack_find_door_on_square_compat(const Tk1World *world, int32_t map, int32_t x,
                                               int32_t y, int32_t *out_door) {
    return find_first_of_type(world, map, x, y, TK1_THING_DOOR, out_door);
}

int orch_cmd_attack_find_group_on_square_compat(const Tk1World *world, int32_t map, int32_t x,
                                                int32_t y, int32_t *out_group) {
    return find_first_of_type(world, map, x, y, TK1_THING_GROUP, out_group);
}

// Gathers the champion's and weapon's values for the strength plan and returns 0 if there is no
// champion or the plan fails. A null weapon counts as weight 0 and strength 0, with no skill
// bonus.
int32_t orch_cmd_attack_f0312_strength_action_hand_compat(Tk1World *world,
                                                          const Tk1Champion *champion,
                                                          int champion_index,
                                                          const Tk1WeaponInfo *weapon,
                                                          int has_weapon) {
    if (!champion) return 0;
    Tk1V1MeleeStrengthInput in{};
    in.strength = champion->stat_current[TK1_ATTR_STRENGTH];
    in.stamina = champion->stamina[0];
    in.maximum_stamina = champion->stamina[1];
    in.maximum_load = champion->max_load;
    // The roll is drawn even when there is no weapon, so the call advances the random state
    // whenever both world and champion are given.
    in.roll = world ? F0732_COMBAT_RngRandom_Compat(&world->random_state, 16) : 0;
    in.weapon_weight = weapon ? weapon->weight : 0;
    in.has_weapon = has_weapon;
    in.weapon_strength = weapon ? weapon->strength : 0;
    in.skill_bonus = world && weapon ? F0888_ORCH_GetChampionF0312SkillBonus_Compat(
                                           world, champion_index, weapon->weapon_class)
                                     : 0;
    // Bit 3 of the wound mask is the one that matters here: 0x08 gives 1, while 0x07 gives 0.
    in.wounded_hand = (champion->wounds >> 3) & 1;
    Tk1V1MeleeStrengthPlan plan{};
    if (!tk1_v1_melee_strength_plan_f0312_pc34(&in, &plan) || !plan.ok) return 0;
    return plan.strength;
}

// Missing data gives 255, the highest value in the table, so an unknown door counts as the
// strongest kind. The map is the party's own, so the door is expected to be on it.
int32_t orch_cmd_attack_door_defense_pc34_compat(const Tk1World *world, const Tk1ThingDoor *door) {
    static constexpr int32_t s_i34_door_defense[4] = {110, 42, 230, 255};
    if (!world || !door || !world->dungeon_header || !world->dungeon_header->maps) return 255;
    const Tk1DungeonHeader &h = *world->dungeon_header;
    const int32_t map = world->party.map;
    if (map < 0 || map >= h.map_count) return 255;
    const Tk1MapTraits traits = tk1_dungeon_map_traits(&h.maps[map]);
    // The low bit of door_type picks one of the map's two door kinds, and that kind picks the
    // defence. Kind 2 gives 230; masking with 3 keeps the index inside the four entries.
    return s_i34_door_defense[traits.door_kinds[door->door_type & 1] & 3];
}
