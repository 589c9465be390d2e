// Title C's creature decisions kept beside the live runtime: attacking a
// square (in melee, with a missile or an item), looking along straight
// lines for a target, dealing with a door in the way, taking or using what
// lies on a square or in a wall alcove, working a wall switch meant for the
// creature, and the animation frame. Each decision answers whether the
// action is possible; with bit 7 of its action byte it also writes the
// command that carries it out (first a turn when the creature does not face
// the target). Without that bit no decision writes its command record.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_creature_sight.h"

// What a decision reads of the creature and its world. Every callback gets
// `user`; the sight context has its own.
struct Tk2DecisionContext {
    void *user;
    const Tk2SightContext *sight;  // tiles, chains, records and the blocking test
    Tk2SquareScan *scan;
    uint32_t *seed;
    int16_t x, y;                  // the creature's square
    int16_t map, width, height;    // the map it is on (at most 32 x 32)
    uint16_t creature_word;        // facing in bits 8-9, kind in bits 0-4
    uint16_t abilities;            // bits 0-2 own or adjacent square, 3-11 at range
    int16_t range;
    int16_t party_map, party_x, party_y, party_facing;
    // Bit 0: the door rule's ability; bit 1: clouds on the target matter;
    // bit 6 with bit 5 of flags2: the remembered-door rule; bits 4 and 6:
    // the door's fallback abilities. Bits 3 and 5 of `flags` also say which
    // creatures' possessions the wanted-item search may look into, and bit 4
    // containers.
    uint8_t flags, flags2;
    int16_t remembered_x, remembered_y, remembered_map;

    // Attack decision.
    int (*side_test)(void *user, int x, int y, int side);
    // Candidate `index` (0-3) of the square: 1 with its two sub-records and
    // its value when there is one.
    int (*candidate)(void *user, int x, int y, int index, uint16_t sub[2], int *value);
    int (*check)(void *user, uint16_t sub, int argument);
    Tk2CreatureSquareFn creature_value;  // of the creature on a square, negative none
    int (*probe)(void *user, int x, int y, int side);
    // Line scan: the 32 x 32 grid of 4-byte cells (x then y) whose first
    // byte is a walking distance; the creature on a square; the kind test;
    // an ornament's graphics-data word.
    const uint8_t *grid;
    Tk2CreatureSquareFn creature_at;
    int (*kind_test)(void *user, uint16_t creature, int kind);
    Tk2CreatureLinkFn ornament_word;
    // Door decision: the door record (cached; 0xFFFF until read) and a
    // missile's flying direction.
    uint16_t door;
    Tk2CreatureLinkFn missile_direction;
    // Square action.
    uint8_t take_abilities;  // bit 0 own square, 0x2A neighbours, bit 2 wall alcoves
    uint8_t side_mask[4];    // [0] 255 until filled
    uint8_t out_of_reach;
    uint16_t alcove;         // the alcove wall's first side link (0xFFFF until read)
    const uint8_t *action_table;
    int action_table_length;
    const uint8_t *side_table;  // by a creature's AI word
    int side_table_length;
    int (*item_test)(void *user, uint16_t item, int value);
    Tk2CreatureLinkFn container_test;
    int (*match)(void *user, uint16_t record, int value);
    Tk2CreatureLinkFn possessions;  // a creature's or container's first content link
    // The AI row of a creature type (its word at byte 30), null when none.
    const uint16_t *(*ai_row)(void *user, int type);
    // Wall switch.
    uint8_t key;
    Tk2CreatureLinkFn switch_test;
};

// The command a decision writes when asked.
struct Tk2CreatureCommand {
    uint16_t target;  // packed square: x bits 0-4, y bits 5-9, map from bit 10
    uint8_t command, direction, parameter, direction2, missile, kind;
};

struct Tk2DecisionResult {
    uint32_t ran, missing;
    int32_t action, tx, ty, distance;
    uint16_t usable, chosen;  // ability bits left and the bit chosen
    int32_t failed;           // why the decision failed, 0 when it did not
    int32_t item, side, direction;
    uint8_t turned, commanded, handled, pad;
    uint32_t check;
};
// Why a decision failed.
enum : int32_t {
    TK2_DECISION_NO_ABILITY = 1,
    TK2_DECISION_BAD_TARGET,
    TK2_DECISION_NO_SIDE,
    TK2_DECISION_OUT_OF_RANGE,
    TK2_DECISION_NOT_THE_PARTY,
    TK2_DECISION_NO_CREATURE,
    TK2_DECISION_LINE_BLOCKED,
    TK2_DECISION_NO_ITEM,
    TK2_DECISION_CLOUD,
    TK2_DECISION_REMEMBERED_DOOR,
    TK2_DECISION_NOT_A_DOOR,
    TK2_DECISION_DOOR_RULE,
    TK2_DECISION_NOTHING_THERE,
    TK2_DECISION_SWITCH,
    TK2_DECISION_NO_TABLE,
};

// The attack decision. The target is (e, f), or with e = -1 the neighbour
// in direction g; g = -1 leaves the command's direction to the decision.
int tk2_v1_wmproject_19f0_0891(const Tk2DecisionContext *context, int action, int e, int f, int g,
                               Tk2CreatureCommand *command, int16_t *word,
                               Tk2DecisionResult *result);

// Looks along direction d (or all four for -1) for a target of the wanted
// kind: creatures in mode 0, wall ornaments otherwise; on a find writes the
// found square's packed word and makes the square to attack from the scan
// square.
int tk2_v1_wmproject_19f0_05e8(const Tk2DecisionContext *context, int kind, int mode, int d,
                               uint16_t *found, Tk2DecisionResult *result);

// The door on the target square.
int tk2_v1_wmproject_19f0_0d10(Tk2DecisionContext *context, int action, int e, int f, int g,
                               Tk2CreatureCommand *command, int16_t *word,
                               Tk2DecisionResult *result);

// Taking or using what lies on the target square or in a wall alcove;
// `value` is the wanted item.
int tk2_v1_wmproject_19f0_2165(Tk2DecisionContext *context, int action, int value, int e, int f,
                               int g, Tk2CreatureCommand *command, int16_t *word,
                               Tk2DecisionResult *result);

// A wall switch facing the creature.
int tk2_v1_wmproject_19f0_2813(const Tk2DecisionContext *context, int action, int value, int e,
                               int f, int g, Tk2CreatureCommand *command, int16_t *word,
                               Tk2DecisionResult *result);

// Whether a container or a creature's possessions hold the wanted item:
// the container's side, 8 + the possession's side, or -1.
int tk2_v1_wmproject_19f0_2024(const Tk2DecisionContext *context, uint16_t link, int value,
                               int d, Tk2CreatureEcho *result);

// The switch record on a side of a square's chain (databases 0-3), or
// 0xFFFF.
uint16_t tk2_v1_wmproject_19f0_266c(const Tk2DecisionContext *context, uint16_t first, int side,
                                    int mode, Tk2CreatureEcho *result);

// Whether a creature in mode m may work the switch; `square` is -1 without
// a square, `flag` the wanted flag of type 23.
int tk2_v1_wmproject_19f0_2723(const Tk2DecisionContext *context, uint16_t link, int m,
                               int square, int flag, Tk2CreatureEcho *result);

struct Tk2GoThereResult {
    uint32_t ran, missing;
    int32_t kind, decided, tx, ty, own;
    uint32_t check;
};
// Always 0; the answer is in the result record.
int tk2_v1_wmproject_creature_go_there(uint16_t creature_word, const uint8_t *table, int length,
                                       int force, int x, int y, int e, int f, int g,
                                       Tk2GoThereResult *result);

// The animation frame's graphics-data entry (category 15, the creature,
// type 7, entry 252, the 32-bit entry base + frame); 0 without the table.
// A cycling word with bit 12 has bits 6-12 cleared.
uint32_t tk2_v1_wmproject_4dea(uint16_t *word, uint32_t tick, int base, int creature,
                               uint32_t (*entry)(void *user, int category, int index, int type,
                                                 int entry, int position, int *found),
                               void *user, Tk2CreatureEcho *result);
