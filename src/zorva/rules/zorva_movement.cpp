// Facings, square values, the message queue and the unused movement engine.
#include "zorva/rules/zorva_movement.h"

#include <cstring>

// Indexed by facing: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. Every index must be masked
// with 3 first, as the tables have four entries.
const int g_dir_dx[4] = {0, 1, 0, -1};
const int g_dir_dy[4] = {-1, 0, 1, 0};

void zorva_dir_deltas(int facing, int *dx, int *dy) {
    const int f = facing & 3;
    if (dx) *dx = g_dir_dx[f];
    if (dy) *dy = g_dir_dy[f];
}

int zorva_normalize_dir(int facing) { return facing & 3; }

// The shortest turn is returned, so a raw difference of 3 or -3 wraps to one step the other way:
// from 0 to 3 gives -1, from 3 to 0 gives 1. Opposite facings give 2 or -2, depending on which is
// larger.
int zorva_dir_diff(int from, int to) {
    const int d = (to & 3) - (from & 3);
    return d == 3 ? -1 : d == -3 ? 1 : d;
}

int zorva_target_square(int x, int y, int facing, int forward, int sideways, int left, int *out_x,
                        int *out_y) {
    int f;
    // A sideways step takes precedence, and forward is then ignored. With facing 0 and left set, f
    // is 3, so x drops by one. The result is not checked against the map edges.
    if (sideways)
        f = left ? (facing + 3) & 3 : (facing + 1) & 3;
    else
        f = forward ? facing & 3 : (facing + 2) & 3;
    if (out_x) *out_x = x + g_dir_dx[f];
    if (out_y) *out_y = y + g_dir_dy[f];
    return 0;
}

void zorva_turn(int *facing, int right) {
    // Adding 3 is a left turn modulo 4, so 0 becomes 3 without passing through a negative value.
    if (facing) *facing = (*facing + (right ? 1 : 3)) & 3;
}

int zorva_get_square(const uint8_t *map, int x, int y) {
    // A null map or a position outside 64 by 64 reads as 0, which zorva_try_move treats as
    // blocked.
    if (!map || x < 0 || y < 0 || x > 63 || y > 63) return 0;
    // Squares lie row by row, 64 to a row, and only the low five bits hold the type; the upper
    // three are dropped, so 0xE8 reads as 8.
    return map[64 * y + x] & 0x1F;
}

// Only 0 fails this test; zorva_try_move also refuses 8 and 22.
int zorva_square_is_passable(int value) { return value != 0; }
int zorva_square_is_stairs(int value) { return value == 2 || value == 3; }
int zorva_square_is_door(int value) { return value == 8; }
int zorva_square_is_teleporter(int value) { return value >= 9 && value <= 11; }
int zorva_square_is_pit(int value) { return value == 13; }
int zorva_square_is_water(int value) { return value == 21; }
int zorva_square_is_fire(int value) { return value == 22; }

void zorva_v1_messages_init(ZorvaMessages *messages) {
    if (messages) std::memset(messages, 0, sizeof *messages);
}

void zorva_v1_message_push(ZorvaMessages *messages, const char *text) {
    zorva_v1_message_push_ex(messages, text, ZORVA_MESSAGE_TICKS, 0);
}

void zorva_v1_message_push_ex(ZorvaMessages *messages, const char *text, int duration, int spare) {
    if (!messages) return;
    // When the ring is full the oldest waiting message is dropped. Moving read_index on and
    // lowering count makes the write position below land on the slot just freed.
    if (messages->count >= ZORVA_MESSAGE_SLOTS) {
        messages->read_index = (messages->read_index + 1) % ZORVA_MESSAGE_SLOTS;
        messages->count = ZORVA_MESSAGE_SLOTS - 1;
    }
    ZorvaMessage &m =
        messages->slots[(messages->read_index + messages->count) % ZORVA_MESSAGE_SLOTS];
    // Slots are reused, so the old text is wiped first. A null text leaves an empty string, and a
    // long one is cut at ZORVA_MESSAGE_TEXT - 1 characters.
    std::memset(m.text, 0, sizeof m.text);
    if (text) std::strncpy(m.text, text, ZORVA_MESSAGE_TEXT - 1);
    m.duration = duration;
    m.spare = spare;
    ++messages->count;
}

namespace {

// Needs count above zero, which both callers check. The slot is not cleared; it is simply given
// back to the ring.
void show_next(ZorvaMessages *messages) {
    const ZorvaMessage &m = messages->slots[messages->read_index];
    std::memcpy(messages->current, m.text, sizeof messages->current);
    messages->remaining = m.duration;
    messages->read_index = (messages->read_index + 1) % ZORVA_MESSAGE_SLOTS;
    --messages->count;
}

}  // namespace

// Returns 1 when the displayed message changes or ends, otherwise 0. A message of duration 2 shown
// on one tick counts down on the next, and on the one after that is replaced at once by a waiting
// message, with no empty tick between.
int zorva_v1_messages_tick(ZorvaMessages *messages) {
    if (!messages) return 0;
    if (messages->remaining >= 1) {
        if (--messages->remaining != 0) return 0;
        std::memset(messages->current, 0, sizeof messages->current);
        if (messages->count > 0) show_next(messages);
        return 1;
    }
    if (messages->count > 0) {
        show_next(messages);
        return 1;
    }
    return 0;
}

const char *zorva_v1_message_current(const ZorvaMessages *messages) {
    if (!messages || messages->current[0] == '\0') return nullptr;
    return messages->current;
}

void zorva_v1_messages_clear(ZorvaMessages *messages) { zorva_v1_messages_init(messages); }

// The message on display counts as well as those waiting, since show_next has already taken it out
// of count.
int zorva_v1_messages_pending(const ZorvaMessages *messages) {
    if (!messages) return 0;
    return messages->count + (messages->current[0] != '\0' ? 1 : 0);
}

void zorva_input_queue_init(ZorvaInputQueue *queue) {
    if (queue) std::memset(queue, 0, sizeof *queue);
}

int zorva_input_queue_push(ZorvaInputQueue *queue, int command) {
    // A full queue refuses the new command, unlike the message ring, which drops its oldest entry.
    // Commands below 1 are refused because zorva_movement_tick uses 0 for no command.
    if (!queue || command < 1 || queue->count >= 8) return -1;
    queue->entries[queue->write_index] = {command, 0};
    queue->write_index = (queue->write_index + 1) % 8;
    ++queue->count;
    return 1;
}

int zorva_input_queue_pop(ZorvaInputQueue *queue, int *command) {
    if (!queue || queue->count <= 0) return 0;
    if (command) *command = queue->entries[queue->read_index].command;
    queue->entries[queue->read_index].consumed = 1;
    queue->read_index = (queue->read_index + 1) % 8;
    --queue->count;
    return 1;
}

int zorva_input_queue_count(const ZorvaInputQueue *queue) { return queue ? queue->count : 0; }

void zorva_input_queue_discard(ZorvaInputQueue *queue) {
    // The old entries stay in memory but cannot be popped while count is 0, and later pushes
    // overwrite them.
    if (queue) queue->read_index = queue->write_index = queue->count = 0;
}

void zorva_movement_init(ZorvaMovement *movement, int x, int y, int facing) {
    if (!movement) return;
    std::memset(movement, 0, sizeof *movement);
    movement->x = x;
    movement->y = y;
    movement->facing = facing & 3;
}

int zorva_try_move(int facing, int forward, const uint8_t *map, int *x, int *y,
                   ZorvaMoveResult *result, int *out_x, int *out_y) {
    if (!x || !y) return 0;
    // Moving back uses the opposite direction, but the facing reported in the result stays the
    // same.
    const int f = forward ? facing & 3 : (facing + 2) & 3;
    const int tx = *x + g_dir_dx[f], ty = *y + g_dir_dy[f];
    const bool inside = tx >= 0 && ty >= 0 && tx < 64 && ty < 64;
    const int type = inside ? zorva_get_square(map, tx, ty) : 0;
    int kind;
    if (type == 0)
        kind = ZORVA_MOVE_BLOCKED;
    else if (type == 8)
        kind = ZORVA_MOVE_BLOCKED_DOOR;
    else if (type == 22)
        kind = ZORVA_MOVE_BLOCKED_FIRE;
    else
        kind = type == 2                 ? ZORVA_MOVE_STAIRS_DOWN
               : type == 3               ? ZORVA_MOVE_STAIRS_UP
               : type == 13              ? ZORVA_MOVE_CHUTE
               : type >= 9 && type <= 11 ? ZORVA_MOVE_TELEPORTER
                                         : ZORVA_MOVE_MOVED;
    // Stairs, chutes and teleporters count as moved, so x and y already hold that square when the
    // caller sees the kind. A refused step leaves both unchanged.
    const bool moved = kind != ZORVA_MOVE_BLOCKED && kind != ZORVA_MOVE_BLOCKED_DOOR &&
                       kind != ZORVA_MOVE_BLOCKED_FIRE;
    if (moved) {
        *x = tx;
        *y = ty;
    }
    if (out_x) *out_x = *x;
    if (out_y) *out_y = *y;
    if (result) *result = {kind, *x, *y, facing & 3, 0};
    return moved;
}

int zorva_movement_step(ZorvaMovement *movement, const uint8_t *map, int command,
                        ZorvaMoveResult *result) {
    if (!movement) return 0;
    ZorvaMoveResult r{};
    // Command 1 steps forward and any other value steps back.
    const int moved = zorva_try_move(movement->facing, command == 1, map, &movement->x,
                                     &movement->y, &r, nullptr, nullptr);
    // zorva_try_move knows no level and reports 0, so the real one is filled in here.
    r.level = movement->level;
    // Only a plain move starts the wait; blocked steps and special squares leave cooldown as it
    // was.
    if (moved && r.kind == ZORVA_MOVE_MOVED) movement->cooldown = 6;
    if (result) *result = r;
    return moved;
}

void zorva_movement_turn(ZorvaMovement *movement, int right, ZorvaMoveResult *result) {
    if (!movement) return;
    zorva_turn(&movement->facing, right);
    if (result)
        *result = {ZORVA_MOVE_TURNED, movement->x, movement->y, movement->facing, movement->level};
}

void zorva_movement_tick(ZorvaMovement *movement, const uint8_t *map, int *command,
                         ZorvaMoveResult *result) {
    if (!movement) return;
    // Counting down comes before the pop, so after a cooldown of 6 the next five ticks take
    // nothing and the sixth takes a command. Commands pushed meanwhile wait in the queue.
    if (movement->cooldown > 0) --movement->cooldown;
    int c = 0;
    if (movement->cooldown == 0) zorva_input_queue_pop(&movement->queue, &c);
    if (command) *command = c;
    // Command 4 turns right and 3 turns left. Turns set no cooldown, so a queued command can
    // follow on the next tick.
    if (c == 4 || c == 3) {
        zorva_movement_turn(movement, c == 4, result);
    } else if (c == 0) {
        if (result) *result = {};
    } else {
        zorva_movement_step(movement, map, c, result);
    }
}

int zorva_movement_stamina_cost(int load, int maximum) {
    // Keeps the division below from dividing by zero and treats a negative maximum as 1.
    const int m = maximum <= 1 ? 1 : maximum;
    // Overload costs grow with the excess in whole steps: load 150 with maximum 100 gives 4 + 200
    // / 100 = 6.
    if (load > m) return 4 + (load - m) * 4 / m;
    // The cost rises to 3 above five eighths of the maximum, compared in integers: with maximum
    // 100, load 62 gives 496 against 500 and costs 2, while 63 gives 504 and costs 3.
    return 8 * load > 5 * m ? 3 : 2;
}
