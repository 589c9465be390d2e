#include "tk1_runtime_materialization.h"

#include <cstring>

#include "tk1_projectile_aspects.h"
#include "tk1_thing_pools.h"
#include "tk1_viewport_3d.h"

namespace {

constexpr const char *kDecisionEvidence =
    "DUNVIEW F0115:4820-5078 (C2500 object piles), 5668-6220 (C2900 projectiles, C14/C15 explosions); "
    "DUNGEON F0142/G0209 projectile aspects";
constexpr const char *kCatalogEvidence =
    "Corvex GRF1/EXPAND decoded GRAPHICS.DAT catalog; DUNVIEW F0115:5668-6220 consumes C14/C15; "
    "DUNGEON F0142/G0209 resolves C14.Slot object material";

constexpr int32_t kElementWall = 0;
constexpr int32_t kElementStairs = 3;
constexpr int32_t kElementStairsSide = 18;
constexpr int32_t kElementStairsFront = 19;
constexpr int32_t kThingTypeMask = 0x3C00;
constexpr int32_t kProjectileType = TK1_RUNTIME_KIND_PROJECTILE << 10;
constexpr int32_t kExplosionType = TK1_RUNTIME_KIND_EXPLOSION << 10;
constexpr int32_t kFluxcageEffectsRead = 32;

int32_t at_most(int32_t n, int32_t cap) { return n < 0 ? 0 : n > cap ? cap : n; }

uint32_t pixels_hash(const Tk1V1GraphicsSurface &g) {
    const uint64_t size = (uint64_t)g.width * (uint64_t)g.height;
    return tk1_v1_f0115_source_material_fnv1a_pc34(g.pixels, (size_t)size);
}

bool usable(const Tk1V1GraphicsSurface &g) {
    return g.present && g.pixels && g.id > 0 && g.width > 0 && g.height > 0 &&
           g.pixel_bytes >= (uint64_t)g.width * (uint64_t)g.height;
}

const Tk1V1RuntimeMaterial *material_for(const Tk1V1RuntimeSquare *square, int32_t thing_id) {
    if (!square->materials) return nullptr;
    for (int32_t i = 0; i < square->material_count; ++i)
        if (square->materials[i].present && square->materials[i].thing_id == thing_id) return &square->materials[i];
    return nullptr;
}

bool point_exists(bool projectile, int32_t row, int32_t cell) {
    int16_t x = 0, y = 0;
    return projectile ? tk1_viewport_3d_c2900_projectile_raw_zone_point(row, cell, &x, &y) != 0
                      : tk1_viewport_3d_c2500_object_raw_zone_point(row, cell, &x, &y) != 0;
}

void decide_projectiles(const Tk1V1RuntimeSquare *s, Tk1V1RuntimeDecision *d) {
    const int32_t n = s->projectiles ? at_most(s->projectile_entries, TK1_RUNTIME_PROJECTILES_MAX) : 0;
    for (int32_t i = 0; i < n; ++i) {
        const Tk1V1RuntimeProjectile &p = s->projectiles[i];
        if (p.thing_index < 0 || !p.active || p.map != s->map || p.x != s->x || p.y != s->y) continue;
        if (d->projectiles_matching++ == 0) {
            d->first_projectile_thing = p.thing_index;
            d->first_projectile_subtype = p.subtype;
            d->first_projectile_direction = p.direction;
            d->first_projectile_material = p.material & 0xFFFF;
        }
        const int32_t thing_id = kProjectileType | (p.thing_index & 0x3FF);
        const bool has_material = (p.material & 0xFFFF) != TK1_RUNTIME_NO_MATERIAL;
        const Tk1V1RuntimeMaterial *m = material_for(s, thing_id);
        const int32_t graphic = m && has_material ? m->graphic : tk1_v1_projectile_subtype_graphic_index(p.subtype);
        bool admitted;
        if (s->catalog) {
            admitted = tk1_v1_viewport_runtime_admit_effect_pc34(s, TK1_RUNTIME_KIND_PROJECTILE, thing_id,
                                                                has_material ? p.material & 0xFFFF
                                                                             : TK1_RUNTIME_NO_MATERIAL,
                                                                graphic) != 0;
        } else if (!has_material) {
            admitted = (!s->surfaces && s->surface_count <= 0) ||
                       TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(s->surfaces, s->surface_count, graphic);
        } else {
            admitted = s->admit && s->admit(s->admit_user, &p) != 0;
        }
        if (!admitted || d->projectiles_admitted >= TK1_RUNTIME_PROJECTILES_MAX) continue;
        d->projectiles[d->projectiles_admitted++] = {p.thing_index, p.subtype, p.x,
                                                     p.y,           p.direction, p.material & 0xFFFF};
    }
}

void decide_explosions(const Tk1V1RuntimeSquare *s, Tk1V1RuntimeDecision *d) {
    const int32_t n = s->effects ? at_most(s->effect_entries, TK1_RUNTIME_LIVE_EFFECTS_MAX) : 0;
    for (int32_t i = 0; i < n; ++i) {
        const Tk1V1RuntimeLiveEffect &e = s->effects[i];
        if (e.thing_index < 0 || !e.active || e.map != s->map || e.x != s->x || e.y != s->y) continue;
        if (e.type == TK1_EXPLOSION_FLUXCAGE && s->hide_fluxcage) continue;
        ++d->explosions_matching;
        // Fluxcages and the two smoke kinds have no C15 picture to prove.
        if (e.type != TK1_EXPLOSION_FLUXCAGE && e.type != 100 && e.type != 101) {
            const int32_t graphic = tk1_v1_explosion_pattern_graphic_index(e.type, e.pattern);
            if (!tk1_v1_viewport_runtime_admit_effect_pc34(s, TK1_RUNTIME_KIND_EXPLOSION,
                                                           kExplosionType | (e.thing_index & 0x3FF),
                                                           TK1_RUNTIME_NO_MATERIAL, graphic))
                continue;
        }
        const int32_t pattern = e.pattern < 1 ? 1 : e.pattern;
        if (d->explosions_admitted == 0) {
            d->first_explosion_thing = e.thing_index;
            d->first_explosion_type = e.type;
            d->first_explosion_attack = e.attack;
            d->first_explosion_pattern = pattern;
            d->first_explosion_cell = e.cell;
        }
        if (d->explosions_admitted < TK1_RUNTIME_EXPLOSION_LIST_MAX)
            d->explosions[d->explosions_admitted] = {e.type, e.attack, pattern, e.cell, e.centred ? 1 : 0, 1};
        ++d->explosions_admitted;
    }
}

}  // namespace

uint32_t tk1_v1_f0115_source_material_fnv1a_pc34(const uint8_t *bytes, size_t length) {
    if (!bytes) return 0;
    return tk1_v1_c15_layout_fingerprint_pc34(bytes, length);
}

int tk1_v1_viewport_runtime_materialization_decide_pc34(const Tk1V1RuntimeSquare *square,
                                                        Tk1V1RuntimeDecision *out) {
    if (!square || !out) return 0;
    Tk1V1RuntimeDecision &d = *out;
    std::memset(out, 0, sizeof *out);
    d.square_index = d.row = d.object_zone = d.projectile_zone = -1;
    d.first_projectile_thing = d.first_projectile_subtype = d.first_projectile_direction = -1;
    d.first_projectile_material = -1;
    d.first_explosion_thing = d.first_explosion_type = d.first_explosion_attack = -1;
    d.first_explosion_pattern = d.first_explosion_cell = -1;
    d.always_one = 1;
    d.citation = kDecisionEvidence;
    if (square->state < 0 || square->state > 2) return 1;
    d.square_index = tk1_viewport_3d_f0115_view_square_index(square->depth, square->lateral);
    d.row = tk1_viewport_3d_f0115_c2500_c2900_row(square->depth, square->lateral);
    if (d.square_index < 0 || d.row < 0) {
        d.square_index = d.row = -1;
        return 1;
    }

    const int32_t e = square->element;
    bool shown = true;
    if (e == kElementWall) {
        shown = false;
    } else if (e == kElementStairsSide || e == kElementStairsFront || e == kElementStairs) {
        // Stairs hide what stands on them, except a side square's stairs at
        // depth 1-3, which are seen past.
        const bool seen_past = e != kElementStairsFront && square->lateral != 0 && square->depth >= 1 &&
                               square->depth <= 3;
        shown = seen_past;
        d.occluded = seen_past ? 0 : 1;
    }
    d.things_shown = d.things_shown_again = shown ? 1 : 0;

    decide_projectiles(square, &d);
    decide_explosions(square, &d);

    const bool d0c = square->depth == 0 && square->lateral == 0;
    if (shown && square->object_count > 0 && point_exists(false, d.row, d0c ? 0 : 2)) {
        d.object_zone = 2502 + 4 * d.row;
        d.object_zone_present = 1;
    }

    int32_t cell = square->default_projectile_cell;
    for (int32_t i = 0; i < d.projectiles_admitted; ++i) {
        const int32_t c = (d.projectiles[i].direction - square->facing) & 3;
        if (point_exists(true, d.row, c)) {
            cell = c;
            break;
        }
    }
    if (shown && cell >= 0 && (square->projectile_count > 0 || d.projectiles_admitted > 0) &&
        point_exists(true, d.row, cell)) {
        d.projectile_zone = 2900 + 4 * d.row + cell;
        d.projectile_zone_present = 1;
    }

    const bool mirror = square->depth == 1 && square->lateral == 0 && square->d1c_mirror;
    if (mirror) d.mirror[0] = d.mirror[1] = d.mirror[2] = d.mirror[3] = 1;
    d.final_things_shown = shown && !mirror ? 1 : 0;
    d.valid = d.decided = 1;
    return 1;
}

int tk1_v1_viewport_runtime_admit_effect_pc34(const Tk1V1RuntimeSquare *square, int32_t kind, int32_t thing_id,
                                              int32_t material, int32_t graphic) {
    if (!square) return 0;
    if (square->catalog) {
        return tk1_v1_c14_c15_graphics_catalog_admit_receipt_pc34(square->catalog, material_for(square, thing_id),
                                                                  kind, thing_id, material, graphic);
    }
    if (kind == TK1_RUNTIME_KIND_PROJECTILE && (material & 0xFFFF) != TK1_RUNTIME_NO_MATERIAL) return 0;
    if (!square->surfaces) return 1;
    return TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(square->surfaces, square->surface_count, graphic);
}

int tk1_v1_c14_c15_graphics_catalog_build_pc34(const Tk1V1GraphicsSurface *graphics, int32_t count,
                                               Tk1V1GraphicsCatalog *out) {
    if (!out) return 1;
    std::memset(out, 0, sizeof *out);
    out->citation = kCatalogEvidence;
    if (!graphics || count < 1 || count > TK1_GRAPHICS_CATALOG_MAX) return 1;
    Tk1V1GraphicsCatalog built{};
    built.citation = kCatalogEvidence;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1V1GraphicsSurface &g = graphics[i];
        const uint32_t hash = usable(g) ? pixels_hash(g) : 0;
        if (hash == 0) return 1;
        for (int32_t j = 0; j < i; ++j)
            if (built.entries[j].graphic == g.id) return 1;
        built.entries[i] = {g, g.id, hash};
    }
    built.count = count;
    built.valid = 1;
    *out = built;
    return 1;
}

int catalog_has_graphic(const Tk1V1GraphicsCatalog *catalog, int32_t graphic) {
    if (!catalog || !catalog->valid || catalog->count < 1 || catalog->count > TK1_GRAPHICS_CATALOG_MAX) return 0;
    for (int32_t i = 0; i < catalog->count; ++i) {
        const Tk1V1GraphicsCatalogEntry &e = catalog->entries[i];
        if (e.graphic != graphic) continue;
        return usable(e.source) && pixels_hash(e.source) == e.hash ? 1 : 0;
    }
    return 0;
}

int tk1_v1_c14_c15_graphics_catalog_admit_receipt_pc34(const Tk1V1GraphicsCatalog *catalog,
                                                       const Tk1V1RuntimeMaterial *material, int32_t kind,
                                                       int32_t thing_id, int32_t value, int32_t graphic) {
    if (!material || !material->present || material->zero != 0 || material->kind != kind) return 0;
    if (!material->flags[0] || !material->flags[1] || !material->flags[2]) return 0;
    if (material->thing_id != thing_id || material->graphic != graphic) return 0;
    if (!catalog_has_graphic(catalog, graphic)) return 0;
    if (kind == TK1_RUNTIME_KIND_EXPLOSION) {
        return (value & 0xFFFF) == TK1_RUNTIME_NO_MATERIAL && (thing_id & kThingTypeMask) == kExplosionType &&
               material->value == TK1_RUNTIME_NO_MATERIAL;
    }
    if (kind == TK1_RUNTIME_KIND_PROJECTILE)
        return (thing_id & kThingTypeMask) == kProjectileType && (value & 0xFFFF) == material->value;
    return 0;
}

int tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(const Tk1DungeonHeader *header,
                                                       const Tk1DungeonThings *things,
                                                       const Tk1V1RuntimeLiveEffect *effects, int32_t effect_count,
                                                       int32_t map, int32_t row, int32_t column) {
    if (!header || !things || !effects) return 0;
    int32_t on_square = 0;
    if (!tk1_v1_f0221_fluxcage_on_square_pc34(header, things, map, column, row, &on_square) || !on_square) return 0;
    const int32_t n = at_most(effect_count, kFluxcageEffectsRead);
    for (int32_t i = 0; i < n; ++i) {
        const Tk1V1RuntimeLiveEffect &e = effects[i];
        if (e.active && e.type == TK1_EXPLOSION_FLUXCAGE && e.map == map && e.y == row && e.x == column) return 1;
    }
    return 0;
}

const char *tk1_v1_viewport_runtime_materialization_source_evidence_pc34(void) { return kDecisionEvidence; }
const char *tk1_v1_c14_c15_graphics_catalog_source_evidence_pc34(void) { return kCatalogEvidence; }
