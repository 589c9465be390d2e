/*
 * Checks V1_LZEXE_UnpackLoadModule091 against packed programs that are built in memory. A test
 * lists the codes it wants, program() turns them into a stream and wraps that in a packed program,
 * and unpack() runs the function under test and copies its result into an Unpacked. Success is
 * compared byte for byte with an expected module. Refusals must return 0, and most cases also
 * check that both outputs were cleared.
 */
#include "shared/formats/v1_lzexe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/lzexe_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gktest::LzexeCode;

// Holds a copy of the unpacked bytes, so a test can compare them after the function's own buffer
// has been freed.
struct Unpacked {
    int ok = 0;
    Bytes module;
    bool cleared = false;  // the outputs were null and 0 on failure
};

Unpacked unpack(const Bytes &program) {
    Unpacked u;
    // The outputs start as a non-null pointer and 99, so cleared can be true only if the failing
    // call itself wrote null and 0 to them.
    uint8_t *out = reinterpret_cast<uint8_t *>(1);
    size_t size = 99;
    u.ok = V1_LZEXE_UnpackLoadModule091(program.data(), program.size(), &out, &size);
    if (u.ok) {
        u.module.assign(out, out + size);
        // On success the buffer belongs to the caller and is released with std::free; on failure
        // there is nothing to release.
        std::free(out);
    } else {
        u.cleared = out == nullptr && size == 0;
    }
    return u;
}

Bytes program(const std::vector<LzexeCode> &codes, const gktest::LzexeProgramOptions &opt = {}) {
    return gktest::lzexe_program(gktest::lzexe_stream(codes), opt);
}

// The length comes from the string without its terminating zero, so text("ab") is two bytes.
Bytes text(const char *s) { return Bytes(s, s + std::string(s).size()); }

TEST(Lzexe, EveryKindOfCodeComesBackByteForByte) {
    // 20 literals, then matches of every form: short (two bits of length),
    // long with the length in the high byte, long with a length byte, a
    // segment mark between them, and an overlapping match.
    std::vector<LzexeCode> codes;
    const Bytes head = text("ABCDEFGHIJKLMNOPQRST");
    for (uint8_t b : head) codes.push_back(LzexeCode::lit(b));
    codes.push_back(LzexeCode::near(20, 2));    // AB
    codes.push_back(LzexeCode::near(5, 5));     // QRSTA
    codes.push_back(LzexeCode::segment());
    codes.push_back(LzexeCode::far(27, 9));     // ABCDEFGHI
    codes.push_back(LzexeCode::far(36, 30));    // from the first byte, 30 long
    codes.push_back(LzexeCode::lit('z'));
    codes.push_back(LzexeCode::near(1, 4));     // zzzz: overlapping
    codes.push_back(LzexeCode::far(1, 256));    // 256 more
    codes.push_back(LzexeCode::end());

    Bytes expected = head;
    // Copies byte by byte from the growing end, so a length above the distance repeats bytes just
    // written: after the 'z', copy(1, 4) appends four more.
    auto copy = [&](size_t distance, size_t length) {
        for (size_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
    };
    copy(20, 2);
    copy(5, 5);
    copy(27, 9);
    copy(36, 30);
    expected.push_back('z');
    copy(1, 4);
    copy(1, 256);

    Unpacked u = unpack(program(codes));
    ASSERT_EQ(u.ok, 1);
    // The codes add up to 20 + 2 + 5 + 9 + 30 + 1 + 4 + 256 = 327 bytes; the segment mark and the
    // end mark add none.
    EXPECT_EQ(u.module, expected);
}

TEST(Lzexe, AGreedilyPackedModuleRoundTrips) {
    // A module with repeats near and far, and noise, like a program's code
    // and data; more than one segment's worth so that the output grows.
    Bytes module;
    uint32_t seed = 12345;
    for (int i = 0; i < 70000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The first 5,000 bytes are all noise because the far repeat reads 5,000 back. After that
        // each thousand is 600 noise, 200 copied from 300 back and 200 from 5,000 back: byte 5,600
        // copies 5,300 and byte 5,800 copies 800.
        if (i % 1000 < 600 || i < 5000) {
            module.push_back((uint8_t)(seed >> 24));
        } else if (i % 1000 < 800) {
            module.push_back(module[(size_t)i - 300]);
        } else {
            module.push_back(module[(size_t)i - 5000]);
        }
    }
    Bytes packed = program(gktest::lzexe_compress(module));
    // The bound is 52,500 bytes. Storing all 70,000 bytes as literals would exceed it.
    EXPECT_LT(packed.size(), module.size() * 3 / 4) << "the matches were used";
    Unpacked u = unpack(packed);
    ASSERT_EQ(u.ok, 1);
    EXPECT_EQ(u.module, module);
}

TEST(Lzexe, HeaderChecks) {
    const std::vector<LzexeCode> codes = {LzexeCode::lit('a'), LzexeCode::lit('b'), LzexeCode::end()};
    gktest::LzexeProgramOptions zm;
    std::memcpy(zm.magic, "ZM", 3);
    Unpacked swapped = unpack(program(codes, zm));
    ASSERT_EQ(swapped.ok, 1) << "\"ZM\" is unpacked like \"MZ\"";
    EXPECT_EQ(swapped.module, text("ab"));

    struct Case {
        const char *name;
        gktest::LzexeProgramOptions opt;
    };
    // Each case changes one option from the defaults, so a refusal can be put down to that option.
    std::vector<Case> cases(5);
    cases[0].name = "magic";
    std::memcpy(cases[0].opt.magic, "NE", 3);
    cases[1].name = "relocation table at 26";
    cases[1].opt.relocation_offset = 26;
    cases[2].name = "overlay 1";
    cases[2].opt.overlay = 1;
    cases[3].name = "another packer version";
    cases[3].opt.signature = "LZ09";
    cases[4].name = "packed size above the initial CS";
    cases[4].opt.packed_paragraphs_override = 2;  // the stream here is one paragraph
    for (const Case &c : cases) {
        Unpacked u = unpack(program(codes, c.opt));
        EXPECT_EQ(u.ok, 0) << c.name;
        EXPECT_TRUE(u.cleared) << c.name;
    }

    Bytes whole = program(codes);
    // Losing the last byte alone is enough for a refusal.
    Bytes no_packer_header(whole.begin(), whole.end() - 1);
    EXPECT_EQ(unpack(no_packer_header).ok, 0);
    EXPECT_EQ(unpack(Bytes(whole.begin(), whole.begin() + 63)).ok, 0) << "under 64 bytes";
}

TEST(Lzexe, AnEndMarkEndsTheModuleWhereverItComes) {
    Unpacked u = unpack(program({LzexeCode::lit('x'), LzexeCode::lit('y'), LzexeCode::end(), LzexeCode::lit('z'),
                                 LzexeCode::end()}));
    ASSERT_EQ(u.ok, 1);
    EXPECT_EQ(u.module, text("xy"));

    // A stream with nothing but an end mark is a success with a module of size 0, not a failure.
    Unpacked empty = unpack(program({LzexeCode::end()}));
    ASSERT_EQ(empty.ok, 1);
    EXPECT_TRUE(empty.module.empty());
}

TEST(Lzexe, BadStreamsReturnNothing) {
    // Exactly 1,048,576 bytes is the largest module.
    std::vector<LzexeCode> full = {LzexeCode::lit(7)};
    for (int i = 0; i < 4095; ++i) full.push_back(LzexeCode::far(1, 256));
    // 1 + 4,095 * 256 + 255 = 1,048,576 bytes, exactly the limit.
    full.push_back(LzexeCode::far(1, 255));
    full.push_back(LzexeCode::end());
    Unpacked limit = unpack(program(full));
    ASSERT_EQ(limit.ok, 1);
    EXPECT_EQ(limit.module.size(), 1048576u);

    std::vector<LzexeCode> over = full;
    // Goes in before the end mark, making the output 1,048,577 bytes.
    over.insert(over.end() - 1, LzexeCode::lit(8));

    // One paragraph: a flag word of sixteen literal bits and only fourteen
    // literals before the packer's header.
    Bytes cut = {0xFF, 0xFF};
    for (int i = 0; i < 14; ++i) cut.push_back((uint8_t)('a' + i));
    // In the first two cases one byte has been written when the match comes, so distance 2 is
    // already the smallest that reaches before the start.
    struct Case {
        const char *name;
        Bytes program;
    } cases[] = {
        {"match before the start", program({LzexeCode::lit('a'), LzexeCode::near(2, 2), LzexeCode::end()})},
        {"long match before the start", program({LzexeCode::lit('a'), LzexeCode::far(8192, 3), LzexeCode::end()})},
        {"one byte over the limit", program(over)},
        {"stream ends before its end mark", gktest::lzexe_program(cut)},
    };
    for (const Case &c : cases) {
        Unpacked u = unpack(c.program);
        EXPECT_EQ(u.ok, 0) << c.name;
        EXPECT_TRUE(u.cleared) << c.name;
    }
    // Null input and null outputs are refused by the return value; nothing may be written through
    // the output pointers.
    EXPECT_EQ(V1_LZEXE_UnpackLoadModule091(nullptr, 100, nullptr, nullptr), 0);
}

}  // namespace
