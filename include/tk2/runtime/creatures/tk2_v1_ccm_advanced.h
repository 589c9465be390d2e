// Bodies of eleven title C creature commands (jumping, taking and putting
// down items, transforming, exploding or summoning, walls and ladders)
// written against a table of host operations. The live game's executor
// runs its own commands; an executor plugged into the command loop may call
// these. A body missing an operation it needs refuses (0) and does nothing.
#pragma once
#include <cstdint>

// Steps of the four directions (north, east, south, west).
extern const int8_t tk2_v1_ccm_dir_dx[4];
extern const int8_t tk2_v1_ccm_dir_dy[4];

struct Tk2CcmAdvancedHost {
    void *context;
    // The command's own step counter and state.
    int (*step)(void *context);
    void (*set_state)(void *context, int state);
    uint32_t (*on_success)(void *context);
    void (*on_failure)(void *context);
    // The creature.
    int (*command)(void *context);
    void (*position)(void *context, int *x, int *y);
    int (*map)(void *context);
    uint16_t (*position_word)(void *context);  // x bits 0-4, y 5-9, map 10-15
    void (*set_position_word)(void *context, uint16_t word);
    int (*direction)(void *context);
    uint16_t (*self)(void *context);
    int (*power)(void *context);
    // Squares and possessions.
    uint16_t (*first_thing)(void *context, int x, int y);
    uint16_t (*next_link)(void *context, uint16_t link);
    int (*acceptable)(void *context, uint16_t link, int kind);
    int (*cut_from_square)(void *context, uint16_t link, int x, int y);
    int (*move_to_square)(void *context, uint16_t link, int x, int y);  // nonzero: moved
    void (*add_possession)(void *context, uint16_t link);
    int32_t (*find_possession)(void *context, int kind);  // -1 none
    void (*cut_possession)(void *context, uint16_t link);
    void (*sound)(void *context, int sound, uint16_t link, int a, uint32_t b);
    // Effects.
    void (*explode)(void *context, int code, int strength, int x, int y, int cell);
    int (*random)(void *context, int n);
    int (*confirm)(void *context);
    int32_t (*summon)(void *context, int kind, int x, int y);
    int (*transform_count)(void *context);
    int (*power_level)(void *context);
    void (*replace)(void *context);
    int (*transform_step)(void *context, int a, int b);
    int (*transform_test)(void *context);
    void (*request)(void *context, int what, int code, int value, int x, int y);
    // Walls, doors and ladders.
    int (*wall_action)(void *context, int x, int y, int code);  // nonzero: acted
    int (*wall_check)(void *context);
    void (*further_action)(void *context);
    void (*action_at)(void *context, int x, int y, int direction);
    void (*map_action)(void *context, int map);
    int (*ladder)(void *context, int command);  // nonzero: acted
    int (*ladder_destination)(void *context, int command, int *map, int *x, int *y);
    void (*move_creature)(void *context, int map, int x, int y);
    int (*landing_cell)(void *context);
    // After an action.
    void (*after)(void *context, int what);
    void (*final_action)(void *context);
};

struct Tk2CcmAdvancedResult {
    int32_t done;
    uint32_t answer;  // 1 when the body did nothing, else its success value
    int32_t count;    // items taken or put down, explosions made
};

int tk2_v1_ccm_advanced_ccm03(const Tk2CcmAdvancedHost *host, Tk2CcmAdvancedResult *result);
int tk2_v1_ccm_advanced_jumps(const Tk2CcmAdvancedHost *host, Tk2CcmAdvancedResult *result);
// kind: the wanted item kind, flag 0x40 every match; cell 255 any.
int tk2_v1_ccm_advanced_takes_item(const Tk2CcmAdvancedHost *host, int kind, int cell,
                                   Tk2CcmAdvancedResult *result);
int tk2_v1_ccm_advanced_puts_down_item(const Tk2CcmAdvancedHost *host, int kind,
                                       Tk2CcmAdvancedResult *result);
int tk2_v1_ccm_advanced_transform(const Tk2CcmAdvancedHost *host, Tk2CcmAdvancedResult *result);
// mode 0 explode, 1 summon, 2 transform.
int tk2_v1_ccm_advanced_explode_or_summon(const Tk2CcmAdvancedHost *host, int mode,
                                          Tk2CcmAdvancedResult *result);
int tk2_v1_ccm_advanced_1b7d5(const Tk2CcmAdvancedHost *host, Tk2CcmAdvancedResult *result);
int tk2_v1_ccm_advanced_ccm0b(const Tk2CcmAdvancedHost *host, int code, Tk2CcmAdvancedResult *result);
int tk2_v1_ccm_advanced_ccm0c(const Tk2CcmAdvancedHost *host, int kind, int cell,
                              Tk2CcmAdvancedResult *result);
// code 2 keeps the item; item -1 none.
int tk2_v1_ccm_advanced_activates_wall(const Tk2CcmAdvancedHost *host, int code, int32_t item,
                                       Tk2CcmAdvancedResult *result);
int tk2_v1_ccm_advanced_uses_ladder_hole(const Tk2CcmAdvancedHost *host, int command,
                                         Tk2CcmAdvancedResult *result);
