/*
 * Checks the ISO reader by building a real disc image from a small set of known files, opening it
 * in several ways and comparing what comes back with the originals. The fixture makes the image
 * anew for each test and keeps the image bytes, so a test can convert, shorten or damage them
 * before an open. A successful open returns the number of files found and a refused one returns
 * -1. Cue sheets are tested both through an open and through the line parser and media receipt,
 * which need no image.
 */
#include "shared/media/containers/zorva_iso.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/cd_image_fixture.h"
#include "support/test_support.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The pattern repeats after 256 bytes, and the seed shifts where it starts: seed 1 begins 7, 38,
// 69 and seed 2 begins 14, 45, 76. Files with different seeds therefore differ from their first
// byte.
std::string bytes_of(int n, int seed) {
    std::string s((size_t)n, '\0');
    for (int i = 0; i < n; ++i) s[(size_t)i] = (char)((i * 31 + seed * 7) & 0xFF);
    return s;
}

// An ISO image of the files, made by genisoimage (or xorriso).
class ZorvaIsoDisc : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
        // Tests refer to these by index, so the order matters. The 3,000 and 2,100 byte files end
        // in a partly used second block, holding 952 and 52 bytes of it.
        files = {{"TK.BIN", bytes_of(4096, 1)},           // exactly two blocks
                 {"LEV01.DGN", bytes_of(3000, 2)},
                 {"DATA/DEEP/INNER.BIN", bytes_of(2100, 3)},
                 {"EMPTY.BIN", ""}};
        ASSERT_TRUE(cdfix::make_iso(work.path(), files, work.file("disc.iso")));
        ASSERT_TRUE(gktest::read_file(work.file("disc.iso"), &iso));
    }
    std::unique_ptr<ZorvaIso> reader = std::make_unique<ZorvaIso>();
    gktest::TempDir work;
    Files files;
    std::string iso;
};

// A missing file and a failed read give different marker strings, so a failed comparison shows
// which happened. For an empty file the read must return 0, and &out[0] is still valid because a
// string keeps a terminator.
std::string read_all(const ZorvaIso *r, const char *name) {
    const ZorvaIsoEntry *e = zorva_iso_find(r, name);
    if (!e) return "<none>";
    std::string out(e->size, '\0');
    if (zorva_iso_read_file(r, e, reinterpret_cast<uint8_t *>(&out[0]), (int64_t)out.size()) != (int64_t)e->size) {
        return "<failed>";
    }
    return out;
}

TEST_F(ZorvaIsoDisc, RawAndCookedImagesFromFileOrMemoryListAndReadTheSame) {
    ASSERT_TRUE(gktest::write_file(work.file("disc.bin"), cdfix::to_raw(iso)));
    for (const std::string &name : {std::string("disc.iso"), std::string("disc.bin")}) {
        for (const bool memory : {false, true}) {
            SCOPED_TRACE(name + (memory ? " in memory" : " from the file"));
            int count;
            if (memory) {
                std::string bytes;
                ASSERT_TRUE(gktest::read_file(work.file(name), &bytes));
                // The reader is given a malloc block of exactly the image's size, and the test
                // does not free it after the call.
                uint8_t *block = static_cast<uint8_t *>(std::malloc(bytes.size()));
                std::memcpy(block, bytes.data(), bytes.size());
                count = zorva_iso_open_memory(reader.get(), block, bytes.size(), "label");
            } else {
                count = zorva_iso_open(reader.get(), work.file(name).c_str());
            }
            ASSERT_EQ(count, 4);
            EXPECT_EQ(zorva_iso_is_zorva(reader.get()), 1);
            EXPECT_EQ(read_all(reader.get(), "tk.bin"), files[0].second) << "names in any case, without ;1";
            EXPECT_EQ(read_all(reader.get(), "LEV01.DGN"), files[1].second);
            EXPECT_EQ(read_all(reader.get(), "INNER.BIN"), files[2].second) << "listed under its bare name";
            EXPECT_EQ(read_all(reader.get(), "EMPTY.BIN"), "");
            EXPECT_EQ(zorva_iso_find(reader.get(), "DATA"), nullptr) << "folders are walked, not listed";
            zorva_iso_close(reader.get());
            EXPECT_EQ(zorva_iso_is_zorva(reader.get()), 0);
            // Closing a reader that is already closed must be harmless. The same reader is then
            // opened again on the next pass.
            zorva_iso_close(reader.get());
        }
    }
}

TEST_F(ZorvaIsoDisc, ReadsStayWithinTheFileAndTheCapacity) {
    ASSERT_EQ(zorva_iso_open(reader.get(), work.file("disc.iso").c_str()), 4);
    const ZorvaIsoEntry *e = zorva_iso_find(reader.get(), "LEV01.DGN");
    ASSERT_NE(e, nullptr);
    std::string buf(3000, 'x');
    uint8_t *out = reinterpret_cast<uint8_t *>(&buf[0]);
    // One byte short of the file's 3,000 is refused outright instead of filling what fits.
    EXPECT_EQ(zorva_iso_read_file(reader.get(), e, out, 2999), -1);
    EXPECT_EQ(buf, std::string(3000, 'x')) << "nothing written";
    // An empty read at the very end is allowed, but a range that passes the end is refused, not
    // shortened: 2,999 + 2 is 3,001. The read of 20 at 2,040 crosses a block boundary, with 8
    // bytes from the first block and 12 from the second.
    const struct {
        int64_t offset, length, expected;
    } cases[] = {{3000, 0, 0}, {3000, 1, -1}, {2040, 20, 20}, {0, 3000, 3000}, {-1, 1, -1}, {10, -1, -1}, {2999, 2, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        EXPECT_EQ(zorva_iso_read_file_chunk(reader.get(), e, c.offset, out, c.length), c.expected);
        if (c.expected > 0) {
            EXPECT_EQ(buf.substr(0, (size_t)c.length), files[1].second.substr((size_t)c.offset, (size_t)c.length));
        }
    }
}

TEST_F(ZorvaIsoDisc, AMemoryImageTooShortForItsDescriptorIsRefused) {
    // The volume descriptor is in block 16, so it ends at 17 * 2,048 = 34,816 bytes and 34,815 is
    // one too few. The extra byte in the malloc keeps the block non-null for size 0, apart from
    // the null case below.
    for (const size_t size : {(size_t)34815, (size_t)0}) {
        uint8_t *block = static_cast<uint8_t *>(std::malloc(size + 1));
        std::memcpy(block, iso.data(), size);
        EXPECT_EQ(zorva_iso_open_memory(reader.get(), block, size, nullptr), -1) << size;
    }
    // 40,000 bytes would be long enough for the descriptor, so here the null pointer is what has
    // to be refused.
    EXPECT_EQ(zorva_iso_open_memory(reader.get(), nullptr, 40000, nullptr), -1);
    // A record whose name runs past the record fails the whole open.
    std::string damaged = iso;
    const auto records = cdfix::records_of(damaged, cdfix::root_extent(damaged), cdfix::root_length(damaged));
    for (const auto &r : records) {
        // Byte 32 of a directory record is the length of the name, which starts at byte 33. A
        // length of 200 would need a record of at least 233 bytes.
        if (r.id.rfind("LEV01", 0) == 0) damaged[r.offset + 32] = (char)200;
    }
    uint8_t *block = static_cast<uint8_t *>(std::malloc(damaged.size()));
    std::memcpy(block, damaged.data(), damaged.size());
    EXPECT_EQ(zorva_iso_open_memory(reader.get(), block, damaged.size(), nullptr), -1);
}

TEST_F(ZorvaIsoDisc, ASheetOpensItsOneDataTrack) {
    // At 60,000 bytes this is long enough to reach a descriptor in either sector format, so it has
    // to be turned down by its content and not by its size.
    ASSERT_TRUE(gktest::write_file(work.file("audio.bin"), std::string(60000, '\x11')));
    // A named pipe that nothing writes to would hold an open for ever.
    ASSERT_EQ(gktest::run_program({"mkfifo", work.file("pipe.bin")}).exit_code, 0);
    const struct {
        const char *name, *sheet;
        int expected;
    } cases[] = {
        {"data and audio files", "FILE \"disc.iso\" BINARY\n  TRACK 01 MODE1/2048\nFILE audio.bin BINARY\n  TRACK 02 AUDIO\n", 4},
        {"indented, backslashes", "\t  file \".\\disc.iso\" BINARY\n", 4},
        {"two copies of the data track", "FILE disc.iso BINARY\nFILE \"disc.iso\" BINARY\n", -1},
        {"audio only", "FILE audio.bin BINARY\n  TRACK 01 AUDIO\n", -1},
        {"a pipe before the data track", "FILE pipe.bin BINARY\nFILE disc.iso BINARY\n", 4},
        {"no FILE keyword", "FILES disc.iso BINARY\n", -1},
        {"empty", "", -1},
    };
    // The sheets use bare names, which have to be found beside the sheet. The close at the end of
    // each pass also runs after a refused open.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_file(work.file("disc.cue"), c.sheet));
        EXPECT_EQ(zorva_iso_open_cue(reader.get(), work.file("disc.cue").c_str()), c.expected);
        EXPECT_EQ(zorva_iso_is_zorva(reader.get()), c.expected > 0 ? 1 : 0);
        zorva_iso_close(reader.get());
    }
    EXPECT_EQ(zorva_iso_open_cue(reader.get(), work.file("missing.cue").c_str()), -1);
}

TEST(ZorvaIsoCue, FileLinesAndTheMediaReceipt) {
    // An unquoted name ends at the next space, a quoted one at its closing quote, and backslashes
    // become slashes. An empty name, a quote left open or a longer word than FILE gives no name.
    const struct {
        const char *line, *name;
    } names[] = {
        {"FILE \"a b.bin\" BINARY", "a b.bin"},  {"  FILE plain.bin BINARY", "plain.bin"},
        {"FILE sub\\t.bin", "sub/t.bin"},       {"FILEX a.bin", nullptr},
        {"FILE \"open.bin BINARY", nullptr},     {"TRACK 01 AUDIO", nullptr},
        {"FILE \"\" BINARY", nullptr},
    };
    for (const auto &n : names) {
        char out[256];
        EXPECT_EQ(zorva_iso_cue_file_name(n.line, out), n.name ? 1 : 0) << n.line;
        if (n.name) {
            EXPECT_EQ(std::string(out), n.name);
        }
    }
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("a.bin"), "a"));
    ASSERT_TRUE(gktest::write_file(dir.file("s.cue"), "FILE a.bin BINARY\nFILE b.bin BINARY\n"));
    ZorvaCueMediaReceipt receipt;
    // The receipt call returns 0 when all the named files are there, 1 when the set is not
    // complete and -1 when the sheet itself is missing.
    EXPECT_EQ(zorva_iso_cue_media_receipt(dir.file("s.cue").c_str(), &receipt), 1);
    EXPECT_EQ(receipt.files_named, 2u);
    EXPECT_EQ(receipt.files_present, 1u);
    EXPECT_EQ(receipt.files_missing, 1u);
    ASSERT_TRUE(gktest::write_file(dir.file("b.bin"), "b"));
    EXPECT_EQ(zorva_iso_cue_media_receipt(dir.file("s.cue").c_str(), &receipt), 0);
    EXPECT_EQ(receipt.complete, 1u);
    ASSERT_EQ(gktest::run_program({"mkfifo", dir.file("p.bin")}).exit_code, 0);
    ASSERT_TRUE(gktest::write_file(dir.file("s.cue"), "FILE a.bin BINARY\nFILE p.bin BINARY\n"));
    EXPECT_EQ(zorva_iso_cue_media_receipt(dir.file("s.cue").c_str(), &receipt), 1) << "a pipe is no track file";
    EXPECT_EQ(receipt.files_missing, 1u);
    // A sheet that names no files does not count as complete, although nothing is missing from it.
    ASSERT_TRUE(gktest::write_file(dir.file("s.cue"), "REM nothing\n"));
    EXPECT_EQ(zorva_iso_cue_media_receipt(dir.file("s.cue").c_str(), &receipt), 1);
    EXPECT_EQ(zorva_iso_cue_media_receipt(dir.file("none.cue").c_str(), &receipt), -1);
}

}  // namespace
