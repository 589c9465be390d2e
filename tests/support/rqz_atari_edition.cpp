// Written from the file layouts alone (graphics index, dungeon file, disk
// images through the Debian tools), not from the program's readers.
#include "support/rqz_atari_edition.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "support/byte_builders.h"
#include "support/disk_image_builders.h"
#include "support/graphics_dat_builder.h"
#include "support/media009_graphics.h"
#include "support/rqz_atari_save_writer.h"
#include "support/rqz_synthetic_saves.h"
#include "support/rqzgraphics_file_builder.h"
#include "support/rqzgraphics_skin_builder.h"
#include "support/rqzwin_layout_items.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"

namespace gktest {

namespace {

constexpr int kObjectNames = 556, kFont = 557, kLayout558 = 558, kLayout559 = 559, kActionNames = 560;
constexpr int kLayout562 = 562, kFirstSound = 533, kLastSound = 555;

Bytes names_item(const std::vector<std::string> &names) {
    Bytes out;
    for (const std::string &name : names) {
        for (size_t i = 0; i < name.size(); ++i) {
            uint8_t c = (uint8_t)name[i];
            if (i + 1 == name.size()) c |= 0x80;
            out.push_back(c);
        }
    }
    return out;
}

// The action names as the runtime's action-name loader reads them: each
// ended by a NUL, filling the item exactly.
Bytes nul_names_item(const std::vector<std::string> &names) {
    Bytes out;
    for (const std::string &name : names) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    return out;
}

// A picture's pixels: a pattern by item, its number drawn in.
Bytes pattern_pixels(int item, int *width, int *height) {
    const int w = 32 + 16 * (item % 4), h = 8 + 4 * (item % 5);
    Bytes px = media009_pattern(w, h, item);
    draw_item_number(px, w, h, 0, 0, item, 15, 0);
    *width = w;
    *height = h;
    return px;
}

// A picture: big-endian size words, then the IMG3 commands.
Bytes picture_item(int item) {
    int w = 0, h = 0;
    const Bytes px = pattern_pixels(item, &w, &h);
    Bytes code = img3_encode(w, h, px);
    code[0] = (uint8_t)(w >> 8);
    code[1] = (uint8_t)w;
    code[2] = (uint8_t)(h >> 8);
    code[3] = (uint8_t)h;
    return code;
}

void fill_rect(Bytes &px, int w, int x0, int y0, int rw, int rh, uint8_t colour) {
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x) px[(size_t)y * (size_t)w + (size_t)x] = colour;
}

// The start-up pictures (title, door leaves, entrance, credits, and the
// first HUD frame's dungeon view and panel), in the legacy picture code the
// edition's start-up reads. Plain shapes, each with its number drawn in, so
// a frame shows at once which picture went where.
Bytes startup_item_pixels(int item, int *width, int *height) {
    int w = 320, h = 200;
    if (item == 2) w = 105, h = 161;
    if (item == 3) w = 128, h = 161;
    if (item == 17) w = 224, h = 136;
    if (item == 40) w = 144, h = 73;
    Bytes px((size_t)w * (size_t)h, 0);
    switch (item) {
    case 1:  // logo rows 0-79, subtitle 80-136, presents band 137-152
        fill_rect(px, w, 40, 8, 240, 64, 9);
        for (int x = 56; x < 264; x += 32) fill_rect(px, w, x, 20, 16, 40, 14);
        fill_rect(px, w, 60, 96, 200, 24, 12);
        fill_rect(px, w, 110, 140, 100, 10, 15);
        break;
    case 2:
    case 3:  // door leaves: planks with a dark seam every 16 columns
        fill_rect(px, w, 0, 0, w, h, item == 2 ? 4 : 5);
        for (int x = 15; x < w; x += 16) fill_rect(px, w, x, 0, 1, h, 1);
        fill_rect(px, w, 0, 76, w, 8, 8);
        break;
    case 4:  // entrance: stone courses, the menu's place on the right
        fill_rect(px, w, 0, 0, w, h, 2);
        for (int y = 7; y < h; y += 8) fill_rect(px, w, 0, y, w, 1, 3);
        fill_rect(px, w, 240, 20, 72, 150, 7);
        break;
    case 5:  // credits: lines of "text" on black
        for (int y = 24; y < 184; y += 16) fill_rect(px, w, 80 + (y % 48), y, 160 - (y % 48), 6, 15);
        break;
    case 17:  // the dungeon view: floor, ceiling and a far wall
        fill_rect(px, w, 0, 0, w, 40, 1);
        fill_rect(px, w, 0, 96, w, 40, 3);
        fill_rect(px, w, 64, 40, 96, 56, 10);
        break;
    case 40:  // the panel, its frame in colour 6 (drawn transparent)
        fill_rect(px, w, 0, 0, w, h, 6);
        fill_rect(px, w, 4, 4, w - 8, h - 8, 11);
        break;
    default: break;
    }
    draw_item_number(px, w, h, 2, 2, item, 15, 0);
    *width = w;
    *height = h;
    return px;
}

// Runs only: 0-7 for up to 8 pixels, 8 for up to 256, 12 for up to 65,536.
Bytes legacy_picture_item(int w, int h, const Bytes &px) {
    Bytes out{(uint8_t)(w >> 8), (uint8_t)w, (uint8_t)(h >> 8), (uint8_t)h};
    size_t i = 0;
    while (i < px.size()) {
        const uint8_t c = px[i] & 15;
        size_t run = 1;
        while (i + run < px.size() && px[i + run] == px[i] && run < 65536) ++run;
        if (run <= 8) {
            out.push_back((uint8_t)((run - 1) << 4 | c));
        } else if (run <= 256) {
            out.push_back((uint8_t)(0x80 | c));
            out.push_back((uint8_t)(run - 1));
        } else {
            out.push_back((uint8_t)(0xC0 | c));
            out.push_back((uint8_t)((run - 1) >> 8));
            out.push_back((uint8_t)(run - 1));
        }
        i += run;
    }
    return out;
}

bool is_startup_item(int item) { return (item >= 1 && item <= 5) || item == 17 || item == 40; }

// The picture a flying dagger is drawn with: the running game's picture
// reader knows only the legacy run code.
constexpr int kDaggerPicture = 455;
constexpr int kInscriptionFont = 120;

// The wall inscriptions' font (item 120): 36 glyphs of 8 x 8 side by side
// (A-Z, the space, the full stop, then eight signs), each letter the
// synthetic font's in colour 15 on the transparent colour 10.
Bytes inscription_font_pixels(int *width, int *height) {
    const int w = 36 * 8, h = 8;
    const Bytes font = synthetic_font_bitmap();
    Bytes px((size_t)w * (size_t)h, 10);
    for (int g = 0; g < 36; ++g) {
        const int code = g < 26 ? 'A' + g : g == 26 ? ' ' : g == 27 ? '.' : '0' + (g - 28);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5; ++c)
                if (font[(size_t)(128 * r + code)] & (0x10 >> c)) px[(size_t)((r + 1) * w + 8 * g + c + 1)] = 15;
    }
    *width = w;
    *height = h;
    return px;
}

// What the running game's view and HUD draw on every map (floor set 1,
// wall set 2): its floor and ceiling, the wall pictures of its set (the
// view's 86-107 moved by 40 a wall set) and the five HUD pictures, at the
// sizes the game view admits them. Plain shapes with the item's number in
// them, never colour 10 (the walls' transparent colour).
bool live_frame_item_pixels(int item, Bytes *px, int *width, int *height) {
    int w = 0, h = 0;
    if (item == 80) w = 224, h = 97;         // floor
    else if (item == 81) w = 224, h = 39;    // ceiling
    else if (item == 175 || item == 176) w = 60, h = 111;
    else if (item >= 166 && item <= 187) w = 224, h = 136;
    else if (item == 28) w = 76, h = 14;
    else if (item == 10 || item == 13) w = 87, h = 45;
    else if (item == 9) w = 87, h = 25;
    else if (item == 11) w = 14, h = 26;
    else return false;
    px->assign((size_t)w * (size_t)h, 0);
    if (item == 80) {
        fill_rect(*px, w, 0, 0, w, h, 3);
        for (int y = 8; y < h; y += 16) fill_rect(*px, w, 0, y, w, 1, 5);
    } else if (item == 81) {
        fill_rect(*px, w, 0, 0, w, h, 1);
        for (int x = 16; x < w; x += 32) fill_rect(*px, w, x, 0, 2, h, 8);
    } else if (item >= 166) {
        const uint8_t stone = (uint8_t)(item % 2 ? 7 : 12);
        fill_rect(*px, w, 0, 0, w, h, stone);
        for (int y = 6; y < h; y += 12) fill_rect(*px, w, 0, y, w, 1, 8);
    } else {
        fill_rect(*px, w, 0, 0, w, h, 13);
        fill_rect(*px, w, 1, 1, w - 2, h - 2, item == 13 ? 4 : 6);
    }
    if (w >= 16 && h >= 12) draw_item_number(*px, w, h, 2, 2, item, 15, 0);
    *width = w;
    *height = h;
    return true;
}

// The icon sheets 42-48, and the pictures
// the Atari ST runtime view draws the dungeon's floor set 1 and wall set 2
// with: the pits 49-62, floor 77 (224 x 70), ceiling 78 (224 x 29), the
// wall set's door frames and walls 103-115 (the door panels of door sets 0
// and 1 among them), its stairs 126-143 and the door button 315, all 224 x
// 136 so that every frame of the layout finds its part in them (each frame
// takes its own columns and rows).
bool atari_view_item_pixels(int item, Bytes *px, int *width, int *height) {
    int w = 224, h = 136;
    if (item >= 42 && item <= 48) {
        // The icon sheets the Atari ST HUD draws inventory slots from: 32
        // icons of 16 x 16 a sheet, each a square of its own colour with a
        // darker rim.
        w = 256, h = 32;
        px->assign((size_t)w * (size_t)h, 0);
        for (int n = 0; n < 32; ++n) {
            const int x = 16 * (n % 16), y = 16 * (n / 16);
            fill_rect(*px, w, x, y, 16, 16, (uint8_t)(1 + (item + n) % 14));
            fill_rect(*px, w, x + 3, y + 3, 10, 10, (uint8_t)(1 + (item * 3 + n) % 14));
        }
        *width = w;
        *height = h;
        return true;
    }
    if (item == 77) h = 70;
    else if (item == 78) h = 29;
    else if ((item < 49 || item > 62) && (item < 103 || item > 115) && (item < 126 || item > 143) &&
             (item < 259 || item > 292) && item != 315)
        return false;
    px->assign((size_t)w * (size_t)h, 0);
    if (item <= 62) {
        // The pits, floor and ceiling, closed and open: a dark hole in
        // stripes, so that a pit in sight draws like any other square.
        fill_rect(*px, w, 0, 0, w, h, 2);
        for (int y = 2; y < h; y += 4) fill_rect(*px, w, 0, y, w, 1, 4);
    } else if (item == 77) {
        fill_rect(*px, w, 0, 0, w, h, 3);
        for (int y = 6; y < h; y += 12) fill_rect(*px, w, 0, y, w, 1, 5);
    } else if (item == 78) {
        fill_rect(*px, w, 0, 0, w, h, 1);
        for (int x = 16; x < w; x += 32) fill_rect(*px, w, x, 0, 2, h, 8);
    } else if (item >= 126 && item <= 143) {
        // Stairs: a light tread over a dark riser every 17 rows.
        for (int y = 0; y < h; y += 17) {
            fill_rect(*px, w, 0, y, w, 12, 11);
            fill_rect(*px, w, 0, y + 12, w, 5, 14);
        }
    } else {
        // Stone in a shade of its own a picture, mortar every 12 rows.
        fill_rect(*px, w, 0, 0, w, h, (uint8_t)(item % 2 ? 7 : 12));
        for (int y = 6; y < h; y += 12) fill_rect(*px, w, 0, y, w, 1, 8);
        for (int x = 8 + 4 * (item % 13); x < w; x += 40) fill_rect(*px, w, x, 0, 1, h, 9);
    }
    draw_item_number(*px, w, h, 2, 2, item, 15, 0);
    *width = w;
    *height = h;
    return true;
}

// The pictures the champions' top row and the inventory's body slots are
// drawn from, at the sizes an Atari ST edition stores them, in the legacy
// picture code as every picture the running game reads: the dead
// champion's box 8 (67 x 29), the damage splashes 15 (45 x 7) and 16 (32 x
// 29) round the transparent colour 10, the poisoned label 32 (96 x 15), the
// slot boxes 33, 34 and 35 (normal, wounded, acting hand) and the shield
// borders 37-39 (67 x 29, their inside colour 10). The slot boxes are
// stored 32 x 18 as on that edition: the left 18 x 18 is the box (a frame
// in colour 15, 4 or 11 round colour 12, the colour the HUD leaves out),
// the 14 columns beside it colour 9, which no box drawn shows.
bool champion_row_item_pixels(int item, Bytes *px, int *width, int *height) {
    int w = 0, h = 0;
    if (item == 8 || (item >= 37 && item <= 39)) w = 67, h = 29;
    else if (item == 15) w = 45, h = 7;
    else if (item == 16) w = 32, h = 29;
    else if (item == 32) w = 96, h = 15;
    else if (item >= 33 && item <= 35) w = 32, h = 18;
    else return false;
    px->assign((size_t)w * (size_t)h, 0);
    if (item == 8) {
        fill_rect(*px, w, 0, 0, w, h, 8);
        fill_rect(*px, w, 2, 2, w - 4, h - 4, 1);
    } else if (item == 15 || item == 16) {
        fill_rect(*px, w, 0, 0, w, h, 10);
        fill_rect(*px, w, 2, 1, w - 4, h - 2, 4);
    } else if (item == 32) {
        fill_rect(*px, w, 0, 0, w, h, 2);
        fill_rect(*px, w, 1, 1, w - 2, h - 2, 13);
    } else if (item <= 35) {
        fill_rect(*px, w, 0, 0, 18, 18, item == 33 ? 15 : item == 34 ? 4 : 11);
        fill_rect(*px, w, 1, 1, 16, 16, 12);
        fill_rect(*px, w, 18, 0, 14, 18, 9);
    } else {
        fill_rect(*px, w, 0, 0, w, h, item == 37 ? 14 : item == 38 ? 6 : 11);
        fill_rect(*px, w, 2, 2, w - 4, h - 4, 10);
    }
    if (item == 8 || item == 16 || item == 32) draw_item_number(*px, w, h, 3, 3, item, 15, 0);
    *width = w;
    *height = h;
    return true;
}

// The food and water panel of the inventory, in rectangles E-H of item
// 562: its background 20 (160 x 48: a frame in colour 13 round colour
// 0), the food label 30 and the water label 31 (56 x 8, a stripe of
// "letters" on colour 5 or 14); the poisoned label is 32, above.
bool food_water_item_pixels(int item, Bytes *px, int *width, int *height) {
    int w = 0, h = 0;
    if (item == 20) w = 160, h = 48;
    else if (item == 30 || item == 31) w = 56, h = 8;
    else return false;
    px->assign((size_t)w * (size_t)h, 0);
    if (item == 20) {
        fill_rect(*px, w, 0, 0, w, h, 13);
        fill_rect(*px, w, 1, 1, w - 2, h - 2, 0);
    } else {
        fill_rect(*px, w, 0, 0, w, h, item == 30 ? 5 : 14);
        for (int x = 2; x + 4 < w; x += 6) fill_rect(*px, w, x, 2, 4, 4, 0);
    }
    *width = w;
    *height = h;
    return true;
}

// The open chest the inventory shows over its lower part (item 25, 144 x
// 73): a lid above a box with eight dark places, round them colour 8, the
// colour the HUD leaves out.
bool open_chest_item_pixels(int item, Bytes *px, int *width, int *height) {
    if (item != 25) return false;
    const int w = 144, h = 73;
    px->assign((size_t)w * (size_t)h, 8);
    fill_rect(*px, w, 16, 2, 112, 14, 6);
    fill_rect(*px, w, 8, 18, 128, 53, 6);
    fill_rect(*px, w, 10, 20, 124, 49, 14);
    for (int k = 0; k < 8; ++k) fill_rect(*px, w, 14 + 30 * (k % 4), 24 + 22 * (k / 4), 24, 18, 1);
    draw_item_number(*px, w, h, 20, 4, item, 15, 0);
    *width = w;
    *height = h;
    return true;
}

// The chest as the view draws it on the floor: object picture 361 (the
// first object picture 360 plus the chest's aspect 1), 16 x 12 as item
// 558's standard aspects size it, a brown box with a lighter lid.
bool floor_chest_item_pixels(int item, Bytes *px, int *width, int *height) {
    if (item != 361) return false;
    const int w = 16, h = 12;
    px->assign((size_t)w * (size_t)h, 6);
    fill_rect(*px, w, 0, 0, w, 4, 14);
    fill_rect(*px, w, 7, 4, 2, 3, 15);
    *width = w;
    *height = h;
    return true;
}

// What the view draws things with, at the sizes item 558 gives them, each
// round the transparent colour its drawer skips: the objects 360-439
// (16 x 12 blobs, each aspect its own colours; the chest keeps its own
// picture), the creatures from 446 (front, side, back and attack poses of
// each type round its transparent colour, a nose on the side pose and
// arms on the attack one so that a mirrored pose shows), the projectiles
// 316-347 (a dart pointing right, each aspect its colour), the explosions
// 348-350 (a burst) and the whole-view explosion patterns 351-359 (32 x
// 48, 96 units of 16 x 1).
void fill_ellipse(Bytes &px, int w, int x0, int y0, int rw, int rh, uint8_t colour) {
    const double cx = x0 + (rw - 1) / 2.0, cy = y0 + (rh - 1) / 2.0, ax = rw / 2.0, ay = rh / 2.0;
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x) {
            const double dx = (x - cx) / ax, dy = (y - cy) / ay;
            if (dx * dx + dy * dy <= 1.0) px[(size_t)y * (size_t)w + (size_t)x] = colour;
        }
}

bool thing_item_pixels(int item, Bytes *px, int *width, int *height) {
    static const Media009Item558 m = rqz_atari_thing_placements();
    int w = 0, h = 0;
    if (item >= 360 && item <= 439) {
        w = 2 * m.object_aspects[0][2], h = m.object_aspects[0][3];
        const int k = item - 360;
        // Never colour 10 (transparent) nor one the palette rows move onto it.
        const uint8_t body = (uint8_t)(1 + k % 9), rim = (uint8_t)(11 + k % 5);
        px->assign((size_t)w * (size_t)h, 10);
        fill_ellipse(*px, w, 0, 2, w, h - 2, rim);
        fill_ellipse(*px, w, 2, 4, w - 4, h - 6, body);
        fill_rect(*px, w, w / 2, 4, w / 2 - 3, 2, 15);
    } else if (item >= 446 && item <= 532) {
        int type = -1, pose = 0;
        for (int t = 0; t < 27 && type < 0; ++t) {
            const RqzAtariCreatureArt &a = rqz_atari_creature_art(t);
            const int poses = 1 + a.side + a.back + a.attack;
            if (item >= 446 + a.first && item < 446 + a.first + poses) type = t, pose = item - 446 - a.first;
        }
        if (type < 0) return false;
        const RqzAtariCreatureArt &art = rqz_atari_creature_art(type);
        const uint8_t *a = m.creature_aspects[type];
        const bool side = art.side && pose == 1, attack = art.attack && pose == art.side + art.back + 1;
        const bool back = art.back && pose == 1 + art.side;
        w = 2 * (attack ? a[8] : side ? a[6] : a[4]);
        h = attack ? a[9] : side ? a[7] : a[5];
        // Body colours no depth's colour map turns into a transparent one.
        const uint8_t clear = a[10] & 15, body = (uint8_t)(type % 2 ? 7 : 2), light = clear == 13 ? 3 : 13, dark = 1;
        px->assign((size_t)w * (size_t)h, clear);
        const int body_w = w / 2 + (attack ? 0 : 2), head = w / 3;
        fill_ellipse(*px, w, (w - body_w) / 2, h / 4, body_w, h / 2 + h / 8, body);
        fill_rect(*px, w, w / 2 - body_w / 3, 3 * h / 4, body_w / 5, h - 3 * h / 4, body);
        fill_rect(*px, w, w / 2 + body_w / 3 - body_w / 5, 3 * h / 4, body_w / 5, h - 3 * h / 4, body);
        fill_ellipse(*px, w, (w - head) / 2, 0, head, h / 3, light);
        if (!back && !side) {
            fill_rect(*px, w, w / 2 - head / 4 - 1, h / 8, 2, 2, dark);
            fill_rect(*px, w, w / 2 + head / 4, h / 8, 2, 2, dark);
        }
        if (side) fill_rect(*px, w, w / 2 + head / 2 - 2, h / 8, w / 8, 3, light);
        if (back) fill_rect(*px, w, w / 2 - 1, h / 4, 2, h / 2, dark);
        if (attack) {
            fill_rect(*px, w, 0, h / 3, w / 4 + 2, 3, light);
            fill_rect(*px, w, w - w / 4 - 2, h / 3 + 4, w / 4 + 2, 3, light);
        }
    } else if (item >= 316 && item <= 347) {
        const int offset = item - 316;
        const uint8_t *a = nullptr;
        for (int k = 0; k < 14 && !a; ++k) {
            const uint8_t *c = m.projectile_aspects[k];
            const int poses = (c[5] & 3) == 3 ? 1 : (c[5] & 3) == 2 ? 2 : 3;
            if (offset >= c[0] && offset < c[0] + poses) a = c;
        }
        if (!a) return false;
        w = 2 * a[2], h = a[3];
        const uint8_t colour = (uint8_t)(1 + offset % 9), tip = 15;
        px->assign((size_t)w * (size_t)h, 10);
        if (a[4] & 1) {
            fill_ellipse(*px, w, 0, 0, w, h, colour);
            fill_ellipse(*px, w, w / 4, h / 4, w / 2, h / 2, tip);
        } else {
            fill_rect(*px, w, 0, h / 2 - 1, w - 3, 2, colour);
            fill_rect(*px, w, w - 3, h / 2 - 2, 3, 4, tip);
        }
    } else if (item >= 348 && item <= 350) {
        static const int kSizes[3][2] = {{160, 111}, {128, 97}, {160, 91}};
        w = kSizes[item - 348][0], h = kSizes[item - 348][1];
        px->assign((size_t)w * (size_t)h, 10);
        fill_ellipse(*px, w, 0, 0, w, h, (uint8_t)(item == 350 ? 13 : 4));
        fill_ellipse(*px, w, w / 4, h / 4, w / 2, h / 2, 11);
        fill_ellipse(*px, w, 3 * w / 8, 3 * h / 8, w / 4, h / 4, 15);
    } else if (item >= 351 && item <= 359) {
        w = 32, h = 48;
        px->assign((size_t)w * (size_t)h, 10);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y + item) % 3) (*px)[(size_t)y * (size_t)w + (size_t)x] = (uint8_t)((x * y + item) % 3 ? 4 : 11);
    } else {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// The hall's mirror pictures, as runs: the champion portraits a mirror
// shows and a recruit keeps (graphics item 26: 32 x 29 cells, eight a row,
// three rows, each its own colour with its number in it) and the mirror's
// frame (item 346, 32 x 28, its glass in the transparent colour 10).
bool hall_mirror_item_pixels(int item, Bytes *px, int *width, int *height) {
    if (item == 26) {
        const int w = 256, h = 87;
        px->assign((size_t)w * (size_t)h, 0);
        for (int n = 0; n < 24; ++n) {
            const int x = 32 * (n % 8), y = 29 * (n / 8);
            fill_rect(*px, w, x + 1, y + 1, 30, 27, (uint8_t)(1 + n % 9));
            draw_item_number(*px, w, h, x + 4, y + 8, n, 15, 0);
        }
        *width = w;
        *height = h;
        return true;
    }
    if (item == 346) {
        const int w = 32, h = 28;
        px->assign((size_t)w * (size_t)h, 14);
        fill_rect(*px, w, 3, 3, w - 6, h - 6, 10);
        *width = w;
        *height = h;
        return true;
    }
    return false;
}

// A square wave, one 4-bit level per sample (no runs), its pitch by item.
Bytes sound_item(int item) {
    const int count = 200 + 20 * (item - kFirstSound);
    const int half = 2 + (item - kFirstSound) % 7;
    Bytes out;
    append_be16(out, (uint16_t)count);
    for (int i = 0; i < count; i += 2) {
        auto level = [&](int s) { return (uint8_t)(((s / half) & 1) ? 13 : 3); };
        out.push_back((uint8_t)(level(i) << 4 | (i + 1 < count ? level(i + 1) : 3)));
    }
    return out;
}

}  // namespace

std::vector<std::string> rqz_atari_object_names() {
    std::vector<std::string> names;
    char text[32];
    for (int i = 0; i < 199; ++i) {
        std::snprintf(text, sizeof text, "THING %03d", i);
        names.emplace_back(text);
    }
    return names;
}

std::vector<std::string> rqz_atari_action_names() {
    std::vector<std::string> names;
    char text[32];
    for (int i = 0; i < 44; ++i) {
        std::snprintf(text, sizeof text, "DEED %02d", i);
        names.emplace_back(text);
    }
    return names;
}

std::vector<RqzAtariItem> rqz_atari_graphics_items() {
    std::vector<RqzAtariItem> items((size_t)kRqzAtariGraphicsItems);
    for (int i = 0; i < kRqzAtariGraphicsItems; ++i) {
        RqzAtariItem &it = items[(size_t)i];
        Bytes live;
        int live_w = 0, live_h = 0;
        if (i >= kFirstSound && i <= kLastSound) {
            it.bytes = sound_item(i);
        } else if (i == kObjectNames) {
            it = {names_item(rqz_atari_object_names()), true};
        } else if (i == kActionNames) {
            it = {nul_names_item(rqz_atari_action_names()), true};
        } else if (i == kFont) {
            it.bytes = synthetic_font_bitmap();
        } else if (i == kLayout558) {
            it.bytes = rqzwin_viewport_item();
        } else if (i == kLayout559) {
            it.bytes = rqzwin_object_item();
        } else if (i == kLayout562) {
            it.bytes = rqz_atari_hud_item().bytes();
        } else if (live_frame_item_pixels(i, &live, &live_w, &live_h) ||
                   hall_mirror_item_pixels(i, &live, &live_w, &live_h) ||
                   open_chest_item_pixels(i, &live, &live_w, &live_h) ||
                   champion_row_item_pixels(i, &live, &live_w, &live_h) ||
                   food_water_item_pixels(i, &live, &live_w, &live_h) ||
                   floor_chest_item_pixels(i, &live, &live_w, &live_h)) {
            it = {legacy_picture_item(live_w, live_h, live), false};
        } else if (thing_item_pixels(i, &live, &live_w, &live_h)) {
            // Odd ones packed, as the file's other pictures, where packing
            // shrinks them.
            it = {legacy_picture_item(live_w, live_h, live), false};
            it.packed = (i & 1) != 0 && atari_st_lzw_encode(it.bytes).size() < it.bytes.size();
        } else if (atari_view_item_pixels(i, &live, &live_w, &live_h)) {
            it = {legacy_picture_item(live_w, live_h, live), (i & 1) != 0};
        } else if (i == kInscriptionFont) {
            int w = 0, h = 0;
            const Bytes px = inscription_font_pixels(&w, &h);
            it = {legacy_picture_item(w, h, px), false};
        } else if (i == kDaggerPicture) {
            int w = 0, h = 0;
            const Bytes px = pattern_pixels(i, &w, &h);
            it = {legacy_picture_item(w, h, px), false};
        } else if (is_startup_item(i)) {
            int w = 0, h = 0;
            const Bytes px = startup_item_pixels(i, &w, &h);
            it = {legacy_picture_item(w, h, px), (i & 1) != 0};
        } else {
            it = {picture_item(i), (i & 1) != 0};
        }
    }
    return items;
}

Bytes rqz_atari_graphics_file(const std::vector<RqzAtariItem> &items) {
    if (items.empty() || items.size() > 700) throw std::invalid_argument("1 to 700 items");
    Bytes out;
    std::vector<Bytes> stored;
    append_be16(out, (uint16_t)items.size());
    for (const RqzAtariItem &it : items) {
        if (it.bytes.size() > 65535) throw std::length_error("an item holds at most 65,535 bytes");
        Bytes s = it.packed ? atari_st_lzw_encode(it.bytes) : it.bytes;
        // A packed item as long as its bytes would read as a raw one.
        if (it.packed && s.size() >= it.bytes.size()) throw std::invalid_argument("packing does not shrink the item");
        stored.push_back(std::move(s));
    }
    for (const Bytes &s : stored) append_be16(out, (uint16_t)s.size());
    for (const RqzAtariItem &it : items) append_be16(out, (uint16_t)it.bytes.size());
    for (const Bytes &s : stored) out.insert(out.end(), s.begin(), s.end());
    return out;
}

// Built once a process: each start of a game over the edition and each
// catalogue text ask for it, and packing its items is not cheap.
Bytes rqz_atari_graphics_dat() {
    static const Bytes file = rqz_atari_graphics_file(rqz_atari_graphics_items());
    return file;
}

RqzwinHudItem rqz_atari_hud_item() {
    RqzwinHudItem m = RqzwinHudItem::standard();
    for (auto &slice : m.hud_slices) slice.y2 = 13;
    m.hud_5.y1 = 175;
    // The food and water panel round its bars (rows 69 and 92 from x 113),
    // the inventory's rows of slots above and below it, clear of the mouth
    // at (56, 46) and of the open chest's boxes.
    m.e = {60, 215, 66, 110};
    m.f = {64, 111, 69, 75};
    m.g = {64, 111, 92, 98};
    m.h = {113, 208, 102, 109};
    const int16_t rows[3] = {1, 17, 79};
    for (int n = 0; n < 30; ++n) {
        m.slots[n + 8][0] = (int16_t)(26 + 18 * (n % 10));
        m.slots[n + 8][1] = rows[n / 10];
    }
    return m;
}

bool rqz_live_frame_item_pixels(int item, Bytes *pixels, int *width, int *height) {
    return live_frame_item_pixels(item, pixels, width, height);
}

bool rqz_object_native_item_pixels(int item, Bytes *pixels, int *width, int *height) {
    if (item < 498 || item > 583) return false;
    const int pw = 16, ph = 10;
    const uint8_t body = (uint8_t)(1 + item % 9), rim = (uint8_t)(11 + item % 5);
    Bytes px((size_t)pw * ph, 10);
    for (int y = 1; y < ph; ++y)
        for (int x = 1; x < pw - 1; ++x)
            px[(size_t)y * pw + x] = (y == 1 || y == ph - 1 || x == 1 || x == pw - 2) ? rim : body;
    *pixels = std::move(px);
    *width = pw;
    *height = ph;
    return true;
}

Bytes rqz_object_native_legacy_item(int item) {
    Bytes px;
    int w = 0, h = 0;
    return rqz_object_native_item_pixels(item, &px, &w, &h) ? legacy_picture_item(w, h, px) : Bytes{};
}

bool rqz_champion_row_item_pixels(int item, Bytes *pixels, int *width, int *height) {
    return champion_row_item_pixels(item, pixels, width, height);
}

Bytes rqz_door_legacy_item(int item) {
    int w = 0, h = 0;
    Bytes px;
    if (item == 453) {
        w = 16, h = 9;
        px.assign((size_t)w * (size_t)h, 15);
        fill_rect(px, w, 1, 1, w - 2, h - 2, 4);
        return legacy_picture_item(w, h, px);
    }
    if (item < 246 || item > 257) return {};
    const int type = (item - 246) / 3, depth = (item - 246) % 3;
    const int sizes[3][2] = {{44, 38}, {64, 59}, {96, 86}};
    w = sizes[depth][0], h = sizes[depth][1];
    // The planks' colour by the door type; colour 10 is the transparent one.
    const uint8_t plank = (uint8_t)(type == 0 ? 6 : type == 1 ? 3 : type == 2 ? 9 : 13);
    px.assign((size_t)w * (size_t)h, 14);
    fill_rect(px, w, 1, 1, w - 2, h - 2, plank);
    for (int x = 1 + w / 6; x < w - 1; x += w / 6) fill_rect(px, w, x, 1, 1, h - 2, 14);
    return legacy_picture_item(w, h, px);
}

Bytes rqz_champion_row_legacy_item(int item) {
    Bytes px;
    int w = 0, h = 0;
    return champion_row_item_pixels(item, &px, &w, &h) ? legacy_picture_item(w, h, px) : Bytes{};
}

bool rqz_startup_item_pixels(int item, Bytes *pixels, int *width, int *height) {
    if (!is_startup_item(item)) return false;
    *pixels = startup_item_pixels(item, width, height);
    return true;
}

Bytes rqz_live_frame_legacy_item(int item) {
    Bytes px;
    int w = 0, h = 0;
    if (live_frame_item_pixels(item, &px, &w, &h) || hall_mirror_item_pixels(item, &px, &w, &h))
        return legacy_picture_item(w, h, px);
    if (item == 17 || item == 40) {
        px = startup_item_pixels(item, &w, &h);
        return legacy_picture_item(w, h, px);
    }
    return {};
}

Bytes rqz_startup_legacy_item(int item) {
    if (item < 1 || item > 5) return {};
    int w = 0, h = 0;
    const Bytes px = startup_item_pixels(item, &w, &h);
    return legacy_picture_item(w, h, px);
}

Bytes rqz_thing_legacy_item(int item) {
    Bytes px;
    int w = 0, h = 0;
    return thing_item_pixels(item, &px, &w, &h) ? legacy_picture_item(w, h, px) : Bytes{};
}

RqzSyntheticDungeon rqz_synthetic_dungeon(bool extended_pool) {
    RqzSyntheticDungeon d;
    DungeonBuilder &b = d.builder;
    constexpr int kCorridor = 1, kPit = 2, kStairs = 3, kDoor = 4, kTeleporter = 5, kFakeWall = 6;
    b.header_word0 = 0x2A17;  // the ornament random seed
    const int m0 = b.add_map(12, 10, 0);
    const int m1 = b.add_map(8, 8, 1, 7, 5);
    const int m2 = b.add_map(6, 6, 2, 8, 6);
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 8; ++y) b.set_square(m0, x, y, kCorridor);
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 6; ++y) b.set_square(m1, x, y, kCorridor);
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y) b.set_square(m2, x, y, kCorridor);
    // A wall line across the hall with its doors.
    for (int y = 1; y <= 8; ++y) b.set_square(m0, 6, y, 0);
    b.set_party(RqzSyntheticDungeon::kStartX, RqzSyntheticDungeon::kStartY, RqzSyntheticDungeon::kStartFacing);
    // Creature types each map knows, and the sets and level graphics.
    // Every map draws with the hall's floor set 1 and wall set 2, the one
    // set this edition has pictures for at the sizes each view admits: the
    // Atari ST view's floor and ceiling of set s are 75 + 2s and 76 + 2s,
    // and those of set 2 (79 and 80) cannot be had, 80 being the floor the
    // generic frame draws for set 1.
    b.set_trailing_bytes(m0, {10, 14, 2});
    b.set_trailing_bytes(m1, {10});
    b.set_map_words(m0, 0, 0, 0, 0x3000, 0x1021);
    b.set_map_words(m1, 0, 0, 0, 0x5000, 0x2021);
    b.set_map_words(m2, 0, 0, 0, 0x7000, 0x0021);
    // The hall's wall ornaments, one for each ordinal its north wall's
    // sensors name (1 to 4, below): the ordinal one past the list is the
    // inscription and any larger one names nothing, so a view that meets it
    // fails. None is an alcove (1 to 3); the Atari ST graphics above hold
    // their pictures (259 + 2n and 260 + 2n).
    b.set_ornament_lists(m0, {4, 5, 6, 7}, {}, {});

    // Stairs both ways: down from the hall onto (3, 3) of map 1 (origin 7,
    // 5 puts it under the hall's (10, 8)), up from map 1 and on down to
    // map 2, whose (2, 2) lies under map 1's (3, 3).
    b.set_square(m0, RqzSyntheticDungeon::kStairsDownX, RqzSyntheticDungeon::kStairsDownY, kStairs, 0);
    b.set_square(m1, 3, 3, kStairs, 4 | 8);  // up, north-south
    b.set_square(m1, 4, 4, kStairs, 0);      // down
    b.set_square(m2, 2, 2, kStairs, 4);

    // Pits: open, closed, imaginary (open), each over a corridor below.
    b.set_square(m0, 8, 6, kPit, 8);
    b.set_square(m0, 8, 7, kPit, 0);
    b.set_square(m0, 9, 6, kPit, 8 | 1);
    b.set_square(m0, 7, 7, kFakeWall, 0);

    // Doors: both types, with and without a button, closed and open.
    b.set_square(m0, 6, 2, kDoor, 4);
    b.place(b.add_door({.door_type = 0, .ornament = 1, .vertical = true}), m0, 6, 2);
    b.set_square(m0, 6, 4, kDoor, 4);
    b.place(b.add_door({.door_type = 1, .vertical = true, .button = true}), m0, 6, 4);
    b.set_square(m0, 6, 6, kDoor, 0);
    b.place(b.add_door({.door_type = 0, .vertical = true, .button = true}), m0, 6, 6);
    b.set_square(m0, 6, 8, kDoor, 4);
    b.place(b.add_door({.door_type = 1, .vertical = true}), m0, 6, 8);

    // Teleporters: scope 0 (none), 1 objects, 2 creatures, 3 everything;
    // relative and absolute rotations.
    const int tx[4] = {1, 2, 3, 4};
    for (int s = 0; s < 4; ++s) {
        b.set_square(m0, tx[s], 8, kTeleporter, 8);
        b.place(b.add_teleporter({.target_map = s % 2, .target_x = 2, .target_y = 2 + s % 3, .rotation = s,
                                  .absolute_rotation = (s & 1) != 0, .scope = s, .audible = s == 3}),
                m0, tx[s], 8);
    }
    b.set_square(m1, 6, 6, kTeleporter, 8);
    b.place(b.add_teleporter({.target_map = 0, .target_x = 3, .target_y = 3, .rotation = 2, .scope = 3}), m1, 6, 6);

    // Floor sensors of several kinds aimed at the first door, a group
    // generator, and wall sensors on the hall's north wall.
    for (int kind = 1; kind <= 8; ++kind) {
        b.place(b.add_sensor({.type = kind, .data = kind == 6 ? 9 : 0, .effect = kind % 4, .audible = kind == 1,
                              .value = kind % 3, .local_effect = kind == 5,
                              // The remote target word holds x in bits 6-10, y in 11-15.
                              .target_x = 2, .target_y = 6}),
                m0, 1 + (kind - 1) % 5, kind <= 5 ? 5 : 6);
    }
    for (int kind = 1; kind <= 4; ++kind) {
        b.place(b.add_sensor({.type = kind, .data = kind == 2 ? 29 : 0, .once_only = kind == 3, .effect = 2,
                              .ornament = kind, .target_x = 4, .target_y = 6}),
                m0, 2 + kind, 0, 2);
    }
    b.place(b.add_sensor({.type = 3, .local_effect = true}), m0, 9, 0, 2);

    // Creatures: a melee group, a missile group (type 14) and a thief (2).
    // The hall's melee creature is one the hall's four, fresh from their
    // mirrors, can flee from or beat, as a first hall's creature is: type
    // 10 (its blows some 17 on such a champion, every 12 ticks, a step every
    // 17) with 30 health; a stronger type's blow fells such a champion at once.
    const uint16_t carried = b.add_weapon({.type = 8});
    b.chain({carried});
    d.melee_group = b.place(b.add_group({.creature_type = 10, .cells = 0xFF, .health = {30}, .direction = 2,
                                         .possessions = carried}),
                            m0, 9, 3);
    d.missile_group = b.place(b.add_group({.creature_type = 14, .cells = 0xE4, .health = {30, 25},
                                           .count_field = 1, .direction = 3}),
                              m1, 5, 2);
    d.thief_group = b.place(b.add_group({.creature_type = 2, .cells = 0xFF, .health = {20}}), m2, 3, 3);

    // Objects of every class on the floor, and in a chest.
    d.torch = b.place(b.add_weapon({.type = 2, .charge_count = 15}), m0, 3, 3);
    b.place(b.add_weapon({.type = 10}), m0, 3, 3, 1);
    b.place(b.add_armour({.type = 15}), m0, 4, 3, 2);
    b.place(b.add_junk({.type = 29}), m0, 4, 4);        // food
    b.place(b.add_junk({.type = 1, .charge_count = 3}), m0, 4, 4, 3);  // water
    b.place(b.add_potion({.type = 15, .power = 0}), m0, 5, 3);         // a water flask
    b.place(b.add_potion({.type = 6, .power = 120}), m0, 5, 3, 1);
    const uint16_t scroll_text = b.add_text("A SCROLL\nREAD ME", false);
    b.place(b.add_scroll({.text_string_index = scroll_text & 0x3FF}), m0, 5, 4);
    const uint16_t in_chest[3] = {b.add_junk({.type = 31}), b.add_potion({.type = 0, .power = 90}),
                                  b.add_weapon({.type = 8})};
    b.chain({in_chest[0], in_chest[1], in_chest[2]});
    d.chest = b.place(b.add_container({.container_type = 0, .contents = in_chest[0]}), m0, 2, 4);

    // The mirrors' sensors (type 127, the champion's portrait ordinal as
    // data), each first on its wall face so that the text after it is the
    // champion the mirror shows.
    for (int i = 0; i < 4; ++i)
        d.mirror_sensors[i] = b.place(b.add_sensor({.type = 127, .data = i}), m0, 0, 1 + 2 * i, 1);

    // A room text on the floor, and four champion mirrors on the west wall.
    b.place(b.add_text("THE HALL OF\nTESTING"), m0, 2, 3);
    static const char *const kMirrors[4] = {
        "HALDOR\nSTONE\nWARDEN\nM\nAAGEAAEOAABE\nAADCDCDCDCDCDCAA\nAAAACACAAAAAAAAA",
        "IMRA\nSWIFT\nSCOUT\nF\nAAFEAAEMAABC\nAACDCDCDCDCDCDAA\nAAAAAAACACAAAAAA",
        "VOLK\nEMBER\nADEPT\nM\nAAEEAAFMAACC\nAABCBCBCBCBCBCAA\nAAAAAAAAAAACACAA",
        "SELA\nBRIGHT\nHEALER\nF\nAAEMAAFEAADC\nAABDBDBDBDBDBDAA\nAAAAAAAAAAAAAACA"};
    for (int i = 0; i < 4; ++i) d.mirrors[i] = b.place(b.add_text(kMirrors[i]), m0, 0, 1 + 2 * i, 1);

    // Two records of the extended pool: a page header word and a payload.
    for (int i = 0; i < 2 && extended_pool; ++i) {
        Bytes page(256, 0);
        page[2] = (uint8_t)(0x40 + i);
        for (size_t k = 4; k < page.size(); ++k) page[k] = (uint8_t)(k * 7 + (size_t)i);
        d.pool[i] = b.add_raw(11, page);
    }
    // Free records to create things from, and spare first-thing entries.
    for (int i = 0; i < 4; ++i) b.add_junk({});
    b.add_weapon({});
    b.add_projectile({});
    b.add_explosion({});
    b.add_spare_first_things(4);
    (void)m2;
    return d;
}

Bytes rqz_synthetic_dungeon_dat() {
    static const Bytes file = rqz_synthetic_dungeon().builder.compressed(ByteOrder::Big);
    return file;
}

void rqz_atari_view_wall_ornament_point(int ornament, int *x, int *y) {
    const Media009Item558 m = Media009Item558::standard();
    const uint8_t *box = m.wall_boxes[m.wall_sets[ornament]][12];
    *x = 48 + (box[0] + box[1]) / 2;
    *y = 33 + box[2] + box[5] / 2;
}

void rqz_atari_view_mirror_point(int *x, int *y) {
    // A mirror's text is a visible one: the wall shows the inscription
    // ornament (0, one past the hall's list) with its coordinate set's box
    // of view position 12, the front wall of the square ahead.
    const Media009Item558 m = Media009Item558::standard();
    const uint8_t *box = m.wall_boxes[m.wall_sets[0]][12];
    *x = 48 + (box[0] + box[1]) / 2;
    *y = 33 + box[2] + box[5] / 2;
}

namespace {

struct Images {
    Bytes a, b, archive;
    std::string error;
};

// hmsa answers 1 when it converted, so its caller checks for the file.
bool run_tool(const std::vector<std::string> &argv, std::string *error, int ok_code = 0) {
    const RunResult r = run_program(argv, {"SOURCE_DATE_EPOCH=946684800", "MTOOLS_NO_VFAT=1",
                                           "MTOOLS_SKIP_CHECK=1", "MTOOLSRC=/dev/null", "TZ=UTC"});
    if (r.exit_code != ok_code) {
        *error = argv[0] + " failed (" + std::to_string(r.exit_code) + "): " + r.err + r.out;
        return false;
    }
    return true;
}

bool read_bytes(const std::string &path, Bytes *out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// A 720 KB FAT12 volume holding one file, its time fixed by the file's
// own time stamp (mcopy -m) and the volume's by SOURCE_DATE_EPOCH.
bool make_volume(const std::string &image, const std::string &label, const std::string &file, const std::string &name,
                 std::string *error) {
    // 2000-01-01 00:00:00 UTC.
    if (!run_tool({"touch", "-d", "@946684800", file}, error)) return false;
    return run_tool({"mformat", "-i", image, "-C", "-f", "720", "-N", "52515A21", "-v", label, "::"}, error) &&
           run_tool({"mcopy", "-m", "-i", image, file, "::" + name}, error);
}

Images build_images() {
    Images out;
    char pattern[] = "/tmp/gk-rqz-atari-XXXXXX";
    if (!mkdtemp(pattern)) {
        out.error = "cannot make a staging folder";
        return out;
    }
    const std::string dir = pattern;
    const std::string graphics = dir + "/GRAPHICS.DAT", dungeon = dir + "/DUNGEON.DAT";
    const std::string disk_a = dir + "/RQZA.ST", disk_b = dir + "/RQZB.ST";
    bool ok = write_bytes(graphics, rqz_atari_graphics_dat()) && write_bytes(dungeon, rqz_synthetic_dungeon_dat());
    if (!ok) out.error = "cannot write the staged files";
    ok = ok && make_volume(disk_a, "RQZ A", graphics, "GRAPHICS.DAT", &out.error) &&
         make_volume(disk_b, "RQZ B", dungeon, "DUNGEON.DAT", &out.error);
    // Two rqzwin saves beside the dungeon (rqz_synthetic_saves.h) and the
    // Atari campaign start (rqz_atari_save_writer.h).
    for (const auto &[name, bytes] : {std::pair<std::string, Bytes>{"RQZGAME3.DAT", rqz_synthetic_rqzgame3_dat()},
                                      std::pair<std::string, Bytes>{"RQZGAME2.DAT", rqz_synthetic_rqzgame2_dat()},
                                      std::pair<std::string, Bytes>{"MINI.DAT", rqz_synthetic_mini_dat()}}) {
        const std::string staged = dir + "/" + name;
        ok = ok && write_bytes(staged, bytes) && run_tool({"touch", "-d", "@946684800", staged}, &out.error) &&
             run_tool({"mcopy", "-m", "-i", disk_b, staged, "::" + name}, &out.error);
    }
    // The utility disk stored in the archive with no times or attributes,
    // so the archive's bytes do not depend on when it was made.
    if (ok && run_program({"sh", "-c", "command -v 7zz"}, {}).exit_code == 0) {
        const std::string stage = dir + "/utility", member = stage + "/" + kRqzUtilityDiskMember;
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(member).parent_path(), made);
        ok = ok && write_bytes(member, rqz_utility_disk_stx()) &&
             run_tool({"sh", "-c",
                       "cd '" + stage + "' && 7zz a -t7z -mx=0 -mtm=off -mtc=off -mta=off -mtr=off ../utility.7z '" +
                           kRqzUtilityDiskMember + "' >/dev/null"},
                      &out.error) &&
             read_bytes(dir + "/utility.7z", &out.archive);
    }
    // hmsa names its output after the input: RQZA.ST becomes RQZA.msa.
    ok = ok && run_tool({"hmsa", disk_a}, &out.error, 1);
    ok = ok && read_bytes(dir + "/RQZA.msa", &out.a) && read_bytes(disk_b, &out.b);
    if (ok && (out.a.empty() || out.b.size() != 737280)) {
        out.error = "the tools wrote unexpected images";
        ok = false;
    }
    if (!ok) {
        if (out.error.empty()) out.error = "cannot read the images back";
        out.a.clear();
        out.b.clear();
        out.archive.clear();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}

const Images &images() {
    static std::once_flag once;
    static Images *built = nullptr;
    std::call_once(once, [] { built = new Images(build_images()); });
    return *built;
}

}  // namespace

const Bytes &rqz_atari_disk_a_msa() { return images().a; }
const Bytes &rqz_utility_archive() { return images().archive; }

namespace {

void be16_to(Bytes &b, uint16_t v) {
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

// A start-up picture item: big-endian size words, then IMG3 code.
Bytes startup_picture(int w, int h, const Bytes &pixels) {
    Bytes code = img3_encode(w, h, pixels);
    code[0] = (uint8_t)(w >> 8);
    code[1] = (uint8_t)w;
    code[2] = (uint8_t)(h >> 8);
    code[3] = (uint8_t)h;
    return code;
}

}  // namespace

Bytes rqz_synthetic_rqzgraphics() {
    static const Bytes file = [] {
        std::vector<RqzgraphicsEntry> entries(360);
        auto picture = [](int w, int h, int seed) {
            Bytes px((size_t)w * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = (uint8_t)((x / 16 + y / 8 + seed) & 15);
            return px;
        };
        for (int e : {17, 73, 74, 351, 352, 353, 354, 355, 356, 357, 358, 359})
            entries[(size_t)e].decoded = picture(224, 136, e);
        entries[40].decoded = picture(144, 73, 40);
        // One skin: large layer 20 over mask 30, middle 21 over 31, near 22
        // over 32 (a usable list reaches 18 bytes, hence the two trailing
        // zeros); every mask entry has a record for each room slot, a
        // 32 x 16 window whose left group shows on even rows.
        const std::vector<uint16_t> skin = {20, 22, 21, 0, 30, 32, 31, 0, 0};
        entries[1].decoded = skin_table({skin});
        for (int e : {20, 21, 22})
            entries[(size_t)e].decoded = skin_background(64, 32, [e](int x, int y) { return (x / 4 + y / 2 + e) % 15 + 1; });
        for (int e : {30, 31, 32}) {
            std::vector<SkinMaskRecord> records;
            for (int room = 0; room < 16; ++room) {
                SkinMaskRecord r;
                r.room = room;
                r.source_x = (uint16_t)(16 * (e - 30));
                r.target_x = (uint16_t)(16 * (room % 12));
                r.target_y = (uint16_t)(8 * room);
                r.width = 32;
                r.height = 16;
                for (int y = 0; y < 16; ++y) {
                    r.words.push_back(y % 2 ? 0x0000 : 0xFFFF);
                    r.words.push_back(0x0F0F);
                }
                records.push_back(r);
            }
            entries[(size_t)e].decoded = skin_mask_entry(records);
        }
        for (int e : {5, 6}) {
            Bytes pal(768);
            for (size_t i = 0; i < pal.size(); ++i) pal[i] = (uint8_t)(i * (size_t)e);
            entries[(size_t)e].decoded = pal;
        }
        return rqzgraphics_file(entries, true);
    }();
    return file;
}

Bytes rqz_atari_animate_background() {
    Bytes px(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) px[(size_t)y * 320 + x] = (uint8_t)(1 + (x / 40 + y / 50) % 6);
    return px;
}

Bytes rqz_atari_animate_sprite() {
    Bytes px(16 * 8, 0);
    for (int y = 2; y < 6; ++y)
        for (int x = 4; x < 12; ++x) px[(size_t)y * 16 + x] = 9;
    return px;
}

Bytes rqz_atari_animate_dat() {
    std::vector<RqzAtariItem> items(87);
    for (int i = 0; i < 30; ++i) {
        Bytes p;
        for (int c = 0; c < 16; ++c) be16_to(p, (uint16_t)(((c + i) & 7) << 8 | (c & 7) << 4 | (7 - (c & 7))));
        items[(size_t)i].bytes = p;
    }
    items[30].bytes = startup_picture(320, 200, rqz_atari_animate_background());
    items[31].bytes = startup_picture(16, 8, rqz_atari_animate_sprite());
    for (int i = 32; i < 85; ++i)
        if (items[(size_t)i].bytes.empty()) items[(size_t)i].bytes = startup_picture(8, 4, Bytes(32, (uint8_t)(i & 15)));
    // Two sound-chip programs the audio host plays: a sample count, then
    // 4-bit levels (0 starts a run). The first holds 76 levels of its own;
    // the second one level held for all its 0x2200 samples by one run
    // (1 + 8,701 + 2), the rest of its bytes unread.
    items[85].bytes = {0x00, 0x4C};
    for (int i = 0; i < 38; ++i) items[85].bytes.push_back((uint8_t)(0x31 + (i % 7) * 0x11));
    items[86].bytes = {0x22, 0x00, 0x50, 0xA8, 0xFF, 0x50};
    items[86].bytes.resize(24, 0);
    return rqz_atari_graphics_file(items);
}

Bytes rqz_atari_animate_scr() {
    const std::vector<std::vector<uint16_t>> commands = {
        {3, 3, 1, 1},                // palette item 3 into slot 1
        {3, 30, 2, 0},               // background into slot 2
        {3, 31, 3, 0},               // sprite into slot 3
        {3, 31, 4, 0},               // slot 4: the sprite's position
        {3, 85, 5, 2},               // sounds
        {3, 86, 6, 2},
        {7, 1},                      // palette slot 1 (item 3): clock 1
        {5, 2, 0, 0},                // copy the background into slot 0: shown
        {23, 0, 0, 319, 0, 199, 0},  // slot 0 draws colour 0 as transparent
        {14, 0, 1},                  // show with palette slot 1 again: clock 2
        {12, 5, 17},                 // sound 85 at clock 2
        {19, 10, 3},                 // slot 10 counts 3
        {30, 4, 20, 30},             // the sprite at (20, 30)
        {16, 0},                     // label 0
        {6, 3, 0, 3, 4},             // blit: clock + 1
        {30, 4, 60, 30},             // move
        {17, 10},
        {18, 10, 0},                 // loop while the counter is 1 or more
        {8, 5, 4},                   // palette item 5, wait: clock + 5
        {14, 0, 0xFFFF},             // show again without a palette change
        {12, 6, 19},
        {10, 60},                    // clock + 60
        {1},
    };
    Bytes b;
    for (const auto &c : commands)
        for (uint16_t w : c) be16_to(b, w);
    return b;
}

const Bytes &rqz_utility_disk_stx() {
    static const Bytes disk = [] {
        const std::string text = "GLIMMERAK SYNTHETIC UTILITY DISK\r\n";
        const Bytes scr = rqz_atari_animate_scr(), dat = rqz_atari_animate_dat();
        const std::string image = build_stx(stx_fixed_layout({{"UTILITY TXT", text},
                                                              {"ANIMATE SCR", std::string(scr.begin(), scr.end())},
                                                              {"ANIMATE DAT", std::string(dat.begin(), dat.end())}}));
        return Bytes(image.begin(), image.end());
    }();
    return disk;
}

// The title A party file: a count byte and a word at 10 in a 24-byte
// header, then one 116-byte record a champion (name, vitals, four
// statistics, sixteen skill levels, thirty empty slots).
Bytes rqz_synthetic_tk1_party_file() {
    struct Champion {
        const char *name;
        int16_t health, max_health, stamina, max_stamina, mana, max_mana;
        uint8_t statistics[4];
    };
    static const Champion kChampions[3] = {{"ARNE", 60, 70, 500, 600, 10, 20, {50, 40, 35, 45}},
                                           {"BIRGIT", 45, 55, 400, 450, 30, 40, {35, 55, 50, 40}},
                                           {"CORIN", 0, 50, 0, 400, 0, 30, {40, 40, 40, 40}}};
    Bytes b(24 + 116 * 3, 0);
    b[0] = 3;
    put_le32(b, 10, 0x00010203u);
    for (size_t i = 0; i < 3; ++i) {
        const Champion &c = kChampions[i];
        const size_t at = 24 + 116 * i;
        std::memcpy(&b[at], c.name, std::strlen(c.name));
        const int16_t vitals[6] = {c.health, c.max_health, c.stamina, c.max_stamina, c.mana, c.max_mana};
        for (size_t v = 0; v < 6; ++v) put_le16(b, at + 8 + 2 * v, (uint16_t)vitals[v]);
        for (size_t k = 0; k < 4; ++k) b[at + 20 + k] = c.statistics[k];
        for (size_t k = 0; k < 16; ++k) b[at + 24 + k] = (uint8_t)((k + i) % 5);
        for (size_t w = 0; w < 30; ++w) put_le16(b, at + 40 + 2 * w, 0xFFFF);
    }
    return b;
}
const Bytes &rqz_atari_disk_b_st() { return images().b; }

bool write_rqz_atari_edition(const std::string &folder, std::string *error, bool utility_disk) {
    const Images &im = images();
    if (im.a.empty()) {
        if (error) *error = im.error;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder + "/rqz", ec);
    return write_whole(folder + "/RQZ-A.MSA", im.a, error) && write_whole(folder + "/RQZ-B.ST", im.b, error) &&
           (!utility_disk || im.archive.empty() ||
            write_whole(folder + "/" + kRqzUtilityArchive, im.archive, error)) &&
           write_whole(folder + "/" + kRqzTk1PartyFile, rqz_synthetic_tk1_party_file(), error) &&
           write_whole(folder + "/rqz/rqzgraphics.dat", rqz_synthetic_rqzgraphics(), error) &&
           write_file(folder + "/rqz/rqzgraphics.hashes",
                      md5_hex(rqz_synthetic_rqzgraphics()) + " " + std::to_string(rqz_synthetic_rqzgraphics().size()) +
                          " synthetic rqzwin graphics\n");
}

std::string rqz_atari_catalogue_text() {
    static const std::string text = [] {
        const std::string graphics = md5_hex(rqz_atari_graphics_dat()), dungeon = md5_hex(rqz_synthetic_dungeon_dat());
        return "# The synthetic Atari ST 2.1 English edition of title B (tests/support/rqz_atari_edition.h).\n"
               "edition rqz st20-21-en " + graphics + "\n" +
               "required rqz dungeon " + dungeon + "\n" +
               "digest rqz-amiga-dungeon " + dungeon + "\n" +
               "digest rqz-utility-disk " + md5_hex(rqz_utility_disk_stx()) + "\n" +
               "digest rqz-atari-animate-scr " + md5_hex(rqz_atari_animate_scr()) + "\n" +
               "digest rqz-atari-animate-dat " + md5_hex(rqz_atari_animate_dat()) + "\n";
    }();
    return text;
}

}  // namespace gktest
