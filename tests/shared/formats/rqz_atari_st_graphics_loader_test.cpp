#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "rqz_atari_st_graphics_loader.h"
#include "test_support.h"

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
        acc |= (uint64_t)code << bits;
        bits += 9;
        while (bits >= 8) {
            out.push_back((char)(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) out.push_back((char)(acc & 0xFF));
    return out;
}

int decode(const std::string &in, std::vector<uint8_t> *out, size_t capacity) {
    out->assign(capacity, 0);
    size_t n = 0;
    const int rc = rqz_v1_graphics_lzw_decode_pc34_compat(
        reinterpret_cast<const uint8_t *>(in.data()), in.size(), out->data(), capacity, &n);
    out->resize(rc == 0 ? n : 0);
    return rc;
}

std::string str(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// An Atari ST graphics file: big-endian count, stored and expanded sizes.
std::string atari_file(const std::map<int, std::pair<std::string, int>> &items, int n = 563) {
    std::string out((size_t)(2 + 4 * n), '\0');
    gktest::put_be16(out, 0, (uint16_t)n);
    for (auto &[i, item] : items) {
        gktest::put_be16(out, 2 + 2 * (size_t)i, (uint16_t)item.first.size());
        gktest::put_be16(out, 2 + 2 * (size_t)n + 2 * (size_t)i, (uint16_t)item.second);
    }
    for (auto &[i, item] : items) out += item.first;
    return out;
}

}  // namespace

TEST(RqzGraphicsLzw, DecodesCodesAndTheRunLengthStage) {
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
    EXPECT_EQ(decode(lzw9(std::string("A\x90\x30", 3)), &out, 10), -1);  // run past the end
    // The first code may not refer to a string not yet made.
    std::string bad(2, '\0');
    bad[0] = (char)(257 & 0xFF);
    bad[1] = (char)(257 >> 8);
    EXPECT_EQ(decode(bad, &out, 64), -1);
    EXPECT_EQ(decode("", &out, 64), -1);
    size_t n = 0;
    EXPECT_EQ(rqz_v1_graphics_lzw_decode_pc34_compat(nullptr, 4, out.data(), 4, &n), -1);
}

TEST(RqzAtariStGraphicsLoader, ReadsPlainAndCompressedItems) {
    const std::string packed = lzw9(std::string(30, 'm'));
    const std::string file = atari_file({{0, {"abcd", 4}}, {2, {packed, 30}}, {3, {packed, 31}}});
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, file));
    RqzV1AtariStGraphicsLoader *l = new RqzV1AtariStGraphicsLoader;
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
    EXPECT_EQ(out[0], 0);
    // Decoded one byte short of its expanded size.
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 3, out.data(), out.size()), -1);
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 2, out.data(), 29), -1);
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 563, out.data(), out.size()), -1);
    rqz_atari_st_graphics_loader_close(l);
    EXPECT_EQ(l->loaded, 0);
    EXPECT_EQ(rqz_atari_st_graphics_loader_read_item(l, 0, out.data(), out.size()), -1);

    // The file is kept by path: a second open reads the kept copy even
    // after the file is gone.
    ASSERT_TRUE(gktest::write_file(path, "gone"));
    rqz_atari_st_graphics_loader_init(l);
    ASSERT_EQ(rqz_atari_st_graphics_loader_open(l, path.c_str()), 1);
    EXPECT_EQ(l->item_count, 563);
    rqz_atari_st_graphics_loader_close(l);
    delete l;
}

TEST(RqzAtariStGraphicsLoader, RefusesFilesWhoseIndexDoesNotFit) {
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
        EXPECT_EQ(l->bytes, nullptr) << c.what;
        rqz_atari_st_graphics_loader_close(l);
    }
    rqz_atari_st_graphics_loader_init(l);
    EXPECT_EQ(rqz_atari_st_graphics_loader_open(l, "/no/such/file"), 0);
    delete l;
}
