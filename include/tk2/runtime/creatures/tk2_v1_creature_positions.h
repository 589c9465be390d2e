// Title C's routines about where creatures and objects stand inside a
// square (its 5 x 5 grid of sub-positions, 12 the centre), which animation
// frame a creature shows, whether a creature or object floats, which
// creature lies nearest along a line, and how a minion is placed next to
// the party. They keep no state: the world is reached through the record
// database or the callbacks handed in.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"

struct Tk2RecordPoolSet;
struct Tk2Dungeon;

// The rotation of a sub-position (0-24) by a direction (its low two bits);
// -1 outside the grid.
int tk2_v1_wmproject_rotate_5x5_pos(int position, int direction);

// Fine position: x * 4 + column, y * 4 + row, so neighbouring squares share
// their edge positions. Always 1.
int tk2_v1_wmproject_098d_000f(int x, int y, int position, int32_t *fine_x, int32_t *fine_y);
// The direction from the centre (0 north, 1 east, 2 south, 3 west); 255 for
// the centre or 25 and above.
int tk2_v1_wmproject_dir_from_5x5_pos(int position);

// The current frame of an animation word at a time: bit 14 frame 0, bit 15
// clear the fixed frame in bits 0-5; bit 12 restarts the phase and is
// cleared from the word (AND 0xA03F). *ok is 0 for an animated word with
// no frames (frame 0).
int tk2_v1_wmproject_query_4e26(uint16_t *anim_word, uint32_t time, int *ok);
// The 8-byte entry of the current frame (base + frame), or null when it
// lies outside the table.
const uint8_t *tk2_v1_wmproject_query_4da3(uint32_t time, int base, uint16_t *anim_word,
                                           const uint8_t *entries, size_t length);
// The creature's sub-position in its frame (entry byte 4) rotated by the
// direction; 12 with *ok 0 when any input is missing or the entry is out of
// reach or names no sub-position.
int tk2_v1_wmproject_query_creature_5x5_pos(const uint8_t *creature, int direction,
                                            const uint8_t *definition, int base,
                                            uint16_t *anim_word, const uint8_t *entries,
                                            size_t length, int *ok);

struct Tk2ObjectPositionResult {
    int32_t ok;
    uint16_t creature_bits;  // a creature's word 7 bits 6-10, kept for the caller
    uint16_t spare;
};
// 255 for a creature or a failure; items, missiles and (with byte 2 bit 7)
// clouds take the cell's table entry, others the centre. `result` may be null.
int tk2_v1_wmproject_query_object_5x5_pos(uint16_t link, int direction,
                                          const Tk2RecordPoolSet *pools,
                                          const uint8_t cell_positions[4],
                                          Tk2ObjectPositionResult *result);

// Whether a creature floats: bit 2 of its type's flags, or its instance
// slot standing in command 5 with walk state 1 or 2. 1 with *floating set;
// 0 for a missing record, a type past the flags table or a slot past the
// slot table.
int tk2_v1_wmproject_is_creature_floating(uint16_t link, const Tk2RecordPoolSet *pools,
                                          const Tk2CaiiSlot *slots, int slot_count,
                                          const uint16_t *type_flags, int type_count,
                                          int *floating);
// Any link: a creature by the test above, otherwise databases 14 and 15.
int tk2_v1_wmproject_is_object_floating(uint16_t link, const Tk2RecordPoolSet *pools,
                                        const Tk2CaiiSlot *slots, int slot_count,
                                        const uint16_t *type_flags, int type_count,
                                        int *floating);
// The slot test alone on a creature record's byte 5 (255: not floating).
int tk2_v1_wmproject_query_1c9a_08bd(const uint8_t *creature, const Tk2CaiiSlot *slots,
                                     int slot_count, int *floating);

// The world seen by the nearest-creature search. Every callback gets the
// caller's `user`.
struct Tk2NearestCreatureOps {
    int (*creature_at)(int x, int y, void *user);  // link, -1 none
    const uint8_t *(*record)(uint16_t link, int *out_size, void *user);
    // Six bytes: the AI row's 32-bit value at byte 30 and its 16-bit value at
    // byte 34 (byte 5, the size class). Null when the type has no row.
    const uint8_t *(*definition)(int type, void *user);
    int (*sub_position)(uint16_t link, const uint8_t *record, int direction, void *user);
    int (*fine_position)(int x, int y, int sub_position, int *out_x, int *out_y, void *user);
};
// The constant tables the search is given: start sub-positions by
// direction, the neighbourhood steps (direction 255) and the direction
// steps as (dx, dy) pairs, distance thresholds by size class, and the
// facing by a creature's byte 15 & 3.
struct Tk2NearestCreatureTables {
    const uint16_t *start;
    int start_count;
    const int16_t *neighbourhood;
    int neighbourhood_count;  // pairs
    const int16_t *steps;
    int step_count;  // pairs
    const int16_t *thresholds;
    int threshold_count;
    const uint8_t *facing;
    int facing_count;
};
struct Tk2NearestCreatureResult {
    int32_t found, failed;
    int32_t squares;  // squares examined
    int32_t distance;  // squared, of the creature found
};
// Looks at up to five squares from (x, y) along the steps for the first
// creature close enough to the start sub-position; x and y become its
// square. The link, or 0xFFFF when none is close enough or a creature could
// not be placed (`failed`).
uint16_t tk2_v1_wmproject_query_1c9a_03cf(int *x, int *y, int direction,
                                          const Tk2NearestCreatureOps *ops, void *user,
                                          const Tk2NearestCreatureTables *tables,
                                          Tk2NearestCreatureResult *result);

// The first creature on the square; 1 when one was found.
int tk2_v1_wmproject_get_creature_at(const Tk2RecordPoolSet *pools, const Tk2Dungeon *dungeon,
                                     int map, int x, int y, int *link);
// table[position AND 3]; 255 without a table.
int tk2_v1_wmproject_get_player_at_position(int position, const uint8_t *table);

struct Tk2CreaturePicstResult {
    uint8_t type;
    uint8_t extra;  // byte 7 of the optional record
    uint16_t word7;
};
int tk2_v1_wmproject_query_creature_picst(int a, int b, const uint8_t *creature, size_t size,
                                          const uint8_t *other, int value,
                                          Tk2CreaturePicstResult *result);
// The weight itself; *heavy is 1 above 253.
int tk2_v1_wmproject_get_creature_weight(int weight, int *heavy);

struct Tk2MinionRequest {
    int (*tile)(void *user, int x, int y);  // square byte, -1 outside
    int (*creature_at)(void *user, int x, int y);
    int (*random_bit)(void *user);
    void (*change_map)(void *user, int map);
    int32_t (*create)(void *user, uint16_t type_word, uint16_t word_a, uint16_t word_b, int x,
                      int y);  // link or -1
    int (*attach)(void *user, uint16_t owner, uint16_t link);  // 0 on success
    void *user;
    const int8_t *dx, *dy;  // four entries each
    uint16_t type_word, word_a, word_b;
    int x, y, map, return_map;
    int direction;  // 0-3; negative: only the start square
    uint16_t owner;  // 0xFFFF none
};
// The new creature's link, or -1 when no square took it or the owner
// refused it.
int32_t tk2_v1_wmproject_create_minion(const Tk2MinionRequest *request);

struct Tk2KeyReleaseResult {
    uint16_t first_bits;
    uint8_t found_first, found_second;
};
typedef int (*Tk2KeyLookupFn)(void *user, uint32_t key, uint32_t *value);  // 1: found
typedef void (*Tk2KeyReleaseFn)(void *user, uint32_t value);
// Looks up keys 0x20000000 and 0x30000000 plus bits 8-9 of either word and
// releases what it finds; 1, or 0 without both callbacks.
int tk2_v1_wmproject_1c9a_0247(uint16_t first, uint16_t second, Tk2KeyLookupFn lookup,
                               Tk2KeyReleaseFn release, void *user, Tk2KeyReleaseResult *result);
