// Atari ST images: .st images made by mtools, .msa images made from them by
// hmsa, and .stx images from our own generator; walks, reads through virtual
// paths, extraction and digest searches, and the damage each reader refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/containers/asset_atari_st.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "support/byte_builders.h"
#include "support/disk_image_builders.h"
#include "support/test_support.h"

namespace {

// Fills n bytes from a 32-bit linear congruential generator. Unsigned arithmetic wraps by
// definition, so a given seed yields the same bytes on each run and the expected contents can be
// rebuilt at will. Bits 16 to 23 of the state are taken because the low bits of such a generator
// repeat after short periods.
std::string make_bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 11;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

using gktest::md5_of;

// One callback from a walk, kept as its own copy so that a test can compare names and contents
// after the walk has returned.
struct Visit {
    std::string name;
    std::string bytes;
};
// Expects ctx to be a std::vector<Visit>. It appends and never clears, so a test that counts
// entries after a second walk must empty the vector first. Returning 0 lets the walk go on.
int record_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    static_cast<std::vector<Visit> *>(ctx)->push_back({name, std::string(reinterpret_cast<const char *>(bytes), size)});
    return 0;
}
// Expects ctx to be an int that counts the calls. The 7 differs from both 0 for a finished walk
// and -1 for a refused image, so a test can tell that the visitor's own value came back.
int stop_visitor(const char *, const uint8_t *, size_t, void *ctx) {
    ++*static_cast<int *>(ctx);
    return 7;
}

// The walk function is a template parameter so that the .st and .stx readers share this helper.
// Its result is returned unchanged.
template <typename Walk>
int walk(Walk fn, const std::string &image, std::vector<Visit> *seen) {
    return fn(reinterpret_cast<const uint8_t *>(image.data()), image.size(), record_visitor, seen);
}

// Reads a whole virtual path into a string and frees the buffer on both outcomes; p starts as
// null, which free accepts. A failed read gives an empty string, just as an empty file would, so
// callers have to look at *ok to tell the two apart.
std::string read_vpath(const std::string &path, int *ok) {
    uint8_t *p = nullptr;
    size_t n = 0;
    *ok = asset_read_path_alloc(path.c_str(), &p, &n);
    std::string s = *ok ? std::string(reinterpret_cast<char *>(p), n) : std::string();
    std::free(p);
    return s;
}

// A 720 KiB image made by mtools: a volume label, DUNGEON.DAT (three
// clusters), README.TXT and a folder SUB holding INNER.DAT.
class AtariStImage : public ::testing::Test {
protected:
    // Writes the sources into the temporary folder, builds disk.st from them with mtools and loads
    // the image into st. The copy order matters: it decides the order of the root entries that the
    // walk tests expect. The loose source files stay in the folder beside the image.
    void SetUp() override {
        dungeon = make_bytes(2500, 1);
        readme = "read me first\n";
        inner = make_bytes(700, 2);
        ASSERT_TRUE(gktest::write_file(dir.file("dungeon.dat"), dungeon));
        ASSERT_TRUE(gktest::write_file(dir.file("readme.txt"), readme));
        ASSERT_TRUE(gktest::write_file(dir.file("inner.dat"), inner));
        sh("mformat -C -f 720 -i disk.st -v GAMEDISK :: && mcopy -i disk.st dungeon.dat ::DUNGEON.DAT && "
           "mcopy -i disk.st readme.txt ::README.TXT && mmd -i disk.st ::SUB && "
           "mcopy -i disk.st inner.dat ::SUB/INNER.DAT");
        ASSERT_TRUE(gktest::read_file(dir.file("disk.st"), &st));
    }
    // Runs a shell command inside the temporary folder. A failed ASSERT leaves only this function,
    // not its caller, so in SetUp the read of disk.st that follows is what stops the fixture if no
    // image was made.
    void sh(const std::string &cmd) {
        gktest::RunResult r = gktest::run_program(
            {"sh", "-c", "cd '" + dir.path() + "' && " + cmd}, {"MTOOLS_SKIP_CHECK=1"});
        ASSERT_EQ(r.exit_code, 0) << cmd << "\n" << r.err << "\n(mtools and hatari come from scripts/setup.sh)";
    }
    // Offset of the root directory entry whose stored name starts with `name`.
    size_t root_entry(const std::string &name) const {
        // The root directory follows the reserved sectors (offset 14) and all FAT copies (count at
        // 16, sectors per copy at 22). With 1 reserved sector and 2 FATs of 3 sectors it begins at
        // sector 7, byte 3,584. The cast to uint8_t keeps a count above 127 from turning negative.
        size_t root = (gktest::get_le16(st, 14) + (size_t)(uint8_t)st[16] * gktest::get_le16(st, 22)) * 512;
        // Offset 17 holds the number of 32-byte root entries. Names are stored as 11 space-padded
        // characters without a dot, so callers pass "README  TXT" and not "README.TXT".
        for (size_t i = 0; i < gktest::get_le16(st, 17); ++i) {
            if (st.compare(root + i * 32, name.size(), name) == 0) return root + i * 32;
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is only
        // recorded and the test runs on with offset 0, which lies in the boot sector.
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }
    gktest::TempDir dir;
    std::string dungeon, readme, inner, st;
};

TEST_F(AtariStImage, WalksRootFilesOnlyInDirectoryOrder) {
    std::vector<Visit> seen;
    ASSERT_EQ(walk(atari_st_visit_files, st, &seen), 0);
    ASSERT_EQ(seen.size(), 2u);  // no volume label, no folder, nothing inside the folder
    EXPECT_EQ(seen[0].name, "DUNGEON.DAT");
    EXPECT_EQ(seen[0].bytes, dungeon);
    EXPECT_EQ(seen[1].name, "README.TXT");
    EXPECT_EQ(seen[1].bytes, readme);
}

// The image holds two visitable files, so a count of 1 shows that the walk ended at the first
// non-zero result and passed that result on.
TEST_F(AtariStImage, VisitorResultStopsTheWalk) {
    int calls = 0;
    EXPECT_EQ(atari_st_visit_files(reinterpret_cast<const uint8_t *>(st.data()), st.size(), stop_visitor, &calls), 7);
    EXPECT_EQ(calls, 1);
}

TEST_F(AtariStImage, VirtualPathReadMatchesMd5sumOfTheSource) {
    // The digest comes from the md5sum program, so the expected value does not depend on the MD5
    // code under test. Its output starts with 32 hex digits, followed by the file name.
    gktest::RunResult r = gktest::run_program({"md5sum", dir.file("dungeon.dat")});
    ASSERT_EQ(r.exit_code, 0);
    // Room for 32 hex digits and the terminating zero.
    char got[33];
    // The entry is asked for in lower case although the image stores DUNGEON.DAT, so the lookup
    // has to ignore case.
    ASSERT_TRUE(asset_file_md5_hex((dir.file("disk.st") + "::dungeon.dat").c_str(), got));
    EXPECT_EQ(std::string(got), r.out.substr(0, 32));
    int ok = 0;
    EXPECT_EQ(read_vpath(dir.file("disk.st") + "::README.TXT", &ok), readme);
    EXPECT_EQ(ok, 1);
    // INNER.DAT lies in the folder SUB. Neither its bare name nor the path through the folder may
    // reach it, in line with the walk, which covers the root alone.
    read_vpath(dir.file("disk.st") + "::INNER.DAT", &ok);
    EXPECT_EQ(ok, 0);
    read_vpath(dir.file("disk.st") + "::SUB/INNER.DAT", &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(asset_container_kind_for_path(dir.file("disk.st").c_str()), ASSET_CONTAINER_ATARI_ST);
}

TEST_F(AtariStImage, FindsByMd5AsImageColonColonUpperCaseName) {
    char out[512];
    ASSERT_TRUE(scan_atari_st_by_md5(dir.file("disk.st").c_str(), md5_of(dungeon).c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.file("disk.st") + "::DUNGEON.DAT");
    // Either case of digest text is accepted; a result that does not fit is not.
    std::string upper = md5_of(readme);
    for (char &c : upper) c = (char)std::toupper((unsigned char)c);
    EXPECT_TRUE(scan_atari_st_by_md5(dir.file("disk.st").c_str(), upper.c_str(), out, sizeof out));
    // The suffix "::README.TXT" alone takes 12 characters, so 10 bytes can't hold the result. The
    // search must then fail and not return a shortened path.
    EXPECT_FALSE(scan_atari_st_by_md5(dir.file("disk.st").c_str(), md5_of(readme).c_str(), out, 10));
    // The digest of a file inside a folder is not found, since the search covers root files only.
    EXPECT_FALSE(scan_atari_st_by_md5(dir.file("disk.st").c_str(), md5_of(inner).c_str(), out, sizeof out));

    std::string m1 = md5_of(inner), m2 = md5_of(readme), m3 = md5_of(dungeon);
    const char *list[] = {m1.c_str(), m2.c_str(), m3.c_str()};
    char paths[3][512] = {};
    int found[3] = {0, 0, 1};  // an entry already found is not sought again
    // The 1 stands for README.TXT alone: the first digest belongs to a file in a folder, and the
    // third was marked as found beforehand. That third entry also keeps its empty path, which
    // shows that the search left it untouched.
    EXPECT_EQ(scan_atari_st_by_md5_list(dir.file("disk.st").c_str(), list, 3, paths, found), 1);
    EXPECT_EQ(found[0], 0);
    EXPECT_EQ(std::string(paths[1]), dir.file("disk.st") + "::README.TXT");
    EXPECT_EQ(paths[2][0], '\0');
}

// The folder also holds the loose dungeon.dat with the same bytes, yet the expected answer is the
// path of the copy on the image.
TEST_F(AtariStImage, FindByMd5OverTheFolderNamesTheFileOnTheImage) {
    char out[512];
    ASSERT_TRUE(asset_find_by_md5(dir.path().c_str(), md5_of(dungeon).c_str(), out, sizeof out, -1));
    EXPECT_EQ(std::string(out), dir.file("disk.st") + "::DUNGEON.DAT");
}

// Extraction matches names without regard to case. When no entry matches, the destination must not
// exist afterwards, not even as an empty file.
TEST_F(AtariStImage, ExtractsOneFileAndFailsWithoutLeavingOutput) {
    std::string out = dir.file("out.bin");
    ASSERT_TRUE(atari_st_extract_entry_to_path(dir.file("disk.st").c_str(), "dungeon.dat", out.c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(out, &got));
    EXPECT_EQ(got, dungeon);
    std::string out2 = dir.file("missing.bin");
    EXPECT_FALSE(atari_st_extract_entry_to_path(dir.file("disk.st").c_str(), "NOPE.DAT", out2.c_str()));
    EXPECT_FALSE(gktest::file_exists(out2));
    // Through the virtual-path extraction as well.
    std::string out3 = dir.file("vp.bin");
    ASSERT_TRUE(asset_extract_virtual_path((dir.file("disk.st") + "::README.TXT").c_str(), out3.c_str()));
    ASSERT_TRUE(gktest::read_file(out3, &got));
    EXPECT_EQ(got, readme);
}

TEST_F(AtariStImage, ExtractionReportsAFailedWalkEvenAfterTheFileWasWritten) {
    // README.TXT is written before the walk reaches a damaged entry.
    size_t e = root_entry("SUB     ");
    st[e + 11] = 0;                    // the folder becomes a file...
    // 40 MiB is 41,943,040 bytes, above the limit of 32 MiB (33,554,432) that the reader sets for
    // one file.
    gktest::put_le32(st, e + 28, 40u << 20);     // ...larger than any file may be
    ASSERT_TRUE(gktest::write_file(dir.file("bad.st"), st));
    std::string out = dir.file("readme.out");
    // The destination gets known contents first, so the test can tell an untouched file from one
    // that was overwritten or removed.
    ASSERT_TRUE(gktest::write_file(out, "old"));
    EXPECT_FALSE(atari_st_extract_entry_to_path(dir.file("bad.st").c_str(), "README.TXT", out.c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(out, &got));
    EXPECT_EQ(got, "old");  // the destination is left as it was
}

TEST_F(AtariStImage, NamesKeepInnerSpacesAndDropBlankExtensions) {
    size_t e = root_entry("DUNGEON DAT");
    // The stored name is 8 characters plus 3 for the extension. "READ ME " loses only its trailing
    // pad space, which gives READ ME.TXT.
    std::memcpy(&st[e], "READ ME TXT", 11);
    size_t r = root_entry("README  TXT");
    std::memcpy(&st[r], "noext      ", 11);  // upper-cased, without a dot
    std::vector<Visit> seen;
    ASSERT_EQ(walk(atari_st_visit_files, st, &seen), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "READ ME.TXT");
    EXPECT_EQ(seen[1].name, "NOEXT");

    // The longest name needs 8 characters, a dot, 3 more and the terminating zero: 13 bytes.
    char name[13];
    uint8_t entry[32] = {};
    // Copying 11 bytes leaves the attribute at offset 11 at zero, so the next two refusals come
    // from the name and not from the attribute.
    std::memcpy(entry, "        DAT", 11);
    EXPECT_FALSE(atari_st_entry_name(entry, name));  // blank name
    std::memcpy(entry, "\xE5OLD    DAT", 11);
    EXPECT_FALSE(atari_st_entry_name(entry, name));  // deleted
    std::memcpy(entry, "LABEL      ", 11);
    // Attribute 0x08 marks a volume label. The same name is accepted below once only this byte has
    // changed, so the attribute alone decides.
    entry[11] = 0x08;
    EXPECT_FALSE(atari_st_entry_name(entry, name));
    entry[11] = 0x01;  // read-only files are files
    EXPECT_TRUE(atari_st_entry_name(entry, name));
    EXPECT_STREQ(name, "LABEL");
}

TEST_F(AtariStImage, BootSectorAndVolumeGeometryRules) {
    // A zero 16-bit total uses the 32-bit total.
    std::string t = st;
    uint16_t total = gktest::get_le16(t, 19);
    // Offset 19 is the 16-bit sector total and offset 32 the 32-bit one. The value is moved from
    // one to the other, so the volume is the same size and the same two files must appear.
    gktest::put_le16(t, 19, 0);
    gktest::put_le32(t, 32, total);
    std::vector<Visit> seen;
    EXPECT_EQ(walk(atari_st_visit_files, t, &seen), 0);
    EXPECT_EQ(seen.size(), 2u);

    // The FAT12 limit: one sector per cluster on a larger volume (with an
    // empty root directory). 4,084 clusters are a FAT12 volume, 4,085 are not.
    const size_t root_sector = gktest::get_le16(st, 14) + 2u * gktest::get_le16(st, 22);
    // Adding 511 rounds the root directory up to whole sectors. 112 entries of 32 bytes are 3,584
    // bytes, exactly 7 sectors; with the root at sector 7, the data area starts at sector 14.
    const size_t first_data = root_sector + (gktest::get_le16(st, 17) * 32u + 511) / 512;
    for (size_t clusters : {size_t(4084), size_t(4085)}) {
        std::string big = st;
        // At one sector per cluster each cluster adds one sector, so with the data area at sector
        // 14 the two volumes have 4,098 and 4,099 sectors.
        size_t sectors = first_data + clusters;
        big.resize(sectors * 512, '\0');
        big[13] = 1;
        // A zero first byte ends the directory. The FATs keep the size they had for the smaller
        // volume and do not describe the new clusters, so with no files left to follow, the
        // geometry check alone decides the result.
        big[root_sector * 512] = 0;
        gktest::put_le16(big, 19, (uint32_t)sectors);
        seen.clear();
        EXPECT_EQ(walk(atari_st_visit_files, big, &seen) >= 0, clusters == 4084) << clusters;
    }

    // Each case overwrites one boot sector field, of one or two bytes, in a fresh copy of the good
    // image, so a refusal can be traced to that field. The 720 KiB image has 1,440 sectors: a
    // total of 1,441 is one too many, and 14 ends the volume where the data area would begin.
    struct Case {
        const char *what;
        size_t off;
        int width;
        uint32_t value;
    } cases[] = {
        {"bytes per sector", 11, 2, 1024}, {"sectors per cluster", 13, 1, 0}, {"reserved sectors", 14, 2, 0},
        {"no FAT", 16, 1, 0},              {"three FATs", 16, 1, 3},          {"no root entries", 17, 2, 0},
        {"no FAT sectors", 22, 2, 0},      {"total past the image", 19, 2, 1441},
        {"data area before the root ends", 19, 2, 14},
    };
    for (const Case &c : cases) {
        std::string b = st;
        if (c.width == 1) b[c.off] = (char)c.value;
        else gktest::put_le16(b, c.off, c.value);
        EXPECT_EQ(walk(atari_st_visit_files, b, &seen), -1) << c.what;
    }
    // One byte less than a boot sector, so the geometry can't even be read.
    EXPECT_EQ(walk(atari_st_visit_files, st.substr(0, 511), &seen), -1);
}

TEST_F(AtariStImage, DamagedChainsFailTheWholeWalk) {
    size_t e = root_entry("DUNGEON DAT");
    // In a directory entry the start cluster is at offset 26 and the file size at offset 28.
    const uint16_t start = gktest::get_le16(st, e + 26);
    const size_t fat = gktest::get_le16(st, 14) * 512u;
    // Writes a 12-bit FAT entry. Two entries share three bytes, so entry n starts at byte n + n /
    // 2 and the neighbour's half byte must be kept. For n = 3 and v = 0x123 the offset is 4: the
    // high half of byte 4 becomes 3 and byte 5 becomes 0x12. Only the first FAT is changed, so the
    // second still holds the good chain.
    auto set_fat = [&](std::string *img, uint32_t n, uint32_t v) {
        size_t at = fat + n + n / 2;
        uint8_t lo = (uint8_t)(*img)[at], hi = (uint8_t)(*img)[at + 1];
        if (n & 1) {
            lo = (uint8_t)((lo & 0x0F) | ((v & 0x0F) << 4));
            hi = (uint8_t)(v >> 4);
        } else {
            lo = (uint8_t)v;
            hi = (uint8_t)((hi & 0xF0) | ((v >> 8) & 0x0F));
        }
        (*img)[at] = (char)lo;
        (*img)[at + 1] = (char)hi;
    };
    std::vector<std::pair<const char *, std::string>> images;
    std::string loop = st;
    // The size still asks for three clusters, so a reader that merely counted clusters would get
    // its 2,500 bytes from the same one over and over. The loop itself has to be noticed.
    set_fat(&loop, start, start);  // the chain loops on itself
    images.push_back({"looping chain", loop});
    std::string long_loop = loop;  // and the file claims more than the volume holds
    // 800,000 bytes is more than the 737,280 of the whole image but far below the 32 MiB limit, so
    // that limit is not what refuses it.
    gktest::put_le32(long_loop, e + 28, 800000);
    images.push_back({"looping chain of a file larger than the volume", long_loop});
    std::string ends = st;
    // 0xFFF is an end-of-chain mark. The file would stop after its first cluster, short of its
    // 2,500 bytes.
    set_fat(&ends, start, 0xFFF);  // the chain ends before the size is reached
    images.push_back({"short chain", ends});
    std::string wild = st;
    // 0x800 is cluster 2,048, while 1,426 data sectors at two per cluster give only 713 clusters.
    set_fat(&wild, start, 0x800);  // beyond the volume's clusters
    images.push_back({"cluster past the volume", wild});
    std::string zero_start = st;
    gktest::put_le16(zero_start, e + 26, 0);
    images.push_back({"no start cluster", zero_start});
    std::string huge = st;
    // One byte above the limit, so the test pins the exact boundary.
    gktest::put_le32(huge, e + 28, (32u << 20) + 1);
    images.push_back({"file above 32 MiB", huge});
    for (const auto &c : images) {
        std::vector<Visit> seen;
        EXPECT_EQ(walk(atari_st_visit_files, c.second, &seen), -1) << c.first;
        int ok = 1;
        // The same damage has to fail a read by name too, so each image is also written out and
        // opened through its virtual path.
        ASSERT_TRUE(gktest::write_file(dir.file("damaged.st"), c.second));
        read_vpath(dir.file("damaged.st") + "::DUNGEON.DAT", &ok);
        EXPECT_EQ(ok, 0) << c.first;
    }
    // An empty file needs no cluster.
    std::string empty = st;
    // With size 0 a start cluster of 0 is valid, unlike in the "no start cluster" case above. The
    // file is still visited, with no bytes.
    gktest::put_le32(empty, e + 28, 0);
    gktest::put_le16(empty, e + 26, 0);
    std::vector<Visit> seen;
    ASSERT_EQ(walk(atari_st_visit_files, empty, &seen), 0);
    EXPECT_EQ(seen[0].name, "DUNGEON.DAT");
    EXPECT_EQ(seen[0].bytes, "");
}

TEST_F(AtariStImage, HmsaImageDecodesByteForByteAndReadsThroughPaths) {
    // hmsa answers 1 even when it converted the image, so its output file is
    // what tells.
    gktest::RunResult r = gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && hmsa disk.st"});
    std::string msa;
    ASSERT_TRUE(gktest::read_file(dir.file("disk.msa"), &msa))
        << r.out << r.err << "\n(hmsa comes from the Debian package hatari, which scripts/setup.sh installs)";
    size_t n = 0;
    // The decoder returns an allocated buffer that the caller releases with free, and stores the
    // decoded size in n.
    uint8_t *plain = atari_msa_decode_image(reinterpret_cast<const uint8_t *>(msa.data()), msa.size(), &n);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(plain), n), st);
    std::free(plain);

    // One byte more (or less) is refused.
    std::string extra = msa + '\0';
    EXPECT_EQ(atari_msa_decode_image(reinterpret_cast<const uint8_t *>(extra.data()), extra.size(), &n), nullptr);
    // A refused image also sets the size to 0; n still held the size from the successful decode
    // before it.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(atari_msa_decode_image(reinterpret_cast<const uint8_t *>(msa.data()), msa.size() - 1, &n), nullptr);

    int ok = 0;
    EXPECT_EQ(read_vpath(dir.file("disk.msa") + "::dungeon.dat", &ok), dungeon);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(asset_container_kind_for_path(dir.file("disk.msa").c_str()), ASSET_CONTAINER_ATARI_MSA);
    char out[512];
    ASSERT_TRUE(scan_atari_msa_by_md5(dir.file("disk.msa").c_str(), md5_of(readme).c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.file("disk.msa") + "::README.TXT");
    std::string m = md5_of(dungeon);
    const char *list[] = {m.c_str()};
    char paths[1][512] = {};
    int found[1] = {0};
    EXPECT_EQ(scan_atari_msa_by_md5_list(dir.file("disk.msa").c_str(), list, 1, paths, found), 1);
    ASSERT_TRUE(atari_msa_extract_entry_to_path(dir.file("disk.msa").c_str(), "DUNGEON.DAT", dir.file("d").c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(dir.file("d"), &got));
    EXPECT_EQ(got, dungeon);
}

// Hand-made MSA images of one 9-sector single-sided track.
std::string msa_header(uint32_t spt, uint32_t sides, uint32_t first, uint32_t last) {
    // The header is ten bytes: the two magic bytes, then four big-endian 16-bit values. The sides
    // value is one less than the real count, so 0 means single-sided and 2 means three sides.
    std::string h = {'\x0E', '\x0F'};
    for (uint32_t v : {spt, sides, first, last}) {
        h += (char)(v >> 8);
        h += (char)v;
    }
    return h;
}
// The braces build a string of exactly two characters, so zero bytes are kept where a C string
// would end at them.
std::string be16(uint32_t v) { return std::string{(char)(v >> 8), (char)v}; }

TEST(AtariMsa, RecordFormsAndDamage) {
    // One track of 9 sectors is 4,608 bytes. A record with exactly that length is taken as it is,
    // so an E5 byte inside it would be plain data; a shorter record is unpacked.
    const std::string track = make_bytes(9 * 512, 5);
    std::string runs(9 * 512, '\x11');
    // E5 introduces a run, written as E5, the value and a 16-bit count. A literal E5 therefore
    // can't stand alone in packed data. The three runs cover 100 + 3 + 4,505 = 4,608 bytes and
    // take 12 bytes when packed.
    std::memset(&runs[100], 0xE5, 3);  // an E5 byte inside the data is itself a run
    // Packed: 100 bytes 11 as a run, three E5 as a run, the rest as a run.
    std::string packed = std::string("\xE5\x11") + be16(100) + std::string("\xE5\xE5") + be16(3) +
                         std::string("\xE5\x11") + be16(9 * 512 - 103);
    // A null want means that the decoder must refuse the image. Otherwise it points to the exact
    // bytes expected.
    struct Case {
        const char *what;
        std::string msa;
        const std::string *want;
    } cases[] = {
        {"stored as it is", msa_header(9, 0, 0, 0) + be16(9 * 512) + track, &track},
        {"packed runs", msa_header(9, 0, 0, 0) + be16((uint32_t)packed.size()) + packed, &runs},
        // The first track need not be 0 (the walk then fails, the decoding does not).
        {"first track 5", msa_header(9, 0, 5, 5) + be16(9 * 512) + track, &track},
        {"zero-length record", msa_header(9, 0, 0, 0) + be16(0), nullptr},
        {"record past the input", msa_header(9, 0, 0, 0) + be16(9 * 512) + track.substr(1), nullptr},
        {"run count 0", msa_header(9, 0, 0, 0) + be16(4) + std::string("\xE5\x11") + be16(0), nullptr},
        {"run past the track", msa_header(9, 0, 0, 0) + be16(4) + std::string("\xE5\x11") + be16(9 * 512 + 1), nullptr},
        {"run cut off by the record end", msa_header(9, 0, 0, 0) + be16(3) + std::string("\xE5\x11\x00"), nullptr},
        {"short track", msa_header(9, 0, 0, 0) + be16(4) + std::string("\xE5\x11") + be16(100), nullptr},
        {"last before first", msa_header(9, 0, 2, 1) + be16(9 * 512) + track, nullptr},
        {"37 sectors", msa_header(37, 0, 0, 0) + be16(37 * 512) + make_bytes(37 * 512, 1), nullptr},
        {"three sides", msa_header(9, 2, 0, 0) + be16(9 * 512) + track, nullptr},
        {"bad magic", std::string("\x0E\x0E") + msa_header(9, 0, 0, 0).substr(2) + be16(9 * 512) + track, nullptr},
        // 36 sectors × 2 sides × 65,536 tracks would decode beyond 32 MiB.
        {"decodes too large", msa_header(36, 1, 0, 0xFFFF) + be16(1), nullptr},
    };
    for (const Case &c : cases) {
        // Starting from 99 proves that the decoder itself writes 0 when it refuses an image.
        size_t n = 99;
        uint8_t *p = atari_msa_decode_image(reinterpret_cast<const uint8_t *>(c.msa.data()), c.msa.size(), &n);
        if (c.want) {
            ASSERT_NE(p, nullptr) << c.what;
            EXPECT_EQ(std::string(reinterpret_cast<char *>(p), n), *c.want) << c.what;
        } else {
            EXPECT_EQ(p, nullptr) << c.what;
            EXPECT_EQ(n, 0u) << c.what;
        }
        std::free(p);
    }
}

// ------------------------------------------------------------ STX

class AtariStx : public ::testing::Test {
protected:
    // The names are in the stored form of 11 characters without a dot, and the last value is the
    // attribute byte.
    void SetUp() override {
        a = make_bytes(2500, 21);
        b = make_bytes(1024, 22);
        c = "tiny";
        files = {{"DUNGEON DAT", a, 0}, {"GRAPHICSDAT", b, 0}, {"NOTE    TXT", c, 0}};
    }
    // Builds the image anew from the current files on each call, so a test can add entries to
    // files and call it again.
    std::string image(const gktest::StxOptions &o = {}) { return gktest::build_stx(gktest::stx_fixed_layout(files), o); }
    std::string a, b, c;
    std::vector<gktest::StxFsFile> files;
};

TEST_F(AtariStx, WalksTheFixedLayoutAcrossRecordsWithAndWithoutDescriptors) {
    for (bool everywhere : {false, true}) {
        gktest::StxOptions o;
        // The same files must come out whether descriptors appear only where needed or in all
        // records, so both layouts are checked against the same expected values.
        o.descriptors_everywhere = everywhere;
        // DUNGEON.DAT has 2,500 bytes and needs five sectors, so with four per record its contents
        // must be joined from more than one record.
        o.sectors_per_record = 4;
        o.fuzzy_bytes = 24;
        std::vector<Visit> seen;
        ASSERT_EQ(walk(atari_stx_visit_files, image(o), &seen), 0);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].name, "DUNGEON.DAT");
        EXPECT_EQ(seen[0].bytes, a);
        EXPECT_EQ(seen[1].name, "GRAPHICS.DAT");
        EXPECT_EQ(seen[1].bytes, b);
        EXPECT_EQ(seen[2].name, "NOTE.TXT");
        EXPECT_EQ(seen[2].bytes, c);
    }
}

TEST_F(AtariStx, ReadsThroughVirtualPathsExtractionAndDigests) {
    gktest::TempDir dir;
    std::string path = dir.file("game.stx");
    ASSERT_TRUE(gktest::write_file(path, image()));
    int ok = 0;
    EXPECT_EQ(read_vpath(path + "::graphics.dat", &ok), b);
    EXPECT_EQ(ok, 1);
    char out[512];
    // The search result spells the name in upper case with a dot, NOTE.TXT, built from the padded
    // form "NOTE    TXT".
    ASSERT_TRUE(scan_atari_stx_by_md5(path.c_str(), md5_of(c).c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), path + "::NOTE.TXT");
    std::string m = md5_of(a);
    const char *list[] = {m.c_str()};
    char paths[1][512] = {};
    int found[1] = {0};
    EXPECT_EQ(scan_atari_stx_by_md5_list(path.c_str(), list, 1, paths, found), 1);
    EXPECT_EQ(std::string(paths[0]), path + "::DUNGEON.DAT");
    ASSERT_TRUE(atari_stx_extract_entry_to_path(path.c_str(), "dungeon.dat", dir.file("x").c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(dir.file("x"), &got));
    EXPECT_EQ(got, a);
}

TEST_F(AtariStx, EntriesPassedOverAndEntriesThatFailTheWalk) {
    // Passed over: empty files, deleted entries, labels and folders.
    files.push_back({"EMPTY   DAT", "", 0});
    files.push_back({"\xE5GONE   DAT", "x", 0});
    files.push_back({"LABEL      ", "", 0x08});
    std::vector<Visit> seen;
    ASSERT_EQ(walk(atari_stx_visit_files, image(), &seen), 0);
    EXPECT_EQ(seen.size(), 3u);

    // The by-name lookup wants attribute 0 and an upper-case stored name.
    struct Case {
        const char *what;
        gktest::StxFsFile extra;
    } cases[] = {
        {"read-only attribute", {"LOCKED  DAT", "abc", 0x01}},
        {"lower-case stored name", {"lower   dat", "abc", 0}},
    };
    for (const Case &k : cases) {
        // The list is restored after each case, so that one bad entry can't cause the failure
        // expected of the next.
        auto saved = files;
        files.push_back(k.extra);
        seen.clear();
        EXPECT_EQ(walk(atari_stx_visit_files, image(), &seen), -1) << k.what;
        files = saved;
    }
}

TEST_F(AtariStx, DamagedStructureAndChainsAreRefused) {
    // The untouched image is walked first: without that success, the refusals below would prove
    // nothing about the individual damage.
    const std::string good = image();
    std::vector<Visit> seen;
    ASSERT_EQ(walk(atari_stx_visit_files, good, &seen), 0);

    gktest::StxOptions rnf;
    rnf.not_found_sector = 10;  // inside a record with descriptors
    EXPECT_EQ(walk(atari_stx_visit_files, image(rnf), &seen), -1);

    struct Case {
        const char *what;
        std::string img;
    };
    std::vector<Case> cases;
    cases.push_back({"trailing byte", good + '\0'});
    cases.push_back({"cut short", good.substr(0, good.size() - 1)});
    std::string v = good;
    // The version is stored at offset 4 and the number of track records at offset 10, both in the
    // 16-byte file header.
    v[4] = 2;
    cases.push_back({"version 2", v});
    std::string magic = good;
    magic[0] = 'X';
    cases.push_back({"bad magic", magic});
    std::string none = good;
    none[10] = 0;
    cases.push_back({"no records", none});
    std::string small = good;
    // The first record starts right after the file header, at offset 16, and opens with its own
    // size. A record can't be smaller than its 16-byte header.
    gktest::put_le32(small, 16, 8);
    cases.push_back({"record size below 16", small});
    std::string many = good;
    // The sector count is at offset 8 of the record header. 65 is the value that must be refused.
    gktest::put_le16(many, 16 + 8, 65);
    cases.push_back({"65 sectors in a record", many});
    // A chain whose next cluster is the current one: DUNGEON.DAT starts at
    // cluster 2, whose FAT12 entry is at byte 3 of logical sector 1.
    std::vector<std::string> secs = gktest::stx_fixed_layout(files);
    std::string fat = secs[1];
    // Cluster 2 is an even entry: byte 3 holds its low 8 bits and the low half of byte 4 its top
    // 4. Writing 02 and clearing that half gives 0x002, while the other half, which belongs to
    // cluster 3, is kept.
    fat[3] = 0x02;
    fat[4] = (char)((uint8_t)fat[4] & 0xF0);
    secs[1] = fat;
    cases.push_back({"cluster chained to itself", gktest::build_stx(secs)});
    secs = gktest::stx_fixed_layout(files);
    // Clusters 2 -> 3 -> 2: entry 3 is the high 12 bits of bytes 4 and 5.
    secs[1][4] = (char)(((uint8_t)secs[1][4] & 0x0F) | 0x20);
    secs[1][5] = 0;
    cases.push_back({"chain returning to an earlier cluster", gktest::build_stx(secs)});
    secs = gktest::stx_fixed_layout(files);
    // Logical sector 5 is where the root directory begins, so offset 26 is the start cluster of
    // DUNGEON.DAT. 4,088 is the first value past the limit.
    gktest::put_le16(secs[5], 26, 4088);
    cases.push_back({"start cluster above 4087", gktest::build_stx(secs)});
    secs = gktest::stx_fixed_layout(files);
    secs.resize(12);  // GRAPHICS.DAT's clusters lie beyond the last sector
    cases.push_back({"cluster beyond the sectors", gktest::build_stx(secs)});
    for (const Case &c : cases) {
        // Only the return value counts here; a walk may have visited some files before it met the
        // damage.
        seen.clear();
        EXPECT_EQ(walk(atari_stx_visit_files, c.img, &seen), -1) << c.what;
    }
}

TEST(AtariStNames, SuffixTests) {
    EXPECT_TRUE(is_atari_st_path("a/DISK1.ST"));
    // The suffix has to end the path: ".stx" contains ".st" but is a different format. Letter case
    // does not matter, the dot is required, and a null path is answered with false.
    EXPECT_FALSE(is_atari_st_path("disk.stx"));
    EXPECT_TRUE(is_atari_stx_path("x.StX"));
    EXPECT_TRUE(is_atari_msa_path("x.MSA"));
    EXPECT_FALSE(is_atari_msa_path("msa"));
    EXPECT_FALSE(is_atari_st_path(nullptr));
}

}  // namespace
