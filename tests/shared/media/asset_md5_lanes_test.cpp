#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
