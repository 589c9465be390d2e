// Title A's fixed coordinate tables (PC 3.4), numbered like the original's
// globals G0110-G0497: where stairs, door frames, door panels, wall, floor
// and door ornaments and a few interface pieces are placed, the action
// names and the experience each action earns.
//
// Every table has four accessors named after its number, for G0110:
//   tk1_v1_g0110_table_pc34()     the table
//   tk1_v1_g0110_size_pc34()      its entry count
//   tk1_v1_g0110_get_pc34(...)    one entry, -1 for an index out of range
//   tk1_v1_g0110_run_pc34(out)    fills a check record; 1, or 0 without one
#pragma once
#include <cstdint>

#include "tk1_action_tables.h"

enum : int32_t {
    TK1_V1_TABLE_CHECK_MAX_FIELDS = 631,  // the largest table (624) and its 7 framing fields
};

// The check record of a table: field_count fields are filled, the rest 0.
// Most tables give 1, 5, every entry widened, the entry count, then four 1s.
// The door boxes G0179-G0187 give 1, 9, the 80 bytes, 80, then eight 1s.
// G0205's first field holds the result of its self-check instead.
struct Tk1V1TableCheck {
    int32_t field_count;
    int32_t fields[TK1_V1_TABLE_CHECK_MAX_FIELDS];
};

// Frame boxes: left, right, top, bottom (viewport pixels, inclusive), byte
// width of the 4-bit source, height, source x and source y. Entries 0-7.
#define TK1_V1_FRAME_BOX_DECL(n)                    \
    const int32_t *tk1_v1_g##n##_table_pc34();      \
    int32_t tk1_v1_g##n##_size_pc34();              \
    int32_t tk1_v1_g##n##_get_pc34(int32_t index);  \
    int tk1_v1_g##n##_run_pc34(Tk1V1TableCheck *out);

// Stairs (front): G0110-G0131; stairs (lateral): G0132-G0139.
TK1_V1_FRAME_BOX_DECL(0110)
TK1_V1_FRAME_BOX_DECL(0111)
TK1_V1_FRAME_BOX_DECL(0112)
TK1_V1_FRAME_BOX_DECL(0113)
TK1_V1_FRAME_BOX_DECL(0114)
TK1_V1_FRAME_BOX_DECL(0115)
TK1_V1_FRAME_BOX_DECL(0116)
TK1_V1_FRAME_BOX_DECL(0117)
TK1_V1_FRAME_BOX_DECL(0118)
TK1_V1_FRAME_BOX_DECL(0119)
TK1_V1_FRAME_BOX_DECL(0120)
TK1_V1_FRAME_BOX_DECL(0121)
TK1_V1_FRAME_BOX_DECL(0122)
TK1_V1_FRAME_BOX_DECL(0123)
TK1_V1_FRAME_BOX_DECL(0124)
TK1_V1_FRAME_BOX_DECL(0125)
TK1_V1_FRAME_BOX_DECL(0126)
TK1_V1_FRAME_BOX_DECL(0127)
TK1_V1_FRAME_BOX_DECL(0128)
TK1_V1_FRAME_BOX_DECL(0129)
TK1_V1_FRAME_BOX_DECL(0130)
TK1_V1_FRAME_BOX_DECL(0131)
TK1_V1_FRAME_BOX_DECL(0132)
TK1_V1_FRAME_BOX_DECL(0133)
TK1_V1_FRAME_BOX_DECL(0134)
TK1_V1_FRAME_BOX_DECL(0135)
TK1_V1_FRAME_BOX_DECL(0136)
TK1_V1_FRAME_BOX_DECL(0137)
TK1_V1_FRAME_BOX_DECL(0138)
TK1_V1_FRAME_BOX_DECL(0139)
// D3 side squares and door frames: G0164-G0178.
TK1_V1_FRAME_BOX_DECL(0164)
TK1_V1_FRAME_BOX_DECL(0165)
TK1_V1_FRAME_BOX_DECL(0166)
TK1_V1_FRAME_BOX_DECL(0167)
TK1_V1_FRAME_BOX_DECL(0168)
TK1_V1_FRAME_BOX_DECL(0169)
TK1_V1_FRAME_BOX_DECL(0170)
TK1_V1_FRAME_BOX_DECL(0171)
TK1_V1_FRAME_BOX_DECL(0172)
TK1_V1_FRAME_BOX_DECL(0173)
TK1_V1_FRAME_BOX_DECL(0174)
TK1_V1_FRAME_BOX_DECL(0175)
TK1_V1_FRAME_BOX_DECL(0176)
TK1_V1_FRAME_BOX_DECL(0177)
TK1_V1_FRAME_BOX_DECL(0178)

#undef TK1_V1_FRAME_BOX_DECL

// Door panel boxes of the view, one table per door square: G0179 D3L,
// G0180 D3C, G0181 D3R, G0182 D2L, G0183 D2C, G0184 D2R, G0185 D1L, G0186
// D1C, G0187 D1R. Ten entries of 8 bytes (left, right, top, bottom, byte
// width, height, source x, source y): 0 the closed door, 1-3 a door sliding
// up in states 1-3, 4-6 the left and 7-9 the right half of a door opening
// sideways in states 1-3; an all-zero entry is absent. get(entry 0-9,
// field 0-7); size 80.
#define TK1_V1_DOOR_BOX_DECL(n)                                   \
    const uint8_t *tk1_v1_g##n##_table_pc34();                    \
    int32_t tk1_v1_g##n##_size_pc34();                            \
    int32_t tk1_v1_g##n##_get_pc34(int32_t entry, int32_t field); \
    int tk1_v1_g##n##_run_pc34(Tk1V1TableCheck *out);

TK1_V1_DOOR_BOX_DECL(0179)
TK1_V1_DOOR_BOX_DECL(0180)
TK1_V1_DOOR_BOX_DECL(0181)
TK1_V1_DOOR_BOX_DECL(0182)
TK1_V1_DOOR_BOX_DECL(0183)
TK1_V1_DOOR_BOX_DECL(0184)
TK1_V1_DOOR_BOX_DECL(0185)
TK1_V1_DOOR_BOX_DECL(0186)
TK1_V1_DOOR_BOX_DECL(0187)

#undef TK1_V1_DOOR_BOX_DECL

// G0192: the alcove wall ornaments (3).
const uint8_t *tk1_v1_g0192_table_pc34();
int32_t tk1_v1_g0192_size_pc34();
int32_t tk1_v1_g0192_get_pc34(int32_t index);
int tk1_v1_g0192_run_pc34(Tk1V1TableCheck *out);
// G0193: the fountain wall ornament (1).
const uint8_t *tk1_v1_g0193_table_pc34();
int32_t tk1_v1_g0193_size_pc34();
int32_t tk1_v1_g0193_get_pc34(int32_t index);
int tk1_v1_g0193_run_pc34(Tk1V1TableCheck *out);
// G0194: the wall-ornament coordinate set of each ornament (60).
const uint8_t *tk1_v1_g0194_table_pc34();
int32_t tk1_v1_g0194_size_pc34();
int32_t tk1_v1_g0194_get_pc34(int32_t index);
int tk1_v1_g0194_run_pc34(Tk1V1TableCheck *out);
// G0195: the floor-ornament coordinate set of each ornament (9, all 0).
const uint8_t *tk1_v1_g0195_table_pc34();
int32_t tk1_v1_g0195_size_pc34();
int32_t tk1_v1_g0195_get_pc34(int32_t index);
int tk1_v1_g0195_run_pc34(Tk1V1TableCheck *out);
// G0200, G0201: ornament palettes at D3 and D2 (16; colour i drawn as entry i).
const uint8_t *tk1_v1_g0200_table_pc34();
int32_t tk1_v1_g0200_size_pc34();
int32_t tk1_v1_g0200_get_pc34(int32_t index);
int tk1_v1_g0200_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0201_table_pc34();
int32_t tk1_v1_g0201_size_pc34();
int32_t tk1_v1_g0201_get_pc34(int32_t index);
int tk1_v1_g0201_run_pc34(Tk1V1TableCheck *out);
// G0202 (4) and G0204 (15: five rows of three).
const int16_t *tk1_v1_g0202_table_pc34();
int32_t tk1_v1_g0202_size_pc34();
int32_t tk1_v1_g0202_get_pc34(int32_t index);
int tk1_v1_g0202_run_pc34(Tk1V1TableCheck *out);
const int16_t *tk1_v1_g0204_table_pc34();
int32_t tk1_v1_g0204_size_pc34();
int32_t tk1_v1_g0204_get_pc34(int32_t index);
int tk1_v1_g0204_run_pc34(Tk1V1TableCheck *out);
// G0205: wall-ornament coordinates, 8 sets x 13 view walls x 6 bytes (left,
// right, top, bottom, byte width, height).
const uint8_t *tk1_v1_g0205_table_pc34();
int32_t tk1_v1_g0205_size_pc34();
int32_t tk1_v1_g0205_get_pc34(int32_t set, int32_t view_wall, int32_t field);
int tk1_v1_g0205_run_pc34(Tk1V1TableCheck *out);
// G0206: floor-ornament coordinates, 3 sets x 9 positions x 6 bytes.
const uint8_t *tk1_v1_g0206_table_pc34();
int32_t tk1_v1_g0206_size_pc34();
int32_t tk1_v1_g0206_get_pc34(int32_t set, int32_t position, int32_t field);
int tk1_v1_g0206_run_pc34(Tk1V1TableCheck *out);
// G0207: door-ornament coordinates, 4 sets x 3 depths x 6 bytes.
const uint8_t *tk1_v1_g0207_table_pc34();
int32_t tk1_v1_g0207_size_pc34();
int32_t tk1_v1_g0207_get_pc34(int32_t set, int32_t depth, int32_t field);
int tk1_v1_g0207_run_pc34(Tk1V1TableCheck *out);
// G0208: door-button boxes, 4 rows x 6 bytes.
const uint8_t *tk1_v1_g0208_table_pc34();
int32_t tk1_v1_g0208_size_pc34();
int32_t tk1_v1_g0208_get_pc34(int32_t row, int32_t field);
int tk1_v1_g0208_run_pc34(Tk1V1TableCheck *out);
// G0490: the 44 action names packed as zero-terminated texts in 300 bytes,
// read from the action tables (tk1_v1_action_name_f0384_pc34 gives one).
const char *tk1_v1_g0490_table_pc34();
int32_t tk1_v1_g0490_size_pc34();
int32_t tk1_v1_g0490_get_pc34(int32_t index);
int tk1_v1_g0490_run_pc34(Tk1V1TableCheck *out);
// G0497: the check record of the action experience table, whose other
// accessors are with the action tables.
int tk1_v1_g0497_run_pc34(Tk1V1TableCheck *out);
