// A verified rqzwin save staged into a copy of title B's runtime: game
// block 2, the champions (with skill levels from their experience), the
// body's summaries, the creature groups the save named, the timeline
// rebuilt from the save's queue together with the rqzwin timer pool, the
// DSA tracing set, the extended prefix's metadata and the save's
// provenance. Every step checks before it writes; the caller stages into
// a copy and lets the copy replace the live runtime only when all of it
// succeeded (rqz_v1_runtime_commit_rqzwin_staging), else drops the copy
// (rqz_v1_runtime_discard_rqzwin_staging).
//
// Results: 0 success, -1 refused, unless a function says otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"

// The whole body in order (checks, ownership, game block 2, champions,
// summaries, item16 groups, timeline). The party's pose must lie on its map
// of `dungeon` (the runtime's own when null), and a queue may name each
// timer once: a timer named twice would give two live events for one
// record.
int rqz_v1_runtime_stage_rqzwin_resume_report(RqzV1Runtime *runtime, const RqzV1RqzwinBody *body);
int rqz_v1_runtime_stage_rqzwin_resume_report_on(RqzV1Runtime *runtime, const RqzV1RqzwinBody *body,
                                                 const RqzV1Dungeon *dungeon);
int rqz_v1_runtime_apply_rqzwin_gameblock2_summary(RqzV1Runtime *runtime, const RqzV1RqzwinBody *body);
int rqz_v1_runtime_apply_rqzwin_champion_summaries(RqzV1Runtime *runtime, const RqzV1RqzwinBody *body);
int rqz_v1_runtime_apply_rqzwin_body_runtime_summaries(RqzV1Runtime *runtime, const RqzV1RqzwinBody *body);
// The number of item16 groups made, or -1.
int rqz_v1_runtime_materialize_rqzwin_item16_summaries(RqzV1Runtime *runtime);
// The number of timers queued, or -1. The rqzwin timer pool takes the
// queued timers in queue order, each linked to its timeline slot.
int rqz_v1_runtime_materialize_rqzwin_timer_queue(RqzV1Runtime *runtime);
// Puts an event into the first free slot without merging it with queued
// events; the slot, or -1 (full queue, a first-free index beyond the
// capacity).
int rqz_v1_runtime_append_unmerged_map_timer_to_queue(Tk1V1EventQueue *queue, const Tk1V1Event *event);
// Finds each unclaimed item16 group's square; with `schedule`, also gives a
// found group its movement event when the timeline has none for that
// square. The number of groups claimed in this call.
int rqz_v1_runtime_claim_rqzwin_item16_ai_ownership_internal(RqzV1Runtime *runtime, int schedule);
int rqz_v1_runtime_claim_rqzwin_item16_ai_ownership(RqzV1Runtime *runtime);
int rqz_v1_runtime_stage_rqzwin_dsa_tracing(RqzV1Runtime *runtime);
// The save's DSA programs into the runtime's dungeon-script state, all or
// nothing: their number, or -1 with the state as it was.
int rqz_v1_runtime_stage_rqzwin_dsa_programs(RqzV1Runtime *runtime, const uint8_t *bytes, size_t size);
// The prefix's text (copied), metadata and DSA programs.
int rqz_v1_runtime_stage_rqzwin_extended_state(RqzV1Runtime *runtime, const uint8_t *bytes, size_t size,
                                               const RqzV1RqzwinExtendedFeatures *features,
                                               const RqzV1RqzwinExtendedTail *tail);
// The provenance of a save file: its size, hashes, the body's offset and
// key kind, and the path (cut at 255 characters).
int rqz_v1_runtime_stage_rqzwin_provenance(RqzV1Runtime *runtime, const char *path, const uint8_t *bytes,
                                           size_t size, size_t body_offset, const RqzV1RqzwinBody *body);
void rqz_v1_runtime_reset_rqzwin_extended_metadata(RqzV1Runtime *runtime);
void rqz_v1_runtime_cleanup_rqzwin_extended_state(RqzV1Runtime *runtime);
// Game block 2, champions and summaries straight from a body whose
// remainder is a pool (a save without extended prefix).
int rqz_v1_runtime_apply_rqzwin_resume_report(RqzV1Runtime *runtime, const RqzV1RqzwinBody *body);
int rqz_v1_runtime_get_rqzwin_save_provenance(const RqzV1Runtime *runtime, RqzV1RqzwinProvenance *out);
// The champions as a body record's summaries for the writer: the number
// exported (0-4), or -1 without an installed party.
int rqz_v1_runtime_export_rqzwin_champion_summaries(const RqzV1Runtime *runtime, RqzV1RqzwinBody *out);

// The party a body names: -1 unless fewer than five champions, a leader
// holding an object is one of them, and every champion below the count has
// a summary and no slot holding 0xFFFE.
int rqz_v1_runtime_validate_rqzwin_inventory_ownership(const RqzV1RqzwinBody *body);
// 1 when a node of `size` words at `offset` is well formed in a pool of
// 64-word pages; else 0.
int rqz_v1_runtime_expool_node_is_valid(const uint32_t *pool, uint32_t pool_words, uint32_t offset,
                                        uint32_t size);
// The skill level from a champion's experience (j 0-15): level 1 below 500,
// then one more for each doubling from 1,000, at most 16.
int rqz_v1_rqzwin_skill_level(const uint32_t *experience, const int16_t *temporary, int skill);

// Staging copies: `copy` starts as a byte copy of `live`. Commit frees
// what the copy replaced and makes it the live runtime; discard frees only
// what the copy allocated for itself.
void rqz_v1_runtime_commit_rqzwin_staging(RqzV1Runtime *live, const RqzV1Runtime *copy);
void rqz_v1_runtime_discard_rqzwin_staging(RqzV1Runtime *copy, const RqzV1Runtime *live);
