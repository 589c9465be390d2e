/*
 * Records which graphics a frame drew and whether they could be resolved, and reduces drawn or
 * planned pictures to 32-bit identities. Collecting starts from a reset record, adds the keys that
 * the viewport, wall plan and door report, and then judges whether the evidence is complete. A key
 * counts once however often it was drawn. A finished record can be kept and read back later, with
 * its keys in the exported globals and its sums in a private copy. The identity functions return 0
 * when they have no answer.
 */
#include "tk2/runtime/tk2_v1_runtime_asset_evidence.h"

#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_plan.h"

Tk2GraphicIndex g_tk2_viewport_evidence_keys[TK2_ASSET_EVIDENCE_KEYS];
int32_t g_tk2_viewport_evidence_key_count;
int32_t g_tk2_viewport_evidence_key_overflow;

namespace {

// The kept record's sums and verdict; its keys live in the globals above.
Tk2RuntimeAssetEvidence g_last;
int g_last_valid;

// Since 0 means "no identity", a hash of 0 is moved to 1; other values pass unchanged.
uint32_t finish(uint32_t h) { return h <= 1 ? 1u : h; }

// 0 when already listed or 0; -1 (overflow set) when full; else the key is
// appended and 1 returned.
int append(Tk2RuntimeAssetEvidence *e, Tk2GraphicIndex key) {
    if (!key) return 0;
    // Repeats are looked for before the capacity test, so a known key in a full list is not an
    // overflow.
    for (int i = 0; i < e->key_count; ++i)
        if (e->keys[i] == key) return 0;
    if (e->key_count >= TK2_ASSET_EVIDENCE_KEYS) {
        e->overflow = 1;
        return -1;
    }
    e->keys[e->key_count++] = key;
    return 1;
}

// Multiplying by 33 before each addition makes the hashes depend on order: checks 1 then 2
// contribute 1 * 33 + 2 = 35, while 2 then 1 contribute 67. The same graphics must therefore be
// added in the same order to compare equal.
void fold(Tk2RuntimeAssetEvidence *e, uint32_t source, uint64_t bytes, uint32_t decoded,
          uint64_t pixels) {
    ++e->resolved;
    e->source_hash = e->source_hash * 33u + source;
    e->source_bytes += bytes;
    e->decoded_hash = e->decoded_hash * 33u + decoded;
    e->decoded_pixels += pixels;
}

}  // namespace

// Must run before the first add, because a record that is merely zeroed lacks the two hash seeds.
void tk2_runtime_reset_viewport_asset_evidence(Tk2RuntimeAssetEvidence *e) {
    if (!e) return;
    *e = Tk2RuntimeAssetEvidence{};
    e->source_hash = TK2_ASSET_EVIDENCE_SOURCE_SEED;
    e->decoded_hash = TK2_ASSET_EVIDENCE_DECODED_SEED;
}

// Returns 1 for a new key even when its graphic cannot be resolved; that shows in missing instead.
// The key is listed before the lookup, so a missing graphic met twice is counted once.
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
    // Set 2 with image 5 packs to 517, giving the key -517 - 0xE00000. The wall identity further
    // down builds its keys by the same formula, so the two must change together.
    const Tk2GraphicIndex key = -(graphics_set * 256 + c->image_sub) - 0xE00000;
    const int added = append(e, key);
    if (added != 1) return added;
    const uint64_t pixels =
        c->width > 0 && c->height > 0 ? (uint64_t)c->width * (uint64_t)c->height : 0;
    // The hashes are computed again from the command's own bytes, so data that changed after it
    // was hashed counts as missing. The tests for null pointers and zero sizes come first and keep
    // such buffers from the hash function.
    if (c->raw && c->raw_size && c->pixels && pixels && c->raw_hash &&
        tk2_v1_plan_fnv(c->raw, (size_t)c->raw_size) == c->raw_hash && c->pixel_hash &&
        tk2_v1_plan_fnv(c->pixels, (size_t)pixels) == c->pixel_hash)
        fold(e, c->raw_hash, c->raw_size, c->pixel_hash, pixels);
    else
        ++e->missing;
    return 1;
}

// Rebuilds out from nothing and returns its complete flag. Complete needs own_provider, at most
// four portraits, no overflow, nothing missing, as many resolved graphics as keys, and nonzero
// byte and pixel sums. A frame that drew nothing is therefore not complete. The order of the steps
// below is part of the hashes.
int tk2_runtime_collect_frame_asset_evidence(const Tk2Viewport *v, const Tk2WallPlan *walls,
                                             void *profile, int own_provider,
                                             const Tk2RuntimeDoorRender *door,
                                             Tk2RuntimeAssetEvidence *out) {
    if (!out) return 0;
    tk2_runtime_reset_viewport_asset_evidence(out);
    if (!v) return 0;
    // One counter stands for the pair, so materials 0 and 1 go in together.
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
    // Like the loops around it, this one is held to the array's size as well as the reported
    // count, so a larger count cannot read past the slots.
    for (int i = 0; i < o.drawn_creature_count && i < TK2_CREATURE_SLOTS; ++i)
        tk2_runtime_add_viewport_asset_evidence(out, profile, o.drawn_creatures[i]);
    for (int i = 0; i < o.trace_count && i < TK2_MATERIAL_TRACES; ++i)
        tk2_runtime_add_viewport_asset_evidence(out, profile, o.traces[i].graphic);
    for (int i = 0; i < o.drawn_projectile_count && i < TK2_PROJECTILE_SLOTS; ++i)
        tk2_runtime_add_viewport_asset_evidence(out, profile, o.drawn_projectiles[i]);
    tk2_runtime_add_door_asset_evidence(out, profile, door);
    // A status area of four champions has no room for a fifth portrait.
    out->complete = own_provider && v->hud.portraits <= 4 && !out->overflow && !out->missing &&
                            out->key_count == out->resolved && out->source_bytes &&
                            out->decoded_pixels
                        ? 1
                        : 0;
    return out->complete;
}

// Puts the kept record together from both places: the sums from g_last, and the keys, count and
// overflow from the exported globals. A change made to those globals therefore shows up here.
int tk2_v1_runtime_last_asset_evidence(Tk2RuntimeAssetEvidence *out) {
    if (!out) return 0;
    if (!g_last_valid) {
        *out = Tk2RuntimeAssetEvidence{};
        return 0;
    }
    *out = g_last;
    const int n = g_tk2_viewport_evidence_key_count;
    for (int i = 0; i < n && i < TK2_ASSET_EVIDENCE_KEYS; ++i) out->keys[i] = g_tk2_viewport_evidence_keys[i];
    out->key_count = n;
    out->overflow = g_tk2_viewport_evidence_key_overflow;
    return 1;
}

// Keeps a copy of the evidence, or forgets the kept one when given null. Everything is cleared
// first, so no keys of a longer earlier list remain behind a shorter one.
void tk2_runtime_keep_asset_evidence(const Tk2RuntimeAssetEvidence *evidence) {
    g_last = Tk2RuntimeAssetEvidence{};
    g_last_valid = evidence ? 1 : 0;
    g_tk2_viewport_evidence_key_count = 0;
    g_tk2_viewport_evidence_key_overflow = 0;
    for (Tk2GraphicIndex &k : g_tk2_viewport_evidence_keys) k = 0;
    if (!evidence) return;
    // The count is brought into range before the copy, since it bounds the reads and writes of
    // both key arrays.
    const int n = evidence->key_count < 0 ? 0
                  : evidence->key_count > TK2_ASSET_EVIDENCE_KEYS ? TK2_ASSET_EVIDENCE_KEYS
                                                                   : evidence->key_count;
    for (int i = 0; i < n; ++i) g_tk2_viewport_evidence_keys[i] = evidence->keys[i];
    g_tk2_viewport_evidence_key_count = n;
    g_tk2_viewport_evidence_key_overflow = evidence->overflow;
    // Copied field by field because the keys belong in the globals; those in g_last stay empty.
    g_last.resolved = evidence->resolved;
    g_last.source_hash = evidence->source_hash;
    g_last.decoded_hash = evidence->decoded_hash;
    g_last.source_bytes = evidence->source_bytes;
    g_last.decoded_pixels = evidence->decoded_pixels;
    g_last.missing = evidence->missing;
    g_last.complete = evidence->complete;
}

// Returns how many parts were drawn, not how many keys were added. Both frame keys share one draw
// count, so a door with panels and frames but no button gives 3.
int tk2_runtime_add_door_asset_evidence(Tk2RuntimeAssetEvidence *e, void *profile,
                                        const Tk2RuntimeDoorRender *door) {
    if (!e || !door || !door->valid) return 0;
    const struct {
        int32_t drawn;
        Tk2GraphicIndex key;
    } parts[4] = {{door->panels, door->panel_key},
                  {door->frames, door->frame_keys[0]},
                  {door->frames, door->frame_keys[1]},
                  {door->buttons, door->button_key}};
    int looked = 0;
    for (const auto &part : parts) {
        if (part.drawn <= 0) continue;
        ++looked;
        // A drawn part without a key cannot be looked up, and adding a zero key would be ignored
        // without a trace. Counting it as missing keeps the evidence from being complete.
        if (!part.key)
            ++e->missing;
        else
            tk2_runtime_add_viewport_asset_evidence(e, profile, part.key);
    }
    return looked;
}

// Hashes the planned creatures in slot order, skipping those with draw mode 0. The answer is 0
// when none is left or when a map-chip creature cannot be matched to its chip.
uint32_t tk2_runtime_creature_material_plan_identity(const Tk2Viewport *v) {
    if (!v) return 0;
    const Tk2ViewObjects &o = v->objects;
    const Tk2CreatureChipList *chips = o.creature_chips;
    uint32_t h = GK_FNV32_BASIS;
    int bound = 0;
    for (int i = 0; i < o.creature_count && i < TK2_CREATURE_SLOTS; ++i) {
        const Tk2CreatureSlot &c = o.creatures[i];
        if (c.draw_mode == 0) continue;
        if (c.draw_mode == 1 || c.field_present) {
            h = gk_fnv1a32_word(h, (uint32_t)tk2_v1_viewport_creature_field_graphic_index(c.type, c.field_frame));
            h = gk_fnv1a32_word(h, c.field_frame);
            h = gk_fnv1a32_word(h, c.field_flag);
        } else {
            // A map-chip creature is named by the chip it was placed from.
            uint32_t chip = 0;
            // The link and both map coordinates must match, and an incomplete chip list is not
            // searched at all.
            if (chips && chips->complete)
                for (int k = 0; k < chips->count && k < 32; ++k)
                    if (chips->e[k].link == (uint16_t)c.link && chips->e[k].x == c.map_x &&
                        chips->e[k].y == c.map_y) {
                        tk2_v1_g1_creature_map_chip_material_identity(&chips->e[k], &chip);
                        break;
                    }
            // One creature without a chip voids the whole identity, because a hash that left it
            // out would look like a full answer.
            if (!chip) return 0;
            h = gk_fnv1a32_word(h, chip);
            h = gk_fnv1a32_word(h, (uint32_t)tk2_v1_viewport_creature_graphic_index(c.type, c.frame));
        }
        h = gk_fnv1a32_word(h, c.frame);
        // Going through a signed 32-bit value makes a coordinate of -1 hash as 0xFFFFFFFF.
        h = gk_fnv1a32_word(h, (uint32_t)(int32_t)c.x);
        h = gk_fnv1a32_word(h, (uint32_t)(int32_t)c.y);
        h = gk_fnv1a32_word(h, (uint32_t)(int32_t)c.depth);
        ++bound;
    }
    return bound ? finish(h) : 0;
}

uint32_t tk2_runtime_creature_drawn_material_identity(const Tk2Viewport *v) {
    if (!v) return 0;
    const Tk2ViewObjects &o = v->objects;
    // A count beyond the slots gives 0 rather than a hash of the part that fits.
    if (o.drawn_creature_count <= 0 || o.drawn_creature_count > TK2_CREATURE_SLOTS) return 0;
    uint32_t h = GK_FNV32_BASIS;
    for (int i = 0; i < o.drawn_creature_count; ++i) h = gk_fnv1a32_word(h, (uint32_t)o.drawn_creatures[i]);
    return finish(h);
}

uint32_t tk2_runtime_projectile_drawn_material_identity(const Tk2Viewport *v) {
    if (!v) return 0;
    const Tk2ViewObjects &o = v->objects;
    if (o.drawn_projectile_count <= 0 || o.drawn_projectile_count > TK2_PROJECTILE_SLOTS) return 0;
    uint32_t h = GK_FNV32_BASIS;
    for (int i = 0; i < o.drawn_projectile_count; ++i) h = gk_fnv1a32_word(h, (uint32_t)o.drawn_projectiles[i]);
    return finish(h);
}

// The three draw counts must add up to the number of traces, so the hash covers what was drawn or
// is not given: 3 items, 2 possessions and 1 carried need exactly six traces. The kind is hashed
// beside the graphic, so the same picture drawn as another kind gives other input.
uint32_t tk2_runtime_item_drawn_material_identity(const Tk2Viewport *v) {
    if (!v) return 0;
    const Tk2ViewObjects &o = v->objects;
    const int drawn = o.items_drawn + o.possessions_drawn + o.carried_drawn;
    if (drawn <= 0 || drawn >= 18 || o.trace_count != drawn) return 0;
    uint32_t h = GK_FNV32_BASIS;
    for (int i = 0; i < o.trace_count; ++i) {
        const Tk2MaterialTrace &t = o.traces[i];
        if (t.kind < 1 || t.kind > 3) return 0;
        h = gk_fnv1a32_word(h, (uint32_t)t.graphic);
        h = gk_fnv1a32_word(h, (uint32_t)t.kind);
    }
    return finish(h);
}

// Hashes the plan's commands for cells that were really drawn, and answers just when these account
// for the drawn cells. With cells 0 and 3 drawn the mask is 9; a plan with commands for cell 0
// alone covers 1, so the result is 0.
uint32_t tk2_runtime_wall_drawn_material_identity(const Tk2Viewport *v, const Tk2WallPlan *walls) {
    if (!v || !walls || !walls->valid || !v->wall_drawn_cells) return 0;
    uint32_t h = GK_FNV32_BASIS, covered = 0;
    for (int i = 0; i < walls->command_count && i < TK2_WALL_PLAN_COMMANDS; ++i) {
        const Tk2WallCommand &c = walls->commands[i];
        // The bound is tested before the shift, which would be undefined for a cell of 32 or more,
        // and matches the 23 bits of the mask 0x7FFFFF.
        if (c.cell >= 23 || !(v->wall_drawn_cells >> c.cell & 1u)) continue;
        h = gk_fnv1a32_word(h, (uint32_t)(-(walls->graphics_set * 256 + c.image_sub) - 0xE00000));
        covered |= 1u << c.cell;
    }
    return covered == (v->wall_drawn_cells & 0x7FFFFFu) ? finish(h) : 0;
}

namespace {

// Gives 0 unless the chip was drawn, has a key, and both its graphic and its palette resolve. The
// two fetches signal success differently: the evidence call by 1, the palette call by 0.
uint32_t chip_identity(void *profile, Tk2GraphicIndex key, int32_t draws) {
    if (draws <= 0 || !key) return 0;
    Tk2AssetEvidence found{};
    if (tk2_v1_boot_viewport_asset_evidence(profile, key, &found) != 1) return 0;
    uint8_t colours[16];
    uint32_t palette = 0;
    if (tk2_v1_boot_viewport_asset_palette_fetch(profile, key, colours, &palette) != 0 || !palette) return 0;
    uint32_t h = GK_FNV32_BASIS;
    // The draw count is part of the hash along with the picture and palette, so the same chip
    // drawn twice and three times is hashed from different words.
    for (uint32_t w : {(uint32_t)key, found.raw_check, (uint32_t)found.raw_bytes, found.decoded_check,
                       (uint32_t)found.width, (uint32_t)found.height, palette, (uint32_t)draws})
        h = gk_fnv1a32_word(h, w);
    return finish(h);
}

}  // namespace

uint32_t tk2_runtime_teleporter_material_plan_identity(void *profile, int32_t draws) {
    return chip_identity(profile, tk2_v1_viewport_teleporter_map_chip_graphic_index(), draws);
}

// The chip number is not checked here; a key of 0 from the index function is what makes the result
// 0.
uint32_t tk2_runtime_wall_gfx_map_chip_material_plan_identity(void *profile, int chip, int32_t draws) {
    return chip_identity(profile, tk2_v1_viewport_wall_gfx_map_chip_graphic_index(chip), draws);
}

uint32_t tk2_runtime_door_map_chip_material_plan_identity(void *profile, int chip, int32_t draws) {
    return chip_identity(profile, tk2_v1_viewport_door_map_chip_graphic_index(chip), draws);
}
