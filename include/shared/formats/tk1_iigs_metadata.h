// The tables of title A's Apple IIGS program file "TARKANETH" (palettes,
// screen boxes, view frames, creature records and the like), copied from its
// data segment into one record that is handed out only when every check
// passes. Two editions are known, with version codes 21 and 20.
//
// Every field is a byte-exact copy of its range of the program file: 16-bit
// words stay little-endian, as the program stored them.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_IIGS_PROGRAM_SIZE_21 = 231865,
    TK1_IIGS_PROGRAM_SIZE_20 = 232158,
    TK1_IIGS_CREATURE_TYPES = 27,
    TK1_IIGS_REPLACEMENT_SETS = 13,
};

struct Tk1IigsMetadata {
    uint32_t version_code;                      // 21 or 20
    uint16_t palettes[9][16];                   // 12-bit 0x0RGB
    uint16_t screen_boxes[17][4];               // x1, x2, y1, y2
    uint16_t word_table_a[138];
    uint16_t word_table_b[228];
    uint16_t icon_sheet_starts[7];              // first object icon of items 42-48
    uint16_t word_table_c[38];
    uint8_t byte_table_d[16];
    uint8_t identity_colour_map[16];
    uint16_t graphic_numbers[70];
    uint8_t placement_records[85][6];
    uint8_t byte_table_e[300];
    uint8_t colour_maps_1_2[2][16];
    uint8_t view_frames_1[104][6];              // x1, x2, y1, y2, two sizes
    uint8_t view_frames_2[27][6];
    uint8_t view_frames_3[12][6];
    uint8_t view_frames_4[4][6];
    uint8_t colour_maps_3_6[4][16];
    uint8_t bounded_bytes_1[60];
    uint8_t bounded_bytes_2[9];
    uint8_t bounded_bytes_3[12];
    uint8_t bounded_bytes_4[12];
    uint8_t bounded_bytes_5[9];
    uint8_t byte_table_f[15];
    uint8_t paired_words[2][4];                 // the file's 52,908-52,911, then 52,904-52,907
    uint8_t creature_appearances[TK1_IIGS_CREATURE_TYPES][12];
    uint8_t record_table_g[14][6];
    uint8_t replacement_colour_sets[TK1_IIGS_REPLACEMENT_SETS][14];  // six colour words, two indices
    uint8_t colour_maps_7_8[2][16];
    uint16_t word_table_h[24];
    uint8_t byte_table_i[330];
    uint8_t byte_table_j[8];
    uint8_t colour_map_9[16];
    uint8_t byte_table_k[44];
    uint16_t word_table_l[132];
    uint8_t creature_records[TK1_IIGS_CREATURE_TYPES][26];  // replace the built-in creature table
    uint8_t byte_table_m[11];
};

// Six palettes (one per light level) and two colour maps for the creatures
// on view.
struct Tk1IigsCreaturePalette {
    uint16_t palettes[6][16];
    uint8_t colour_maps[2][16];
};

// Fills the record from a known program file (one of the two sizes, with
// that size's MD5). 1 on success; 0 with the record zeroed.
int tk1_v1_iigs_metadata_read(const uint8_t *program_bytes, size_t size, Tk1IigsMetadata *record);

// The copying and checking behind the reader, for any program file that
// holds the table ranges (the reader gates it on the MD5). 1 on success; 0
// with the record zeroed.
int tk1_iigs_metadata_parse_tables(const uint8_t *program_bytes, size_t size, uint32_t version_code,
                                   Tk1IigsMetadata *record);

// Builds the creature palette for up to 15 creature types (each 0-26). 1 on
// success; 0 with the output zeroed.
int tk1_v1_iigs_metadata_creature_palette(const Tk1IigsMetadata *metadata, const uint8_t *creature_types,
                                          uint32_t count, Tk1IigsCreaturePalette *out);
