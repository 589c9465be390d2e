// The decoration shown on one side of a title C square and the frame it is
// drawn with: a decoration text on that side, or a decoration actuator
// whose slot names an entry of the map's wall-ornament table, found by a
// walk of the square's records (at most 32, up to the first creature or
// item). Animated decorations take their frame from the graphics data.
#pragma once
#include <cstdint>

struct Tk2Dungeon;
struct Tk2RecordPoolSet;
struct Tk2GdatLoader;

struct Tk2WallDecorationResult {
    int32_t found;
    int32_t decoration;     // -1 when none
    int32_t frame_plus_one; // -1 when none
    int32_t records;        // records walked
    uint16_t link;          // the record that gave the decoration
    int32_t failed;         // 1: an animation could not be read, or no table for an actuator
};

// 1 with the decoration and frame + 1; 0 when the walk found none or
// failed (`failed` says which). `summary` (8 words, may be null) gets
// (frame << 10) | decoration at side + 3 and, for side 2, a noted link or
// value at 7. Records come from `pools` first (may be null), else the
// dungeon.
int tk2_v1_wmproject_query_0cee_1a46_ext_impl(const Tk2Dungeon *dungeon, const Tk2RecordPoolSet *pools,
                                              int first, int rotation, int side, uint32_t time,
                                              const uint8_t *table, int table_length,
                                              const Tk2GdatLoader *loader, uint16_t *summary,
                                              int *out_decoration, int *out_frame_plus_one,
                                              Tk2WallDecorationResult *out);
