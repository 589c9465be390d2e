/*
 * Tests the 7z reader against archives made on the spot with the 7zz command-line program, plus a
 * few byte buffers made in the test. The tests write small files to a temporary directory, pack
 * them through the shell helper and open the result through a holder that frees it at the end of
 * the scope. They cover file names, extraction order, checksums, encryption, the file limit and
 * damaged input. Without 7zz, the parts that need it are skipped.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cstring>
#include <string>
#include <vector>

#include "deps_7z.h"
#include "test_support.h"

namespace {

bool have_7zz() { return gktest::run_program({"sh", "-c", "command -v 7zz"}).exit_code == 0; }

// Runs a shell command inside dir; true when it exited with 0.
bool sh(const std::string &dir, const std::string &cmd) {
    // The && keeps the command from running in the wrong directory if cd fails. The directory is
    // put in single quotes, so its path must not contain one.
    return gktest::run_program({"sh", "-c", "cd '" + dir + "' && " + cmd + " >/dev/null 2>&1"}).exit_code == 0;
}

std::string load(const std::string &path) {
    std::string s;
    EXPECT_TRUE(gktest::read_file(path, &s));
    return s;
}

// A macro, because GTEST_SKIP returns from the function it stands in and so has to expand in the
// test body itself.
#define REQUIRE_7ZZ()                                                            \
    if (!have_7zz()) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed"

// Holds the input bytes next to the archive opened from them. The destructor frees the archive
// before the members are destroyed, so the bytes outlast it, and it does so after a failed open
// too.
struct Opened {
    std::string bytes;
    Deps7zArchive ar;
    int rc;
    explicit Opened(const std::string &path) : bytes(load(path)) {
        // The limit of 100 files is well above what the tests using this holder pack.
        rc = deps_7z_open(&ar, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), 100);
    }
    ~Opened() { deps_7z_free(&ar); }
};

TEST(Deps7z, NamesOutsideAsciiComeBackAsUtf8WithoutTouchingTheLocale) {
    REQUIRE_7ZZ();
    gktest::TempDir dir;
    const std::string name = "\xC3\x84pfel-\xE3\x83\x80.dat";  // "Äpfel-ダ.dat"
    ASSERT_TRUE(gktest::write_file(dir.file(name), "apples and more apples"));
    ASSERT_TRUE(sh(dir.path(), "7zz a -t7z n.7z '" + name + "'"));
    const char *before = setlocale(LC_CTYPE, nullptr);
    // Copied into a string, since a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string before_name = before ? before : "";
    Opened o(dir.file("n.7z"));
    ASSERT_EQ(o.rc, DEPS_7Z_OK) << o.ar.reason;
    ASSERT_EQ(o.ar.file_count, 1u);
    EXPECT_EQ(std::string(o.ar.files[0].name), name);
    const char *after = setlocale(LC_CTYPE, nullptr);
    EXPECT_EQ(std::string(after ? after : ""), before_name);
    // A C program starts in the "C" locale, where a character takes one byte; a switch to a UTF-8
    // locale would raise this value.
    EXPECT_EQ(MB_CUR_MAX, 1u) << "the process locale must stay as it was";
}

TEST(Deps7z, ExtractsInAnyOrderAndChecksEachFilesCrc) {
    REQUIRE_7ZZ();
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("A.DAT"), std::string(5000, 'a') + "end of a"));
    ASSERT_TRUE(gktest::write_file(dir.file("B.DAT"), std::string(7000, 'b') + "end of b"));
    // Stores the files uncompressed, so their text can be found in the archive and altered below.
    ASSERT_TRUE(sh(dir.path(), "7zz a -t7z -mx0 s.7z A.DAT B.DAT"));
    {
        Opened o(dir.file("s.7z"));
        ASSERT_EQ(o.rc, DEPS_7Z_OK) << o.ar.reason;
        ASSERT_EQ(o.ar.file_count, 2u);
        EXPECT_EQ(o.ar.total_size, 5008u + 7008u);
        // Goes to the second file first, then back, then forward again, so extraction cannot rely
        // on ascending order or on a single use.
        for (uint32_t i : {1u, 0u, 1u}) {
            const uint8_t *p = nullptr;
            size_t n = 0;
            ASSERT_EQ(deps_7z_extract(&o.ar, i, &p, &n), DEPS_7Z_OK) << o.ar.reason;
            EXPECT_EQ(n, o.ar.files[i].size);
            // The last 8 bytes hold the marker that tells the two files apart, so this catches a
            // wrong file or a shifted start.
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(p) + n - 8, 8), i ? "end of b" : "end of a");
        }
    }
    // One flipped data byte of a stored file is caught by its CRC.
    std::string bytes = load(dir.file("s.7z"));
    size_t at = bytes.find("end of b");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'E';
    ASSERT_TRUE(gktest::write_file(dir.file("bad.7z"), bytes));
    Opened o(dir.file("bad.7z"));
    // Opening still succeeds because only file data was altered, not the headers; the damage shows
    // on extraction.
    ASSERT_EQ(o.rc, DEPS_7Z_OK);
    const uint8_t *p = nullptr;
    size_t n = 0;
    EXPECT_EQ(deps_7z_extract(&o.ar, 0, &p, &n), DEPS_7Z_OK);
    EXPECT_EQ(deps_7z_extract(&o.ar, 1, &p, &n), DEPS_7Z_ERR_DATA);
    // p pointed to the first file's data after the previous call, so null here shows that a failed
    // extraction resets it.
    EXPECT_EQ(p, nullptr);
}

TEST(Deps7z, EncryptedArchivesAreRefusedWithAReason) {
    REQUIRE_7ZZ();
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("SECRET.DAT"), std::string(3000, 's')));
    ASSERT_TRUE(sh(dir.path(), "7zz a -t7z -pletmein data.7z SECRET.DAT"));
    // The -mhe=on switch encrypts the headers as well, so this archive hides even its file list,
    // while the other hides only the data. Both must give the same error and a reason.
    ASSERT_TRUE(sh(dir.path(), "7zz a -t7z -pletmein -mhe=on head.7z SECRET.DAT"));
    for (const char *name : {"data.7z", "head.7z"}) {
        SCOPED_TRACE(name);
        Opened o(dir.file(name));
        EXPECT_EQ(o.rc, DEPS_7Z_ERR_ENCRYPTED);
        EXPECT_NE(std::string(o.ar.reason).find("encrypted"), std::string::npos) << o.ar.reason;
    }
}

TEST(Deps7z, DamagedOrForeignBytesAndTooManyFilesAreRefused) {
    Deps7zArchive ar;
    // Begins with the signature of a ZIP file and is otherwise zero, so it is long enough to
    // examine but is not 7z.
    const uint8_t junk[64] = {'P', 'K', 3, 4};
    EXPECT_EQ(deps_7z_open(&ar, junk, sizeof junk, 10), DEPS_7Z_ERR_OPEN);
    deps_7z_free(&ar);
    EXPECT_EQ(deps_7z_open(&ar, nullptr, 0, 10), DEPS_7Z_ERR_ARGS);
    deps_7z_free(&ar);
    EXPECT_EQ(deps_7z_open(nullptr, junk, sizeof junk, 10), DEPS_7Z_ERR_ARGS);

    // The skip comes only now because the checks above need no external program and should run
    // everywhere.
    if (!have_7zz()) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed";
    gktest::TempDir dir;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(gktest::write_file(dir.file("F" + std::to_string(i)), "x"));
    ASSERT_TRUE(sh(dir.path(), "7zz a -t7z many.7z F0 F1 F2 F3 F4"));
    std::string bytes = load(dir.file("many.7z"));
    // Five files against a limit of 4 are refused and against 5 accepted, so the limit is
    // inclusive. The last case drops 10 bytes from the end, where the 7z format keeps its headers.
    EXPECT_EQ(deps_7z_open(&ar, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), 4), DEPS_7Z_ERR_LIMIT);
    deps_7z_free(&ar);
    EXPECT_EQ(deps_7z_open(&ar, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), 5), DEPS_7Z_OK);
    deps_7z_free(&ar);
    // Headers cut off: the archive cannot be listed.
    EXPECT_NE(deps_7z_open(&ar, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size() - 10, 5), DEPS_7Z_OK);
    deps_7z_free(&ar);
}

}  // namespace
