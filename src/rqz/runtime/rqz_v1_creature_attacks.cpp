/*
 * Runs creature attacks as a chain of timeline events. An event of type 38 to 41 is a blow by
 * creature 0 to 3 of the group on a square: it picks a champion, turns the creature, sets its
 * attack aspect and then steals, shoots or strikes. After a shot or a strike, an event of type 33
 * to 36 normally follows, which ends the attack aspect and queues the next blow. A check that
 * fails on the way queues nothing, and the chain stops there. Random draws are seeded from the
 * tick and the attack's own values, so the same state gives the same seed.
 */
#include "rqz/runtime/rqz_v1_creature_attacks.h"

#include <algorithm>
#include <cstdlib>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_group_reactions.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_monster.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_thief.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_random.h"

namespace {

// Ticks from one blow to the next, by creature type 0 to 26.
constexpr uint8_t kAttackTicks[27] = {20, 32, 5,  21, 8,  18, 10, 15, 16, 14, 12, 8,  7, 10,
                                      20, 19, 8,  16, 6,  18, 25, 15, 14, 22, 28, 22, 22};
// Index into kAttackSound by creature type. Type 0 has ordinal 4, which is sound 20; ordinal 0
// leads to -1, no sound.
constexpr uint8_t kSoundOrdinal[27] = {4, 0, 6, 0, 1, 0, 3, 7, 2, 10, 2, 0, 11, 9,
                                       0, 5, 10, 0, 11, 0, 8, 3, 0, 0, 1, 0, 0};
constexpr int kAttackSound[12] = {-1, 23, 25, 19, 20, 21, 22, 24, 26, 27, 4, 13};
// The cells a creature looks for a champion in, one row by the side the
// group stands on and the creature's half of it.
constexpr uint8_t kCellOrder[8][4] = {{0, 1, 3, 2}, {1, 0, 2, 3}, {1, 2, 0, 3}, {2, 1, 3, 0},
                                      {3, 2, 0, 1}, {2, 3, 1, 0}, {0, 3, 1, 2}, {3, 0, 2, 1}};
// One bit for each creature type that can shoot: 1, 3, 14, 19, 22, 23 and 24.
constexpr uint32_t kMissileCreatures = 0x1C8400A;
constexpr uint32_t kSeedMask = 0xC5B1C038u;

// Keeps a seed from being 0: the one input whose XOR would give 0 yields 1 instead.
uint32_t fold_seed(uint32_t s) { return s == kSeedMask ? 1u : s ^ kSeedMask; }

int behaviour(const uint8_t *rec) { return rec[14] & 15; }

// Byte 5 packs two bits per creature, and the value 255 puts the creature in cell 0. With 0x1B,
// creature 0 is in cell 3 and creature 1 in cell 2.
int creature_cell(const uint8_t *rec, int creature) {
    return rec[5] == 255 ? 0 : (rec[5] >> (2 * creature)) & 3;
}

// The direction from the group's square toward the party.
int toward_party(const RqzV1Runtime *rt, int x, int y) {
    // The result is 0 for smaller y, 1 for larger x, 2 for larger y and 3 for smaller x. The
    // longer axis wins and a tie goes to y, so dx = 2 with dy = -2 gives 0. When both are 0 the
    // answer is 3.
    const int dx = (int)rt->party_x - x, dy = (int)rt->party_y - y;
    if (std::abs(dx) > std::abs(dy)) return dx > 0 ? 1 : 3;
    return dy < 0 ? 0 : dy > 0 ? 2 : dx > 0 ? 1 : 3;
}

// Thing, map and position must all match, so an entry left for another square isn't taken. Null
// means that the group has no active entry there.
RqzV1ActiveGroup *active_entry(RqzV1Runtime *rt, uint16_t group, int map, int x, int y) {
    for (RqzV1ActiveGroup &g : rt->active_groups)
        if (g.in_use && (uint16_t)g.thing == group && g.map == map && g.x == x && g.y == y)
            return &g;
    return nullptr;
}

bool living(const RqzV1Champion &c) { return c.health > 0 && !rqz_v1_champion_is_dead(&c); }

// A creature's melee blow on the champion. False when a snapshot or the
// resolution fails: then no next blow is scheduled.
bool strike(RqzV1Runtime *rt, int x, int y, int type, int creature, int champion) {
    Tk1CreatureSnapshot cs{};
    Tk1DefenderSnapshot ds{};
    if (!rqz_v1_runtime_fill_creature_combat_snapshot(type, creature, &cs) ||
        !rqz_v1_runtime_fill_defender_combat_snapshot(rt, champion, &ds))
        return false;
    uint32_t rng = 0;
    F0730_COMBAT_RngInit_Compat(&rng,
                                rqz_v1_runtime_creature_attack_seed(rt, x, y, type, creature, champion));
    Tk1CombatResult result{};
    if (!F0736_COMBAT_ResolveCreatureMelee_Compat(&cs, &ds, &rng, &result)) return false;
    // Another outcome, or a blow without damage, still returns true, so the caller goes on to
    // queue the next blow.
    if (result.outcome != 2 || result.damage <= 0) return true;
    rt->skill_override = 0;
    // The dungeon's damage filter may change the blow: a value of 0 or more
    // replaces it (0: no damage, wounds or poison); a failed or negative
    // answer keeps the incoming damage.
    int damage = result.damage > 32767 ? 32767 : result.damage;
    int filtered = 0;
    if (rqz_v1_runtime_execute_rqzwin_damage_character_filter(rt, champion, damage, result.wound_mask, type,
                                                              &filtered) == 1)
        damage = filtered;
    if (damage == 0) return true;
    RqzV1Champion &c = rt->party.champions[champion];
    // Wounds are added before the death test, so a killing blow leaves them too. The damage
    // display and the poison are for a champion who survives.
    c.wounds = (uint16_t)(c.wounds | result.wound_mask);
    if (damage >= c.health) {
        c.health = 0;
        rqz_v1_runtime_mark_champion_dead(rt, champion);
        return true;
    }
    c.health = (int16_t)(c.health - damage);
    rqz_v1_runtime_show_champion_damage(rt, champion, damage);
    if (result.poison > 0) rqz_v1_runtime_apply_poison_attack_to_champion(rt, champion, result.poison);
    return true;
}

}  // namespace

// A type outside the table gets 255, which is longer than the gaps in it.
int rqz_v1_creature_attack_ticks(int creature_type) {
    return creature_type >= 0 && creature_type < 27 ? kAttackTicks[creature_type] : 255;
}

int rqz_v1_creature_attack_sound(int creature_type) {
    if (creature_type < 0 || creature_type >= 27) return -1;
    return kAttackSound[kSoundOrdinal[creature_type]];
}

void rqz_v1_runtime_set_active_group_aspect_attacking(RqzV1Runtime *runtime, uint16_t group,
                                                      int map, int x, int y, int creature_type,
                                                      int creature, int attacking) {
    if (!runtime || creature < 0 || creature > 3) return;
    RqzV1ActiveGroup *g = active_entry(runtime, group, map, x, y);
    if (!g) return;
    uint8_t &aspect = g->aspects[creature];
    // Outside types 0 to 26 just the attack bit 0x80 is set or cleared, and the other bits of the
    // aspect stay.
    if (creature_type < 0 || creature_type > 26) {
        aspect = (uint8_t)(attacking ? aspect | 0x80 : aspect & 0x7F);
        return;
    }
    uint32_t rng = 0;
    // The seed mixes the tick, seed_word, group, creature and whether the attack starts or ends.
    // The two constants keep the start and the end of an attack from sharing a draw.
    F0730_COMBAT_RngInit_Compat(&rng, (attacking ? 41338u : 20931u) ^
                                          ((uint32_t)(creature & 3) * 16u | (uint32_t)group * 1024u) ^
                                          runtime->seed_word ^ (runtime->game_tick * 2654435761u));
    const uint32_t draw = (uint32_t)F0732_COMBAT_RngRandom_Compat(&rng, 65536);
    aspect = tk1_creature_cycle_aspect_frame(creature_type, aspect, attacking ? 1 : 0, draw);
}

// Returns a champion's index, or -1 when the party is inactive, more than one square away on
// either axis, or has no living champion in the cells searched. The caller has to check that the
// party is on the same map, since no map is passed in.
int rqz_v1_runtime_target_champion_for_adjacent_attack(const RqzV1Runtime *runtime, int x, int y,
                                                       int creature_cell) {
    if (!runtime || !runtime->party_active || runtime->party.champion_count <= 0) return -1;
    const int px = (int)runtime->party_x, py = (int)runtime->party_y;
    if (std::abs(px - x) > 1 || std::abs(py - y) > 1) return -1;
    // This is the side of the party on which the creature stands. A diagonal neighbour keeps 0,
    // and a shared square counts as 2.
    int direction = 0;
    if (px == x)
        direction = py <= y ? 2 : 0;
    else if (py == y)
        direction = px > x ? 3 : 1;
    // Each side has two rows, one for each half. For a party at y 4 and a creature at y 5 on the
    // same x, direction is 2; cell 1 gives row 4 + 1 = 5 and cell 0 gives row 4.
    const int row = direction * 2 + (((creature_cell + (direction % 2 == 0 ? 1 : 0)) >> 1) & 1);
    const int count = std::min<int>(runtime->party.champion_count, 4);
    // The first living champion in the row's order is the target, so a later cell counts only when
    // the earlier ones hold no living champion.
    for (int cell : kCellOrder[row]) {
        for (int c = 0; c < count; ++c) {
            const RqzV1Champion &ch = runtime->party.champions[c];
            if ((ch.cell & 3) == cell && living(ch)) return c;
        }
    }
    return -1;
}

void rqz_v1_runtime_request_creature_attack_sound(RqzV1Runtime *runtime, int creature_type, int x,
                                                  int y) {
    const int sound = rqz_v1_creature_attack_sound(creature_type);
    if (runtime && sound >= 0) rqz_v1_runtime_request_source_sound(runtime, sound, x, y, 1);
}

// Splits the wait in two so that the attack aspect can end before the next blow. For 20 ticks,
// type 33 + creature comes 1 tick ahead and carries 19, and its handler queues the blow 19 ticks
// after that. A wait of 1 leaves no room for this, so the blow is queued directly. Invalid
// arguments give -1.
int rqz_v1_runtime_schedule_c38_followup_event(RqzV1Runtime *runtime, int map, int x, int y,
                                               int creature_type, int creature, int ticks) {
    if (!runtime || ticks <= 0 || creature < 0 || creature > 3) return -1;
    const int priority = rqz_v1_group_event_priority(creature_type);
    if (ticks > 1)
        return rqz_v1_runtime_add_timeline_event(runtime, 33 + creature, map,
                                                 runtime->game_tick + 1, x, y, priority, 0,
                                                 std::min(ticks - 1, 255));
    return rqz_v1_runtime_add_timeline_event(runtime, 38 + creature, map,
                                             runtime->game_tick + (uint32_t)ticks, x, y, priority,
                                             0, 0);
}

// The low half holds the type in its upper byte and champion and creature below: type 2, creature
// 1 and champion 3 give 512 + 12 + 1 = 525. The bytes for y and x lie above it, and the tick is
// mixed in by XOR. Without a runtime the seed is 1.
uint32_t rqz_v1_runtime_creature_attack_seed(const RqzV1Runtime *runtime, int x, int y,
                                             int creature_type, int creature, int champion) {
    if (!runtime) return 1;
    const uint32_t low =
        (uint16_t)((((uint32_t)champion * 4u) & 0xF) | ((uint32_t)creature & 3) |
                   (uint32_t)creature_type * 256u);
    return fold_seed((runtime->game_tick * 1103515245u) ^ low ^ ((uint32_t)x * 16777216u) ^
                     (((uint32_t)y & 0xFF) * 65536u));
}

// The output is cleared before the profile lookup, so a missing profile returns 0 and leaves zeros
// behind. In strike that 0 ends the attack chain.
int rqz_v1_runtime_fill_creature_combat_snapshot(int creature_type, int creature,
                                                 Tk1CreatureSnapshot *out) {
    if (!out) return 0;
    *out = Tk1CreatureSnapshot{};
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(creature_type);
    if (!p) return 0;
    out->creature_type = creature_type;
    out->attack = p->attack;
    out->defence = p->defence;
    out->dexterity = p->dexterity;
    out->base_health = p->base_health;
    out->poison = p->poison;
    out->attack_type = p->attack_type;
    out->attributes = p->attributes;
    out->wound_probabilities = p->wound_probabilities;
    out->properties = p->properties;
    out->creature_index = creature;
    return 1;
}

// Returns 1 when a missile was launched, 0 when the turn is spent without one, and -1 when this
// creature can't shoot from here, which makes the caller strike instead.
int rqz_v1_runtime_try_launch_creature_projectile(RqzV1Runtime *runtime, uint16_t group,
                                                  const uint8_t *rec, int map, int x, int y,
                                                  int creature, int count) {
    if (!runtime || !rec || creature < 0 || creature >= count) return -1;
    const int type = rec[4];
    if (type > 26 || !((kMissileCreatures >> type) & 1)) return -1;
    const int px = (int)runtime->party_x, py = (int)runtime->party_y;
    // A shot needs the party on the same map and on a shared row or column, so a diagonal
    // neighbour is struck and not shot at.
    if ((int)runtime->party_map != map || (px != x && py != y)) return -1;
    const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(type);
    if (!profile || profile->attack < 1) return 0;
    if (std::abs(px - x) + std::abs(py - y) > profile->sight_range) return -1;
    uint32_t rng = 0;
    // The 12 fills the bits that hold the champion in the melee seed. The missile's kind and its
    // range use this one generator, kind first, so swapping those calls could change both.
    F0730_COMBAT_RngInit_Compat(
        &rng, fold_seed((runtime->game_tick * 1103515245u) ^
                        ((uint32_t)type * 256u | ((uint32_t)creature & 3) | 12u |
                         (uint32_t)x * 16777216u | ((uint32_t)y & 0xFF) * 65536u)));
    int subtype = 0, attack_class = 0;
    switch (rqz_v1_projectile_type_for_creature(type, &rng)) {
    case 0: subtype = kTk1ProjFireball, attack_class = 1; break;
    case 1: subtype = kTk1ProjPoisonBolt, attack_class = 0; break;
    case 2: subtype = kTk1ProjLightning, attack_class = 7; break;
    case 4: subtype = kTk1ProjOpenDoor, attack_class = 5; break;
    case 5: subtype = kTk1ProjPoisonCloud, attack_class = 0; break;
    // Kind 3 (and anything else) has no missile: the creature neither
    // shoots nor strikes this turn, as the original's mapping leaves it.
    default: return 0;
    }
    Tk1ProjectileRequest r{};
    r.projectile_class = 1;
    r.subtype = subtype;
    // Group index and creature share one number: index 5 with creature 2 gives 22.
    r.source_a = (int32_t)(group & 0x3FF) * 4 + creature;
    r.map = map;
    r.x = x;
    r.y = y;
    r.cell = creature_cell(rec, creature);
    r.direction = toward_party(runtime, x, y);
    r.kinetic_energy = rqz_v1_missile_range_compute(profile->attack, &rng);
    r.attack = r.strength = profile->attack;
    r.step_energy = 8;
    r.launch_tick = runtime->game_tick;
    // The odd classes 1, 5 and 7 carry no poison; class 0 takes the profile's value.
    r.poison_attack = (attack_class & 1) ? 0 : profile->poison;
    r.attack_type = attack_class;
    r.associated_thing = 0xFFFF;
    r.first_move = 1;
    // The slot stays -1 unless creation fills it. A failed creation costs the creature its turn
    // and doesn't become a melee blow.
    int32_t slot = -1;
    Tk1TimelineEvent first{};
    if (!F0810_PROJECTILE_Create_Compat(&r, &runtime->projectiles, &slot, &first) || slot < 0)
        return 0;
    runtime->projectile_champion[slot] = 0;
    rqz_v1_runtime_schedule_projectile_move_event(runtime, slot);
    return 1;
}

void rqz_v1_runtime_apply_creature_attack_event(RqzV1Runtime *runtime,
                                                const RqzV1DispatchRecord *r) {
    if (!runtime || !r || !runtime->own_dungeon) return;
    const bool aspect_update = r->type >= 33 && r->type <= 36;
    const bool blow = r->type >= 38 && r->type <= 41;
    if (!aspect_update && !blow) return;
    const int k = (int)r->type - (aspect_update ? 33 : 38);
    const int map = (int)r->map, x = (int)r->x, y = (int)r->y;
    RqzV1Dungeon *d = runtime->own_dungeon;
    // The group is looked up again at each event, because the square may have changed since the
    // event was queued. A return before the follow-up at the end leaves this creature without a
    // next blow from here.
    const uint16_t group = rqz_v1_f0217_find_group_thing_pc34_compat(d, map, x, y);
    if (group > 0xFFFD) return;
    int size = 0;
    uint8_t *rec = rqz_v1_dungeon_get_thing_record(d, group, nullptr, nullptr, &size);
    if (!rec || size < 16) return;
    const int count = rqz_v1_runtime_group_record_count(rec);
    // k must still be a valid creature index: a group that has shrunk from three creatures to two
    // drops an event for k = 2.
    if (behaviour(rec) != 6 || count <= k) return;
    const int type = rec[4];
    if (aspect_update) {
        rqz_v1_runtime_set_active_group_aspect_attacking(runtime, group, map, x, y, type, k, 0);
        // byte9 holds the rest of the wait. The minimum of 1 keeps the blow out of the tick in
        // which the aspect ends.
        rqz_v1_runtime_add_timeline_event(runtime, 38 + k, map,
                                          runtime->game_tick + std::max<uint32_t>(r->byte9, 1), x,
                                          y, rqz_v1_group_event_priority(type), 0, 0);
        return;
    }
    if (!runtime->party_active || (int)runtime->party_map != map) return;
    const int champion =
        rqz_v1_runtime_target_champion_for_adjacent_attack(runtime, x, y, creature_cell(rec, k));
    if (champion < 0) return;
    // Turning, aspect and sound come before the outcome is known, so they happen even if the
    // creature then has no missile or misses.
    rqz_v1_runtime_set_active_group_direction_creature(runtime, group, rec, map, x, y,
                                                       toward_party(runtime, x, y), k,
                                                       (uint64_t)(uint32_t)count);
    rqz_v1_runtime_set_active_group_aspect_attacking(runtime, group, map, x, y, type, k, 1);
    rqz_v1_runtime_request_creature_attack_sound(runtime, type, x, y);
    // Type 2 steals instead of shooting or striking, and no follow-up is queued here.
    if (type == 2) {
        rqz_v1_runtime_apply_revorer_steal_timeline_record(runtime, group, map, x, y, k, champion,
                                                           nullptr);
        return;
    }
    // Just -1 leads on to the melee blow; 0 and 1 mean that the turn is used up. A strike that
    // can't be resolved returns without a follow-up.
    if (rqz_v1_runtime_try_launch_creature_projectile(runtime, group, rec, map, x, y, k, count) ==
            -1 &&
        !strike(runtime, x, y, type, k, champion))
        return;
    // Tested after the blow, so a party found dead at that point gets no further one.
    if (!runtime->party_dead)
        rqz_v1_runtime_schedule_c38_followup_event(runtime, map, x, y, type, k,
                                                   rqz_v1_creature_attack_ticks(type));
}
