// Level data blocks on the synthetic disc's streams, and the resource
// decoder on the test tree's encoder and hand-packed codes.
#include "veskar/formats/veskar_v1_level_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_levels.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

struct Decoded {
    int result;
    VeskarV1HuC6280DecodeResult r;
    std::string out;
};

// Copies the output into a string before the local buffers go, cut to output_length, so that a
// decode that stops early still shows what it wrote. Small capacities let a test fill the output
// or the dictionary.
Decoded decode(const std::string &resource, size_t capacity = 4096, size_t dictionary = 1024) {
    Decoded d{};
    std::vector<uint8_t> out(capacity);
    std::vector<uint16_t> dict(dictionary);
    d.result = veskar_v1_huc6280_decode_resource(bytes(resource), resource.size(), out.data(), out.size(), 0x4000,
                                                 dict.data(), dict.size(), 0, &d.r);
    d.out.assign(reinterpret_cast<const char *>(out.data()), d.r.output_length);
    return d;
}

// Codes of the given widths, most significant bit first, behind the 6-byte
// header.
std::string pack(const std::vector<std::pair<uint32_t, unsigned>> &codes) {
    std::string stream;
    uint32_t acc = 0;
    unsigned bits = 0;
    for (const auto &c : codes) {
        for (unsigned b = c.second; b-- > 0;) {
            // The bits of a code run on across byte ends: 'a' in 9 bits is 001100001, so 0x30 is
            // stored and the last 1 becomes the top bit of the next byte.
            acc = (acc << 1) | ((c.first >> b) & 1);
            if (++bits == 8) {
                stream += (char)acc;
                acc = bits = 0;
            }
        }
    }
    if (bits) stream += (char)(acc << (8 - bits));
    std::string out(6, '\0');
    // The length word, low byte first, counts the header and the codes but not the zero byte added
    // at the end: three 9-bit codes take 4 bytes, so the word is 10 and the resource 11 bytes
    // long.
    out[2] = (char)((6 + stream.size()) & 0xFF);
    out[3] = (char)((6 + stream.size()) >> 8);
    return out + stream + std::string(1, '\0');
}

}  // namespace

TEST(VeskarLevelBlocks, TheSevenBlocksOfEveryRowReadAndDecode) {
    const vk::Disc &d = vk::disc();
    const std::string us_bin_stream = std::string(225 * 2048, '\0') + d.us_stream;
    const std::string jp_bin_stream = std::string(224 * 2048, '\0') + d.jp_stream;
    const struct {
        int row;
        const std::string *stream;
        int columns;  // read with a matching hash
    } rows[] = {{5, &d.us_stream, 7}, {3, &d.us_stream, 6}, {2, &us_bin_stream, 6}, {4, &d.jp_stream, 6},
                {1, &jp_bin_stream, 6}};
    for (const auto &row : rows) {
        for (int column = 0; column < 7; ++column) {
            SCOPED_TRACE("row " + std::to_string(row.row) + " column " + std::to_string(column));
            VeskarV1Track02LevelDataBlock block;
            const int result =
                veskar_v1_track02_level_data_block_read(bytes(*row.stream), row.stream->size(), row.row, column, &block);
            // The last column's payload runs to the image's end: its hash is
            // that image's own, so only the US ISO's is forced.
            EXPECT_EQ(result, column < row.columns ? 1 : 0);
            // A result of 0 for the last column still fills the offsets, the header hash and the
            // payload pointer, so the checks below hold for it too, and valid tells the two
            // outcomes apart.
            EXPECT_EQ(block.valid, (uint32_t)result);
            EXPECT_EQ(block.header_hash, 0xA6268637u);
            // This word differs from column to column while the header hash is the same for all
            // seven, so it shows which block was read.
            EXPECT_EQ(block.payload_kept_word, 0x100 + column);
            EXPECT_EQ(block.payload_offset, block.block_offset + 240);
            EXPECT_EQ(block.payload_end, block.block_offset + block.resource_length + 241);
            ASSERT_NE(block.payload, nullptr);
            // The payload is one byte longer than resource_length, as payload_end less
            // payload_offset shows: 241 - 240 = 1.
            const Decoded out = decode(std::string(reinterpret_cast<const char *>(block.payload),
                                                   block.resource_length + 1));
            EXPECT_EQ(out.result, 1);
            EXPECT_EQ(out.out, vk::level_block_data(column));
            EXPECT_GT(out.r.repeats, 0u);
        }
    }
    const VeskarV1LevelDataBlockEntry *e = veskar_v1_track02_level_data_block(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->offset, 651264u);
    EXPECT_EQ(veskar_v1_track02_level_data_block(7), nullptr);
    EXPECT_EQ(veskar_v1_track02_level_data_block_for_variant(6, 0), nullptr);
    EXPECT_EQ(veskar_v1_track02_level_data_block_for_variant(3, 6)->payload_hash, 0xC3853910u);
    EXPECT_EQ(veskar_v1_track02_level_data_block_for_variant(4, 1)->signature[2], 0x04);

    VeskarV1Track02LevelDataBlock block;
    EXPECT_EQ(veskar_v1_track02_level_data_block_read(bytes(d.us_stream), d.us_stream.size(), 6, 0, &block), 0);
    EXPECT_EQ(veskar_v1_track02_level_data_block_read(bytes(d.us_stream), d.us_stream.size(), 5, 7, &block), 0);
    // One byte fewer than the 240 that lie ahead of a payload: the read gives no payload pointer,
    // unlike a read that fails on the hash.
    EXPECT_EQ(veskar_v1_track02_level_data_block_read(bytes(d.us_stream), 1763328 + 239, 5, 6, &block), 0);
    EXPECT_EQ(block.valid, 0u);
    EXPECT_EQ(block.payload, nullptr);
    EXPECT_EQ(veskar_v1_track02_level_data_block_read(bytes(d.us_stream), 453442 - 1, 5, 0, &block), 0)
        << "the next column's block past the stream";
}

TEST(VeskarResource, DecoderStatuses) {
    // Length word 5: nothing to decode.
    std::string empty(6, '\0');
    empty[2] = 5;
    Decoded d = decode(empty);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.r.status, 7u);
    EXPECT_EQ(d.r.width, 9);
    EXPECT_EQ(d.r.output_length, 0u);

    // "ab", then 257 repeats pair 0: "abab", then a widening to 10 bits and
    // the literal 'c'.
    d = decode(pack({{'a', 9}, {'b', 9}, {257, 9}, {256, 9}, {'c', 10}}));
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.out, "ababc");
    EXPECT_EQ(d.r.width_steps, 1u);
    EXPECT_EQ(d.r.width, 10);
    // Code 257 counts as one repeat though it writes two bytes, and 256 counts as neither a repeat
    // nor a literal.
    EXPECT_EQ(d.r.repeats, 1u);
    EXPECT_EQ(d.r.literals, 3u);

    // Widening past 16 bits.
    std::vector<std::pair<uint32_t, unsigned>> wide;
    // Eight widening codes: seven take the width from 9 to 16, and the eighth would need 17.
    for (unsigned w = 9; w <= 16; ++w) wide.push_back({256, w});
    d = decode(pack(wide));
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.r.status, 6u);
    EXPECT_EQ(d.r.width, 16);

    // 256 + i with no entry i yet: pair 0 can name entry 1 only once it exists.
    d = decode(pack({{'a', 9}, {'b', 9}, {258, 9}}));
    // The two literals make one pair, which 257 names; 258 asks for the next. A full dictionary
    // gives the same status.
    EXPECT_EQ(d.r.status, 4u);
    // The dictionary full.
    d = decode(pack({{'a', 9}, {'b', 9}, {'c', 9}, {'d', 9}, {'e', 9}}), 4096, 2);
    EXPECT_EQ(d.r.status, 4u);
    // The output full.
    d = decode(pack({{'a', 9}, {'b', 9}, {'c', 9}}), 2);
    EXPECT_EQ(d.r.status, 5u);
    EXPECT_EQ(d.out, "ab");

    // Bad length words and arguments.
    std::string four = empty;
    // The smallest length word is 5, one less than the header's 6 bytes, so 4 is refused; 9 claims
    // more than the 6 bytes given. A resource too short for its header gets status 2 instead.
    four[2] = 4;
    EXPECT_EQ(decode(four).r.status, 3u);
    std::string longer = empty;
    longer[2] = 9;
    EXPECT_EQ(decode(longer).r.status, 3u);
    EXPECT_EQ(decode(empty.substr(0, 5)).r.status, 2u);
    VeskarV1HuC6280DecodeResult r;
    uint8_t out[4];
    uint16_t dict[4];
    // The argument after the dictionary's capacity is 5, past that capacity of 4.
    EXPECT_EQ(veskar_v1_huc6280_decode_resource(bytes(empty), 6, out, 4, 0, dict, 4, 5, &r), 0);
    EXPECT_EQ(r.status, 2u);
    // From 0xFFFE four bytes of output would end at 0x10001, so the call is refused although the
    // resource has nothing to decode.
    EXPECT_EQ(veskar_v1_huc6280_decode_resource(bytes(empty), 6, out, 4, 0xFFFE, dict, 4, 0, &r), 0);
    EXPECT_EQ(r.status, 6u) << "the output would pass 0xFFFF";
}
