// The light level of a dark map in title C's live game. A map whose light
// descriptor carries a light term is lit by what the party holds: the light
// sources in the leader's hand and in the champions' hands, the magical
// light of spells and the light the walk around the party gathered. The
// level routine reads them through the callbacks below, each of which folds
// what it answered into a running hash, so that the map's light receipt
// changes exactly when one of its inputs changed.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_light_receipts.h"
#include "tk2/rules/tk2_v1_light_walk.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

// Light strength by a light source's charge, and the total light each level
// needs, brightest first (the game's tables as they are).
extern const int16_t tk2_v1_table_1d6702[16];
extern const int16_t tk2_v1_table_1d6712[21];

// One level computation: the map's two light inputs (the walk's light and
// darkness), ok until a callback fails, the level set, and the hash.
struct Tk2DynamicLightContext {
    Tk2Runtime *rt;
    int16_t light_input1, light_input2;
    int32_t ok;
    int32_t level;  // -1 until set
    uint32_t hash;
};

// The level routine's callbacks; `caller` is a Tk2DynamicLightContext.
// Selector 13 of the current map: its light term shifted left by 4 (low 8
// bits); anything else 0 and a failure.
int tk2_runtime_light_map_byte(void *caller, int map, int selector);
int tk2_runtime_light_leader_item(void *caller);  // the leader's hand item, -1 none
int tk2_runtime_light_hero_count(void *caller);
// The item in that hand, -1 and a failure for a champion or hand that does
// not exist.
int tk2_runtime_light_hero_item(void *caller, int champion, int hand);
// The item's graphics-data word `entry` (type 11) for its two classes: 0
// for no item or a word the graphics data lacks; 0 and a failure when the
// item's classes cannot be read.
int tk2_runtime_light_dbspec(void *caller, int item, int entry);
// The item's charges (flag 0): read from the record's charge field, the
// second word, where the charge routines and the saved games keep it; 0
// and a failure for another flag or an item that cannot be read.
int tk2_runtime_light_charge(void *caller, int item, int flag);
// Category 8, type 11 of the map's graphics style: entry 103 answers the
// first light input, 104 the second; anything else 0 and a failure.
int tk2_runtime_light_gdat(void *caller, int category, int index, int type, int entry);
void tk2_runtime_light_set_level(void *caller, int level);

// What the light around the party was worked out from, as six 64-bit
// hashes: the party's place; the dungeon (its maps and file image); the
// record database; the graphics index; the light tables and the party's
// light state (magical light, the leader's and the champions' hand items);
// and the five together. All zero and valid 0 when refused.
struct Tk2LightSourceIdentity {
    uint64_t hash[6];
    uint32_t valid;
    uint8_t reserved[12];
};
static_assert(sizeof(Tk2LightSourceIdentity) == 64);

struct Tk2LightSourceInputs {
    int32_t map, x, y, facing;
    int32_t party_map;  // the position record's
    const Tk2Dungeon *dungeon;
    const Tk2RecordPoolSet *pools;
    const Tk2GdatLoader *graphics;
    const Tk2PartyState *party;
    uint16_t magical_light;
    int32_t leader_hand_link;
    int32_t outdoor;
};

// A 64-bit FNV-1a step over the value's 8 bytes, low byte first.
uint64_t tk2_runtime_light_proof_mix(uint64_t hash, uint64_t value);
// The 32-bit FNV-1a of the identity's 8 bytes, low byte first.
uint32_t tk2_v1_light_source_identity_fold(uint64_t identity);
// 1 and the identity; 0 (cleared) for a missing input, a map outside the
// dungeon or other than the party's, or record pools that do not hold
// what their counts say.
int tk2_v1_light_source_identity(const Tk2LightSourceInputs *inputs, Tk2LightSourceIdentity *out);

// Recomputes the current map's light level when its light is dynamic, with
// the graphics set's scene flags word (bit 4 lets the level be computed)
// and its two light words; on success the map's light receipt is rebuilt
// for the level. Anything missing or failing leaves the receipt as it was.
// 1 when the receipt was rebuilt.
int tk2_runtime_recalc_dynamic_light(Tk2Runtime *rt, uint32_t scene_flags, uint32_t value1, uint32_t value2);

// The last edge a light walk looked at: the thing pair holds the first
// thing's link (low word) and the step's answer (high word); the position
// and destination words are where the walk goes on and a teleporter's
// target, -1 when none.
struct Tk2LightEdgeRecord {
    int32_t map, x, y, direction, step, cls, tile;
    int64_t thing;
    int64_t position[3], destination[3];
};
// The last square the radius walk weighed, with the runtime's two node
// counters at the time.
struct Tk2LightNodeRecord {
    int32_t map, x, y, step, value, tile_class, type;
    uint32_t packed;  // tile | first thing << 8
    int32_t counters[2];
};
// One light walk around the party (kept on the caller's stack). The proof
// runs over every edge and node the walk finished, so that its receipts
// change exactly when what the walk saw changed.
struct Tk2LightWalkContext {
    Tk2Runtime *rt;
    Tk2LightEdgeRecord edge;
    Tk2LightNodeRecord node;
    uint64_t proof;  // 0: none started, every finish fails
    uint32_t edge_hash, node_hash;
    Tk2Mode7TileCache tiles;  // the radius walk's one-square cache
};
// Stores the edge, advances the proof over it and keeps its fold as the
// edge's receipt hash. Answers the thing pair's high word (the step's
// answer); -1 for class 0, a negative answer, no proof or a proof folding
// to 0.
int tk2_runtime_light_edge_finish(Tk2LightWalkContext *context, int cls, int map, int x, int y, int direction,
                                  int step, int tile, int64_t thing, const int64_t position[3],
                                  const int64_t destination[3]);
// The same for a node of the radius walk: answers `answer`, or -1.
int tk2_runtime_light_node_finish(Tk2LightWalkContext *context, int cls, int map, int x, int y, int step, int value,
                                  int type, uint32_t packed, int answer);
// The walk engine's receipt questions (`context` is a Tk2LightWalkContext):
// the stored hash when asked about exactly the stored edge (node, with its
// type as phase), else 0, which fails the walk.
int32_t tk2_runtime_light_edge_receipt(void *context, int map, int x, int y, int direction, int result);
int32_t tk2_runtime_light_node_receipt(void *context, int map, int x, int y, int phase);
// One edge of the wide (mode 8) light walk: from (map, x, y) towards
// `direction`. Answers the edge's class (1-17, in the order they are
// tested) or -1 for a square no class takes. When the walk goes on to the
// neighbour, out[0..2] become its map, x and y (else -1); a teleporter's
// target goes into out[3..5] (else -1). Doors (class 6) and creature
// squares (classes 13, 14) ask their admission: only an answer of 0 stops
// the walk; -1 says the rule does not apply, and the walk goes on.
int tk2_runtime_light_mode8_step(Tk2LightWalkContext *context, int map, int x, int y, int direction, int step,
                                 int32_t out[6]);
// The radius walk's tile reader: 1 and the raw tile of (map, x, y) when
// the square exists and its tile is below 256; else 0.
int tk2_runtime_mode7_read_tile(Tk2LightWalkContext *context, int map, int x, int y, uint8_t *out);
// One edge of the radius (mode 7) walk, as the wide walk's: the edge's
// class (18-26) or -1 for a square no class takes; out[0..2] the neighbour
// when the light goes on to it (else -1), out[3..5] always -1. Each class
// asks its admission; as in the wide walk only an answer of 0 stops the
// light, and -1 (the rule does not apply) lets it on.
int tk2_runtime_mode7_step(Tk2LightWalkContext *context, int map, int x, int y, int direction, int step,
                           int32_t out[6]);
// What a square's things and ornament give the radius walk's light: the
// darkness terms of its clouds and missiles (0 when none), the light word
// of its one creature (graphics-data entry 248 of its classes), whether
// it leads somewhere (a teleporter detail, for light classes up to 15) and
// its ornament's light word (category 10, entry 248, or 99 for a lit floor
// of class 1; -1 when it has none).
struct Tk2Mode7Evidence {
    int32_t darkness, dark_free;
    int32_t creature;
    int16_t creature_light;
    int32_t teleporter;
    int32_t ornament_light;
};
// 1 and the evidence for a square of type 2 or 5, a light class 16-19 or
// a lit floor (tile 48, class 1); 0 for any other square, a chain longer
// than 256 links, a second creature or a creature whose classes cannot be
// read.
int tk2_runtime_mode7_flags3_evidence(Tk2Runtime *rt, int map, int x, int y, const Tk2LightSquareReceipt *square,
                                      Tk2Mode7Evidence *out);
// The radius walk's question about a square: `type` 3 for the party's
// square, 4 for every later one; `step` the walk's cost there. Weighs the
// square's light into the visibility record's sums and answers the node
// routine's answer (0 for a square whose light is not weighed), the
// node's class in `*out_class` (26-36), or -1 for a square no class takes.
int tk2_runtime_mode7_on_node(Tk2LightWalkContext *context, int map, int x, int y, int step, int direction,
                              int type, int *out_class);
// The wide light walk from the party's square (x, y) on the current map of
// a dark map, then the radius walk (the graphics set's reach, 1-8, a
// reach above 8 taken as 8) that weighs the light of the squares near the
// party, both committed as the walk the map's light level reads. A reach
// of 0 commits the radius walk's empty result. 1 when committed; 0 when
// the map is not dark, its graphics give no reach, the party's light
// sources cannot be named, a walk fails or the commit refuses; -1 without
// a runtime.
int tk2_runtime_try_light_mode8(Tk2Runtime *rt, int x, int y);
