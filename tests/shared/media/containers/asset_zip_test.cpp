// The zip reader against archives made by the real zip tool, and against
// those archives with chosen fields damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"
#include "support/byte_builders.h"
#include "support/test_support.h"

namespace {

// Bytes that deflate well but not trivially.
std::string make_bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    // The same seed gives the same bytes on each run, so a test can compare an extracted member
    // with the string it wrote.
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // The output has sixteen letters, 'a' to 'p', which carry four bits per byte, so deflate
        // shrinks the data to roughly half. The letter comes from bits 16 to 19 because the lowest
        // bits of this kind of generator repeat in very short cycles.
        s[i] = (char)('a' + ((x >> 16) % 16));
    }
    return s;
}

// Goes through sh because `command -v` is a shell builtin. The name is pasted into the command
// unquoted, so it must be a plain word.
bool tool_exists(const char *name) {
    gktest::RunResult r = gktest::run_program({"sh", "-c", std::string("command -v ") + name + " >/dev/null"});
    return r.exit_code == 0;
}

// Offset of the central header whose stored name is `name`.
size_t central_header(const std::string &zip, const std::string &name) {
    size_t at = 0;
    // A central header starts with this signature and has 46 fixed bytes before the name, with the
    // name length as a little-endian 16-bit value at offset 28. The same four bytes may turn up by
    // chance in packed data, so a hit counts only when the name matches too.
    while ((at = zip.find(std::string("PK\x01\x02", 4), at)) != std::string::npos) {
        uint16_t n = (uint16_t)((uint8_t)zip[at + 28] | ((uint8_t)zip[at + 29] << 8));
        // compare() cuts the substring short at the end of the archive. The separate length test
        // rejects a header whose declared name is longer than the bytes left.
        if (zip.compare(at + 46, n, name) == 0 && n == name.size()) return at;
        at += 4;
    }
    // Callers add field offsets to the result, so they must rule out npos before patching;
    // otherwise the sum wraps to an unrelated position.
    return std::string::npos;
}

// Owns a buffer handed out by an extraction call and releases it with free(). Don't copy a Blob,
// since both copies would free the same buffer. A mapped result must be given back through
// glimmerak_zip_free_mapped and `data` set to null before the destructor runs.
struct Blob {
    uint8_t *data = nullptr;
    uint64_t size = 0;
    ~Blob() { std::free(data); }
    std::string str() const { return std::string(reinterpret_cast<const char *>(data), (size_t)size); }
};

class ZipReader : public ::testing::Test {
protected:
    // FAIL and ASSERT in SetUp stop googletest from running the test body, so a machine without
    // the tool reports a failure rather than a skip, and no test goes on without its folder.
    void SetUp() override {
        if (!tool_exists("zip")) {
            FAIL() << "the zip tool is missing: install the Debian package zip (scripts/setup.sh does)";
        }
        ASSERT_FALSE(dir.path().empty());
    }
    // Runs a shell command inside the fixture folder.
    void sh(const std::string &cmd) {
        // Commands see the fixture folder as their working directory, so tests pass bare file
        // names. The ASSERT leaves only this helper: after a failed command the test body still
        // continues, and its own checks then run against whatever files exist.
        gktest::RunResult r = gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && " + cmd});
        ASSERT_EQ(r.exit_code, 0) << cmd << "\n" << r.err;
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed write
    // is reported, yet the path is still returned.
    std::string put(const std::string &name, const std::string &bytes) {
        std::string p = dir.file(name);
        EXPECT_TRUE(gktest::write_file(p, bytes));
        return p;
    }
    std::string slurp(const std::string &name) {
        std::string s;
        EXPECT_TRUE(gktest::read_file(dir.file(name), &s));
        return s;
    }
    // googletest builds a new fixture object for each test, so files made by one test are not
    // visible to the next and names such as t.zip can be reused.
    gktest::TempDir dir;
};

// The expected digest comes from the md5sum program, so it doesn't depend on the digest code under
// test. The member is then hashed twice: from bytes already extracted, and directly through its
// "archive::member" path.
TEST_F(ZipReader, MemberReadsWithTheSameDigestAsMd5sumOfTheOriginal) {
    std::string orig = make_bytes(300000, 1);
    put("DUNGEON.DAT", orig);
    sh("zip -q t.zip DUNGEON.DAT");
    gktest::RunResult r = gktest::run_program({"md5sum", dir.file("DUNGEON.DAT")});
    ASSERT_EQ(r.exit_code, 0);
    // md5sum prints 32 hex digits followed by the file name; only the digits are kept.
    std::string want = r.out.substr(0, 32);

    uint8_t *bytes = nullptr;
    size_t n = 0;
    ASSERT_EQ(asset_read_path_alloc((dir.file("t.zip") + "::DUNGEON.DAT").c_str(), &bytes, &n), 1);
    EXPECT_EQ(n, orig.size());
    // 32 hex digits and the terminating zero.
    char got[33];
    ASSERT_EQ(asset_memory_md5_hex(bytes, n, got), 1);
    std::free(bytes);
    EXPECT_EQ(std::string(got), want);
    EXPECT_EQ(asset_file_md5_hex((dir.file("t.zip") + "::DUNGEON.DAT").c_str(), got), 1);
    EXPECT_EQ(std::string(got), want);
    // Names inside a zip are exact.
    EXPECT_EQ(asset_read_path_alloc((dir.file("t.zip") + "::dungeon.dat").c_str(), &bytes, &n), 0);
    // `bytes` still held the address freed above, so a null here shows that a failed read clears
    // the output pointer and doesn't merely leave it alone.
    EXPECT_EQ(bytes, nullptr);
}

// When sizes follow the data, the local header was written before they were known. A reader has to
// take them from the central directory, and this is checked for two file readers and the in-memory
// one.
TEST_F(ZipReader, DataDescriptorMembersReadThroughEveryReader) {
    std::string orig = make_bytes(100000, 2);
    put("f", orig);
    // Streaming to a pipe makes zip write sizes after the data.
    sh("cat f | zip -q - - | cat > dd.zip");
    std::string zip = slurp("dd.zip");
    // Guards the fixture itself: if zip had produced ordinary headers, the checks below would pass
    // without touching the case they are meant for.
    ASSERT_NE(zip.find(std::string("PK\x07\x08", 4)), std::string::npos) << "no data descriptor in fixture";
    std::string path = dir.file("dd.zip");

    size_t n = 0;
    // zip names a member read from standard input "-", so that is the key here.
    uint8_t *p = zip_load_entry_bytes(path.c_str(), "-", &n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string((char *)p, n), orig);
    std::free(p);

    Blob b;
    ASSERT_EQ(glimmerak_zip_extract_by_name(path.c_str(), "-", &b.data, &b.size), GLIMMERAK_ZIP_OK);
    EXPECT_EQ(b.str(), orig);

    p = zip_load_memory_entry_bytes((const uint8_t *)zip.data(), zip.size(), "-", &n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string((char *)p, n), orig);
    std::free(p);
}

// The member is only 5000 bytes, so what gets refused is the Zip64 format and not a size. Each
// reader has to report failure in its own way: a status code, a null pointer or 0.
TEST_F(ZipReader, Zip64ArchiveFailsCleanly) {
    put("f", make_bytes(5000, 3));
    sh("zip -q -fz z64.zip f");
    std::string path = dir.file("z64.zip");
    std::string zip = slurp("z64.zip");
    Blob b;
    EXPECT_EQ(glimmerak_zip_extract_by_name(path.c_str(), "f", &b.data, &b.size), GLIMMERAK_ZIP_FAILED);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.size, 0u);
    EXPECT_EQ(glimmerak_zip_extract_by_name_mapped(path.c_str(), "f", &b.data, &b.size), GLIMMERAK_ZIP_FAILED);
    // Starts at 1 so that the zero expected below must have been written by the failing call.
    size_t n = 1;
    EXPECT_EQ(zip_load_entry_bytes(path.c_str(), "f", &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(zip_load_memory_entry_bytes((const uint8_t *)zip.data(), zip.size(), "f", &n), nullptr);
    EXPECT_EQ(zip_extract_entry_to_path(path.c_str(), "f", dir.file("out").c_str()), 0);
    // The refused extraction must not leave even an empty output file.
    EXPECT_FALSE(gktest::file_exists(dir.file("out")));
}

// The end record is 22 bytes and its comment length is a 16-bit field, so the record can start at
// most 22 + 65535 = 65557 bytes before the end of the archive. The test sits on that limit and
// then goes one byte past it.
TEST_F(ZipReader, LongestCommentIsReadAndEndRecordBeyondItIsNot) {
    std::string orig = make_bytes(4000, 4);
    put("f", orig);
    sh("zip -q c.zip f");
    std::string zip = slurp("c.zip");
    size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    // Without a comment the end record is the last thing in the archive. This confirms that the
    // signature found is the real record before its length field at offset 20 is patched.
    ASSERT_EQ(end, zip.size() - 22);
    // The zip tool cuts long comments, so the longest one is set here.
    gktest::put_le16(zip, end + 20, 65535);
    // The appended text must be exactly as long as the length just written, or the record would no
    // longer describe the end of the file.
    zip.append(65535, 'c');
    put("comment.zip", zip);
    Blob b;
    ASSERT_EQ(glimmerak_zip_extract_by_name(dir.file("comment.zip").c_str(), "f", &b.data, &b.size),
              GLIMMERAK_ZIP_OK);
    EXPECT_EQ(b.str(), orig);
    size_t n = 0;
    uint8_t *p = zip_load_memory_entry_bytes((const uint8_t *)zip.data(), zip.size(), "f", &n);
    EXPECT_NE(p, nullptr);
    std::free(p);

    // One more byte, with the length field left at 65535, puts the record 65558 bytes from the
    // end. Nothing else changed, so the failures below come from that distance alone.
    zip.push_back('c');
    put("far.zip", zip);
    Blob c;
    EXPECT_EQ(glimmerak_zip_extract_by_name(dir.file("far.zip").c_str(), "f", &c.data, &c.size),
              GLIMMERAK_ZIP_FAILED);
    EXPECT_EQ(zip_load_memory_entry_bytes((const uint8_t *)zip.data(), zip.size(), "f", &n), nullptr);
}

// Three ways of choosing a member are compared on one archive: by base name ignoring case, by
// suffix ignoring case, and by the exact stored name. An archive can hold the same base name in
// several folders, so the order of its entries matters as well.
TEST_F(ZipReader, SelectionByBaseNameSuffixAndExactName) {
    ASSERT_EQ(mkdir(dir.file("DATA").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("B").c_str(), 0755), 0);
    std::string g = make_bytes(3000, 5);
    std::string first = make_bytes(100, 6);
    // The two SAME.BIN files differ in length and content, so the result tells which one was
    // picked. The command below names folder B before the top-level file, which makes the 100-byte
    // one the first match.
    std::string second = make_bytes(200, 7);
    put("DATA/GRAPHICS.DAT", g);
    put("B/SAME.BIN", first);
    put("SAME.BIN", second);
    // -r adds the folder entries "DATA/" and "B/" ahead of their files.
    sh("zip -q -r t.zip DATA B SAME.BIN");
    std::string path = dir.file("t.zip");

    // `by_suffix` picks the function to call, and `want` is null for rows that must fail. An empty
    // suffix matches any name, so the row with "" would land on the entry "DATA/" if folders were
    // not passed over; it yields GRAPHICS.DAT instead.
    struct Case {
        const char *what;
        int by_suffix;
        const char *key;
        int status;
        const std::string *want;
    } cases[] = {
        {"base name ignores case", 0, "graphics.dat", GLIMMERAK_ZIP_OK, &g},
        {"a key with a folder never matches a base name", 0, "DATA/GRAPHICS.DAT", GLIMMERAK_ZIP_FAILED, nullptr},
        {"the same key matches as a suffix", 1, "DATA/GRAPHICS.DAT", GLIMMERAK_ZIP_OK, &g},
        {"suffix ignores case", 1, "a/graphics.DAT", GLIMMERAK_ZIP_OK, &g},
        {"first of two equal base names", 0, "same.bin", GLIMMERAK_ZIP_OK, &first},
        {"empty suffix skips folder entries", 1, "", GLIMMERAK_ZIP_OK, &g},
        {"a folder entry is never chosen", 1, "DATA/", GLIMMERAK_ZIP_FAILED, nullptr},
        {"absent member", 0, "NOPE.DAT", GLIMMERAK_ZIP_FAILED, nullptr},
    };
    for (const Case &c : cases) {
        // A new Blob per row keeps a failed row from showing the bytes of the row before.
        Blob b;
        int rc = c.by_suffix ? glimmerak_zip_extract_by_suffix(path.c_str(), c.key, &b.data, &b.size)
                             : glimmerak_zip_extract_by_name(path.c_str(), c.key, &b.data, &b.size);
        EXPECT_EQ(rc, c.status) << c.what;
        if (c.want) {
            EXPECT_EQ(b.str(), *c.want) << c.what;
        }
    }
    size_t n = 0;
    // This reader compares the whole stored name with case. The lower-case path and the bare base
    // name, both accepted by one of the looser lookups above, return null below.
    uint8_t *p = zip_load_entry_bytes(path.c_str(), "DATA/GRAPHICS.DAT", &n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string((char *)p, n), g);
    std::free(p);
    EXPECT_EQ(zip_load_entry_bytes(path.c_str(), "data/graphics.dat", &n), nullptr);
    EXPECT_EQ(zip_load_entry_bytes(path.c_str(), "GRAPHICS.DAT", &n), nullptr);

    std::string zip = slurp("t.zip");
    char name[64];
    EXPECT_EQ(glimmerak_zip_find_memory_member_by_suffix((const uint8_t *)zip.data(), zip.size(), "ics.dat", name,
                                                         sizeof name),
              GLIMMERAK_ZIP_OK);
    EXPECT_STREQ(name, "DATA/GRAPHICS.DAT");
    // "DATA/GRAPHICS.DAT" has 17 characters and needs 18 with its terminator, so a capacity of 17
    // is one short.
    EXPECT_EQ(glimmerak_zip_find_memory_member_by_suffix((const uint8_t *)zip.data(), zip.size(), "ics.dat", name,
                                                         17),
              GLIMMERAK_ZIP_FAILED)
        << "a name that does not fit its buffer";
    // The buffer still held the full name from the call before. On failure it becomes an empty
    // string, not a truncated name that could be mistaken for a member.
    EXPECT_STREQ(name, "");
    Blob m;
    ASSERT_EQ(glimmerak_zip_extract_memory_by_suffix((const uint8_t *)zip.data(), zip.size(), ".dat", &m.data,
                                                     &m.size),
              GLIMMERAK_ZIP_OK);
    EXPECT_EQ(m.str(), g);
}

// The archive is patched one row at a time and handed to five readers, which must agree: a wrong
// CRC is accepted, while a declared size that differs from the inflated size is refused.
TEST_F(ZipReader, DeclaredSizeDecidesAndStoredCrcIsNotChecked) {
    std::string orig = make_bytes(50000, 8);
    put("m.bin", orig);
    sh("zip -q -D t.zip m.bin");
    std::string zip = slurp("t.zip");
    size_t c = central_header(zip, "m.bin");
    ASSERT_NE(c, std::string::npos);
    // Offset 42 of the central header holds the position of the member's local header.
    size_t local = gktest::get_le32(zip, c + 42);

    // `size_delta` is added to the true size of 50000, so -1 declares 49999. It is signed and 64
    // bits wide so that the negative row and the huge one use the same sum; the latter gives
    // 2147468112, which still fits the 32-bit field.
    struct Case {
        const char *what;
        int64_t size_delta;
        int damage_crc;
        int ok;
    } cases[] = {
        {"wrong CRC, right size", 0, 1, 1},
        {"declared one byte short", -1, 0, 0},
        {"declared one byte long", +1, 0, 0},
        {"declared far beyond any cap", 0x7fff0000, 0, 0},
    };
    for (const Case &k : cases) {
        std::string z = zip;
        // Only the central copy of the size is changed. The local header keeps the true one, so a
        // reader that took its size from there would accept the bad rows.
        gktest::put_le32(z, c + 24, (uint32_t)((int64_t)orig.size() + k.size_delta));
        if (k.damage_crc) {
            // Flipping all bits guarantees a value other than the real CRC. Both the central copy
            // at 16 and the local copy at 14 are changed, so a check against either one would show
            // up as a failure.
            gktest::put_le32(z, c + 16, gktest::get_le32(z, c + 16) ^ 0xffffffffu);
            gktest::put_le32(z, local + 14, gktest::get_le32(z, local + 14) ^ 0xffffffffu);
        }
        put("case.zip", z);
        std::string path = dir.file("case.zip");
        Blob heap;
        EXPECT_EQ(glimmerak_zip_extract_by_name(path.c_str(), "m.bin", &heap.data, &heap.size) == GLIMMERAK_ZIP_OK,
                  k.ok != 0)
            << k.what;
        Blob mapped;
        int rc = glimmerak_zip_extract_by_name_mapped(path.c_str(), "m.bin", &mapped.data, &mapped.size);
        EXPECT_EQ(rc == GLIMMERAK_ZIP_OK, k.ok != 0) << k.what;
        if (rc == GLIMMERAK_ZIP_OK) {
            EXPECT_EQ(mapped.str(), orig);
            glimmerak_zip_free_mapped(mapped.data, mapped.size);
        }
        // The mapping is already released on success. Without this line the Blob destructor would
        // call free() on memory that didn't come from malloc.
        mapped.data = nullptr;
        size_t n = 0;
        uint8_t *p = zip_load_entry_bytes(path.c_str(), "m.bin", &n);
        EXPECT_EQ(p != nullptr, k.ok != 0) << k.what;
        std::free(p);
        p = zip_load_memory_entry_bytes((const uint8_t *)z.data(), z.size(), "m.bin", &n);
        EXPECT_EQ(p != nullptr, k.ok != 0) << k.what;
        std::free(p);
        FILE *fp = fopen(path.c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        char hex[33];
        // The data starts after 30 fixed bytes, the name and the extra field, whose lengths are at
        // offsets 26 and 28. With the 5-byte name and an extra field of, say, 28 bytes that is 63
        // bytes past the local header. The lengths must come from the local header, because the
        // central one can have an extra field of another length.
        uint64_t data = local + 30 + (uint8_t)z[local + 26] + ((uint8_t)z[local + 27] << 8) + (uint8_t)z[local + 28] +
                        ((uint8_t)z[local + 29] << 8);
        // This function gets the sizes from its caller instead of finding the entry itself. It is
        // passed the patched size from `z`, so it faces the same damage as the others.
        EXPECT_EQ(zip_deflated_entry_md5(fp, data, gktest::get_le32(z, c + 20), gktest::get_le32(z, c + 24), hex), k.ok) << k.what;
        fclose(fp);
    }
}

TEST_F(ZipReader, SizeCapsBoundEachKindOfExtraction) {
    // 20 MiB of zeros deflate to a few kilobytes: small archive, large member.
    std::string big(20u << 20, '\0');
    put("zeros.bin", big);
    sh("zip -q -D z.zip zeros.bin");
    std::string path = dir.file("z.zip");
    Blob heap;
    // 20 MiB is above the 16 MiB limit of the smaller readers, yet extraction by name accepts it.
    // The limit belongs to the kind of call, not to the archive.
    ASSERT_EQ(glimmerak_zip_extract_by_name(path.c_str(), "zeros.bin", &heap.data, &heap.size), GLIMMERAK_ZIP_OK);
    EXPECT_EQ(heap.size, big.size());
    // Member readers and in-memory archives stop at 16 MiB.
    size_t n = 0;
    EXPECT_EQ(zip_load_entry_bytes(path.c_str(), "zeros.bin", &n), nullptr);
    std::string zip = slurp("z.zip");
    EXPECT_EQ(zip_load_memory_entry_bytes((const uint8_t *)zip.data(), zip.size(), "zeros.bin", &n), nullptr);
    Blob mem;
    EXPECT_EQ(glimmerak_zip_extract_memory_by_suffix((const uint8_t *)zip.data(), zip.size(), ".bin", &mem.data,
                                                     &mem.size),
              GLIMMERAK_ZIP_FAILED);
    // Extraction to a path by exact name shares the 16 MiB limit, while the suffix version below
    // writes the whole 20 MiB.
    EXPECT_EQ(zip_extract_entry_to_path(path.c_str(), "zeros.bin", dir.file("out.bin").c_str()), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("out.bin")));
    EXPECT_EQ(glimmerak_zip_extract_by_suffix_to_path(path.c_str(), ".bin", dir.file("out2.bin").c_str()),
              GLIMMERAK_ZIP_OK);
    struct stat st;
    ASSERT_EQ(stat(dir.file("out2.bin").c_str(), &st), 0);
    EXPECT_EQ((size_t)st.st_size, big.size());

    // A stored member that claims more bytes than the archive holds fails
    // before any room is made for it.
    put("s.bin", make_bytes(1000, 9));
    sh("zip -q -0 -D s.zip s.bin");
    std::string s = slurp("s.zip");
    size_t c = central_header(s, "s.bin");
    // A stored member has equal packed and unpacked sizes, so both fields get the same 400 MiB.
    // Changing just one would let the reader fail on the mismatch, before the claim is compared
    // with the archive's real length.
    gktest::put_le32(s, c + 20, 400u << 20);
    gktest::put_le32(s, c + 24, 400u << 20);
    put("s2.zip", s);
    Blob claim;
    EXPECT_EQ(glimmerak_zip_extract_by_name(dir.file("s2.zip").c_str(), "s.bin", &claim.data, &claim.size),
              GLIMMERAK_ZIP_FAILED);
}

TEST_F(ZipReader, EmptyMembersAndUnnameableEntriesFollowEachReadersRule) {
    put("empty.bin", "");
    std::string want = make_bytes(700, 10);
    put("want.bin", want);
    // A stored name of 512 bytes, ahead of the wanted member.
    std::string d1(170, 'a'), d2(170, 'b'), leaf(170, 'c');
    // The name is split into three parts of 170 because a single path component is usually limited
    // to 255 bytes. With two slashes the total is 3 * 170 + 2 = 512.
    ASSERT_EQ(mkdir(dir.file(d1).c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file(d1 + "/" + d2).c_str(), 0755), 0);
    std::string longname = d1 + "/" + d2 + "/" + leaf;
    ASSERT_EQ(longname.size(), 512u);
    put(longname, "x");
    // The order of the arguments matters: the long name must come before want.bin so that a reader
    // walking the entries meets it first.
    sh("zip -q -D t.zip empty.bin " + longname + " want.bin");
    std::string path = dir.file("t.zip");
    std::string zip = slurp("t.zip");

    Blob e;
    ASSERT_EQ(glimmerak_zip_extract_by_name(path.c_str(), "empty.bin", &e.data, &e.size), GLIMMERAK_ZIP_OK);
    // Success with an empty member still gives a non-null pointer, so callers can tell it from a
    // failure by the pointer as well as by the status.
    EXPECT_NE(e.data, nullptr);
    EXPECT_EQ(e.size, 0u);
    Blob em;
    // The mapped reader has no result for zero bytes and reports failure, unlike the heap reader
    // above.
    EXPECT_EQ(glimmerak_zip_extract_by_name_mapped(path.c_str(), "empty.bin", &em.data, &em.size),
              GLIMMERAK_ZIP_FAILED);
    Blob w;
    EXPECT_EQ(glimmerak_zip_extract_by_suffix(path.c_str(), "want.bin", &w.data, &w.size), GLIMMERAK_ZIP_OK);
    EXPECT_EQ(w.str(), want);
    Blob wm;
    EXPECT_EQ(glimmerak_zip_extract_memory_by_suffix((const uint8_t *)zip.data(), zip.size(), "want.bin", &wm.data,
                                                     &wm.size),
              GLIMMERAK_ZIP_FAILED)
        << "in-memory readers stop at a name they cannot hold";
    // This suffix reader works on a file, yet it stops at the long name like the in-memory one,
    // though extraction by suffix to the heap got past it.
    EXPECT_EQ(glimmerak_zip_extract_by_suffix_to_path(path.c_str(), "want.bin", dir.file("o").c_str()),
              GLIMMERAK_ZIP_FAILED);
    EXPECT_FALSE(gktest::file_exists(dir.file("o")));
    EXPECT_EQ(zip_extract_entry_to_path(path.c_str(), "want.bin", dir.file("o").c_str()), 1)
        << "this reader passes over the long name";
    EXPECT_EQ(slurp("o"), want);
}

TEST_F(ZipReader, ProgressReportsRiseToTheTotalAndZeroCancels) {
    std::string orig = make_bytes(5u << 20, 11);
    put("disc.img", orig);
    sh("zip -q -D d.zip disc.img");
    sh("zip -q -0 -D s.zip disc.img");
    for (const char *name : {"d.zip", "s.zip"}) {
        std::string path = dir.file(name);
        std::vector<uint64_t> seen;
        // Has no captures so that it converts to a plain function pointer; the vector travels
        // through `user`. A wrong total returns 0, which cancels, so the error appears as a failed
        // extraction below.
        auto record = [](uint64_t done, uint64_t total, void *user) -> int {
            auto *v = static_cast<std::vector<uint64_t> *>(user);
            if (total != 5u << 20) return 0;
            v->push_back(done);
            return 1;
        };
        Blob m;
        ASSERT_EQ(glimmerak_zip_extract_by_name_mapped_with_progress(path.c_str(), "DISC.IMG", &m.data, &m.size,
                                                                     record, &seen),
                  GLIMMERAK_ZIP_OK)
            << name;
        EXPECT_EQ(m.str(), orig);
        glimmerak_zip_free_mapped(m.data, m.size);
        m.data = nullptr;
        // 5 MiB / 40 is below the 1 MiB floor: about one report per MiB.
        ASSERT_GE(seen.size(), 5u) << name;
        // Leaves room for an extra report at the start and at the end beside the five for the
        // data.
        EXPECT_LE(seen.size(), 7u) << name;
        // Equal neighbours are allowed; only a step backwards is an error.
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << name;
        EXPECT_EQ(seen.back(), orig.size()) << name;

        // Returns 0 at the first report. Cancelling has its own status, apart from failure, and
        // must leave the output pointer null in both the heap and the mapped version.
        auto cancel = [](uint64_t, uint64_t, void *) -> int { return 0; };
        Blob c;
        EXPECT_EQ(glimmerak_zip_extract_by_name_with_progress(path.c_str(), "disc.img", &c.data, &c.size, cancel,
                                                              nullptr),
                  GLIMMERAK_ZIP_CANCELLED)
            << name;
        EXPECT_EQ(c.data, nullptr);
        Blob cm;
        EXPECT_EQ(glimmerak_zip_extract_by_name_mapped_with_progress(path.c_str(), "disc.img", &cm.data, &cm.size,
                                                                     cancel, nullptr),
                  GLIMMERAK_ZIP_CANCELLED);
        EXPECT_EQ(cm.data, nullptr);
    }
}

// The good extractions come first on purpose: they create the output file that the damaged archive
// is later told to overwrite.
TEST_F(ZipReader, ExtractionToAFileLeavesNothingBehindOnFailure) {
    std::string orig = make_bytes(60000, 12);
    put("m.bin", orig);
    sh("zip -q -D t.zip m.bin && zip -q -0 -D s.zip m.bin");
    for (const char *name : {"t.zip", "s.zip"}) {
        std::string dest = dir.file(std::string("out-") + name);
        ASSERT_EQ(zip_extract_entry_to_path(dir.file(name).c_str(), "m.bin", dest.c_str()), 1) << name;
        EXPECT_EQ(slurp(std::string("out-") + name), orig);
    }
    // Damage the deflated data in the middle: the earlier output must stay.
    std::string zip = slurp("t.zip");
    size_t c = central_header(zip, "m.bin");
    size_t local = gktest::get_le32(zip, c + 42);
    // Reads only the low byte of each length, which is enough here because the name has 5 bytes
    // and the extra field is expected to stay under 256.
    size_t data = local + 30 + (uint8_t)zip[local + 26] + (uint8_t)zip[local + 28];
    // Overwrites 64 bytes halfway through the packed data. The headers stay intact, so the entry
    // is found and inflating begins before the error appears, which is when a partial output could
    // be left behind.
    for (size_t i = 0; i < 64; ++i) zip[data + gktest::get_le32(zip, c + 20) / 2 + i] = (char)0xff;
    put("bad.zip", zip);
    std::string dest = dir.file("out-t.zip");
    EXPECT_EQ(zip_extract_entry_to_path(dir.file("bad.zip").c_str(), "m.bin", dest.c_str()), 0);
    EXPECT_EQ(slurp("out-t.zip"), orig) << "a failed extraction replaced the old file";
    EXPECT_EQ(glimmerak_zip_extract_by_suffix_to_path(dir.file("bad.zip").c_str(), "m.bin", dest.c_str()),
              GLIMMERAK_ZIP_FAILED);
    EXPECT_EQ(slurp("out-t.zip"), orig);
    // Same damage with a destination that doesn't exist yet: no file may appear.
    EXPECT_EQ(zip_extract_entry_to_path(dir.file("bad.zip").c_str(), "m.bin", dir.file("new.bin").c_str()), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("new.bin")));
    // Nor any temporary file.
    gktest::RunResult r = gktest::run_program({"sh", "-c", "ls -a '" + dir.path() + "' | grep -c tmp || true"});
    // ls prints only the names inside the folder, so a "tmp" in the folder's own path isn't
    // counted. grep exits with 1 when it counts zero, which is why the command ends in `|| true`.
    EXPECT_EQ(r.out, "0\n");
}

TEST(ZipEntryOrder, BetterEntryIsTheSmallerNonEmptyName) {
    // An empty or null candidate is not better, and a null or empty best loses to a real name.
    // Equal names give 0, so the entry already held stays. "B" beats "a" because the comparison is
    // by byte value, 66 against 97, and not by letter.
    struct Case {
        const char *candidate;
        const char *best;
        int better;
    } cases[] = {
        {"A.DAT", nullptr, 1}, {"A.DAT", "", 1},        {"A.DAT", "Z.DAT", 1}, {"Z.DAT", "A.DAT", 0},
        {"A.DAT", "A.DAT", 0}, {"", nullptr, 0},        {nullptr, "A", 0},     {"B", "a", 1},
    };
    for (const Case &c : cases) {
        // Both sides are reduced to true or false, so a nonzero result other than 1 also passes.
        // Null names are replaced in the message because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(is_better_zip_entry(c.candidate, c.best) != 0, c.better != 0)
            << (c.candidate ? c.candidate : "(null)") << " vs " << (c.best ? c.best : "(null)");
    }
}

}  // namespace
