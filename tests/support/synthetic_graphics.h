// The synthetic edition's graphics file: every item of the PC 3.4 English
// layout (see pc34_graphics_items.h) with our own content. Each picture is a
// pattern of its own (colours, stripes and frame chosen from its item number)
// with the item number written into its top-left corner in a 3x5 digit font,
// at the item's size and with its transparent colour around the pattern, so
// that a frame shows at a glance which item was drawn where. Sounds are
// short square-wave tones, one pitch per sound. The ornament layout (item
// 696) is the standard zone table of ornament_layout_item.h, so walls show
// their ornaments and the hall its champion mirrors.
#pragma once
#include <string>
#include <vector>

#include "support/graphics_dat_builder.h"
#include "support/pc34_graphics_items.h"

namespace gktest {

// The pixels of a picture item (width x height colour indexes).
Bytes synthetic_picture_pixels(const Pc34Item &item);
// How the picture is coded in the file: a few small pictures spend one
// command on every pixel, the rest use runs and copies.
Img3Style synthetic_picture_style(const Pc34Item &item);

// The 768-byte font bitmap: 6 rows of 1,024 one-bit pixels, glyph c in
// columns 8c + 3 to 8c + 7 (digits, capitals, some punctuation; small
// letters look like capitals).
Bytes synthetic_font_bitmap();
// The font as a 1,024 x 6 picture: ink 15 on colour 0.
Bytes synthetic_font_picture_pixels();

// The 199 object names, in object-info order.
std::vector<std::string> synthetic_object_names();
// The names as an item: each name's last character with bit 7 set, or (with
// `zero_terminated`) each name followed by a 0 byte.
Bytes synthetic_object_names_item(bool zero_terminated);

// The samples of sound ordinal 0-32: unsigned 8-bit at 6,000 per second.
Bytes synthetic_sound_samples(int ordinal);

// The builder with every item set, and the file it writes.
GraphicsDatBuilder synthetic_graphics_builder();
Bytes synthetic_graphics_dat();

// The 3x5 digits that mark each picture, drawn at (x, y) into a picture of
// the given width (clipped to it): ink on a box of `box` one pixel wider
// than the digits on every side. Returns the box width.
int draw_item_number(Bytes &pixels, int width, int height, int x, int y, int number, int ink, int box);

}  // namespace gktest
