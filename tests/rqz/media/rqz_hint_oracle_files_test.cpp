// The hint oracle's files: the hint text file's tables, lookups and packed
// pages, and the hint graphics file's segments, pictures and palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "shared/core/gk_bytes.h"
#include "rqz/media/rqz_hint_oracle_files.h"
#include "support/rqz_hint_writer.h"
#include "support/test_support.h"

namespace {

using gktest::HintBytes;

// The three hints give five pages numbered in one row: 0 to 2 for "THE GATE", 3 for the second
// hint and 4 for "THE PIT". Tests below rely on these numbers and on the second name being exactly
// 22 letters long, so a change here moves their expected values.
gktest::HintText sample() {
    gktest::HintText t;
    t.hints = {{"THE GATE", {"PUSH THE STONE", "THEN WAIT", "NOW RUN"}},
               {"A NAME OF 22 LETTERS..", {"ONE PAGE"}},
               {"THE PIT", {"JUMP"}}};
    // The fields are x, y, map and hint. The pair 255, 255 is the wildcard for its map. Square (3,
    // 4) stands on maps 0 and 2 with different hints, so a lookup that ignored the map would
    // return both.
    t.locations = {{3, 4, 0, 0}, {255, 255, 3, 1}, {3, 4, 2, 2}};
    return t;
}

// Unpacks into a 4,096-byte buffer, enough for the longest text here, the 3,041 bytes of the round
// trip. A negative return becomes an empty string, so a caller that must tell a refusal from an
// empty result has to look at `rc`.
std::string unpack(const HintBytes &packed, int *rc = nullptr) {
    char out[4096];
    RqzHintLzwOutput o{};
    const int n = rqz_hint_oracle_htc_lzw_decompress(packed.data(), packed.size(), (uint8_t *)out, sizeof out, &o);
    if (rc) *rc = n;
    return n < 0 ? std::string() : std::string(out, (size_t)n);
}

TEST(RqzHintText, ParseRefusesBrokenFiles) {
    const HintBytes good = gktest::hint_htc_file(sample());
    RqzHintHtcFile f;
    ASSERT_EQ(rqz_hint_oracle_htc_parse(good.data(), good.size(), &f), 0);
    EXPECT_EQ(f.hint_count, 3u);
    EXPECT_EQ(f.location_count, 3u);
    EXPECT_EQ(f.page_count, 5u);
    struct Case {
        const char *name;
        void (*edit)(HintBytes &);
        int rc;
    };
    // The offsets follow the layout of big-endian words: format at 0, dungeon at 2, header length
    // in words at 4, the location table's count at 6 and record size at 8, then 6-byte location
    // records from 10. So b[10 + 5] is the low byte of the first location's hint number, and 3 is
    // one past the last hint.
    const std::vector<Case> cases = {
        {"short file", [](HintBytes &b) { b.resize(9); }, -2},
        {"format word 3", [](HintBytes &b) { b[1] = 3; }, -3},
        {"another dungeon", [](HintBytes &b) { b[3] = 12; }, -4},
        {"header of 2 words", [](HintBytes &b) { b[5] = 2; }, -5},
        {"header beyond the file", [](HintBytes &b) { gk_put_be16(b.data() + 4, 0x7FFF); }, -5},
        {"page lengths one byte short of the rest", [](HintBytes &b) { b.push_back(0); }, -8},
        {"page lengths one byte beyond the rest", [](HintBytes &b) { b.pop_back(); }, -8},
        {"a location naming hint 3", [](HintBytes &b) { b[10 + 5] = 3; }, -7},
        {"a table cut off", [](HintBytes &b) { b.resize(12); }, -2},
    };
    for (const Case &c : cases) {
        HintBytes b = good;
        c.edit(b);
        EXPECT_EQ(rqz_hint_oracle_htc_parse(b.data(), b.size(), &f), c.rc) << c.name;
    }
    {
        // Record sizes are checked once every table is known to lie in the file.
        gktest::HintText t = sample();
        // With no location records a record size of 7 moves nothing, since 0 * 7 is still 0. The
        // tables behind it are found where they were, and the size check itself gets to answer -6.
        t.locations.clear();
        HintBytes b = gktest::hint_htc_file(t);
        b[9] = 7;
        EXPECT_EQ(rqz_hint_oracle_htc_parse(b.data(), b.size(), &f), -6) << "location records of 7 bytes";
        b[9] = 6;
        // With no locations the hint table's head starts at byte 10, so this is the low byte of
        // its record size. Three records of 27 bytes instead of 26 push whatever follows 3 bytes
        // on, and the bounds check answers -2 before the size check could answer -6.
        b[10 + 3] = 27;
        EXPECT_EQ(rqz_hint_oracle_htc_parse(b.data(), b.size(), &f), -2) << "hint records of 27 bytes run past the end";
    }
    // Hint ranges: page count 0, a first page past the table, pages past
    // its end, an empty first page.
    const size_t hints = 6 + 4 + 3 * 6 + 4;
    struct Range {
        const char *name;
        uint16_t first, count;
    };
    // Five pages make 4 the last index, so first page 5 is out, and 3 + 3 = 6 ends beyond the
    // table. Page 1 exists but has no bytes of its own, because hint 0's text is packed in the
    // block of page 0, and a hint may not begin on such a page.
    for (const Range &r : std::vector<Range>{{"no pages", 0, 0}, {"first page past the table", 5, 1},
                                             {"pages past the table", 3, 3}, {"an empty first page", 1, 1}}) {
        HintBytes b = good;
        gk_put_be16(b.data() + hints + 22, r.first);
        gk_put_be16(b.data() + hints + 24, r.count);
        EXPECT_EQ(rqz_hint_oracle_htc_parse(b.data(), b.size(), &f), -7) << r.name;
    }
    EXPECT_EQ(rqz_hint_oracle_htc_parse(nullptr, 0, &f), -1);
    EXPECT_STREQ(rqz_hint_oracle_htc_result_name(-10), "ERR_BAD_LZW");
    // A code outside the named ones gets a fallback name, so a caller can print a result without
    // checking its range first.
    EXPECT_STREQ(rqz_hint_oracle_htc_result_name(-11), "ERR_UNKNOWN");
}

TEST(RqzHintText, LookupsByLocation) {
    gktest::HintText t = sample();
    // Eight more hints on (1, 1) of map 5.
    for (int i = 0; i < 8; ++i) t.locations.push_back({1, 1, 5, (uint16_t)(i % 3)});
    const HintBytes b = gktest::hint_htc_file(t);
    RqzHintHtcFile f;
    ASSERT_EQ(rqz_hint_oracle_htc_parse(b.data(), b.size(), &f), 0);
    struct Case {
        const char *name;
        int map, x, y;
        std::vector<uint16_t> hints;
    };
    // The last case is the first square with x and y swapped. A square without hints is still a
    // success with a count of 0, not an error.
    const std::vector<Case> cases = {
        {"one square", 0, 3, 4, {0}},
        {"the same square on another map", 2, 3, 4, {2}},
        {"a wildcard matches every square of its map", 3, 0, 0, {1}},
        {"and another", 3, 31, 17, {1}},
        {"but not another map", 2, 0, 0, {}},
        {"nothing here", 0, 4, 3, {}},
    };
    for (const Case &c : cases) {
        uint16_t out[8];
        // The 99 has to be overwritten even when nothing matches, because the check below reads n
        // entries from an array of 8.
        size_t n = 99;
        EXPECT_EQ(rqz_hint_oracle_htc_find_hints_for_location(&f, c.map, c.x, c.y, out, 8, &n), 0) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(out, out + n), c.hints) << c.name;
    }
    uint16_t out[8] = {};
    size_t n = 0;
    // With room for 7 of 8 matches the lookup returns -9, yet it writes what fits and sets n to
    // the full 8. After -9, n may therefore exceed what was written and must not be used as a read
    // length. The eighth match is hint 1, so the 0 left in out[7] proves that slot was not
    // touched.
    EXPECT_EQ(rqz_hint_oracle_htc_find_hints_for_location(&f, 5, 1, 1, out, 7, &n), -9);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 8), (std::vector<uint16_t>{0, 1, 2, 0, 1, 2, 0, 0}))
        << "seven written, the eighth slot untouched";

    RqzHintRecord h;
    ASSERT_EQ(rqz_hint_oracle_htc_get_hint(&f, 1, &h), 0);
    EXPECT_STREQ(h.name, "A NAME OF 22 LETTERS..") << "a full-length name has no NUL of its own";
    EXPECT_EQ(rqz_hint_oracle_htc_get_hint(&f, 3, &h), -1);
    RqzHintLocation l;
    ASSERT_EQ(rqz_hint_oracle_htc_get_location(&f, 1, &l), 0);
    EXPECT_EQ(l.x, 255);
    EXPECT_EQ(l.map, 3);
    EXPECT_EQ(l.hint, 1);
    EXPECT_EQ(rqz_hint_oracle_htc_get_location(&f, 11, &l), -1);
    // The length lookup has no error code: an index past the five pages gives 0, the same answer
    // as for a page without a block of its own.
    EXPECT_EQ(rqz_hint_oracle_htc_page_compressed_length(&f, 5), 0u);
}

TEST(RqzHintText, PagesComeFromTheHintsFirstPageBlock) {
    const HintBytes b = gktest::hint_htc_file(sample());
    RqzHintHtcFile f;
    ASSERT_EQ(rqz_hint_oracle_htc_parse(b.data(), b.size(), &f), 0);
    struct Case {
        uint64_t hint, page;
        int rc;
        const char *text;
    };
    // Hints count from 0 but pages from 1. Pages 0 and 4 of the three-page hint 0 both give -7,
    // while hint 3 does not exist and gives -1.
    const std::vector<Case> cases = {
        {0, 1, 0, "PUSH THE STONE"}, {0, 2, 0, "THEN WAIT"}, {0, 3, 0, "NOW RUN"}, {0, 4, -7, ""},
        {0, 0, -7, ""},              {2, 1, 0, "JUMP"},      {3, 1, -1, ""},
    };
    for (const Case &c : cases) {
        char text[64] = "x";
        size_t n = 99;
        EXPECT_EQ(rqz_hint_oracle_htc_decode_hint_page(&f, c.hint, c.page, text, sizeof text, &n), c.rc)
            << c.hint << "/" << c.page;
        EXPECT_STREQ(text, c.text) << c.hint << "/" << c.page;
    }
    char small[5];
    size_t n = 0;
    EXPECT_EQ(rqz_hint_oracle_htc_decode_hint_page(&f, 2, 1, small, 5, &n), 0) << "JUMP and its NUL fit";
    // The capacity includes the terminating NUL: "JUMP" needs 5 bytes, so 4 is refused with -9.
    EXPECT_EQ(rqz_hint_oracle_htc_decode_hint_page(&f, 2, 1, small, 4, &n), -9);
    const uint8_t *slice = nullptr;
    size_t length = 0;
    EXPECT_EQ(rqz_hint_oracle_htc_get_hint_page_slice(&f, 0, 4, &slice, &length), -7);
    ASSERT_EQ(rqz_hint_oracle_htc_get_hint_content_slice(&f, 2, &slice, &length), 0);
    // Hint 2 has a single page, page 4 of the file, so its content slice is exactly that page's
    // packed block.
    EXPECT_EQ(length, rqz_hint_oracle_htc_page_compressed_length(&f, 4));
}

TEST(RqzHintText, PageCoder) {
    struct Case {
        const char *name;
        HintBytes packed;
        int rc;
        std::string text;
    };
    // Code 256 clears the table and 257 is the first entry a code can name. After 0x90 the count
    // includes the byte already written, so 'A', 0x90, 5 gives five letters, not six. In {'A',
    // 257} the code names the entry being made, the last string plus its own first letter: "AA"
    // after "A". After the clear, 'C' and 'D' fill entry 256, so 257 is again the entry being made
    // and gives "DD". In {'A', 'B', 300} the next entry is 258, so 300 is refused.
    const std::vector<Case> cases = {
        {"a run after a literal", gktest::hint_pack_codes({'A', 0x90, 5}), 5, "AAAAA"},
        {"0x90 0 is a literal 0x90", gktest::hint_pack_codes({'A', 0x90, 0, 'B'}), 3, "A\x90" "B"},
        {"0x90 1 writes nothing", gktest::hint_pack_codes({'A', 0x90, 1, 'B'}), 2, "AB"},
        {"a first 0x90 repeats byte 0", gktest::hint_pack_codes({0x90, 3}), 2, std::string(2, '\0')},
        {"a code defined by its own use", gktest::hint_pack_codes({'A', 257}), 3, "AAA"},
        // After a clear the next entry is 256, which no code can name.
        {"a clear then a literal", gktest::hint_pack_codes({'A', 'B', 256, 'C', 'D', 257}), 6, "ABCDDD"},
        {"a first code with bit 8 set", gktest::hint_pack_codes({0x141}), -10, ""},
        {"a literal after a clear with bit 8 set", gktest::hint_pack_codes({'A', 256, 0x141}), -10, ""},
        {"a code beyond the next entry", gktest::hint_pack_codes({'A', 'B', 300}), -10, ""},
        {"one byte", HintBytes{'A'}, -10, ""},
    };
    for (const Case &c : cases) {
        int rc = 0;
        const std::string text = unpack(c.packed, &rc);
        EXPECT_EQ(rc, c.rc) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    // The coder round trip, long enough to use 10-bit codes.
    HintBytes plain;
    // Steps of 7 visit each of the 19 characters, and the letters shift up by one after every 400
    // bytes, so new strings keep entering the table. The 0x90 added at the end must travel as the
    // pair 0x90 0 to come back as a byte.
    for (int i = 0; i < 3000; ++i) plain.push_back((uint8_t)("THE QUICK BROWN FOX"[(i * 7) % 19] + (i / 400)));
    plain.insert(plain.end(), 40, 'Z');
    plain.push_back(0x90);
    int rc = 0;
    EXPECT_EQ(unpack(gktest::hint_lzw_pack(plain), &rc), std::string(plain.begin(), plain.end()));
    // Never past the destination.
    uint8_t out[4] = {1, 2, 3, 4};
    const HintBytes five = gktest::hint_pack_codes({'A', 0x90, 5});
    // The text needs 5 bytes and the stated capacity is 3, one less than the array, so out[3] acts
    // as a guard byte. The null shows that the last argument is optional.
    EXPECT_EQ(rqz_hint_oracle_htc_lzw_decompress(five.data(), five.size(), out, 3, nullptr), -9);
    EXPECT_EQ(out[3], 4);
}

TEST(RqzHintText, TheCacheFindsAFileByItsCatalogueDigest) {
    gktest::TempDir dir;
    const HintBytes good = gktest::hint_htc_file(sample());
    HintBytes broken = good;
    broken[1] = 3;  // a file of another format under a known digest
    gktest::write_file(dir.file("A.HTC"), std::string(good.begin(), good.end()));
    gktest::write_file(dir.file("B.HTC"), std::string(broken.begin(), broken.end()));
    gktest::ScopedCatalogueDigests cat;
    // Three rows of the hint text group are filled: the good file, the broken file and a digest
    // that no file in the directory has. Row order matters for the search without a digest at the
    // end of this test.
    cat.game_view.md5[M12_GVD_RQZ_HINT_HTC + 1] = cat.md5(good);
    cat.game_view.md5[M12_GVD_RQZ_HINT_HTC + 3] = cat.md5(broken);
    cat.game_view.md5[M12_GVD_RQZ_HINT_HTC + 4] = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(cat.install());
    struct Case {
        const char *name;
        const char *md5;
        int rc;
    };
    const std::string good_md5 = cat.md5(good), broken_md5 = cat.md5(broken);
    // The codes tell the stages apart: -1 for a digest outside the catalogue, -3 for a known
    // digest with no matching file, -5 for a file that was found but refused by the parser. The
    // third digest is in upper case and the catalogue's in lower case, yet it reaches -3 and not
    // -1, so the comparison ignores case.
    const std::vector<Case> cases = {
        {"the good file", good_md5.c_str(), 0},
        {"a digest the catalogue does not know", "fedcba9876543210fedcba9876543210", -1},
        {"a known digest with no file", "0123456789ABCDEF0123456789ABCDEF", -3},
        {"a file that does not parse", broken_md5.c_str(), -5},
    };
    for (const Case &c : cases) {
        RqzHintHtcCache cache;
        rqz_hint_oracle_htc_real_cache_init(&cache);
        EXPECT_EQ(rqz_hint_oracle_htc_real_scan_and_load_md5(dir.path().c_str(), nullptr, 2, c.md5, &cache), c.rc)
            << c.name;
        EXPECT_EQ(cache.loaded, c.rc == 0 ? 1 : 0) << c.name;
        if (c.rc != 0) EXPECT_EQ(cache.bytes, nullptr) << c.name << ": a failed load keeps nothing";
        if (c.rc == 0) {
            EXPECT_EQ(std::string(cache.path), dir.file("A.HTC"));
            EXPECT_STREQ(cache.label, "rqz-amiga-3x-en-r2-utility-disk");
            uint16_t hints[4];
            size_t n = 0;
            // Map 3 has just the wildcard location, so square (9, 9) finds one hint.
            EXPECT_EQ(rqz_hint_oracle_htc_real_find_hints_for_location(&cache, 3, 9, 9, hints, 4, &n), 0);
            EXPECT_EQ(n, 1u);
            char name[8];
            // Eight letters and a NUL need 9 bytes, one more than the buffer has.
            EXPECT_EQ(rqz_hint_oracle_htc_real_get_hint_name(&cache, 0, name, sizeof name), -7) << "THE GATE";
            EXPECT_STREQ(name, "");
            char page[8];
            size_t length = 0;
            EXPECT_EQ(rqz_hint_oracle_htc_real_decompress_first_page(&cache, 2, page, sizeof page, &length), 0);
            EXPECT_STREQ(page, "JUMP");
            // The first page of hint 0, "PUSH THE STONE", is 14 letters long and does not fit in 8
            // bytes.
            EXPECT_EQ(rqz_hint_oracle_htc_real_decompress_first_page(&cache, 0, page, sizeof page, &length), -7);
        }
        // This also runs after the failed loads, so the free call has to accept a cache that holds
        // no bytes.
        rqz_hint_oracle_htc_real_cache_free(&cache);
    }
    // Without a digest every known row is searched, the first in row order
    // that is found taken.
    RqzHintHtcCache cache;
    rqz_hint_oracle_htc_real_cache_init(&cache);
    EXPECT_EQ(rqz_hint_oracle_htc_real_scan_and_load(dir.path().c_str(), nullptr, 2, &cache), 0);
    EXPECT_EQ(std::string(cache.md5), good_md5);
    rqz_hint_oracle_htc_real_cache_free(&cache);
    // The cache has its own set of codes. Its -7 is a short output buffer, which the file
    // functions report as -9, while their -7 means a bad page or hint range. Do not pass a code
    // from one set to the other's name function.
    EXPECT_STREQ(rqz_hint_oracle_htc_real_result_name(-7), "output-too-small");
}

TEST(RqzHintGraphics, SegmentsPicturesAndPalette) {
    // The file is a count word, a table of segment sizes as words, the same table again, then the
    // segments. Here that is 2 + 6 + 6 = 14 bytes before 6 bytes of data.
    const HintBytes good = gktest::hint_dat_file({{1, 2, 3}, {4}, {5, 6}});
    RqzHintDatFile f;
    ASSERT_EQ(rqz_hint_oracle_dat_parse(good.data(), good.size(), &f), 0);
    const uint8_t *seg = nullptr;
    size_t n = 0;
    ASSERT_EQ(rqz_hint_oracle_dat_get_segment(&f, 2, &seg, &n), 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(seg[1], 6);
    EXPECT_EQ(rqz_hint_oracle_dat_get_segment(&f, 3, &seg, &n), -1);
    struct Case {
        const char *name;
        void (*edit)(HintBytes &);
        int rc;
    };
    // The size tables lie at 2 to 7 and 8 to 13, so b[2 + 6 + 3] turns the second copy's size 1
    // into 2. Sixty-five segments give -3 although their tables would not fit either, so the count
    // is checked before the bounds. The empty segment is zeroed in both copies; otherwise the
    // comparison would answer -4 first.
    const std::vector<Case> cases = {
        {"one byte", [](HintBytes &b) { b.resize(1); }, -2},
        {"no segments", [](HintBytes &b) { b[1] = 0; }, -3},
        {"65 segments", [](HintBytes &b) { b[1] = 65; }, -3},
        {"tables cut", [](HintBytes &b) { b.resize(10); }, -2},
        {"the second table differs in one entry", [](HintBytes &b) { b[2 + 6 + 3] = 2; }, -4},
        {"an empty segment", [](HintBytes &b) { b[3] = 0, b[9] = 0; }, -5},
        {"a byte more than the sizes", [](HintBytes &b) { b.push_back(0); }, -5},
        {"a byte less", [](HintBytes &b) { b.pop_back(); }, -5},
    };
    for (const Case &c : cases) {
        HintBytes b = good;
        c.edit(b);
        EXPECT_EQ(rqz_hint_oracle_dat_parse(b.data(), b.size(), &f), c.rc) << c.name;
    }

    // Pictures: runs, nibble runs, copies from the row above.
    std::vector<uint8_t> pixels(320 * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)((i / 7) % 16);
    std::vector<uint8_t> out(320 * 200);
    int w = 0, h = 0;
    HintBytes img = gktest::hint_img2(320, 200, pixels);
    ASSERT_EQ(rqz_hint_oracle_dat_img2_decode(img.data(), img.size(), &w, &h, out.data(), out.size(), nullptr), 1);
    EXPECT_EQ(out, pixels);
    HintBytes short_one = gktest::hint_img2(320, 200, std::vector<uint8_t>(63999, 3));
    // The header is width, then height. With 200 here it promises 64,000 pixels, while the
    // commands supply one fewer, and a picture that is not filled is refused.
    gk_put_be16(short_one.data() + 2, 200);
    EXPECT_EQ(rqz_hint_oracle_dat_img2_decode(short_one.data(), short_one.size(), &w, &h, out.data(), out.size(),
                                              nullptr),
              0)
        << "63,999 pixels of 64,000";
    struct Picture {
        const char *name;
        HintBytes bytes;
        int ok;
        std::vector<uint8_t> pixels;
    };
    // A command's low nibble is a colour. High nibbles below 8 write that many pixels plus one:
    // 0x09 is one pixel of 9, and 0x20 is three pixels, too many for a 2-pixel picture. 0xB7 with
    // t = 1 copies t + 1 = 2 pixels from the row above, 5 and 1, then writes 7. Width 641 is
    // 0x0281.
    const std::vector<Picture> pictures = {
        // t = 2 (even): colour 5 then 2 nibbles; then a copy of t = 1 and colour 7.
        {"nibbles and a copy", {0, 3, 0, 2, 0x95, 2, 0x12, 0xB7, 1}, 1, {5, 1, 2, 5, 1, 7}},
        // t = 1 (odd): two nibbles, then one more pixel.
        {"odd nibble count", {0, 3, 0, 1, 0x90, 1, 0x34, 0x09}, 1, {3, 4, 9}},
        {"a copy on the first row", {0, 2, 0, 2, 0xB7, 0, 0x11}, 0, {}},
        {"nibbles past the input", {0, 4, 0, 1, 0x90, 3, 0x12}, 0, {}},
        {"command 10", {0, 1, 0, 1, 0xA0, 0}, 0, {}},
        {"more pixels than the picture", {0, 2, 0, 1, 0x20}, 0, {}},
        {"width 641", {2, 0x81, 0, 1, 0}, 0, {}},
    };
    for (const Picture &p : pictures) {
        // The buffer is larger than the pictures that succeed, so the comparison below covers just
        // the leading pixels.
        std::vector<uint8_t> px(16, 0xEE);
        EXPECT_EQ(rqz_hint_oracle_dat_img2_decode(p.bytes.data(), p.bytes.size(), &w, &h, px.data(), px.size(),
                                                  nullptr),
                  p.ok)
            << p.name;
        if (p.ok) EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + (long)p.pixels.size()), p.pixels) << p.name;
    }

    uint8_t pal[16][3];
    const HintBytes words = gktest::hint_palette({0x777, 0x777, 0x123, 0x700});
    // Each 3-bit level is widened to 4 bits: 0x123 becomes 2, 4, 6, but 7 becomes 15 and not 14,
    // so this is more than doubling.
    ASSERT_EQ(rqz_hint_oracle_dat_palette_decode(words.data(), words.size(), pal), 1);
    EXPECT_EQ(pal[0][0] + pal[0][1] + pal[0][2], 0) << "entry 0 is black whatever the file holds";
    EXPECT_EQ(pal[1][0], 15);
    EXPECT_EQ(pal[1][2], 15);
    EXPECT_EQ(pal[2][0], 2);
    EXPECT_EQ(pal[2][1], 4);
    EXPECT_EQ(pal[2][2], 6);
    EXPECT_EQ(pal[3][0], 15);
    // Sixteen colour words take 32 bytes, so 31 is refused.
    EXPECT_EQ(rqz_hint_oracle_dat_palette_decode(words.data(), 31, pal), 0);
}

TEST(RqzHintGraphics, TheCacheFindsAFileByItsCatalogueDigest) {
    gktest::TempDir dir;
    const HintBytes good = gktest::hint_dat_synthetic(72, 0);
    HintBytes broken = good;
    broken.push_back(0);  // one byte more than the segments hold
    gktest::write_file(dir.file("A.DAT"), std::string(good.begin(), good.end()));
    gktest::write_file(dir.file("B.DAT"), std::string(broken.begin(), broken.end()));
    gktest::ScopedCatalogueDigests cat;
    const std::string good_md5 = cat.md5(good), broken_md5 = cat.md5(broken);
    cat.game_view.md5[M12_GVD_RQZ_HINT_DAT + 0] = good_md5.c_str();
    cat.game_view.md5[M12_GVD_RQZ_HINT_DAT + 2] = broken_md5.c_str();
    cat.game_view.md5[M12_GVD_RQZ_HINT_DAT + 3] = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(cat.install());
    struct Case {
        const char *name;
        const char *md5;
        int rc;
    };
    // These codes differ from the hint text cache's: a known digest with no file is -2 here and -3
    // there, and a file that does not parse is -4 here and -5 there.
    const std::vector<Case> cases = {
        {"the good file", good_md5.c_str(), 0},
        {"any known file", "", 0},
        {"a digest the catalogue does not know", "fedcba9876543210fedcba9876543210", -1},
        {"a known digest with no file", "0123456789abcdef0123456789abcdef", -2},
        {"a file that does not parse", broken_md5.c_str(), -4},
    };
    for (const Case &c : cases) {
        RqzHintDatCache cache;
        rqz_hint_oracle_dat_real_cache_init(&cache);
        EXPECT_EQ(rqz_hint_oracle_dat_real_scan_and_load(dir.path().c_str(), 2, c.md5, nullptr, &cache), c.rc)
            << c.name;
        EXPECT_EQ(cache.loaded, c.rc == 0 ? 1 : 0) << c.name;
        if (c.rc == 0) EXPECT_EQ(std::string(cache.md5), good_md5) << c.name;
        if (c.rc != 0) EXPECT_EQ(cache.bytes, nullptr) << c.name;
        rqz_hint_oracle_dat_real_cache_free(&cache);
    }
    EXPECT_STREQ(rqz_hint_oracle_dat_real_result_name(-4), "parse");
}

}  // namespace
