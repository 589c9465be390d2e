// Title C's creature AI table: the 64 AI definition rows (built-in base rows,
// replaced by rows the graphics data defines) and, for each of the 256
// creature types, its row, its class (graphics-data word 1) and its eleven
// drop slot words. One table per process, loaded with the graphics data and
// reset when the graphics are freed; the creature routines only query it.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"

// One AI definition row as the game stores it. Bytes read by the creature
// routines: 0-1 flags word (bit 0 static), 2 armour, 4-5 base hit points,
// 6 attack power, 7 poison, 8 defence, 9 animation ranges, 14-15 attack
// flags (bit 0 melee, bits 3-11 ranged and spell kinds), 16-17 roll width,
// 23 wound multiplier, 24 resistance, 25 poison resistance, 26-27 wound
// location thresholds, 28 attack kind, 35 removal sound.
struct Tk2AiDefinition {
    uint8_t bytes[36];
};
static_assert(sizeof(Tk2AiDefinition) == 36);

inline constexpr int TK2_AI_ROWS = 64;
inline constexpr int TK2_AI_BASE_ROWS = 63;
inline constexpr int TK2_CREATURE_TYPES = 256;

// The built-in rows 0-62.
extern const Tk2AiDefinition (&tk2_v1_table_1d296c)[TK2_AI_BASE_ROWS];

// Base rows only, no type mapped, no words.
void tk2_v1_creature_reset_ai_table(void);
// -1 without an open loader; otherwise the number of mapped types (256).
int tk2_v1_creature_load_ai_table_from_gdat(const Tk2GdatLoader *loader);

// Queries for types 0-255; other types and unmapped ones answer absent.
const Tk2AiDefinition *tk2_v1_creature_ai_spec(int type);
int tk2_v1_creature_ai_spec_def(int type, const Tk2AiDefinition **out);
int tk2_v1_creature_ai_spec_flags(int type, uint16_t *out);
// The mapped row index; 1 only when it is below 64.
int tk2_v1_creature_ai_row(int type, int16_t *out);
int tk2_v1_creature_ai_base_hp(int type, int16_t *out);
int tk2_v1_creature_ai_defense(int type, int16_t *out);
int tk2_v1_creature_gdat_word1(int type, uint16_t *out);
// 1 when the type attacks the party at that distance in squares: melee at
// 0-1, ranged kinds below 7; a static type never does.
int tk2_v1_creature_attacks_party(int type, int distance);
// 1 when `kinds` has any of bits 3-11 and shares one with the row's attack flags.
int tk2_v1_creature_resolves_spell(int type, uint16_t kinds);
int tk2_v1_creature_drop_slots_loaded(int type);
uint16_t tk2_v1_creature_drop_slot_word(int type, int index);
int tk2_v1_creature_ai_index_count(void);
const char *tk2_v1_creature_ai_name(int row);
// State 5 → 100, 0-4 → (4 - state) × 25, negative → 100, above 5 → 0.
int tk2_v1_creature_door_open_pct_from_state(int state);
void tk2_v1_creature_drop_rng_reset(void);
uint32_t *tk2_v1_creature_drop_rng(void);
const char *tk2_v1_creature_source_evidence(void);
