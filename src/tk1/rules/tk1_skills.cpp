/*
 * Derives skill levels from experience, awards new experience and rolls the gains of a level-up.
 * There are four base skills, and each has four hidden skills that also feed its experience. Level
 * queries combine permanent and temporary experience, then add bonuses for held or worn objects
 * when a query is given. An award changes the skill state but only returns the gains, so the
 * caller must apply them to the champion. The rest are lookups of names and of the slot drop
 * order.
 */
#include "tk1/rules/tk1_skills.h"

#include <cstring>

#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// In skill index order with the base skills first, so the base names can be read from the same
// table.
constexpr const char *kSkillIndexNames[TK1_SKILL_COUNT] = {
    "FIGHTER", "NINJA",    "PRIEST", "WIZARD",   "SWING",     "THRUST", "CLUB",
    "PARRY",   "STEAL",    "FIGHT",  "THROW",    "SHOOT",     "IDENTIFY", "HEAL",
    "INFLUENCE", "DEFEND", "FIRE",   "AIR",      "EARTH",     "WATER",
};

constexpr int kLevelNameCount = 16;
constexpr const char *kSkillLevelNames[kLevelNameCount] = {
    "NEOPHYTE",  "NOVICE",    "APPRENTICE", "JOURNEYMAN", "CRAFTSMAN", "ARTISAN",
    "ADEPT",     "EXPERT",    "LO MASTER",  "UM MASTER",  "ON MASTER", "EE MASTER",
    "HI MASTER", "SU MASTER", "ARCHMASTER", "ARCHMASTER+",
};

// Slot numbers in the order they are dropped. Each slot from 0 to 29 stands here once, and the
// receipt function below checks for that.
constexpr int32_t kSlotDropOrder[TK1_SLOT_DROP_ORDER_SIZE] = {
    5,  4,  9,  8,  7,  12, 6,  11, 3,  13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 10, 2,  0,  1,
};

constexpr int32_t kFirstLevelUpExperience = 500;

// Object codes that raise skill levels while held.
constexpr int32_t kCodeAllSkillsPlusTwo = 28;
constexpr int32_t kCodeAllSkillsPlusOne = 27;
// The two codes above raise every skill, but only from the action hand. These raise a single
// skill, and healing alone has both a hand code and a neck code.
constexpr int32_t kCodeHealHand = 66;
constexpr int32_t kCodeInfluenceNeck = 122;
constexpr int32_t kCodeDefendNeck = 121;
constexpr int32_t kCodeWizardNeck = 124;
constexpr int32_t kCodeHealNeck = 120;

bool skill_ok(int skill) { return skill >= 0 && skill < TK1_SKILL_COUNT; }

// Levels from experience: one per halving from 500 on.
int level_of_signed(int64_t e) {
    // Negative experience is level 1. For the rest, 499 is level 1, 500 is level 2, and 1000 takes
    // two halvings to fall below 500, so it is level 3.
    if (e < 0) return 1;
    int level = 1;
    while (e >= kFirstLevelUpExperience) {
        ++level;
        e /= 2;
    }
    return level;
}

// Same rule on an unsigned value. A negative sum arrives here as a very large number, so -1 comes
// out as level 25 instead of 1.
int level_of_unsigned(uint32_t e) {
    int level = 1;
    while (e > (uint32_t)(kFirstLevelUpExperience - 1)) {
        ++level;
        e /= 2;
    }
    return level;
}

// Policy 1 reads the temporary experience as unsigned, so a stored -1 counts as 65535.
int64_t temporary_of(const Tk1Skill &s, int policy) {
    return policy == 1 ? (int64_t)(uint16_t)s.temporary_experience : (int64_t)s.temporary_experience;
}

// Steps 3-5 of the level rule for one policy.
int raw_level(const Tk1SkillState *skills, int skill, int flags, int policy) {
    // A base skill uses its own experience. A hidden skill uses the mean of its own and its base
    // skill's: 600 and 1400 give 1000, which is level 3. Temporary experience of both is added
    // before halving.
    bool with_temporary = !(flags & TK1_SKILL_NO_TEMPORARY);
    const Tk1Skill &s = skills->skills[skill];
    if (skill < TK1_SKILL_BASE_COUNT) {
        int64_t e = s.experience + (with_temporary ? temporary_of(s, policy) : 0);
        return policy == 0 ? level_of_signed(e) : level_of_unsigned((uint32_t)e);
    }
    const Tk1Skill &b = skills->skills[tk1_skill_get_base_index(skill)];
    int64_t sum = (int64_t)s.experience + b.experience;
    if (with_temporary) sum += temporary_of(s, policy) + temporary_of(b, policy);
    if (policy == 0) return level_of_signed(sum >> 1);
    // The sum is cut to 32 bits before it is halved, so a negative sum wraps round here, whereas
    // policy 0 keeps its sign.
    return level_of_unsigned((uint32_t)sum / 2u);
}

// A state of 0 stays 0 and yields only zeros, so a seed should be nonzero.
uint32_t xorshift32(uint32_t *state) {
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return x;
}

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

void tk1_skill_state_init(Tk1SkillState *skills) {
    if (skills) std::memset(skills, 0, sizeof *skills);
}

// Skills 4 to 7 belong to base 0, 8 to 11 to base 1, and so on. An invalid index also gives 0, so
// callers must check the range first.
int tk1_skill_get_base_index(int skill) {
    if (skill >= 0 && skill < TK1_SKILL_BASE_COUNT) return skill;
    if (skill >= TK1_SKILL_BASE_COUNT && skill < TK1_SKILL_COUNT) return (skill - 4) / 4;
    return 0;
}

// Reads the byte at offset 2 of the thing's raw record. Only junk and weapons are looked up;
// anything else gives -1, which matches no bonus code.
int tk1_skill_icon_index_for_thing(const Tk1DungeonThings *things, uint16_t thing) {
    if (!things || !things->loaded || thing > 0xFFFD) return -1;
    int type = tk1_thing_type(thing);
    if (type != TK1_THING_JUNK && type != TK1_THING_WEAPON) return -1;
    int index = tk1_thing_index(thing);
    if (!things->raw[type] || index >= things->thing_counts[type]) return -1;
    return things->raw[type][(size_t)index * (size_t)tk1_thing_record_size(type) + 2];
}

int tk1_skill_build_query_from_champion_inventory(const Tk1Champion *champion,
                                                  const Tk1DungeonThings *things, int resting,
                                                  Tk1SkillQuery *query) {
    // The query is filled before the champion is checked. Without a champion it still holds the
    // resting flag and two -1 codes, and the function returns 0.
    if (!query) return 0;
    *query = Tk1SkillQuery{resting ? 1 : 0, -1, -1};
    if (!champion) return 0;
    query->action_hand_code =
        tk1_skill_icon_index_for_thing(things, champion->slots[TK1_CHAMPION_SLOT_ACTION_HAND]);
    query->neck_code = tk1_skill_icon_index_for_thing(things, champion->slots[TK1_CHAMPION_SLOT_NECK]);
    return 1;
}

int tk1_skill_get_level_policy(const Tk1SkillState *skills, int skill, int flags,
                               const Tk1SkillQuery *query, int policy) {
    // A resting champion counts as level 1 in every skill, before any experience or bonus is
    // considered.
    if (!skills || !skill_ok(skill) || (query && query->resting)) return 1;
    int level = raw_level(skills, skill, flags, policy == 0 ? 0 : 1);
    if ((flags & TK1_SKILL_NO_BONUS) || !query) return level;
    // The hand holds one object, so these two bonuses exclude each other. They do add up with a
    // neck bonus below.
    if (query->action_hand_code == kCodeAllSkillsPlusTwo) level += 2;
    else if (query->action_hand_code == kCodeAllSkillsPlusOne) level += 1;
    switch (skill) {
    case TK1_SKILL_INFLUENCE: level += query->neck_code == kCodeInfluenceNeck; break;
    case TK1_SKILL_DEFEND: level += query->neck_code == kCodeDefendNeck; break;
    case TK1_SKILL_WIZARD: level += query->neck_code == kCodeWizardNeck; break;
    case TK1_SKILL_HEAL:
        // The two conditions are joined into one, so having both objects still gives a single
        // extra level.
        level += query->action_hand_code == kCodeHealHand || query->neck_code == kCodeHealNeck;
        break;
    default: break;
    }
    return level;
}

int tk1_skill_get_level_ex(const Tk1SkillState *skills, int skill, int flags,
                           const Tk1SkillQuery *query) {
    return tk1_skill_get_level_policy(skills, skill, flags, query, 0);
}

// No query is taken, so neither object bonuses nor resting affect this result.
int tk1_skill_get_level(const Tk1SkillState *skills, int skill, int flags) {
    if (!skills || !skill_ok(skill)) return 1;
    return raw_level(skills, skill, flags, 0);
}

// Returns the skill's own experience only. Unlike the level rule, it does not mix in the base
// skill for a hidden one.
int64_t tk1_skill_get_experience(const Tk1SkillState *skills, int skill, int with_temporary) {
    if (!skills || !skill_ok(skill)) return 0;
    const Tk1Skill &s = skills->skills[skill];
    return (int64_t)s.experience + (with_temporary ? s.temporary_experience : 0);
}

Tk1SkillGains tk1_skill_add_experience(Tk1SkillState *skills, int skill, int32_t amount,
                                       const Tk1SkillTime *time, uint32_t *rng) {
    Tk1SkillGains gains{};
    if (!skills || !skill_ok(skill) || !time) return gains;
    bool hidden = skill >= TK1_SKILL_BASE_COUNT;
    int base = tk1_skill_get_base_index(skill);
    int64_t a = amount;
    // Fighting skills learn less when no creature has attacked for a while.
    if (skill >= TK1_SKILL_SWING && skill <= TK1_SKILL_SHOOT &&
        time->last_creature_attack < time->game_time - 150)
        a /= 2;
    // Tested after the halving and before the difficulty is applied. An award of 1 that was halved
    // to 0 is lost, whatever the map's difficulty.
    if (a < 1) return gains;
    a *= time->map_difficulty < 1 ? 1 : time->map_difficulty;
    // The base skill's old level has to be taken before its experience grows, or a level-up could
    // not be seen below.
    int before = level_of_signed(skills->skills[base].experience);
    if (hidden && time->last_creature_attack > time->game_time - 25) a *= 2;

    Tk1Skill &s = skills->skills[skill];
    s.experience = (int32_t)(s.experience + a);
    // Temporary experience grows by an eighth of the award, held between 1 and 100. Stopping above
    // 31999 keeps the sum at 32099 or less, which fits in 16 bits.
    if (s.temporary_experience <= 31999) {
        int64_t bump = a / 8;
        if (bump < 1) bump = 1;
        if (bump > 100) bump = 100;
        s.temporary_experience = (int16_t)(s.temporary_experience + bump);
    }
    // A hidden skill passes the full award on to its base. Level-ups are judged on the base skill
    // alone.
    if (hidden) skills->skills[base].experience = (int32_t)(skills->skills[base].experience + a);

    int64_t x = skills->skills[base].experience;
    if (x < kFirstLevelUpExperience) return gains;
    int32_t t = level_of_signed(x);
    // Leaving here draws no random numbers, so the generator moves only on a level-up. Rising
    // several levels at once still gives one set of gains, worked out from the new level.
    if (t <= before) return gains;

    // With no generator the state is 0 and every roll is 0, which gives the lowest gains.
    uint32_t local = 0;
    uint32_t *state = rng ? rng : &local;
    // The order of the draws matters: changing it gives different gains for the same seed. Priest
    // and wizard draw two more numbers than the others.
    uint32_t r1 = xorshift32(state), r2 = xorshift32(state);
    int32_t b1 = (int32_t)(r1 & 1), b2 = (int32_t)(r2 & 1);
    uint32_t r3 = xorshift32(state), r4 = xorshift32(state);
    // A priest may gain this at any level, the others only when the new level is odd. The next
    // entry needs an even level for all of them.
    gains.gain[3] = (base == TK1_SKILL_PRIEST ? 1 : (t & 1)) & (int32_t)(r3 & 1);
    gains.gain[4] = ((t - 1) & 1) & (int32_t)(r4 & 1);
    int32_t h = 0, e = 0;
    switch (base) {
    case TK1_SKILL_FIGHTER:
        gains.gain[0] = b2 + 1;
        gains.gain[1] = b1;
        h = 3 * t;
        e = 6;
        break;
    case TK1_SKILL_NINJA:
        gains.gain[0] = b1;
        gains.gain[1] = b2 + 1;
        h = 2 * t;
        e = 4;
        break;
    case TK1_SKILL_PRIEST: {
        gains.gain[2] = b1;
        uint32_t r5 = xorshift32(state), r6 = xorshift32(state);
        // The random part is at most the new level less one. At level 2 it is 0 or 1, so the gain
        // is 2 or 3.
        gains.gain[8] = t + min32(t - 1, (int32_t)(r5 & 3));
        gains.gain[5] = (int32_t)(r6 % 3);
        h = t + (t + 1) / 2;
        e = 4;
        break;
    }
    default: {  // wizard
        gains.gain[2] = b2 + 1;
        uint32_t r5 = xorshift32(state), r6 = xorshift32(state);
        // At level 4 this is 4 plus 2 plus a roll of 0 to 3, so 6 to 9.
        gains.gain[8] = t + t / 2 + min32(t - 1, (int32_t)(r5 & 3));
        gains.gain[5] = (int32_t)(r6 % 3);
        h = t;
        e = 3;
        break;
    }
    }
    // Adds up to half of the base amount. A fighter reaching level 2 has 6 here and gains 6 to 9.
    // The added 1 keeps the divisor above zero.
    gains.gain[6] = h + (int32_t)(xorshift32(state) % (uint32_t)(h / 2 + 1));
    gains.gain[7] = e + (int32_t)(xorshift32(state) % (uint32_t)(e / 2 + 1));
    return gains;
}

// The reverse of the halving rule: level 2 needs 500, level 3 needs 1000 and level 4 needs 2000.
// From level 55 on the largest 64-bit value is returned instead of shifting further.
int64_t tk1_skill_level_threshold(int level) {
    if (level < 2) return 0;
    if (level - 2 > 52) return INT64_MAX;
    return (int64_t)kFirstLevelUpExperience << (level - 2);
}

// Levels above 16 share the last name, and zero or less gives "NONE".
const char *tk1_skill_level_name(int level) {
    if (level <= 0) return "NONE";
    return kSkillLevelNames[(level > kLevelNameCount ? kLevelNameCount : level) - 1];
}

const char *tk1_skill_index_name(int skill) {
    return skill_ok(skill) ? kSkillIndexNames[skill] : "UNKNOWN";
}

const char *tk1_skill_base_name(int base) {
    return base >= 0 && base < TK1_SKILL_BASE_COUNT ? kSkillIndexNames[base] : "UNKNOWN";
}

// Points at the static table itself, so the caller must not free it.
const int32_t *tk1_v1_slot_drop_order_table_pc34() { return kSlotDropOrder; }
int32_t tk1_v1_slot_drop_order_size_pc34() { return TK1_SLOT_DROP_ORDER_SIZE; }
int32_t tk1_v1_slot_drop_order_get_pc34(int position) {
    if (position < 0 || position >= TK1_SLOT_DROP_ORDER_SIZE) return -1;
    return kSlotDropOrder[position];
}
int32_t tk1_v1_slot_drop_order_first_pc34() { return kSlotDropOrder[0]; }
int32_t tk1_v1_slot_drop_order_last_pc34() { return kSlotDropOrder[TK1_SLOT_DROP_ORDER_SIZE - 1]; }

// Copies the drop order out and records whether it repeats a slot and covers 13 to 29. The return
// value only says that a receipt was written; the findings are in its flags.
int tk1_v1_slot_drop_order_run_pc34(Tk1SlotDropOrderReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    bool seen[TK1_SLOT_DROP_ORDER_SIZE] = {};
    receipt->no_repeats = 1;
    for (int i = 0; i < TK1_SLOT_DROP_ORDER_SIZE; ++i) {
        int32_t slot = kSlotDropOrder[i];
        receipt->order[i] = slot;
        // The range tests come first, so a slot outside the table is not used as an index into
        // seen.
        if (slot < 0 || slot >= TK1_SLOT_DROP_ORDER_SIZE || seen[slot]) receipt->no_repeats = 0;
        else seen[slot] = true;
    }
    receipt->covers_13_to_29 = 1;
    for (int slot = 13; slot <= 29; ++slot)
        if (!seen[slot]) receipt->covers_13_to_29 = 0;
    receipt->size = TK1_SLOT_DROP_ORDER_SIZE;
    receipt->ok = 1;
    return 1;
}

const char *tk1_skill_pass601_skill_source_evidence() {
    return "skill level: F0303 (base and hidden skills, object bonuses); "
           "experience and level-up gains: F0304; "
           "slot drop order on death: G0057";
}
