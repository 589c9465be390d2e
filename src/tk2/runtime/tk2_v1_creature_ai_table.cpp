/*
 * Answers questions about creature types from tables kept in this unit: which AI row a type uses,
 * what that row says about flags, health, defence and attacks, and what the type's drop words are.
 * A reset installs the built-in rows but maps no type to them, so row queries fail until a load
 * from the graphics data has run. The load starts with that reset, then overlays rows and maps the
 * types. Lookups go through two steps, type to row number and row number to row, each guarded by a
 * loaded flag. Returned row pointers refer to the shared table, so a later reset or load changes
 * what they show.
 */
#include "tk2/runtime/tk2_v1_creature_ai_table.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/rules/tk2_v1_drops.h"

namespace {

// Builds a row byte by byte, with 16-bit values low byte first, because the queries read offsets
// 0, 4 and 14 back with gk_le16. Hit points of 700 (0x02BC) become 0xBC in byte 4 and 0x02 in byte
// 5. Bytes without a parameter stay zero.
constexpr Tk2AiDefinition row(uint16_t flags, uint8_t armour, uint16_t hp, uint8_t attack,
                              uint8_t poison, uint8_t defence, uint16_t attack_flags, uint8_t b24,
                              uint8_t b25, uint8_t b28) {
    Tk2AiDefinition r{};
    r.bytes[0] = (uint8_t)flags;
    r.bytes[1] = (uint8_t)(flags >> 8);
    r.bytes[2] = armour;
    r.bytes[4] = (uint8_t)hp;
    r.bytes[5] = (uint8_t)(hp >> 8);
    r.bytes[6] = attack;
    r.bytes[7] = poison;
    r.bytes[8] = defence;
    r.bytes[14] = (uint8_t)attack_flags;
    r.bytes[15] = (uint8_t)(attack_flags >> 8);
    r.bytes[24] = b24;
    r.bytes[25] = b25;
    r.bytes[28] = b28;
    return r;
}

// Our own neutral row: a static object that cannot be hurt and never attacks.
constexpr Tk2AiDefinition kNeutral = row(0x0001, 255, 0, 0, 0, 255, 0, 0, 0, 0);

// The array is wrapped in a struct because a function cannot return a bare array. Neutral rows go
// in first so that the specific rows can overwrite them.
constexpr auto base_rows() {
    struct Rows {
        Tk2AiDefinition r[TK2_AI_BASE_ROWS];
    } t{};
    for (auto &r : t.r) r = kNeutral;
    t.r[0] = row(0x0045, 255, 700, 0, 0, 255, 0x0000, 31, 0x0F, 0);
    t.r[23] = row(0x8840, 50, 30, 10, 40, 200, 0x0001, 17, 0x03, 4);
    t.r[30] = row(0x1C40, 175, 2200, 135, 0, 170, 0x05D3, 221, 0x0E, 4);
    t.r[31] = row(0x0040, 220, 1200, 255, 0, 120, 0x0183, 136, 0x0B, 9);
    t.r[40] = row(0x0140, 220, 500, 60, 0, 250, 0x0002, 79, 0x0F, 8);
    return t;
}

// The loaded flags beside the tables separate a stored zero from a value that was never supplied.
Tk2AiDefinition g_ai_table[TK2_AI_ROWS];
uint8_t g_ai_table_loaded[TK2_AI_ROWS];
uint8_t g_creature_ai_row[TK2_CREATURE_TYPES];
uint8_t g_creature_ai_row_loaded[TK2_CREATURE_TYPES];
uint16_t g_creature_gdat_word1[TK2_CREATURE_TYPES];
uint8_t g_creature_gdat_word1_loaded[TK2_CREATURE_TYPES];
uint16_t g_creature_drop_words[TK2_CREATURE_TYPES][TK2_DROP_SLOTS];
uint8_t g_creature_drop_words_loaded[TK2_CREATURE_TYPES];
uint32_t g_drop_rng;

bool word(const Tk2GdatLoader *l, int category, int index, int sub, uint16_t *out) {
    return tk2_v1_query_gdat_entry_data_index(l, category, index, TK2_GDAT_TYPE_WORD, sub, out) !=
           0;
}

// Shared gate for the row queries: null when the type is out of range, has no mapping yet, or maps
// to a row that was neither built in nor loaded.
const Tk2AiDefinition *row_of(int type) {
    if (type < 0 || type >= TK2_CREATURE_TYPES || !g_creature_ai_row_loaded[type]) return nullptr;
    const int r = g_creature_ai_row[type];
    return r < TK2_AI_ROWS && g_ai_table_loaded[r] ? &g_ai_table[r] : nullptr;
}

}  // namespace

// Only rows 0, 23, 30, 31 and 40 are the game's values; every other base row
// is our own neutral static row. The synthetic graphics data defines every
// row its creatures use, so no test relies on a neutral row.
namespace {
constexpr auto kBase = base_rows();
}  // namespace
const Tk2AiDefinition (&tk2_v1_table_1d296c)[TK2_AI_BASE_ROWS] = kBase.r;

void tk2_v1_creature_reset_ai_table(void) {
    std::memset(g_ai_table, 0, sizeof g_ai_table);
    std::memset(g_ai_table_loaded, 0, sizeof g_ai_table_loaded);
    std::memset(g_creature_ai_row, 0, sizeof g_creature_ai_row);
    std::memset(g_creature_ai_row_loaded, 0, sizeof g_creature_ai_row_loaded);
    std::memset(g_creature_gdat_word1, 0, sizeof g_creature_gdat_word1);
    std::memset(g_creature_gdat_word1_loaded, 0, sizeof g_creature_gdat_word1_loaded);
    std::memset(g_creature_drop_words, 0, sizeof g_creature_drop_words);
    std::memset(g_creature_drop_words_loaded, 0, sizeof g_creature_drop_words_loaded);
    // The drop seed is wiped along with the tables. A load resets too, so
    // tk2_v1_creature_drop_rng_reset has to come after a load for its seed to stand.
    g_drop_rng = 0;
    for (int i = 0; i < TK2_AI_BASE_ROWS; ++i) {
        g_ai_table[i] = kBase.r[i];
        g_ai_table_loaded[i] = 1;
    }
}

int tk2_v1_creature_load_ai_table_from_gdat(const Tk2GdatLoader *l) {
    // An unready loader is refused before the reset, so the tables from an earlier load survive.
    if (!l || !l->ready) return -1;
    tk2_v1_creature_reset_ai_table();
    int mapped = 0;
    for (int t = 0; t < TK2_CREATURE_TYPES; ++t) {
        for (int i = 0; i < TK2_DROP_SLOTS; ++i) {
            uint16_t w = 0;
            // One drop word is enough to mark the type as having drops; slots without a word stay
            // 0.
            if (word(l, 15, t, TK2_DROP_FIRST_SUB + i, &w)) {
                g_creature_drop_words[t][i] = w;
                g_creature_drop_words_loaded[t] = 1;
            }
        }
        uint16_t cls = 0;
        if (word(l, 15, t, 1, &cls)) {
            g_creature_gdat_word1[t] = cls;
            g_creature_gdat_word1_loaded[t] = 1;
        }
        uint16_t b = 0;
        // A type without a row word uses row 0.
        if (!word(l, 15, t, 5, &b)) b = 0;
        // The drop words and class stored above are kept even when the row number is rejected
        // here.
        if (b > 62) continue;  // mapped to row 0 below
        uint16_t defined = 0;
        // Word 4 decides whether the data defines this row. If it is absent or zero, whatever the
        // table already holds for the row stays in force.
        if (word(l, 25, b, 4, &defined) && defined != 0) {
            // A defined row replaces the old one entirely: it starts from zero, so a missing word
            // gives a zero byte, not the built-in value. Each word supplies one byte of the row,
            // its low one.
            Tk2AiDefinition r{};
            for (int j = 0; j < 36; ++j) {
                uint16_t v = 0;
                if (word(l, 25, b, j, &v)) r.bytes[j] = (uint8_t)v;
            }
            g_ai_table[b] = r;
            g_ai_table_loaded[b] = 1;
        }
        g_creature_ai_row[t] = (uint8_t)b;
        g_creature_ai_row_loaded[t] = 1;
        ++mapped;
    }
    // Gives the types skipped above a mapping to row 0. Every type is counted once, in this loop
    // or the one before, so a completed load returns TK2_CREATURE_TYPES.
    for (int t = 0; t < TK2_CREATURE_TYPES; ++t)
        if (!g_creature_ai_row_loaded[t]) {
            g_creature_ai_row[t] = 0;
            g_creature_ai_row_loaded[t] = 1;
            ++mapped;
        }
    return mapped;
}

const Tk2AiDefinition *tk2_v1_creature_ai_spec(int type) { return row_of(type); }

int tk2_v1_creature_ai_spec_def(int type, const Tk2AiDefinition **out) {
    const Tk2AiDefinition *r = row_of(type);
    if (out) *out = r;
    return r ? 1 : 0;
}

int tk2_v1_creature_ai_spec_flags(int type, uint16_t *out) {
    const Tk2AiDefinition *r = row_of(type);
    if (out) *out = r ? gk_le16(r->bytes) : 0;
    return r ? 1 : 0;
}

// Reports the mapping itself without requiring the row to be loaded, so this can succeed for a
// type whose row queries return 0.
int tk2_v1_creature_ai_row(int type, int16_t *out) {
    if (out) *out = 0;
    if (type < 0 || type >= TK2_CREATURE_TYPES || !g_creature_ai_row_loaded[type]) return 0;
    if (out) *out = g_creature_ai_row[type];
    return g_creature_ai_row[type] < TK2_AI_ROWS ? 1 : 0;
}

int tk2_v1_creature_ai_base_hp(int type, int16_t *out) {
    const Tk2AiDefinition *r = row_of(type);
    if (out) *out = r ? (int16_t)gk_le16(r->bytes + 4) : 0;
    return r ? 1 : 0;
}

int tk2_v1_creature_ai_defense(int type, int16_t *out) {
    const Tk2AiDefinition *r = row_of(type);
    if (out) *out = r ? r->bytes[8] : 0;
    return r ? 1 : 0;
}

int tk2_v1_creature_gdat_word1(int type, uint16_t *out) {
    const bool known = type >= 0 && type < TK2_CREATURE_TYPES && g_creature_gdat_word1_loaded[type];
    if (out) *out = known ? g_creature_gdat_word1[type] : 0;
    return known ? 1 : 0;
}

// Every type 0-255 is looked up like any other query; refusing types above
// 63 would leave such creatures unable ever to attack.
int tk2_v1_creature_attacks_party(int type, int distance) {
    const Tk2AiDefinition *r = row_of(type);
    // Bit 0 of the row's flags marks a static creature, which does not attack at any distance.
    if (!r || distance < 0 || (gk_le16(r->bytes) & 1)) return 0;
    const uint16_t c = gk_le16(r->bytes + 14);
    if (distance <= 1 && (c & 1)) return 1;
    // Bits 3 to 11 are attacks that reach up to distance 6, while bit 0 works only up to distance
    // 1. With attack flags 0x0001 the answer is 1 at distance 1 and 0 at distance 2; with 0x05D3
    // it is 1 up to distance 6.
    return (c & 0x0FF8) && distance < 7 ? 1 : 0;
}

int tk2_v1_creature_resolves_spell(int type, uint16_t kinds) {
    const Tk2AiDefinition *r = row_of(type);
    // Requests without any of bits 3 to 11 are refused before the row's attack flags are
    // consulted. For flags 0x0183, kinds 0x0100 is accepted and kinds 0x0001 is not.
    if (!r || !(kinds & 0x0FF8)) return 0;
    return (kinds & gk_le16(r->bytes + 14)) ? 1 : 0;
}

int tk2_v1_creature_drop_slots_loaded(int type) {
    return type >= 0 && type < TK2_CREATURE_TYPES && g_creature_drop_words_loaded[type] ? 1 : 0;
}

// Zero can mean a bad index, an absent word or a stored zero; tk2_v1_creature_drop_slots_loaded
// tells whether the type had any word at all.
uint16_t tk2_v1_creature_drop_slot_word(int type, int index) {
    if (type < 0 || type >= TK2_CREATURE_TYPES || index < 0 || index >= TK2_DROP_SLOTS) return 0;
    return g_creature_drop_words[type][index];
}

int tk2_v1_creature_ai_index_count(void) { return TK2_AI_ROWS; }

const char *tk2_v1_creature_ai_name(int) { return nullptr; }

// States 0 to 4 step down from fully open to shut: 1 gives (4 - 1) * 25 = 75 and 4 gives 0. State
// 5 and negative states count as fully open, higher ones as shut.
int tk2_v1_creature_door_open_pct_from_state(int state) {
    if (state < 0 || state == 5) return 100;
    if (state > 5) return 0;
    return (4 - state) * 25;
}

void tk2_v1_creature_drop_rng_reset(void) { tk2_v1_drops_rng_init(&g_drop_rng); }

// Hands out the live seed, so draws made through this pointer advance the one sequence shared by
// its users.
uint32_t *tk2_v1_creature_drop_rng(void) { return &g_drop_rng; }

const char *tk2_v1_creature_source_evidence(void) {
    return "Title C creature AI table: 64 AI definition rows of 36 bytes, base rows\n"
           "replaced by graphics-data category 25 rows whose word 4 is set; each\n"
           "creature type's row (category 15 word 5), class (word 1) and eleven drop\n"
           "slot words (words 10-20); unmapped types fall back to row 0.\n";
}
