// Small questions the title C view, runtime and boot code ask a loaded
// dungeon: the first record of a database in a chain, the wall decoration a
// text or an actuator puts on a wall side, a map's light term and tile
// bytes, a ladder next to a square; and, for the G1 dungeon, the drawing
// materials of wall texts, wall actuators and the creatures, weapons and
// containers lying on a map, so each drawn object can be matched against
// what was prepared. Nothing here writes into the dungeon.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"

// Chain walks: at most `bound` records (32 below 1).
int tk2_v1_dungeon_find_thing_of_type(const Tk2Dungeon *d, int link, int database, int bound);
int tk2_v1_dungeon_find_text_wall_gfx(const Tk2Dungeon *d, int link, int facing, int side, int bound,
                                      int *out_ordinal, int *out_found);
int tk2_v1_dungeon_find_actuator_wall_gfx_ordinal(const Tk2Dungeon *d, int link, int facing, int side,
                                                  int bound, int *out_ordinal);
int tk2_v1_dungeon_resolve_actuator_wall_gfx(const Tk2Dungeon *d, int link, int facing, int side,
                                             int bound, const uint8_t *list, int length,
                                             int *out_graphics, int *out_found);

struct Tk2LightMapDescriptorReceipt {
    uint32_t ok, map;
    uint8_t light_term, lit;
    uint32_t check;
};
int tk2_v1_dungeon_c_light_map_descriptor_receipt(const Tk2Dungeon *d, int map,
                                                  Tk2LightMapDescriptorReceipt *out);
// The map's first tile byte (column by column), or null.
const uint8_t *tk2_v1_dungeon_level_tile_data(const Tk2Dungeon *d, int map, int *out_width,
                                              int *out_height);

struct Tk2LadderReceipt {
    uint32_t ok, found;
    int32_t map, x, y;
    int32_t found_x, found_y, offset_index, distance, tile, square_type;
    int32_t kind, level_step;
    uint32_t check;
};
int tk2_v1_FIND_LADDER_AROUND(const Tk2Dungeon *d, int map, int x, int y, Tk2LadderReceipt *out);
const char *tk2_v1_FIND_LADDER_AROUND_source_evidence(void);

// 5012 + 25 * position + the cell's 5 x 5 offset turned by the facing.
int tk2_v1_g1_query_creature_blit_recti(int position, int cell, int facing, int *out);

// The graphics owner's readers. The image-facts reader may also give the
// byte check of the decoded picture (its pointer may be null).
typedef int (*Tk2GfxScalarReader)(void *context, int type, int category, int index, int sub,
                                  uint16_t *out);
typedef int (*Tk2GfxImageFactsReader)(void *context, int category, int index, int sub, int *width,
                                      int *height, int *format, uint32_t *decoded_check);
typedef int (*Tk2GfxPaletteReader)(void *context, int category, int index, int sub,
                                   uint8_t palette[16], uint32_t *check);
typedef int (*Tk2GfxRawReader)(void *context, int category, int index, int sub,
                               const uint8_t **bytes, uint64_t *size);
// The same readers over a graphics-data loader (the context). The scalar
// read answers types 11 (an inline word) and 12 (an inline image offset);
// the metadata read decodes the picture and lets it go at once, and knows
// it only with a positive size in format 3, 4, 8 or 9.
int tk2_v1_boot_g1_wall_gfx_scalar_read(void *loader, int type, int category, int index, int sub,
                                        uint16_t *out);
int tk2_v1_boot_g1_image_metadata_read(void *loader, int category, int index, int sub, int *width,
                                       int *height, int *format, uint32_t *decoded_check);
int tk2_v1_boot_g1_image_local_palette_read(void *loader, int category, int index, int sub,
                                            uint8_t palette[16], uint32_t *check);
int tk2_v1_gdat_raw_reader(void *loader, int category, int index, int sub, const uint8_t **bytes,
                           uint64_t *size);
// The typed entry (category, index, type, sub), and the text entry (type
// 5), of a graphics-data loader: 1 with its bytes and a size of 1 to
// 2^32 - 1; 0 with both outputs cleared otherwise.
int tk2_v1_boot_g1_raw_read(void *loader, int type, int category, int index, int sub, const uint8_t **bytes,
                            uint64_t *size);
int tk2_v1_boot_g1_text_read(void *loader, int category, int index, int sub, const uint8_t **bytes,
                             uint64_t *size);

struct Tk2WallGfxMaterial {
    uint8_t ornament;
    uint16_t words[4];  // subs 4, 5, 7, 10
    uint16_t offset;    // sub 253
    uint8_t image_found;
    int32_t width, height, format;
    uint8_t palette[16];
    uint32_t palette_check;
    // The wall graphic's raw entry (9, ornament, sub 1), filled by the
    // graphics side's completion.
    Tk2GdatRawMaterial raw;
};
struct Tk2TextWallGfxEntry {
    int32_t x, y;
    uint16_t link;
    uint8_t cell;
    uint16_t text_word;
    Tk2WallGfxMaterial m;
};
struct Tk2TextWallGfxList {
    uint32_t ok;
    int32_t map, source_count, count;
    Tk2TextWallGfxEntry e[16];
};
int tk2_v1_dungeon_materialize_g1_text_wall_gfx_runtime(const Tk2G1Map5TextList *texts,
                                                        Tk2GfxScalarReader scalar, void *context,
                                                        Tk2TextWallGfxList *out);
int tk2_v1_dungeon_materialize_g1_text_wall_gfx_image_runtime(const Tk2G1Map5TextList *texts,
                                                              Tk2GfxScalarReader scalar,
                                                              Tk2GfxImageFactsReader facts,
                                                              void *context, Tk2TextWallGfxList *out);
int tk2_v1_dungeon_materialize_g1_text_wall_gfx_image_material_runtime(
    const Tk2G1Map5TextList *texts, Tk2GfxScalarReader scalar, Tk2GfxImageFactsReader facts,
    Tk2GfxPaletteReader palette, void *context, Tk2TextWallGfxList *out);

struct Tk2ActuatorWallGfxRecord {
    uint32_t ok;
    int32_t value;
    uint8_t one_a, one_b;
    uint16_t header_word;
    uint8_t v;
    Tk2WallGfxMaterial m;
};
int tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_runtime(const Tk2Dungeon *d, int value,
                                                            Tk2GfxScalarReader scalar, void *context,
                                                            Tk2ActuatorWallGfxRecord *out);
int tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_image_material_runtime(
    const Tk2Dungeon *d, int value, Tk2GfxScalarReader scalar, Tk2GfxImageFactsReader facts,
    Tk2GfxPaletteReader palette, void *context, Tk2ActuatorWallGfxRecord *out);
int tk2_v1_g1_text_wall_gfx_allows_button_material(const Tk2TextWallGfxList *list, int ornament, int kind);
int tk2_v1_g1_actuator_wall_gfx_allows_button_material(const Tk2ActuatorWallGfxRecord *r, int ornament,
                                                       int kind);

struct Tk2MaterialSelector {
    uint32_t ok;
    uint16_t link, word_a, word_b;
    uint8_t cls, item_type, state, cell, open, view_slot;
    uint32_t check;
};
// A static object as the view holds it.
struct Tk2StaticObject {
    uint16_t link, word_a, word_b;
    uint8_t item_type;
    uint8_t open;  // containers
};
int tk2_v1_g1_static_object_material_selector_fill(uint16_t link, uint16_t word_a, uint16_t word_b,
                                                   int cls, int item_type, int state, int cell,
                                                   int view_slot, Tk2MaterialSelector *out);
int tk2_v1_g1_static_object_material_selector(const Tk2StaticObject *o, int view_slot,
                                              Tk2MaterialSelector *out);
int tk2_v1_g1_static_container_material_selector(const Tk2StaticObject *o, int view_slot,
                                                 Tk2MaterialSelector *out);
int tk2_v1_g1_static_misc_material_selector(uint16_t link, uint16_t word_a, uint16_t word_b,
                                            int item_type, int view_slot, Tk2MaterialSelector *out);
int tk2_v1_g1_static_chain_material_selector(uint16_t link, uint16_t word_a, uint16_t word_b, int cls,
                                             int item_type, int state, int view_slot,
                                             Tk2MaterialSelector *out);

struct Tk2ChipImage {
    uint32_t hash;  // FNV-1a of the raw image bytes
    uint32_t raw_size;
    int32_t width, height, format;
    uint8_t palette[16];
    uint32_t palette_check;
};
struct Tk2CreatureChip {
    int32_t x, y;
    uint16_t link;
    uint8_t facing, type, byte5;
    uint16_t word4, word5;
    Tk2ChipImage image;
    // The animation frame, filled by the graphics side's completion.
    uint8_t animation_found, frame_top_bit, animation_missing;
    uint16_t frame_offset;
    uint32_t frame;
};
struct Tk2CreatureChipList {
    uint32_t complete;
    int32_t map, seen, count;
    Tk2CreatureChip e[32];
};
struct Tk2ItemChip {
    int32_t x, y;
    uint16_t link;
    uint8_t type;  // the item type its pictures are chosen by
    uint8_t cell;
    Tk2ChipImage image;
    uint32_t decoded_check;  // the byte check of the decoded picture
};
struct Tk2ItemChipList {
    uint32_t complete;
    int32_t map, spare, count;
    Tk2ItemChip e[32];
};
// A check value of where the map's creatures stand and how (square, link,
// type, facing and animation words of each square's first creature, found
// as the chip list below finds it): 1 with it, 0 for a map that cannot be
// walked. The running game compares it to see whether its list is stale.
int tk2_v1_dungeon_g1_creature_placement_check(const Tk2Dungeon *d, int map, uint32_t *out);
// The map's creature chips: each square's first creature record, which
// may stand behind the square's items.
int tk2_v1_dungeon_materialize_g1_creature_map_chip_runtime(const Tk2Dungeon *d, int map,
                                                            Tk2GfxRawReader raw,
                                                            Tk2GfxImageFactsReader facts,
                                                            Tk2GfxPaletteReader palette,
                                                            void *context, Tk2CreatureChipList *out);
int tk2_v1_dungeon_materialize_g1_weapon_map_chip_runtime(const Tk2Dungeon *d, int map,
                                                          Tk2GfxRawReader raw,
                                                          Tk2GfxImageFactsReader facts,
                                                          Tk2GfxPaletteReader palette,
                                                          void *context, Tk2ItemChipList *out);
int tk2_v1_dungeon_materialize_g1_container_map_chip_runtime(const Tk2Dungeon *d, int map,
                                                             Tk2GfxRawReader raw,
                                                             Tk2GfxImageFactsReader facts,
                                                             Tk2GfxPaletteReader palette,
                                                             void *context, Tk2ItemChipList *out);
int tk2_v1_g1_creature_map_chip_material_identity(const Tk2CreatureChip *e, uint32_t *out);
int tk2_v1_g1_weapon_map_chip_material_identity(const Tk2ItemChip *e, uint32_t *out);
int tk2_v1_g1_container_map_chip_material_identity(const Tk2ItemChip *e, uint32_t *out);
int tk2_v1_g1_creature_map_chip_matches_decoded_material(const Tk2CreatureChipList *l, int type,
                                                         int width, int height,
                                                         uint32_t palette_check);
int tk2_v1_g1_creature_map_chip_matches_decoded_instance(const Tk2CreatureChipList *l, uint16_t link,
                                                         int x, int y, int facing, int type,
                                                         int width, int height,
                                                         uint32_t palette_check);
int tk2_v1_g1_weapon_map_chip_matches_decoded_instance(const Tk2ItemChipList *l, uint16_t link, int x,
                                                       int y, int type, int width, int height,
                                                       uint32_t palette_check,
                                                       uint32_t decoded_check);
int tk2_v1_g1_container_map_chip_matches_decoded_instance(const Tk2ItemChipList *l, uint16_t link,
                                                          int x, int y, int type, int width,
                                                          int height, uint32_t palette_check,
                                                          uint32_t decoded_check);

// Diagnostic receipts of missiles (each cleared first, filled only when
// every condition holds; checks are FNV-1a, 0 reported as 1).
struct Tk2MissileTimerReceipt {
    uint32_t ok, index;
    uint8_t byte4, byte5, byte6;
    uint16_t word8, bits10_11;
    uint32_t check;
};
// One 10-byte missile timer of a list whose length is a multiple of 10.
int tk2_v1_g1_direct_missile_timer_receipt(const uint8_t *timers, size_t bytes, int index,
                                           Tk2MissileTimerReceipt *out);
struct Tk2FlyingItemSourceReceipt {
    uint32_t ok;
    uint16_t link;
    uint8_t kind, type, cls, facing, position, cell;
    uint32_t size;
    int32_t rectangle;  // 5000 + 25 * position + cell
    uint32_t check;
};
int tk2_v1_g1_flying_item_source_receipt(uint16_t link, int kind, int type, int cls, int facing,
                                         int position, int cell, int size,
                                         Tk2FlyingItemSourceReceipt *out);
// The graphics class a flying object of a database is drawn with (weapons
// 16, clouds 13, ...), -1 for databases that never fly (2, 3, 11-14).
int tk2_v1_g1_flying_item_graphics_class(int database);
// What a missile of the source carries, read from the dungeon's records:
// its database, graphics class and item type. A payload of 0xFF80 or above
// is a cloud of type (low byte - 128) without a record; a missile carried
// by the missile is followed once more. Doors, teleporters, potions and
// containers have no flying image; a cloud needs its graphics-data word
// (category 13, its type, type 11, sub 1).
struct Tk2FlyingItemSelectorReceipt {
    uint32_t ok;
    uint16_t missile, carried, object;  // object: the record that flies
    uint8_t database;
    int32_t graphics_class, type;
    uint16_t cloud_word;
    uint32_t check;
};
int tk2_v1_g1_flying_item_selector_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *loader,
                                           const Tk2FlyingItemSourceReceipt *source,
                                           Tk2FlyingItemSelectorReceipt *out);
// The source's image, category its kind (13 or 14), index its type and sub
// its class (8, 9, 10 or 12): the graphics data's summary of it, and then
// its decoded pixels with their FNV-1a hash.
struct Tk2FlyingItemImageReceipt {
    uint32_t ok;
    Tk2FlyingItemSourceReceipt source;
    Tk2GdatImageSummary summary;
    // The decoded material only.
    int32_t width, height, format;
    uint32_t pixels, pixel_hash;
    uint32_t check;
};
int tk2_v1_g1_flying_item_summary_image_receipt(const Tk2GdatLoader *loader,
                                                const Tk2FlyingItemSourceReceipt *source,
                                                Tk2FlyingItemImageReceipt *out);
int tk2_v1_g1_flying_item_decoded_material_receipt(const Tk2GdatLoader *loader,
                                                   const Tk2FlyingItemSourceReceipt *source,
                                                   Tk2FlyingItemImageReceipt *out);
struct Tk2DirectMissileReceipt {
    uint32_t ok;
    uint16_t link, word1;
    uint8_t byte4, byte5;
    uint16_t word3;
    uint32_t check;
};
int tk2_v1_g1_direct_missile_receipt(const Tk2Dungeon *d, uint16_t link, Tk2DirectMissileReceipt *out);
