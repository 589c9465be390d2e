// Title D's start-up picture and roster decoders on small fixtures: tile
// planes, colour words, packed names with their partial last word, and the
// roster search in a raw image of whole sectors.
#include "veskar/formats/veskar_v1_startup_media.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

// Planes 0 and 1 alternate in the first 16 bytes of a tile and planes 2 and 3 in the last 16, so
// row y uses bytes 2y, 2y + 1, 16 + 2y and 17 + 2y, with bit 7 on the left. In the last case bit 6
// of bytes 4, 5, 20 and 21 gives row 2, column 1: pixel 17 with 1 + 2 + 4 + 8 = 15.
TEST(VeskarStartupMedia, TilePlanesMakeThePixelValues) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, uint8_t>> bytes;   // position, value
        std::vector<std::pair<int, uint8_t>> pixels;  // index, value; the rest 0
        int result;
    };
    const Case cases[] = {
        {"empty", {}, {}, 0},
        {"plane 0, top left", {{0, 0x80}}, {{0, 1}}, 1},
        {"plane 1, top right", {{1, 0x01}}, {{7, 2}}, 1},
        {"plane 2, row 3", {{16 + 6, 0x10}}, {{8 * 3 + 3, 4}}, 1},
        {"plane 3, bottom right", {{17 + 14, 0x01}}, {{63, 8}}, 1},
        {"all planes", {{4, 0x40}, {5, 0x40}, {20, 0x40}, {21, 0x40}}, {{17, 15}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t tile[32] = {};
        for (auto [at, v] : c.bytes) tile[at] = v;
        uint8_t expect[64] = {};
        for (auto [at, v] : c.pixels) expect[at] = v;
        uint8_t pixels[64];
        // Starts at a wrong count, so that the empty tile passes only if the decoder writes the
        // zero.
        uint64_t nonzero = 9;
        uint32_t hash = 0;
        ASSERT_EQ(veskar_v1_track02_decode_4bpp_tile(tile, 32, pixels, &nonzero, &hash), c.result);
        EXPECT_EQ(std::string(pixels, pixels + 64), std::string(expect, expect + 64));
        EXPECT_EQ(nonzero, c.pixels.size());
        EXPECT_EQ(hash, vk::fnv1a32(std::string(expect, expect + 64)));
    }
    uint8_t tile[32] = {}, pixels[64];
    uint64_t nonzero;
    uint32_t hash;
    EXPECT_EQ(veskar_v1_track02_decode_4bpp_tile(tile, 31, pixels, &nonzero, &hash), -1);
    EXPECT_EQ(veskar_v1_track02_decode_4bpp_tile(tile, 32, pixels, nullptr, &hash), -1);
}

TEST(VeskarStartupMedia, ColourWordsOfNineBits) {
    // Pads the words with zeros to a whole palette of 16 and stores them low byte first, 32 bytes
    // in all.
    const auto palette_of = [](std::vector<uint16_t> words) {
        words.resize(16, 0);
        std::string bytes;
        for (uint16_t w : words) bytes += {char(w & 0xFF), char(w >> 8)};
        return bytes;
    };
    VeskarV1Track02Palette16 p;
    // Blue is in bits 0 to 2, red in bits 3 to 5 and green in bits 6 to 8. A level of 7 becomes
    // 255 and a level of 1 becomes 255 / 7, cut to 36, as 0x0049 shows with level 1 in all three.
    const std::string white = palette_of({0, 0x01FF, 0x0038, 0x01C0, 0x0007, 0x0049});
    ASSERT_EQ(veskar_v1_track02_decode_4bpp_palette(reinterpret_cast<const uint8_t *>(white.data()),
                                                    32, &p),
              1);
    const struct {
        int index;
        uint8_t r, g, b;
    } colours[] = {{0, 0, 0, 0},   {1, 255, 255, 255}, {2, 255, 0, 0},
                   {3, 0, 255, 0}, {4, 0, 0, 255},     {5, 36, 36, 36}};
    for (const auto &c : colours) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(p.entries[c.index].red, c.r);
        EXPECT_EQ(p.entries[c.index].green, c.g);
        EXPECT_EQ(p.entries[c.index].blue, c.b);
    }
    EXPECT_EQ(p.nonzero_words, 5u);
    EXPECT_EQ(p.valid, 1);
    // The hash takes whole words, not their bytes.
    uint32_t h = vk::kFnvBasis;
    for (int i = 0; i < 16; ++i) h = (h ^ p.entries[i].word) * vk::kFnvPrime;
    EXPECT_EQ(p.hash, h);

    // 0x0200 sets bit 9, above the three colour fields, and one such word refuses the whole
    // palette; a palette of zeros is refused too. The reused p must be cleared: 0x0001 as first
    // word would otherwise show in entries[0].
    for (const std::string &bad : {palette_of({0x0001, 0x0200}), palette_of({})}) {
        EXPECT_EQ(veskar_v1_track02_decode_4bpp_palette(
                      reinterpret_cast<const uint8_t *>(bad.data()), 32, &p),
                  0);
        EXPECT_EQ(p.valid, 0);
        EXPECT_EQ(p.entries[0].word, 0);
    }
    EXPECT_EQ(veskar_v1_track02_decode_4bpp_palette(reinterpret_cast<const uint8_t *>(white.data()),
                                                    31, &p),
              -1);
}

TEST(VeskarStartupMedia, PackedNamesAndTheirLastWordMask) {
    // A word packs three letters of five bits, the first one highest, with A as 0 and 26 in unused
    // places. The mask covers the letters in use in the last word: one gives 0x7C00, two 0x7FE0
    // and three 0xFFFF.
    const struct {
        const char *name;
        int words;
        uint16_t mask;
        uint16_t first;
    } cases[] = {
        {"MARA", 2, 0x7C00, (12 << 10) | (0 << 5) | 17},
        {"TIRAN", 2, 0x7FE0, (19 << 10) | (8 << 5) | 17},
        {"HEXA", 2, 0x7C00, (7 << 10) | (4 << 5) | 23},
        {"PENTAI", 2, 0xFFFF, (15 << 10) | (4 << 5) | 13},
        {"A", 1, 0x7C00, (0 << 10) | (26 << 5) | 26},
        {"Mara", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The mask starts at 1 and the words unset, so a name that cannot be packed must still
        // write 0 to both.
        uint16_t words[16], mask = 1;
        EXPECT_EQ(veskar_v1_track02_pack_roster_name(c.name, words, &mask), c.words);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(words[0], c.first);
    }
    uint16_t words[16], mask;
    ASSERT_EQ(veskar_v1_track02_pack_roster_name("MARA", words, &mask), 2);
    EXPECT_EQ(words[1], (0 << 10) | (26 << 5) | 26);
}

// A US BIN of whole raw sectors that reaches past the packed-name window,
// with the eight names written from `at` (each name's unused letters of its
// last word set to `filler`).
struct RosterImage {
    std::string image = std::string(315 * vk::kRawSector, '\0');
    void write(size_t at, const char *const names[8], uint16_t filler) {
        for (int k = 0; k < 8; ++k) {
            uint16_t words[16], mask;
            const int n = veskar_v1_track02_pack_roster_name(names[k], words, &mask);
            // Keeps the letters under the mask and takes the rest from filler, with bit 15 left
            // clear. For MARA and 0x7FFF the second word becomes 0x03FF: the A as 0, then 31
            // twice. The index n - 1 needs a name that packs to at least one word.
            words[n - 1] = (uint16_t)((words[n - 1] & mask) | (filler & ~mask & 0x7FFF));
            // The offset moves on through all the names, so they stand without gaps; VESKAR takes
            // two words and MARA starts 4 bytes after it.
            for (int w = 0; w < n; ++w, at += 2) {
                image[at] = char(words[w] & 0xFF);
                image[at + 1] = char(words[w] >> 8);
            }
        }
    }
};

TEST(VeskarStartupMedia, RosterFromPackedNames) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const char *const heroes[8] = {"VESKAR", "MARA",  "LINOS", "HEXA",
                                   "HAKAR",  "TIRAN", "DOTAN", "PENTAI"};
    // Differs from heroes in the last letter of the seventh name. The search then ends with the
    // six before it and does not count PENTAI, which is there.
    const char *const missing[8] = {"VESKAR", "MARA",  "LINOS", "HEXA",
                                    "HAKAR",  "TIRAN", "DOTAM", "PENTAI"};
    const char *us = veskar_v1_track02_md5_for_variant(2);
    const struct {
        const char *name;
        const char *const *names;
        size_t at;
        uint16_t filler;
        uint64_t trim;
        const char *md5;
        int result;
        uint64_t count;
    } cases[] = {
        {"all eight", heroes, 739100, 0x7FFF, 0, us, 1, 8},
        {"unused letters are not compared", heroes, 739100, 0x1234, 0, us, 1, 8},
        {"one name missing", missing, 739100, 0x7FFF, 0, us, 0, 6},
        {"before the window", heroes, 738900, 0x7FFF, 0, us, 0, 0},
        {"not whole sectors", heroes, 739100, 0x7FFF, 1, us, 0, 0},
        // The ISO's window is the BIN's in user data, not at its raw offset.
        {"US ISO, the raw window", heroes, 739100, 0x7FFF, 0, veskar_v1_track02_md5_for_variant(5), 0, 0},
        {"US ISO, its own window", heroes, 89 * 2048 + 472, 0x7FFF, 0, veskar_v1_track02_md5_for_variant(5), 1, 8},
        {"unknown image", heroes, 739100, 0x7FFF, 0, "00000000000000000000000000000000", -2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RosterImage r;
        r.write(c.at, c.names, c.filler);
        VeskarV1Track02StartupRoster roster;
        EXPECT_EQ(veskar_v1_track02_catalog_startup_roster_names(
                      reinterpret_cast<const uint8_t *>(r.image.data()), r.image.size() - c.trim,
                      c.md5, &roster),
                  c.result);
        ASSERT_EQ(roster.count, c.count);
        for (uint64_t k = 0; k < roster.count; ++k) EXPECT_STREQ(roster.entries[k].name, heroes[k]);
        // An ISO has no sector headers, and this one lacks the 225 sectors ahead of the US data in
        // the BIN, so the BIN's sector 314 is sector 89 here.
        if (c.count && std::string(c.md5) == veskar_v1_track02_md5_for_variant(5)) {
            EXPECT_EQ(roster.entries[0].name_offset, c.at);
            EXPECT_EQ(roster.entries[0].name_user_offset, c.at) << "an ISO's offsets are user offsets";
        } else if (c.count) {
            // 739,100 lies 572 bytes into its raw sector and 556 into the user data, which makes
            // the user offset below 643,072 + 556 = 643,628.
            EXPECT_EQ(roster.entries[0].name_offset, c.at);
            // Sector 314 starts at 738,528; its user data 16 bytes later.
            EXPECT_EQ(roster.entries[0].name_user_offset,
                      314 * vk::kUserSector + (c.at - 314 * vk::kRawSector - 16));
            EXPECT_EQ(roster.entries[1].name_offset, c.at + 4);
        }
    }
    // The synthetic disc's images carry the names in their windows: the US
    // BIN, CloneCD and ISO packed, the Japanese BIN as text.
    const vk::Disc &d = vk::disc();
    for (auto [image, variant] : {std::pair{&d.us_bin, 2}, std::pair{&d.clonecd, 3}, std::pair{&d.us_stream, 5},
                                  std::pair{&d.jp_bin, 1}}) {
        SCOPED_TRACE(variant);
        VeskarV1Track02StartupRoster roster;
        ASSERT_EQ(veskar_v1_track02_catalog_startup_roster_names(
                      reinterpret_cast<const uint8_t *>(image->data()), image->size(),
                      veskar_v1_track02_md5_for_variant(variant), &roster),
                  1);
        ASSERT_EQ(roster.count, 8u);
        // The same list serves the packed names and the Japanese text, so both searches must give
        // the same names in the same order.
        for (int k = 0; k < 8; ++k) EXPECT_STREQ(roster.entries[k].name, heroes[k]);
    }
}

// Keeps the test catalogue installed for as long as the fixture lives, so that the test bodies run
// with it in place; if the install fails, the ASSERT in SetUp stops the test before its body runs.
class VeskarStartupMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    // Whole raw sectors of zeros with texts put at raw offsets.
    static std::string raw_image(std::vector<std::pair<size_t, std::string>> texts,
                                 size_t sectors = 4) {
        std::string image(sectors * vk::kRawSector, '\0');
        // Replaces as many bytes as the text has, so the image keeps its size. A text must end
        // inside the image, since one running past it would make the string longer and break the
        // whole-sector length; where texts overlap, the later one wins.
        for (const auto &[at, text] : texts) image.replace(at, text.size(), text);
        return image;
    }
    gktest::ScopedTestCatalogue catalogue;
};

TEST_F(VeskarStartupMarkers, PromptsInUserDataTakeOrdinals) {
    const std::string prompt = "GO AWAY AND RESURRECT VESKAR";
    // The second prompt starts 8 bytes into a sector, inside its header.
    const std::string image = raw_image(
        {{16 + 100, prompt}, {vk::kRawSector + 8, prompt}, {2 * vk::kRawSector + 16 + 40, prompt}});
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const char *us = veskar_v1_track02_md5_for_variant(2);
    VeskarV1Track02TextMarkers m;
    ASSERT_EQ(veskar_v1_track02_catalog_startup_text_markers(bytes, image.size(), us, &m), 1);
    // The second prompt is dropped and takes no ordinal, so the third one in the image has ordinal
    // 1, not 2.
    ASSERT_EQ(m.count, 2u);
    EXPECT_EQ(m.markers[0].user_offset, 100u);
    EXPECT_EQ(m.markers[1].offset, 2 * vk::kRawSector + 16 + 40);
    // Raw offset 4,760 becomes user offset 4,136, because each of the two sectors before it loses
    // 304 bytes and its own header 16.
    EXPECT_EQ(m.markers[1].user_offset, 2 * vk::kUserSector + 40);
    EXPECT_EQ(m.markers[1].ordinal, 1u);
    EXPECT_EQ(m.markers[1].length, 28u);
    EXPECT_STREQ(veskar_v1_track02_startup_text_marker_kind_name(m.markers[0].kind),
                 "us-resurrect-veskar-prompt");

    char text[64];
    uint64_t copied = 0;
    VeskarV1Track02TextMarker entry;
    ASSERT_EQ(veskar_v1_track02_copy_startup_text_marker(bytes, image.size(), us, 1, 1, text,
                                                         sizeof text, &copied, &entry),
              1);
    EXPECT_EQ(text, prompt);
    EXPECT_EQ(entry.ordinal, 1u);
    // There are two markers, so ordinal 2 is past the last: that is a plain 0, not the -1 of a bad
    // argument.
    EXPECT_EQ(veskar_v1_track02_copy_startup_text_marker(bytes, image.size(), us, 1, 2, text,
                                                         sizeof text, &copied, &entry),
              0);
    // The prompt has 28 characters and needs 29 bytes with its closing zero. A buffer of 28 is
    // refused, and the text is emptied instead of cut short.
    EXPECT_EQ(veskar_v1_track02_copy_startup_text_marker(bytes, image.size(), us, 1, 0, text, 28,
                                                         &copied, &entry),
              -1);
    EXPECT_STREQ(text, "");
    // Not whole sectors: nothing lies in user data.
    EXPECT_EQ(veskar_v1_track02_catalog_startup_text_markers(bytes, image.size() - 1, us, &m), 0);
    // The US ISO and the End file carry no markers the search knows.
    for (int v : {5, 6})
        EXPECT_EQ(veskar_v1_track02_catalog_startup_text_markers(
                      bytes, image.size(), veskar_v1_track02_md5_for_variant(v), &m),
                  -2);
}

TEST_F(VeskarStartupMarkers, JapaneseClusterAndItsRoster) {
    const char *jp = veskar_v1_track02_md5_for_variant(1);
    // Names and titles as the Japanese BIN keeps them, from the start of
    // sector 1's user data.
    std::string cluster =
        "VESKAR\nMARA GUARDIAN OF WISDOM\nLINOS THE RESOLUTE\nHEXA LORD OF FEALTY\n"
        "HAKAR THE BRAVE\nTIRAN KNIGHT OF STRENGTH\n";
    // 111 here, the place of DOTAN counted from VESKAR. The marker's length runs from the first
    // name to the end of DOTAN, so it is 116 for the whole cluster.
    const size_t dotan_at = cluster.size();
    cluster += "DOTAN MASTER OF THE WINDS\nPENTAI THE SURVIVOR\n";
    const size_t start = vk::kRawSector + 16;
    // An end of DOTAN at byte 768 still counts: from byte 763 it ends there and is taken, while
    // from 770 it ends at 775 and is not. The last case has no PENTAI, so the marker does not
    // depend on that name.
    const struct {
        const char *name;
        std::string image;
        int markers;
        uint64_t length;
    } cases[] = {
        {"whole cluster", raw_image({{start, cluster}}), 1, dotan_at + 5},
        {"DOTAN at byte 770",
         raw_image({{start, cluster.substr(0, dotan_at)}, {start + 770, "DOTAN"}}), 0, 0},
        {"DOTAN ends at byte 768",
         raw_image({{start, cluster.substr(0, dotan_at)}, {start + 763, "DOTAN"}}), 1, 768},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(c.image.data());
        VeskarV1Track02TextMarkers m;
        EXPECT_EQ(veskar_v1_track02_catalog_startup_text_markers(bytes, c.image.size(), jp, &m),
                  c.markers);
        ASSERT_EQ(m.count, (uint64_t)c.markers);
        if (c.markers) {
            EXPECT_EQ(m.markers[0].kind, VESKAR_MARKER_JP_ROSTER);
            EXPECT_EQ(m.markers[0].length, c.length);
        }
    }

    const std::string &image = cases[0].image;
    VeskarV1Track02StartupRoster roster;
    ASSERT_EQ(veskar_v1_track02_catalog_startup_roster_names(
                  reinterpret_cast<const uint8_t *>(image.data()), image.size(), jp, &roster),
              1);
    ASSERT_EQ(roster.count, 8u);
    EXPECT_STREQ(roster.entries[0].name, "VESKAR");
    // VESKAR stands in the cluster without a title and that does not hold the roster back; for
    // HAKAR below, a changed title does.
    EXPECT_EQ(roster.entries[0].title_found, 0);
    EXPECT_STREQ(roster.entries[5].name, "TIRAN");
    // The stored title holds 17 characters, so the last H of STRENGTH is cut off while title_found
    // is still 1.
    EXPECT_STREQ(roster.entries[5].title, "KNIGHT OF STRENGT");
    EXPECT_EQ(roster.entries[5].title_found, 1);
    EXPECT_EQ(roster.entries[1].name_user_offset, vk::kUserSector + 7);

    // A cluster whose title is missing gives no roster.
    std::string untitled = cluster;
    // The new text is as long as the old, so the other names and titles keep their offsets and
    // only this title can make the difference.
    untitled.replace(untitled.find("THE BRAVE"), 9, "THE BRAWN");
    const std::string other = raw_image({{start, untitled}});
    EXPECT_EQ(veskar_v1_track02_catalog_startup_roster_names(
                  reinterpret_cast<const uint8_t *>(other.data()), other.size(), jp, &roster),
              0);
}

// Samples of the given kinds at offsets 100, 104, ..., each with one pixel.
std::unique_ptr<VeskarV1Track02BitmapSamples> samples_of(const std::vector<int> &kinds) {
    auto s = std::make_unique<VeskarV1Track02BitmapSamples>();
    *s = VeskarV1Track02BitmapSamples{};
    for (int kind : kinds) {
        VeskarV1Track02BitmapSample &x = s->samples[s->count];
        x.kind = kind;
        x.offset = 100 + 4 * s->count;
        // Sample i gets the value i % 15 + 1, between 1 and 15, at pixel i % 64, so no tile is
        // empty and neighbours can be told apart.
        x.pixels[s->count % 64] = 1 + (uint8_t)(s->count % 15);
        x.nonzero = 1;
        x.hash = 0x1000u + (uint32_t)s->count;
        ++s->count;
    }
    return s;
}

TEST(VeskarStartupAtlas, RoutesHoldSixteenTilesAndThirtyTwoWhenWide) {
    const struct {
        const char *name;
        std::vector<int> kinds;
        // A plain route holds 16 tiles and a wide one 32, so forty samples leave 24 and 8 over. In
        // these cases the wide build's rejected counts the samples that were not placed, kind 0
        // among them; the plain build leaves kind 0 out of it.
        uint64_t plain_tiles, plain_rejected, wide_tiles, wide_added, wide_rejected;
        uint32_t mask;
    } cases[] = {
        {"forty of kind 4", std::vector<int>(40, 4), 16, 24, 32, 16, 8, 4},
        {"one of each kind", {1, 2, 4, 8}, 4, 0, 4, 0, 0, 15},
        {"a fifth kind has no route", {1, 2, 4, 8, 16}, 4, 1, 4, 0, 1, 15},
        {"kind 0 is passed over", {0, 1}, 1, 0, 1, 0, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = samples_of(c.kinds);
        auto atlas = std::make_unique<VeskarV1Track02BitmapAtlas>();
        ASSERT_EQ(veskar_v1_track02_build_startup_bitmap_atlas(s.get(), atlas.get()), 1);
        EXPECT_EQ(atlas->total_tiles, c.plain_tiles);
        EXPECT_EQ(atlas->rejected, c.plain_rejected);
        EXPECT_EQ(atlas->kind_mask, c.mask);
        const uint32_t plain_hash = atlas->hash;
        ASSERT_EQ(veskar_v1_track02_build_startup_bitmap_atlas_wide(s.get(), atlas.get()), 1);
        EXPECT_EQ(atlas->total_tiles, c.wide_tiles);
        EXPECT_EQ(atlas->wide_added, c.wide_added);
        EXPECT_EQ(atlas->rejected, c.wide_rejected);
        // Both builds must give the same hash when the wide one adds no tile, and different ones
        // when it does.
        EXPECT_EQ(atlas->hash == plain_hash, c.wide_added == 0);
        EXPECT_EQ(atlas->total_nonzero, atlas->total_tiles);
    }
    // A tile lands at its column of every row, and the hash folds the count in.
    const auto two = samples_of({4, 4});
    auto atlas = std::make_unique<VeskarV1Track02BitmapAtlas>();
    ASSERT_EQ(veskar_v1_track02_build_startup_bitmap_atlas(two.get(), atlas.get()), 1);
    const VeskarV1Track02AtlasRoute &r = atlas->routes[0];
    EXPECT_EQ(r.width, 16);
    EXPECT_EQ(r.rows[0][8 + 1], 2);  // sample 1's pixel 1
    EXPECT_EQ(r.first_offset, 100u);
    EXPECT_EQ(r.last_offset, 104u);
    // Each sample's hash is raised by its place, counted from 1, times the prime before the XOR,
    // so two tiles with equal hashes do not cancel out.
    EXPECT_EQ(r.hash, (0x1000u + 1 * vk::kFnvPrime) ^ (0x1001u + 2 * vk::kFnvPrime));
    EXPECT_EQ(atlas->hash, r.hash + 4 * vk::kFnvBasis);

    const auto empty = samples_of({});
    // With no samples the result is 0, and the route left in the atlas by the build above must be
    // gone.
    EXPECT_EQ(veskar_v1_track02_build_startup_bitmap_atlas_wide(empty.get(), atlas.get()), 0);
    EXPECT_EQ(atlas->route_count, 0u);
}

TEST(VeskarStartupAtlas, SamplesAroundTheDiscsSpans) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    // The raw BIN and the ISO hold the same user data: the same tiles must
    // come out of both, in the same order, with the same atlas.
    std::vector<std::string> seen;
    std::vector<uint32_t> hashes;
    for (auto [image, variant] : {std::pair{&d.us_bin, 2}, std::pair{&d.us_stream, 5}}) {
        SCOPED_TRACE(variant);
        auto s = std::make_unique<VeskarV1Track02BitmapSamples>();
        const char *md5 = veskar_v1_track02_md5_for_variant(variant);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image->data());
        ASSERT_EQ(
            veskar_v1_track02_catalog_startup_bitmap_samples(bytes, image->size(), md5, s.get()),
            1);
        int per_kind[9] = {};
        std::string list;
        for (uint64_t k = 0; k < s->count; ++k) {
            const VeskarV1Track02BitmapSample &x = s->samples[k];
            ++per_kind[x.kind];
            // One text entry per sample with kind, user offset and pixel hash. The BIN's 460,800
            // pregap bytes are taken off, so that the two lists can be compared as strings.
            list += std::to_string(x.kind) + ":" +
                    std::to_string(x.user_offset -
                                   (variant == 2 ? vk::kUsPregap * vk::kUserSector : 0)) +
                    ":" + std::to_string(x.hash) + " ";
        }
        // At most every place the tables name; empty tiles are left out. (The
        // BIN's user offsets count its 225 pregap sectors too.)
        EXPECT_LE(per_kind[1], 16);
        EXPECT_LE(per_kind[2], 16);
        EXPECT_LE(per_kind[4], 14);
        EXPECT_LE(per_kind[8], 14);
        seen.push_back(list);
        auto a1 = std::make_unique<VeskarV1Track02BitmapAtlas>();
        auto a2 = std::make_unique<VeskarV1Track02BitmapAtlas>();
        ASSERT_EQ(veskar_v1_track02_build_startup_bitmap_atlas_wide(s.get(), a1.get()), 1);
        ASSERT_EQ(veskar_v1_track02_build_startup_bitmap_atlas_wide(s.get(), a2.get()), 1);
        EXPECT_NE(a1->hash, 0u);
        EXPECT_EQ(a1->hash, a2->hash);
        hashes.push_back(a1->hash);
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(hashes[0], hashes[1]);
    auto s = std::make_unique<VeskarV1Track02BitmapSamples>();
    EXPECT_EQ(veskar_v1_track02_catalog_startup_bitmap_samples(
                  reinterpret_cast<const uint8_t *>(d.jp_end.data()), d.jp_end.size(),
                  veskar_v1_track02_md5_for_variant(6), s.get()),
              -2);
}

// A font whose first tile has its top-left pixel set and whose last tile
// its bottom-right one, at the user offset of each image shape.
TEST_F(VeskarStartupMarkers, FontTilesThroughEachImageShape) {
    // 96 tiles of 32 bytes make 3,072, more than the 2,048 user bytes of a sector, so in a raw
    // image the font must cross a sector end.
    std::string font(96 * 32, '\0');
    font[0] = char(0x80);
    font[95 * 32 + 17 + 14] = 0x01;
    // User bytes to a raw image of whole sectors (zeros outside `font`).
    const auto raw_with = [&](uint64_t user, size_t sectors) {
        std::string image(sectors * vk::kRawSector, '\0');
        for (size_t k = 0; k < font.size(); ++k) {
            const uint64_t u = user + k;
            // Whole sectors of user data become raw sectors, plus the 16 header bytes. User byte
            // 2,503,168 is byte 512 of sector 1,222, so 1,536 bytes of the font go there and the
            // other 1,536 into sector 1,223; without that sector the US BIN case fails.
            image[u / vk::kUserSector * vk::kRawSector + 16 + u % vk::kUserSector] = font[k];
        }
        return image;
    };
    // The ISO ends with the font's last byte, so taking one byte off is enough to refuse it.
    std::string iso(2042368 + font.size(), '\0');
    iso.replace(2042368, font.size(), font);
    const struct {
        const char *name;
        std::string image;
        int variant;
        int result;
    } cases[] = {
        {"US BIN, across a sector end", raw_with(2503168, 1224), 2, 1},
        {"Japanese BIN", raw_with(2501120, 1224), 1, 1},
        {"CloneCD", raw_with(2042368, 1000), 3, 1},
        {"US ISO", iso, 5, 1},
        {"US ISO one byte short", iso.substr(0, iso.size() - 1), 5, 0},
        {"US BIN one sector short", raw_with(2503168, 1224).substr(0, 1223 * vk::kRawSector), 2, 0},
        {"End file", iso, 6, -2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<VeskarV1Track02FontTiles>();
        ASSERT_EQ(veskar_v1_track02_extract_font_tiles(
                      reinterpret_cast<const uint8_t *>(c.image.data()), c.image.size(),
                      veskar_v1_track02_md5_for_variant(c.variant), f.get()),
                  c.result);
        if (c.result != 1) continue;
        EXPECT_EQ(f->nonempty, 2u);
        EXPECT_EQ(f->tiles[0][0], 1);
        EXPECT_EQ(f->tiles[95][63], 8);
        // The font hash folds every tile's hash with its index.
        uint32_t hash = 0;
        // The 94 empty tiles all have the same hash; without the index term they would cancel out
        // in pairs.
        for (uint32_t t = 0; t < 96; ++t)
            hash ^= vk::fnv1a32(std::string(f->tiles[t], f->tiles[t] + 64)) + t * vk::kFnvPrime;
        EXPECT_EQ(f->hash, hash);
    }
}

// The US BIN's stage-2 upload as the program lays it out: the header word,
// the dispatch with its call, the upload routine and its 64 data bytes.
TEST_F(VeskarStartupMarkers, StageTwoPaletteFromItsUploadRoutine) {
    // A patch_at of 0 means no patch, so the image's first byte cannot be patched.
    const auto image_with = [](const std::string &data, size_t patch_at = 0, char patch = 0) {
        std::string image(1228 * vk::kRawSector, '\0');
        image[2879133 + 106] = char(0xB8);
        image[2879133 + 107] = 0x46;
        image.replace(2880584, 15, "\xC8\xB1\x1C\xD0\x07\xA9\x13\x20\xB7\x3A\x80\x03\x20\x4D\x5E");
        // The bytes hold zeros, so the string needs its length of 18: read as a C string it would
        // end at the first zero, and the shorter replacement would pull the rest of the image
        // forward.
        image.replace(
            2887533, 18,
            std::string("\xA9\xE0\x8D\x02\x04\xA9\x00\x8D\x03\x04\xE3\x5F\x5E\x04\x04\x40\x00\x60",
                        18));
        // The data follows the 18 routine bytes directly: 2,887,533 + 18 = 2,887,551. It must be
        // 64 bytes long, or the image changes size.
        image.replace(2887551, 64, data);
        if (patch_at) image[patch_at] = patch;
        return image;
    };
    std::string data(64, '\0');
    data[0] = char(0xFF);  // colour 224: 0x01FF
    data[1] = 0x01;
    data[32 + 2] = 0x38;  // colour 241: red only
    const char *us = veskar_v1_track02_md5_for_variant(2);
    // Each refused US case changes one byte. Offset 33 in the data is the high byte of word 16,
    // which makes that word 0x0200, past the nine colour bits.
    const struct {
        const char *name;
        std::string image;
        const char *md5;
        int result;
    } cases[] = {
        {"as the program has it", image_with(data), us, 1},
        {"a changed dispatch byte", image_with(data, 2880584 + 3, 0x00), us, 0},
        {"another call target", image_with(data, 2880584 + 13, 0x4E), us, 0},
        {"a colour word 0x0200", image_with(data, 2887551 + 33, 0x02), us, 0},
        {"not the raw BINs", image_with(data), veskar_v1_track02_md5_for_variant(5), -2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(c.image.data());
        auto table = std::make_unique<VeskarV1VcePaletteTable>();
        *table = VeskarV1VcePaletteTable{};
        VeskarV1Track02Stage2VcePalette record;
        ASSERT_EQ(veskar_v1_track02_load_stage2_vce_palette(bytes, c.image.size(), c.md5,
                                                            table.get(), &record),
                  c.result);
        if (c.result != 1) {
            EXPECT_EQ(record.result, 0);
            // A refused upload must leave the table as it was, here all zeros.
            EXPECT_EQ(table->entries[224].colour, 0u);
            continue;
        }
        EXPECT_EQ(record.first_index, 224);
        EXPECT_EQ(record.count, 32);
        EXPECT_EQ(record.data_hash, vk::fnv1a32(data));
        // The record's palette scales the full level to 255, while the table entry below has 0xFC
        // for it; the two must not be compared as they are.
        EXPECT_EQ(record.palettes[0].entries[0].red, 255);
        EXPECT_EQ(table->entries[224].colour, 0xFFFCFCFCu);
        EXPECT_EQ(table->entries[224].word, 0x01FF);
        EXPECT_EQ(table->entries[241].colour, 0xFFFC0000u);
        // A zero word is written as opaque black, so 225 differs from 223, which lies before the
        // upload's first index and stays 0.
        EXPECT_EQ(table->entries[225].colour, 0xFF000000u);
        EXPECT_EQ(table->entries[223].colour, 0u);
        EXPECT_EQ(record.data_user_offset,
                  1227 * vk::kUserSector + (2887551 - 1227 * vk::kRawSector - 16));
    }
}

TEST_F(VeskarStartupMarkers, PaletteWindowsAndColouredRoutes) {
    // Colour 1 pure red, colour 2 pure green; the rest black.
    std::string words(32, '\0');
    words[2] = 0x38;
    words[4] = char(0xC0);
    words[5] = 0x01;
    std::string raw(4 * vk::kRawSector, '\0');
    raw.replace(vk::kRawSector + 16 + 100, 32, words);
    std::string iso(4096, '\0');
    iso.replace(200, 32, words);
    // A window of zeros or one inside a sector header gives 0, one that does not have 32 bytes
    // left gives -1, and an image this search does not take gives -2. In each of these the user
    // offset is 0.
    const struct {
        const char *name;
        const std::string *image;
        int variant;
        uint64_t offset;
        int result;
        uint64_t user;
    } cases[] = {
        {"US BIN", &raw, 2, vk::kRawSector + 16 + 100, 1, vk::kUserSector + 100},
        {"US ISO", &iso, 5, 200, 1, 200},
        {"zero words", &iso, 5, 300, 0, 0},
        {"31 bytes left", &iso, 5, 4096 - 31, -1, 0},
        {"in a sector header", &raw, 2, vk::kRawSector + 4, 0, 0},
        {"Japanese ISO", &iso, 4, 200, -2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1Track02PaletteWindow w;
        ASSERT_EQ(veskar_v1_track02_inspect_4bpp_palette_window(
                      reinterpret_cast<const uint8_t *>(c.image->data()), c.image->size(),
                      veskar_v1_track02_md5_for_variant(c.variant), c.offset, &w),
                  c.result);
        EXPECT_EQ(w.decoded, c.result == 1 ? 1 : 0);
        EXPECT_EQ(w.user_offset, c.user);
        // This hash is over the 32 raw bytes, while a decoded palette's own hash takes whole
        // words.
        if (c.result == 1) EXPECT_EQ(w.hash, vk::fnv1a32(words));
        // Without evidence even a decoded window cannot be promoted. Once both flags are set, a
        // window that did not decode is still held back.
        EXPECT_EQ(veskar_v1_track02_palette_window_evidence_can_promote(&w), 0);
        w.evidence[0] = w.evidence[1] = 1;
        EXPECT_EQ(veskar_v1_track02_palette_window_evidence_can_promote(&w), c.result == 1 ? 1 : 0);
    }

    VeskarV1Track02PaletteWindow w;
    ASSERT_EQ(veskar_v1_track02_inspect_4bpp_palette_window(
                  reinterpret_cast<const uint8_t *>(iso.data()), iso.size(),
                  veskar_v1_track02_md5_for_variant(5), 200, &w),
              1);
    auto route = std::make_unique<VeskarV1Track02AtlasRoute>();
    *route = VeskarV1Track02AtlasRoute{};
    route->kind = 4;
    route->tile_count = 1;
    route->width = 8;
    route->height = 2;
    route->rows[0][0] = 1;
    route->rows[1][7] = 0x12;  // only the low four bits pick the colour
    auto rgba = std::make_unique<VeskarV1Track02RgbaRoute>();
    ASSERT_EQ(veskar_v1_track02_colorize_startup_bitmap_route(route.get(), &w.palette, rgba.get()),
              1);
    // Four bytes a pixel, red first and alpha last; column 7 starts at byte 28. Pixel value 0
    // takes palette entry 0 and comes out as opaque black, not as transparent.
    EXPECT_EQ(std::string((const char *)&rgba->rgba[0][0], 4), std::string("\xFF\x00\x00\xFF", 4));
    EXPECT_EQ(std::string((const char *)&rgba->rgba[1][28], 4), std::string("\x00\xFF\x00\xFF", 4));
    EXPECT_EQ(std::string((const char *)&rgba->rgba[0][4], 4), std::string("\x00\x00\x00\xFF", 4));
    EXPECT_EQ(rgba->rgba[2][3], 0);  // past the route's rows
    // The hash takes the palette word of each pixel, row by row, with the value cut to four bits
    // as in the lookup.
    uint32_t h = vk::kFnvBasis;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 8; ++j)
            h = (h ^ w.palette.entries[route->rows[i][j] & 0xF].word) * vk::kFnvPrime;
    EXPECT_EQ(rgba->hash, h);
    route->height = 9;
    EXPECT_EQ(veskar_v1_track02_colorize_startup_bitmap_route(route.get(), &w.palette, rgba.get()),
              -1);
    // Put back so that the palette's valid flag is the one reason left for the refusal.
    route->height = 2;
    w.palette.valid = 0;
    EXPECT_EQ(veskar_v1_track02_colorize_startup_bitmap_route(route.get(), &w.palette, rgba.get()),
              -1);
}

TEST_F(VeskarStartupMarkers, GraphicsFormatsSharedByTheJapaneseAndUsImages) {
    // Sector 1 of the Japanese BIN is sector 2 of the US BIN (one sector
    // later) and holds a palette at byte 100 and a stride table at 400;
    // sector 0 differs between the two and sector 2 is zeros in both.
    // Words of 0xFFFF lead into the palette, so that no window starting
    // before it reads as one; the stride table's words pass the nine VCE
    // bits, so that it reads as no palette.
    std::string palette(100, '\xFF');
    palette += std::string(32, '\0');
    // The formula runs through 1 to 9, so nine values fill fifteen words. Word 0 is 0 and is not
    // among the nine colours counted.
    for (int i = 1; i < 16; ++i) palette[100 + 2 * i] = char(i % 9 + 1);  // nine distinct colours, some repeated
    std::string stride(16, '\0');
    for (int i = 0; i < 8; ++i) {
        stride[2 * i] = char((0x200 + 0x40 * i) & 0xFF);
        stride[2 * i + 1] = char((0x200 + 0x40 * i) >> 8);
    }
    // Japanese sector n is set against US sector n + 1, which gives three pairs from 3 and 4
    // sectors. Sectors 0 and 1 differ, 1 and 2 hold the same data, and 2 and 3 are zeros, which
    // are compared but not counted as shared.
    std::string jp = raw_image({{16, "JP"}, {vk::kRawSector + 16, palette}, {vk::kRawSector + 16 + 400, stride}}, 3);
    std::string us = raw_image({{vk::kRawSector + 16, "US"}, {2 * vk::kRawSector + 16, palette},
                                {2 * vk::kRawSector + 16 + 400, stride}},
                               4);
    const std::string jp_md5 = veskar_v1_track02_md5_for_variant(1), us_md5 = veskar_v1_track02_md5_for_variant(2);
    auto catalog = std::make_unique<VeskarV1Track02GraphicsFormatCatalog>();
    // Each call fills the same catalog, and p and t below refer into it, so their checks must come
    // before the next run.
    auto run = [&](const std::string &a, const std::string &am, const std::string &b, const std::string &bm) {
        return veskar_v1_track02_catalog_graphics_format_candidates(
            reinterpret_cast<const uint8_t *>(a.data()), a.size(), am.c_str(),
            reinterpret_cast<const uint8_t *>(b.data()), b.size(), bm.c_str(), catalog.get());
    };
    ASSERT_EQ(run(jp, jp_md5, us, us_md5), 1);
    EXPECT_EQ(catalog->sectors_compared, 3u);
    EXPECT_EQ(catalog->shared_sectors, 1u);
    EXPECT_EQ(catalog->palettes_found, 1u);
    EXPECT_EQ(catalog->stride_tables_found, 1u);
    ASSERT_EQ(catalog->count, 2u);
    const VeskarV1Track02GraphicsFormatCandidate &p = catalog->candidates[0], &t = catalog->candidates[1];
    EXPECT_STREQ(veskar_v1_track02_graphics_format_name(p.kind), "huc6260-palette-4bpp");
    EXPECT_EQ(p.jp_offset, vk::kRawSector + 16 + 100);
    EXPECT_EQ(p.us_offset, 2 * vk::kRawSector + 16 + 100);
    EXPECT_EQ(p.jp_user_offset, 2048u + 100);
    EXPECT_EQ(p.us_user_offset, 2 * 2048u + 100);
    EXPECT_EQ(p.hash, vk::fnv1a32(palette.substr(100)));
    EXPECT_EQ(p.colours, 9u);
    EXPECT_STREQ(veskar_v1_track02_graphics_format_name(t.kind), "le16-stride-table");
    EXPECT_EQ(t.stride, 0x40);
    EXPECT_EQ(t.first_word, 0x200);
    EXPECT_EQ(t.hash, vk::fnv1a32(stride));
    EXPECT_EQ(catalog->decode_blocked, 1);
    EXPECT_EQ(veskar_v1_track02_graphics_format_catalog_can_decode(catalog.get()), 0) << "nothing decodes them";
    // A copy, so the catalog from the run stays as it was. With a decoder set and the block
    // lifted, the answer turns to 1.
    VeskarV1Track02GraphicsFormatCatalog one = *catalog;
    one.count = 1;
    one.decoder = 1;
    one.decode_blocked = 0;
    EXPECT_EQ(veskar_v1_track02_graphics_format_catalog_can_decode(&one), 1);

    // The CloneCD image starts 224 sectors later than the Japanese BIN.
    std::string long_jp(226 * vk::kRawSector, '\0');
    long_jp.replace(225 * vk::kRawSector + 16 + 400, 16, stride);
    std::string clone = raw_image({{vk::kRawSector + 16 + 400, stride}}, 2);
    ASSERT_EQ(run(long_jp, jp_md5, clone, veskar_v1_track02_md5_for_variant(3)), 1);
    // 226 Japanese sectors less 224 leave two to set against the CloneCD image's two, and its
    // sector 1 is the Japanese sector 225.
    EXPECT_EQ(catalog->sectors_compared, 2u);
    ASSERT_EQ(catalog->count, 1u);
    EXPECT_EQ(catalog->candidates[0].jp_offset, 225 * vk::kRawSector + 16 + 400);

    EXPECT_EQ(run(us, us_md5, jp, jp_md5), -2) << "the Japanese image comes first";
    EXPECT_EQ(run(jp.substr(1), jp_md5, us, us_md5), -2);
    EXPECT_EQ(run(jp, jp_md5, us, veskar_v1_track02_md5_for_variant(5)), -2);
}

}  // namespace
