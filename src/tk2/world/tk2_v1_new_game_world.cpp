/*
 * Owns the memory of a new game's world and runs several of its start-up steps: sizing the timers,
 * starting the weather, sizing and allocating the creature slots, the reset, the game UI and the
 * tick generators. Each step tests flags that earlier steps set and then raises its own, which
 * fixes the order and refuses repeats where that flag is tested. Steps that edit the dungeon image
 * or the timer queue take a snapshot first and restore it on failure. The drop seed is shared by
 * weather and arranging, so the order of draws affects the resulting game.
 */
#include "tk2/world/tk2_v1_new_game_world.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_fnv.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/rules/tk2_v1_eventqueue.h"
#include "tk2/runtime/party/tk2_v1_party.h"

namespace {

// A step's check value: FNV-1a over whole 32-bit inputs, started from the
// step's own tag.
struct Check {
    uint32_t h;
    explicit Check(uint32_t tag) : h(tag) {}
    // Order counts: mixing the same values in another order gives another check. Callers treat a
    // final h of 0 as failure.
    void mix(uint32_t v) { h = gk_fnv1a32_word(h, v); }
};

int total_records(const Tk2Dungeon &d, int db) { return d.record_count[db] + d.ext_count[db]; }

bool dungeon_present(const Tk2NewGameWorld *w) {
    return w && w->magic == TK2_NEW_GAME_WORLD_MAGIC && w->dungeon.image && w->dungeon.size > 0;
}

// Reads w without a null test, so callers check the world first.
bool graphics_loaded(const Tk2NewGameWorld *w) { return w->graphics && w->graphics->ready; }

// Packs database and index into a link: database 4, index 5 becomes 0x1005. An index of 1024 would
// spill into the database bits and name database 5, which the out_db comparison turns down.
uint8_t *record_of(const Tk2Dungeon &d, int db, int index) {
    int out_db = -1, out_index = -1, size = 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(&d, (uint16_t)((db << 10) | index), &out_db,
                                                 &out_index, &size);
    return (r && out_db == db && size > 0) ? r : nullptr;
}

}  // namespace

// Frees the blocks the world owns and clears the record, magic included, so a second call finds no
// magic and frees nothing. The profile and graphics pointers are borrowed and are simply dropped.
void tk2_v1_game_load_world_owner_free(Tk2NewGameWorld *w) {
    if (!w) return;
    // A record without the magic may hold anything: it is only cleared.
    if (w->magic == TK2_NEW_GAME_WORLD_MAGIC) {
        tk2_v1_game_load_sound_owner_free(&w->sound);
        for (Tk2GdatDyn4Selection &s : w->dyn4) tk2_v1_gdat_dyn4_materialized_selection_free(&s);
        tk2_v1_record_pool_set_free(&w->pools);
        tk2_v1_caii_array_free(&w->caii_slots);
        tk2_v1_caii_source_owner_free(&w->ai_source);
        std::free(w->candidates);
        std::free(w->local);
        std::free(w->heap);
        std::free(w->timers);
        tk2_v1_dungeon_free(&w->dungeon);
    }
    *w = Tk2NewGameWorld{};
}

// Prepares an empty owner. One that already has the magic is left untouched, contents and all, so
// this is no way to reset a world in use.
int tk2_v1_game_load_world_owner_begin(Tk2NewGameWorld *w) {
    if (!w) return 0;
    if (w->magic != TK2_NEW_GAME_WORLD_MAGIC) {
        *w = Tk2NewGameWorld{};
        w->magic = TK2_NEW_GAME_WORLD_MAGIC;
        // The game UI step later insists on this value.
        w->leader_hand = 0xFFFF;
    }
    return 1;
}

// Works out how many records each database may grow to, and from three of them how many timers are
// needed. A negative count or one over the limit fails, and both outputs are left alone on
// failure.
int tk2_v1_game_load_timer_capacity(const int32_t counts[TK2_DUNGEON_DATABASES],
                                    int16_t capacities[TK2_DUNGEON_DATABASES],
                                    int16_t *out_capacity) {
    // Spare records granted to each database on top of those it already has, indexed by database
    // number.
    static const int extra[TK2_DUNGEON_DATABASES] = {0,  0, 0,   0, 75, 100, 60, 0,
                                                     12, 5, 200, 0, 0,  0,   60, 50};
    if (!counts || !capacities || !out_capacity) return 0;
    int16_t caps[TK2_DUNGEON_DATABASES];
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const int limit = db == 15 ? 768 : 1024;
        const int count = counts[db];
        if (count < 0 || count > limit) return 0;
        if (s_tk2_db_record_size[db] > 0) {
            // The spare is cut off at the limit: 980 records in database 4 plus 75 would be 1055,
            // so the capacity becomes 1024.
            caps[db] = (int16_t)(count + extra[db] < limit ? count + extra[db] : limit);
        } else {
            // A database whose records have no size must be empty.
            if (count != 0) return 0;
            caps[db] = 0;
        }
    }
    // For example, 200, 10 and 0 records in databases 4, 14 and 15 give 275, 70 and 50, which with
    // the fixed 50 makes 445 timers.
    const int32_t capacity = 50 + caps[4] + caps[14] + caps[15];
    if (capacity > 32767) return 0;
    std::memcpy(capacities, caps, sizeof caps);
    *out_capacity = (int16_t)capacity;
    return 1;
}

// Allocates timers and heap with the same number of entries and starts the queue on them. Nothing
// is stored in the world until all of it has worked, and a world that already has timers is
// refused so its blocks are not lost.
int tk2_v1_game_load_owner_prepare_timer_capacity(Tk2NewGameWorld *w) {
    if (!dungeon_present(w) || w->timers_ready || w->timers || w->heap) return 0;
    int32_t counts[TK2_DUNGEON_DATABASES];
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) counts[db] = total_records(w->dungeon, db);
    int16_t caps[TK2_DUNGEON_DATABASES], capacity = 0;
    if (!tk2_v1_game_load_timer_capacity(counts, caps, &capacity)) return 0;
    Tk2Timer *timers = static_cast<Tk2Timer *>(std::calloc((size_t)capacity, sizeof(Tk2Timer)));
    int16_t *heap = static_cast<int16_t *>(std::calloc((size_t)capacity, sizeof(int16_t)));
    Tk2HeapTimerQueue queue{};
    if (!timers || !heap || !tk2_v1_timer_queue_init(&queue, timers, heap, capacity)) {
        std::free(timers);
        std::free(heap);
        return 0;
    }
    std::memcpy(w->pool_capacity, caps, sizeof caps);
    w->timers = timers;
    w->heap = heap;
    w->queue = queue;
    w->timer_capacity = capacity;
    w->timers_ready = 1;
    return 1;
}

// Copies the dungeon image, the timers, the heap and the fields listed below. Other world fields
// are not covered, so a step that changes them must not fail afterwards or must undo them itself.
// Each snapshot taken has to be freed, after a restore too.
int tk2_v1_game_load_owner_timer_snapshot_take(const Tk2NewGameWorld *w, Tk2TimerSnapshot *s) {
    if (!s) return 0;
    *s = Tk2TimerSnapshot{};
    if (!dungeon_present(w) || w->timer_capacity <= 0 || !w->timers || !w->heap) return 0;
    s->image = static_cast<uint8_t *>(std::malloc(w->dungeon.size));
    s->timers = static_cast<Tk2Timer *>(std::malloc(sizeof(Tk2Timer) * (size_t)w->timer_capacity));
    s->heap = static_cast<int16_t *>(std::malloc(sizeof(int16_t) * (size_t)w->timer_capacity));
    // The struct was zeroed first, so the free call copes with whichever of the three blocks is
    // missing.
    if (!s->image || !s->timers || !s->heap) {
        tk2_v1_game_load_owner_timer_snapshot_free(s);
        return 0;
    }
    std::memcpy(s->image, w->dungeon.image, w->dungeon.size);
    s->image_size = w->dungeon.size;
    std::memcpy(s->timers, w->timers, sizeof(Tk2Timer) * (size_t)w->timer_capacity);
    std::memcpy(s->heap, w->heap, sizeof(int16_t) * (size_t)w->timer_capacity);
    s->capacity = w->timer_capacity;
    s->queue = w->queue;
    s->current_map = w->current_map;
    s->drop_seed = w->drop_seed;
    s->drop_ready = w->drop_ready;
    s->weather = w->weather;
    s->weather_on = w->weather_on;
    s->weather_flag = w->weather_flag;
    s->last_transition = w->last_transition;
    return 1;
}

void tk2_v1_game_load_owner_timer_snapshot_restore(Tk2NewGameWorld *w, const Tk2TimerSnapshot *s) {
    // The world's blocks must be the ones the snapshot was taken of; sizes
    // that no longer agree mean they were replaced, and nothing is written.
    if (!w || !s || !s->image || !s->timers || !s->heap || !w->dungeon.image ||
        w->dungeon.size != s->image_size || w->timer_capacity != s->capacity || !w->timers ||
        !w->heap)
        return;
    // The bytes go back into the world's existing blocks, so pointers into the image and the
    // queue's hold on its arrays remain good.
    std::memcpy(w->dungeon.image, s->image, s->image_size);
    std::memcpy(w->timers, s->timers, sizeof(Tk2Timer) * (size_t)s->capacity);
    std::memcpy(w->heap, s->heap, sizeof(int16_t) * (size_t)s->capacity);
    w->queue = s->queue;
    w->current_map = s->current_map;
    w->drop_seed = s->drop_seed;
    w->drop_ready = s->drop_ready;
    w->weather = s->weather;
    w->weather_on = s->weather_on;
    w->weather_flag = s->weather_flag;
    w->last_transition = s->last_transition;
}

void tk2_v1_game_load_owner_timer_snapshot_free(Tk2TimerSnapshot *s) {
    if (!s) return;
    std::free(s->image);
    std::free(s->timers);
    std::free(s->heap);
    *s = Tk2TimerSnapshot{};
}

// Queues the next weather timer delay ticks from now. Map byte and actor stay 0, which the
// dispatcher later demands.
int tk2_v1_game_load_queue_weather_timer(Tk2HeapTimerQueue *queue, int32_t delay) {
    if (!queue || delay < 0) return 0;
    Tk2Timer t{};
    // Time has 24 bits and the top byte is the map, so the sum wraps: now 0xFFFFF0 plus 0x20 gives
    // 0x000010 instead of leaking into the map.
    t.due_map = (queue->now + (uint32_t)delay) & 0xFFFFFFu;
    t.type = TK2_WEATHER_TIMER_TYPE;
    return tk2_v1_timer_queue(queue, &t) >= 0 ? 1 : 0;
}

// Advances the weather by one step and queues the timer for the next. Returns 1 when a timer was
// queued, and 0 leaves the weather without a following timer. Both reports are written in either
// case, zeroed where a part did not run. There is no rollback here: the pattern and the seed may
// have moved on even when 0 is returned.
int tk2_v1_game_load_step_weather(Tk2WeatherPattern *p, uint32_t *seed, Tk2HeapTimerQueue *queue,
                                  uint8_t *weather_flag, Tk2WeatherStepReport *update,
                                  Tk2WeatherTransitionReport *transition) {
    Tk2WeatherStepReport step{};
    Tk2WeatherTransitionReport next{};
    int queued = 0;
    if (p && p->pattern <= 4 && tk2_v1_update_weather_1(p, seed, &step)) {
        int32_t delay = step.next_delay;
        bool ok = true;
        // When the wave has ended, the transition starts a new one, and its duration takes the
        // place of the step's own delay. Without a new wave nothing is queued.
        if (step.wave_over) {
            tk2_v1_weather_transition(p, queue ? queue->now : 0, 0, seed, &next);
            if (!next.ok || !next.new_wave) {
                ok = false;
            } else {
                if (weather_flag) *weather_flag = 0;
                delay = next.duration;
            }
        }
        if (ok && queue && delay >= 0) queued = tk2_v1_game_load_queue_weather_timer(queue, delay);
    }
    if (update) *update = step;
    if (transition) *transition = next;
    return queued;
}

// Runs a weather step for a timer that has come due, using the world's own pattern, seed and
// queue. The return value tells whether a new timer was queued; ran in the result tells the other
// story, that the step was carried out at all.
int tk2_v1_game_load_owner_dispatch_weather(Tk2NewGameWorld *w, const Tk2Timer *timer,
                                            Tk2WeatherDispatchResult *result) {
    Tk2WeatherDispatchResult r{};
    // The map byte and the type's high byte (the byte after the type) must
    // be zero: anything else is not this world's weather timer.
    if (w && timer && w->magic == TK2_NEW_GAME_WORLD_MAGIC && w->weather_on && w->drop_ready &&
        graphics_loaded(w) && tk2_timer_map(*timer) == 0 && timer->actor == 0 && w->timers_ready) {
        r.ran = 1;
        r.queued = tk2_v1_game_load_step_weather(&w->weather, &w->drop_seed, &w->queue,
                                                 &w->weather_flag, &r.update, &r.transition);
    }
    if (result) *result = r;
    return r.queued;
}

// Starts the weather of a world on which nothing has happened yet: empty queue, time 0, drop seed
// 0 and no tick generators. It therefore has to come before any step that draws from the seed or
// queues a timer.
int tk2_v1_game_load_owner_materialize_cold_weather(Tk2NewGameWorld *w) {
    if (!dungeon_present(w) || !w->timers_ready || w->closed || !graphics_loaded(w) ||
        w->weather_on || !w->drop_ready || w->drop_seed != 0 || w->generators_done ||
        w->queue.count != 0 || w->queue.now != 0)
        return 0;
    // Starts at 0, which is used when the query leaves it alone; larger values are held to 23 so
    // the offset stays within one day.
    uint16_t hour = 0;
    tk2_v1_query_gdat_entry_data_index(w->graphics, 3, 0, 11, 0, &hour);
    if (hour > 23) hour = 23;
    Tk2WeatherPattern pattern{};
    pattern.hour_offset = (int32_t)hour * TK2_WEATHER_TICKS_PER_HOUR;
    pattern.forced_storm = 1;
    // The transition draws from a local copy, so a failure before the end leaves the world's seed
    // where it was.
    uint32_t seed = w->drop_seed;
    Tk2WeatherTransitionReport transition{};
    tk2_v1_weather_transition(&pattern, 0, 0, &seed, &transition);
    if (!transition.ok || !transition.new_wave) return 0;
    Tk2TimerSnapshot snapshot;
    if (!tk2_v1_game_load_owner_timer_snapshot_take(w, &snapshot)) return 0;
    int ok = tk2_v1_game_load_queue_weather_timer(&w->queue, transition.duration);
    if (ok) {
        w->weather = pattern;
        w->weather_on = 1;
        w->weather_flag = 0;
        w->last_transition = transition;
        w->drop_seed = seed;
    } else {
        tk2_v1_game_load_owner_timer_snapshot_restore(w, &snapshot);
    }
    tk2_v1_game_load_owner_timer_snapshot_free(&snapshot);
    return ok;
}

// Counts the creature records whose definition asks for a slot and sets the slot capacity to that
// number plus 100, but never above the record count. With 300 records of which 120 need one, the
// capacity is 220; with 80 records it is 80.
int tk2_v1_game_load_owner_materialize_caii_capacity(Tk2NewGameWorld *w) {
    if (!dungeon_present(w) || !graphics_loaded(w) || w->caii_capacity_done) return 0;
    const int count = total_records(w->dungeon, 4);
    // The loop reads byte 4 of each record, so a record must be long enough to have it.
    if (s_tk2_db_record_size[4] <= 5 || count < 1 || count > 65535) return 0;
    Tk2AiSourceOwner fresh{};
    // Uses the world's AI source when there is one and otherwise builds one here, which the world
    // takes over on success.
    const bool had_source = w->ai_source.valid != 0;
    if (!had_source && !tk2_v1_caii_source_owner_init(&fresh, w->graphics, &w->dungeon)) return 0;
    const Tk2AiSourceOwner &source = had_source ? w->ai_source : fresh;
    Check check(0x43414949u);
    int needing = 0;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        const uint8_t *r = record_of(w->dungeon, 4, i);
        if (!r) {
            ok = false;
            break;
        }
        // A first word of 0xFFFF marks a free record. It is skipped, though it still counts
        // towards the upper limit.
        if (tk2_v1_dungeon_read_record_u16(&w->dungeon, r) == 0xFFFF) continue;
        const Tk2AiDefinition *def = nullptr;
        if (!tk2_v1_caii_source_owner_ai_spec_def(&source, r[4], &def) || !def) {
            ok = false;
            break;
        }
        // The definition's first two bytes are put together low byte first. Bit 0 set means that
        // the creature needs no slot.
        const uint16_t flags = (uint16_t)(def->bytes[0] | def->bytes[1] << 8);
        if (!(flags & 1)) ++needing;
        check.mix((uint32_t)i);
        check.mix(r[4]);
        check.mix(flags);
    }
    const int capacity = needing + 100 < count ? needing + 100 : count;
    if (ok && capacity > 0) {
        check.mix((uint32_t)count);
        check.mix((uint32_t)needing);
        check.mix((uint32_t)capacity);
        check.mix(source.check);
        ok = check.h != 0;
    } else {
        ok = false;
    }
    if (!ok) {
        // A failure frees the AI source, as the original did.
        tk2_v1_caii_source_owner_free(&fresh);
        if (had_source) tk2_v1_caii_source_owner_free(&w->ai_source);
        return 0;
    }
    if (!had_source) w->ai_source = fresh;
    w->caii_capacity_done = 1;
    w->caii_creatures = (uint16_t)count;
    w->caii_needing = (uint16_t)needing;
    w->caii_capacity = (uint16_t)capacity;
    w->caii_spare = 0;
    w->caii_capacity_check = check.h;
    return 1;
}

// Allocates the slots that the capacity step counted. If the drop seed is already running, the
// weather must have been started first; if not, the seed is started here.
int tk2_v1_game_load_owner_materialize_caii_storage(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->caii_capacity_done ||
        w->caii_capacity == 0 || w->caii_slots.valid || (w->drop_ready && !w->weather_on))
        return 0;
    Tk2CaiiSlots slots{};
    if (!tk2_v1_caii_array_init(&slots, w->caii_capacity) || !slots.valid || slots.in_use != 0 ||
        slots.capacity != w->caii_capacity) {
        tk2_v1_caii_array_free(&slots);
        return 0;
    }
    w->caii_slots = slots;
    if (!w->drop_ready) {
        tk2_v1_drops_rng_init(&w->drop_seed);
        w->drop_ready = 1;
    }
    return 1;
}

// Marks the dungeon reset as done and empties the leader's hand. The check is derived from the new
// game's seed, so that has to be set beforehand.
int tk2_v1_game_load_owner_materialize_new_dungeon_reset(Tk2NewGameWorld *w) {
    if (!dungeon_present(w) || !w->new_game) return 0;
    const uint32_t square = GK_FNV32_PRIME * GK_FNV32_PRIME;  // modulo 2^32
    // Two rounds of XOR and multiplication by an odd number modulo 2^32. Each seed therefore gives
    // its own check, and exactly one seed gives 0 and is refused.
    const uint32_t check = (((w->new_game_seed ^ 0x4C4E4452u) * square) ^ 0xFFFFu) * square;
    if (check == 0) return 0;
    w->reset_done = 1;
    w->reset_spare = 0;
    w->leader_hand = 0xFFFF;
    w->reset_spare2 = 0;
    w->reset_check = check;
    return 1;
}

// Builds the game UI owner for a world that is prepared but has no champion chosen. The party
// state and event queue are made fresh, and the world receives only the finished owner, so a
// failure changes nothing in it.
int tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->valid || !w->timers_ready ||
        !w->new_game || w->closed || w->selection_materialised || w->game_ui_done ||
        !w->reset_done || w->leader_hand != 0xFFFF || w->chosen != 0)
        return 0;
    auto party = std::make_unique<Tk2PartyState>();
    if (!tk2_v1_party_state_init(party.get())) return 0;
    Tk2UiEventQueue queue;
    tk2_v1_eventqueue_init(&queue);
    auto owner = std::make_unique<Tk2GameUiOwner>();
    if (!tk2_v1_init_game_ui_owner_init(owner.get(), party.get(), &queue)) return 0;
    w->game_ui = *owner;
    w->game_ui_done = 1;
    return 1;
}

// Period units of the tick-generator actuator types.
static int tick_generator_unit(int type) {
    // A result of 0 tells the caller that the type is no tick generator. Types 51 to 55 double
    // from 8 to 128.
    switch (type) {
    case 30: return 1;
    case 51: return 8;
    case 52: return 16;
    case 53: return 32;
    case 54: return 64;
    case 55: return 128;
    default: return 0;
    }
}

// Walks the record chains of every map, finds the tick-generator actuators, and switches each on
// or off in the dungeon image, queueing a timer for those that are on and have a period. A failure
// anywhere undoes the image and queue changes. The result is zeroed first and filled on success
// alone, and finding no generator at all still counts as success.
int tk2_v1_game_load_world_owner_process_actuator_tick_generators(Tk2NewGameWorld *w,
                                                                  Tk2TickGeneratorResult *result) {
    if (result) *result = Tk2TickGeneratorResult{};
    if (!dungeon_present(w) || !w->timers_ready || w->generators_done || w->closed || !w->timers ||
        !w->heap || w->timer_capacity <= 0)
        return 0;
    Tk2Dungeon &d = w->dungeon;
    // Eight-byte records are required, as the walk reads and changes byte 4.
    if (s_tk2_db_record_size[3] != 8 || total_records(d, 3) <= 0) return 0;
    int64_t total = 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        if (d.record_count[db] < 0 || d.ext_count[db] < 0) return 0;
        total += total_records(d, db);
    }
    if (total <= 0 || total > INT32_MAX) return 0;

    // The walk edits records inside the image and adds timers as it goes, so the state before it
    // has to be kept.
    Tk2TimerSnapshot snapshot;
    if (!tk2_v1_game_load_owner_timer_snapshot_take(w, &snapshot)) return 0;
    Tk2TickGeneratorResult r{};
    Check check(0x41475447u);
    bool ok = true;
    for (int map = 0; map < d.map_count && ok; ++map) {
        if (d.width[map] <= 0 || d.height[map] <= 0) {
            ok = false;
            break;
        }
        for (int x = 0; x < d.width[map] && ok; ++x) {
            for (int y = 0; y < d.height[map] && ok; ++y) {
                int link = tk2_v1_dungeon_get_first_thing(&d, map, x, y);
                // No chain to follow on this square, which is not an error.
                if (link < 0) continue;
                if (link == 0xFFFF) {
                    if (d.big_endian) continue;
                    ok = false;
                    break;
                }
                int64_t walked = 0;
                while (link != TK2_LINK_END) {
                    // A chain cannot be longer than the number of records in the dungeon, so going
                    // past the total means it loops. Without this count the walk would never end.
                    if (link == TK2_LINK_FREE || ++walked > total) {
                        ok = false;
                        break;
                    }
                    int db = -1, index = -1, size = 0;
                    uint8_t *rec =
                        tk2_v1_dungeon_get_thing_record(&d, (uint16_t)link, &db, &index, &size);
                    if (!rec) {
                        ok = false;
                        break;
                    }
                    const int next = tk2_v1_dungeon_read_record_u16(&d, rec);
                    if (db == 3) {
                        const uint16_t type_word = tk2_v1_dungeon_read_record_u16(&d, rec + 2);
                        const int unit = tick_generator_unit(type_word & 0x7F);
                        if (unit) {
                            ++r.found;
                            check.mix((uint32_t)map);
                            check.mix((uint32_t)link);
                            check.mix(type_word);
                            // Bit 2 of byte 4 says whether the generator is to run. If it is
                            // clear, bits 0 and 2 are both cleared and no timer is made.
                            if (!(rec[4] & 4)) {
                                rec[4] &= (uint8_t)~5;
                                ++r.disabled;
                            } else {
                                w->current_map = map;
                                ++r.enabled;
                                // Below 128 the period number in the upper bits is 0. Such a
                                // generator is switched on without a timer, and the modulo further
                                // down never divides by 0.
                                if (type_word >= 128) {
                                    const uint32_t t0 = w->queue.now;
                                    // For example, a type word of 0x01B3 is type 51 with number 3,
                                    // so the period is 8 times 3, or 24 ticks.
                                    const uint32_t period = (uint32_t)unit * (type_word >> 7);
                                    Tk2Timer t{};
                                    // The time is held to 24 bits so that it cannot run into the
                                    // map number in the top byte.
                                    t.due_map =
                                        ((t0 + t0 % period) & 0xFFFFFFu) | ((uint32_t)map << 24);
                                    t.type = TK2_TICK_GENERATOR_TIMER_TYPE;
                                    // The 8-bit actor cannot hold a link: the record link
                                    // takes the link word, the period unit the payload.
                                    t.word_a = (uint16_t)link;
                                    t.word_b = (uint16_t)unit;
                                    // The break leaves the chain only; the cleared ok then ends
                                    // the three loops around it.
                                    if (tk2_v1_timer_queue(&w->queue, &t) < 0) {
                                        ok = false;
                                        break;
                                    }
                                    ++r.queued;
                                }
                                rec[4] |= 1;
                            }
                        }
                    }
                    link = next;
                }
            }
        }
    }
    if (ok && check.h == 0) ok = false;
    if (!ok) {
        // The current map stays where the walk left it, as the original's did.
        const int32_t map = w->current_map;
        // The restore would also put the current map back, which is why the map is saved before it
        // and written again after.
        tk2_v1_game_load_owner_timer_snapshot_restore(w, &snapshot);
        w->current_map = map;
        tk2_v1_game_load_owner_timer_snapshot_free(&snapshot);
        return 0;
    }
    tk2_v1_game_load_owner_timer_snapshot_free(&snapshot);
    // Blocks a second run, which would queue each timer twice, and allows the source map context
    // step to go ahead.
    w->generators_done = 1;
    r.valid = 1;
    r.check = check.h;
    if (result) *result = r;
    return 1;
}
