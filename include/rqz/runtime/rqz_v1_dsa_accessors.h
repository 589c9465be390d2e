// What a dungeon-script program may read and change of title B's game: the
// accessors the DSA stack machine calls through its host operations. Each
// takes the runtime it is bound to; a filter run binds them to a scratch
// copy, so what they change reaches the live game only through the checked
// commit (rqz_v1_rqzwin_dsa_runs.h).
//
// A location code holds y in bits 0-4, x in 5-9, the level in 10-15 and a
// cell or facing in 16-17. Results: 1 done, 0 a valid no or nothing done,
// -1 a refusal.
#pragma once
#include <cstdint>

#include "rqz/dsa/rqz_v1_dsa_machine.h"
#include "rqz/runtime/rqz_v1_runtime.h"

struct RqzV1DsaCode {
    int level, x, y, cell;
};
RqzV1DsaCode rqz_v1_dsa_decode_location(uint32_t code);
uint32_t rqz_v1_dsa_encode_location(int level, int x, int y, int cell);

// Square records: element type, flag bits and three element values.
int rqz_v1_runtime_dsa_get_cell_info(RqzV1Runtime *runtime, int32_t code, int32_t *record5);
int rqz_v1_runtime_dsa_set_cell_info(RqzV1Runtime *runtime, int32_t code, const int32_t *record5, int32_t mask);
int rqz_v1_runtime_dsa_resolve_cell_store(RqzV1Runtime *runtime, int32_t code, int32_t element);

// The sensor's third to sixth bytes and its seventh and eighth.
int rqz_v1_runtime_dsa_get_actuator_payload(RqzV1Runtime *runtime, int32_t sensor, uint32_t *payload,
                                            uint16_t *extra);
// A DSA actuator's local index, state nibble, fifth byte and fourth word.
int rqz_v1_runtime_dsa_get_info(RqzV1Runtime *runtime, int32_t sensor, int32_t *values4);
// Champion count, level, x, y, facing, skill override, the thieves' eye and
// type-79 counters, current champion, invisibility, type-78 and type-77.
int rqz_v1_runtime_dsa_get_party_info(const RqzV1Runtime *runtime, int32_t *words12);
// Type x 10000 + the record's kind (a container: how many things it holds).
int rqz_v1_runtime_dsa_get_thing_type(RqzV1Runtime *runtime, int32_t thing, int32_t *code);
// Classifies the squares north, east, south, west of the code's square and
// the square itself (first to last, 0-4): bit k - first of the answer is
// set when the wanted bits meet the square's class in its kind and in
// bits 29-31 (party there, a group there, neither).
int rqz_v1_runtime_dsa_inspect_cells(RqzV1Runtime *runtime, int32_t code, int32_t wanted, int32_t first, int32_t last,
                                     int32_t *out);

int rqz_v1_runtime_dsa_read_text(RqzV1Runtime *runtime, int32_t text_thing, char *buffer, int32_t capacity);
int rqz_v1_runtime_dsa_display_text(RqzV1Runtime *runtime, const char *text);
int rqz_v1_runtime_dsa_discard_text(RqzV1Runtime *runtime);
// Records the request in `dsa_sound`; the commit of a run plays it.
int rqz_v1_runtime_dsa_play_sound(RqzV1Runtime *runtime, int32_t sound, int32_t value, int32_t third);

// The skin of a square from the wall-skin cache. Setting one with an
// appended pool stores the saved-skin record, so that it is committed with
// the pool and saved with the game; without one only the cache changes.
int rqz_v1_runtime_dsa_get_skin(RqzV1Runtime *runtime, int32_t code, int32_t *skin);
int rqz_v1_runtime_dsa_set_skin(RqzV1Runtime *runtime, int32_t code, int32_t skin);

// Moves and turns the party to the code's square and facing, with the
// active groups of the new level.
int rqz_v1_runtime_dsa_teleport_party(RqzV1Runtime *runtime, uint32_t code);

// Poison: prepare checks and predicts, commit applies (health loss, the
// accumulated poison and, from amount 2, the next event with amount - 1).
int rqz_v1_runtime_dsa_prepare_cause_poison(const RqzV1Runtime *runtime, int champion, int amount);
int rqz_v1_runtime_dsa_commit_cause_poison(RqzV1Runtime *runtime, int champion, int amount);
// The live type-75 event of the champion carrying `amount`: 1 with its slot
// and time word, else 0.
int rqz_v1_runtime_find_cause_poison_event(const RqzV1Runtime *runtime, int champion, int amount, int *slot,
                                           uint32_t *due);

// Kind 68 queues a DSA message (type 102) at the code's square; kind 77 a
// square message chosen by the square's element. 1 with the type, 0 for
// stairs, -1 refused.
int rqz_v1_runtime_dsa_queue_switch_action(RqzV1Runtime *runtime, int32_t delay, int32_t action, uint32_t code,
                                           int32_t kind, int32_t *type);
// A type-101 timer with its words kept as the pool record 0x1000000 + its
// pool slot. 1 queued, 0 refused.
int rqz_v1_runtime_dsa_queue_parameter_message(RqzV1Runtime *runtime, int32_t delay, int32_t action, uint32_t code,
                                               const int32_t *words, int32_t count, int32_t *type);

// Object properties 0-4 by type (weapon, armour, potion, junk).
int rqz_v1_runtime_dsa_get_object_property(RqzV1Runtime *runtime, int32_t thing, int32_t property, int32_t *value);
int rqz_v1_runtime_dsa_set_object_property(RqzV1Runtime *runtime, int32_t thing, int32_t property, int32_t value);
int rqz_v1_runtime_dsa_normalize_object_property(RqzV1Runtime *runtime, int32_t thing, int32_t property,
                                                 int32_t value, int32_t *out);
// A group's creature count, type, four health words, flags and top bits.
int rqz_v1_runtime_dsa_get_monster_info(RqzV1Runtime *runtime, int32_t group, int32_t *record8);
int rqz_v1_runtime_dsa_set_monster_info(RqzV1Runtime *runtime, int32_t group, const int32_t *record8, int32_t mask);
// The delay byte of a square's generator sensor (kind 6, else kind 0 when set).
int rqz_v1_runtime_dsa_get_generator_delay(RqzV1Runtime *runtime, int32_t code, int32_t *value);
int rqz_v1_runtime_dsa_set_generator_delay(RqzV1Runtime *runtime, int32_t code, int32_t value);
int rqz_v1_runtime_dsa_commit_generator_delay(RqzV1Runtime *runtime, int32_t code, int32_t expected, int32_t value);
int rqz_v1_runtime_dsa_set_actuator_payload(RqzV1Runtime *runtime, int32_t sensor, uint32_t payload);
int rqz_v1_runtime_dsa_copy_actuator_payload(RqzV1Runtime *runtime, int32_t source, int32_t target,
                                             uint32_t expected);
int rqz_v1_runtime_dsa_copy_teleporter(RqzV1Runtime *runtime, int32_t source, int32_t target);
// Experience: 1 allowed (or added), -2 when the base skill's level would change.
int rqz_v1_runtime_dsa_prepare_experience_plus(RqzV1Runtime *runtime, int32_t champion, int32_t skill, int32_t amount);
int rqz_v1_runtime_dsa_add_experience_plus(RqzV1Runtime *runtime, int32_t champion, int32_t skill, int32_t amount);
int rqz_v1_runtime_dsa_get_level_multiplier(RqzV1Runtime *runtime, int32_t map, int32_t *value);
int rqz_v1_runtime_dsa_get_champion_possession(RqzV1Runtime *runtime, int32_t champion, int32_t slot, int32_t *thing);
int rqz_v1_runtime_dsa_get_monster_possession(RqzV1Runtime *runtime, int32_t group, int32_t n, int32_t *thing);
// Unlinks a sensor, weapon, scroll, potion or junk from the code's square
// (1 also when it is not there); 0 on a broken list.
int rqz_v1_runtime_dsa_delete_object(RqzV1Runtime *runtime, int32_t thing, int32_t code);
// A copy of the template thing in a free record, appended to the square in
// the cell the bits name (0: cell 0).
int rqz_v1_runtime_dsa_add_object(RqzV1Runtime *runtime, int32_t template_thing, int32_t code, int32_t cells);
// A champion's level in a skill (champion 4: the current one).
int rqz_v1_runtime_dsa_get_mastery(RqzV1Runtime *runtime, int32_t champion, int32_t skill, int32_t flags,
                                   int32_t *level);
// The n-th thing of the square whose cell and type are in the masks (cell
// mask -1: the first thing's cell).
int rqz_v1_runtime_dsa_fetch_object(RqzV1Runtime *runtime, int32_t n, int32_t code, int32_t cells, int32_t types,
                                    int32_t *out);
// A missile's second word, fifth and sixth bytes and the direction its
// pool timer carries; setting writes them with the timer and its event.
int rqz_v1_runtime_dsa_get_missile_info(RqzV1Runtime *runtime, int32_t missile, int32_t *words4);
int rqz_v1_runtime_dsa_set_missile_info(RqzV1Runtime *runtime, int32_t missile, const int32_t *words4);
// Launches a projectile on the location square: kind 0 the first object of
// the source cell, kinds -128 to -121 a magical one; the values are the
// direction and the three launch values (kinetic energy, attack, step).
int rqz_v1_runtime_dsa_throw_object(RqzV1Runtime *runtime, const int32_t *values7);
// Moves one object (types 5-13) off a square: the values are the count
// (must be 1), type mask, cell mask (-1: the source code's cell), source
// code, skip count, kind (must be 1), destination code, destination cell
// bits (0: the destination code's cell; more than one bit refuses with 0),
// a same-square flag that makes the move a no-op, and a spare word. The
// object lands at the end of the destination's list in its new cell.
int rqz_v1_runtime_dsa_move_object(RqzV1Runtime *runtime, const int32_t *values10);
// Answers whether the spell request asks for none; changes nothing.
int rqz_v1_runtime_dsa_cast_spell(RqzV1Runtime *runtime, const int32_t *request, int32_t check);
// Shows the first text thing among the square's objects.
int rqz_v1_runtime_dsa_say_text(RqzV1Runtime *runtime, int32_t code);

// Fills every host operation this module provides (context: the runtime).
void rqz_v1_runtime_dsa_bind_accessors(RqzV1DsaHostOps *ops);
void rqz_v1_runtime_dsa_bind_thing_accessors(RqzV1DsaHostOps *ops);
