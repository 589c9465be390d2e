// Small title C routines that each decide one thing: the charge held in an
// item's second word, a minion's packed destination, what the default
// picture, grey overlay, dialogue progress, dialogue picture and wake-up
// text would draw (plans only; nothing is drawn), a side step's offset and
// the admission of a move.
#pragma once
#include <cstdint>

struct Tk2ChargeWordResult {
    int32_t done, error;
    uint16_t item;
    int32_t database, change;
    uint16_t old_word, new_word;
    int32_t old_charge, new_charge, maximum;
};
// The field of the word (weapons bits 10-13, armour 9-12, miscellaneous
// 14-15) plus the change, kept within 0 and the maximum; the other bits stay.
int tk2_v1_wmproject_add_item_charge(uint16_t item, uint16_t *word, int change,
                                     Tk2ChargeWordResult *result);
int tk2_v1_wmproject_get_max_charge(uint16_t item);

struct Tk2MinionDestination {
    int32_t done, answer, tag, map, x, y;
    uint16_t old_word, new_word;
};
// 1 with x | y << 5 | map << 10 when (x, y) lies on the map; else the old word.
int tk2_v1_wmproject_set_destination_of_minion_map(uint16_t old_word, int tag, int x, int y,
                                                   int map, int width, int height,
                                                   Tk2MinionDestination *result);

struct Tk2PicturePlan {
    int32_t done, failed, empty_size, plain, drawable;
    int32_t width, height, values[4];
    uint16_t item, value;
};
int tk2_v1_wmproject_draw_def_pict(const void *picture, uint16_t item, int width, int height, int a,
                                   int b, int c, int d, uint16_t value, int permitted,
                                   Tk2PicturePlan *plan);
struct Tk2OverlayPlan {
    int32_t done, disabled;
    uint32_t pattern;
    int32_t values[3];
};
int tk2_v1_wmproject_draw_gray_overlay(int enabled, int a, int b, int c, Tk2OverlayPlan *plan);
struct Tk2ProgressPlan {
    int32_t done, disabled, changed;
    int32_t picture, width;
    uint32_t length, previous;
};
int tk2_v1_wmproject_draw_dialogue_progress(int enabled, int width, int per_mille,
                                            uint32_t previous, Tk2ProgressPlan *plan);
struct Tk2DialoguePicturePlan {
    int32_t drawn, chosen;
    int32_t x, width, y, height;
    uint16_t colours;
    uint8_t colour3, colour4;
    int32_t flag;
};
int tk2_v1_wmproject_draw_dialogue_pict(int shown, int ready, int chosen, int x, int width,
                                        int full_width, int y, int height, uint32_t colours,
                                        int flag, Tk2DialoguePicturePlan *plan);
struct Tk2WakeUpPlan {
    int32_t done;
    uint8_t bytes[4];
    uint16_t words[2];
    uint8_t last;
};
int tk2_v1_wmproject_draw_wake_up_text(Tk2WakeUpPlan *plan);

struct Tk2SideOffsetResult {
    int32_t direction, turned, step, f, e, offset;
};
int tk2_v1_wmproject_move_side_offset(uint16_t direction_word, int turn, int step,
                                      Tk2SideOffsetResult *result);

struct Tk2MoveState {
    int16_t mode;
    uint8_t current, target;
    int16_t blocking;
    uint16_t creature;
    int16_t creature_word;
    int16_t creature_value;
    int32_t second;
    int16_t second_word;
};
struct Tk2MoveAdmission {
    int32_t link, current_type, target_type, answer;
};
int tk2_v1_wmproject_move_admission(const Tk2MoveState *state, Tk2MoveAdmission *result);
