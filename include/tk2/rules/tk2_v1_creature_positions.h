// Where a title C creature stands inside its square and which creature is
// nearest along a line. A square is cut into a 5 x 5 grid of sub-positions
// (row n / 5 from the north, column n % 5 from the west, 12 the centre);
// fine positions count four per square, so that neighbouring squares share
// their edges. No state: the world is reached through callbacks.
#pragma once
#include <cstdint>

// Fine position of a sub-position of a square; always 1.
int tk2_v1_wmproject_098d_000f(int x, int y, int sub_position, int *out_fine_x, int *out_fine_y);
// The sub-position turned by a direction (0 north to 3 west).
int tk2_v1_wmproject_rotate_5x5_pos(int sub_position, int direction);
// The current frame of an animation word at `time`; a word that asks for a
// restart is rewritten with its phase cleared.
int tk2_v1_wmproject_query_4e26(uint16_t *animation_word, int time);
// The creature's sub-position in its current frame, turned by `direction`:
// byte 4 of the frame's 8-byte entry (base + frame) of `entries`. 12 when
// anything is missing or out of range.
int tk2_v1_wmproject_query_creature_5x5_pos(const uint8_t *record, int direction,
                                            const uint8_t *definition, int base,
                                            uint16_t *animation_word, const uint8_t *entries,
                                            int entries_length);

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
