// The party's step and the squares it enters in title C's live runtime:
// the movement check's plan, square kinds, doors, pits and stairs to the
// next level, the teleporters of database 1, and the music of the place
// the party arrives at. tk2_v1_runtime_move and tk2_v1_runtime_turn
// (tk2_v1_runtime_party_ops.h) are built on these.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_squares.h"

struct Tk2PerformMoveRequest {
    int32_t available, allowed, outdoor, map, x, y, facing, direction;
    int32_t known, value, kind, door_present, door_state, pit_resolved;
};

// Reasons: 0 allowed, 1 no runtime, 2 a cooldown, 3 square unknown, 4 wall,
// 5 a pit leading nowhere, 6 lava, 7 inaccessible, 8 a door not open.
struct Tk2PerformMovePlan {
    int32_t valid, permitted, blocked, reason;
    int32_t map, x, y, facing, target_x, target_y, direction;
    int32_t outdoor, known, value, kind, door_present, door_state, pit_resolved;
    uint32_t check;
};
// The last step's plan; cleared with the runtime record.
extern Tk2PerformMovePlan g_tk2_last_perform_move;

// 1 with the plan filled; 0 without a request (or, as the original, when
// the check value happens to equal the permitted flag: the plan is cleared).
int tk2_v1_TK2_PERFORM_MOVE_plan(const Tk2PerformMoveRequest *request, Tk2PerformMovePlan *plan);
const char *tk2_v1_TK2_PERFORM_MOVE_source_evidence(void);

// The step's square kind of a stored type: 0 floor, 1 wall, 2 door, 4 fake
// wall, 5 pit, 6 stairs down, 7 stairs up, 8 teleporter. Squares are one
// byte in every layout, so the two-byte layout's branch never applies.
int tk2_runtime_normalize_square_type_for_dungeon(const Tk2Dungeon *d, int type, int value);
// 1 when a door stands on the square (its type, or a door record there).
int tk2_runtime_is_door_at(const Tk2Dungeon *d, int map, int x, int y, int value);

// One descriptor per map for the search of another level from (map, x, y):
// the count, or 0 when the map or dungeon is not usable.
int tk2_runtime_build_locate_map_descriptors(const Tk2Dungeon *d, int map, int x, int y,
                                             Tk2LevelDescriptor *out);
// 1 resolved (outputs set), 0 not an active pit (not stairs), -1 one that
// leads nowhere; the outputs are -1 unless resolved.
int tk2_runtime_resolve_entered_pit(const Tk2Dungeon *d, int map, int x, int y, int32_t *out_map,
                                    int32_t *out_x, int32_t *out_y);
int tk2_runtime_resolve_entered_stairs(const Tk2Dungeon *d, int map, int x, int y, int32_t *out_map,
                                       int32_t *out_x, int32_t *out_y);

// Outcomes: 0 permitted, 1 square unreadable, 2 negative value or type,
// 3 first record not of database 1, 4 not an active teleporter, 5 records
// disabled, 6 the scope lacks the party, 7 destination outside the dungeon.
struct Tk2TeleporterGate {
    int32_t valid, permitted, refused, outcome;
    int32_t source_map, source_x, source_y, value, type;
    int32_t enabled_teleporter, record_db1, link, records_enabled, scope, party_bit;
    int32_t destination_map, destination_x, destination_y, destination_in_bounds;
    uint32_t check;
};
struct Tk2TeleporterTransition {
    int32_t map, x, y, destination_map;
    int32_t word, destination_x, destination_y, rotation, absolute_facing, scope;
    int32_t link;
    Tk2TeleporterGate gate;
};
// A teleporter record as the live world holds it.
struct Tk2TeleporterRecordView {
    const uint8_t *bytes;
    int32_t size;
    int32_t records_enabled;
    int32_t big_endian;
};
// 1 with the gate filled (0 when its check value collides, as the
// original); the gate's square values come from the dungeon.
int tk2_v1_TK2_move_2fcf_0434_teleporter_gate_from_square(
    const Tk2Dungeon *d, int map, int x, int y, int value, int type, int record_db1, int link,
    int records_enabled, int scope, int destination_map, int destination_x, int destination_y,
    Tk2TeleporterGate *gate);
// 1 when the gate permits, with the transition filled; else 0, cleared.
int tk2_v1_db1_teleporter_transition_live(const Tk2Dungeon *d, const Tk2TeleporterRecordView *view,
                                          int map, int x, int y, Tk2TeleporterTransition *out);
int tk2_v1_db1_teleporter_transition(const Tk2Dungeon *d, int map, int x, int y,
                                     Tk2TeleporterTransition *out);
// Moves the party through a teleporter of database 1 at (map, x, y): 1 when
// it moved (position record and runtime updated), else 0.
int tk2_runtime_apply_entered_db1_teleporter(Tk2PartyPosition *position, int map, int x, int y);

// Queues the music of the party's place and records the receipt
// {found, map, track (-1), music flag, no game, queue result, queued, 0};
// the queue's result, 0 when nothing was queued. The track queued last is
// not queued again (its song plays on): the receipt then repeats that
// queue's result.
int tk2_runtime_refresh_music_map_trigger(Tk2Runtime *rt);
// The eight-word receipt; its first word, 0 for a null output or no game.
int32_t tk2_v1_runtime_last_music_map_receipt(int32_t *out);
