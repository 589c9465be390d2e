// DSA programs as the runtime holds them: 16-bit instruction words (opcode
// in bits 0-5, per-opcode fields in the other ten, extension words after
// it), the subcode classes, the word-by-word verifier every program must
// pass before it runs, and the resolution of jump and gosub chains.
//
// Nothing here changes the dungeon-script state.
#pragma once
#include <cstdint>

#include "rqz/dsa/rqz_v1_dsa_state.h"

struct RqzV1DsaProgramSummary {
    int32_t verified;
    int32_t transfer_program;
    int32_t stack_program;
    int32_t uses_host;
    int32_t conditional;
    int32_t arithmetic;
    int32_t comparison;
    int32_t locals_or_globals;
    int32_t switch_actions;
    int32_t messages;
    int32_t texts;
    int32_t sounds;
    int32_t records;
    int32_t object_properties;
    int32_t party_and_creatures;
    int32_t dungeon_mutation;
    uint16_t instruction_count;
    uint16_t word_count;
    uint8_t failing_opcode;  // 255 none
    uint16_t failing_subcode;
};

struct RqzV1DsaTransferStep {
    int32_t source_state;
    int32_t source_column;
    int32_t target_state;  // source state plus the state delta
    int32_t next_state;
    int32_t next_column;
    uint16_t count_a;  // jump: the word count; gosub: 1
    uint16_t count_b;  // jump: 0; gosub: the word count
};

struct RqzV1DsaTransferSummary {
    int32_t start_state;
    int32_t start_column;
    int32_t start_depth;
    int32_t resolved_state;  // -1 none
    uint16_t steps;
    uint16_t returns;
    uint16_t gosubs;
    uint16_t pops;
    uint16_t words_followed;
    uint8_t deepest_depth;
    uint8_t zero;
    int32_t valid;
};

// 0 passed; 1 bad arguments or no such program with words; -1 cut short (or
// a null summary); -2 an operand field out of range; 2 a refused opcode or
// subcode, or a jump or gosub that is not alone.
int rqz_v1_rqzwin_dsa_verify_authenticated_core_program(const RqzV1DsaState *state, int dsa_index, int dsa_state,
                                                        int ordinal, RqzV1DsaProgramSummary *summary);
// The same for one program held anywhere (the cell is the program's own).
int rqz_v1_dsa_verify_program(const RqzV1DsaImportedAction *program, RqzV1DsaProgramSummary *summary);

int rqz_v1_rqzwin_dsa_core_subcode_supported(int subcode, int *needs_host);
int rqz_v1_rqzwin_dsa_subcode_is_arithmetic(int subcode);
int rqz_v1_rqzwin_dsa_subcode_is_conditional(int subcode);
int rqz_v1_rqzwin_dsa_subcode_is_comparison(int subcode);
int rqz_v1_rqzwin_dsa_subcode_is_dungeon_mutation(int subcode);

// 0 decoded; 1 bad arguments; 2 empty table or no program at the cell; 3
// the first word is not the expected opcode; -1 no words, a missing
// extension word or words beyond the instruction.
int rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(const RqzV1DsaState *state, int dsa_index, int dsa_state,
                                                          int column, RqzV1DsaTransferStep *step);
int rqz_v1_rqzwin_dsa_resolve_authenticated_gosub_dispatch(const RqzV1DsaState *state, int dsa_index, int dsa_state,
                                                           int column, RqzV1DsaTransferStep *step);
// The chain of jumps and gosubs from a cell. 0 resolved; 1 bad arguments;
// -2 start depth above 63 or a gosub deeper than 62; -3 a 257th program on
// the chain; -1 a program without words or a broken jump or gosub; 2 a
// program that is neither.
int rqz_v1_rqzwin_dsa_execute_authenticated_transfer_subset(const RqzV1DsaState *state, int dsa_index,
                                                            int dsa_state, int column, int start_depth,
                                                            RqzV1DsaTransferSummary *summary);

// The signed value of `width` bits of `word` from bit `low`.
inline int32_t rqz_v1_dsa_field_signed(uint16_t word, int low, int width) {
    const uint32_t raw = ((uint32_t)word >> low) & ((1u << width) - 1);
    return (raw & (1u << (width - 1))) ? (int32_t)raw - (int32_t)(1u << width) : (int32_t)raw;
}
inline uint32_t rqz_v1_dsa_field(uint16_t word, int low, int width) {
    return ((uint32_t)word >> low) & ((1u << width) - 1);
}
