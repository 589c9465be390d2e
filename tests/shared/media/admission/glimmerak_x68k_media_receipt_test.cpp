// Content hashes and the X68000 receipts: digests of memory and files, the
// known-media table, the verdicts of finalising, the report's cutting rule
// and scans of folders that hold none of the images.
#include "shared/media/admission/glimmerak_x68k_media_receipt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform_core.h"
#include "support/test_support.h"

namespace {

// SHA-256 of zero bytes and of the three bytes "abc". Memory, file and ingest tests all compare
// against these two values, so every route to a digest has to agree on the same lower-case text.
const char k_sha_empty[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const char k_sha_abc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(X68kMediaReceipt, DigestsOfMemoryAndTheirOutputRules) {
    char sha[65];
    char md5[33];
    // A SHA-256 digest takes 64 hex digits plus a terminator, so 65 bytes is the smallest output
    // accepted; for MD5 it is 32 plus one.
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_hex("abc", 3, sha, sizeof sha), 0);
    EXPECT_STREQ(sha, k_sha_abc);
    // A null pointer is valid input as long as the length is zero. With a nonzero length, as
    // further down, it is refused.
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_hex(nullptr, 0, sha, sizeof sha), 0);
    EXPECT_STREQ(sha, k_sha_empty);

    struct Md5Case {
        const char *in;
        const char *md5;
    } vectors[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                   {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                   {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}};
    for (const Md5Case &c : vectors) {
        EXPECT_EQ(glimmerak_x68k_media_receipt_md5_hex(c.in, std::strlen(c.in), md5, sizeof md5), 0);
        EXPECT_STREQ(md5, c.md5) << c.in;
    }

    // No room for the terminator, no output, or bytes missing.
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_hex("abc", 3, sha, 64), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_hex("abc", 3, nullptr, 65), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_hex(nullptr, 3, sha, sizeof sha), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_md5_hex("abc", 3, md5, 32), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_md5_hex(nullptr, 1, md5, sizeof md5), -1);
}

TEST(X68kMediaReceipt, FileDigestReadsInPiecesAndRefusesWhatIsNotAFile) {
    gktest::TempDir dir;
    // Larger than one 64 KiB piece, so the pieces are joined.
    std::string big(200000, '\0');
    // The bytes run 7, 38, 69 and so on, wrapping at 256. 200000 bytes make three full pieces of
    // 65536 and a last one of 3392, so the short final read is covered too.
    for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 31 + 7);
    ASSERT_TRUE(gktest::write_file(dir.file("big.bin"), big));
    ASSERT_TRUE(gktest::write_file(dir.file("abc.bin"), "abc"));
    char whole[65];
    // The in-memory digest is the reference for the file digest below, so failing to get it ends
    // the test.
    ASSERT_EQ(glimmerak_x68k_media_receipt_sha256_hex(big.data(), big.size(), whole, sizeof whole), 0);
    char sha[65];
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_file_hex(dir.file("big.bin").c_str(), sha, sizeof sha), 0);
    EXPECT_STREQ(sha, whole);
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_file_hex(dir.file("abc.bin").c_str(), sha, sizeof sha), 0);
    EXPECT_STREQ(sha, k_sha_abc);

    // A missing file, a folder, an empty path and a 64-byte output all give the same -1; the
    // caller can't tell them apart by the code.
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_file_hex(dir.file("none").c_str(), sha, sizeof sha), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_file_hex(dir.path().c_str(), sha, sizeof sha), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_file_hex("", sha, sizeof sha), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_sha256_file_hex(dir.file("abc.bin").c_str(), sha, 64), -1);
}

TEST(X68kMediaReceipt, TheCountMatchesTheRowsOfTheTable) {
    size_t count = 0;
    const GlimmerakX68kKnownMedia *rows = glimmerak_x68k_media_receipt_known_hashes(&count);
    ASSERT_NE(rows, nullptr);
    // This must stop the test on failure, because the loop below indexes the four-entry kinds
    // array with the table's count.
    ASSERT_EQ(count, 4u);
    // Kinds are in table order and have gaps: 2 and 5 have no row. Other tests use those two as
    // invalid kinds.
    const int32_t kinds[] = {1, 3, 4, 6};
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(rows[i].kind, kinds[i]);
        EXPECT_EQ(std::strlen(rows[i].md5), 32u);
        EXPECT_EQ(std::strlen(rows[i].sha256), 64u);
        EXPECT_EQ(rows[i].size, 1261568u);
        EXPECT_STRNE(glimmerak_x68k_media_receipt_kind_name(rows[i].kind), "unknown");
    }
    EXPECT_STREQ(glimmerak_x68k_media_receipt_kind_name(2), "unknown");
    EXPECT_STREQ(glimmerak_x68k_media_receipt_kind_name(3), "tk1-v3.0-jp-save-disk");
    EXPECT_STREQ(glimmerak_x68k_media_receipt_result_name(-6), "hash-mismatch");
    EXPECT_STREQ(glimmerak_x68k_media_receipt_result_name(-7), "unknown");
}

// Builds a receipt as it stands before any image has been read: initialised, then given the
// expected digests and size of the matching row. The label is not filled in, and a kind without a
// row leaves the receipt as initialised.
GlimmerakX68kMediaReceipt receipt_for(int32_t kind) {
    GlimmerakX68kMediaReceipt r;
    glimmerak_x68k_media_receipt_init(&r);
    size_t count = 0;
    const GlimmerakX68kKnownMedia *rows = glimmerak_x68k_media_receipt_known_hashes(&count);
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].kind != kind) continue;
        r.kind = kind;
        std::snprintf(r.expected_md5, sizeof r.expected_md5, "%s", rows[i].md5);
        std::snprintf(r.expected_sha256, sizeof r.expected_sha256, "%s", rows[i].sha256);
        r.expected_size = rows[i].size;
    }
    return r;
}

TEST(X68kMediaReceipt, FinalisingComparesSizeBeforeDigests) {
    GlimmerakX68kMediaReceipt r = receipt_for(3);
    const uint8_t *handed = nullptr;
    size_t handed_size = 0;
    const uint8_t small[10] = {};
    ASSERT_EQ(glimmerak_x68k_media_receipt_ingest_bytes(&r, small, sizeof small, &handed, &handed_size), 0);
    // Ingesting from memory hands back the caller's own pointer, not a copy, so there is nothing
    // to free here, unlike with a path.
    EXPECT_EQ(handed, small);
    EXPECT_EQ(handed_size, sizeof small);
    EXPECT_EQ(r.actual_size, 10u);
    EXPECT_EQ(std::strlen(r.actual_md5), 32u);
    EXPECT_EQ(std::strlen(r.actual_sha256), 64u);
    // Ten zero bytes differ in size and in digests alike; getting -5 and not -6 shows that size is
    // decided first. The verdict is both returned and stored in the receipt.
    EXPECT_EQ(glimmerak_x68k_media_receipt_finalize(&r), -5);
    EXPECT_EQ(r.result, -5);

    // The right size with the wrong content.
    r.actual_size = r.expected_size;
    EXPECT_EQ(glimmerak_x68k_media_receipt_finalize(&r), -6);
    // Both digests equal: accepted. A digest in upper case is not equal.
    std::snprintf(r.actual_md5, sizeof r.actual_md5, "%s", r.expected_md5);
    std::snprintf(r.actual_sha256, sizeof r.actual_sha256, "%s", r.expected_sha256);
    EXPECT_EQ(glimmerak_x68k_media_receipt_finalize(&r), 0);
    // Guards the next step: upper-casing only changes a letter. If the table's MD5 had a digit
    // here, the receipt would stay equal and the test would prove nothing.
    ASSERT_EQ(r.actual_md5[1], 'c');  // "1c8a..."
    r.actual_md5[1] = (char)std::toupper((unsigned char)r.actual_md5[1]);
    // The SHA-256 still matches, so one differing digest is enough for a mismatch.
    EXPECT_EQ(glimmerak_x68k_media_receipt_finalize(&r), -6);

    r.kind = 5;
    // The MD5 is still altered at this point, so -1 instead of -6 shows that an unknown kind is
    // turned down before digests are compared.
    EXPECT_EQ(glimmerak_x68k_media_receipt_finalize(&r), -1);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_finalize(nullptr), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_ingest_bytes(&r, small, 1, nullptr, &handed_size), -1);
}

TEST(X68kMediaReceipt, IngestingAPathHandsTheBytesToTheCaller) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("disk.dim"), "abc"));
    GlimmerakX68kMediaReceipt r = receipt_for(1);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // Ingesting succeeds although three bytes are far from the expected size. It only records what
    // was read; judging it is left to finalising.
    ASSERT_EQ(glimmerak_x68k_media_receipt_ingest_path(&r, dir.file("disk.dim").c_str(), &bytes, &size), 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
    EXPECT_STREQ(r.actual_sha256, k_sha_abc);
    // The buffer belongs to the caller and is released with free.
    std::free(bytes);

    // An empty file is read as zero bytes.
    ASSERT_TRUE(gktest::write_file(dir.file("empty.dim"), ""));
    ASSERT_EQ(glimmerak_x68k_media_receipt_ingest_path(&r, dir.file("empty.dim").c_str(), &bytes, &size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(r.actual_sha256, k_sha_empty);
    std::free(bytes);

    EXPECT_EQ(glimmerak_x68k_media_receipt_ingest_path(&r, dir.file("none").c_str(), &bytes, &size), -4);
    // The variable still held the freed buffer from the step before. A failed read must reset it
    // to null, or a caller that frees unconditionally would free twice.
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(glimmerak_x68k_media_receipt_ingest_path(&r, dir.path().c_str(), &bytes, &size), -4);
    // A null path is an argument error, -1, while a path that can't be read as a file is -4.
    EXPECT_EQ(glimmerak_x68k_media_receipt_ingest_path(&r, nullptr, &bytes, &size), -1);
}

TEST(X68kMediaReceipt, ReportLinesAndTheirCutting) {
    GlimmerakX68kMediaReceipt r = receipt_for(3);
    // Set by hand because receipt_for leaves the label alone.
    std::snprintf(r.label, sizeof r.label, "%s", "tk1-v3.0-jp-save-disk");
    r.result = -3;
    char out[2048];
    const int n = glimmerak_x68k_media_receipt_write_report(&r, out, sizeof out);
    // Fields without a value are printed as a dash, and an unread size as 0, so every line is
    // present whatever the receipt holds.
    const std::string expected = std::string("kind=tk1-v3.0-jp-save-disk\n") +
                                 "label=tk1-v3.0-jp-save-disk\npresent=0\nresult=not-found\n"
                                 "resolved_path=-\nexpected_md5=" + r.expected_md5 +
                                 "\nexpected_sha256=" + r.expected_sha256 +
                                 "\nexpected_size=1261568\nactual_md5=-\nactual_sha256=-\nactual_size=0\n";
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(n, (int)expected.size());

    // A line that does not fit fills the rest and stops everything after it.
    char small[20];
    // A cut report returns the buffer size, 20, though only 19 characters are stored; a complete
    // one returns its length. A result equal to the size therefore means text was lost.
    EXPECT_EQ(glimmerak_x68k_media_receipt_write_report(&r, small, sizeof small), 20);
    EXPECT_EQ(std::string(small), std::string("kind=tk1-v3.0-jp-save-disk\n").substr(0, 19));
    char cut[40];
    EXPECT_EQ(glimmerak_x68k_media_receipt_write_report(&r, cut, sizeof cut), 40);
    // The first line takes 27 of the 39 usable characters, leaving 12, so the text ends in
    // "label=tk1-v3".
    EXPECT_EQ(std::string(cut), expected.substr(0, 39));

    EXPECT_EQ(glimmerak_x68k_media_receipt_write_report(&r, out, 0), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_write_report(nullptr, out, sizeof out), -1);
}

TEST(X68kMediaReceipt, CacheFolderFollowsTheGivenFolderOrHome) {
    char out[512];
    EXPECT_EQ(glimmerak_x68k_media_receipt_resolve_cache_dir("/x/y", out, sizeof out), 0);
    EXPECT_STREQ(out, "/x/y");
    EXPECT_EQ(glimmerak_x68k_media_receipt_resolve_cache_dir(nullptr, out, sizeof out), 0);
    EXPECT_EQ(std::string(out), gktest::home_dir() + "/.glimmerak/asset-cache/x68k-receipt");
    EXPECT_EQ(glimmerak_x68k_media_receipt_resolve_cache_dir(nullptr, out, 15), -1);
    char tight[20];
    EXPECT_EQ(glimmerak_x68k_media_receipt_resolve_cache_dir(nullptr, tight, sizeof tight), -1);
    // The part added after the home folder is 36 characters, so 20 bytes can never hold it. The
    // output is left empty, not holding a shortened path that might name another folder.
    EXPECT_STREQ(tight, "");
}

TEST(X68kMediaReceipt, ScansOfAFolderWithoutTheImages) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("other.dim"), std::string(4096, 'x')));
    GlimmerakX68kMediaReceipt receipts[4];
    // Starts at -1 so that the 0 below proves the scan wrote it.
    int found = -1;
    EXPECT_EQ(glimmerak_x68k_media_receipt_scan_all(dir.path().c_str(), nullptr, 3, receipts, 4, &found), -3);
    EXPECT_EQ(found, 0);
    const int32_t kinds[] = {1, 3, 4, 6};
    // Receipts are filled in even when nothing is found, so a caller can still report what was
    // expected.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(receipts[i].kind, kinds[i]);
        EXPECT_EQ(receipts[i].result, -3);
        EXPECT_EQ(receipts[i].present, 0);
        EXPECT_EQ(receipts[i].expected_size, 1261568u);
        EXPECT_STRNE(receipts[i].label, "");
    }
    // Room for three receipts is refused, as there are four kinds.
    EXPECT_EQ(glimmerak_x68k_media_receipt_scan_all(dir.path().c_str(), nullptr, 3, receipts, 3, &found), -1);
    EXPECT_EQ(glimmerak_x68k_media_receipt_scan_one(2, dir.path().c_str(), nullptr, 3, &receipts[0]), -1);
    EXPECT_EQ(receipts[0].result, -1);

    // Without a folder, GLIMMERAK_DATA_DIR, then the home folder; with none
    // of them there is nowhere to look.
    ASSERT_EQ(PLAT_setenv("GLIMMERAK_DATA_DIR", dir.path().c_str(), 1), 1);
    // -3 means a folder was searched without a match, so the variable was used; -2 below means
    // there was no folder to search.
    EXPECT_EQ(glimmerak_x68k_media_receipt_scan_one(1, nullptr, nullptr, 3, &receipts[0]), -3);
    PLAT_unsetenv("GLIMMERAK_DATA_DIR");
    // Saved before HOME is removed, since the environment is shared by the whole process and other
    // tests need the home folder.
    const std::string home = gktest::home_dir();
    PLAT_unsetenv("HOME");
    // An empty folder name counts as none given, the same as null.
    EXPECT_EQ(glimmerak_x68k_media_receipt_scan_one(1, "", nullptr, 3, &receipts[0]), -2);
    EXPECT_STREQ(receipts[0].label, "tk1-v3.0-jp-original-not-working");
    PLAT_setenv("HOME", home.c_str(), 1);
}

TEST(X68kMediaReceipt, SelfTestPasses) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(glimmerak_x68k_media_receipt_self_test(), 0);
    // The self-test must also print nothing to stderr. Reading the captured text ends the capture,
    // so it has to come after the call.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
