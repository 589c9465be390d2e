// How far light and sight reach from the party: a cost-ordered walk over
// the squares of one map (and the map a teleporter leads to) that asks a
// tile callback for every step. The wide walk (action 27, up to 25 cost
// units) marks every square it reaches with its distance; the radius walk
// (action 23, radius 1-8) lets a node callback weigh each square's light.
#pragma once
#include <cstdint>

struct Tk2VisibilityRecord {
    int16_t primary_map;    // -1 invalid
    int16_t secondary_map;  // -1 invalid
    uint16_t teleporter_x, teleporter_y;
    uint8_t projected;
    uint8_t primary_width, secondary_width;  // 1-32, 0 for an invalid map
    uint8_t primary[32 * 32];                // x * 32 + y: 0 unreached, else distance + 1
    uint8_t secondary[32 * 32];
    int16_t light, darkness;
    uint8_t walk_done, committed;
    uint32_t commit_value;
};

// A step from (map, x, y) in a direction at a cost: below 0 an error (the
// walk fails), 0 no step, above 0 the step's cost, with the square reached
// and a second square to mark (map -1 when none).
typedef int32_t (*Tk2LightTileFn)(void *context, int map, int x, int y, int direction, int cost, int *out_map,
                                  int *out_x, int *out_y, int *out_map2, int *out_x2, int *out_y2);
// The radius walk's question about a square: below 0 refuses it. Phase 3
// for the start, 4 for every later square.
typedef int32_t (*Tk2LightNodeFn)(void *context, int map, int x, int y, int direction, int start_direction,
                                  int cost, int phase);

void tk2_v1_1c9a_light_visibility_reset(Tk2VisibilityRecord *record, int primary_map, int primary_width,
                                        int secondary_map, int secondary_width);
int tk2_v1_1c9a_light_visibility_mark(Tk2VisibilityRecord *record, int map, int x, int y, int distance);
int tk2_v1_1c9a_light_visibility_mark_action27(Tk2VisibilityRecord *record, int map, int x, int y, int map2, int x2,
                                               int y2, int distance);
int tk2_v1_1c9a_light_visibility_or_mask(Tk2VisibilityRecord *record, int map, int x, int y, uint8_t mask);
int tk2_v1_1c9a_light_visibility_project_teleporter(Tk2VisibilityRecord *record, int map, int x, int y);
// The walk's 16-bit generator: word >> 1, XOR 0xB400 when a 1 was shifted out.
uint16_t tk2_v1_1c9a_light_walk_rng_advance(uint16_t word);
int tk2_v1_1c9a_light_extended_search(uint32_t flags);

// A square's node in a walk's working storage: its cost, a flag byte and
// its packed position (bits 0-4 x, 5-9 y, 10-15 map). The nodes of the two
// grids stand one after the other, each grid indexed x * 32 + y.
struct Tk2LightWorkNode {
    uint8_t cost, flags;
    uint16_t position;
};
// Packs the position into the node; 1 for a map below 64 and x and y
// below 32, else 0 with the node unchanged.
int tk2_v1_1c9a_light_work_node_position(Tk2LightWorkNode *node, int map, int x, int y);
// The cost of the node of (map, x, y) among the two grids' nodes when its
// packed position is that square's; 1 when read.
int tk2_v1_1c9a_light_work_node_score(const Tk2LightWorkNode *nodes, int map, int primary_map, int secondary_map,
                                      int x, int y, uint8_t *out);
// A node's packed decision: bits 0-15 the advanced word, 16-17 its turn
// step (word >> 1) AND 3, 24-25 its direction (direction - 1 + bit 0 of
// the word) AND 3, 32-34 its kind: 7 with the flag, else 5.
uint64_t tk2_v1_1c9a_light_node_decision(uint16_t word, int direction, int flag);
// 1 for the actions 1, 3, 11 and 12, whose walks look at a teleporter on
// the start square first.
int tk2_v1_1c9a_light_action_prefetches_start_teleporter(int action);
// 0 for a value 32-95 with bit 1 clear, else -1.
int tk2_v1_1c9a_light_arg6_destination_admission(int value);
// (the decision's direction + turn) AND 3; 255 without a decision.
int tk2_v1_1c9a_light_node_next_direction(const uint64_t *node, int turn);
// The direction of an attempt (0 first) of a kind-5 or kind-7 decision,
// for attempts below kind - 1: attempt + 1 turn steps on from its
// direction; for kind 7 attempt 4 is direction 5 (flags bit 3 or 8) and
// attempt 5 direction 4 (flags bit 4 or 8). 255 for anything else.
int tk2_v1_1c9a_light_node_attempt_direction(const uint64_t *node, uint32_t flags, int attempt);

// The walks: 1 completed, 0 refused or failed.
int tk2_v1_1c9a_light_mode8_frontier(Tk2VisibilityRecord *record, int map, int x, int y, Tk2LightTileFn tile,
                                     void *context);
int tk2_v1_1c9a_light_mode8_frontier_with_rng(Tk2VisibilityRecord *record, int map, int x, int y, Tk2LightTileFn tile,
                                              void *context, uint16_t *word);
int tk2_v1_1c9a_light_mode7_frontier_with_rng(Tk2VisibilityRecord *record, int map, int x, int y, int start_direction,
                                              int radius, Tk2LightTileFn tile, Tk2LightNodeFn node, void *context,
                                              uint16_t *word);

// Sums the light and darkness the callback gives every square of the wide
// walk within the radius; 0 when the callback refuses one.
typedef int32_t (*Tk2LightCellFn)(void *context, int map, int x, int y, int distance, int16_t *light,
                                  int16_t *darkness);
int tk2_v1_1c9a_light_mode7_observed_cells(Tk2VisibilityRecord *record, int radius, Tk2LightCellFn cell,
                                           void *context, int *count);
// The light and darkness of a committed walk of that map; 0 otherwise.
int tk2_v1_1c9a_light_visibility_level_inputs(const Tk2VisibilityRecord *record, int map, int16_t *light,
                                              int16_t *darkness, uint32_t *commit_value);

// What a walk proves about itself, for the commit that makes its light the
// level's: the walk's kind, square and limit, the generator word before and
// after, hashes of the squares expanded and the steps asked, and the
// terminal hash (the grids' for a wide walk, the sums' for a radius walk).
struct Tk2LightWalkProof {
    uint8_t valid, action, mode, one_a, one_b, reserved_a, reserved_b, zero_radius;
    int16_t map;
    uint8_t x, y, limit;
    uint16_t word_before, word_after;
    uint32_t node_hash, edge_hash, reserved;
    uint32_t terminal_hash;
};
// The answers a proved walk asks for each step and square: 0 fails the walk.
struct Tk2LightReceiptCallbacks {
    void *context;
    int32_t (*edge)(void *context, int map, int x, int y, int direction, int result);
    int32_t (*node)(void *context, int map, int x, int y, int phase);
};
int tk2_v1_1c9a_light_mode8_frontier_with_proof(Tk2VisibilityRecord *record, int map, int x, int y,
                                                Tk2LightTileFn tile, void *context, uint16_t *word,
                                                Tk2LightWalkProof *proof, const Tk2LightReceiptCallbacks *receipts);
int tk2_v1_1c9a_light_mode7_frontier_with_proof(Tk2VisibilityRecord *record, int map, int x, int y,
                                                int start_direction, int radius, Tk2LightTileFn tile,
                                                Tk2LightNodeFn node, void *context, uint16_t *word,
                                                Tk2LightWalkProof *proof, const Tk2LightReceiptCallbacks *receipts);
// A radius of 0 walks nothing: the sums and the commit are cleared and the
// proof says so. Refused for flag 0 or a square off the record's map.
int tk2_v1_1c9a_light_mode7_zero_radius_proof(Tk2VisibilityRecord *record, int map, int x, int y, uint16_t word,
                                              uint8_t flag, Tk2LightWalkProof *proof);
uint32_t tk2_v1_light_terminal_visibility_hash(const Tk2VisibilityRecord *record);  // 0 for an invalid map
uint32_t tk2_v1_light_terminal_accumulator_hash(int16_t light, int16_t darkness);

struct Tk2LightCommitRequest {
    int map, x, y, radius;
    uint16_t word;   // the generator word after both walks
    uint8_t flag;    // a radius-0 walk's flag
    uint32_t checks[6];  // the light sources' identity, each non-zero
};
// 1 when the proof is whole, of that mode and action, and for the request's square.
int proof_valid(const Tk2LightWalkProof *proof, int mode, int action, const Tk2LightCommitRequest *request);
// Checks both proofs against each other, the record and the request and,
// when all agree, marks the record walked and committed with a check value
// of all of them: 1. Otherwise 0 (the record's commit is cleared first).
int tk2_v1_light_terminal_receipt_commit(Tk2VisibilityRecord *record, const Tk2LightWalkProof *wide,
                                         const Tk2LightWalkProof *radius, const Tk2LightCommitRequest *request);
