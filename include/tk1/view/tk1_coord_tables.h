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

#include "tk1/rules/tk1_action_tables.h"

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
// Stairs (front): G0110-G0131; stairs (lateral): G0132-G0139.
const int32_t *tk1_v1_g0110_table_pc34();
int32_t tk1_v1_g0110_size_pc34();
int32_t tk1_v1_g0110_get_pc34(int32_t index);
int tk1_v1_g0110_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0111_table_pc34();
int32_t tk1_v1_g0111_size_pc34();
int32_t tk1_v1_g0111_get_pc34(int32_t index);
int tk1_v1_g0111_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0112_table_pc34();
int32_t tk1_v1_g0112_size_pc34();
int32_t tk1_v1_g0112_get_pc34(int32_t index);
int tk1_v1_g0112_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0113_table_pc34();
int32_t tk1_v1_g0113_size_pc34();
int32_t tk1_v1_g0113_get_pc34(int32_t index);
int tk1_v1_g0113_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0114_table_pc34();
int32_t tk1_v1_g0114_size_pc34();
int32_t tk1_v1_g0114_get_pc34(int32_t index);
int tk1_v1_g0114_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0115_table_pc34();
int32_t tk1_v1_g0115_size_pc34();
int32_t tk1_v1_g0115_get_pc34(int32_t index);
int tk1_v1_g0115_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0116_table_pc34();
int32_t tk1_v1_g0116_size_pc34();
int32_t tk1_v1_g0116_get_pc34(int32_t index);
int tk1_v1_g0116_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0117_table_pc34();
int32_t tk1_v1_g0117_size_pc34();
int32_t tk1_v1_g0117_get_pc34(int32_t index);
int tk1_v1_g0117_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0118_table_pc34();
int32_t tk1_v1_g0118_size_pc34();
int32_t tk1_v1_g0118_get_pc34(int32_t index);
int tk1_v1_g0118_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0119_table_pc34();
int32_t tk1_v1_g0119_size_pc34();
int32_t tk1_v1_g0119_get_pc34(int32_t index);
int tk1_v1_g0119_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0120_table_pc34();
int32_t tk1_v1_g0120_size_pc34();
int32_t tk1_v1_g0120_get_pc34(int32_t index);
int tk1_v1_g0120_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0121_table_pc34();
int32_t tk1_v1_g0121_size_pc34();
int32_t tk1_v1_g0121_get_pc34(int32_t index);
int tk1_v1_g0121_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0122_table_pc34();
int32_t tk1_v1_g0122_size_pc34();
int32_t tk1_v1_g0122_get_pc34(int32_t index);
int tk1_v1_g0122_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0123_table_pc34();
int32_t tk1_v1_g0123_size_pc34();
int32_t tk1_v1_g0123_get_pc34(int32_t index);
int tk1_v1_g0123_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0124_table_pc34();
int32_t tk1_v1_g0124_size_pc34();
int32_t tk1_v1_g0124_get_pc34(int32_t index);
int tk1_v1_g0124_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0125_table_pc34();
int32_t tk1_v1_g0125_size_pc34();
int32_t tk1_v1_g0125_get_pc34(int32_t index);
int tk1_v1_g0125_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0126_table_pc34();
int32_t tk1_v1_g0126_size_pc34();
int32_t tk1_v1_g0126_get_pc34(int32_t index);
int tk1_v1_g0126_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0127_table_pc34();
int32_t tk1_v1_g0127_size_pc34();
int32_t tk1_v1_g0127_get_pc34(int32_t index);
int tk1_v1_g0127_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0128_table_pc34();
int32_t tk1_v1_g0128_size_pc34();
int32_t tk1_v1_g0128_get_pc34(int32_t index);
int tk1_v1_g0128_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0129_table_pc34();
int32_t tk1_v1_g0129_size_pc34();
int32_t tk1_v1_g0129_get_pc34(int32_t index);
int tk1_v1_g0129_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0130_table_pc34();
int32_t tk1_v1_g0130_size_pc34();
int32_t tk1_v1_g0130_get_pc34(int32_t index);
int tk1_v1_g0130_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0131_table_pc34();
int32_t tk1_v1_g0131_size_pc34();
int32_t tk1_v1_g0131_get_pc34(int32_t index);
int tk1_v1_g0131_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0132_table_pc34();
int32_t tk1_v1_g0132_size_pc34();
int32_t tk1_v1_g0132_get_pc34(int32_t index);
int tk1_v1_g0132_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0133_table_pc34();
int32_t tk1_v1_g0133_size_pc34();
int32_t tk1_v1_g0133_get_pc34(int32_t index);
int tk1_v1_g0133_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0134_table_pc34();
int32_t tk1_v1_g0134_size_pc34();
int32_t tk1_v1_g0134_get_pc34(int32_t index);
int tk1_v1_g0134_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0135_table_pc34();
int32_t tk1_v1_g0135_size_pc34();
int32_t tk1_v1_g0135_get_pc34(int32_t index);
int tk1_v1_g0135_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0136_table_pc34();
int32_t tk1_v1_g0136_size_pc34();
int32_t tk1_v1_g0136_get_pc34(int32_t index);
int tk1_v1_g0136_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0137_table_pc34();
int32_t tk1_v1_g0137_size_pc34();
int32_t tk1_v1_g0137_get_pc34(int32_t index);
int tk1_v1_g0137_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0138_table_pc34();
int32_t tk1_v1_g0138_size_pc34();
int32_t tk1_v1_g0138_get_pc34(int32_t index);
int tk1_v1_g0138_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0139_table_pc34();
int32_t tk1_v1_g0139_size_pc34();
int32_t tk1_v1_g0139_get_pc34(int32_t index);
int tk1_v1_g0139_run_pc34(Tk1V1TableCheck *out);
// D3 side squares and door frames: G0164-G0178.
const int32_t *tk1_v1_g0164_table_pc34();
int32_t tk1_v1_g0164_size_pc34();
int32_t tk1_v1_g0164_get_pc34(int32_t index);
int tk1_v1_g0164_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0165_table_pc34();
int32_t tk1_v1_g0165_size_pc34();
int32_t tk1_v1_g0165_get_pc34(int32_t index);
int tk1_v1_g0165_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0166_table_pc34();
int32_t tk1_v1_g0166_size_pc34();
int32_t tk1_v1_g0166_get_pc34(int32_t index);
int tk1_v1_g0166_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0167_table_pc34();
int32_t tk1_v1_g0167_size_pc34();
int32_t tk1_v1_g0167_get_pc34(int32_t index);
int tk1_v1_g0167_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0168_table_pc34();
int32_t tk1_v1_g0168_size_pc34();
int32_t tk1_v1_g0168_get_pc34(int32_t index);
int tk1_v1_g0168_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0169_table_pc34();
int32_t tk1_v1_g0169_size_pc34();
int32_t tk1_v1_g0169_get_pc34(int32_t index);
int tk1_v1_g0169_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0170_table_pc34();
int32_t tk1_v1_g0170_size_pc34();
int32_t tk1_v1_g0170_get_pc34(int32_t index);
int tk1_v1_g0170_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0171_table_pc34();
int32_t tk1_v1_g0171_size_pc34();
int32_t tk1_v1_g0171_get_pc34(int32_t index);
int tk1_v1_g0171_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0172_table_pc34();
int32_t tk1_v1_g0172_size_pc34();
int32_t tk1_v1_g0172_get_pc34(int32_t index);
int tk1_v1_g0172_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0173_table_pc34();
int32_t tk1_v1_g0173_size_pc34();
int32_t tk1_v1_g0173_get_pc34(int32_t index);
int tk1_v1_g0173_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0174_table_pc34();
int32_t tk1_v1_g0174_size_pc34();
int32_t tk1_v1_g0174_get_pc34(int32_t index);
int tk1_v1_g0174_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0175_table_pc34();
int32_t tk1_v1_g0175_size_pc34();
int32_t tk1_v1_g0175_get_pc34(int32_t index);
int tk1_v1_g0175_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0176_table_pc34();
int32_t tk1_v1_g0176_size_pc34();
int32_t tk1_v1_g0176_get_pc34(int32_t index);
int tk1_v1_g0176_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0177_table_pc34();
int32_t tk1_v1_g0177_size_pc34();
int32_t tk1_v1_g0177_get_pc34(int32_t index);
int tk1_v1_g0177_run_pc34(Tk1V1TableCheck *out);
const int32_t *tk1_v1_g0178_table_pc34();
int32_t tk1_v1_g0178_size_pc34();
int32_t tk1_v1_g0178_get_pc34(int32_t index);
int tk1_v1_g0178_run_pc34(Tk1V1TableCheck *out);


// Door panel boxes of the view, one table per door square: G0179 D3L,
// G0180 D3C, G0181 D3R, G0182 D2L, G0183 D2C, G0184 D2R, G0185 D1L, G0186
// D1C, G0187 D1R. Ten entries of 8 bytes (left, right, top, bottom, byte
// width, height, source x, source y): 0 the closed door, 1-3 a door sliding
// up in states 1-3, 4-6 the left and 7-9 the right half of a door opening
// sideways in states 1-3; an all-zero entry is absent. get(entry 0-9,
// field 0-7); size 80.
const uint8_t *tk1_v1_g0179_table_pc34();
int32_t tk1_v1_g0179_size_pc34();
int32_t tk1_v1_g0179_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0179_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0180_table_pc34();
int32_t tk1_v1_g0180_size_pc34();
int32_t tk1_v1_g0180_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0180_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0181_table_pc34();
int32_t tk1_v1_g0181_size_pc34();
int32_t tk1_v1_g0181_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0181_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0182_table_pc34();
int32_t tk1_v1_g0182_size_pc34();
int32_t tk1_v1_g0182_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0182_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0183_table_pc34();
int32_t tk1_v1_g0183_size_pc34();
int32_t tk1_v1_g0183_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0183_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0184_table_pc34();
int32_t tk1_v1_g0184_size_pc34();
int32_t tk1_v1_g0184_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0184_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0185_table_pc34();
int32_t tk1_v1_g0185_size_pc34();
int32_t tk1_v1_g0185_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0185_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0186_table_pc34();
int32_t tk1_v1_g0186_size_pc34();
int32_t tk1_v1_g0186_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0186_run_pc34(Tk1V1TableCheck *out);
const uint8_t *tk1_v1_g0187_table_pc34();
int32_t tk1_v1_g0187_size_pc34();
int32_t tk1_v1_g0187_get_pc34(int32_t entry, int32_t field);
int tk1_v1_g0187_run_pc34(Tk1V1TableCheck *out);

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
