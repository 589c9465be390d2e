/*
 * Turns rune lines into spells: champions buy runes with mana, the line is looked up in
 * tk1_spells, and the cast is tested against skill and wisdom. Two paths share that logic.
 * tk1_spell_cast and the potion call built on it change the rune lines in Tk1SpellState, while the
 * receipt functions leave the state alone and describe the outcome in a Tk1SpellCastReceipt, which
 * tk1_spell_f0412ReceiptToSpellEffectPc34 turns into an effect. Random values come in as
 * arguments, so a cast can be repeated exactly. tk1_spell_init must run before runes are added.
 */
#include "tk1/rules/tk1_spells.h"

#include <algorithm>
#include <cstring>

#include "tk1/rules/tk1_action_tables.h"
#include "tk1/rules/tk1_current_map.h"
#include "tk1/rules/tk1_skills.h"

// The code packs the runes that follow the power rune, the first in bits 16 to 23, with zero bytes
// for unused ones. The last number packs kind in bits 0-3, type in 4-9 and delay in 10-15: 0x7843
// is kind 3, type 4 and delay 30. Receipts report a spell by its position here and kSpellNames
// uses the same order, so rows cannot be moved alone.
const Tk1SpellEntry tk1_spells[TK1_SPELL_TABLE_COUNT] = {
    {0x666F00, 2, 15, 0x7843}, {0x667073, 1, 18, 0x4863}, {0x686D77, 3, 17, 0xB433},
    {0x686C00, 3, 19, 0x6C72}, {0x686D76, 3, 18, 0x8423}, {0x686E76, 4, 17, 0x7822},
    {0x686F76, 4, 17, 0x5803}, {0x690000, 1, 16, 0x3C53}, {0x696F00, 3, 16, 0xA802},
    {0x697072, 4, 13, 0x3C71}, {0x697075, 4, 15, 0x7083}, {0x6A6D00, 1, 18, 0x5032},
    {0x6A6C00, 1, 19, 0x4062}, {0x6A6F77, 1, 15, 0x3013}, {0x6B0000, 1, 17, 0x3C42},
    {0x667000, 2, 15, 0x64C1}, {0x660000, 2, 13, 0x3CB1}, {0x667074, 4, 13, 0x3C81},
    {0x667075, 4, 13, 0x3C91}, {0x670000, 1, 13, 0x80E1}, {0x677000, 1, 13, 0x68A1},
    {0x687073, 4, 13, 0x3C61}, {0x6B7076, 3, 2, 0xFCD1},  {0x6B6C00, 2, 19, 0x7831},
    {0x6B6E76, 0, 3, 0x3C73},
};

namespace {

constexpr const char *kSpellNames[TK1_SPELL_TABLE_COUNT] = {
    "SHIELD",          "MAGIC FOOTPRINTS",   "INVISIBILITY",     "POISON CLOUD",
    "THIEVE'S EYE",    "LIGHTNING BOLT",     "LIGHT",            "TORCH",
    "FIREBALL",        "STRENGTH POTION",    "FIRE SHIELD",      "WEAKEN NONMATERIAL",
    "POISON BOLT",     "DARKNESS",           "OPEN DOOR",        "SHIELD POTION",
    "STAMINA POTION",  "WISDOM POTION",      "VITALITY POTION",  "HEALTH POTION",
    "CURE POISON POTION", "DEXTERITY POTION", "MANA POTION",     "POISON POTION",
    "VEVUVOVA",
};

constexpr const char *kSymbolNames[24] = {
    "Lo",  "Um", "On",   "Ee", "Pal", "Mon", "Ya", "Vi",   "Oh",   "Ful", "Des", "Zo",
    "Ven", "Ew", "Kath", "Ir", "Bro", "Gor", "Ku", "Ros", "Dain", "Neta", "Ra",  "Sar",
};

// The practice message's closing text keeps its leading space so the skill
// name does not run into it.
constexpr Tk1SpellFailureFeedback kFailureFeedback[4] = {
    {TK1_SPELL_FAILURE_PRACTICE, 4, 1, 1, 1, 1, 1, 1, "NEEDS MORE PRACTICE WITH THIS ", " SPELL."},
    {TK1_SPELL_FAILURE_MEANINGLESS, 4, 1, 1, 0, 1, 1, 1, "MUMBLES A MEANINGLESS SPELL.", ""},
    {TK1_SPELL_FAILURE_FLASK, 4, 1, 1, 0, 0, 0, 0, "NEEDS AN EMPTY FLASK IN HAND FOR POTION.", ""},
    {TK1_SPELL_FAILURE_MAGIC_MAP, 4, 1, 1, 0, 0, 0, 0,
     "NEEDS A MAGIC MAP IN ACTION HAND FOR THIS SPELL.", ""},
};

// Spell types of the kind "other".
enum : int32_t {
    // These numbers are the type bits stored in the table's attributes, so a change here needs the
    // same change there; the 0x7083 of FIRE SHIELD, for example, holds 8.
    kOtherLight = 0,
    kOtherDarkness = 1,
    kOtherThievesEye = 2,
    kOtherInvisibility = 3,
    kOtherShield = 4,
    kOtherTorch = 5,
    kOtherFootprints = 6,
    kOtherVevuvova = 7,
    kOtherFireShield = 8,
};

constexpr int32_t kProjectileAttack = 90;

bool valid_champion(int champion) { return champion >= 0 && champion < TK1_SPELL_CHAMPIONS; }

void clear_line(Tk1SpellLine &line) { std::memset(&line, 0, sizeof line); }

int32_t light_amount(int power) { return tk1_v1_light_power_to_light_amount_pc34(power); }

// The caster's level in the spell's skill; a skill outside the twenty counts
// as level 0.
int32_t caster_level(const Tk1SpellCasterStats &stats, int skill) {
    if (skill < 0 || skill >= TK1_SKILL_COUNT) return 0;
    if (stats.override_flag && skill == stats.override_skill) return stats.override_level;
    return stats.skill_levels[skill];
}

int32_t probe_limit(const Tk1SpellCasterStats &stats) {
    // Wisdom above 100 adds nothing, so the limit stops at 115. A probe runs from 0 to 127 and
    // fails when it is above the limit, hence 116 to 127 fail even for the wisest caster.
    return std::min<int32_t>(stats.wisdom, 100) + 15;
}

// The rune cast's probes come four bits apart from one 32-bit value, so
// probe 8 and beyond read nothing but zero bits and always pass.
int32_t bits_probe(uint32_t bits, int j) {
    const int shift = 4 * j;
    return shift < 32 ? static_cast<int32_t>((bits >> shift) & 127u) : 0;
}

int32_t receipt_probe(uint32_t word, const uint8_t *probes, int count, int j) {
    // Supplied probe bytes come first, and the word fills in once they run out. The shift wraps at
    // 16, so without bytes probe 4 repeats probe 0, whereas bits_probe moves on to higher bits;
    // the two paths can judge the same random value differently from the fifth probe on.
    if (probes && j < count) return probes[j] & 127;
    return static_cast<int32_t>((word >> ((4 * j) & 12)) & 127u);
}

// Fills the line of `entry` at `power` (a power rune of 95 + power, the
// weakest one outside 1-6).
void table_line(const Tk1SpellEntry &entry, int power, Tk1SpellLine *line) {
    clear_line(*line);
    line->runes[0] = static_cast<uint8_t>(power >= 1 && power <= 6 ? 95 + power : 96);
    int n = 1;
    for (int shift = 16; shift >= 0; shift -= 8) {
        // A zero byte ends the code. 0x666F00 at power 2 becomes 97, 0x66, 0x6F with count 3,
        // while three runes after the power rune make n 4, stored as 0 just as tk1_spell_addSymbol
        // wraps it.
        const uint8_t rune = static_cast<uint8_t>(entry.code >> shift);
        if (!rune) break;
        line->runes[n++] = rune;
    }
    line->count = static_cast<uint8_t>(n & 3);
}

const Tk1SpellEntry *lookup_line(const Tk1SpellLine &line) {
    const uint8_t power = line.runes[0];
    // A second rune is required, and an empty third one hides the fourth. Both rules matter
    // because adding a rune clears just the slot after it: when runes are entered again over a
    // full line, old bytes remain further along and would otherwise join the new spell.
    if (!line.runes[1] || power < 96 || power > 101) return nullptr;
    uint32_t code = uint32_t{power} << 24 | uint32_t{line.runes[1]} << 16;
    if (line.runes[2]) code |= uint32_t{line.runes[2]} << 8 | line.runes[3];
    for (const Tk1SpellEntry &e : tk1_spells) {
        // A table code that fits in 24 bits is compared without the power rune, so it matches at
        // any power, as the present entries do; a larger code would demand its own power as well.
        const uint32_t wanted = e.code > 0xFFFFFFu ? code : code & 0xFFFFFFu;
        if (e.code == wanted) return &e;
    }
    return nullptr;
}

void clear_receipt(Tk1SpellCastReceipt *r) {
    std::memset(r, 0, sizeof *r);
    r->failure = TK1_SPELL_FAILURE_NONE;
    // -1 is needed here because 0 is the first table row, and an event_type of 0 would make
    // fill_other set event_flag.
    r->table_index = -1;
    r->event_type = -1;
}

// Light, torch and darkness share event type 70, and darkness is set apart by its negated
// light_amount. At power 3, light gets duration 14096 and light_power 7, while the shield gets
// duration 256.
void fill_other(Tk1SpellCastReceipt *r, int32_t p, int32_t current_shield) {
    switch (r->type) {
    case kOtherLight:
        r->event_type = 70;
        r->duration = 7952 + 2048 * p;
        r->light_power = 2 * p + 1;
        r->light_amount = light_amount(std::min(2 * p + 1, 15));
        break;
    case kOtherDarkness:
        r->event_type = 70;
        r->duration = 98;
        r->light_power = p + 1;
        r->light_amount = -light_amount(p + 1);
        break;
    case kOtherThievesEye:
        r->event_type = 73;
        r->duration = 4 * (p + 1) * (p + 1);
        break;
    case kOtherInvisibility:
        r->event_type = 71;
        r->duration = 32 * (p + 1);
        break;
    case kOtherShield:
        r->event_type = 74;
        r->duration = 16 * (p + 1) * (p + 1);
        // Above a current shield of 50 the gain drops to a quarter: power 2 adds 12 up to 50 and 3
        // beyond it.
        r->shield_increment = current_shield <= 50 ? 4 * (p + 1) : p + 1;
        r->shield_increment_again = r->shield_increment;
        r->current_shield = current_shield;
        r->new_shield = current_shield + r->shield_increment;
        break;
    case kOtherTorch:
        r->event_type = 70;
        r->duration = 2128 + 512 * p;
        r->light_power = p + 2;
        r->light_amount = light_amount(p + 2);
        break;
    case kOtherFootprints:
        r->event_type = 79;
        r->duration = 16 * (p + 1) * (p + 1);
        break;
    case kOtherVevuvova:
        r->vevuvova = 1;
        break;
    case kOtherFireShield:
        r->fire_shield_amount = 16 * (p + 1) * (p + 1) + 100;
        break;
    default:
        break;
    }
    r->event_flag = r->event_type >= 0 ? 1 : 0;
}

// The receipt of one rune line; `line` may be a scratch copy.
int line_receipt(const Tk1SpellLine &line, const Tk1SpellCasterStats &stats, uint32_t random_word,
                 const uint8_t *probes, int probe_count, int champion_facing, int party_direction,
                 int current_shield, Tk1SpellCastReceipt *r) {
    clear_receipt(r);
    r->champion_facing = champion_facing;
    r->party_direction = party_direction;
    // A dead caster loses the runes without a failure message, as in tk1_spell_cast. The return is
    // 1 even so: it says that the receipt was filled, while failure and status tell how the cast
    // went.
    if (stats.health <= 0) {
        r->clear_runes = 1;
        return 1;
    }
    const Tk1SpellEntry *entry = lookup_line(line);
    if (!entry) {
        r->failure = TK1_SPELL_FAILURE_MEANINGLESS;
        r->clear_runes = 1;
        return 1;
    }
    const int32_t p = line.runes[0] - 95;
    // These details are filled in ahead of the practice test, so a practice failure still reports
    // the spell, its levels and its experience.
    r->table_index = static_cast<int32_t>(entry - tk1_spells);
    r->kind = tk1_spell_entry_kind(entry);
    r->type = tk1_spell_entry_type(entry);
    r->skill = entry->skill;
    r->power = p;
    r->required_level = p + entry->base_level;
    r->caster_level = caster_level(stats, entry->skill);
    r->experience = tk1_spell_experience(p, entry->base_level, static_cast<int>(random_word & 7u));
    r->delay = tk1_spell_entry_delay(entry);

    // One probe is drawn per missing level, and none if the caster's level is enough. Power 3 with
    // base level 2 and caster level 3 needs two passes; a single probe above the limit ends the
    // cast and leaves a quarter of the experience, shifted right by 2.
    const int32_t missing = r->required_level - r->caster_level;
    for (int j = 0; j < missing; ++j) {
        if (receipt_probe(random_word, probes, probe_count, j) > probe_limit(stats)) {
            r->failure = TK1_SPELL_FAILURE_PRACTICE;
            r->reduced_experience = r->experience >> missing;
            r->clear_runes = 1;
            return 1;
        }
    }

    switch (r->kind) {
    case TK1_SPELL_KIND_POTION:
        // The rune line is kept while an object is missing, so clear_runes stays 0 and the
        // champion can cast the same line again once the object is in hand.
        r->status = TK1_SPELL_CAST_NEEDS_OBJECT;
        r->failure = TK1_SPELL_FAILURE_FLASK;
        break;
    case TK1_SPELL_KIND_PROJECTILE:
        r->status = TK1_SPELL_CAST_DONE;
        r->clear_runes = 1;
        r->turn_champion = champion_facing != party_direction ? 1 : 0;
        r->turn_champion_again = r->turn_champion;
        r->one = 1;
        r->projectile_subtype = static_cast<uint16_t>(0xFF80 + r->type);
        r->kinetic_energy = tk1_spell_projectileKineticEnergy(p, r->caster_level, r->type);
        r->step_energy = tk1_spell_projectileStepEnergy(stats.max_mana);
        break;
    case TK1_SPELL_KIND_OTHER:
        r->status = TK1_SPELL_CAST_DONE;
        r->clear_runes = 1;
        fill_other(r, p, current_shield);
        break;
    case TK1_SPELL_KIND_MAGIC_MAP:
        r->status = TK1_SPELL_CAST_NEEDS_OBJECT;
        r->failure = TK1_SPELL_FAILURE_MAGIC_MAP;
        break;
    default:
        break;
    }
    return 1;
}

int index_receipt(int index, int power, int champion, const Tk1SpellCasterStats *stats,
                  uint32_t random_word, const uint8_t *probes, int probe_count, int facing,
                  int direction, int current_shield, Tk1SpellCastReceipt *receipt) {
    if (!receipt) return 0;
    clear_receipt(receipt);
    if (!valid_champion(champion) || !stats) return 0;
    // A bad index still fills a receipt and returns 1, unlike a bad champion or null stats.
    // clear_runes stays 0, as no rune line has been built at this point.
    if (index < 0 || index >= TK1_SPELL_TABLE_COUNT) {
        receipt->failure = TK1_SPELL_FAILURE_MEANINGLESS;
        return 1;
    }
    Tk1SpellLine line;
    table_line(tk1_spells[index], power, &line);
    return line_receipt(line, *stats, random_word, probes, probe_count, facing, direction,
                        current_shield, receipt);
}

Tk1SpellPotion *find_flask(Tk1SpellHands *hands, uint16_t thing) {
    // 0xFFFF marks an empty hand. The thing must match and also be an empty flask; the pointer
    // returned leads into the caller's potion array, so writes through it change the inventory.
    if (thing == 0xFFFF || !hands->potions) return nullptr;
    for (int32_t i = 0; i < hands->potion_count; ++i) {
        Tk1SpellPotion &p = hands->potions[i];
        if (p.thing == thing && p.object_code == TK1_SPELL_EMPTY_FLASK_CODE) return &p;
    }
    return nullptr;
}

}  // namespace

int32_t tk1_spell_entry_kind(const Tk1SpellEntry *entry) { return entry ? entry->attributes & 15 : 0; }
int32_t tk1_spell_entry_type(const Tk1SpellEntry *entry) {
    return entry ? (entry->attributes >> 4) & 63 : 0;
}
int32_t tk1_spell_entry_delay(const Tk1SpellEntry *entry) {
    return entry ? (entry->attributes >> 10) & 63 : 0;
}

void tk1_spell_init(Tk1SpellState *state) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    state->caster = -1;
}

int32_t tk1_spell_symbolManaCost(const Tk1SpellState *state, int champion, int column) {
    if (!state || !valid_champion(champion)) return 0;
    const Tk1SpellLine &line = state->lines[champion];
    Tk1SymbolManaCostReceipt cost;
    // The cost depends on the row about to be filled and on the power rune in slot 0. A refused
    // lookup gives 0, the same as bad arguments, so 0 does not prove that a rune is free.
    if (!tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(line.count, column, line.runes[0], &cost))
        return 0;
    return cost.mana_cost;
}

int tk1_spell_addSymbol(Tk1SpellState *state, int champion, uint16_t *mana, int column) {
    if (!state || !mana || !valid_champion(champion)) return 0;
    if (column < 0 || column >= TK1_RUNE_COLUMN_COUNT) return 0;
    Tk1SpellLine &line = state->lines[champion];
    if (line.count > 3) return 0;
    Tk1SymbolManaCostReceipt cost;
    if (!tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(line.count, column, line.runes[0], &cost))
        return 0;
    // The price is worked out before the line changes and compared before the subtraction, since a
    // uint16_t would wrap to a large amount of mana. A refusal leaves both mana and line as they
    // were.
    if (cost.mana_cost > *mana) return 0;
    *mana = static_cast<uint16_t>(*mana - cost.mana_cost);
    const int step = line.count;
    // Rows lie six rune bytes apart, so step 2 with column 3 is 15 past the first rune byte.
    line.runes[step] = static_cast<uint8_t>(TK1_RUNE_FIRST_BYTE + 6 * step + column);
    if (step + 1 < TK1_SPELL_MAX_RUNES) line.runes[step + 1] = 0;
    // Kept from the original: the fourth rune wraps the row back to 0, so the
    // panel offers the power runes again until the spell is cast or recanted.
    line.count = static_cast<uint8_t>((step + 1) & 3);
    return 1;
}

int tk1_spell_deleteSymbol(Tk1SpellState *state, int champion) {
    if (!state || !valid_champion(champion)) return 0;
    Tk1SpellLine &line = state->lines[champion];
    // Without this check an empty line would wrap its count from 0 to 3. That wrap is needed for a
    // full line, whose count is also 0: there it removes the fourth rune.
    if (!line.runes[0]) return 0;
    line.count = static_cast<uint8_t>((line.count - 1) & 3);
    line.runes[line.count] = 0;
    return 1;
}

const Tk1SpellEntry *tk1_spell_lookup(const Tk1SpellState *state, int champion) {
    if (!state || !valid_champion(champion)) return nullptr;
    return lookup_line(state->lines[champion]);
}

// The outputs are optional and reset before the arguments are checked, so an early return leaves
// nothing stale in them. Dead casters, meaningless lines and failed practice clear the runes; a
// missing object keeps them, which lets tk1_spell_castPotionWithInventory finish the cast.
int tk1_spell_cast(Tk1SpellState *state, int champion, const Tk1SpellCasterStats *stats,
                   uint32_t random_bits, const Tk1SpellEntry **entry_out, int32_t *power_out,
                   int32_t *failure_out) {
    if (entry_out) *entry_out = nullptr;
    if (power_out) *power_out = 0;
    if (failure_out) *failure_out = TK1_SPELL_FAILURE_NONE;
    if (!state || !stats || !valid_champion(champion)) return TK1_SPELL_CAST_FAILED;
    Tk1SpellLine &line = state->lines[champion];
    auto fail = [&](int32_t failure) {
        if (failure_out) *failure_out = failure;
        clear_line(line);
        return TK1_SPELL_CAST_FAILED;
    };
    if (stats->health <= 0) return fail(TK1_SPELL_FAILURE_NONE);
    const Tk1SpellEntry *entry = lookup_line(line);
    if (!entry) return fail(TK1_SPELL_FAILURE_MEANINGLESS);
    const int32_t power = line.runes[0] - 95;
    // Set ahead of the probes, so the caller learns which spell was tried even when practice
    // fails.
    if (entry_out) *entry_out = entry;
    if (power_out) *power_out = power;

    const int32_t missing = power + entry->base_level - caster_level(*stats, entry->skill);
    for (int j = 0; j < missing; ++j)
        if (bits_probe(random_bits, j) > probe_limit(*stats))
            return fail(TK1_SPELL_FAILURE_PRACTICE);

    const int32_t kind = tk1_spell_entry_kind(entry);
    if (kind == TK1_SPELL_KIND_MAGIC_MAP || kind == TK1_SPELL_KIND_POTION) {
        if (failure_out)
            *failure_out = kind == TK1_SPELL_KIND_POTION ? TK1_SPELL_FAILURE_FLASK
                                                         : TK1_SPELL_FAILURE_MAGIC_MAP;
        return TK1_SPELL_CAST_NEEDS_OBJECT;
    }
    clear_line(line);
    return TK1_SPELL_CAST_DONE;
}

// Runs the plain cast first and steps in when that asks for an object for a potion. Reaching that
// result also proves that state and champion are valid for the clearing at the end. result may be
// null; the local copy lets the rest write without checks.
int tk1_spell_castPotionWithInventory(Tk1SpellState *state, int champion,
                                      const Tk1SpellCasterStats *stats, uint32_t random_bits,
                                      Tk1SpellHands *hands, Tk1SpellPotionCastResult *result) {
    Tk1SpellPotionCastResult local;
    Tk1SpellPotionCastResult *r = result ? result : &local;
    std::memset(r, 0, sizeof *r);
    r->failure = TK1_SPELL_FAILURE_NONE;
    r->table_index = -1;
    r->flask_thing = -1;
    const Tk1SpellEntry *entry = nullptr;
    int32_t power = 0;
    int32_t failure = TK1_SPELL_FAILURE_NONE;
    const int cast = tk1_spell_cast(state, champion, stats, random_bits, &entry, &power, &failure);
    r->status = cast;
    r->failure = failure;
    r->table_index = entry ? static_cast<int32_t>(entry - tk1_spells) : -1;
    r->power = power;
    if (cast != TK1_SPELL_CAST_NEEDS_OBJECT || tk1_spell_entry_kind(entry) != TK1_SPELL_KIND_POTION ||
        !hands)
        return cast;

    Tk1SpellPotion *flask = find_flask(hands, hands->action_hand);
    // The action hand has preference, and this is recorded before the ready hand is tried. A 0
    // therefore covers both a flask in the other hand and no flask; flask_thing tells the two
    // apart.
    r->flask_in_action_hand = flask ? 1 : 0;
    if (!flask) flask = find_flask(hands, hands->ready_hand);
    if (!flask) return cast;

    r->flask_thing = flask->thing;
    r->old_subtype = flask->subtype;
    r->old_power = flask->power;
    flask->subtype = tk1_spell_entry_type(entry);
    // The result runs from 40, power 1 with low bits 0, to 255, power 6 with low bits 15.
    flask->power = static_cast<int32_t>(random_bits & 15u) + 40 * power;
    r->new_subtype = flask->subtype;
    r->new_power = flask->power;
    // tk1_spell_cast kept the runes because a flask was needed, so they are cleared here once it
    // is filled.
    clear_line(state->lines[champion]);
    r->status = TK1_SPELL_CAST_DONE;
    r->failure = TK1_SPELL_FAILURE_NONE;
    return TK1_SPELL_CAST_DONE;
}

// Works on a const state, so clear_runes is a request that the caller has to carry out. A return
// of 0 means bad arguments, with a cleared receipt unless the receipt itself was null.
int tk1_spell_f0412RuntimeReceiptWithProbeCount(const Tk1SpellState *state, int champion,
                                                const Tk1SpellCasterStats *stats,
                                                uint32_t random_word, const uint8_t *probes,
                                                int probe_count, int champion_facing,
                                                int party_direction, int current_shield,
                                                Tk1SpellCastReceipt *receipt) {
    if (!receipt) return 0;
    clear_receipt(receipt);
    if (!state || !stats || !valid_champion(champion)) return 0;
    return line_receipt(state->lines[champion], *stats, random_word, probes, probe_count,
                        champion_facing, party_direction, current_shield, receipt);
}

int tk1_spell_f0412RuntimeReceipt(const Tk1SpellState *state, int champion,
                                  const Tk1SpellCasterStats *stats, uint32_t random_word,
                                  int champion_facing, int party_direction, int current_shield,
                                  Tk1SpellCastReceipt *receipt) {
    return tk1_spell_f0412RuntimeReceiptWithProbeCount(state, champion, stats, random_word,
                                                       nullptr, 0, champion_facing,
                                                       party_direction, current_shield, receipt);
}

int tk1_spell_f0412RuntimeReceiptWithProbes(const Tk1SpellState *state, int champion,
                                            const Tk1SpellCasterStats *stats,
                                            uint32_t random_word, const uint8_t probes[8],
                                            int champion_facing, int party_direction,
                                            int current_shield, Tk1SpellCastReceipt *receipt) {
    // Eight bytes cover up to eight missing levels; a ninth probe falls back to the random word.
    return tk1_spell_f0412RuntimeReceiptWithProbeCount(state, champion, stats, random_word,
                                                       probes, probes ? 8 : 0, champion_facing,
                                                       party_direction, current_shield, receipt);
}

int tk1_spell_f0412RuntimeReceiptForTableIndexWithProbeCount(
    int index, int power, int champion, const Tk1SpellCasterStats *stats, uint32_t random_word,
    const uint8_t *probes, int probe_count, int champion_facing, int party_direction,
    int current_shield, Tk1SpellCastReceipt *receipt) {
    return index_receipt(index, power, champion, stats, random_word, probes, probe_count,
                         champion_facing, party_direction, current_shield, receipt);
}

int tk1_spell_f0412RuntimeReceiptForTableIndex(int index, int power, int champion,
                                               const Tk1SpellCasterStats *stats,
                                               uint32_t random_word, int champion_facing,
                                               int party_direction, int current_shield,
                                               Tk1SpellCastReceipt *receipt) {
    return index_receipt(index, power, champion, stats, random_word, nullptr, 0, champion_facing,
                         party_direction, current_shield, receipt);
}

int tk1_spell_f0412RuntimeReceiptForTableIndexWithProbes(
    int index, int power, int champion, const Tk1SpellCasterStats *stats, uint32_t random_word,
    const uint8_t probes[8], int champion_facing, int party_direction, int current_shield,
    Tk1SpellCastReceipt *receipt) {
    return index_receipt(index, power, champion, stats, random_word, probes, probes ? 8 : 0,
                         champion_facing, party_direction, current_shield, receipt);
}

int tk1_spell_f0412PotionReceiptForTableIndexWithProbeCount(
    int index, int power, int champion, const Tk1SpellCasterStats *stats, uint32_t random_word,
    int random_0_15, int has_flask, const uint8_t *probes, int probe_count,
    Tk1SpellCastReceipt *receipt) {
    const int ok = index_receipt(index, power, champion, stats, random_word, probes, probe_count, 0,
                                 0, 0, receipt);
    // Completes a receipt that stopped for want of a flask: it becomes done, and a random_0_15 of
    // 9 at power 3 gives potion_power 129. A practice failure is left as it is. The receipt cannot
    // be null here, because index_receipt returns 0 for that.
    if (ok && has_flask && receipt->kind == TK1_SPELL_KIND_POTION &&
        receipt->failure == TK1_SPELL_FAILURE_FLASK) {
        receipt->status = TK1_SPELL_CAST_DONE;
        receipt->failure = TK1_SPELL_FAILURE_NONE;
        receipt->clear_runes = 1;
        receipt->potion_power = (random_0_15 & 15) + 40 * receipt->power;
    }
    return ok;
}

int tk1_spell_f0412PotionReceiptForTableIndex(int index, int power, int champion,
                                              const Tk1SpellCasterStats *stats,
                                              uint32_t random_word, int random_0_15,
                                              int has_flask, Tk1SpellCastReceipt *receipt) {
    return tk1_spell_f0412PotionReceiptForTableIndexWithProbeCount(
        index, power, champion, stats, random_word, random_0_15, has_flask, nullptr, 0, receipt);
}

int tk1_spell_f0412ReceiptToSpellEffectPc34(const Tk1SpellCastReceipt *r,
                                            int32_t current_fire_shield, Tk1SpellEffect *e) {
    if (!e) return 0;
    std::memset(e, 0, sizeof *e);
    e->event_kind = -1;
    if (!r) return 0;
    // Kind and the fields derived from it are filled even for a failed cast, so a projectile that
    // failed practice still shows strength 90; status and reason tell whether the effect counts.
    e->status = r->status == TK1_SPELL_CAST_DONE ? 1 : 0;
    e->reason = r->failure;
    e->kind = r->kind;
    e->effect = r->type;
    e->power = r->power;
    switch (r->kind) {
    case TK1_SPELL_KIND_POTION:
        e->attack = r->potion_power;
        break;
    case TK1_SPELL_KIND_PROJECTILE:
        e->strength = kProjectileAttack;
        e->attack = r->kinetic_energy;
        break;
    case TK1_SPELL_KIND_OTHER:
        e->duration = r->duration;
        switch (r->type) {
        case kOtherLight:
        case kOtherDarkness:
        case kOtherTorch:
            e->light = r->light_amount;
            e->event_kind = 7;
            // The event value runs against the light change: a torch at power 2 with a positive
            // amount gives -4, while darkness at power 2 with a negative amount gives 3.
            e->event_w6 = r->light_amount >= 0 ? -r->light_power : r->light_power;
            break;
        case kOtherThievesEye:
        case kOtherInvisibility:
        case kOtherFootprints:
            e->event_flag = 1;
            e->event_kind = 13;
            e->event_w6 = r->type == kOtherThievesEye     ? 0x740100
                          : r->type == kOtherInvisibility ? 0x740200
                                                          : 0x741000;
            break;
        case kOtherShield:
            e->tenth = r->shield_increment;
            e->event_kind = 13;
            e->event_w6 = 0x740400;
            break;
        case kOtherFireShield:
            // The receipt's duration is 0 for this spell, so the amount takes its place. Power 2
            // gives 244, which the shift of 5 turns into 7, or the shift of 7 into 1 when the
            // current fire shield is above 50.
            e->duration = r->fire_shield_amount;
            e->ninth = current_fire_shield > 50 ? r->fire_shield_amount >> 7
                                                : r->fire_shield_amount >> 5;
            e->event_kind = 13;
            e->event_w6 = 0x740800;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 1;
}

// The middle term vanishes at power 1 and for base level 0. Power 3, base level 2 and a roll of 5
// give 5 + 8 * 4 + 5 * 21 = 142. The result is cut to 16 bits.
int32_t tk1_spell_experience(int power, int base_level, int random_0_7) {
    const int32_t sum = power + base_level;
    const int32_t xp =
        random_0_7 + 8 * ((base_level * (power - 1)) & 8191) + sum * (sum + 16);
    return xp & 0xFFFF;
}

// Type 4 counts the skill level twice. Power 2 at level 3 gives 10 * 4 = 40, or 16 * 4 = 64 for
// type 4. Results are held between 21 and 255; level 0 at power 1 would give 12 and is raised to
// 21.
int32_t tk1_spell_projectileKineticEnergy(int power, int skill_level, int type) {
    const int32_t level = type == 4 ? skill_level << 1 : skill_level;
    const int32_t energy = std::min<int32_t>((level * 2 + 4) * (power + 2), 255);
    return energy <= 20 ? 21 : energy;
}

// More mana means a smaller step: 0 gives 10, 40 gives 5, and 64 or more gives 2, the lowest
// value.
int32_t tk1_spell_projectileStepEnergy(int max_mana) { return 10 - std::min(max_mana / 8, 8); }

const Tk1SpellFailureFeedback *tk1_spell_failureFeedback(int kind) {
    // Searched by kind, since the kind numbers need not match the row positions; a kind without a
    // row gives null.
    for (const Tk1SpellFailureFeedback &f : kFailureFeedback)
        if (f.kind == kind) return &f;
    return nullptr;
}

int tk1_spell_castClearsSymbolsForResult(int result) {
    return result == TK1_SPELL_CAST_NEEDS_OBJECT ? 0 : 1;
}

int tk1_spell_applyCastClickSymbolFeedback(Tk1SpellState *state, int champion, int result) {
    if (!state || !valid_champion(champion) || !tk1_spell_castClearsSymbolsForResult(result))
        return 0;
    // After tk1_spell_cast the line may already be empty, and clearing it twice changes nothing.
    // The return of 1 says that clearing was applied, not that runes were present.
    clear_line(state->lines[champion]);
    return 1;
}

const char *tk1_spell_symbolName(int rune) {
    // Masking with 31 turns 96 to 119 into 0 to 23; 102, for example, is entry 6, Ya.
    return rune >= 96 && rune <= 119 ? kSymbolNames[rune & 31] : "?";
}

const char *tk1_spell_name(int index) {
    return index >= 0 && index < TK1_SPELL_TABLE_COUNT ? kSpellNames[index] : "UNKNOWN";
}

const char *tk1_spell_pass601_spell_source_evidence() {
    return "spells: F0412 cast result (spell table of 25 entries, practice probes against "
           "wisdom, potion flask and magic map refusals), F0399 rune mana cost, F0411 empty "
           "flask in hand, spell experience, projectile kinetic and step energy";
}

const char *tk1_spell_failure_feedback_source_evidence() {
    return "spell failure messages: F0412 cast result kinds 0 practice, 1 meaningless, 10 "
           "flask, 11 magic map; printed after the champion's name on a new line in colour 4";
}
