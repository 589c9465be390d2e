// ProDOS images from our generator: seedling, sapling and tree files,
// folders, sparse blocks and end-of-file padding, and every consistency
// check that refuses an image whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/asset_md5.h"
#include "shared/media/containers/asset_prodos.h"
#include "shared/media/asset_vpath.h"
#include "support/byte_builders.h"
#include "support/disk_image_builders.h"
#include "support/test_support.h"

namespace {

// Repeatable filler: the same size and seed give the same bytes, so a test can rebuild the
// expected content instead of keeping it. Bits 16 to 23 are taken because the low bits of such a
// generator repeat after very few steps.
std::string make_bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 5;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

// Holds copies of what the visitor was handed, so the checks after the walk do not depend on how
// long the walker keeps its buffers.
struct Visit {
    std::string path;
    std::string bytes;
};
// Returning 0 lets the walk go on; ctx is the vector that walk() passes in.
int record_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    static_cast<std::vector<Visit> *>(ctx)->push_back({name, std::string(reinterpret_cast<const char *>(bytes), size)});
    return 0;
}
// Counts its calls in ctx and returns nonzero on the second one, which asks the walker to stop.
int stop_at_second(const char *, const uint8_t *, size_t, void *ctx) { return ++*static_cast<int *>(ctx) == 2; }

// Returns the number of files visited, or -1 for a refused image. Visits are appended, so a caller
// that reuses the vector must clear it when it cares about the contents.
int walk(const std::string &image, std::vector<Visit> *seen) {
    return glimmerak_prodos_visit_files(reinterpret_cast<const uint8_t *>(image.data()), image.size(), record_visitor,
                                        seen);
}

class ProdosVolume : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes pick the storage form: 300 bytes fit one block (seedling), 5000 need 10 data
        // blocks under one index block (sapling), and 140000 exceed the 256 * 512 = 131072 bytes
        // one index block can reach (tree).
        seed = make_bytes(300, 1);
        sap = make_bytes(5000, 2);
        tree = make_bytes(140000, 3);
        sys = make_bytes(900, 4);
        // Built afresh for each test. The root holds four entries (README, SYSTEM, DATA, EMPTY),
        // and the volume has blocks 0 to 799; the damage cases below depend on these numbers and
        // on the name IIGS.
        img = gktest::build_prodos({{"README", seed},
                                    {"SYSTEM/START.SYS", sys},
                                    {"DATA/BIG.DAT", tree},
                                    {"DATA/SAP.DAT", sap},
                                    {"EMPTY", ""},
                                    {"DATA/DEEP/", ""}},
                                   "IIGS", 800);
    }
    std::string seed, sap, tree, sys;
    gktest::ProdosImage img;
};

TEST_F(ProdosVolume, VisitsEveryFileWithItsFolderPathInWalkOrder) {
    std::vector<Visit> seen;
    // Folders are not counted, so DATA/DEEP, which is empty, leaves no trace, while the empty file
    // EMPTY is still visited.
    ASSERT_EQ(walk(img.bytes, &seen), 5);
    std::vector<std::string> paths;
    for (const Visit &v : seen) paths.push_back(v.path);
    // Entries in directory order, a folder's contents right after its entry.
    EXPECT_EQ(paths, (std::vector<std::string>{"README", "SYSTEM/START.SYS", "DATA/BIG.DAT", "DATA/SAP.DAT", "EMPTY"}));
    EXPECT_EQ(seen[0].bytes, seed);
    EXPECT_EQ(seen[1].bytes, sys);
    EXPECT_EQ(seen[2].bytes, tree);
    EXPECT_EQ(seen[3].bytes, sap);
    EXPECT_EQ(seen[4].bytes, "");

    int calls = 0;
    // The call that asked for the stop is included in the count returned.
    EXPECT_EQ(glimmerak_prodos_visit_files(reinterpret_cast<const uint8_t *>(img.bytes.data()), img.bytes.size(),
                                           stop_at_second, &calls),
              2);
}

TEST_F(ProdosVolume, ReadsThroughVirtualPathsAndFindsByDigest) {
    gktest::TempDir dir;
    std::string path = dir.file("disk.po");
    ASSERT_TRUE(gktest::write_file(path, img.bytes));
    EXPECT_EQ(asset_container_kind_for_path(path.c_str()), ASSET_CONTAINER_PRODOS_DISK);
    uint8_t *p = nullptr;
    size_t n = 0;
    // Letter case does not matter in the path inside the image, but the folder does: the bare file
    // name below is not found.
    ASSERT_TRUE(asset_read_path_alloc((path + "::system/start.sys").c_str(), &p, &n));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(p), n), sys);
    std::free(p);
    EXPECT_FALSE(asset_read_path_alloc((path + "::START.SYS").c_str(), &p, &n));
    // There is no extraction of a ProDOS file to a path.
    EXPECT_FALSE(asset_extract_virtual_path((path + "::README").c_str(), dir.file("x").c_str()));

    char md5[33];
    ASSERT_TRUE(asset_memory_md5_hex(sap.data(), sap.size(), md5));
    char out[512];
    ASSERT_TRUE(scan_prodos_by_md5(path.c_str(), md5, out, sizeof out));
    EXPECT_EQ(std::string(out), path + "::DATA/SAP.DAT");
    const char *list[] = {md5};
    char paths[1][512] = {};
    int found[1] = {0};
    // The result slots run parallel to the digest list, and the return value is the number of
    // digests found.
    EXPECT_EQ(scan_prodos_by_md5_list(path.c_str(), list, 1, paths, found), 1);
    EXPECT_EQ(std::string(paths[0]), path + "::DATA/SAP.DAT");
}

TEST(Prodos, SparseBlocksAndEndOfFilePadding) {
    const std::string block = make_bytes(512, 9);
    const std::string three = make_bytes(1536, 10);
    gktest::ProdosImage img = gktest::build_prodos({
        {"PADDED", block, 1, {}, 600},        // a seedling whose end of file passes its block
        {"HOLE", three, 2, {1}},              // a sapling whose second block is not stored
        {"FAR", make_bytes(256 * 512 + 10, 11), 3, {0, 256}},  // a tree with holes in both index blocks
    });
    std::vector<Visit> seen;
    ASSERT_EQ(walk(img.bytes, &seen), 3);
    // The end of file is 600 and the stored block gives 512 bytes, so the reader has to supply 600
    // - 512 = 88 zeros.
    EXPECT_EQ(seen[0].bytes, block + std::string(88, '\0'));
    std::string hole = three;
    std::memset(&hole[512], 0, 512);
    EXPECT_EQ(seen[1].bytes, hole);
    std::string far = make_bytes(256 * 512 + 10, 11);
    // Blocks 0 and 256 are the first entries of the two index blocks. The file is 256 * 512 + 10
    // bytes long, so the second hole covers just its last 10 bytes.
    std::memset(&far[0], 0, 512);
    std::memset(&far[256 * 512], 0, 10);
    EXPECT_EQ(seen[2].bytes, far);
}

TEST(Prodos, ImageSizes) {
    // Four blocks: boot blocks, volume directory and bitmap.
    gktest::ProdosImage tiny = gktest::build_prodos({}, "V", 4);
    std::vector<Visit> seen;
    // A volume without files is valid and gives 0, which callers must keep apart from the -1 of a
    // refusal.
    EXPECT_EQ(walk(tiny.bytes, &seen), 0);
    EXPECT_EQ(walk(tiny.bytes.substr(0, 1600), &seen), -1);  // not whole blocks
    EXPECT_EQ(walk(tiny.bytes.substr(0, 1024), &seen), -1);  // below three blocks
    EXPECT_EQ(walk(tiny.bytes + std::string(512, '\0'), &seen), 0);  // room beyond the volume is allowed
    // Three blocks pass the size check but cannot hold a volume and a bitmap.
    std::string three = tiny.bytes.substr(0, 1536);
    // The volume's own block count is lowered to 3 as well; otherwise the image would be refused
    // for claiming more blocks than it has, and the intended check would not be reached.
    gktest::put_le16(three, 2 * 512 + 41, 3);
    EXPECT_EQ(walk(three, &seen), -1);
}

TEST_F(ProdosVolume, EveryInconsistencyRefusesTheImage) {
    std::vector<Visit> seen;
    // The untouched image must pass first, or each case below could be refused for a reason
    // unrelated to its change.
    ASSERT_EQ(walk(img.bytes, &seen), 5);
    const size_t vol = 2 * 512;
    const gktest::ProdosEntryPlace readme = img.places["README"];
    const gktest::ProdosEntryPlace sapf = img.places["DATA/SAP.DAT"];
    const gktest::ProdosEntryPlace treef = img.places["DATA/BIG.DAT"];
    const gktest::ProdosEntryPlace data = img.places["DATA"];
    // Byte offsets for the patches: re and de are the directory entries of README and DATA, dk is
    // the first block of the DATA folder itself, where its header starts 4 bytes in.
    const size_t re = (size_t)readme.block * 512 + readme.offset;
    const size_t de = (size_t)data.block * 512 + data.offset;
    const size_t dk = (size_t)data.key * 512;
    const size_t bm = (size_t)img.bitmap_block * 512;
    struct Case {
        const char *what;
        std::string image;
    };
    std::vector<Case> cases;
    // Applies one change to a fresh copy of the good image, so the cases neither build on each
    // other nor depend on their order. The change may patch several bytes, but they make up a
    // single inconsistency.
    auto with = [&](const char *what, auto change) {
        std::string b = img.bytes;
        change(&b);
        cases.push_back({what, b});
    };
    // A set bit means free, and the highest bit of a byte stands for the lowest block: block 1 is
    // 0x40 in byte 0. Block 10, say, would be 0x80 >> 2 = 0x20 in byte 1.
    with("bitmap marks block 1 free", [&](std::string *b) { (*b)[bm] = (char)((uint8_t)(*b)[bm] | 0x40); });
    with("bitmap marks a file block free", [&](std::string *b) {
        uint32_t k = readme.key;
        (*b)[bm + k / 8] = (char)((uint8_t)(*b)[bm + k / 8] | (0x80 >> (k % 8)));
    });
    // An index block keeps the low bytes of its block numbers in the first 256 bytes and the high
    // bytes in the second. Entry 3 is therefore split over offsets 3 and 259, and both halves must
    // be patched to make two files claim README's block.
    with("index block points at another file's block", [&](std::string *b) {
        (*b)[(size_t)sapf.key * 512 + 3] = (char)(readme.key & 0xFF);
        (*b)[(size_t)sapf.key * 512 + 256 + 3] = (char)(readme.key >> 8);
    });
    with("tree index points at a folder block", [&](std::string *b) {
        size_t ib = (size_t)treef.blocks[1] * 512;
        (*b)[ib + 5] = (char)(data.key & 0xFF);
        (*b)[ib + 256 + 5] = (char)(data.key >> 8);
    });
    // Byte 0 of an entry holds the storage type in its high half and the name length in its low
    // half, so the name starts at byte 1.
    with("lower-case first letter", [&](std::string *b) { (*b)[re + 1] = 'r'; });
    with("bad character in a name", [&](std::string *b) { (*b)[re + 3] = '-'; });
    with("lower-case volume name", [&](std::string *b) { (*b)[vol + 5] = 'i'; });
    with("volume name length 0", [&](std::string *b) { (*b)[vol + 4] = (char)0xF0; });
    // The length 4 still fits IIGS, so the type, that of a folder header instead of a volume
    // header, is the sole thing wrong.
    with("volume header storage type", [&](std::string *b) { (*b)[vol + 4] = (char)(0xE0 | 4); });
    with("entry length", [&](std::string *b) { (*b)[vol + 35] = 0x28; });
    with("entries per block", [&](std::string *b) { (*b)[vol + 36] = 0x0C; });
    // The root has four entries, so 5 and 3 miss the true count by one on either side.
    with("file count too high", [&](std::string *b) { gktest::put_le16(*b, vol + 37, 5); });
    with("file count too low", [&](std::string *b) { gktest::put_le16(*b, vol + 37, 3); });
    with("total blocks beyond the image", [&](std::string *b) { gktest::put_le16(*b, vol + 41, 801); });
    with("total blocks 2", [&](std::string *b) { gktest::put_le16(*b, vol + 41, 2); });
    with("bitmap pointer 0", [&](std::string *b) { gktest::put_le16(*b, vol + 39, 0); });
    // Block 799 is the last one, so 800 is the first number out of range.
    with("bitmap pointer at the end", [&](std::string *b) { gktest::put_le16(*b, vol + 39, 800); });
    with("volume directory with a previous block", [&](std::string *b) { gktest::put_le16(*b, vol, 7); });
    with("entry's header pointer", [&](std::string *b) { gktest::put_le16(*b, re + 37, 3); });
    with("seedling blocks used", [&](std::string *b) { gktest::put_le16(*b, re + 19, 2); });
    with("empty seedling with blocks used", [&](std::string *b) {
        const gktest::ProdosEntryPlace e = img.places["EMPTY"];
        gktest::put_le16(*b, (size_t)e.block * 512 + e.offset + 19, 1);
    });
    with("sapling blocks used", [&](std::string *b) {
        gktest::put_le16(*b, (size_t)sapf.block * 512 + sapf.offset + 19, (uint32_t)sapf.blocks.size() + 1);
    });
    // The end of file is three bytes, lowest first: 1 + 2 * 65536 = 131073, one byte more than a
    // single index block can reach.
    with("sapling end of file above 128 KiB", [&](std::string *b) {
        size_t e = (size_t)sapf.block * 512 + sapf.offset;
        (*b)[e + 21] = 1;
        (*b)[e + 22] = 0;
        (*b)[e + 23] = 2;
    });
    with("storage type 4", [&](std::string *b) { (*b)[re] = (char)(0x40 | ((uint8_t)(*b)[re] & 0x0F)); });
    with("key block beyond the volume", [&](std::string *b) { gktest::put_le16(*b, re + 17, 800); });
    with("folder header's parent pointer", [&](std::string *b) { gktest::put_le16(*b, dk + 39, data.block + 1); });
    with("folder header's parent entry number", [&](std::string *b) { (*b)[dk + 41] = (char)((*b)[dk + 41] + 1); });
    with("folder header's parent entry length", [&](std::string *b) { (*b)[dk + 42] = 0x26; });
    // Turns the header's name into DBTA while the entry in the parent still says DATA; the two
    // must agree.
    with("folder header's name", [&](std::string *b) { (*b)[dk + 6] = 'B'; });
    with("folder header storage type", [&](std::string *b) { (*b)[dk + 4] = (char)(0xF0 | 4); });
    // DATA occupies one block, so its entry must say 1 block and 512 bytes. This case and the next
    // each break one of the two.
    with("folder entry's blocks used", [&](std::string *b) { gktest::put_le16(*b, de + 19, 2); });
    with("folder entry's end of file", [&](std::string *b) { gktest::put_le16(*b, de + 21, 1024); });
    with("two entries of one name", [&](std::string *b) {
        const gktest::ProdosEntryPlace e = img.places["EMPTY"];
        // The first 16 bytes are the type and length byte plus the 15-byte name field; the rest of
        // EMPTY's entry stays as it was.
        std::memcpy(&(*b)[(size_t)e.block * 512 + e.offset], &(*b)[re], 16);
    });
    for (const Case &c : cases) {
        seen.clear();
        EXPECT_EQ(walk(c.image, &seen), -1) << c.what;
        // Refusal must come before the first visitor call, so a caller never receives files from
        // an image that turns out to be bad later on.
        EXPECT_TRUE(seen.empty()) << c.what;
    }
}

TEST(Prodos, FolderDepthLimit) {
    auto nested = [](int levels) {
        // With 100 blocks there is room for 33 nested folders, so the refusal below is due to
        // depth and not to a full volume.
        std::string path;
        for (int i = 0; i < levels; ++i) path += "D/";
        return gktest::build_prodos({{path + "F", "x"}}, "V", 100);
    };
    std::vector<Visit> seen;
    ASSERT_EQ(walk(nested(32).bytes, &seen), 1);
    std::string want;
    for (int i = 0; i < 32; ++i) want += "D/";
    EXPECT_EQ(seen[0].path, want + "F");
    EXPECT_EQ(walk(nested(33).bytes, &seen), -1);
}

TEST(Prodos, ManyEntriesSpanDirectoryBlocks) {
    std::vector<gktest::ProdosFileEntry> files;
    // A directory block has 13 slots and the header takes one in the first block, which leaves 12
    // there; 40 entries therefore need the chain to be followed.
    for (int i = 0; i < 40; ++i) {
        std::string name = "F";
        name += std::to_string(i);
        files.emplace_back(name, std::string(1, (char)i));
    }
    gktest::ProdosImage img = gktest::build_prodos(files, "V", 200);
    std::vector<Visit> seen;
    ASSERT_EQ(walk(img.bytes, &seen), 40);
    EXPECT_EQ(seen[39].path, "F39");
    // A broken back link in the chain refuses the image.
    uint32_t second = (uint8_t)img.bytes[2 * 512 + 2] | ((uint8_t)img.bytes[2 * 512 + 3] << 8);
    std::string b = img.bytes;
    // The first two bytes of a directory block name the block before it, here block 2; 9 breaks
    // that link while the forward link stays good.
    gktest::put_le16(b, (size_t)second * 512, 9);
    EXPECT_EQ(walk(b, &seen), -1);
}

TEST(Prodos, PathSuffix) {
    // The suffix matches in either case but must be the whole ending, and a null path is answered
    // with false.
    EXPECT_TRUE(is_prodos_path("Disk 1.PO"));
    EXPECT_FALSE(is_prodos_path("x.pox"));
    EXPECT_FALSE(is_prodos_path(nullptr));
}

}  // namespace
