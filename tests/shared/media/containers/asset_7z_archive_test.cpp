#include "shared/media/containers/asset_7z_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/platform_thread.h"
#include "support/test_support.h"

namespace {

bool have_7zz() { return gktest::run_program({"sh", "-c", "command -v 7zz >/dev/null"}).exit_code == 0; }

// Runs a shell command inside dir; true when it exited with 0.
bool sh(const std::string &dir, const std::string &cmd) {
    return gktest::run_program({"sh", "-c", "cd '" + dir + "' && { " + cmd + "; } >/dev/null 2>&1"}).exit_code == 0;
}

#define REQUIRE_7ZZ()                                                                \
    if (!have_7zz()) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed"

std::string load(const std::string &path) {
    std::string s;
    EXPECT_TRUE(gktest::read_file(path, &s));
    return s;
}

// Something like x86 code: one-byte instructions between CALLs, JMPs and
// conditional jumps with near targets, which the branch converters rewrite.
std::string machine_code(size_t n, uint32_t seed) {
    std::string s;
    uint32_t x = seed;
    auto next = [&x] { return x = x * 1103515245u + 12345u, x >> 8; };
    auto rel = [&](int range) {
        uint32_t v = (uint32_t)((int)(next() % (2 * range)) - range);
        for (int i = 0; i < 4; ++i) s += (char)(v >> (8 * i));
    };
    static const char plain[] = "\x55\x89\xe5\x8b\x45\x08\x83\xc4\x5d\xc3\x90\x31\xc0";
    while (s.size() < n) {
        uint32_t k = next() % 100;
        if (k < 15) {
            s += '\xE8';
            rel(5000);
        } else if (k < 20) {
            s += "\x0F\x84";
            rel(300);
        } else if (k < 25) {
            s += '\xE9';
            rel(3000);
        } else {
            s += plain[next() % (sizeof plain - 1)];
        }
    }
    s.resize(n);
    return s;
}

std::string text(size_t n, uint32_t seed) {
    std::string s;
    uint32_t x = seed;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += (x >> 16) % 5 ? "wall " : "door ";
        s += (char)('0' + (x >> 20) % 10);
    }
    s.resize(n);
    return s;
}

struct Opened {
    std::string bytes;
    Asset7zArchive ar;
    int rc;
    explicit Opened(std::string b) : bytes(std::move(b)) {
        rc = asset_7z_archive_open(&ar, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    ~Opened() { asset_7z_archive_free(&ar); }
    // Every entry with data, by name; "<error>" for one that fails.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> out;
        for (uint32_t i = 0; i < ar.entry_count; ++i) {
            if (!ar.entries[i].has_data) continue;
            const uint8_t *p = nullptr;
            size_t n = 0;
            int x = asset_7z_archive_extract(&ar, i, &p, &n);
            out[ar.entries[i].name ? ar.entries[i].name : "?"] =
                x == ASSET_7Z_OK ? std::string(reinterpret_cast<const char *>(p), n) : "<error>";
        }
        return out;
    }
};

struct Tree {
    gktest::TempDir dir;
    std::map<std::string, std::string> files{{"DATA/GRAPHICS.DAT", text(90000, 1)},
                                             {"DUNGEON.DAT", text(9000, 2)},
                                             {"PROGRAM.EXE", machine_code(150000, 3)},
                                             {"TOOLS/SETUP.EXE", machine_code(40000, 4)}};
    Tree() {
        EXPECT_TRUE(sh(dir.path(), "mkdir -p src/DATA src/TOOLS src/EMPTYDIR && : > src/EMPTY.DAT"));
        for (const auto &f : files) EXPECT_TRUE(gktest::write_file(dir.file("src/" + f.first), f.second));
    }
    std::string make(const std::string &name, const std::string &switches) {
        std::string archive = dir.file(name);
        EXPECT_TRUE(sh(dir.path() + "/src", "7zz a -t7z " + switches + " ../" + name + " ."));
        return archive;
    }
};

TEST(Asset7zArchive, ReadsEveryMethodSolidOrNotWithPlainOrPackedHeaders) {
    REQUIRE_7ZZ();
    Tree t;
    const char *layouts[] = {
        "-m0=lzma2",          "-m0=lzma",         "-m0=copy",        "-mf=BCJ -m0=lzma2", "-m0=BCJ -m1=LZMA",
        "-mf=BCJ2",           "-mf=BCJ2 -ms=off", "-m0=lzma -ms=off", "-m0=copy -mhc=off", "-m0=lzma2 -mhc=off -ms=off",
        "-m0=lzma2 -mx=9",    "-m0=lzma:d=1536m",
    };
    int n = 0;
    for (const char *switches : layouts) {
        SCOPED_TRACE(switches);
        Opened o(load(t.make("a" + std::to_string(n++) + ".7z", switches)));
        ASSERT_EQ(o.rc, ASSET_7Z_OK) << o.ar.reason;
        EXPECT_EQ(o.files(), t.files);
        // Folders and the empty file are listed without data.
        int dirs = 0, empty = 0;
        for (uint32_t i = 0; i < o.ar.entry_count; ++i) {
            const Asset7zEntry &e = o.ar.entries[i];
            if (e.is_dir) ++dirs;
            if (!e.has_data && !e.is_dir) ++empty;
        }
        EXPECT_EQ(dirs, 3);
        EXPECT_EQ(empty, 1);
        EXPECT_LE(o.ar.budget.peak, ASSET_7Z_MEMORY_LIMIT);
        EXPECT_EQ(o.ar.budget.in_use > 0, true);
    }
}

TEST(Asset7zArchive, EncryptedAndOtherMethodsAreRefusedWithTheirReason) {
    REQUIRE_7ZZ();
    Tree t;
    struct Case {
        const char *switches;
        int code;
        const char *reason;
    } cases[] = {
        {"-psecret", ASSET_7Z_ERR_ENCRYPTED, "encrypted"},
        {"-psecret -mhe=on", ASSET_7Z_ERR_ENCRYPTED, "encrypted"},
        {"-m0=BZip2", ASSET_7Z_ERR_UNSUPPORTED, "BZip2"},
        {"-m0=PPMd", ASSET_7Z_ERR_UNSUPPORTED, "PPMd"},
        {"-m0=Deflate", ASSET_7Z_ERR_UNSUPPORTED, "Deflate"},
        {"-m0=Deflate64", ASSET_7Z_ERR_UNSUPPORTED, "Deflate64"},
        {"-m0=Delta -m1=LZMA", ASSET_7Z_ERR_UNSUPPORTED, "Delta"},
        // The library decodes no LZMA stream with lc + lp above 4.
        {"-m0=LZMA:lc4:lp2", ASSET_7Z_ERR_UNSUPPORTED, "not read here"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.switches);
        Opened o(load(t.make("r" + std::to_string(n++) + ".7z", c.switches)));
        EXPECT_EQ(o.rc, c.code);
        EXPECT_NE(std::string(o.ar.reason).find(c.reason), std::string::npos) << o.ar.reason;
    }
}

TEST(Asset7zArchive, DamagedDataAndHeadersAreCaughtByTheirCrcs) {
    REQUIRE_7ZZ();
    Tree t;
    const std::string solid = load(t.make("s.7z", "-m0=copy -mhc=off"));
    {
        Opened o(solid);
        ASSERT_EQ(o.rc, ASSET_7Z_OK) << o.ar.reason;
    }
    // A flipped byte of stored data: the folder's (or the file's) CRC.
    std::string bad = solid;
    size_t at = bad.find(t.files["DUNGEON.DAT"].substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    bad[at + 10] ^= 0x20;
    {
        Opened o(bad);
        ASSERT_EQ(o.rc, ASSET_7Z_OK);
        std::map<std::string, std::string> got = o.files();
        EXPECT_EQ(got["DUNGEON.DAT"], "<error>");
        EXPECT_NE(std::string(o.ar.reason).find("CRC"), std::string::npos) << o.ar.reason;
    }
    // A flipped byte in the packed stream of a compressed archive.
    std::string packed = load(t.make("p.7z", "-m0=lzma2 -ms=off"));
    packed[200] ^= 0x01;
    {
        Opened o(packed);
        ASSERT_EQ(o.rc, ASSET_7Z_OK);
        int errors = 0;
        for (const auto &f : o.files()) errors += f.second == "<error>";
        EXPECT_EQ(errors, 1);
    }
    // The file list and the start header.
    for (size_t where : {solid.size() - 5, (size_t)9}) {
        std::string b = solid;
        b[where] ^= 0x10;
        Opened o(b);
        EXPECT_EQ(o.rc, ASSET_7Z_ERR_DAMAGED);
        EXPECT_NE(std::string(o.ar.reason).find("damaged"), std::string::npos) << o.ar.reason;
    }
    // Every cut of the file is refused as damaged; the file list is at the end.
    const std::string small = load(t.make("c.7z", "-m0=lzma2"));
    for (size_t cut = 0; cut < small.size(); cut += 97) {
        Opened o(small.substr(0, cut));
        EXPECT_EQ(o.rc, ASSET_7Z_ERR_DAMAGED) << cut;
        EXPECT_LT(o.ar.budget.peak, 1u << 20) << cut;
    }
}

// One file read alone from a solid block: only the block's start is
// decoded, so memory follows the file, not the block; the file's own CRC
// still guards it.
TEST(Asset7zArchive, AFileReadAloneDecodesOnlyUpToItsEnd) {
    REQUIRE_7ZZ();
    gktest::TempDir dir;
    const std::string first = text(50000, 7);
    ASSERT_TRUE(gktest::write_file(dir.file("A.DAT"), first));
    ASSERT_TRUE(gktest::write_file(dir.file("B.DAT"), text(8u << 20, 8)));
    for (const char *method : {"-m0=lzma2", "-m0=lzma", "-mf=BCJ -m0=lzma2"}) {
        SCOPED_TRACE(method);
        gktest::remove_tree(dir.file("s.7z"));
        ASSERT_TRUE(sh(dir.path(), std::string("7zz a -t7z -mx=1 -ms=on ") + method + " s.7z A.DAT B.DAT"));
        Opened o(load(dir.file("s.7z")));
        ASSERT_EQ(o.rc, ASSET_7Z_OK) << o.ar.reason;
        ASSERT_EQ(std::string(o.ar.entries[0].name), "A.DAT");
        const uint8_t *p = nullptr;
        size_t n = 0;
        ASSERT_EQ(asset_7z_archive_extract_alone(&o.ar, 0, &p, &n), ASSET_7Z_OK) << o.ar.reason;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(p), n), first);
        EXPECT_LT(o.ar.budget.peak, 4u << 20);
        // The rest of the block is decoded when a later file is asked for.
        ASSERT_EQ(asset_7z_archive_extract(&o.ar, 1, &p, &n), ASSET_7Z_OK) << o.ar.reason;
        EXPECT_EQ(n, 8u << 20);
        EXPECT_GT(o.ar.budget.peak, 8u << 20);
    }
}

// A BCJ2 folder's call and jump streams are each decoded on a thread of
// their own beside the main stream; without those threads, or without the
// budget for all at once, one stream after the other. The bytes, and how
// damaged data fails, are the same every way.
TEST(Asset7zArchive, Bcj2FolderReadsTheSameWithOrWithoutItsSideThreads) {
    REQUIRE_7ZZ();
    gktest::TempDir dir;
    const std::string code = machine_code(200000, 9);
    ASSERT_TRUE(gktest::write_file(dir.file("CODE.EXE"), code));
    ASSERT_TRUE(sh(dir.path(), "7zz a -t7z -mf=BCJ2 c.7z CODE.EXE"));
    const std::string archive = load(dir.file("c.7z"));
    struct Read {
        int rc;
        std::string bytes;
        std::string reason;
        uint64_t peak;
    };
    // limit 0 keeps the archive's own budget.
    auto read = [](const std::string &bytes, bool threads, uint64_t limit) {
        Opened o(bytes);
        Read r{o.rc, "", "", 0};
        if (o.rc != ASSET_7Z_OK) return r;
        if (limit) o.ar.budget.limit = limit;
        PLAT_SetThreadCreationFailsForTesting(threads ? 0 : 1);
        const uint8_t *p = nullptr;
        size_t n = 0;
        r.rc = asset_7z_archive_extract(&o.ar, 0, &p, &n);
        PLAT_SetThreadCreationFailsForTesting(0);
        if (r.rc == ASSET_7Z_OK) r.bytes.assign(reinterpret_cast<const char *>(p), n);
        r.reason = o.ar.reason;
        r.peak = o.ar.budget.peak;
        return r;
    };
    const Read both = read(archive, true, 0);
    ASSERT_EQ(both.rc, ASSET_7Z_OK) << both.reason;
    EXPECT_TRUE(both.bytes == code);
    const Read here = read(archive, false, 0);
    ASSERT_EQ(here.rc, ASSET_7Z_OK) << here.reason;
    EXPECT_TRUE(here.bytes == code);
    // Just short of what all at once took: one after the other fits.
    const uint64_t tight = both.peak - 1;
    const Read serial = read(archive, true, tight);
    ASSERT_EQ(serial.rc, ASSET_7Z_OK) << serial.reason;
    EXPECT_TRUE(serial.bytes == code);
    EXPECT_LE(serial.peak, tight);

    // A flipped byte anywhere in the packed streams (main, call, jump and
    // range coder, in that order) fails alike all three ways, or is caught
    // by no one because the decoders never read it.
    uint64_t packed = 0;
    for (int i = 7; i >= 0; --i) packed = packed << 8 | (uint8_t)archive[12 + i];
    ASSERT_GT(packed, 64u);
    for (uint64_t at = 32; at < 32 + packed; at += packed / 24) {
        SCOPED_TRACE(at);
        std::string bad = archive;
        bad[at] ^= 0x44;
        const Read a = read(bad, true, 0);
        const Read b = read(bad, false, 0);
        const Read c = read(bad, true, tight);
        EXPECT_EQ(a.rc, b.rc);
        EXPECT_EQ(a.rc, c.rc);
        EXPECT_EQ(a.reason, b.reason);
        EXPECT_EQ(a.reason, c.reason);
        if (a.rc == ASSET_7Z_OK) {
            EXPECT_TRUE(a.bytes == code);
        } else {
            EXPECT_EQ(a.rc, ASSET_7Z_ERR_DAMAGED) << a.reason;
        }
    }
}

// ------------------------------------------------------------ hostile headers

// A 7z number: the first byte's leading one-bits count the bytes that follow.
std::string num(uint64_t v) {
    std::string s;
    for (int n = 0; n < 8; ++n) {
        if (v < (1ull << (7 * (n + 1)))) {
            s += (char)(((0xFF00u >> n) & 0xFF) | (uint8_t)(v >> (8 * n)));
            for (int i = 0; i < n; ++i) s += (char)(v >> (8 * i));
            return s;
        }
    }
    s += '\xFF';
    for (int i = 0; i < 8; ++i) s += (char)(v >> (8 * i));
    return s;
}

uint32_t crc(const std::string &s) {
    return (uint32_t)crc32(0, reinterpret_cast<const Bytef *>(s.data()), (uInt)s.size());
}

void put_le(std::string &s, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = (char)(v >> (8 * i));
}

// Signature header, packed bytes, then the file list, with sound CRCs.
std::string archive_of(const std::string &packed, const std::string &header) {
    std::string out(32, '\0');
    std::memcpy(&out[0], "7z\xBC\xAF\x27\x1C\x00\x04", 8);
    put_le(out, 12, packed.size(), 8);
    put_le(out, 20, header.size(), 8);
    put_le(out, 28, crc(header), 4);
    put_le(out, 8, crc(out.substr(12, 20)), 4);
    return out + packed + header;
}

// A header with one folder of the given coders (each "flags id props"),
// bind pairs and pack streams.
std::string one_folder(const std::string &coders, uint64_t ncoders, const std::string &binds_and_packed,
                       const std::vector<uint64_t> &pack_sizes, const std::vector<uint64_t> &unpack_sizes) {
    std::string h = "\x01\x04\x06" + num(0) + num(pack_sizes.size()) + "\x09";
    for (uint64_t p : pack_sizes) h += num(p);
    h += std::string("\x00\x07\x0B", 3) + num(1) + '\0' + num(ncoders) + coders + binds_and_packed + "\x0C";
    for (uint64_t u : unpack_sizes) h += num(u);
    h += std::string("\x00\x00", 2);                                       // end of unpack info, of streams
    h += "\x05" + num(1) + "\x11" + num(7) + '\0' + std::string("A\0B\0\0\0", 6) + '\0' + '\0';
    return h;
}

struct Hostile {
    const char *what;
    std::string bytes;
    int code;
};

std::vector<Hostile> hostile_inputs() {
    const std::string lzma2 = std::string("\x21\x21\x01\x10", 4);  // LZMA2, dictionary code 16
    const std::string copy = std::string("\x01\x00", 2);
    std::vector<Hostile> v;
    // Found by fuzzing: a file list whose pack size field is about 1.1 TB.
    v.push_back({"pack size of 1.1 TB", archive_of(std::string(16, 'x'), one_folder(lzma2, 1, "", {1100000000000ull}, {5})),
                 ASSET_7Z_ERR_DAMAGED});
    // 2^40 files, and 2^33 folders, declared in a few bytes.
    v.push_back({"2^40 files", archive_of("", "\x01\x05" + num(1ull << 40) + std::string("\x00\x00", 2)),
                 ASSET_7Z_ERR_TOO_LARGE});
    v.push_back({"2^33 folders",
                 archive_of("", std::string("\x01\x04\x07\x0B", 4) + num(1ull << 33) + std::string(8, '\0')),
                 ASSET_7Z_ERR_DAMAGED});
    // Unpacked sizes: over 32 MiB for one folder, and a copy that claims
    // more than it stores.
    v.push_back({"33 MiB folder", archive_of(std::string(16, 'x'), one_folder(lzma2, 1, "", {16}, {33u << 20})),
                 ASSET_7Z_ERR_TOO_LARGE});
    v.push_back({"copy larger than stored", archive_of(std::string(16, 'x'), one_folder(copy, 1, "", {16}, {17})),
                 ASSET_7Z_ERR_DAMAGED});
    // A BCJ2 folder whose four streams would hold 4 x 30 MiB at once.
    {
        std::string coders = std::string("\x14\x03\x03\x01\x1B", 5) + num(4) + num(1);  // BCJ2: 4 in, 1 out
        for (int i = 0; i < 3; ++i) coders += lzma2;
        std::string binds = num(0) + num(1) + num(1) + num(2) + num(2) + num(3);  // BCJ2 ins 0..2 <- coders 1..3
        binds += num(3) + num(4) + num(5) + num(6);                              // packed: in 3, 4, 5, 6
        v.push_back({"BCJ2 over 96 MiB",
                     archive_of(std::string(64, 'x'),
                                one_folder(coders, 4, binds, {16, 16, 16, 16}, {30u << 20, 30u << 20, 30u << 20, 30u << 20})),
                     ASSET_7Z_ERR_TOO_LARGE});
    }
    // A name list that runs past its property, and one file too many for
    // the data.
    {
        std::string h = one_folder(copy, 1, "", {4}, {4});
        size_t at = h.find("\x11");
        h[at + 1] = 0x60;
        v.push_back({"names past the end", archive_of("abcd", h), ASSET_7Z_ERR_DAMAGED});
    }
    // Found by fuzzing: the system archive library asked 8.6 GB for this.
    static const unsigned char k_8gb[] = {
        0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c, 0x00, 0x04, 0xe9, 0x28, 0xb7, 0x09, 0xa9, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0xda, 0x00, 0x4a, 0x51, 0x3c, 0x4f, 0x01, 0x00, 0x2a, 0x67,
        0x72, 0x61, 0x70, 0x68, 0x69, 0x63, 0x73, 0x20, 0x73, 0x65, 0x65, 0x64, 0x20, 0x64, 0x61, 0x74, 0x61, 0x20,
        0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x0a, 0x64, 0x75, 0x6e, 0x67, 0x65, 0x6f, 0x6e,
        0x20, 0x71, 0x65, 0x65, 0x64, 0x0a, 0x00, 0x00, 0x00, 0x81, 0x33, 0x07, 0xae, 0x0f, 0xd0, 0xf1, 0xb1, 0xfc,
        0x9f, 0x3f, 0x47, 0x41, 0x04, 0x0f, 0x71, 0x0c, 0xfe, 0x06, 0x54, 0xe2, 0x3d, 0x71, 0x8d, 0xef, 0x77, 0xa0,
        0xc6, 0xfe, 0xff, 0xe8, 0x3f, 0xfa, 0x91, 0x2a, 0x39, 0x20, 0xb1, 0x70, 0x55, 0x0e, 0xf0, 0x8c, 0xd8, 0xe2,
        0x46, 0x3d, 0x17, 0xcb, 0xee, 0x99, 0x67, 0x34, 0xc2, 0x25, 0xfd, 0x40, 0x3e, 0x36, 0x05, 0x6a, 0xc4, 0x4f,
        0xde, 0xb1, 0x82, 0xe4, 0xd4, 0x6f, 0x75, 0x1d, 0xbe, 0xa9, 0xb4, 0xf3, 0x7f, 0x50, 0xed, 0x81, 0x4d, 0xe8,
        0x20, 0xb0, 0x9e, 0xe7, 0x34, 0x63, 0x6d, 0x64, 0x20, 0x3d, 0x20, 0x72, 0xbb, 0x69, 0x65, 0x53, 0x98, 0x80,
        0xe6, 0xf2, 0xb4, 0x3b, 0x9f, 0x92, 0x2b, 0x52, 0x58, 0x43, 0xd7, 0xef, 0x36, 0x30, 0xb1, 0x52, 0x4f, 0x6c,
        0x00, 0x00, 0x00, 0x17, 0x06, 0x2f, 0x01, 0x09, 0x7a, 0x00, 0x07, 0x0b, 0x01, 0x00, 0x01, 0x23, 0x03, 0x01,
        0xe6, 0xf2, 0xb4, 0x00, 0x10, 0x00, 0x00, 0x0c, 0x80, 0xaa, 0x0a, 0x01, 0xf9, 0x0c, 0x04, 0x52, 0x00, 0x00};
    v.push_back({"8.6 GB request", std::string(reinterpret_cast<const char *>(k_8gb), sizeof k_8gb),
                 ASSET_7Z_ERR_DAMAGED});
    // Found by fuzzing: 1.1 TB asked of the same library.
    static const unsigned char k_1tb[] = {
        0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c, 0x00, 0x04, 0xe9, 0x28, 0xb7, 0x09, 0xa9, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0x51, 0x00, 0x00, 0x3c, 0x00, 0x4a, 0x4f, 0x01, 0x00, 0x2a, 0x67,
        0x72, 0x61, 0x70, 0x68, 0x53, 0x98, 0x80, 0xe6, 0xf2, 0xb4, 0x65, 0x64, 0x20, 0x64, 0x61, 0x74, 0x61, 0x20,
        0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x0a, 0x64, 0x75, 0x6e, 0x67, 0x65, 0x6f, 0x6e,
        0x20, 0x73, 0x65, 0x65, 0x64, 0x0a, 0x03, 0x00, 0x00, 0x81, 0x33, 0x07, 0xae, 0x0f, 0xd0, 0xf1, 0xb1, 0xfc,
        0x9f, 0x3f, 0x47, 0x41, 0x04, 0x0f, 0x71, 0x0c, 0xfe, 0x06, 0x54, 0xe2, 0x3d, 0x71, 0x8d, 0xef, 0x77, 0xa0,
        0xc6, 0xfe, 0xff, 0xe8, 0x3f, 0xfa, 0x91, 0x2a, 0x39, 0x20, 0xb1, 0x70, 0x55, 0x0e, 0xf0, 0x8c, 0xd8, 0xe2,
        0x46, 0x3d, 0x17, 0xcb, 0xee, 0x99, 0x67, 0x34, 0xc2, 0x25, 0xfd, 0x40, 0x3e, 0x36, 0x05, 0x6a, 0xc4, 0x4f,
        0xde, 0xb1, 0x82, 0xe4, 0xd4, 0x6f, 0x75, 0x1d, 0xbe, 0xa9, 0xb4, 0xf3, 0x7f, 0x50, 0xed, 0x81, 0x4d, 0xe8,
        0x20, 0xb0, 0x9e, 0xe7, 0x34, 0xad, 0xd4, 0x6b, 0xc7, 0x1e, 0xef, 0x36, 0xbb, 0x69, 0x65, 0x53, 0x98, 0x80,
        0xe6, 0xf2, 0xb4, 0x3b, 0x9f, 0x92, 0x2b, 0x52, 0x58, 0x43, 0xd7, 0xef, 0x33, 0x30, 0xb1, 0x52, 0x4f, 0x6c,
        0x00, 0x00, 0x00, 0x17, 0x06, 0x2f, 0x01, 0x09, 0x7a, 0x00, 0x07, 0x0b, 0x01, 0x00, 0x01, 0x23, 0x03, 0x01,
        0x01, 0xf9, 0xa2, 0xff, 0xef, 0x00, 0x00, 0x0c, 0x80, 0xaa, 0x0a, 0x01, 0xf9, 0x0c, 0x04, 0x52, 0x00, 0x00};
    v.push_back({"1.1 TB request", std::string(reinterpret_cast<const char *>(k_1tb), sizeof k_1tb),
                 ASSET_7Z_ERR_DAMAGED});
    // Found by fuzzing: 91 bytes on which the same library spent a second
    // per open.
    static const unsigned char k_slow[] = {
        0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c, 0x00, 0x04, 0xb8, 0xf5, 0xe0, 0xe8, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe9, 0xe5, 0xf9, 0x9b, 0x01, 0x00, 0x0c, 0x64,
        0x75, 0x6e, 0x67, 0x65, 0x6f, 0x6e, 0x20, 0x73, 0x65, 0x65, 0x64, 0x0a, 0x00, 0x01, 0x04, 0x06, 0x00, 0x01,
        0x09, 0x11, 0x00, 0x07, 0x0b, 0x01, 0x00, 0x01, 0x21, 0x21, 0x01, 0x00, 0x0c, 0x0d, 0x00, 0x08, 0x0a, 0x01,
        0xb3, 0x35, 0x86, 0x92, 0x00, 0x00, 0x05, 0xdd, 0x01, 0x15, 0x06, 0x01, 0x00, 0x20, 0x80, 0xa4, 0x81, 0x00,
        0x00};
    v.push_back({"a second per open", std::string(reinterpret_cast<const char *>(k_slow), sizeof k_slow),
                 ASSET_7Z_ERR_DAMAGED});
    return v;
}

TEST(Asset7zArchive, HostileSizesAreRefusedBeforeAnythingIsAllocatedForThem) {
    for (const Hostile &h : hostile_inputs()) {
        SCOPED_TRACE(h.what);
        Opened o(h.bytes);
        EXPECT_EQ(o.rc, h.code) << o.ar.reason;
        EXPECT_NE(o.ar.reason[0], '\0');
        // Nothing near the declared sizes was taken.
        EXPECT_LT(o.ar.budget.peak, 256u << 10);
    }
}

TEST(Asset7zArchive, AnArchiveOfNothingAndForeignBytes) {
    // What "7zz a" leaves when there is nothing to add: no file list at all.
    Opened none(archive_of("", ""));
    EXPECT_EQ(none.rc, ASSET_7Z_OK) << none.ar.reason;
    EXPECT_EQ(none.ar.entry_count, 0u);
    Opened empty("");
    EXPECT_EQ(empty.rc, ASSET_7Z_ERR_DAMAGED);
    EXPECT_STREQ(empty.ar.reason, "the file is empty");
    Opened zip(std::string("PK\x03\x04", 4) + std::string(60, '\0'));
    EXPECT_EQ(zip.rc, ASSET_7Z_ERR_FOREIGN);
    EXPECT_STREQ(zip.ar.reason, "not a 7z archive");
}

}  // namespace
