// Title C's clouds and explosions: fireballs, lightning, poison clouds and
// smoke are cloud records (database 15: bytes 0-1 next link, byte 2 bits
// 0-6 the type and bit 7 "fills the whole square", byte 3 the strength) on
// a square, each with a type-25 timer. Creating one deals its blast and
// wakes the square's cloud-sensitive actuators; each time its timer falls
// due it hurts what stands on its square and weakens, changes stage or
// goes. Everything is reached through the host table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/rules/tk2_v1_timer.h"

// Per type 0-7: bit 0 adds a random part, bit 1 hurts doors, bit 2 the
// party, bit 3 creatures. Types above 7 deal no lingering damage.
extern const uint8_t tk2_cloud_type_table[8];

inline constexpr uint16_t TK2_CLOUD_TARGET_PARTY = 0xFFFF;

struct Tk2CloudHost {
    void *context;
    int current_map, party_map, party_x, party_y;
    int redraw_map;
    uint8_t *redraw_byte;  // bit 0 set when the redraw map's picture changed
    uint32_t tick;

    int32_t (*allocate)(void *context, int database);  // link, or -1
    uint8_t *(*record)(void *context, uint16_t link);
    uint16_t (*next)(void *context, uint16_t link);
    uint16_t (*first)(void *context, int x, int y);  // 0xFFFE for an empty square
    int (*append)(void *context, uint16_t link, int x, int y);
    int (*cut)(void *context, uint16_t link, int x, int y);
    void (*free_record)(void *context, uint16_t link);
    int (*enqueue)(void *context, const Tk2Timer *timer);
    int (*square_value)(void *context, int x, int y);
    uint16_t (*door_at)(void *context, int x, int y);  // the door record, 0xFFFF none
    int32_t (*creature_at)(void *context, int x, int y);  // link, or -1
    int (*skip_creature)(void *context, uint16_t link);
    const uint8_t *(*ai_definition)(void *context, int creature_type);
    uint16_t (*ai_flags)(void *context, int creature_type);
    void (*damage_party)(void *context, int amount, int champions, int kind);
    void (*strike_creature)(void *context, uint16_t link, int x, int y, int flags, int chance,
                            int damage);
    void (*attack_door)(void *context, int x, int y, int damage);
    void (*door_action)(void *context, int x, int y, int mode, uint32_t tick);
    void (*sound)(void *context, int category, int item, int x, int y, int volume);
    int (*random)(void *context, int n);  // 0 to n - 1; 0 for n 0
    int (*random_bit)(void *context);
    int (*minimum)(void *context, int a, int b);
    int (*maximum)(void *context, int a, int b);
    // The square next to (x, y) in the direction (a cell); 0 when none.
    int (*neighbour)(void *context, int x, int y, int direction, int *nx, int *ny);
    int (*poison_resistance)(void *context, int creature_type, int damage);
    void (*actuator_action)(void *context, uint16_t actuator, int mode);
};

// The damage of a cloud to the party (TK2_CLOUD_TARGET_PARTY), a creature
// (database 4) or a door (database 0); 0 for any other target or type.
int tk2_v1_calc_cloud_damage(const Tk2CloudHost *host, uint16_t cloud, uint16_t target);
// 0 for no damage or an unknown type; resistance 15 is immunity.
int tk2_v1_apply_creature_poison_resistance(int creature_type, int damage,
                                            const Tk2CloudHost *host, void *context);
// code: the signed explosion code; x >= 256 carries an origin (low bytes)
// and a destination (high bytes). (link << 16) + 1, or 0xFFFF0000 when no
// record could be had.
uint32_t tk2_v1_create_cloud(const Tk2CloudHost *host, int code, int strength, int x, int y,
                             int cell);
// 1 re-armed, 256 ended, 0 refused (a callback missing, the cloud unknown).
int tk2_v1_process_cloud(const Tk2CloudHost *host, const Tk2Timer *timer);
// 0xFFFE after the scan, 0xFFFF when the square's chain is broken.
uint32_t tk2_v1_cloud_actuator_scan(const Tk2CloudHost *host, int code, int x, int y,
                                    int strength);
// A cloud of code -114 (no lingering damage) of strength 20 + random(40)
// filling the square; a null context keeps the host's.
uint32_t tk2_v1_creature_create_cloud(int x, int y, const Tk2CloudHost *host, void *context);
