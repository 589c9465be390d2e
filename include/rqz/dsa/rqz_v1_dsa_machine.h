// The DSA stack machine: one verified program run against a host record.
// Interpretation reads the game through the host (and through its own
// pending writes) but only queues changes; when the last word has run, the
// apply phase hands the queues to the host in a fixed order and the
// outputs are written back. A run that fails changes nothing, except a
// wing-talent change (subcode 135), which the host makes at once.
//
// The machine state is one static scratch area (two text queues of 100
// copies of a 1,001-byte slot among others): nothing is allocated during a
// run, and runs happen on the main thread only.
#pragma once
#include <cstdint>

#include "rqz/dsa/rqz_v1_dsa_program.h"
#include "rqz/dsa/rqz_v1_dsa_state.h"

enum : int {
    RQZ_DSA_STACK = 100,
    RQZ_DSA_VARIABLES = 26,
    RQZ_DSA_LOCALS = 100,
    RQZ_DSA_GLOBALS = 100,
    RQZ_DSA_QUEUE = 100,
    RQZ_DSA_TEXT_SLOTS = 10,
    RQZ_DSA_TEXT = 1001,
};

// Host operations: each answers positive for success; 0 or negative is a
// refusal. A missing operation makes the instructions that need it end
// with status 2.
struct RqzV1DsaHostOps {
    int (*request)(void *ctx, int32_t pending, int32_t value);
    int (*switch_action)(void *ctx, int32_t target, int32_t action, int32_t value, int32_t kind);
    int (*parameter_message)(void *ctx, int32_t y, int32_t x, int32_t w, int32_t n, const int32_t *variables);
    int (*say_text)(void *ctx, int32_t a, int32_t b);
    int (*get_skin)(void *ctx, int32_t id, int32_t *byte);
    int (*set_skin)(void *ctx, int32_t id, int32_t byte);
    int (*get_wing_talents)(void *ctx, int32_t champion, int32_t *value);
    int (*set_wing_talents)(void *ctx, int32_t champion, int32_t value);
    int (*copy_teleporter)(void *ctx, int32_t first, int32_t second);
    int (*get_object_property)(void *ctx, uint16_t object, int32_t kind, int32_t *value);
    int (*set_object_property)(void *ctx, uint16_t object, int32_t kind, int32_t value);
    int (*normalize_object_property)(void *ctx, uint16_t object, int32_t kind, int32_t *value);
    int (*get_thing_type)(void *ctx, int32_t thing, int32_t *type);
    int (*fetch_object)(void *ctx, int32_t a, int32_t b, int32_t c, int32_t d, int32_t *value);
    int (*teleport_party)(void *ctx, int32_t a);
    int (*mutate_monster_group)(void *ctx, int32_t a, int32_t b, int32_t flag);
    int (*delete_object)(void *ctx, int32_t a, int32_t b);
    int (*add_object)(void *ctx, int32_t x, int32_t y, int32_t cell);
    int (*play_sound)(void *ctx, int32_t a, int32_t b, int32_t c);
    int (*cast_spell)(void *ctx, const int32_t *values14, int32_t flag);
    int (*throw_object)(void *ctx, const int32_t *values7);
    int (*move_object)(void *ctx, const int32_t *values10);
    int (*prepare_experience_plus)(void *ctx, int32_t a, int32_t b, int32_t c);
    int (*add_experience_plus)(void *ctx, int32_t a, int32_t b, int32_t c);
    int (*prepare_cause_poison)(void *ctx, int32_t p, int32_t a);
    int (*commit_cause_poison)(void *ctx, int32_t p, int32_t a);
    int (*get_level_multiplier)(void *ctx, int32_t x, int32_t *multiplier);
    int (*is_carried)(void *ctx, int32_t a, int32_t b, int32_t *result);
    int (*inspect_cells)(void *ctx, int32_t a, int32_t b, int32_t first_cell, int32_t cells, int32_t *result);
    int (*get_champion_possession)(void *ctx, int32_t champion, int32_t slot, int32_t *object);
    int (*get_monster_possession)(void *ctx, int32_t group, int32_t index, int32_t *object);
    int (*get_mastery)(void *ctx, int32_t a, int32_t b, int32_t c, int32_t *mastery);
    int (*discard_text)(void *ctx);
    int (*has_wing_character)(void *ctx, int32_t key);
    int (*get_info)(void *ctx, int32_t id, int32_t *values4);
    int (*get_excell_flags)(void *ctx, int32_t id, uint32_t *masks8);
    int (*set_excell_flags)(void *ctx, int32_t id, int32_t flags);
    int (*get_generator_delay)(void *ctx, int32_t id, int32_t *value);
    int (*set_generator_delay)(void *ctx, int32_t id, int32_t value);
    int (*commit_generator_delay)(void *ctx, int32_t id, int32_t old_value, int32_t new_value);
    int (*get_missile_info)(void *ctx, uint16_t object, int32_t *words4);
    int (*set_missile_info)(void *ctx, uint16_t object, const int32_t *words4);
    int (*commit_missile_info)(void *ctx, uint16_t object, const int32_t *words4);
    int (*get_party_info)(void *ctx, int32_t *words12);
    int (*read_text)(void *ctx, int32_t id, char *slot, int32_t capacity);
    int (*display_text)(void *ctx, const char *text, int32_t value);
    int (*get_actuator_payload)(void *ctx, int32_t actuator, uint32_t *payload, uint16_t *extra);
    int (*set_actuator_payload)(void *ctx, int32_t actuator, uint32_t payload);
    int (*copy_actuator_payload)(void *ctx, int32_t source, int32_t target, uint32_t payload);
    // Square records: type, then four words; get answers how many words it
    // filled (negative: refusal).
    int (*get_cell_info)(void *ctx, int32_t location, int32_t *record5);
    int (*resolve_cell_store)(void *ctx, int32_t location, int32_t type, const int32_t *record5);
    int (*set_cell_info)(void *ctx, int32_t location, const int32_t *record5, int32_t mask);
    // Monster info records of eight words.
    int (*get_monster_info)(void *ctx, int32_t id, int32_t *record8);
    int (*set_monster_info)(void *ctx, int32_t id, const int32_t *record8, int32_t mask);
};

struct RqzV1DsaHost {
    int32_t parameter;
    int32_t *variables;
    int32_t variable_count;
    int32_t party_location_valid, party_level, party_x, party_y, party_facing;
    int32_t second_input_present;
    int32_t value_a_present, value_a;
    int32_t random_allowed;
    uint32_t random_seed;
    int32_t value_b_present;
    uint16_t value_b;
    int32_t value_c_present, value_c;
    int32_t champions_valid, champion_count, current_champion;
    uint32_t champion_flags[4];
    uint16_t champion_keys[4];
    uint16_t champion_masks[4];
    int32_t champion_values[4];
    int32_t verdict_present, verdict;
    int32_t settings_present;
    uint8_t settings[3];
    int32_t four_values_present;
    int32_t four_values[4];
    int32_t four_values_changed;
    int32_t four_bits_present;
    uint8_t four_bits[4];
    int32_t request_present, request_pending, request_value;
    int32_t *globals;
    int32_t global_count;
    // Whether a pending monster write reads back bit 0, and bits 1-3, of its word 6.
    int32_t monster_info_permission[2];
    // The last wing-talent change made by subcode 135.
    uint16_t wing_change_count, wing_change_selector;
    int32_t wing_change_old, wing_change_new;
    RqzV1DsaHostOps ops;
    void *ctx;
};

struct RqzV1DsaExecutionRecord {
    int32_t next_field;
    int32_t result;
    int32_t transferred;
    uint16_t program_counter;
    uint16_t stack_depth;
    RqzV1DsaTransferSummary transfer;
    int32_t transfer_state, transfer_column, transfer_subcode;
    uint16_t applied[33];  // entries applied, by queue in apply order
    int32_t last[33][4];   // the first four arguments of each queue's last entry applied
    int32_t request_pending, request_value;
    uint16_t wing_change_count, wing_change_selector;
    int32_t wing_change_old, wing_change_new;
};

// 0 success (applied and written back); -1 a null argument, a bad host
// record or an error during interpretation; 1 no such program or an empty
// one; -2 a refused operand; 2 a missing operation, a host refusal, a full
// queue or an instruction this machine does not run.
int rqz_v1_rqzwin_dsa_execute_authenticated_stack_action(const RqzV1DsaState *state, int dsa_index, int dsa_state,
                                                         int ordinal, RqzV1DsaHost *host,
                                                         RqzV1DsaExecutionRecord *record);

// 1 when the instruction loop runs the subcode here (90, 98 and 99 it
// handles itself).
int rqz_v1_rqzwin_dsa_subcode_is_run(int subcode);

// One location operand of a teleporter copy (opcodes 4 and 14) by its
// mode: 0 variable A and 1 variable B (0 when absent), 2 an immediate at
// the program counter (two words, low first, when `wide`), 3 popped from
// the value stack. 1 read; 0 a missing word or an empty stack.
int rqz_v1_rqzwin_dsa_decode_target_operand(const RqzV1DsaImportedAction *program, int *program_counter, int mode,
                                            int wide, const int32_t *variables, int variable_count,
                                            int32_t *value_stack, int *stack_depth, int32_t *out);

// The expansion of subcode 90 over the machine's stack, locals and
// variables: 0 with the mapped subcode and the variable count it runs
// with (the variables reloaded from A on); 2 an extended code with no
// mapping; -1 counts or lengths that do not fit, or a full stack.
int rqz_v1_rqzwin_dsa_expand_indirect(int32_t *value_stack, int *depth, int32_t *locals, uint8_t *local_states,
                                      int32_t *variables, int variable_count, int *subcode, int *count);

// What a filter or a saved timer runs a program with: the action's
// identity, the host fields and operations (its variables and globals
// pointers are set for each run), the globals, and what the runs left.
struct RqzV1DsaStackRunner {
    const RqzV1DsaState *dsa;
    int32_t dsa_index, state, ordinal;
    RqzV1DsaHost host;
    int32_t globals[RQZ_DSA_GLOBALS];
    int32_t global_count;
    RqzV1DsaExecutionRecord record;
    RqzV1DsaTransferSummary transfer;
    int32_t run_count, transfer_count;
    uint16_t actuator;  // the DSA sensor the runs are for; 0xFFFF none
};

// Runs `program`, which must be the runner's (index, state, ordinal)
// program and pass verification: a transfer program moves the runner's
// state, a stack program runs and its outputs, variables and globals go
// back. 1 on success; 0 on any failure, with the runner and the variables
// unchanged.
int rqz_v1_rqzwin_dsa_run_authenticated_filter_stack_action(const RqzV1DsaImportedAction *program,
                                                            int32_t *variables, int variable_count,
                                                            int second_input, RqzV1DsaStackRunner *runner);

// A program of exactly a load and a store, run without the machine: 0 with
// the value, both next fields, the length and the variable; 1 absent,
// short or not starting with a load; 2 no store second or words after it;
// -2 a refused kind or variable; -1 a missing extension word.
struct RqzV1DsaLoadStoreResult {
    int32_t value;
    int32_t load_next, store_next;
    int32_t length;
    int32_t variable;
};
int rqz_v1_rqzwin_dsa_execute_load_action(const RqzV1DsaImportedAction *program, int32_t parameter,
                                          int32_t *variables, int variable_count, RqzV1DsaLoadStoreResult *out);
int rqz_v1_rqzwin_dsa_execute_authenticated_load_store_action(const RqzV1DsaState *state, int dsa_index,
                                                              int dsa_state, int ordinal, int32_t parameter,
                                                              int32_t *variables, int variable_count,
                                                              RqzV1DsaLoadStoreResult *out);
