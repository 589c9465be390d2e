// Committing a game-load candidate into the live record, and the 55 ms
// tick that runs the committed game. Every check and allocation of the
// commit comes before its first change, so a refusal leaves the runtime and
// the candidate as they were.
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/creatures/tk2_runtime_creature_think.h"
#include "tk2/data/tk2_v1_dungeon_census.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/timers/tk2_v1_runtime_mechanisms.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/timers/tk2_v1_trigger.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

constexpr int k_ticks_per_hour = 1365;  // the weather pattern's hour

// The weather state whose intensity the written intensity reaches.
int weather_state_for(int intensity) {
    int state = 0;
    for (int s = 0; s < 4; ++s)
        if (intensity >= tk2_v1_weather_intensity[s]) state = s;
    return state;
}

// Outdoor weather is drawn by time of day and state, which nothing else
// sets once the game runs: the commit and every tick keep the time of day
// on the game's hour.
void set_time_of_day(Tk2Runtime &rt) {
    const int64_t ticks = (int64_t)rt.tick_count + rt.weather_pattern.hour_offset;
    const int64_t in_day = ticks % (24 * k_ticks_per_hour);
    const int minutes = (int)(in_day * 60 / k_ticks_per_hour);
    rt.weather.time_of_day = minutes % 1440;
    rt.weather.day_fraction = (float)rt.weather.time_of_day / 1440.0f;
}

int32_t tile_class(void *context, int map, int x, int y) {
    return tk2_runtime_tile_class_at(static_cast<const Tk2Runtime *>(context), map, x, y);
}

}  // namespace

int tk2_v1_runtime_commit_source_game_load(Tk2BootProfile *profile) {
    Tk2Runtime &rt = g_tk2_runtime;
    if (!profile || rt.profile != profile || profile->committed || !profile->position ||
        !profile->game_load_candidate)
        return 0;
    auto *c = static_cast<Tk2GameLoadCandidate *>(profile->game_load_candidate);
    if (profile->save_load_record) {
        // A saved game: the candidate must be the one built from this load
        // record, which names it by the seed of the save's check values.
        const auto *record = static_cast<const Tk2SaveLoadRecord *>(profile->save_load_record);
        if (!c->from_save || record->magic != TK2_SAVE_LOAD_RECORD_MAGIC ||
            !tk2_v1_save_load_record_is_playable(record))
            return 0;
        const Tk2SaveFixedStateReceipt &f = record->fixed;
        const uint32_t seed = f.dungeon.prefix_check ^ f.timer_check ^ f.running_check;
        if (seed == 0 || c->id2 != seed || !c->weather_on) return 0;
    } else {
        const auto *world = static_cast<const Tk2NewGameWorld *>(profile->new_game_world);
        if (c->from_save || !world || world->magic != TK2_NEW_GAME_WORLD_MAGIC || !world->valid ||
            world->closed || world->seed == 0 || c->id2 != world->seed)
            return 0;
    }
    const Tk2CandidateParty &party = c->party_state;
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c) || !c->id1 ||
        c->start_map < 0 || c->start_x >= 64 || c->start_y >= 64 || c->start_facing > 3 ||
        party.champion_count < 1 || party.champion_count > 4 || !c->pool.valid ||
        !c->pool.records_ready || !c->caii_slots.valid || !c->caii_slots.slots ||
        !c->sound.valid || !c->sound.second_valid || !c->sound.entries ||
        c->sound.entry_count == 0 || !c->timers || !c->heap || c->queue.count == 0)
        return 0;
    // The live timers, in table order with their table index as index word.
    std::vector<uint8_t> live((size_t)c->timer_capacity, 0);
    for (int i = 0; i < c->queue.count; ++i) {
        const int index = c->heap[i];
        if (index < 0 || index >= c->timer_capacity) return 0;
        live[(size_t)index] = 1;
    }
    auto queue = std::unique_ptr<Tk2TimerQueue>(new (std::nothrow) Tk2TimerQueue);
    if (!queue) return 0;
    tk2_v1_source_timer_queue_init(queue.get());
    int count = 0;
    bool weather_pending = false;
    // The ticket each table entry gets in the live queue: a creature's slot
    // names its pending think by the entry's index in the candidate's table.
    std::vector<uint16_t> ticket_of((size_t)c->timer_capacity, 0xFFFF);
    for (int i = 0; i < c->timer_capacity; ++i) {
        if (!live[(size_t)i] || c->timers[i].type == 0) continue;
        if (++count > TK2_TIMER_QUEUE_SLOTS) return 0;
        if (c->timers[i].type == 84) weather_pending = true;
        const uint32_t ticket = tk2_v1_source_timer_enqueue_ticketed(queue.get(), &c->timers[i], (uint16_t)i, nullptr);
        if (!ticket) return 0;
        ticket_of[(size_t)i] = (uint16_t)ticket;
    }
    if (count == 0) return 0;
    // The game's own copy of the sound entries, so the candidate keeps
    // what it offers its own noises from.
    Tk2GameLoadSoundOwner sound{};
    if (!tk2_v1_game_load_sound_owner_clone(&sound, &c->sound)) return 0;
    Tk2SoundQueue sound_queue;
    if (!tk2_v1_game_load_sound_owner_load_queue(&sound, &sound_queue)) {
        tk2_v1_game_load_sound_owner_free(&sound);
        return 0;
    }
    // The dungeon the game runs on mirrors every record of the pools: the
    // pools grew for the running game, and a record made in the grown part
    // (a cloud, a missile) is written into the dungeon too. This is the
    // last step that can refuse.
    Tk2Dungeon *game_dungeon = c->dungeon.image ? &c->dungeon : profile->dungeon;
    if (!game_dungeon || !tk2_v1_record_pool_extend_dungeon(&c->pool, game_dungeon)) {
        tk2_v1_game_load_sound_owner_free(&sound);
        return 0;
    }

    // From here on nothing fails.
    tk2_v1_record_pool_set_free(&rt.pools);
    tk2_v1_caii_array_free(&rt.caii);
    rt.pools = c->pool;
    c->pool = Tk2RecordPoolSet{};
    rt.pools.valid = 1;
    rt.caii = c->caii_slots;
    c->caii_slots = Tk2CaiiSlots{};
    // Each slot's pending think by its live ticket: a table index kept
    // there named another creature's timer, which the creature's next think
    // then cancelled in place of its own.
    for (int i = 0; i < rt.caii.capacity; ++i) {
        Tk2CaiiSlot &slot = rt.caii.slots[i];
        if (slot.record & 0x8000) continue;
        const int16_t index = (int16_t)slot.ticket;
        slot.ticket = index >= 0 && index < c->timer_capacity ? ticket_of[(size_t)index] : 0xFFFF;
    }
    rt.timers = *queue;
    tk2_v1_game_load_sound_owner_free(&rt.sound_owner);
    rt.sound_owner = sound;
    rt.sound = sound_queue;  // its entry table is the owner's, which moved with it
    rt.sound_bound = 1;

    rt.listener = Tk2RuntimeSoundListener{};
    rt.listener.map = c->sound.audible_maps[0];
    rt.listener.audible_a = c->sound.audible_maps[0];
    rt.listener.audible_b = c->sound.audible_maps[1];
    rt.listener.facing = c->start_facing;
    rt.listener.x = c->start_x;
    rt.listener.y = c->start_y;

    // The candidate's own dungeon is the game's (a save's may differ from
    // the profile's, and a new game's carries the slot index of every awake
    // creature): the record pools and creature slots taken over above name
    // its records, so the running game reads and edits it. The candidate
    // keeps the profile's old copy and frees it with itself.
    if (profile->dungeon && profile->dungeon != &c->dungeon && c->dungeon.image)
        std::swap(*profile->dungeon, c->dungeon);
    if (profile->dungeon) profile->dungeon->live_pool_bound = 1;
    Tk2PartyPosition *pos = profile->position;
    const Tk2Dungeon *d = profile->dungeon ? profile->dungeon : &c->dungeon;
    pos->x = c->start_x;
    pos->y = c->start_y;
    pos->facing = c->start_facing;
    pos->map = c->start_map;
    pos->outdoor = d && c->start_map < d->map_count && tk2_v1_dungeon_is_outdoor(d, c->start_map)
                       ? 1
                       : 0;
    rt.current_map = pos->map;
    rt.facing = pos->facing;
    rt.outdoor = pos->outdoor;
    if (c->weather_flag_present) pos->weather_flags = c->weather_flag;

    rt.random_seed = c->from_save ? c->weather_seed : c->drop_seed;
    rt.drop_seed = c->drop_seed;
    rt.weather_pending_at_commit = weather_pending ? 1 : 0;
    if (c->weather_on) {
        rt.tick_count = c->game_tick;
        rt.weather_pattern = c->weather;
        rt.weather.seed = c->weather_seed;
        rt.weather.intensity = c->weather.intensity * 100 / 255;
        rt.weather.state = weather_state_for(rt.weather.intensity);
        rt.weather_chain_started = 1;
        set_time_of_day(rt);
    } else {
        rt.weather_pattern = Tk2WeatherPattern{};
        rt.weather_chain_started = 0;
        rt.weather_pending_at_commit = 0;
    }

    rt.session = Tk2SessionRecord{};
    tk2_v1_party_state_init(&rt.party);
    std::memcpy(rt.party.champions, party.champions, sizeof rt.party.champions);
    rt.party.champion_count = party.champion_count;
    rt.party.leader = party.leader;
    rt.party.facing = c->start_facing;
    rt.control = Tk2RuntimePartyControl{};
    rt.control.party_ready = 1;
    rt.control.session_ready = 1;
    rt.control.poison_gate = c->selection_count;
    std::memcpy(rt.control.movement_snapshot, c->movement_snapshot,
                sizeof rt.control.movement_snapshot);
    rt.control.movement_snapshot_valid = c->movement_valid;
    // The haste spell's counter starts spent; its enable word lets the
    // step, the hand commands and the spells read it.
    rt.control.haste_counter = 0;
    rt.control.haste_enable = 1;
    // An empty hand is saved as a list's end as well as "none": either
    // leaves the hand empty rather than holding a record that is not there.
    rt.hands.leader_hand_link = c->leader_hand == 0xFFFF || c->leader_hand == 0xFFFE ? -1 : c->leader_hand;

    tk2_runtime_refresh_map_transition_context(&rt);
    tk2_runtime_refresh_source_weather_zone(&rt);
    profile->committed = 1;
    // The map refresh above queues the map's song only for a committed game,
    // so run before the flag it queued nothing: without this a new game or
    // a resumed save would stay silent until the party changed maps.
    tk2_runtime_refresh_music_map_trigger(&rt);
    return 1;
}

namespace {

// The timed triggers whose interval has passed fire; an event a fire
// leaves is carried out.
void offer_timed_triggers(Tk2Runtime &rt, uint32_t now) {
    const int count = tk2_v1_trigger_get_builtin_count();
    for (int i = 1; i <= count; ++i) {
        const Tk2Trigger *t = tk2_v1_trigger_get_builtin(i);
        if (!t || !t->enabled || t->kind != 3) continue;
        const Tk2TriggerState *s = tk2_v1_trigger_get_state(t->id);
        if (!s || (t->once && s->fire_count > 0) || now - s->last_fire_ms < t->interval_ms) continue;
        Tk2TriggerEvent event{};
        if (tk2_v1_trigger_fire(t->id) == 0 && tk2_v1_trigger_copy_last_event(&event, sizeof event))
            tk2_runtime_apply_trigger_event(&rt, &event);
    }
}

}  // namespace

int tk2_runtime_apply_trigger_event(Tk2Runtime *rt, const Tk2TriggerEvent *e) {
    if (!rt || !e || !e->valid) return 0;
    if (e->kind == 5) {
        char *out = rt->events.last_target_message;
        size_t n = 0;
        while (e->text && n < sizeof rt->events.last_target_message - 1 && e->text[n]) ++n;
        if (n) std::memcpy(out, e->text, n);
        out[n] = 0;
        return 1;
    }
    Tk2Dungeon *d = rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || e->map < 0 || e->map >= d->map_count || e->x < 0 || e->y < 0 || e->x >= d->width[e->map] ||
        e->y >= d->height[e->map])
        return 0;
    if (e->kind == 6) {
        const int facing = rt->profile->position ? rt->profile->position->facing : 0;
        return rt == &g_tk2_runtime && tk2_v1_runtime_set_position(e->map, e->x, e->y, facing) == 0 ? 1 : 0;
    }
    if (e->kind < 1 || e->kind > 3) return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, e->map, e->x, e->y);
    if (tile < 0 || tile >> 5 != 4) return 0;
    int state = 0;  // opened
    if (e->kind == 1) state = (tile & 7) == 0 ? 4 : 0;
    else if (e->kind == 3) state = 4;
    return tk2_v1_dungeon_set_tile_raw(d, e->map, e->x, e->y, state) == 0 ? 1 : 0;
}

void tk2_v1_runtime_tick(void *) {
    Tk2Runtime &rt = g_tk2_runtime;
    if (!rt.profile || !rt.profile->committed) return;
    rt.tick_count += 1;
    const uint32_t now = rt.tick_count * 55u;
    if (rt.control.movement_snapshot_valid) {
        // Two 16-bit cooldowns at the head of the snapshot.
        for (int i = 0; i < 2; ++i) {
            uint8_t *w = rt.control.movement_snapshot + 2 * i;
            uint16_t v;
            std::memcpy(&v, w, sizeof v);
            if (v > 0 && v < 0x8000) {
                --v;
                std::memcpy(w, &v, sizeof v);
            }
        }
    }
    if (rt.control.haste_enable && rt.control.haste_counter > 0) --rt.control.haste_counter;
    if (rt.move_cooldown > 0) --rt.move_cooldown;
    // A hand that struck or cast may not open again until its cooldown
    // byte is back at 0; without this run-down a single blow would leave
    // the hand refused for the rest of the game.
    const int champions = rt.party.champion_count < 4 ? rt.party.champion_count : 4;
    for (int i = 0; i < champions; ++i)
        for (uint8_t &c : rt.party.champions[i].cooldown)
            if (c > 0) --c;
    rt.clock_ms = now;
    tk2_v1_trigger_set_now_ms(now);
    offer_timed_triggers(rt, now);

    // The handlers join their slots as they are built; a timer without one
    // is counted and dropped.
    Tk2TimerDispatchTable table{};
    table.context = &rt;
    table.classifier = tile_class;
    tk2_runtime_install_mechanism_handlers(&table);
    // Without a think binding the creatures' think timers go unhandled.
    if (tk2_runtime_ensure_think_binding(&rt))
        table.handlers[33] = table.handlers[34] = tk2_runtime_think_creature_timer;
    tk2_v1_proceed_timers(&rt.timers, rt.tick_count, &table, &rt.timer_run);
    tk2_runtime_apply_pending_damage(&rt);
    for (int k = 0; k < TK2_TIMER_SQUARE_CLASSES; ++k) {
        rt.class_dispatch_total[k] += (uint64_t)rt.timer_run.actuate_by_class[k];
        rt.class_no_handler_total[k] += (uint64_t)rt.timer_run.actuate_class_no_handler[k];
    }
    if (rt.scene.refresh_request) {
        rt.scene.refresh_request = 0;
        tk2_runtime_refresh_gdat_scene_control(&rt);
    }
    // The tick's noises are played, or dropped when nothing can play them,
    // so the queue has room again at the next tick.
    if (rt.sound_bound) tk2_v1_sound_queue_sound8_flush(&rt.sound, 0, nullptr);
    // The CD track the map's music queued is handed to the host once; the
    // host's player reads the track from the disc itself.
    Tk2CddaRequest cd{};
    if (tk2_v1_sound_flush_cdda(&cd) && cd.ok && rt.cd_play)
        rt.cd_play(rt.cd_context, (int)cd.track, (int)cd.loop, 0);
    if (rt.outdoor && rt.weather_chain_started) {
        tk2_v1_runtime_update_weather_frame(nullptr, nullptr);
        set_time_of_day(rt);
    }
}

void tk2_runtime_apply_pending_damage(Tk2Runtime *rt) {
    if (!rt || !rt->control.party_ready) return;
    const int champions = rt->party.champion_count < 4 ? rt->party.champion_count : 4;
    for (int i = 0; i < champions; ++i) {
        Tk2Champion &c = rt->party.champions[i];
        if (c.health == 0 || c.pending_damage == 0) continue;
        c.health = (uint16_t)(c.pending_damage >= c.health ? 0 : c.health - c.pending_damage);
        c.pending_damage = 0;
        if (c.health == 0) tk2_runtime_note_combat(rt, TK2_COMBAT_CHAMPION_DIED, i, -1, 0);
    }
}

int tk2_v1_runtime_party_is_dead(void) {
    const Tk2Runtime &rt = g_tk2_runtime;
    if (!tk2_v1_runtime_is_committed() || !rt.control.party_ready || rt.party.champion_count < 1) return 0;
    const int champions = rt.party.champion_count < 4 ? rt.party.champion_count : 4;
    for (int i = 0; i < champions; ++i)
        if (rt.party.champions[i].health != 0) return 0;
    return 1;
}

int tk2_v1_runtime_is_committed(void) {
    return g_tk2_runtime.profile && g_tk2_runtime.profile->committed ? 1 : 0;
}
