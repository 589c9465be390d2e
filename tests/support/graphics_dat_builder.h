// Writes title A graphics files in the PC layout for tests: the signed index
// (first word 0x8001, item count, stored sizes, expanded sizes, widths and
// heights, then the items back to back) and the codes its items use: IMG3
// pictures, LZW-coded data items and raw sound items. Written from the file
// layout alone, not from the readers, so that a test which reads a built file
// checks the readers against an independent writer.
//
//   gktest::GraphicsDatBuilder b(713);
//   b.set_picture(4, 320, 200, pixels);           // IMG3, runs and copies
//   b.set_picture(30, 34, 9, pixels, gktest::Img3Style::Literal);
//   b.set_raw(557, font_bitmap);                   // stored as it is
//   b.set_compressed(694, names);                  // LZW, expanded size kept
//   b.set_sound(671, samples, 2);                  // count, samples, 2 spare bytes
//   std::vector<uint8_t> file = b.build();
#pragma once
#include <cstdint>
#include <vector>

#include "support/dungeon_builder.h"  // ByteOrder

namespace gktest {

using Bytes = std::vector<uint8_t>;

// How a picture's commands are chosen. Packed uses the six-colour local
// palette, runs with every count form and copies from the row above; Literal
// spends one command on every pixel (the item is then larger than the
// picture it draws, which the readers must still accept).
enum class Img3Style { Packed, Literal };

// An IMG3 item (width, height, local palette, commands) that draws the given
// pixels: width x height colour indexes 0-15, row after row. Throws
// std::invalid_argument for sizes outside 1-65535, a picture whose padded
// size exceeds 65,536 pixels, a colour above 15, or an item that would not
// fit the 32,768 bytes the expander reads.
Bytes img3_encode(int width, int height, const Bytes &pixels, Img3Style style = Img3Style::Packed);

// The 4-bit bitmap an IMG3 item expands to: rows of (width + 1) / 2 bytes.
uint16_t img3_expanded_size(int width, int height);

// The LZW code of the graphics files' data items and bitmaps: codes of 9 to
// 12 bits packed least significant bit first in groups of as many bytes as
// the code width, a new group at every widening; 256 clears (never written
// here), 257 ends (always written last), 258 is the first free code; the
// dictionary stops growing at 4,096 entries.
Bytes graphics_lzw_encode(const Bytes &input);

// The Atari ST graphics files' LZW code: the data goes through a
// run-length stage first (a run of 3-255 bytes is the byte, 0x90 and the
// count; a 0x90 of the data is 0x90 0), then into codes of 9 to 12 bits
// grouped as above, with no clear or end code and 257 the first free code.
Bytes atari_st_lzw_encode(const Bytes &input);

// One item as the index lists it.
struct GraphicsItem {
    Bytes stored;
    uint16_t expanded = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

class GraphicsDatBuilder {
public:
    // Every item starts empty: no bytes, expanded size, width or height.
    explicit GraphicsDatBuilder(int item_count);

    int item_count() const { return (int)items_.size(); }
    const GraphicsItem &item(int index) const { return items_.at((size_t)index); }

    // Any item as given. Throws std::length_error for more than 65,535 bytes.
    void set(int index, const GraphicsItem &item);
    // An IMG3 picture; the expanded size is its 4-bit bitmap.
    void set_picture(int index, int width, int height, const Bytes &pixels,
                     Img3Style style = Img3Style::Packed);
    // Stored as it is: the expanded size equals the stored size.
    void set_raw(int index, const Bytes &bytes);
    // LZW-coded; the expanded size is the size of `bytes`. Throws when the
    // code would not be shorter than the bytes (a reader would then take the
    // item for a raw one).
    void set_compressed(int index, const Bytes &bytes);
    // A sound item: the sample count (big-endian), the unsigned 8-bit
    // samples, then `spare` bytes (0-3) that readers ignore.
    void set_sound(int index, const Bytes &samples, int spare);

    // The file, every number of the index in the given order.
    Bytes build(ByteOrder order = ByteOrder::Little) const;
    // Offset of an item in the built file.
    size_t offset_of(int index) const;

private:
    std::vector<GraphicsItem> items_;
};

}  // namespace gktest
