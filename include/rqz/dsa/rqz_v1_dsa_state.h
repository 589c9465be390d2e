// Title B's dungeon-script state: the DSA programs imported from an rqzwin
// save's extended DSA section, a table of the header words each DSA
// carried, and a small script machine of its own (script slots, 256 flags,
// an event record) that no game code drives.
//
// Embedded in RqzV1Runtime (member `dsa`). The program array and the script
// block are owned; rqz_v1_vorrag_cleanup frees them. Programs are never
// trusted as imported: callers verify each one (rqz_v1_dsa_program.h)
// before running it.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    RQZ_DSA_INDEXES = 256,
    RQZ_DSA_SCRIPTS = 256,
    RQZ_DSA_FLAGS = 256,
    RQZ_DSA_PROGRAMS_MAX = 4096,
    RQZ_DSA_WORDS_MAX = 32768,
    RQZ_DSA_RECORD_SIZE = 108,
};

struct RqzV1DsaImportedAction {
    uint32_t dsa_index;  // 0-255
    int32_t state;
    int32_t column;
    uint16_t *words;  // owned; null for a program of no words
    int32_t word_count;
};

struct RqzV1DsaScriptSlot {
    const uint16_t *words;  // a view into the state's script block
    int32_t word_count;
    int32_t position;
    int32_t running;
    int32_t wait;
};

struct RqzV1DsaEventRecord {
    int32_t count;
    int32_t kind[2];  // 1 and 14
    int32_t value;
    int32_t position;
};

struct RqzV1DsaHeader {
    uint32_t present;
    uint32_t fixed_state;
    uint32_t state_mode;  // 0-2
    uint32_t third_word;
    uint32_t declared_states;
};

struct RqzV1DsaState {
    RqzV1DsaScriptSlot scripts[RQZ_DSA_SCRIPTS];
    int32_t script_count;
    int32_t flags[RQZ_DSA_FLAGS];
    RqzV1DsaEventRecord event;
    uint16_t *script_block;  // owned while `script_block_loaded`
    int32_t script_block_words;
    uint32_t script_block_loaded;
    RqzV1DsaHeader dsas[RQZ_DSA_INDEXES];
    RqzV1DsaImportedAction *programs;  // owned
    int32_t program_count;
};

void rqz_v1_vorrag_init(RqzV1DsaState *state);
void rqz_v1_vorrag_cleanup(RqzV1DsaState *state);
void rqz_v1_dsa_free_imported_actions(RqzV1DsaState *state);

// Imports the programs of an rqzwin save's extended DSA section, all or
// nothing: `bytes` is the whole save file. The number of programs (0 for a
// save whose section is absent or empty, which also clears the earlier
// programs and table), or -1 with the state unchanged.
int rqz_v1_vorrag_import_extended_save_dsas(RqzV1DsaState *state, const uint8_t *bytes, size_t length);

// The ordinal-th program with that index and state, or the first with that
// index, state and column; null for none, an index above 255 or a negative
// ordinal. Table order decides.
const RqzV1DsaImportedAction *rqz_v1_vorrag_find_imported_action(const RqzV1DsaState *state, int dsa_index,
                                                                 int dsa_state, int ordinal);
const RqzV1DsaImportedAction *rqz_v1_vorrag_find_imported_action_column(const RqzV1DsaState *state, int dsa_index,
                                                                        int dsa_state, int column);
// The ordinal of `action` among the programs sharing its index and state,
// or -1 when it is not one of the state's programs.
int rqz_v1_vorrag_imported_action_ordinal(const RqzV1DsaState *state, const RqzV1DsaImportedAction *action);
// For a present DSA of state mode 0 whose declared state count exceeds
// s = packed >> 12: the first program at (index, s, column), with s and its
// ordinal reported; null otherwise.
const RqzV1DsaImportedAction *rqz_v1_vorrag_resolve_imported_master_filter_action(const RqzV1DsaState *state,
                                                                                  int dsa_index, uint32_t packed,
                                                                                  int column, int *state_out,
                                                                                  int *ordinal_out);

// The script machine. Load: the script count, or -1 with the state
// unchanged. Trigger: 0, or -1 for no such script. Step: 1 while the slot
// keeps running, else 0. Tick: how many slots still run.
int rqz_v1_vorrag_load_scripts(RqzV1DsaState *state, const uint8_t *bytes, size_t byte_length);
int rqz_v1_vorrag_trigger(RqzV1DsaState *state, int script);
int rqz_v1_dsa_execute_step(RqzV1DsaScriptSlot *slot, RqzV1DsaState *state);
int rqz_v1_vorrag_tick(RqzV1DsaState *state);

const char *rqz_v1_vorrag_source_evidence();
