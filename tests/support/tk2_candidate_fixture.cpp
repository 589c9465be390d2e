/*
 * Assembles a game-load candidate step by step from dungeon and graphics bytes, and flattens a
 * candidate or a new-game world into bytes for comparison. A failing step ends the constructor
 * early with ok still false, so tests must check ok before using the object; the destructor runs
 * either way. The record lookup and the timer helper work directly on the candidate's own image
 * and queue, so their effects show up in a later snapshot.
 */
#include "support/tk2_candidate_fixture.h"

#include <cstdlib>
#include <utility>

namespace gktest {

// The loader is opened on the member graphics_bytes, not on the parameter, so the bytes last as
// long as the loader does.
Tk2TestCandidate::Tk2TestCandidate(const std::vector<uint8_t> &dungeon, std::vector<uint8_t> graphics_file,
                                   int party_map, int party_x, int party_y, int facing)
    : graphics_bytes(std::move(graphics_file)) {
    Tk2GameLoadCandidate *k = c.get();
    k->magic = TK2_GAME_LOAD_CANDIDATE_MAGIC;
    k->id1 = 0x11;
    k->id2 = 0x2222;
    k->id3 = 0x333333;
    // The two loaders report success as 0, while the pool, queue, slot and source set-ups below
    // report it as non-zero, so the tests point opposite ways.
    if (tk2_v1_asset_loader_init(&graphics, graphics_bytes.data(), graphics_bytes.size()) != 0)
        return;
    k->graphics = &graphics;
    if (tk2_v1_dungeon_load(&k->dungeon, dungeon.data(), dungeon.size()) != 0) return;
    if (!tk2_v1_record_pool_set_init_from_dungeon(&k->pool, &k->dungeon)) return;
    k->timer_capacity = 64;
    // Zeroed blocks that belong to the candidate from here on. This class doesn't free them
    // itself, not even on an early return.
    k->timers = static_cast<Tk2Timer *>(std::calloc(64, sizeof(Tk2Timer)));
    k->heap = static_cast<int16_t *>(std::calloc(64, sizeof(int16_t)));
    if (!k->timers || !k->heap || !tk2_v1_timer_queue_init(&k->queue, k->timers, k->heap, 64))
        return;
    // Set after the queue's own set-up. A timer meant for the next tick is therefore due at 1001.
    k->queue.now = 1000;
    if (!tk2_v1_caii_array_init(&k->caii_slots, 16)) return;
    if (!tk2_v1_caii_source_owner_init(&k->ai_source, &graphics, &k->dungeon)) return;
    Tk2GameLoadSoundOwner &s = k->sound;
    s.entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(1, sizeof(Tk2SoundQueueEntry)));
    s.samples = static_cast<Tk2GameLoadSample *>(std::calloc(1, sizeof(Tk2GameLoadSample)));
    if (!s.entries || !s.samples) return;
    // The sound of a creature arriving by a move-record timer.
    s.entries[0].category = 3;
    s.entries[0].index = 0;
    s.entries[0].sub = 0x89;
    s.entry_capacity = s.entry_count = 1;
    s.sample_capacity = s.sample_count = 1;
    s.valid = s.second_valid = s.third_valid = 1;
    s.enable[0] = 1;
    s.enable[1] = 7;
    // Both entries name the party's map, so a sound there is in hearing whichever of the two is
    // looked at.
    s.audible_maps[0] = s.audible_maps[1] = (uint16_t)party_map;
    k->party_state.champion_count = 1;
    k->party_state.present = 1;
    k->party_map = party_map;
    k->party_x = (uint8_t)party_x;
    k->party_y = (uint8_t)party_y;
    k->party_facing = (uint8_t)facing;
    // Runs last because the validity check covers the whole candidate. It is reached only when the
    // change of map succeeded, and ok needs both.
    ok = tk2_v1_game_load_runtime_candidate_change_current_map(k, party_map, 1) == 1 &&
         tk2_v1_game_load_runtime_session_candidate_is_valid(k) == 1;
}

// The candidate goes first because it holds a pointer to the graphics loader.
Tk2TestCandidate::~Tk2TestCandidate() {
    tk2_v1_game_load_runtime_session_candidate_free(c.get());
    tk2_v1_asset_loader_free(&graphics);
}

// The mask drops the link's top two bits, so 0xD005 is looked up as 0x1005. A record of a database
// other than 4 gives null, just as a missing one does.
uint8_t *Tk2TestCandidate::record(uint16_t link) const {
    int db = -1, index = -1, size = 0;
    uint8_t *r =
        tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &db, &index, &size);
    return r && db == 4 ? r : nullptr;
}

int16_t Tk2TestCandidate::queue_timer(int type, uint32_t tick, int map, int x, int y,
                                      uint16_t word) const {
    Tk2Timer t{};
    // The map sits in the top byte and the tick in the low 24 bits: map 2 at tick 1001 gives
    // 0x020003E9. Higher tick bits are cut off.
    t.due_map = (uint32_t)map << 24 | (tick & 0xFFFFFF);
    t.type = (uint8_t)type;
    // x is the low byte and y the high one, so (5, 3) gives 0x0305. An x above 255 would run into
    // y.
    t.word_a = (uint16_t)(x | y << 8);
    t.word_b = word;
    return tk2_v1_timer_queue(&c->queue, &t);
}

std::vector<uint8_t> Tk2TestCandidate::snapshot() const { return tk2_candidate_snapshot(c.get()); }

// The parts are joined without lengths or marks, and the sound owner goes in with its pointers.
// Compare snapshots of one candidate before and after a call, not those of two candidates.
std::vector<uint8_t> tk2_candidate_snapshot(const Tk2GameLoadCandidate *c) {
    std::vector<uint8_t> bytes;
    auto add = [&](const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    add(c->dungeon.image, c->dungeon.size);
    for (const Tk2RecordPool &p : c->pool.pools) {
        if (p.records) add(p.records, (size_t)p.count * p.record_size);
        if (p.extension) add(p.extension, (size_t)p.extension_count * p.record_size);
    }
    add(c->timers, sizeof(Tk2Timer) * (size_t)c->timer_capacity);
    add(c->heap, sizeof(int16_t) * (size_t)c->timer_capacity);
    add(&c->queue, sizeof c->queue);
    // Covers the slots up to capacity, so a change in a free slot shows too.
    add(c->caii_slots.slots, sizeof(Tk2CaiiSlot) * (size_t)c->caii_slots.capacity);
    add(&c->caii_slots.in_use, sizeof c->caii_slots.in_use);
    add(&c->sound, sizeof c->sound);
    add(&c->placement, sizeof c->placement);
    add(&c->current_map, sizeof c->current_map);
    add(&c->party_state, sizeof c->party_state);
    // Reads three bytes from party_x on, which takes in party_y and party_facing only while they
    // follow it directly as single bytes. The map context below is likewise read as three 32-bit
    // values in a row.
    add(&c->party_x, 3);
    add(&c->party_map, sizeof c->party_map);
    add(&c->drop_seed, sizeof c->drop_seed);
    add(&c->map_context.valid, sizeof(int32_t) * 3);
    // The party words of the status timers and the pending sounds.
    add(&c->champion_ordinal, sizeof c->champion_ordinal);
    add(&c->enchant_countdown, sizeof c->enchant_countdown);
    add(&c->enchant_ordinal, sizeof c->enchant_ordinal);
    add(&c->light_total, sizeof c->light_total);
    add(c->sound_slots, sizeof c->sound_slots);
    // The weather group and the sound owner's tables.
    add(&c->weather_on, sizeof c->weather_on);
    add(&c->game_tick, sizeof c->game_tick);
    add(&c->weather_seed, sizeof c->weather_seed);
    add(&c->weather, sizeof c->weather);
    add(&c->weather_flag, sizeof c->weather_flag);
    add(&c->weather_flag_present, sizeof c->weather_flag_present);
    add(&c->weather_last, sizeof c->weather_last);
    add(&c->drop_ready, sizeof c->drop_ready);
    if (c->sound.entries) add(c->sound.entries, sizeof(Tk2SoundQueueEntry) * c->sound.entry_capacity);
    if (c->sound.samples) add(c->sound.samples, sizeof(Tk2GameLoadSample) * c->sound.sample_capacity);
    return bytes;
}

// Timers and heap are taken at full capacity, so stale entries beyond those in use count as well.
std::vector<uint8_t> tk2_world_snapshot(const Tk2NewGameWorld *w) {
    std::vector<uint8_t> bytes;
    auto add = [&](const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    add(w->dungeon.image, w->dungeon.size);
    add(w->timers, sizeof(Tk2Timer) * (size_t)w->timer_capacity);
    add(w->heap, sizeof(int16_t) * (size_t)w->timer_capacity);
    add(&w->queue, sizeof w->queue);
    add(&w->current_map, sizeof w->current_map);
    return bytes;
}

}  // namespace gktest
