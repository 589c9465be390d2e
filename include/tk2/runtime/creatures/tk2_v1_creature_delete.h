// Removing a dead title C creature: its home-position message is sent, its
// record leaves its square, its generated drops and the items it carried
// fall on the square and the record is freed. The removal is one
// transaction: when a step fails, the timer queue, the seed, the dungeon,
// the instance slots and the record database are put back as they were.
//
// Records and chains are the record database's; the square's first thing is
// the dungeon's.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

// Drop modes.
inline constexpr int TK2_DROP_ALL = 0;          // generated drops and possessions
inline constexpr int TK2_DROP_POSSESSIONS = 1;  // possessions only
inline constexpr int TK2_DROP_NOTHING = 2;

struct Tk2DropResult {
    int32_t success;
    int32_t refused, no_first_thing, broken_possessions, broken_square, no_seed, no_flags,
        no_drop_words, broken_walk;
    int32_t drops_placed, drops_attempted;
    int32_t first_drop_spec, first_drop_database;  // -1 none
    int32_t moved, freed, recelled;
    const char *provenance;
};

struct Tk2CreatureDeleteResult {
    int32_t success;
    int32_t refused, no_creature, not_on_square, snapshot_failed;
    int32_t link, type;  // -1 none
    int32_t flags_answered, is_static, class_answered;
    int32_t message_sent, message_answer;
    int32_t slot_cleared, cut, first_changed, freed, rolled_back;
    Tk2DropResult drop;
    const char *provenance;
};

// The party's square for the drop cells.
struct Tk2DropParty {
    int32_t map, x, y, facing;
};

typedef int (*Tk2TypeFlagsCtxFn)(void *context, int creature_type, uint16_t *out);
typedef int (*Tk2TypeClassCtxFn)(void *context, int creature_type, uint16_t *out);
// Queues the creature's home message for (map, x, y) due at `due`; 0 refuses.
typedef int (*Tk2InvokeCtxFn)(void *context, int map, int x, int y, uint32_t due);

// 1 when the creature was deleted or none stood on the square; 0 when the
// removal was refused or rolled back. Uses the installed type callbacks and
// the timer queue's message.
int tk2_v1_delete_creature_record_full(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon,
                                       Tk2CaiiSlots *slots, Tk2TimerQueue *timers, uint32_t *seed,
                                       int map, uint32_t tick, int x, int y,
                                       const Tk2DropParty *party, const uint16_t *drop_words,
                                       Tk2CreatureDeleteResult *result);
// With the host's type callbacks (both required).
int tk2_v1_delete_creature_record_full_with_context(
    Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
    uint32_t *seed, int map, uint32_t tick, int x, int y, const Tk2DropParty *party,
    const uint16_t *drop_words, Tk2TypeFlagsCtxFn flags, void *flags_context,
    Tk2TypeClassCtxFn creature_class, void *class_context, Tk2CreatureDeleteResult *result);
// With the host's message too (all three required).
int tk2_v1_delete_creature_record_full_with_context_and_invoke(
    Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
    uint32_t *seed, int map, uint32_t tick, int x, int y, const Tk2DropParty *party,
    const uint16_t *drop_words, Tk2TypeFlagsCtxFn flags, void *flags_context,
    Tk2TypeClassCtxFn creature_class, void *class_context, Tk2InvokeCtxFn invoke,
    void *invoke_context, Tk2CreatureDeleteResult *result);
// The shared body; any callback may be null (the installed one is used).
int tk2_v1_delete_creature_record_full_impl(
    Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
    uint32_t *seed, int map, uint32_t tick, int x, int y, const Tk2DropParty *party,
    const uint16_t *drop_words, Tk2TypeFlagsCtxFn flags, void *flags_context,
    Tk2TypeClassCtxFn creature_class, void *class_context, Tk2InvokeCtxFn invoke,
    void *invoke_context, Tk2CreatureDeleteResult *result);

// Puts the creature's drops (mode 0) and possessions on (x, y) of `map`: 1,
// or 0 on a broken chain or a refusal. No rollback of its own.
int tk2_v1_drop_creature_possession(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, int map,
                                    uint32_t *seed, Tk2AiFlagsFn flags, uint16_t link, int x,
                                    int y, int mode, const Tk2DropParty *party,
                                    const uint16_t *drop_words, Tk2DropPlacement *list,
                                    int capacity, Tk2DropResult *result);
int tk2_v1_drop_creature_possession_with_context(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon,
                                                 int map, uint32_t *seed, Tk2TypeFlagsCtxFn flags,
                                                 void *flags_context, uint16_t link, int x, int y,
                                                 int mode, const Tk2DropParty *party,
                                                 const uint16_t *drop_words,
                                                 Tk2DropPlacement *list, int capacity,
                                                 Tk2DropResult *result);
int tk2_v1_drop_creature_possession_impl(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, int map,
                                         uint32_t *seed, Tk2AiFlagsFn plain_flags,
                                         Tk2TypeFlagsCtxFn flags, void *flags_context,
                                         uint16_t link, int x, int y, int mode,
                                         const Tk2DropParty *party, const uint16_t *drop_words,
                                         Tk2DropPlacement *list, int capacity,
                                         Tk2DropResult *result);

// 1 when the chain from `link` reaches the end mark within the database
// capacities + 2 steps.
int chain_terminates(const Tk2RecordPoolSet *pool, uint16_t link);
// The database capacities + 1.
int64_t walk_budget_total(const Tk2RecordPoolSet *pool);
// A cell 0-3: the party's facing or the next clockwise on its square, else
// any.
int draw_direction(uint32_t *seed, int x, int y, int party_x, int party_y,
                               int party_facing);

const char *tk2_v1_delete_creature_full_source_evidence(void);
const char *tk2_v1_drop_possession_source_evidence(void);
