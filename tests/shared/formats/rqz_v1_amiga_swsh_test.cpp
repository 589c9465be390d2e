/*
 * Builds a small Amiga program in memory and checks that the decoder turns it into a record,
 * refuses altered programs and compares digests when the catalogue holds them. One helper makes a
 * valid expanded image, a second wraps it as a program, and the tests start from that image and
 * change one thing at a time. The digest test must install its catalogue values before it decodes,
 * because the decoder reads them at that point.
 */
#include "shared/formats/rqz_v1_amiga_swsh.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "support/catalogue_digests.h"
#include "support/hmx_builder.h"

namespace {

using gktest::HmxBytes;

// The expanded data of a swoosh program: palette steps at 154, the picture
// (320 x 200 at its head) at 262, the period at 2,644, the sample length and
// the sample at 2,646 and 2,650.
HmxBytes swoosh_data() {
    // The sample ends at 2,650 + 9,078 = 11,728, so the last 52 bytes stay zero. The total is
    // exact: two bytes more are refused below.
    HmxBytes d(11780, 0);
    // 27 steps of two words take 108 bytes, from 154 up to the picture at 262.
    for (int i = 0; i < 27; ++i) {
        // Every fifth step is a pause, marked by 0xFFFF and followed by its length. The others
        // hold a register and a colour: step 1 gives 1 and 0x01F0.
        const bool pause = i % 5 == 4;
        gktest::hmx_put16(&d, 154 + 4 * i, pause ? 0xFFFF : (uint32_t)(i % 16));
        gktest::hmx_put16(&d, 156 + 4 * i, pause ? 60 : (uint32_t)(0x0100 * (i % 16) + 0x0F0));
    }
    gktest::hmx_put16(&d, 262, 320);
    gktest::hmx_put16(&d, 264, 200);
    for (size_t i = 266; i < 2572; ++i) d[i] = (uint8_t)(i * 13 + 1);
    gktest::hmx_put16(&d, 2644, 334);
    // The length is 32 bits wide, so its low word lies at 2,648, where the sample length case
    // below changes it.
    gktest::hmx_put32(&d, 2646, 9078);
    for (size_t i = 2650; i < 11728; ++i) d[i] = (uint8_t)(128 + (int)(i % 50) - 25);
    return d;
}

HmxBytes swoosh_file(const HmxBytes &data) { return gktest::hmx_program(data, {0x4E, 0x75}); }

int decode(const HmxBytes &file, RqzV1AmigaSwoosh *out) {
    return rqz_v1_amiga_swsh_hmx_decode(file.data(), file.size(), out);
}

// Goes over raw bytes rather than fields, so a refused decode must clear the whole record, any
// padding included.
bool all_zero(const RqzV1AmigaSwoosh &r) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
    for (size_t i = 0; i < sizeof r; ++i) {
        if (p[i]) return false;
    }
    return true;
}

TEST(AmigaSwoosh, ARecordFromATestBuiltProgram) {
    HmxBytes data = swoosh_data();
    RqzV1AmigaSwoosh r;
    ASSERT_EQ(decode(swoosh_file(data), &r), 1);
    // 108 bytes of steps + 2,310 of picture + 9,078 of sample = 11,496.
    EXPECT_EQ(offsetof(RqzV1AmigaSwoosh, period), 11496u);
    EXPECT_EQ(r.period, 334);
    EXPECT_EQ(std::memcmp(r.picture, &data[262], 2310), 0);
    EXPECT_EQ(std::memcmp(r.sample, &data[2650], 9078), 0);
    EXPECT_EQ(r.palette_steps[1][0], 1) << "steps are in host order";
    EXPECT_EQ(r.palette_steps[1][1], 0x01F0);
    EXPECT_EQ(r.palette_steps[4][0], 0xFFFF);
    EXPECT_EQ(r.palette_steps[4][1], 60);
}

TEST(AmigaSwoosh, EveryCheckRefusesWithAnEmptyRecord) {
    auto changed = [](size_t at, uint16_t value) {
        HmxBytes d = swoosh_data();
        gktest::hmx_put16(&d, at, value);
        return swoosh_file(d);
    };
    HmxBytes data = swoosh_data();
    HmxBytes longer = data;
    longer.push_back(0);
    longer.push_back(0);
    // Every checksum right, but the code compressed: its check is then
    // unsupported rather than a match.
    HmxBytes data_segment = gktest::hmx_data_segment(gktest::hmx_zero_run_stream(data));
    HmxBytes packed_code = gktest::hmx_file(
        {{0x1000, 0, gktest::hmx_bss_segment(11780, 0, gktest::hmx_byte_sum(data_segment))},
         {0x1100, 0, data_segment},
         {0x1200, 0, gktest::hmx_compressed_code({0x4E75}, {}, {})}});
    HmxBytes four = gktest::hmx_file({{0x1000, 0, gktest::hmx_bss_segment(0, 0, 0)},
                                      {0x1100, 0, gktest::hmx_data_segment({})},
                                      {0x1200, 0, {}},
                                      {0x1300, 0, {}}});
    HmxBytes bad_sum = swoosh_file(data);
    // Flipped after the file is built, so the stored sum no longer fits the code.
    bad_sum[bad_sum.size() - 1] ^= 1;  // the code segment's last byte
    struct Case {
        const char *name;
        HmxBytes file;
    } cases[] = {
        {"palette step with register 16", changed(154 + 4 * 2, 16)},
        {"colour value 4,096", changed(156 + 4 * 2, 4096)},
        {"pause of 61", changed(156 + 4 * 4, 61)},
        {"width 319", changed(262, 319)},
        {"height 201", changed(264, 201)},
        {"period 333", changed(2644, 333)},
        {"sample length", changed(2648, 9077)},
        {"expanded size 11,782", swoosh_file(longer)},
        {"compressed code", packed_code},
        {"four segments", four},
        {"code checksum", bad_sum},
        {"empty", {}},
    };
    for (const Case &c : cases) {
        RqzV1AmigaSwoosh r;
        // The filler makes any byte that a refusal leaves uncleared show up in all_zero.
        std::memset(&r, 0x77, sizeof r);
        EXPECT_EQ(decode(c.file, &r), 0) << c.name;
        EXPECT_TRUE(all_zero(r)) << c.name;
    }
}

TEST(AmigaSwoosh, DigestsAreCheckedWhenTheCatalogueKnowsThem) {
    HmxBytes data = swoosh_data();
    HmxBytes file = swoosh_file(data);
    gktest::ScopedCatalogueDigests cat;
    cat.digests.rqz_swsh_fnv1a64_known = 1;
    // The digests are taken over the program's own big-endian bytes, not over the record, whose
    // steps are in host order.
    cat.digests.rqz_swsh_fnv1a64[0] = rqz_v1_fnv1a64(&data[154], 108);
    cat.digests.rqz_swsh_fnv1a64[1] = rqz_v1_fnv1a64(&data[262], 2310);
    cat.digests.rqz_swsh_fnv1a64[2] = rqz_v1_fnv1a64(&data[2650], 9078);
    ASSERT_TRUE(cat.install());
    RqzV1AmigaSwoosh r;
    EXPECT_EQ(decode(file, &r), 1);

    HmxBytes other = data;
    // This is byte 2,350 of the sample, so only the third digest differs.
    other[5000] ^= 0x40;  // one sample byte
    EXPECT_EQ(decode(swoosh_file(other), &r), 0);
    EXPECT_TRUE(all_zero(r));

    // Empty input gives the FNV-1a starting value, and a null pointer is accepted with length 0.
    EXPECT_EQ(rqz_v1_fnv1a64(nullptr, 0), 0xCBF29CE484222325ull);
    const uint8_t a = 'a';
    EXPECT_EQ(rqz_v1_fnv1a64(&a, 1), 0xAF63DC4C8601EC8Cull);
}

}  // namespace
