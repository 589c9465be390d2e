// The combat log: the last 512 combat messages of the run in a ring, the
// newest few (at most 5) drawn over the bottom of the game frame on a
// darkened band, in the running title's font or a built-in 3x5 font.
// Drawn only over game kinds 3 and above. Main thread only.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "gameview/qol_runtime_m11.h"

enum : int32_t {
    TK1_COMBAT_LOG_CAPACITY = 512,
    TK1_COMBAT_LOG_TEXT_SIZE = 128,  // 127 characters and a zero
    TK1_COMBAT_LOG_SHOWN_MAX = 5,
};

enum : uint8_t {
    TK1_COMBAT_LOG_KIND_OTHER = 0,
    TK1_COMBAT_LOG_KIND_HIT = 1,
    TK1_COMBAT_LOG_KIND_ATTACK = 2,
    TK1_COMBAT_LOG_KIND_SPELL = 3,
};

struct Tk1CombatLogEntry {
    char text[TK1_COMBAT_LOG_TEXT_SIZE];
    uint32_t tick;
    uint8_t kind;
};

// Empties the ring.
void TK1_CombatLog_Reset(void);
// Appends one formatted entry (cut to 127 characters) and returns the
// formatted length; a null format appends nothing and returns 0.
int TK1_CombatLog_Pushf(uint32_t tick, uint8_t kind, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// "T%u: %s hits %s for %d" (kind 1; "creature" for a missing target).
int TK1_CombatLog_OnChampionHit(uint32_t tick, const char *attacker, const char *target, int32_t damage);
// "T%u: %s attacks %s" (kind 2; "creature" and "party" for missing names).
int TK1_CombatLog_OnCreatureAttack(uint32_t tick, const char *creature, const char *target);
// "T%u: %s casts %s" (kind 3; "spell" for a missing spell).
int TK1_CombatLog_OnSpellCast(uint32_t tick, const char *caster, const char *spell);

// Entries written (saturating at 512) and the entry `back` places before
// the newest (0 the newest), or null.
int32_t TK1_CombatLog_Count(void);
const Tk1CombatLogEntry *TK1_CombatLog_Recent(int32_t back);

// Draws the newest lines. A null view draws with the built-in font.
void TK1_CombatLog_Render(const M11GameView *view, uint8_t *frame, int width, int height);
void tk1_combat_log_render_facts(const M11QolViewFacts *facts, uint8_t *frame, int width, int height);

// One character of the built-in font at (x, y), clipped; returns the
// advance (4).
int tk1_minifont_draw_char(uint8_t *frame, int width, int height, int x, int y, char c, uint8_t colour);
