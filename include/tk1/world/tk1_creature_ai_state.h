// The 76-byte creature AI record: one per active creature group of the
// party's map (the world keeps 128 of them). The record is a row of 32-bit
// words whose meaning depends on the rule that reads it; the words below are
// the ones every rule agrees on. The words are kept as an array so the saved
// form can copy them as they stand.
#pragma once
#include <cstdint>

enum : int {
    TK1_CREATURE_AI_WORD_COUNT = 18,
    TK1_CREATURE_AI_RECORD_SIZE = 76,
};

// Word indices used by the group rules of title A.
enum : int {
    TK1_AI_WORD_BEHAVIOUR = 0,
    TK1_AI_WORD_CREATURE_TYPE = 1,
    TK1_AI_WORD_MAP = 2,
    TK1_AI_WORD_X = 3,
    TK1_AI_WORD_Y = 4,
    TK1_AI_WORD_CELLS = 5,        // two bits per creature; 255 one creature centred
    TK1_AI_WORD_DIRECTIONS = 6,   // two bits per creature
    TK1_AI_WORD_GROUP_INDEX = 17, // record index of the group, -1 for a free slot
};

struct Tk1CreatureAiState {
    int32_t words[TK1_CREATURE_AI_WORD_COUNT];
    uint8_t bytes[4];  // the four creature aspect bytes (bit 7 attacking)
};
static_assert(sizeof(Tk1CreatureAiState) == TK1_CREATURE_AI_RECORD_SIZE);
