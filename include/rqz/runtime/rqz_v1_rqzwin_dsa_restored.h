// Restored dungeon-script work from an rqzwin save, run under full checking
// against the live title B game: finding the one local save that belongs to
// the running dungeon, binding it to the runtime at one tick (the handoff),
// running one of its due saved timers with a rollback when anything fails,
// and checking later that the run's receipt still describes the game.
//
// A handoff holds only at the tick it was made at.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"

// The runtime's script chain: the timer pool, the live timeline and the
// last saved-timer run agree.
struct RqzV1DsaChainReceipt {
    uint32_t ok[4];
    uint32_t last_present;
    uint16_t live_events, zero;
    uint32_t action_count;
    uint8_t dsa_index, pad[3];
    int32_t state, column;
    int32_t action_index;
    uint16_t queue_index, pool_index;
};
int rqz_v1_runtime_rqzwin_dsa_runtime_chain_receipt(const RqzV1Runtime *runtime, RqzV1DsaChainReceipt *out);

// One local save the caller found.
struct RqzV1SaveCorpusCandidate {
    int32_t kind;  // 1 or 2
    const char *path;
    const uint8_t *bytes;
    size_t length;
    uint32_t hash;  // FNV-1a of the bytes, 0 read as 1
    char save_md5[33];
    char dungeon_md5[33];  // must be the running dungeon's
};
struct RqzV1SaveCorpusDiscovery {
    uint32_t ok;
    uint32_t ambiguous;
    uint32_t file_hash;
    uint32_t candidates, admitted;
    int32_t admitted_index;  // -1 none
};
// What the runtime admits of a save's bytes: an extended tail inside the
// file, and the DSA section within it when the save has programs.
struct RqzV1DsaRuntimeAdmission {
    uint32_t ok;
    uint32_t length;
    uint32_t section_offset, section_length, section_count;
    uint32_t extended_offset, extended_length, extended_hash;
    char dungeon_md5[33];  // the running dungeon's
    uint32_t hash;
};
// 1 when the runtime's dungeon has its MD5 text, the file hash is the
// bytes' own and the extended tail reads; 0 otherwise.
int rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(const RqzV1Runtime *runtime, const uint8_t *bytes,
                                                         size_t length, uint32_t file_hash,
                                                         RqzV1DsaRuntimeAdmission *out);
int rqz_v1_rqzwin_save_corpus_candidate_admission_pc34(const RqzV1Runtime *runtime, const RqzV1SaveCorpusCandidate *c);
// 1 only when exactly one candidate is admitted.
int rqz_v1_rqzwin_save_corpus_discover_local_pc34(const RqzV1Runtime *runtime, const RqzV1SaveCorpusCandidate *candidates,
                                             int count, RqzV1SaveCorpusDiscovery *out);

struct RqzV1DsaHandoff {
    uint32_t made;
    uint32_t file_hash;
    uint32_t section_hash;
    uint32_t admission_hash;  // the runtime admission's combined hash of the save
    uint32_t tick;
    uint16_t live_events;
    uint32_t action_count;
    char dungeon_md5[33];
    uint32_t hash;
};
int rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(const RqzV1Runtime *runtime, const RqzV1SaveCorpusCandidate *admitted,
                                           RqzV1DsaHandoff *out);
int rqz_v1_rqzwin_dsa_handoff_current(const RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                      RqzV1DsaChainReceipt *chain);

// The pool timer at the queue position, due at this very tick and on the
// location's square, prepared for its run.
int rqz_v1_rqzwin_dsa_prepare_saved_timer(RqzV1Runtime *runtime, const RqzV1DsaLocation *location, int queue_index,
                                          RqzV1RqzwinTimer *timer, const RqzV1DsaImportedAction **action,
                                          int *action_index, int *parameter_count, uint32_t *parameter_hash);

// The word mix that ties a restored run to its owner: the handoff, the
// timer, its square and actuator, the action and its program, and the
// parameters of a parameter-message timer. 0 for missing inputs.
uint32_t rqz_v1_rqzwin_dsa_timer_owner_hash(const RqzV1DsaHandoff *handoff, const RqzV1RqzwinTimer *timer,
                                           const RqzV1DsaLocation *location, int queue_index,
                                           const RqzV1DsaImportedAction *action, int action_index,
                                           int parameter_count, uint32_t parameter_hash);

struct RqzV1DsaRestoredTimerReceipt {
    uint32_t valid;
    uint8_t type, byte9, byte8;
    uint16_t actuator;
    uint32_t handoff_hash;
    uint32_t tick;
    int32_t queue_index, pool_index, action_index;
    uint32_t program_hash;
    uint32_t section_before, section_after, dungeon_before, dungeon_after;
    int32_t parameter_count;
    uint32_t parameter_hash;
    uint32_t owner_hash;
    uint32_t hash;
};
// Runs the timer; a failed run or a failed check rolls the runtime and
// the dungeon bytes back (1 run and checked, 0 rolled back).
int rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                             const RqzV1DsaLocation *location, int queue_index,
                                             RqzV1DsaRestoredTimerReceipt *out);
int rqz_v1_rqzwin_dsa_restored_timer_receipt_current_pc34(const RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                                     const RqzV1DsaRestoredTimerReceipt *receipt);
// The saved timer at the queue position taken out of the live timeline
// and its pool, as the tick's dispatch takes a timer it has run: a
// restored run stands for the tick's own, which must not run the timer a
// second time. 1, or 0 (nothing changed) when no timeline event holds the
// position.
int rqz_v1_rqzwin_dsa_retire_restored_timer(RqzV1Runtime *runtime, int queue_index);

// The handoff without the chain check: its tick, its dungeon, the level
// map, and the imported action and live event counts it recorded.
int rqz_v1_rqzwin_dsa_handoff_foundation_current(const RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff);

struct RqzV1DsaRestoredFilterReceipt {
    uint32_t valid;
    int32_t kind;  // 1 movement, 2 attack
    int32_t level, local_index, dsa_index, state, ordinal;
    uint32_t location_code;
    uint32_t handoff_hash;
    uint32_t program_hash;
    uint32_t input_hash, output_hash;  // byte hashes of the words handed in and written back
    int32_t answer;
    uint32_t hash;
};
// Copies the runtime snapshot back over the runtime and, when given, the
// dungeon bytes (of the dungeon's own length) back over the live dungeon.
int rqz_v1_rqzwin_dsa_restore_filter_transaction(RqzV1Runtime *runtime, const RqzV1Runtime *snapshot,
                                                 const uint8_t *dungeon_bytes, size_t length);
// Binds a movement filter of the save to the live game under a current
// handoff: the binding's level and slot must match the level map and the
// action's program must verify. The receipt names the binding.
int rqz_v1_rqzwin_dsa_bind_restored_movement_filter_pc34(RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                                         const RqzV1DsaFilterBinding *binding, int state, int ordinal,
                                                         uint32_t location_code, int level,
                                                         RqzV1MovementFilterBinding *filter,
                                                         RqzV1DsaFilterAdapter *adapter,
                                                         RqzV1DsaRestoredFilterReceipt *out);
int rqz_v1_rqzwin_dsa_bind_restored_attack_filter_pc34(RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                                       const RqzV1DsaFilterBinding *binding, int state, int ordinal,
                                                       uint32_t location_code, int level,
                                                       RqzV1AttackFilterBinding *filter,
                                                       RqzV1DsaFilterAdapter *adapter,
                                                       RqzV1DsaRestoredFilterReceipt *out);
// A movement filter of the save bound and run once against the live game;
// a run that fails, or leaves the handoff behind, is rolled back. On
// success the pair the filter wrote back replaces `result_pair`.
int rqz_v1_rqzwin_dsa_execute_restored_movement_filter_pc34(RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                                       const RqzV1DsaFilterBinding *binding, int state, int ordinal,
                                                       int level, const int32_t movement[4], int32_t *result_pair,
                                                       RqzV1DsaRestoredFilterReceipt *out);
int rqz_v1_rqzwin_dsa_restored_movement_receipt_current_pc34(const RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                                      const RqzV1DsaRestoredFilterReceipt *receipt);
// An attack filter of the save run once over a copy of `attack`; on
// success the filtered record is written to `filtered`, otherwise the run
// is rolled back and `filtered` is left alone.
int rqz_v1_rqzwin_dsa_execute_restored_attack_filter_pc34(RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                                          const RqzV1DsaFilterBinding *binding, int state, int ordinal,
                                                          int level, const RqzV1AttackParameters *attack,
                                                          RqzV1AttackParameters *filtered,
                                                          RqzV1DsaRestoredFilterReceipt *out);
int rqz_v1_rqzwin_dsa_restored_attack_receipt_current_pc34(const RqzV1Runtime *runtime, const RqzV1DsaHandoff *handoff,
                                                           const RqzV1DsaRestoredFilterReceipt *receipt);
