// What of a view square's things may be shown, and with which picture and
// zone, before title A's view draws them: the per-square decision over the
// square's objects, projectiles and explosions, the admission of projectile
// and explosion pictures through a catalogue of the loaded graphics (each
// proved by the hash of its pixels), and the test for a fluxcage standing
// on a square. Pure functions over caller-owned records; main thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/rules/tk1_object_world.h"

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
    // The layout fingerprint of the explosion record the effect stands
    // for; 0 when the effect does not tell.
    uint32_t identity;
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

// --- Source material: the last proofs before a thing is drawn -----------------------
//
// The hand-off of a view square's first object or projectile to a blit
// plan (which picture, where, how large, and the hash of its pixels as
// loaded), that hand-off as a square record, the material receipt of a
// running explosion or projectile checked against the world's tables, and
// the lifecycle of the action and spell area's source frame.

struct Tk1World;

enum : int32_t {
    TK1_SOURCE_MATERIAL_OBJECT = 0,
    TK1_SOURCE_MATERIAL_PROJECTILE = 1,
    TK1_SOURCE_MATERIAL_THROWN_OBJECT = 2,
    TK1_SOURCE_MATERIAL_TRANSPARENT = 10,
};

// What the view knows of the thing it is about to draw.
struct Tk1V1SourceMaterialSource {
    int32_t kind;                         // TK1_SOURCE_MATERIAL_*
    const Tk1V1GraphicsSurface *graphic;  // the picture as loaded
    int32_t target_width, target_height;  // the view area the plan places into
    int32_t row;                          // the view square's C2500 / C2900 row
    int32_t cell;                         // 0-3
    int32_t pile_index;
    int32_t depth, view;  // for the placement's scale
    int32_t flip;
    int32_t type, subtype;  // an object's thing type and subtype
    // A projectile's material inputs (tk1_v1_projectile_material_resolve_pc34).
    int32_t projectile_subtype, thing_type, object_subtype, ordinal;
};

struct Tk1V1SourceMaterialHandoff {
    int32_t present, error, filled, transparent;  // (0, 1, 0, 10) until filled
    int32_t graphic, zone, row, pile_index;
    int32_t x, y, width, height, flip;
    uint32_t hash;  // FNV-1a 32 of the width x height pixels
    const uint8_t *pixels;
    uint64_t pixel_bytes;
    const char *citation;
};
// Always 1; the hand-off is filled only for a present picture with enough
// bytes and a non-zero hash, a target size, a cell below 4 and a placement
// the kind's plan gives: an object through its floor-object receipt at
// zone 2500 + 4 x row + cell and the item sprite plan; a projectile (kind
// 1, not a thrown object) at the C2900 point of its row and cell, scaled;
// a thrown object (kind 2, and its material must be one) through the
// thrown-object plan. A projectile's material must name the same picture.
int tk1_v1_f0115_source_material_handoff_pc34(const Tk1V1SourceMaterialSource *source,
                                              Tk1V1SourceMaterialHandoff *out);

struct Tk1V1SourceMaterialSquare {
    int32_t square, cell, graphic, zero;
    const uint8_t *pixels;
    int32_t width, height, transparent;
};
// A filled hand-off as the record of view square 0-18, cell 1-3: 1, or 0
// (cleared) for anything else.
int tk1_v1_f0115_source_material_to_square_pc34(int32_t view_square, int32_t cell,
                                                const Tk1V1SourceMaterialHandoff *handoff,
                                                Tk1V1SourceMaterialSquare *out);

// A running explosion (kind 15) or projectile (kind 14) about to be drawn.
struct Tk1V1LiveEffectMaterialSource {
    const Tk1World *world;
    int32_t kind;
    uint16_t thing;
    int32_t material;  // the projectile's material or attack value; 0xFFFF for an explosion
    // The values the effect was drawn from, to agree with the world's record:
    // an explosion's type and attack, a projectile's object and attack.
    int32_t values[2];
    int32_t graphic_id;
    const Tk1V1GraphicsSurface *graphic;
    const uint8_t *palette;  // 16 bytes
    size_t palette_bytes;
};
struct Tk1V1LiveEffectMaterialReceipt {
    int32_t filled, error;  // (0, 1) until filled
    int32_t kind;
    uint16_t thing;
    int32_t material, graphic;
    uint32_t record_hash;   // FNV-1a 32 of the thing's stored record (4 or 8 bytes)
    uint32_t graphic_hash;  // of the picture's width x height pixels
    uint32_t palette_hash;
    const char *citation;
};
// Always 1; filled only when the world, the picture (matching the id, with
// a non-zero hash) and a 16-byte palette are there and the thing is an
// explosion or projectile whose stored record agrees with its decoded one
// and with the effect's values.
int tk1_v1_f0248_live_effect_material_receipt_pc34(const Tk1V1LiveEffectMaterialSource *effect,
                                                   Tk1V1LiveEffectMaterialReceipt *out);

// The action and spell area's source frame, as presented.
struct Tk1V1ActionSpellSourceFrame {
    int32_t present;
    int32_t width, height, byte_width;  // the three size fields
    uint32_t frame_count;
    uint32_t timing, hash, bytes;
    int32_t layout[2][4];  // (10, 11, 0, 1), or (9, 13, 0, 1) when allowed
    int32_t second_layout_allowed;
};
struct Tk1V1ActionSpellSourceFrameResult {
    int32_t applied, changed, same_frame;
    Tk1V1ActionSpellSourceFrame frame;
    int32_t previous_layout[2][4];  // when nothing changed
};
// Checks the frame and makes it the new state: 0 for a frame that is not
// whole, a layout of neither shape, a count below the previous one, or the
// same count with any other field changed (the state then stays).
int tk1_v1_action_spell_source_frame_m11_lifecycle_apply_pc34(
    Tk1V1ActionSpellSourceFrame *state, const Tk1V1ActionSpellSourceFrame *frame,
    Tk1V1ActionSpellSourceFrameResult *out);
