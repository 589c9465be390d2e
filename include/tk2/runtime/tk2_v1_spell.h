// Title C's spells: the fixed table of 34 spells named by runes, the cast
// table a cast is matched against, the cast plan (which spell, its cost,
// success and effect, or the failure that follows) and the failure record
// that tells the runtime what to show and whether to clear the runes.
//
// Runes are entered as code 96 + 6 × slot + symbol: the power rune is
// 96-101 (power = code − 95), then up to three more. A rune buffer is
// always four bytes: power, first, second, third (0 where absent).
#pragma once
#include <cstdint>

#include "tk2/runtime/timers/tk2_v1_source_timer.h"

inline constexpr int TK2_SPELL_COUNT = 34;
inline constexpr int TK2_SPELL_CUSTOM_MAX = 255;
inline constexpr int TK2_SPELL_CAST_ROWS = TK2_SPELL_COUNT + TK2_SPELL_CUSTOM_MAX;
inline constexpr int TK2_SPELL_CUSTOM_ENTRY_SIZE = 148;

// 8 bytes as the original holds them. Rune word: third rune in bits 0-7,
// second in 8-15, first in 16-23, power in 24-31 (0: any power).
// Attributes: bits 0-3 type (1 potion, 2 missile, 3 general, 4 summon),
// bits 4-9 object effect, bits 10-15 base mana.
struct Tk2SpellEntry {
    uint32_t rune_word;
    uint8_t difficulty;
    uint8_t skill;
    uint16_t attributes;
};
static_assert(sizeof(Tk2SpellEntry) == 8);

extern const Tk2SpellEntry g_spell_table[TK2_SPELL_COUNT];

struct Tk2SpellCastRow {
    int32_t index;   // 0-33 fixed, 34-288 custom
    int32_t custom;  // 0 fixed, 1 custom
    uint32_t rune_word;
    uint8_t runes[4];    // 0, first, second, third
    int32_t rune_slots;  // always 4
    uint8_t difficulty, skill;
    uint16_t attributes;
    uint8_t effect, type;
};

struct Tk2SpellCastTable {
    int32_t count;
    int32_t custom;  // 1 when custom rows were appended
    Tk2SpellCastRow rows[TK2_SPELL_CAST_ROWS];
};

// The caller's custom spells: an entry counts when its byte 10 is not 0;
// bytes 0-1 difficulty and skill, 2-3 attribute word (little-endian),
// 4 effect, 5-7 the three runes after the power rune.
struct Tk2SpellCustomList {
    int32_t present;  // 0: no custom spells at all
    uint8_t entries[TK2_SPELL_CUSTOM_MAX][TK2_SPELL_CUSTOM_ENTRY_SIZE];
};

// Failure codes: 16 the cast failed (skill, mana or margin), 32 the runes
// name no spell, 48 a potion without an empty flask.
struct Tk2SpellFailure {
    int32_t words[15];  // word 14: 1 clear the champion's runes, 0 keep them
};

// The 36 words of a cast plan.
struct Tk2SpellCastPlan {
    int32_t valid, found, spell, power, caster_value, mana, mana_cost, enough_mana;
    int32_t level, margin, success, recovery, failed, type, potion, flask_used;
    int32_t effect_class;  // 0-6
    int32_t amount, step;
    int32_t object_effect;  // -1 none
    int32_t failure_code;   // 0, 16, 32 or 48
    Tk2SpellFailure failure;
};
static_assert(sizeof(Tk2SpellCastPlan) == 36 * 4);

// Clears the table, copies the 34 fixed spells and, when the list says
// custom spells exist, appends its present entries. 1, or 0 for no table.
int tk2_v1_spell_cast_player_build_table(const Tk2SpellCustomList *custom,
                                         Tk2SpellCastTable *table);
// The plan for these runes; 0 only when there is no plan to fill.
int tk2_v1_spell_cast_player(const Tk2SpellCastTable *table, const uint8_t runes[4],
                             int caster_value, int mana, int has_empty_flask,
                             Tk2SpellCastPlan *plan);
// (base mana × (power + 18)) / 24; -1 for no record.
int tk2_v1_spell_record_mana_cost(const Tk2SpellEntry *record, int power);
// Fills the failure record of a code; a missing record is filled locally
// and lost, as in the original.
void tk2_v1_spell_proceed_failure(int code, Tk2SpellFailure *record);
// Attribute bits 4-9 of a fixed spell; -1 outside 0-33.
int tk2_v1_spell_resolves_object_effect(int index);

int tk2_v1_spell_count(void);
const Tk2SpellEntry *tk2_v1_spell_source_record(int index);  // none outside 0-33
int tk2_v1_spell_type(int index);                            // -1 outside 0-33

struct Tk2SpellInfo {
    int32_t rune_count;  // 1-3 after the power rune
    uint8_t runes[3];
    int32_t type, difficulty, skill;
};
// One static record, overwritten by each call; none outside 0-33.
const Tk2SpellInfo *tk2_v1_spell_get(int index);
// 1 when the first `count` (2-4) runes form the spell's rune word.
int tk2_v1_spell_validate_runes(int index, const uint8_t *runes, int count);
// The last entry (searching downwards) whose rune word the runes match; -1.
int tk2_v1_spell_find_by_runes(const uint32_t *rune_words, int count, const uint8_t runes[4]);
int tk2_v1_spell_cast_player_find_by_runes(const Tk2SpellCastTable *table, const uint8_t runes[4]);
// Power << 24 | first << 16 | second << 8 | third, packing only the runes
// present; 0 without a first rune.
uint32_t tk2_v1_spell_pack_query_key(const uint8_t runes[4]);

// Kept inert, as the original left them.
const char *tk2_v1_spell_name(int index);                      // none
int tk2_v1_spell_mana_cost(int index, int power);              // -1
int tk2_v1_spell_compute_chance(int index, int caster_value);  // -1
int tk2_v1_spell_can_cast(int index, int mana);                // 0
struct Tk2SpellAttempt {
    int32_t words[6];  // all 0 but the last, -1
};
Tk2SpellAttempt tk2_v1_spell_cast_attempt(int index);

// What the applier changes of the caster.
struct Tk2SpellCaster {
    int32_t mana;
    int32_t recovery[2];  // per hand
    int32_t rune_count;
    uint8_t runes[4];
};

struct Tk2SpellApplyResult {
    int32_t valid;    // 0: not applied (bad arguments or an effect left to the runtime)
    int32_t applied;  // the caster (and queue) changed
    int32_t failed;   // a failed plan was handled
    int32_t effect_class;
    int32_t mana_before, mana_after, mana_spent;
    int32_t recovery_before, recovery_after;
    int32_t flask_used;
    uint32_t ticket;   // the summon timer's, 0 none
    int32_t restored;  // the summon timer could not be queued: all put back
};

// Copies taken before a plan is applied.
struct Tk2SpellApplyState {
    Tk2SpellCaster caster;
    int32_t flask;
    Tk2TimerQueue queue;
};
void tk2_cast_player_restore_apply_state(const Tk2SpellApplyState *state, Tk2SpellCaster *caster,
                                         int32_t *flask, Tk2TimerQueue *queue);
// Applies a plan of class 0 or a summon (class 5) to the caster; the
// summon timer (type 94) goes into the queue due at tick + the larger of
// the amount and 1. Fills the result; 1 when valid.
int tk2_v1_spell_cast_player_apply(const Tk2SpellCastPlan *plan, Tk2SpellCaster *caster, int hand,
                                   int32_t *flask, Tk2TimerQueue *queue, uint32_t tick, int map,
                                   uint16_t square, Tk2SpellApplyResult *out);

const char *tk2_v1_spell_source_evidence(void);
const char *tk2_v1_spell_cast_player_source_evidence(void);
