// The graphics side of a map's material sets: weapon and container
// entries checked against what the viewport will actually fetch, and the
// image sub a static object is drawn with.
#pragma once
#include <cstdint>

struct Tk2ActuatorWallGfxRecord;
struct Tk2CreatureChipList;
struct Tk2G1Map5GdatMessages;
struct Tk2G1Map5TextList;
struct Tk2ItemChipList;
struct Tk2TextWallGfxList;
struct Tk2MaterialSelector;
struct Tk2StaticObject;

// Category 16 (weapons) or 20 (containers): every entry's (category, type,
// 249) image must have the entry's raw size, width and height both in the
// asset evidence and in the viewport fetch; each entry then keeps the
// FNV-1a of its fetched pixels. The first entry that fails clears the
// whole set: 0.
int tk2_v1_boot_complete_item_chip_materials(void *profile, int category, Tk2ItemChipList *list);

// Every creature entry's animation frame at time 0, looked up for its
// record (by its link in the profile's dungeon) with its type's AI row and
// no AI slot table: only a static creature, whose record holds its frame,
// can be found; the others are marked missing, as is a static one whose
// frame is not found and an entry without record or row. 1 for a complete
// set, which the completion never empties.
int tk2_v1_boot_complete_creature_chip_materials(void *profile, Tk2CreatureChipList *list);

// The image sub of a static object's descriptor: 0 for sub 0; containers
// (category 20) also take sub 4 as image 4. 0 for any other combination,
// a category outside 16-21 or a rect number of 0.
int tk2_v1_static_object_image_sub(int category, int descriptor_sub, int rect_number,
                                   int *out_sub);

// A map's material sets bound to the profile's graphics data: the dungeon
// side's list of the map's weapons (category 16), containers (category 20)
// or creatures, then the completion above. Each clears `out` first; 1 when
// the list was built and completed, 0 with the list empty otherwise (no
// profile, graphics data or dungeon, a map it does not hold, a list that
// could not be built or an entry that failed its completion).
int tk2_v1_boot_g1_weapon_map_chip_materials(void *profile, int map, Tk2ItemChipList *out);
int tk2_v1_boot_g1_container_map_chip_materials(void *profile, int map, Tk2ItemChipList *out);
int tk2_v1_boot_g1_creature_map_chip_materials(void *profile, int map, Tk2CreatureChipList *out);

// A static object's material selector with the view slot the graphics data
// give it: the inline image offset of (16, 254, sub 0) for a weapon, of
// (20, 254, sub 4 when the container is open, else 0) for a container, 0
// when the graphics data have none, taken as a signed 16-bit value. The
// dungeon side's selector's answer.
int tk2_v1_boot_g1_static_weapon_selector(void *profile, const Tk2StaticObject *object,
                                          Tk2MaterialSelector *out);
int tk2_v1_boot_g1_static_container_selector(void *profile, const Tk2StaticObject *object,
                                             Tk2MaterialSelector *out);

// The wall graphics of a map's wall texts and of a wall actuator (its
// value), bound to the profile's graphics data: the dungeon side's set with
// each wall graphic's words, image facts and colour map, then every entry
// must have its image and colour map and the raw entry of its wall graphic
// (9, ornament, sub 1) with non-zero checks, kept in the entry. The first
// entry that fails clears the whole set: 0.
int tk2_v1_boot_g1_text_wall_gfx_materials(void *profile, const Tk2G1Map5TextList *texts,
                                           Tk2TextWallGfxList *out);
int tk2_v1_boot_g1_actuator_wall_gfx_materials(void *profile, int value,
                                               Tk2ActuatorWallGfxRecord *out);

// What a drawn static object or flying item is drawn from: its picture's
// raw entry, its colour map and its place (an interface rect expanded over
// the profile's rect table).
struct Tk2G1MaterialDescriptor {
    int32_t valid;
    uint8_t category, index, sub;
    uint16_t last_word;  // the descriptor's last word (flying items)
};
struct Tk2G1MaterialReceipt {
    int32_t valid;
    Tk2G1MaterialDescriptor descriptor;
    int32_t image_sub;
    const uint8_t *raw;  // inside the graphics data
    uint64_t raw_size;
    uint32_t raw_data_check, raw_check;
    uint8_t colour_map[16];
    uint32_t palette_check;
    int32_t rect_number;
    uint32_t rect_table_check, rect_check;
    int32_t raw_width, raw_height;  // flying items
    uint32_t check;                 // flying items; 0 and 1 given as 1
};
// A static object (category 16-21) by the image sub of its descriptor
// (`tk2_v1_static_object_image_sub`): the raw entry of that image, the
// colour map of the descriptor's own sub and the rect. 1 with the receipt;
// 0 with it cleared when any of them is missing or empty.
int tk2_v1_boot_g1_static_object_material_receipt(void *profile, const Tk2G1MaterialDescriptor *descriptor,
                                                  int rect_number, Tk2G1MaterialReceipt *out);
// A flying item (category 13 or 14, sub 8, 9, 10 or 12) with the
// descriptor's own sub, its picture's size and a check over the last word,
// the size, the colour map's check and the rect's checks. Same results.
int tk2_v1_boot_g1_flying_item_material_receipt(void *profile, const Tk2G1MaterialDescriptor *descriptor,
                                                int rect_number, Tk2G1MaterialReceipt *out);

// The messages of a map's wall texts taken from the graphics data's texts
// (category 3, the text's low byte, sub 0) of the profile: the dungeon
// side's list over the profile's text reader. 1 when built; 0 with `out`
// cleared without graphics data or texts, or when a text is missing.
int tk2_v1_boot_g1_gdat_text_materials(void *profile, const Tk2G1Map5TextList *texts,
                                       Tk2G1Map5GdatMessages *out);
