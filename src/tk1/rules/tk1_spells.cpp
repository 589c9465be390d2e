#include "tk1_spells.h"

#include <cstring>

void tk1_spell_init(Tk1SpellState *state) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    state->caster = -1;
}
