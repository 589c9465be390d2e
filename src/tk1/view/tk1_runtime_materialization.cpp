/*
 * Decides what one square of the 3D view shows of its projectiles, explosions and object piles,
 * and proves each picture before it is used. The decision collects the live things on the square,
 * admits them against graphics evidence, then picks object and projectile zones from the admitted
 * list. That evidence is a hashed graphics catalog, a plain surface list or a caller's callback.
 * Further entry points place a single source picture in the target area, tie a live effect to its
 * stored dungeon record, and step an action or spell frame forward. Several entry points return 1
 * even when they refuse, so callers must read the result's own flags.
 */
#include "tk1/view/tk1_runtime_materialization.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "tk1/world/tk1_world.h"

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
// A thing id holds its type in bits 10 to 13 and its index in the ten bits below, so a type
// constant is the kind shifted left by 10 and can be joined with an index by a plain OR.
constexpr int32_t kThingTypeMask = 0x3C00;
constexpr int32_t kProjectileType = TK1_RUNTIME_KIND_PROJECTILE << 10;
constexpr int32_t kExplosionType = TK1_RUNTIME_KIND_EXPLOSION << 10;
constexpr int32_t kFluxcageEffectsRead = 32;
// The things of a square looked at for a fluxcage.
constexpr int32_t kChainWalked = 64;

// A negative count becomes 0, so a bad count from a caller gives an empty loop and not a read
// before or past the array.
int32_t at_most(int32_t n, int32_t cap) { return n < 0 ? 0 : n > cap ? cap : n; }

// The product is taken in 64 bits because two large 32-bit sides could overflow. Call it only
// after usable() has accepted the surface, as nothing is checked here.
uint32_t pixels_hash(const Tk1V1GraphicsSurface &g) {
    const uint64_t size = (uint64_t)g.width * (uint64_t)g.height;
    return tk1_v1_f0115_source_material_fnv1a_pc34(g.pixels, (size_t)size);
}

// One byte per pixel is assumed: a 32 by 20 picture needs pixel_bytes of at least 640, or
// pixels_hash would read past the buffer.
bool usable(const Tk1V1GraphicsSurface &g) {
    return g.present && g.pixels && g.id > 0 && g.width > 0 && g.height > 0 &&
           g.pixel_bytes >= (uint64_t)g.width * (uint64_t)g.height;
}

// The first present entry with this id wins, so later duplicates are ignored. Null means no proof,
// which the catalog route treats as a refusal.
const Tk1V1RuntimeMaterial *material_for(const Tk1V1RuntimeSquare *square, int32_t thing_id) {
    if (!square->materials) return nullptr;
    for (int32_t i = 0; i < square->material_count; ++i)
        if (square->materials[i].present && square->materials[i].thing_id == thing_id) return &square->materials[i];
    return nullptr;
}

// The coordinates are thrown away; only whether the raw zone lookup finds a point for this row and
// cell matters here.
bool point_exists(bool projectile, int32_t row, int32_t cell) {
    int16_t x = 0, y = 0;
    return projectile ? tk1_viewport_3d_c2900_projectile_raw_zone_point(row, cell, &x, &y) != 0
                      : tk1_viewport_3d_c2500_object_raw_zone_point(row, cell, &x, &y) != 0;
}

// Counts the square's live projectiles and lists the admitted ones. The first_projectile fields
// come from the first match even if it is then refused, unlike the explosion fields, which wait
// for an admitted one.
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
        // The material record names the picture only when the projectile carries a material;
        // otherwise its subtype does. A carried material without a record also falls back to the
        // subtype, but the catalog then refuses it for want of that record.
        const int32_t graphic = m && has_material ? m->graphic : tk1_v1_projectile_subtype_graphic_index(p.subtype);
        bool admitted;
        // The catalog, when given, is the sole judge. Without it, a projectile with no material is
        // checked against the surface list, and one with a material needs the caller's callback.
        if (s->catalog) {
            admitted = tk1_v1_viewport_runtime_admit_effect_pc34(s, TK1_RUNTIME_KIND_PROJECTILE, thing_id,
                                                                has_material ? p.material & 0xFFFF
                                                                             : TK1_RUNTIME_NO_MATERIAL,
                                                                graphic) != 0;
        } else if (!has_material) {
            // No surface list and no count means the caller offers nothing to check against, so
            // the projectile passes. A null list with a positive count still goes to the surface
            // check.
            admitted = (!s->surfaces && s->surface_count <= 0) ||
                       TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(s->surfaces, s->surface_count, graphic);
        } else {
            // With no callback a carried material stays unproved and the projectile is left out.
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
        // Skipped before the count, so a hidden fluxcage leaves no trace in explosions_matching
        // either.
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
        // The pattern reported is at least 1, so 0 comes out as 1. The graphic lookup above has
        // already used the raw value, so this clamp must not move ahead of it.
        const int32_t pattern = e.pattern < 1 ? 1 : e.pattern;
        if (d->explosions_admitted == 0) {
            d->first_explosion_thing = e.thing_index;
            d->first_explosion_type = e.type;
            d->first_explosion_attack = e.attack;
            d->first_explosion_pattern = pattern;
            d->first_explosion_cell = e.cell;
        }
        // The count goes on when the list is full, so a reader of the list must stop at
        // TK1_RUNTIME_EXPLOSION_LIST_MAX as well as at the count.
        if (d->explosions_admitted < TK1_RUNTIME_EXPLOSION_LIST_MAX)
            d->explosions[d->explosions_admitted] = {e.type, e.attack, pattern, e.cell, e.centred ? 1 : 0, 1};
        ++d->explosions_admitted;
    }
}

}  // namespace

// Null gives 0, and the callers here take a hash of 0 to mean that there is no usable material.
uint32_t tk1_v1_f0115_source_material_fnv1a_pc34(const uint8_t *bytes, size_t length) {
    if (!bytes) return 0;
    return tk1_v1_c15_layout_fingerprint_pc34(bytes, length);
}

// Returns 0 only for a null argument. A return of 1 with valid still 0 means the square was looked
// at but not decided, so callers must test valid before using the zones.
int tk1_v1_viewport_runtime_materialization_decide_pc34(const Tk1V1RuntimeSquare *square,
                                                        Tk1V1RuntimeDecision *out) {
    if (!square || !out) return 0;
    Tk1V1RuntimeDecision &d = *out;
    std::memset(out, 0, sizeof *out);
    // Zero is a legal index, thing and cell, so the cleared fields that hold such values are set
    // to -1 to mark them as absent.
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
    // Both lookups must succeed; if one fails, both fields go back to -1 so that no half-resolved
    // square is passed on.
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
        // For example, ordinary stairs at depth 2, lateral 1 leave the things visible, while the
        // same stairs at lateral 0 or at depth 0 hide them and set occluded. Front stairs hide
        // them at any position.
        shown = seen_past;
        d.occluded = seen_past ? 0 : 1;
    }
    d.things_shown = d.things_shown_again = shown ? 1 : 0;

    // These run even when the things are hidden, so the lists and counts describe the square and
    // not its visibility. They must come before the zone choice below, which reads the admitted
    // projectiles.
    decide_projectiles(square, &d);
    decide_explosions(square, &d);

    const bool d0c = square->depth == 0 && square->lateral == 0;
    // The point is probed at cell 0 for the centre square at depth 0 and at cell 2 elsewhere. The
    // zone number is formed the same way for both: row 3 gives 2502 + 12 = 2514.
    if (shown && square->object_count > 0 && point_exists(false, d.row, d0c ? 0 : 2)) {
        d.object_zone = 2502 + 4 * d.row;
        d.object_zone_present = 1;
    }

    int32_t cell = square->default_projectile_cell;
    for (int32_t i = 0; i < d.projectiles_admitted; ++i) {
        // Turns a world direction into a cell relative to the viewer. The mask wraps negative
        // differences: direction 0 with facing 3 gives -3 & 3 = 1. The first admitted projectile
        // whose cell has a point replaces the default cell.
        const int32_t c = (d.projectiles[i].direction - square->facing) & 3;
        if (point_exists(true, d.row, c)) {
            cell = c;
            break;
        }
    }
    // A positive projectile_count is enough here even if none was admitted, and the default cell
    // then stands. A negative default means no cell. Row 2 with cell 1 gives zone 2900 + 8 + 1 =
    // 2909.
    if (shown && cell >= 0 && (square->projectile_count > 0 || d.projectiles_admitted > 0) &&
        point_exists(true, d.row, cell)) {
        d.projectile_zone = 2900 + 4 * d.row + cell;
        d.projectile_zone_present = 1;
    }

    const bool mirror = square->depth == 1 && square->lateral == 0 && square->d1c_mirror;
    if (mirror) d.mirror[0] = d.mirror[1] = d.mirror[2] = d.mirror[3] = 1;
    // A mirror on the centre square at depth 1 clears only this final flag. The zones and
    // things_shown keep their values, so a drawer must look here for the last word.
    d.final_things_shown = shown && !mirror ? 1 : 0;
    d.valid = d.decided = 1;
    return 1;
}

// With a catalog, the thing needs a matching material record. Without one, a projectile that
// carries a material is refused, since only the callback in decide_projectiles can vouch for it;
// other effects pass when there is no surface list, or when the list admits the graphic.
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

// All or nothing: one unusable surface, a zero hash or a repeated id leaves the catalog empty and
// not valid. The return value is 1 in each case, so success shows only in out->valid.
int tk1_v1_c14_c15_graphics_catalog_build_pc34(const Tk1V1GraphicsSurface *graphics, int32_t count,
                                               Tk1V1GraphicsCatalog *out) {
    if (!out) return 1;
    std::memset(out, 0, sizeof *out);
    out->citation = kCatalogEvidence;
    if (!graphics || count < 1 || count > TK1_GRAPHICS_CATALOG_MAX) return 1;
    // Built aside and copied at the end, so a failure halfway leaves out cleared, with just its
    // citation set, and not partly filled.
    Tk1V1GraphicsCatalog built{};
    built.citation = kCatalogEvidence;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1V1GraphicsSurface &g = graphics[i];
        const uint32_t hash = usable(g) ? pixels_hash(g) : 0;
        if (hash == 0) return 1;
        // Ids must be unique because catalog_has_graphic stops at the first entry with the id and
        // would never reach a second one.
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
        // The pixels are hashed again at each lookup, so a picture altered since the catalog was
        // built is refused. The pixel memory must therefore stay readable as long as the catalog
        // is in use.
        return usable(e.source) && pixels_hash(e.source) == e.hash ? 1 : 0;
    }
    return 0;
}

// Admits only if the record, the request and the catalog tell the same story: kind, thing id and
// graphic must match, all three flags must be set, and the picture must still have its recorded
// hash.
int tk1_v1_c14_c15_graphics_catalog_admit_receipt_pc34(const Tk1V1GraphicsCatalog *catalog,
                                                       const Tk1V1RuntimeMaterial *material, int32_t kind,
                                                       int32_t thing_id, int32_t value, int32_t graphic) {
    if (!material || !material->present || material->zero != 0 || material->kind != kind) return 0;
    if (!material->flags[0] || !material->flags[1] || !material->flags[2]) return 0;
    if (material->thing_id != thing_id || material->graphic != graphic) return 0;
    if (!catalog_has_graphic(catalog, graphic)) return 0;
    if (kind == TK1_RUNTIME_KIND_EXPLOSION) {
        // An explosion carries no material, so both the request and the record must hold the
        // no-material value. The id's type bits are checked as well, so a projectile's id cannot
        // pass under the explosion kind.
        return (value & 0xFFFF) == TK1_RUNTIME_NO_MATERIAL && (thing_id & kThingTypeMask) == kExplosionType &&
               material->value == TK1_RUNTIME_NO_MATERIAL;
    }
    if (kind == TK1_RUNTIME_KIND_PROJECTILE)
        return (thing_id & kThingTypeMask) == kProjectileType && (value & 0xFFFF) == material->value;
    return 0;
}

// Tells whether a live fluxcage effect is backed by a fluxcage in the dungeon data of the same
// square. The square's thing list is walked, and each sound fluxcage record is compared with the
// live effects.
int tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(const Tk1DungeonHeader *header,
                                                       const Tk1DungeonThings *things,
                                                       const Tk1V1RuntimeLiveEffect *effects, int32_t effect_count,
                                                       int32_t map, int32_t row, int32_t column) {
    if (!header || !things || !things->loaded || !effects) return 0;
    const uint8_t *raw = things->raw[TK1_THING_EXPLOSION];
    const int32_t n = at_most(effect_count, kFluxcageEffectsRead);
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, column, row);
    // The cap of 64 steps ends the walk even if the links form a loop. Each continue below still
    // moves to the next thing, as the step is part of the loop header.
    for (int32_t walked = 0; walked < kChainWalked && thing < TK1_THING_END_OF_LIST;
         ++walked, thing = F0512_DUNGEON_GetThingNext_Compat(things, thing)) {
        if (tk1_thing_type(thing) != TK1_THING_EXPLOSION || !raw || !things->explosions) continue;
        const int32_t index = tk1_thing_index(thing);
        // The index must lie within both the decoded array and the raw records, because both are
        // read below.
        if (index >= things->explosion_count || index >= things->thing_counts[TK1_THING_EXPLOSION]) continue;
        // Only an explosion whose stored record and decoded entry agree is
        // one of the square's.
        const uint8_t *record = raw + (size_t)index * 4;
        const Tk1ThingExplosion &x = things->explosions[index];
        // Byte 2 packs the type in its low seven bits and the centred flag in the top one: 0xB2 is
        // type 50, centred. Byte 3 is the attack.
        if ((record[2] & 0x7F) != x.type || (record[2] >> 7) != x.centred || record[3] != x.attack) continue;
        if (x.type != TK1_EXPLOSION_FLUXCAGE) continue;
        const uint32_t fingerprint = tk1_v1_c15_layout_fingerprint_pc34(record, 4);
        if (!fingerprint) continue;
        for (int32_t i = 0; i < n; ++i) {
            const Tk1V1RuntimeLiveEffect &e = effects[i];
            // An effect with identity 0 is matched by place and type alone; any other identity
            // must equal the fingerprint of the four record bytes.
            if (e.active && e.type == TK1_EXPLOSION_FLUXCAGE && e.map == map && e.y == row && e.x == column &&
                (e.identity == 0 || e.identity == fingerprint))
                return 1;
        }
    }
    return 0;
}

const char *tk1_v1_viewport_runtime_materialization_source_evidence_pc34(void) { return kDecisionEvidence; }
const char *tk1_v1_c14_c15_graphics_catalog_source_evidence_pc34(void) { return kCatalogEvidence; }

// --- Source material -----------------------------------------------------------------

namespace {

constexpr char kHandoffCitation[] =
    "Corvex DUNVIEW F0115:4820-5078 (C2500/G0209/F0791 object piles), 5668-5900 (C2900/M613 and "
    "F0142/G0209 projectiles)";
constexpr char kLiveEffectCitation[] =
    "Corvex TIMELINE F0248/F0247, PROJEXPL F0212/F0213/F0810, DUNVIEW F0115:5668-6220 (raw C14/C15 "
    "plus "
    "GRAPHICS.DAT palette)";

// Returns 0 for a picture that cannot be read in full. It does not look at the id, so callers
// compare that themselves.
uint32_t picture_hash(const Tk1V1GraphicsSurface *g) {
    if (!g || !g->present || !g->pixels || g->width < 1 || g->height < 1) return 0;
    const uint64_t n = (uint64_t)g->width * (uint64_t)g->height;
    if (g->pixel_bytes < n) return 0;
    return tk1_v1_f0115_source_material_fnv1a_pc34(g->pixels, (size_t)n);
}

// A placement inside the target area, or none.
bool place_in(Tk1V1SourceMaterialHandoff *h, int32_t x, int32_t y, int32_t w, int32_t hgt,
              int32_t flip) {
    // A size below 1, as from a scale that rounds down to nothing, is refused before the placement
    // is written.
    if (w < 1 || hgt < 1) return false;
    h->x = x;
    h->y = y;
    h->width = w;
    h->height = hgt;
    h->flip = flip;
    return true;
}

// Three steps must all succeed: the receipt accepts the picture for this object and zone, the zone
// has a point, and the blit plan fits the sprite to it. Row 2 with cell 1 is zone 2500 + 8 + 1 =
// 2509.
bool place_object(const Tk1V1SourceMaterialSource &s, const Tk1V1GraphicsSurface &g,
                  Tk1V1SourceMaterialHandoff *h) {
    const int32_t zone = 2500 + 4 * s.row + s.cell;
    Tk1V1FloorObjectMaterialReceipt receipt{};
    if (!tk1_v1_f0115_floor_object_material_receipt_pc34(s.type, s.subtype, zone, s.cell,
                                                         TK1_SOURCE_MATERIAL_TRANSPARENT, g.present,
                                                         g.id, g.width, g.height, &receipt) ||
        !receipt.ok)
        return false;
    int16_t ax = 0, ay = 0;
    if (!tk1_viewport_3d_c2500_object_zone_point(s.row, s.cell, &ax, &ay)) return false;
    Tk1ItemSpriteBlitPlan plan{};
    if (!tk1_item_sprite_blit_plan(&plan, s.type, s.subtype, s.cell, s.pile_index, s.depth, zone,
                                   ax, ay, 0, 0, s.target_width, s.target_height, g.width,
                                   g.height))
        return false;
    h->zone = zone;
    return place_in(h, plan.x, plan.y, plan.width, plan.height, plan.flip);
}

bool place_projectile(const Tk1V1SourceMaterialSource &s, const Tk1V1GraphicsSurface &g,
                      Tk1V1SourceMaterialHandoff *h) {
    Tk1V1ProjectileMaterial material{};
    // The material is worked out afresh from the projectile, and its graphic must be the supplied
    // picture, so a caller cannot pair a projectile with another one's picture.
    if (!tk1_v1_projectile_material_resolve_pc34(s.projectile_subtype, s.thing_type,
                                                 s.object_subtype, s.ordinal, &material) ||
        !material.ok || material.graphic != g.id)
        return false;
    const bool thrown = material.is_object != 0;
    // The kind asked for must agree with what was resolved: an object picture only as a thrown
    // object, anything else only as a projectile.
    if (thrown != (s.kind == TK1_SOURCE_MATERIAL_THROWN_OBJECT)) return false;
    int16_t ax = 0, ay = 0;
    if (!tk1_viewport_3d_c2900_projectile_raw_zone_point(s.row, s.cell, &ax, &ay)) return false;
    h->zone = 2900 + 4 * s.row + s.cell;
    if (thrown) {
        Tk1V1ThrownObjectBlitPlan plan{};
        // The plan finds the C2900 point of the row and cell itself, inside
        // the target area from its corner.
        if (!tk1_v1_thrown_object_projectile_blit_plan_pc34(
                &plan, g.id, material.aspect, s.depth, s.cell, s.flip, s.row, 0, 0, s.target_width,
                s.target_height, g.width, g.height) ||
            !plan.valid)
            return false;
        return place_in(h, plan.x, plan.y, plan.width, plan.height, plan.flip);
    }
    // The projectile's scale is in 1/32 of its picture, centred on the point.
    const int32_t scale = tk1_v1_projectile_scale_units(s.depth, s.view);
    if (scale < 1) return false;
    // A 40 by 24 picture at scale 16 becomes 20 by 12, with its corner 10 left of and 6 above the
    // point. The multiplication comes first, since dividing first would lose the fraction.
    const int32_t w = g.width * scale / 32, hgt = g.height * scale / 32;
    return place_in(h, ax - w / 2, ay - hgt / 2, w, hgt, s.flip);
}

}  // namespace

// Returns 1 in every case; present and error tell the outcome. A refusal leaves out with error set
// and no placement.
int tk1_v1_f0115_source_material_handoff_pc34(const Tk1V1SourceMaterialSource *source,
                                              Tk1V1SourceMaterialHandoff *out) {
    if (!out) return 1;
    *out = Tk1V1SourceMaterialHandoff{};
    out->error = 1;
    out->transparent = TK1_SOURCE_MATERIAL_TRANSPARENT;
    out->citation = kHandoffCitation;
    if (!source || !source->graphic) return 1;
    const Tk1V1SourceMaterialSource &s = *source;
    const Tk1V1GraphicsSurface &g = *s.graphic;
    const uint32_t hash = picture_hash(&g);
    if (!hash || s.target_width < 1 || s.target_height < 1 || s.cell < 0 || s.cell > 3 || s.row < 0)
        return 1;
    // The placing helpers may write the zone and then fail, so they work on a copy, and out
    // receives it only once everything has succeeded.
    Tk1V1SourceMaterialHandoff h = *out;
    bool placed = false;
    switch (s.kind) {
    case TK1_SOURCE_MATERIAL_OBJECT: placed = place_object(s, g, &h); break;
    case TK1_SOURCE_MATERIAL_PROJECTILE:
    case TK1_SOURCE_MATERIAL_THROWN_OBJECT: placed = place_projectile(s, g, &h); break;
    default: break;
    }
    if (!placed) return 1;
    h.present = 1;
    h.error = 0;
    h.filled = 1;
    h.graphic = g.id;
    h.row = s.row;
    h.pile_index = s.pile_index;
    h.hash = hash;
    h.pixels = g.pixels;
    // This is the size of the picture itself, which may be less than the source buffer's. The
    // pixels stay the source's, so they must outlive the handoff.
    h.pixel_bytes = (uint64_t)g.width * (uint64_t)g.height;
    *out = h;
    return 1;
}

// Unlike the handoff, this returns 0 on refusal. It takes cells 1 to 3 only, so a handoff placed
// at cell 0 has no square form here, and view squares run from 0 to 18.
int tk1_v1_f0115_source_material_to_square_pc34(int32_t view_square, int32_t cell,
                                                const Tk1V1SourceMaterialHandoff *handoff,
                                                Tk1V1SourceMaterialSquare *out) {
    if (!out) return 0;
    *out = Tk1V1SourceMaterialSquare{};
    if (!handoff || view_square < 0 || view_square > 18 || cell < 1 || cell > 3) return 0;
    const Tk1V1SourceMaterialHandoff &h = *handoff;
    if (!h.present || h.error != 0 || h.transparent != TK1_SOURCE_MATERIAL_TRANSPARENT ||
        h.graphic < 1 || !h.pixels || h.pixel_bytes == 0 || h.width < 1 || h.height < 1 ||
        h.hash == 0)
        return 0;
    *out = {view_square, cell,    h.graphic, 0,
            h.pixels,    h.width, h.height,  TK1_SOURCE_MATERIAL_TRANSPARENT};
    return 1;
}

// Ties a live effect to its picture, palette and stored record by hashing all three. It returns 1
// in every case, so error must be read; it stays 1 until each check has passed.
int tk1_v1_f0248_live_effect_material_receipt_pc34(const Tk1V1LiveEffectMaterialSource *effect,
                                                   Tk1V1LiveEffectMaterialReceipt *out) {
    if (!out) return 1;
    *out = Tk1V1LiveEffectMaterialReceipt{};
    out->error = 1;
    out->citation = kLiveEffectCitation;
    if (!effect || !effect->world || !effect->graphic || !effect->palette ||
        effect->palette_bytes != 16)
        return 1;
    const Tk1V1LiveEffectMaterialSource &e = *effect;
    const uint32_t graphic_hash = picture_hash(e.graphic);
    if (!graphic_hash || e.graphic->id != e.graphic_id) return 1;
    const Tk1DungeonThings *t = e.world->dungeon_things;
    const int type = tk1_thing_type(e.thing), index = tk1_thing_index(e.thing);
    // The type comes from the thing itself and must equal the claimed kind. This also limits type
    // to two values before it indexes raw and thing_counts.
    if (!t || type != e.kind || (type != TK1_THING_EXPLOSION && type != TK1_THING_PROJECTILE))
        return 1;
    const uint8_t *raw = t->raw[type];
    if (!raw || index >= t->thing_counts[type]) return 1;
    size_t size = 0;
    if (type == TK1_THING_EXPLOSION) {
        // The stored record, the decoded one and the effect must tell the
        // same explosion: type and centring in byte 2, attack in byte 3.
        if (!t->explosions || index >= t->explosion_count || e.material != 0xFFFF) return 1;
        const Tk1ThingExplosion &x = t->explosions[index];
        const uint8_t *r = raw + 4 * (size_t)index;
        if ((r[2] & 0x7F) != x.type || (r[2] >> 7) != x.centred || r[3] != x.attack ||
            e.values[0] != x.type || e.values[1] != x.attack)
            return 1;
        raw = r;
        size = 4;
    } else {
        // A projectile carries its object in bytes 2-3 and its attack in 5.
        if (!t->projectiles || index >= t->projectile_count) return 1;
        const Tk1ThingProjectile &p = t->projectiles[index];
        const uint8_t *r = raw + 8 * (size_t)index;
        // The object is stored low byte first, so bytes 0x34, 0x12 read as 0x1234. Byte 4 holds
        // the kinetic energy, which is compared with the decoded entry but not with the effect's
        // values.
        if (gk_le16(r + 2) != p.object || r[4] != p.kinetic_energy || r[5] != p.attack ||
            e.values[0] != p.object || e.values[1] != p.attack)
            return 1;
        raw = r;
        size = 8;
    }
    const uint32_t palette_hash = tk1_v1_f0115_source_material_fnv1a_pc34(e.palette, 16);
    out->filled = 1;
    out->error = 0;
    out->kind = e.kind;
    out->thing = e.thing;
    out->material = e.material;
    out->graphic = e.graphic_id;
    // By now raw points at the one record and size is its length, 4 or 8, so the hash changes with
    // this record only and not with its neighbours.
    out->record_hash = tk1_v1_f0115_source_material_fnv1a_pc34(raw, size);
    out->graphic_hash = graphic_hash;
    out->palette_hash = palette_hash;
    return 1;
}

namespace {

bool layout_is(const int32_t layout[4], int32_t a, int32_t b) {
    return layout[0] == a && layout[1] == b && layout[2] == 0 && layout[3] == 1;
}

// Each layout row must be 10, 11, 0, 1; the row 9, 13, 0, 1 passes only when the frame allows the
// second layout. A zero count, size, timing or hash marks the frame as incomplete.
bool frame_whole(const Tk1V1ActionSpellSourceFrame &f) {
    if (!f.present || f.width < 1 || f.height == 0 || f.byte_width == 0 || f.frame_count == 0 ||
        f.timing == 0 || f.hash == 0 || f.bytes == 0)
        return false;
    for (const auto &layout : f.layout)
        if (!layout_is(layout, 10, 11) && !(f.second_layout_allowed && layout_is(layout, 9, 13)))
            return false;
    return true;
}

// Compared field by field, so padding bytes in the structure cannot make equal frames look
// different.
bool same_frame(const Tk1V1ActionSpellSourceFrame &a, const Tk1V1ActionSpellSourceFrame &b) {
    return a.present == b.present && a.width == b.width && a.height == b.height &&
           a.byte_width == b.byte_width && a.frame_count == b.frame_count && a.timing == b.timing &&
           a.hash == b.hash && a.bytes == b.bytes &&
           std::memcmp(a.layout, b.layout, sizeof a.layout) == 0 &&
           a.second_layout_allowed == b.second_layout_allowed;
}

}  // namespace

// Replaces the held frame when the new one is whole and not out of step. With frame 7 held, 6 is
// refused, an identical 7 applies with changed 0 and same_frame 1, and 8 applies with changed 1.
// On refusal the state stays as it was and out is cleared.
int tk1_v1_action_spell_source_frame_m11_lifecycle_apply_pc34(
    Tk1V1ActionSpellSourceFrame *state, const Tk1V1ActionSpellSourceFrame *frame,
    Tk1V1ActionSpellSourceFrameResult *out) {
    if (out) *out = Tk1V1ActionSpellSourceFrameResult{};
    if (!state || !frame || !frame_whole(*frame)) return 0;
    const Tk1V1ActionSpellSourceFrame &f = *frame;
    const bool previous = state->present != 0;
    // An older frame never replaces a newer one, and the same frame number
    // must be the same frame, or two pictures would claim one frame.
    if (previous && f.frame_count < state->frame_count) return 0;
    const bool same_count = previous && f.frame_count == state->frame_count;
    if (same_count && !same_frame(f, *state)) return 0;
    if (out) {
        out->applied = 1;
        out->changed = previous && !same_count ? 1 : previous ? 0 : 1;
        out->same_frame = same_count ? 1 : 0;
        out->frame = f;
        // The earlier layout is reported only for a repeated frame; otherwise it stays zero. It is
        // read from state, so this block must run before state is overwritten.
        if (same_count)
            std::memcpy(out->previous_layout, state->layout, sizeof out->previous_layout);
    }
    *state = f;
    return 1;
}
