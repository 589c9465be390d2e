// The graphics side of a map's material sets: weapon and container
// entries checked against what the viewport will actually fetch, and the
// image sub a static object is drawn with.
#pragma once
#include <cstdint>

struct Tk2CreatureChipList;
struct Tk2ItemChipList;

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
