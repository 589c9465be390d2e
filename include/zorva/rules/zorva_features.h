// Title E's dungeon features: square type names and info, the registries of
// the current level's doors, teleporters, stairs, pits and altars (module-
// wide tables, each with an init the engine calls), the square events the
// mechanics ask about, and the switch, trigger, spawner, fountain and thrown
// item modules the engine holds.
#pragma once
#include <cstdint>

// These three types appear below only behind pointers, so forward declarations are enough. Code
// that looks inside them needs the headers that define them: ZorvaItemDef is in zorva_items.h and
// ZorvaProjectiles in zorva_inactive.h.
struct ZorvaChampion;
struct ZorvaItemDef;
struct ZorvaProjectiles;

const char *zorva_square_type_name(int type);
int zorva_square_is_passable_type(int type);
int zorva_square_is_wall(int type);

// Returned by value as eight 32-bit integers, so a caller may keep or change its copy without
// touching any shared table.
struct ZorvaSquareInfo {
    int32_t type, passable, door, stairs, teleporter, trap, exit, last;
};
ZorvaSquareInfo zorva_square_info(int type);
int zorva_square_triggers_on_entry(int type);

// One enum carries three kinds of number: the first five are values for ZorvaDoor::state, the
// ZORVA_MAX_ names are array lengths, and the last is an item id. Only the door states may go into
// the 8-bit state field, where 256 would wrap to 0.
enum : int32_t {
    ZORVA_DOOR_CLOSED = 0,
    ZORVA_DOOR_OPEN = 1,
    ZORVA_DOOR_LOCKED = 2,
    ZORVA_DOOR_OPENING = 3,
    ZORVA_DOOR_CLOSING = 4,
    ZORVA_MAX_DOORS = 256,
    ZORVA_MAX_TELEPORTERS = 64,
    ZORVA_MAX_STAIRS = 32,
    ZORVA_MAX_PITS = 64,
    ZORVA_MAX_ALTARS = 64,
    ZORVA_MASTER_KEY = 66,  // opens every locked door
};

// The one-byte state is followed by three padding bytes on the usual ABIs, so a record takes 20
// bytes, not 17. Compare records field by field, because memcmp would also compare the padding.
struct ZorvaDoor {
    int32_t x, y;
    uint8_t state;
    int32_t key_item, step;
};
struct ZorvaTeleporter {
    int32_t x, y, destination_x, destination_y, destination_level;
};
// The destination level comes before the coordinates here, while teleporters and pits put it last.
// All the fields are integers, so an initialiser list copied from one type to another compiles and
// swaps the values silently.
struct ZorvaStairs {
    int32_t x, y, destination_level, destination_x, destination_y, destination_facing;
};
struct ZorvaPit {
    int32_t x, y, destination_x, destination_y, destination_level;
};
struct ZorvaAltar {
    int32_t x, y, tag, spare;
};

// These tables have fixed storage and separate counts. Code that writes to a table directly must
// also keep its count in step and within the array length: with 256 doors the last valid index is
// 255.
extern ZorvaDoor g_doors[ZORVA_MAX_DOORS];
extern int32_t g_door_count;
extern ZorvaTeleporter g_teleporters[ZORVA_MAX_TELEPORTERS];
extern int32_t g_teleporter_count;
extern ZorvaStairs g_stairs[ZORVA_MAX_STAIRS];
extern int32_t g_stairs_count;
extern ZorvaPit g_pits[ZORVA_MAX_PITS];
extern int32_t g_pit_count;
extern ZorvaAltar g_altars[ZORVA_MAX_ALTARS];
extern int32_t g_altar_count;

// Door records and calls carry no level number, so equal coordinates on two levels cannot be told
// apart. The table must therefore be emptied before another level's doors are registered.
void zorva_doors_init();
int zorva_doors_register(int x, int y);
int zorva_doors_open(int x, int y);
int zorva_doors_close(int x, int y);
int zorva_doors_toggle(int x, int y);
int zorva_doors_lock(int x, int y, int key_item);
int zorva_doors_is_open(int x, int y);
int zorva_doors_is_passable(int x, int y);
// The inventory arrives as a bare byte pointer with no length, so the caller has to supply an
// array of the full size the door rules expect.
int zorva_doors_can_open(int x, int y, const uint8_t *inventory);
// Takes no coordinates because it works on the door table as a whole, whereas
// zorva_doors_animation_step asks about one square.
int zorva_doors_tick_animation();
int zorva_doors_animation_step(int x, int y);
int zorva_doors_count();

void zorva_teleporters_init();
int zorva_teleporters_register(int x, int y, int dx, int dy, int level);
// The outputs come back as x, y, level. zorva_stairs_resolve uses level, x, y, facing instead, and
// since every output is an int pointer the compiler cannot catch a mix-up.
int zorva_teleporters_resolve(int x, int y, int *out_x, int *out_y, int *out_level);
int zorva_teleporters_count();

void zorva_stairs_init();
int zorva_stairs_register(int x, int y, int level, int dx, int dy, int facing);
int zorva_stairs_resolve(int x, int y, int *out_level, int *out_x, int *out_y, int *out_facing);
int zorva_stairs_count();

void zorva_pits_init();
int zorva_pits_register(int x, int y, int dx, int dy, int level);
int zorva_pits_resolve(int x, int y, int *out_x, int *out_y, int *out_level);
int zorva_pits_count();

void zorva_altars_init();
int zorva_altars_register(int x, int y);
// The tag is a second key beside the position, and zorva_altar_tag_at asks for it by square. The
// plain register call has no parameter for it.
int zorva_altars_register_tagged(int x, int y, int tag);
int zorva_altar_at(int x, int y);
int zorva_altar_tag_at(int x, int y);
int zorva_altars_count();
int zorva_altar_resurrect(int x, int y, ZorvaChampion *champion);
int zorva_altar_perform_ritual(int x, int y, ZorvaChampion *champion);

// Answers: 1 pass, 2 blocked, 3 stairs up, 4 stairs down, 5 door opening,
// 6 door shut, 8 teleported, 9 alarm, 10 chute, 11 exit, 12 water, 13 fire.
// Level -2 means the level below and -3 the level above.
int zorva_process_square_event(int type, int x, int y, int *out_x, int *out_y, int *out_level,
                               int *out_facing);

// A switch has both an id, given at registration, and a place in the manager's array. Activation
// and state queries take the array index, so passing the id would address a different switch
// whenever the two differ.
struct ZorvaSwitch {
    int32_t used, id, x, y, state, action, target, one_shot, fired;
};
// The caller owns this state, unlike the module-wide door tables, so separate managers can exist
// side by side. With nine 32-bit fields per switch it takes 128 * 36 + 4 = 4,612 bytes.
struct ZorvaSwitchManager {
    ZorvaSwitch switches[128];
    int32_t count;
};
void zorva_v1_switch_manager_init(ZorvaSwitchManager *manager);
int zorva_v1_switch_register(ZorvaSwitchManager *manager, int id, int x, int y, int action,
                             int target, int one_shot);
int zorva_v1_switch_find_at(const ZorvaSwitchManager *manager, int x, int y);
// 1 with the action and target, or 0 with target -1.
int zorva_v1_switch_activate(ZorvaSwitchManager *manager, int index, int *action, int *target);
int zorva_v1_switch_get_state(const ZorvaSwitchManager *manager, int index);

// A trigger's target is a square held in two fields, while a switch keeps its target in a single
// integer. Code that carries out the result must know which of the two modules it came from.
struct ZorvaTrigger {
    int32_t x, y, side, target_x, target_y, kind, action, active, one_shot, used;
};
struct ZorvaTriggers {
    ZorvaTrigger triggers[128];
    int32_t count;
};
void zorva_v1_triggers_init(ZorvaTriggers *manager);
int zorva_v1_trigger_register(ZorvaTriggers *manager, int x, int y, int side, int target_x,
                              int target_y, int kind, int action, int one_shot);
int zorva_v1_triggers_on_step(ZorvaTriggers *manager, int x, int y);
int zorva_v1_triggers_off_step(ZorvaTriggers *manager, int x, int y);
// Takes a side because one wall square can be clicked from different directions. The two step
// calls need only the square.
int zorva_v1_triggers_wall_click(ZorvaTriggers *manager, int x, int y, int side);
int zorva_v1_trigger_get_action(const ZorvaTriggers *manager, int index);
// Action and target are read through separate calls, so use the same index for both.
// zorva_v1_switch_activate delivers the pair in one call.
int zorva_v1_trigger_get_target(const ZorvaTriggers *manager, int index, int *x, int *y);
int zorva_v1_triggers_count(const ZorvaTriggers *manager);

// There is room for one live creature per spawner. The death call receives only the creature, so
// the spawner has to be found by matching this field.
struct ZorvaSpawner {
    int32_t used, x, y, level, creature_type, interval, countdown, live_creature, limit, spawned;
};
struct ZorvaSpawners {
    ZorvaSpawner spawners[32];
    int32_t count;
};
// The tick is given no creature table, so it hands requests back and leaves creation to the
// caller. The spawner field tells which entry asked. A buffer of 32 has room for one request from
// each spawner slot.
struct ZorvaSpawnRequest {
    int32_t spawner, creature_type, x, y, level;
};
void zorva_v1_spawners_init(ZorvaSpawners *manager);
int zorva_v1_spawner_add(ZorvaSpawners *manager, int x, int y, int level, int creature_type,
                         int interval, int limit);
void zorva_v1_spawner_on_creature_death(ZorvaSpawners *manager, int creature);
int zorva_v1_spawners_tick(ZorvaSpawners *manager, ZorvaSpawnRequest *requests, int capacity);

// The 64 words have no named layout here, so read and change them through the functions below.
// Those take the manager plus an index, as the switches do.
struct ZorvaFountainManager {
    int32_t words[64];
};
void zorva_v1_fountain_manager_init(ZorvaFountainManager *manager);
int zorva_v1_fountain_register(ZorvaFountainManager *manager, int x, int y, int uses);
int zorva_v1_fountain_find_at(const ZorvaFountainManager *manager, int x, int y);
int zorva_v1_fountain_drink(ZorvaFountainManager *manager, int index, ZorvaChampion *champion);
int zorva_v1_fountain_uses_left(const ZorvaFountainManager *manager, int index);

// Each flight ties a projectile to the item it stands for, so a hit that reports only the
// projectile can be turned back into an item id. At most 16 such pairs fit.
struct ZorvaThrowState {
    struct {
        int32_t in_flight, item, projectile, thrower;
    } flights[16];
    int32_t count;
};
struct ZorvaThrowProfile {
    int32_t kind, damage, flight_class;
};
void zorva_v1_throw_init(ZorvaThrowState *state);
ZorvaThrowProfile zorva_v1_throw_profile(const ZorvaItemDef *definition);
// 1 when thrown.
int zorva_v1_throw_item(ZorvaThrowState *state, ZorvaProjectiles *projectiles,
                        ZorvaChampion *champion, int thrower, int equipment_slot,
                        const ZorvaItemDef *definitions, int x, int y, int facing);
// The item id of the flight, or -1.
int zorva_v1_throw_on_hit(ZorvaThrowState *state, int projectile);
// Looks up by projectile id, not by position in flights, so an index from 0 to 15 is the wrong
// argument.
int zorva_v1_throw_is_thrown(const ZorvaThrowState *state, int projectile);
