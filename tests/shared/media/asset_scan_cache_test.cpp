// The scan cache: its file format, what it reuses, what it refuses, and how
// it is written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_work_pool.h"
#include "support/test_support.h"

namespace {

std::string cache_path() { return gktest::home_dir() + "/.glimmerak/cache/asset_scan_cache_v2.dat"; }

std::string make_bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 3;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

using gktest::bytes_read_so_far;

std::vector<std::string> lines_of(const std::string &path) {
    std::vector<std::string> out;
    std::ifstream f(path, std::ios::binary);
    std::string line;
    while (std::getline(f, line)) out.push_back(line);
    return out;
}

using gktest::md5_of;

void set_mtime(const std::string &path, time_t sec) {
    struct timespec ts[2] = {{sec, 0}, {sec, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
}

class ScanCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(asset_scan_cache_batch_depth(), 0);
        ASSERT_EQ(asset_scan_cache_active(), nullptr);
        gktest::remove_tree(gktest::home_dir() + "/.glimmerak");
    }
    void TearDown() override {
        while (asset_scan_cache_batch_depth() > 0) asset_scan_cache_batch_end(0);
        scan_cache_end();
    }
    // A folder "games" with a link "alias" to it: the folder's resolved
    // path, empty when the set-up fails.
    std::string games_with_alias() {
        char real[4096];
        if (mkdir(dir.file("games").c_str(), 0755) != 0 ||
            symlink(dir.file("games").c_str(), dir.file("alias").c_str()) != 0 ||
            realpath(dir.file("games").c_str(), real) == nullptr)
            return {};
        return real;
    }
    // The cache file's folder in the test's home, made for a test that
    // writes the file itself.
    static bool make_cache_folder() {
        return mkdir((gktest::home_dir() + "/.glimmerak").c_str(), 0755) == 0 &&
               mkdir((gktest::home_dir() + "/.glimmerak/cache").c_str(), 0755) == 0;
    }
    gktest::TempDir dir;
};

TEST_F(ScanCache, LinesHoldKeyIdentityAndDigest) {
    std::string p = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_file(p, "dungeon bytes"));
    EXPECT_EQ(asset_scan_cache_batch_begin(7), 7);
    char md5[33];
    ASSERT_EQ(file_md5(p.c_str(), md5), 1);
    EXPECT_EQ(std::string(md5), md5_of("dungeon bytes"));
    EXPECT_EQ(asset_scan_cache_batch_end(9), 9);
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    char want[1024];
    std::snprintf(want, sizeof want, "%s\t%lld\t%lld\t%lld\t%lld\t%lld\t%llu\t%llu\t%s", p.c_str(),
                  (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec,
                  (long long)st.st_ctim.tv_nsec, (long long)st.st_size, (unsigned long long)st.st_dev,
                  (unsigned long long)st.st_ino, md5);
    std::string raw;
    ASSERT_TRUE(gktest::read_file(cache_path(), &raw));
    EXPECT_EQ(raw, std::string(want) + "\n");
}

// A later activation in the same process takes what it parsed before only
// while the file holds the very text it read or wrote: a file rewritten
// behind its back, even to the same size within the same clock tick, is
// read again, and so is one an unsaved change left behind.
TEST_F(ScanCache, ALaterActivationReadsTheFileAgainUnlessItsTextIsTheSame) {
    std::string p = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_file(p, "dungeon bytes"));
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    char md5[33];
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(file_md5(p.c_str(), md5), 1);
    asset_scan_cache_batch_end(0);
    std::string written;
    ASSERT_TRUE(gktest::read_file(cache_path(), &written));
    const std::string real = md5_of("dungeon bytes");
    const std::string other = md5_of("something else");
    ASSERT_EQ(real.size(), other.size());

    struct Step {
        const char *what;
        std::string file;  // the text put in the file before the activation
        std::string want;  // the digest the activation gives, "" for none
    } steps[] = {
        {"the file as written", written, real},
        {"the same text again", written, real},
        {"rewritten to the same size", written.substr(0, written.find(real)) + other + "\n", other},
        {"the first text back", written, real},
        {"emptied", "", ""},
    };
    for (const Step &step : steps) {
        ASSERT_TRUE(gktest::write_file(cache_path(), step.file)) << step.what;
        asset_scan_cache_batch_begin(0);
        AssetScanCache *cache = asset_scan_cache_active();
        ASSERT_NE(cache, nullptr);
        char out[33] = "";
        EXPECT_EQ(scache_lookup(cache, p.c_str(), &st, out), step.want.empty() ? 0 : 1) << step.what;
        EXPECT_EQ(std::string(out), step.want) << step.what;
        asset_scan_cache_batch_end(0);
    }

    // A change the cache could not write (here: no home to write it in)
    // leaves the file to be read again.
    ASSERT_TRUE(gktest::write_file(cache_path(), written));
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(scache_put(asset_scan_cache_active(), p.c_str(), &st, other.c_str()), 1);
    const std::string home = std::getenv("HOME");
    ASSERT_EQ(unsetenv("HOME"), 0);
    asset_scan_cache_batch_end(0);
    ASSERT_EQ(setenv("HOME", home.c_str(), 1), 0);
    std::string now;
    ASSERT_TRUE(gktest::read_file(cache_path(), &now));
    ASSERT_EQ(now, written);
    asset_scan_cache_batch_begin(0);
    char out[33] = "";
    EXPECT_EQ(scache_lookup(asset_scan_cache_active(), p.c_str(), &st, out), 1);
    EXPECT_EQ(std::string(out), real) << "an unsaved change outlived its activation";
    asset_scan_cache_batch_end(0);
}

// A rescan in the same process (the launcher's) takes the entries the
// cache wrote without reading its file again, however large: the file is
// written with its times set back, so that any later write shows in them.
TEST_F(ScanCache, ALaterActivationTakesTheFileItWroteWithoutReadingIt) {
    if (bytes_read_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    std::string p = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_file(p, "dungeon bytes"));
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(scache_put(cache, (p + "::M" + std::to_string(i)).c_str(), &st, md5_of(std::to_string(i)).c_str()), 1);
    }
    asset_scan_cache_batch_end(0);
    struct stat file;
    ASSERT_EQ(stat(cache_path().c_str(), &file), 0);
    ASSERT_GT(file.st_size, 100000);
    EXPECT_LE(file.st_mtim.tv_sec, time(nullptr) - 1) << "written with its own time";
    const long long before = bytes_read_so_far();
    asset_scan_cache_batch_begin(0);
    char out[33];
    EXPECT_EQ(scache_lookup(asset_scan_cache_active(), (p + "::M1999").c_str(), &st, out), 1);
    EXPECT_EQ(std::string(out), md5_of("1999"));
    asset_scan_cache_batch_end(0);
    EXPECT_LT(bytes_read_so_far() - before, file.st_size / 10) << "the file was read again";
    // Rewritten behind the cache's back, at once: read again.
    std::string text;
    ASSERT_TRUE(gktest::read_file(cache_path(), &text));
    const size_t at = text.find(md5_of("1999"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 32, md5_of("other"));
    ASSERT_TRUE(gktest::write_file(cache_path(), text));
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(scache_lookup(asset_scan_cache_active(), (p + "::M1999").c_str(), &st, out), 1);
    EXPECT_EQ(std::string(out), md5_of("other"));
    asset_scan_cache_batch_end(0);
}

// A large file is parsed in pieces on the worker threads: whatever their
// number, the entries are the file's well-formed lines in its order, and
// damaged lines on either side of a piece's edge are dropped as ever.
TEST_F(ScanCache, ALargeFileLoadsAlikeOnOneThreadAndOnMany) {
    ASSERT_TRUE(make_cache_folder());
    std::string text;
    for (int i = 0; text.size() < (5u << 20); ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "/games/k%07d.dat\t%d\t0\t0\t0\t%d\t1\t%d\t%032d\n", i, i, i * 3, i, i);
        text += line;
        if (i % 997 == 0) text += "/games/short\t1\t2\t3\t4\t5\t6\t7\tnothex\n";
        if (i % 1409 == 0) text += std::string(900, 'x') + "\n";
        if (i % 2003 == 0) text += "\r\n";
    }
    ASSERT_TRUE(gktest::write_file(cache_path(), text));
    auto load = [&](int threads) -> std::vector<std::string> {
        asset_work_pool_set_threads(threads);
        asset_scan_cache_batch_begin(0);
        std::vector<std::string> keys;
        const AssetScanCache *c = asset_scan_cache_active();
        for (int32_t i = 0; c && i < c->count; ++i) {
            keys.push_back(std::string(c->entries[i].path) + " " + std::to_string(c->entries[i].ino) + " " + c->entries[i].md5);
        }
        asset_scan_cache_batch_end(0);
        asset_work_pool_set_threads(0);
        // The next load parses the file again.
        EXPECT_TRUE(gktest::write_file(cache_path(), text));
        return keys;
    };
    std::vector<std::string> one, many;
    one = load(1);
    many = load(8);
    ASSERT_GT(one.size(), 30000u);
    EXPECT_EQ(one, many);
    char want[160];
    std::snprintf(want, sizeof want, "/games/k%07d.dat %d %032d", 12345, 12345, 12345);
    ASSERT_GT(one.size(), 12345u);
    EXPECT_EQ(one[12345], want);
}

TEST_F(ScanCache, SecondScanOfUnchangedFilesReadsNoContent) {
    if (bytes_read_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    const size_t kSize = 1 << 20;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(dir.file("f" + std::to_string(i) + ".bin"));
        ASSERT_TRUE(gktest::write_file(files.back(), make_bytes(kSize, (uint32_t)i)));
    }
    // A member digest is remembered the same way, keyed by the archive.
    std::string archive = dir.file("pack.zip");
    ASSERT_TRUE(gktest::write_file(archive, make_bytes(kSize, 9)));
    std::string member = archive + "::DISC.IMG";
    std::string member_md5 = md5_of("member bytes");

    auto scan = [&](std::vector<std::string> *digests) {
        digests->clear();
        asset_scan_cache_batch_begin(1);
        for (const std::string &f : files) {
            char md5[33];
            EXPECT_EQ(file_md5(f.c_str(), md5), 1);
            digests->push_back(md5);
        }
        char md5[33];
        if (!asset_scan_cache_lookup_virtual_md5(member.c_str(), md5)) {
            // Stands for hashing the member: read the whole archive once.
            char ignored[33];
            EXPECT_EQ(file_md5_raw(archive.c_str(), ignored), 1);
            EXPECT_EQ(asset_scan_cache_store_virtual_md5(member.c_str(), member_md5.c_str()), 1);
            std::snprintf(md5, sizeof md5, "%s", member_md5.c_str());
        }
        digests->push_back(md5);
        asset_scan_cache_batch_end(1);
    };

    std::vector<std::string> first, second, third;
    long long r0 = bytes_read_so_far();
    scan(&first);
    long long r1 = bytes_read_so_far();
    scan(&second);
    long long r2 = bytes_read_so_far();
    EXPECT_GE(r1 - r0, (long long)(5 * kSize));
    EXPECT_LT(r2 - r1, 64 * 1024) << "the second scan read file content";
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], md5_of(make_bytes(kSize, 0)));
    EXPECT_EQ(first[4], member_md5);
    size_t lines = lines_of(cache_path()).size();
    EXPECT_EQ(lines, 5u);

    // A changed file is hashed again; a touched one too, though its bytes
    // are the same; the others are not read.
    ASSERT_TRUE(gktest::write_file(files[1], make_bytes(kSize, 100)));
    set_mtime(files[2], 1000000000);
    scan(&third);
    long long r3 = bytes_read_so_far();
    EXPECT_GE(r3 - r2, (long long)(2 * kSize));
    EXPECT_LT(r3 - r2, (long long)(3 * kSize));
    EXPECT_EQ(third[1], md5_of(make_bytes(kSize, 100)));
    EXPECT_EQ(third[2], first[2]);
    EXPECT_EQ(lines_of(cache_path()).size(), lines) << "entries are updated in place";
}

TEST_F(ScanCache, LoadTakesOnlyWellFormedLinesAndTheFirstOfEqualKeys) {
    std::string a = dir.file("a.bin"), b = dir.file("b.bin"), c = dir.file("c.bin"), d = dir.file("d.bin");
    for (const std::string &p : {a, b, c, d}) ASSERT_TRUE(gktest::write_file(p, p));
    auto identity = [](const std::string &p) {
        struct stat st;
        EXPECT_EQ(stat(p.c_str(), &st), 0);
        char buf[256];
        std::snprintf(buf, sizeof buf, "\t%lld\t%lld\t%lld\t%lld\t%lld\t%llu\t%llu\t", (long long)st.st_mtim.tv_sec,
                      (long long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec, (long long)st.st_ctim.tv_nsec,
                      (long long)st.st_size, (unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
        return std::string(buf);
    };
    const std::string m1(32, '1'), m2(32, '2'), upper = "ABCDEF0123456789ABCDEF0123456789";
    std::string long_key(512, 'k');
    std::string file;
    file += a + identity(a) + m1 + "\n";
    file += a + identity(a) + m2 + "\n";                     // same key: the first wins
    file += b + identity(b) + std::string(31, '3') + "\n";   // 31 digits
    file += long_key + identity(a) + m1 + "\n";              // 512-byte key
    file += c + identity(c) + upper + "\r\n";                // either case, CRLF
    file += std::string(900, 'x') + "\n" + d + identity(d) + m1 + "\n";
    file += std::string(900, 'y') + d + identity(d) + m2 + "\n";  // a tail that looks like a line
    file += "no tabs at all\n";
    ASSERT_TRUE(make_cache_folder());
    ASSERT_TRUE(gktest::write_file(cache_path(), file));

    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->count, 4);
    struct Case {
        std::string path;
        std::string md5;  // empty: no hit
    } cases[] = {{a, m1}, {b, ""}, {c, "abcdef0123456789abcdef0123456789"}, {d, m1}};
    for (const Case &k : cases) {
        struct stat st;
        ASSERT_EQ(stat(k.path.c_str(), &st), 0);
        char out[33] = "";
        EXPECT_EQ(scache_lookup(cache, k.path.c_str(), &st, out), k.md5.empty() ? 0 : 1) << k.path;
        EXPECT_EQ(std::string(out), k.md5) << k.path;
    }
    // Any change makes the file be written again, without the dropped lines
    // and without the later line of a key, which no lookup ever answers from.
    struct stat st;
    ASSERT_EQ(stat(b.c_str(), &st), 0);
    ASSERT_EQ(scache_put(cache, b.c_str(), &st, m2.c_str()), 1);
    asset_scan_cache_batch_end(0);
    std::vector<std::string> lines = lines_of(cache_path());
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string &l : lines) {
        EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 8) << l;
        EXPECT_EQ(l.find(std::string(31, '3')), std::string::npos);
        EXPECT_NE(l.substr(0, 3), "kkk");
    }
    EXPECT_EQ(lines[0], a + identity(a) + m1);
}

// A file's container kind rides on its digest's line, so a rescan need not
// open the file to learn it; lines written without it (by older programs),
// or with a field that is no kind, still give their digest.
TEST_F(ScanCache, KindsAreKeptBesideTheDigestWhileTheFileIsTheSame) {
    std::vector<std::string> paths;
    for (const char *name : {"zip.bin", "plain.bin", "old.bin", "junk.bin", "big.bin", "neg.bin"}) {
        paths.push_back(dir.file(name));
        ASSERT_TRUE(gktest::write_file(paths.back(), name));
    }
    auto identity = [](const std::string &p) {
        struct stat st;
        EXPECT_EQ(stat(p.c_str(), &st), 0);
        char buf[256];
        std::snprintf(buf, sizeof buf, "\t%lld\t%lld\t%lld\t%lld\t%lld\t%llu\t%llu\t", (long long)st.st_mtim.tv_sec,
                      (long long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec, (long long)st.st_ctim.tv_nsec,
                      (long long)st.st_size, (unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
        return std::string(buf);
    };
    const std::string m(32, 'a');
    std::string file = paths[0] + identity(paths[0]) + m + "\t1\n";
    file += paths[1] + identity(paths[1]) + m + "\t0\n";
    file += paths[2] + identity(paths[2]) + m + "\n";
    file += paths[3] + identity(paths[3]) + m + "\tzip\n";
    file += paths[4] + identity(paths[4]) + m + "\t64\n";
    file += paths[5] + identity(paths[5]) + m + "\t-1\n";
    ASSERT_TRUE(make_cache_folder());
    ASSERT_TRUE(gktest::write_file(cache_path(), file));

    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->count, 6) << "a line is never dropped for its kind field";
    const int32_t want[] = {1, 0, -1, -1, -1, -1};
    for (size_t i = 0; i < paths.size(); ++i) {
        struct stat st;
        ASSERT_EQ(stat(paths[i].c_str(), &st), 0);
        char md5[33];
        EXPECT_EQ(scache_lookup(cache, paths[i].c_str(), &st, md5), 1) << paths[i];
        int32_t kind = -7;
        EXPECT_EQ(scache_kind_lookup(cache, paths[i].c_str(), &st, &kind), want[i] >= 0 ? 1 : 0) << paths[i];
        if (want[i] >= 0) { EXPECT_EQ(kind, want[i]) << paths[i]; }
    }
    // A kind is learned for the old line; a kind for another identity, or no
    // entry, is refused.
    struct stat st;
    ASSERT_EQ(stat(paths[2].c_str(), &st), 0);
    EXPECT_EQ(scache_kind_put(cache, paths[2].c_str(), &st, 9), 1);
    struct stat other = st;
    other.st_size += 1;
    EXPECT_EQ(scache_kind_put(cache, paths[3].c_str(), &other, 9), 0);
    EXPECT_EQ(scache_kind_put(cache, dir.file("none.bin").c_str(), &st, 9), 0);
    EXPECT_EQ(scache_kind_put(cache, paths[2].c_str(), &st, 64), 0);
    asset_scan_cache_batch_end(0);
    std::vector<std::string> lines = lines_of(cache_path());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], paths[0] + identity(paths[0]) + m + "\t1");
    EXPECT_EQ(lines[2], paths[2] + identity(paths[2]) + m + "\t9");
    EXPECT_EQ(lines[3], paths[3] + identity(paths[3]) + m) << "an unknown kind is not written";

    // The file rewritten: a new digest for the new identity forgets the kind.
    asset_scan_cache_batch_begin(0);
    cache = asset_scan_cache_active();
    ASSERT_TRUE(gktest::write_file(paths[0], "now a different file"));
    ASSERT_EQ(stat(paths[0].c_str(), &st), 0);
    ASSERT_EQ(scache_put(cache, paths[0].c_str(), &st, m.c_str()), 1);
    int32_t kind = -7;
    EXPECT_EQ(scache_kind_lookup(cache, paths[0].c_str(), &st, &kind), 0);
    asset_scan_cache_batch_end(0);
}

// The readers that go through an archive's cached members are given the
// entries inside it, in entry order and in the caller's spelling, whether
// filed under the resolved folder or (by an older program) as spelled, and
// the members stored since.
TEST_F(ScanCache, EntriesInsideAnArchiveInEntryOrder) {
    const std::string real = games_with_alias();
    ASSERT_FALSE(real.empty());
    const std::string games = real + "/x.zip", alias = dir.file("alias/x.zip");
    ASSERT_TRUE(gktest::write_file(games, "not really a zip"));
    const std::string m(32, 'b');
    const std::string id = "\t1\t2\t3\t4\t5\t6\t7\t";
    std::string file;
    for (const std::string &key : {games + "::A", alias + "::B", real + "/y.zip::C", games + "::D",
                                   games + "per::E", games + "::in.zip::F"}) {
        file += key + id + m + "\n";
    }
    ASSERT_TRUE(make_cache_folder());
    ASSERT_TRUE(gktest::write_file(cache_path(), file));

    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->count, 6);
    struct Seen {
        std::vector<std::string> keys;
        size_t stop_after = 0;
    };
    auto visit = [](const AssetScanCacheEntry *, const char *spelled, void *user) {
        Seen *seen = static_cast<Seen *>(user);
        seen->keys.push_back(spelled);
        return seen->keys.size() == seen->stop_after ? 0 : 1;
    };
    Seen all;
    scache_visit_inside(cache, alias.c_str(), games.c_str(), visit, &all);
    EXPECT_EQ(all.keys, (std::vector<std::string>{alias + "::A", alias + "::B", alias + "::D", alias + "::in.zip::F"}));

    struct stat st;
    ASSERT_EQ(stat(games.c_str(), &st), 0);
    ASSERT_EQ(scache_put(cache, (alias + "::G").c_str(), &st, m.c_str()), 1);
    Seen again;
    scache_visit_inside(cache, games.c_str(), games.c_str(), visit, &again);
    EXPECT_EQ(again.keys, (std::vector<std::string>{games + "::A", games + "::D", games + "::in.zip::F", games + "::G"}));

    Seen first;
    first.stop_after = 1;
    scache_visit_inside(cache, alias.c_str(), games.c_str(), visit, &first);
    EXPECT_EQ(first.keys, (std::vector<std::string>{alias + "::A"}));

    Seen nested;
    scache_visit_inside(cache, (games + "::in.zip").c_str(), (games + "::in.zip").c_str(), visit, &nested);
    EXPECT_EQ(nested.keys, (std::vector<std::string>{games + "::in.zip::F"}));

    // A fresh listing starts by forgetting the members directly inside, in
    // both spellings; what lies deeper and other files' entries stay, and
    // are still found.
    scache_forget_inside(cache, alias.c_str());
    EXPECT_EQ(cache->count, 3);
    ASSERT_EQ(scache_put(cache, (games + "::H").c_str(), &st, m.c_str()), 1);
    Seen left;
    scache_visit_inside(cache, games.c_str(), games.c_str(), visit, &left);
    EXPECT_EQ(left.keys, (std::vector<std::string>{games + "::in.zip::F", games + "::H"}));
    char got[33];
    EXPECT_EQ(scache_lookup(cache, (games + "::H").c_str(), &st, got), 1);
    EXPECT_EQ(cache->count, 4);
    asset_scan_cache_batch_end(0);
}

// A container's completion mark holds for its identity and tells whether
// its listing can be replayed.
TEST_F(ScanCache, CompletionMarksFollowTheIdentity) {
    const std::string zip = dir.file("x.zip");
    ASSERT_TRUE(gktest::write_file(zip, "not really a zip"));
    struct stat st;
    ASSERT_EQ(stat(zip.c_str(), &st), 0);
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    int replayable = 7;
    EXPECT_EQ(scache_members_complete(cache, zip.c_str(), &st, &replayable), 0);
    EXPECT_EQ(replayable, 0);
    for (int kind : {1, 0}) {
        ASSERT_EQ(scache_mark_members_complete(cache, zip.c_str(), &st, kind), 1);
        EXPECT_EQ(scache_members_complete(cache, zip.c_str(), &st, &replayable), 1);
        EXPECT_EQ(replayable, kind);
    }
    struct stat changed = st;
    changed.st_mtim.tv_sec += 1;
    EXPECT_EQ(scache_members_complete(cache, zip.c_str(), &changed, nullptr), 0);
    asset_scan_cache_batch_end(0);
}

TEST_F(ScanCache, KeysThatWouldForgeLinesAreNotCached) {
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    struct stat st {};
    const std::string md5(32, 'a');
    for (const std::string &key : {std::string("a\tb"), std::string("a\nb"), std::string("a\rb"),
                                   std::string(512, 'k'), std::string()}) {
        EXPECT_EQ(scache_put(cache, key.c_str(), &st, md5.c_str()), 0) << key.size();
    }
    EXPECT_EQ(scache_put(cache, std::string(511, 'k').c_str(), &st, md5.c_str()), 1);
    EXPECT_EQ(scache_put(cache, "good", &st, "not a digest"), 0);
    EXPECT_EQ(scache_put(cache, "good", &st, std::string(33, 'a').c_str()), 0);
    // A file whose name carries a forged line is still hashed, only not cached.
    std::string forged = dir.file("evil\nforged\t0\t0\t0\t0\t0\t0\t0\t" + std::string(32, 'f'));
    ASSERT_TRUE(gktest::write_file(forged, "payload"));
    char out[33];
    ASSERT_EQ(file_md5(forged.c_str(), out), 1);
    EXPECT_EQ(std::string(out), md5_of("payload"));
    asset_scan_cache_batch_end(0);
    std::vector<std::string> lines = lines_of(cache_path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 511), std::string(511, 'k'));
}

// Past the entries the file keeps, a store neither gives up an entry held
// nor rebuilds the index: giving one up for every newcomer rebuilt the
// whole index at each store, and a scan of a large tree ran for the better
// part of an hour on one core. What is held stays, the newcomers serve the
// batch, and the file keeps its first entries.
TEST_F(ScanCache, FullCacheKeepsWhatItHoldsAndStoresStayCheap) {
    const int limit = ASSET_SCAN_CACHE_MAX_ENTRIES;
    {
        ASSERT_TRUE(make_cache_folder());
        FILE *f = fopen(cache_path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (int i = 0; i <= limit; ++i) fprintf(f, "k%07d\t0\t0\t0\t0\t0\t0\t0\t%032d\n", i, i);
        fclose(f);
    }
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->count, limit);
    EXPECT_EQ(asset_scan_cache_was_full(), 0);
    struct stat zero {};
    char out[33];
    EXPECT_EQ(scache_lookup(cache, "k0262143", &zero, out), 1);
    EXPECT_EQ(scache_lookup(cache, "k0262144", &zero, out), 0) << "the line past the limit was loaded";
    const int32_t builds = cache->index_builds;
    const int newcomers = 20000;
    for (int i = 0; i < newcomers; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "new%07d", i);
        ASSERT_EQ(scache_put(cache, key, &zero, std::string(32, 'e').c_str()), 1) << key;
    }
    // The index doubles at most once for that many more entries.
    EXPECT_LE(cache->index_builds - builds, 1);
    EXPECT_EQ(cache->count, limit + newcomers);
    EXPECT_EQ(asset_scan_cache_was_full(), 1);
    int missing = 0;
    for (int i = 0; i < limit; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%07d", i);
        missing += scache_lookup(cache, key, &zero, out) ? 0 : 1;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(scache_lookup(cache, "new0000000", &zero, out), 1);
    EXPECT_EQ(scache_lookup(cache, "new0019999", &zero, out), 1);
    asset_scan_cache_batch_end(0);
    EXPECT_EQ(asset_scan_cache_was_full(), 1) << "the report asks after the batch";
    const std::vector<std::string> lines = lines_of(cache_path());
    ASSERT_EQ(lines.size(), (size_t)limit);
    EXPECT_EQ(lines.front().substr(0, 9), "k0000000\t");
    EXPECT_EQ(lines.back().substr(0, 9), "k0262143\t");
}

// A container whose entries lie on both sides of the file's limit keeps no
// mark that its members are all there: a rescan would take the members the
// file kept for all of them and miss the rest.
TEST_F(ScanCache, AContainerCutByTheLimitLosesItsCompletionMarks) {
    asset_scan_cache_set_entry_limit(5);
    const std::string zip = dir.file("a.zip"), seven = dir.file("b.7z"), loose = dir.file("c.dat");
    for (const std::string &p : {zip, seven, loose}) ASSERT_TRUE(gktest::write_file(p, "some bytes here"));
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    struct stat zst {}, sst {}, lst {};
    ASSERT_EQ(stat(zip.c_str(), &zst), 0);
    ASSERT_EQ(stat(seven.c_str(), &sst), 0);
    ASSERT_EQ(stat(loose.c_str(), &lst), 0);
    const std::string md5(32, 'c');
    ASSERT_EQ(scache_put(cache, (seven + "::M.DAT").c_str(), &sst, md5.c_str()), 1);
    ASSERT_EQ(scache_put(cache, (seven + "@glimmerak-7z-complete-v1").c_str(), &sst, std::string(32, '0').c_str()), 1);
    ASSERT_EQ(scache_put(cache, (zip + "::A.DAT").c_str(), &zst, md5.c_str()), 1);
    ASSERT_EQ(scache_mark_members_complete(cache, zip.c_str(), &zst, 1), 1);
    ASSERT_EQ(scache_put(cache, loose.c_str(), &lst, md5.c_str()), 1);
    EXPECT_EQ(asset_scan_cache_was_full(), 0);
    ASSERT_EQ(scache_put(cache, (zip + "::B.DAT").c_str(), &zst, md5.c_str()), 1);
    EXPECT_EQ(asset_scan_cache_was_full(), 1);
    EXPECT_EQ(scache_members_complete(cache, zip.c_str(), &zst, nullptr), 1) << "the batch keeps its listing";
    asset_scan_cache_batch_end(0);
    asset_scan_cache_set_entry_limit(0);
    std::vector<std::string> keys;
    for (const std::string &line : lines_of(cache_path())) keys.push_back(line.substr(0, line.find('\t')));
    char filed[ASSET_SCAN_CACHE_KEY_BYTES];
    const auto key = [&](const std::string &p) { return asset_scan_cache_key(p.c_str(), filed) ? std::string(filed) : p; };
    const std::vector<std::string> want = {key(seven + "::M.DAT"), key(seven + "@glimmerak-7z-complete-v1"),
                                           key(zip + "::A.DAT"), key(loose)};
    EXPECT_EQ(keys, want);
    // This process still holds the listing whole; the file, read as a next
    // run reads it, does not say so.
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(scache_members_complete(asset_scan_cache_active(), zip.c_str(), &zst, nullptr), 1);
    asset_scan_cache_batch_end(0);
    std::string text;
    ASSERT_TRUE(gktest::read_file(cache_path(), &text));
    ASSERT_TRUE(gktest::write_file(cache_path(), text));
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(scache_members_complete(asset_scan_cache_active(), zip.c_str(), &zst, nullptr), 0);
    asset_scan_cache_batch_end(0);
}

// Keys name a file by its folder's resolved path, whatever the spelling;
// its own name and what follows it stay as given.
TEST_F(ScanCache, KeysResolveTheFolderAndKeepTheName) {
    const std::string games = games_with_alias();
    ASSERT_FALSE(games.empty());
    // Folders below a link, and a link below a real folder: an active cache
    // resolves a folder from the one above it, and must still see links.
    ASSERT_EQ(mkdir(dir.file("games/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("games/sub/deep").c_str(), 0755), 0);
    ASSERT_EQ(symlink(dir.file("games/sub").c_str(), dir.file("games/inner").c_str()), 0);
    struct Case {
        std::string path, want;
    } cases[] = {
        {dir.file("games/x.bin"), games + "/x.bin"},
        {dir.file("games//x.bin"), games + "/x.bin"},
        {dir.file("games/./x.bin"), games + "/x.bin"},
        {dir.file("alias/../games/x.bin"), games + "/x.bin"},
        {dir.file("alias/x.zip::A/B.DAT"), games + "/x.zip::A/B.DAT"},
        {dir.file("alias/x.7z@glimmerak-7z-complete-v1"), games + "/x.7z@glimmerak-7z-complete-v1"},
        {dir.file("alias/link.bin"), games + "/link.bin"},  // the name itself is never resolved
        {dir.file("alias/sub/deep/x.bin"), games + "/sub/deep/x.bin"},
        {dir.file("games/inner/deep/x.bin"), games + "/sub/deep/x.bin"},
        {dir.file("games/inner/x.bin"), games + "/sub/x.bin"},
        {dir.file("games/sub/deep/../x.bin"), games + "/sub/x.bin"},
        {dir.file("games/inner/deep//x.bin"), games + "/sub/deep/x.bin"},
        {"/no/such/folder/x.bin", "/no/such/folder/x.bin"},
        {"/", "/"},
    };
    char out[512];
    for (int active = 0; active < 2; ++active) {
        if (active) asset_scan_cache_batch_begin(0);
        for (const Case &c : cases) {
            EXPECT_EQ(asset_scan_cache_key(c.path.c_str(), out), 1) << c.path << " active " << active;
            EXPECT_EQ(std::string(out), c.want) << c.path << " active " << active;
        }
        if (active) asset_scan_cache_batch_end(0);
    }
    EXPECT_EQ(asset_scan_cache_key(std::string(512, 'k').c_str(), out), 0);
    EXPECT_STREQ(out, "");

    // Stored under one spelling, found under another; the inventory answers
    // in the spelling asked.
    ASSERT_TRUE(gktest::write_file(dir.file("games/x.bin"), "bytes"));
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    struct stat st;
    ASSERT_EQ(stat(dir.file("games/x.bin").c_str(), &st), 0);
    const std::string md5 = md5_of("bytes");
    ASSERT_EQ(scache_put(cache, dir.file("alias/./x.bin").c_str(), &st, md5.c_str()), 1);
    ASSERT_EQ(scache_put(cache, dir.file("games//x.bin").c_str(), &st, md5.c_str()), 1);
    EXPECT_EQ(cache->count, 1);
    EXPECT_EQ(std::string(cache->entries[0].path), games + "/x.bin");
    EXPECT_EQ(scache_lookup(cache, dir.file("alias/x.bin").c_str(), &st, out), 1);
    EXPECT_EQ(scache_inventory_lookup(cache, dir.file("alias").c_str(), md5.c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir.file("alias/x.bin"));
    EXPECT_EQ(asset_scan_cache_inside((games + "/x.zip::M").c_str(), dir.file("alias/x.zip").c_str(),
                                      (games + "/x.zip").c_str(), out),
              1);
    EXPECT_EQ(std::string(out), dir.file("alias/x.zip::M"));
    EXPECT_EQ(asset_scan_cache_inside((games + "/x.zipper::M").c_str(), dir.file("alias/x.zip").c_str(),
                                      (games + "/x.zip").c_str(), out),
              0);
    asset_scan_cache_batch_end(0);
}

TEST_F(ScanCache, InventoryFindsUnchangedPlainFilesUnderTheRoot) {
    ASSERT_EQ(mkdir(dir.file("games").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("games2").c_str(), 0755), 0);
    std::string in = dir.file("games/x.bin"), beside = dir.file("games2/x.bin"), solo = dir.file("solo.bin");
    std::string changed = dir.file("games/changed.bin");
    for (const std::string &p : {in, beside, solo, changed}) ASSERT_TRUE(gktest::write_file(p, "same"));
    const std::string md5 = md5_of("same");
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    struct stat st;
    for (const std::string &p : {in, changed, solo, beside}) {
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        ASSERT_EQ(scache_put(cache, p.c_str(), &st, md5.c_str()), 1);
    }
    ASSERT_EQ(scache_put(cache, (dir.file("games") + "::member").c_str(), &st, md5.c_str()), 1);
    ASSERT_TRUE(gktest::write_file(changed, "same"));
    set_mtime(changed, 1000000000);

    struct Case {
        std::string root;
        std::string want;  // empty: no answer
    } cases[] = {
        {dir.file("games"), in},
        {dir.file("games") + "//", in},
        {dir.file("games/x.bin"), in},
        {dir.file("gam"), ""},
        {solo, solo},
        {"/", beside},  // the newest entry
        {dir.file("games2"), beside},
    };
    for (const Case &c : cases) {
        char out[512];
        EXPECT_EQ(scache_inventory_lookup(cache, c.root.c_str(), md5.c_str(), out, sizeof out),
                  c.want.empty() ? 0 : 1)
            << c.root;
        EXPECT_EQ(std::string(out), c.want) << c.root;
    }
    char tiny[8];
    EXPECT_EQ(scache_inventory_lookup(cache, dir.file("games").c_str(), md5.c_str(), tiny, sizeof tiny), 0);

    // A digest stored anew over an entry answers by the new digest only.
    const std::string other(32, 'e');
    ASSERT_EQ(stat(in.c_str(), &st), 0);
    ASSERT_EQ(scache_put(cache, in.c_str(), &st, other.c_str()), 1);
    char out[512];
    EXPECT_EQ(scache_inventory_lookup(cache, dir.file("games").c_str(), other.c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), in);
    EXPECT_EQ(scache_inventory_lookup(cache, dir.file("games").c_str(), md5.c_str(), out, sizeof out), 0);
    EXPECT_EQ(scache_inventory_lookup(cache, "/", md5.c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), beside);
    asset_scan_cache_batch_end(0);
}

TEST_F(ScanCache, MemberDigestsFollowTheArchiveIdentity) {
    std::string archive = dir.file("pack.zip");
    ASSERT_TRUE(gktest::write_file(archive, "archive bytes"));
    std::string member = archive + "::GRAPHICS.DAT";
    const std::string md5 = md5_of("graphics");
    char out[33];
    EXPECT_EQ(asset_scan_cache_store_virtual_md5(member.c_str(), md5.c_str()), 0) << "no active cache";
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(asset_scan_cache_store_virtual_md5(member.c_str(), "ABCDEF0123456789ABCDEF0123456789"), 0);
    EXPECT_EQ(asset_scan_cache_store_virtual_md5(archive.c_str(), md5.c_str()), 0) << "no member part";
    EXPECT_EQ(asset_scan_cache_store_virtual_md5((dir.file("gone.zip") + "::M").c_str(), md5.c_str()), 0);
    std::string too_long = archive + "::" + std::string(512, 'm');
    EXPECT_EQ(asset_scan_cache_store_virtual_md5(too_long.c_str(), md5.c_str()), 0);
    ASSERT_EQ(asset_scan_cache_store_virtual_md5(member.c_str(), md5.c_str()), 1);
    ASSERT_EQ(asset_scan_cache_lookup_virtual_md5(member.c_str(), out), 1);
    EXPECT_EQ(std::string(out), md5);
    EXPECT_EQ(asset_scan_cache_lookup_virtual_md5((archive + "::OTHER.DAT").c_str(), out), 0);
    EXPECT_STREQ(out, "");
    set_mtime(archive, 1000000000);
    EXPECT_EQ(asset_scan_cache_lookup_virtual_md5(member.c_str(), out), 0) << "the archive changed";
    asset_scan_cache_batch_end(0);
}

TEST_F(ScanCache, BatchesNestAndOnlyTheOutermostWrites) {
    std::string p = dir.file("f.bin");
    ASSERT_TRUE(gktest::write_file(p, "x"));
    EXPECT_EQ(asset_scan_cache_batch_end(5), 5) << "an end without a batch does nothing";
    asset_scan_cache_batch_begin(0);
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(asset_scan_cache_batch_depth(), 2);
    char md5[33];
    ASSERT_EQ(file_md5(p.c_str(), md5), 1);
    asset_scan_cache_batch_end(0);
    EXPECT_NE(asset_scan_cache_active(), nullptr);
    EXPECT_FALSE(gktest::file_exists(cache_path()));
    asset_scan_cache_batch_end(0);
    EXPECT_EQ(asset_scan_cache_active(), nullptr);
    EXPECT_TRUE(gktest::file_exists(cache_path()));
}

TEST_F(ScanCache, WritesReplaceTheFileThroughARename) {
    std::string p = dir.file("f.bin");
    ASSERT_TRUE(gktest::write_file(p, "first"));
    char md5[33];
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(file_md5(p.c_str(), md5), 1);
    asset_scan_cache_batch_end(0);
    std::string before;
    ASSERT_TRUE(gktest::read_file(cache_path(), &before));
    // A second name for the old file keeps the old bytes only if the new
    // file was written beside it and renamed over it.
    std::string link = dir.file("old-cache.dat");
    ASSERT_EQ(::link(cache_path().c_str(), link.c_str()), 0);
    ASSERT_TRUE(gktest::write_file(p, "second, longer"));
    set_mtime(p, 1000000000);
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(file_md5(p.c_str(), md5), 1);
    asset_scan_cache_batch_end(0);
    std::string old_copy, now;
    ASSERT_TRUE(gktest::read_file(link, &old_copy));
    ASSERT_TRUE(gktest::read_file(cache_path(), &now));
    EXPECT_EQ(old_copy, before);
    EXPECT_NE(now, before);
    EXPECT_NE(now.find(md5_of("second, longer")), std::string::npos);
    gktest::RunResult r = gktest::run_program({"ls", "-a", gktest::home_dir() + "/.glimmerak/cache"});
    // No temporary file is left beside the file and its index.
    EXPECT_EQ(r.out, ".\n..\nasset_scan_cache_v2.dat\nasset_scan_cache_v2.idx\n");
}

TEST_F(ScanCache, WithoutHomeTheCacheStaysInMemory) {
    std::string p = dir.file("f.bin");
    ASSERT_TRUE(gktest::write_file(p, "x"));
    std::string home = gktest::home_dir();
    ASSERT_EQ(unsetenv("HOME"), 0);
    asset_scan_cache_batch_begin(0);
    char md5[33];
    EXPECT_EQ(file_md5(p.c_str(), md5), 1);
    EXPECT_EQ(scache_save(asset_scan_cache_active()), 0);
    asset_scan_cache_batch_end(0);
    ASSERT_EQ(setenv("HOME", home.c_str(), 1), 0);
    EXPECT_FALSE(gktest::file_exists(cache_path()));
    // A cache folder that cannot be made fails the write, nothing more.
    ASSERT_TRUE(gktest::write_file(home + "/.glimmerak", "in the way"));
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(file_md5(p.c_str(), md5), 1);
    EXPECT_EQ(scache_save(asset_scan_cache_active()), 0);
    asset_scan_cache_batch_end(0);
    gktest::remove_tree(home + "/.glimmerak");
}

TEST_F(ScanCache, IndexStaysUsefulAsEntriesGrow) {
    asset_scan_cache_batch_begin(0);
    AssetScanCache *cache = asset_scan_cache_active();
    ASSERT_NE(cache, nullptr);
    struct stat st {};
    for (int i = 0; i < 5000; ++i) {
        st.st_size = i;
        char key[32];
        std::snprintf(key, sizeof key, "key-%d", i);
        ASSERT_EQ(scache_put(cache, key, &st, std::string(32, 'a' + i % 6).c_str()), 1);
    }
    EXPECT_EQ(cache->count, 5000);
    ASSERT_NE(cache->index, nullptr);
    EXPECT_GE(cache->index_size, 2 * cache->count);
    EXPECT_EQ(cache->index_size & (cache->index_size - 1), 0);
    char out[33];
    for (int i = 0; i < 5000; ++i) {
        st.st_size = i;
        char key[32];
        std::snprintf(key, sizeof key, "key-%d", i);
        ASSERT_EQ(scache_lookup(cache, key, &st, out), 1) << key;
        EXPECT_EQ(out[0], 'a' + i % 6);
        st.st_size = i + 1;
        EXPECT_EQ(scache_lookup(cache, key, &st, out), 0) << "size is part of the identity";
    }
    asset_scan_cache_batch_end(0);
}

// Notes on files live in memory for one activation of the cache, keyed by
// path and identity like digests, and never reach the file.
TEST_F(ScanCache, FileNotesHoldForOneActivationAndOneIdentity) {
    struct stat st {};
    st.st_size = 100;
    st.st_ino = 7;
    const AssetScanFileNote zip{1, 1};
    AssetScanFileNote got{};
    EXPECT_EQ(scache_note_put("/m/a.dat", &st, &zip), 0) << "no active cache";

    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(scache_note_lookup("/m/a.dat", &st, &got), 0);
    // Enough notes to make the table grow, each found again under its own
    // identity only.
    for (int i = 0; i < 3000; ++i) {
        st.st_size = 100 + i;
        const AssetScanFileNote note{1, i % 15};
        ASSERT_EQ(scache_note_put(("/m/f" + std::to_string(i)).c_str(), &st, &note), 1) << i;
    }
    for (int i = 0; i < 3000; ++i) {
        const std::string key = "/m/f" + std::to_string(i);
        st.st_size = 100 + i;
        ASSERT_EQ(scache_note_lookup(key.c_str(), &st, &got), 1) << i;
        EXPECT_EQ(got.kind, i % 15);
        st.st_size = 99;
        EXPECT_EQ(scache_note_lookup(key.c_str(), &st, &got), 0) << "size is part of the identity";
    }
    // A changed file replaces its note; keys the file could not hold are
    // refused like digests.
    st.st_size = 100;
    ASSERT_EQ(scache_note_put("/m/f0", &st, &zip), 1);
    st.st_mtim.tv_nsec = 5;
    EXPECT_EQ(scache_note_lookup("/m/f0", &st, &got), 0);
    st.st_mtim.tv_nsec = 0;
    ASSERT_EQ(scache_note_lookup("/m/f0", &st, &got), 1);
    EXPECT_EQ(got.kind, 1);
    EXPECT_EQ(scache_note_put("", &st, &zip), 0);
    EXPECT_EQ(scache_note_put("/m/a\tb", &st, &zip), 0);
    EXPECT_EQ(scache_note_put(std::string(512, 'k').c_str(), &st, &zip), 0);
    asset_scan_cache_batch_end(0);
    EXPECT_FALSE(gktest::file_exists(cache_path())) << "notes are never written";

    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(scache_note_lookup("/m/f0", &st, &got), 0) << "a new activation starts without notes";
    asset_scan_cache_batch_end(0);
}

}  // namespace

// A container a walk hands to its reader is identified by the status the
// walk listed while the walk holds it out; holds nest, and every other path
// (and the same path once released) is asked of the system.
// ------------------------------------------------------------ the index

std::string index_path() { return gktest::home_dir() + "/.glimmerak/cache/asset_scan_cache_v2.idx"; }

// What a new process finds: the cache held by this one forgotten (an
// activation without a home to read from), so the next reads the file.
void forget_held() {
    const std::string home = std::getenv("HOME");
    ASSERT_EQ(unsetenv("HOME"), 0);
    asset_scan_cache_batch_begin(0);
    asset_scan_cache_batch_end(0);
    ASSERT_EQ(setenv("HOME", home.c_str(), 1), 0);
}

struct FileId {
    ino_t ino;
    struct timespec mtime, ctime;
    off_t size;
    bool operator==(const FileId &o) const {
        return ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileId file_id(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return FileId{st.st_ino, st.st_mtim, st.st_ctim, st.st_size};
}

// A collection in the cache: plain files (one with its kind, one under a
// link's spelling), a zip's members with its listing's mark and a member of
// a disk image inside it, a 7z's completion mark, and a few thousand other
// keys of no file.
class ScanCacheIndex : public ScanCache {
protected:
    void SetUp() override {
        ScanCache::SetUp();
        real = games_with_alias();
        ASSERT_FALSE(real.empty());
        for (const char *name : {"a.bin", "b.bin", "c.bin", "x.zip", "y.7z"}) {
            files.push_back(real + "/" + name);
            ASSERT_TRUE(gktest::write_file(files.back(), std::string("bytes of ") + name));
        }
        asset_scan_cache_batch_begin(0);
        AssetScanCache *c = asset_scan_cache_active();
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(scache_put(c, files[i].c_str(), &st(i), md5_of(files[i]).c_str()), 1);
        }
        ASSERT_EQ(scache_kind_put(c, files[0].c_str(), &st(0), 5), 1);
        for (const char *m : {"A.DAT", "B.DAT", "in.img::F.DAT"}) {
            ASSERT_EQ(scache_put(c, (files[3] + "::" + m).c_str(), &st(3), md5_of(m).c_str()), 1);
        }
        ASSERT_EQ(scache_mark_members_complete(c, files[3].c_str(), &st(3), ASSET_SCAN_LISTING_REPLAYABLE), 1);
        ASSERT_EQ(scache_put(c, (files[4] + "@glimmerak-7z-complete-v1").c_str(), &st(4), std::string(32, '0').c_str()),
                  1);
        // Of one identity, so that only the key tells their lines apart.
        struct stat none {};
        for (int i = 0; i < 3000; ++i) {
            ASSERT_EQ(scache_put(c, ("/elsewhere/k" + std::to_string(i)).c_str(), &none, md5_of(std::to_string(i)).c_str()),
                      1);
        }
        asset_scan_cache_batch_end(0);
        ASSERT_TRUE(gktest::file_exists(index_path()));
    }
    const struct stat &st(size_t i) {
        stats.resize(files.size());
        EXPECT_EQ(stat(files[i].c_str(), &stats[i]), 0);
        return stats[i];
    }
    // Every answer the cache gives about the collection, one line each.
    std::vector<std::string> answers() {
        std::vector<std::string> out;
        AssetScanCache *c = asset_scan_cache_active();
        EXPECT_NE(c, nullptr);
        if (!c) return out;
        char md5[33], path[512];
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string alias = dir.file("alias/") + files[i].substr(real.size() + 1);
            for (const std::string &p : {files[i], alias}) {
                struct stat other = st(i);
                other.st_mtim.tv_nsec ^= 1;
                int32_t kind = -1;
                out.push_back(p + " " + std::to_string(scache_lookup(c, p.c_str(), &st(i), md5)) + md5 + " other " +
                              std::to_string(scache_lookup(c, p.c_str(), &other, md5)) + " kind " +
                              std::to_string(scache_kind_lookup(c, p.c_str(), &st(i), &kind)) + std::to_string(kind));
                int replayable = -1;
                out.push_back("complete " + std::to_string(scache_members_complete(c, p.c_str(), &st(i), &replayable)) +
                              std::to_string(replayable));
                std::vector<std::string> inside;
                scache_visit_inside(
                    c, p.c_str(), files[i].c_str(),
                    [](const AssetScanCacheEntry *e, const char *spelled, void *u) {
                        static_cast<std::vector<std::string> *>(u)->push_back(std::string(spelled) + " " + e->md5);
                        return 1;
                    },
                    &inside);
                for (const std::string &k : inside) out.push_back("inside " + k);
                std::vector<std::string> replayed;
                const int r = scache_replay_members(
                    c, p.c_str(), &st(i),
                    [](const char *member, const char m[33], void *u) {
                        static_cast<std::vector<std::string> *>(u)->push_back(std::string(member) + " " + m);
                        return 1;
                    },
                    &replayed);
                out.push_back("replayed " + std::to_string(r));
                for (const std::string &k : replayed) out.push_back("replay " + k);
            }
            AssetScanFileFacts facts{};
            const size_t name_at = files[i].rfind('/') + 1;
            const int known = scache_file_facts(c, real.c_str(), files[i].c_str(), name_at, &st(i),
                                                "@glimmerak-7z-complete-v1", &facts);
            out.push_back("facts " + std::to_string(known) + std::to_string(facts.digest) + facts.md5 +
                          std::to_string(facts.kind) + std::to_string(facts.members_complete) +
                          std::to_string(facts.marked));
            for (const std::string &root : {real, dir.file("alias"), std::string("/"), dir.file("gam")}) {
                const int hit = scache_inventory_lookup(c, root.c_str(), md5_of(files[i]).c_str(), path, sizeof path);
                out.push_back("inventory " + root + " " + std::to_string(hit) + path);
            }
        }
        struct stat none {};
        for (int i : {0, 1234, 2999, 3000}) {
            out.push_back("k" + std::to_string(i) + " " +
                          std::to_string(scache_lookup(c, ("/elsewhere/k" + std::to_string(i)).c_str(), &none, md5)) +
                          md5);
        }
        return out;
    }
    std::string real;
    std::vector<std::string> files;
    std::vector<struct stat> stats;
};

// A new process answers from the file through its index without parsing
// the file, and every answer is the one the whole file parsed gives.
TEST_F(ScanCacheIndex, AFileWithItsIndexAnswersAsTheWholeFileDoes) {
    forget_held();
    std::string text;
    ASSERT_TRUE(gktest::read_file(cache_path(), &text));
    ASSERT_TRUE(gktest::write_file(cache_path(), text));  // the same text, without its index
    asset_scan_cache_batch_begin(0);
    ASSERT_GT(asset_scan_cache_active()->count, 3000) << "the file was not parsed whole";
    const std::vector<std::string> whole = answers();
    asset_scan_cache_batch_end(0);

    // Written again with its index, by a change.
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(scache_put(asset_scan_cache_active(), "/elsewhere/new", &st(0), md5_of("new").c_str()), 1);
    asset_scan_cache_batch_end(0);
    forget_held();
    const FileId before = file_id(cache_path()), index_before = file_id(index_path());
    for (int run = 0; run < 2; ++run) {
        asset_scan_cache_batch_begin(0);
        EXPECT_EQ(asset_scan_cache_active()->count, 0) << "run " << run << ": the file was parsed";
        EXPECT_EQ(answers(), whole) << "run " << run;
        asset_scan_cache_batch_end(0);
    }
    EXPECT_TRUE(file_id(cache_path()) == before) << "nothing changed, yet the file was written";
    EXPECT_TRUE(file_id(index_path()) == index_before);

    // The first change takes the file whole; what is written holds it all.
    asset_scan_cache_batch_begin(0);
    AssetScanCache *c = asset_scan_cache_active();
    ASSERT_EQ(scache_kind_put(c, files[1].c_str(), &st(1), 2), 1);
    EXPECT_GT(c->count, 3000);
    char md5[33];
    EXPECT_EQ(scache_lookup(c, "/elsewhere/new", &st(0), md5), 1);
    asset_scan_cache_batch_end(0);
    forget_held();
    asset_scan_cache_batch_begin(0);
    c = asset_scan_cache_active();
    EXPECT_EQ(c->count, 0);
    int32_t kind = -1;
    EXPECT_EQ(scache_kind_lookup(c, files[1].c_str(), &st(1), &kind), 1);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(scache_lookup(c, "/elsewhere/new", &st(0), md5), 1);
    EXPECT_EQ(std::string(md5), md5_of("new"));
    asset_scan_cache_batch_end(0);
    // The other keys, the plain files, the zip's members and mark, the 7z's
    // mark and the key stored since.
    EXPECT_EQ(lines_of(cache_path()).size(), 3000u + 3 + 3 + 1 + 1 + 1);
}

// An index that is not the one made for the text beside it is refused
// whole, and a damaged one never gives a wrong digest: every hit is one
// the whole file gives, whatever bytes of its body are changed.
TEST_F(ScanCacheIndex, AnIndexOfAnotherTextOrDamagedGivesNoWrongDigest) {
    std::string text, index;
    ASSERT_TRUE(gktest::read_file(cache_path(), &text));
    ASSERT_TRUE(gktest::read_file(index_path(), &index));
    ASSERT_GT(index.size(), 128u);
    struct Refused {
        const char *what;
        std::function<void()> change;
    } refused[] = {
        {"the text rewritten, the same bytes", [&] { gktest::write_file(cache_path(), text); }},
        {"cut short", [&] { gktest::write_file(index_path(), index.substr(0, index.size() - 4)); }},
        {"longer", [&] { gktest::write_file(index_path(), index + "tail"); }},
        {"another version", [&] {
             std::string v = index;
             v[8] ^= 0x7f;
             gktest::write_file(index_path(), v);
         }},
        {"another text's size", [&] {
             std::string v = index;
             v[16] ^= 1;
             gktest::write_file(index_path(), v);
         }},
        {"not an index", [&] { gktest::write_file(index_path(), std::string(index.size(), 'x')); }},
    };
    for (const Refused &r : refused) {
        // Each starts from the file and index as written.
        asset_scan_cache_batch_begin(0);
        ASSERT_EQ(scache_put(asset_scan_cache_active(), "/elsewhere/again", &st(0), md5_of(r.what).c_str()), 1);
        asset_scan_cache_batch_end(0);
        ASSERT_TRUE(gktest::read_file(cache_path(), &text));
        ASSERT_TRUE(gktest::read_file(index_path(), &index));
        r.change();
        forget_held();
        asset_scan_cache_batch_begin(0);
        EXPECT_GT(asset_scan_cache_active()->count, 3000) << r.what << ": the index was taken";
        char md5[33];
        EXPECT_EQ(scache_lookup(asset_scan_cache_active(), files[2].c_str(), &st(2), md5), 1) << r.what;
        EXPECT_EQ(std::string(md5), md5_of(files[2])) << r.what;
        asset_scan_cache_batch_end(0);
    }

    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(scache_put(asset_scan_cache_active(), "/elsewhere/again", &st(0), md5_of("last").c_str()), 1);
    asset_scan_cache_batch_end(0);
    forget_held();
    ASSERT_TRUE(gktest::read_file(cache_path(), &text));
    ASSERT_TRUE(gktest::read_file(index_path(), &index));
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(asset_scan_cache_active()->count, 0);
    const std::vector<std::string> right = answers();
    asset_scan_cache_batch_end(0);
    // The answers a damaged index may give: the right ones, or a miss.
    auto check = [&](const std::string &what) {
        forget_held();
        asset_scan_cache_batch_begin(0);
        AssetScanCache *c = asset_scan_cache_active();
        ASSERT_EQ(c->count, 0) << what;
        char md5[33], path[512];
        for (size_t i = 0; i < files.size(); ++i) {
            if (scache_lookup(c, files[i].c_str(), &st(i), md5)) {
                EXPECT_TRUE(std::find(right.begin(), right.end(), files[i] + " 1" + md5 + " other 0 kind " +
                                      (i == 0 ? "15" : "0-1")) != right.end())
                    << what << ": " << files[i] << " " << md5;
            }
            if (scache_inventory_lookup(c, "/", md5_of(files[i]).c_str(), path, sizeof path)) {
                EXPECT_EQ(std::string(path), files[i]) << what;
            }
        }
        struct stat none {};
        for (int k = 0; k < 3000; k += 7) {
            if (scache_lookup(c, ("/elsewhere/k" + std::to_string(k)).c_str(), &none, md5)) {
                EXPECT_EQ(std::string(md5), md5_of(std::to_string(k))) << what << " k" << k;
            }
        }
        scache_visit_inside(
            c, files[3].c_str(), files[3].c_str(),
            [](const AssetScanCacheEntry *e, const char *spelled, void *) {
                const std::string s(spelled);
                const std::string member = s.substr(s.find("::") + 2);
                EXPECT_EQ(std::string(e->md5), md5_of(member)) << spelled;
                return 1;
            },
            nullptr);
        asset_scan_cache_batch_end(0);
        EXPECT_EQ(file_id(cache_path()).size, (off_t)text.size()) << what << ": written";
    };
    uint32_t x = 12345;
    for (int round = 0; round < 40; ++round) {
        std::string damaged = index;
        // Bytes changed anywhere past the header, a run of them or single ones.
        for (int k = 0; k < 24; ++k) {
            x = x * 1103515245u + 12345u;
            const size_t at = 128 + (x >> 8) % (damaged.size() - 128);
            const size_t run = round % 2 ? 1 : 8;
            for (size_t j = at; j < at + run && j < damaged.size(); ++j) damaged[j] = (char)(x >> (j % 24));
        }
        ASSERT_TRUE(gktest::write_file(index_path(), damaged));
        check("round " + std::to_string(round));
    }
    // A table whose every slot names the same line (of the other keys): every
    // key but that line's misses, and nothing answers wrong.
    std::string same = index;
    const uint32_t count = (uint8_t)index[72] | (uint8_t)index[73] << 8 | (uint8_t)index[74] << 16;
    const uint32_t slots = (uint8_t)index[76] | (uint8_t)index[77] << 8 | (uint8_t)index[78] << 16;
    for (uint32_t s = 0; s < slots; ++s) {
        const size_t at = 128 + (size_t)count * 8 + (size_t)s * 8;
        same[at] = 101;
        same[at + 1] = same[at + 2] = same[at + 3] = 0;
    }
    ASSERT_TRUE(gktest::write_file(index_path(), same));
    check("one line in every slot");
}

// A file without an index (an older program's) is read whole, and gains
// its index with the next change; a scan that changes nothing writes
// neither. Entries of files gone from a folder walked whole are dropped
// from a file answered through its index as from one read whole.
TEST_F(ScanCacheIndex, AnOldFileGainsItsIndexAndGoneFilesAreDropped) {
    ASSERT_EQ(unlink(index_path().c_str()), 0);
    forget_held();
    const FileId text_before = file_id(cache_path());
    asset_scan_cache_batch_begin(0);
    EXPECT_GT(asset_scan_cache_active()->count, 3000);
    const std::vector<std::string> whole = answers();
    asset_scan_cache_batch_end(0);
    // Nothing changed: the text stays as it is, and gains the index it
    // lacked, which the next activation answers from as from the text.
    EXPECT_TRUE(file_id(cache_path()) == text_before) << "written without a change";
    ASSERT_TRUE(gktest::file_exists(index_path()));
    forget_held();
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(asset_scan_cache_active()->count, 0) << "the file was parsed whole again";
    EXPECT_EQ(answers(), whole);
    asset_scan_cache_batch_end(0);
    asset_scan_cache_batch_begin(0);
    ASSERT_EQ(scache_put(asset_scan_cache_active(), "/elsewhere/new", &st(0), md5_of("new").c_str()), 1);
    asset_scan_cache_batch_end(0);
    ASSERT_TRUE(gktest::file_exists(index_path()));

    // Every file there, every one looked up: nothing is dropped or written.
    forget_held();
    const FileId before = file_id(cache_path());
    asset_scan_cache_batch_begin(0);
    char md5[33];
    for (size_t i = 0; i < files.size(); ++i) scache_lookup(asset_scan_cache_active(), files[i].c_str(), &st(i), md5);
    asset_scan_cache_note_complete_root(real.c_str());
    asset_scan_cache_batch_end(0);
    EXPECT_TRUE(file_id(cache_path()) == before);
    // Nothing looked up, every file there: the same.
    forget_held();
    asset_scan_cache_batch_begin(0);
    EXPECT_EQ(asset_scan_cache_active()->count, 0);
    asset_scan_cache_note_complete_root(dir.file("alias").c_str());
    asset_scan_cache_batch_end(0);
    EXPECT_TRUE(file_id(cache_path()) == before);

    // The zip gone: its members and marks go, the rest stays.
    ASSERT_EQ(unlink(files[3].c_str()), 0);
    forget_held();
    asset_scan_cache_batch_begin(0);
    asset_scan_cache_note_complete_root(dir.file("alias").c_str());
    asset_scan_cache_batch_end(0);
    std::vector<std::string> keys;
    for (const std::string &line : lines_of(cache_path())) keys.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(keys.size(), 3000u + 3 + 1 + 1);
    for (const std::string &k : keys) EXPECT_EQ(k.find(files[3]), std::string::npos) << k;
    EXPECT_NE(std::find(keys.begin(), keys.end(), files[2]), keys.end());
}

TEST(AssetScanCache, WalkedStatusAnswersOnlyForTheHeldPath) {
    gktest::TempDir dir;
    const std::string a = dir.file("a.zip"), b = dir.file("b.zip");
    ASSERT_TRUE(gktest::write_file(a, std::string(100, 'a')));
    ASSERT_TRUE(gktest::write_file(b, std::string(200, 'b')));
    struct stat listed_a {}, listed_b {};
    listed_a.st_size = 7;
    listed_a.st_mode = S_IFREG;
    listed_b.st_size = 9;
    listed_b.st_mode = S_IFREG;
    auto size_of = [](const std::string &path) {
        struct stat st {};
        return asset_scan_walked_stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1LL;
    };
    EXPECT_EQ(size_of(a), 100);
    AssetScanWalkedHold outer, inner;
    asset_scan_walked_hold(&outer, a.c_str(), &listed_a);
    EXPECT_EQ(size_of(a), 7);
    EXPECT_EQ(size_of(b), 200);
    asset_scan_walked_hold(&inner, b.c_str(), &listed_b);
    EXPECT_EQ(size_of(a), 7);
    EXPECT_EQ(size_of(b), 9);
    asset_scan_walked_release(&inner);
    EXPECT_EQ(size_of(b), 200);
    EXPECT_EQ(size_of(a), 7);
    asset_scan_walked_release(&outer);
    EXPECT_EQ(size_of(a), 100);
    EXPECT_EQ(size_of(dir.file("missing.zip")), -1);
}
