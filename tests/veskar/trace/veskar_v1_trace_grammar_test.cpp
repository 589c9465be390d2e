// Title D's trace text: the line reader, the strict matcher, READ(6) lines,
// the Track 02 byte of a traced position and trace files.
#include "veskar/trace/veskar_v1_trace_grammar.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Collects what the reader yields until it returns 0. Each line is a pointer into the text plus a
// length, without a zero of its own, so it is copied by length.
std::vector<std::string> lines_of(const char *text) {
    std::vector<std::string> out;
    const char *cursor = text, *line = nullptr;
    size_t length = 0;
    while (vkr_trace_next_line(&cursor, &line, &length)) out.emplace_back(line, length);
    return out;
}

}  // namespace

TEST(VeskarTraceLines, LinesEndAtLineFeedsOnly) {
    using V = std::vector<std::string>;
    // A feed ends a line and does not open another, so "\n" is one empty line and not two. A
    // carriage return is ordinary text and stays at the end of its line.
    const struct {
        const char *text;
        V lines;
    } cases[] = {
        {"", V{}},
        {"\n", V{""}},
        {"a\n\nb", V{"a", "", "b"}},
        {"last without feed", V{"last without feed"}},
        {"crlf\r\nline\r\n", V{"crlf\r", "line\r"}},
        {"\n\n", V{"", ""}},
    };
    for (const auto &c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << '"' << c.text << '"';

    // After a last line without a feed the cursor stands on the ending zero.
    const char *text = "one\ntwo";
    const char *cursor = text, *line = nullptr;
    // The odd start value shows that the reader writes the length; after the second line it must
    // be 3, for "two".
    size_t n = 99;
    ASSERT_EQ(vkr_trace_next_line(&cursor, &line, &n), 1);
    ASSERT_EQ(vkr_trace_next_line(&cursor, &line, &n), 1);
    EXPECT_EQ(cursor, text + 7);
    EXPECT_EQ(vkr_trace_next_line(&cursor, &line, &n), 0);
    EXPECT_EQ(n, 3u);  // unchanged by the refusal
    // A cursor that points to null, a null cursor and a null line pointer are each refused instead
    // of followed.
    const char *none = nullptr;
    EXPECT_EQ(vkr_trace_next_line(&none, &line, &n), 0);
    EXPECT_EQ(vkr_trace_next_line(nullptr, &line, &n), 0);
    EXPECT_EQ(vkr_trace_next_line(&cursor, nullptr, &n), 0);
}

TEST(VeskarTraceLines, TheMatcherTakesThePlainFormOfEveryConversion) {
    // The table sets the limits of each conversion. 100000000 in hex is one above the 32-bit
    // maximum, yet ten digits with leading zeros pass, so the value decides and not the digit
    // count. A starred conversion is matched but not stored, so in "a=dead b=7" the first value is
    // 7. Unlike sscanf, the set %*[^\n] may match nothing, which is why "w=5" passes.
    const struct {
        const char *pattern, *line;
        int ok;
        uint64_t first;
    } cases[] = {
        {"v=%x%n", "v=ffffffff", 1, 0xFFFFFFFFu},
        {"v=%x%n", "v=100000000", 0, 0},  // above 32 bits: refused, not wrapped
        {"v=%x%n", "v=0000000001", 1, 1},
        {"v=%x%n", "v=0x10", 0, 0},
        {"v=%x%n", "v=FF", 0, 0},
        {"v=%x%n", "v= 1", 0, 0},
        {"v=%x%n", "v=", 0, 0},
        {"v=%u%n", "v=4294967295", 1, 4294967295u},
        {"v=%u%n", "v=4294967296", 0, 0},
        {"v=%u%n", "v=+1", 0, 0},
        {"v=%u%n", "v=-1", 0, 0},
        {"v=%llu%n", "v=18446744073709551615", 1, UINT64_MAX},
        {"v=%llu%n", "v=18446744073709551616", 0, 0},
        {"a=%u b=%u%n", "a=1  b=2", 0, 0},  // one blank stands for one
        {"a=%u b=%u%n", "a=1 b=2 ", 0, 0},  // trailing text
        {"a=%*x b=%u%n", "a=dead b=7", 1, 7},
        {"t=%*12s u=%u%n", "t=abcdefghijkl u=3", 1, 3},
        {"t=%*12s u=%u%n", "t=abcdefghijklm u=3", 0, 0},
        {"t=%*12s u=%u%n", "t= u=3", 0, 0},  // a word is never empty
        {"w=%x%*[^\n]%n", "w=5 anything at all", 1, 5},
        {"w=%x%*[^\n]%n", "w=5", 1, 5},
        {"$%x%n", "$2a", 1, 0x2A},
    };
    for (const auto &c : cases) {
        VkrTraceFields f;
        const std::string line = c.line;
        EXPECT_EQ(vkr_trace_match_line(line.data(), line.size(), c.pattern, &f), c.ok)
            << c.pattern << " | " << c.line;
        // Fields are looked at only after a match, so the 0 in a refused row is a filler.
        if (c.ok) {
            EXPECT_EQ(f.value[0], c.first) << c.line;
        }
    }

    // Text fields: up to their width, from their set only.
    const struct {
        const char *line;
        int ok;
        const char *text;
    } texts[] = {
        {"cdb=0800109e0100 v=us_bin", 1, "0800109e0100"},
        {"cdb=0800109e01000 v=us_bin", 0, ""},  // thirteen digits
        {"cdb=0800109E0100 v=us_bin", 0, ""},
        {"cdb=08 v=us_bin", 1, "08"},
        {"cdb=08 v=abcdefghijklmnop", 0, ""},  // sixteen letters
        {"cdb=08 v=us-bin", 0, ""},
        {"cdb= v=us_bin", 0, ""},
    };
    for (const auto &c : texts) {
        VkrTraceFields f;
        const std::string line = c.line;
        EXPECT_EQ(
            vkr_trace_match_line(line.data(), line.size(), "cdb=%12[0-9a-f] v=%15[a-z_]%n", &f),
            c.ok)
            << c.line;
        if (c.ok) {
            EXPECT_STREQ(f.text[0], c.text);
        }
    }
}

TEST(VeskarTraceLines, AMatchNeverReadsPastItsLine) {
    // Two lines in one buffer: the first's value ends where the line does,
    // though digits follow in the next line.
    const std::string text = "pce_cd_register_write cpu_pc=e90d physical=1801 data=8\n1 trailing";
    // The line handed on is a pointer into this buffer, so its length alone keeps the matcher out
    // of the text behind it.
    const char *cursor = text.c_str(), *line = nullptr;
    size_t n = 0;
    ASSERT_EQ(vkr_trace_next_line(&cursor, &line, &n), 1);
    VkrTraceFields f;
    ASSERT_EQ(
        vkr_trace_match_line(line, n, "pce_cd_register_write cpu_pc=%x physical=%x data=%x%n", &f),
        1);
    EXPECT_EQ(f.value[2], 8u);
    // A line cut inside a literal or before a value fails rather than
    // reading on.
    EXPECT_EQ(vkr_trace_match_line(line, n - 6,
                                   "pce_cd_register_write cpu_pc=%x physical=%x data=%x%n", &f),
              0);
    // Here the line ends right after "data=". The 8 is still next in memory, so a matcher that
    // ignored the length would find a value and pass.
    EXPECT_EQ(vkr_trace_match_line(line, n - 1,
                                   "pce_cd_register_write cpu_pc=%x physical=%x data=%x%n", &f),
              0);
    size_t used = 0;
    // The text up to and including "cpu_pc=" is 29 characters long, so a length of 30 admits only
    // the first digit of e90d. The value is therefore 0xE, and the used count equals the whole
    // length given.
    EXPECT_EQ(vkr_trace_match_prefix(line, 30, "pce_cd_register_write cpu_pc=%x", &f, &used), 1);
    EXPECT_EQ(used, 30u);
    EXPECT_EQ(f.value[0], 0xEu);

    // Header comparisons take the whole line, so a CR LF header is not one.
    EXPECT_EQ(vkr_trace_line_is("source=mednafen-pce-instrumented", 32,
                                "source=mednafen-pce-instrumented"),
              1);
    EXPECT_EQ(vkr_trace_line_is("source=mednafen-pce-instrumented\r", 33,
                                "source=mednafen-pce-instrumented"),
              0);
    EXPECT_EQ(vkr_trace_line_is("source=mednafen-pce-instrumented-cd", 35,
                                "source=mednafen-pce-instrumented"),
              0);
}

TEST(VeskarTraceLines, AReadSixLineMustAgreeWithItsCommandBytes) {
    // The varying part starts at the command bytes, so a row can set them against the decimal
    // fields that follow.
    const std::string head = "scsi_read_command generation=5 opcode=8 cdb=";
    // The LBA is the low five bits of byte 1 followed by bytes 2 and 3: 00 10 9e is 0x109E = 4254.
    // Byte 4 is the count, where READ(6) lets 0 stand for 256, so the line must say 256 and not 0.
    // In the last row byte 1 is e0, whose low five bits are zero, and the LBA stays 4254.
    const struct {
        std::string tail;
        int ok;
        uint32_t lba, count;
    } cases[] = {
        {"0800109e0100 start_lba=4254 sector_count=1", 1, 4254, 1},
        {"0800109e0100 start_lba=4255 sector_count=1", 0, 0, 0},
        {"0800109e0100 start_lba=4254 sector_count=2", 0, 0, 0},
        {"080010a10000 start_lba=4257 sector_count=256", 1, 4257, 256},
        {"080010a10000 start_lba=4257 sector_count=0", 0, 0, 0},
        {"0800109e0100 start_lba=4254 sector_count=1 ", 0, 0, 0},
        {"0800109e0100 start_lba=4254 sector_count=1 extra", 0, 0, 0},
        {"0800109e0100 start_lba=4254 sector_count=1\r", 0, 0, 0},
        {"0900109e0100 start_lba=4254 sector_count=1", 0, 0, 0},  // not READ(6)
        {"0800109e0101 start_lba=4254 sector_count=1", 0, 0, 0},  // control byte 1
        {"0800109e01 start_lba=4254 sector_count=1", 0, 0, 0},    // ten digits
        {"08e0109e0100 start_lba=4254 sector_count=1", 1, 4254,
         1},  // the LBA takes five bits of byte 1
    };
    for (const auto &c : cases) {
        const std::string line = head + c.tail;
        uint32_t generation = 0, lba = 0, count = 0;
        uint8_t cdb[6] = {};
        EXPECT_EQ(
            vkr_trace_parse_scsi_read6(line.data(), line.size(), &generation, &lba, &count, cdb),
            c.ok)
            << line;
        if (!c.ok) continue;
        EXPECT_EQ(generation, 5u);
        EXPECT_EQ(lba, c.lba);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(cdb[0], 8);
        // Byte 3 is the low byte of the LBA, 0x9E for 4254 and 0xA1 for 4257, which shows that the
        // command bytes came back in their order.
        EXPECT_EQ(cdb[3], (uint8_t)c.lba);
    }
    // The command bytes are those of an accepted row and only the opcode field says 9, so the
    // field is checked as well as byte 0.
    const std::string opcode9 =
        "scsi_read_command generation=5 opcode=9 cdb=0800109e0100 start_lba=4254 sector_count=1";
    uint32_t g, l, n;
    uint8_t cdb[6];
    EXPECT_EQ(vkr_trace_parse_scsi_read6(opcode9.data(), opcode9.size(), &g, &l, &n, cdb), 0);
    EXPECT_EQ(vkr_trace_parse_scsi_read6(opcode9.data(), opcode9.size(), &g, &l, &n, nullptr), 0);
}

TEST(VeskarTraceLines, ATracedPositionMapsToItsTrack02Byte) {
    // The catalogue has to be installed before the digests below are asked for, and it stays in
    // scope for the whole test.
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    const std::string us = veskar_v1_track02_md5_for_variant(2),
                      iso = veskar_v1_track02_md5_for_variant(5);
    // 128 raw sectors are also a whole number of user sectors.
    const std::string both(2352 * 128, '\x5A');
    // 3 * 2352 = 7056 bytes is no multiple of 2048, so it can't be a user-data image. 128 * 2352 =
    // 301,056 is exactly 147 * 2048, so that length fits both forms, and the digest makes it a
    // user-data image whose last sector is 146.
    const std::string raw_only(2352 * 3, '\x5A');
    // Track 02 starts at LBA 3009, so the sector is the LBA minus 3009. In a raw image the offset
    // counts from the start of the 2352-byte sector and must lie in the user data, 16 to 2063. In
    // a user-data image it runs from 0 to 2047.
    const struct {
        const char *what;
        const std::string *image;
        std::string md5;
        uint32_t lba, offset;
        int ok;
        size_t at;
    } cases[] = {
        {"first user byte", &d.us_bin, us, 3009, 16, 1, 16},
        {"sync byte", &d.us_bin, us, 3009, 15, 0, 0},
        {"past user data", &d.us_bin, us, 3009, 2064, 0, 0},
        {"last user byte", &d.us_bin, us, 3009 + 1248, 2063, 1, 1248 * 2352 + 2063},
        {"before Track 02", &d.us_bin, us, 3008, 16, 0, 0},
        {"past the image", &d.us_bin, us, 3009 + (uint32_t)(d.us_bin.size() / 2352), 16, 0, 0},
        {"unknown digest", &d.us_bin, std::string(32, '0'), 3009, 16, 0, 0},
        {"user-data image", &d.us_stream, iso, 3009 + 7, 2047, 1, 7 * 2048 + 2047},
        {"user-data offset 2,048", &d.us_stream, iso, 3009, 2048, 0, 0},
        {"raw length named as an ISO", &raw_only, iso, 3009, 0, 0, 0},
        {"raw length that is also whole user sectors", &both, iso, 3009 + 146, 2047, 1,
         146 * 2048 + 2047},
    };
    for (const auto &c : cases) {
        // Both outputs start at 77, so a refusal has to write zeros to them to pass.
        uint32_t sector = 77;
        uint8_t byte = 77;
        EXPECT_EQ(
            veskar_v1_raw_loader_trace_track02_byte_for_scsi_source(
                bytes(*c.image), c.image->size(), c.md5.c_str(), c.lba, c.offset, &sector, &byte),
            c.ok)
            << c.what;
        EXPECT_EQ(sector, c.ok ? c.lba - 3009 : 0u) << c.what;
        EXPECT_EQ(byte, c.ok ? (uint8_t)c.image->at(c.at) : 0) << c.what;
    }
}

TEST(VeskarTraceLines, TraceFilesAreReadWholeAndZeroEnded) {
    gktest::TempDir dir;
    // The limit itself is still accepted; the next file is one byte longer and is refused.
    ASSERT_TRUE(gktest::write_file(dir.file("limit.txt"), std::string(VKR_TRACE_FILE_LIMIT, 'x')));
    ASSERT_TRUE(
        gktest::write_file(dir.file("over.txt"), std::string(VKR_TRACE_FILE_LIMIT + 1, 'x')));
    ASSERT_TRUE(gktest::write_file(dir.file("empty.txt"), ""));
    ASSERT_TRUE(gktest::write_file(dir.file("one.txt"), "a"));
    // Opening a FIFO for reading normally waits for a writer. None exists here, so a reader that
    // opened it that way would hang the test.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const struct {
        const char *name;
        size_t length;  // 0: refused
    } cases[] = {
        {"limit.txt", VKR_TRACE_FILE_LIMIT},
        {"one.txt", 1},
        {"over.txt", 0},
        {"empty.txt", 0},
        {"fifo", 0},  // refused without blocking on its open
        {"", 0},      // the folder itself
        {"missing.txt", 0},
    };
    for (const auto &c : cases) {
        // Starting from 99 shows that a refusal sets the length to 0.
        size_t n = 99;
        char *text = vkr_trace_read_file(dir.file(c.name).c_str(), &n);
        EXPECT_EQ(text != nullptr, c.length != 0) << c.name;
        EXPECT_EQ(n, c.length) << c.name;
        if (text) {
            // The ending zero lies at index n, so the buffer is one byte longer than the file,
            // also for the file at the limit.
            EXPECT_EQ(text[n], '\0') << c.name;
        }
        // The caller owns the buffer and releases it with free, not delete. For refused files the
        // pointer is null, which free ignores.
        std::free(text);
    }
    EXPECT_EQ(vkr_trace_read_file(nullptr, nullptr), nullptr);
}
