// Title A's live action effects: the short-lived list of what the party's
// last actions, hits and spells show in the action and spell areas of the
// HUD. The game view embeds one table; a zeroed table is empty.
//
// Only the record is built so far; adding, advancing and presenting
// effects join this file.
#pragma once
#include <cstdint>

enum : int32_t { TK1_LIVE_ACTION_EFFECT_SLOTS = 16 };

struct Tk1V1LiveActionEffect {
    int32_t kind;      // 1 damage, 2 and 3 other HUD messages, 4 action menu, 5 spell
    int32_t champion;  // slot 0-3
    int32_t value1;    // the action index for kind 4
    int32_t value2;    // the damage for kind 1, the spell's power for kind 5
    int32_t value3;    // the spell kind 1-4 for kind 5
    int32_t extra1;
    int32_t extra2;    // must be non-zero for kind 3
    int32_t lifetime;  // held in the low byte, 0-255
    uint32_t tick;     // the game tick the effect belongs to
    uint32_t sequence;
};

struct Tk1V1LiveActionEffects {
    Tk1V1LiveActionEffect effects[TK1_LIVE_ACTION_EFFECT_SLOTS];
    int32_t count;  // 0-16
    uint32_t sequence_counter;
    uint32_t last_tick;
};
