#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "shared/media/asset_md5_lanes.h"
#include "support/test_support.h"

namespace {

struct Entry {
    std::string path;
    bool declined = false;  // open says it is not hashed here
    int done = 0;
    int started = 0;
    bool whole = false;
    std::string first;  // the first bytes start was given
    std::string md5;    // "" when a read failed
};

struct Batch {
    std::vector<Entry> e;
    int open_fds = 0;
};

int open_entry(size_t i, void *user) {
    Batch *b = static_cast<Batch *>(user);
    if (b->e[i].declined) return -1;
    const int fd = ::open(b->e[i].path.c_str(), O_RDONLY);
    if (fd >= 0) ++b->open_fds;
    return fd;
}

void start_entry(size_t i, int, const unsigned char *bytes, size_t n, int whole, void *user) {
    Entry &e = static_cast<Batch *>(user)->e[i];
    ++e.started;
    e.whole = whole != 0;
    e.first.assign(reinterpret_cast<const char *>(bytes), n < 16 ? n : 16);
}

void done_entry(size_t i, int fd, const char *md5, void *user) {
    Batch *b = static_cast<Batch *>(user);
    ++b->e[i].done;
    b->e[i].md5 = md5 ? md5 : "";
    ::close(fd);
    --b->open_fds;
}

// More files than lanes, of every length about a block's and a piece's
// edges, so lanes are refilled, end mid-piece and run on alone; one the
// caller declines and one whose reads fail (a folder opens but cannot be
// read) each end as the caller is told, with every descriptor handed back.
TEST(AssetMd5Lanes, EveryFileGetsItsOwnDigestOnce) {
    gktest::TempDir dir;
    const size_t lengths[] = {0,     1,     55,    56,     63,     64,     65,     127,   128,
                              4096,  65535, 65536, 65537,  131072, 131073, 200003, 9,     300000,
                              70000, 12,    64000, 100000, 2,      65536 * 3 + 64};
    Batch b;
    for (int round = 0; round < 3; ++round) {
        for (size_t n : lengths) {
            Entry e;
            e.path = dir.path() + "/f" + std::to_string(b.e.size());
            std::string bytes(n, '\0');
            for (size_t k = 0; k < n; ++k) bytes[k] = (char)(k * 7 + b.e.size() * 13 + (k >> 10));
            ASSERT_TRUE(gktest::write_file(e.path, bytes));
            b.e.push_back(e);
        }
    }
    b.e[5].declined = true;
    Entry folder;
    folder.path = dir.path() + "/folder";
    ASSERT_EQ(::mkdir(folder.path.c_str(), 0700), 0);
    b.e.insert(b.e.begin() + 9, folder);
    const AssetMd5LaneCalls calls{open_entry, start_entry, done_entry, &b};
    ASSERT_EQ(asset_md5_lanes_files(b.e.size(), &calls), 1);
    EXPECT_EQ(b.open_fds, 0);
    for (const Entry &e : b.e) {
        if (e.declined) {
            EXPECT_EQ(e.done, 0) << e.path;
            continue;
        }
        ASSERT_EQ(e.done, 1) << e.path;
        if (e.path == folder.path) {
            EXPECT_EQ(e.md5, "") << "a failed read has no digest";
            EXPECT_EQ(e.started, 0);
            continue;
        }
        std::string bytes;
        ASSERT_TRUE(gktest::read_file(e.path, &bytes));
        EXPECT_EQ(e.md5, gktest::md5_of(bytes)) << e.path;
        EXPECT_EQ(e.started, 1) << e.path;
        EXPECT_EQ(e.whole, bytes.size() < 65536) << e.path;
        EXPECT_EQ(e.first, bytes.substr(0, 16)) << e.path;
    }
}

// Streams in one arena, each its own digest whatever the others' lengths:
// fewer and more streams than lanes, lengths about a block's edges, streams
// that overlap or are empty, and one long stream the others end beside.
TEST(AssetMd5Lanes, StreamsInMemoryGetTheirOwnDigests) {
    std::string arena(300000, '\0');
    for (size_t i = 0; i < arena.size(); ++i) arena[i] = (char)((i * 131 + i / 977) & 0xff);
    const auto base = reinterpret_cast<const unsigned char *>(arena.data());
    struct Case {
        const char *what;
        std::vector<uint64_t> offset, length;
    };
    std::vector<Case> cases = {
        {"none", {}, {}},
        {"one empty", {0}, {0}},
        {"one long", {5}, {200003}},
        {"about a block", {0, 1, 2, 3, 4, 5}, {63, 64, 65, 127, 128, 129}},
    };
    Case many{"more than lanes, overlapping", {}, {}};
    for (uint64_t i = 0; i < 41; ++i) {
        many.offset.push_back(i * 1777 % 90000);
        many.length.push_back(i == 7 ? 250000 : (i * i * 389 + i) % 9000);
    }
    cases.push_back(many);
    for (const Case &c : cases) {
        std::vector<std::array<char, 33>> hex(c.offset.size());
        ASSERT_EQ(asset_md5_lanes_buffers(base, c.offset.data(), c.length.data(), c.offset.size(),
                                          reinterpret_cast<char(*)[33]>(hex.data())),
                  1)
            << c.what;
        for (size_t i = 0; i < c.offset.size(); ++i) {
            EXPECT_EQ(std::string(hex[i].data()), gktest::md5_of(arena.substr(c.offset[i], c.length[i])))
                << c.what << ": stream " << i;
        }
    }
    const uint64_t beyond[] = {(2ull << 30) - 10}, ten[] = {11};
    char untouched[1][33] = {"left alone"};
    EXPECT_EQ(asset_md5_lanes_buffers(base, beyond, ten, 1, untouched), 0);
    EXPECT_STREQ(untouched[0], "left alone");
}

}  // namespace
