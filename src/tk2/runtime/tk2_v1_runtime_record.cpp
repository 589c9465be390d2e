/*
 * Holds the global runtime and keeps what is derived from the dungeon in step with the party's
 * current map. Binding a boot profile releases the old state, zeroes the runtime and fills it
 * again. From then on a step, turn or map change goes through the transition refresh, which
 * rebuilds ornaments, then the map caches, and last the scene with its plans and light. Each
 * rebuild empties its target first, so a failure leaves nothing of the former map behind. Callers
 * read the caches as copies, and a running hash sums up the world state for comparison.
 */
#include "tk2/runtime/tk2_v1_runtime_record.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/runtime/light/tk2_runtime_dynamic_light.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_pool.h"
#include "tk2/data/tk2_v1_dungeon_ornaments.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_map_materials.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/runtime/tk2_v1_runtime_asset_evidence.h"
#include "tk2/runtime/tk2_v1_runtime_candidate.h"
#include "tk2/sound/tk2_v1_sound.h"
#include "tk2/runtime/timers/tk2_v1_trigger.h"

Tk2Runtime g_tk2_runtime;
Tk2V1FrameOwnership g_tk2_frame_ownership;
Tk2V1M11FrameReceipt g_tk2_last_m11_frame;
int32_t g_tk2_last_render_failure_stage;
Tk2MissileImpact g_tk2_last_missile_impact;
uint32_t g_tk2_missile_impact_sequence;
Tk2CreatureDamage g_tk2_last_creature_damage;
uint32_t g_tk2_projectile_drain;
uint32_t g_tk2_wield_attack_sequence;

namespace {

// The letters lie in memory in reading order on a little-endian machine; the value is 0x544F4F42.
constexpr uint32_t kBootTag = 'B' | 'O' << 8 | 'O' << 16 | (uint32_t)'T' << 24;

const Tk2Dungeon *dungeon_of(const Tk2Runtime *rt) { return rt && rt->profile ? rt->profile->dungeon : nullptr; }

bool map_valid(const Tk2Dungeon *d, int map) { return d && map >= 0 && map < d->map_count; }

// Emptied before the refill, so a materialiser that fails leaves an empty cache and not the data
// of the map the party has left.
void clear_g1_caches(Tk2Runtime *rt) {
    rt->g1_first_map = Tk2G1FirstMapRuntime{};
    std::memset(&rt->map0_teleporter, 0, sizeof rt->map0_teleporter);
    rt->g1_map5_texts = Tk2G1Map5TextList{};
    rt->g1_map5_messages = Tk2G1Map5Messages{};
    rt->g1_creature_chips = Tk2CreatureChipList{};
    rt->g1_weapon_chips = Tk2ItemChipList{};
    rt->g1_container_chips = Tk2ItemChipList{};
    // The door list stays: the ornament refresh has just built it for the
    // current map, and clearing it after that, as the original did, left
    // creatures without doors until the next ornament refresh.
}

// Drops what every scene refresh makes anew but leaves the decoded scene and wall plans, so that a
// refresh can go on using them.
void free_frame_keepers(Tk2Runtime *rt) {
    tk2_v1_door_overlay_plan_keeper_free(&rt->door_overlay_keeper);
    tk2_v1_hud_plan_keeper_free(&rt->hud_keeper);
    rt->light_receipt = Tk2MapLightReceipt{};
}

// The source key is cleared along with the plans: a later refresh then finds neither a valid plan
// nor a matching key and has to build.
void free_scene_plans(Tk2Runtime *rt) {
    tk2_v1_gdat_scene_m11_command_plan_free(&rt->scene_plan);
    tk2_v1_gdat_wall_m11_command_plan_free(&rt->wall_plan);
    free_frame_keepers(rt);
    rt->scene_plan = Tk2ScenePlan{};
    rt->wall_plan = Tk2WallPlan{};
    rt->plan_source = {};
}

// Everything the runtime owns is released before the memset, which would otherwise wipe the
// pointers needed to free it. A null profile stops half-way, leaving an empty runtime with the
// sound module unbound.
void reset(Tk2BootProfile *profile) {
    Tk2Runtime &rt = g_tk2_runtime;
    free_scene_plans(&rt);
    if (rt.text_valid) tk2_v1_i18n_destroy(&rt.text);
    tk2_v1_record_pool_set_free(&rt.pools);
    tk2_v1_caii_array_free(&rt.caii);
    tk2_v1_game_load_sound_owner_free(&rt.sound_owner);
    tk2_v1_runtime_release_adopted_candidate();
    // This also wipes the host callbacks, so a host has to install its own after a bind, not
    // before.
    std::memset(static_cast<void *>(&rt), 0, sizeof rt);
    g_tk2_frame_ownership = Tk2V1FrameOwnership{};
    g_tk2_last_m11_frame = Tk2V1M11FrameReceipt{};
    g_tk2_last_render_failure_stage = 0;
    tk2_runtime_keep_asset_evidence(nullptr);
    g_tk2_last_missile_impact = Tk2MissileImpact{};
    g_tk2_missile_impact_sequence = 0;
    g_tk2_last_creature_damage = Tk2CreatureDamage{};
    g_tk2_wield_attack_sequence = 0;
    g_tk2_last_perform_move = Tk2PerformMovePlan{};
    // Zero would be a real graphics style, so having none needs its own value after the memset.
    rt.graphics_style = -1;
    rt.record_moves.pending_link = 0xFFFF;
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
    // With no position or a map number out of range, the map, facing and outdoor flag keep the
    // zeros of the memset.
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

    // Must run before the teleporter refresh: it clears the teleporter record and fills the
    // first-map cache that the teleporter search reads.
    tk2_runtime_refresh_map_transition_context(&rt);
    if (pos) tk2_runtime_refresh_g1_map0_teleporter_transition(&rt, pos->map, pos->x, pos->y);
    tk2_runtime_refresh_map_wall_gfx_list(&rt);
    tk2_runtime_refresh_gdat_scene_control(&rt);

    // Creature movement asks this record about doors: the reader and its
    // record travel as the creature module's 16-byte field record.
    uint8_t door_reader[16] = {};
    int (*const read_door)(Tk2Runtime *, int, int, int, int *, int *) = tk2_runtime_creature_read_door;
    Tk2Runtime *const self = &rt;
    // The function pointer goes at byte 0 and the runtime pointer at byte 8; with 8-byte pointers
    // the two fill the 16 bytes exactly.
    std::memcpy(door_reader, &read_door, sizeof read_door);
    std::memcpy(door_reader + 8, &self, sizeof self);
    tk2_v1_creature_set_field_runtime(door_reader);

    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(profile);
    tk2_v1_sound_bind_gdat_loader(loader, loader ? 1 : 0);
    tk2_v1_sound_bind_runtime_queue(nullptr, nullptr);
}

}  // namespace

// G1 is told by the layout of the data: an image must be there, in little-endian order, with an
// extension offset that is not negative.
int tk2_runtime_dungeon_is_g1(const Tk2Dungeon *d) {
    return d && d->image && !d->big_endian && d->extension_offset >= 0 ? 1 : 0;
}

int tk2_runtime_tile_class_at(const Tk2Runtime *rt, int map, int x, int y) {
    if (!rt || !rt->profile || !rt->profile->dungeon || !rt->profile->dungeon->image) return -1;
    return tk2_v1_dungeon_get_square_type(rt->profile->dungeon, map, x, y);
}

namespace {

// Counts steps along both axes, not a straight line: a party at (3, 4) is 2 + 3 = 5 away from a
// noise at (5, 1).
int party_distance(void *user, int x, int y) {
    const Tk2PartyPosition *p = static_cast<const Tk2PartyPosition *>(user);
    return std::abs(x - p->x) + std::abs(y - p->y);
}

}  // namespace

Tk2SoundListener tk2_runtime_sound_listener(const Tk2Runtime *rt, int map) {
    Tk2SoundListener l{};
    l.sound_map = (uint16_t)map;
    const Tk2PartyPosition *p = rt && rt->profile ? rt->profile->position : nullptr;
    if (!p) {
        // Nobody listens: every noise is on another map.
        l.party_map = l.second_map = (uint16_t)(map + 1);
        return l;
    }
    // The party hears its own map wherever it went since the commit.
    l.party_map = (uint16_t)rt->current_map;
    l.second_map = (uint16_t)rt->listener.audible_b;
    l.facing = (uint16_t)(p->facing & 3);
    l.party_x = (uint16_t)p->x;
    l.party_y = (uint16_t)p->y;
    l.tick = (int32_t)rt->tick_count;
    l.distance = party_distance;
    // The listener points at the live position, so it must not outlive the profile. The cast only
    // fits the untyped field; the distance function just reads.
    l.user = const_cast<Tk2PartyPosition *>(p);
    return l;
}

// Returns 1 when the noise was queued, at once or for later, and 0 when sound is unbound or either
// queue refuses it.
int tk2_runtime_queue_door_collision_noise(Tk2Runtime *rt, int map, int x, int y, int category, int id, int kind,
                                           int fallback, int volume, int mode) {
    if (!rt || !rt->sound_bound) return 0;
    // Kept for undoing: if the timer cannot be queued, the noise would hold its slot with no timer
    // to play it, so the whole sound queue is put back.
    const Tk2SoundQueue before = rt->sound;
    const Tk2SoundListener listener = tk2_runtime_sound_listener(rt, map);
    Tk2SoundRequestResult r{};
    if (!tk2_v1_sound_queue_noise_gen2(&rt->sound, category, id, kind, fallback, x, y, 1,
                                       (int32_t)((uint32_t)(mode & 0xFFFF) << 16 | (uint32_t)(volume & 0xFFFF)),
                                       &listener, &r))
        return 0;
    if (r.timer_type) {
        // A noise for later waits in its slot for its own timer.
        Tk2Timer t{};
        // The map takes the top byte and the tick the low 24 bits: map 5 at tick 0x1234 gives
        // 0x05001234. A larger tick loses its upper bits.
        t.due_map = (uint32_t)(map & 0xFF) << 24 | (r.due_tick & 0xFFFFFFu);
        t.type = (uint8_t)r.timer_type;
        t.word_a = (uint16_t)r.index;
        if (tk2_v1_source_timer_enqueue(&rt->timers, &t, 0) != 0) {
            rt->sound = before;
            return 0;
        }
    }
    return 1;
}

// A null profile is the way to shut down: everything is released and the result is 0. Otherwise
// the result tells whether the text table was set up, which is also what the next reset goes by
// before destroying it.
int tk2_v1_runtime_init(Tk2BootProfile *profile) {
    reset(profile);
    if (!profile) return 0;
    g_tk2_runtime.text_valid = tk2_v1_i18n_init(&g_tk2_runtime.text);
    return g_tk2_runtime.text_valid;
}

// Needs a position as well as a profile, and a refusal comes before the reset, so the runtime
// already in use carries on unchanged.
int tk2_v1_runtime_bind_boot_profile(Tk2BootProfile *profile) {
    if (!profile || !profile->position) return 0;
    tk2_v1_runtime_init(profile);
    // The creature rules ask the AI table about a type (its flags, base hit
    // points, class) through these: without them no creature could be
    // given an instance slot or removed in play. One a caller installed
    // stays.
    if (!tk2_v1_caii_get_ai_spec_flags_fn()) tk2_v1_caii_set_ai_spec_flags_fn(tk2_v1_creature_ai_spec_flags);
    if (!tk2_v1_caii_get_ai_base_hp_fn()) tk2_v1_caii_set_ai_base_hp_fn(tk2_v1_creature_ai_base_hp);
    if (!tk2_v1_caii_get_gdat_word1_fn()) tk2_v1_caii_set_gdat_word1_fn(tk2_v1_creature_gdat_word1);
    if (tk2_v1_boot_asset_loader(profile)) {
        // Installed after the init, whose memset would have cleared them.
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

// The receipt is filled after a refused bind too; it then shows the runtime as it was before, and
// bound is 0.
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

// Only the profile in use can be unbound. The result is what the caller should go on holding: null
// once it is unbound, or the same pointer when it was not the bound one.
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
    // The boot profile's fetch brings its matching palette fetch and shares its context; any other
    // provider leaves the palette callbacks null, so images and palettes do not come from
    // different sources.
    const bool own = fetch == tk2_v1_boot_viewport_asset_fetch;
    rt.host.palette_fetch = own ? tk2_v1_boot_viewport_asset_palette_fetch : nullptr;
    rt.host.palette_context = own ? context : nullptr;
    tk2_runtime_refresh_gdat_scene_control(&rt);
}

// Everything rebuilt here is looked up by current_map, so a caller that changes maps must set it
// first.
void tk2_runtime_refresh_map_transition_context(Tk2Runtime *rt) {
    if (!rt) return;
    // The listener's own map is the party's: a delayed noise on the map the
    // party has come to is heard there, as one queued at once is.
    if (map_valid(dungeon_of(rt), rt->current_map)) rt->listener.map = (uint16_t)rt->current_map;
    {
        // The walks' record follows the current map and the second map the
        // listener hears; it starts afresh whenever either changes.
        const Tk2Dungeon *d = dungeon_of(rt);
        const int map = map_valid(d, rt->current_map) ? rt->current_map : -1;
        const int width = map >= 0 ? d->width[map] : 0;
        const int other = rt->listener.audible_b;
        // A second map equal to the first counts as none, so the same map is not recorded twice.
        const bool second = map_valid(d, other) && other != map;
        const int map2 = second ? other : -1, width2 = second ? d->width[other] : 0;
        const Tk2VisibilityRecord &v = rt->visibility;
        // A turn or a step within one map leaves these four values equal and so keeps what the
        // walks have recorded.
        if (v.primary_map != map || v.primary_width != width || v.secondary_map != map2 || v.secondary_width != width2)
            tk2_v1_1c9a_light_visibility_reset(&rt->visibility, map, width, map2, width2);
    }
    tk2_runtime_refresh_music_map_trigger(rt);
    tk2_runtime_refresh_map_wall_gfx_list(rt);
    clear_g1_caches(rt);
    const Tk2Dungeon *d = dungeon_of(rt);
    if (tk2_runtime_dungeon_is_g1(d)) {
        // A materialiser fills its cache only when it succeeds whole.
        tk2_v1_dungeon_materialize_g1_first_map_runtime(d, &rt->g1_first_map);
        // The messages are made from the text list, so they are tried only once that list is built
        // and has an entry.
        if (tk2_v1_dungeon_materialize_g1_map5_text_runtime(d, &rt->g1_map5_texts) == 1 &&
            rt->g1_map5_texts.h.count > 0)
            tk2_v1_dungeon_materialize_g1_map5_text_messages(d, &rt->g1_map5_texts, &rt->g1_map5_messages);
        // A set is kept only when it was built and checked whole.
        tk2_v1_boot_g1_weapon_map_chip_materials(rt->profile, rt->current_map, &rt->g1_weapon_chips);
        tk2_v1_boot_g1_container_map_chip_materials(rt->profile, rt->current_map, &rt->g1_container_chips);
    }
    // The map's creatures are drawn from their list on every edition: the
    // list reads the records in the dungeon's own byte order.
    tk2_v1_boot_g1_creature_map_chip_materials(rt->profile, rt->current_map, &rt->g1_creature_chips);
    // Set to zero first, so that if the check below fails and writes nothing, the value of the
    // former map cannot pass for this one's.
    rt->g1_creature_chips_check = 0;
    tk2_v1_dungeon_g1_creature_placement_check(d, rt->current_map, &rt->g1_creature_chips_check);
    tk2_runtime_refresh_gdat_scene_control(rt);
}

// Brings the chip list up to date while the party stays on a map. The placement check of the
// records is compared with the one kept from the last build, so the list is rebuilt only after the
// placement has changed.
void tk2_runtime_refresh_creature_chips(Tk2Runtime *rt) {
    if (!rt || !rt->profile) return;
    uint32_t check = 0;
    // A map that cannot be walked keeps the list made on the party's
    // arrival, and one made from the same placement stands.
    if (tk2_v1_dungeon_g1_creature_placement_check(dungeon_of(rt), rt->current_map, &check) != 1 ||
        check == rt->g1_creature_chips_check)
        return;
    tk2_v1_boot_g1_creature_map_chip_materials(rt->profile, rt->current_map, &rt->g1_creature_chips);
    rt->g1_creature_chips_check = check;
}

// The lists are emptied before the map is tested, so a map number out of range leaves every count
// and presence flag at zero.
void tk2_runtime_refresh_map_wall_gfx_list(Tk2Runtime *rt) {
    if (!rt) return;
    Tk2RuntimeOrnaments &o = rt->ornaments;
    std::memset(&o, 0, sizeof o);
    rt->g1_doors = Tk2MapDoorList{};
    const Tk2Dungeon *d = dungeon_of(rt);
    const int m = rt->current_map;
    if (!map_valid(d, m)) return;
    if (tk2_runtime_dungeon_is_g1(d)) tk2_v1_dungeon_materialize_g1_runtime_map_doors(d, m, &rt->g1_doors);
    // Presence is kept apart from the type, so that a door of type 0 can be told from no door.
    if (d->door_a_present[m]) o.door_type[0] = d->door_a[m], o.door_present[0] = 1;
    if (d->door_b_present[m]) o.door_type[1] = d->door_b[m], o.door_present[1] = 1;
    int n = tk2_v1_dungeon_get_map_wall_gfx_list(d, m, o.wall, TK2_RUNTIME_ORNAMENTS);
    if (n > 0) o.wall_count = n;
    n = tk2_v1_dungeon_get_map_floor_gfx_list(d, m, o.floor, TK2_RUNTIME_ORNAMENTS);
    if (n > 0) o.floor_count = n;
    n = tk2_v1_dungeon_get_map_door_ornate_list(d, m, o.door, TK2_RUNTIME_ORNAMENTS);
    if (n > 0) o.door_count = n;
}

// Returns 1 with the scene marked ready, or 0 with the plans freed and ready left at 0. A failure
// after the style has been read still leaves graphics_style set.
int tk2_runtime_refresh_gdat_scene_control(Tk2Runtime *rt) {
    if (!rt) return 0;
    std::memset(&rt->scene, 0, sizeof rt->scene);
    free_frame_keepers(rt);
    rt->light_descriptor = Tk2LightMapDescriptorReceipt{};
    rt->scene_words = Tk2SceneControlWords{};
    rt->graphics_style = -1;
    auto fail = [rt] {
        free_scene_plans(rt);
        return 0;
    };
    const Tk2Dungeon *d = dungeon_of(rt);
    if (!map_valid(d, rt->current_map)) return fail();
    const int style = tk2_v1_dungeon_get_map_graphics_style(d, rt->current_map);
    if (style < 0) return fail();
    rt->graphics_style = style;
    if (!tk2_v1_dungeon_c_light_map_descriptor_receipt(d, rt->current_map, &rt->light_descriptor)) return fail();
    if (!tk2_v1_boot_graphicsset_scene_control(rt->profile, style, &rt->scene_words)) return fail();

    // The plans depend on the graphics and the style alone: decoding their
    // images again on every step and turn was most of a refresh's cost.
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(rt->profile);
    const bool walls = !tk2_v1_dungeon_is_outdoor(d, rt->current_map);
    const auto &kept = rt->plan_source;
    // The loader's address alone is not enough, as the same loader object may come to hold other
    // data. The walls flag matters too: going from an outdoor map to an indoor one of the same
    // style must rebuild, since no wall plan was made outdoors.
    const bool keep = loader && rt->scene_plan.valid && kept.loader == loader && kept.data == loader->data &&
                      kept.records == loader->records && kept.size == loader->size && kept.style == style &&
                      kept.walls == (walls ? 1 : 0);
    Tk2SceneLightReceipt light;
    bool built = keep;
    if (!keep) {
        free_scene_plans(rt);
        built = tk2_v1_gdat_scene_m11_command_plan_build(loader, style, &rt->scene_plan) == 1 &&
                rt->scene_plan.graphics_set == style;
        // Outdoors the view is open country: no walls are drawn, so a
        // graphics set without wall images still makes a ready scene.
        if (built && walls)
            built = tk2_v1_gdat_wall_m11_command_plan_build(loader, style, &rt->wall_plan) == 1 &&
                    rt->wall_plan.graphics_set == style;
    }
    // This receipt is a local, so it is read from the scene plan on every refresh, whether the
    // plan was kept or newly built.
    built = built && tk2_v1_gdat_scene_light_m11_receipt(&rt->scene_plan, &light) == 1;
    if (!built) return fail();
    // Recorded only after every build step has succeeded, so a partly built plan cannot be taken
    // for a finished one.
    if (!keep) rt->plan_source = {loader, loader->data, loader->records, loader->size, style, walls ? 1 : 0};
    // A map without a dynamic light gets its fixed light level; a level the
    // receipt does not take leaves the scene unlit rather than unready.
    const Tk2LightMapDescriptorReceipt &desc = rt->light_descriptor;
    // With a light term of 6 this is skipped: the light receipt stays as emptied above, and the
    // scene still becomes ready.
    if (desc.ok && desc.light_term <= 5) {
        Tk2MapLightInput input{};
        input.present = 1;
        input.mode = 1;
        input.level = desc.light_term;
        input.value = desc.check ? desc.check : 1;
        tk2_v1_c_light_m11_receipt_build_bound(&light, &input, desc.check, &rt->light_receipt);
    }
    rt->scene.ready = 1;
    rt->scene.graphics_set = rt->scene_plan.graphics_set;
    // A dark map's level comes from what the party holds; until it can be
    // worked out the map keeps the level its light term gives.
    if (desc.ok && desc.lit) {
        if (rt->profile->position)
            tk2_runtime_try_light_mode8(rt, rt->profile->position->x, rt->profile->position->y);
        tk2_runtime_recalc_dynamic_light(rt, rt->scene_words.word101, rt->scene_words.word102,
                                         rt->scene_words.word104);
    }
    // The weather and dialogue graphics receipts and the interface palette
    // with its lit action table join with the interface palette of the view.
    return 1;
}

// Does nothing until the weather chain has started. The pattern is looked up by graphics style, so
// the scene refresh must have run for this map; a missing word or one outside 0 to 4 leaves -1.
void tk2_runtime_refresh_source_weather_zone(Tk2Runtime *rt) {
    if (!rt || !rt->weather_chain_started) return;
    rt->weather_pattern_number = -1;
    const Tk2GdatLoader *l = tk2_v1_boot_asset_loader(rt->profile);
    if (!l || rt->graphics_style < 0 || rt->graphics_style > 255) return;
    int16_t v = -1;
    if (tk2_v1_asset_load_word_value(l, 8, rt->graphics_style, 102, &v) && v >= 0 && v <= 4)
        rt->weather_pattern_number = v;
}

// Describes the square and any teleporter on it without moving the party. It gives -1 and a
// cleared record off map 0 or while the first-map cache is incomplete, so that cache must be
// filled beforehand.
int tk2_runtime_refresh_g1_map0_teleporter_transition(Tk2Runtime *rt, int map, int x, int y) {
    if (!rt) return -1;
    Tk2G1Map0TeleporterTransition &t = rt->map0_teleporter;
    std::memset(&t, 0, sizeof t);
    const Tk2G1FirstMapRuntime &first = rt->g1_first_map;
    if (map != 0 || !first.complete) return -1;
    t.map = map;
    t.x = x;
    t.y = y;
    t.facing = rt->facing;
    for (int i = 0; i < first.teleporters && i < 64; ++i) {
        const Tk2MapTeleporterEntry &e = first.teleporter[i];
        // The first entry on the square wins; without one, entry_found and the destination stay
        // zero while the record still becomes valid.
        if (e.x != x || e.y != y) continue;
        t.entry_found = 1;
        t.destination_map = e.target_map;
        t.destination_x = e.target_x;
        t.destination_y = e.target_y;
        break;
    }
    const int tile = tk2_v1_dungeon_get_tile_raw(dungeon_of(rt), map, x, y);
    t.tile_flags = tile < 0 ? 0 : tile;
    t.valid = 1;
    // The original stops when the first-map runtime's second word is set,
    // and a materialised first-map runtime always carries it: the party is
    // never moved here. The quirk is kept.
    t.outcome = 1;
    return t.outcome;
}

// Returns 1 only for a door found in the map's list. Both outputs are zeroed first, so each
// refusal leaves them at 0.
int tk2_runtime_creature_read_door(Tk2Runtime *rt, int map, int x, int y, int *out_state, int *out_blocks) {
    if (out_state) *out_state = 0;
    if (out_blocks) *out_blocks = 0;
    const Tk2Dungeon *d = dungeon_of(rt);
    if (!map_valid(d, map)) return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0) return 0;
    const bool g1 = tk2_runtime_dungeon_is_g1(d) == 1;
    const int door_square = g1 ? 4 : 2;
    // Bit 0x10 lets other square types through as well: in a G1 dungeon 0x84 passes by its type 4
    // and 0x30, type 1, by that bit. The door list then decides.
    if (((tile >> 5) & 7) != door_square && !(tile & 0x10)) return 0;
    // Only the current map of a G1 dungeon has its door list.
    if (!g1 || map != rt->current_map) return 0;
    const Tk2MapDoorEntry *door = nullptr;
    if (tk2_v1_g1_runtime_map_door_at(&rt->g1_doors, x, y, &door) != 1 || !door) return 0;
    // The low bit of the door set picks which of the map's two door types applies, and that type
    // must be present on the map.
    const int set = door->door_set & 1;
    if (!(set ? d->door_b_present[map] : d->door_a_present[map])) return 0;
    const int type = set ? d->door_b[map] : d->door_a[map];
    int16_t word = 0;
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(rt->profile);
    // A word that cannot be loaded counts as 0, so the door is reported as not blocking.
    if (!loader || !tk2_v1_asset_load_word_value(loader, 14, type, 13, &word)) word = 0;
    if (out_state) *out_state = tile & 7;
    if (out_blocks) *out_blocks = word != 0 ? 1 : 0;
    return 1;
}

// A null queue, or one whose count exceeds its slots, is not walked and gives 1, the same answer
// as a queued timer of type 73.
int tk2_v1_runtime_see_thru_walls_active_for_queue(const Tk2TimerQueue *queue) {
    if (!queue || queue->count > (uint64_t)TK2_TIMER_QUEUE_SLOTS) return 1;
    for (uint64_t i = 0; i < queue->count; ++i)
        if (queue->timers[i].type == 73) return 1;
    return 0;
}

namespace {

// Copies the cache byte by byte, so the type must allow that. If the cache was not filled, the
// output is cleared again, and a caller that ignores the 0 still finds no half-made data.
template <typename T>
int copy_cache(const T &cache, bool filled, T *out) {
    if (!out) return 0;
    std::memcpy(static_cast<void *>(out), &cache, sizeof cache);
    if (filled) return 1;
    *out = T{};
    return 0;
}

}  // namespace

int tk2_v1_runtime_g1_first_map_receipt(Tk2G1FirstMapRuntime *out) {
    const Tk2G1FirstMapRuntime &c = g_tk2_runtime.g1_first_map;
    return copy_cache(c, c.complete != 0, out);
}

int tk2_v1_runtime_g1_map0_teleporter_transition_receipt(Tk2G1Map0TeleporterTransition *out) {
    const Tk2G1Map0TeleporterTransition &c = g_tk2_runtime.map0_teleporter;
    return copy_cache(c, c.valid != 0, out);
}

int tk2_v1_runtime_g1_map5_text_receipt(Tk2G1Map5TextList *out) {
    const Tk2G1Map5TextList &c = g_tk2_runtime.g1_map5_texts;
    return copy_cache(c, c.h.complete != 0, out);
}

int tk2_v1_runtime_g1_map5_text_message_receipt(Tk2G1Map5Messages *out) {
    const Tk2G1Map5Messages &c = g_tk2_runtime.g1_map5_messages;
    return copy_cache(c, c.complete != 0, out);
}

// The result is the first four bytes read as a little-endian word: 01 02 00 00 gives 513. A null
// output gives 0.
uint32_t tk2_v1_runtime_g1_scene_handoff_receipt(uint8_t out[384]) {
    if (!out) return 0;
    std::memcpy(out, g_tk2_runtime.scene_handoff, 384);
    return gk_le32(out);
}

namespace {

// Each call continues from the hash so far, so the order of the calls is part of the result.
// Numbers are widened to 64 bits and fed in the machine's own byte order, so values compare only
// between machines of like order.
struct WorldFnv {
    uint64_t h = GK_FNV64_BASIS;
    void bytes(const void *p, size_t n) { h = gk_fnv1a64_update(h, static_cast<const uint8_t *>(p), n); }
    void word(uint64_t v) { bytes(&v, sizeof v); }
};

}  // namespace

// Two worlds can be compared by this one value as long as both were hashed by the same code:
// reordering or adding a field changes it. Timers and the party go in as raw bytes, padding
// included.
uint64_t tk2_v1_runtime_world_check(const Tk2Runtime *rt) {
    if (!rt) return 0;
    WorldFnv f;
    for (const Tk2RecordPool &p : rt->pools.pools) {
        // The counts go in ahead of the bytes, so a record that passes from the main part to the
        // extension changes the hash although the bytes in sequence stay the same.
        f.word(p.count);
        f.word(p.extension_count);
        if (p.records) f.bytes(p.records, (size_t)p.count * p.record_size);
        if (p.extension) f.bytes(p.extension, (size_t)p.extension_count * p.record_size);
    }
    const Tk2Dungeon *d = rt->profile ? rt->profile->dungeon : nullptr;
    if (d && d->image && d->map_data_offset >= 0) {
        for (int m = 0; m < d->map_count; ++m) {
            const size_t at = (size_t)d->map_data_offset + (size_t)d->square_offset[m];
            const size_t n = (size_t)d->width[m] * (size_t)d->height[m];
            // One byte is hashed per square; a map whose squares would run past the end of the
            // image is left out instead of being read.
            if (at + n <= d->size) f.bytes(d->image + at, n);
        }
    }
    const uint64_t count = rt->timers.count;
    f.word(count);
    // The count was hashed as it stands, while the walk stops at the slot limit, so too large a
    // count cannot read past the arrays.
    for (uint64_t i = 0; i < count && i < (uint64_t)TK2_TIMER_QUEUE_SLOTS; ++i) {
        f.bytes(&rt->timers.timers[i], sizeof rt->timers.timers[i]);
        f.word(rt->timers.source_index[i]);
    }
    f.bytes(&rt->party, sizeof rt->party);
    f.word(rt->random_seed);
    f.word(rt->drop_seed);
    f.word(rt->tick_count);
    // Going through 32 bits keeps a negative map from filling the upper half: -1 is hashed as
    // 0x00000000FFFFFFFF.
    f.word((uint64_t)(uint32_t)rt->current_map);
    return f.h;
}
