// Title E's party mechanics: where the party stands, a ring of eight input
// commands and the per-tick application of at most one of them. With a data
// source the tick takes only the six movement commands; without one it runs
// every command and then the per-tick rules of the rule modules.
#pragma once
#include <cstdint>

#include "zorva/world/zorva_engine.h"

enum : int32_t { ZORVA_MECHANICS_RING = 8, ZORVA_MECHANICS_TIMER = 60 };

enum : int32_t {
    ZORVA_CMD_NONE = 0,
    ZORVA_CMD_FORWARD = 1,
    ZORVA_CMD_BACK = 2,
    ZORVA_CMD_TURN_LEFT = 3,
    ZORVA_CMD_TURN_RIGHT = 4,
    ZORVA_CMD_STEP_LEFT = 5,
    ZORVA_CMD_STEP_RIGHT = 6,
    ZORVA_CMD_USE_ITEM = 8,
    ZORVA_CMD_CAST = 9,
    ZORVA_CMD_PICK_OR_ATTACK = 11,
    ZORVA_CMD_NOTHING = 12,
    ZORVA_CMD_SET_LEADER = 13,
    ZORVA_CMD_THROW = 14,
    ZORVA_CMD_DROP = 15,
};

enum : int32_t { ZORVA_END_VICTORY = 1, ZORVA_END_PARTY_DEAD = 2 };

struct ZorvaMechanics {
    int32_t x, y, facing, level, position_valid, gold, game_ended, end_reason, pending_level;
    int32_t teleport_pending, teleport_x, teleport_y, teleport_level;
    int32_t move_cooldown;
    int64_t step_count;
    int32_t food_timer, water_timer;
    int32_t ring[ZORVA_MECHANICS_RING];
    int32_t read_index, write_index, count;
    int32_t use_item_slot, spell_runes[4], leader_slot, throw_slot, drop_slot;
    int32_t hazard_counter;
};

void zorva_mechanics_init(ZorvaMechanics *mechanics, int x, int y, int facing);
// 0, or -1 for a null record or a full ring (the command is dropped).
int zorva_mechanics_push_command(ZorvaMechanics *mechanics, int code);
// 1 with the oldest command (consumed even when out is null), 0 when empty.
int zorva_mechanics_pop_command(ZorvaMechanics *mechanics, int *code);
int zorva_mechanics_party_alive(const ZorvaMechanics *ignored, const ZorvaEngine *engine);
void zorva_mechanics_get_party_pos(const ZorvaMechanics *mechanics, int *x, int *y, int *facing);
void zorva_mechanics_teleport(ZorvaMechanics *mechanics, int x, int y, int level);
void zorva_mechanics_change_level(ZorvaMechanics *mechanics, int level, int x, int y);
void zorva_mechanics_set_use_item_slot(ZorvaMechanics *mechanics, int slot);
void zorva_mechanics_set_spell_runes(ZorvaMechanics *mechanics, int r1, int r2, int r3, int r4);
void zorva_mechanics_clear_spell(ZorvaMechanics *mechanics);
void zorva_mechanics_set_leader_slot(ZorvaMechanics *mechanics, int slot);
// 1 when the tick changed something that needs a redraw, else 0.
int zorva_mechanics_tick(ZorvaMechanics *mechanics, ZorvaEngine *engine);

// 0, or -1 for a null engine, a level above 15, no loaded level or a level
// that is not 64 by 64 squares. Sets the level of the engine's mechanics.
int zorva_v1_mechanics_load_level(ZorvaEngine *engine, int level);
void mechanics_spawn_creatures_from_dgn(ZorvaEngine *engine, int level);
// 1 when the leader attacked a creature.
int mechanics_attack_adjacent_creature(ZorvaEngine *engine, ZorvaMechanics *mechanics);
// The leader's armour value, at least 1; 0 without a living leader.
int get_champion_defense(const ZorvaChampionPool *pool);
// The interface's event entry, only for an engine without a data source:
// 0, or -1 for a null argument, a data source or an unknown event. Event 5
// saves into slot (value & 0xFF) of the engine's catalogue; a save that
// fails answers -1 rather than pass for one that was made.
int zorva_mechanics_dispatch_event(ZorvaMechanics *mechanics, ZorvaEngine *engine, int event,
                                   int value);
