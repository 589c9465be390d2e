// Title C's session record: the party, position, clock, global variables,
// spell effects, session timers and minions of a running game, as the
// runtime keeps it and as the program's own session payload carries it
// (1,733 bytes serialised).
#pragma once
#include <cstdint>

#include "tk2/runtime/party/tk2_v1_party.h"

inline constexpr int TK2_SESSION_CHAMPION_BLOCK = 261;
inline constexpr int TK2_SESSION_TIMERS = 32;
inline constexpr int TK2_SESSION_MINIONS = 16;
inline constexpr int TK2_SESSION_SERIALISED_SIZE = 1733;

struct Tk2SessionTimer {
    uint16_t words[5];
};

struct Tk2SessionMinion {
    uint32_t words[2];
};

struct Tk2SessionRecord {
    uint32_t word_a, word_b;
    uint8_t champion_count;  // at most 4
    uint8_t leader;          // at most 3, below the count
    uint16_t party_x, party_y;  // below 64
    uint8_t facing;
    uint8_t current_map;
    uint8_t mode;
    uint16_t clock;    // below 1440
    uint32_t counter;  // at most 4,000,000,000
    uint16_t word24;
    uint8_t byte26, byte27;
    // Name at 0-7, title at 8-23; a present champion's block starts with a
    // non-zero byte.
    uint8_t champion_blocks[4][TK2_SESSION_CHAMPION_BLOCK];
    uint8_t global_flags[8];
    uint8_t global_bytes[64];
    uint16_t global_words[64];
    uint32_t spell_effect_long;
    uint16_t spell_effect_word;
    uint8_t timer_count;  // at most 32
    Tk2SessionTimer timers[TK2_SESSION_TIMERS];
    uint32_t word1600;
    Tk2SessionMinion minions[TK2_SESSION_MINIONS];
    uint8_t minion_count;  // at most 16
    // Not serialised.
    Tk2Champion champions[4];
    int32_t champion_refresh;
    uint8_t reserved[64];
};
