// The campaign-mask source on the synthetic disc's streams, and single
// changed bytes whose region's hash is forced back, so that only the code
// pattern can refuse them.
#include "veskar/formats/veskar_v1_campaign_mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_words.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The 225 zero sectors shift every offset of the US stream by 460,800: the header block at 4,096
// in the bare stream is at 464,896 here. The static string is built on the first call, and the
// returned reference stays good for later ones.
const std::string &us_reader_stream() {
    static const std::string s = std::string(225 * 2048, '\0') + vk::disc().us_stream;
    return s;
}

}  // namespace

TEST(VeskarCampaignMask, TheSourceDecodesOnEveryLayout) {
    const std::string jp = std::string(224 * 2048, '\0') + vk::disc().jp_stream;
    const struct {
        int layout;
        const std::string *stream;
        uint64_t h, first_save;
        uint32_t region_hash;
    } cases[] = {{2, &us_reader_stream(), 464896, 581121, 0x113C8278},
                 {3, &vk::disc().us_stream, 4096, 120321, 0x113C8278},
                 {1, &jp, 462848, 578639, 0x834BEDE1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        VeskarV1Track02CampaignMaskSource m;
        ASSERT_EQ(veskar_v1_track02_decode_campaign_mask_source(bytes(*c.stream), c.stream->size(), c.layout, &m), 1);
        EXPECT_EQ(m.valid, 1u);
        EXPECT_EQ(m.edition, c.layout == 1 ? 1u : 2u);
        EXPECT_EQ(m.header_offset, c.h);
        EXPECT_EQ(m.save_offsets[0], c.first_save);
        // For layout 2 this is 464,896 + 2,041,856 = 2,506,752, the start of region R in the next
        // test. The post-dungeon blocks are 8,192 bytes each, and block 6 starts 16,384 bytes
        // before the region.
        EXPECT_EQ(m.region_offset, c.h + 2041856);
        EXPECT_EQ(m.post_offsets[6], m.region_offset - 65536 + 6 * 8192);
        EXPECT_EQ(m.region_hash, c.region_hash);
        EXPECT_EQ(m.mask_address, 0x267C);
        EXPECT_EQ(m.mask_bits, 127);
        EXPECT_EQ(m.ordinal_base, 0x03C7);
        EXPECT_EQ(m.support_address, 0x03E3);
        EXPECT_EQ(m.shared_byte, 17);
        EXPECT_EQ(m.cd_base_second, 25u);
    }
    VeskarV1Track02CampaignMaskSource m;
    // The Japanese stream is refused under the US layout 2, and so is the US stream under layout
    // 4.
    EXPECT_EQ(veskar_v1_track02_decode_campaign_mask_source(bytes(jp), jp.size(), 2, &m), 0);
    EXPECT_EQ(veskar_v1_track02_decode_campaign_mask_source(bytes(us_reader_stream()), us_reader_stream().size(), 4, &m),
              0);
    // The region is 34,816 bytes long, so this length stops one byte before its end; the refusal
    // must also leave valid at 0.
    EXPECT_EQ(veskar_v1_track02_decode_campaign_mask_source(bytes(us_reader_stream()), 2506752 + 34815, 2, &m), 0);
    EXPECT_EQ(m.valid, 0u);
}

TEST(VeskarCampaignMask, OneChangedPatternByteRefusesTheSource) {
    const struct {
        const char *what;
        uint64_t start, length;
        uint32_t hash;
        uint64_t changed;  // within the region
        // First of five bytes in a row that are rewritten to bring the hash back; the changed byte
        // must lie outside them, or the forcing could undo the change.
        uint64_t free_from;
        // The first case is the control: its byte lies outside the code, so 1 shows that a region
        // with a forced hash is accepted and that the 0 results come from the code pattern.
        int result;
    } cases[] = {
        {"save record 0, a byte outside the code", 581121, 304, 0xF79DB535, 20, 245, 1},
        {"save record 0, its last code byte", 581121, 304, 0xF79DB535, 299, 245, 0},
        {"save record 2, the word B - 259", 1105415, 304, 0x53D7A138, 64, 245, 0},
        {"post-dungeon block 6, its dungeon byte", 2506752 - 16384, 8192, 0x4ECB9C8D, 6, 8187, 0},
        {"header block, the mask sequence", 464896, 2048, 0x09CA5445, 150, 2043, 0},
        {"region R, a campaign table byte", 2506752, 34816, 0x113C8278, 10349 + 32, 34811, 0},
        {"region R, the word at 11,687", 2506752, 34816, 0x113C8278, 11689, 34811, 0},
    };
    for (const auto &c : cases) {
        std::string stream = us_reader_stream();
        std::string region = stream.substr(c.start, c.length);
        region[c.changed] = (char)(region[c.changed] ^ 0x04);
        std::vector<size_t> free;
        for (uint64_t i = c.free_from; i < c.free_from + 5; ++i) free.push_back(i);
        ASSERT_TRUE(vk::fnv_force_quick(region, free, "", c.hash)) << c.what;
        // The region keeps its length, so the offsets of what follows in the stream do not move.
        stream.replace(c.start, c.length, region);
        VeskarV1Track02CampaignMaskSource m;
        EXPECT_EQ(veskar_v1_track02_decode_campaign_mask_source(bytes(stream), stream.size(), 2, &m), c.result)
            << c.what;
    }
}
