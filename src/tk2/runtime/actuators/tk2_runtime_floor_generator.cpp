/*
 * Makes a new creature for a floor generator and queues the noise that goes with it. Allocation
 * checks its needs, fills the walk's backup, has the record built and placed, then wakes the
 * creature so that it owns an instance slot and an opening animation. The binding puts creation
 * and noise into one callback table over a shared context. A failed creation sets the context's
 * failed flag, while a noise that is not queued leaves it alone.
 */
#include "tk2/runtime/actuators/tk2_runtime_floor_generator.h"

#include "tk2/runtime/creatures/tk2_runtime_creature_alloc.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/sound/tk2_v1_sound_queue.h"

namespace {

Tk2FloorGeneratorContext &ctx(void *context) { return *static_cast<Tk2FloorGeneratorContext *>(context); }

Tk2Dungeon *dungeon_of(const Tk2Runtime *rt) { return rt && rt->profile ? rt->profile->dungeon : nullptr; }

// Sets the flag and yields -1 together, so each failing path can leave with a single return.
int32_t refuse(Tk2FloorGeneratorContext &c) {
    c.failed = 1;
    return -1;
}

// The generator's noise: its sound keys, priority and volume.
constexpr int kNoiseCategory = 3, kNoiseId = 0, kNoiseKind = 2, kNoisePriority = 97, kNoiseVolume = 128;

}  // namespace

int tk2_runtime_wake_new_creature(Tk2Runtime *rt, int map, uint16_t link, int x, int y,
                                  const Tk2AiDefinition *row) {
    Tk2Dungeon *d = dungeon_of(rt);
    const Tk2GdatLoader *loader = rt ? tk2_v1_boot_asset_loader(rt->profile) : nullptr;
    const Tk2PartyPosition *party = rt && rt->profile ? rt->profile->position : nullptr;
    // The activation stands last in the condition because it changes the world: the tests before
    // it must all pass before it runs.
    if (!d || !loader || !party || !row || !rt->caii.valid ||
        !tk2_v1_caii_moverec_activation(d, &rt->caii, &rt->timers, map, rt->tick_count, link, x, y))
        return 0;
    // The slot was given in the image's copy; the record database's copy
    // names it too.
    int size = 0;
    const uint8_t *given = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
    uint8_t *record = tk2_v1_record_pool_address_mut(&rt->pools, link);
    if (!given || size < 16 || !record) return 0;
    // Byte 5 is the index of the creature's slot. Without this copy the pool's record would still
    // say 255, the empty slot written at allocation.
    record[5] = given[5];
    Tk2CaiiSlot *slot = tk2_v1_caii_slot(&rt->caii, given[5]);
    if (!slot) return 0;
    // Its first think picks the opening frame of its command into the
    // slot's animation words, drawing on the game's generator.
    uint16_t sequence = slot->anim_sequence, frame = slot->anim_frame;
    const uint8_t *cursor = nullptr;
    Tk2ThinkTiming timing{};
    timing.map_a = map;
    timing.map_b = party->map;
    timing.sleeping = rt->control.sleeping;
    timing.tick = rt->tick_count;
    Tk2AnimResult start{};
    tk2_v1_creature_something_1c9a_0a48_with_ai_spec(d, &rt->caii, loader, row, &rt->random_seed, link, &sequence,
                                                     &frame, &cursor, &timing, &start);
    // A 0 from here does not mean that nothing changed: the slot is already given and named in
    // both records, so the caller has to treat it as a failed change.
    return start.valid ? 1 : 0;
}

int32_t tk2_runtime_floor_generator_allocate(void *context, int type, int level, int direction, int x, int y) {
    if (!context) return -1;
    Tk2FloorGeneratorContext &c = ctx(context);
    Tk2Runtime *rt = c.rt;
    const Tk2AiDefinition *row = nullptr;
    // These tests come before the backup and the allocation, so a refusal here leaves the world as
    // it was. Bit 15 of the type asks for a possession and is masked off for the table lookup:
    // 0x8005 looks up row 5, yet goes on to the allocator whole.
    if (!rt || !dungeon_of(rt) || !c.backup || !rt->caii.valid || !rt->sound_bound ||
        !tk2_v1_creature_ai_spec_def(type & 0x7FFF, &row) || !row)
        return refuse(c);
    // The allocation undoes itself; what the creature's waking changes
    // afterwards is put back with the walk.
    if (!tk2_runtime_walk_backup_take(c.backup, rt)) return refuse(c);
    // The initialiser goes by position, so it depends on the order of the members in
    // Tk2CreatureAllocContext.
    Tk2CreatureAllocContext alloc{rt, c.map, 1, 0, 0, 0};
    const int32_t link = tk2_runtime_alloc_new_creature(&alloc, type, level, direction, x, y);
    // The wake needs a real link, so it is skipped when the allocation gave a negative answer.
    if (link < 0 || !tk2_runtime_wake_new_creature(rt, c.map, (uint16_t)link, x, y, row)) return refuse(c);
    // The first think asks for no sound of the creature's own in this
    // game, so only the generator's noise (when audible) is heard.
    ++c.created;
    return link;
}

int tk2_runtime_floor_generator_noise(void *context, int map, int x, int y, uint32_t value) {
    if (!context) return 0;
    Tk2FloorGeneratorContext &c = ctx(context);
    Tk2Runtime *rt = c.rt;
    if (!rt || !rt->sound_bound || map != c.map) return 0;
    Tk2SoundListener listener = tk2_runtime_sound_listener(rt, map);
    // The noise is timed by the tick the generator passes in, whatever tick the listener was built
    // with.
    listener.tick = (int32_t)value;
    Tk2SoundRequestResult heard{};
    return tk2_v1_sound_queue_noise_gen1(&rt->sound, kNoiseCategory, kNoiseId, kNoiseKind, kNoisePriority,
                                         kNoiseVolume, x, y, 1, &listener, &heard);
}

void tk2_runtime_bind_floor_generator(Tk2CreatureGeneratorCallbacks *table, Tk2FloorGeneratorContext *context) {
    if (!table) return;
    *table = Tk2CreatureGeneratorCallbacks{};
    table->context = context;
    table->generate = [](void *c, int type, int map, int x, int y, int cell) -> uint16_t {
        Tk2FloorGeneratorContext &g = ctx(c);
        const Tk2Dungeon *d = dungeon_of(g.rt);
        // The allocator works on the context's map, so a request for another map is refused
        // instead of landing on the wrong one. The range tests guard the level lookup below.
        if (!d || map != g.map || map < 0 || map >= d->map_count || map >= TK2_DUNGEON_MAX_MAPS) {
            g.failed = 1;
            return 0xFFFF;
        }
        const int32_t link = tk2_runtime_floor_generator_allocate(c, type, d->level[map], cell, x, y);
        return link < 0 ? (uint16_t)0xFFFF : (uint16_t)link;
    };
    table->sound = [](void *c, int map, int x, int y, uint32_t tick) {
        tk2_runtime_floor_generator_noise(c, map, x, y, tick);
    };
}
