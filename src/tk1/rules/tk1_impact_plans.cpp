/*
 * Works out what happens when a projectile or explosion strikes something, and applies the damage,
 * healing, poison and torch drain that follow. Plan functions read their inputs and fill an output
 * struct; apply functions then change the champion or group, and the aftermath functions turn the
 * resulting outcome code into follow-up flags. Receipts describe where a thing would be linked,
 * without editing a list. Output structs are cleared before the other inputs are checked, so a
 * refused call leaves a blank result. Random state, lists and events belong to the caller, who
 * passes them in or acts on what comes back.
 */
#include "tk1/rules/tk1_impact_plans.h"

#include <algorithm>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/world/tk1_thing_pools.h"

namespace {

// The two highest 16-bit values are markers and not things, so they must be sorted out before type
// or index bits are read from them.
bool valid_thing(uint16_t thing) { return thing <= 0xFFFD; }

bool is_black_flame(const Tk1ThingGroup &g) { return g.creature_type == 11; }

// Decides whether a thrown weapon stays with the creature it struck. All four conditions must
// hold: the target survived, its attributes allow it, there was no explosion, and the weapon type
// is on the short list. Callers translate their own outcome codes into the first argument, because
// the survival code is 0 in the precheck and 3 in the action path.
bool keeps_weapon(int32_t outcome_survived, int32_t attributes, bool no_explosion,
                  int32_t weapon_type) {
    return outcome_survived && (attributes & kTk1ImpactAttrKeepsSharpWeapons) && no_explosion &&
           tk1_v1_thrown_sharp_weapon_type_kept_by_creature_pc34(weapon_type);
}

// Common start of both attach plans: refuses what may not join a chain.
bool attach_start(uint16_t thing, bool empty, uint16_t head, Tk1V1ChainAttachPlan *out) {
    *out = Tk1V1ChainAttachPlan{};
    // The marker test comes first, so that the type is read from real things only. A refusal
    // leaves the plan cleared, with valid at 0.
    if (!valid_thing(thing) || tk1_thing_type(thing) == TK1_THING_EXPLOSION) return false;
    out->valid = 1;
    out->thing = thing;
    out->as_first = empty ? 1 : 0;
    // With an empty list there is nothing to append after, so the end marker goes here. Otherwise
    // this is only the head, a starting point that attach_walk replaces with the true last entry.
    out->after = empty ? static_cast<uint16_t>(TK1_THING_END_OF_LIST) : head;
    return true;
}

// Walks the chain array to its end marker: the last entry is the one to
// append after. A chain that runs past its length attaches nothing.
void attach_walk(const uint16_t *chain, int32_t length, Tk1V1ChainAttachPlan *out) {
    // An empty list needs no walk: the thing becomes the first entry and the chain array is not
    // looked at.
    if (out->as_first) return;
    int32_t n = 0;
    // Starting from the head means that a chain whose first entry is already the end marker still
    // yields a usable append point. For a chain of A, B, end with length 3, the walk stops at n =
    // 2 with B as the last entry.
    uint16_t last = out->after;
    while (chain && n < length && chain[n] != TK1_THING_END_OF_LIST) last = chain[n++];
    out->walked = n;
    // The end marker has to be found inside the given length. A chain of A, B with length 2 ends
    // the loop at n = 2 and is reported as too long, as is a null chain. The receipts still return
    // 1 in that case, so callers must look at chain_too_long before they link anything.
    if (!chain || n >= length) {
        out->chain_too_long = 1;
        out->after = TK1_THING_END_OF_LIST;
        return;
    }
    out->after = last;
}

// Builds the small view that F0176_GROUP_GetCreatureOrdinalInCell takes, copying the fields so
// that the group itself is not touched. The count field holds the index of the last creature, and
// its low two bits keep that within 0 to 3.
Tk1V1GroupCreatureView creature_view(const Tk1ThingGroup &g) {
    Tk1V1GroupCreatureView v{};
    v.highest_creature = g.count_field & 3;
    v.cells = g.cells;
    v.direction = g.direction;
    // The size bits of the creature's profile: 1 is a half-square creature.
    const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(g.creature_type);
    // A missing profile falls back to size 0, the same as any size other than half-square.
    v.size = profile && (profile->attributes & 3) == 1 ? 1 : 0;
    for (int k = 0; k < 4; ++k) v.health[k] = g.health[k];
    return v;
}

// The rule shared by the precheck and the action plan.
int32_t contact_effect(const Tk1Projectile &p, const Tk1ThingGroup &g, int32_t attributes) {
    if (attributes & kTk1ImpactAttrImmune) return kTk1ImpactNoEffect;
    if (p.subtype == kTk1ProjFireball && is_black_flame(g)) return kTk1ImpactHeal;
    if (attributes & kTk1ImpactAttrNonMaterial) {
        if (p.subtype == kTk1ProjHarmNonMaterial) return kTk1ImpactDamage;
        return kTk1ImpactNoEffect;
    }
    return kTk1ImpactDamage;
}

// Adds in 64 bits so that a large amount can't overflow before the cap of 1000 is applied: 990
// plus 30 gives 1000.
int32_t healed(uint16_t health, int32_t amount) {
    return static_cast<int32_t>(std::min<int64_t>(1000, int64_t{health} + amount));
}

// Scale, wound and apply, as for a champion hit.
int apply_to_champion(int32_t attack_type, int32_t damage, int32_t mask,
                      Tk1DefenderSnapshot *snapshot, uint32_t *rng, Tk1Champion *champion,
                      Tk1V1ChampionDamageResult *out) {
    int32_t scaled = 0;
    int32_t draws = 0;
    if (!F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(attack_type, damage,
                                                          static_cast<uint32_t>(mask) & 0xFFFF,
                                                          snapshot, rng, &scaled, &draws))
        return 0;
    // Stored before the wound step, because that call reuses the same variable for its own count;
    // the two are then summed.
    out->draws = draws;
    int32_t wounds = 0;
    // Damage scaled down to nothing selects no wounds and uses no further random draws, yet the
    // result still counts as applied.
    if (scaled > 0) {
        F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(
            scaled, static_cast<uint32_t>(mask) & 0xFFFF, snapshot, rng, &wounds, &draws);
        out->draws += draws;
    }
    Tk1CombatResult result{};
    result.damage = scaled;
    result.wound_mask = wounds;
    int32_t died = 0;
    F0737_COMBAT_ApplyDamageToChampion_Compat(&result, snapshot, &died);
    out->applied = 1;
    out->damage = scaled;
    out->wounds = wounds;
    out->died = died;
    if (champion) {
        // Health is signed in the snapshot and unsigned in the champion, so a negative value must
        // become 0 here; a plain cast would turn -5 into 65531.
        champion->health[0] =
            static_cast<uint16_t>(std::clamp<int32_t>(snapshot->health, 0, 0xFFFF));
        // New wounds are merged into the old ones, so a hit can't clear a wound the champion
        // already had.
        champion->wounds = static_cast<uint16_t>(champion->wounds | (wounds & 0xFFFF));
    }
    return 1;
}

}  // namespace

const char *tk1_v1_projectile_subtype_name_pc34(int32_t subtype) {
    switch (subtype) {
    case 0: return "MISSILE";
    case 128: return "FIREBALL";
    case 129: return "SLIME";
    case 130: return "LIGHTNING BOLT";
    case 131: return "DISPELL";
    case 132: return "MAGIC";
    case 134: return "POISON BOLT";
    case 135: return "POISON CLOUD";
    default: return "PROJECTILE";
    }
}

// Picks a sound index for an impact, or -1 for silence. An explosion decides the sound by itself;
// only without one do the projectile's class, subtype and remaining energy matter.
int32_t tk1_v1_projectile_impact_source_sound_index_pc34(const Tk1Projectile *projectile,
                                                         const Tk1ProjectileStepOutcome *outcome) {
    if (!projectile || !outcome) return -1;
    const int32_t kind = outcome->outcome;
    // The range test relies on the hit outcomes standing next to each other in their enum. A new
    // value placed between them would start to make a sound here.
    if (!((kind >= kTk1ProjHitObstacle && kind <= kTk1ProjHitGroup) || kind == kTk1ProjHeadOn))
        return -1;
    if (outcome->has_explosion) {
        const int32_t type = outcome->explosion.type;
        // For these explosion types the power picks the sound: 80 gives 6 and 81 gives 5.
        if (type >= 0 && type <= 2) return outcome->explosion.power <= 80 ? 6 : 5;
        if (type == kTk1ExplSmoke) return -1;
        return 16;
    }
    const bool magical = projectile->projectile_class == 1;
    // Spent magical bolts make no sound: a poison bolt needs an energy of at least 4 and lightning
    // at least 2. Stronger lightning falls through to the general sound 4 below.
    if (magical && projectile->subtype == kTk1ProjPoisonBolt)
        return projectile->kinetic_energy < 4 ? -1 : 16;
    if (magical && projectile->subtype == kTk1ProjLightning && projectile->kinetic_energy < 2)
        return -1;
    if (!magical && projectile->subtype == kTk1ProjPoisonBolt) return 16;
    // Sound 0 is left for a non-magical projectile of subtype 0; everything else that gets this
    // far uses 4.
    return (magical || projectile->subtype != 0) ? 4 : 0;
}

// Turns the explosion part of a step outcome into a creation request stamped with the current
// tick. Returns 0 with a cleared request when the step caused no explosion, so the return value
// tells the caller whether there is anything to create.
int tk1_v1_projectile_explosion_create_input_pc34(const Tk1ProjectileStepOutcome *outcome,
                                                  uint32_t tick, Tk1ExplosionRequest *out) {
    if (!out) return 0;
    *out = Tk1ExplosionRequest{};
    if (!outcome || !outcome->has_explosion) return 0;
    const Tk1ExplosionOnImpact &e = outcome->explosion;
    out->type = e.type;
    out->power = e.power;
    out->map = e.map;
    out->x = e.x;
    out->y = e.y;
    out->cell = e.cell;
    out->centred = e.centred;
    // Two fields change their name on the way: the poison attack travels as kept, and the
    // projectile's slot as extra.
    out->kept = e.poison_attack;
    out->start_tick = tick;
    out->source_a = e.source_a;
    out->source_b = e.source_b;
    out->extra = e.projectile_slot;
    return 1;
}

int tk1_v1_projectile_impact_log_plan_pc34(const Tk1ProjectileStepOutcome *outcome,
                                           Tk1V1ImpactLogPlan *out) {
    if (!out) return 0;
    *out = Tk1V1ImpactLogPlan{};
    if (!outcome) return 0;
    // Indexed by outcome minus one, with 0 meaning that the outcome has no log line. Outcome 5
    // reads entry 4 and gives code 3, while outcomes 3 and 4 give no line. The table follows the
    // numeric order of the outcome enum and must change with it.
    static constexpr int32_t kCodes[8] = {1, 2, 0, 0, 3, 4, 5, 6};
    const int32_t kind = outcome->outcome;
    if (kind >= 1 && kind <= 8 && kCodes[kind - 1] != 0) {
        out->has_line = 1;
        out->code = kCodes[kind - 1];
    }
    // A return of 1 only says that the outcome was readable; has_line says whether there is
    // something to log.
    return 1;
}

int tk1_v1_thrown_sharp_weapon_type_kept_by_creature_pc34(int32_t weapon_type) {
    switch (weapon_type) {
    case 8:
    case 27:
    case 28:
    case 31:
    case 32: return 1;
    default: return 0;
    }
}

// Decides whether the projectile's weapon moves into the struck group's possessions. The thing is
// reported in either case, so callers must test attach_to_group and not just a successful return.
// Outcome 3 is the code for a hit in which no creature died.
int tk1_v1_projectile_group_slot_materialization_plan_pc34(const Tk1Projectile *projectile,
                                                           int32_t damage_outcome,
                                                           int32_t creature_attributes,
                                                           int32_t weapon_type,
                                                           Tk1V1GroupSlotMaterialization *out) {
    if (!out) return 0;
    *out = Tk1V1GroupSlotMaterialization{};
    if (!projectile) return 0;
    out->valid = 1;
    const uint16_t thing = static_cast<uint16_t>(projectile->associated_thing);
    out->thing = thing;
    const bool weapon = valid_thing(thing) && tk1_thing_type(thing) == TK1_THING_WEAPON;
    out->attach_to_group = weapon && keeps_weapon(damage_outcome == 3, creature_attributes,
                                                  (projectile->flags & 2) == 0, weapon_type);
    return 1;
}

// Looks only at the head of the possession list; the chain parameters are unnamed because the plan
// doesn't walk it. For a list that isn't empty, the after field is therefore the head and not yet
// the last entry, which the receipt below finds.
int tk1_v1_projectile_group_slot_attach_plan_f0215_pc34(uint16_t thing, uint16_t possession_head,
                                                        const uint16_t *, int32_t,
                                                        Tk1V1ChainAttachPlan *out) {
    if (!out) return 0;
    return attach_start(thing, possession_head == TK1_THING_END_OF_LIST, possession_head, out) ? 1
                                                                                               : 0;
}

int tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(uint16_t thing, uint16_t possession_head,
                                                           const uint16_t *chain,
                                                           int32_t chain_length,
                                                           Tk1V1ChainAttachPlan *out) {
    if (!tk1_v1_projectile_group_slot_attach_plan_f0215_pc34(thing, possession_head, chain,
                                                             chain_length, out))
        return 0;
    attach_walk(chain, chain_length, out);
    return 1;
}

int tk1_v1_projectile_square_attach_plan_f0215_pc34(uint16_t thing, uint16_t first_thing,
                                                    const uint16_t *, int32_t,
                                                    Tk1V1ChainAttachPlan *out) {
    // Unlike a possession list, a square counts as empty for either of the two marker values.
    if (!out) return 0;
    // The cell bits travel with the thing; bits 0-13 say what it is.
    const uint16_t identity = thing & 0x3FFF;
    if (!valid_thing(thing) || tk1_thing_type(identity) == TK1_THING_EXPLOSION) {
        *out = Tk1V1ChainAttachPlan{};
        return 0;
    }
    // The result needs no check, since the identity has already passed both tests that could
    // refuse it. The plan then gets the full thing back, so that the cell in bits 14 and 15 is not
    // lost.
    attach_start(identity, first_thing > 0xFFFD, first_thing, out);
    out->thing = thing;
    return 1;
}

int tk1_v1_projectile_square_attach_receipt_f0215_pc34(uint16_t thing, uint16_t first_thing,
                                                       const uint16_t *chain, int32_t chain_length,
                                                       Tk1V1ChainAttachPlan *out) {
    if (!tk1_v1_projectile_square_attach_plan_f0215_pc34(thing, first_thing, chain, chain_length,
                                                         out))
        return 0;
    attach_walk(chain, chain_length, out);
    return 1;
}

// Says what becomes of the thing a projectile carries: nothing to handle, used up, kept, or
// dropped on a square. The checks run from the narrowest case to the widest, and dropping is what
// remains when no earlier rule applies.
int32_t tk1_v1_projectile_associated_thing_disposition_pc34(const Tk1Projectile *projectile,
                                                            const Tk1ProjectileStepOutcome *outcome,
                                                            int32_t keep, int32_t potion_count) {
    if (!projectile || !outcome) return kTk1CarriedNone;
    const uint16_t thing = static_cast<uint16_t>(projectile->associated_thing);
    if (!valid_thing(thing)) return kTk1CarriedNone;
    const int type = tk1_thing_type(thing);
    // Weapon to junk is a range over the type enum, so the order of those constants matters here.
    if (!((type >= TK1_THING_WEAPON && type <= TK1_THING_JUNK) || type == TK1_THING_EXPLOSION))
        return kTk1CarriedNone;
    const bool own_power = (projectile->flags & 1) != 0;
    // This has to come before the kept test. A potion projectile with flag bit 0 set would match
    // that one as well, and its flask would then never be reported as broken.
    if (type == TK1_THING_POTION && tk1_thing_index(thing) < potion_count &&
        outcome->has_explosion && own_power)
        return kTk1CarriedConsumed;
    if (keep || type == TK1_THING_EXPLOSION || own_power) return kTk1CarriedKept;
    return kTk1CarriedDropped;
}

// Adds a place to the disposition. The thing keeps its own cell bits unless it is dropped, when
// they are replaced by those of the landing cell.
int tk1_v1_projectile_materialization_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1ProjectileStepOutcome *outcome,
                                                int32_t keep, int32_t potion_count,
                                                Tk1V1MaterializationPlan *out) {
    if (!out) return 0;
    *out = Tk1V1MaterializationPlan{};
    if (!projectile || !outcome) return 0;
    out->valid = 1;
    out->disposition = tk1_v1_projectile_associated_thing_disposition_pc34(projectile, outcome,
                                                                           keep, potion_count);
    out->flask_breaks = out->disposition == kTk1CarriedConsumed;
    out->drop = out->disposition == kTk1CarriedDropped;
    // When the party is hit and takes damage, the thing lands where the outcome says; otherwise it
    // lands at the projectile's own position.
    const bool party_hit = outcome->outcome == kTk1ProjHitParty && outcome->has_damage;
    out->map = party_hit ? outcome->map : projectile->map;
    out->x = party_hit ? outcome->x : projectile->x;
    out->y = party_hit ? outcome->y : projectile->y;
    out->cell = (party_hit ? outcome->cell : projectile->cell) & 3;
    const uint16_t thing = static_cast<uint16_t>(projectile->associated_thing);
    // The top two bits name the cell and the lower fourteen the thing. Thing 0x1405 dropped in
    // cell 2 becomes 0x9405.
    out->thing = out->drop ? static_cast<uint16_t>((out->cell << 14) | (thing & 0x3FFF)) : thing;
    return 1;
}

int tk1_v1_projectile_materialization_receipt_f0215_pc34(
    const Tk1Projectile *projectile, const Tk1ProjectileStepOutcome *outcome, int32_t keep,
    int32_t potion_count, uint16_t first_thing, const uint16_t *chain, int32_t chain_length,
    Tk1V1MaterializationReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1MaterializationReceipt{};
    // This call also rejects a null projectile, so it must stay ahead of the slot check, which
    // reads through the pointer.
    if (!tk1_v1_projectile_materialization_plan_pc34(projectile, outcome, keep, potion_count,
                                                     &out->plan))
        return 0;
    // The slot shares a 16-bit word with type and cell bits and has ten bits to itself. A larger
    // slot would spill into the type.
    if (projectile->slot < 0 || projectile->slot > 1023) {
        *out = Tk1V1MaterializationReceipt{};
        return 0;
    }
    // Rebuilds the thing value under which the projectile itself is listed: slot in bits 0 to 9,
    // type in bits 10 to 13, cell in bits 14 and 15. Slot 5 in cell 3 gives 0xF805.
    out->projectile_thing =
        static_cast<uint16_t>(projectile->slot | 0x3800 | ((projectile->cell & 3) << 14));
    out->projectile_map = projectile->map;
    out->projectile_x = projectile->x;
    out->projectile_y = projectile->y;
    // The square's list matters only for a dropped thing. If attaching is refused, the whole
    // receipt is cleared, so a caller can't act on half of it; a chain that is too long is not a
    // refusal and shows only in the attach part.
    if (out->plan.drop && !tk1_v1_projectile_square_attach_receipt_f0215_pc34(
                              out->plan.thing, first_thing, chain, chain_length, &out->attach)) {
        *out = Tk1V1MaterializationReceipt{};
        return 0;
    }
    return 1;
}

// Describes how a projectile that flew on moves from one square list to another. It must be called
// while the projectile still holds its old position, since that is where the old place and the old
// thing value come from.
int tk1_v1_projectile_flight_relink_receipt_f0219_pc34(const Tk1Projectile *projectile,
                                                       const Tk1V1ProjectileMoveEvent *event,
                                                       const Tk1ProjectileStepOutcome *plan,
                                                       Tk1V1FlightRelink *out) {
    if (!out) return 0;
    *out = Tk1V1FlightRelink{};
    if (!projectile || !event || !plan) return 0;
    if (projectile->slot < 0 || projectile->slot > 1023) return 0;
    if (plan->outcome != kTk1ProjFlewOn || plan->ended) return 0;
    // The move event must agree with the plan in position, direction, energy and attack. An event
    // left over from a different step is refused, so it can't relink the projectile to the wrong
    // square.
    if (event->map != plan->map || event->x != plan->x || event->y != plan->y ||
        event->cell != plan->cell || event->direction != plan->direction ||
        event->kinetic_energy != plan->kinetic_energy || event->attack != plan->attack)
        return 0;
    out->valid = 1;
    out->old_map = projectile->map;
    out->old_x = projectile->x;
    out->old_y = projectile->y;
    out->old_cell = projectile->cell & 3;
    out->new_map = plan->map;
    out->new_x = plan->x;
    out->new_y = plan->y;
    out->new_cell = plan->cell & 3;
    // The cell is part of the thing value, so a move within one square changes it too: slot 5
    // going from cell 1 to cell 3 turns 0x7805 into 0xF805. That is why the relink test below
    // compares cells as well as squares.
    out->old_thing = static_cast<uint16_t>(projectile->slot | 0x3800 | (out->old_cell << 14));
    out->new_thing = static_cast<uint16_t>(projectile->slot | 0x3800 | (out->new_cell << 14));
    out->relink = out->old_map != out->new_map || out->old_x != out->new_x ||
                  out->old_y != out->new_y || out->old_cell != out->new_cell;
    return 1;
}

int32_t tk1_v1_group_creature_index_for_cell_pc34(const Tk1ThingGroup *group, int32_t cell) {
    if (!group || cell < 0 || cell > 3) return -1;
    const Tk1V1GroupCreatureView view = creature_view(*group);
    Tk1V1CreatureOrdinalReceipt receipt{};
    const int ordinal = F0176_GROUP_GetCreatureOrdinalInCell(&view, cell, &receipt);
    // The lookup counts creatures from 1, with 0 for an empty cell, while the health array counts
    // from 0. Ordinal 2 becomes index 1, and an empty cell becomes -1.
    return ordinal > 0 ? ordinal - 1 : -1;
}

// Works out the health of a black flame fed by a fireball, without writing it to the group. It
// returns 1 only for a damaging group hit with a creature in the struck cell; in the other cases
// the outputs stay at -1 and 0.
int tk1_v1_black_flame_fireball_heal_pc34(const Tk1Projectile *projectile,
                                          const Tk1ProjectileStepOutcome *outcome,
                                          const Tk1ThingGroup *group, int32_t *out_creature,
                                          int32_t *out_health) {
    if (out_creature) *out_creature = -1;
    if (out_health) *out_health = 0;
    if (!projectile || !outcome || !group || !out_creature || !out_health) return 0;
    if (projectile->subtype != kTk1ProjFireball || !is_black_flame(*group)) return 0;
    if (outcome->outcome != kTk1ProjHitGroup || !outcome->has_damage ||
        outcome->damage.kind != kTk1DamageOnGroup)
        return 0;
    const int32_t creature = tk1_v1_group_creature_index_for_cell_pc34(group, outcome->damage.cell);
    if (creature < 0) return 0;
    *out_creature = creature;
    *out_health = healed(group->health[creature], std::max(0, outcome->damage.damage));
    return 1;
}

// Computes a hit on one creature entirely on copies, so the caller can see the result before the
// group changes. The outcome is 0 if no creature dies, 1 if one dies and others remain, and 2 if
// the last one dies. These differ from the codes 3, 4 and 5 used on the action path.
int tk1_v1_projectile_creature_precheck_damage_plan_pc34(const Tk1Projectile *projectile,
                                                         const Tk1ThingGroup *group,
                                                         int32_t creature, int32_t defence,
                                                         int32_t attributes,
                                                         Tk1V1CreatureDamagePlan *out) {
    if (!out) return 0;
    *out = Tk1V1CreatureDamagePlan{};
    if (!projectile || !group) return 0;
    // The count field is the index of the last creature, not a count, so 0 means a single
    // creature.
    const int32_t last = group->count_field;
    if (creature < 0 || creature > 3 || creature > last) return 0;
    const int32_t attack = F0216_PROJECTILE_GetImpactAttack(projectile);
    if (attack < 0) return 0;
    out->ok = 1;
    out->creature = creature;
    out->attack = attack;
    out->last_index = last;
    out->cells = group->cells;
    std::memcpy(out->health, group->health, sizeof out->health);
    out->effect = contact_effect(*projectile, *group, attributes);
    if (out->effect == kTk1ImpactHeal) {
        const int32_t before = out->health[creature];
        out->health[creature] = static_cast<uint16_t>(healed(out->health[creature], attack));
        // For healing, damage holds the health gained after the cap: from 990 with an attack of 30
        // it is 10.
        out->damage = out->health[creature] - before;
        return 1;
    }
    if (out->effect == kTk1ImpactNoEffect) return 1;
    // A defence of 64 leaves the attack unchanged, and a zero or negative defence is treated the
    // same way, which also avoids dividing by zero. An attack of 50 against a defence of 80 gives
    // 50 * 64 / 80 = 40. The product is formed in 64 bits so that it can't overflow.
    const int32_t guard = defence > 0 ? defence : 64;
    const int32_t damage = static_cast<int32_t>(int64_t{attack} * 64 / guard);
    // Strong defence can round the damage down to 0, as with 1 * 64 / 80. That is reported as no
    // effect rather than as a hit for nothing.
    if (damage <= 0) {
        out->effect = kTk1ImpactNoEffect;
        return 1;
    }
    out->damage = damage;
    if (damage < out->health[creature]) {
        out->health[creature] = static_cast<uint16_t>(out->health[creature] - damage);
        return 1;
    }
    // The only creature has died, so there is nothing to close up; last_index stays 0 and the
    // outcome alone says that the group is gone.
    if (last == 0) {
        out->health[0] = 0;
        out->outcome = 2;
        return 1;
    }
    unsigned cells = static_cast<unsigned>(out->cells);
    // Closes the gap by moving each later creature down one place, its health and its two cell
    // bits together. Removing creature 0 of three with cells 0, 1, 2 (packed 36) gives 41, in
    // which the first two places now hold cells 1 and 2. A cells value of 255 is not treated as
    // packed pairs and stays as it is.
    for (int32_t k = creature; k < last; ++k) {
        out->health[k] = out->health[k + 1];
        if (cells != 255) {
            const unsigned next = (cells >> (2 * (k + 1))) & 3u;
            cells = (cells & ~(3u << (2 * k))) | (next << (2 * k));
        }
    }
    out->health[last] = 0;
    // At most three creatures remain after a death, so the bits of the fourth place are cleared.
    // Lower places past last_index may still hold old bits and must not be read.
    out->cells = cells == 255 ? 255 : static_cast<int32_t>(cells & 0x3F);
    out->last_index = last - 1;
    out->outcome = 1;
    return 1;
}

int tk1_v1_projectile_creature_precheck_aftermath_pc34(const Tk1V1CreatureDamagePlan *plan,
                                                       const Tk1Projectile *projectile,
                                                       int32_t attributes, int32_t weapon_type,
                                                       Tk1V1ImpactAftermath *out) {
    if (!out) return 0;
    *out = Tk1V1ImpactAftermath{};
    if (!plan || !projectile || !plan->ok) return 0;
    const bool dealt = plan->effect == kTk1ImpactDamage && plan->damage > 0;
    // A reaction needs real damage and a survivor in the group; healing and deflected hits cause
    // none.
    out->reaction = dealt && plan->outcome != 2;
    out->attach_weapon = keeps_weapon(plan->outcome == 0, attributes,
                                      projectile->projectile_class == 0, weapon_type);
    return 1;
}

// Sorts a damage action against a group into one of three flags: feeds, hits or deflected. It
// finds the creature from the action's cell and refuses an empty one. The group is only read; the
// apply function below carries out the plan.
int tk1_v1_projectile_creature_action_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1DamageAction *action,
                                                const Tk1ThingGroup *group, int32_t attributes,
                                                Tk1V1CreatureActionPlan *out) {
    if (!out) return 0;
    *out = Tk1V1CreatureActionPlan{};
    if (!projectile || !action || !group) return 0;
    if (action->kind != kTk1DamageOnGroup || action->damage <= 0 || action->cell < 0 ||
        action->cell > 3)
        return 0;
    const int32_t creature = tk1_v1_group_creature_index_for_cell_pc34(group, action->cell);
    if (creature < 0) return 0;
    out->valid = 1;
    out->creature = creature;
    out->attack = action->damage;
    out->creature_type = group->creature_type;
    out->creature_cell = action->cell;
    switch (contact_effect(*projectile, *group, attributes)) {
    case kTk1ImpactHeal:
        out->feeds = 1;
        // Health is worked out here for feeding only. For a hit the plan carries just the attack,
        // and the new health comes from the combat code at apply time.
        out->new_health = healed(group->health[creature], action->damage);
        break;
    case kTk1ImpactDamage: out->hits = 1; break;
    default: out->deflected = 1; break;
    }
    return 1;
}

// Carries out a creature plan on the group. Use it before the group changes again, because the
// plan stores a creature index, and that index can point at another creature once a death has
// closed up the arrays.
int tk1_v1_projectile_creature_action_apply_pc34(const Tk1V1CreatureActionPlan *plan,
                                                 Tk1ThingGroup *group, int32_t *out_outcome) {
    if (out_outcome) *out_outcome = 0;
    if (!plan || !group || !out_outcome || !plan->valid || plan->creature < 0 || plan->creature > 3)
        return 0;
    if (plan->feeds) {
        group->health[plan->creature] = static_cast<uint16_t>(plan->new_health);
        return 1;
    }
    // Feeding and deflection both succeed with the outcome left at 0, so the aftermath sees
    // neither a survivor of a hit nor a death.
    if (!plan->hits) return 1;
    Tk1CombatResult result{};
    result.damage = plan->attack;
    return F0738_COMBAT_ApplyDamageToGroup_Compat(&result, group, plan->creature, out_outcome);
}

// Takes the outcome that the apply step produced: 3 when the struck creature lives, 4 when one
// dies and others remain, 5 when the whole group is gone. Each flag asks the caller to do
// something; nothing is done here.
int tk1_v1_projectile_creature_action_aftermath_pc34(const Tk1V1CreatureActionPlan *plan,
                                                     const Tk1Projectile *projectile,
                                                     int32_t attributes, int32_t behaviour,
                                                     int32_t damage_outcome, int32_t weapon_type,
                                                     Tk1V1ImpactAftermath *out) {
    if (!out) return 0;
    *out = Tk1V1ImpactAftermath{};
    if (!plan || !projectile || !plan->valid) return 0;
    const bool dealt = plan->hits && plan->attack > 0 && damage_outcome >= 3;
    const bool one_died = damage_outcome == 4;
    const bool any_died = damage_outcome == 4 || damage_outcome == 5;
    // After outcome 5 nobody is left to react. The cleanup and fear flag likewise needs outcome 4,
    // because it concerns a group that goes on existing.
    out->reaction = dealt && damage_outcome != 5;
    out->cleanup_and_fear = one_died && behaviour == 6;
    out->drop_possessions = any_died && (attributes & kTk1ImpactAttrDropsPossessions);
    out->death_smoke = any_died;
    out->attach_weapon = keeps_weapon(damage_outcome == 3, attributes,
                                      projectile->projectile_class == 0, weapon_type);
    return 1;
}

// Copies a party damage action into a champion plan. Zero damage is valid but doesn't count as a
// hit, while negative damage is refused. With apply at 0 the plan can later be marked done without
// any damage being dealt.
int tk1_v1_projectile_champion_action_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1DamageAction *action, int32_t apply,
                                                Tk1V1ChampionActionPlan *out) {
    if (!out) return 0;
    *out = Tk1V1ChampionActionPlan{};
    if (!projectile || !action || action->kind != kTk1DamageOnParty || action->damage < 0) return 0;
    out->valid = 1;
    out->hits = action->damage > 0;
    out->champion_cell = action->cell_or_creature_type;
    out->map = action->map;
    out->x = action->x;
    out->y = action->y;
    out->cell = action->cell;
    out->attack_type = action->attack_type;
    out->damage = action->damage;
    out->mask = action->mask;
    out->apply = apply ? 1 : 0;
    return 1;
}

int tk1_v1_projectile_champion_impact_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1ProjectileStepOutcome *outcome,
                                                int32_t apply, Tk1V1ChampionActionPlan *out) {
    if (!out) return 0;
    *out = Tk1V1ChampionActionPlan{};
    // Only a party hit that has damage may reach the action plan, since the outcome's damage
    // record is meaningful only when has_damage is set.
    if (!outcome || outcome->outcome != kTk1ProjHitParty || !outcome->has_damage) return 0;
    return tk1_v1_projectile_champion_action_plan_pc34(projectile, &outcome->damage, apply, out);
}

int tk1_v1_projectile_champion_damage_apply_pc34(Tk1V1ChampionActionPlan *plan,
                                                 Tk1DefenderSnapshot *snapshot, uint32_t *rng,
                                                 Tk1Champion *champion,
                                                 Tk1V1ChampionDamageResult *out) {
    if (!out) return 0;
    *out = Tk1V1ChampionDamageResult{};
    if (!plan || !snapshot || !plan->valid) return 0;
    // A plan that isn't to be applied is finished at once, with no random draws and the snapshot
    // untouched.
    if (!plan->apply) {
        plan->done = 1;
        return 1;
    }
    if (!apply_to_champion(plan->attack_type, plan->damage, plan->mask, snapshot, rng, champion,
                           out))
        return 0;
    // Set only after success, so a failed scaling leaves the plan open.
    plan->done = 1;
    return 1;
}

int tk1_v1_projectile_champion_poison_plan_pc34(const Tk1V1ChampionActionPlan *plan,
                                                const Tk1Projectile *projectile, int32_t damage,
                                                int32_t coin, const Tk1Champion *champion) {
    if (!plan || !projectile || !champion || !plan->valid) return 0;
    // The coin is supplied by the caller and only its lowest bit counts. A champion already at
    // zero health can't be poisoned, nor can a hit that did no damage poison anyone.
    return damage > 0 && (coin & 1) && champion->health[0] > 0 && projectile->poison_attack > 0;
}

// Deals the first dose of poison at once and describes the event for the next one. An attack of
// 200 on a champion with 50 health takes 200 / 64 = 3, leaving 47, adds 200 to the poison total
// and sets up an event of strength 199. The caller has to queue that event if schedule is set.
int tk1_v1_projectile_champion_poison_apply_pc34(const Tk1V1ChampionActionPlan *plan,
                                                 const Tk1Projectile *projectile, int32_t damage,
                                                 int32_t coin, uint32_t tick, int32_t map,
                                                 int32_t x, int32_t y, int32_t champion_index,
                                                 Tk1Champion *champion,
                                                 Tk1V1ChampionPoisonResult *out) {
    if (!out) return 0;
    *out = Tk1V1ChampionPoisonResult{};
    // Marks the event as absent, so that a cleared struct isn't mistaken for an event of kind 0.
    out->event.kind = -1;
    if (!plan || !projectile || !champion || !plan->valid || champion_index < 0 ||
        champion_index > 3)
        return 0;
    // Not being poisoned is a normal result, so this returns 1 with poisoned at 0.
    if (!tk1_v1_projectile_champion_poison_plan_pc34(plan, projectile, damage, coin, champion))
        return 1;
    const int32_t attack = projectile->poison_attack;
    const int32_t health = champion->health[0];
    // At least 1 point is lost however weak the attack is, but never more than the champion has,
    // which keeps the unsigned subtraction below from wrapping.
    const int32_t hurt = std::min(std::max(1, attack / 64), health);
    champion->health[0] = static_cast<uint16_t>(health - hurt);
    // The running total stops at the 16-bit maximum instead of wrapping back to a small value.
    champion->poison =
        static_cast<uint16_t>(std::min<int64_t>(0xFFFF, int64_t{champion->poison} + attack));
    out->poisoned = 1;
    out->poison_damage = hurt;
    out->died = champion->health[0] == 0;
    // Strength falls by one for the next dose, so an attack of 1 ends here. A champion who has
    // just died gets no further event.
    if (attack - 1 > 0 && !out->died) {
        out->schedule = 1;
        Tk1TimelineEvent &e = out->event;
        e.kind = TK1_LIFECYCLE_EVENT_STATUS;
        e.fire_tick = tick + TK1_LIFECYCLE_POISON_INTERVAL;
        e.map = map;
        e.x = x;
        e.y = y;
        e.w6 = TK1_STATUS_POISON;
        e.w7 = attack - 1;
        e.w10 = champion_index;
    }
    return 1;
}

int32_t tk1_v1_projectile_champion_poison_event_count_after_pc34(
    const Tk1V1ChampionPoisonResult *result, int32_t count) {
    if (!result || !result->schedule) return count;
    // The count grows only when an event was scheduled, and it stops at 255.
    return std::min(255, count + 1);
}

int tk1_v1_projectile_champion_party_death_check_pc34(int32_t died, int32_t health) {
    return (died || health <= 0) ? 1 : 0;
}

// Prepares one explosion for the whole party, so that each champion's damage can vary around the
// attack. An attack of 80 has a spread of 80 / 8 + 1 = 11, giving a base of 69 and a range of 22
// for the caller's random value.
int tk1_v1_explosion_party_damage_fanout_plan_pc34(int32_t attack, int32_t mask,
                                                   int32_t attack_type, Tk1V1ExplosionFanout *out) {
    if (!out) return 0;
    *out = Tk1V1ExplosionFanout{};
    if (attack <= 0) return 0;
    const int32_t spread = attack / 8 + 1;
    out->valid = 1;
    out->base = attack - spread;
    out->range = 2 * spread;
    out->mask = mask;
    out->attack_type = attack_type;
    return 1;
}

int tk1_v1_explosion_party_champion_damage_plan_pc34(const Tk1V1ExplosionFanout *fanout,
                                                     int32_t champion, int32_t present,
                                                     int32_t health, int32_t random_value,
                                                     Tk1V1ExplosionChampionPlan *out) {
    if (!out) return 0;
    *out = Tk1V1ExplosionChampionPlan{};
    if (!fanout || !fanout->valid || champion < 0 || champion > 3) return 0;
    out->champion = champion;
    // An absent or dead champion gives a successful plan with applies at 0, so a loop over the
    // party can go on without treating it as an error.
    if (!present || health <= 0) return 1;
    out->applies = 1;
    // An attack of 1 has a base of 0, so a random value of 0 would do nothing; the floor makes
    // sure that at least 1 point is dealt. For a base of 69, a random value of 5 gives 74.
    out->damage = std::max(1, fanout->base + random_value);
    out->mask = fanout->mask;
    out->attack_type = fanout->attack_type;
    return 1;
}

int tk1_v1_explosion_party_champion_apply_pc34(const Tk1V1ExplosionChampionPlan *plan,
                                               Tk1DefenderSnapshot *snapshot, uint32_t *rng,
                                               Tk1Champion *champion,
                                               Tk1V1ChampionDamageResult *out) {
    if (!out) return 0;
    *out = Tk1V1ChampionDamageResult{};
    if (!plan || !snapshot) return 0;
    if (!plan->applies) return 1;
    return apply_to_champion(plan->attack_type, plan->damage, plan->mask, snapshot, rng, champion,
                             out);
}

// Strikes the creatures of a group one after another with the same damage, and then reports the
// state of the group. Zero damage still counts as applied and simply returns the group as it is.
int tk1_v1_explosion_group_apply_pc34(const Tk1DamageAction *action, Tk1ThingGroup *group,
                                      Tk1V1ExplosionGroupResult *out) {
    if (!out) return 0;
    *out = Tk1V1ExplosionGroupResult{};
    if (!action || !group || action->kind != kTk1DamageOnGroup) return 0;
    out->applied = 1;
    if (action->damage > 0) {
        Tk1CombatResult result{};
        result.damage = action->damage;
        int32_t k = 0;
        // Bounded: every pass either moves on or removes a creature.
        for (int guard = 0; guard < 8 && k <= std::min<int32_t>(3, group->count_field); ++guard) {
            if (group->health[k] == 0) {
                ++k;
                continue;
            }
            int32_t outcome = 0;
            F0738_COMBAT_ApplyDamageToGroup_Compat(&result, group, k, &outcome);
            ++out->hit;
            out->last_outcome = outcome;
            // Outcome 5 means that the group is gone, so there is no further creature to strike.
            if (outcome == 5) break;
            if (outcome == 3) ++k;  // 4: the arrays closed up over this place
        }
    }
    // Copied after the loop, so the receipt shows the group with its deaths already closed up.
    out->last_index = group->count_field;
    out->cells = group->cells;
    std::memcpy(out->health, group->health, sizeof out->health);
    return 1;
}

// Burns one charge from each lit torch in the party's hands. The first loop only gathers and
// checks, the second writes, so a duplicate found late in the hands leaves every torch unchanged.
// The hands array must hold two entries for each champion.
int tk1_v1_torch_drain_f0338_pc34(Tk1DungeonThings *things, const uint16_t *hands,
                                  int32_t champion_count, Tk1V1TorchDrainReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1TorchDrainReceipt{};
    if (!things || !hands) return 0;
    if (champion_count < 0 || champion_count > 4) return 1;
    const uint8_t *raw = things->raw[TK1_THING_WEAPON];
    if (!raw || !things->weapons) return 1;
    // A weapon has both a raw record and a decoded one. Taking the smaller count keeps the index
    // valid in both arrays.
    const int32_t count = std::min(things->thing_counts[TK1_THING_WEAPON], things->weapon_count);
    int32_t torches[8];
    int32_t found = 0;
    for (int32_t k = 0; k < 2 * champion_count; ++k) {
        const uint16_t thing = hands[k];
        if (!valid_thing(thing) || tk1_thing_type(thing) != TK1_THING_WEAPON) continue;
        const int32_t index = tk1_thing_index(thing);
        if (index >= count) continue;
        // The second word of the four-byte record holds the type in bits 0 to 6, the charges in
        // bits 10 to 13 and the lit flag in bit 15. A value of 0x9402 is type 2, lit, with 5
        // charges.
        const uint16_t word = gk_le16(raw + index * 4 + 2);
        const bool torch = (word & 127) == 2;
        const bool lit = (word & 0x8000) != 0;
        const int charges = (word >> 10) & 15;
        if (!torch || !lit || charges == 0) continue;
        for (int32_t j = 0; j < found; ++j)
            if (torches[j] == index) return 1;  // one torch in two hands: nothing drains
        torches[found++] = index;
    }
    uint8_t drained[8 * 4];
    for (int32_t j = 0; j < found; ++j) {
        uint8_t *record = things->raw[TK1_THING_WEAPON] + torches[j] * 4;
        uint16_t word = gk_le16(record + 2);
        // Can't go below 0, since torches without charges were left out in the first loop. The
        // word 0x9402 goes from 5 charges to 4 and becomes 0x9002.
        const int charges = ((word >> 10) & 15) - 1;
        word =
            static_cast<uint16_t>((word & ~(15u << 10)) | (static_cast<unsigned>(charges) << 10));
        if (charges == 0) word = static_cast<uint16_t>(word & ~0x80u);
        gk_put_le16(record + 2, word);
        // The decoded weapon has to follow the raw record, or code reading one would disagree with
        // code reading the other.
        Tk1ThingWeapon &w = things->weapons[torches[j]];
        w.charge_count = static_cast<uint8_t>(charges);
        w.bit7 = static_cast<uint8_t>((word >> 7) & 1);
        std::memcpy(drained + j * 4, record, 4);
    }
    out->drained = found;
    // The fingerprint covers only the records that changed, in the order of the hands, so the same
    // torches held in a different order can give another value.
    out->hash = tk1_v1_c15_layout_fingerprint_pc34(drained, static_cast<size_t>(found) * 4);
    return 1;
}

// A second name for the action plan, kept as a plain forward so that the two can't drift apart.
int tk1_v1_projectile_creature_impact_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1DamageAction *action,
                                                const Tk1ThingGroup *group, int32_t attributes,
                                                Tk1V1CreatureActionPlan *out) {
    return tk1_v1_projectile_creature_action_plan_pc34(projectile, action, group, attributes, out);
}

int tk1_v1_projectile_creature_impact_aftermath_pc34(const Tk1V1CreatureActionPlan *plan,
                                                     const Tk1Projectile *projectile,
                                                     int32_t attributes, int32_t behaviour,
                                                     int32_t damage_outcome, int32_t weapon_type,
                                                     Tk1V1ImpactAftermath *out) {
    return tk1_v1_projectile_creature_action_aftermath_pc34(plan, projectile, attributes,
                                                            behaviour, damage_outcome,
                                                            weapon_type, out);
}
