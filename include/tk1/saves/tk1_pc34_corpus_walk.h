// A folder of title A's original PC 3.4 saves checked as a whole: every
// save the title itself wrote is parsed, loaded into a world, adopted as a
// running game, resumed and advanced by one tick, round-tripped through the
// program's own PC export and compared part by part, and the folder gets one
// receipt (a row per classified file, an item per original save without the
// export manifest, counters and two hashes). The launcher's batch import
// reads it to choose the saves it copies.
//
// Per-file failures are counted in the receipt, not returned. Nothing is
// kept between calls; the receipt is large (about 60 KiB): allocate it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/saves/tk1_original_save_classify.h"

enum : int {
    TK1_PC34_CORPUS_VERDICT_SIZE = 96,
    TK1_PC34_CORPUS_SLOTS = TK1_ORIGINAL_SAVE_CORPUS_CAPACITY,  // 32
    TK1_PC34_C13_CHAIN_STAGES = 15,
};

// One classified file of the folder, in the classification's order.
struct Tk1Pc34CorpusRow {
    uint64_t size;
    uint32_t prefix_fingerprint;
    int32_t kind;
    int32_t readiness;
    uint16_t format_byte;
    uint16_t word374, word376;
    uint32_t game_id;
    int32_t pc34_header;
    int32_t part_envelope_proven;
    uint32_t after_parts_offset;  // just after the fifth part, 0 unless all five verified
    uint32_t bytes_after_parts;
    int32_t no_manifest;
    int32_t status;  // 0, or -2 for a file that is not an original save
    char verdict[TK1_PC34_CORPUS_VERDICT_SIZE];
    char path[TK1_ORIGINAL_SAVE_PATH_SIZE];
};

// One original save without the export manifest.
struct Tk1Pc34CorpusItem {
    char path[TK1_ORIGINAL_SAVE_PATH_SIZE];
    uint64_t size;
    uint32_t fnv1a;
    uint32_t classification_hash;
    // Filled by the provenanced walk.
    int32_t provenance_present, provenance_valid;
    char source_url[TK1_ORIGINAL_SAVE_PATH_SIZE];
    // The parse into a hand-off record.
    int32_t parse_code, parse_status;
    uint32_t parts_read;
    // The round trip with its comparison receipt.
    int32_t roundtrip_code, identity;
    uint32_t export_size, export_fnv1a;
    int32_t header_present, header_values_equal, part_sizes_equal;
    int32_t events_present, events_equal, timeline_present, timeline_equal;
    int32_t tail_checked, tail_bytes_equal;
    int32_t passed;
    // The runtime stage: the save loaded into a world of its own (its load
    // code), judged by its special-event, tail and party receipts, adopted
    // as a running game, resumed from its bytes and advanced by one tick.
    // A stage not reached keeps its flags at 0.
    int32_t runtime_attempted, load_code, runtime_verdict;
    int32_t special_events_ok, tail_ok, party_ok;
    uint32_t loaded_timeline_count, loaded_queue_count;
    int32_t adoption_attempted, adopt_code, adopted;
    int32_t resume_attempted, resume_code, resumed_queue_matches;
    uint32_t resumed_tick;
    int32_t advanced, advanced_queue_matches;
    uint32_t advanced_tick, advanced_timeline_count;
    // The resumed world's visible runtime epoch fingerprint, and the
    // advanced copy's timeline and epoch fingerprints.
    uint32_t resumed_epoch_fingerprint;
    uint32_t advanced_timeline_fingerprint, advanced_epoch_fingerprint;
    // Whether the loaded and the adopted world hold the record's party
    // count, leader, group count and tick, with the global map fingerprint
    // the same when taken again; and how many altar-rebirth (kind 20)
    // events each world's timeline holds.
    int32_t record_counts_ok[2];
    uint32_t kind20_events[2];
    // Whether the loaded and the adopted world keep the events and timeline
    // the load published.
    int32_t events_timeline_ok[2];
    // The active groups of the loaded and the adopted world: their runtime
    // fingerprint, and the link receipt (held, groups, hash).
    uint32_t active_group_fingerprint[2];
    int32_t active_group_link_ok[2];
    uint32_t active_group_link_count[2], active_group_link_hash[2];
    // The group reactions of the loaded and the adopted world (receipt
    // held, count, hash).
    int32_t group_reaction_ok[2];
    uint32_t group_reaction_count[2], group_reaction_hash[2];
    // The door and square events of the loaded and the adopted world
    // (receipt held, count, hash).
    int32_t door_square_ok[2];
    uint32_t door_square_count[2], door_square_hash[2];
    // The launcher sensors of the loaded and the adopted world (receipt
    // held, count, hash).
    int32_t sensor_launcher_ok[2];
    uint32_t sensor_launcher_count[2], sensor_launcher_hash[2];
    // The timeline fingerprint of the loaded and the adopted world.
    uint32_t timeline_fingerprint[2];
    // Bindings of the adopted world to the loaded one and to the round trip
    // (checked, held, hash), and the active groups' fence (checked, held,
    // stale, hash). A binding not checked keeps its flags at 0.
    int32_t events_timeline_bind_checked, events_timeline_bound;
    uint32_t events_timeline_bind_hash;
    int32_t active_group_bind_checked, active_group_bound;
    uint32_t active_group_bind_hash;
    int32_t active_group_fence_checked, active_group_fence_held, active_group_fence_stale;
    uint32_t active_group_fence_hash;
    // The group reactions' and the door and square events' bindings and
    // fences, checked when the round trip found such events (checked, bound,
    // fence held, stale, fence hash).
    int32_t group_reaction_bind_checked, group_reaction_bound, group_reaction_fence_held, group_reaction_fence_stale;
    uint32_t group_reaction_fence_hash;
    int32_t door_square_bind_checked, door_square_bound, door_square_fence_held, door_square_fence_stale;
    uint32_t door_square_fence_hash;
    // The party of the loaded and the adopted world (state fingerprint,
    // global map fingerprint), and the champion records' binding (checked,
    // held, hash).
    uint32_t party_state_fingerprint[2], global_map_fingerprint[2];
    int32_t champion_bind_checked, champion_bound;
    uint32_t champion_bind_hash;
    // The special events' receipt on the adopted world, and their binding
    // and fence (checked, bound, fence held, stale, hashes).
    int32_t adopted_special_events_ok;
    int32_t special_bind_checked, special_bound, special_fence_held, special_fence_stale;
    uint32_t special_bind_hash, special_fence_hash;
    // The launcher sensors' fence (checked, held, stale, hash); a stale one
    // is reported only.
    int32_t sensor_launcher_fence_checked, sensor_launcher_fence_held, sensor_launcher_fence_stale;
    uint32_t sensor_launcher_fence_hash;
    // The world layout of the loaded and the adopted world, the adopted
    // world's tail receipt, and the layout's binding and fence (reported
    // only: checked, held, stale, hashes).
    uint32_t world_layout_fingerprint[2];
    int32_t adopted_tail_ok;
    int32_t world_layout_bind_checked, world_layout_bound, world_layout_fence_held, world_layout_fence_stale;
    uint32_t world_layout_bind_hash, world_layout_fence_hash;
    // The party's inventory, status and lifecycle fingerprints of the loaded
    // and the adopted world, and their bindings and fences (reported only;
    // [0] inventory, [1] status, [2] lifecycle).
    uint32_t party_fingerprints[3][2];
    int32_t party_bind_checked[3], party_bound[3], party_fence_stale[3];
    uint32_t party_bind_hash[3], party_fence_hash[3];
    // The altar rebirths (type-13 events) as each world holds them: the
    // loaded, adopted, resumed and advanced one (receipt held, count, hash).
    int32_t c13_ok[4];
    uint32_t c13_count[4], c13_hash[4];
    // The altar-rebirth chain, stage by stage (marked only for a save that
    // holds altar rebirths), and its chained hash.
    int32_t c13_chain[TK1_PC34_C13_CHAIN_STAGES];
    uint32_t c13_chain_hash;
    int32_t c13_chain_passed;
};

struct Tk1Pc34CorpusReceipt {
    int32_t walk_done;
    int32_t classification_failed;
    uint32_t files_seen;      // taken over from the folder classification
    uint32_t classified;
    uint32_t overflow;        // files beyond the 32 the classification keeps
    uint32_t without_manifest;
    uint32_t files_finished;
    uint32_t passing, passing_again;  // the same count, kept twice
    uint32_t roundtrip_failures;
    uint32_t with_manifest;
    uint32_t unreadable;  // unreadable, or neither with nor without the manifest
    uint32_t provenance_absent, provenance_invalid, provenance_valid;
    // The runtime stage over the saves without the manifest: taken, whose
    // verdict held, failed after a good load, failed at the load; adoptions
    // attempted, held, failed.
    uint32_t runtime_attempted, runtime_passed, runtime_failed_after_load, runtime_failed_at_load;
    uint32_t adoptions_attempted, adoptions_passed, adoptions_failed;
    int32_t first_failure_code;
    uint32_t corpus_hash;  // over the passing saves; 0 when none passed
    uint32_t walk_hash;    // over every classified original file
    uint32_t row_count;
    Tk1Pc34CorpusRow rows[TK1_PC34_CORPUS_SLOTS];
    uint32_t item_count;
    Tk1Pc34CorpusItem items[TK1_PC34_CORPUS_SLOTS];
    char first_without_manifest[TK1_ORIGINAL_SAVE_PATH_SIZE];
    char first_passing[TK1_ORIGINAL_SAVE_PATH_SIZE];
};

// -1 for a missing or empty folder or receipt; -4 when the folder cannot be
// classified or the 1 MiB export buffer cannot be had (classification_failed
// set for the former); else 0.
int tk1_v1_original_save_pc34_roundtrip_corpus_root(const char *folder, Tk1Pc34CorpusReceipt *out);
// The walk, then each item's ".provenance" side file checked against its
// size and FNV-1a. 0 only when at least one save was found, no round trip
// failed and every item has a valid side file; else -3 (or the walk's code).
int tk1_v1_original_save_pc34_roundtrip_provenanced_corpus_root(const char *folder, Tk1Pc34CorpusReceipt *out);
// The provenanced walk over the configured corpus folder; -4 with the
// receipt cleared, classification_failed set and the failure code -4 when
// none is configured; -1 without a receipt.
int tk1_v1_original_save_pc34_roundtrip_configured_corpus(Tk1Pc34CorpusReceipt *out);

// The names of the altar-rebirth chain's stages, in their order (index 0 to
// TK1_PC34_C13_CHAIN_STAGES - 1); null past the end.
const char *tk1_original_save_c13_chain_stage_name(int stage);
// The bindings and fences on one walked item, against its round trip. Each
// applies only when the round trip holds its section and the item was
// adopted (else 1, nothing marked); it marks itself checked and holds when
// the loaded and the adopted world and both sides of the round trip give
// equal, non-zero values. 1 or 0.
struct Tk1Pc34RoundtripReceipt;
int tk1_original_save_c03_c04_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_active_group_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
// The champion records: the round trip's header and champion records, the
// party receipts and state fingerprints of both worlds, and their global map.
int tk1_original_save_c2_m516_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
// The special events (types 13, 24, 25): the round trip's rows of them and
// of the explosions and fluxcages, their receipts in both worlds, and the
// global map, party state and timeline; applies when the round trip found
// such events.
int tk1_original_save_c13_c24_c25_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
// The fence also needs its binding to hold; a failed fence is marked stale.
int tk1_original_save_active_group_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_c13_c24_c25_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
// The launcher sensors' fence: their counts and hashes in both worlds and
// the round trip's rows, the global map, timeline and active-group
// fingerprints. A stale fence is marked but returns 1 like a held one.
int tk1_original_save_sensor_launcher_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
// The world layout: the round trip's tail facts and bytes, the tail
// receipts and layout, global map and timeline fingerprints of both worlds.
// Reported only: both return 1 when they apply.
int tk1_original_save_world_layout_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_world_layout_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
// The party's inventory (with the leader), status and lifecycle: the round
// trip's section and the fingerprints of both worlds. Reported only.
int tk1_original_save_party_inventory_active_bind_runtime_adoption(Tk1Pc34CorpusItem *item,
                                                                   const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_party_inventory_active_runtime_stale_fence(Tk1Pc34CorpusItem *item,
                                                                 const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_party_c146_status_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_party_c146_status_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_party_c080_lifecycle_bind_runtime_adoption(Tk1Pc34CorpusItem *item,
                                                                 const Tk1Pc34RoundtripReceipt *r);
int tk1_original_save_party_c080_lifecycle_runtime_stale_fence(Tk1Pc34CorpusItem *item,
                                                               const Tk1Pc34RoundtripReceipt *r);

