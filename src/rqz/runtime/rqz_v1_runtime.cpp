/*
 * Brings a runtime from raw memory to a playable state and takes it down again. Init puts the
 * struct into a defined state, and boot relies on that because it begins by releasing what the
 * runtime already holds. Boot then finds and loads the dungeon, makes it the process-wide current
 * one, places the party, registers the creature groups of the starting map and identifies the
 * edition from file hashes. The runtime owns the dungeon through own_dungeon while the dungeon
 * module keeps its own current pointer, so teardown has to deal with both.
 */
#include "rqz/runtime/rqz_v1_runtime.h"

#include "rqz/runtime/rqz_v1_objects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_md5.h"
#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/saves/rqz_v1_save.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/saves/rqz_v1_variants.h"

int rqz_v1_runtime_init(RqzV1Runtime *runtime, const char *data_dir) {
    if (!runtime) return 0;
    // Clearing comes first so that own_dungeon is null and a later release has nothing stray to
    // free. For the same reason, a runtime that still owns a dungeon must be released before it is
    // initialised again, or the pointer is lost.
    std::memset(runtime, 0, sizeof *runtime);
    runtime->level_graphics = -1;
    runtime->party_x = 5;
    runtime->party_y = 5;
    runtime->map_count = 1;
    runtime->word_after_map_count = 1;
    runtime->active_champion = -1;
    runtime->active_champion_mirror = -1;
    rqz_v1_character_init_default(&runtime->party);
    runtime->magic_caster = -1;
    runtime->runtime_state = 1;
    runtime->random_enabled = 1;
    tk1v1_event_queue_init(&runtime->timeline, 0);
    rqz_v1_runtime_init_action_sets_g0489(runtime);
    rqz_v1_rqzwin_pool_clear(&runtime->rqzwin_timers);
    rqz_v1_runtime_reset_rqzwin_extended_metadata(runtime);
    rqz_v1_audio_runtime_init(&runtime->audio);
    rqz_v1_skin_cache_init(&runtime->skins);
    TK1_V1_InputCommandQueue_InitPc34Compat(&runtime->input_queue);
    // A null folder is stored as an empty string, and a path longer than the buffer is cut but
    // still terminated.
    std::snprintf(runtime->data_dir, sizeof runtime->data_dir, "%s", data_dir ? data_dir : "");
    std::snprintf(runtime->media_dir, sizeof runtime->media_dir, "%s", data_dir ? data_dir : "");
    // The per-user folder of the path layer, never one built from HOME here.
    if (rqz_v1_save_get_default_save_dir(runtime->save_dir, sizeof runtime->save_dir) != 1) runtime->save_dir[0] = 0;
    return 1;
}

// The unload here has no ownership test: it drops whatever dungeon is current, even one this
// runtime did not load. Use rqz_v1_runtime_release where another runtime's dungeon has to stay.
void rqz_v1_runtime_cleanup(RqzV1Runtime *runtime) {
    if (!runtime) return;
    rqz_v1_dungeon_unload();
    rqz_v1_runtime_release(runtime);
}

void rqz_v1_runtime_release(RqzV1Runtime *runtime) {
    if (!runtime) return;
    // Another game's current dungeon (a host or browser profile released
    // while a game runs) is left alone; only our own is unloaded.
    if (runtime->own_dungeon && rqz_v1_dungeon_get_current() == runtime->own_dungeon) rqz_v1_dungeon_unload();
    // The current pointer was let go above, before the memory is freed. rqz_v1_dungeon_free gives
    // up what the struct holds and std::free the struct itself, which boot took from calloc.
    // Setting the pointer to null lets a second release skip this block.
    if (runtime->own_dungeon) {
        rqz_v1_dungeon_free(runtime->own_dungeon);
        std::free(runtime->own_dungeon);
        runtime->own_dungeon = nullptr;
    }
    rqz_v1_skin_cache_cleanup(&runtime->skins);
    rqz_v1_runtime_cleanup_rqzwin_extended_state(runtime);
    rqz_v1_vorrag_cleanup(&runtime->dsa);
}

// An elapsed_ms of 0 means the runtime's own clock is used. With a 55 ms tick, 120 ms makes 120 /
// 55 = 2 whole ticks, so the answer is 1 while fired_ticks is 0 or 1. It says that a tick is due,
// not how many.
int rqz_v1_runtime_tick_due(const RqzV1Runtime *runtime, uint64_t elapsed_ms) {
    if (!runtime) return 0;
    const uint64_t ms = elapsed_ms ? elapsed_ms : runtime->elapsed_ms;
    return runtime->fired_ticks < ms / RQZ_RUNTIME_TICK_MS ? 1 : 0;
}

// Accepts 0 to 5; any other index returns -1 and leaves the stored one unchanged.
int rqz_v1_runtime_set_dungeon_view_palette_index(RqzV1Runtime *runtime, int index) {
    if (!runtime || index < 0 || index > 5) return -1;
    runtime->dungeon_view_palette_index = (uint8_t)index;
    return 0;
}

// Returns the table slot of the group, or -1 when there is no room. Adding the same thing twice is
// harmless: the second call returns the slot it already has and changes nothing, not even the
// position.
int rqz_v1_runtime_add_active_group(RqzV1Runtime *runtime, uint16_t thing, int map, int x, int y) {
    if (!runtime) return -1;
    // The whole table is searched before a free slot is taken, because used slots need not be
    // contiguous. It also comes before the capacity test, so a group already present is still
    // found when the table is full.
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i) {
        if (runtime->active_groups[i].in_use && (uint16_t)runtime->active_groups[i].thing == thing) return i;
    }
    if (runtime->active_group_count >= RQZ_RUNTIME_MAX_ACTIVE_GROUPS) return -1;
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i) {
        RqzV1ActiveGroup &g = runtime->active_groups[i];
        if (g.in_use) continue;
        g = RqzV1ActiveGroup{};
        g.in_use = 1;
        g.thing = thing;
        g.map = map;
        g.x = g.previous_x = g.refreshed_x = g.target_x = x;
        g.y = g.previous_y = g.refreshed_y = g.target_y = y;
        // Dates the entry 127 ticks back, clamped so the subtraction cannot pass below zero: tick
        // 200 gives 73, tick 100 gives 0.
        g.refreshed_tick = runtime->game_tick > 127 ? runtime->game_tick - 127 : 0;
        int size = 0;
        const uint8_t *record =
            rqz_v1_dungeon_get_thing_record(runtime->own_dungeon, thing, nullptr, nullptr, &size);
        int facing = 0;
        if (record && size >= 16) {
            g.cells = record[5];
            rqz_v1_dungeon_get_group_directions_pc34(record, size, &facing);
        }
        // 85 is 01010101 in binary, so the product repeats the two-bit facing in four two-bit
        // fields: facing 2 becomes 170, or 10101010. Without a usable record the facing stays 0
        // and so do all four fields.
        g.directions = (uint16_t)(facing * 85);
        ++runtime->active_group_count;
        return i;
    }
    return -1;
}

// Returns -1 for an unusable map or as soon as the group table is full. Groups added before that
// point stay in the table, and boot answers such a failure by giving up the whole dungeon.
int rqz_v1_runtime_add_all_active_groups(RqzV1Runtime *runtime, int map) {
    const RqzV1Dungeon *d = runtime ? runtime->own_dungeon : nullptr;
    if (!d || map < 0 || map >= d->map_count) return -1;
    for (int x = 0; x < d->width[map]; ++x) {
        for (int y = 0; y < d->height[map]; ++y) {
            const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
            uint16_t thing = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
            // The step limit ends the walk if a damaged list loops back on itself. Values above
            // 0xFFFD are list markers and not things.
            for (int step = 0; step < 1024 && thing <= 0xFFFD; ++step) {
                // Bits 10 to 13 of a thing hold its type, and type 4 is a group: 0x1005 is group
                // number 5.
                if (((thing >> 10) & 15) == 4 && rqz_v1_runtime_add_active_group(runtime, thing, map, x, y) < 0) {
                    return -1;
                }
                thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, thing);
            }
        }
    }
    return 0;
}

namespace {

// Both fields go together because the file reference points into the dungeon_path buffer.
void forget_dungeon_path(RqzV1Runtime *rt) {
    rt->dungeon_path[0] = 0;
    rt->dungeon_file = RqzV1FileRef{nullptr, 0};
}

// For failures once own_dungeon is set: cleanup then frees the dungeon. Earlier failures have to
// free the local pointer themselves.
int fail_after_load(RqzV1Runtime *rt) {
    rqz_v1_runtime_cleanup(rt);
    forget_dungeon_path(rt);
    return -1;
}

}  // namespace

int rqz_v1_runtime_boot(RqzV1Runtime *runtime, const char *folder, const char *graphics_hint) {
    if (!runtime) return -1;
    const char *root = folder && folder[0] ? folder : ".";
    RqzV1FoundFile dungeon_file{};
    // The search runs before anything is changed, so a folder without a dungeon returns -1 and
    // leaves an already booted runtime as it was.
    if (!rqz_v1_runtime_find_dungeon(root, &dungeon_file)) return -1;
    // The path is copied because the search result is a local. The reference on the next line
    // points at the runtime's own buffer and stays valid only as long as the struct is not moved.
    std::snprintf(runtime->dungeon_path, sizeof runtime->dungeon_path, "%s", dungeon_file.path);
    runtime->dungeon_file = RqzV1FileRef{runtime->dungeon_path, 0};

    // A runtime booted again gives up the dungeon it had first.
    rqz_v1_runtime_cleanup(runtime);
    RqzV1Dungeon *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    int map = 0, x = 0, y = 0, facing = 0;
    // The tests run left to right: the layout and the starting pose are read only after a
    // successful load. On failure the dungeon is freed here, since own_dungeon does not hold it
    // yet.
    if (!d || rqz_v1_dungeon_load_from_file(d, runtime->dungeon_path) != 0 ||
        d->layout != RQZ_DUNGEON_LAYOUT_BYTES || !rqz_v1_dungeon_initial_party_pose_pc34(d, &map, &x, &y, &facing)) {
        if (d) rqz_v1_dungeon_free(d);
        std::free(d);
        forget_dungeon_path(runtime);
        return -1;
    }
    // From here the runtime owns the dungeon, so later failures go through fail_after_load.
    runtime->own_dungeon = d;
    rqz_v1_dungeon_set_current(d);
    rqz_v1_dungeon_set_current_level(map);
    runtime->party_map = runtime->party_level = (uint32_t)map;
    runtime->party_x = (uint32_t)x;
    runtime->party_y = (uint32_t)y;
    runtime->party_direction = (uint32_t)facing;
    runtime->map_count = (uint32_t)d->map_count;
    // A value outside 0 to 15 is not taken; the field keeps what it had, which is -1 on a freshly
    // initialised runtime.
    if (d->level_graphics[map] >= 0 && d->level_graphics[map] <= 15) runtime->level_graphics = d->level_graphics[map];
    if (rqz_v1_runtime_add_all_active_groups(runtime, map) != 0) return fail_after_load(runtime);

    RqzV1FoundFile graphics_file{};
    if (!rqz_v1_runtime_find_graphics(root, graphics_hint, &graphics_file)) return fail_after_load(runtime);
    std::snprintf(runtime->graphics_path, sizeof runtime->graphics_path, "%s", graphics_file.path);
    runtime->graphics_file = RqzV1FileRef{runtime->graphics_path, graphics_file.kind};
    // Room for the 32 hex digits of an MD5 and the terminating zero.
    char graphics_md5[33] = {};
    if (!asset_file_md5_hex(runtime->dungeon_path, runtime->dungeon_md5) ||
        !asset_file_md5_hex(runtime->graphics_path, graphics_md5)) {
        return fail_after_load(runtime);
    }
    std::snprintf(runtime->dungeon_tag, sizeof runtime->dungeon_tag, "rqz-%s", runtime->dungeon_md5);
    runtime->variant = rqz_v1_runtime_detect_variant(0, 0, graphics_md5, runtime->dungeon_md5);
    runtime->blink_enabled = 1;
    runtime->blink_counter = 0;
    runtime->blink_on = 0;
    runtime->runtime_state = 1;
    return 0;
}

const char *rqz_v1_runtime_source_evidence() {
    return "title B runtime: entrance, save header with load and save, dungeon load, spell caster, explosions, "
           "utility-disk texts, the editions' media codes; differs from the title A runtime in its 55 ms tick, its "
           "110-entry active-group table and its extended pool of 256-byte records";
}

// Keeps the latest hits in a ring. The count goes on rising and its remainder picks the slot, so
// once the array is full a new hit replaces the oldest. Hits without damage are not recorded, and
// a champion outside 0 to 3 is stored as -1.
void rqz_v1_runtime_note_creature_hit(RqzV1Runtime *runtime, int damage, int killed, int champion) {
    if (!runtime || damage <= 0) return;
    RqzV1CreatureHit &h = runtime->creature_hits[runtime->creature_hit_count % RQZ_RUNTIME_CREATURE_HITS];
    h = RqzV1CreatureHit{runtime->game_tick, damage, killed ? 1 : 0, champion >= 0 && champion < 4 ? champion : -1};
    ++runtime->creature_hit_count;
}
