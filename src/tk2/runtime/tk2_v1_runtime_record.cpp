#include "tk2_v1_runtime_record.h"

#include <cstring>

#include "gk_bytes.h"
#include "tk2_v1_asset_fetch.h"
#include "tk2_v1_creature_pool.h"
#include "tk2_v1_dungeon_ornaments.h"
#include "tk2_v1_gdat_query.h"
#include "tk2_v1_sound.h"
#include "tk2_v1_trigger.h"

Tk2Runtime g_tk2_runtime;
Tk2V1FrameOwnership g_tk2_frame_ownership;
Tk2MissileImpact g_tk2_last_missile_impact;
uint32_t g_tk2_missile_impact_sequence;
Tk2CreatureDamage g_tk2_last_creature_damage;

namespace {

constexpr uint32_t kBootTag = 'B' | 'O' << 8 | 'O' << 16 | (uint32_t)'T' << 24;

const Tk2Dungeon *dungeon_of(const Tk2Runtime *rt) { return rt && rt->profile ? rt->profile->dungeon : nullptr; }

bool map_valid(const Tk2Dungeon *d, int map) { return d && map >= 0 && map < d->map_count; }

void reset(Tk2BootProfile *profile) {
    Tk2Runtime &rt = g_tk2_runtime;
    if (rt.text_valid) tk2_v1_i18n_destroy(&rt.text);
    std::memset(&rt, 0, sizeof rt);
    g_tk2_frame_ownership = Tk2V1FrameOwnership{};
    g_tk2_last_missile_impact = Tk2MissileImpact{};
    g_tk2_missile_impact_sequence = 0;
    g_tk2_last_creature_damage = Tk2CreatureDamage{};
    rt.graphics_style = -1;
    if (!profile) {
        tk2_v1_sound_bind_gdat_loader(nullptr, 0);
        tk2_v1_sound_bind_runtime_queue(nullptr, nullptr);
        return;
    }

    tk2_v1_source_timer_queue_init(&rt.timers);
    rt.profile = profile;
    tk2_v1_weather_init(&rt.weather);
    const Tk2Dungeon *d = profile->dungeon;
    const Tk2PartyPosition *pos = profile->position;
    if (pos && map_valid(d, pos->map)) {
        rt.current_map = pos->map;
        rt.facing = pos->facing & 3;
        rt.outdoor = tk2_v1_dungeon_is_outdoor(d, pos->map) ? 1 : 0;
    }
    rt.events.last_npc_line = -1;
    rt.events.last_spawn_level = -1;
    rt.events.last_projectile_slot = -1;
    rt.events.last_event_words[0] = rt.events.last_event_words[1] = -1;
    tk2_v1_trigger_reset_state();

    tk2_runtime_refresh_map_transition_context(&rt);
    if (pos) tk2_runtime_refresh_g1_map0_teleporter_transition(&rt, pos->map, pos->x, pos->y);
    tk2_runtime_refresh_map_wall_gfx_list(&rt);
    tk2_runtime_refresh_gdat_scene_control(&rt);

    // Creature movement asks this record about doors: the reader and its
    // record travel as the creature module's 16-byte field record.
    uint8_t door_reader[16] = {};
    int (*const read_door)(Tk2Runtime *, int, int, int, int *, int *) = tk2_runtime_creature_read_door;
    Tk2Runtime *const self = &rt;
    std::memcpy(door_reader, &read_door, sizeof read_door);
    std::memcpy(door_reader + 8, &self, sizeof self);
    tk2_v1_creature_set_field_runtime(door_reader);

    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(profile);
    tk2_v1_sound_bind_gdat_loader(loader, loader ? 1 : 0);
    tk2_v1_sound_bind_runtime_queue(nullptr, nullptr);
}

}  // namespace

int tk2_runtime_dungeon_is_g1(const Tk2Dungeon *d) {
    return d && d->image && !d->big_endian && d->extension_offset >= 0 ? 1 : 0;
}

int tk2_v1_runtime_init(Tk2BootProfile *profile) {
    reset(profile);
    if (!profile) return 0;
    g_tk2_runtime.text_valid = tk2_v1_i18n_init(&g_tk2_runtime.text);
    return g_tk2_runtime.text_valid;
}

int tk2_v1_runtime_bind_boot_profile(Tk2BootProfile *profile) {
    if (!profile || !profile->position) return 0;
    tk2_v1_runtime_init(profile);
    if (tk2_v1_boot_asset_loader(profile)) {
        Tk2RuntimeHostCallbacks &host = g_tk2_runtime.host;
        host.asset_fetch = tk2_v1_boot_viewport_asset_fetch;
        host.asset_context = profile;
        host.palette_fetch = tk2_v1_boot_viewport_asset_palette_fetch;
        host.palette_context = profile;
        // Rebuilt twice, as the original did.
        tk2_runtime_refresh_gdat_scene_control(&g_tk2_runtime);
        tk2_runtime_refresh_gdat_scene_control(&g_tk2_runtime);
    }
    return 1;
}

int tk2_v1_runtime_bind_boot_profile_with_receipt(Tk2BootProfile *profile, Tk2StartupHostReceipt *receipt) {
    if (receipt) {
        std::memset(receipt, 0, sizeof *receipt);
        receipt->tag = kBootTag;
    }
    const int bound = tk2_v1_runtime_bind_boot_profile(profile);
    if (receipt) {
        receipt->bound = bound;
        receipt->current_map = g_tk2_runtime.current_map;
        receipt->facing = g_tk2_runtime.facing;
        receipt->outdoor = g_tk2_runtime.outdoor;
        receipt->graphics = tk2_v1_boot_asset_loader(profile) ? 1 : 0;
    }
    return bound;
}

Tk2BootProfile *tk2_v1_runtime_unbind_boot_profile(Tk2BootProfile *profile) {
    if (profile && profile == g_tk2_runtime.profile) {
        tk2_v1_runtime_init(nullptr);
        return nullptr;
    }
    return profile;
}

void tk2_v1_runtime_set_viewport_asset_provider(Tk2ViewportAssetProvider fetch, void *context) {
    Tk2Runtime &rt = g_tk2_runtime;
    rt.host.asset_fetch = fetch;
    rt.host.asset_context = context;
    const bool own = fetch == tk2_v1_boot_viewport_asset_fetch;
    rt.host.palette_fetch = own ? tk2_v1_boot_viewport_asset_palette_fetch : nullptr;
    rt.host.palette_context = own ? context : nullptr;
    tk2_runtime_refresh_gdat_scene_control(&rt);
}

void tk2_runtime_refresh_map_transition_context(Tk2Runtime *rt) {
    if (!rt) return;
    // The light-visibility reset and the music-map trigger join here with
    // the light walk and the music map.
    tk2_runtime_refresh_map_wall_gfx_list(rt);
    std::memset(&rt->map0_teleporter, 0, sizeof rt->map0_teleporter);
    tk2_runtime_refresh_gdat_scene_control(rt);
}

void tk2_runtime_refresh_map_wall_gfx_list(Tk2Runtime *rt) {
    if (!rt) return;
    Tk2RuntimeOrnaments &o = rt->ornaments;
    std::memset(&o, 0, sizeof o);
    const Tk2Dungeon *d = dungeon_of(rt);
    const int m = rt->current_map;
    if (!map_valid(d, m)) return;
    if (d->door_a_present[m]) o.door_type[0] = d->door_a[m], o.door_present[0] = 1;
    if (d->door_b_present[m]) o.door_type[1] = d->door_b[m], o.door_present[1] = 1;
    int n = tk2_v1_dungeon_get_map_wall_gfx_list(d, m, o.wall, TK2_RUNTIME_ORNAMENTS);
    if (n > 0) o.wall_count = n;
    n = tk2_v1_dungeon_get_map_floor_gfx_list(d, m, o.floor, TK2_RUNTIME_ORNAMENTS);
    if (n > 0) o.floor_count = n;
    n = tk2_v1_dungeon_get_map_door_ornate_list(d, m, o.door, TK2_RUNTIME_ORNAMENTS);
    if (n > 0) o.door_count = n;
}

int tk2_runtime_refresh_gdat_scene_control(Tk2Runtime *rt) {
    if (!rt) return 0;
    std::memset(&rt->scene, 0, sizeof rt->scene);
    rt->graphics_style = -1;
    const Tk2Dungeon *d = dungeon_of(rt);
    if (!map_valid(d, rt->current_map)) return 0;
    const int style = tk2_v1_dungeon_get_map_graphics_style(d, rt->current_map);
    if (style < 0) return 0;
    rt->graphics_style = style;
    // The scene and wall command plans come with title C's renderer; without
    // them the scene control stays not ready.
    return 0;
}

void tk2_runtime_refresh_source_weather_zone(Tk2Runtime *rt) {
    if (!rt || !rt->weather_chain_started) return;
    rt->weather_pattern_number = -1;
    const Tk2GdatLoader *l = tk2_v1_boot_asset_loader(rt->profile);
    if (!l || rt->graphics_style < 0 || rt->graphics_style > 255) return;
    int16_t v = -1;
    if (tk2_v1_asset_load_word_value(l, 8, rt->graphics_style, 102, &v) && v >= 0 && v <= 4)
        rt->weather_pattern_number = v;
}

int tk2_runtime_refresh_g1_map0_teleporter_transition(Tk2Runtime *rt, int, int, int) {
    if (!rt) return -1;
    std::memset(&rt->map0_teleporter, 0, sizeof rt->map0_teleporter);
    // Acts only with the G1 first-map tables, which are not materialised.
    return -1;
}

int tk2_runtime_creature_read_door(Tk2Runtime *rt, int map, int x, int y, int *out_state, int *out_blocks) {
    if (out_state) *out_state = 0;
    if (out_blocks) *out_blocks = 0;
    const Tk2Dungeon *d = dungeon_of(rt);
    if (!map_valid(d, map)) return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0) return 0;
    const int door_square = tk2_runtime_dungeon_is_g1(d) ? 4 : 2;
    if (((tile >> 5) & 7) != door_square && !(tile & 0x10)) return 0;
    // The door comes from the current map's G1 door list, which is not
    // materialised: no door applies.
    return 0;
}

int tk2_v1_runtime_light_source_identity(uint8_t out[64]) {
    if (out) std::memset(out, 0, 64);
    return 0;
}

int tk2_v1_runtime_see_thru_walls_active_for_queue(const Tk2TimerQueue *queue) {
    if (!queue || queue->count > (uint64_t)TK2_TIMER_QUEUE_SLOTS) return 1;
    for (uint64_t i = 0; i < queue->count; ++i)
        if (queue->timers[i].type == 73) return 1;
    return 0;
}

uint32_t tk2_v1_runtime_g1_scene_handoff_receipt(uint8_t out[384]) {
    if (!out) return 0;
    std::memcpy(out, g_tk2_runtime.scene_handoff, 384);
    return gk_le32(out);
}
