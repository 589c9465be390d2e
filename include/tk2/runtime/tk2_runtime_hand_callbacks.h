// The callbacks title C's hand commands run with: queueing the party's
// attack timer and the small minion callbacks (the square's tile and
// creature, the random bit, the map check, the empty record lookups). A
// callback that fails sets the context's flag.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"

struct Tk2Runtime;

struct Tk2HandCommandContext {
    Tk2Runtime *runtime;
    Tk2Dungeon *dungeon;  // the image the record database is mirrored into
    const Tk2GdatLoader *loader;
    int32_t map;  // the map being handled
    int32_t failed;
    int32_t attack_queued;
};

// Type 71 only: due at tick + delay on the map. The first attack timer
// gives the leader's status flags bit 14; the count goes up by one. 1 when
// queued.
int tk2_runtime_queue_attack_timer(Tk2HandCommandContext *context, int type, int64_t tick,
                                   int delay, int map);

// The minion callbacks, in the order the minion creation asks them.
int tk2_runtime_minion_tile(int x, int y, void *context);
int32_t tk2_runtime_minion_creature_at(int x, int y, void *context);
int tk2_runtime_minion_randbit(void *runtime);
int tk2_runtime_minion_change_map(int map, void *context);

// The empty record lookups of a minion's command: nothing found, nothing freed.
int tk2_runtime_dballoc_lookup_empty(void *ignored, uint32_t key, uint32_t *out);
void tk2_runtime_dballoc_free_empty(void *ignored, uint32_t value);

// The creation words of a minion: the creature's level and direction.
int32_t tk2_runtime_minion_allocate(int creature_type, int level, int direction, int x, int y,
                                    void *allocation_context);
// Stores the minion map item's link in the creature's first possession
// record of database 14 (bytes 2-3, both copies). 1 when it did.
int tk2_runtime_minion_associate(uint16_t creature, uint16_t minion_map, void *runtime);

struct Tk2MinionCreation {
    int32_t creature_type, level, direction;
    int32_t x, y;
    int32_t map;        // the map to work on
    int32_t direction_index;  // 0-3, negative: the start square only
    uint16_t minion_map;  // the minion map item, 0xFFFF none
};
// Creates a minion next to (x, y) on the context's map, which must be the
// current one, with backups of the record database, the dungeon image and
// the timer queue that are put back when a callback failed or the creation
// did. 1 when the minion was made.
int tk2_runtime_create_minion(Tk2HandCommandContext *context, const Tk2MinionCreation *creation,
                              int32_t *out_link);
