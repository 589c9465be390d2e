// Title A spells: the per-champion rune entry kept between casts, the spell
// table, casting with its practice test, the cast receipts the world core and
// the game view apply, and the failure messages.
//
// A rune is one byte, 96 + 6 x row + column; the power runes 96-101 give the
// power ordinal 1-6 (rune - 95). Nothing here draws random numbers or changes
// the world: every roll is passed in.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_skills.h"

enum : int32_t {
    TK1_SPELL_CHAMPIONS = 4,
    TK1_SPELL_MAX_RUNES = 4,
    TK1_SPELL_EMPTY_FLASK_CODE = 195,  // object code of an empty flask
};

// One champion's half-entered spell: the next rune row (0-3), the runes
// entered (0 ends the line) and a terminating zero byte.
struct Tk1SpellLine {
    uint8_t count;
    uint8_t runes[TK1_SPELL_MAX_RUNES];
    uint8_t terminator;
};

struct Tk1SpellState {
    Tk1SpellLine lines[TK1_SPELL_CHAMPIONS];
    int32_t caster;  // -1 for none
};

// One spell. `code` holds the runes after the power rune: the second in bits
// 16-23, the third in 8-15, the fourth in 0-7. A code above 0xFFFFFF would
// also fix the power rune in bits 24-31; none does.
struct Tk1SpellEntry {
    uint32_t code;
    uint8_t base_level;
    uint8_t skill;
    uint16_t attributes;  // kind bits 0-3, type bits 4-9, delay bits 10-15
};

extern const Tk1SpellEntry tk1_spells[TK1_SPELL_TABLE_COUNT];

int32_t tk1_spell_entry_kind(const Tk1SpellEntry *entry);   // 0 without an entry
int32_t tk1_spell_entry_type(const Tk1SpellEntry *entry);
int32_t tk1_spell_entry_delay(const Tk1SpellEntry *entry);

// What the rules need of the caster. The override replaces the caster's level
// in one skill when its flag is set; the world core leaves it 0.
struct Tk1SpellCasterStats {
    uint16_t mana;
    uint16_t max_mana;
    int16_t health;
    uint8_t wisdom;  // at most 255
    uint8_t skill_levels[TK1_SKILL_COUNT];
    uint8_t override_flag;
    uint8_t override_skill;
    uint8_t override_level;
};

// Failure kinds of a cast.
enum : int32_t {
    TK1_SPELL_FAILURE_NONE = -1,
    TK1_SPELL_FAILURE_PRACTICE = 0,
    TK1_SPELL_FAILURE_MEANINGLESS = 1,
    TK1_SPELL_FAILURE_FLASK = 10,
    TK1_SPELL_FAILURE_MAGIC_MAP = 11,
};

// Results of a cast.
enum : int32_t {
    TK1_SPELL_CAST_FAILED = 0,
    TK1_SPELL_CAST_DONE = 1,
    TK1_SPELL_CAST_NEEDS_OBJECT = 3,
};

// ---- rune entry -------------------------------------------------------

// Empty lines and no caster. No state: nothing.
void tk1_spell_init(Tk1SpellState *state);
// Enters the rune in `column` at the champion's next row when its cost (after
// the entered power rune) does not exceed `mana`, which drops by the cost. 1
// on success; 0 for a bad champion or column, a row above 3 or too little mana.
int tk1_spell_addSymbol(Tk1SpellState *state, int champion, uint16_t *mana, int column);
// Removes the champion's last rune. 1 when there was one.
int tk1_spell_deleteSymbol(Tk1SpellState *state, int champion);
// The cost of the rune in `column` at the champion's next row; 0 when none
// applies.
int32_t tk1_spell_symbolManaCost(const Tk1SpellState *state, int champion, int column);
// The spell the champion's runes spell, or none.
const Tk1SpellEntry *tk1_spell_lookup(const Tk1SpellState *state, int champion);

// ---- casting ----------------------------------------------------------

// Casts the champion's runes. Probe j of the practice test is
// (random_bits >> 4j) AND 127. Result 0 failed, 1 cast, 3 needs an object
// (the runes stay). Outputs are optional.
int tk1_spell_cast(Tk1SpellState *state, int champion, const Tk1SpellCasterStats *stats,
                   uint32_t random_bits, const Tk1SpellEntry **entry, int32_t *power,
                   int32_t *failure);

// A potion in the potion list: a flask is an entry whose object code is 195.
struct Tk1SpellPotion {
    uint16_t thing;
    int32_t object_code;
    int32_t subtype;
    int32_t power;
};

struct Tk1SpellHands {
    uint16_t action_hand;  // 0xFFFF when empty
    uint16_t ready_hand;
    Tk1SpellPotion *potions;
    int32_t potion_count;
};

struct Tk1SpellPotionCastResult {
    int32_t status;  // the cast's result
    int32_t failure;
    int32_t table_index;
    int32_t power;
    int32_t flask_in_action_hand;
    int32_t flask_thing;  // -1 without a flask
    int32_t old_subtype;
    int32_t new_subtype;
    int32_t old_power;
    int32_t new_power;
};

// Casts; a potion spell then fills an empty flask in the action hand, else in
// the ready hand: subtype = the spell's type, power = (random_bits AND 15) +
// 40 x power ordinal. Without a flask the result stays 3.
int tk1_spell_castPotionWithInventory(Tk1SpellState *state, int champion,
                                      const Tk1SpellCasterStats *stats, uint32_t random_bits,
                                      Tk1SpellHands *hands, Tk1SpellPotionCastResult *result);

struct Tk1SpellCastReceipt {
    int32_t status;  // 0 failed, 1 cast, 3 cast needs an object
    int32_t failure;
    int32_t table_index;
    int32_t kind;
    int32_t type;
    int32_t skill;
    int32_t power;
    int32_t required_level;
    int32_t caster_level;
    int32_t experience;
    int32_t reduced_experience;  // after a practice failure
    int32_t delay;
    int32_t clear_runes;
    int32_t turn_champion;
    int32_t champion_facing;
    int32_t party_direction;
    int32_t turn_champion_again;
    int32_t one;
    uint16_t projectile_subtype;  // 0xFF80 + type
    int32_t kinetic_energy;
    int32_t step_energy;
    int32_t event_flag;
    int32_t event_type;  // -1 none
    int32_t duration;
    int32_t shield_increment;
    int32_t light_power;
    int32_t light_amount;
    int32_t potion_power;
    int32_t current_shield;
    int32_t shield_increment_again;
    int32_t new_shield;
    int32_t vevuvova;
    int32_t fire_shield_amount;
};

// The cast receipt of the entered runes. Probe j is probes[j] while j is
// below `probe_count`, else (random_word >> (4j AND 12)) AND 127; the
// experience roll is random_word AND 7. 1 with the receipt (also for a failed
// cast); 0 for a champion above 3 or a missing record.
int tk1_spell_f0412RuntimeReceiptWithProbeCount(const Tk1SpellState *state, int champion,
                                                const Tk1SpellCasterStats *stats,
                                                uint32_t random_word, const uint8_t *probes,
                                                int probe_count, int champion_facing,
                                                int party_direction, int current_shield,
                                                Tk1SpellCastReceipt *receipt);
int tk1_spell_f0412RuntimeReceipt(const Tk1SpellState *state, int champion,
                                  const Tk1SpellCasterStats *stats, uint32_t random_word,
                                  int champion_facing, int party_direction, int current_shield,
                                  Tk1SpellCastReceipt *receipt);
// Eight probe bytes.
int tk1_spell_f0412RuntimeReceiptWithProbes(const Tk1SpellState *state, int champion,
                                            const Tk1SpellCasterStats *stats,
                                            uint32_t random_word, const uint8_t probes[8],
                                            int champion_facing, int party_direction,
                                            int current_shield, Tk1SpellCastReceipt *receipt);

// The receipt of table entry `index` cast at `power` (1-6; the weakest power
// rune otherwise). An index outside the table gives status 0, failure 1 and
// result 1; a champion above 3 gives 0.
int tk1_spell_f0412RuntimeReceiptForTableIndexWithProbeCount(
    int index, int power, int champion, const Tk1SpellCasterStats *stats, uint32_t random_word,
    const uint8_t *probes, int probe_count, int champion_facing, int party_direction,
    int current_shield, Tk1SpellCastReceipt *receipt);
int tk1_spell_f0412RuntimeReceiptForTableIndex(int index, int power, int champion,
                                               const Tk1SpellCasterStats *stats,
                                               uint32_t random_word, int champion_facing,
                                               int party_direction, int current_shield,
                                               Tk1SpellCastReceipt *receipt);
int tk1_spell_f0412RuntimeReceiptForTableIndexWithProbes(
    int index, int power, int champion, const Tk1SpellCasterStats *stats, uint32_t random_word,
    const uint8_t probes[8], int champion_facing, int party_direction, int current_shield,
    Tk1SpellCastReceipt *receipt);

// The receipt of a potion spell; with a flask the needs-flask answer becomes
// a cast with potion power (random_0_15) + 40 x power ordinal.
int tk1_spell_f0412PotionReceiptForTableIndexWithProbeCount(
    int index, int power, int champion, const Tk1SpellCasterStats *stats, uint32_t random_word,
    int random_0_15, int has_flask, const uint8_t *probes, int probe_count,
    Tk1SpellCastReceipt *receipt);
int tk1_spell_f0412PotionReceiptForTableIndex(int index, int power, int champion,
                                              const Tk1SpellCasterStats *stats,
                                              uint32_t random_word, int random_0_15,
                                              int has_flask, Tk1SpellCastReceipt *receipt);

// The magic module's spell effect of a receipt. 0 without a receipt or an
// output.
int tk1_spell_f0412ReceiptToSpellEffectPc34(const Tk1SpellCastReceipt *receipt,
                                            int32_t current_fire_shield, Tk1SpellEffect *effect);

// ---- numbers ----------------------------------------------------------

// Casting experience, 16 bits.
int32_t tk1_spell_experience(int power, int base_level, int random_0_7);
int32_t tk1_spell_projectileKineticEnergy(int power, int skill_level, int type);
int32_t tk1_spell_projectileStepEnergy(int max_mana);

// ---- failure messages and rune clearing --------------------------------

// The message is printed after the champion's name on a new line: `before`,
// the base skill name of the spell when `print_skill` is set, then `after`.
struct Tk1SpellFailureFeedback {
    int32_t kind;
    int32_t colour;
    int32_t new_line;
    int32_t print_name;
    int32_t print_skill;
    int32_t clear_runes;
    int32_t flag6;
    int32_t flag7;
    const char *before;
    const char *after;
};

// The entry of kinds 0, 1, 10 and 11; nullptr for any other.
const Tk1SpellFailureFeedback *tk1_spell_failureFeedback(int kind);
// 1 unless the result is 3 (the runes wait for the object).
int tk1_spell_castClearsSymbolsForResult(int result);
// Clears the champion's runes unless the result is 3. 1 when cleared.
int tk1_spell_applyCastClickSymbolFeedback(Tk1SpellState *state, int champion, int result);

// ---- names and source texts ---------------------------------------------

const char *tk1_spell_symbolName(int rune);  // "?" outside 96-119
const char *tk1_spell_name(int index);       // "UNKNOWN" outside 0-24
const char *tk1_spell_pass601_spell_source_evidence();
const char *tk1_spell_failure_feedback_source_evidence();
