// Title C's new-game world steps on damaged dungeons: bytes 0-1 give the
// length of a graphics head laid over a zero-filled graphics data file of
// the smallest accepted size; the rest is a dungeon image (the seeds are a
// plain and a G1 dungeon behind an empty head). The world takes the dungeon and runs
// its timer storage, creature slot capacity, cold weather, creature slot
// storage, tick generators, the creature candidates, the start area's
// placement, decoration and record lists, its light, view and viewport with
// turns and steps taken from the input's last bytes, and a few weather
// timers. Nothing may hang, a step that fails must leave the world as it
// was, and every queued timer must name a map of the dungeon. The same
// dungeon also goes through the whole preparation from a boot profile (the
// start-up's receipts, the arrangement, the champions behind the mirrors),
// which must leave a prepared world or none; the runtime bound to that
// profile then draws the party's view (at the header's start square when
// nothing was prepared) after each of a few moves. Last, for one input in
// eight, a committed new game of the synthetic FM Towns edition takes steps
// and turns from the input over its dungeon with squares made pits, stairs
// and teleporters by the input and its teleporter pair sent elsewhere,
// ticking between them with its creatures thinking, then runs 500 ticks
// with actuate timers the input puts on squares of its choosing: doors keep
// a state of 0-5 and the queue its bound. The party panel then takes runes,
// casts, action hands and their commands, formation drags and money-box
// clicks from the input: every answer is 0 or 1, a champion keeps at most
// four runes and a cell of 0-3, and the queue its bound. Before the world
// is freed, the input's last bytes queue random door-step, actuate, weather
// and tick-generator timers and change actuator bytes for the world's own
// dispatcher: each call processes its timer or leaves the world as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "tk2/unwired/tk2_unwired_world_timers.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "support/tk2_new_game_profile.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_click.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_spells.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"

namespace {

void check_timers(const Tk2NewGameWorld *w) {
    for (int i = 0; i < w->queue.count; ++i) {
        const int index = w->heap[i];
        if (index < 0 || index >= w->timer_capacity) std::abort();
        const Tk2Timer &t = w->timers[index];
        if (t.type != TK2_WEATHER_TIMER_TYPE && t.type != TK2_TICK_GENERATOR_TIMER_TYPE)
            std::abort();
        if (tk2_timer_map(t) >= w->dungeon.map_count) std::abort();
    }
}

void check_candidates(const Tk2NewGameWorld *w) {
    if (!tk2_v1_game_load_owner_materialize_caii_map_candidates(const_cast<Tk2NewGameWorld *>(w)))
        return;
    if (w->candidate_count != w->static_count + w->dynamic_count) std::abort();
    std::vector<uint8_t> seen(65536, 0);
    for (int i = 0; i < w->candidate_count; ++i) {
        const Tk2CaiiMapCandidate &c = w->candidates[i];
        if (seen[c.link]++ || c.map >= w->dungeon.map_count) std::abort();
    }
}

// The hall's view and walks. The scene's light result is set here: the
// zero-filled graphics data holds no scene plan, and the view waits for it.
void walk_hall(Tk2NewGameWorld *w, const uint8_t *moves, size_t count) {
    if (!tk2_v1_game_load_world_owner_materialize_preselection_light(w)) return;
    w->scene.done = 1;
    w->scene.light_word[0] = w->scene.light_word[1] = 1;
    if (!tk2_v1_game_load_world_owner_materialize_preselection_view(w) ||
        !tk2_v1_game_load_world_owner_materialize_preselection_viewport(w))
        return;
    for (size_t i = 0; i < count; ++i) {
        const int code = moves[i] % 7;
        const uint8_t x = w->party_x, y = w->party_y, facing = w->facing;
        const uint32_t view = w->view.check, viewport = w->viewport.check;
        const int done = code <= 2 ? tk2_v1_game_load_world_owner_turn_preselection(w, code)
                                   : tk2_v1_game_load_world_owner_move_preselection(w, code);
        if (!done && (w->party_x != x || w->party_y != y || w->facing != facing ||
                      w->view.check != view || w->viewport.check != viewport))
            std::abort();
        if (done && (w->view.x != w->party_x || w->view.y != w->party_y ||
                     w->view.facing != w->facing || !w->viewport.done))
            std::abort();
    }
}

void run_steps(Tk2NewGameWorld *w, const uint8_t *moves, size_t count) {
    if (!tk2_v1_game_load_owner_prepare_timer_capacity(w)) return;
    w->drop_ready = 1;
    tk2_v1_game_load_owner_materialize_caii_capacity(w);
    const std::vector<uint8_t> before(w->dungeon.image, w->dungeon.image + w->dungeon.size);
    const uint16_t queued = w->queue.count;
    if (!tk2_v1_game_load_owner_materialize_cold_weather(w) &&
        (w->weather_on || w->queue.count != queued))
        std::abort();
    tk2_v1_game_load_owner_materialize_caii_storage(w);
    Tk2TickGeneratorResult r;
    const uint16_t before_generators = w->queue.count;
    if (tk2_v1_game_load_world_owner_process_actuator_tick_generators(w, &r)) {
        if (r.enabled + r.disabled != r.found || r.queued > r.enabled) std::abort();
    } else if (w->queue.count != before_generators ||
               std::memcmp(before.data(), w->dungeon.image, before.size()) != 0) {
        std::abort();
    }
    check_timers(w);
    check_candidates(w);
    // The start area around the header's start square (the entrance
    // receipts that normally give it are taken as agreeing).
    w->party_map = 0;
    w->party_x = (uint8_t)w->dungeon.party_x;
    w->party_y = (uint8_t)w->dungeon.party_y;
    w->facing = (uint8_t)(w->dungeon.party_facing & 3);
    if (tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w) && w->arrival_valid &&
        (w->arrival_map < 0 || w->arrival_map >= w->dungeon.map_count))
        std::abort();
    w->context_done = 1;
    if (tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(w)) {
        tk2_v1_game_load_world_owner_materialize_preselection_map_doors(w);
        tk2_v1_game_load_world_owner_materialize_preselection_map_objects(w);
        tk2_v1_game_load_world_owner_materialize_preselection_map_texts(w);
        tk2_v1_game_load_world_owner_materialize_preselection_map_teleporters(w);
        tk2_v1_game_load_world_owner_materialize_preselection_map_actuators(w);
        if (tk2_v1_game_load_world_owner_materialize_preselection_map_creatures(w))
            tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(w);
        walk_hall(w, moves, count);
    }
    for (int i = 0; i < 40; ++i) {
        Tk2Timer t;
        if (!tk2_v1_timer_get_and_delete_next(&w->queue, &t)) break;
        w->queue.now = tk2_timer_tick(t);
        if (t.type == TK2_WEATHER_TIMER_TYPE)
            tk2_v1_game_load_owner_dispatch_weather(w, &t, nullptr);
        check_timers(w);
    }
}

// The runtime bound to the prepared profile draws the party's view, then
// again after each of a few turns and steps of the position record: a
// frame is drawn (stage 0) or refused with its stage, and a refused frame
// leaves the target as it was.
void draw_frames(Tk2BootProfile *profile, int map, int x, int y, int facing, const uint8_t *moves, size_t count) {
    Tk2PartyPosition position{};
    position.map = map;
    position.x = x;
    position.y = y;
    position.facing = facing & 3;
    profile->position = &position;
    if (tk2_v1_runtime_bind_boot_profile(profile) != 1) std::abort();
    static std::vector<uint8_t> target(320 * 200);
    for (size_t i = 0; i <= count && i < 4; ++i) {
        if (i > 0) {
            static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
            const int code = moves[i - 1] % 6;
            if (code < 2) position.facing = (position.facing + (code ? 1 : 3)) & 3;
            else position.x += dx[(position.facing + code - 2) & 3], position.y += dy[(position.facing + code - 2) & 3];
        }
        std::fill(target.begin(), target.end(), 0xEE);
        const int result = tk2_v1_runtime_render_frame(position.facing, position.x, position.y, target.data(), 320,
                                                       320, 200);
        const int stage = tk2_v1_runtime_last_render_failure_stage();
        if (result == 0 ? stage != 0 : (result != -1 || stage < 1 || stage > 7)) std::abort();
        if (result != 0 && std::count(target.begin(), target.end(), 0xEE) != (long)target.size()) std::abort();
    }
    tk2_v1_runtime_init(nullptr);
    profile->position = nullptr;
}

void prepare_from_profile(Tk2Dungeon *dungeon, const Tk2GdatLoader *loader, const uint8_t *moves,
                          size_t count) {
    auto profile = std::make_unique<Tk2BootProfile>();
    auto owner = std::make_unique<Tk2Graphics>();
    owner->loader = *loader;  // borrowed: never freed through the owner
    tk2_v1_boot_collect_champion_mirrors(owner.get(), dungeon);
    profile->media_loaded = 1;
    profile->dungeon = dungeon;
    profile->graphics = &owner->loader;
    profile->graphics_owner = owner.get();
    auto w = std::make_unique<Tk2NewGameWorld>();
    const int ok = tk2_v1_game_load_world_owner_prepare_new_game(w.get(), profile.get());
    if (ok != tk2_v1_game_load_world_owner_is_prepared(w.get())) std::abort();
    if (!ok && (w->magic != 0 || w->dungeon.image)) std::abort();
    if (ok)
        draw_frames(profile.get(), w->party_map, w->party_x, w->party_y, w->facing, moves, count);
    else
        draw_frames(profile.get(), 0, dungeon->party_x, dungeon->party_y, dungeon->party_facing, moves, count);
    tk2_v1_game_load_world_owner_free(w.get());
}

// A new game of the synthetic FM Towns edition with its first champion
// chosen, built once; an input whose last byte is a multiple of 8 (a commit
// costs a tenth of a second) makes a fresh game-load candidate of it, turns
// squares of the candidate's dungeon (the one the game plays) into pits,
// stairs and teleporters, commits the game, gives its teleporter pair other
// destinations and walks, with ticks between the moves in which the
// entrance map's creatures think, walk and strike.
struct Walker {
    gktest::Tk2NewGameHall hall{3};
    bool ok = false;
    Walker() {
        if (!hall.ok) return;
        const Tk2ChampionSelection first = hall.choice(0);
        ok = tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first) == 1;
    }
};

// Steps and turns from the input: a step or turn answers 0 or -1, a
// refused step leaves the party where it stood, and stairs, pits and
// teleporters never put the party outside the dungeon's maps.
void walk(const Tk2Dungeon *d, const Tk2PartyPosition &position, const uint8_t *m, size_t moves) {
    auto inside = [&] {
        return position.map >= 0 && position.map < d->map_count && position.x >= 0 && position.y >= 0 &&
               position.x < d->width[position.map] && position.y < d->height[position.map];
    };
    for (size_t i = 0; i < moves; ++i) {
        const bool was_inside = inside();
        const Tk2PartyPosition before = position;
        const int code = m[i] % 6;
        const int result = code < 4 ? tk2_v1_runtime_move(m[i] >> 1)
                                    : tk2_v1_runtime_turn(code == 4 ? -(m[i] >> 3) : m[i] >> 3);
        if (result != 0 && result != -1) std::abort();
        // The creatures' ticks, from the move's low bits.
        for (int t = 0; t < (m[i] & 7); ++t) tk2_v1_runtime_tick(nullptr);
        if (code < 4 && result == -1 &&
            (position.map != before.map || position.x != before.x || position.y != before.y))
            std::abort();
        if (was_inside && !inside()) std::abort();
        // What the tick does to the step's cooldown.
        if ((m[i] & 0x80) && g_tk2_runtime.move_cooldown > 0) --g_tk2_runtime.move_cooldown;
    }
}

// Actuate timers from the input's first half, four bytes each (map, x, y,
// cell and action), due over the next ticks, then 500 ticks.
void actuate(const Tk2Dungeon *d, const uint8_t *data, size_t size) {
    const size_t count = std::min<size_t>(size / 4, 16);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *e = data + 4 * i;
        const int map = e[0] % d->map_count;
        Tk2Timer t{};
        t.due_map = ((g_tk2_runtime.tick_count + 1 + i) & 0xFFFFFFu) | (uint32_t)map << 24;
        t.type = 4;
        t.word_a = (uint16_t)(e[1] % d->width[map] | (e[2] % d->height[map]) << 8);
        t.word_b = (uint16_t)((e[3] & 3) | ((e[3] >> 2) % 4) << 8);
        tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0);
    }
    for (int tick = 0; tick < 500; ++tick) {
        tk2_v1_runtime_tick(nullptr);
        if (g_tk2_runtime.timers.count > TK2_TIMER_QUEUE_SLOTS) std::abort();
    }
    for (int map = 0; map < d->map_count; ++map)
        for (int x = 0; x < d->width[map]; ++x)
            for (int y = 0; y < d->height[map]; ++y) {
                const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
                if (tile >= 0 && ((tile >> 5) & 7) == 4 && (tile & 7) > 5) std::abort();
            }
}

// Two bytes an operation: what, and its argument.
void panel(const uint8_t *data, size_t size) {
    Tk2Runtime &rt = g_tk2_runtime;
    rt.control.haste_enable = 1;
    const size_t count = std::min<size_t>(size / 2, 64);
    for (size_t i = 0; i < count; ++i) {
        const int op = data[2 * i] % 13, arg = data[2 * i + 1];
        const int champion = arg & 3, other = (arg >> 2) & 7;
        int answer = 0;
        switch (op) {
        case 0: answer = tk2_v1_runtime_add_spell_rune(champion, other % 6); break;
        case 1: answer = tk2_v1_runtime_remove_spell_rune(champion); break;
        case 2: answer = tk2_v1_runtime_clear_spell_runes(champion); break;
        case 3: answer = tk2_v1_runtime_cast_spell_player(champion, other & 1, nullptr); break;
        case 4: answer = tk2_v1_runtime_click_magical_map_rune(other & 3); break;
        case 5: answer = tk2_v1_runtime_change_player_pos(other % 6); break;
        case 6: answer = tk2_v1_runtime_recompute_player_pos(); break;
        case 7: answer = tk2_v1_runtime_cycle_action_champion(); break;
        case 8: answer = tk2_v1_runtime_activate_action_hand(champion, other & 1); break;
        case 9: answer = tk2_v1_runtime_click_moneybox_slot(other % 7); break;
        case 10: answer = tk2_v1_runtime_enter_spell_mode(champion, other & 1); break;
        case 11: {
            // Slot 3 and variant 2 are out of range on purpose.
            Tk2HandCommandResult q{};
            answer = tk2_v1_runtime_proceed_hand_command_variant(other & 3, (other >> 2) % 3, &q);
            break;
        }
        default: tk2_v1_runtime_tick(nullptr); break;
        }
        if (answer != 0 && answer != 1) std::abort();
        for (int c = 0; c < rt.party.champion_count && c < 4; ++c)
            if (rt.party.champions[c].rune_count > 4 || rt.party.champions[c].cell > 3) std::abort();
        if (rt.timers.count > TK2_TIMER_QUEUE_SLOTS) std::abort();
    }
}

void walk_committed(const uint8_t *data, size_t size) {
    // Room for the teleporter words at the middle: at least 12 bytes.
    if (size < 16 || data[size - 1] % 8 != 0) return;
    static Walker *w = new Walker;  // kept for the process
    if (!w->ok) return;
    Tk2BootProfile *p = w->hall.p.get();
    auto candidate = std::make_unique<Tk2GameLoadCandidate>();
    if (tk2_v1_game_load_runtime_session_candidate_init(candidate.get(), w->hall.w.get()) != 1) std::abort();
    // The commit makes the candidate's dungeon the profile's.
    Tk2Dungeon *d = &candidate->dungeon;
    // Four bytes an edit: map, x, y, kind and state.
    const size_t edits = std::min<size_t>(size / 2 / 4, 24);
    for (size_t i = 0; i < edits; ++i) {
        const uint8_t *e = data + 4 * i;
        const int map = e[0] % d->map_count;
        static const int kinds[4] = {2, 3, 5, 1};
        tk2_v1_dungeon_set_tile_raw(d, map, e[1] % d->width[map], e[2] % d->height[map],
                                    kinds[e[3] & 3] << 5 | ((e[3] >> 2) & 0x0F));
    }
    Tk2PartyPosition position{};
    p->committed = 0;
    p->position = &position;
    p->new_game_world = w->hall.w.get();
    p->game_load_candidate = candidate.get();
    if (tk2_v1_runtime_bind_boot_profile(p) == 1 && tk2_v1_runtime_commit_source_game_load(p) == 1) {
        d = p->dungeon;
        // The pair's destination words and maps from the input's middle.
        const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
        const int tx[2] = {at.teleporter_a_x, at.teleporter_b_x}, ty[2] = {at.teleporter_a_y, at.teleporter_b_y};
        for (int k = 0; k < 2; ++k) {
            const int link = tk2_v1_dungeon_get_first_thing(d, 1, tx[k], ty[k]);
            uint8_t *r = link >= 0 && ((link >> 10) & 15) == 1
                             ? tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, link)
                             : nullptr;
            if (r) std::memcpy(r + 2, data + size / 2 + 3 * (size_t)k, 3);
        }
        const size_t moves = std::min<size_t>(size / 2, 48);
        walk(d, position, data + size - moves, moves);
        actuate(d, data, size / 2);
        panel(data + size / 2, size - size / 2);
    }
    tk2_v1_runtime_init(nullptr);
    p->position = nullptr;
    p->new_game_world = nullptr;
    p->game_load_candidate = nullptr;
    p->committed = 0;
    tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
}

// Five bytes an operation: the type and square, a byte written into the
// square's first record (an actuator's fields among them), and the
// timer's payload.
void dispatch_world(Tk2NewGameWorld *w, const uint8_t *data, size_t size) {
    if (!w->timers || w->timer_capacity <= 0 || w->dungeon.map_count <= 0) return;
    static const uint8_t kTypes[] = {1, 4, 84, 86, 25};
    for (int n = 0; n < 24 && size >= 5; ++n, data += 5, size -= 5) {
        const int map = data[0] >> 4 & 1 ? 0 : (int)(data[1] >> 5) % w->dungeon.map_count;
        const int mw = w->dungeon.width[map] > 0 ? w->dungeon.width[map] : 1;
        const int mh = w->dungeon.height[map] > 0 ? w->dungeon.height[map] : 1;
        const int x = data[1] % mw, y = data[2] % mh;
        const int first = tk2_v1_dungeon_get_first_thing(&w->dungeon, map, x, y);
        int db = -1, at = -1, rsize = 0;
        uint8_t *rec = first >= 0 && first < 0xFFFE
                           ? tk2_v1_dungeon_get_thing_record(&w->dungeon, (uint16_t)(first & 0x3FFF),
                                                             &db, &at, &rsize)
                           : nullptr;
        if (rec && rsize > 2) rec[2 + data[3] % (rsize - 2)] = data[4];
        static const uint8_t kCode[3] = {1, 3, 2};
        const int action = data[3] % 3;
        Tk2Timer t{};
        t.due_map = (uint32_t)map << 24 | (w->queue.now & 0xFFFFFF);
        t.type = kTypes[data[0] % sizeof kTypes];
        t.word_a = (uint16_t)(x | y << 8);
        switch (t.type) {
        case 1: t.word_b = first >= 0 ? (uint16_t)first : 0xFFFF; break;
        case 4:
            t.actor = data[0] & 0x80 ? kCode[action] : data[4] & 3;
            t.word_b = (uint16_t)(action << 8 | (data[3] >> 2 & 3));
            break;
        case 86:
            t.word_a = first >= 0 ? (uint16_t)first : 0xFFFF;
            t.word_b = (uint16_t)(data[4] << 8 | (data[3] & 0x80 ? 8 : data[3]));
            break;
        default: break;
        }
        if (tk2_v1_timer_queue(&w->queue, &t) < 0) return;
        const std::vector<uint8_t> before = gktest::tk2_world_snapshot(w);
        Tk2WorldDueTimerResult r{};
        const int processed = tk2_v1_game_load_world_owner_process_next_due_timer(w, &r);
        if (processed != r.processed) std::abort();
        if (!processed && gktest::tk2_world_snapshot(w) != before) std::abort();
        if (!processed) {
            Tk2Timer gone{};
            tk2_v1_timer_get_and_delete_next(&w->queue, &gone);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const size_t head = std::min<size_t>(gk_le16(data), size - 2);
    static std::vector<uint8_t> file(1048576, 0);
    std::memcpy(file.data(), data + 2, head);
    Tk2GdatLoader l;
    const bool graphics = tk2_v1_asset_loader_init(&l, file.data(), file.size()) == 0;
    auto w = std::make_unique<Tk2NewGameWorld>();
    tk2_v1_game_load_world_owner_begin(w.get());
    if (tk2_v1_dungeon_load(&w->dungeon, data + 2 + head, size - 2 - head) == 0 &&
        w->dungeon.image) {
        w->graphics = graphics ? &l : nullptr;
        const size_t moves = std::min<size_t>(size, 16);
        run_steps(w.get(), data + size - moves, moves);
        const size_t ops = std::min<size_t>(size, 120);
        dispatch_world(w.get(), data + size - ops, ops);
    }
    tk2_v1_game_load_world_owner_free(w.get());
    if (graphics) {
        Tk2Dungeon d{};
        if (tk2_v1_dungeon_load(&d, data + 2 + head, size - 2 - head) == 0 && d.image)
            prepare_from_profile(&d, &l, data + size - std::min<size_t>(size, 4), std::min<size_t>(size, 4));
        tk2_v1_dungeon_free(&d);
        tk2_v1_asset_loader_free(&l);
    }
    std::memset(file.data(), 0, head);
    walk_committed(data, size);
    return 0;
}
