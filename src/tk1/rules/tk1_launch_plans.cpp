/*
 * Works out what a dungeon thing weighs and turns a throw, a spell or a creature's attack into the
 * numbers of a new projectile. Weights come from a recursive walk over the stored records, and the
 * throw plan takes such a weight as input. The plans and requests are computed without touching
 * game state: random numbers arrive as arguments, the output is zeroed first, and the finished
 * result is copied out at the end. Spells pass through a plan before a request is built, while
 * thrown objects and creature shots go to a request directly. Two further functions compare a
 * request or a live projectile with its stored record and keep partial findings when the
 * comparison fails.
 */
#include "tk1/rules/tk1_launch_plans.h"

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_weapon_info.h"

// The position in the table is the junk type, so entries cannot be reordered or removed without
// changing the weight of other types. Type 1 holds 3, its weight before charges are added.
const uint8_t TK1_JUNK_WEIGHT_F0140_PC34[kTk1JunkWeightCount] = {
    1, 3, 2, 2, 4, 15, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 81, 2,
    3, 2, 4, 4, 3, 8,  5, 11, 4, 6, 2, 3, 2, 2, 2, 6, 9, 3, 10, 1, 0, 1, 1, 2, 0,  8};

namespace {

constexpr int kPotionTypeLight = 20;  // the one potion that weighs 1

// Nesting deeper than the dungeon has containers can only be a loop, which
// the budget would fail anyway; stopping there keeps the stack small.
constexpr int kMaxNesting = 1025;

// Adds up a thing and, for a container, everything inside it. The budget is shared by the whole
// recursion and pays for one visit per thing, so a list that links back to itself runs out of
// budget and fails instead of looping forever. On failure the caller must ignore the weight, since
// a failed lookup leaves it at 0.
bool walk_weight(const Tk1DungeonThings *things, uint16_t thing, int64_t *budget,
                 int32_t *weight, int depth = 0) {
    *weight = 0;
    if (depth > kMaxNesting) return false;
    if (thing == TK1_THING_END_OF_LIST) return false;
    // An empty reference is a valid thing to weigh and costs nothing from the budget, unlike the
    // end-of-list marker, which is refused when passed as a thing.
    if (thing == TK1_THING_NONE) return true;
    if (*budget <= 0) return false;
    --*budget;
    const uint8_t *r = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
    if (!r) return false;
    switch (tk1_thing_type(thing)) {
    case TK1_THING_POTION:
        *weight = ((r[3] & 0x7F) == kPotionTypeLight) ? 1 : 3;
        return true;
    case TK1_THING_CONTAINER: {
        // A container weighs 50 when empty. Bytes 2 and 3 of its record name the first member, and
        // bytes 0 and 1 of each member name the next one. A chest holding two scrolls therefore
        // gives 50 + 1 + 1 = 52.
        int32_t total = 50;
        uint16_t member = gk_le16(r + 2);
        while (member != TK1_THING_END_OF_LIST) {
            int32_t w = 0;
            // One member that cannot be weighed fails the whole container, so a partial total is
            // never reported.
            if (!walk_weight(things, member, budget, &w, depth + 1)) return false;
            total += w;
            const uint8_t *m = tk1_v1_dungeon_get_thing_data_pc34(things, member);
            if (!m) return false;
            member = gk_le16(m);
        }
        *weight = total;
        return true;
    }
    case TK1_THING_JUNK: {
        const int32_t type = r[2] & 0x7F;
        // The charge bits are taken as a count already doubled.
        const int32_t w = tk1_v1_throw_junk_weight_f0140_pc34(type, 0);
        if (w < 0) return false;
        *weight = w + (type == 1 ? ((r[3] >> 5) & 6) : 0);
        return true;
    }
    case TK1_THING_WEAPON: {
        Tk1WeaponInfo info{};
        if (tk1_weapon_info_pc34(r[2] & 0x7F, &info) != 1) return false;
        *weight = info.weight;
        return true;
    }
    case TK1_THING_ARMOUR: {
        const int32_t w = tk1_v1_throw_armour_weight_f0140_pc34(r[2] & 0x7F);
        if (w < 0) return false;
        *weight = w;
        return true;
    }
    case TK1_THING_SCROLL:
        *weight = 1;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Returns 1 and the weight, or 0 with the output left at 0. A caller has to check the result,
// because 0 is also the proper weight of an empty reference.
int tk1_v1_dungeon_get_object_weight_f0140_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                                int32_t *out_weight) {
    if (!out_weight) return 0;
    *out_weight = 0;
    if (!things || !things->loaded) return 0;
    // The budget is the number of things the dungeon holds, since a sound containment tree visits
    // each of them at most once. Negative counts add nothing, so they cannot eat into the budget
    // of other types.
    int64_t budget = 0;
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type)
        budget += things->thing_counts[type] > 0 ? things->thing_counts[type] : 0;
    int32_t weight = 0;
    if (!walk_weight(things, thing, &budget, &weight)) return 0;
    *out_weight = weight;
    return 1;
}

// Gives -1 for an armour type without an entry. The walk above turns that into a failure, and the
// throw plan below refuses a negative weight.
int32_t tk1_v1_throw_armour_weight_f0140_pc34(int32_t armour_type) {
    Tk1ArmourInfo info{};
    return tk1_armour_info_pc34(armour_type, &info) == 1 ? info.weight : -1;
}

int32_t tk1_v1_throw_junk_base_weight_f0140_pc34(int32_t junk_type) {
    if (junk_type < 0 || junk_type >= kTk1JunkWeightCount) return -1;
    return TK1_JUNK_WEIGHT_F0140_PC34[junk_type];
}

// Charges matter for type 1 alone, at 2 units each, and a negative count is taken as 0. Three
// charges give 3 + 2 * 3 = 9, the same as the stored-bits path in the walk.
int32_t tk1_v1_throw_junk_weight_f0140_pc34(int32_t junk_type, int32_t charges) {
    const int32_t base = tk1_v1_throw_junk_base_weight_f0140_pc34(junk_type);
    if (base < 0) return -1;
    return junk_type == 1 ? base + 2 * (charges < 0 ? 0 : charges) : base;
}

// --- Throwing ---------------------------------------------------------------

namespace {

constexpr int32_t kThrowDisableTicks = 4;
constexpr int32_t kThrowSound = 13;
constexpr int32_t kSpellAttack = 90;
constexpr int32_t kFirstSpecialThing = 0xFF80;
constexpr int32_t kNoSubtypeThing = 0xFF85;
// Indexed by subtype minus 128, so the order must follow the subtype numbers.
constexpr int32_t kAttackTypeBySubtype[5] = {1, 0, 7, 5, 5};  // subtypes 128-132

int32_t clamp_i32(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Bows (16-31) and slings (32-47); 0 for anything else.
int32_t launcher_base(int32_t weapon_class) {
    if (weapon_class >= 16 && weapon_class <= 31) return 16;
    if (weapon_class >= 32 && weapon_class <= 47) return 32;
    return 0;
}

// Only a weapon of the thrown classes adds its own kinetic energy.
bool throws_with_own_energy(int32_t info_present, int32_t weapon_class) {
    return info_present && weapon_class < 13;
}

}  // namespace

// Light objects cost half their weight, with at least 1, and the base cost stops at 10. Heavier
// ones pay extra for each further 10 in the halved weight. For weight 50 the half is 25 and the
// cost starts at 10; the loop then adds 15 / 2 = 7 and 5 / 2 = 2, which makes 19.
int32_t tk1_v1_throwing_stamina_cost_from_weight_pc34(int32_t weight) {
    int32_t half = weight / 2;
    int32_t cost = weight <= 1 ? 1 : (weight < 20 ? half : 10);
    while ((half -= 10) > 0) cost += half / 2;
    return cost;
}

// A weapon earns 12 instead of 8 even when it is not made for throwing. One below class 13 adds a
// quarter of its kinetic energy, so an energy of 50 gives 12 + 12 = 24.
int32_t tk1_v1_throw_xp_for_object_pc34(int32_t is_weapon, int32_t weapon_info_present,
                                        int32_t weapon_class, int32_t weapon_kinetic_energy) {
    if (!is_weapon) return 8;
    return 12 + (throws_with_own_energy(weapon_info_present, weapon_class)
                     ? weapon_kinetic_energy / 4
                     : 0);
}

// Tells which of the two sides, relative to the facing direction, a cell lies on. For direction 0,
// cells 1 and 2 give 1 and cells 0 and 3 give 0. The throw plan adds this kind of side bit to the
// direction to find the launch cell.
int32_t tk1_v1_throw_side_pc34(int32_t cell, int32_t direction) {
    const int32_t c = cell & 3;
    return (c == ((direction + 1) & 3) || c == ((direction + 2) & 3)) ? 1 : 0;
}

// An object that brings no energy of its own still counts as 1. With strength 40, skill 3 and a
// random part of 5, k is 41 and the result is 41 + 20 + 3 + 5 = 69.
int32_t tk1_v1_throw_kinetic_energy_pc34(int32_t strength, int32_t skill_level,
                                         int32_t weapon_info_present, int32_t weapon_class,
                                         int32_t weapon_kinetic_energy, int32_t random16) {
    const int32_t k =
        strength + (throws_with_own_energy(weapon_info_present, weapon_class) ? weapon_kinetic_energy
                                                                               : 1);
    return k + k / 2 + skill_level + (random16 & 15);
}

// The lower limit of 40 swallows the random part at low skill: level 1 reaches at most 8 + 31 = 39
// and so always gives 40.
int32_t tk1_v1_throw_attack_pc34(int32_t skill_level, int32_t random32) {
    return clamp_i32(skill_level * 8 + (random32 & 31), 40, 200);
}

// Better throwers lose less energy per step. The floor of 5 is reached at skill level 6 and holds
// for every level above it.
int32_t tk1_v1_throw_step_energy_pc34(int32_t skill_level) {
    const int32_t step = 11 - skill_level;
    return step < 5 ? 5 : step;
}

// Returns 1 when the potion turns into a projectile of its own. Other potions report subtype 0,
// which the throw plan keeps as the mark of an ordinary thrown object.
int tk1_v1_thrown_potion_projectile_subtype_pc34(int32_t potion_type, int32_t *out_subtype) {
    int32_t subtype = 0;
    if (potion_type == 19) subtype = kTk1ProjFireball;
    if (potion_type == 3) subtype = kTk1ProjPoisonCloud;
    if (out_subtype) *out_subtype = subtype;
    return subtype != 0 ? 1 : 0;
}

// Combines strength, weight, stamina and wounds into one strength figure, then derives energy,
// attack and costs from it. The order matters, because the weapon bonus is added before low
// stamina and wounds scale the sum down. Negative weight, strength or stamina is refused, which
// also catches the -1 that the weight helpers return for an unknown type.
int tk1_v1_throw_projectile_plan_f0328_pc34(const Tk1V1ThrowPlanInput *in, Tk1V1ThrowProjectilePlan *out) {
    if (!out) return 0;
    *out = Tk1V1ThrowProjectilePlan{};
    if (!in || in->weight < 0 || in->strength < 0 || in->stamina < 0 || in->max_stamina < 0)
        return 0;
    const int32_t w = in->weight;
    int32_t s = in->strength + (in->random_strength & 15);
    // The load sets two weight limits. Strength 50 without a given maximum makes the load 500, so
    // q is 31 and t is 31 + 9 = 40. Weight 20 then adds 8 to the strength, weight 35 adds 2 and
    // weight 45 takes away 10.
    const int32_t load = in->max_load > 0 ? in->max_load : in->strength * 8 + 100;
    const int32_t q = load >> 4;
    // For q below 14 the second limit is not above the first, so the middle band is empty and
    // anything heavier than q goes straight to the penalty.
    const int32_t t = q + ((q - 12) >> 1);
    if (w <= q)
        s += w - 12;
    else if (w <= t)
        s += (w - q) / 2;
    else
        s -= 2 * (w - t);
    if (in->weapon_info_present) s += in->weapon_strength_bonus + 2 * in->class_skill_bonus;
    const int32_t half = in->max_stamina / 2;
    // Below half stamina one half of the strength is kept and the other half shrinks with what is
    // left. With s at 60, half at 100 and stamina 50 this gives 30 + 15 = 45. The test on half
    // also prevents a division by zero for a maximum of 0 or 1.
    if (half > 0 && in->stamina < half) s = s / 2 + in->stamina * (s / 2) / half;
    if (in->wounded) s >>= 1;

    Tk1V1ThrowProjectilePlan p{};
    p.ok = 1;
    // The clamp comes before the energy is computed, so a heavy penalty cannot hand a negative
    // strength to the kinetic energy.
    p.strength = clamp_i32(s / 2, 0, 100);
    p.stamina_cost = tk1_v1_throwing_stamina_cost_from_weight_pc34(w);
    p.experience = tk1_v1_throw_xp_for_object_pc34(in->is_weapon, in->weapon_info_present,
                                                   in->weapon_class, in->weapon_kinetic_energy);
    p.kinetic_energy = tk1_v1_throw_kinetic_energy_pc34(
        p.strength, in->throw_skill_level, in->weapon_info_present, in->weapon_class,
        in->weapon_kinetic_energy, in->random_kinetic);
    p.attack = tk1_v1_throw_attack_pc34(in->throw_skill_level, in->random_attack);
    p.step_energy = tk1_v1_throw_step_energy_pc34(in->throw_skill_level);
    p.action_disable_ticks = kThrowDisableTicks;
    p.sound = kThrowSound;
    p.movement_disable_ticks = kThrowDisableTicks;
    // The lookup writes the subtype as a side effect, and the potion's power is copied only when
    // the potion becomes a projectile.
    if (in->thing_type == TK1_THING_POTION &&
        tk1_v1_thrown_potion_projectile_subtype_pc34(in->potion_type, &p.potion_subtype))
        p.potion_power = in->potion_power;
    p.launch_cell = (in->party_direction + (in->side & 1)) & 3;
    p.direction = in->party_direction & 3;
    *out = p;
    return 1;
}

// --- Shooting ---------------------------------------------------------------

int tk1_v1_shoot_step_energy_pc34(int32_t weapon_class, int32_t *out_step_energy) {
    if (out_step_energy) *out_step_energy = 0;
    // The position inside the launcher's class range is the energy lost per step, 0 to 15. Class
    // 20 is a bow with 20 - 16 = 4. Failure leaves 0 in the output, which a real launcher can also
    // produce, so the return value has to be checked.
    const int32_t base = launcher_base(weapon_class);
    if (base == 0 || !out_step_energy) return 0;
    *out_step_energy = weapon_class - base;
    return 1;
}

// Bows take ammunition of class 10 and slings class 11. A class outside both launcher ranges has
// base 0 and matches nothing.
int tk1_v1_shoot_ammunition_matches_pc34(int32_t launcher_class, int32_t ammunition_class) {
    const int32_t base = launcher_base(launcher_class);
    return (base == 16 && ammunition_class == 10) || (base == 32 && ammunition_class == 11) ? 1 : 0;
}

// Doubles the sum and caps it at 255, the largest value a byte can hold. Base 60 with skill 10
// gives 140; a sum of 128 or more gives 255.
int32_t tk1_v1_shoot_attack_pc34(int32_t base, int32_t shoot_skill_level) {
    const int32_t attack = 2 * (base + shoot_skill_level);
    return attack > 255 ? 255 : attack;
}

int32_t tk1_v1_legacy_throw_attack_probe_pc34(int32_t base, int32_t throw_skill_level) {
    return tk1_v1_shoot_attack_pc34(base, throw_skill_level);
}

// Picks the front cell on the champion's own side. For direction 0, cells 1 and 2 launch from cell
// 1, and cells 0 and 3 from cell 0. This agrees with adding the throw side to the direction.
int32_t tk1_v1_projectile_launch_cell_pc34(int32_t champion_cell, int32_t direction) {
    const int32_t d = direction & 3;
    return (((champion_cell - d - 1) & 2) == 0 ? d + 1 : d) & 3;
}

// --- Projectile requests ----------------------------------------------------

bool tk1_v1_projectile_subtype_from_thing_pc34(int32_t thing, int32_t *out_subtype) {
    // Things 0xFF80 to 0xFF87 map to subtypes 128 to 135, with 0xFF85 left out. Thing 0xFF82, for
    // example, becomes 130.
    const bool ok = thing >= kFirstSpecialThing && thing <= kFirstSpecialThing + 7 &&
                    thing != kNoSubtypeThing;
    if (out_subtype) *out_subtype = ok ? 128 + (thing - kFirstSpecialThing) : -1;
    return ok;
}

int32_t tk1_v1_projectile_attack_type_for_subtype_pc34(int32_t subtype) {
    return subtype >= 128 && subtype <= 132 ? kAttackTypeBySubtype[subtype - 128] : 0;
}

// Fills a request for something a champion launched. A negative override means that no override
// was given; the direction is settled first because the default cell depends on it.
int tk1_v1_build_projectile_create_input_pc34(const Tk1V1ObjectLaunch *in,
                                              Tk1ProjectileRequest *out) {
    if (!out) return 0;
    *out = Tk1ProjectileRequest{};
    if (!in || in->champion < 0) return 0;
    Tk1ProjectileRequest r{};
    r.projectile_class = in->projectile_class;
    r.subtype = in->subtype;
    r.source_a = 0;
    r.source_b = in->champion;
    r.map = in->map;
    r.x = in->x;
    r.y = in->y;
    r.direction = in->direction_override >= 0 ? in->direction_override : in->party_direction & 3;
    r.cell = in->cell_override >= 0
                 ? in->cell_override
                 : tk1_v1_projectile_launch_cell_pc34(in->champion_cell, r.direction);
    r.kinetic_energy = in->kinetic_energy;
    r.attack = in->attack;
    r.strength = in->strength;
    // The step energy is kept at 1 or more, so a launcher whose class yields 0 still makes its
    // projectile lose energy.
    r.step_energy = in->step_energy < 2 ? 1 : in->step_energy;
    r.launch_tick = in->tick;
    const bool thing_valid = in->associated_thing >= 0 && in->associated_thing <= 0xFFFD;
    r.associated_thing = thing_valid ? in->associated_thing : TK1_THING_NONE;
    // A poison projectile that carries a potion takes its poison from the potion's power. Without
    // a potion, as with a cast spell, the attack value is used.
    if (in->subtype == kTk1ProjPoisonBolt || in->subtype == kTk1ProjPoisonCloud) {
        const bool potion =
            thing_valid && tk1_thing_type((uint16_t)in->associated_thing) == TK1_THING_POTION;
        r.poison_attack = potion ? in->potion_power : in->attack;
    }
    r.attack_type = in->attack_type;
    r.explosion_power = in->potion_power;
    r.first_move = 1;
    *out = r;
    return 1;
}

// Builds the request and ties it by hash to the stored record of the thing it carries. When that
// record is missing, the request and its hash stay in the output although the result is 0, so a
// caller can see how far it came.
int tk1_v1_build_projectile_create_input_source_bound_pc34(
    const Tk1V1ObjectLaunch *launch, const Tk1DungeonThings *things,
    Tk1V1SourceBoundProjectileRequest *out) {
    if (!out) return 0;
    *out = Tk1V1SourceBoundProjectileRequest{};
    if (!launch || !things || !things->loaded) return 0;
    out->built = tk1_v1_build_projectile_create_input_pc34(launch, &out->request);
    if (!out->built) return 0;
    uint8_t words[sizeof(Tk1ProjectileRequest)];
    // The request is hashed as 19 words. This check stops the build when a field is added or
    // removed, because the hash would otherwise miss it or read past the end.
    static_assert(sizeof(Tk1ProjectileRequest) == 19 * 4);
    gk_put_le32_words(words, &out->request, 19);
    out->request_hash = gk_fnv1a32(words, sizeof words);
    const int32_t thing = out->request.associated_thing;
    int size = 0;
    const uint8_t *stored =
        thing >= 0 && thing <= 0xFFFD ? tk1_thing_stored_record(things, (uint16_t)thing, &size)
                                      : nullptr;
    if (!stored) return 0;
    out->thing_found = 1;
    out->record_hash = gk_fnv1a32(stored, (size_t)size);
    // Continues the record's hash over the request words, which binds both in one value: a change
    // in either gives a different result.
    out->bound_hash = gk_fnv1a32_update(out->record_hash, words, sizeof words);
    // A potion's power is its stored byte 2.
    out->power_agrees = tk1_thing_type((uint16_t)thing) != TK1_THING_POTION ||
                        stored[2] == launch->potion_power;
    out->ok = out->power_agrees;
    return out->ok;
}

// Checks that a live projectile, its stored record, the decoded copy of that record and its move
// event all tell the same story. The record and the event are judged separately, and the result is
// 1 only if both agree.
int tk1_v1_projectile_termination_source_receipt_f0213_f0215_pc34(
    const Tk1DungeonThings *things, const Tk1Projectile *projectile,
    const Tk1TimelineEvent *event, Tk1V1ProjectileTerminationReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1ProjectileTerminationReceipt{};
    if (!things || !things->loaded || !projectile || !event) return 0;
    const int32_t slot = projectile->slot;
    if (slot < 0 || slot >= kTk1ProjectileCapacity) return 0;
    // The cell sits in the top two bits of the thing reference, above type and slot, so cell 3
    // adds 0xC000.
    out->projectile_thing =
        (uint16_t)(tk1_thing_make(TK1_THING_PROJECTILE, slot) | ((projectile->cell & 3) << 14));
    int size = 0;
    const uint8_t *stored = tk1_thing_stored_record(things, out->projectile_thing, &size);
    if (stored && size == 8 && things->projectiles && slot < things->projectile_count) {
        out->record_hash = gk_fnv1a32(stored, 8);
        const Tk1ThingProjectile &mirror = things->projectiles[slot];
        // The 8-byte record holds the link in bytes 0 and 1, the carried object in 2 and 3,
        // kinetic energy in 4, attack in 5 and the event index in 6 and 7. Since energy and attack
        // are single bytes there, a live value above 255 cannot agree.
        const uint16_t object = gk_le16(stored + 2);
        const uint16_t carried = (uint16_t)projectile->associated_thing;
        out->record_agrees = mirror.link == gk_le16(stored) && mirror.object == object &&
                             mirror.kinetic_energy == stored[4] && mirror.attack == stored[5] &&
                             mirror.event_index == gk_le16(stored + 6) && object == carried &&
                             stored[4] == projectile->kinetic_energy &&
                             stored[5] == projectile->attack;
    }
    uint8_t words[sizeof(Tk1TimelineEvent)];
    static_assert(sizeof(Tk1TimelineEvent) == 11 * 4);
    gk_put_le32_words(words, event, 11);
    out->event_hash = gk_fnv1a32(words, sizeof words);
    // A projectile's move event carries its cell in word 5 and its slot in
    // word 6.
    out->event_agrees = event->kind == 3 && event->w6 == slot && event->map == projectile->map &&
                        event->x == projectile->x && event->y == projectile->y &&
                        event->w5 == projectile->cell;
    out->ok = out->record_agrees && out->event_agrees;
    return out->ok;
}

// Returns 1 with launch still 0 when the spell makes no projectile, and 0 when the input is
// invalid. Callers must therefore look at both the result and the launch flag.
int tk1_v1_spell_projectile_launch_plan_f0327_pc34(const Tk1V1SpellLaunchResult *result,
                                                   const Tk1V1SpellCaster *caster,
                                                   Tk1V1SpellLaunchPlan *out) {
    if (!out) return 0;
    *out = Tk1V1SpellLaunchPlan{};
    if (!result || !caster) return 0;
    if (result->kind != 1 || !result->launch) return 1;
    // The low 16 bits of the code are read as signed, so -128 to -121 give index 0 to 7. Code
    // 0xFF82 is -126, index 2 and subtype 130. Index 5 passes the range test but is refused by the
    // subtype lookup.
    const int32_t index = (int16_t)result->code + 128;
    int32_t subtype = -1;
    if (caster->champion < 0 || index < 0 || index > 7 ||
        !tk1_v1_projectile_subtype_from_thing_pc34(kFirstSpecialThing + index, &subtype))
        return 0;
    Tk1V1SpellLaunchPlan p{};
    p.launch = 1;
    p.subtype = subtype;
    p.attack_type = tk1_v1_projectile_attack_type_for_subtype_pc34(subtype);
    p.requested_kinetic_energy = result->kinetic_energy;
    p.requested_step_energy = result->step_energy;
    int32_t step = result->step_energy < 1 ? 1 : result->step_energy;
    int32_t kinetic = result->kinetic_energy;
    // A weak spell is given a little more energy and loses it more slowly.
    if (kinetic < 4 * step) {
        kinetic += 3;
        --step;
    }
    p.kinetic_energy = kinetic;
    // The weak-spell rule can take a step of 1 down to 0, and this brings it back to 1.
    p.step_energy = step < 1 ? 1 : step;
    p.attack = kSpellAttack;
    p.direction = result->party_direction & 3;
    p.cell = tk1_v1_projectile_launch_cell_pc34(caster->champion_cell, p.direction);
    *out = p;
    return 1;
}

int tk1_v1_build_spell_projectile_create_input_f0327_pc34(const Tk1V1SpellLaunchResult *result,
                                                          const Tk1V1SpellCaster *caster,
                                                          Tk1ProjectileRequest *out) {
    if (!out) return 0;
    *out = Tk1ProjectileRequest{};
    Tk1V1SpellLaunchPlan p{};
    // A plan without a launch also ends here, so 0 from this function can mean a valid spell that
    // has no projectile.
    if (!tk1_v1_spell_projectile_launch_plan_f0327_pc34(result, caster, &p) || !p.launch) return 0;
    Tk1ProjectileRequest r{};
    r.projectile_class = 1;
    r.subtype = p.subtype;
    r.source_a = 0;
    r.source_b = caster->champion;
    r.map = caster->map;
    r.x = caster->x;
    r.y = caster->y;
    r.cell = p.cell;
    r.direction = p.direction;
    r.kinetic_energy = p.kinetic_energy;
    r.attack = p.attack;
    r.strength = p.attack;
    r.step_energy = p.step_energy;
    r.launch_tick = caster->tick;
    r.attack_type = p.attack_type;
    r.associated_thing = TK1_THING_NONE;
    r.first_move = 1;
    *out = r;
    return 1;
}

// Creature shots carry 1 in the first source field where champions carry 0, and the second field
// names the owner. Cell and direction are taken as given, without masking.
int tk1_v1_build_creature_projectile_create_input_pc34(const Tk1V1CreatureLaunch *in,
                                                       Tk1ProjectileRequest *out) {
    if (!out) return 0;
    *out = Tk1ProjectileRequest{};
    int32_t subtype = -1;
    if (!in || !tk1_v1_projectile_subtype_from_thing_pc34(in->thing, &subtype)) return 0;
    const bool cloud = subtype == kTk1ProjPoisonCloud;
    Tk1ProjectileRequest r{};
    r.projectile_class = 1;
    r.subtype = subtype;
    r.source_a = 1;
    r.source_b = in->owner;
    r.map = in->map;
    r.x = in->x;
    r.y = in->y;
    r.cell = in->cell;
    r.direction = in->direction;
    r.kinetic_energy = in->kinetic_energy;
    r.attack = in->attack;
    r.strength = in->attack;
    r.step_energy = in->step_energy < 1 ? 1 : in->step_energy;
    r.launch_tick = in->tick;
    // A poison cloud moves its attack into the poison field and has attack type 0, whatever the
    // subtype table holds for it.
    r.poison_attack = cloud ? in->attack : 0;
    r.attack_type = cloud ? 0 : tk1_v1_projectile_attack_type_for_subtype_pc34(subtype);
    r.associated_thing = TK1_THING_NONE;
    r.first_move = 1;
    *out = r;
    return 1;
}
