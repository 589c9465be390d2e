// Title C's graphics data file ("GRAPHICS.DAT") written from its layout
// alone: signature and entry table in either byte order, versions 4 and 5,
// the typed index (entry 0) with any field descriptors, inline words and
// image offsets, entry-backed items, and padding entries that bring the file
// into its version's size band. Pictures are encoded by small encoders of
// our own in every encoding the program decodes (uncompressed 4 and 8-bit,
// IMG3, IMG3 overlays with their table, IMG9 modes 1-3, and the FM Towns
// IMG6 and IMG2); palettes with colour maps, texts (command strings
// scrambled when the global flags say so), sounds and data blocks.
//
//   gktest::Tk2GraphicsWriter g(5, false);
//   g.add_word({14, 1, 11, 15}, 120);                       // a type-11 value
//   g.add_image8({9, 3, 1, 1}, 16, 8, pixels);               // (cat, index, 1, sub)
//   std::vector<uint8_t> file = g.bytes();                   // 8 MiB or more
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

struct Tk2GdatKey {
    uint8_t category, index, type, sub;
};

class Tk2GraphicsWriter {
public:
    // Version 4 (FM Towns) or 5; the file's byte order. The index order
    // follows the file's unless set apart.
    explicit Tk2GraphicsWriter(int version = 5, bool big_endian = false);

    // The index's field descriptors (letter, width); by default T1 I1 D1 S1
    // P2 F1 G1. Letters outside TIDSPFG only take room.
    void set_fields(const std::vector<std::pair<char, int>> &fields) { fields_ = fields; }
    void set_index_big_endian(bool big) { index_big_ = big; }
    // The global flags word, record (0, 0, 11, 0); bit 3 scrambles command
    // strings. Written as the first record when set.
    void set_global_flags(uint16_t flags);
    bool texts_scrambled() const { return (flags_ & 8) != 0; }
    // The smallest file size; by default the bottom of the version's band
    // (8 MiB for version 5, 2 MiB for version 4) plus a little.
    void set_minimum_size(uint64_t bytes) { minimum_ = bytes; }

    // An entry nobody's record names (padding, overlay bases); its number.
    uint16_t add_entry(const std::vector<uint8_t> &bytes);
    // A record naming a new entry with these bytes; the entry number.
    uint16_t add(Tk2GdatKey key, const std::vector<uint8_t> &bytes, uint8_t f = 0, uint8_t g = 0);
    // A record with any data word (an inline value, an entry number with bit
    // 15, a number past the entries).
    void add_record(Tk2GdatKey key, uint16_t data_word, uint8_t f = 0, uint8_t g = 0);
    // Type 11 (word value) and type 12 (image offset: high byte horizontal,
    // low byte vertical) records.
    void add_word(uint8_t category, uint8_t index, uint8_t sub, uint16_t value);
    void add_offset(uint8_t category, uint8_t index, uint8_t sub, int8_t horizontal,
                    int8_t vertical);

    // Pictures (type 1 records), pixels row-major. 4-bit pixels are colour
    // numbers 0-15 with a 16-entry colour map stored after them.
    uint16_t add_image8(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                        const std::vector<uint8_t> &pixels);
    uint16_t add_image4(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                        const std::vector<uint8_t> &pixels, const std::vector<uint8_t> &colour_map,
                        bool padded_rows = false);
    uint16_t add_img3(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                      const std::vector<uint8_t> &pixels, const std::vector<uint8_t> &colour_map);
    // An overlay on the picture of entry `base`: pixels of 0xFF keep the
    // base's pixel; the overlay table (0, 0, 8, 0) lists the pair.
    uint16_t add_img3_overlay(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                              const std::vector<uint8_t> &pixels, uint16_t base,
                              const std::vector<uint8_t> &colour_map);
    // IMG9 modes 1 (LZW with the 0x90 run stage), 2 and 3 (flagged
    // references); 8-bit pixels.
    uint16_t add_img9(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                      const std::vector<uint8_t> &pixels, int mode);
    // Version 4 pictures: IMG6 (packed nibbles) and IMG2 (nibble commands).
    uint16_t add_img6(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                      const std::vector<uint8_t> &pixels);
    uint16_t add_img2(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                      const std::vector<uint8_t> &pixels);

    // Palettes: 16 colours (one set, or six light levels) or 256 colours
    // with their type-13 colour map. Colours as 0-255 red, green, blue.
    void add_palette16(uint8_t category, uint8_t index, const std::vector<uint8_t> &rgb48,
                       int levels = 1);
    void add_palette256(uint8_t category, uint8_t index, uint8_t sub,
                        const std::vector<uint8_t> &rgb768, const std::vector<uint8_t> &colour_map);
    // A type-5 text with its NUL; a command string is scrambled when the
    // global flags ask for it.
    void add_text(uint8_t category, uint8_t index, uint8_t sub, const std::string &text,
                  bool command_string = false);
    void add_sound(uint8_t category, uint8_t index, uint8_t sub, const std::vector<uint8_t> &bytes);
    void add_data(uint8_t category, uint8_t index, uint8_t sub, const std::vector<uint8_t> &bytes);

    int entry_count() const { return 1 + (int)entries_.size(); }
    std::vector<uint8_t> bytes() const;

    // The encoders alone (the whole entry).
    static std::vector<uint8_t> encode_img3(int w, int h, const std::vector<uint8_t> &pixels,
                                            const std::vector<uint8_t> &colour_map,
                                            bool big_endian);
    static std::vector<uint8_t> encode_img9(int w, int h, const std::vector<uint8_t> &pixels,
                                            int mode, bool big_endian);
    static std::vector<uint8_t> encode_img2(int w, int h, const std::vector<uint8_t> &pixels);
    // The scrambled form of a command string.
    static std::vector<uint8_t> scramble(const std::string &text);

private:
    struct Record {
        Tk2GdatKey key;
        uint16_t data_word;
        uint8_t f, g;
    };
    int version_;
    bool big_, index_big_;
    bool has_flags_ = false;
    uint16_t flags_ = 0;
    uint64_t minimum_ = 0;
    std::vector<std::pair<char, int>> fields_ = {{'T', 1}, {'I', 1}, {'D', 1}, {'S', 1},
                                                 {'P', 2}, {'F', 1}, {'G', 1}};
    std::vector<Record> records_;
    std::vector<std::vector<uint8_t>> entries_;  // entries 1..N-1
    std::vector<std::pair<uint16_t, uint16_t>> overlays_;

    std::vector<uint8_t> image_header(int w, int h, int format_field) const;
};

}  // namespace gktest
