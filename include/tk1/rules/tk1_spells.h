// Title A spells: the per-champion rune entry kept between casts.
//
// Only the rune-entry record and its initialisation are built so far; the
// rune entry itself, the spell table and casting join this file.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_SPELL_CHAMPIONS = 4,
    TK1_SPELL_MAX_RUNES = 4,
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

// Empty lines and no caster. No state: nothing.
void tk1_spell_init(Tk1SpellState *state);
