/*
 * Tests SHA-256 against well-known digests, then checks that data fed in pieces hashes like one
 * block and that bad arguments are refused. A stream goes through begin, update and then finish or
 * discard, and both endings leave impl null.
 */
#include "deps/deps_sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string hex_of(const std::string &s) {
    uint8_t d[32];
    EXPECT_EQ(deps_sha256_buffer(s.data(), s.size(), d), 1);
    // 32 bytes make 64 hex digits, plus the closing zero.
    char out[65];
    deps_sha256_hex(d, out);
    return out;
}

TEST(DepsSha256, StandardVectors) {
    struct Case {
        std::string in;
        const char *sha256;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case &c : cases) EXPECT_EQ(hex_of(c.in), c.sha256) << c.in.substr(0, 20);
}

TEST(DepsSha256, PiecesGiveTheSameDigestAsOneBlock) {
    std::string s(100000, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = (char)(i * 13 + (i >> 9));
    DepsSha256 st;
    ASSERT_EQ(deps_sha256_begin(&st), 1);
    // 777 is 12 * 64 + 9, so pieces end inside a 64-byte block and the rest must carry over; the
    // last piece has 544 bytes.
    for (size_t at = 0; at < s.size(); at += 777) {
        ASSERT_EQ(deps_sha256_update(&st, s.data() + at, std::min<size_t>(777, s.size() - at)), 1);
    }
    uint8_t d[32];
    ASSERT_EQ(deps_sha256_finish(&st, d), 1);
    EXPECT_EQ(st.impl, nullptr);
    char out[65];
    deps_sha256_hex(d, out);
    EXPECT_EQ(out, hex_of(s));
}

TEST(DepsSha256, RefusesBadArgumentsWithoutLeaking) {
    uint8_t d[32];
    EXPECT_EQ(deps_sha256_buffer(nullptr, 3, d), 0);
    EXPECT_EQ(deps_sha256_buffer(nullptr, 0, d), 1);  // the empty message
    EXPECT_EQ(deps_sha256_buffer("abc", 3, nullptr), 0);
    // Zeroed, so that impl is null as in a stream never begun.
    DepsSha256 st{};
    EXPECT_EQ(deps_sha256_update(&st, "x", 1), 0);  // never begun
    EXPECT_EQ(deps_sha256_finish(&st, d), 0);
    ASSERT_EQ(deps_sha256_begin(&st), 1);
    EXPECT_EQ(deps_sha256_update(&st, nullptr, 5), 0);
    // The refused update does not end the stream, so it still has to be discarded.
    deps_sha256_discard(&st);
    EXPECT_EQ(st.impl, nullptr);
    deps_sha256_discard(&st);  // twice is harmless
}

}  // namespace
