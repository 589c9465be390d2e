/*
 * Builds a synthetic graphics file in memory: callers add pictures, palettes, texts, words and raw
 * data under four-part keys, and bytes() turns the collection into one file image. Payloads gather
 * in entries_ and the keys that point at them in records_, two lists that only grow, so an entry's
 * number is fixed once it is handed out. The picture encoders differ in how they pack pixels, but
 * their add_ forms all end in add(), which stores the entry and its record together. Overlay
 * pictures also note their base picture in overlays_, which bytes() writes as a table. bytes() is
 * const and works on local copies and pointers, so it can be called again after more has been
 * added.
 */
#include "support/tk2_graphics_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "support/byte_builders.h"

namespace gktest {

namespace {

// A nibble stream, high nibble of each byte first.
struct Nibbles {
    std::vector<uint8_t> bytes;
    size_t count = 0;
    // An even count opens a new byte with n in its high half, and an odd count fills the low half
    // of the last byte. Only the low four bits of n count, so put_byte and put_word can pass
    // values with higher bits still set.
    void put(uint32_t n) {
        if (count % 2 == 0)
            bytes.push_back((uint8_t)((n & 15) << 4));
        else
            bytes.back() |= (uint8_t)(n & 15);
        ++count;
    }
    void put_byte(uint32_t b) {
        put(b >> 4);
        put(b);
    }
    void put_word(uint32_t w) {
        put_byte(w >> 8);
        put_byte(w);
    }
    // The IMG3 family's run length (2 and up).
    void put_run(uint32_t len) {
        // Three sizes of run length: 2-16 is one nibble (0-14), 17-271 is nibble 15 and a byte
        // (0-254), and anything longer is 15, 255 and the length itself as a word. A run of 20
        // gives nibbles 15, 0, 3; a run of 300 gives 15, 15, 15, 0, 1, 2, 12. The length must be
        // at least 2 and fit 16 bits.
        if (len <= 16) {
            put(len - 2);
        } else if (len <= 271) {
            put(15);
            put_byte(len - 17);
        } else {
            put(15);
            put_byte(255);
            put_word(len);
        }
    }
};

// The six (or five) most used colours of a picture, most used first.
std::vector<uint8_t> common_colours(const std::vector<uint8_t> &pixels, size_t n, uint8_t skip) {
    std::array<size_t, 16> uses{};
    for (uint8_t p : pixels) {
        // The test comes before the mask: an overlay's 0xFF pixels would otherwise be counted as
        // colour 15.
        if (p != skip) uses[p & 15]++;
    }
    std::vector<uint8_t> order(16);
    for (int i = 0; i < 16; ++i) order[(size_t)i] = (uint8_t)i;
    // The stable sort leaves equally used colours in ascending order, so the same pixels give the
    // same list each time. Unused colours stay at the end, so the list has n different colours
    // even for a picture of a single colour.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint8_t a, uint8_t b) { return uses[a] > uses[b]; });
    order.resize(n);
    return order;
}

// Runs of equal pixels, cut at `limit`.
template <typename F>
void runs(const std::vector<uint8_t> &pixels, uint32_t limit, F emit) {
    for (size_t i = 0; i < pixels.size();) {
        size_t j = i + 1;
        while (j < pixels.size() && pixels[j] == pixels[i] && j - i < limit) ++j;
        // A run longer than the limit is emitted in pieces, and the next piece starts at j with
        // the same colour. No pixels means no call to emit.
        emit(pixels[i], (uint32_t)(j - i));
        i = j;
    }
}

// An IMG3-family stream: fills with the listed colours, code 7 with an
// explicit colour for the others, `copy_op` for pixels of 0xFF (overlay).
void img3_stream(Nibbles &s, const std::vector<uint8_t> &pixels,
                 const std::vector<uint8_t> &colours, int copy_op) {
    // The limit is the largest length put_run can hold in its 16-bit form.
    runs(pixels, 65535, [&](uint8_t p, uint32_t len) {
        int op = 7;
        if (p == 0xFF && copy_op >= 0) {
            op = copy_op;
        } else {
            // The code is the colour's position in the list the stream's head carries, so this
            // list and the one written there must be the same and in the same order.
            for (size_t c = 0; c < colours.size(); ++c) {
                if (colours[c] == p) op = (int)c;
            }
        }
        // Bit 3 of the command nibble says that a run length follows; a single pixel leaves it
        // out. Five pixels of the third listed colour give nibbles 10 and 3, while one pixel of an
        // unlisted colour 12 gives 7 and 12. The explicit colour comes before the length.
        s.put((uint32_t)op | (len > 1 ? 8u : 0u));
        if (op == 7) s.put(p);
        if (len > 1) s.put_run(len);
    });
}

// Must be the last step in building an entry, as the map is found from the entry's end. Ten bytes
// and the map's sixteen make 26, just over the limit. A map shorter than 16 is completed with each
// colour standing for itself; values beyond 16 are dropped.
void pad_colour_map(std::vector<uint8_t> &e, const std::vector<uint8_t> &colour_map) {
    // The colour map is the entry's last 16 bytes; a 4-bit entry needs more
    // than 25 bytes for it to be read.
    while (e.size() < 10) e.push_back(0);
    for (int i = 0; i < 16; ++i)
        e.push_back(i < (int)colour_map.size() ? colour_map[(size_t)i] : (uint8_t)i);
}

// The padding entries' bytes, from one generator seeded the same for
// every file: the first `n` of its stream, made once per process.
void put_padding(uint8_t *to, size_t n) {
    static std::mutex lock;
    static std::vector<uint8_t> stream;
    static uint32_t seed = 0x2468ACE1u;
    // The lock is held through the copy as well as the growth, since another thread's resize could
    // move the stream's storage while it is being read.
    const std::lock_guard<std::mutex> hold(lock);
    if (stream.size() < n) {
        // Only the new part is generated, and seed carries on from where the last call stopped.
        // The bytes for a given n are therefore the same whatever sizes were asked for before.
        const size_t made = stream.size();
        stream.resize(n);
        for (uint8_t *b = stream.data() + made, *end = stream.data() + n; b != end; ++b) {
            seed = seed * 1103515245u + 12345u;
            *b = (uint8_t)(seed >> 16);
        }
    }
    if (n) std::memcpy(to, stream.data(), n);
}

}  // namespace

Tk2GraphicsWriter::Tk2GraphicsWriter(int version, bool big_endian)
    : version_(version), big_(big_endian), index_big_(big_endian) {}

// The separate has_flags_ lets a flags value of 0 still be written as a record; without this call
// bytes() writes none.
void Tk2GraphicsWriter::set_global_flags(uint16_t flags) {
    has_flags_ = true;
    flags_ = flags;
}

// Entries are numbered from 1 because bytes() puts the index in the file as entry 0. The number
// returned is thus the size after the push, and it has to fit 16 bits.
uint16_t Tk2GraphicsWriter::add_entry(const std::vector<uint8_t> &bytes) {
    entries_.push_back(bytes);
    return (uint16_t)entries_.size();
}

// The record's data word is the new entry's number. Keys are not checked for duplicates: a second
// add under the same key keeps both records, in the order added.
uint16_t Tk2GraphicsWriter::add(Tk2GdatKey key, const std::vector<uint8_t> &bytes, uint8_t f,
                                uint8_t g) {
    const uint16_t n = add_entry(bytes);
    records_.push_back({key, n, f, g});
    return n;
}

// Adds a record without an entry. The word is stored as given, so it can be a value in itself, as
// for add_word and add_offset, or the number of an entry added earlier, which gives that entry a
// second key.
void Tk2GraphicsWriter::add_record(Tk2GdatKey key, uint16_t data_word, uint8_t f, uint8_t g) {
    records_.push_back({key, data_word, f, g});
}

void Tk2GraphicsWriter::add_word(uint8_t category, uint8_t index, uint8_t sub, uint16_t value) {
    add_record({category, index, 11, sub}, value);
}

void Tk2GraphicsWriter::add_offset(uint8_t category, uint8_t index, uint8_t sub, int8_t horizontal,
                                   int8_t vertical) {
    // Both offsets go through uint8_t first; a negative vertical value would otherwise sign-extend
    // and overwrite the horizontal byte. Offsets of -3 and 5 give 0xFD05.
    add_record({category, index, 12, sub},
               (uint16_t)((uint8_t)horizontal << 8 | (uint8_t)vertical));
}

std::vector<uint8_t> Tk2GraphicsWriter::image_header(int w, int h, int format_field) const {
    std::vector<uint8_t> e(4, 0);
    put16(e, 0, (uint32_t)w & 0x3FF, big_);
    // The second word shares the height's low ten bits with a six-bit format field above them. A
    // height of 200 with format 32 gives 0x80C8. Sizes of 1024 and up lose their high bits here.
    put16(e, 2, ((uint32_t)h & 0x3FF) | ((uint32_t)format_field & 63) << 10, big_);
    return e;
}

// A ten-byte head, with 8 (the bits per pixel) in bytes 4-5, then one byte per pixel. Entries
// under 26 bytes are filled with zeros, so a 2 by 2 picture of 14 bytes gains 12.
uint16_t Tk2GraphicsWriter::add_image8(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                                       const std::vector<uint8_t> &pixels) {
    std::vector<uint8_t> e = image_header(w, h, 32);
    e.resize(10, 0);
    put16(e, 4, 8, big_);
    e.insert(e.end(), pixels.begin(), pixels.end());
    while (e.size() < 26) e.push_back(0);
    return add({category, index, 1, sub}, e);
}

uint16_t Tk2GraphicsWriter::add_image4(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                                       const std::vector<uint8_t> &pixels,
                                       const std::vector<uint8_t> &colour_map,
                                       bool padded_rows) {
    std::vector<uint8_t> e = image_header(w, h, 32);
    e.resize(10, 0);
    put16(e, 4, 4, big_);
    // Room for rows that each start on a whole byte is reserved in both packings. When the nibbles
    // run on across odd-width rows, some of it stays zero at the end, so the colour map lands at
    // the same place either way.
    const size_t packed = (size_t)((w + 1) / 2) * (size_t)h;
    e.resize(10 + packed, 0);
    for (size_t i = 0; i < pixels.size() && i / 2 < packed; ++i) {
        // Padded rows start each row on a whole byte (odd widths leave a
        // spare nibble); otherwise the nibbles run on.
        const size_t k = padded_rows && w > 0 ? (i / (size_t)w) * (size_t)((w + 1) / 2) * 2 + i % (size_t)w : i;
        // The left pixel of a pair takes the high nibble. At width 3 the first pixel of row 1 (i =
        // 3) has k = 4 with padded rows, the high half of byte 12, but k = 3 without, the low half
        // of byte 11.
        e[10 + k / 2] |= (uint8_t)(k % 2 == 0 ? (pixels[i] & 15) << 4 : pixels[i] & 15);
    }
    pad_colour_map(e, colour_map);
    return add({category, index, 1, sub}, e);
}

std::vector<uint8_t> Tk2GraphicsWriter::encode_img3(int w, int h,
                                                    const std::vector<uint8_t> &pixels,
                                                    const std::vector<uint8_t> &colour_map,
                                                    bool big_endian) {
    // Exists only so that image_header can be used from a static function in the wanted byte
    // order; nothing is added to it.
    Tk2GraphicsWriter shape(5, big_endian);
    std::vector<uint8_t> colours = common_colours(pixels, 6, 0xFF);
    // Bytes 4-5 read as 8 would make the header readers take the picture
    // for an 8-bit one.
    auto word45 = [&](const std::vector<uint8_t> &c) {
        const uint8_t b4 = (uint8_t)(c[0] << 4 | c[1]), b5 = (uint8_t)(c[2] << 4 | c[3]);
        return big_endian ? (b4 << 8 | b5) : (b5 << 8 | b4);
    };
    if (word45(colours) == 8) std::swap(colours[0], colours[1]);
    Nibbles s;
    // Eight nibbles hold the place of the four header bytes and keep the stream's nibble count in
    // step. The six colours after them fill bytes 4-6, so the first command begins at byte 7.
    for (int i = 0; i < 8; ++i) s.put(0);  // header words, filled below
    for (uint8_t c : colours) s.put(c);
    // With -1 no code stands for copying: codes 0-5 are the six listed colours, and a 0xFF pixel
    // is sent as explicit colour 15.
    img3_stream(s, pixels, colours, -1);
    std::vector<uint8_t> e = s.bytes;
    const std::vector<uint8_t> head = shape.image_header(w, h, 0);
    std::copy(head.begin(), head.end(), e.begin());
    while (e.size() < 10) e.push_back(0);
    pad_colour_map(e, colour_map);
    return e;
}

uint16_t Tk2GraphicsWriter::add_img3(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                                     const std::vector<uint8_t> &pixels,
                                     const std::vector<uint8_t> &colour_map) {
    return add({category, index, 1, sub}, encode_img3(w, h, pixels, colour_map, big_));
}

uint16_t Tk2GraphicsWriter::add_img3_overlay(uint8_t category, uint8_t index, uint8_t sub, int w,
                                             int h, const std::vector<uint8_t> &pixels,
                                             uint16_t base,
                                             const std::vector<uint8_t> &colour_map) {
    // Five colours rather than six, which frees code 5 to mean that the base picture's pixels show
    // through. Pixels of 0xFF in the input become that code.
    std::vector<uint8_t> colours = common_colours(pixels, 5, 0xFF);
    Nibbles s;
    for (int i = 0; i < 8; ++i) s.put(0);
    for (uint8_t c : colours) s.put(c);
    // The head is 13 nibbles here, so the first command sits in the low half of byte 6, not on a
    // byte boundary as in encode_img3.
    img3_stream(s, pixels, colours, 5);
    std::vector<uint8_t> e = s.bytes;
    const std::vector<uint8_t> head = image_header(w, h, 0);
    std::copy(head.begin(), head.end(), e.begin());
    while (e.size() < 10) e.push_back(0);
    pad_colour_map(e, colour_map);
    const uint16_t n = add({category, index, 1, sub}, e);
    // The pair goes into the overlay table that bytes() writes. The base is an entry number, as
    // returned by the add_ methods, and is not checked.
    overlays_.push_back({n, base});
    return n;
}

// Modes 2 and 3 are back-reference coders that differ only in how they split a 16-bit token
// between length and distance; any other mode value goes through the run and 9-bit code path
// below. All three follow an eight-byte head with the mode in byte 6.
std::vector<uint8_t> Tk2GraphicsWriter::encode_img9(int w, int h,
                                                    const std::vector<uint8_t> &pixels, int mode,
                                                    bool big_endian) {
    Tk2GraphicsWriter shape(5, big_endian);
    std::vector<uint8_t> e = shape.image_header(w, h, 31);
    e.resize(8, 0);
    e[6] = (uint8_t)mode;
    if (mode == 2 || mode == 3) {
        // The limits follow from the token's bits: four bits of length and twelve of distance in
        // mode 2, five and eleven in mode 3. Lengths are stored less 3, so the longest are 15 + 3
        // and 31 + 3.
        const size_t max_len = mode == 2 ? 18 : 34, max_dist = mode == 2 ? 4095 : 2047;
        size_t flag_at = 0;
        // Starting at 8 makes the first item open a flag byte.
        int item = 8;
        auto next_item = [&](bool literal) {
            if (item == 8) {
                // The flag byte is kept by its index, not by a pointer, because the pushes that
                // follow may move the vector's storage. Its bits are filled from the lowest up,
                // one for each of the next eight items, and a set bit means a literal.
                flag_at = e.size();
                e.push_back(0);
                item = 0;
            }
            if (literal) e[flag_at] |= (uint8_t)(1 << item);
            ++item;
        };
        for (size_t i = 0; i < pixels.size();) {
            size_t best = 0, best_dist = 0;
            // Only a few distances are tried: near repeats and the same place one or two rows up.
            // A match may run past i into pixels it produces itself, so ten equal pixels become
            // one literal and a match of 9 at distance 1. On equal lengths the earlier distance in
            // the list stays.
            for (size_t d : {(size_t)1, (size_t)2, (size_t)4, (size_t)w, (size_t)w * 2}) {
                if (d == 0 || d > i || d > max_dist) continue;
                size_t len = 0;
                while (len < max_len && i + len < pixels.size() &&
                       pixels[i + len] == pixels[i + len - d])
                    ++len;
                if (len > best) best = len, best_dist = d;
            }
            // A token takes two bytes and its length field starts at 3, so shorter matches go out
            // as literals.
            if (best >= 3) {
                next_item(false);
                if (mode == 2) {
                    // Distance 321 with length 10 gives 0x17, 0x14 here and 0x27, 0x28 in mode 3.
                    // The low distance bits share the first byte with the length and the rest fill
                    // the second.
                    e.push_back((uint8_t)((best_dist & 15) << 4 | (best - 3)));
                    e.push_back((uint8_t)(best_dist >> 4));
                } else {
                    e.push_back((uint8_t)((best_dist & 7) << 5 | (best - 3)));
                    e.push_back((uint8_t)(best_dist >> 3));
                }
                i += best;
            } else {
                next_item(true);
                e.push_back(pixels[i++]);
            }
        }
        return e;
    }
    // Mode 1: the bytes after the 0x90 run stage, each sent as a literal
    // 9-bit code; a clear code every 250 codes keeps the width at 9.
    std::vector<uint8_t> rle;
    for (size_t i = 0; i < pixels.size();) {
        const uint8_t p = pixels[i];
        // 0x90 marks a run, so a pixel of that value is sent as 0x90, 0. Repeats of it are escaped
        // one at a time and never made into a run.
        if (p == 0x90) {
            rle.push_back(0x90);
            rle.push_back(0);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < pixels.size() && pixels[j] == p && j - i < 255) ++j;
        rle.push_back(p);
        // The count includes the pixel already sent: five pixels of 7 become 7, 0x90, 5. The limit
        // of 255 above keeps it in one byte, and from three pixels on this form is no longer than
        // the plain one.
        if (j - i >= 3) {
            rle.push_back(0x90);
            rle.push_back((uint8_t)(j - i));
        } else {
            for (size_t k = i + 1; k < j; ++k) rle.push_back(p);
        }
        i = j;
    }
    std::vector<uint8_t> bits;  // one code group of 9 bytes at a time
    // Packs up to eight 9-bit codes, lowest bit first, into 72 bits. The full nine bytes are
    // written even for a short group, with zero bits in the unused places.
    auto flush_group = [&](std::vector<uint16_t> &codes) {
        uint8_t g[9] = {};
        for (size_t c = 0; c < codes.size(); ++c) {
            for (int b = 0; b < 9; ++b) {
                const size_t bit = c * 9 + (size_t)b;
                if (codes[c] >> b & 1) g[bit / 8] |= (uint8_t)(1 << (bit % 8));
            }
        }
        e.insert(e.end(), g, g + 9);
        codes.clear();
    };
    std::vector<uint16_t> group;
    int since_clear = 0;
    for (uint8_t b : rle) {
        // An LZW decoder adds about one table entry per code from 257 on, so 250 codes keep it
        // below 512, where codes would widen to 10 bits. Each stretch starts with an empty group
        // and 250 is 31 * 8 + 2, so the clear is the third code of its group and five places are
        // skipped.
        if (since_clear == 250) {
            group.push_back(256);
            flush_group(group);  // the rest of the group is skipped after a clear
            since_clear = 0;
        }
        group.push_back(b);
        ++since_clear;
        if (group.size() == 8) flush_group(group);
    }
    if (!group.empty()) flush_group(group);
    return e;
}

uint16_t Tk2GraphicsWriter::add_img9(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                                     const std::vector<uint8_t> &pixels, int mode) {
    return add({category, index, 1, sub}, encode_img9(w, h, pixels, mode, big_));
}

uint16_t Tk2GraphicsWriter::add_img6(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                                     const std::vector<uint8_t> &pixels) {
    // Half a byte per pixel, rounded up to a multiple of 16 bytes: width 100 needs 50 bytes and
    // takes 64.
    const size_t row = (size_t)(((w + 1) / 2 + 15) / 16 * 16);
    std::vector<uint8_t> e(8 + row * (size_t)h, 0);
    e[0] = (uint8_t)w;
    e[1] = (uint8_t)((w >> 8) & 3);
    e[2] = (uint8_t)h;
    // The head is written byte by byte, low byte first, whatever the file's byte order. The height
    // has nine bits here, against ten for the width.
    e[3] = (uint8_t)(0x80 | ((h >> 8) & 1));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Reads w * h pixels without checking the vector's size, so the caller must supply
            // them all.
            const uint8_t p = pixels[(size_t)y * (size_t)w + (size_t)x] & 15;
            // The left pixel of a pair goes in the low nibble, the opposite of add_image4.
            e[8 + row * (size_t)y + (size_t)x / 2] |= (uint8_t)(x % 2 == 0 ? p : p << 4);
        }
    }
    return add({category, index, 1, sub}, e);
}

std::vector<uint8_t> Tk2GraphicsWriter::encode_img2(int w, int h,
                                                    const std::vector<uint8_t> &pixels) {
    Nibbles s;
    // Width and height go low byte first in either byte order, which is why this encoder takes no
    // big_endian argument.
    s.put_byte((uint32_t)w & 0xFF);
    s.put_byte(((uint32_t)w >> 8) & 3);
    s.put_byte((uint32_t)h & 0xFF);
    s.put_byte(((uint32_t)h >> 8) & 3);
    // Fills only: every command is an even number of nibbles, so the stream
    // ends on a byte boundary as the decoder requires.
    runs(pixels, 65536, [&](uint8_t p, uint32_t len) {
        // Lengths are stored less 1, which is why the cut is at 65536 rather than IMG3's 65535. A
        // run of 8 is nibbles 7 and the colour; 9 is 8, the colour and byte 8; 300 is 12, the
        // colour and word 299.
        if (len <= 8) {
            s.put(len - 1);
            s.put(p);
        } else if (len <= 256) {
            s.put(8);
            s.put(p);
            s.put_byte(len - 1);
        } else {
            s.put(12);
            s.put(p);
            s.put_word(len - 1);
        }
    });
    return s.bytes;
}

uint16_t Tk2GraphicsWriter::add_img2(uint8_t category, uint8_t index, uint8_t sub, int w, int h,
                                     const std::vector<uint8_t> &pixels) {
    return add({category, index, 1, sub}, encode_img2(w, h, pixels));
}

void Tk2GraphicsWriter::add_palette16(uint8_t category, uint8_t index,
                                      const std::vector<uint8_t> &rgb48, int levels) {
    std::vector<uint8_t> e;
    for (int level = 0; level < levels; ++level) {
        for (int c = 0; c < 16; ++c) {
            e.push_back(0);
            for (int k = 0; k < 3; ++k) {
                const int v = rgb48[(size_t)(3 * c + k)];
                // Level 0 has the full colours and each later one is darker by 1/levels, without
                // reaching black. With six levels a value of 48 becomes 48, 40, 32, 24, 16, 8.
                // rgb48 must hold 48 values.
                e.push_back((uint8_t)(v * (levels - level) / levels));
            }
        }
    }
    add({category, index, 9, 0}, e);
}

void Tk2GraphicsWriter::add_palette256(uint8_t category, uint8_t index, uint8_t sub,
                                       const std::vector<uint8_t> &rgb768,
                                       const std::vector<uint8_t> &colour_map) {
    std::vector<uint8_t> e;
    for (int c = 0; c < 256; ++c) {
        e.push_back(0);
        for (int k = 0; k < 3; ++k) e.push_back(rgb768[(size_t)(3 * c + k)]);
    }
    // The palette and its 16-byte colour map are two entries under the same category, index and
    // sub, told apart by type. A short map is filled with zeros here, not with each colour's own
    // number as in pad_colour_map.
    add({category, index, 9, sub}, e);
    std::vector<uint8_t> map(colour_map);
    map.resize(16, 0);
    add({category, index, 13, sub}, map);
}

std::vector<uint8_t> Tk2GraphicsWriter::scramble(const std::string &text) {
    std::vector<uint8_t> out;
    // The loop runs one past the text so that the ending zero is encoded too. "AB" gives 190, 188,
    // 253. The subtraction wraps at 256, and applying it again with the same k gives the plain
    // byte back.
    for (size_t k = 0; k <= text.size(); ++k) {
        const uint8_t plain = k < text.size() ? (uint8_t)text[k] : 0;
        out.push_back((uint8_t)(255 - k - plain));
    }
    return out;
}

void Tk2GraphicsWriter::add_text(uint8_t category, uint8_t index, uint8_t sub,
                                 const std::string &text, bool command_string) {
    std::vector<uint8_t> e;
    // Both conditions are needed: other texts stay plain and zero-ended even in a file whose
    // command strings are scrambled.
    if (command_string && texts_scrambled()) {
        e = scramble(text);
    } else {
        e.assign(text.begin(), text.end());
        e.push_back(0);
    }
    add({category, index, 5, sub}, e);
}

void Tk2GraphicsWriter::add_sound(uint8_t category, uint8_t index, uint8_t sub,
                                  const std::vector<uint8_t> &bytes) {
    add({category, index, 2, sub}, bytes);
}

// Category, index and sub all 0 make the key that bytes() uses for the overlay table, whose record
// comes ahead of those added here.
void Tk2GraphicsWriter::add_data(uint8_t category, uint8_t index, uint8_t sub,
                                 const std::vector<uint8_t> &bytes) {
    add({category, index, 8, sub}, bytes);
}

std::vector<uint8_t> Tk2GraphicsWriter::bytes() const {
    std::vector<Record> records;
    if (has_flags_) records.push_back({{0, 0, 11, 0}, flags_, 0, 0});
    // Entries 1..N-1 in file order: the added ones, the overlay table, the
    // padding.
    std::vector<const std::vector<uint8_t> *> entries;
    entries.reserve(entries_.size() + 1);
    for (const auto &e : entries_) entries.push_back(&e);
    std::vector<uint8_t> table;
    if (!overlays_.empty()) {
        std::vector<std::pair<uint16_t, uint16_t>> pairs = overlays_;
        std::sort(pairs.begin(), pairs.end());
        // The table is sorted by overlay entry number, on a copy so that overlays_ keeps its
        // order. Each row is two words: the overlay's entry, then its base.
        for (const auto &p : pairs) {
            table.resize(table.size() + 4);
            put16(table, table.size() - 4, p.first, big_);
            put16(table, table.size() - 2, p.second, big_);
        }
        entries.push_back(&table);
        // The size is read after the push, so it is the table's own entry number, counted from 1.
        records.push_back({{0, 0, 8, 0}, (uint16_t)entries.size(), 0, 0});
    }
    // The added records follow the generated ones. Where a reader takes the first record of a key,
    // the flags and overlay table made here win over an added record with the same key.
    records.insert(records.end(), records_.begin(), records_.end());

    // Entry 0: the typed index; fields most significant byte first.
    std::vector<uint8_t> index(6, 0);
    // The same word, 0x8001, in the index's own byte order, which is held apart from the file's.
    // The record and field counts after it use that order too.
    index[0] = index_big_ ? 0x80 : 0x01;
    index[1] = index_big_ ? 0x01 : 0x80;
    put16(index, 2, (uint32_t)records.size(), index_big_);
    put16(index, 4, (uint32_t)fields_.size(), index_big_);
    for (const auto &f : fields_) {
        index.push_back((uint8_t)f.first);
        index.push_back((uint8_t)f.second);
    }
    for (const Record &r : records) {
        for (const auto &f : fields_) {
            uint32_t v = 0;
            switch (f.first) {
            case 'T': v = r.key.category; break;
            case 'I': v = r.key.index; break;
            case 'D': v = r.key.type; break;
            case 'S': v = r.key.sub; break;
            case 'P': v = r.data_word; break;
            case 'F': v = r.f; break;
            case 'G': v = r.g; break;
            default: v = 0; break;
            }
            // Field values go high byte first even in a little-endian index: data word 0x0123 in a
            // two-byte field is 01 23. A narrower field drops the high bytes, and one wider than
            // four gets leading zeros, as shifting a 32-bit value by 32 or more is undefined.
            for (int b = f.second - 1; b >= 0; --b)
                index.push_back(b < 4 ? (uint8_t)(v >> (8 * b)) : 0);
        }
    }

    // Padding entries bring the file into its version's band.
    const uint64_t least = minimum_ ? minimum_ : (version_ == 4 ? 2097152 + 4096 : 8388608 + 4096);
    // The exact file size: eight fixed header bytes, a size word for each entry after the index,
    // the index and the data. It becomes the buffer's size, and the copies below do not check
    // bounds, so any change to the layout must be counted here.
    uint64_t total = 8 + 2 * (uint64_t)entries.size() + index.size();
    for (const auto *e : entries) total += e->size();
    std::vector<uint16_t> pads;
    size_t pad_bytes = 0;
    while (total < least) {
        // A pad is at most 65535 bytes because its size is stored in 16 bits, and each also costs
        // a size word. The file may end a few bytes over the minimum but never under it. No record
        // is made for a pad.
        const uint64_t want = std::min<uint64_t>(65535, least - total + 2);
        pads.push_back((uint16_t)want);
        pad_bytes += (size_t)want;
        total += 2 + want;
    }

    // Header 2N + 6 bytes with N counting entry 0. The file is written in
    // place: these files are megabytes and a test writes many of them.
    const size_t count = entries.size() + pads.size();
    std::vector<uint8_t> f((size_t)total, 0);
    const uint16_t signature = (uint16_t)(0x8000 | version_);
    put16(f, 0, signature, big_);
    // The index counts as an entry but has its size in the 32-bit field that follows, so the
    // 16-bit size list starts with entry 1. Entries must therefore stay within 65535 bytes, while
    // the index may be larger.
    put16(f, 2, (uint32_t)(count + 1), big_);
    if (big_)
        put_be32(f, 4, (uint32_t)index.size());
    else
        put_le32(f, 4, (uint32_t)index.size());
    for (size_t i = 0; i < count; ++i)
        put16(f, 8 + 2 * i, i < entries.size() ? (uint32_t)entries[i]->size() : pads[i - entries.size()], big_);
    size_t at = 8 + 2 * count;
    auto copy = [&](const uint8_t *from, size_t n) {
        if (n) std::memcpy(f.data() + at, from, n);
        at += n;
    };
    copy(index.data(), index.size());
    for (const auto *e : entries) copy(e->data(), e->size());
    // The padding entries follow each other and take the generator's
    // bytes on from one to the next.
    put_padding(f.data() + at, pad_bytes);
    return f;
}

}  // namespace gktest
