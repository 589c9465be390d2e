/*
 * Tests the readers for two layouts of graphics file and the LZW decoders beneath them. The Atari
 * ST layout goes through a loader object that is initialised, opened from a path or from bytes,
 * read item by item and closed. The signed layout is decoded straight from the file bytes, one
 * item per call. Each layout has its own LZW form: the Atari ST one is followed by a run-length
 * stage and has no end code, while the other must finish with an end code. Helpers here and in the
 * support headers create the input, so the expected bytes are known exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "support/graphics_dat_builder.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"

namespace {

// LZW as the classic compress tool writes it with 9-bit codes (first free
// code 257, codes packed low bit first); inputs here stay below 254 codes,
// so the width never grows.
std::string lzw9(const std::string &input) {
    std::map<std::string, int> dict;
    for (int i = 0; i < 256; ++i) dict[std::string(1, (char)i)] = i;
    int next = 257;
    std::vector<int> codes;
    std::string w;
    for (char c : input) {
        // The string grows as long as the dictionary knows it. At the first unknown one, the code
        // for the known part goes out and the longer string gets the next free code.
        const std::string wc = w + c;
        if (dict.count(wc)) {
            w = wc;
            continue;
        }
        codes.push_back(dict[w]);
        dict[wc] = next++;
        w = std::string(1, c);
    }
    if (!w.empty()) codes.push_back(dict[w]);
    std::string out;
    uint64_t acc = 0;
    int bits = 0;
    for (int code : codes) {
        // A new code goes above the bits still waiting, and full bytes leave from the bottom. "AB"
        // gives codes 65 and 66, packed as 41 84 00.
        acc |= (uint64_t)code << bits;
        bits += 9;
        while (bits >= 8) {
            out.push_back((char)(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    // The spare high bits of the last byte are zero and fewer than 9, too few for the decoder to
    // take them for another code.
    if (bits > 0) out.push_back((char)(acc & 0xFF));
    return out;
}

int decode(const std::string &in, std::vector<uint8_t> *out, size_t capacity) {
    out->assign(capacity, 0);
    size_t n = 0;
    const int rc = rqz_v1_graphics_lzw_decode_pc34_compat(
        reinterpret_cast<const uint8_t *>(in.data()), in.size(), out->data(), capacity, &n);
    // After a failure the vector is left empty, so partial output cannot pass for a result.
    out->resize(rc == 0 ? n : 0);
    return rc;
}

std::string str(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// An Atari ST graphics file: big-endian count, stored and expanded sizes.
std::string atari_file(const std::map<int, std::pair<std::string, int>> &items, int n = 563) {
    // The count is followed by a table of all stored sizes, a table of all expanded sizes and then
    // the item bytes. With 563 items the tables end at 2,254. Items not given keep two zero sizes.
    std::string out((size_t)(2 + 4 * n), '\0');
    gktest::put_be16(out, 0, (uint16_t)n);
    for (auto &[i, item] : items) {
        gktest::put_be16(out, 2 + 2 * (size_t)i, (uint16_t)item.first.size());
        gktest::put_be16(out, 2 + 2 * (size_t)n + 2 * (size_t)i, (uint16_t)item.second);
    }
    // The map iterates by rising index, which matches the table order. No offsets are stored, so a
    // reader finds an item by adding up the stored sizes before it.
    for (auto &[i, item] : items) out += item.first;
    return out;
}

}  // namespace

TEST(RqzGraphicsLzw, DecodesCodesAndTheRunLengthStage) {
    // In the run-length stage 0x90 is the escape. Followed by 0 it stands for itself; followed by
    // n it makes the previous byte appear n times in total, so A 90 05 is five A's. An escaped
    // 0x90 does not become the byte to repeat: K 90 00 90 03 gives K, 0x90 and two more K's. The
    // twenty Q's make the second code 257, which the decoder meets before its own entry for it is
    // complete.
    struct Case {
        const char *what;
        std::string plain;  // what the LZW stage carries
        std::string expect;
    } cases[] = {
        {"literals", "ABCDEF", "ABCDEF"},
        {"repeated strings", "ABABABABAB", "ABABABABAB"},
        {"a code that names itself", std::string(20, 'Q'), std::string(20, 'Q')},
        {"a run", std::string("A\x90\x05" "B", 4), "AAAAAB"},
        {"a literal escape byte", std::string("Z\x90\x00Z", 4), std::string("Z\x90Z", 3)},
        {"a run after a literal escape repeats the byte before it",
         std::string("K\x90\x00\x90\x03", 5), std::string("K\x90KK", 4)},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> out;
        ASSERT_EQ(decode(lzw9(c.plain), &out, 64), 0) << c.what;
        EXPECT_EQ(str(out), c.expect) << c.what;
    }
}

TEST(RqzGraphicsLzw, RefusesDamagedStreams) {
    std::vector<uint8_t> out;
    EXPECT_EQ(decode(lzw9(std::string("AB\x90", 3)), &out, 64), -1);  // escape left open
    EXPECT_EQ(decode(lzw9(std::string(40, 'x')), &out, 10), -1);      // too small an output
    // 0x30 asks for 48 bytes in total where there is room for 10.
    EXPECT_EQ(decode(lzw9(std::string("A\x90\x30", 3)), &out, 10), -1);  // run past the end
    // The first code may not refer to a string not yet made.
    std::string bad(2, '\0');
    // Read low bit first, the first 9 bits are 257, the first free code, which nothing has defined
    // yet.
    bad[0] = (char)(257 & 0xFF);
    bad[1] = (char)(257 >> 8);
    EXPECT_EQ(decode(bad, &out, 64), -1);
    EXPECT_EQ(decode("", &out, 64), -1);
    size_t n = 0;
    EXPECT_EQ(rqz_v1_graphics_lzw_decode_pc34_compat(nullptr, 4, out.data(), 4, &n), -1);
}

TEST(RqzAtariStGraphicsLoader, ReadsPlainAndCompressedItems) {
    const std::string packed = lzw9(std::string(30, 'm'));
    // Equal sizes mark item 0 as plain. The thirty m's pack into 8 codes, 9 bytes, so items 2 and
    // 3 are decoded. Item 3 claims 31 bytes for the same 30, and item 1 is empty.
    const std::string file = atari_file({{0, {"abcd", 4}}, {2, {packed, 30}}, {3, {packed, 31}}});
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, file));
    RqzV1AtariStGraphicsLoader *l = new RqzV1AtariStGraphicsLoader;
    // Needed before the first open: new leaves the fields of a plain struct unset, and opening
    // frees an image that the loader already holds.
    rqz_atari_st_graphics_loader_init(l);
    ASSERT_EQ(rqz_atari_st_graphics_loader_open(l, path.c_str()), 1);
    EXPECT_EQ(l->item_count, 563);
    std::vector<uint8_t> out(64, 0xAA);
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 0, out.data(), out.size()), 4);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "abcd");
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 2, out.data(), out.size()), 30);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 30), std::string(30, 'm'));
    // An empty item clears the destination.
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 1, out.data(), out.size()), 0);
    // The previous read left an m here, so the zero is the work of the empty read.
    EXPECT_EQ(out[0], 0);
    // Decoded one byte short of its expanded size.
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 3, out.data(), out.size()), -1);
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 2, out.data(), 29), -1);
    // Valid indices end at 562, one below the item count.
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 563, out.data(), out.size()), -1);
    rqz_atari_st_graphics_loader_close(l);
    EXPECT_EQ(l->loaded, 0);
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 0, out.data(), out.size()), -1);

    // The file is kept by path: a second open reads the kept copy even
    // after the file is gone.
    ASSERT_TRUE(gktest::write_file(path, "gone"));
    rqz_atari_st_graphics_loader_init(l);
    // The new contents could not open by themselves, since their first two bytes would be a count
    // of 26,479 with no tables behind it. A test that needs different contents has to use a new
    // path.
    ASSERT_EQ(rqz_atari_st_graphics_loader_open(l, path.c_str()), 1);
    EXPECT_EQ(l->item_count, 563);
    rqz_atari_st_graphics_loader_close(l);
    delete l;
}

TEST(RqzAtariStGraphicsLoader, RefusesFilesWhoseIndexDoesNotFit) {
    // Each file breaks one rule. The one with 701 items has complete tables, so only its count can
    // be the reason; the one with items beyond the end keeps its tables but only 2 of the 4 bytes
    // of item 0.
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"one byte", "x"},
        {"no items", std::string(2, '\0')},
        {"701 items", atari_file({}, 701)},
        {"items beyond the end", atari_file({{0, {"abcd", 4}}}).substr(0, 2 + 4 * 563 + 2)},
        {"table cut short", atari_file({}).substr(0, 100)},
    };
    RqzV1AtariStGraphicsLoader *l = new RqzV1AtariStGraphicsLoader;
    for (const Case &c : cases) {
        rqz_atari_st_graphics_loader_init(l);
        EXPECT_EQ(rqz_atari_st_graphics_loader_open_bytes(
                      l, reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size()),
                  0)
            << c.what;
        // A refused open leaves no image behind, and closing the loader afterwards is still
        // allowed.
        EXPECT_EQ(l->bytes, nullptr) << c.what;
        rqz_atari_st_graphics_loader_close(l);
    }
    rqz_atari_st_graphics_loader_init(l);
    EXPECT_EQ(rqz_atari_st_graphics_loader_open(l, "/no/such/file"), 0);
    delete l;
}

// The signed-form graphics files and their LZW form with clear and end
// codes, against files the PC graphics writer makes.
namespace {

gktest::GraphicsDatBuilder signed_form_file() {
    // Of the 700 items only 694 and 3 have content, which leaves item 4 as an empty one to ask
    // for.
    gktest::GraphicsDatBuilder b(700);
    b.set_compressed(694, gktest::synthetic_object_names_item(false));
    b.set_raw(3, {1, 2, 3, 4, 5});
    return b;
}

TEST(RqzSignedGraphicsTest, SignaturesAndTheObjectNamesItem) {
    const gktest::Bytes names = gktest::synthetic_object_names_item(false);
    struct Case {
        const char *name;
        gktest::Bytes file;
        int want;
    } cases[] = {
        {"01 80, little-endian", signed_form_file().build(), 0},
        {"80 01, big-endian", signed_form_file().build(gktest::ByteOrder::Big), 0},
        {"00 80", [] {
             // Only the first signature byte changes, so the refusal cannot come from the tables
             // or the items.
             gktest::Bytes f = signed_form_file().build();
             f[0] = 0x00;
             return f;
         }(),
         -1},
    };
    for (const Case &c : cases) {
        gktest::Bytes out(65535, 0);
        size_t n = 99;
        EXPECT_EQ(c.want, rqz_v1_graphics_decode_raw_entry_pc34(c.file.data(), c.file.size(), 694, out.data(),
                                                                out.size(), &n))
            << c.name;
        // A refused file has no decoded bytes to compare.
        if (c.want != 0) continue;
        ASSERT_EQ(names.size(), n) << c.name;
        EXPECT_TRUE(std::equal(names.begin(), names.end(), out.begin())) << c.name;
        // The room is exactly the item's 5 bytes, which must be enough; the next call gives item
        // 694 one byte less than it needs.
        ASSERT_EQ(0, rqz_v1_graphics_decode_raw_entry_pc34(c.file.data(), c.file.size(), 3, out.data(), 5, &n));
        EXPECT_EQ(5u, n);
        EXPECT_EQ(4, out[3]);
        EXPECT_EQ(-1, rqz_v1_graphics_decode_raw_entry_pc34(c.file.data(), c.file.size(), 694, out.data(),
                                                            names.size() - 1, &n));
        EXPECT_EQ(-1, rqz_v1_graphics_decode_raw_entry_pc34(c.file.data(), c.file.size(), 700, out.data(), out.size(),
                                                            &n));
        // An empty item is an error here, whereas the Atari ST loader returns 0 for one.
        EXPECT_EQ(-1, rqz_v1_graphics_decode_raw_entry_pc34(c.file.data(), c.file.size(), 4, out.data(), out.size(),
                                                            &n));  // empty
        // The index takes a 4-byte head and 8 bytes for each of the 700 items; the length passed
        // ends one byte before that.
        EXPECT_EQ(-1, rqz_v1_graphics_decode_raw_entry_pc34(c.file.data(), 4 + 8 * 700 - 1, 0, out.data(), out.size(),
                                                            &n));
    }
}

TEST(RqzSignedGraphicsTest, LzwNeedsItsEndCode) {
    const gktest::Bytes text(gktest::synthetic_object_names_item(false));
    const gktest::Bytes code = gktest::graphics_lzw_encode(text);
    // Ten bytes more than the text needs, so the cut streams below are not refused for lack of
    // room.
    gktest::Bytes out(text.size() + 10);
    size_t n = 0;
    ASSERT_EQ(0, rqz_v1_graphics_lzw_decode(code.data(), code.size(), out.data(), out.size(), &n));
    EXPECT_EQ(text.size(), n);
    // Cut before the end code: whatever was decoded, the item is refused.
    for (size_t cut : {(size_t)1, (size_t)2, code.size() / 2}) {
        EXPECT_EQ(-1, rqz_v1_graphics_lzw_decode(code.data(), code.size() - cut, out.data(), out.size(), &n)) << cut;
    }
    // One byte short of room.
    EXPECT_EQ(-1, rqz_v1_graphics_lzw_decode(code.data(), code.size(), out.data(), text.size() - 1, &n));
    // The Atari ST form of the same bytes has no end code and a first free
    // code of 257: the writer's own encoder round-trips through it.
    const gktest::Bytes atari = gktest::atari_st_lzw_encode(text);
    // The run-length stage runs here as well, so the encoder has to produce a stream that survives
    // both steps.
    ASSERT_EQ(0, rqz_v1_graphics_lzw_decode_pc34_compat(atari.data(), atari.size(), out.data(), out.size(), &n));
    EXPECT_EQ(text.size(), n);
}

TEST(RqzSignedGraphicsTest, OpeningALoaderAgainFreesItsImage) {
    gktest::TempDir dir;
    // One item, with stored and expanded sizes of 3, then its bytes. The second file has two items
    // of one byte each, so item 1 is y.
    const gktest::Bytes first = {0, 1, 0, 3, 0, 3, 'a', 'b', 'c'};
    const gktest::Bytes second = {0, 2, 0, 1, 0, 1, 0, 1, 0, 1, 'x', 'y'};
    ASSERT_TRUE(gktest::write_file(dir.file("one"), std::string(first.begin(), first.end())));
    ASSERT_TRUE(gktest::write_file(dir.file("two"), std::string(second.begin(), second.end())));
    RqzV1AtariStGraphicsLoader *loader = new RqzV1AtariStGraphicsLoader;
    rqz_atari_st_graphics_loader_init(loader);
    ASSERT_EQ(1, rqz_atari_st_graphics_loader_open(loader, dir.file("one").c_str()));
    // Under the leak checker the first image must not be left behind.
    ASSERT_EQ(1, rqz_atari_st_graphics_loader_open(loader, dir.file("two").c_str()));
    EXPECT_EQ(2, loader->item_count);
    uint8_t out[2] = {};
    EXPECT_EQ(1, rqz_atari_st_graphics_loader_read_item(loader, 1, out, sizeof out));
    EXPECT_EQ('y', out[0]);
    // Opening from bytes also replaces the image of a loader that is still open.
    ASSERT_EQ(1, rqz_atari_st_graphics_loader_open_bytes(loader, first.data(), first.size()));
    // The index can be parsed again as long as an image is held; after closing, the same call
    // returns 0.
    EXPECT_EQ(1, rqz_atari_st_graphics_loader_parse_loaded(loader));
    rqz_atari_st_graphics_loader_close(loader);
    EXPECT_EQ(0, rqz_atari_st_graphics_loader_parse_loaded(loader));
    delete loader;
}

}  // namespace
