// Title C's map routines kept beside the live runtime: tile values with the
// walls that border a map, squares relative to a facing, record addresses
// from links, the pseudo-random wall and floor ornaments, wall attacks, small
// move decisions, the magic map's click, level transitions through pits and
// stairs, and a creature's next animation frame. They read only the tables
// they are given and answer in out values and receipts.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_squares.h"

struct Tk2Dungeon;

struct Tk2OrnamentReceipt {
    uint32_t ok;
    uint8_t enabled, missing_list, beyond_list, zero_modulus;
    uint32_t pos, base, seed, hash;
    int32_t modulus, index, ornament;
    uint32_t check;
};
// H(pos, base, seed) modulo the modulus; -1 for a modulus of 0.
int tk2_v1_wmproject_map_0cee_17e7(uint16_t pos, uint16_t base, int32_t modulus, uint32_t seed,
                                   Tk2OrnamentReceipt *receipt);
// The list entry the hash picks for a floor square; -1 when disabled, without
// a list or beyond it.
int tk2_v1_wmproject_map_0cee_1815(int enabled, int a, int b, int map, int x, int y,
                                   int32_t modulus, uint32_t seed, const uint8_t *list,
                                   int32_t list_length, Tk2OrnamentReceipt *receipt);

struct Tk2SideOrnamentReceipt {
    uint32_t ok;
    uint8_t missing, excluded_square, pad[2];
    uint32_t hash;
    int32_t x, y, facing, v;
    int32_t modulus[4], index[4];
    uint16_t ornaments[4];
    uint32_t check;
};
// `packed`: x in bits 0-15, a second term y' in 16-31, the facing in 32-39
// and v in 48-63. Ornament 255 is none.
int tk2_v1_wmproject_map_0cee_185a(uint16_t out[4], int width, int height, int map,
                                   const uint8_t side_enabled[4], uint64_t packed, uint32_t seed,
                                   const uint8_t *list, int32_t list_length,
                                   const uint8_t exclusion[256], Tk2SideOrnamentReceipt *receipt);

struct Tk2WallOrnamentSquare {
    int16_t width, height, map, x, y;
    uint32_t seed;
    int16_t allowed;
    uint8_t sides[4];
    uint8_t facing;
    const uint8_t *list;
    int32_t list_length;
    const uint8_t *exclusion;  // 256 flags, or none
};
struct Tk2PortWallOrnamentsReceipt {
    uint32_t ok;
    uint8_t missing_list, empty, outside, pad;
    uint8_t flags[4];
    uint32_t terms[4];
    int32_t index[4];
    uint16_t ornaments[4];
    uint32_t list_check;
    uint32_t check;
};
int tk2_v1_wmproject_map_0cee_wall_decoration_chain(const Tk2WallOrnamentSquare *square,
                                                    uint16_t out[4],
                                                    Tk2PortWallOrnamentsReceipt *receipt);

struct Tk2TileReceipt {
    uint32_t ok;
    uint8_t missing, outside, border, pad;
    int32_t x, y, tx, ty, value;
    uint32_t check;
};
// Tile bytes row by row (x + width * y).
int tk2_v1_wmproject_map_0cee_04e5(const uint8_t *tiles, int width, int height, int facing,
                                   int forward, int right, int x, int y, Tk2TileReceipt *receipt);
// `open`: one byte per square, non-zero where the square is open.
int tk2_v1_wmproject_core_get_tile_value(const uint8_t *tiles, const uint8_t *open, int width,
                                         int height, int x, int y, Tk2TileReceipt *receipt);

struct Tk2RecordAddressReceipt {
    uint32_t ok;
    uint8_t missing, beyond_count, wrong_kind, strict_refused;
    uint16_t link, kind;
    int32_t database, index, count, size, offset;
    uint32_t check;
};
int tk2_v1_wmproject_get_address_of_record(uint16_t link, const int32_t counts[16],
                                           const int32_t sizes[16],
                                           Tk2RecordAddressReceipt *receipt);
int tk2_v1_wmproject_core_get_address_of_tile_record(const Tk2Dungeon *dungeon, uint16_t link,
                                                     Tk2RecordAddressReceipt *receipt);
int tk2_v1_wmproject_get_typed_address_of_record(uint16_t link, int kind,
                                                 const int32_t counts[16],
                                                 const int32_t sizes[16], int strict,
                                                 Tk2RecordAddressReceipt *receipt);

struct Tk2EchoReceipt {
    uint32_t ok;
    int32_t values[4];
    uint8_t flag, pad[3];
    uint32_t check;
};
int tk2_v1_wmproject_map_3b001(int a, int b, int value, Tk2EchoReceipt *receipt);
int tk2_v1_wmproject_1c9a_02c3_creature_ai_pointer(int a, int b, Tk2EchoReceipt *receipt);
int tk2_v1_wmproject_4937_000f_animation_w0(uint16_t word, Tk2EchoReceipt *receipt);
int tk2_v1_wmproject_move_075f_0af9(uint16_t value, int facing, Tk2EchoReceipt *receipt);
int tk2_v1_wmproject_0cee_2df4_creature_ai_word30(uint16_t link, const uint16_t *word,
                                                  Tk2EchoReceipt *receipt);
int tk2_v1_wmproject_wall_ornate_alcove_data_index(int enabled, int ornament, int value,
                                                   Tk2EchoReceipt *receipt);
int tk2_v1_wmproject_move_12b4_0d75(int a, int b, int facing, int flag, int e, int f, int value,
                                    Tk2EchoReceipt *receipt);

// A record of a chain as the chain routines see it; the link's bits 0-9
// index the table.
struct Tk2ChainRecord {
    uint16_t next;
    uint8_t kind;
    uint8_t database;
    uint16_t spare;
};
struct Tk2ChainReceipt {
    uint32_t ok;
    uint8_t missing, cycle, pad[2];
    uint16_t start, head, ender, pad2;
    int32_t walked, marked, counter;
    uint32_t check;
};
int tk2_v1_wmproject_map_2066_1f37(Tk2ChainRecord *records, int32_t count, uint16_t start,
                                   int mark, int32_t *counter, Tk2ChainReceipt *receipt);
// Reverses the run of records of databases 0-3 that starts at b onto chain
// a and returns the new head (last walked, ..., first walked, then a). The
// record that ended the walk is left to the caller, named in the receipt.
uint16_t tk2_v1_wmproject_map_2066_1ec9(Tk2ChainRecord *records, int32_t count, uint16_t a,
                                        uint16_t b, Tk2ChainReceipt *receipt);

struct Tk2TmpMapReceipt {
    uint32_t ok;
    uint8_t missing, beyond, pad[2];
    int32_t position;
    uint32_t check;
};
int tk2_v1_wmproject_tmpmap_or_flag(uint8_t *bytes, int32_t length, int a, int b, int base,
                                    Tk2TmpMapReceipt *receipt);

struct Tk2WallAttackRecord {
    uint16_t first_word;  // bits 14-15 the side
    uint8_t database, type;
    uint16_t item_type;   // 511 any
    uint8_t invert, stop, side_choice;
    uint8_t directions[2];
    uint8_t breakable;
    int16_t target_x, target_y;
};
struct Tk2WallAttack {
    uint16_t link;       // the attacking record
    uint16_t item_type;
    int facing;
    int no_break;
    int16_t default_x, default_y;
};
struct Tk2WallAttackReceipt {
    uint32_t ok;
    uint8_t missing, hit, broke, redirected, blocked, pad[3];
    int32_t side, position, matched, counted;
    int16_t target_x, target_y;
    uint32_t check;
};
int tk2_v1_wmproject_attack_wall(const Tk2WallAttackRecord *records, int32_t count,
                                 const Tk2WallAttack *attack, Tk2WallAttackReceipt *receipt);

struct Tk2MoveChampion {
    uint8_t present, living;
    int16_t load, limit;
    int16_t level1, level2;
};
struct Tk2MoveCheckReceipt {
    uint32_t ok;
    uint8_t bad_value, missing, pad[2];
    int32_t b, chosen, threshold, out;
    uint32_t check;
};
int tk2_v1_wmproject_move_12b4_099e(int b, int leader, int champion_count,
                                    const Tk2MoveChampion champions[4], int32_t *out,
                                    Tk2MoveCheckReceipt *receipt);

struct Tk2MoveChoiceReceipt {
    uint32_t ok;
    int32_t choice, x, y, value;
    uint32_t check;
};
int tk2_v1_wmproject_move_2fcf_0b8b(int x, int y, const uint8_t free[5], const int16_t value[5],
                                    Tk2MoveChoiceReceipt *receipt);

struct Tk2MagicMapClick {
    int16_t click_x, click_y;
    uint16_t item_type;
    uint8_t shown, mode, facing, open;
    const uint8_t *item_record;
    int32_t item_length;
    int16_t count;
    int16_t origin_x, origin_y, cell_width, gap_width, cell_height, gap_height;
    int16_t scroll_x, scroll_y;
    int16_t party_map, party_x, party_y;
    const uint8_t *tiles;  // row by row
    int16_t width, height;
};
struct Tk2MagicMapReceipt {
    uint32_t ok;
    uint8_t not_shown, bad_mode, bad_facing, short_record, wrong_item, wrong_kind, closed,
        missed, outside, not_open, bad_map, pad;
    int32_t column, row, x, y, tile;
    uint32_t check;
};
int tk2_v1_wmproject_click_magical_map_at(const Tk2MagicMapClick *click,
                                          Tk2MagicMapReceipt *receipt);

struct Tk2LevelTransitionReceipt {
    uint32_t ok;
    uint8_t missing, outside, refused, not_found, climb, climb_blocked, pad[2];
    int32_t direction, flags, tile, map, x, y;
    uint32_t check;
};
// Receipt required. x, y and map become the square on the other level.
int tk2_v1_wmproject_19f0_124b_level_transition(int32_t *x, int32_t *y, int32_t *map, int direction,
                                                int flags, const Tk2LevelDescriptor *levels,
                                                int32_t level_count, const uint8_t *tiles,
                                                int width, int height, int force,
                                                uint8_t target_first_byte,
                                                Tk2LevelTransitionReceipt *receipt);
int tk2_v1_wmproject_29ee_18eb_level_transition_pair(int x, int y, int map,
                                                     const Tk2LevelDescriptor *levels,
                                                     int32_t level_count, const uint8_t *tiles,
                                                     int width, int height, int force,
                                                     uint8_t target_first_byte,
                                                     Tk2LevelTransitionReceipt *up,
                                                     Tk2LevelTransitionReceipt *down);

struct Tk2AnimationStep {
    uint16_t word;  // bits 0-3 duration, 4-7 chance (15 always)
    uint8_t sound;  // bits 0-4
    uint8_t spare;
};
struct Tk2FrameReceipt {
    uint32_t ok;
    uint8_t missing, past_count, stayed, pad;
    int32_t step, sound, tried, offset;
    uint32_t check;
};
int tk2_v1_wmproject_4937_01a9_select_frame(int base, int32_t *offset,
                                            const Tk2AnimationStep *steps, int32_t count,
                                            uint32_t *random_state, Tk2FrameReceipt *receipt);
