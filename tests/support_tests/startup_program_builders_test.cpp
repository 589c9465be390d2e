// The start-up file writers. The program reads these files only in start-up
// code that is still to come, so the checks here decode them with small
// readers written from the formats in this file: the LZEXE 0.91 unpacking
// rules, the IMG1 frame code (byte-wise for the logo, with skips for the
// title's delta frames) and the title file's record scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "support/startup_program_builders.h"
#include "support/synthetic_graphics.h"
#include "shared/formats/tk1_img3.h"

namespace {

using gktest::Bytes;

// Reads a 16-bit value with the low byte first. It does no range check of its own, so at + 1 must
// lie inside the block.
uint16_t le16(const Bytes &b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }

// LZEXE 0.91 unpacking: the load module, or an empty block on any fault.
Bytes unpack(const Bytes &program) {
    if (program.size() < 64 || program[0] != 'M' || program[1] != 'Z') return {};
    // The word at 24 is the relocation table's offset and the word at 26 the overlay number. The
    // packer's signature stands at byte 28.
    if (le16(program, 24) != 28 || le16(program, 26) != 0 || std::string(program.begin() + 28, program.begin() + 32) != "LZ91")
        return {};
    // File offset of the unpacker's segment: header paragraphs plus the initial code segment, in
    // units of 16 bytes. With 2 and 100 that is 16 * 102 = 1632.
    const size_t packer = 16 * ((size_t)le16(program, 8) + le16(program, 22));
    if (packer + 16 > program.size()) return {};
    const size_t paragraphs = le16(program, packer + 8);
    // The packed data ends where the unpacker's segment begins. This limit keeps its start from
    // falling back into the header.
    if (paragraphs > le16(program, 22)) return {};
    size_t in = packer - 16 * paragraphs;
    Bytes out;
    uint32_t flags = 0;
    int left = 0;
    auto fetch = [&]() {
        flags = le16(program, in);
        in += 2;
        left = 16;
    };
    // Flag bits are used from the lowest up. The next word is fetched as soon as the sixteenth bit
    // is taken, not when another is wanted, because it is stored before the data bytes of the
    // current item. A later fetch would take those data bytes for flags.
    auto bit = [&]() {
        const int b = flags & 1;
        flags >>= 1;
        if (--left == 0) fetch();
        return b;
    };
    auto byte = [&]() { return in < program.size() ? program[in++] : (uint8_t)0; };
    fetch();
    while (in < program.size()) {
        if (bit()) {
            out.push_back(byte());
            continue;
        }
        size_t length, distance;
        if (!bit()) {
            // Short copy: two bits, high one first, give a length of 2 to 5, so bits 1 and 0 mean
            // 4. Separate statements fix the order of the two reads. The distance is 1 to 256.
            length = 2 * (size_t)bit();
            length += (size_t)bit() + 2;
            distance = 256 - byte();
        } else {
            const uint8_t lo = byte(), hi = byte();
            // Long copy: the top five bits of hi and all of lo form a 13-bit value counted back
            // from 8192. Bytes FE F9 give 8192 - 8190 = 2, and the low three bits of hi give
            // length 1 + 2 = 3.
            distance = 8192 - ((size_t)(hi >> 3) * 256 + lo);
            if (hi & 7) {
                length = (hi & 7) + 2;
            } else {
                // Zero in the low three bits means that a third byte holds the length. There 0
                // ends the data, 1 writes nothing, and larger values give 3 to 256 bytes.
                const uint8_t m = byte();
                if (m == 0) return out;
                if (m == 1) continue;
                length = (size_t)m + 1;
            }
        }
        if (distance > out.size()) return {};
        // Copied byte by byte because source and target may overlap: distance 1 with length 4
        // repeats the last byte four times.
        for (size_t k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
    }
    // Only the end mark returns the module; input that runs out first counts as a fault.
    return {};
}

// IMG1 commands, byte-wise, into a 320x200 canvas that carries over. With
// `skips` the delta commands 10 and 14 are allowed. False on any fault.
bool img1_decode(const Bytes &code, Bytes &canvas, bool skips) {
    size_t in = 0, at = 0;
    auto byte = [&](bool &ok) -> uint32_t {
        if (in >= code.size()) {
            ok = false;
            return 0;
        }
        return code[in++];
    };
    // Decoding stops when the canvas is full, so bytes that follow the picture in the block are
    // ignored.
    while (at < canvas.size()) {
        bool ok = true;
        const uint32_t c = byte(ok);
        if (!ok) return false;
        // The high half of a command byte selects the operation and the low half is mostly a
        // colour: 0x35 is a run of four pixels in colour 5.
        const uint32_t op = c >> 4, v = c & 15;
        auto word = [&]() { uint32_t hi = byte(ok); return hi << 8 | byte(ok); };
        size_t count = 0;
        int kind = 0;  // 0 run, 1 copy, 2 skip
        if (op < 8) {
            count = op + 1;
        } else if (op == 8) {
            count = byte(ok) + 1;
        } else if (op == 12) {
            count = word() + 1;
        } else if (op == 11) {
            count = byte(ok) + 2;
            kind = 1;
        } else if (op == 15) {
            count = word() + 2;
            kind = 1;
        } else if (op == 10 && skips) {
            count = v + 1;
            kind = 2;
        } else if (op == 14 && skips) {
            // Skips of 1 to 16 pixels use command 10. Here v up to 12 means 17 to 29, 13 means 1
            // to 256 from a byte, 14 means 257 to 512, and 15 takes a word.
            count = v <= 12 ? v + 17 : v == 13 ? byte(ok) + 1 : v == 14 ? byte(ok) + 257 : word() + 1;
            kind = 2;
        } else {
            return false;  // literals are never written; 10 and 14 only in deltas
        }
        if (!ok || at + count > canvas.size()) return false;
        for (size_t k = 0; k < count; ++k, ++at) {
            // A skip changes no pixel, so the previous frame shows through; that is why the canvas
            // has to carry over.
            if (kind == 0) canvas[at] = (uint8_t)v;
            if (kind == 1) {
                if (at < 320) return false;
                // Copies from the row above, except that the last pixel takes colour v. Bytes B7
                // 03 copy four pixels and then set one to 7.
                canvas[at] = k + 1 == count ? (uint8_t)v : canvas[at - 320];
            }
        }
    }
    return true;
}

TEST(StartupProgramBuildersTest, LzexePackingUnpacksToTheModule) {
    Bytes text;
    // The phrase repeats every 23 bytes, but all letters shift by one after each 997 bytes, so
    // long matches break off there.
    for (int i = 0; i < 5000; ++i) text.push_back((uint8_t)("THE QUICK STONE WARDEN "[i % 23] + (i / 997)));
    Bytes noise(3000);
    uint32_t x = 7;
    // Unsigned arithmetic wraps, so the noise is the same on every run.
    for (auto &b : noise) b = (uint8_t)((x = x * 1103515245 + 12345) >> 16);
    for (const Bytes &module : {Bytes{1}, Bytes(700, 0x41), text, noise}) {
        SCOPED_TRACE(module.size());
        Bytes program = gktest::lzexe91_pack(module);
        EXPECT_EQ(module, unpack(program));
    }
    // The second argument sets the size of the whole program, and the module must still unpack
    // unchanged. The noise cannot fit in 100 bytes, so packing throws.
    Bytes sized = gktest::lzexe91_pack(text, 9000);
    EXPECT_EQ(9000u, sized.size());
    EXPECT_EQ(text, unpack(sized));
    EXPECT_THROW(gktest::lzexe91_pack(noise, 100), std::length_error);
}

TEST(StartupProgramBuildersTest, SwooshCarriesALogoOfTheRightShape) {
    Bytes program = gktest::synthetic_swoosh_program();
    EXPECT_EQ(7570u, program.size());
    size_t logo_at = 0;
    Bytes module = gktest::synthetic_swoosh_module(&logo_at);
    ASSERT_EQ(module, unpack(program));
    ASSERT_EQ((Bytes{0x40, 0x01, 0xC8, 0x00}), Bytes(module.begin() + (long)logo_at, module.begin() + (long)logo_at + 4));

    Bytes canvas(64000, 0);
    ASSERT_TRUE(img1_decode(Bytes(module.begin() + (long)logo_at + 4, module.end()), canvas, false));
    EXPECT_EQ(gktest::synthetic_swoosh_logo_pixels(), canvas);
    // The shape the logo search accepts: 8,000-12,000 lit pixels whose box
    // starts in rows 45-60 and columns 15-35 and ends in rows 160-180 and
    // columns 250-280.
    int lit = 0, top = 200, bottom = -1, left = 320, right = -1;
    // The box limits start outside the picture, so the first lit pixel sets all four.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (!canvas[(size_t)(y * 320 + x)]) continue;
            ++lit;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GE(lit, 8000);
    EXPECT_LE(lit, 12000);
    EXPECT_TRUE(top >= 45 && top <= 60 && bottom >= 160 && bottom <= 180) << top << " " << bottom;
    EXPECT_TRUE(left >= 15 && left <= 35 && right >= 250 && right <= 280) << left << " " << right;
    // Colours 1 to 15 all appear, so each palette step reveals something.
    for (int c = 1; c <= 15; ++c) EXPECT_NE(canvas.end(), std::find(canvas.begin(), canvas.end(), c)) << c;
}

TEST(StartupProgramBuildersTest, SelectorCarriesItsViewOnce) {
    Bytes program = gktest::synthetic_selector_program();
    EXPECT_EQ(15474u, program.size());
    size_t view_at = 0;
    Bytes module = gktest::synthetic_selector_module(&view_at);
    ASSERT_EQ(module, unpack(program));
    ASSERT_GE(module.size(), 7673u);
    // Width 224 and height 136, low byte first. At two pixels to a byte that makes the 15232 bytes
    // of the bitmap below.
    const Bytes header = {0xE0, 0x00, 0x88, 0x00};
    int found = 0;
    for (size_t i = 0; i + 7674 <= module.size(); ++i) {
        if (std::equal(header.begin(), header.end(), module.begin() + (long)i)) {
            ++found;
            EXPECT_EQ(view_at, i);
        }
    }
    EXPECT_EQ(1, found);
    Bytes bitmap(15232, 0);
    ASSERT_EQ(1, IMG3_Compat_ExpandFromSource(module.data() + view_at, module.size() - view_at, bitmap.data(),
                                              bitmap.size()));
    Bytes view;
    // The high half of each byte is the left pixel: 0x3A becomes 3, then 10.
    for (uint8_t b : bitmap) {
        view.push_back(b >> 4);
        view.push_back(b & 15);
    }
    EXPECT_EQ(gktest::synthetic_selector_view_pixels(), view);
}

TEST(StartupProgramBuildersTest, TitleFileHasTheRecordsAndFrames) {
    Bytes file = gktest::synthetic_title_file();
    ASSERT_EQ(12002u, file.size());
    ASSERT_EQ('A', file[0]);
    ASSERT_EQ('N', file[1]);
    EXPECT_EQ(320, file[6] << 8 | file[7]);
    EXPECT_EQ(200, file[8] << 8 | file[9]);
    EXPECT_EQ(4, file[10] << 8 | file[11]);
    const std::vector<Bytes> frames = gktest::synthetic_title_frames();
    ASSERT_EQ(53u, frames.size());
    std::map<std::string, int> counts;
    Bytes canvas(64000, 0);
    size_t frame = 0;
    size_t at = 0;
    // Each record has a two-letter tag, a size with the high byte first, and two bytes not looked
    // at here. The size counts only the payload, which starts at offset 6.
    while (at + 6 <= file.size()) {
        const std::string tag(file.begin() + (long)at, file.begin() + (long)at + 2);
        const size_t size = (size_t)(file[at + 2] << 8 | file[at + 3]);
        ++counts[tag];
        const size_t payload = at + 6;
        ASSERT_LE(payload + size, file.size());
        if (tag == "EN" || tag == "DL") {
            const bool delta = tag == "DL";
            size_t p = payload;
            if (delta) {
                ASSERT_EQ(0xFF, file[p]);
                ASSERT_EQ(0x81, file[p + 1]);
                p += 2;
            }
            EXPECT_EQ(320, file[p] << 8 | file[p + 1]);
            EXPECT_EQ(200, file[p + 2] << 8 | file[p + 3]);
            // A full frame is decoded without skips, so it sets every pixel itself. A delta may
            // leave pixels of the frame before it, so the records must be decoded in file order.
            ASSERT_TRUE(img1_decode(Bytes(file.begin() + (long)p + 4, file.begin() + (long)(payload + size)), canvas,
                                    delta))
                << "frame " << frame + 1;
            ASSERT_LT(frame, frames.size());
            EXPECT_EQ(frames[frame], canvas) << "frame " << frame + 1;
            ++frame;
        }
        if (tag == "DO") {
            EXPECT_EQ(file.size(), payload + size);
        }
        at = payload + size;
    }
    EXPECT_EQ(file.size(), at);
    // The two full frames and 51 deltas make up the 53 frames.
    EXPECT_EQ((std::map<std::string, int>{{"AN", 1}, {"BR", 1}, {"P8", 1}, {"PL", 2}, {"EN", 2}, {"DL", 51}, {"DO", 1}}),
              counts);
    EXPECT_EQ(53u, frame);
}

}  // namespace
