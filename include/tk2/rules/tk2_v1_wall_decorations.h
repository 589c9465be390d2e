// The decoration shown on one side of a square and the animation frame to
// draw it with: decoration texts by kind, decoration actuators by type, and
// the side summary the frame binding keeps; and two small decoration tests.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"

struct Tk2DecorationQuery {
    int32_t found;        // 1 found, 0 none, -1 failed
    int32_t decoration;   // -1 none
    int32_t frame_plus_one;  // -1 none
    int32_t link;         // the record that answered, -1 none
    int32_t from_text, from_actuator;
    int32_t kind;         // the text's kind or the actuator's type
    int32_t records;      // records walked
};

// From the square's first link, the records whose cell minus `rotation` is
// `side`: 1 with the decoration and frame + 1, 0 when none (outputs -1),
// -1 when the query fails (an animation frame the graphics data cannot
// give, or a decoration actuator without a decoration table). `table` is
// the map's decoration table (actuator slots are 1-based into it). The
// summary (8 words, optional) gets (frame << 10) | decoration at side + 3
// and, for side 2, a noted link or value at entry 7.
int tk2_v1_wmproject_query_0cee_1a46_ext_impl(const Tk2Dungeon *d, int first_link, int rotation,
                                             int side, uint32_t time, const uint8_t *table,
                                             int table_length, const Tk2GdatLoader *loader,
                                             int *out_decoration, int *out_frame_plus_one,
                                             uint16_t *summary, Tk2DecorationQuery *result);
int tk2_v1_wmproject_query_0cee_1a46_ext(const Tk2Dungeon *d, int first_link, int rotation, int side,
                                        uint32_t time, const uint8_t *table, int table_length,
                                        const Tk2GdatLoader *loader, int *out_decoration,
                                        int *out_frame_plus_one, Tk2DecorationQuery *result);
int tk2_v1_wmproject_query_0cee_1a46_ext_summary(const Tk2Dungeon *d, int first_link, int rotation,
                                                int side, uint32_t time, const uint8_t *table,
                                                int table_length, const Tk2GdatLoader *loader,
                                                int *out_decoration, int *out_frame_plus_one,
                                                uint16_t *summary, Tk2DecorationQuery *result);
// 1 when the square holds a text decoration (at most 32 records walked),
// with its number; else 0 and -1.
int tk2_v1_wmproject_query_0cee_1a46(const Tk2Dungeon *d, int map, int x, int y,
                                     int *out_decoration, Tk2DecorationQuery *result);

struct Tk2OrnateTest {
    int32_t decoration, answer, nonzero;
    uint32_t check;  // at least 1
};
// The caller's answer, except 0 for decoration 255.
int tk2_v1_wmproject_is_wall_ornate_alcove(int decoration, int answer, Tk2OrnateTest *out);
int tk2_v1_wmproject_is_wall_ornate_spring(int decoration, int answer, Tk2OrnateTest *out);
