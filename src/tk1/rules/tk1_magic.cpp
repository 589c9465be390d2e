/*
 * Turns rune sequences into spell effects and applies their results. A sequence is packed into or
 * read from 32 bits, matched against the spell table to give a definition, and priced and tested
 * against a cast request. One of four producers (projectile, other, potion, magic map) then fills
 * an effect record. That record is what the later steps share: one adds its deltas to the magic
 * state, one builds a timeline event from it, and one works out the damage to a champion. The
 * functions keep no state of their own; the caller passes in the random generator, the magic state
 * and the output records. Fixed-size records can also be written to and read from byte buffers.
 */
#include "tk1/rules/tk1_magic.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/rules/tk1_action_tables.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_spells.h"

namespace {

// Light by strength step. The producers for effects 0, 1 and 5 cap their index at 5, so a strong
// cast cannot read past the end.
constexpr int32_t kLightAmount[6] = {0, 5, 12, 24, 33, 40};

// Saturates at the 32-bit limits, unlike wrap_add, which wraps round.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Adds in unsigned arithmetic, where overflow is defined; INT32_MAX plus 1 gives INT32_MIN instead
// of undefined behaviour.
int32_t wrap_add(int32_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void fill_definition(const Tk1SpellEntry &e, uint32_t sequence, Tk1SpellDefinition *d) {
    d->sequence = static_cast<int32_t>(sequence);
    d->difficulty = e.base_level;
    d->skill = e.skill;
    d->attributes = e.attributes;
    // The attributes word is packed: bits 0 to 3 hold the kind, bits 4 to 9 the effect and bits 10
    // to 15 the duration. For example, 0x0421 gives kind 1, effect 2 and duration 1.
    d->kind = e.attributes & 15;
    d->effect = (e.attributes >> 4) & 63;
    d->duration = (e.attributes >> 10) & 63;
}

void clear_effect(Tk1SpellEffect *effect) {
    *effect = Tk1SpellEffect{};
    // Zero is a legal-looking kind, so -1 marks "no event"; F0763 tests for exactly this value.
    effect->event_kind = -1;
}

// The producers rely on this range: it keeps their 32-bit products small and their light table
// indexes above zero.
bool valid_power(int32_t power) { return power >= 1 && power <= 6; }

// Scales an attack by a defence statistic in 128ths. A statistic of 42 leaves it unchanged, and
// lower ones raise it: 100 against 0 becomes 17000 >> 7 = 132. At 154 the factor is 16/128, the
// same eighth that higher statistics get, so the curve has no jump and the factor never reaches
// zero.
int64_t statistic_scaled(int64_t statistic, int64_t attack) {
    if (statistic > 154) return attack >> 3;
    return ((170 - statistic) * attack) >> 7;
}

// The mana price of the request's sequence, 1 when its runes do not make a
// spell.
int32_t request_price(uint32_t sequence) {
    Tk1RuneSequence runes;
    int32_t cost = 0;
    F0751_MAGIC_DecodeRuneSequence_Compat(sequence, &runes);
    if (!F0753_MAGIC_ComputeManaCost_Compat(&runes, &cost)) return 1;
    return cost;
}

// Shared body of both F0754 entry points. Returns 1 for success, 0 for refusal or a failed roll,
// and 3 when the needed flask or magic map is absent.
int validate(const Tk1SpellCastRequest *request, const Tk1SpellDefinition *definition,
             int32_t power, uint32_t *rng, int32_t *reason, bool price) {
    if (reason) *reason = 0;
    if (!request || !definition || request->caster < 0 || request->caster > 3) {
        if (reason) *reason = TK1_SPELL_REASON_MEANINGLESS;
        return 0;
    }
    // Checked before any roll, so a caster short of mana does not advance the generator.
    if (price && request->mana < request_price(static_cast<uint32_t>(request->sequence))) {
        if (reason) *reason = TK1_SPELL_REASON_NOT_ENOUGH_MANA;
        return 0;
    }
    // Widened to 64 bits because power plus difficulty minus level could overflow with extreme
    // inputs.
    const int64_t missing = int64_t{power} + definition->difficulty - request->level;
    if (missing > 0) {
        // Without a generator no roll can be made, so a caster below the required level is
        // refused. As with a failed roll, the reason stays 0.
        if (!rng) return 0;
        // The cap keeps a chance of failure at high wisdom: a roll above 115 fails whatever the
        // wisdom. With wisdom 40, rolls up to 55 pass.
        const int64_t pass = std::min<int64_t>(int64_t{request->wisdom} + 15, 115);
        // Each missing level is one roll; the generator's low bits run
        // through every value within 32,768 steps, so a roll fails long
        // before a huge count is used up.
        for (int64_t i = 0; i < missing; ++i)
            if (F0732_COMBAT_RngRandom_Compat(rng, 128) > pass) return 0;
    }
    // The item checks come after the rolls, so a cast that ends here for want of a flask may
    // already have used random numbers.
    if (definition->kind == TK1_SPELL_KIND_POTION && !request->has_empty_flask) {
        if (reason) *reason = TK1_SPELL_REASON_NEED_FLASK;
        return 3;
    }
    if (definition->kind == TK1_SPELL_KIND_MAGIC_MAP && !request->has_magic_map) {
        if (reason) *reason = TK1_SPELL_REASON_NEED_MAGIC_MAP;
        return 3;
    }
    return 1;
}

// Attack type 1 is met by anti_fire and shields[1], type 5 by anti_magic and shields[0]; other
// types are only floored at zero. Under atari_rules the statistic counts as 0, which raises the
// attack before the shield is taken off. Example: type 1, attack 100, anti_fire 42 and shields[1]
// of 30 gives 100 - 30 = 70.
int32_t magical_adjusted(int attack_type, const Tk1DefenderSnapshot &c, const int32_t shields[2],
                         int32_t attack) {
    int64_t a = attack;
    if (attack_type == 1) {
        a = statistic_scaled(c.atari_rules ? 0 : c.anti_fire, attack) - shields[1];
    } else if (attack_type == 5) {
        a = statistic_scaled(c.atari_rules ? 0 : c.anti_magic, attack) - shields[0];
    }
    return clamp32(std::max<int64_t>(a, 0));
}

// Writes each word low byte first whatever the host's byte order, so the stored form is portable.
void put_words(uint8_t *out, const int32_t *words, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        gk_put_le32(out + 4 * i, static_cast<uint32_t>(words[i]));
    }
}

// Treats the record as a run of 32-bit words in declaration order, so T must be trivially copyable
// and made only of 32-bit fields. Adding or moving a field changes the stored layout. A larger
// buffer is accepted and its tail left untouched.
template <typename T>
int write_form(const T *record, uint8_t *buffer, size_t size) {
    if (!record || !buffer || size < sizeof(T)) return 0;
    int32_t words[sizeof(T) / 4];
    std::memcpy(words, record, sizeof words);
    put_words(buffer, words, sizeof(T) / 4);
    return 1;
}

// Inverse of write_form. A short buffer leaves the record as it was; otherwise every word is
// replaced, and the values are not range-checked.
template <typename T>
int read_form(T *record, const uint8_t *buffer, size_t size) {
    if (!record || !buffer || size < sizeof(T)) return 0;
    int32_t words[sizeof(T) / 4];
    for (size_t i = 0; i < sizeof(T) / 4; ++i)
        words[i] = static_cast<int32_t>(gk_le32(buffer + 4 * i));
    std::memcpy(record, words, sizeof words);
    return 1;
}

}  // namespace

// Packs the first rune into the top byte and the rest below it, so runes 96 and 102 give
// 0x60660000. On failure the output stays 0, because the value is stored only once every rune has
// passed.
int F0750_MAGIC_EncodeRuneSequence_Compat(const Tk1RuneSequence *runes, uint32_t *sequence) {
    if (sequence) *sequence = 0;
    if (!runes || !sequence || runes->count < 1 || runes->count > 4) return 0;
    uint32_t value = 0;
    for (int i = 0; i < runes->count; ++i) {
        const int32_t r = runes->runes[i];
        if (r < 0 || r >= 120) return 0;
        value |= static_cast<uint32_t>(r) << (24 - 8 * i);
    }
    *sequence = value;
    return 1;
}

int F0751_MAGIC_DecodeRuneSequence_Compat(uint32_t sequence, Tk1RuneSequence *runes) {
    if (!runes) return 0;
    for (int i = 0; i < 4; ++i) runes->runes[i] = static_cast<int32_t>((sequence >> (24 - 8 * i)) & 0xFF);
    // The count comes from the lowest byte that is not zero: 0x60660000 gives 2. A sequence of 0
    // still reports one rune, of value 0, and is left for the mana cost check to judge.
    runes->count = (sequence & 0xFF) ? 4 : (sequence & 0xFF00) ? 3 : (sequence & 0xFF0000) ? 2 : 1;
    return 1;
}

int F0752_MAGIC_LookupSpellInTable_Compat(uint32_t sequence, int32_t *index,
                                          Tk1SpellDefinition *definition) {
    if (index) *index = -1;
    if (definition) *definition = Tk1SpellDefinition{};
    for (int i = 0; i < TK1_SPELL_TABLE_COUNT; ++i) {
        const Tk1SpellEntry &e = tk1_spells[i];
        // Entries whose code has a top byte must match the whole sequence. Shorter codes ignore
        // the top byte, which holds the first rune, so one entry serves every power.
        const uint32_t key = e.code >= 0x1000000u ? sequence : (sequence & 0xFFFFFFu);
        if (key != e.code) continue;
        if (index) *index = i;
        // The stored sequence has its top byte removed even when the match used it. The lookup by
        // index stores the table code whole instead.
        if (definition) fill_definition(e, sequence & 0xFFFFFFu, definition);
        return 1;
    }
    return 0;
}

int F0752b_MAGIC_LookupSpellByTableIndex_Compat(int index, Tk1SpellDefinition *definition) {
    if (!definition) return 0;
    *definition = Tk1SpellDefinition{};
    if (index < 0 || index >= TK1_SPELL_TABLE_COUNT) return 0;
    fill_definition(tk1_spells[index], tk1_spells[index].code, definition);
    return 1;
}

// The cost is the first rune's base cost plus a share of each later rune's, scaled by the first
// rune's multiplier. On failure it stays 0.
int F0753_MAGIC_ComputeManaCost_Compat(const Tk1RuneSequence *runes, int32_t *cost) {
    if (cost) *cost = 0;
    if (!runes || !cost || runes->count < 1 || runes->count > 4) return 0;
    for (int i = 0; i < runes->count; ++i) {
        // Each position has its own block of rune values, so a rune in the wrong place is
        // rejected. This also keeps the table indexes below in range.
        const int32_t first = TK1_RUNE_FIRST_BYTE + TK1_RUNE_COLUMN_COUNT * i;
        if (runes->runes[i] < first || runes->runes[i] >= first + TK1_RUNE_COLUMN_COUNT) return 0;
    }
    const int power_index = runes->runes[0] - TK1_RUNE_FIRST_BYTE;
    const int32_t multiplier = tk1_v1_graphic560_symbol_mana_cost_multiplier_get_pc34(power_index);
    int32_t total = tk1_v1_graphic560_symbol_base_mana_cost_get_pc34(power_index);
    // Multiplication comes before the division by 8, and each rune is rounded down separately. A
    // multiplier of 12 with a base cost of 5 adds 60 / 8 = 7.
    for (int i = 1; i < runes->count; ++i)
        total += multiplier *
                 tk1_v1_graphic560_symbol_base_mana_cost_get_pc34(runes->runes[i] - TK1_RUNE_FIRST_BYTE) / 8;
    *cost = total;
    return 1;
}

// Reports the shortfall without rolling: difficulty 3 at power 4 needs level 7, so level 5 gives
// missing 2 and a return of 0. The validators instead roll once for each missing level.
int F0755_MAGIC_CheckSkillRequired_Compat(int32_t difficulty, int32_t power, int32_t level,
                                          int32_t *missing) {
    const int64_t required = int64_t{difficulty} + power;
    const int64_t m = level < required ? required - level : 0;
    if (missing) *missing = clamp32(m);
    return m == 0 ? 1 : 0;
}

int F0754_MAGIC_ValidateCastRequest_Compat(const Tk1SpellCastRequest *request,
                                           const Tk1SpellDefinition *definition, int32_t power,
                                           uint32_t *rng, int32_t *reason) {
    return validate(request, definition, power, rng, reason, true);
}

// For casts whose mana has already been taken: the request's mana is not looked at, but level,
// rolls and items still count.
int F0754_MAGIC_ValidatePaidCastRequest_Compat(const Tk1SpellCastRequest *request,
                                               const Tk1SpellDefinition *definition, int32_t power,
                                               uint32_t *rng, int32_t *reason) {
    return validate(request, definition, power, rng, reason, false);
}

int F0756_MAGIC_ProduceProjectileEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                               int32_t level, int32_t ignored,
                                               Tk1SpellEffect *effect) {
    (void)ignored;
    if (!effect) return 0;
    // Cleared before the arguments are checked, so a refused call leaves an empty record with no
    // event, not stale values.
    clear_effect(effect);
    if (!definition || !valid_power(power)) return 0;
    // Effect 4 counts the level twice. At level 5 and power 3 it gives 24 * 5 = 120, where other
    // effects give 14 * 5 = 70.
    const int64_t l = definition->effect == 4 ? 2 * int64_t{level} : level;
    const int64_t strength = (l * 2 + 4) * (power + 2);
    effect->kind = TK1_SPELL_KIND_PROJECTILE;
    effect->effect = definition->effect;
    effect->power = power;
    // The bounds apply after scaling: level 0 at power 1 works out at 4 * 3 = 12 and is raised to
    // 21.
    effect->strength = static_cast<int32_t>(std::clamp<int64_t>(strength, 21, 255));
    effect->attack = 90;
    effect->event_kind = 3;
    effect->event_w6 = wrap_add(0xFF80, definition->effect);
    effect->payload = definition->effect;
    effect->status = 1;
    return 1;
}

// Reads the magic state only to size the shield effects; nothing changes until the caller passes
// the result to F0760.
int F0757_MAGIC_ProduceOtherEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                          const Tk1MagicState *state, Tk1SpellEffect *effect) {
    if (!effect) return 0;
    clear_effect(effect);
    if (!definition || !state || !valid_power(power)) return 0;
    const int32_t p = power, c = 4 * p + 4;
    // Built in a local copy, so an unknown effect number returns 0 and leaves the output cleared.
    Tk1SpellEffect e = *effect;
    e.kind = TK1_SPELL_KIND_OTHER;
    e.effect = definition->effect;
    e.power = p;
    switch (definition->effect) {
    case 0: {
        const int32_t n = std::min(2 * p + 2, 6);
        e.duration = 2048 * p + 7952;
        e.light = kLightAmount[n - 1];
        e.event_kind = 7;
        // For the light effects 0, 1 and 5, event_w6 carries the light table index with the
        // opposite sign to the light given. Here power 1 gives n = 4, light 24 and event_w6 -3.
        e.event_w6 = 1 - n;
        break;
    }
    case 1: {
        const int32_t n = std::min(p + 1, 5);
        e.duration = 98;
        e.light = -kLightAmount[n];
        e.event_kind = 7;
        e.event_w6 = n;
        break;
    }
    case 2:
        e.duration = (2 * p + 2) * (2 * p + 2);
        e.event_flag = 1;
        e.event_kind = 13;
        e.event_w6 = 0x740100;
        break;
    case 3:
        e.duration = 8 * c;
        e.event_flag = 1;
        e.event_kind = 13;
        e.event_w6 = 0x740200;
        break;
    case 4:
        e.duration = c * c;
        // Above 50 the gain drops to a quarter, since p + 1 is c / 4. At power 3 that is 16 or 4,
        // lasting 256 ticks.
        e.tenth = state->party_shield < 51 ? c : p + 1;
        e.event_kind = 13;
        e.event_w6 = 0x740400;
        break;
    case 5: {
        const int32_t n = std::min(p + 1, 4);
        e.duration = 512 * p + 2128;
        e.light = kLightAmount[n + 1];
        e.event_kind = 7;
        // The complement of n equals -(n + 1), the negated table index: power 1 gives n = 2, light
        // 24 and -3.
        e.event_w6 = ~n;
        break;
    }
    case 6:
        e.duration = c * c;
        e.event_flag = 1;
        e.event_kind = 13;
        e.event_w6 = 0x741000;
        break;
    // Succeeds with status 1 but schedules nothing, so F0763 returns 0 for it.
    case 7:
        e.duration = 0;
        e.event_kind = -1;
        e.event_w6 = 0;
        break;
    case 8:
        e.duration = c * c + 100;
        // The same reduction to about a quarter as in effect 4: at power 3 the duration is 356,
        // giving 11, or 2 once the fire shield is over 50.
        e.ninth = state->fire_shield > 50 ? e.duration / 128 : e.duration / 32;
        e.event_kind = 13;
        e.event_w6 = 0x740800;
        break;
    default: return 0;
    }
    e.status = 1;
    *effect = e;
    return 1;
}

int F0758_MAGIC_ProducePotionEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                           int has_flask, uint32_t *rng, Tk1SpellEffect *effect) {
    if (!effect) return 0;
    clear_effect(effect);
    if (!definition || !valid_power(power)) return 0;
    effect->kind = TK1_SPELL_KIND_POTION;
    effect->effect = definition->effect;
    effect->power = power;
    // A missing flask is a reported outcome, not an error: the call returns 1 with status 3, and
    // no random number is drawn.
    if (!has_flask) {
        effect->status = 3;
        effect->reason = TK1_SPELL_REASON_NEED_FLASK;
        return 1;
    }
    int32_t roll = 0;
    if (rng) {
        roll = F0732_COMBAT_RngRandom_Compat(rng, 16);
        // Tells the caller that the generator has moved on. Without a generator the roll counts as
        // 0, so power 3 gives exactly 120.
        effect->draw_taken = 1;
    }
    effect->attack = roll + 40 * power;
    effect->status = 1;
    return 1;
}

int F0759_MAGIC_ProduceMagicMapEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                             int has_map, int32_t payload, int32_t eighth,
                                             Tk1SpellEffect *effect) {
    if (!effect) return 0;
    clear_effect(effect);
    if (!definition || !valid_power(power) || definition->kind != TK1_SPELL_KIND_MAGIC_MAP) return 0;
    // Only the local copy is filled until the effect number is known to be valid, so the default
    // case leaves the output cleared.
    Tk1SpellEffect e = *effect;
    e.kind = TK1_SPELL_KIND_MAGIC_MAP;
    e.effect = definition->effect;
    e.power = power;
    if (!has_map) {
        e.status = 3;
        e.reason = TK1_SPELL_REASON_NEED_MAGIC_MAP;
        *effect = e;
        return 1;
    }
    int32_t c = 4 * power + 4;
    switch (definition->effect) {
    case 0: e.event_w6 = 80; break;
    case 1:
        c = 4 * power + 2;
        e.event_w6 = 81;
        break;
    case 2:
        c = 3 * power + 4;
        e.event_w6 = 82;
        break;
    case 3:
        e.eighth = eighth;
        e.event_w6 = 83;
        break;
    default: return 0;
    }
    // Twice the square of c: at power 2, effect 0 has c = 12 and lasts 288, while effects 1 and 2
    // both have c = 10 and last 200.
    e.duration = 2 * c * c;
    e.event_flag = 1;
    e.event_kind = 13;
    e.payload = payload;
    e.status = 1;
    *effect = e;
    return 1;
}

int F0760_MAGIC_ApplyStateDelta_Compat(const Tk1SpellEffect *effect, Tk1MagicState *state) {
    if (!effect || !state) return 0;
    const int32_t e = effect->effect;
    // A shield already above 50 gains only a quarter. The test uses the value before the addition,
    // so a shield of 50 gains the full 20 and one of 60 gains 5.
    state->spell_shield =
        wrap_add(state->spell_shield, state->spell_shield > 50 ? effect->eighth / 4 : effect->eighth);
    // Effect 8 is exempt here, and effect 4 below, because F0757 has already reduced their
    // amounts; dividing again would cut them twice.
    state->fire_shield = wrap_add(
        state->fire_shield, state->fire_shield > 50 && e != 8 ? effect->ninth / 4 : effect->ninth);
    state->party_shield = wrap_add(
        state->party_shield, state->party_shield > 50 && e != 4 ? effect->tenth / 4 : effect->tenth);
    state->light = wrap_add(state->light, effect->light);
    state->freeze_life_ticks = wrap_add(state->freeze_life_ticks, effect->freeze_ticks);
    const int32_t flag = effect->event_flag;
    switch (e) {
    case 2: state->thieves_eye_count = wrap_add(state->thieves_eye_count, flag); break;
    case 3: state->status71_count = wrap_add(state->status71_count, flag); break;
    case 4: state->effect4_count = wrap_add(state->effect4_count, flag); break;
    case 8: state->effect8_count = wrap_add(state->effect8_count, flag); break;
    case 6:
        state->effect6_count = wrap_add(state->effect6_count, flag);
        // The trailing values change only when the effect raises the count. Slot 1 copies slot 0;
        // slot 2 does so only below power 3 and is otherwise zeroed.
        if (flag > 0) {
            state->trailing[1] = state->trailing[0];
            state->trailing[2] = effect->power < 3 ? state->trailing[0] : 0;
            state->effect6_flag = 1;
        }
        break;
    default: break;
    }
    return 1;
}

int F0763_MAGIC_BuildTimelineEvent_Compat(const Tk1SpellEffect *effect, int32_t map, int32_t x,
                                          int32_t y, int32_t fifth, uint32_t tick,
                                          Tk1TimelineEvent *event) {
    if (!event) return 0;
    *event = Tk1TimelineEvent{};
    // Set before the checks, so a caller that ignores the return value still sees an event marked
    // as none.
    event->kind = -1;
    if (!effect || effect->event_kind == -1) return 0;
    event->kind = effect->event_kind;
    // Unsigned addition, so the tick wraps round at 32 bits without undefined behaviour.
    event->fire_tick = tick + static_cast<uint32_t>(effect->duration);
    event->map = map;
    event->x = x;
    event->y = y;
    event->w5 = fifth;
    event->w6 = effect->event_w6;
    event->w8 = effect->eighth;
    event->w9 = effect->ninth;
    event->w10 = effect->tenth;
    return 1;
}

// Works out the damage but changes neither champion nor effect; the caller acts on the result.
// Example: effect 0 with strength 100, anti_fire 106 and shields[1] of 20 gives 50 - 20 = 30
// damage, defence_value 70 and outcome 2.
int F0759_MAGIC_ApplySpellImpactToChampion_Compat(const Tk1SpellEffect *effect,
                                                  const Tk1DefenderSnapshot *champion,
                                                  const int32_t shields[2], int32_t ignored,
                                                  Tk1CombatResult *result) {
    (void)ignored;
    if (!result) return 0;
    *result = Tk1CombatResult{};
    result->word10 = -1;
    result->event_kind = 13;
    if (!effect || !champion || !shields) return 0;
    const int32_t attack = effect->strength;
    // A strength below 0 (only a damaged record has one) must not heal.
    int32_t damage = std::max(attack, 0);
    if (effect->effect == 0) damage = magical_adjusted(1, *champion, shields, attack);
    else if (effect->effect != 1 && effect->effect != 2 && effect->effect != 7)
        damage = magical_adjusted(5, *champion, shields, attack);
    result->hit_roll = attack;
    // Can be negative, because a statistic below 42 raises the damage above the strength.
    result->defence_value = clamp32(int64_t{attack} - damage);
    result->hit = 1;
    result->outcome = damage > 0 ? 2 : 1;
    result->damage = damage;
    result->resting_defender = champion->resting;
    result->poison = effect->poison;
    result->event_w6 = effect->event_w6;
    return 1;
}

// Exposes the same adjustment that spell impacts use. Types other than 1 and 5 pass through
// unchanged, except that a negative attack becomes 0.
int F0761_MAGIC_GetDefenderMagicalAdjustedAttack_Compat(int attack_type,
                                                        const Tk1DefenderSnapshot *champion,
                                                        const int32_t shields[2], int32_t attack,
                                                        int32_t *out) {
    if (out) *out = 0;
    if (!champion || !shields || !out) return 0;
    *out = attack_type == 1 || attack_type == 5 ? magical_adjusted(attack_type, *champion, shields, attack)
                                                : std::max(attack, 0);
    return 1;
}

int F0762_MAGIC_GetDefenderPsychicAdjustedAttack_Compat(int32_t ignored, int32_t wisdom,
                                                        int32_t attack, int32_t *out) {
    (void)ignored;
    if (!out) return 0;
    *out = wisdom < 115 && attack >= 0 ? clamp32((115 - int64_t{wisdom}) * attack / 64) : 0;
    return 1;
}

// This and the functions below are typed wrappers round write_form and read_form. All return 0 for
// a null pointer or a buffer smaller than the record.
int F0764_MAGIC_RuneSequenceSerialize_Compat(const Tk1RuneSequence *runes, uint8_t *buffer,
                                             size_t size) {
    return write_form(runes, buffer, size);
}
int F0765_MAGIC_RuneSequenceDeserialize_Compat(Tk1RuneSequence *runes, const uint8_t *buffer,
                                               size_t size) {
    return read_form(runes, buffer, size);
}
int F0766a_MAGIC_SpellCastRequestSerialize_Compat(const Tk1SpellCastRequest *request,
                                                  uint8_t *buffer, size_t size) {
    return write_form(request, buffer, size);
}
int F0766b_MAGIC_SpellCastRequestDeserialize_Compat(Tk1SpellCastRequest *request,
                                                    const uint8_t *buffer, size_t size) {
    return read_form(request, buffer, size);
}
int F0767a_MAGIC_SpellEffectSerialize_Compat(const Tk1SpellEffect *effect, uint8_t *buffer,
                                             size_t size) {
    return write_form(effect, buffer, size);
}
int F0767b_MAGIC_SpellEffectDeserialize_Compat(Tk1SpellEffect *effect, const uint8_t *buffer,
                                               size_t size) {
    return read_form(effect, buffer, size);
}
int F0768a_MAGIC_MagicStateSerialize_Compat(const Tk1MagicState *state, uint8_t *buffer, size_t size) {
    return write_form(state, buffer, size);
}
int F0768b_MAGIC_MagicStateDeserialize_Compat(Tk1MagicState *state, const uint8_t *buffer,
                                              size_t size) {
    return read_form(state, buffer, size);
}
int F0769a_MAGIC_SpellDefinitionSerialize_Compat(const Tk1SpellDefinition *definition,
                                                 uint8_t *buffer, size_t size) {
    return write_form(definition, buffer, size);
}
int F0769b_MAGIC_SpellDefinitionDeserialize_Compat(Tk1SpellDefinition *definition,
                                                   const uint8_t *buffer, size_t size) {
    return read_form(definition, buffer, size);
}
