// What of a view square's things may be shown, and with which picture and
// zone, before title A's view draws them: the per-square decision over the
// square's objects, projectiles and explosions, the admission of projectile
// and explosion pictures through a catalogue of the loaded graphics (each
// proved by the hash of its pixels), and the test for a fluxcage standing
// on a square. Pure functions over caller-owned records; main thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1_object_world.h"

struct Tk1DungeonHeader;
struct Tk1DungeonThings;

enum : int32_t {
    TK1_RUNTIME_PROJECTILES_MAX = 60,
    TK1_RUNTIME_LIVE_EFFECTS_MAX = 31,
    TK1_RUNTIME_EXPLOSION_LIST_MAX = 8,
    TK1_GRAPHICS_CATALOG_MAX = 64,
    TK1_RUNTIME_KIND_PROJECTILE = 14,
    TK1_RUNTIME_KIND_EXPLOSION = 15,
    TK1_RUNTIME_NO_MATERIAL = 0xFFFF,
    TK1_EXPLOSION_FLUXCAGE = 50,
};

// A projectile of the world as the view square reads it.
struct Tk1V1RuntimeProjectile {
    int32_t thing_index;  // -1 none
    int32_t subtype;
    int32_t direction;  // 0-3
    int32_t material;   // TK1_RUNTIME_NO_MATERIAL for none
    int32_t map, x, y, cell;
    int32_t active;
};

// A running explosion (or fluxcage) of the world.
struct Tk1V1RuntimeLiveEffect {
    int32_t thing_index;  // -1 none
    int32_t type;
    int32_t map, x, y;
    int32_t attack;
    int32_t pattern;  // the pattern value the picture is chosen by
    int32_t cell;
    int32_t centred;
    int32_t active;
};

// The material a projectile or explosion thing was loaded with.
struct Tk1V1RuntimeMaterial {
    int32_t present;
    int32_t zero;  // must stay 0
    int32_t kind;  // TK1_RUNTIME_KIND_*
    int32_t thing_id;  // type << 10 | index
    uint16_t value;    // attack or material; 0xFFFF for an explosion
    int32_t graphic;
    int32_t flags[3];  // all set on a loaded record
};

struct Tk1V1GraphicsCatalogEntry {
    Tk1V1GraphicsSurface source;
    int32_t graphic;
    uint32_t hash;  // FNV-1a of the width x height pixels when built
};

struct Tk1V1GraphicsCatalog {
    int32_t valid;
    int32_t count;  // 1-64 when valid
    Tk1V1GraphicsCatalogEntry entries[TK1_GRAPHICS_CATALOG_MAX];
    const char *citation;
};

// Asked for a projectile with a material when there is no catalogue; the
// projectile is shown only on a non-zero answer.
typedef int (*Tk1V1RuntimeAdmitFn)(void *user, const Tk1V1RuntimeProjectile *projectile);

struct Tk1V1RuntimeSquare {
    int32_t depth, lateral;
    int32_t element;  // 0 wall, 3 stairs, 18 stairs seen from the side, 19 from the front, ...
    int32_t object_count;
    int32_t projectile_count;
    int32_t default_projectile_cell;
    int32_t d1c_mirror;  // the champion mirror takes the front wall
    int32_t facing;
    int32_t map, x, y;
    const Tk1V1RuntimeProjectile *projectiles;
    int32_t projectile_entries;  // at most 60 read
    const Tk1V1RuntimeLiveEffect *effects;
    int32_t effect_entries;  // at most 31 read
    const Tk1V1GraphicsCatalog *catalog;  // none: the surface admission
    const Tk1V1RuntimeMaterial *materials;
    int32_t material_count;
    Tk1V1RuntimeAdmitFn admit;
    void *admit_user;
    const Tk1V1GraphicsSurface *surfaces;
    int32_t surface_count;
    int32_t hide_fluxcage;
    int32_t state;  // only 0-2 are decided
};

struct Tk1V1RuntimeProjectileEntry {
    int32_t thing, subtype, x, y, direction, material;
};

struct Tk1V1RuntimeExplosionEntry {
    int32_t type, attack, pattern, cell, centred, nonzero;
};

struct Tk1V1RuntimeDecision {
    int32_t valid, decided;
    int32_t things_shown, things_shown_again;
    int32_t occluded;
    int32_t square_index, row;
    int32_t object_zone;      // 2502 + 4 x row, -1 none
    int32_t projectile_zone;  // 2900 + 4 x row + cell, -1 none
    int32_t object_zone_present, projectile_zone_present;
    int32_t final_things_shown;
    int32_t mirror[4];
    int32_t always_one;
    int32_t first_projectile_thing, first_projectile_subtype, first_projectile_direction;
    int32_t first_projectile_material;  // 16 bits; -1 none
    int32_t projectiles_matching, projectiles_admitted;
    Tk1V1RuntimeProjectileEntry projectiles[TK1_RUNTIME_PROJECTILES_MAX];
    int32_t first_explosion_thing, first_explosion_type, first_explosion_attack;
    int32_t first_explosion_pattern, first_explosion_cell;
    int32_t explosions_matching, explosions_admitted;
    Tk1V1RuntimeExplosionEntry explosions[TK1_RUNTIME_EXPLOSION_LIST_MAX];
    const char *citation;
};

// FNV-1a 32 of a buffer; 0 for a missing one.
uint32_t tk1_v1_f0115_source_material_fnv1a_pc34(const uint8_t *bytes, size_t length);

// Decides the square: 0 without input or output, else 1 with the decision
// (valid only for states 0-2 and a square of the view).
int tk1_v1_viewport_runtime_materialization_decide_pc34(const Tk1V1RuntimeSquare *square,
                                                        Tk1V1RuntimeDecision *out);
// Whether a projectile (kind 14) or explosion (15) thing may be drawn with
// the graphic: through the catalogue when the square has one, else a
// projectile with a material is refused and the rest need the graphic among
// the surfaces (or pass when there are none).
int tk1_v1_viewport_runtime_admit_effect_pc34(const Tk1V1RuntimeSquare *square, int32_t kind,
                                              int32_t thing_id, int32_t material, int32_t graphic);
// Builds the catalogue of count graphics; always 1. It is valid only for
// 1-64 graphics, each present with pixels, a positive id and size, enough
// bytes and a non-zero hash, and no id twice; otherwise it stays empty.
int tk1_v1_c14_c15_graphics_catalog_build_pc34(const Tk1V1GraphicsSurface *graphics, int32_t count,
                                               Tk1V1GraphicsCatalog *out);
// 1 when the catalogue holds the graphic with its pixels unchanged.
int catalog_has_graphic(const Tk1V1GraphicsCatalog *catalog, int32_t graphic);
// 1 when the material record matches the thing and the graphic, and the
// catalogue proves the graphic.
int tk1_v1_c14_c15_graphics_catalog_admit_receipt_pc34(const Tk1V1GraphicsCatalog *catalog,
                                                       const Tk1V1RuntimeMaterial *material, int32_t kind,
                                                       int32_t thing_id, int32_t value, int32_t graphic);
// 1 when a fluxcage stands on the square (map, row y, column x) of the
// dungeon and an active fluxcage effect of the live effects (at most 32
// read) is bound to that square.
int tk1_v1_viewport_runtime_fluxcage_source_bound_pc34(const Tk1DungeonHeader *header,
                                                       const Tk1DungeonThings *things,
                                                       const Tk1V1RuntimeLiveEffect *effects,
                                                       int32_t effect_count, int32_t map, int32_t row,
                                                       int32_t column);

const char *tk1_v1_viewport_runtime_materialization_source_evidence_pc34(void);
const char *tk1_v1_c14_c15_graphics_catalog_source_evidence_pc34(void);
