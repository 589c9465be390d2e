/*
 * Holds the rules that change champions over time: hunger, regeneration, skill experience, level
 * gains, and the expiry of spells, shields and poison. The functions work on a lifecycle record or
 * on one champion's slot, while current health, stamina and mana stay with the caller and are
 * passed in or returned. Experience flows from the award functions through the skill update, and a
 * rise in the base level leads to the level-up. Timed effects arrive as timeline events, and a
 * lasting poison hands back the event for its next dose. The whole record can be written to a
 * fixed byte layout and read back.
 */
#include "tk1/rules/tk1_lifecycle.h"

#include <cstdint>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_random.h"

namespace {

int16_t clamp16(int32_t v) {
    if (v < -32768) return -32768;
    if (v > 32767) return 32767;
    return static_cast<int16_t>(v);
}

// The lowest value either counter can keep is -1024; the test is written against -1025 but stops
// at the same place.
void clamp_food_water(int16_t *food, int16_t *water) {
    if (*food <= -1025) *food = -1024;
    if (*water <= -1025) *water = -1024;
}

// Level of an experience value: one more for every halving until it drops
// below 500.
int level_of_signed(int32_t e) {
    // 499 is level 1, 500 is level 2 and 1000 is level 3. A negative value never enters the loop
    // and reads level 1.
    int level = 1;
    while (e >= 500) {
        e >>= 1;
        ++level;
    }
    return level;
}

// Same scale for values read as unsigned. The two differ once the top bit is set: 0x80000000 is
// level 24 here but level 1 in the signed version.
int level_of_unsigned(uint32_t e) {
    int level = 1;
    while (e >= 500) {
        e >>= 1;
        ++level;
    }
    return level;
}

// 32-bit sums wrap as they did in the original's longs.
int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Skills 0 to 3 are their own base. The sixteen after them belong to a base in groups of four, so
// 4 to 7 lead to 0 and 16 to 19 lead to 3.
int base_of(int skill) { return skill < 4 ? skill : (skill - 4) / 4; }

int base_level(const Tk1LifecycleSkill *skills, int base, int policy) {
    const int32_t e = skills[base].experience;
    return policy == 1 ? level_of_unsigned(static_cast<uint32_t>(e)) : level_of_signed(e);
}

// A kind of -1 marks the event as empty, so a caller can tell that nothing has to be scheduled.
void clear_event(Tk1TimelineEvent *e) {
    std::memset(e, 0, sizeof *e);
    e->kind = -1;
}

// Shields are 16-bit words and wrap as such.
void lower16(int16_t *word, int32_t amount) {
    *word = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(*word) -
                                                       static_cast<uint16_t>(amount)));
}

// An expiry that comes when the counter is already 0 changes nothing.
void lower_to_zero(int16_t *counter) {
    if (*counter != 0) --*counter;
}

}  // namespace

// Turns bits 6, 7 and 8 of the tick into a threshold from 0 to 112 in steps of 16, with the
// fastest-changing bit weighing most. Ticks 64, 128, 192 and 256 give 64, 32, 96 and 16. The
// regeneration functions compare it with a statistic, so a higher statistic passes in more of the
// 64-tick windows.
int F0830_LIFECYCLE_ComputeTimeCriteria_Compat(uint32_t tick) {
    return 64 * ((tick >> 6) & 1) + 32 * ((tick >> 7) & 1) + 16 * ((tick >> 8) & 1);
}

// Awake and recently moved, the result runs from 1 to 6. For a maximum of 1000 the shift gives 3
// and the amount 2; sleeping doubles it to 4, and more than 250 idle ticks raise it to 6.
int16_t F0831_LIFECYCLE_ComputeStaminaAmount_Compat(int32_t maximum_stamina, int sleeping,
                                                    uint32_t last_move_tick, uint32_t now) {
    int32_t amount = maximum_stamina >> 8;
    if (amount < 2) amount = 2;
    if (amount > 7) amount = 7;
    amount -= 1;
    if (sleeping) amount *= 2;
    // A last move that lies after the current tick earns no idle bonus. Without this test the
    // unsigned difference would wrap into a huge idle time.
    if (now >= last_move_tick) {
        const uint32_t idle = now - last_move_tick;
        if (idle > 250) amount += 2;
        else if (idle > 80) amount += 1;
    }
    return static_cast<int16_t>(amount);
}

int F0834_LIFECYCLE_ClampFoodWater_Compat(int16_t *food, int16_t *water) {
    if (!food || !water) return 0;
    clamp_food_water(food, water);
    return 1;
}

// A load up to five eighths of the maximum takes 2 ticks and a heavier one 3. From the maximum on
// it starts at 4 and grows by 1 for each further quarter, so 750 of 500 gives 4 + 250 * 4 / 500 =
// 6. The products are 64-bit so that large loads cannot overflow.
int32_t F0841_LIFECYCLE_ComputeMoveTicks_Compat(int32_t load, int32_t maximum_load, int32_t wounds,
                                                int32_t icon) {
    int64_t ticks;
    if (load < maximum_load) {
        ticks = static_cast<int64_t>(load) * 8 > static_cast<int64_t>(maximum_load) * 5 ? 3 : 2;
        // Bit 0x20 of the wounds slows the champion by 1 tick here and by 2 when overloaded.
        if (wounds & 0x20) ticks += 1;
    } else {
        ticks = maximum_load == 0
                    ? 4
                    : 4 + (static_cast<int64_t>(load) - maximum_load) * 4 / maximum_load;
        if (wounds & 0x20) ticks += 2;
    }
    // Icon 66 saves one tick, but never brings the time below 1. It is applied after the wound
    // penalty, so a wounded champion with 400 of 500 gets 3 + 1 - 1 = 3.
    if (icon == 66) ticks = ticks > 2 ? ticks - 1 : 1;
    if (ticks < 0) ticks = 0;
    if (ticks > 65535) ticks = 65535;
    return static_cast<int32_t>(ticks);
}

int F0842_LIFECYCLE_UpdateMoveTimer_Compat(Tk1LifecycleMoveTimer *timer, uint32_t now,
                                           uint32_t ticks) {
    if (!timer) return 0;
    timer->delay = ticks;
    timer->last_tick = now;
    timer->next_allowed_tick = now + ticks;
    return 1;
}

// Without a timer the answer is no, the same as while the delay is still running.
int F0843_LIFECYCLE_CanChampionMove_Compat(const Tk1LifecycleMoveTimer *timer, uint32_t now) {
    return timer && now >= timer->next_allowed_tick ? 1 : 0;
}

// Trades food and water for stamina once. Here a negative loss means stamina gained. Food at 0 or
// above gives stamina; from -1 to -512 it still falls but gives none; below that it costs stamina.
// Water follows the same three bands.
int tk1_lifecycle_hunger_round(int16_t *food, int16_t *water, int cycle_count, int amount,
                               int64_t *loss) {
    const bool big = cycle_count > 4;
    // In big rounds a counter at -513 or lower is left alone, so starvation costs stamina only in
    // the last rounds, where the cycle count is 4 or less.
    if (*food > -513) {
        if (*food >= 0) *loss -= amount;
        *food = static_cast<int16_t>(*food - (big ? cycle_count / 2 : 2));
    } else if (!big) {
        *loss += amount;
        *food = static_cast<int16_t>(*food - 2);
    }
    bool water_changed = false;
    if (*water > -513) {
        if (*water >= 0) *loss -= amount;
        *water = static_cast<int16_t>(*water - (big ? cycle_count / 4 : 1));
        water_changed = true;
    } else if (!big) {
        *loss += amount;
        *water = static_cast<int16_t>(*water - 1);
        water_changed = true;
    }
    // Returns 1 to end the series, which happens once the cycle count is down to 1.
    return water_changed && !big && cycle_count < 2 ? 1 : 0;
}

// Runs rounds until the stamina is refilled or the cycle count is used up, and returns the stamina
// lost, negative for a gain. The slot's food and water change directly, but stamina does not, so
// the caller must apply the result.
int32_t F0832_LIFECYCLE_TickHungerThirst_Compat(Tk1LifecycleSlot *slot, int amount,
                                                int32_t stamina) {
    if (!slot) return 0;
    const int32_t maximum = slot->maximum_stamina;
    int n = 2;
    int32_t m = maximum;
    // The cycle count grows by 2 for each halving of the maximum that is still above the current
    // stamina. Half the maximum or more gives 4, a quarter or more gives 6, so a tired champion
    // eats and recovers faster.
    for (;;) {
        n += 2;
        if (m <= 1) break;
        m /= 2;
        if (stamina >= m) break;
        if (n >= 62) {
            n = 64;
            break;
        }
    }
    int64_t loss = 0;
    // With food and water above 0, 600 of 1000 stamina and an amount of 3, the counts 4, 3, 2 and
    // 1 each gain 6. That returns -24 and uses 8 food and 4 water.
    for (int round = 0; round < TK1_LIFECYCLE_MAX_HUNGER_ROUNDS; ++round) {
        if (tk1_lifecycle_hunger_round(&slot->food, &slot->water, n, amount, &loss)) break;
        // Stops as soon as the gain covers what is missing from the maximum. The test comes after
        // the round, so even a champion at full stamina uses food and water once.
        if (loss <= static_cast<int64_t>(stamina) - maximum) break;
        --n;
    }
    clamp_food_water(&slot->food, &slot->water);
    return clamp16(loss < INT32_MIN ? INT32_MIN : loss > INT32_MAX ? INT32_MAX : static_cast<int32_t>(loss));
}

// Joins the stamina amount and the hunger rounds and reports what the caller has to apply. The
// slot's own maximum steers the rounds, while the maximum in the input caps the resulting stamina.
int F0833_LIFECYCLE_ApplyHungerThirstFull_Compat(Tk1LifecycleSlot *slot,
                                                 const Tk1LifecycleHungerInput *input,
                                                 Tk1LifecycleHungerOutput *out) {
    if (!slot || !input || !out) return 0;
    const int16_t amount = F0831_LIFECYCLE_ComputeStaminaAmount_Compat(
        input->maximum_stamina, input->sleeping != 0, input->last_move_tick, input->now);
    const int32_t loss = F0832_LIFECYCLE_TickHungerThirst_Compat(slot, amount, input->stamina);
    const int32_t s = input->stamina - loss;
    int32_t stamina = 0;
    int32_t damage = 0;
    // Stamina cannot go below 0, and half of the overshoot becomes damage. Stamina 10 with a loss
    // of 40 gives s = -30, so the decrease is 10 and the damage 15.
    if (s < 0) {
        damage = -s / 2;
    } else {
        stamina = s < input->maximum_stamina ? s : input->maximum_stamina;
    }
    out->food = slot->food;
    out->water = slot->water;
    // A negative decrease tells the caller that stamina rises.
    out->stamina_decrease = clamp16(input->stamina - stamina);
    out->damage = clamp16(damage);
    return 1;
}

// Heals a little when health is below its maximum, stamina is at least a quarter, and the time
// threshold lies under vitality + 12. Vitality 40 passes for the thresholds 0, 16, 32 and 48,
// which is half of the time windows. Returns 1 only if health was raised.
int F0844_LIFECYCLE_ApplyHealthRegen_Compat(const Tk1LifecycleSlot *slot, int32_t *health,
                                            int32_t stamina, uint32_t tick, int sleeping,
                                            int32_t item_code) {
    if (!slot || !health) return 0;
    const int32_t maximum = slot->maximum_health;
    if (*health >= maximum || stamina < slot->maximum_stamina / 4) return 0;
    if (F0830_LIFECYCLE_ComputeTimeCriteria_Compat(tick) >=
        slot->statistics[TK1_LIFECYCLE_STAT_VITALITY].current + 12)
        return 0;
    // For a maximum of 500 the gain is 4 awake and 8 asleep. Item code 9 is applied last and so
    // builds on the doubled value, giving 8 + 5 = 13.
    int32_t gain = maximum / 128 + 1;
    if (sleeping) gain *= 2;
    if (item_code == 9) gain += gain / 2 + 1;
    *health = *health + gain < maximum ? *health + gain : maximum;
    return 1;
}

// Returns 1 for a gain, 2 when mana above the maximum was drained, and 0 when nothing changed.
// Draining ignores the time threshold and costs no stamina.
int F0845_LIFECYCLE_ApplyManaRegen_Compat(const Tk1LifecycleSlot *slot, int32_t *mana,
                                          int32_t *stamina, int32_t priest_level,
                                          int32_t wizard_level, uint32_t tick, int sleeping) {
    if (!slot || !mana || !stamina) return 0;
    const int32_t maximum = slot->maximum_mana;
    if (*mana > maximum) {
        int32_t drop = 1;
        if (maximum != 0) {
            // The further mana is above the maximum, the faster it falls: 250 of 100 loses 2, 101
            // of 100 loses 1. Limiting the drop to the excess keeps it from passing below the
            // maximum.
            drop = *mana / maximum;
            if (*mana - maximum < drop) drop = *mana - maximum;
        }
        *mana -= drop;
        return 2;
    }
    if (*mana == maximum) return 0;
    const int64_t levels = static_cast<int64_t>(priest_level) + wizard_level;
    if (F0830_LIFECYCLE_ComputeTimeCriteria_Compat(tick) >=
        levels + slot->statistics[TK1_LIFECYCLE_STAT_WISDOM].current)
        return 0;
    // Sleeping doubles the share before the fixed 1 is added. With a maximum of 200 the gain is 6
    // awake and 11 asleep.
    int32_t gain = maximum / 40;
    if (sleeping) gain *= 2;
    gain += 1;
    // Each point costs 16 stamina less the two levels, but at least 7. At levels 5 and 4 a gain of
    // 6 takes 42 stamina. The full gain is charged even when the cap on mana cuts it short, and
    // stamina stops at 0.
    const int64_t per_point = 16 - levels > 7 ? 16 - levels : 7;
    const int64_t left = *stamina - gain * per_point;
    *stamina = left < 0 ? 0 : static_cast<int32_t>(left);
    *mana = *mana + gain < maximum ? *mana + gain : maximum;
    return 1;
}

// Moves each current statistic towards its maximum, 1 up or a proportional step down. This is also
// how a maximum raised by a level-up reaches the current value.
int F0846_LIFECYCLE_ApplyStatDrift_Compat(Tk1LifecycleSlot *slot, uint32_t tick, int sleeping) {
    if (!slot) return 0;
    // Works only on exact multiples of 256, or 64 asleep, so a caller that skips such a tick loses
    // that step.
    if (tick % (sleeping ? 64u : 256u) != 0) return 0;
    for (Tk1LifecycleStatistic &s : slot->statistics) {
        if (s.current < s.maximum) {
            ++s.current;
        } else if (s.current > s.maximum) {
            // The step down grows with the distance: 120 over a maximum of 50 loses 2. A maximum
            // of 0 is handled apart to avoid dividing by it.
            const int drop = s.maximum == 0 ? 1 : s.current / s.maximum;
            s.current = static_cast<uint8_t>(s.current > drop ? s.current - drop : 0);
        }
    }
    return 1;
}

// Takes one point of temporary experience from every skill that has some. The lasting experience
// stays as it is.
int F0847_LIFECYCLE_ApplyTemporaryXPDecay_Compat(Tk1LifecycleSlot *slot) {
    if (!slot) return 0;
    for (Tk1LifecycleSkill &s : slot->skills)
        if (s.temporary_experience > 0) --s.temporary_experience;
    return 1;
}

// A skill from 4 on is judged by the mean of its own and its base skill's experience. With 1200 in
// skill 5 and 800 in skill 0 the mean is 1000, level 3. Policy 1 does the sums unsigned, other
// values signed. A missing table or a skill out of range reads level 1.
int F0848_LIFECYCLE_ComputeSkillLevelWithPolicy_Compat(const Tk1LifecycleSkill *skills, int skill,
                                                       int ignore_temporary, int policy) {
    if (!skills || skill < 0 || skill >= TK1_LIFECYCLE_SKILL_COUNT) return 1;
    const Tk1LifecycleSkill &s = skills[skill];
    if (policy == 1) {
        uint32_t value = static_cast<uint32_t>(s.experience);
        if (!ignore_temporary) value += static_cast<uint16_t>(s.temporary_experience);
        if (skill >= 4) {
            const Tk1LifecycleSkill &b = skills[base_of(skill)];
            value += static_cast<uint32_t>(b.experience);
            if (!ignore_temporary) value += static_cast<uint16_t>(b.temporary_experience);
            value >>= 1;
        }
        return level_of_unsigned(value);
    }
    int32_t value = s.experience;
    if (!ignore_temporary) value = add32(value, s.temporary_experience);
    if (skill >= 4) {
        const Tk1LifecycleSkill &b = skills[base_of(skill)];
        value = add32(value, b.experience);
        if (!ignore_temporary) value = add32(value, b.temporary_experience);
        value >>= 1;  // arithmetic: a negative sum stays negative and reads level 1
    }
    return level_of_signed(value);
}

int F0848_LIFECYCLE_ComputeSkillLevel_Compat(const Tk1LifecycleSkill *skills, int skill,
                                             int ignore_temporary) {
    return F0848_LIFECYCLE_ComputeSkillLevelWithPolicy_Compat(skills, skill, ignore_temporary, 0);
}

// Adds experience to a skill and, for skills from 4 on, the same amount to its base skill. The
// levels reported and the return value concern the base skill alone and leave out temporary
// experience, so 1 means that the class level rose.
int F0849_LIFECYCLE_AddSkillExperienceWithPolicy_Compat(Tk1LifecycleSkill *skills, int skill,
                                                        int32_t experience, int32_t multiplier,
                                                        uint32_t now, uint32_t last_creature_attack,
                                                        int32_t *old_level, int32_t *new_level,
                                                        int policy) {
    if (!skills || skill < 0 || skill >= TK1_LIFECYCLE_SKILL_COUNT) return 0;
    const int base = base_of(skill);
    const int before = base_level(skills, base, policy);

    uint16_t x = static_cast<uint16_t>(experience < 0 ? 0 : experience);
    // Skills 4 to 11 earn half when the last creature attack is more than 150 ticks old. An award
    // of 1 is halved to 0 and then brings no temporary experience either.
    if (skill >= 4 && skill <= 11 && last_creature_attack < now - 150u) x >>= 1;
    // The gain lives in 16 bits, as in the original.
    uint16_t gain = static_cast<uint16_t>(x * (multiplier > 0 ? static_cast<uint32_t>(multiplier) : 1u));
    // An attack within the last 25 ticks doubles the gain for any skill from 4 on. An award of 20
    // with multiplier 2 becomes 40, and 80 in such a fight.
    if (skill >= 4 && last_creature_attack > now - 25u) gain = static_cast<uint16_t>(gain * 2u);

    skills[skill].experience = add32(skills[skill].experience, gain);
    if (skill >= 4) skills[base].experience = add32(skills[base].experience, gain);

    if (x != 0) {
        int16_t &temporary = skills[skill].temporary_experience;
        // The limit leaves room for the largest step: 31999 + 100 still fits into the signed
        // 16-bit field.
        const bool room = policy == 1 ? static_cast<uint16_t>(temporary) <= 31999 : temporary <= 31999;
        if (room) {
            // Temporary experience grows by an eighth of the gain, at least 1 and at most 100. A
            // gain of 80 adds 10.
            const int step = gain <= 7 ? 1 : gain < 800 ? gain / 8 : 100;
            temporary = static_cast<int16_t>(temporary + step);
        }
    }
    const int after = base_level(skills, base, policy);
    if (old_level) *old_level = before;
    if (new_level) *new_level = after;
    return after > before ? 1 : 0;
}

int F0849_LIFECYCLE_AddSkillExperience_Compat(Tk1LifecycleSkill *skills, int skill,
                                              int32_t experience, int32_t multiplier, uint32_t now,
                                              uint32_t last_creature_attack, int32_t *old_level,
                                              int32_t *new_level) {
    return F0849_LIFECYCLE_AddSkillExperienceWithPolicy_Compat(
        skills, skill, experience, multiplier, now, last_creature_attack, old_level, new_level, 0);
}

// Raises a slot's maxima for one new level of a class. The current statistics are not touched. The
// marker gets champion -1 because the slot does not know its own number; the award function fills
// it in.
int F0850_LIFECYCLE_ApplyLevelUpWithAntimagic_Compat(Tk1LifecycleSlot *slot, int class_index,
                                                     int level, int antimagic_range,
                                                     uint32_t *generator,
                                                     Tk1LifecycleLevelMarker *marker) {
    // Levels are 16-bit in the title; anything larger is not a level.
    if (!slot || level < 2 || level > 0x7FFF || class_index < 0 || class_index > 3 ||
        (antimagic_range != 3 && antimagic_range != 4))
        return 0;
    // Without a generator every draw reads 0 and nothing is stepped.
    auto random = [generator](int n) { return generator ? F0732_COMBAT_RngRandom_Compat(generator, n) : 0; };
    const int L = level;
    // The order of the draws is part of the rule: each one steps the generator, so moving or
    // skipping a draw changes every later result. The four general draws come first, then two for
    // casters, then health and finally stamina.
    const int d1 = random(2);
    const int d2 = random(2) + 1;
    const int d3 = random(2);
    const int d4 = random(2);
    const bool caster = class_index == TK1_LIFECYCLE_CLASS_PRIEST ||
                        class_index == TK1_LIFECYCLE_CLASS_WIZARD;
    int mana_draw = 0, antimagic = 0;
    if (caster) {
        mana_draw = random(4);
        // Keeps a low-level caster from a large bonus: at level 2 the draw counts for at most 1.
        if (mana_draw > L - 1) mana_draw = L - 1;
        antimagic = random(antimagic_range);
    }
    const int32_t S = slot->maximum_stamina;
    int strength = 0, dexterity = 0, wisdom = 0, health = 0, stamina = 0, mana = 0, f = 0;
    switch (class_index) {
    case TK1_LIFECYCLE_CLASS_FIGHTER:
        strength = d2;
        dexterity = d1;
        // Without a generator a fighter reaching level 3 gets the plain base of 9 health here, 1
        // strength, and a sixteenth of the stamina maximum.
        health = 3 * L + random(3 * L / 2 + 1);
        f = S / 16;
        break;
    case TK1_LIFECYCLE_CLASS_NINJA:
        strength = d1;
        dexterity = d2;
        health = 2 * L + random(L + 1);
        f = S / 21;
        break;
    case TK1_LIFECYCLE_CLASS_PRIEST: {
        wisdom = d1;
        const int h = L + (L + 1) / 2;
        health = h + random(h / 2 + 1);
        f = S / 25;
        mana = L + mana_draw;
        break;
    }
    default:
        wisdom = d2;
        health = L + random(L / 2 + 1);
        f = S / 32;
        mana = L + L / 2 + mana_draw;
        break;
    }
    stamina = f + random(f / 2 + 1);
    // The lowest bit of the level decides between the two: vitality can rise at odd levels and
    // antifire at even ones. A priest's vitality draw counts at every level.
    const int vitality = class_index == TK1_LIFECYCLE_CLASS_PRIEST ? d3 : (d3 & L);
    const int antifire = d4 & ~L;

    auto raise = [slot](int stat, int amount) {
        int v = slot->statistics[stat].maximum + amount;
        slot->statistics[stat].maximum = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    raise(TK1_LIFECYCLE_STAT_STRENGTH, strength);
    raise(TK1_LIFECYCLE_STAT_DEXTERITY, dexterity);
    raise(TK1_LIFECYCLE_STAT_WISDOM, wisdom);
    raise(TK1_LIFECYCLE_STAT_VITALITY, vitality);
    raise(TK1_LIFECYCLE_STAT_ANTIMAGIC, antimagic);
    raise(TK1_LIFECYCLE_STAT_ANTIFIRE, antifire);
    // The caps are fixed at 999 health, 9999 stamina and 900 mana. Limiting the sum before the
    // cast also keeps it inside 16 bits.
    auto capped = [](int32_t v, int32_t cap) { return static_cast<uint16_t>(v > cap ? cap : v); };
    slot->maximum_health = capped(slot->maximum_health + health, 999);
    slot->maximum_stamina = capped(slot->maximum_stamina + stamina, 9999);
    slot->maximum_mana = capped(slot->maximum_mana + mana, 900);
    if (marker) *marker = Tk1LifecycleLevelMarker{-1, class_index, L, L - 1};
    return 1;
}

// The usual form, with an antimagic range of 4; the only other range accepted is 3.
int F0850_LIFECYCLE_ApplyLevelUp_Compat(Tk1LifecycleSlot *slot, int class_index, int level,
                                        uint32_t *generator, Tk1LifecycleLevelMarker *marker) {
    return F0850_LIFECYCLE_ApplyLevelUpWithAntimagic_Compat(slot, class_index, level, 4, generator,
                                                            marker);
}

namespace {

// Adds the experience and applies the level-up when the base level rises. The generator is used
// only in that case, so an ordinary award leaves the random sequence alone.
int award(Tk1LifecycleSlot *slot, int champion, int skill, int32_t experience, int32_t multiplier,
          uint32_t now, uint32_t last_creature_attack, uint32_t *generator,
          Tk1LifecycleLevelMarker *marker) {
    int32_t before = 1, after = 1;
    const int rose = F0849_LIFECYCLE_AddSkillExperience_Compat(
        slot->skills, skill, experience, multiplier, now, last_creature_attack, &before, &after);
    const int class_index = (skill - 4) / 4;
    if (rose) {
        Tk1LifecycleLevelMarker m{};
        // The level-up is applied once, for the level reached, and returns its marker without a
        // champion, which is set right after.
        F0850_LIFECYCLE_ApplyLevelUp_Compat(slot, class_index, after, generator, &m);
        m.champion = champion;
        if (marker) *marker = m;
        return 1;
    }
    // With no rise the marker still reports the class and its unchanged level.
    if (marker) *marker = Tk1LifecycleLevelMarker{champion, class_index, after, before};
    return 0;
}

}  // namespace

int F0851_LIFECYCLE_AwardCombatXP_Compat(Tk1LifecycleSlot *slot, int champion, int skill,
                                         int32_t experience, int32_t multiplier, uint32_t now,
                                         uint32_t last_creature_attack, uint32_t *generator,
                                         Tk1LifecycleLevelMarker *marker) {
    // Only the skills of the first two classes are accepted here, and those of the other two in
    // the magic version below. A refused skill returns 0 like an award without a rise, but leaves
    // the marker untouched.
    if (!slot || skill < 4 || skill > 11) return 0;
    return award(slot, champion, skill, experience, multiplier, now, last_creature_attack,
                 generator, marker);
}

int F0852_LIFECYCLE_AwardMagicXP_Compat(Tk1LifecycleSlot *slot, int champion, int skill,
                                        int32_t experience, int32_t multiplier, uint32_t now,
                                        uint32_t last_creature_attack, uint32_t *generator,
                                        Tk1LifecycleLevelMarker *marker) {
    if (!slot || skill < 12 || skill > 19) return 0;
    return award(slot, champion, skill, experience, multiplier, now, last_creature_attack,
                 generator, marker);
}

int F0853_LIFECYCLE_AwardKillXP_Compat(Tk1LifecycleSlot *, int, int, int32_t *experience_out) {
    if (experience_out) *experience_out = 0;
    return 0;
}

// The old level comes first among the arguments, while the marker takes the new one first.
int F0856_LIFECYCLE_BuildLevelUpMarker_Compat(int champion, int class_index, int old_level,
                                              int new_level, Tk1LifecycleLevelMarker *out) {
    if (!out) return 0;
    *out = Tk1LifecycleLevelMarker{champion, class_index, new_level, old_level};
    return 1;
}

// Ends or continues one timed effect. Word 6 of the event selects the effect and word 7 carries
// its amount. The output event is emptied first, so a kind of -1 afterwards means that nothing has
// to be scheduled. Returns 0 for an unknown effect or missing input.
int F0835_LIFECYCLE_HandleStatusExpiry_Compat(Tk1Lifecycle *lifecycle,
                                              const Tk1TimelineEvent *event, int champion,
                                              Tk1TimelineEvent *out_event) {
    if (out_event) clear_event(out_event);
    if (!lifecycle || !event) return 0;
    const int kind = event->w6;
    const int32_t amount = event->w7;
    const bool champion_ok = champion >= 0 && champion < TK1_LIFECYCLE_SLOT_COUNT;
    switch (kind) {
    case TK1_STATUS_LIGHT: lower_to_zero(&lifecycle->light_counter); return 1;
    case TK1_STATUS_COUNTER_71:
    case TK1_STATUS_THIEVES_EYE:
    case TK1_STATUS_COUNTER_79: return F0839_LIFECYCLE_HandleCounterExpiry_Compat(lifecycle, kind);
    case TK1_STATUS_CHAMPION_SHIELD:
        // A shield event for a champion number out of range is consumed without any change,
        // whereas poison below reports 0 for it.
        if (champion_ok) {
            lower16(&lifecycle->slots[champion].champion_shield, amount);
        }
        return 1;
    case TK1_STATUS_PARTY_SHIELD:
        lower16(&lifecycle->party_shield, amount);
        return 1;
    case TK1_STATUS_SPELL_SHIELD:
    case TK1_STATUS_FIRE_SHIELD:
        return F0838_LIFECYCLE_HandleMagicExpiry_Compat(lifecycle, kind == TK1_STATUS_FIRE_SHIELD,
                                                        amount);
    case TK1_STATUS_POISON: {
        if (!champion_ok) return 0;
        // A strong poison deals a 64th of its amount, anything under 128 deals 1. An amount of 200
        // does 3 damage and comes back as 199.
        const int32_t damage = amount >= 128 ? amount / 64 : 1;
        if (out_event) {
            if (amount >= 2) {
                out_event->kind = TK1_LIFECYCLE_EVENT_STATUS;
                out_event->fire_tick = event->fire_tick + TK1_LIFECYCLE_POISON_INTERVAL;
                out_event->map = event->map;
                out_event->x = event->x;
                out_event->y = event->y;
                out_event->w5 = event->w5;
                out_event->w6 = TK1_STATUS_POISON;
                out_event->w7 = amount - 1;
            }
            // Damage and champion are filled in even for the last dose, where the kind stays -1,
            // so the caller must apply the damage before dropping the event.
            out_event->w9 = damage;
            out_event->w10 = champion;
        }
        if (amount < 2) {
            // A count already at 0 stays there instead of wrapping to 255.
            uint8_t &count = lifecycle->slots[champion].poison_count;
            if (count) --count;
        }
        return 1;
    }
    default:
        if (kind >= TK1_STATUS_CHAMPION_COUNTER_FIRST && kind <= TK1_STATUS_CHAMPION_COUNTER_LAST) {
            const int32_t c = event->w7;
            if (c >= 0 && c < TK1_LIFECYCLE_SLOT_COUNT) {
                uint8_t &counter = lifecycle->slots[c].champion_counters[c];
                if (counter) --counter;
            }
            if (out_event) {
                out_event->kind = TK1_LIFECYCLE_EVENT_STATUS;
                out_event->fire_tick = 0;
                out_event->w6 = kind;
                out_event->w7 = c;
                out_event->w8 = champion & 0xFF;
            }
            return 1;
        }
        return 0;
    }
}

// The same poison rule for a caller that holds the slot itself. Returns 1 while doses remain and 2
// when the last one was taken and the poison count lowered. The follow-up event has no map or
// position, which the caller has to add if needed.
int F0836_LIFECYCLE_HandlePoisonTick_Compat(Tk1LifecycleSlot *slot, int32_t amount, uint32_t tick,
                                            int32_t *damage, int32_t *remaining,
                                            Tk1TimelineEvent *event) {
    if (event) clear_event(event);
    if (!slot) return 0;
    const int32_t d = amount / 64;
    if (damage) *damage = d > 1 ? d : 1;
    if (remaining) *remaining = add32(amount, -1);
    if (amount > 1) {
        if (event) {
            event->kind = TK1_LIFECYCLE_EVENT_STATUS;
            event->fire_tick = tick + TK1_LIFECYCLE_POISON_INTERVAL;
            event->w6 = TK1_STATUS_POISON;
            event->w7 = amount - 1;
        }
        return 1;
    }
    if (slot->poison_count) --slot->poison_count;
    return 2;
}

// Takes back the amount that the shield added when it began. The champion number matters only for
// a personal shield.
int F0837_LIFECYCLE_HandleShieldExpiry_Compat(Tk1Lifecycle *lifecycle, int champion,
                                              int per_champion, int32_t amount) {
    if (!lifecycle) return 0;
    if (per_champion) {
        if (champion < 0 || champion >= TK1_LIFECYCLE_SLOT_COUNT) return 0;
        lower16(&lifecycle->slots[champion].champion_shield, amount);
    } else {
        lower16(&lifecycle->party_shield, amount);
    }
    return 1;
}

int F0838_LIFECYCLE_HandleMagicExpiry_Compat(Tk1Lifecycle *lifecycle, int fire, int32_t amount) {
    if (!lifecycle) return 0;
    lower16(fire ? &lifecycle->fire_shield : &lifecycle->spell_shield, amount);
    return 1;
}

int F0839_LIFECYCLE_HandleCounterExpiry_Compat(Tk1Lifecycle *lifecycle, int kind) {
    if (!lifecycle) return 0;
    switch (kind) {
    case TK1_STATUS_COUNTER_71: lower_to_zero(&lifecycle->counter_71); return 1;
    case TK1_STATUS_THIEVES_EYE: lower_to_zero(&lifecycle->thieves_eye); return 1;
    case TK1_STATUS_COUNTER_79: lower_to_zero(&lifecycle->counter_79); return 1;
    default: return 0;
    }
}

int F0840_LIFECYCLE_HandleLightExpiry_Compat(Tk1Lifecycle *lifecycle) {
    if (!lifecycle) return 0;
    lower_to_zero(&lifecycle->light_counter);
    return 1;
}

// The arguments do not land in order: b goes to word 6, c to word 7 and a to word 8. For a status
// event b is therefore the effect and c the amount that the expiry handler reads.
int F0854_LIFECYCLE_EmitTimelineEvent_Compat(int32_t kind, uint32_t tick, int32_t a, int32_t b,
                                             int32_t c, Tk1TimelineEvent *out) {
    if (!out) return 0;
    *out = Tk1TimelineEvent{kind, tick, -1, 0, -1, 0, b, c, a, 0, 0};
    return 1;
}

// Hunger is due again on the very next tick. The champion is stored in word 6 and again in word 8.
int F0855_LIFECYCLE_ScheduleNextHungerThirst_Compat(uint32_t tick, int32_t champion,
                                                    Tk1TimelineEvent *out) {
    if (!out) return 0;
    *out = Tk1TimelineEvent{TK1_LIFECYCLE_EVENT_HUNGER, tick + 1, -1, 0, -1, 0, champion, 0, champion, 0, 0};
    return 1;
}

// Clears the record and, if champions are given, copies their starting values. The pointer must
// then cover as many champions as there are slots. Without champions the slots stay at zero and
// the call still succeeds.
int F0859_LIFECYCLE_Init_Compat(Tk1Lifecycle *lifecycle, const Tk1Champion *champions) {
    if (!lifecycle) return 0;
    std::memset(lifecycle, 0, sizeof *lifecycle);
    lifecycle->last_creature_attack_tick = -200;
    if (!champions) return 1;
    for (int i = 0; i < TK1_LIFECYCLE_SLOT_COUNT; ++i) {
        const Tk1Champion &c = champions[i];
        Tk1LifecycleSlot &s = lifecycle->slots[i];
        s.food = c.food;
        s.water = c.water;
        // Only the four base skills have experience to copy; the sixteen others start at 0. A
        // stored value too large for a signed number would turn negative and is replaced by 0.
        for (int k = 0; k < 4; ++k) {
            const int32_t e = static_cast<int32_t>(static_cast<uint32_t>(c.base_skill_experience[k]));
            s.skills[k].experience = e < 0 ? 0 : e;
        }
        s.maximum_health = c.health[1];
        s.maximum_stamina = c.stamina[1];
        s.maximum_mana = c.mana[1];
        for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a) {
            int32_t current = 0, maximum = 0;
            F0677_CHAMPION_GetAttributeStatisticRow_Compat(&c, a, &current, &maximum);
            auto byte = [](int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            // Attributes fill the statistics from index 1 on, so index 0 keeps the zeros from the
            // clearing above. Values outside a byte are limited to 0 and 255.
            s.statistics[a + 1].maximum = byte(maximum);
            s.statistics[a + 1].current = byte(current);
        }
    }
    return 1;
}

// Writes the record at fixed offsets in little-endian order, so the bytes do not depend on how the
// compiler lays out the structs. Any change of an offset must be made in the reader below as well.
// A larger buffer is accepted, and the rest of it is left alone.
int F0857_LIFECYCLE_Serialize_Compat(const Tk1Lifecycle *lifecycle, uint8_t *out, size_t size) {
    if (!lifecycle || !out || size < TK1_LIFECYCLE_SERIALIZED_SIZE) return 0;
    for (int i = 0; i < TK1_LIFECYCLE_SLOT_COUNT; ++i) {
        const Tk1LifecycleSlot &s = lifecycle->slots[i];
        uint8_t *p = out + TK1_LIFECYCLE_SLOT_SERIALIZED_SIZE * i;
        // Twenty skills of 8 bytes fill the first 160 bytes of a slot: experience, temporary
        // experience and two bytes that are only carried along.
        for (int k = 0; k < TK1_LIFECYCLE_SKILL_COUNT; ++k) {
            uint8_t *q = p + 8 * k;
            gk_put_le32(q, static_cast<uint32_t>(s.skills[k].experience));
            gk_put_le16(q + 4, static_cast<uint16_t>(s.skills[k].temporary_experience));
            q[6] = s.skills[k].carried[0];
            q[7] = s.skills[k].carried[1];
        }
        gk_put_le32(p + 160, static_cast<uint32_t>(s.carried_words[0]));
        gk_put_le32(p + 164, static_cast<uint32_t>(s.carried_words[1]));
        gk_put_le16(p + 168, static_cast<uint16_t>(s.carried_word));
        p[170] = s.carried_bytes[0];
        p[171] = s.carried_bytes[1];
        gk_put_le16(p + 172, static_cast<uint16_t>(s.champion_shield));
        p[174] = s.poison_count;
        p[175] = s.carried_byte;
        gk_put_le16(p + 176, static_cast<uint16_t>(s.food));
        gk_put_le16(p + 178, static_cast<uint16_t>(s.water));
        // Each statistic takes 3 bytes from offset 180 on, so seven of them end just before the
        // single byte at 201. The maximum is stored before the current value.
        for (int k = 0; k < TK1_LIFECYCLE_STAT_COUNT; ++k) {
            p[180 + 3 * k] = s.statistics[k].maximum;
            p[181 + 3 * k] = s.statistics[k].current;
            p[182 + 3 * k] = s.statistics[k].third;
        }
        p[201] = s.carried_stat_byte;
        gk_put_le16(p + 202, s.maximum_health);
        gk_put_le16(p + 204, s.maximum_stamina);
        gk_put_le16(p + 206, s.maximum_mana);
    }
    // The shared part begins at 832, after four slots of 208 bytes. The order of these seven words
    // must match the pointer list in the reader.
    const int16_t words[7] = {lifecycle->party_shield, lifecycle->spell_shield,
                              lifecycle->fire_shield,  lifecycle->counter_71,
                              lifecycle->thieves_eye,  lifecycle->counter_79,
                              lifecycle->light_counter};
    for (int k = 0; k < 7; ++k) gk_put_le16(out + 832 + 2 * k, static_cast<uint16_t>(words[k]));
    out[846] = lifecycle->carried_bytes_a[0];
    out[847] = lifecycle->carried_bytes_a[1];
    out[848] = lifecycle->resting;
    std::memcpy(out + 849, lifecycle->carried_bytes_b, 3);
    gk_put_le32(out + 852, lifecycle->carried_words[0]);
    gk_put_le32(out + 856, lifecycle->carried_words[1]);
    gk_put_le32(out + 860, static_cast<uint32_t>(lifecycle->last_creature_attack_tick));
    gk_put_le32(out + 864, lifecycle->last_periodic_tick);
    std::memcpy(out + 868, lifecycle->carried_tail, 4);
    return 1;
}

// Reads the layout back with the same offsets. The size is checked before the record is cleared,
// so a buffer that is too short leaves the old contents intact.
int F0858_LIFECYCLE_Deserialize_Compat(Tk1Lifecycle *lifecycle, const uint8_t *in, size_t size) {
    if (!lifecycle || !in || size < TK1_LIFECYCLE_SERIALIZED_SIZE) return 0;
    // Fields that have no place in the layout come out as 0 instead of keeping earlier values.
    std::memset(lifecycle, 0, sizeof *lifecycle);
    for (int i = 0; i < TK1_LIFECYCLE_SLOT_COUNT; ++i) {
        Tk1LifecycleSlot &s = lifecycle->slots[i];
        const uint8_t *p = in + TK1_LIFECYCLE_SLOT_SERIALIZED_SIZE * i;
        for (int k = 0; k < TK1_LIFECYCLE_SKILL_COUNT; ++k) {
            const uint8_t *q = p + 8 * k;
            s.skills[k].experience = static_cast<int32_t>(gk_le32(q));
            s.skills[k].temporary_experience = static_cast<int16_t>(gk_le16(q + 4));
            s.skills[k].carried[0] = q[6];
            s.skills[k].carried[1] = q[7];
        }
        s.carried_words[0] = static_cast<int32_t>(gk_le32(p + 160));
        s.carried_words[1] = static_cast<int32_t>(gk_le32(p + 164));
        s.carried_word = static_cast<int16_t>(gk_le16(p + 168));
        s.carried_bytes[0] = p[170];
        s.carried_bytes[1] = p[171];
        s.champion_shield = static_cast<int16_t>(gk_le16(p + 172));
        s.poison_count = p[174];
        s.carried_byte = p[175];
        s.food = static_cast<int16_t>(gk_le16(p + 176));
        s.water = static_cast<int16_t>(gk_le16(p + 178));
        for (int k = 0; k < TK1_LIFECYCLE_STAT_COUNT; ++k) {
            s.statistics[k].maximum = p[180 + 3 * k];
            s.statistics[k].current = p[181 + 3 * k];
            s.statistics[k].third = p[182 + 3 * k];
        }
        s.carried_stat_byte = p[201];
        s.maximum_health = gk_le16(p + 202);
        s.maximum_stamina = gk_le16(p + 204);
        s.maximum_mana = gk_le16(p + 206);
    }
    int16_t *words[7] = {&lifecycle->party_shield, &lifecycle->spell_shield,
                         &lifecycle->fire_shield,  &lifecycle->counter_71,
                         &lifecycle->thieves_eye,  &lifecycle->counter_79,
                         &lifecycle->light_counter};
    for (int k = 0; k < 7; ++k) *words[k] = static_cast<int16_t>(gk_le16(in + 832 + 2 * k));
    lifecycle->carried_bytes_a[0] = in[846];
    lifecycle->carried_bytes_a[1] = in[847];
    lifecycle->resting = in[848];
    // The carried bytes have no rule here; they are kept so that writing the record again gives
    // back the same data.
    std::memcpy(lifecycle->carried_bytes_b, in + 849, 3);
    lifecycle->carried_words[0] = gk_le32(in + 852);
    lifecycle->carried_words[1] = gk_le32(in + 856);
    lifecycle->last_creature_attack_tick = static_cast<int32_t>(gk_le32(in + 860));
    lifecycle->last_periodic_tick = gk_le32(in + 864);
    std::memcpy(lifecycle->carried_tail, in + 868, 4);
    return 1;
}
