// What every disk-image walk shares: whole-image loading, the extraction
// and digest-list visitors, and the choice of walker by kind and by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/asset_md5.h"
#include "support/disk_image_builders.h"
#include "support/test_support.h"

namespace {

// The pointer is good for as long as the string lives. A literal passed here becomes a temporary
// that lasts until the end of the full expression, which covers a visitor call but nothing after
// it.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(DiskImageVisitors, ExtractionWritesTheLastFileOfTheNameAnyCase) {
    gktest::TempDir dir;
    std::string out = dir.file("out.bin");
    AdfExtractContext c{"dungeon.dat", out.c_str(), 0};
    // A name that does not match returns 0 so that the walk goes on, and creates no output file.
    EXPECT_EQ(adf_extract_visitor("OTHER.DAT", u8("zz"), 2, &c), 0);
    EXPECT_EQ(c.written, 0);
    EXPECT_FALSE(gktest::file_exists(out));
    EXPECT_EQ(adf_extract_visitor("DUNGEON.DAT", u8("first"), 5, &c), 0);
    // The second match replaces the first one's content, and written stays 1: it is a flag and not
    // a count.
    EXPECT_EQ(adf_extract_visitor("Dungeon.Dat", u8("second"), 6, &c), 0);
    EXPECT_EQ(c.written, 1);
    std::string got;
    ASSERT_TRUE(gktest::read_file(out, &got));
    EXPECT_EQ(got, "second");
    EXPECT_EQ(adf_extract_visitor("DUNGEON.DAT", u8("x"), 0, &c), 0);  // an empty file is written empty
    ASSERT_TRUE(gktest::read_file(out, &got));
    EXPECT_EQ(got, "");

    // The parent folders do not exist and are not created, so the write fails; -1 reports that,
    // and written stays 0.
    std::string bad_path = dir.file("no/such/folder/a");
    AdfExtractContext bad{"A", bad_path.c_str(), 0};
    EXPECT_EQ(adf_extract_visitor("a", u8("1"), 1, &bad), -1);
    EXPECT_EQ(bad.written, 0);
}

TEST(DiskImageVisitors, DigestListVisitorFillsTheFirstOpenEntryOnce) {
    char m[33];
    ASSERT_TRUE(asset_memory_md5_hex("abc", 3, m));
    // The first digest matches no file here, and the other two are equal. Each matching file takes
    // one open entry: A.DAT fills entry 1, B.DAT entry 2, and C.DAT finds none open, which gives
    // two new finds from three matches.
    const char *list[] = {"00000000000000000000000000000000", m, m};
    char paths[3][512] = {};
    int found[3] = {0, 0, 0};
    AdfFindListContext c{"/x/disk.st", "inner.st", list, 3, paths, found, 0};
    EXPECT_EQ(adf_find_list_visitor("A.DAT", u8("abc"), 3, &c), 0);
    EXPECT_EQ(adf_find_list_visitor("B.DAT", u8("abc"), 3, &c), 0);
    EXPECT_EQ(adf_find_list_visitor("C.DAT", u8("abc"), 3, &c), 0);
    EXPECT_EQ(c.new_found, 2);
    // The inner path is the caller's to add.
    EXPECT_STREQ(paths[1], "/x/disk.st::A.DAT");
    EXPECT_STREQ(paths[2], "/x/disk.st::B.DAT");
    EXPECT_EQ(found[0], 0);

    // A path that would not fit in 512 bytes is not given.
    std::string longname(600, 'a');
    int f1[1] = {0};
    char p1[1][512] = {};
    const char *one[] = {m};
    AdfFindListContext l{longname.c_str(), nullptr, one, 1, p1, f1, 0};
    // Even then the visitor returns 0, so the walk goes on, and the entry stays open.
    EXPECT_EQ(adf_find_list_visitor("A", u8("abc"), 3, &l), 0);
    EXPECT_EQ(f1[0], 0);
    AdfFindListContext empty{"/x", nullptr, one, 0, p1, f1, 0};
    EXPECT_EQ(adf_find_list_visitor("A", u8("abc"), 3, &empty), 0);
    EXPECT_EQ(empty.new_found, 0);
}

TEST(DiskImageWalkers, ChoiceByKindAndName) {
    // The .raw extension is not enough by itself: the 12 bytes of a CAPS header must be there, and
    // with 11 the name gives no kind. The other names are decided by their extension with no bytes
    // at all.
    const uint8_t caps[12] = {'C', 'A', 'P', 'S', 0, 0, 0, 12, 0, 0, 0, 0};
    struct Case {
        const char *name;
        const uint8_t *bytes;
        size_t size;
        int kind;
    } cases[] = {
        {"a.po", nullptr, 0, ASSET_CONTAINER_PRODOS_DISK},  {"a.ADF", nullptr, 0, ASSET_CONTAINER_AMIGA_DISK},
        {"d.raw", caps, 12, ASSET_CONTAINER_AMIGA_DISK},    {"d.raw", caps, 11, ASSET_CONTAINER_NONE},
        {"a.stx", nullptr, 0, ASSET_CONTAINER_ATARI_STX},   {"a.st", nullptr, 0, ASSET_CONTAINER_ATARI_ST},
        {"a.msa", nullptr, 0, ASSET_CONTAINER_ATARI_MSA},   {"a.zip", nullptr, 0, ASSET_CONTAINER_NONE},
        {nullptr, nullptr, 0, ASSET_CONTAINER_NONE},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(asset_disk_image_kind_for_name(c.name, c.bytes, c.size), c.kind) << (c.name ? c.name : "null");
    }
    const std::string junk(4096, 'j');
    // This visitor counts nothing and just lets the walk go on, so the 1 expected for the one-file
    // image below is the walker's own return value.
    auto count = [](const char *, const uint8_t *, size_t, void *) { return 0; };
    // ZIP is in the list as a container kind that has no disk-image walker; it gives the same -1
    // as an image that cannot be read.
    for (int kind : {ASSET_CONTAINER_PRODOS_DISK, ASSET_CONTAINER_AMIGA_DISK, ASSET_CONTAINER_ATARI_STX,
                     ASSET_CONTAINER_ATARI_ST, ASSET_CONTAINER_ATARI_MSA, ASSET_CONTAINER_ZIP}) {
        EXPECT_EQ(asset_disk_image_visit(kind, u8(junk), junk.size(), count, nullptr), -1) << kind;
    }
    EXPECT_EQ(asset_disk_image_visit_named("junk.txt", u8(junk), junk.size(), count, nullptr), -1);

    const std::string adf = gktest::build_ofs_adf({{"F", "data"}}).bytes;
    EXPECT_EQ(asset_disk_image_visit_named("x.adf", u8(adf), adf.size(), count, nullptr), 1);
    EXPECT_EQ(asset_disk_image_visit(ASSET_CONTAINER_AMIGA_DISK, u8(adf), adf.size(), count, nullptr), 1);
}

TEST(DiskImageWalkers, SearchesOfAnImageInMemory) {
    const std::string adf = gktest::build_ofs_adf({{"B", "same"}, {"D/A", "same"}, {"C", "other"}}).bytes;
    char m[33];
    ASSERT_TRUE(asset_memory_md5_hex("same", 4, m));
    char out[512];
    // Of two matching files the name that sorts first wins.
    ASSERT_TRUE(asset_disk_image_find_single(ASSET_CONTAINER_AMIGA_DISK, u8(adf), adf.size(), "img", m, out,
                                             sizeof out));
    // The file lies in folder D, but the result has its bare name. A sorts before B although B was
    // added to the image first.
    EXPECT_STREQ(out, "img::A");
    // "img::A" takes 6 characters and a terminator, 7 bytes in all, so a buffer of 6 is one short
    // and the search reports no match instead of a cut path.
    EXPECT_FALSE(asset_disk_image_find_single(ASSET_CONTAINER_AMIGA_DISK, u8(adf), adf.size(), "img", m, out, 6));
    EXPECT_FALSE(asset_disk_image_find_single(ASSET_CONTAINER_AMIGA_DISK, u8(adf), adf.size(), "img", "zz", out,
                                              sizeof out));
    EXPECT_FALSE(asset_disk_image_find_single(ASSET_CONTAINER_ATARI_ST, u8(adf), adf.size(), "img", m, out,
                                              sizeof out));
}

TEST(DiskImageLoad, WholeFilesUpTo32MiB) {
    gktest::TempDir dir;
    // The starting value is not zero, so the check below shows that a failed load resets the size.
    size_t n = 7;
    ASSERT_TRUE(gktest::write_file(dir.file("empty"), ""));
    EXPECT_EQ(adf_load_image(dir.file("empty").c_str(), &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(adf_load_image(dir.file("missing").c_str(), &n), nullptr);
    EXPECT_EQ(adf_load_image(dir.path().c_str(), &n), nullptr);  // a folder
    for (off_t size : {off_t(32) << 20, (off_t(32) << 20) + 1}) {
        std::string p = dir.file("big");
        ASSERT_TRUE(gktest::write_file(p, "x"));
        // Extending the one-byte file this way fills the rest with zeros, without the test writing
        // 32 MiB itself.
        ASSERT_EQ(truncate(p.c_str(), size), 0);
        uint8_t *b = adf_load_image(p.c_str(), &n);
        // 33554432 bytes are loaded, and one byte more is refused.
        EXPECT_EQ(b != nullptr, size == (off_t(32) << 20)) << size;
        if (b) {
            EXPECT_EQ(n, (size_t)size);
        }
        // The caller owns the buffer and releases it with free, which accepts the null of the
        // refused size.
        std::free(b);
    }
}

}  // namespace
