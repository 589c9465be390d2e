#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "deps/deps_md5.h"

namespace {

std::string hex_of(const std::string &s) {
    uint8_t d[16];
    EXPECT_EQ(deps_md5_buffer(s.data(), s.size(), d), 1);
    char out[33];
    deps_md5_hex(d, out);
    return out;
}

TEST(DepsMd5, StandardVectors) {
    struct Case {
        std::string in;
        const char *md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {std::string("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases) EXPECT_EQ(hex_of(c.in), c.md5) << c.in;
}

TEST(DepsMd5, PiecesGiveTheSameDigestAsOneBlock) {
    std::string s(100000, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = (char)(i * 7 + (i >> 8));
    DepsMd5 m;
    ASSERT_EQ(deps_md5_begin(&m), 1);
    for (size_t at = 0; at < s.size(); at += 999) {
        ASSERT_EQ(deps_md5_update(&m, s.data() + at, std::min<size_t>(999, s.size() - at)), 1);
    }
    uint8_t d[16];
    ASSERT_EQ(deps_md5_finish(&m, d), 1);
    EXPECT_EQ(m.impl, nullptr);
    char out[33];
    deps_md5_hex(d, out);
    EXPECT_EQ(std::string(out), hex_of(s));
    EXPECT_EQ(deps_md5_update(&m, "x", 1), 0) << "a finished stream takes no more bytes";
    EXPECT_EQ(deps_md5_buffer(nullptr, 1, d), 0);
    ASSERT_EQ(deps_md5_begin(&m), 1);
    deps_md5_discard(&m);
    EXPECT_EQ(m.impl, nullptr);
}


// Streams of every length around a block's edges and a few long ones, hashed
// side by side on each width the processor has, must give the digests one
// stream at a time gives: a lane that reads a neighbour's word, a rotation
// or a round function gone wrong shows in every digest but the shortest.
TEST(DepsMd5, LanesGiveEachStreamItsOwnDigest) {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 130; ++n) lengths.push_back(n);
    for (size_t n : {1000u, 4095u, 4096u, 65537u, 200003u}) lengths.push_back(n);
    std::vector<std::string> msgs;
    for (size_t i = 0; i < lengths.size(); ++i) {
        std::string s(lengths[i], '\0');
        for (size_t k = 0; k < s.size(); ++k) s[k] = (char)(k * 131 + i * 17 + (k >> 9));
        msgs.push_back(s);
    }
    std::vector<int> widths = {1};
    if (deps_md5_lanes_width() >= 8) widths.push_back(8);
    if (deps_md5_lanes_width() >= 16) widths.push_back(16);
    for (int width : widths) {
        DepsMd5Lanes l;
        deps_md5_lanes_init(&l, width);
        ASSERT_EQ(l.width, width);
        // One buffer holds every message, as a caller's lane buffers do; a
        // lane without a message reads the zeros behind them.
        std::string arena;
        std::vector<uint32_t> at;
        for (const std::string &m : msgs) {
            at.push_back((uint32_t)arena.size());
            arena += m;
        }
        const uint32_t zeros = (uint32_t)arena.size();
        arena.append(300000, '\0');
        const uint8_t *base = reinterpret_cast<const uint8_t *>(arena.data());
        for (size_t first = 0; first < msgs.size(); first += (size_t)width) {
            const size_t count = std::min<size_t>((size_t)width, msgs.size() - first);
            uint32_t offset[DEPS_MD5_LANES_MAX];
            size_t done[DEPS_MD5_LANES_MAX] = {0};
            size_t common = SIZE_MAX;
            for (int i = 0; i < width; ++i) {
                offset[i] = (size_t)i < count ? at[first + i] : zeros;
                if ((size_t)i < count) common = std::min(common, msgs[first + i].size() / 64);
                deps_md5_lanes_restart(&l, i);
            }
            deps_md5_lanes_blocks(&l, base, offset, common);
            for (size_t i = 0; i < count; ++i) {
                const std::string &m = msgs[first + i];
                const uint8_t *p = reinterpret_cast<const uint8_t *>(m.data());
                done[i] = common;
                // The rest of a longer stream goes on alone.
                deps_md5_lanes_one(&l, (int)i, p + 64 * done[i], m.size() / 64 - done[i]);
                uint8_t d[16];
                deps_md5_lanes_finish(&l, (int)i, p + m.size() / 64 * 64, m.size() % 64, m.size(), d);
                char out[33];
                deps_md5_hex(d, out);
                EXPECT_EQ(std::string(out), hex_of(m)) << "width " << width << ", " << m.size() << " bytes";
            }
        }
    }
}

}  // namespace
