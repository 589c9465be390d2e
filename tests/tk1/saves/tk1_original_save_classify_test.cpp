/*
 * Checks how saves are sorted into kinds, each with a readiness, a reason text and a count of
 * verified parts. The judgement is made on raw bytes, and wider calls apply it to a file with its
 * backup, to a fixed set of names under one root and to a recursive scan with room for 32 entries.
 * The last test covers how environment variables choose the root to scan. A classifying call's
 * return value says whether it could do its work and not whether the save was accepted; the fields
 * it fills tell that.
 */
#include "tk1/saves/tk1_original_save_classify.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "shared/core/fsp_paths.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"

namespace {

using gktest::Pc34SaveBuilder;

// Makes a save in the program's own format, eight marker bytes followed by zeros. The marker is
// copied in whole, so size must be at least 8.
std::vector<uint8_t> own_save(size_t size) {
    std::vector<uint8_t> b(size, 0);
    std::memcpy(b.data(), "GKTK1SV1", 8);
    return b;
}

// Without further settings the builder makes a little-endian PC 3.4 save with length-prefixed
// parts; the tests switch these one at a time. The four tail bytes are counted again in the
// fixed-layout checks.
Pc34SaveBuilder saved_game() {
    Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.events.resize(3);
    b.timeline = {0, 1};
    b.groups.resize(2);
    b.tail = {1, 2, 3, 4};
    return b;
}

// Kinds are 0 absent, 1 own format, 2 original, 3 related family, 4 rejected and 5 PC 3.4.
// Readiness is 0 absent, 1 header only, 2 not original and 3 rejected.
struct Expect {
    int32_t kind;
    int32_t readiness;
    const char *reason;
    int parts_verified;
};

// Returns void because ASSERT requires it. A failed ASSERT leaves just this helper, and the
// calling test goes on to its next case.
void check(const std::vector<uint8_t> &bytes, const Expect &e, const std::string &what) {
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_bytes(bytes.data(), bytes.size(), &c), 1) << what;
    EXPECT_EQ(c.kind, e.kind) << what;
    EXPECT_EQ(c.readiness, e.readiness) << what;
    EXPECT_STREQ(c.reason, e.reason) << what;
    EXPECT_EQ(c.size, bytes.size()) << what;
    // A negative count in Expect skips this comparison.
    if (e.parts_verified >= 0) { EXPECT_EQ(c.parts_verified, e.parts_verified) << what; }
}

// The reasons are part of the result and are compared letter by letter, so rewording one in the
// classifier fails these tests.
const char *kTooSmall = "too small for 512-byte original save header";
const char *kShape = "not a valid Corvex TK_SAVE_HEADER checksum shape";
const char *kProven = "recognized TK1 PC 3.4 save header and F7057 save-part envelope";
const char *kNotProven = "recognized TK1 PC 3.4 save header; save-part envelope not proven";
const char *kFamily = "recognized Corvex-compatible save family, not TK1 Atari/ST-format header";

TEST(OriginalSaveClassify, BytesAreSortedIntoKindsWithTheirReasons) {
    Tk1OriginalSaveClassification c;
    // A return of 0 means there was nothing to classify, yet the result is still filled in as a
    // rejection. The second null call has no result to fill either, and must cope with that.
    EXPECT_EQ(tk1_v1_original_save_classify_bytes(nullptr, 10, &c), 0);
    EXPECT_EQ(c.kind, 4);
    EXPECT_EQ(c.readiness, 3);
    EXPECT_STREQ(c.reason, "null byte buffer");
    EXPECT_EQ(tk1_v1_original_save_classify_bytes(nullptr, 0, nullptr), 0);
    uint8_t none = 0;
    // A real pointer with length 0 is an absent save, kind 0, while the null pointer with length
    // 10 was a rejected one.
    ASSERT_EQ(tk1_v1_original_save_classify_bytes(&none, 0, &c), 1);
    EXPECT_EQ(c.kind, 0);
    EXPECT_STREQ(c.reason, "absent save bytes");

    // Own saves are recognised ahead of the size test: 64 bytes would otherwise be too small for
    // the 512-byte header.
    check(own_save(64), {1, 2, "Glimmerak-native TK1 save, not an original TKSAVE shape", 0}, "own save");
    check(std::vector<uint8_t>(7, 0x41), {4, 3, kTooSmall, 0}, "7 bytes");
    check(std::vector<uint8_t>(511, 0x41), {4, 3, kTooSmall, 0}, "511 bytes");

    std::vector<uint8_t> good = saved_game().bytes();
    check(good, {5, 1, kProven, 5}, "PC 3.4 save");
    std::vector<uint8_t> damaged = good;
    damaged[40] ^= 1;  // a filler word of the first half
    check(damaged, {4, 3, kShape, 0}, "failed header");

    Pc34SaveBuilder big = saved_game();
    big.order = gktest::ByteOrder::Big;
    check(big.bytes(), {5, 1, kProven, 5}, "big-endian header");

    struct HeaderCase {
        int format;
        int w374, w376;
        Expect e;
    };
    // Format 5 is the PC save only with 9 and 10 in the two words; changing either one drops it to
    // the family kind. Formats 0 and 7 are unknown even with the right words and a good checksum.
    // None of these rows gets as far as counting parts, so each expects 0.
    const HeaderCase headers[] = {
        {1, 0, 0, {2, 1, "recognized TK1 original save header; importer blocked until byte round-trip", 0}},
        {2, 9, 10, {3, 1, kFamily, 0}},
        {3, 0, 0, {3, 1, kFamily, 0}},
        {5, 9, 11, {3, 1, kFamily, 0}},
        {5, 0, 10, {3, 1, kFamily, 0}},
        {7, 9, 10, {4, 3, "header checksum ok but unknown original format id", 0}},
        {0, 9, 10, {4, 3, "header checksum ok but unknown original format id", 0}},
    };
    for (const HeaderCase &h : headers) {
        // The edits are made before the header checksum is worked out, so a row tests the format
        // fields and not a broken header.
        Pc34SaveBuilder b = saved_game();
        b.format = (uint8_t)h.format;
        b.word374 = (uint16_t)h.w374;
        b.word376 = (uint16_t)h.w376;
        check(b.bytes(), h.e, "format " + std::to_string(h.format) + " " + std::to_string(h.w376));
    }
}

// Damage to the parts weakens the proof but not the kind: the saves here stay kind 5 with
// readiness 1, while the reason and the count of verified parts change.
TEST(OriginalSaveClassify, ThePartEnvelopeCountsThePartsThatCheckOut) {
    // A damaged third part in the length-prefixed layout: two parts verified.
    Pc34SaveBuilder builder = saved_game();
    gktest::Pc34SaveImage img = builder.build();
    // The count stops at the first part that fails. Damage in part 2 leaves parts 0 and 1, and the
    // good parts 3 and 4 behind it are not added.
    ASSERT_NE(builder.damage_part(img, 2, 100), 0u);
    check(img.bytes, {5, 1, kNotProven, 2}, "damaged party part");

    // The fixed layout is proven the same way, and the fields follow the header.
    Pc34SaveBuilder fixed = saved_game();
    fixed.layout = gktest::Pc34Layout::Fixed;
    fixed.game_id = 0xA1B2C3D4;
    gktest::Pc34SaveImage f = fixed.build();
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_bytes(f.bytes.data(), f.bytes.size(), &c), 1);
    EXPECT_EQ(c.part_envelope_proven, 1);
    EXPECT_EQ(c.parts_verified, 5);
    EXPECT_EQ(c.after_parts_offset, f.portrait_offset);
    // The portraits and the rest up to the tail take 1856 bytes, and the 4 are the tail that
    // saved_game sets.
    EXPECT_EQ(c.bytes_after_parts, 1856u + 4u);
    // The 512-byte header in front of the parts is not counted as part bytes.
    EXPECT_EQ(c.verified_part_bytes, f.portrait_offset - 512);
    EXPECT_EQ(c.game_id, 0xA1B2C3D4u);
    EXPECT_EQ(c.header_key_word, fixed.filler[10]);
    EXPECT_EQ(c.nonzero_part_keys, 5);
    EXPECT_EQ(c.pc34_header, 1);
    EXPECT_EQ(c.header_checksum_valid, 1);
    EXPECT_EQ(c.foreign, 1);
    EXPECT_EQ(c.header_fold, c.header_sum);
    EXPECT_EQ(c.word374, 9);
    EXPECT_EQ(c.word376, 10);

    // Capacity 1,024 in the fixed layout stops before any part is counted.
    Pc34SaveBuilder huge = saved_game();
    huge.layout = gktest::Pc34Layout::Fixed;
    huge.group_capacity = 1024;
    check(huge.bytes(), {5, 1, kNotProven, 0}, "capacity 1024");
    // A wrong global-part checksum in the fixed layout counts nothing either.
    gktest::Pc34SaveImage g = fixed.build();
    ASSERT_NE(fixed.damage_part(g, 0, 8), 0u);
    check(g.bytes, {5, 1, kNotProven, 0}, "fixed global part damaged");
    // An odd length word stops the length-prefixed walk at that part.
    Pc34SaveBuilder odd = saved_game();
    odd.length_word[3] = 31;
    check(odd.bytes(), {5, 1, kNotProven, 3}, "odd length");
    // Cut inside the fourth part.
    gktest::Pc34SaveImage cut = saved_game().build();
    // Four bytes past the start of part 3, so that part begins inside the file but does not end
    // there, and parts 0 to 2 make the count of 3.
    cut.bytes.resize(cut.part_offset[3] + 4);
    check(cut.bytes, {5, 1, kNotProven, 3}, "truncated");
}

TEST(OriginalSaveClassify, NamesAndTheHeaderReceipt) {
    const char *shapes[] = {"ABSENT", "GLIMMERAK_NATIVE", "ORIGINAL_TK1", "ORIGINAL_COMPAT_FAMILY", "REJECTED",
                            "ORIGINAL_TK1_PC34"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(tk1_v1_original_save_shape_name(i), shapes[i]);
    // One past the last kind and one below the first: both give a name instead of reading outside
    // the table.
    EXPECT_STREQ(tk1_v1_original_save_shape_name(6), "UNKNOWN");
    EXPECT_STREQ(tk1_v1_original_save_shape_name(-1), "UNKNOWN");
    const char *ready[] = {"ABSENT", "CLASSIFIED_HEADER_ONLY", "NOT_ORIGINAL", "REJECTED"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(tk1_v1_original_save_readiness_name(i), ready[i]);
    EXPECT_STREQ(tk1_v1_original_save_readiness_name(4), "UNKNOWN");

    std::vector<uint8_t> good = saved_game().bytes();
    Tk1OriginalHeaderReceipt r;
    // The receipt returns 1 even for a header it finds invalid and for the 100-byte input below,
    // so a caller has to look at input_valid and header_valid and not at the return value.
    ASSERT_EQ(tk1_v1_original_save_pc34_decode_header_receipt(good.data(), good.size(), &r), 1);
    EXPECT_EQ(r.input_valid, 1);
    EXPECT_EQ(r.header_valid, 1);
    EXPECT_EQ(r.header_valid_again, 1);
    EXPECT_EQ(r.fold, r.sum);
    EXPECT_EQ(r.format_byte, 5);
    EXPECT_EQ(r.word374, 9);
    EXPECT_EQ(r.word376, 10);
    Pc34SaveBuilder big = saved_game();
    big.order = gktest::ByteOrder::Big;
    std::vector<uint8_t> be = big.bytes();
    ASSERT_EQ(tk1_v1_original_save_pc34_decode_header_receipt(be.data(), be.size(), &r), 1);
    EXPECT_EQ(r.header_valid, 0) << "the receipt reads little-endian only";
    ASSERT_EQ(tk1_v1_original_save_pc34_decode_header_receipt(good.data(), 100, &r), 1);
    EXPECT_EQ(r.input_valid, 0);
    EXPECT_NE(std::string(tk1_v1_original_save_source_evidence()), "");
}

TEST(OriginalSaveClassify, FilesFallBackToTheirBackupAndRefuseOutOfRangeSizes) {
    gktest::TempDir dir;
    Tk1OriginalSaveClassification c;
    std::string save = dir.file("TKSAVE.DAT");
    // A missing file is an answer and not a failure: the call returns 1 with kind 0.
    ASSERT_EQ(tk1_v1_original_save_classify_file(save.c_str(), &c), 1);
    EXPECT_EQ(c.kind, 0);
    EXPECT_STREQ(c.reason, "absent");
    EXPECT_EQ(c.backup_used, 0);

    // The backup's name is the whole file name with .bak added, TKSAVE.DAT.bak, and not the name
    // with its ending replaced.
    ASSERT_TRUE(gktest::write_bytes(save + ".bak", saved_game().bytes()));
    ASSERT_EQ(tk1_v1_original_save_classify_file(save.c_str(), &c), 1);
    EXPECT_EQ(c.kind, 5);
    EXPECT_EQ(c.part_envelope_proven, 1);
    EXPECT_EQ(c.backup_used, 1);

    // Once the main file exists it is the one judged, even though it is a mere own save and the
    // backup beside it a proven PC save.
    ASSERT_TRUE(gktest::write_bytes(save, own_save(64)));
    ASSERT_EQ(tk1_v1_original_save_classify_file(save.c_str(), &c), 1);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.backup_used, 0);
    int exists = 0;
    ASSERT_EQ(classify_file_at_path(save.c_str(), &c, &exists), 1);
    EXPECT_EQ(exists, 1);

    // One size too small and one too large: an empty file and one byte over 16 MiB. The empty file
    // is rejected as kind 4, whereas an empty byte buffer gave kind 0.
    for (off_t size : {(off_t)0, (off_t)(16 * 1024 * 1024 + 1)}) {
        std::string path = dir.file("size" + std::to_string(size));
        ASSERT_TRUE(gktest::write_bytes(path, {}));
        // Stretches the empty file to its size without having to write 16 MiB of data.
        ASSERT_EQ(::truncate(path.c_str(), size), 0);
        ASSERT_EQ(tk1_v1_original_save_classify_file(path.c_str(), &c), 1);
        EXPECT_EQ(c.kind, 4) << size;
        EXPECT_EQ(c.readiness, 3);
        EXPECT_STREQ(c.reason, "file size outside bounded classifier range");
    }
    // A folder is not a save file.
    ASSERT_EQ(tk1_v1_original_save_classify_file(dir.path().c_str(), &c), 1);
    EXPECT_EQ(c.kind, 0);
    EXPECT_EQ(tk1_v1_original_save_classify_file(nullptr, &c), 0);

    Tk1OriginalSaveRootReport report;
    // The trailing slashes are dropped before a name is joined on, as the path check shows. Of the
    // four candidate names only TKSAVE.DAT exists here; TKSAVE.DAT.bak and the size files are not
    // among them.
    ASSERT_EQ(tk1_v1_original_save_classify_root((dir.path() + "//").c_str(), &report), 1);
    EXPECT_EQ(report.candidate_count, 4u);
    EXPECT_EQ(report.classified, 1u);
    EXPECT_EQ(report.own_saves, 1u);
    EXPECT_EQ(std::string(report.paths[3]), dir.path() + "/TKGAME.BAK");
    char path[16];
    // Four characters of root, a slash and ten of name make 15, and the ending zero takes the 16th
    // byte, so this just fits.
    EXPECT_EQ(tk1_v1_original_save_candidate_path("/a/b", 0, path, sizeof path), 1);
    EXPECT_STREQ(path, "/a/b/TKSAVE.DAT");
    // Six characters of root leave room for a name of eight between the slash and the ending zero.
    // The call refuses instead of cutting the path short.
    EXPECT_EQ(tk1_v1_original_save_candidate_path("/a/b/c", 1, path, sizeof path), 0);
    // The four candidates are numbered 0 to 3.
    EXPECT_EQ(tk1_v1_original_save_candidate_path("/a", 4, path, sizeof path), 0);
}

// Runs fn in a child process as the unprivileged user when the tests run
// as the superuser (whom file permissions do not bind); its exit code.
int run_unprivileged(const std::vector<std::string> &open_dirs, const std::function<int()> &fn) {
    // The child may run as another user, who must be able to enter these folders. The new mode
    // stays after the call.
    for (const std::string &d : open_dirs) ::chmod(d.c_str(), 0755);
    pid_t pid = ::fork();
    // The child leaves through _exit, so it runs neither the parent's exit handlers nor the
    // destructors of the test's objects, and buffered output is not written twice.
    if (pid == 0) {
        // The group goes first, because a process that has given up the superuser's id may no
        // longer change its group. 99 marks a failed switch and is none of the codes that the
        // caller's function returns.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, so a crash cannot pass for the exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OriginalSaveClassify, ACorpusScanFillsThirtyTwoEntriesAndCountsTheRest) {
    gktest::TempDir dir;
    std::vector<uint8_t> save = saved_game().bytes();
    for (int i = 0; i < 40; ++i) {
        // Three folders, each with a second level for the odd numbers. The same folder comes up
        // many times, so creating one that already exists must also return 1.
        std::string sub = dir.path() + "/set" + std::to_string(i % 3) + (i % 2 ? "/deeper" : "");
        ASSERT_EQ(FSP_CreateDirectoryRecursive(sub.c_str()), 1);
        ASSERT_TRUE(gktest::write_bytes(sub + "/save" + std::to_string(i) + ".dat", save));
    }
    // These are good saves in a hidden folder and under a hidden name. Were either visited,
    // files_seen would go past 42.
    ASSERT_EQ(FSP_CreateDirectoryRecursive((dir.path() + "/.hidden").c_str()), 1);
    ASSERT_TRUE(gktest::write_bytes(dir.path() + "/.hidden/TKSAVE.DAT", save));
    ASSERT_TRUE(gktest::write_bytes(dir.path() + "/.TKSAVE.DAT", save));
    // At 600 bytes this gets past the size test and is turned down by its header instead.
    ASSERT_TRUE(gktest::write_bytes(dir.path() + "/notes.txt", std::vector<uint8_t>(600, 'x')));
    ASSERT_TRUE(gktest::write_bytes(dir.path() + "/tiny", own_save(64)));
    // Five levels down is beyond the walk.
    std::string deep = dir.path() + "/a/b/c/d/e";
    ASSERT_EQ(FSP_CreateDirectoryRecursive(deep.c_str()), 1);
    ASSERT_TRUE(gktest::write_bytes(deep + "/TKSAVE.DAT", save));

    auto corpus = std::make_unique<Tk1OriginalSaveCorpus>();
    ASSERT_EQ(tk1_v1_original_save_classify_corpus_root(dir.path().c_str(), corpus.get()), 1);
    EXPECT_EQ(corpus->capacity, 32u);
    // 40 saves, the text file and the tiny one make 42. The first 32 saves fill the entries and
    // the other 8 are counted as overflow, while rejected files take no entry.
    EXPECT_EQ(corpus->files_seen, 42u);
    EXPECT_EQ(corpus->classified, 32u);
    EXPECT_EQ(corpus->overflow, 8u);
    EXPECT_EQ(corpus->pc34, 32u);
    EXPECT_EQ(corpus->original, 32u);
    EXPECT_EQ(corpus->parts_proven, 32u);
    // This counts saves by readiness, and a save with all its parts proven still has readiness 1,
    // so the same 32 appear under both counts.
    EXPECT_EQ(corpus->header_only, 32u);
    // The 64-byte own save is kind 1 when classified alone, but the scan counts it as rejected.
    EXPECT_EQ(corpus->rejected, 2u);  // the text and the 64-byte file
    // The search covers the whole path, so it also relies on the temporary folder having no dotted
    // name in it.
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(std::string(corpus->paths[i]).find("/."), std::string::npos);
    EXPECT_EQ(tk1_v1_original_save_classify_corpus_root((dir.path() + "/none").c_str(), corpus.get()), 0);

    // An unreadable file is one rejected save; the scan goes on.
    gktest::TempDir other;
    ASSERT_TRUE(gktest::write_bytes(other.file("A.DAT"), save));
    ASSERT_TRUE(gktest::write_bytes(other.file("B.DAT"), save));
    ASSERT_TRUE(gktest::write_bytes(other.file("C.DAT"), save));
    ASSERT_EQ(::chmod(other.file("B.DAT").c_str(), 0), 0);
    std::string root = other.path();
    int code = run_unprivileged({gktest::home_dir(), root}, [&root]() {
        auto c = std::make_unique<Tk1OriginalSaveCorpus>();
        // 1 stands for a scan that refused its root and 2 for one whose counts are off, which
        // tells the two apart in the exit code.
        if (!tk1_v1_original_save_classify_corpus_root(root.c_str(), c.get())) return 1;
        return c->classified == 2 && c->rejected == 1 && c->files_seen == 3 ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

// The two save variables win outright, the corpus one first, without a check that the folder
// exists. After them a folder with saves beats an earlier one that merely exists, and then the
// first existing folder is taken. With none of those, the home saves folder is used if it holds a
// save, and last a default that need not exist.
TEST(OriginalSaveClassify, TheConfiguredRootFollowsTheCandidateOrder) {
    gktest::TempDir dir;
    std::vector<uint8_t> save = saved_game().bytes();
    std::string a = dir.file("a"), b = dir.file("b"), g = dir.file("g");
    for (const std::string &p : {a, b + "/saves", g + "/tk1/saves"})
        ASSERT_EQ(FSP_CreateDirectoryRecursive(p.c_str()), 1);
    std::string home_saves = gktest::home_dir() + "/.glimmerak/saves/tk1/original-pc34";
    std::string default_root = gktest::home_dir() + "/.glimmerak/data/tk1/save";
    struct Case {
        const char *name;
        // Null stands for a variable that is not set. The pointers refer to strings declared in
        // the test ahead of the table, which must stay unchanged while it is in use.
        const char *corpus, *original, *data, *canonical, *general;
        bool save_in_b_saves, save_in_home;
        std::string expected;
    };
    std::string missing = dir.file("missing");
    // Folder a exists without saves and comes ahead of b, so the fourth row gives b because of the
    // save in b/saves. The fifth row has no save anywhere and gives b because missing does not
    // exist. The answer is b or g itself and not the saves folder inside it.
    const Case cases[] = {
        {"corpus variable as it stands", "/no/such", "/other", a.c_str(), nullptr, nullptr, false, false, "/no/such"},
        {"original-save variable next", nullptr, "/other", a.c_str(), nullptr, nullptr, false, false, "/other"},
        {"nothing set or found", nullptr, nullptr, nullptr, nullptr, nullptr, false, false, default_root},
        {"first folder with saves", nullptr, nullptr, a.c_str(), b.c_str(), nullptr, true, false, b},
        {"first existing folder", nullptr, nullptr, missing.c_str(), b.c_str(), g.c_str(), false, false, b},
        {"general data folder", nullptr, nullptr, missing.c_str(), nullptr, g.c_str(), false, false, g},
        {"home saves folder", nullptr, nullptr, missing.c_str(), nullptr, nullptr, false, true, home_saves},
        {"nothing exists", nullptr, nullptr, missing.c_str(), nullptr, nullptr, false, false, default_root},
    };
    for (const Case &c : cases) {
        gktest::ScopedEnv e1("GLIMMERAK_TK1_PC34_SAVE_CORPUS", c.corpus);
        gktest::ScopedEnv e2("GLIMMERAK_TK1_ORIGINAL_SAVE_DIR", c.original);
        gktest::ScopedEnv e3("GLIMMERAK_TK1_DATA_DIR", c.data);
        gktest::ScopedEnv e4("GLIMMERAK_TK1_CANONICAL_DIR", c.canonical);
        gktest::ScopedEnv e5("GLIMMERAK_DATA_DIR", c.general);
        ::unlink((b + "/saves/TKSAVE.DAT").c_str());
        // Together with the unlink before it, this clears what an earlier row wrote. A save left
        // in b would decide the next row for the wrong reason, and one left in the home folder
        // would replace the default that the last row expects.
        gktest::remove_tree(gktest::home_dir() + "/.glimmerak/saves");
        if (c.save_in_b_saves) { ASSERT_TRUE(gktest::write_bytes(b + "/saves/TKSAVE.DAT", save)); }
        if (c.save_in_home) {
            ASSERT_EQ(FSP_CreateDirectoryRecursive(home_saves.c_str()), 1);
            ASSERT_TRUE(gktest::write_bytes(home_saves + "/TKSAVE.DAT", save));
        }
        char out[512];
        ASSERT_EQ(tk1_v1_original_save_resolve_configured_corpus_root(out), 1) << c.name;
        EXPECT_EQ(std::string(out), c.expected) << c.name;
    }
    // With its slash the folder is 601 characters long and does not fit in 512 bytes; the resolver
    // returns 0 and gives no shortened path.
    std::string long_dir(600, 'x');
    gktest::ScopedEnv e3("GLIMMERAK_TK1_DATA_DIR", ("/" + long_dir).c_str());
    char out[512];
    EXPECT_EQ(tk1_v1_original_save_resolve_configured_corpus_root(out), 0);
    gktest::ScopedEnv e2("GLIMMERAK_TK1_ORIGINAL_SAVE_DIR", "/custom/saves");
    // The overlong data folder is still set here, so the default root has to come from the
    // original-save variable without tripping over it.
    ASSERT_EQ(tk1_v1_original_save_default_root(out), 1);
    EXPECT_STREQ(out, "/custom/saves");
}

}  // namespace
