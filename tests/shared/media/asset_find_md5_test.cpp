// Find by MD5 over generated folders and zip archives: depth and size rules,
// hidden names, member order, collections, folder loops, the catalogue
// provider's digests, and the lock that keeps finds out of a running scan.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/asset_work_pool.h"
#include "support/byte_builders.h"
#include "support/disk_image_builders.h"
#include "shared/core/fsp_paths.h"
#include "platform/platform_thread.h"
#include "support/test_support.h"

namespace {

std::string make_bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 7;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)('a' + ((x >> 16) % 20));
    }
    return s;
}

using gktest::md5_of;

// Writes a file, making its folders.
void put(const std::string &path, const std::string &bytes) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        ::mkdir(path.substr(0, at).c_str(), 0755);
    }
    ASSERT_TRUE(gktest::write_file(path, bytes)) << path;
}

struct ZipItem {
    std::string name;
    std::string data;
    bool deflate = false;
};

std::string raw_deflate(const std::string &in) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, (uLong)in.size()) + 16, '\0');
    z.next_in = (Bytef *)in.data();
    z.avail_in = (uInt)in.size();
    z.next_out = (Bytef *)out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A zip archive with the members in the given order (the central directory
// keeps that order).
std::string make_zip(const std::vector<ZipItem> &items) {
    std::string zip, central;
    for (const ZipItem &it : items) {
        std::string payload = it.deflate ? raw_deflate(it.data) : it.data;
        uint32_t crc = (uint32_t)crc32(0, (const Bytef *)it.data.data(), (uInt)it.data.size());
        uint32_t offset = (uint32_t)zip.size();
        uint16_t method = it.deflate ? 8 : 0;
        gktest::append_le32(zip, 0x04034b50);
        gktest::append_le16(zip, 20);
        gktest::append_le16(zip, 0);
        gktest::append_le16(zip, method);
        gktest::append_le32(zip, 0);
        gktest::append_le32(zip, crc);
        gktest::append_le32(zip, (uint32_t)payload.size());
        gktest::append_le32(zip, (uint32_t)it.data.size());
        gktest::append_le16(zip, (uint32_t)it.name.size());
        gktest::append_le16(zip, 0);
        zip += it.name;
        zip += payload;
        gktest::append_le32(central, 0x02014b50);
        gktest::append_le16(central, 20);
        gktest::append_le16(central, 20);
        gktest::append_le16(central, 0);
        gktest::append_le16(central, method);
        gktest::append_le32(central, 0);
        gktest::append_le32(central, crc);
        gktest::append_le32(central, (uint32_t)payload.size());
        gktest::append_le32(central, (uint32_t)it.data.size());
        gktest::append_le16(central, (uint32_t)it.name.size());
        gktest::append_le16(central, 0);
        gktest::append_le16(central, 0);
        gktest::append_le16(central, 0);
        gktest::append_le16(central, 0);
        gktest::append_le32(central, 0);
        gktest::append_le32(central, offset);
        central += it.name;
    }
    uint32_t cd_offset = (uint32_t)zip.size();
    zip += central;
    gktest::append_le32(zip, 0x06054b50);
    gktest::append_le16(zip, 0);
    gktest::append_le16(zip, 0);
    gktest::append_le16(zip, (uint32_t)items.size());
    gktest::append_le16(zip, (uint32_t)items.size());
    gktest::append_le32(zip, (uint32_t)central.size());
    gktest::append_le32(zip, cd_offset);
    gktest::append_le16(zip, 0);
    return zip;
}

std::string find_one(const std::string &root, const std::string &md5, int depth = -1) {
    char out[512];
    if (!asset_find_by_md5(root.c_str(), md5.c_str(), out, sizeof out, depth)) return "";
    return out;
}

std::vector<std::string> collect(bool files_only, const std::string &root, const std::string &md5, int count,
                                 int depth, int *result) {
    std::vector<char> buf((size_t)count * 512, 'x');
    char(*slots)[512] = reinterpret_cast<char(*)[512]>(buf.data());
    *result = files_only ? asset_collect_files_by_md5(root.c_str(), md5.c_str(), slots, count, depth)
                         : asset_collect_paths_by_md5(root.c_str(), md5.c_str(), slots, count, depth);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        if (slots[i][0]) out.push_back(slots[i]);
    }
    return out;
}

// The first path found for each entry ("" where none), through the list find.
std::vector<std::string> find_all(bool files_only, const std::string &root, const std::vector<const char *> &list,
                                  int depth, int *found_count) {
    std::vector<const char *> l = list;
    l.push_back(nullptr);
    int n = (int)list.size();
    std::vector<char> buf((size_t)n * 512, 'x');
    char(*slots)[512] = reinterpret_cast<char(*)[512]>(buf.data());
    std::vector<int> flags((size_t)n, 7);
    *found_count = files_only ? asset_find_all_files_by_md5_list(root.c_str(), l.data(), slots, flags.data(), n, depth)
                              : asset_find_all_by_md5_list(root.c_str(), l.data(), slots, flags.data(), n, depth);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(flags[i], slots[i][0] ? 1 : 0) << i;
        out.push_back(slots[i]);
    }
    return out;
}

// Read system calls (read, pread and the like) this process has made so far;
// -1 when /proc/self/io cannot be read.
long long read_calls_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "syscr:") return value;
    }
    return -1;
}

// Starts the next scan without a cache file, as on a first start.
bool forget_scan_cache() {
    char cache_path[4096];
    if (asset_scan_cache_file_path(cache_path, sizeof cache_path) != 1) return false;
    ::unlink(cache_path);
    return true;
}

// Read system calls one batch's pre-hash of `root` makes.
long long prehash_read_calls(const std::string &root) {
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", root.c_str());
    asset_find_batch_begin(0);
    const long long before = read_calls_so_far();
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    const long long reads = read_calls_so_far() - before;
    asset_find_batch_end(0);
    return reads;
}

// Gives a folder a time of its own, so that a change of its entries shows
// in its identity even where the file system keeps coarse times.
void retime_folder(const std::string &dir, time_t sec) {
    struct timespec ts[2] = {{sec, 0}, {sec, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), ts, 0), 0);
}

struct ScopedProvider {
    const M12CatalogueProvider *previous;
    explicit ScopedProvider(const M12CatalogueProvider *p) : previous(M12_Catalogue_SetProvider(p)) {}
    ~ScopedProvider() { M12_Catalogue_SetProvider(previous); }
};

TEST(AssetFindMd5, DepthLimitsEveryFind) {
    struct {
        const char *rel;
        int depth;
        bool found;
    } cases[] = {
        {"F.DAT", 0, true},          {"a/F.DAT", 0, false},         {"a/F.DAT", 1, true},
        {"a/b/c/F.DAT", -1, true},   {"a/b/c/d/F.DAT", -1, false},  {"a/b/c/d/F.DAT", -9, false},
        {"a/b/c/d/F.DAT", 4, true},  {"a/b/c/d/e/F.DAT", 4, false},
    };
    uint32_t seed = 100;
    for (const auto &c : cases) {
        gktest::TempDir dir;
        std::string bytes = make_bytes(64, ++seed);
        std::string want = dir.path() + "/" + c.rel;
        put(want, bytes);
        std::string md5 = md5_of(bytes);
        std::string expect = c.found ? want : "";
        EXPECT_EQ(find_one(dir.path(), md5, c.depth), expect) << c.rel << " depth " << c.depth;
        int n = 0;
        EXPECT_EQ(find_all(true, dir.path(), {md5.c_str()}, c.depth, &n)[0], expect) << c.rel;
        EXPECT_EQ(n, c.found ? 1 : 0);
        int r = 0;
        std::vector<std::string> got = collect(false, dir.path(), md5, 4, c.depth, &r);
        EXPECT_EQ(r, c.found ? 1 : 0) << c.rel;
        // A second find, answered by the cache's inventory, keeps the rule.
        EXPECT_EQ(find_one(dir.path(), md5, c.depth), expect) << c.rel << " (warm)";
    }
}

TEST(AssetFindMd5, SmallFilesAndHiddenNamesAreNeverFound) {
    gktest::TempDir dir;
    std::string small = make_bytes(15, 1), sixteen = make_bytes(16, 2), hidden = make_bytes(40, 3),
                in_hidden = make_bytes(40, 4), dot_member = make_bytes(40, 5);
    put(dir.file("small.dat"), small);
    put(dir.file("sixteen.dat"), sixteen);
    put(dir.file(".hidden.dat"), hidden);
    put(dir.file(".cache/inner.dat"), in_hidden);
    put(dir.file("z.zip"), make_zip({{"tiny.dat", small}, {".dot.dat", dot_member}}));

    EXPECT_EQ(find_one(dir.path(), md5_of(sixteen)), dir.file("sixteen.dat"));
    const std::string never[] = {md5_of(small), md5_of(hidden), md5_of(in_hidden)};
    for (const std::string &md5 : never) {
        EXPECT_EQ(find_one(dir.path(), md5), "") << md5;
        int r = 0;
        std::vector<std::string> got = collect(true, dir.path(), md5, 4, -1, &r);
        EXPECT_EQ(r, 0) << md5;
    }
    // A zip member under 16 bytes is not hashed either; a member whose name
    // starts with a dot is an ordinary member.
    int r = 0;
    EXPECT_EQ(collect(false, dir.path(), md5_of(small), 4, -1, &r).size(), 0u);
    EXPECT_EQ(collect(false, dir.path(), md5_of(dot_member), 4, -1, &r),
              std::vector<std::string>{dir.file("z.zip") + "::.dot.dat"});

    // Digests of the hidden files known to the scan cache from elsewhere do
    // not make a find return them.
    asset_find_batch_begin(0);
    char md5[33];
    ASSERT_EQ(file_md5(dir.file(".hidden.dat").c_str(), md5), 1);
    ASSERT_EQ(file_md5(dir.file(".cache/inner.dat").c_str(), md5), 1);
    ASSERT_EQ(file_md5(dir.file("small.dat").c_str(), md5), 1);
    for (const std::string &m : never) EXPECT_EQ(find_one(dir.path(), m), "") << m << " (warm)";
    asset_find_batch_end(0);
}

TEST(AssetFindMd5, ZipMembersFirstNameInByteOrder) {
    gktest::TempDir dir;
    std::string same = make_bytes(3000, 10), other = make_bytes(500, 11), deep = make_bytes(700, 12),
                flux = make_bytes(90, 13);
    put(dir.file("media/pack.zip"), make_zip({{"Z.DAT", same, true},
                                              {"B.DAT", other},
                                              {"A.DAT", same},
                                              {"sub/", ""},
                                              {"sub/deep.dat", deep, true},
                                              {"track00.0.hxcstream", flux}}));
    std::string zip = dir.file("media/pack.zip");
    EXPECT_EQ(find_one(dir.path(), md5_of(same)), zip + "::A.DAT");
    EXPECT_EQ(find_one(dir.path(), md5_of(deep)), zip + "::sub/deep.dat");
    EXPECT_EQ(find_one(dir.path(), md5_of(flux)), "") << "flux streams are not searched";
    // The zip given as the path is searched itself.
    EXPECT_EQ(find_one(zip, md5_of(other)), zip + "::B.DAT");

    int n = 0;
    std::string upper = md5_of(same);
    for (char &ch : upper) ch = (char)std::toupper((unsigned char)ch);
    std::vector<std::string> all =
        find_all(false, dir.path(), {md5_of(other).c_str(), upper.c_str(), md5_of(flux).c_str()}, -1, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(all, (std::vector<std::string>{zip + "::B.DAT", zip + "::A.DAT", ""}));
    // Only plain files count for the files-only form.
    EXPECT_EQ(find_all(true, dir.path(), {md5_of(other).c_str()}, -1, &n)[0], "");

    int r = 0;
    EXPECT_EQ(collect(false, dir.path(), md5_of(same), 4, -1, &r),
              (std::vector<std::string>{zip + "::A.DAT", zip + "::Z.DAT"}));
    EXPECT_EQ(r, 2);

    // The member digests went into the cache under their virtual paths.
    std::string cache;
    char cache_path[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_path, sizeof cache_path), 1);
    ASSERT_TRUE(gktest::read_file(cache_path, &cache));
    EXPECT_NE(cache.find(zip + "::Z.DAT\t"), std::string::npos);
    // A changed archive is read again, not answered from the cache.
    put(zip, make_zip({{"Z.DAT", other}, {"A.DAT", deep}}));
    EXPECT_EQ(find_one(dir.path(), md5_of(other)), zip + "::Z.DAT");
    EXPECT_EQ(find_one(dir.path(), md5_of(same)), "");
}

TEST(AssetFindMd5, SizeGatesForWholeFilesAndArchivesInAWalk) {
    gktest::TempDir dir;
    std::string small_member = make_bytes(200, 20);
    std::string big_zip = make_zip({{"HUGE.BIN", std::string(40u << 20, '\0')}, {"S.DAT", small_member}});
    ASSERT_GT(big_zip.size(), (size_t)ASSET_FIND_WHOLE_FILE_LIMIT);
    put(dir.file("big.zip"), big_zip);
    // A single find neither hashes nor opens a file over 32 MiB in a walk...
    EXPECT_EQ(find_one(dir.path(), md5_of(small_member)), "");
    // ...but opens it when it is the path given, and the list finds open
    // archives of any size.
    EXPECT_EQ(find_one(dir.file("big.zip"), md5_of(small_member)), dir.file("big.zip") + "::S.DAT");
    int n = 0;
    EXPECT_EQ(find_all(false, dir.path(), {md5_of(small_member).c_str()}, -1, &n)[0],
              dir.file("big.zip") + "::S.DAT");
}

bool tools_exist(const char *names) {
    return gktest::run_program({"sh", "-c", std::string("for t in ") + names +
                                                "; do command -v $t >/dev/null || exit 1; done"})
               .exit_code == 0;
}

// The walk hands every container kind to its reader: tar, gzip-compressed
// tar, gzip, a CD image, and a CUE sheet naming a CD image beside it.
TEST(AssetFindMd5, OtherContainersInAWalk) {
    if (!tools_exist("tar gzip genisoimage")) GTEST_SKIP() << "tar, gzip and genisoimage are needed";
    gktest::TempDir dir;
    std::string in_tar = make_bytes(400, 21), in_tgz = make_bytes(400, 22), in_gz = make_bytes(400, 23),
                on_iso = make_bytes(3000, 24), on_cue = make_bytes(3000, 25);
    std::string src = dir.file("src");
    put(src + "/t/TAR.DAT", in_tar);
    put(src + "/g/TGZ.DAT", in_tgz);
    put(src + "/z/GZ.DAT", in_gz);
    put(src + "/i/DATA/ISO.DAT", on_iso);
    put(src + "/c/CUE.DAT", on_cue);
    std::string root = dir.file("media");
    ::mkdir(root.c_str(), 0755);
    std::string q = "'" + dir.path() + "'";
    std::string script = "cd " + q + "/src && tar -cf ../media/a.tar -C t TAR.DAT && tar -czf ../media/b.tgz -C g TGZ.DAT"
                         " && gzip -c z/GZ.DAT > ../media/GZ.DAT.gz"
                         " && genisoimage -quiet -o ../media/disc.iso i && mkdir ../media/cd"
                         " && genisoimage -quiet -o ../media/cd/track.bin c"
                         " && printf 'FILE \"track.bin\" BINARY\\n  TRACK 01 MODE1/2048\\n' > ../media/cd/disc.cue";
    ASSERT_EQ(gktest::run_program({"sh", "-c", script}).exit_code, 0);

    struct {
        const std::string *bytes;
        std::string path;
    } cases[] = {
        {&in_tar, root + "/a.tar::TAR.DAT"},
        {&in_tgz, root + "/b.tgz::TGZ.DAT"},
        {&in_gz, root + "/GZ.DAT.gz::GZ.DAT"},
        {&on_iso, root + "/disc.iso::DATA/ISO.DAT"},
        // Through the sheet or through the image itself: the same path.
        {&on_cue, root + "/cd/track.bin::CUE.DAT"},
    };
    std::vector<std::string> digests;
    for (const auto &c : cases) digests.push_back(md5_of(*c.bytes));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(find_one(root, digests[i]), cases[i].path) << cases[i].path;
    }
    EXPECT_EQ(find_one(root + "/cd/disc.cue", digests[4]), root + "/cd/track.bin::CUE.DAT");
    int r = 0;
    EXPECT_EQ(collect(false, root, digests[4], 4, -1, &r),
              std::vector<std::string>{root + "/cd/track.bin::CUE.DAT"});

    std::vector<const char *> list;
    for (const std::string &d : digests) list.push_back(d.c_str());
    int n = 0;
    std::vector<std::string> all = find_all(false, root, list, -1, &n);
    EXPECT_EQ(n, 5);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(all[i], cases[i].path);
}

TEST(AssetFindMd5, ArchivesNoAllowedProgramOpensAreListed) {
    gktest::TempDir dir;
    put(dir.file("games/pack.rar"), make_bytes(300, 26));
    asset_scan_clear_missing_extractor_diagnostics();
    EXPECT_EQ(find_one(dir.path(), "0123456789abcdef0123456789abcdef"), "");
    ASSERT_EQ(asset_scan_missing_extractor_count(), 1);
    EXPECT_EQ(std::string(asset_scan_missing_extractor_path(0)), dir.file("games/pack.rar"));
    int n = 0;
    find_all(false, dir.path(), {"0123456789abcdef0123456789abcdef"}, -1, &n);
    EXPECT_EQ(asset_scan_missing_extractor_count(), 1) << "listed once";
}

TEST(AssetFindMd5, ListFindReportsFirstFoundInListOrder) {
    gktest::TempDir dir;
    std::string one = make_bytes(100, 30), two = make_bytes(100, 31);
    put(dir.file("x/one.dat"), one);
    put(dir.file("two.dat"), two);
    std::string m1 = md5_of(one), m2 = md5_of(two);
    const char *absent = "0123456789abcdef0123456789abcdef";
    const char *list[] = {"not-a-digest", absent, m2.c_str(), m1.c_str(), nullptr};
    char out[512];
    int index = -9;
    ASSERT_EQ(asset_find_by_md5_list(dir.path().c_str(), list, out, sizeof out, &index, -1), 1);
    EXPECT_EQ(index, 2) << "bad entries keep their positions";
    EXPECT_EQ(std::string(out), dir.file("two.dat"));
    const char *none[] = {absent, "xyz", nullptr};
    EXPECT_EQ(asset_find_by_md5_list(dir.path().c_str(), none, out, sizeof out, &index, -1), 0);
    EXPECT_EQ(index, -1);
    EXPECT_STREQ(out, "");

    // Bad arguments and results that do not fit.
    EXPECT_EQ(asset_find_by_md5(dir.path().c_str(), m1.c_str(), out, 0, -1), 0);
    EXPECT_EQ(asset_find_by_md5(dir.path().c_str(), (m1 + "0").c_str(), out, sizeof out, -1), 0);
    EXPECT_EQ(asset_find_by_md5(nullptr, m1.c_str(), out, sizeof out, -1), 0);
    EXPECT_EQ(asset_find_by_md5(dir.path().c_str(), m1.c_str(), out, 8, -1), 0);
    int n = 0;
    std::vector<std::string> all = find_all(false, dir.path(), {m1.c_str(), "bad", m2.c_str(), absent}, -1, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(all, (std::vector<std::string>{dir.file("x/one.dat"), "", dir.file("two.dat"), ""}));
    // One digest given twice, as a collect does: one copy fills one entry.
    all = find_all(false, dir.path(), {m1.c_str(), "bad", m1.c_str(), m2.c_str()}, -1, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(all, (std::vector<std::string>{dir.file("x/one.dat"), "", "", dir.file("two.dat")}));
}

TEST(AssetFindMd5, CollectionsAreSortedAndReportOverflow) {
    gktest::TempDir dir;
    std::string bytes = make_bytes(1000, 40);
    put(dir.file("b/DUNGEON.DAT"), bytes);
    put(dir.file("a/DUNGEON.DAT"), bytes);
    put(dir.file("c/pack.zip"), make_zip({{"DUNGEON.DAT", bytes, true}}));
    std::string md5 = md5_of(bytes);

    std::string first = find_one(dir.path(), md5);
    EXPECT_TRUE(first == dir.file("a/DUNGEON.DAT") || first == dir.file("b/DUNGEON.DAT") ||
                first == dir.file("c/pack.zip") + "::DUNGEON.DAT")
        << first;

    int r = 0;
    EXPECT_EQ(collect(false, dir.path(), md5, 3, -1, &r),
              (std::vector<std::string>{dir.file("a/DUNGEON.DAT"), dir.file("b/DUNGEON.DAT"),
                                        dir.file("c/pack.zip") + "::DUNGEON.DAT"}));
    EXPECT_EQ(r, 3);
    collect(false, dir.path(), md5, 2, -1, &r);
    EXPECT_EQ(r, -2);
    EXPECT_EQ(collect(true, dir.path(), md5, 2, -1, &r),
              (std::vector<std::string>{dir.file("a/DUNGEON.DAT"), dir.file("b/DUNGEON.DAT")}));
    EXPECT_EQ(r, 2);
    collect(true, dir.path(), md5, 1, -1, &r);
    EXPECT_EQ(r, -2);

    for (int bad_count : {0, 257}) {
        char slot[1][512];
        EXPECT_EQ(asset_collect_paths_by_md5(dir.path().c_str(), md5.c_str(), slot, bad_count, -1), -1);
        EXPECT_EQ(asset_collect_files_by_md5(dir.path().c_str(), md5.c_str(), slot, bad_count, -1), -1);
    }
    char slot[1][512];
    EXPECT_EQ(asset_collect_paths_by_md5(dir.path().c_str(), "nope", slot, 1, -1), -1);
}

TEST(AssetFindMd5, LinksBackUpTheTreeDoNotLoop) {
    gktest::TempDir dir;
    std::string bytes = make_bytes(300, 50);
    put(dir.file("a/b/F.DAT"), bytes);
    ASSERT_EQ(::symlink("..", dir.file("a/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", dir.file("self").c_str()), 0);
    ASSERT_EQ(::symlink("../../a", dir.file("a/b/back").c_str()), 0);
    // A link to a sibling is no loop and is followed.
    ASSERT_EQ(::symlink("a/b", dir.file("alias").c_str()), 0);
    std::string md5 = md5_of(bytes);
    // Alone, and inside a scan's batch whose hashing ahead listed the
    // folders for the walks.
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "in a batch" : "alone");
        if (batch) {
            char roots[1][512] = {};
            std::snprintf(roots[0], 512, "%s", dir.path().c_str());
            asset_find_batch_begin(0);
            EXPECT_EQ(asset_find_prehash_roots(roots, 1, 200, nullptr, nullptr), 1);
        }
        int r = 0;
        EXPECT_EQ(collect(true, dir.path(), md5, 16, 200, &r),
                  (std::vector<std::string>{dir.file("a/b/F.DAT"), dir.file("alias/F.DAT")}));
        EXPECT_EQ(r, 2);
        EXPECT_EQ(find_one(dir.path(), "0123456789abcdef0123456789abcdef", 200), "");
        int n = 0;
        EXPECT_EQ(find_all(false, dir.path(), {"0123456789abcdef0123456789abcdef"}, 200, &n)[0], "");
        if (batch) asset_find_batch_end(0);
    }
}

// A level of the tree wide enough is listed ahead on several threads: the
// walks then answer as a walk alone does, whatever the number of threads.
TEST(AssetFindMd5, FoldersListedAheadOnManyThreadsAnswerAsWalksAlone) {
    gktest::TempDir dir;
    std::vector<std::string> digests;
    for (int f = 0; f < 40; ++f) {
        const std::string bytes = make_bytes(100 + (size_t)f, 300 + (uint32_t)f);
        put(dir.file("w/d" + std::to_string(f) + "/F.DAT"), bytes);
        put(dir.file("w/d" + std::to_string(f) + "/e/G" + std::to_string(f) + ".DAT"), bytes);
        digests.push_back(md5_of(bytes));
    }
    auto answers = [&]() {
        std::vector<std::string> out;
        for (const std::string &md5 : digests) {
            int r = 0;
            for (const std::string &p : collect(true, dir.path(), md5, 8, -1, &r)) out.push_back(p);
            out.push_back(find_one(dir.path(), md5));
        }
        return out;
    };
    const std::vector<std::string> alone = answers();
    ASSERT_EQ(alone.size(), 3 * digests.size());
    EXPECT_EQ(alone[0], dir.file("w/d0/F.DAT"));
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", dir.path().c_str());
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        asset_work_pool_set_threads(threads);
        asset_find_batch_begin(0);
        EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
        EXPECT_EQ(answers(), alone);
        asset_find_batch_end(0);
    }
    asset_work_pool_set_threads(0);
}

// Inside a scan's batch the walks after the first reuse what the first
// learned (folder listings, open checks, container kinds): every kind of
// find must still answer as it does alone, on the first pass and the next.
TEST(AssetFindMd5, FindsInsideABatchAnswerAsFindsAlone) {
    gktest::TempDir dir;
    std::vector<std::string> contents;
    auto file = [&](const std::string &rel, size_t n) {
        contents.push_back(make_bytes(n, 200 + (uint32_t)contents.size()));
        put(dir.file(rel), contents.back());
    };
    file("F.DAT", 300);
    file("a/G.DAT", 40000);  // past both places of a disc signature
    file("a/b/c/H.DAT", 100);
    file("a/b/c/d/I.DAT", 100);  // below the default depth
    file(".hidden/J.DAT", 100);
    file(".K.DAT", 100);
    file("small.dat", 15);
    put(dir.file("a/F2.DAT"), contents[0]);
    std::string member = make_bytes(500, 240), small_member = make_bytes(12, 241);
    put(dir.file("a/b/z.zip"), make_zip({{"M.DAT", member}, {"S.DAT", small_member}}));
    contents.push_back(member);
    contents.push_back(small_member);
    ASSERT_EQ(::symlink("..", dir.file("a/up").c_str()), 0);
    ASSERT_EQ(::symlink("a/b", dir.file("alias").c_str()), 0);
    std::vector<std::string> digests;
    for (const std::string &c : contents) digests.push_back(md5_of(c));
    digests.push_back("0123456789abcdef0123456789abcdef");

    auto answers = [&]() {
        std::vector<std::string> out;
        for (const std::string &md5 : digests) {
            for (int depth : {-1, 0, 1, 4}) {
                out.push_back(find_one(dir.path(), md5, depth));
                int n = 0;
                out.push_back(find_all(false, dir.path(), {md5.c_str(), digests[0].c_str()}, depth, &n)[0]);
                out.push_back(find_all(true, dir.path(), {md5.c_str()}, depth, &n)[0]);
                for (bool files_only : {false, true}) {
                    int r = 0;
                    std::string joined;
                    for (const std::string &p : collect(files_only, dir.path(), md5, 8, depth, &r)) joined += p + ";";
                    out.push_back(std::to_string(r) + ":" + joined);
                }
            }
        }
        return out;
    };
    // The cache's inventory answers some finds from what earlier finds
    // hashed, so the answers alone are taken on a warm cache, as in a batch.
    answers();
    const std::vector<std::string> alone = answers();
    EXPECT_EQ(alone[2 * 4 * 5], dir.file("a/b/c/H.DAT")) << "the fixture lost its point";
    asset_find_batch_begin(0);
    const std::vector<std::string> first = answers();
    const std::vector<std::string> again = answers();
    asset_find_batch_end(0);
    EXPECT_EQ(first, alone);
    EXPECT_EQ(again, alone);
    // A scan's batch hashes ahead first: its walks then read the folders
    // listed ahead and pass over the files it learned whole.
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", dir.path().c_str());
    asset_find_batch_begin(0);
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    EXPECT_EQ(answers(), alone);
    asset_find_batch_end(0);
}

// A scan repeats its walks; on a warm cache only the first walk of a batch
// opens a file (to prove a cached digest still readable and learn its
// container kind, in two reads at most), and the later walks read nothing.
// The batch sees one picture of each folder: a file added or moved while it
// runs is found by the next batch, where it now is.
TEST(AssetFindMd5, WalksInABatchReadEachFileOnceAndTheNextBatchSeesFolderChanges) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    gktest::TempDir dir;
    const int kFiles = 30;
    for (int i = 0; i < kFiles; ++i) {
        put(dir.file("sub" + std::to_string(i % 3) + "/F" + std::to_string(i) + ".DAT"),
            make_bytes(40000, 300 + (uint32_t)i));
    }
    const std::string absent[] = {"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"};
    const std::vector<const char *> list = {absent[0].c_str(), absent[1].c_str()};
    int n = 0;
    find_all(false, dir.path(), list, -1, &n);  // leaves every digest in the cache

    asset_find_batch_begin(0);
    const long long r0 = read_calls_so_far();
    EXPECT_EQ(find_all(false, dir.path(), list, -1, &n), (std::vector<std::string>{"", ""}));
    const long long r1 = read_calls_so_far();
    EXPECT_EQ(find_all(false, dir.path(), list, -1, &n), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(find_all(true, dir.path(), list, -1, &n), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(find_one(dir.path(), absent[0]), "");
    const long long r2 = read_calls_so_far();
    // A few reads are /proc/self/io's own.
    EXPECT_LE(r1 - r0, 2 * kFiles + 4);
    EXPECT_LE(r2 - r1, 4) << "a later walk of the batch read the files again";

    const std::string added = make_bytes(500, 399);
    put(dir.file("sub1/NEW.DAT"), added);
    retime_folder(dir.file("sub1"), 1000000000);
    EXPECT_EQ(find_one(dir.path(), md5_of(added)), "") << "a folder changed during the batch was listed again";
    asset_find_batch_end(0);

    asset_find_batch_begin(0);
    EXPECT_EQ(find_one(dir.path(), md5_of(added)), dir.file("sub1/NEW.DAT"));
    asset_find_batch_end(0);
    ASSERT_EQ(::rename(dir.file("sub1/NEW.DAT").c_str(), dir.file("sub2/MOVED.DAT").c_str()), 0);
    retime_folder(dir.file("sub1"), 1000000001);
    retime_folder(dir.file("sub2"), 1000000001);
    asset_find_batch_begin(0);
    int r = 0;
    EXPECT_EQ(collect(true, dir.path(), md5_of(added), 4, -1, &r),
              std::vector<std::string>{dir.file("sub2/MOVED.DAT")});
    asset_find_batch_end(0);
}

TEST(AssetFindMd5, ABatchAnswersForPathsFromItsListings) {
    gktest::TempDir dir;
    const std::string bytes = make_bytes(4000, 77);
    put(dir.file("sub/GAME.DAT"), bytes);
    put(dir.file("sub/.hidden"), bytes);
    put(dir.file("odd/FILE.DAT"), bytes);
    ASSERT_EQ(::symlink("nowhere", dir.file("odd/dangling").c_str()), 0);
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", dir.path().c_str());
    const std::string missing = dir.file("sub/ABSENT.DAT");
    struct stat st;
    EXPECT_EQ(asset_find_listed_status(dir.file("sub/GAME.DAT").c_str(), &st), -1) << "outside a batch";

    asset_find_batch_begin(0);
    ASSERT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    struct Case {
        std::string path;
        int want;
    } cases[] = {
        {dir.file("sub/GAME.DAT"), 1},
        {missing, 0},
        {dir.file("gone/deeper/X.DAT"), 0},   // below a folder that is not there
        {dir.file("sub/GAME.DAT/X"), -1},     // below a file: the system says why not
        {dir.file("sub/.hidden"), -1},        // never listed
        {dir.file("sub/./GAME.DAT"), -1},     // another spelling
        // Where a file system that folds names could still find it.
        {dir.file("sub/game.dat"), -1},       // listed in other letter cases
        {dir.file("SUB/ABSENT.DAT"), -1},
        {dir.file("sub/GAM\xc3\x89.DAT"), -1},  // bytes beyond ASCII
        {dir.file("odd/ABSENT.DAT"), -1},     // beside an entry whose status was refused
        {dir.file("odd/FILE.DAT"), 1},
        {dir.path(), 1},                      // a root is a listed folder
        {dir.file("sub"), 1},
    };
    for (const Case &c : cases) {
        std::memset(&st, 0, sizeof st);
        EXPECT_EQ(asset_find_listed_status(c.path.c_str(), &st), c.want) << c.path;
        EXPECT_EQ(asset_find_listed_absent(c.path.c_str()), c.want == 0 ? 1 : 0) << c.path;
    }
    ASSERT_EQ(asset_find_listed_status(dir.file("sub/GAME.DAT").c_str(), &st), 1);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, (off_t)bytes.size());
    ASSERT_EQ(asset_find_listed_status(dir.file("sub").c_str(), &st), 1);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // A file added while the batch runs is not in its picture, for the
    // digest and the path readers alike; the next batch sees it.
    put(missing, bytes);
    char got[33];
    uint8_t *data = nullptr;
    size_t size = 0;
    EXPECT_EQ(file_md5(missing.c_str(), got), 0);
    EXPECT_EQ(asset_read_path_alloc(missing.c_str(), &data, &size), 0);
    EXPECT_EQ(asset_read_path_alloc((missing + "::MEMBER").c_str(), &data, &size), 0);
    EXPECT_EQ(file_md5(dir.file("sub/GAME.DAT").c_str(), got), 1);
    EXPECT_EQ(std::string(got), md5_of(bytes));
    asset_find_batch_end(0);

    EXPECT_EQ(asset_find_listed_status(missing.c_str(), &st), -1);
    asset_find_batch_begin(0);
    EXPECT_EQ(file_md5(missing.c_str(), got), 1);
    ASSERT_EQ(asset_read_path_alloc(missing.c_str(), &data, &size), 1);
    EXPECT_EQ(std::string((const char *)data, size), bytes);
    std::free(data);
    asset_find_batch_end(0);
}

// The path layer asks a batch's listings first: inside the batch a path is
// what its listing saw, whatever happened to it since; names the listings
// leave out, other threads and every question after the batch go to the
// system.
TEST(AssetFindMd5, ThePathLayerAnswersFromABatchsListings) {
    gktest::TempDir dir;
    const std::string bytes = make_bytes(3000, 78);
    const std::string file = dir.file("sub/GAME.DAT");
    const std::string folder = dir.file("sub/SAVES");
    const std::string added = dir.file("sub/NEW.DAT");
    const std::string hidden = dir.file("sub/.late");
    put(file, bytes);
    put(folder + "/SLOT0.DAT", bytes);
    put(dir.file("keep/.hidden"), bytes);  // a listing leaves it out
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", dir.path().c_str());
    struct Case {
        std::string path;
        int file, folder;
    };
    auto names_of = [](const std::string &folder) {
        std::vector<std::string> names;
        FspFolderNames r;
        if (!FSP_FolderNamesOpen(&r, folder.c_str())) return names;
        while (const char *name = FSP_FolderNamesNext(&r)) names.emplace_back(name);
        EXPECT_EQ(errno, 0);
        EXPECT_EQ(FSP_FolderNamesClose(&r), 0);
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;

    asset_find_batch_begin(0);
    ASSERT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    // The collection changes under the running scan.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    gktest::remove_tree(folder);
    put(added, bytes);
    put(hidden, bytes);
    const Case in_batch[] = {
        {file, 1, 0},
        {folder, 0, 1},
        {added, 0, 0},
        {dir.file("gone/NEW.DAT"), 0, 0},
        {hidden, 1, 0},  // never listed
        {dir.path(), 0, 1},
    };
    for (const Case &c : in_batch) {
        EXPECT_EQ(FSP_FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(FSP_DirExists(c.path.c_str()), c.folder) << c.path;
    }
    errno = 0;
    EXPECT_EQ(asset_open_regular_file(added.c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(names_of(dir.file("sub")), (Names{"GAME.DAT", "SAVES"}));
    char found[FSP_PATH_MAX];
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(dir.file("sub").c_str(), "game.dat", found, sizeof found), 1);
    EXPECT_EQ(std::string(found), file);
    put(dir.file("keep/LATE.DAT"), bytes);
    EXPECT_EQ(names_of(dir.file("keep")), (Names{".hidden", "LATE.DAT"})) << "a folder with hidden names is read again";
    int elsewhere = -1;
    std::thread other([&] { elsewhere = FSP_FileExists(added.c_str()); });
    other.join();
    EXPECT_EQ(elsewhere, 1) << "another thread's question is not the batch's";
    asset_find_batch_end(0);

    const Case after[] = {{file, 0, 0}, {folder, 0, 0}, {added, 1, 0}, {hidden, 1, 0}};
    for (const Case &c : after) {
        EXPECT_EQ(FSP_FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(FSP_DirExists(c.path.c_str()), c.folder) << c.path;
    }
    FILE *fp = asset_open_regular_file(added.c_str());
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    EXPECT_EQ(names_of(dir.file("sub")), (Names{".late", "NEW.DAT"}));
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(dir.file("sub").c_str(), "game.dat", found, sizeof found), 0);
}

TEST(AssetFindMd5, ProviderDigestsReachTheFinds) {
    gktest::TempDir dir;
    std::string graphics = make_bytes(5000, 60);
    std::string graphics_md5 = md5_of(graphics);
    put(dir.file("collection/tk1/pc.zip"),
        make_zip({{"README.TXT", make_bytes(80, 61)}, {"DATA/GRAPHICS.DAT", graphics, true}}));

    const M12CatalogueProvider *builtin = M12_Catalogue_BuiltIn();
    std::vector<M12AssetVersion> tk1(builtin->games[0].versions,
                                     builtin->games[0].versions + builtin->games[0].version_count);
    int32_t row = M12_Catalogue_FindVersionIndex("tk1", "pc34-en");
    ASSERT_GE(row, 0);
    tk1[row].md5 = graphics_md5.c_str();
    M12GameEntry games[M12_GAME_COUNT];
    for (int g = 0; g < M12_GAME_COUNT; ++g) games[g] = builtin->games[g];
    games[0].versions = tk1.data();

    // A file over 32 MiB is hashed whole only when its digest is a known
    // large file of the catalogue.
    std::string big = make_bytes((32u << 20) + 100, 62);
    put(dir.file("collection/veskar/track02.iso"), big);
    std::string big_md5 = md5_of(big);
    const char *large[] = {big_md5.c_str(), nullptr};

    M12CatalogueProvider mine = *builtin;
    mine.games = games;
    mine.known_large_whole_file_md5s = large;

    std::string root = dir.file("collection");
    EXPECT_EQ(find_one(root, big_md5), "");
    {
        ScopedProvider scope(&mine);
        ASSERT_EQ(M12_Catalogue_Get(), &mine);
        const M12AssetVersion *edition = M12_Catalogue_GetVersion("tk1", row);
        EXPECT_EQ(find_one(root, edition->md5), root + "/tk1/pc.zip::DATA/GRAPHICS.DAT");
        EXPECT_EQ(is_known_large_whole_file_hash(big_md5.c_str()), 1);
        EXPECT_EQ(find_one(root, big_md5), root + "/veskar/track02.iso");
        int n = 0;
        EXPECT_EQ(find_all(true, root, {big_md5.c_str()}, -1, &n)[0], root + "/veskar/track02.iso");
    }
    EXPECT_EQ(is_known_large_whole_file_hash(big_md5.c_str()), 0);
    EXPECT_EQ(is_known_large_whole_file_hash("96e511c8d36ccbe30a48ba36c59df194"), 1);
}

// A scan holds the finds' lock for its whole batch. A find or an MD5 check
// on another thread (the launcher's main thread beside its scan worker)
// does not wait for it: it hashes the files itself, without the batch's
// cache, and adds nothing to the batch's diagnostics.
TEST(AssetFindMd5, AFindBesideAScanBatchOnAnotherThreadNeitherWaitsNorTouchesItsState) {
    gktest::TempDir dir;
    std::string bytes = make_bytes(100, 70);
    put(dir.file("F.DAT"), bytes);
    put(dir.file("sub/G.DAT"), bytes);
    std::string md5 = md5_of(bytes);
    asset_scan_clear_access_denied_directories();
    std::atomic<int> holding{0}, release{0};
    std::string owner_result;
    std::thread scan([&] {
        asset_find_batch_begin(0);
        holding = 1;
        while (!release.load()) {
        }
        // The owner of the batch finds through its cache.
        owner_result = find_one(dir.path(), md5);
        asset_find_batch_end(0);
    });
    while (!holding.load()) {
    }
    EXPECT_EQ(asset_find_lock_held_elsewhere(), 1);
    EXPECT_EQ(find_one(dir.path(), md5), dir.file("F.DAT"));
    int r = 0;
    EXPECT_EQ(collect(true, dir.path(), md5, 4, -1, &r),
              (std::vector<std::string>{dir.file("F.DAT"), dir.file("sub/G.DAT")}));
    EXPECT_EQ(asset_file_matches_md5(dir.file("F.DAT").c_str(), md5.c_str()), 1);
    EXPECT_EQ(asset_scan_cache_active(), nullptr);
    record_access_denied_directory("/beside/the/scan");
    EXPECT_EQ(asset_scan_access_denied_directory_count(), 0);
    release = 1;
    scan.join();
    EXPECT_EQ(owner_result, dir.file("F.DAT"));
    EXPECT_EQ(asset_find_lock_held_elsewhere(), 0);
    EXPECT_EQ(asset_scan_cache_batch_depth(), 0);
    // The checks beside the scan left no digest in the cache file: only the
    // owner's own find did.
    char cache_path[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_path, sizeof cache_path), 1);
    std::string cache;
    ASSERT_TRUE(gktest::read_file(cache_path, &cache));
    EXPECT_NE(cache.find(dir.file("F.DAT")), std::string::npos);
    EXPECT_EQ(cache.find(dir.file("sub/G.DAT")), std::string::npos);
    record_access_denied_directory("/after/the/scan");
    EXPECT_EQ(asset_scan_access_denied_directory_count(), 1);
    asset_scan_clear_access_denied_directories();
    // An end without a begin changes nothing.
    EXPECT_EQ(asset_find_batch_end(5), 5);
    EXPECT_EQ(asset_scan_cache_active(), nullptr);
}

// Hashing ahead of a scan's finds: one walk lists the files, the worker
// pool hashes them and the members of every zip, and the scan cache gets
// the same digests in the same order whatever the number of threads; the
// finds then answer as they would alone and read no file again. A second
// batch on an unchanged folder hashes nothing.
TEST(AssetFindMd5, HashingAheadFillsTheCacheAlikeOnAnyNumberOfThreads) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    gktest::TempDir dir;
    std::vector<std::string> digests;
    auto file = [&](const std::string &rel, size_t n) {
        const std::string bytes = make_bytes(n, 500 + (uint32_t)digests.size());
        digests.push_back(md5_of(bytes));
        put(dir.file(rel), bytes);
    };
    const int kLoose = 40;
    for (int i = 0; i < kLoose; ++i) file("d" + std::to_string(i % 4) + "/sub/F" + std::to_string(i) + ".DAT", 300 + 997 * i);
    file(".hidden/H.DAT", 100);
    file("small.dat", 15);
    const std::string member = make_bytes(5000, 590), stored = make_bytes(700, 591);
    put(dir.file("d1/pack.zip"), make_zip({{"A/M.DAT", member, true}, {"S.DAT", stored}}));
    digests.push_back(md5_of(member));
    digests.push_back(md5_of(stored));
    const bool iso = tools_exist("genisoimage");
    if (iso) {
        const std::string on_iso = make_bytes(3000, 592);
        put(dir.file("src/i/DATA/ISO.DAT"), on_iso);
        ::mkdir(dir.file("d2").c_str(), 0755);
        ASSERT_EQ(gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && genisoimage -quiet -o d2/disc.iso src/i"
                                                   " && mv src .src"})
                      .exit_code,
                  0);
        digests.push_back(md5_of(on_iso));
    }
    // A 7z archive of plain files is decoded ahead too, once for all its
    // members; one holding a disk image is left to the finds.
    const bool seven = tools_exist("7zz");
    if (seven) {
        const std::string a = make_bytes(4000, 593), b = make_bytes(900, 594);
        put(dir.file("src/s/A.DAT"), a);
        put(dir.file("src/s/B.DAT"), b);
        put(dir.file("src/t/disk.adf"), make_bytes(2000, 595));
        ::mkdir(dir.file("d3").c_str(), 0755);
        ASSERT_EQ(gktest::run_program({"sh", "-c", "cd '" + dir.path() + "/src/s' && 7zz a -bd -bso0 -bsp0 -mx=5 "
                                                   "../../d3/pack.7z A.DAT B.DAT && cd ../t && 7zz a -bd -bso0 "
                                                   "-bsp0 ../../d3/disks.7z disk.adf && cd ../.. && rm -rf src"})
                      .exit_code,
                  0);
        digests.push_back(md5_of(a));
        digests.push_back(md5_of(b));
    }
    digests.push_back("0123456789abcdef0123456789abcdef");
    const std::string root = dir.path();
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", root.c_str());
    char cache_path[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_path, sizeof cache_path), 1);

    // Outside a batch nothing is done.
    ::unlink(cache_path);
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    EXPECT_NE(::access(cache_path, F_OK), 0);

    auto answers = [&]() {
        std::vector<std::string> out;
        for (const std::string &md5 : digests) {
            out.push_back(find_one(root, md5));
            int n = 0;
            out.push_back(find_all(false, root, {md5.c_str()}, -1, &n)[0]);
        }
        return out;
    };
    ::unlink(cache_path);
    const std::vector<std::string> alone = answers();
    EXPECT_EQ(alone[2 * (kLoose + 2)], dir.file("d1/pack.zip") + "::A/M.DAT") << "the fixture lost its point";

    std::string first_cache;
    for (int threads : {1, 4, 16}) {
        ::unlink(cache_path);
        asset_work_pool_set_threads(threads);
        asset_find_batch_begin(0);
        EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
        if (seven) {
            // Before any find: the plain archive's members are in, the other's not.
            AssetScanCache *cache = asset_scan_cache_active();
            ASSERT_NE(cache, nullptr);
            for (const char *name : {"pack.7z", "disks.7z"}) {
                struct stat st;
                ASSERT_EQ(::stat(dir.file(std::string("d3/") + name).c_str(), &st), 0);
                const std::string marker = dir.file(std::string("d3/") + name) + "@glimmerak-7z-complete-v1";
                char got[33];
                EXPECT_EQ(scache_lookup(cache, marker.c_str(), &st, got), name[0] == 'p' ? 1 : 0) << name;
                EXPECT_EQ(scache_lookup(cache, (dir.file(std::string("d3/") + name) + "::A.DAT").c_str(), &st, got),
                          name[0] == 'p' ? 1 : 0)
                    << name;
            }
        }
        // The first walk finds every digest in the cache: it reads only the
        // directories of the zip and the CD image, besides /proc/self/io.
        const long long r0 = read_calls_so_far();
        int n = 0;
        EXPECT_EQ(find_all(false, root, {digests.back().c_str()}, -1, &n)[0], "");
        EXPECT_LE(read_calls_so_far() - r0, 16) << threads;
        EXPECT_EQ(answers(), alone) << threads;
        asset_find_batch_end(0);
        std::string cache;
        ASSERT_TRUE(gktest::read_file(cache_path, &cache));
        EXPECT_NE(cache.find(dir.file("d1/pack.zip") + "::A/M.DAT\t"), std::string::npos);
        if (iso) { EXPECT_NE(cache.find(dir.file("d2/disc.iso") + "::DATA/ISO.DAT\t"), std::string::npos); }
        if (seven) {
            EXPECT_NE(cache.find(dir.file("d3/pack.7z") + "::B.DAT\t"), std::string::npos);
            EXPECT_NE(cache.find(dir.file("d3/pack.7z") + "@glimmerak-7z-complete-v1\t"), std::string::npos);
        }
        EXPECT_EQ(cache.find("H.DAT"), std::string::npos);
        // Too small to be hashed: only its kind is kept.
        EXPECT_EQ(cache.find("small.dat\t"), std::string::npos);
        EXPECT_NE(cache.find("small.dat@glimmerak-kind-v1\t"), std::string::npos);
        if (first_cache.empty()) first_cache = cache;
        EXPECT_EQ(cache, first_cache) << "the cache differs on " << threads << " threads";
    }
    asset_work_pool_set_threads(0);
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);

    // Unchanged: the files are opened for their kind only, and the members
    // of the zip and the CD image are not read again.
    asset_find_batch_begin(0);
    const long long r0 = read_calls_so_far();
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    EXPECT_LE(read_calls_so_far() - r0, 2 * (kLoose + 4) + 4);
    asset_find_batch_end(0);

    // A progress answer of 0 stops the work.
    ::unlink(cache_path);
    asset_find_batch_begin(0);
    int calls = 0;
    auto stop_at_third = [](uint64_t, uint64_t, void *user) { return ++*static_cast<int *>(user) < 3 ? 1 : 0; };
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, stop_at_third, &calls), 0);
    EXPECT_EQ(calls, 3);
    // The threads it held are ended on the way out.
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    asset_find_batch_end(0);
}

// The hashing ahead takes a zip's member digests together; a member whose
// data does not inflate gets no digest there, as a find alone gives it none,
// and the members around it keep theirs.
TEST(AssetFindMd5, HashingAheadLeavesADamagedZipMemberWithoutADigest) {
    gktest::TempDir dir;
    const std::vector<ZipItem> items = {{"A.DAT", make_bytes(5000, 601), true},
                                        {"B.DAT", make_bytes(6000, 602), true},
                                        {"C.DAT", make_bytes(700, 603)},
                                        {"D.DAT", make_bytes(9000, 604), true}};
    std::string zip = make_zip(items);
    // B's deflated data starts after A's local header, name and data, and
    // its own header and name.
    const size_t b_data = 30 + 5 + raw_deflate(items[0].data).size() + 30 + 5;
    for (size_t i = 2; i < 12; ++i) zip[b_data + i] = (char)0xFF;
    put(dir.file("pack.zip"), zip);
    const std::string root = dir.path();
    auto answers = [&] {
        std::vector<std::string> out;
        for (const ZipItem &it : items) out.push_back(find_one(root, md5_of(it.data)));
        return out;
    };
    ASSERT_TRUE(forget_scan_cache());
    const std::vector<std::string> alone = answers();
    ASSERT_EQ(alone[1], "") << "the fixture lost its point: the damaged member inflated";
    EXPECT_EQ(alone[3], dir.file("pack.zip") + "::D.DAT");

    ASSERT_TRUE(forget_scan_cache());
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", root.c_str());
    asset_find_batch_begin(0);
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    EXPECT_EQ(answers(), alone);
    asset_find_batch_end(0);
    char cache_path[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_path, sizeof cache_path), 1);
    std::string cache;
    ASSERT_TRUE(gktest::read_file(cache_path, &cache));
    for (const char *name : {"A.DAT", "C.DAT", "D.DAT"}) {
        EXPECT_NE(cache.find(dir.file("pack.zip") + "::" + name + "\t"), std::string::npos) << name;
    }
    EXPECT_EQ(cache.find(dir.file("pack.zip") + "::B.DAT\t"), std::string::npos);
}

// A changed zip costs only that zip: the hashing ahead reads the members of
// the zip whose identity changed and no other zip's.
TEST(AssetFindMd5, TouchingOneZipHashesOnlyItsMembersAgain) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    gktest::TempDir dir;
    for (const char *name : {"a.zip", "b.zip"}) {
        std::vector<ZipItem> items;
        const uint32_t seed = name[0] == 'a' ? 700 : 800;
        for (int i = 0; i < 40; ++i) items.push_back({"M" + std::to_string(i) + ".DAT", make_bytes(6000, seed + i)});
        put(dir.file(name), make_zip(items));
    }
    ASSERT_TRUE(forget_scan_cache());
    auto prehash_reads = [&]() { return prehash_read_calls(dir.path()); };
    const long long cold = prehash_reads();
    const long long warm = prehash_reads();
    struct timespec ts[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("b.zip").c_str(), ts, 0), 0);
    const long long touched = prehash_reads();
    EXPECT_GE(cold, warm + 80) << "each member should cost a read";
    EXPECT_LE(warm, 12);
    EXPECT_GE(touched, warm + 40) << "the touched zip was not hashed again";
    EXPECT_LE(touched - warm, (cold - warm) / 2 + 4) << "the untouched zip was hashed again";
}

// The listing ahead asks the cache about each file on the worker that
// listed its folder, keyed by the folder's resolved form: wherever a file
// lies (deep, below a link to a folder elsewhere, under a name the cache
// keys otherwise, reached by another spelling of the root), a warm hashing
// ahead finds it in the cache and reads nothing of it.
TEST(AssetFindMd5, AWarmHashingAheadReadsNoFileWhereverItLies) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    gktest::TempDir dir;
    const std::string root = dir.file("root");
    int seed = 900;
    auto file = [&](const std::string &path) { put(path, make_bytes(3000, (uint32_t)++seed)); };
    for (int i = 0; i < 6; ++i) file(root + "/plain/P" + std::to_string(i) + ".DAT");
    for (int i = 0; i < 6; ++i) file(root + "/deep/x/y/z/D" + std::to_string(i) + ".DAT");
    for (int i = 0; i < 6; ++i) file(dir.file("elsewhere/E" + std::to_string(i) + ".DAT"));
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), (root + "/linked").c_str()), 0);
    file(root + "/odd/A::B.DAT");
    file(root + "/odd/C@glimmerak-kind-v1.DAT");
    for (int i = 0; i < 6; ++i) put(root + "/tiny/T" + std::to_string(i), "tiny");
    put(root + "/plain/pack.zip", make_zip({{"M.DAT", make_bytes(5000, 990), true}}));
    ASSERT_TRUE(forget_scan_cache());
    const long long cold = prehash_read_calls(root);
    const long long warm = prehash_read_calls(root);
    const long long respelled = prehash_read_calls(root + "/./");
    EXPECT_GE(cold, 27) << "each file should cost a read when the cache is empty";
    EXPECT_LE(warm, 3) << "files were read again";
    EXPECT_LE(respelled, 3) << "files were read again through another spelling of the root";
}

// A CD image, a zip and a disk image listed whole are searched from the
// scan cache alone: a warm find reads none of them, and answers what a
// walk of the image answers (the first directory to end with a match gives
// its first path; a list stops once every entry is found; a collection
// takes every match). A rewritten image is listed anew, and nothing of the
// old one stays in the cache.
TEST(AssetFindMd5, ContainersListedWholeAreSearchedFromTheCache) {
    if (!tools_exist("genisoimage")) GTEST_SKIP() << "genisoimage is needed";
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    gktest::TempDir dir;
    const std::string x = make_bytes(3000, 900), y = make_bytes(2500, 901), z = make_bytes(2000, 902),
                      w = make_bytes(1500, 903);
    // Records in stored order: A/ (B/ (P, Q), X1, X2), C/ (R), M, Z.
    put(dir.file("src/M.DAT"), x);
    put(dir.file("src/Z.DAT"), y);
    put(dir.file("src/A/X1.DAT"), x);
    put(dir.file("src/A/X2.DAT"), x);
    put(dir.file("src/A/B/Q.DAT"), y);
    put(dir.file("src/A/B/P.DAT"), z);
    put(dir.file("src/C/R.DAT"), z);
    auto make_image = [&]() {
        ASSERT_EQ(gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && mkdir -p media && rm -f media/disc.iso"
                                                   " && genisoimage -quiet -o media/disc.iso src"})
                      .exit_code,
                  0);
    };
    make_image();
    put(dir.file("media/pack.zip"), make_zip({{"W.DAT", w, true}, {"K/V.DAT", make_bytes(1200, 904)}}));
    const std::string v = make_bytes(1800, 905);
    put(dir.file("media/disk.adf"),
        gktest::build_ofs_adf({{"B/SAME", v}, {"A/SAME2", v}, {"C", make_bytes(900, 906)}}).bytes);
    const std::string root = dir.file("media");
    const std::string image = dir.file("media/disc.iso");
    auto answers = [&]() {
        std::vector<std::string> out;
        for (const std::string *d : {&x, &y, &z, &w}) out.push_back(find_one(root, md5_of(*d)));
        int n = 0;
        const std::string mx = md5_of(x), my = md5_of(y), mz = md5_of(z);
        for (const std::string &hit : find_all(false, root, {mz.c_str(), my.c_str(), mx.c_str()}, -1, &n)) {
            out.push_back(hit);
        }
        int r = 0;
        for (const std::string &hit : collect(false, root, mx, 8, -1, &r)) out.push_back(hit);
        out.push_back(find_one(root, md5_of(v)));
        const std::string mv = md5_of(v);
        out.push_back(find_all(false, root, {mv.c_str()}, -1, &n)[0]);
        return out;
    };
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", root.c_str());
    char cache_path[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_path, sizeof cache_path), 1);
    // The hashing ahead lists the zip, the CD image and the disk image.
    auto list_ahead = [&]() {
        asset_find_batch_begin(0);
        EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
        asset_find_batch_end(0);
    };

    ::unlink(cache_path);
    const std::vector<std::string> walked = answers();
    ASSERT_EQ(walked.size(), 12u);
    EXPECT_EQ(walked[0], image + "::A/X1.DAT") << "the fixture lost its point";
    EXPECT_EQ(walked[1], image + "::A/B/Q.DAT");
    EXPECT_EQ(walked[3], root + "/pack.zip::W.DAT");
    EXPECT_EQ(walked[6], image + "::A/X1.DAT");
    EXPECT_EQ(walked[10], root + "/disk.adf::SAME");

    ::unlink(cache_path);
    list_ahead();
    asset_find_batch_begin(0);
    const long long r0 = read_calls_so_far();
    EXPECT_EQ(answers(), walked);
    // Only /proc/self/io itself; reading the image's directory, the zip's or
    // the disk image would be more.
    EXPECT_LE(read_calls_so_far() - r0, 3);
    asset_find_batch_end(0);

    // Renamed members in a rewritten image: the old names leave the cache.
    ASSERT_EQ(::rename(dir.file("src/A/X1.DAT").c_str(), dir.file("src/A/X3.DAT").c_str()), 0);
    ASSERT_EQ(::rename(dir.file("src/C").c_str(), dir.file("src/AA").c_str()), 0);
    make_image();
    list_ahead();
    std::string cache;
    ASSERT_TRUE(gktest::read_file(cache_path, &cache));
    EXPECT_EQ(cache.find("::A/X1.DAT\t"), std::string::npos);
    EXPECT_EQ(cache.find("::C/"), std::string::npos);
    EXPECT_NE(cache.find("::AA/R.DAT\t"), std::string::npos);
    asset_find_batch_begin(0);
    const std::vector<std::string> replayed = answers();
    asset_find_batch_end(0);
    ::unlink(cache_path);
    const std::vector<std::string> rewalked = answers();
    EXPECT_EQ(replayed, rewalked);
    EXPECT_EQ(rewalked[0], image + "::A/X2.DAT");
    EXPECT_EQ(rewalked[2], image + "::A/B/P.DAT");
}

// A tar's, a compressed tar's and a gzip file's members are read and hashed
// once, by the hashing ahead, and every find after it answers from that
// listing as it would from the archives: the same member of equal ones, the
// same collection. Before, each find decompressed every gzip file again on
// the scanning thread, which made a folder of many small ones take tens of
// seconds. The listing serves the finds alone: a member's digest is not
// given to the virtual paths, which cannot read such members.
TEST(AssetFindMd5, TarAndGzipMembersAreSearchedFromOneReading) {
    if (!tools_exist("tar") || !tools_exist("gzip")) GTEST_SKIP() << "tar and gzip are needed";
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    gktest::TempDir dir;
    const std::string x = make_bytes(3000, 910), y = make_bytes(2500, 911), z = make_bytes(2000, 912),
                      g = make_bytes(1700, 913);
    put(dir.file("src/Z.DAT"), x);
    put(dir.file("src/A.DAT"), x);
    put(dir.file("src/B/Y.DAT"), y);
    put(dir.file("tiny/T.DAT"), "under sixteen");
    put(dir.file("media/G.DAT"), g);
    put(dir.file("media/T.DAT"), "under sixteen");
    ASSERT_EQ(gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && tar -cf media/pack.tar -C src Z.DAT A.DAT B"
                                               " && tar -czf media/pack.tgz -C src B Z.DAT"
                                               " && gzip media/G.DAT media/T.DAT"})
                  .exit_code,
              0);
    put(dir.file("media/loose.bin"), z);
    const std::string root = dir.file("media");
    const std::string mx = md5_of(x), my = md5_of(y), mz = md5_of(z), mg = md5_of(g);
    auto answers = [&]() {
        std::vector<std::string> out;
        for (const std::string *m : {&mx, &my, &mg}) out.push_back(find_one(root, *m));
        int n = 0;
        for (const std::string &hit : find_all(false, root, {mg.c_str(), my.c_str(), mx.c_str(), mz.c_str()}, -1, &n)) {
            out.push_back(hit);
        }
        int r = 0;
        for (const std::string &hit : collect(false, root, mx, 8, -1, &r)) out.push_back(hit);
        for (const std::string &hit : collect(false, root, my, 8, -1, &r)) out.push_back(hit);
        return out;
    };
    char roots[1][512] = {};
    std::snprintf(roots[0], 512, "%s", root.c_str());
    ASSERT_TRUE(forget_scan_cache());
    const std::vector<std::string> walked = answers();
    ASSERT_EQ(walked.size(), 12u);
    EXPECT_EQ(walked[0], root + "/pack.tar::A.DAT") << "the fixture lost its point";
    EXPECT_EQ(walked[2], root + "/G.DAT.gz::G.DAT");
    EXPECT_EQ(walked[6], root + "/loose.bin");
    const std::vector<std::string> both_x = {root + "/pack.tar::A.DAT", root + "/pack.tar::Z.DAT",
                                             root + "/pack.tgz::Z.DAT"};
    EXPECT_EQ(std::vector<std::string>(walked.begin() + 7, walked.begin() + 10), both_x);

    ASSERT_TRUE(forget_scan_cache());
    asset_find_batch_begin(0);
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    const long long r0 = read_calls_so_far();
    EXPECT_EQ(answers(), walked);
    // Only /proc/self/io itself; opening an archive would be more.
    EXPECT_LE(read_calls_so_far() - r0, 3);
    char md5[33];
    EXPECT_EQ(asset_scan_cache_lookup_virtual_md5((root + "/pack.tar::A.DAT").c_str(), md5), 0);
    EXPECT_EQ(asset_scan_cache_lookup_virtual_md5((root + "/G.DAT.gz::G.DAT").c_str(), md5), 0);
    asset_find_batch_end(0);
    // A rescan from the cache file reads none of them either.
    asset_find_batch_begin(0);
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    const long long r1 = read_calls_so_far();
    EXPECT_EQ(answers(), walked);
    EXPECT_LE(read_calls_so_far() - r1, 3);
    asset_find_batch_end(0);

    // A tar holding one name twice cannot be given back from the cache as it
    // lies: its finds read it, and answer as before.
    ASSERT_EQ(gktest::run_program({"sh", "-c", "cd '" + dir.path() + "/src' && tar -rf ../media/pack.tar A.DAT"})
                  .exit_code,
              0);
    ASSERT_TRUE(forget_scan_cache());
    const std::vector<std::string> twice = answers();
    ASSERT_TRUE(forget_scan_cache());
    asset_find_batch_begin(0);
    EXPECT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    EXPECT_EQ(answers(), twice);
    asset_find_batch_end(0);
}

// Files the finds never hash (too small, or larger than any whole file
// they hash) keep their container kind in the scan cache too: a rescan
// opens none of them.
TEST(AssetFindMd5, FilesTooSmallOrLargeToHashAreNotOpenedAgain) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    gktest::TempDir dir;
    for (int i = 0; i < 20; ++i) put(dir.file("t/S" + std::to_string(i) + ".DAT"), "tiny " + std::to_string(i));
    for (int i = 0; i < 4; ++i) {
        const std::string big = dir.file("b/L" + std::to_string(i) + ".DAT");
        put(big, "PK big");
        ASSERT_EQ(::truncate(big.c_str(), (off_t)ASSET_FIND_WHOLE_FILE_LIMIT + 4096), 0);
    }
    ASSERT_TRUE(forget_scan_cache());
    auto prehash_reads = [&]() { return prehash_read_calls(dir.path()); };
    const long long cold = prehash_reads();
    const long long warm = prehash_reads();
    EXPECT_GE(cold, 24) << "each file's kind should cost a read";
    EXPECT_LE(warm, 3) << "the files were opened again";
}

TEST(AssetFindMd5, RefusedFoldersAreListedAndSkipped) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    gktest::TempDir dir;
    std::string bytes = make_bytes(100, 80);
    put(dir.file("locked/F.DAT"), bytes);
    put(dir.file("open/G.DAT"), bytes);
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0), 0);
    asset_scan_clear_access_denied_directories();
    int r = 0;
    EXPECT_EQ(collect(true, dir.path(), md5_of(bytes), 4, -1, &r), std::vector<std::string>{dir.file("open/G.DAT")});
    ASSERT_EQ(asset_scan_access_denied_directory_count(), 1);
    EXPECT_EQ(std::string(asset_scan_access_denied_directory_path(0)), dir.file("locked"));
    ::chmod(dir.file("locked").c_str(), 0755);
}

TEST(AssetFindMd5, SharedOperations) {
    struct {
        const char *name;
        int is_track;
        int number;
    } tracks[] = {
        {"Game (Track 02).bin", 1, 2},  {"Game-Track_3.bin", 1, 3},  {"Game Track-12].BIN", 1, 12},
        {"SoundTrack 1.bin", 0, -1},    {"Game (Track 02).iso", 0, -1}, {"Track 7.bin", 1, 7},
        {"Track 7x.bin", 1, 7},         {"Track 7", 0, -1},          {"Track 5.bi", 0, -1},
        {"Track x.bin", 0, -1},         {"Track 99999999999.bin", 1, -1},
        {"SoundTrack 1 (Track 04).bin", 1, 4},
    };
    for (const auto &t : tracks) {
        int number = 123;
        EXPECT_EQ(numbered_cd_track_payload_number(t.name, &number), t.is_track) << t.name;
        EXPECT_EQ(number, t.number) << t.name;
    }
    struct {
        const char *name;
        int cracked;
    } marks[] = {{"Game [cr Team].st", 1}, {"Game [CR].st", 1}, {"Game [Cr].st", 1}, {"Game [c r].st", 0},
                 {"Game (cr).st", 0},      {"Game [", 0},      {"[cR", 1}};
    for (const auto &m : marks) EXPECT_EQ(has_cracked_member_marker(m.name), m.cracked) << m.name;

    const char *list[] = {"aa", "bb", "aa", "cc"};
    int found[] = {1, 0, 0, 0};
    EXPECT_EQ(md5_list_match_index("aa", list, found, 4), 2);
    EXPECT_EQ(md5_list_match_index("aa", list, nullptr, 4), 0);
    EXPECT_EQ(md5_list_match_index("dd", list, found, 4), -1);

    char slot[512];
    std::string long_member(503, 'm');  // "/a.zip::" and it make 511 bytes
    EXPECT_EQ(copy_virtual_match_path("/a.zip", long_member.c_str(), slot, sizeof slot), 1);
    EXPECT_EQ(copy_virtual_match_path("/ab.zip", long_member.c_str(), slot, sizeof slot), 0);
    EXPECT_EQ(copy_virtual_match_path("/a.zip", "M", slot, 10), 1);
    EXPECT_STREQ(slot, "/a.zip::M");
    EXPECT_EQ(copy_virtual_match_path("/a.zip", "MM", slot, 10), 0);
    EXPECT_STREQ(slot, "/a.zip::M") << "a path that does not fit leaves the slot alone";

    char norm[33];
    EXPECT_EQ(asset_md5_text_normalize("ABCDEF0123456789abcdef0123456789", norm), 1);
    EXPECT_STREQ(norm, "abcdef0123456789abcdef0123456789");
    EXPECT_EQ(asset_md5_text_normalize("ABCDEF0123456789abcdef012345678", norm), 0);
    EXPECT_EQ(asset_md5_text_normalize("ABCDEF0123456789abcdef01234567890", norm), 0);
}

TEST(AssetFindMd5, DiskImageVisitors) {
    std::string bytes = make_bytes(64, 90), other = make_bytes(64, 91);
    std::string md5 = md5_of(bytes);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(bytes.data());
    const uint8_t *o = reinterpret_cast<const uint8_t *>(other.data());

    AdfFindSingleContext single{};
    single.md5 = md5.c_str();
    EXPECT_EQ(adf_find_single_visitor("ZED.DAT", b, bytes.size(), &single), 0);
    EXPECT_EQ(adf_find_single_visitor("ABC.DAT", o, other.size(), &single), 0);
    EXPECT_EQ(adf_find_single_visitor("MID.DAT", b, bytes.size(), &single), 0);
    EXPECT_EQ(adf_find_single_visitor("NEXT.DAT", b, bytes.size(), &single), 0);
    EXPECT_EQ(single.found, 1);
    EXPECT_STREQ(single.best, "MID.DAT");

    std::string other_md5 = md5_of(other);
    const char *list[] = {md5.c_str(), other_md5.c_str(), md5.c_str()};
    char slots[3][512] = {};
    int found[3] = {0, 0, 0};
    NestedDiskFindListContext nested{"/m/pack.zip", "inner.zip::disk.st", list, 3, slots, found, 0};
    nested_disk_find_list_visitor("A.DAT", b, bytes.size(), &nested);
    nested_disk_find_list_visitor("B.DAT", b, bytes.size(), &nested);
    nested_disk_find_list_visitor("C.DAT", b, bytes.size(), &nested);
    EXPECT_EQ(nested.new_found, 2);
    EXPECT_STREQ(slots[0], "/m/pack.zip::inner.zip::disk.st::A.DAT");
    EXPECT_STREQ(slots[1], "");
    EXPECT_STREQ(slots[2], "/m/pack.zip::inner.zip::disk.st::B.DAT");
}

}  // namespace
