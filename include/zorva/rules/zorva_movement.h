// Title E's small shared rule pieces: facings and their square deltas, the
// target square of a step, turning, square type values, the message queue,
// and the plain input queue and movement engine the program keeps unused.
#pragma once
#include <cstdint>

extern const int g_dir_dx[4];
extern const int g_dir_dy[4];

void zorva_dir_deltas(int facing, int *dx, int *dy);
int zorva_normalize_dir(int facing);
// -2 to 2; a reversal is 2 or -2 by the order.
int zorva_dir_diff(int from, int to);
int zorva_target_square(int x, int y, int facing, int forward, int sideways, int left, int *out_x,
                        int *out_y);
void zorva_turn(int *facing, int right);
// The square type (low 5 bits) of a 64 x 64 byte map; 0 outside.
int zorva_get_square(const uint8_t *map, int x, int y);

int zorva_square_is_passable(int value);
int zorva_square_is_stairs(int value);
int zorva_square_is_door(int value);
int zorva_square_is_teleporter(int value);
int zorva_square_is_pit(int value);
int zorva_square_is_water(int value);
int zorva_square_is_fire(int value);

enum : int32_t { ZORVA_MESSAGE_SLOTS = 8, ZORVA_MESSAGE_TEXT = 80, ZORVA_MESSAGE_TICKS = 120 };

struct ZorvaMessage {
    char text[ZORVA_MESSAGE_TEXT];
    int32_t duration, spare;
};

struct ZorvaMessages {
    ZorvaMessage slots[ZORVA_MESSAGE_SLOTS];
    int32_t read_index, count;
    char current[ZORVA_MESSAGE_TEXT];
    int32_t remaining;
};

void zorva_v1_messages_init(ZorvaMessages *messages);
void zorva_v1_message_push(ZorvaMessages *messages, const char *text);
void zorva_v1_message_push_ex(ZorvaMessages *messages, const char *text, int duration, int spare);
// 1 when the shown text changed.
int zorva_v1_messages_tick(ZorvaMessages *messages);
// The shown text, or null when none.
const char *zorva_v1_message_current(const ZorvaMessages *messages);
void zorva_v1_messages_clear(ZorvaMessages *messages);
// Queued messages, plus 1 while a text is shown.
int zorva_v1_messages_pending(const ZorvaMessages *messages);

struct ZorvaInputQueue {
    struct {
        int32_t command, consumed;
    } entries[8];
    int32_t read_index, write_index, count;
};

void zorva_input_queue_init(ZorvaInputQueue *queue);
// 1, or -1 for a null queue, a command below 1 or a full queue.
int zorva_input_queue_push(ZorvaInputQueue *queue, int command);
// 1, or 0 when empty.
int zorva_input_queue_pop(ZorvaInputQueue *queue, int *command);
int zorva_input_queue_count(const ZorvaInputQueue *queue);
void zorva_input_queue_discard(ZorvaInputQueue *queue);

struct ZorvaMovement {
    ZorvaInputQueue queue;
    int32_t x, y, facing, level, cooldown;
    uint64_t spare;
};

enum : int32_t {
    ZORVA_MOVE_MOVED = 0,
    ZORVA_MOVE_BLOCKED = 1,
    ZORVA_MOVE_STAIRS_DOWN = 2,
    ZORVA_MOVE_STAIRS_UP = 3,
    ZORVA_MOVE_CHUTE = 4,
    ZORVA_MOVE_TELEPORTER = 5,
    ZORVA_MOVE_TURNED = 6,
    ZORVA_MOVE_BLOCKED_FIRE = 10,
    ZORVA_MOVE_BLOCKED_DOOR = 11,
};

struct ZorvaMoveResult {
    int32_t kind, x, y, facing, level;
};

void zorva_movement_init(ZorvaMovement *movement, int x, int y, int facing);
void zorva_movement_tick(ZorvaMovement *movement, const uint8_t *map, int *command,
                         ZorvaMoveResult *result);
void zorva_movement_turn(ZorvaMovement *movement, int right, ZorvaMoveResult *result);
// 1 when the party moved.
int zorva_movement_step(ZorvaMovement *movement, const uint8_t *map, int command,
                        ZorvaMoveResult *result);
// 1 when moved; the out position is the new one, or the old one when blocked.
int zorva_try_move(int facing, int forward, const uint8_t *map, int *x, int *y,
                   ZorvaMoveResult *result, int *out_x, int *out_y);
int zorva_movement_stamina_cost(int load, int maximum);
