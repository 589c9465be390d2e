/*
 * Builds one fixed indoor scene and hands it to a viewport for the object passes. The constructor
 * fills the rect14 rows first, then the slots, and makes an image for each graphic number it works
 * out. The two creature lists are written from those same slots and images, so they agree with
 * what is drawn. install copies the slots into the viewport and registers fetch and palette with
 * this object as their user pointer, so the object must stay alive and in place while the viewport
 * may call them. render then runs the passes on the viewport.
 */
#include "support/tk2_busy_objects.h"

#include <cstring>

#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_view_objects.h"

namespace gktest {

namespace {

// Shared by placed_item and install: the cells and source rects are worked out for this facing and
// square, so the viewport has to be given the same ones.
constexpr int k_facing = 0, k_party_x = 5, k_party_y = 5;

// All four directions get the same image and scale. With mirror_odd set, only directions 1 and 3
// are mirrored, so a test can tell odd directions from even ones.
Tk2Rect14Entry row(int position, int offset, int image, int scale, int mirror_odd) {
    Tk2Rect14Entry e{};
    e.position = (uint8_t)position;
    e.offset = (int8_t)offset;
    for (int d = 0; d < 4; ++d) {
        e.image[d] = (uint8_t)image;
        e.scale[d] = (uint8_t)scale;
        e.mirror[d] = (uint8_t)(mirror_odd && (d & 1));
    }
    return e;
}

// The link is derived from the type: type 3 gives 0x43. The scene uses types 3, 5, 6 and 8 once
// each, so each creature has its own link, and the material lists below copy it from the slot.
Tk2CreatureSlot creature(int type, int map_x, int map_y, int x, int y, int facing, int mode) {
    Tk2CreatureSlot c{};
    c.type = (uint8_t)type;
    c.map_x = (int16_t)map_x;
    c.map_y = (int16_t)map_y;
    c.x = (int16_t)x;
    c.y = (int16_t)y;
    c.facing = (uint8_t)facing;
    c.draw_mode = (uint8_t)mode;
    c.link = (int16_t)(0x40 + type);
    c.scale_pct = 100;
    return c;
}

// A source-plan placed item of a visible square: its cell, pass and
// source rect worked out as the runtime does.
Tk2ItemSlot placed_item(int category, int index, int map_x, int map_y, int direction, int slot,
                        int x, int y) {
    Tk2ItemSlot s{};
    s.category = (uint8_t)category;
    s.item_index = (uint8_t)index;
    s.x = (int16_t)x;
    s.y = (int16_t)y;
    s.direction = (uint8_t)direction;
    s.depth = 1;
    // Slots 0 to 3 give 0x80 to 0x83, clear of the creature links 0x43 to 0x48.
    s.words[0] = (int16_t)(0x80 + slot);
    s.words[1] = (int16_t)map_x;
    s.words[2] = (int16_t)map_y;
    int cell = -1, pass = -1;
    tk2_v1_viewport_static_object_cell_for_map(map_x, map_y, k_facing, k_party_x, k_party_y,
                                               &cell, &pass);
    Tk2StaticObjectSourcePlan sp;
    tk2_v1_viewport_static_object_source_plan(
        cell, pass, category, direction, 0, slot, k_facing, 1,
        tk2_v1_viewport_static_object_visibility_bit(direction, k_facing), &sp);
    s.placement[3] = 1;
    s.cell = (uint8_t)cell;
    s.pass = (int8_t)pass;
    s.slot_number = (uint8_t)slot;
    s.source_value = 1;
    // Keeps the low 15 bits of the plan's rect number; the top bit is dropped.
    s.source_rect = (uint16_t)(sp.rect_number & 0x7FFF);
    return s;
}

// Here the image field is an index into the rect14 rows, not an image number: the constructor
// looks the number up in that row. Unlike placed_item, this sets no cell, pass or source rect.
Tk2ItemSlot rect14_item(int category, int index, int field, int direction, int x, int y) {
    Tk2ItemSlot s{};
    s.category = (uint8_t)category;
    s.item_index = (uint8_t)index;
    s.image_field = (uint8_t)field;
    s.direction = (uint8_t)direction;
    s.x = (int16_t)x;
    s.y = (int16_t)y;
    s.depth = 2;
    s.words[0] = -1;
    return s;
}

// Maps each of the 16 colours to itself. Its hash goes into the creature chips and is also what
// palette reports, so the two checks agree.
uint8_t identity_map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

// Makes a patterned test picture and files it under its graphic index. An index used twice keeps
// the later picture: projectiles 0 and 12 have the same class, image and sub-image, so seed 52
// replaces seed 40 at the same size.
void Tk2BusyObjects::image(Tk2GraphicIndex index, int w, int h, int seed) {
    Image im;
    im.w = w;
    im.h = h;
    im.pixels.resize((size_t)w * h);
    // A picture whose width is a larger multiple of its height is a strip of square frames: 128 by
    // 32 holds four and 48 by 16 holds three. Others, such as 48 by 40, are one frame.
    const int frame = w > h && w % h == 0 ? h : w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int fx = x % frame;
            // The result lies between 16 and 63, so it can't meet the key colour 10 used in the
            // corners. With seed 2 in a 128 by 32 strip, x 40 and y 6 give frame 1 and fx 8: 14 +
            // 5 + 2 + 2 = 23, so colour 39.
            uint8_t c = (uint8_t)(16 + (seed * 7 + x / frame * 5 + fx / 4 + y / 3) % 48);
            // Every frame's corners are in the colour key.
            if ((fx < 2 || fx >= frame - 2) && (y < 2 || y >= h - 2)) c = 10;
            im.pixels[(size_t)y * w + x] = c;
        }
    images[index] = im;
}

// The order matters: item and projectile images read rect14, and the version-5 list hashes
// creature images, so both must be in place before they are used.
Tk2BusyObjects::Tk2BusyObjects() {
    rect14 = {row(12, 0, 1, 48, 0),  row(7, 6, 2, 40, 1),  row(17, -4, 3, 32, 0),
              row(11, 0, 5, 56, 1),  row(13, 3, 6, 40, 0), row(21, 0, 7, 64, 1),
              row(6, -2, 8, 48, 0),  row(9, 0, 9, 36, 1)};

    // Creatures: a field image placed by its row, a body without field
    // flag (unplaced), a field-only creature and a body placed by its row.
    slots.creatures[0] = creature(3, 5, 4, 112, 70, 2, 2);
    slots.creatures[0].field_flag = slots.creatures[0].field_present = 1;
    slots.creatures[1] = creature(5, 4, 3, 60, 62, 1, 2);
    slots.creatures[1].frame = 1;
    slots.creatures[1].depth = 2;
    slots.creatures[2] = creature(6, 6, 3, 168, 60, 3, 1);
    slots.creatures[2].field_present = 1;
    slots.creatures[2].field_frame = 2;
    slots.creatures[2].frame = 1;
    slots.creatures[3] = creature(8, 5, 2, 118, 52, 0, 2);
    slots.creatures[3].field_flag = 1;
    slots.creatures[3].frame = 2;
    slots.creature_count = 4;
    image(tk2_v1_viewport_creature_field_graphic_index(3, 1), 40, 48, 1);
    image(tk2_v1_viewport_creature_graphic_index(5, 1), 128, 32, 2);
    image(tk2_v1_viewport_creature_field_graphic_index(6, 2), 32, 40, 3);
    image(tk2_v1_viewport_creature_field_graphic_index(8, 3), 48, 40, 4);

    const uint32_t identity = tk2_v1_plan_palette_map_hash(identity_map);
    v5.valid = 1;
    // Creatures 0 and 2 go into this list, and 1 and 3 into the chip list below, so each of the
    // four is listed exactly once.
    for (int c : {0, 2}) {
        const Tk2CreatureSlot &s = slots.creatures[c];
        // Repeats the image numbers used for types 3 and 6 above. With another number the map
        // lookup would add an empty picture, and the entry would carry a size of zero.
        const int sub = c == 0 ? 1 : 2;
        const Tk2GraphicIndex g = tk2_v1_viewport_creature_field_graphic_index(s.type, sub);
        const Image &im = images[g];
        Tk2CreatureV5Material &m = v5.e[v5.count++];
        m.link = (uint16_t)s.link;
        m.key_a = (uint32_t)s.map_x;
        m.key_b = (uint32_t)s.map_y;
        m.byte_a = s.type;
        // The low byte of the negated graphic index.
        m.byte_b = (uint8_t)(-g);
        m.size_a = (uint16_t)im.w;
        m.size_b = (uint16_t)im.h;
        // Holds a hash of the pixels in spite of the field's name. It is taken from the stored
        // picture, so a change to the pattern carries through.
        m.expected_size = tk2_v1_viewport_indexed_pixel_hash(im.pixels.data(), im.w, im.h, im.w);
    }
    *chips = Tk2CreatureChipList{};
    chips->complete = 1;
    for (int c : {1, 3}) {
        const Tk2CreatureSlot &s = slots.creatures[c];
        Tk2CreatureChip &e = chips->e[chips->count++];
        e.link = (uint16_t)s.link;
        e.x = s.map_x;
        e.y = s.map_y;
        e.facing = s.facing;
        e.type = s.type;
        // These sizes repeat those given to image for types 5 and 8, and must be changed together
        // with them.
        e.image.width = c == 1 ? 128 : 48;
        e.image.height = c == 1 ? 32 : 40;
        e.image.palette_check = identity;
    }

    // Floor items: four placed by the rect14 rows their image fields name,
    // four by source plans (one an open container).
    slots.items[0] = rect14_item(16, 1, 3, 0, 40, 110);
    slots.items[1] = rect14_item(17, 2, 4, 1, 80, 116);
    slots.items[2] = rect14_item(18, 3, 5, 2, 150, 112);
    slots.items[3] = rect14_item(21, 4, 6, 3, 190, 104);
    slots.items[4] = placed_item(19, 5, 5, 4, 0, 0, 100, 96);
    slots.items[5] = placed_item(20, 6, 5, 4, 1, 1, 126, 98);
    slots.items[5].image_override = 4;
    slots.items[6] = placed_item(16, 7, 4, 4, 2, 2, 30, 92);
    slots.items[7] = placed_item(17, 8, 6, 3, 3, 3, 200, 80);
    slots.item_count = 8;
    for (int i = 0; i < 4; ++i) {
        const Tk2ItemSlot &s = slots.items[i];
        // Goes from the image field to a row and from the row to the image number: item 0 has
        // field 3, and row 3 names image 5.
        image(tk2_v1_viewport_item_graphic_index(s.category, s.item_index,
                                                 rect14[s.image_field].image[0]),
              24 + 4 * i, 16 + 2 * i, 10 + i);
    }
    for (int i = 4; i < 8; ++i) {
        const Tk2ItemSlot &s = slots.items[i];
        // An override of zero means none. Items 4, 6 and 7 therefore fall back to image field 0,
        // while item 5 uses image 4.
        const int sub = s.image_override ? s.image_override : s.image_field;
        image(tk2_v1_viewport_item_graphic_index(s.category, s.item_index, sub), 20 + 2 * i,
              14 + i, 20 + i);
    }

    // Possessions of the creatures.
    for (int i = 0; i < 3; ++i) {
        Tk2ItemSlot &p = slots.possessions[i];
        p = Tk2ItemSlot{};
        p.category = (uint8_t)(18 + i % 2);
        p.item_index = (uint8_t)(10 + i);
        p.image_override = (uint8_t)i;
        p.direction = (uint8_t)i;
        p.depth = (int16_t)(1 + i % 2);
        p.x = (int16_t)(104 + 14 * i);
        p.y = (int16_t)(84 + 3 * i);
        image(tk2_v1_viewport_item_graphic_index(p.category, p.item_index, i), 16, 12, 30 + i);
    }
    slots.possession_count = 3;

    // Sixteen in flight: every third a cloud of three frames, the rest
    // missiles with eight frames chosen by direction; the first one placed
    // by its rect14 row.
    for (int i = 0; i < 16; ++i) {
        Tk2ProjectileSlot &p = slots.projectiles[i];
        p = Tk2ProjectileSlot{};
        const bool cloud = i % 3 == 0;
        p.graphics_class = (uint8_t)(cloud ? 3 : 2);
        p.image_index = (uint8_t)(i % 4);
        // Projectile 1 leaves its sub-image at zero, and its picture is made under the number in
        // rect14 row 0, which is 1. The others name theirs directly, from 9 to 11.
        p.sub_image = (uint8_t)(i == 1 ? 0 : 9 + i % 3);
        p.kind = cloud ? 1 : 0;
        p.direction = (uint8_t)(i % 4);
        p.direction2 = (uint8_t)((i + 1) % 4);
        p.animation = (uint8_t)(i % 2 ? 1 : 3);
        p.depth = (int16_t)(i % 4);
        p.x = (int16_t)(16 + 19 * i);
        // Scatters the heights over 30 to 119: projectile 3 gives 111 % 90 = 21, so y is 51.
        p.y = (int16_t)(30 + (i * 37) % 90);
        p.map_relative = (uint8_t)(i % 5 == 0);
        p.map = 0;
        p.map_x = 5;
        p.map_y = (int16_t)(4 - i % 2);
        p.sub_cell = (int8_t)(i % 4);
        const int sub = i == 1 ? rect14[0].image[0] : p.sub_image;
        image(tk2_v1_viewport_projectile_graphic_index(p.graphics_class, p.image_index, sub),
              cloud ? 48 : 128, 16, 40 + i);
    }
    slots.projectile_count = 16;
    slots.projectile_seed = 0x1234567;

    slots.carried.category = 20;
    slots.carried.item_index = 1;
    slots.carried.image_field = 2;
    slots.carried.x = 210;
    slots.carried.y = 150;
    slots.carried_present = 1;
    // Made under number 2, the image field's own value, not through a rect14 row as for items 0 to
    // 3.
    image(tk2_v1_viewport_item_graphic_index(20, 1, 2), 20, 20, 60);
}

// Can be called on a viewport that already holds objects, since the slot arrays and their counts
// are replaced.
void Tk2BusyObjects::install(Tk2Viewport *v) {
    tk2_v1_viewport_set_party(v, k_facing, k_party_x, k_party_y);
    tk2_v1_viewport_set_gdat_interface_rect14(v, rect14.data(), (int32_t)rect14.size(),
                                              (int32_t)rect14.size() * TK2_RECT14_ENTRY_SIZE);
    tk2_v1_viewport_set_asset_provider(v, fetch, this);
    tk2_v1_viewport_set_asset_palette_provider(v, palette, this);
    Tk2ViewObjects &o = v->objects;
    // Whole arrays are copied, unused zeroed slots included, so no earlier creature stays behind
    // the count. Items, possessions and projectiles are treated alike.
    std::memcpy(o.creatures, slots.creatures, sizeof o.creatures);
    o.creature_count = slots.creature_count;
    std::memcpy(o.items, slots.items, sizeof o.items);
    o.item_count = slots.item_count;
    std::memcpy(o.possessions, slots.possessions, sizeof o.possessions);
    o.possession_count = slots.possession_count;
    std::memcpy(o.projectiles, slots.projectiles, sizeof o.projectiles);
    o.projectile_count = slots.projectile_count;
    o.projectile_seed = slots.projectile_seed;
    o.carried = slots.carried;
    o.carried_present = slots.carried_present;
    tk2_v1_viewport_set_g1_creature_map_chip_materials(v, chips.get());
    tk2_v1_viewport_set_g1_creature_v5_materials(v, &v5);
}

// Lends a pointer into this object's own pixels, so the caller must not free it. Rows are packed
// without padding, which makes the stride equal to the width. For an unknown index it returns -1
// and leaves the outputs untouched.
int Tk2BusyObjects::fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                          int32_t *h, int32_t *stride) {
    auto &m = static_cast<Tk2BusyObjects *>(user)->images;
    auto it = m.find(index);
    if (it == m.end()) return -1;
    *pixels = it->second.pixels.data();
    *w = it->second.w, *h = it->second.h, *stride = it->second.w;
    return 0;
}

// Gives the same identity map for any graphic, even one that has no picture.
int Tk2BusyObjects::palette(void *, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
    std::memcpy(map, identity_map, 16);
    *check = tk2_v1_plan_palette_map_hash(identity_map);
    return 0;
}

// Uses only the viewport, so it draws whatever objects that holds; install must come first for
// this scene to appear.
void Tk2BusyObjects::render(Tk2Viewport *v) {
    tk2_v1_render_indoor_items_and_creatures(v);
    tk2_v1_render_creature_possession_items(v);
    tk2_v1_render_projectiles(v);
    tk2_v1_render_carried_item(v);
}

}  // namespace gktest
