#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "deps_inflate.h"

namespace {

// Raw deflate data made by the library's own encoder.
std::string deflate_raw(const std::string &in) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = (Bytef *)in.data();
    z.avail_in = (uInt)in.size();
    z.next_out = (Bytef *)out.data();
    z.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(DepsInflate, Crc32OfTheCheckString) {
    EXPECT_EQ(deps_crc32(0, "123456789", 9), 0xCBF43926u);
    uint32_t c = deps_crc32(0, "12345", 5);
    EXPECT_EQ(deps_crc32(c, "6789", 4), 0xCBF43926u);
    EXPECT_EQ(deps_crc32(7, nullptr, 5), 7u);
}

TEST(DepsInflate, DecodesInSmallWindowsAndStopsAtDamage) {
    std::string plain;
    for (int i = 0; i < 20000; ++i) plain += (char)('a' + (i * i) % 23);
    std::string packed = deflate_raw(plain);

    DepsInflate s;
    ASSERT_EQ(deps_inflate_begin_raw(&s), 1);
    std::string out;
    uint8_t window[100];
    size_t fed = 0;
    int rc = DEPS_INFLATE_OK;
    while (rc != DEPS_INFLATE_STREAM_END) {
        if (s.avail_in == 0) {
            size_t n = std::min<size_t>(37, packed.size() - fed);
            s.next_in = (const uint8_t *)packed.data() + fed;
            s.avail_in = n;
            fed += n;
        }
        s.next_out = window;
        s.avail_out = sizeof window;
        rc = deps_inflate_step(&s, fed == packed.size());
        ASSERT_NE(rc, DEPS_INFLATE_ERROR);
        out.append((const char *)window, sizeof window - s.avail_out);
    }
    EXPECT_EQ(out, plain);
    EXPECT_EQ(s.total_out, plain.size());
    EXPECT_EQ(s.total_in, packed.size());
    deps_inflate_end(&s);
    deps_inflate_end(&s);

    // A stored block whose length check fails is damage.
    const uint8_t bad[] = {0x01, 0x05, 0x00, 0x05, 0x00, 'h', 'e', 'l', 'l', 'o'};
    ASSERT_EQ(deps_inflate_begin_raw(&s), 1);
    std::vector<uint8_t> big(64);
    s.next_in = bad;
    s.avail_in = sizeof bad;
    s.next_out = big.data();
    s.avail_out = big.size();
    EXPECT_EQ(deps_inflate_step(&s, 1), DEPS_INFLATE_ERROR);
    deps_inflate_end(&s);
    EXPECT_EQ(deps_inflate_step(&s, 1), DEPS_INFLATE_ERROR) << "an ended stream";
}

}  // namespace
