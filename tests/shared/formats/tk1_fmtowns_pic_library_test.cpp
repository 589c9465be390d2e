/*
 * Tests a reader for a library of sized items, from opening the raw bytes to unpacking single
 * pictures. Opening gives a view into the caller's buffer, while loading from bytes, a file or a
 * folder gives an object with its own copy that has to be released. Pictures unpack to two pixels
 * per byte, in rows padded to a multiple of 32 pixels. Refusals are checked as well as successes,
 * both for the result code and for what the outputs hold afterwards.
 */
#include "shared/formats/tk1_fmtowns_pic_library.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/graphics_test_files.h"
#include "support/test_support.h"

namespace {

using gfxtest::Bytes;

// count n, n sizes, the second table (the first again unless given), items.
Bytes library(const std::vector<Bytes> &items, const std::vector<uint16_t> &second = {}) {
    // The header takes 2 + 4n bytes for n items. A non-empty second needs an entry for each item,
    // as it is indexed without a check. Sizes are stored as 16-bit words, so no item may exceed
    // 65,535 bytes.
    Bytes out;
    gfxtest::put16(&out, (uint32_t)items.size(), false);
    for (const Bytes &i : items) gfxtest::put16(&out, (uint32_t)i.size(), false);
    for (size_t k = 0; k < items.size(); ++k) {
        gfxtest::put16(&out, second.empty() ? (uint32_t)items[k].size() : second[k], false);
    }
    for (const Bytes &i : items) out.insert(out.end(), i.begin(), i.end());
    return out;
}

TEST(FmtownsPicLibrary, OpeningChecksTheHeaderAndTheSizes) {
    Tk1FmtownsPicTables t{};
    Bytes empty = {0, 0};
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(empty.data(), empty.size(), &t), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(t.item_count, 0);
    // A count of 3 needs a header of 2 + 3 * 4 = 14 bytes, and 4 are given.
    Bytes header_too_long = {3, 0, 1, 0};
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(header_too_long.data(), header_too_long.size(), &t),
              TK1_FMTOWNS_PIC_OUT_OF_RANGE);
    EXPECT_EQ(t.data, nullptr) << "a refused open leaves the view empty";

    // Two items make a 10-byte header, so the whole file has 10 + 5 + 7 = 22 bytes.
    Bytes file = library({Bytes(5, 1), Bytes(7, 2)});
    Bytes one_short(file.begin(), file.end() - 1);
    Bytes one_over = file;
    one_over.push_back(0xFF);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(one_short.data(), one_short.size(), &t), TK1_FMTOWNS_PIC_OUT_OF_RANGE);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(one_over.data(), one_over.size(), &t), TK1_FMTOWNS_PIC_OK)
        << "trailing bytes are allowed";
    // A single byte cannot hold even the 16-bit count.
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(file.data(), 1, &t), TK1_FMTOWNS_PIC_OUT_OF_RANGE);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(nullptr, 4, &t), TK1_FMTOWNS_PIC_MISSING_ARGUMENT);

    ASSERT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(file.data(), file.size(), &t), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(t.header_size, 10u);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_tables_are_mirror_pc34(&t), 1);
    // The second table adds up to 13, one more than the 12 item bytes present. The open still
    // succeeds, so the first table governs the layout, and a mismatch is found by the mirror check
    // alone.
    Bytes differs = library({Bytes(5, 1), Bytes(7, 2)}, {5, 8});
    Tk1FmtownsPicTables d{};
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(differs.data(), differs.size(), &d), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_tables_are_mirror_pc34(&d), 0);
}

TEST(FmtownsPicLibrary, ItemAccess) {
    Bytes file = library({Bytes(5, 1), Bytes(7, 2)});
    Tk1FmtownsPicTables t{};
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_open_pc34(file.data(), file.size(), &t), TK1_FMTOWNS_PIC_OK);
    uint16_t size = 0;
    uint64_t offset = 0;
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_asset_size_pc34(&t, 1, &size), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_asset_offset_pc34(&t, 1, &offset), TK1_FMTOWNS_PIC_OK);
    // Items follow the header back to back, numbered from 0: the 10 header bytes and the 5 bytes
    // of item 0 put item 1 at 15.
    EXPECT_EQ(offset, 15u);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_asset_size_pc34(&t, 2, &size), TK1_FMTOWNS_PIC_BAD_ITEM);
    const uint8_t *p = nullptr;
    size_t length = 0;
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_asset_bytes_pc34(&t, 1, &p, &length), TK1_FMTOWNS_PIC_OK);
    // The pointer leads into the caller's buffer, so file must outlive any use of it.
    EXPECT_EQ(p, file.data() + 15);
    Bytes out(7);
    // Item 1 needs 7 bytes. On refusal the length becomes 0 and does not report the size required.
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_raw_asset_pc34(&t, 1, out.data(), 6, &length), TK1_FMTOWNS_PIC_OUT_OF_RANGE);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_raw_asset_pc34(&t, 1, out.data(), 7, &length), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(out, Bytes(7, 2));
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_raw_asset_pc34(&t, 9, out.data(), 7, &length), TK1_FMTOWNS_PIC_BAD_ITEM);
}

TEST(FmtownsPicLibrary, HeaderPadsRowsTo32Pixels) {
    // Widths round up to a multiple of 32 and two pixels share a byte: 33 becomes 64 pixels, which
    // is 32 bytes a row and 64 bytes for two rows. A width of 0 counts as already padded and packs
    // to nothing, whatever the height.
    struct Case {
        uint16_t width, height, padded, row_bytes;
        uint32_t packed;
        uint32_t already;
    } cases[] = {{33, 2, 64, 32, 64, 0}, {32, 3, 32, 16, 48, 1}, {1, 1, 32, 16, 16, 0}, {0, 5, 0, 0, 0, 1}};
    for (const Case &c : cases) {
        Bytes item = gfxtest::picture_item(c.width, c.height, {}, false);
        Tk1FmtownsGfxHeader h{};
        ASSERT_EQ(tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(item.data(), item.size(), &h), TK1_FMTOWNS_PIC_OK);
        EXPECT_EQ(h.padded_width, c.padded) << c.width;
        EXPECT_EQ(h.row_bytes, c.row_bytes) << c.width;
        EXPECT_EQ(h.packed_size, c.packed) << c.width;
        EXPECT_EQ(h.already_padded, c.already) << c.width;
        EXPECT_EQ(tk1_v1_fmtowns_pic_library_padded_width_pc34(c.width), c.padded);
        EXPECT_EQ(tk1_v1_fmtowns_pic_library_row_bytes_pc34(c.width), c.row_bytes);
    }
    Tk1FmtownsGfxHeader h{};
    // Width and height are 16-bit words, so three bytes cannot hold both.
    Bytes short_item = {1, 0, 1};
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(short_item.data(), 3, &h), TK1_FMTOWNS_PIC_SHORT_ITEM);
}

struct Picture {
    const char *name;
    uint16_t width, height;
    std::string commands;
    std::map<size_t, uint8_t> bytes;  // non-zero bytes of the packed output
};

TEST(FmtownsPicLibrary, DecodesIntoPaddedRows) {
    // A command's low nibble is a colour. Without the top bit, the high nibble is a run length
    // less one: 12 draws two pixels of 2. With it, the count follows: 81 09 draws ten pixels of 1,
    // six in row 0 and four in row 1, which starts at byte 16. 91 02 AB draws 1, A and B, and 05
    // adds one 5. B5 00 copies one pixel from above and then draws one 5; B5 02 in the first row
    // skips three pixels, so its 5 is pixel 3, the high nibble of byte 1.
    const Picture cases[] = {
        // A run longer than the row continues at the start of the next row.
        {"run across rows", 6, 2, "81 09 12", {{0, 0x11}, {1, 0x11}, {2, 0x11}, {16, 0x11}, {17, 0x11}, {18, 0x22}}},
        {"literal nibbles, even pixel in the low nibble", 4, 1, "91 02 AB 05", {{0, 0xA1}, {1, 0x5B}}},
        {"copy from the padded row above", 2, 2, "12 B5 00", {{0, 0x22}, {16, 0x52}}},
        // In the first row a copy draws nothing but still moves on.
        {"copy in the first row", 4, 2, "B5 02 33", {{1, 0x50}, {16, 0x33}, {17, 0x33}}},
        {"bits 10 draw nothing", 2, 1, "A0 07 15", {{0, 0x55}}},
    };
    for (const Picture &c : cases) {
        Bytes item = gfxtest::picture_item(c.width, c.height, gfxtest::hex(c.commands), false);
        // The 0xEE fill shows two things: padding bytes must be cleared by the decoder, and the
        // byte after the packed output must stay untouched.
        Bytes out(64, 0xEE);
        uint32_t packed = 0;
        size_t consumed = 0;
        Tk1FmtownsGfxHeader h{};
        ASSERT_EQ(tk1_v1_fmtowns_pic_library_decode_asset_pc34(item.data(), item.size(), out.data(), out.size(), &packed,
                                                               &consumed, &h),
                  TK1_FMTOWNS_PIC_OK)
            << c.name;
        // All these pictures are narrower than 32 pixels, so each row packs to 16 bytes.
        EXPECT_EQ(packed, 16u * c.height) << c.name;
        EXPECT_EQ(consumed, item.size()) << c.name;
        EXPECT_EQ(h.width, c.width);
        for (size_t i = 0; i < packed; ++i) {
            auto it = c.bytes.find(i);
            EXPECT_EQ(out[i], it == c.bytes.end() ? 0 : it->second) << c.name << " byte " << i;
        }
        EXPECT_EQ(out[packed], 0xEE) << c.name << ": wrote past the packed size";
    }
}

TEST(FmtownsPicLibrary, DecodeRefusals) {
    Bytes out(4096, 0);
    // Starting from 7 shows that a refusal resets the packed size to 0.
    uint32_t packed = 7;
    size_t consumed = 7;
    // The command 15 draws two pixels, half of the four the picture needs.
    Bytes early = gfxtest::picture_item(4, 1, gfxtest::hex("15"), false);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_decode_asset_pc34(early.data(), early.size(), out.data(), out.size(), &packed,
                                                           &consumed, nullptr),
              TK1_FMTOWNS_PIC_OUT_OF_RANGE)
        << "the stream ends one command early";
    EXPECT_EQ(packed, 0u);
    // The count 3 asks for more nibbles than the single data byte 12 holds.
    Bytes literal = gfxtest::picture_item(4, 1, gfxtest::hex("93 03 12"), false);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_decode_asset_pc34(literal.data(), literal.size(), out.data(), out.size(),
                                                           &packed, &consumed, nullptr),
              TK1_FMTOWNS_PIC_OUT_OF_RANGE);
    // Two rows of 16 bytes need 32, so a capacity of 31 is one byte too few.
    Bytes ok = gfxtest::picture_item(4, 2, gfxtest::hex("C5 0007"), false);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_decode_asset_pc34(ok.data(), ok.size(), out.data(), 31, &packed, &consumed, nullptr),
              TK1_FMTOWNS_PIC_OUT_OF_RANGE)
        << "capacity below the packed size";
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_decode_asset_pc34(ok.data(), 3, out.data(), out.size(), &packed, &consumed, nullptr),
              TK1_FMTOWNS_PIC_SHORT_ITEM);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_decode_asset_pc34(nullptr, 8, out.data(), out.size(), &packed, &consumed, nullptr),
              TK1_FMTOWNS_PIC_MISSING_ARGUMENT);
    // Rounding 65,530 up to 32 pixels passes 16 bits: the rows could not
    // hold the picture.
    Bytes wraps = gfxtest::picture_item(65530, 1, gfxtest::hex("15"), false);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_decode_asset_pc34(wraps.data(), wraps.size(), out.data(), out.size(), &packed,
                                                           &consumed, nullptr),
              TK1_FMTOWNS_PIC_OUT_OF_RANGE);
}

std::vector<Bytes> with_font(size_t font_size) {
    // Item 557 is the last of the 558, and those before it stay empty.
    std::vector<Bytes> items(558);
    items[557] = Bytes(font_size, 0x15);
    return items;
}

TEST(FmtownsPicLibrary, LoadingAndTheMenuFont) {
    Tk1FmtownsPicLibrary lib{};
    Bytes file = library(with_font(768));
    // A successful load owns memory, so each one below is followed by a release before lib is
    // loaded again.
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(file.data(), file.size(), &lib), TK1_FMTOWNS_PIC_OK);
    EXPECT_NE(lib.buffer, file.data()) << "the library owns a copy";
    Bytes font(768);
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&lib, font.data(), font.size()), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(font, Bytes(768, 0x15));
    // A destination below 768 bytes is reported as a missing argument, unlike the OUT_OF_RANGE
    // that load_raw_asset gives for a small buffer.
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&lib, font.data(), 767), TK1_FMTOWNS_PIC_MISSING_ARGUMENT);
    EXPECT_EQ(tk1_v1_fmtowns_font_pic_library_index_pc34(), 557u);
    tk1_v1_fmtowns_pic_library_release_pc34(&lib);
    EXPECT_EQ(lib.buffer, nullptr);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&lib, font.data(), font.size()), TK1_FMTOWNS_PIC_MISSING_ARGUMENT);

    // The font size is checked when the font is asked for and must be exact: an item of 769 bytes
    // loads with the library and is refused afterwards.
    Bytes wrong = library(with_font(769));
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(wrong.data(), wrong.size(), &lib), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&lib, font.data(), font.size()), TK1_FMTOWNS_PIC_WRONG_FONT_SIZE);
    tk1_v1_fmtowns_pic_library_release_pc34(&lib);
    // With one item there is no item 557, which is reported as the wrong kind of library and not
    // as a bad item.
    Bytes no_font = library({Bytes(3, 0)});
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(no_font.data(), no_font.size(), &lib), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&lib, font.data(), font.size()), TK1_FMTOWNS_PIC_NOT_A_LIBRARY);
    tk1_v1_fmtowns_pic_library_release_pc34(&lib);

    // A count of 5 needs 22 header bytes, and 3 are given. Loading reports NOT_A_LIBRARY where a
    // direct open answers OUT_OF_RANGE for a header that does not fit; a length of 0 still gives
    // OUT_OF_RANGE.
    Bytes broken = {5, 0, 1};
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(broken.data(), broken.size(), &lib), TK1_FMTOWNS_PIC_NOT_A_LIBRARY);
    EXPECT_EQ(lib.buffer, nullptr);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(broken.data(), 0, &lib), TK1_FMTOWNS_PIC_OUT_OF_RANGE);
}

TEST(FmtownsPicLibrary, FilesUpToFourMebibytes) {
    gktest::TempDir dir;
    // An empty library padded to exactly 4 MiB (trailing bytes are allowed).
    Bytes at_limit = {0, 0};
    at_limit.resize(TK1_FMTOWNS_PIC_MAX_FILE, 0);
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), std::string(at_limit.begin(), at_limit.end())));
    // One byte more separates the limit itself, which is allowed, from the first size refused.
    Bytes over = at_limit;
    over.push_back(0);
    ASSERT_TRUE(gktest::write_file(dir.file("BIG.DAT"), std::string(over.begin(), over.end())));

    Tk1FmtownsPicLibrary lib{};
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_file_pc34(dir.file("GRAPHICS.DAT").c_str(), &lib), TK1_FMTOWNS_PIC_OK);
    EXPECT_EQ(lib.size, TK1_FMTOWNS_PIC_MAX_FILE);
    tk1_v1_fmtowns_pic_library_release_pc34(&lib);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_file_pc34(dir.file("BIG.DAT").c_str(), &lib), TK1_FMTOWNS_PIC_TOO_LARGE);
    // A path that cannot be opened gives BAD_ITEM, whether it is absent or a folder, while an
    // empty path is refused as OUT_OF_RANGE.
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_file_pc34(dir.file("NONE.DAT").c_str(), &lib), TK1_FMTOWNS_PIC_BAD_ITEM);
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_file_pc34(dir.path().c_str(), &lib), TK1_FMTOWNS_PIC_BAD_ITEM)
        << "a folder does not open as a file";
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_file_pc34("", &lib), TK1_FMTOWNS_PIC_OUT_OF_RANGE);

    // A null name falls back to GRAPHICS.DAT: the other file in the folder, BIG.DAT, would be
    // refused as too large. The next call shows that a folder path ending in a slash works as
    // well.
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_from_cache_pc34(dir.path().c_str(), nullptr, &lib), TK1_FMTOWNS_PIC_OK);
    tk1_v1_fmtowns_pic_library_release_pc34(&lib);
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_from_cache_pc34((dir.path() + "/").c_str(), "GRAPHICS.DAT", &lib),
              TK1_FMTOWNS_PIC_OK);
    tk1_v1_fmtowns_pic_library_release_pc34(&lib);
    // The 1020 letters, a separator and the 12 characters of the name make 1033. OUT_OF_RANGE, and
    // not the BAD_ITEM of a path that fails to open, shows that the length itself is refused.
    std::string long_folder(1020, 'a');
    EXPECT_EQ(tk1_v1_fmtowns_pic_library_load_from_cache_pc34(long_folder.c_str(), "GRAPHICS.DAT", &lib),
              TK1_FMTOWNS_PIC_OUT_OF_RANGE);
}

}  // namespace
