#include "tk2_v1_runtime_asset_evidence.h"

#include "tk2_v1_asset_fetch.h"
#include "tk2_v1_plan_hash.h"
#include "tk2_v1_viewport.h"
#include "tk2_v1_wall_plan.h"

namespace {

Tk2RuntimeAssetEvidence g_last;
int g_last_valid;

// 0 when already listed or 0; -1 (overflow set) when full; else the key is
// appended and 1 returned.
int append(Tk2RuntimeAssetEvidence *e, Tk2GraphicIndex key) {
    if (!key) return 0;
    for (int i = 0; i < e->key_count; ++i)
        if (e->keys[i] == key) return 0;
    if (e->key_count >= TK2_ASSET_EVIDENCE_KEYS) {
        e->overflow = 1;
        return -1;
    }
    e->keys[e->key_count++] = key;
    return 1;
}

void fold(Tk2RuntimeAssetEvidence *e, uint32_t source, uint64_t bytes, uint32_t decoded,
          uint64_t pixels) {
    ++e->resolved;
    e->source_hash = e->source_hash * 33u + source;
    e->source_bytes += bytes;
    e->decoded_hash = e->decoded_hash * 33u + decoded;
    e->decoded_pixels += pixels;
}

}  // namespace

void tk2_runtime_reset_viewport_asset_evidence(Tk2RuntimeAssetEvidence *e) {
    if (!e) return;
    *e = Tk2RuntimeAssetEvidence{};
    e->source_hash = TK2_ASSET_EVIDENCE_SOURCE_SEED;
    e->decoded_hash = TK2_ASSET_EVIDENCE_DECODED_SEED;
}

int tk2_runtime_add_viewport_asset_evidence(Tk2RuntimeAssetEvidence *e, void *profile,
                                            Tk2GraphicIndex key) {
    if (!e) return 0;
    const int added = append(e, key);
    if (added != 1) return added;
    Tk2AssetEvidence found{};
    if (tk2_v1_boot_viewport_asset_evidence(profile, key, &found) == 1)
        fold(e, found.raw_check, (uint64_t)found.raw_bytes, found.decoded_check,
             (uint64_t)found.decoded_pixels);
    else
        ++e->missing;
    return 1;
}

int tk2_runtime_add_wall_asset_evidence(Tk2RuntimeAssetEvidence *e, int graphics_set,
                                        const Tk2WallCommand *c) {
    if (!e || !c || graphics_set < 0 || graphics_set > 255) return 0;
    const Tk2GraphicIndex key = -(graphics_set * 256 + c->image_sub) - 0xE00000;
    const int added = append(e, key);
    if (added != 1) return added;
    const uint64_t pixels =
        c->width > 0 && c->height > 0 ? (uint64_t)c->width * (uint64_t)c->height : 0;
    if (c->raw && c->raw_size && c->pixels && pixels && c->raw_hash &&
        tk2_v1_plan_fnv(c->raw, (size_t)c->raw_size) == c->raw_hash && c->pixel_hash &&
        tk2_v1_plan_fnv(c->pixels, (size_t)pixels) == c->pixel_hash)
        fold(e, c->raw_hash, c->raw_size, c->pixel_hash, pixels);
    else
        ++e->missing;
    return 1;
}

int tk2_runtime_collect_frame_asset_evidence(const Tk2Viewport *v, const Tk2WallPlan *walls,
                                             void *profile, int own_provider,
                                             Tk2RuntimeAssetEvidence *out) {
    if (!out) return 0;
    tk2_runtime_reset_viewport_asset_evidence(out);
    if (!v) return 0;
    if (v->floor_ceiling_source_draws > 0) {
        tk2_runtime_add_viewport_asset_evidence(
            out, profile, tk2_v1_viewport_scene_material_graphic_index(v->graphics_set, 0));
        tk2_runtime_add_viewport_asset_evidence(
            out, profile, tk2_v1_viewport_scene_material_graphic_index(v->graphics_set, 1));
    }
    if (v->wall_panel_draws > 0 && walls && walls->valid)
        for (int i = 0; i < walls->command_count && i < TK2_WALL_PLAN_COMMANDS; ++i)
            tk2_runtime_add_wall_asset_evidence(out, walls->graphics_set, &walls->commands[i]);
    // The status area's bars, box and side panel stand for one another:
    // any of them drawn puts all four in. The FM Towns squad's pictures
    // are none of them.
    static const int kHudCores[4] = {2, 10, 9, 7};
    if (v->hud.core_images > 0)
        for (int core : kHudCores)
            tk2_runtime_add_viewport_asset_evidence(out, profile,
                                                    tk2_v1_viewport_hud_core_graphic_index(core));
    for (int i = 0; i < v->hud.portraits && i < 4; ++i)
        tk2_runtime_add_viewport_asset_evidence(out, profile, v->hud.portrait_images[i]);
    const Tk2ViewObjects &o = v->objects;
    for (int i = 0; i < o.drawn_creature_count && i < TK2_CREATURE_SLOTS; ++i)
        tk2_runtime_add_viewport_asset_evidence(out, profile, o.drawn_creatures[i]);
    for (int i = 0; i < o.trace_count && i < TK2_MATERIAL_TRACES; ++i)
        tk2_runtime_add_viewport_asset_evidence(out, profile, o.traces[i].graphic);
    for (int i = 0; i < o.drawn_projectile_count && i < TK2_PROJECTILE_SLOTS; ++i)
        tk2_runtime_add_viewport_asset_evidence(out, profile, o.drawn_projectiles[i]);
    // A status area of four champions has no room for a fifth portrait.
    out->complete = own_provider && v->hud.portraits <= 4 && !out->overflow && !out->missing &&
                            out->key_count == out->resolved && out->source_bytes &&
                            out->decoded_pixels
                        ? 1
                        : 0;
    return out->complete;
}

int tk2_v1_runtime_last_asset_evidence(Tk2RuntimeAssetEvidence *out) {
    if (!out) return 0;
    if (!g_last_valid) {
        *out = Tk2RuntimeAssetEvidence{};
        return 0;
    }
    *out = g_last;
    return 1;
}

void tk2_runtime_keep_asset_evidence(const Tk2RuntimeAssetEvidence *evidence) {
    g_last = evidence ? *evidence : Tk2RuntimeAssetEvidence{};
    g_last_valid = evidence ? 1 : 0;
}
