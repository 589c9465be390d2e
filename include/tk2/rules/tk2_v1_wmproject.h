// Title C's champion computations (the delay between the party's steps, the
// strength of an attack or throw) and a few interface routines of the
// original program: the command-character test, hand activation lists,
// centred text, array global variables, palette conversion and echoing
// queries. Pure functions over their arguments.
#pragma once
#include <cstddef>
#include <cstdint>

// The delay in ticks: 1 with it; 0 (delay 1) for a maximum load of 0. A
// non-zero fast-walk counter gives 1 at once. The DOS form keeps base 2
// below the limit unless the maximum load is below 4.
int tk2_v1_wmproject_calc_player_walk_delay(int32_t max_load, int32_t load, uint8_t wound,
                                            int8_t walk_speed, int32_t fast_walk,
                                            int32_t *out_delay);
int tk2_v1_wmproject_calc_player_walk_delay_dos(int32_t max_load, int32_t load, uint8_t wound,
                                                int8_t walk_speed, int32_t fast_walk,
                                                int32_t *out_delay);

// The strength inputs the routine does not use, echoed back.
struct Tk2StrengthReceipt {
    int32_t statistic, max_load, weight, bonus, action_type;
    int32_t values[4];
    uint32_t packed;
    int32_t strength;
};
// packed: bits 0-7 the wound byte, 8-15 the hand byte, 16-31 the
// stamina-adjusted strength (signed). 1 with 0-100; 0 (strength 0) for a
// maximum load of 0. `receipt` may be null.
int tk2_v1_wmproject_compute_player_attack_or_throw_strength(
    int32_t statistic, int32_t max_load, int32_t weight, int32_t bonus, int32_t action_type,
    const int32_t values[4], uint32_t packed, int32_t *out_strength, Tk2StrengthReceipt *receipt);

struct Tk2CommandValidResult {
    int32_t valid;
};
// 1 with the validity; 0 without a result record.
int tk2_v1_wmproject_2759_01fe_command_valid(char c, int enable, int mode, int state, int holding,
                                             int code, uint16_t link,
                                             Tk2CommandValidResult *result);

struct Tk2HandActivationResult {
    int32_t found, index;  // index -1 when not found or disabled
};
int tk2_v1_wmproject_2759_0e93_hand_activation(int key, int enable, const int16_t *keys, int count,
                                               Tk2HandActivationResult *result);

struct Tk2CenteredTextResult {
    uint8_t text[201];
    int32_t length;
    int32_t left;
};
// 1 with the prepared text and its left edge; 0 for empty text or no record.
int tk2_v1_wmproject_24a5_0732_draw_centered_vp_str(int x, int y, const uint8_t *text, int length,
                                                    int raw, Tk2CenteredTextResult *result);

// Global variables as a plain array: 0 (and *ok 0) outside it.
int32_t tk2_v1_wmproject_get_glob_var(int index, const int32_t *values, int count, int *ok);
// Operations 0 set 1, 1 set 0, 2 toggle, 3 add, 4 subtract, 5 keep, 6 assign;
// 1, or 0 for an operation above 6 or an index outside the array.
int tk2_v1_wmproject_update_glob_var(int index, int operation, int32_t operand, int32_t *values,
                                     int count);

struct Tk2PaletteConversion {
    uint32_t check;
};
// 768 bytes through the optional map, each shifted right by 2.
int tk2_v1_wmproject_convert_palette256(const uint8_t palette[768], const uint8_t *map,
                                        uint8_t out[768], Tk2PaletteConversion *record);

int tk2_v1_wmproject_query_gdat_dyn_buff(int32_t value, int present, int selector, int32_t a,
                                         int32_t b, int32_t *out);

struct Tk2EchoRecord {
    int32_t inputs[4];
};
int tk2_v1_wmproject_query_32cb_0804(int32_t a, int32_t b, int32_t c, int32_t d,
                                     Tk2EchoRecord *record);
int tk2_v1_wmproject_query_0b36_037e(int32_t a, int32_t b, int32_t c, int32_t d,
                                     Tk2EchoRecord *record);
int tk2_v1_wmproject_query_48ae_05ae(int32_t a, int32_t b, int32_t c, int32_t d,
                                     Tk2EchoRecord *record);

// An inventory icon: bytes 0-1 the picture, byte 2 the state, byte 3 kept,
// and the item word shown.
struct Tk2ItemIcon {
    uint8_t bytes[4];
    uint16_t word;
};
struct Tk2ItemIconResult {
    int32_t valid, skipped, redraw;
    uint8_t state;
};
// Slot + 1 equal to `second` leaves the icon alone, as does a kind above 1
// without `slot` + 1 equal to `first`. Otherwise byte 2's bit 0 tells
// whether slot + 1 is `third` with `value` equal to the kind, its bit 1 is
// toggled when the kind's bit of `mask` is set, a new word other than
// 0xFFFF brings the packed picture bytes (byte 0: the packed value's third
// byte when the word's bit 15 is set, else 0; byte 1: its low byte), and
// the word is stored. 1 with a redraw flag when anything changed.
int tk2_v1_wmproject_2e62_03b5_item_icon_update(int slot, int kind, int first, int second,
                                                int third, int value, uint32_t mask,
                                                uint16_t new_word, uint32_t packed,
                                                Tk2ItemIcon *icon, Tk2ItemIconResult *result);

