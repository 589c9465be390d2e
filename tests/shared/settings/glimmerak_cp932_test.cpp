/*
 * Checks the CP932 to UTF-8 conversion from two sides: the pair table itself and the text the
 * converter makes of it. The table tests count filled and empty entries, walk the user-defined
 * rows and compare each double-byte code with iconv. The converter tests then cover known
 * characters, refused input and missing arguments. Two small helpers turn table positions back
 * into bytes, so the comparison walks rows and columns rather than raw byte pairs.
 */
#include "shared/settings/glimmerak_cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>

#include <string>
#include <vector>

#include "shared/settings/cp932_table.h"

namespace {

struct Converted {
    int32_t result;
    std::string text;
};

// The buffer starts full of 0x7F, so a missing terminator shows up in the text. The text ends at
// the first zero byte, so input that itself contains 0x00 has to be checked on the raw buffer
// instead.
Converted convert(const std::vector<uint8_t> &bytes, size_t capacity = 64) {
    std::string out(capacity, '\x7F');
    Converted c;
    c.result = glimmerak_cp932_to_utf8(bytes.data(), bytes.size(), out.data(), capacity);
    c.text = out.c_str();
    return c;
}

// Rows 0 to 30 are lead bytes 0x81 to 0x9F. Row 31 jumps to 0xE0, past the single-byte range
// between them, and row 59 is 0xFC.
uint8_t lead_of(int row) { return (uint8_t)(row <= 30 ? 0x81 + row : 0xC1 + row); }
// Trail bytes skip 0x7F: column 62 is 0x7E, column 63 is 0x80 and column 187 is 0xFC.
uint8_t trail_of(int column) { return (uint8_t)(column <= 62 ? 0x40 + column : 0x41 + column); }

}  // namespace

TEST(Cp932Table, HoldsTheExpectedNumberOfMappedAndEmptyCodes) {
    int mapped = 0, empty = 0;
    for (const auto &row : gk_cp932_pairs) {
        for (uint16_t cp : row) (cp ? mapped : empty)++;
    }
    EXPECT_EQ(mapped, GK_CP932_MAPPED_CODES);
    EXPECT_EQ(empty, GK_CP932_EMPTY_CODES);
    // The literals pin the constants as well as the table. They add up to 11280, which is 60 rows
    // of 188 columns.
    EXPECT_EQ(mapped, 9604);
    EXPECT_EQ(empty, 1676);
}

TEST(Cp932Table, UserDefinedRowsRunThroughThePrivateUseArea) {
    uint32_t expect = 0xE000;
    for (int lead = 0xF0; lead <= 0xF9; ++lead) {
        for (int column = 0; column < GK_CP932_COLUMNS; ++column) {
            // Leads from 0xE0 up sit at lead - 0xC1, the reverse of lead_of, so 0xF0 is row 47.
            ASSERT_EQ(gk_cp932_pairs[lead - 0xC1][column], expect) << std::hex << lead;
            ++expect;
        }
    }
    // Ten rows of 188 codes make 1880, or 0x758.
    EXPECT_EQ(expect, 0xE758u);
}

// The table is checked against the C library's own CP932 converter, an
// independent source of the same mapping.
TEST(Cp932Table, AgreesWithTheSystemConverterOnEveryDoubleByteCode) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == (iconv_t)-1) GTEST_SKIP() << "no CP932 converter in this C library";
    int compared = 0;
    for (int row = 0; row < GK_CP932_ROWS; ++row) {
        for (int column = 0; column < GK_CP932_COLUMNS; ++column) {
            char in[2] = {(char)lead_of(row), (char)trail_of(column)};
            char out[8] = {};
            char *inp = in;
            char *outp = out;
            size_t inleft = 2, outleft = sizeof out;
            // Puts the descriptor back in its initial state, so a code that failed cannot affect
            // the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool ok = iconv(cd, &inp, &inleft, &outp, &outleft) != (size_t)-1 && inleft == 0;
            Converted ours = convert({lead_of(row), trail_of(column)});
            if (ok) {
                EXPECT_EQ(ours.text, std::string(out, sizeof out - outleft))
                    << std::hex << (int)lead_of(row) << " " << (int)trail_of(column);
            } else {
                // A code the system converter refuses must be refused here too, so extra mappings
                // fail as well as wrong ones.
                EXPECT_EQ(ours.result, -1) << std::hex << (int)lead_of(row) << " "
                                           << (int)trail_of(column);
            }
            ++compared;
        }
    }
    iconv_close(cd);
    EXPECT_EQ(compared, 60 * 188);
}

TEST(Cp932, KnownCharactersConvert) {
    struct Case {
        std::vector<uint8_t> in;
        std::string out;
    } cases[] = {
        {{0x82, 0xA0}, "\xE3\x81\x82"},              // あ U+3042
        {{0x81, 0x40}, "\xE3\x80\x80"},              // ideographic space
        {{0x88, 0x9F}, "\xE4\xBA\x9C"},              // 亜 U+4E9C
        {{0x81, 0x60}, "\xEF\xBD\x9E"},              // wave dash as U+FF5E
        {{0x81, 0x5F}, "\xEF\xBC\xBC"},              // U+FF3C
        {{0x87, 0x40}, "\xE2\x91\xA0"},              // ① U+2460, extension row 13
        {{0xFA, 0x40}, "\xE2\x85\xB0"},              // ⅰ U+2170, extension rows
        {{0xF0, 0x40}, "\xEE\x80\x80"},              // U+E000
        {{0xB1}, "\xEF\xBD\xB1"},                    // half-width ｱ U+FF71
        {{0xA1}, "\xEF\xBD\xA1"},                    // U+FF61
        {{0xDF}, "\xEF\xBE\x9F"},                    // U+FF9F
        {{0x80}, "\xC2\x80"},
        {{0xA0}, "\xEF\xA3\xB0"},                    // U+F8F0
        {{0xFD, 0xFE, 0xFF}, "\xEF\xA3\xB1\xEF\xA3\xB2\xEF\xA3\xB3"},
        {{'A', 0x5C, '~', 0x00, 'z'}, std::string("A\\~") + '\0' + "z"},
        {{'S', 0x83, 0x5E, 0x81, 0x5B}, "S\xE3\x82\xBF\xE3\x83\xBC"},  // Sター
    };
    for (const Case &c : cases) {
        std::string out(64, '\x7F');
        int32_t n = glimmerak_cp932_to_utf8(c.in.data(), c.in.size(), out.data(), out.size());
        // The count leaves out the terminator but includes a converted zero byte. The assertion
        // must stop the test on -1, because n is used as an index below.
        ASSERT_EQ(n, (int32_t)c.out.size());
        EXPECT_EQ(out.substr(0, (size_t)n), c.out);
        EXPECT_EQ(out[(size_t)n], '\0');
    }
}

TEST(Cp932, FailuresLeaveAnEmptyString) {
    struct Case {
        std::vector<uint8_t> in;
        size_t capacity;
    } cases[] = {
        {{0x85, 0x40}, 64},        // no mapping
        {{'A', 0x81}, 64},         // lead byte at the end
        {{0x81, 0x20}, 64},        // trail byte below the range
        {{0x81, 0x7F}, 64},        // the gap in the trail range
        {{0x81, 0xFD}, 64},        // above it
        {{0x82, 0xA0}, 3},         // あ needs 3 bytes and the terminator
        {{'a', 'b', 'c'}, 3},
    };
    // One bad code costs the whole string: 'A' before a lone lead byte is not kept.
    for (const Case &c : cases) {
        Converted r = convert(c.in, c.capacity);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.text, "");
    }
    EXPECT_EQ(convert({0x82, 0xA0}, 4).result, 3);
    EXPECT_EQ(convert({'a', 'b', 'c'}, 4).result, 3);
}

TEST(Cp932, MissingArguments) {
    char out[8] = "xyz";
    const uint8_t a[] = {'a'};
    EXPECT_EQ(glimmerak_cp932_to_utf8(a, 1, nullptr, 8), -1);
    EXPECT_EQ(glimmerak_cp932_to_utf8(a, 1, out, 0), -1);
    EXPECT_STREQ(out, "xyz");  // nothing written without capacity
    EXPECT_EQ(glimmerak_cp932_to_utf8(nullptr, 1, out, sizeof out), -1);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "xyz");
    // No input bytes is a success with an empty string, unlike a null pointer.
    EXPECT_EQ(glimmerak_cp932_to_utf8(a, 0, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}
