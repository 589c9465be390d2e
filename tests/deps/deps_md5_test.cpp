#include <gtest/gtest.h>

#include <string>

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

}  // namespace
