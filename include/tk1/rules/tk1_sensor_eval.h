// The trigger rules of title A's sensors. Given one decoded sensor and what
// happened on its square (something arrived or left, the leader clicked the
// wall, a wall event came due) they decide whether it fires, with which
// effect, and what the caller is asked to do: send an event to a target
// square, act locally, move objects between hand and wall, launch
// projectiles or end the game. The edition switches the stairs and version
// sensors through a small policy chosen by the graphics file's MD5.
//
// Everything here is pure; functions return 1 when they ran (also when
// nothing fired) and 0 for missing records unless said otherwise.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"

enum : int {
    TK1_SENSOR_ENUMERATION_CAPACITY = 8,
    TK1_SENSOR_EVALUATION_CAPACITY = 16,
};

// One sensor found on a square (thirteen 32-bit words).
struct Tk1SensorEnumerationEntry {
    int32_t present;
    int32_t sensor_index;  // in the dungeon's sensor array
    int32_t sensor_type;
    int32_t sensor_data;
    int32_t effect;
    int32_t target_x, target_y, target_cell;  // a local sensor: its own square, cell 0
    int32_t local_effect;
    int32_t thing_cell;    // the sensor's side of a wall
    int32_t sensor_count;  // sensors found on the square, not capped at 8
    int32_t delay;
    int32_t zero;
};
struct Tk1SensorEnumeration {
    Tk1SensorEnumerationEntry entries[TK1_SENSOR_ENUMERATION_CAPACITY];
};

enum : int32_t {
    TK1_FLOOR_ACTOR_PARTY = 0,
    TK1_FLOOR_ACTOR_GROUP = 1,
    TK1_FLOOR_ACTOR_OBJECT = 2,
};

// What happened on a floor sensor's square.
struct Tk1FloorSensorContext {
    int32_t x, y;
    int32_t actor_kind;
    int32_t object_type;        // -1 for the party
    int32_t party_present;
    int32_t object_present;     // another object lies there
    int32_t group_present;      // another group stands there
    int32_t same_type_present;  // another object of the moving one's kind
    int32_t square_type;
    int32_t party_direction;
    int32_t champion_count;
    int32_t possession_found;
    int32_t arriving;           // 1 arriving, 0 leaving
    int32_t policy_bound;       // 1 once the edition policy was bound
    int32_t policy_stairs;
    int32_t policy_version_flag;
    int32_t policy_version;
};

// What the leader did at a wall.
struct Tk1WallSensorContext {
    int32_t x, y;
    int32_t clicked_side;        // the side facing the party
    int32_t hand_kind;           // -1 empty hand
    int32_t hand_empty;
    int32_t leader;              // must not be negative except for type 127
    int32_t remaining_on_side;   // sensors of this side still to come
    int32_t wall_holds_storage_kind;
    int32_t wall_holds_object;
    int32_t first_object_kind;
};

// The party's carried things, for the possession sensor.
struct Tk1PartyPossessionContext {
    int32_t champion_count;  // 1-4
    uint16_t slots[TK1_PARTY_SIZE][TK1_CHAMPION_SLOT_COUNT];
    int32_t alive[TK1_PARTY_SIZE];  // present with health above 0
    const Tk1DungeonThings *things;
    uint16_t carried;        // the leader's hand, 0xFFFF none
};

enum : int32_t {
    TK1_SENSOR_ACTION_TOGGLE = 4,
    TK1_SENSOR_ACTION_SET = 5,
    TK1_SENSOR_ACTION_CLEAR = 6,
    TK1_SENSOR_ACTION_LOCAL = 7,             // rotate the square's sensors
    TK1_SENSOR_ACTION_LOCAL_EXPERIENCE = 8,  // local action 10
    TK1_SENSOR_ACTION_END_GAME = 12,
    TK1_SENSOR_ACTION_PORTRAIT = 13,
};

struct Tk1SensorEvaluation {
    int32_t fired;
    int32_t action_code;
    int32_t effect;  // 0 set, 1 clear, 2 toggle
    int32_t square_type_index;
    int32_t event_type;
    int32_t target_x, target_y, target_cell;
    int32_t local;
    int32_t local_action;
    int32_t once_only;      // disable the sensor after firing
    int32_t remove_sensor;  // wall type 17
    int32_t audible;
    int32_t sensor_index;   // -1 until a square pass sets it
    int32_t delay;
    int32_t remove_hand_object, remove_hand_kind;
    int32_t give_object, give_kind;
    int32_t take_from_wall;
    int32_t put_into_wall, put_kind;
    int32_t exchange_give, exchange_give_kind;
    int32_t exchange_put, exchange_put_kind;
    int32_t old_data, new_data, changed;
    int32_t bit_mask, input_pattern, target_pattern, gate_open;
    int32_t end_game;
    int32_t end_game_delay;
};

// A request to rotate the sensors of a square, made by local actions.
struct Tk1SensorRotationRequest {
    int32_t present;
    int32_t value;  // the local action for floors, 2 for walls
    int32_t x, y;
    int32_t side;   // -1 for floors
    int32_t evaluation;  // wall types 11-13: the asking evaluation's number + 1
};

struct Tk1SensorEvaluationList {
    int32_t count;
    Tk1SensorEvaluation evaluations[TK1_SENSOR_EVALUATION_CAPACITY];
    Tk1SensorRotationRequest rotation;
};

// The edition policy of the graphics file with this MD5 (32 lowercase hex
// digits). 1 and the policy; 0 and zeros for any other text.
int TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(const char *md5,
                                                         Tk1SensorEditionPolicy *out);

// Event priority by effect: set 1, clear 3, toggle 2 (0 when not enabled).
// 0 for an effect above 2.
int TK1_V1_F0268_EventPriority_Compat(int effect, int enabled, int32_t *out);

// The title's event type of a square type, -1 above 6.
int F0727_SENSOR_SquareTypeToEventType_Compat(int square_type);
// A hold effect (3) becomes clear when not arriving and set when arriving;
// other effects stay.
int F0728_SENSOR_ResolveHoldEffect_Compat(int effect, int arriving);
int F0720_SENSOR_ClassifyFloorType_Compat(int type, int32_t *out_floor);
int F0721_SENSOR_ClassifyWallType_Compat(int type, int32_t *out_wall);

// Clears an evaluation to "not fired" with its kind words and sensor index -1.
void tk1_sensor_evaluation_clear(Tk1SensorEvaluation *evaluation);

int F0722_SENSOR_EvaluateFloor_Compat(const Tk1ThingSensor *sensor,
                                      const Tk1FloorSensorContext *context,
                                      Tk1SensorEvaluation *out);
// Evaluates the present entries (at most 8) whose sensor index is below the
// sensor count and lists the fired ones (at most 16).
int F0725_SENSOR_ProcessFloorSquare_Compat(const Tk1SensorEnumeration *enumeration,
                                           int entry_count, const Tk1ThingSensor *sensors,
                                           int sensor_count, const Tk1FloorSensorContext *context,
                                           Tk1SensorEvaluationList *out);
int F0723_SENSOR_EvaluateWall_Compat(const Tk1ThingSensor *sensor,
                                     const Tk1WallSensorContext *context,
                                     Tk1SensorEvaluation *out);
// The leader's click on a wall: only sensors on the clicked side are
// evaluated, each knowing how many of its side come after it.
int F0726_SENSOR_ProcessWallClick_Compat(const Tk1SensorEnumeration *enumeration, int entry_count,
                                         const Tk1ThingSensor *sensors, int sensor_count,
                                         const Tk1WallSensorContext *context,
                                         Tk1SensorEvaluationList *out);
// An evaluation for an effect already decided; a non-zero square-type index
// aims at cell 0 with that square type's event.
int F0724_SENSOR_ResolveEffectDispatch_Compat(const Tk1ThingSensor *sensor, int effect,
                                              int square_type_index, int32_t x, int32_t y,
                                              Tk1SensorEvaluation *out);
// Wall type 6: counts down on a decrement, else up to 511; fires at 0. The
// caller writes the new data back.
int F0729_SENSOR_EvaluateWallCountdownEvent_Compat(const Tk1ThingSensor *sensor, int decrement,
                                                   int32_t x, int32_t y, int32_t cell,
                                                   Tk1SensorEvaluation *out);
// Wall type 5: input bit `bit` follows the incoming effect; the gate fires
// when the inputs (data bits 0-3) match the pattern (bits 4-7). 0 for a bit
// outside 0-3.
int F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(const Tk1ThingSensor *sensor, int bit,
                                                   int effect, int square_type_index, int32_t x,
                                                   int32_t y, Tk1SensorEvaluation *out);
// Wall type 18: ends the game after the sensor's delay x 60 ticks.
int F0731_SENSOR_EvaluateWallEndGameEvent_Compat(const Tk1ThingSensor *sensor,
                                                 Tk1SensorEvaluation *out);

enum : int { TK1_LAUNCHER_SQUARE_THING_CAPACITY = 64 };

// What a launcher may throw: new objects the caller made (types 7 and 9),
// the things on the launcher's own square (types 14 and 15, with their cell
// bits; a type of -1 takes the type from the thing), and a random word whose
// bit 0 picks a single launch's cell.
struct Tk1LauncherSource {
    uint16_t new_objects[2];  // 0xFFFF none
    int32_t random_word;
    int32_t square_count;
    uint16_t square_things[TK1_LAUNCHER_SQUARE_THING_CAPACITY];
    int32_t square_types[TK1_LAUNCHER_SQUARE_THING_CAPACITY];
};

struct Tk1LaunchedProjectile {
    int32_t present;
    uint16_t thing;
    int32_t x, y;
    int32_t cell;
    int32_t direction;
    int32_t kinetic_energy;
    int32_t attack;
    int32_t step_energy;
};

struct Tk1LauncherPlan {
    int32_t fired;
    int32_t once_only;
    int32_t sensor_type;
    int32_t single;
    int32_t base_cell;  // the sensor's side xor 2
    int32_t projectile_count;
    uint16_t taken[2];  // square objects taken, 0xFFFF none
    Tk1LaunchedProjectile projectiles[2];
};

// Wall types 7, 8, 9, 10, 14 and 15, when the event's cell is the sensor's
// side. 0 for a missing record.
int F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(const Tk1ThingSensor *sensor,
                                                            int32_t event_cell, int32_t x,
                                                            int32_t y, int32_t sensor_side,
                                                            const Tk1LauncherSource *source,
                                                            Tk1LauncherPlan *out);
// The first object (type 4 or above) of the launcher's square lying in cell
// `side` or the next one, other than `skip`; 0xFFFF none.
uint16_t F0730_SelectSquareProjectileThing_Compat(const Tk1LauncherSource *source, int32_t side,
                                                  uint16_t skip);

// 1 when a living champion (or, while no champion holds anything in the
// action hand, the leader's hand) carries an object of `kind`, searching
// into chests. 0 otherwise or for a missing context.
int F0274_SENSOR_IsObjectInPartyPossession_Compat(int32_t kind,
                                                  const Tk1PartyPossessionContext *context);
// 1 when the chain from `first` (at most 64 things, and the contents of the
// chests in it) holds an object of `kind`. Each chest is searched once, so a
// damaged chest that contains itself cannot make the search run away.
int f0274_scan_things_for_type(int32_t kind, const Tk1DungeonThings *things, uint16_t first,
                               int depth);

struct Tk1PressurePlateDispatch {
    int32_t dispatched;
    int32_t target_x, target_y, target_cell;
    int32_t square_type_index;
    int32_t event_type;
    int32_t effect_order;  // effect + 1, at most 3
    int32_t effect;
    int32_t delay;
    int32_t square_type_mask;
};
// The dispatch of a fired sensor to its target square. 1 when dispatched.
int F0732_SENSOR_ResolvePressurePlateActuatorDispatch_Compat(const Tk1ThingSensor *sensor,
                                                             const Tk1SensorEvaluation *fired,
                                                             int square_type_index,
                                                             Tk1PressurePlateDispatch *out);
