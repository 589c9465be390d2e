// Item names, retrieval texts, the 5-bit text and the hero rosters, over the
// synthetic disc's streams and fixtures cut from them.
#include "veskar/formats/veskar_v1_track02_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_words.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;
using vk::Edition;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The dungeon readers' stream of an edition: the ISO behind its pregap.
const std::string &reader_stream(Edition e) {
    // Both streams are built once, on first use, and returned by reference, so the pointers that
    // the tests keep in their tables stay valid. The zeros in front move each offset: the US
    // retrieval header lies at 2,123,776 in the bare ISO and at 2,584,576 here, 460,800 bytes or
    // 225 sectors further on.
    static const std::string us = std::string(vk::words_stream_base(Edition::Us), '\0') + vk::disc().us_stream;
    static const std::string jp = std::string(vk::words_stream_base(Edition::Jp), '\0') + vk::disc().jp_stream;
    return e == Edition::Us ? us : jp;
}

// The catalogue is installed before each test and can be replaced halfway by one with an extra
// row. The tests of the text decoder and of the line helpers do without this fixture, because they
// take no image and no digest.
class VeskarWords : public ::testing::Test {
protected:
    void SetUp() override { install(""); }
    void install(const std::string &extra) {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + extra, &error)) << error;
    }
    gktest::ScopedTestCatalogue catalogue;
};

// The result goes out through the pointer and the record is returned after a refusal too, so a
// caller can check that a refused decode left it not valid.
std::unique_ptr<VeskarV1Track02ItemNameSource> decode_names(const std::string &stream, int layout, int dungeon,
                                                            int *result) {
    auto out = std::make_unique<VeskarV1Track02ItemNameSource>();
    *result = veskar_v1_track02_decode_item_name_source(bytes(stream), stream.size(), layout, dungeon, out.get());
    return out;
}

}  // namespace

TEST_F(VeskarWords, ItemIdMapAndOrnamentTables) {
    EXPECT_EQ(veskar_v1_track02_item_id_map_count(), 5);
    const struct {
        // Five ids are mapped: 50, 56, 85, 86 and 87. The others come back unchanged, also 110,
        // which is itself the target of 50, so translating an id that has been translated already
        // does no harm there.
        int id, translated;
    } ids[] = {{50, 110}, {56, 127}, {85, 176}, {86, 184}, {87, 190}, {110, 110}, {0, 0}, {51, 51}};
    for (const auto &c : ids) EXPECT_EQ(veskar_v1_track02_translate_item_id(c.id), c.translated) << c.id;
    ASSERT_NE(veskar_v1_track02_item_id_map(0), nullptr);
    EXPECT_STREQ(veskar_v1_track02_item_id_map(0)->name, "Shield Defiant (Shield of Lyte)");
    // Five entries mean indexes 0 to 4. Index 5 and -1 give null, so a loop can run to the count
    // or stop at the first null.
    EXPECT_EQ(veskar_v1_track02_item_id_map(5), nullptr);
    EXPECT_EQ(veskar_v1_track02_item_id_map(-1), nullptr);

    const int wall_counts[] = {1, 14, 14, 6, 0, 0};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(veskar_v1_track02_akutuba_wall_ornament_count(level), wall_counts[level]) << level;
    }
    // Starts at -1 so that the counts read after the calls are known to be written by them. Level
    // 4 has no ornaments: the list is null and the count is set to 0, which means the count can be
    // used without checking the pointer.
    int n = -1;
    const VeskarV1Ornament *wall = veskar_v1_track02_akutuba_wall_ornaments(1, &n);
    ASSERT_EQ(n, 14);
    EXPECT_EQ(wall[9].graphic, 55);
    EXPECT_STREQ(wall[9].name, "Hidden Switch Pushed");
    EXPECT_EQ(veskar_v1_track02_akutuba_wall_ornaments(4, &n), nullptr);
    EXPECT_EQ(n, 0);

    const struct {
        int dungeon, level, count;
        const char *first;
    } floors[] = {{6, 0, 0, nullptr}, {6, 2, 2, "Fire Pot"}, {6, 1, 1, "Square Pad"}, {5, 2, 1, "Square Pad"},
                  {0, 0, 0, nullptr}};
    for (const auto &f : floors) {
        const VeskarV1Ornament *list = veskar_v1_track02_floor_ornaments(f.dungeon, f.level, &n);
        EXPECT_EQ(n, f.count) << f.dungeon << "/" << f.level;
        // A null name in the table stands for a dungeon and level without floor ornaments, where
        // the list itself has to be null and not an empty array.
        if (f.first) {
            ASSERT_NE(list, nullptr);
            EXPECT_STREQ(list[0].name, f.first);
        } else {
            EXPECT_EQ(list, nullptr);
        }
    }
}

TEST_F(VeskarWords, SevenItemNameSourcesOfEachEditionWithTheirQuestItems) {
    // The layout number tells the decoder where to look. Layout 1 is the Japanese stream behind
    // its pregap, 2 the US stream behind its pregap, and 3 the bare US ISO. Layouts 2 and 3 hold
    // the same data at different offsets, so both are checked against the same US names.
    const struct {
        Edition edition;
        int layout;
        const std::string *stream;
    } discs[] = {{Edition::Us, 2, &reader_stream(Edition::Us)},
                 {Edition::Us, 3, &vk::disc().us_stream},
                 {Edition::Jp, 1, &reader_stream(Edition::Jp)}};
    for (const auto &c : discs) {
        for (int dungeon = 1; dungeon <= 7; ++dungeon) {
            SCOPED_TRACE("layout " + std::to_string(c.layout) + " dungeon " + std::to_string(dungeon));
            int result = 0;
            auto src = decode_names(*c.stream, c.layout, dungeon, &result);
            ASSERT_EQ(result, 1);
            const std::vector<std::string> &names = vk::item_names(c.edition, dungeon);
            // Asserted, not just expected, because the loop below indexes the record by the
            // expected number of names.
            ASSERT_EQ(src->count, names.size());
            EXPECT_EQ(src->edition, c.layout == 1 ? 1u : 2u);
            EXPECT_EQ(src->dungeon, (uint32_t)dungeon);
            EXPECT_EQ(src->complete, 1u);
            for (size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(std::string(src->names[i], src->name_lengths[i]), names[i]) << i;
            }
            EXPECT_EQ(src->name_lengths[1], 31) << "the longest name a slot holds";
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(src->prefix), src->count),
                      vk::item_type_codes(c.edition, dungeon));
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(src->properties), 396),
                      vk::item_property_table(c.edition, dungeon));
            // Pins the order in the stream: one type code per name, six more bytes, the names,
            // then the property table with no gap. For dungeon 1 in layout 2 the names start at
            // 627,991 and take 782 bytes, so the properties start at 628,773.
            EXPECT_EQ(src->prefix_offset, src->names_offset - src->count - 6);
            EXPECT_EQ(src->property_offset, src->names_offset + src->names_bytes);
            const char *quest = nullptr;
            uint64_t length = 0;
            ASSERT_EQ(veskar_v1_track02_quest_item_name_raw(src.get(), &quest, &length), 1);
            EXPECT_EQ(std::string(quest, length), vk::quest_item_name(c.edition, dungeon));
            // With the flag set the quest item name is withheld, and the pointer from the
            // successful call is cleared. The flag is set last, in a record that this round
            // decoded for itself.
            src->override_flag = 1;
            EXPECT_EQ(veskar_v1_track02_quest_item_name_raw(src.get(), &quest, &length), 0);
            EXPECT_EQ(quest, nullptr);
        }
    }
    int result = 1;
    // The Japanese disc read by the US table, a dungeon out of range, a
    // stream cut inside the property table.
    EXPECT_EQ(decode_names(reader_stream(Edition::Jp), 2, 1, &result)->valid, 0u);
    EXPECT_EQ(result, 0);
    decode_names(reader_stream(Edition::Us), 2, 8, &result);
    EXPECT_EQ(result, 0);
    decode_names(reader_stream(Edition::Us), 4, 1, &result);
    EXPECT_EQ(result, 0);
    // The property table of dungeon 1 starts at 628,773 and is 396 bytes long, so this stream ends
    // one byte too early. The names are complete, which shows that the source is taken whole or
    // not at all.
    decode_names(reader_stream(Edition::Us).substr(0, 628773 + 395), 2, 1, &result);
    EXPECT_EQ(result, 0);
}

TEST_F(VeskarWords, ANameOfThirtyTwoCharactersFailsTheWholeSource) {
    // Dungeon 1 of the US disc: name 1 has 31 characters. Moving the NUL after
    // a name one byte on lengthens it by the next name's first letter; the
    // region's hash is forced back so that only the length can refuse.
    const size_t names_offset = 627991, names_bytes = 782;
    const uint32_t names_hash = 0xDA9C2C2A;
    const std::vector<std::string> &names = vk::item_names(Edition::Us, 1);
    // Name 1 goes from 31 to 32 characters and is refused. Names 0 and 5 get the same treatment
    // and stay within 31, so their success shows that neither the moved NUL nor the forced hash is
    // what fails.
    const struct {
        size_t name;
        int result;
    } cases[] = {{1, 0}, {0, 1}, {5, 1}};
    for (const auto &c : cases) {
        std::string stream = reader_stream(Edition::Us);
        // Adding size + 1 for the names up to and including the chosen one lands on the first
        // letter of the next name; one step back is the NUL that ends the chosen one. The
        // assertion below catches a wrong offset before anything is swapped.
        size_t nul = names_offset;
        for (size_t i = 0; i <= c.name; ++i) nul += names[i].size() + 1;
        --nul;
        ASSERT_EQ(stream[nul], '\0');
        // The chosen name gains the next name's first letter, and the next name loses it. The
        // number of NULs and the length of the region stay the same, so the count of names and the
        // offsets behind them do not move.
        std::swap(stream[nul], stream[nul + 1]);
        std::string region = stream.substr(names_offset, names_bytes);
        std::vector<size_t> free;
        // The last nine bytes of the region, offsets 773 to 781, are the ones given up to bring
        // the hash back. They lie well behind the names under test.
        for (size_t i = names_bytes - 9; i < names_bytes; ++i) free.push_back(i);
        ASSERT_TRUE(vk::fnv_force_quick(region, free, "abcdefghijklmnopqrstuvwxyz", names_hash));
        // The region goes back at its old length, so the property table after it keeps its place.
        stream.replace(names_offset, names_bytes, region);
        int result = -1;
        auto src = decode_names(stream, 2, 1, &result);
        EXPECT_EQ(result, c.result) << "name " << c.name;
        if (c.result) {
            EXPECT_EQ(src->name_lengths[c.name], names[c.name].size() + 1);
        } else {
            EXPECT_EQ(src->valid, 0u);
        }
    }
}

TEST_F(VeskarWords, RetrievalTextsOfEveryLayout) {
    // The header of layout 2 lies 460,800 bytes behind that of layout 3, the pregap of the US
    // stream. In both the texts start 317 bytes after the header; in the Japanese stream it is
    // 365.
    const struct {
        Edition edition;
        int layout;
        const std::string *stream;
        uint16_t kept;
        uint64_t header, text;
    } cases[] = {{Edition::Us, 2, &reader_stream(Edition::Us), 1037, 2584576, 2584893},
                 {Edition::Us, 3, &vk::disc().us_stream, 1037, 2123776, 2124093},
                 {Edition::Jp, 1, &reader_stream(Edition::Jp), 1036, 2582528, 2582893}};
    for (const auto &c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        auto r = std::make_unique<VeskarV1Track02RetrievalTexts>();
        ASSERT_EQ(veskar_v1_track02_decode_retrieval_text_source(bytes(*c.stream), c.stream->size(), c.layout, r.get()),
                  1);
        EXPECT_EQ(r->kept_word, c.kept);
        EXPECT_EQ(r->header_offset, c.header);
        EXPECT_EQ(r->text_offset, c.text);
        EXPECT_EQ(r->edition, c.layout == 1 ? 1u : 2u);
        EXPECT_EQ(r->part_offsets[0], r->region_offset + 10314);
        const std::vector<std::string> &texts = vk::retrieval_texts(c.edition);
        for (int t = 0; t < 7; ++t) {
            const std::string text(r->texts[t], r->text_lengths[t]);
            EXPECT_EQ(text, texts[(size_t)t]) << t;
            // The texts are indexed from 0 and the dungeons from 1, so text t has to name the
            // quest item of dungeon t + 1. This ties the texts to the item names decoded from
            // another part of the disc.
            EXPECT_NE(text.find("VESKAR has retrieved the " + vk::quest_item_name(c.edition, t + 1) + "."),
                      std::string::npos)
                << t;
        }
    }
    // A header byte changed, with the header's hash no longer matching; the
    // Japanese disc read as the US one.
    std::string stream = reader_stream(Edition::Us);
    // Byte 202 lies within the header, which is 317 bytes long in this layout. The texts
    // themselves are untouched, so the refusal comes from the header.
    stream[2584576 + 202] = 0x0B;
    VeskarV1Track02RetrievalTexts r{};
    EXPECT_EQ(veskar_v1_track02_decode_retrieval_text_source(bytes(stream), stream.size(), 2, &r), 0);
    EXPECT_EQ(veskar_v1_track02_decode_retrieval_text_source(bytes(reader_stream(Edition::Jp)),
                                                             reader_stream(Edition::Jp).size(), 2, &r),
              0);
    EXPECT_EQ(r.valid, 0u);
}

TEST(VeskarText, FiveBitStrings) {
    // Packs the codes three to a word and decodes them. The expectation on the result sits in
    // here, so the callers check just the table.
    auto decode = [](const std::vector<uint8_t> &codes) {
        auto table = std::make_unique<VeskarV1Track02TextTable>();
        const std::vector<uint16_t> words = vk::pack_codes(codes);
        EXPECT_EQ(veskar_v1_track02_text_decode(words.data(), words.size(), table.get()), 0);
        return table;
    };
    // "a{b}.\n" then an end code in the middle of a word: the rest is padding.
    auto t = decode({0, 27, 1, 28, 30, 29, 31, 7, 7, 2, 31});
    ASSERT_EQ(t->string_count, 2u);
    EXPECT_STREQ(t->strings[0], "a{b}.\n");
    EXPECT_STREQ(t->strings[1], "c");
    EXPECT_EQ(t->brace_count, 2u);
    EXPECT_EQ(t->brace_flag, 1u);
    // Four words of three codes. The padding is counted as well, the two sevens and the code that
    // fills up the last word.
    EXPECT_EQ(t->code_count, 12u);
    EXPECT_EQ(t->tokens[6].kind, 2u);
    EXPECT_EQ(t->tokens[6].word_index, 2u);
    EXPECT_EQ(t->tokens[6].position, 0u);
    EXPECT_EQ(t->tokens[1].kind, 1u);

    // 0x7C00: code 31 first closes the string at once.
    const uint16_t closing[] = {0x7C00, (uint16_t)((7 << 10) | (8 << 5) | 31)};
    auto c = std::make_unique<VeskarV1Track02TextTable>();
    EXPECT_EQ(veskar_v1_track02_text_decode(closing, 2, c.get()), 0);
    ASSERT_EQ(c->string_count, 2u);
    EXPECT_STREQ(c->strings[0], "");
    EXPECT_STREQ(c->strings[1], "hi");

    // 300 letters keep their first 255.
    std::vector<uint8_t> long_text(300, 25);
    long_text.push_back(31);
    auto l = decode(long_text);
    ASSERT_EQ(l->string_count, 1u);
    EXPECT_EQ(std::strlen(l->strings[0]), 255u);

    // 257 strings: the 257th is not decoded.
    std::vector<uint8_t> many;
    // Each string fills one word: a letter, the end code and one padding code. The letters repeat
    // after 26, so string 255 has to be letter 255 % 26 = 21, a "v".
    for (int i = 0; i < 257; ++i) {
        many.push_back((uint8_t)(i % 26));
        many.push_back(31);
        many.push_back(0);
    }
    auto m = decode(many);
    EXPECT_EQ(m->string_count, 256u);
    EXPECT_STREQ(m->strings[255], std::string(1, (char)('a' + 255 % 26)).c_str());
    EXPECT_EQ(m->code_count, 256u * 3) << "decoding stops with the 256th string";

    EXPECT_EQ(veskar_v1_track02_text_decode(nullptr, 1, c.get()), -1);
    EXPECT_EQ(veskar_v1_track02_text_decode(closing, 2, nullptr), -1);
}

TEST(VeskarRoster, LineAndNibbleHelpers) {
    using namespace veskar_v1_jp_roster;
    const std::string buf = "VESKAR\nTOO LONG A LINE\nno feed";
    const uint8_t *b = bytes(buf);
    uint64_t p = 0;
    // Room for seven characters and the NUL. The first line fits and moves the position to 7. The
    // second is too long, but the position still passes its 16 bytes and reaches 23, so reading
    // can go on with the line after it.
    char text[8];
    EXPECT_EQ(read_line(b, buf.size(), &p, text, sizeof text), 1);
    EXPECT_STREQ(text, "VESKAR");
    EXPECT_EQ(p, 7u);
    EXPECT_EQ(read_line(b, buf.size(), &p, text, sizeof text), 0);
    EXPECT_EQ(p, 23u) << "a line too long is still passed";
    // "no feed" has seven characters and would fit, so it is refused for the missing line feed
    // alone. The position stays at 23, unlike after a line that is too long.
    EXPECT_EQ(read_line(b, buf.size(), &p, text, sizeof text), 0);
    EXPECT_EQ(p, 23u);

    uint8_t out[2];
    // The letters A to P stand for 0 to 15 and the high half comes first: P, A gives 0xF0 and A, P
    // gives 0x0F. Q is past the range, and three letters do not fill whole bytes.
    EXPECT_EQ(decode_nibbles("PAAP", 4, out, 2), 1);
    EXPECT_EQ(out[0], 0xF0);
    EXPECT_EQ(out[1], 0x0F);
    EXPECT_EQ(decode_nibbles("PAAQ", 4, out, 2), 0);
    EXPECT_EQ(decode_nibbles("PAA", 3, out, 2), 0);
    uint8_t values[16];
    EXPECT_EQ(decode_nibble_values("ABCDEFGHIJKLMNOP", 16, values), 1);
    EXPECT_EQ(values[15], 15);
    // The count has to be exactly 16, one value for each skill, and lower-case letters are not
    // taken for upper-case ones.
    EXPECT_EQ(decode_nibble_values("ABCDEFGHIJKLMNO", 15, values), 0);
    EXPECT_EQ(decode_nibble_values("abcdefghijklmnop", 16, values), 0);
}

namespace {

// A template because the US and the Japanese readers fill different entry types that share these
// field names. What one type has alone, such as the Japanese title, is checked by the caller.
template <typename Entry>
void expect_heroes(const Entry *entries) {
    for (int i = 0; i < 8; ++i) {
        const vk::Hero &h = vk::hero(i);
        SCOPED_TRACE(h.name);
        EXPECT_EQ(entries[i].valid, 1u);
        EXPECT_EQ(entries[i].index, (uint32_t)i);
        EXPECT_STREQ(entries[i].name, h.name);
        EXPECT_EQ(entries[i].letter, (uint8_t)h.letter);
        EXPECT_EQ(entries[i].sex, (uint8_t)h.sex);
        EXPECT_EQ(entries[i].hit_points, h.hit_points);
        EXPECT_EQ(entries[i].stamina, h.stamina);
        EXPECT_EQ(entries[i].mana, h.mana);
        EXPECT_EQ(std::memcmp(entries[i].attributes, h.attributes, 7), 0);
        EXPECT_EQ(std::memcmp(entries[i].skills, h.skills, 16), 0);
    }
}

}  // namespace

TEST_F(VeskarWords, BothRostersOnEveryImageThatCarriesThem) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        int variant;
        // The same 360 bytes seen in three images. In the ISO they start at byte 472 of sector 89.
        // CloneCD has framing but no leading sectors: 89 * 2352 + 16 + 472 = 209,816. The US BIN
        // has 225 more sectors in front, which gives 739,016. The roster stays within one sector,
        // so start + 360 is right for the raw images too.
        uint32_t first_start;
    } us[] = {{&d.us_bin, 2, 739016}, {&d.clonecd, 3, 209816}, {&d.us_stream, 5, 182744}};
    for (const auto &c : us) {
        VeskarV1UsRosterEntry e[8];
        ASSERT_EQ(veskar_v1_track02_us_roster_read(bytes(*c.image), c.image->size(),
                                                   veskar_v1_track02_md5_for_variant(c.variant), e),
                  1)
            << c.variant;
        expect_heroes(e);
        EXPECT_EQ(e[0].start, c.first_start);
        EXPECT_EQ(e[7].end, c.first_start + 360);
        // The entries lie back to back, each starting where the one before ends.
        EXPECT_EQ(e[1].start, e[0].end);
    }
    const struct {
        const std::string *image;
        const char *md5;
    } jp[] = {{&d.jp_bin, veskar_v1_track02_md5_for_variant(1)}, {&d.jp_stream, veskar_v1_track02_md5_for_variant(4)}};
    for (const auto &c : jp) {
        VeskarV1JpRosterEntry e[8];
        ASSERT_EQ(veskar_v1_track02_jp_roster_read(bytes(*c.image), c.image->size(), c.md5, e), 1);
        expect_heroes(e);
        EXPECT_STREQ(e[0].title, vk::hero(0).title);
        // Both images have to give this number, so the offsets of an ISO are positions in the raw
        // BIN and cannot be used to index the ISO itself. The US reader differs: it counts in the
        // image it was given.
        EXPECT_EQ(e[0].start, 736664u) << "counted as in the raw BIN";
        EXPECT_EQ(e[0].after_name, 736664u + 7);
        EXPECT_EQ(e[7].end, 736664u + vk::jp_roster_bytes().size());
    }
    // The wrong edition's text, and an image that is not the one its text names.
    VeskarV1UsRosterEntry e[8];
    EXPECT_EQ(veskar_v1_track02_us_roster_read(bytes(d.jp_bin), d.jp_bin.size(), veskar_v1_track02_md5_for_variant(1),
                                               e),
              0);
    // The CloneCD image carries the US roster, but the digest names the US BIN. The digest has to
    // belong to the image, and a matching edition is not enough.
    EXPECT_EQ(veskar_v1_track02_us_roster_read(bytes(d.clonecd), d.clonecd.size(),
                                               veskar_v1_track02_md5_for_variant(2), e),
              0);
    EXPECT_EQ(e[0].valid, 0u);
}

TEST_F(VeskarWords, MalformedRosterFields) {
    // Fixtures: the ISO streams cut after their rosters, named by the
    // catalogue as the ISO editions.
    const size_t at = 182744;
    const std::string us_base = vk::disc().us_stream.substr(0, at + 360);
    // Entry 0's second field: VESKAR (6 letters and the end code), six
    // padding codes, then its end code 28 at code 13 (word 4, position 1).
    auto second_field_ends_in = [&](uint8_t code) {
        std::string roster = vk::us_roster_bytes();
        // Three codes make a word, so code 13 is in word 13 / 3 = 4 at position 1. Word 4 is bytes
        // 8 and 9, low byte first, and position 1 is bits 5 to 9.
        uint16_t w = (uint16_t)((uint8_t)roster[8] | ((uint8_t)roster[9] << 8));
        EXPECT_EQ((w >> 5) & 31, 28);
        // Clears bits 5 to 9 and puts the new code there, leaving the codes on both sides in the
        // same word as they were.
        w = (uint16_t)((w & ~(31 << 5)) | (code << 5));
        roster[8] = (char)(w & 0xFF);
        roster[9] = (char)(w >> 8);
        // Comes after the word is written, as the roster must be complete before it is adjusted.
        // The edited bytes then replace 360 bytes of the image in place.
        EXPECT_TRUE(vk::reforce_us_roster(roster));
        std::string image = us_base;
        image.replace(at, 360, roster);
        return image;
    };
    // 28 puts back the code that was there and goes through the same steps as 31, so the different
    // results come down to the end code. Code 31 ends a string in the 5-bit text, but it does not
    // end a field of this roster.
    for (const auto &c : {std::make_pair(28, 1), std::make_pair(31, 0)}) {
        const std::string image = second_field_ends_in((uint8_t)c.first);
        // The digest is taken from the finished image, and the row then presents it as the US ISO
        // edition. Without the row both images would be refused as unknown, and the case with 28
        // would fail.
        const std::string md5 = gktest::md5_of(image);
        install("edition veskar pce-en-iso " + md5 + "\n");
        VeskarV1UsRosterEntry e[8];
        EXPECT_EQ(veskar_v1_track02_us_roster_read(bytes(image), image.size(), md5.c_str(), e), c.second) << c.first;
    }

    // The Japanese sex line: only upper-case "M" and "F".
    const std::string roster = vk::jp_roster_bytes();
    const size_t sex = roster.find("\nM\n");
    // Must stop the test here: find gives npos when there is no such line, npos + 1 wraps to 0,
    // and the edit below would then hit the first byte of the roster.
    ASSERT_NE(sex, std::string::npos);
    for (const auto &c : {std::make_pair('M', 1), std::make_pair('m', 0), std::make_pair('X', 0)}) {
        std::string image = vk::disc().jp_stream.substr(0, at + 2048);
        // The match starts at the line feed before the letter, hence + 1. "M" leaves the image
        // unchanged and has to read well, which shows that the cut stream is enough and that the
        // other two fail by their letter.
        image[at + sex + 1] = c.first;
        const std::string md5 = gktest::md5_of(image);
        install("edition veskar pce-jp-cue-iso " + md5 + "\n");
        VeskarV1JpRosterEntry e[8];
        EXPECT_EQ(veskar_v1_track02_jp_roster_read(bytes(image), image.size(), md5.c_str(), e), c.second) << c.first;
        if (!c.second) {
            // The bad letter refuses the whole roster, and the first entry is left not valid.
            EXPECT_EQ(e[0].valid, 0u);
        }
    }
}
