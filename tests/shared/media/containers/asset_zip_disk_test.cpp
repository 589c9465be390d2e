// Floppy images inside zip archives (made by zip), one and two levels deep:
// reads through virtual paths, extraction, and the digest-list search with
// the names it passes over and the 16 MiB member limit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip_disk.h"
#include "support/disk_image_builders.h"
#include "support/test_support.h"

namespace {

std::string make_bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 17;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

using gktest::md5_of;

// Read system calls this process has made so far; -1 when /proc/self/io
// cannot be read.
long long read_calls_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "syscr:") return value;
    }
    return -1;
}

// Every archive is made once for the suite: the CAPS image takes a while.
struct ZipFixtures {
    gktest::TempDir dir;
    std::string dungeon, other, adf_file, po_file, stx_file, adf, flux;
    std::string error;

    bool sh(const std::string &cmd) {
        gktest::RunResult r =
            gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && " + cmd}, {"MTOOLS_SKIP_CHECK=1"});
        if (r.exit_code != 0 && error.empty()) {
            error = cmd + "\n" + r.err + "\n(zip, mtools and hatari come from scripts/setup.sh)";
        }
        return r.exit_code == 0;
    }
    ZipFixtures() {
        dungeon = make_bytes(3000, 1);
        other = make_bytes(1500, 2);
        adf_file = make_bytes(2000, 3);
        po_file = make_bytes(700, 4);
        stx_file = make_bytes(1100, 5);
        flux = make_bytes(4096, 6);
        adf = gktest::build_ofs_adf({{"S/GAME.DAT", adf_file}}).bytes;
        const std::string po = gktest::build_prodos({{"SYSTEM/FILE", po_file}}).bytes;
        const std::string stx = gktest::build_stx(gktest::stx_fixed_layout({{"PROGRAM PRG", stx_file, 0}}));
        const std::string caps = gktest::build_caps_from_adf(adf, 1);
        const std::pair<const char *, const std::string *> files[] = {
            {"dungeon.dat", &dungeon}, {"other.dat", &other}, {"disk.adf", &adf},  {"disk.po", &po},
            {"disk.stx", &stx},        {"track00.0.raw", &flux}, {"disk01.raw", &caps},
        };
        bool ok = true;
        for (const auto &f : files) ok = ok && gktest::write_file(dir.file(f.first), *f.second);
        if (!ok) error = "cannot write the fixtures";
        static const char *const k_commands[] = {
            "mformat -C -f 720 -i disk.st :: && mcopy -i disk.st dungeon.dat ::DUNGEON.DAT",
            "mformat -C -f 720 -i second.st :: && mcopy -i second.st other.dat ::OTHER.DAT",
            // hmsa answers 1 even when it converted the image.
            "cp disk.st 'Game [cr ABC].st' && hmsa disk.st >/dev/null; test -f disk.msa",
            "zip -q -X outer.zip disk.st disk.msa disk.adf disk.po disk.stx dungeon.dat",
            "zip -q -X inner.zip disk.st second.st && zip -q -X nest.zip inner.zip",
            "zip -q -X tagged.zip 'Game [cr ABC].st'",
            "zip -q -X raws.zip track00.0.raw disk01.raw",
        };
        for (const char *cmd : k_commands) ok = ok && sh(cmd);
    }
};

class DisksInZips : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_fx = new ZipFixtures(); }
    static void TearDownTestSuite() {
        delete s_fx;
        s_fx = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_fx->error.empty()) << s_fx->error; }
    std::string file(const std::string &name) const { return s_fx->dir.file(name); }
    bool sh(const std::string &cmd) { return s_fx->sh(cmd); }
    std::string read(const std::string &vpath, int *ok) {
        uint8_t *p = nullptr;
        size_t n = 0;
        *ok = asset_read_path_alloc(vpath.c_str(), &p, &n);
        std::string s = *ok ? std::string(reinterpret_cast<char *>(p), n) : std::string();
        std::free(p);
        return s;
    }
    static ZipFixtures *s_fx;
    const std::string &dungeon = s_fx->dungeon;
    const std::string &other = s_fx->other;
    const std::string &adf_file = s_fx->adf_file;
    const std::string &po_file = s_fx->po_file;
    const std::string &stx_file = s_fx->stx_file;
    const std::string &adf = s_fx->adf;
    const std::string &flux = s_fx->flux;
};
ZipFixtures *DisksInZips::s_fx = nullptr;

TEST_F(DisksInZips, FilesOnImagesInZipsReadThroughVirtualPaths) {
    struct Case {
        std::string path;
        const std::string *want;  // null: the read fails
    } cases[] = {
        {"outer.zip::disk.st::DUNGEON.DAT", &dungeon},
        {"outer.zip::disk.st::dungeon.dat", &dungeon},  // files on a disk: any case
        {"outer.zip::disk.msa::DUNGEON.DAT", &dungeon},
        {"outer.zip::disk.adf::GAME.DAT", &adf_file},
        {"outer.zip::disk.po::SYSTEM/FILE", &po_file},
        {"outer.zip::disk.stx::PROGRAM.PRG", &stx_file},
        {"nest.zip::inner.zip::disk.st::DUNGEON.DAT", &dungeon},
        {"nest.zip::inner.zip::second.st::OTHER.DAT", &other},
        {"outer.zip::DISK.ST::DUNGEON.DAT", nullptr},   // zip members: byte for byte
        {"outer.zip::dungeon.dat::DUNGEON.DAT", nullptr},  // not a disk image
        {"outer.zip::disk.st::NOPE.DAT", nullptr},
        {"nest.zip::inner.zip::disk.st::x::y", nullptr},
        {"raws.zip::disk01.raw::GAME.DAT", &adf_file},   // a CAPS image named .raw
        {"raws.zip::track00.0.raw::GAME.DAT", nullptr},
    };
    for (const Case &c : cases) {
        int ok = 0;
        std::string got = read(file(c.path), &ok);
        EXPECT_EQ(ok, c.want ? 1 : 0) << c.path;
        if (c.want) {
            EXPECT_EQ(got, *c.want) << c.path;
        }
    }
}

TEST_F(DisksInZips, ExtractsAFileOfADiskImageMember) {
    std::string out = file("out.dat");
    ASSERT_TRUE(asset_extract_virtual_path(file("outer.zip::disk.st::DUNGEON.DAT").c_str(), out.c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(out, &got));
    EXPECT_EQ(got, dungeon);
    struct Case {
        const char *disk, *file;
        int ok;
    } cases[] = {
        {"disk.msa", "dungeon.dat", 1}, {"disk.adf", "GAME.DAT", 1}, {"disk.stx", "PROGRAM.PRG", 1},
        {"disk.po", "SYSTEM/FILE", 0},  // ProDOS images are not extracted
        {"disk.st", "MISSING", 0},      {"nothere.st", "DUNGEON.DAT", 0}, {"dungeon.dat", "X", 0},
    };
    for (const Case &c : cases) {
        std::string dest = file(std::string("x-") + c.disk);
        EXPECT_EQ(zip_extract_nested_disk_entry_to_path(file("outer.zip").c_str(), c.disk, c.file, dest.c_str()),
                  c.ok)
            << c.disk;
        EXPECT_EQ(gktest::file_exists(dest), c.ok == 1) << c.disk;
    }
}

struct Search {
    std::vector<std::string> md5s;
    std::vector<std::string> paths;
    std::vector<int> found;
    int newly = 0;
};
Search search(const std::string &zip, const std::vector<std::string> &md5s) {
    Search s;
    s.md5s = md5s;
    std::vector<const char *> list;
    for (const std::string &m : s.md5s) list.push_back(m.c_str());
    std::vector<std::array<char, 512>> slots(md5s.size());
    for (auto &slot : slots) slot[0] = '\0';
    s.found.assign(md5s.size(), 0);
    s.newly = scan_zip_nested_disk_by_md5_list(zip.c_str(), list.data(), (int)list.size(),
                                               reinterpret_cast<char (*)[512]>(slots.data()), s.found.data());
    for (auto &slot : slots) s.paths.push_back(slot.data());
    return s;
}

TEST_F(DisksInZips, SearchFindsFilesOnDiskMembersAndTheMembersThemselves) {
    std::string adf_md5 = md5_of(adf);
    Search s = search(file("outer.zip"),
                      {md5_of(dungeon), md5_of(adf_file), md5_of(po_file), md5_of(stx_file), adf_md5, md5_of("none")});
    EXPECT_EQ(s.newly, 5);
    // The first disk member holding the file wins: disk.st before disk.msa.
    EXPECT_EQ(s.paths[0], file("outer.zip") + "::disk.st::DUNGEON.DAT");
    EXPECT_EQ(s.paths[1], file("outer.zip") + "::disk.adf::GAME.DAT");
    EXPECT_EQ(s.paths[2], file("outer.zip") + "::disk.po::SYSTEM/FILE");
    EXPECT_EQ(s.paths[3], file("outer.zip") + "::disk.stx::PROGRAM.PRG");
    EXPECT_EQ(s.paths[4], file("outer.zip") + "::disk.adf");  // the image itself
    EXPECT_EQ(s.found[5], 0);
    // Loose members that are no disk images are not this search's business.
    EXPECT_EQ(search(file("outer.zip"), {md5_of(dungeon), md5_of("x")}).paths[0],
              file("outer.zip") + "::disk.st::DUNGEON.DAT");
}

TEST_F(DisksInZips, SearchOfZipsInsideAZipTakesTheFirstImageOfEachKind) {
    Search s = search(file("nest.zip"), {md5_of(dungeon), md5_of(other)});
    EXPECT_EQ(s.newly, 1);
    EXPECT_EQ(s.paths[0], file("nest.zip") + "::inner.zip::disk.st::DUNGEON.DAT");
    EXPECT_EQ(s.found[1], 0);  // second.st is the second .st member: not searched
    // The path found reads back.
    int ok = 0;
    EXPECT_EQ(read(s.paths[0], &ok), dungeon);
}

TEST_F(DisksInZips, FindByMd5ReachesFilesOnImagesInZips) {
    char out[512];
    ASSERT_TRUE(asset_find_by_md5(file("nest.zip").c_str(), md5_of(dungeon).c_str(), out, sizeof out, -1));
    EXPECT_EQ(std::string(out), file("nest.zip") + "::inner.zip::disk.st::DUNGEON.DAT");
    std::string m = md5_of(adf_file);
    const char *list[] = {m.c_str(), nullptr};
    char paths[1][512] = {};
    int found[1] = {0};
    EXPECT_EQ(asset_find_all_by_md5_list(file("outer.zip").c_str(), list, paths, found, 1, -1), 1);
    EXPECT_EQ(std::string(paths[0]), file("outer.zip") + "::disk.adf::GAME.DAT");
}

TEST_F(DisksInZips, SearchPassesOverMarkedMembersAndFluxStreams) {
    EXPECT_EQ(search(file("tagged.zip"), {md5_of(dungeon)}).newly, 0);
    Search s = search(file("raws.zip"), {md5_of(flux), md5_of(adf_file)});
    EXPECT_EQ(s.newly, 2);
    EXPECT_EQ(s.paths[0], file("raws.zip") + "::track00.0.raw");  // hashed whole, never walked
    EXPECT_EQ(s.paths[1], file("raws.zip") + "::disk01.raw::GAME.DAT");
    // Entries found already are not sought again.
    std::string m = md5_of(dungeon);
    const char *list[] = {m.c_str()};
    char slot[1][512] = {"kept"};
    int found[1] = {1};
    EXPECT_EQ(scan_zip_nested_disk_by_md5_list(file("outer.zip").c_str(), list, 1, slot, found), 0);
    EXPECT_STREQ(slot[0], "kept");
    EXPECT_EQ(scan_zip_nested_disk_by_md5_list(file("missing.zip").c_str(), list, 1, slot, found), 0);
}

// Every find of a scan asks each zip for disk images: the scan cache
// remembers, with the zip's identity, one that holds none, so the later
// finds do not read its directory again; a zip changed since is read anew.
TEST_F(DisksInZips, AZipWithoutDisksIsReadOncePerIdentity) {
    ASSERT_TRUE(sh("rm -f plain.zip && zip -q -X plain.zip dungeon.dat other.dat"));
    struct Batch {
        Batch() { asset_scan_cache_batch_begin(0); }
        ~Batch() { asset_scan_cache_batch_end(0); }
    } batch;
    const std::string zip = file("plain.zip");
    EXPECT_EQ(search(zip, {md5_of(dungeon)}).newly, 0);
    // Reading the counter costs reads of its own: as many as between two
    // readings with nothing done.
    const long long first = read_calls_so_far();
    const long long idle = read_calls_so_far() - first;
    const long long before = read_calls_so_far();
    EXPECT_EQ(search(zip, {md5_of(dungeon)}).newly, 0);
    if (before >= 0) { EXPECT_EQ(read_calls_so_far() - before, idle) << "the zip was read again"; }

    ASSERT_TRUE(sh("zip -q -X plain.zip disk.st"));
    Search s = search(zip, {md5_of(dungeon)});
    EXPECT_EQ(s.newly, 1);
    EXPECT_EQ(s.paths[0], zip + "::disk.st::DUNGEON.DAT");
}

// A zip of disk images is read and its images decoded by the first find
// of a scan: the scan cache keeps what the search met there, in its order,
// with the zip's identity, and every later find (of this scan, or of a
// later one while the zip is the same file) is answered from it as the
// search itself answers, without reading the zip.
TEST_F(DisksInZips, AZipOfDiskImagesIsDecodedOncePerIdentity) {
    ASSERT_TRUE(sh("rm -f kept.zip kept-nest.zip && cp outer.zip kept.zip && cp nest.zip kept-nest.zip"));
    const std::string zip = file("kept.zip"), nest = file("kept-nest.zip");
    const std::vector<std::string> lists[] = {
        {md5_of(dungeon), md5_of(adf_file)},
        {md5_of(po_file), md5_of(stx_file), md5_of(adf), md5_of("none")},
        {md5_of(dungeon), md5_of(dungeon), md5_of(other)},
    };
    // What the search answers reading the zips, outside any scan.
    std::vector<Search> want;
    for (const auto &list : lists) {
        want.push_back(search(zip, list));
        want.push_back(search(nest, list));
    }
    ASSERT_EQ(want[0].paths[0], zip + "::disk.st::DUNGEON.DAT");
    const long long first = read_calls_so_far();
    const long long idle = read_calls_so_far() - first;
    for (int batch = 0; batch < 2; ++batch) {
        asset_scan_cache_batch_begin(0);
        for (size_t round = 0; round < 2; ++round) {
            for (size_t l = 0; l < 3; ++l) {
                const long long before = read_calls_so_far();
                const Search got = search(zip, lists[l]), got_nest = search(nest, lists[l]);
                const long long reads = read_calls_so_far() - before;
                SCOPED_TRACE("batch " + std::to_string(batch) + " round " + std::to_string(round) + " list " +
                             std::to_string(l));
                EXPECT_EQ(got.paths, want[2 * l].paths);
                EXPECT_EQ(got.found, want[2 * l].found);
                EXPECT_EQ(got.newly, want[2 * l].newly);
                EXPECT_EQ(got_nest.paths, want[2 * l + 1].paths);
                EXPECT_EQ(got_nest.newly, want[2 * l + 1].newly);
                // The first find of the first scan reads both zips; no other does.
                if (first >= 0 && (batch > 0 || round > 0 || l > 0)) { EXPECT_EQ(reads, idle) << "a zip was read again"; }
            }
        }
        asset_scan_cache_batch_end(0);
    }

    // The zip rewritten: read anew, its new images answer.
    ASSERT_TRUE(sh("rm -f kept.zip && zip -q -X kept.zip second.st disk.adf"));
    asset_scan_cache_batch_begin(0);
    for (int round = 0; round < 2; ++round) {
        const Search s = search(zip, {md5_of(dungeon), md5_of(other), md5_of(adf_file)});
        EXPECT_EQ(s.newly, 2) << round;
        EXPECT_EQ(s.found[0], 0) << round;
        EXPECT_EQ(s.paths[1], zip + "::second.st::OTHER.DAT") << round;
        EXPECT_EQ(s.paths[2], zip + "::disk.adf::GAME.DAT") << round;
    }
    asset_scan_cache_batch_end(0);
}

TEST_F(DisksInZips, MembersAbove16MiBAreNotRead) {
    // The same volume followed by padding: readable in memory, too large as
    // a zip member.
    std::string st;
    ASSERT_TRUE(gktest::read_file(file("disk.st"), &st));
    st.resize((16u << 20) + 512, '\0');
    ASSERT_TRUE(gktest::write_file(file("big.st"), st));
    ASSERT_TRUE(sh("zip -q -X big.zip big.st"));
    int ok = 1;
    read(file("big.zip::big.st::DUNGEON.DAT"), &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(search(file("big.zip"), {md5_of(dungeon)}).newly, 0);
}

}  // namespace
