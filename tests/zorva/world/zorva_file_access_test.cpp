// Title E's file access on the synthetic disc: the read route of each data
// source (digests, files below the root, the supplemental disc, the model
// family stand-in, an oversized directory record), the disc opener on every
// form, the disc discovery's order, the CUE data-track name, the piecewise
// MD5 and the source receipts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "support/zorva_edition.h"
#include "shared/core/gk_fnv.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_file_access.h"

namespace {

// Owns the block a read returns and releases it with std::free. A copy would free the same block
// twice, so each Buffer is filled in place and used for one read. A failed read gives an empty
// text(), which lets the case tables write "nothing read" as an empty string.
struct Buffer {
    uint8_t *bytes = nullptr;
    uint32_t size = 0;
    ~Buffer() { std::free(bytes); }
    std::string text() const {
        return bytes ? std::string((const char *)bytes, size) : std::string();
    }
};

// The disc edition is written once for the suite and shared, so tests must leave the files under
// paths_ unchanged; those that need other files build their own TempDir. The catalogue, which
// holds the digests reads are checked against, is installed again before each test.
class ZorvaFileAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    }
    // Sets just the source kind and the root, without zorva_v1_init, so a test starts with no
    // supplemental disc open and decides itself which fallbacks a read has.
    std::unique_ptr<ZorvaEngine> folder_engine(const std::string &root) {
        auto e = std::make_unique<ZorvaEngine>();
        e->data_source_kind = ZORVA_SOURCE_EXTRACTED_FOLDER;
        std::snprintf(e->data_root, sizeof e->data_root, "%s", root.c_str());
        return e;
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
};

gktest::TempDir *ZorvaFileAccess::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaFileAccess::paths_;

// Uses EXPECT_TRUE because the fatal ASSERT macros cannot be used in a function that returns a
// value; after a failed read the caller still goes on with whatever bytes there are.
std::string copy_of(const std::string &path) {
    std::string bytes;
    EXPECT_TRUE(gktest::read_file(path, &bytes)) << path;
    return bytes;
}

TEST_F(ZorvaFileAccess, ExtractedFolderReadRoutes) {
    // A folder of our own: a few files of the disc, moved and changed.
    gktest::TempDir root;
    const std::string tk = gktest::zorva_disc_file("TK.BIN");
    const std::string item = gktest::zorva_disc_file("ITEM.IBS");
    const std::string model = gktest::zorva_mns_model("ZZZ");
    ASSERT_TRUE(gktest::write_file(root.file("TK.BIN"), tk));
    // These bytes fail the catalogue's digest for TITLE.BIN, so a read has to pass over the
    // folder's own copy although its name is right.
    ASSERT_TRUE(gktest::write_file(root.file("TITLE.BIN"), "not the title"));
    ::mkdir(root.file("deep").c_str(), 0755);
    ASSERT_TRUE(gktest::write_file(root.file("deep/ITEM.IBS"), item));
    ASSERT_TRUE(gktest::write_file(root.file("deep/ZZZ.MNS"), model));
    ASSERT_TRUE(gktest::write_file(root.file("NOTES.TXT"), "ours"));
    auto engine = folder_engine(root.path());
    // Opened by hand, as no init ran. The reader and the supplemental_open flag are separate and
    // must change together, both here and at the close below.
    ASSERT_GE(zorva_open_disc_reader(&engine->supplemental, paths_.iso.c_str()), 1);
    engine->supplemental_open = 1;

    struct Case {
        const char *name, *what;
        std::string expected;  // empty: nothing read
    } cases[] = {
        {"TK.BIN", "listed, right digest", tk},
        {"tk.bin", "listed, name in another case", tk},
        {"TITLE.BIN", "listed, wrong digest: the supplemental disc's copy",
         gktest::zorva_disc_file("TITLE.BIN")},
        {"ITEM.IBS", "found below the root by its digest", item},
        {"FACE.BIN", "only on the supplemental disc", gktest::zorva_disc_file("FACE.BIN")},
        {"NOTES.TXT", "unlisted, taken as it is", "ours"},
        {"GHOST.MNS", "a missing model: the first TKDF file of the family", model},
        {"NOWHERE.DAT", "unlisted and absent", ""},
    };
    for (const Case &c : cases) {
        Buffer b;
        b.bytes = zorva_v1_read_file(engine.get(), c.name, &b.size);
        EXPECT_EQ(b.text(), c.expected) << c.what;
    }
    // Without the supplemental disc the wrong digest reads nothing.
    zorva_iso_close(&engine->supplemental);
    // zorva_iso_close sees only the reader, not the engine, so the flag has to be cleared here or
    // the next read could turn to a closed disc.
    engine->supplemental_open = 0;
    // TITLE.BIN is still in the folder, so a null result shows that bytes with the wrong digest
    // are not used as a last resort.
    Buffer wrong;
    wrong.bytes = zorva_v1_read_file(engine.get(), "TITLE.BIN", &wrong.size);
    EXPECT_EQ(wrong.bytes, nullptr);
    EXPECT_EQ(zorva_v1_read_file(nullptr, "TK.BIN", nullptr), nullptr);
}

TEST_F(ZorvaFileAccess, ExtractedFolderReadsThroughContainerPaths) {
    // Files found only inside a zip and inside a disc image below the root.
    gktest::TempDir root;
    const std::string item = gktest::zorva_disc_file("ITEM.IBS");
    ASSERT_TRUE(
        gktest::write_file(root.file("items.zip"), gktest::stored_zip({{"ITEM.IBS", item}})));
    ::mkdir(root.file("disc").c_str(), 0755);
    ASSERT_TRUE(gktest::write_file(root.file("disc/copy.iso"), copy_of(paths_.iso)));
    // No supplemental disc is opened on this engine, so ITEM.IBS can come only from the zip or the
    // image, and FACE.BIN only from the image in the subfolder.
    auto engine = folder_engine(root.path());
    Buffer zipped, on_disc;
    zipped.bytes = zorva_v1_read_file(engine.get(), "ITEM.IBS", &zipped.size);
    EXPECT_EQ(zipped.text(), item);
    on_disc.bytes = zorva_v1_read_file(engine.get(), "FACE.BIN", &on_disc.size);
    EXPECT_EQ(on_disc.text(), gktest::zorva_disc_file("FACE.BIN"));
}

TEST_F(ZorvaFileAccess, DiscSourceRefusesAnEntryClaimingAGibibyte) {
    auto engine = std::make_unique<ZorvaEngine>();
    engine->data_source_kind = ZORVA_SOURCE_DISC_IMAGE;
    // Opens the reader straight into the engine record without zorva_v1_init, so the test itself
    // must close it at the end.
    ASSERT_GE(zorva_open_disc_reader(&engine->disc, paths_.cue.c_str()), 1);
    Buffer ok;
    ok.bytes = zorva_v1_read_file(engine.get(), "TK.BIN", &ok.size);
    EXPECT_EQ(ok.text(), gktest::zorva_disc_file("TK.BIN"));
    // The cast allows a change to the directory entry this reader holds in memory; the shared
    // image on disk keeps its true size.
    ZorvaIsoEntry *entry = const_cast<ZorvaIsoEntry *>(zorva_iso_find(&engine->disc, "TK.BIN"));
    ASSERT_NE(entry, nullptr);
    // 1u << 30 is 1073741824, still positive as a signed 32-bit number, so a check for negative
    // sizes alone would not refuse it.
    entry->size = 1u << 30;
    EXPECT_EQ(zorva_v1_read_file(engine.get(), "TK.BIN", nullptr), nullptr);
    ZorvaSourceReceipt r{};
    // The 0 says that the receipt was filled in, not that the file is good: the entry is found,
    // hence present 1, but its bytes cannot be read and matched, hence verified 0.
    EXPECT_EQ(zorva_v1_level_aux_source_receipt(engine.get(), "TK.BIN", &r), 0);
    EXPECT_EQ(r.present, 1u);
    EXPECT_EQ(r.verified, 0u);
    zorva_iso_close(&engine->disc);
}

TEST_F(ZorvaFileAccess, DiscOpenerTakesEveryFormOfTheDisc) {
    // The CUE sheet, the raw first track alone, the ISO and the zip must each open and be
    // recognised as the same disc.
    std::string forms[] = {paths_.cue, paths_.cue_dir + "/" + gktest::zorva_edition_track_name(1),
                           paths_.iso, paths_.zip};
    for (const std::string &path : forms) {
        auto reader = std::make_unique<ZorvaIso>();
        EXPECT_GE(zorva_open_disc_reader(reader.get(), path.c_str()), 1) << path;
        EXPECT_EQ(zorva_iso_is_zorva(reader.get()), 1) << path;
        zorva_iso_close(reader.get());
    }
    // The 7z form is tried only if the edition writer managed to make one, so its absence does not
    // fail the test.
    if (paths_.sevenz_written) {
        auto reader = std::make_unique<ZorvaIso>();
        EXPECT_GE(zorva_open_disc_reader(reader.get(), paths_.sevenz.c_str()), 1);
        zorva_iso_close(reader.get());
    }
    // A zip whose sheet names no Mode 1 first track, and one with only a BIN.
    gktest::TempDir t;
    const std::string raw = gktest::zorva_edition_raw_track();
    // Both zips hold the same good raw track. The refusal of audio.zip therefore comes from its
    // sheet, which calls track 1 audio, and the opener does not fall back to the BIN beside such a
    // sheet.
    ASSERT_TRUE(gktest::write_file(
        t.file("audio.zip"),
        gktest::stored_zip(
            {{"disc.cue", "FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n"}, {"d.bin", raw}})));
    ASSERT_TRUE(gktest::write_file(t.file("bin.zip"), gktest::stored_zip({{"d.bin", raw}})));
    // One reader serves the remaining opens: after the failed open it must still be fit for the
    // next one, and the successful open is closed before the reader is used again.
    auto reader = std::make_unique<ZorvaIso>();
    EXPECT_EQ(zorva_open_disc_reader(reader.get(), t.file("audio.zip").c_str()), -1);
    EXPECT_GE(zorva_open_disc_reader(reader.get(), t.file("bin.zip").c_str()), 1);
    zorva_iso_close(reader.get());
    EXPECT_EQ(zorva_open_disc_reader(reader.get(), t.file("disc.img").c_str()), -1);
    EXPECT_EQ(zorva_open_disc_reader(nullptr, paths_.iso.c_str()), -1);
}

TEST_F(ZorvaFileAccess, FindIsoTriesExtensionsInOrder) {
    gktest::TempDir t;
    const std::string iso = copy_of(paths_.iso);
    // By name the files sort a.iso, b.zip, z.bin, but the answers come as z.bin, a.iso, b.zip, so
    // the extension decides. Removing each winner uncovers the next choice.
    ASSERT_TRUE(gktest::write_file(t.file("a.iso"), iso));
    ASSERT_TRUE(gktest::write_file(t.file("z.bin"), gktest::zorva_edition_raw_track()));
    ASSERT_TRUE(gktest::write_file(t.file("b.zip"), copy_of(paths_.zip)));
    // find_iso is given no buffer size, so the caller must supply the full ZORVA_FILE_PATH_BYTES.
    char out[ZORVA_FILE_PATH_BYTES] = {};
    ASSERT_EQ(find_iso(t.path().c_str(), out, nullptr, nullptr), 1);
    EXPECT_EQ(std::string(out), t.file("z.bin"));
    ::remove(t.file("z.bin").c_str());
    ASSERT_EQ(find_iso(t.path().c_str(), out, nullptr, nullptr), 1);
    EXPECT_EQ(std::string(out), t.file("a.iso"));
    ::remove(t.file("a.iso").c_str());
    ASSERT_EQ(find_iso(t.path().c_str(), out, nullptr, nullptr), 1);
    EXPECT_EQ(std::string(out), t.file("b.zip"));

    // With an engine the disc must match the extracted folder's region.
    auto engine = folder_engine(paths_.extracted);
    // The digest of RLOWFIX.BIN is what ties a disc to the folder's region.
    const std::string rlowfix = gktest::md5_of(gktest::zorva_disc_file("RLOWFIX.BIN"));
    EXPECT_EQ(find_iso(paths_.iso_dir.c_str(), out, engine.get(), rlowfix.c_str()), 1);
    // A null digest is fine in the calls above that pass no engine, but with an engine it leaves
    // nothing to compare and the disc is refused.
    EXPECT_EQ(find_iso(paths_.iso_dir.c_str(), out, engine.get(), nullptr), 0);
    EXPECT_EQ(
        find_iso(paths_.iso_dir.c_str(), out, engine.get(), "00000000000000000000000000000000"), 0);
}

TEST(ZorvaFileAccessText, CueDataTrackName) {
    struct Case {
        // Quoted and bare names, CRLF line ends and a lower-case mode are accepted. In the third
        // sheet b.bin is a data track, but as track 2, and only a data track in first place
        // counts. TRACKS in the last sheet must not pass for TRACK.
        const char *text, *expected;  // null: none
    } cases[] = {
        {"FILE \"disc (Track 01).bin\" BINARY\n  TRACK 01 MODE1/2352\n", "disc (Track 01).bin"},
        {"FILE plain.bin BINARY\r\n  TRACK 1 mode1/2048\r\n", "plain.bin"},
        {"FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\nFILE \"b.bin\" BINARY\n  TRACK 02 MODE1/2352\n",
         nullptr},
        {"  TRACK 01 MODE1/2352\n", nullptr},
        {"FILE \"\" BINARY\n TRACK 01 MODE1/2352\n", nullptr},
        {"FILE \"x.bin\" BINARY\n TRACKS 01 MODE1/2352\n", nullptr},
    };
    for (const Case &c : cases) {
        char out[256];
        const int found = zorva_v1_zip_cue_data_track_name(c.text, std::strlen(c.text), out);
        EXPECT_EQ(found, c.expected ? 1 : 0) << c.text;
        // out has no initial value, so it is read only after a successful call.
        if (c.expected && found) {
            EXPECT_STREQ(out, c.expected);
        }
    }
}

TEST(ZorvaFileAccessText, PiecewiseMd5AgreesWithTheCatalogue) {
    // The lengths sit around MD5's 64-byte blocks. Padding takes at least 9 bytes, so 55 still
    // fits one block (55 + 9 = 64) and 56 needs a second; 119 fits two (119 + 9 = 128) and 120
    // needs a third. 63, 64 and 65 straddle the block edge itself.
    for (size_t n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 1000}) {
        std::string bytes(n, '\0');
        // The pattern runs 3, 10, 17 and repeats only after 256 bytes, so blocks taken in the
        // wrong order would change the digest.
        for (size_t i = 0; i < n; ++i) bytes[i] = (char)(i * 7 + 3);
        std::string md5 = gktest::md5_of(bytes);
        const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
        EXPECT_EQ(zorva_v1_dgn_bytes_match_canonical_md5(p, (int64_t)n, md5.c_str()), 1) << n;
        // The digest text must match in upper case as well as in lower case.
        for (char &ch : md5) ch = (char)std::toupper((unsigned char)ch);
        EXPECT_EQ(zorva_v1_dgn_bytes_match_canonical_md5(p, (int64_t)n, md5.c_str()), 1) << n;
        EXPECT_EQ(zorva_v1_dgn_bytes_match_canonical_md5(p, (int64_t)n, "abc"), 0);
    }
    // Length 0 passes in the loop because std::string::data() is never null; a null pointer is
    // refused even with length 0.
    EXPECT_EQ(
        zorva_v1_dgn_bytes_match_canonical_md5(nullptr, 0, "d41d8cd98f00b204e9800998ecf8427e"), 0);
    EXPECT_EQ(zorva_path_has_ext("a/b.Cue", ".cue"), 1);
    EXPECT_EQ(zorva_path_has_ext("a/b.cue.txt", ".cue"), 0);
    EXPECT_EQ(zorva_path_has_ext(nullptr, ".cue"), 0);
}

TEST_F(ZorvaFileAccess, SourceReceiptsOfTheFolderAndTheDisc) {
    auto engine = folder_engine(paths_.extracted);
    ZorvaSourceReceipt r{};
    EXPECT_EQ(zorva_v1_named_asset_source_receipt(engine.get(), "TK.BIN", &r), 0);
    EXPECT_STREQ(r.name, "TK.BIN");
    EXPECT_EQ(r.present, 1u);
    EXPECT_EQ(r.consulted, 1u);
    EXPECT_EQ(r.verified, 1u);
    EXPECT_EQ(std::string(r.expected_md5), gktest::md5_of(gktest::zorva_disc_file("TK.BIN")));
    EXPECT_EQ(zorva_v1_warning_bin_source_receipt(engine.get(), nullptr), -1);
    // r still holds the TK.BIN answer, so the new name and consulted 0 show that the call
    // overwrote it. A name without a known digest still returns 0; only a null receipt gives -1.
    EXPECT_EQ(zorva_v1_level_aux_source_receipt(engine.get(), "NOT-LISTED.BIN", &r), 0);
    EXPECT_STREQ(r.name, "NOT-LISTED.BIN");
    EXPECT_EQ(r.consulted, 0u);
    EXPECT_EQ(zorva_v1_known_file_md5("NOT-LISTED.BIN"), nullptr);
    EXPECT_NE(zorva_v1_known_file_md5("lev01.dgn"), nullptr);
}

// The STABG.BIN picture of a disc image start: its file, framing, decode
// and the interface surface made from it must all agree.
TEST_F(ZorvaFileAccess, StabgConsumerReceiptFollowsTheFileToTheSurface) {
    auto engine = std::make_unique<ZorvaEngine>();
    // A full start is needed here, unlike in the tests that open a reader by hand, because the
    // receipt also compares the interface surface that the start makes from the file.
    ASSERT_EQ(zorva_v1_init(engine.get(), paths_.iso.c_str()), 0);
    ZorvaStabgConsumerReceipt r;
    EXPECT_EQ(zorva_v1_stabg_cue_source_consumer_receipt(engine.get(), &r), 1);
    const std::string stabg = gktest::zorva_disc_file("STABG.BIN");
    EXPECT_EQ(r.attempted, 1u);
    EXPECT_EQ(r.source_ready, 1u);
    EXPECT_EQ(r.framing_ready, 1u);
    EXPECT_EQ(r.decode_ready, 1u);
    EXPECT_EQ(r.file_size, stabg.size());
    EXPECT_EQ(r.file_digest, gk_fnv1a64(stabg.data(), stabg.size()));
    EXPECT_EQ(r.width, 320u);
    EXPECT_EQ(r.height, 168u);
    EXPECT_EQ(r.set_word, 1u);

    // A surface made from other bytes is no consumer of this file.
    engine->ui.slots[ZORVA_UI_SLOT_STABG].source_digest ^= 1;
    EXPECT_EQ(zorva_v1_stabg_cue_source_consumer_receipt(engine.get(), &r), 0);
    EXPECT_EQ(r.decode_ready, 1u);
    EXPECT_EQ(r.consumer_ready, 0u);
    zorva_v1_shutdown(engine.get());

    // Only a disc image start is looked at.
    ASSERT_EQ(zorva_v1_init(engine.get(), paths_.extracted.c_str()), 0);
    // r comes in with attempted 1 and the source of the disc start, so attempted 0 and the empty
    // name show that the receipt is reset before the source kind turns it down; set_word is 1 even
    // then.
    EXPECT_EQ(zorva_v1_stabg_cue_source_consumer_receipt(engine.get(), &r), 0);
    EXPECT_EQ(r.attempted, 0u);
    EXPECT_EQ(r.set_word, 1u);
    EXPECT_EQ(r.source.name[0], '\0');
    zorva_v1_shutdown(engine.get());
    EXPECT_EQ(zorva_v1_stabg_cue_source_consumer_receipt(engine.get(), nullptr), -1);
}

TEST(ZorvaFileAccessHost, HostFileReads) {
    gktest::TempDir t;
    ASSERT_TRUE(gktest::write_file(t.file("one"), "x"));
    ASSERT_TRUE(gktest::write_file(t.file("empty"), ""));
    Buffer one;
    one.bytes = zorva_read_host_file(t.file("one").c_str(), &one.size);
    EXPECT_EQ(one.text(), "x");
    // An empty file gives null just like a missing one, a directory or an empty path, so a caller
    // cannot tell these apart from the result.
    EXPECT_EQ(zorva_read_host_file(t.file("empty").c_str(), nullptr), nullptr);
    EXPECT_EQ(zorva_read_host_file(t.file("missing").c_str(), nullptr), nullptr);
    EXPECT_EQ(zorva_read_host_file(t.path().c_str(), nullptr), nullptr);
    EXPECT_EQ(zorva_read_host_file("", nullptr), nullptr);
    // A sparse file of 2 GiB: its size does not fit the 32-bit answer.
    FILE *f = std::fopen(t.file("big").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Seeking to offset 2147483647 and writing one byte makes the file exactly 2147483648 bytes
    // long, one more than a signed 32-bit number can hold, while the gap need not take up disk
    // space.
    const bool sparse = fseeko(f, (off_t)(1ll << 31) - 1, SEEK_SET) == 0 && std::fputc(0, f) == 0;
    std::fclose(f);
    // Where the file system will not make such a file, the check is skipped instead of failing.
    if (sparse) {
        EXPECT_EQ(zorva_read_host_file(t.file("big").c_str(), nullptr), nullptr);
    }
}

// The family stand-in search opens every file with the family's extension
// to read its magic: a FIFO of that name must be passed over, not waited on.
TEST(ZorvaFileAccessHost, FamilySearchPassesOverAFifo) {
    gktest::TempDir t;
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // search that opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(t.file("a.dgn").c_str(), 0600), 0);
    char found[ZORVA_FILE_PATH_BYTES] = {};
    EXPECT_EQ(zorva_v1_find_tkdf_family_file_recursive(t.path().c_str(), ".dgn", found, 2), 0);
    ASSERT_EQ(::mkdir(t.file("sub").c_str(), 0755), 0);
    // The FIFO is still in the parent folder, so the search must get past it and go down into sub.
    // The extension and the leading TKDF are enough for a match; the rest of the file is filler.
    ASSERT_TRUE(gktest::write_file(t.file("sub/b.dgn"), "TKDF...."));
    ASSERT_EQ(zorva_v1_find_tkdf_family_file_recursive(t.path().c_str(), ".dgn", found, 2), 1);
    EXPECT_EQ(std::string(found), t.file("sub/b.dgn"));
}

}  // namespace
