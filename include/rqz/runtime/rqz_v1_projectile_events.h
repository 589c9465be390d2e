// Title B's projectiles and explosions on the timeline: the move of a
// projectile by one square (event types 48 and 49) and the advance of an
// explosion (type 25). The world core's step rules decide; this module
// tells them what lies around the projectile or explosion and applies what
// they decided to the dungeon, the party and the groups.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/rules/tk1_sensor_eval.h"

// The square a chain of active teleporters carries a projectile to, with
// its direction and cell after every rotation (a negative cell stays
// negative). Stops after 100 teleporters or when a destination is the
// square it came from. The number of teleporters passed, 0 for none.
int rqz_v1_runtime_projectile_resolve_teleporter_chain(const RqzV1Runtime *runtime, int direction,
                                                       int map, int x, int y, int cell,
                                                       int *out_map, int *out_x, int *out_y,
                                                       int *out_direction, int *out_cell);
// Bit (1 << cell) of every cell holding a living champion; 0 without a party.
int rqz_v1_runtime_party_champion_cell_mask(const RqzV1Runtime *runtime);
// What an explosion's step sees of its own square. 1 when the square exists.
int rqz_v1_runtime_build_explosion_digest(const RqzV1Runtime *runtime, const Tk1Explosion *explosion,
                                          Tk1ProjectileMoveFacts *digest);
// An explosion's harm to the party (kind 3) and to the group on its square
// (kind 4), drawing from `rng`.
void rqz_v1_runtime_apply_explosion_party_action(RqzV1Runtime *runtime,
                                                 const Tk1DamageAction *action, uint32_t *rng);
void rqz_v1_runtime_apply_explosion_group_action(RqzV1Runtime *runtime,
                                                 const Tk1DamageAction *action, uint32_t *rng);
// A weapon the projectile carries stays with a group whose creature keeps
// weapons (profile flag 0x400): it joins the end of the group's
// possessions. 1 when it joined.
int rqz_v1_runtime_maybe_attach_projectile_weapon_to_group_slot(RqzV1Dungeon *dungeon,
                                                                uint8_t *group_record,
                                                                const Tk1Projectile *projectile);

// The event handlers; an event that no longer matches its record is ignored.
void rqz_v1_runtime_apply_projectile_move_event(RqzV1Runtime *runtime,
                                                const RqzV1DispatchRecord *record);
void rqz_v1_runtime_apply_explosion_advance_event(RqzV1Runtime *runtime,
                                                  const RqzV1DispatchRecord *record);
// Creates an explosion at the runtime's clock and queues its first advance;
// the slot, or -1 (nothing left behind).
int rqz_v1_runtime_create_explosion(RqzV1Runtime *runtime, const Tk1ExplosionRequest *request);

// A wall launcher (sensor kinds 7-10, 14 and 15) woken by a wall event on
// its side: new objects (7, 9), explosions (8, 10) or the objects lying on
// the launcher's square (14, 15) flown off into the square in front; a
// projectile the list cannot take falls there as an object. The number of
// projectiles launched.
int rqz_v1_runtime_fire_wall_launcher(RqzV1Runtime *runtime, int map, int x, int y,
                                      int event_cell, int effect, uint16_t sensor);
// The square's things (at most 64 listed with their types) for a launcher
// that shoots what lies there; 0 for an empty square, a broken chain or one
// past 127 links (nothing listed then).
int rqz_v1_runtime_collect_square_launcher_things(const RqzV1Dungeon *dungeon, int map, int x,
                                                  int y, Tk1LauncherSource *out);
// 1 when every launch of the result lands on a square of the map.
int rqz_v1_runtime_launcher_result_has_loaded_destinations(const RqzV1Runtime *runtime, int map,
                                                           const Tk1LauncherPlan *result);
struct RqzV1LauncherFailureResult {
    int32_t valid;
    int32_t thing;  // the object with the cell in bits 14-15
    int32_t x, y, cell;
};
// A launch the projectile list could not take, as the object it falls as:
// 1 for an object thing (types 5-13), x and y not negative and a cell 0-3,
// else 0 and the result zeroed.
int rqz_v1_f0247_launcher_create_failure_materialization_pc34_compat(
    uint16_t thing, int x, int y, int cell, RqzV1LauncherFailureResult *result);
