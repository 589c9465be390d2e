// The intro media finders over small temporary trees: where the swoosh
// start program is looked for and in which order, what makes a candidate
// acceptable, and the companions beside a title A edition's graphics file.
#include "host/intro_media_finders_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "support/catalogue_digests.h"
#include "shared/core/gk_fnv.h"
#include "host/run_driver_m11.h"
#include "support/startup_program_builders.h"
#include "support/test_support.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "support/zip_builder.h"

namespace {

using gktest::Bytes;

// Copies by iterator range, so zero bytes inside the synthetic programs survive; building the
// string from a plain char pointer would stop at the first one.
std::string text(const Bytes &b) { return std::string(b.begin(), b.end()); }

// The synthetic start program (packed) and its load module (plain): both
// carry the logo.
const std::string &program() {
    // Built once and returned by reference, so the bytes a test writes to disk and the bytes it
    // registers a digest for are the same.
    static const std::string p = text(gktest::synthetic_swoosh_program());
    return p;
}
const std::string &module() {
    static const std::string m = text(gktest::synthetic_swoosh_module());
    return m;
}

// Creates the missing parent folders first, so a table row can name a nested path directly. The
// ASSERT inside leaves only this helper: after a failed write the calling test is marked failed
// but still runs on.
void put(const std::string &path, const std::string &bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(gktest::write_file(path, bytes)) << path;
}

// Runs the title's search and gives the path found, or an empty string when the search answers 0.
// The buffer starts with a filler that no row expects, so a search that reports a result without
// writing the buffer is caught on either outcome.
std::string find_swoosh(const std::string &root, const char *game = "tk1") {
    char out[1024] = "unchanged";
    if (!V1_SWSH_Intro_FindLogoPathForGame(nullptr, root.c_str(), game, out, sizeof out)) {
        EXPECT_STREQ(out, "");
        return "";
    }
    return out;
}

}  // namespace

// One table over fresh trees: the files present, the environment, and what
// the title A (or title B) search answers.
TEST(IntroMediaFinders, SwooshSearchOrderAndAcceptance) {
    // One row is one search over its own tree. Paths are kept relative because the temporary
    // folder differs for each row; the loop below turns them into full paths, for the files and
    // for the expected answer alike.
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;  // below the root (or "~/" for HOME)
        const char *game;
        const char *override_name;  // GLIMMERAK_SWOOSH below the root, or null
        bool deep;
        std::string want;  // below the root, "~/" for HOME, "" for none
    };
    const std::string junk(5000, 'x');
    // The two size rows pad module() with zero bytes to 8,388,609 and 8,388,608 bytes. The logo is
    // present in both, so only the length can decide: one byte over 8 MiB is passed over, exactly
    // 8 MiB is accepted.
    const Case cases[] = {
        {"nothing", {}, "tk1", nullptr, false, ""},
        {"only tk1/SWOOSH.DAT", {{"tk1/SWOOSH.DAT", program()}}, "tk1", nullptr, false, "tk1/SWOOSH.DAT"},
        {"the data folder before tk1", {{"tk1/SWOOSH", program()}, {"SWOOSH.DAT", module()}}, "tk1", nullptr, false,
         "SWOOSH.DAT"},
        {"SWOOSH before SWOOSH.DAT", {{"tk1/SWOOSH.DAT", program()}, {"tk1/SWOOSH", module()}}, "tk1", nullptr, false,
         "tk1/SWOOSH"},
        {"a SWOOSH without the logo is passed over", {{"SWOOSH", junk}, {"TarkanethPC34/SWOOSH.DAT", program()}}, "tk1",
         nullptr, false, "TarkanethPC34/SWOOSH.DAT"},
        {"the last folder of the list", {{"tk-pc34/TarkanethPC34Multilingual/SWOOSH.DAT", program()}}, "tk1", nullptr,
         false, "tk-pc34/TarkanethPC34Multilingual/SWOOSH.DAT"},
        {"an override without a logo is ignored", {{"mine.bin", junk}, {"tk1/SWOOSH", program()}}, "tk1", "mine.bin",
         false, "tk1/SWOOSH"},
        {"an override with the logo wins", {{"elsewhere/mine.bin", module()}, {"SWOOSH", program()}}, "tk1",
         "elsewhere/mine.bin", false, "elsewhere/mine.bin"},
        {"above 8 MiB is not examined",
         {{"SWOOSH", module() + std::string((8u << 20) + 1 - module().size(), '\0')}}, "tk1", nullptr, false, ""},
        {"8 MiB exactly is examined", {{"SWOOSH", module() + std::string((8u << 20) - module().size(), '\0')}}, "tk1",
         nullptr, false, "SWOOSH"},
        {"home candidates last", {{"~/.glimmerak/data/tk1-multilingual/SWOOSH", program()}}, "tk1", nullptr, false,
         "~/.glimmerak/data/tk1-multilingual/SWOOSH"},
        {"a stray name needs the deep scan", {{"a/b/c/START.EXE", program()}}, "tk1", nullptr, false, ""},
        {"the deep scan walks the tree", {{"a/b/notes.txt", junk}, {"a/b/c/START.EXE", program()}}, "tk1", nullptr,
         true, "a/b/c/START.EXE"},
        {"title B looks in its own folders first", {{"rqz/SWOOSH", program()}, {"SWOOSH", module()}}, "rqz", nullptr,
         false, "rqz/SWOOSH"},
        {"title A does not look in title B's", {{"rqz/SWOOSH", program()}}, "tk1", nullptr, false, ""},
        {"title B's home list", {{"~/.glimmerak/data/rqz/SWOOSH.DAT", program()}}, "rqz", nullptr, false,
         "~/.glimmerak/data/rqz/SWOOSH.DAT"},
        {"another title has no swoosh", {{"SWOOSH", program()}}, "tk2", nullptr, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::TempDir dir;
        // The data folder and the home folder are siblings. A walk down the data folder therefore
        // can't come across the home files, and a home row passes only if the search goes through
        // HOME.
        const std::string root = dir.file("data"), home = dir.file("home");
        std::filesystem::create_directories(root);
        std::filesystem::create_directories(home);
        for (const auto &[name, bytes] : c.files) {
            // rfind with position 0 is a prefix test. "~/.glimmerak/data/rqz/SWOOSH.DAT" loses its
            // first two characters and lands below home; "tk1/SWOOSH" has no such prefix and lands
            // below root.
            put(name.rfind("~/", 0) == 0 ? home + "/" + name.substr(2) : root + "/" + name, bytes);
        }
        // HOME is replaced for every row, including those without home files; otherwise a start
        // program in the real home folder of whoever runs the tests could be found and change the
        // answer.
        gktest::ScopedEnv h("HOME", home.c_str());
        const std::string override_path = c.override_name ? root + "/" + c.override_name : "";
        // A row without an override passes null here, not the empty override_path, so that "no
        // override" and "an override with an empty path" are not confused.
        gktest::ScopedEnv o("GLIMMERAK_SWOOSH", c.override_name ? override_path.c_str() : nullptr);
        gktest::ScopedEnv d("GLIMMERAK_SWOOSH_DEEP_SCAN", c.deep ? "" : nullptr);
        // The same mapping as for the files above. An expected "none" has to stay empty: joined to
        // root it would become root + "/", which no search returns.
        const std::string want =
            c.want.empty() ? "" : (c.want.rfind("~/", 0) == 0 ? home + "/" + c.want.substr(2) : root + "/" + c.want);
        EXPECT_EQ(find_swoosh(root, c.game), want);
    }
}

// A start program the catalogue knows by its digest is found under any name,
// loose or inside an archive, before the folder list.
TEST(IntroMediaFinders, KnownStartProgramsAreFoundByDigest) {
    gktest::TempDir dir;
    const std::string root = dir.file("data");
    put(root + "/deep/er/install.bin", program());
    put(root + "/tk1/SWOOSH", module());
    // The baseline: with the digest not yet registered, the file under the stray name is ignored
    // and the folder list answers. The later change of answer can then come only from the
    // catalogue.
    EXPECT_EQ(find_swoosh(root), root + "/tk1/SWOOSH");

    gktest::ScopedCatalogueDigests cat;
    // The digest goes into the fourth slot counted from M12_GVD_TK1_SWOOSH_KNOWN, so the search
    // has to look past the first known entry to find it.
    cat.game_view.md5[M12_GVD_TK1_SWOOSH_KNOWN + 3] = cat.md5(program());
    ASSERT_TRUE(cat.install());
    EXPECT_EQ(find_swoosh(root), root + "/deep/er/install.bin");

    // Inside an archive.
    std::filesystem::remove(root + "/deep/er/install.bin");
    // The loose copy is gone by now, so the archive member is the one file left with the known
    // digest. tk1/SWOOSH is still there and still valid, which shows that a digest match inside an
    // archive also comes before the folder list.
    put(root + "/media/disk.zip", gktest::stored_zip({{"INSTALL/SW.BIN", program()}}));
    EXPECT_EQ(find_swoosh(root), root + "/media/disk.zip::INSTALL/SW.BIN");

    // A known digest whose file holds no logo is no answer.
    const std::string junk(4000, 'j');
    // Overwrites the same slot, so program()'s digest is no longer known and the copy in disk.zip
    // can't match. The change is followed by another install(), as after the first edit.
    cat.game_view.md5[M12_GVD_TK1_SWOOSH_KNOWN + 3] = cat.md5(junk);
    ASSERT_TRUE(cat.install());
    put(root + "/junk.bin", junk);
    char out[1024];
    // Asks the digest search directly. The full search would go on to the folder list and answer
    // with tk1/SWOOSH, hiding whether the junk file was refused.
    EXPECT_EQ(v1_swsh_intro_find_known_hash(root.c_str(), out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST(IntroMediaFinders, PayloadTestAndTreeWalkBounds) {
    gktest::TempDir dir;
    put(dir.file("ok"), program());
    put(dir.file("empty"), "");
    EXPECT_EQ(V1_SWSH_Intro_PayloadLooksValid(dir.file("ok").c_str()), 1);
    EXPECT_EQ(V1_SWSH_Intro_PayloadLooksValid(dir.file("empty").c_str()), 0);
    EXPECT_EQ(V1_SWSH_Intro_PayloadLooksValid(dir.file("missing").c_str()), 0);
    EXPECT_EQ(V1_SWSH_Intro_PayloadLooksValid(nullptr), 0);

    // Nine folders down is too deep; eight is not.
    std::string deep = dir.file("t"), shallow = dir.file("s");
    // The start folder counts as depth 0, the value passed to the walk, so X lies in a folder of
    // depth 9 below t and of depth 8 below s. The two trees differ in nothing else, which pins the
    // limit between them.
    for (int i = 0; i < 9; ++i) deep += "/d";
    for (int i = 0; i < 8; ++i) shallow += "/d";
    put(deep + "/X", program());
    put(shallow + "/X", program());
    char out[1024];
    // The walk adds to this count through the pointer, so it is set back to 0 before the next
    // walk; files tested in one tree would otherwise use up the allowance of the other.
    uint32_t counter = 0;
    EXPECT_EQ(v1_swsh_intro_scan_tree_for_payload(dir.file("t").c_str(), 0, &counter, out, sizeof out), 0);
    counter = 0;
    ASSERT_EQ(v1_swsh_intro_scan_tree_for_payload(dir.file("s").c_str(), 0, &counter, out, sizeof out), 1);
    EXPECT_EQ(std::string(out), shallow + "/X");
    // A walk that has tested its 4,096 files stops.
    counter = V1_INTRO_TREE_FILE_LIMIT;
    // This is the tree that gave a hit just above, so the used-up count alone explains the 0.
    EXPECT_EQ(v1_swsh_intro_scan_tree_for_payload(dir.file("s").c_str(), 0, &counter, out, sizeof out), 0);
}

TEST(IntroMediaFinders, NamesCompareIgnoringAsciiCase) {
    struct Case {
        const char *a, *b;
        int want;
    };
    // "DATA" and "DATAX" are tried in both orders, since a compare that stops at the end of one
    // argument would accept a prefix. The bytes C4 and E4 differ by 0x20, as "A" and "a" do, but
    // lie outside ASCII and must not be folded. Null equals nothing, not even another null.
    for (const Case &c : {Case{"Data", "DATA", 1}, Case{"DATA", "DATAX", 0}, Case{"DATAX", "DATA", 0},
                          Case{"", "", 1}, Case{"tk", "TK", 1}, Case{"a", nullptr, 0}, Case{nullptr, nullptr, 0},
                          Case{"\xC4", "\xE4", 0}}) {
        // Null is replaced in the message because streaming a null char pointer is undefined
        // behaviour.
        EXPECT_EQ(veskar_v1_track02_media_ieq(c.a, c.b), c.want) << (c.a ? c.a : "(null)") << " " << (c.b ? c.b : "(null)");
    }
}

namespace {

// Makes a catalogue match as the finders receive it: the record is zeroed first, marked as
// matched, and given the path and digest. The digest is taken as passed, so a row can claim one
// that the file on disk doesn't have.
M12AssetVersionStatus version(const char *id, const std::string &path, const std::string &md5) {
    M12AssetVersionStatus v{};
    v.game_id = "tk1";
    v.version_id = id;
    v.label = id;
    v.short_label = id;
    v.matched = 1;
    std::snprintf(v.matched_path, sizeof v.matched_path, "%s", path.c_str());
    std::snprintf(v.md5, sizeof v.md5, "%s", md5.c_str());
    return v;
}

}  // namespace

TEST(IntroMediaFinders, LooseCompanionsBesideThePc34Graphics) {
    gktest::TempDir dir;
    const std::string graphics = "graphics bytes";
    const std::string md5 = gktest::md5_of(graphics);
    put(dir.file("one/GRAPHICS.DAT"), graphics);
    put(dir.file("one/selector"), "s");
    put(dir.file("two/DATA/GRAPHICS.DAT"), graphics);
    put(dir.file("two/Selector"), "s");
    put(dir.file("three/data/GRAPHICS.DAT"), graphics);
    // The two spellings are separate files only on a file system that tells upper and lower case
    // apart, which the "two names, one folder" row needs. They lie above data/, so the clash is
    // met in the parent folder.
    put(dir.file("three/title"), "t");
    put(dir.file("three/TITLE"), "t");

    // The log texts in the table are expected with this flag on. It is global, so it is set back
    // to 0 after the loop for the tests that follow.
    g_m11_debug_startup_detail = 1;
    struct Case {
        const char *what;
        M12AssetVersionStatus v;
        const char *name;
        std::string want;
        const char *log;
    };
    // The last three rows are refused because of the record itself: another edition's id, a digest
    // that doesn't fit the file, a graphics path inside an archive. They must print nothing even
    // with the detail flag on, unlike a companion that was looked for and is missing or ambiguous.
    const Case cases[] = {
        {"beside the graphics", version("pc34-en", dir.file("one/GRAPHICS.DAT"), md5), "SELECTOR",
         dir.file("one/selector"), "startup-sibling-resolved game=tk1 platform=pc34 wanted=SELECTOR"},
        {"above DATA", version("pc34-en", dir.file("two/DATA/GRAPHICS.DAT"), md5), "SELECTOR",
         dir.file("two/Selector"), "startup-sibling-resolved"},
        {"two names, one folder", version("pc34-en", dir.file("three/data/GRAPHICS.DAT"), md5), "TITLE", "",
         "reason=ambiguous"},
        {"missing", version("pc34-en", dir.file("one/GRAPHICS.DAT"), md5), "TITLE", "", "reason=missing"},
        {"another edition", version("pc34-multi", dir.file("one/GRAPHICS.DAT"), md5), "SELECTOR", "", ""},
        {"the graphics changed", version("pc34-en", dir.file("one/GRAPHICS.DAT"), gktest::md5_of("other")),
         "SELECTOR", "", ""},
        {"inside an archive", version("pc34-en", dir.file("one/x.zip::GRAPHICS.DAT"), md5), "SELECTOR", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        char out[1024] = "unchanged";
        testing::internal::CaptureStderr();
        const int r = m11_tk1_i34e_loose_companion_path(&c.v, c.name, out);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.want.empty() ? 0 : 1);
        EXPECT_EQ(std::string(out), c.want);
        if (c.log[0]) {
            EXPECT_NE(err.find(c.log), std::string::npos) << err;
            // Position 0 again: the captured text has to begin with the sibling line, so nothing
            // may be printed ahead of it.
            EXPECT_EQ(err.rfind("glimmerak: startup-sibling-", 0), 0u) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
    g_m11_debug_startup_detail = 0;
}

TEST(IntroMediaFinders, AmigaSiblingsAndStartupCompanions) {
    gktest::TempDir dir;
    const std::string graphics = "amiga graphics";
    const std::string md5 = gktest::md5_of(graphics);
    put(dir.file("am/graphics.dat"), graphics);
    put(dir.file("am/DUNGEON.DAT"), "dungeon");
    put(dir.file("am/tk"), "program");

    struct Case {
        const char *what;
        M12AssetVersionStatus v;
        const char *name;
        std::string want;
    };
    // This archive is never created. The container rows succeed all the same, so their answers are
    // formed from the path text alone, without opening anything.
    const std::string zip = dir.file("am.zip");
    // A loose sibling is matched ignoring case and returned in its spelling on disk: "dungeon.dat"
    // gives am/DUNGEON.DAT. In a container the last part of the member path is swapped for the
    // name as passed: "a/b/Graphics.dat" with "tk" gives "a/b/tk". That needs the member to be
    // called graphics.dat in some spelling, so a/gfx.dat gives nothing.
    const Case cases[] = {
        {"loose", version("amiga", dir.file("am/graphics.dat"), md5), "dungeon.dat", dir.file("am/DUNGEON.DAT")},
        {"inside a container, unchecked", version("amiga", zip + "::disk1.adf::GRAPHICS.DAT", ""), "swoosh",
         zip + "::disk1.adf::swoosh"},
        {"inside a folder of a container", version("amiga", zip + "::a/b/Graphics.dat", ""), "tk", zip + "::a/b/tk"},
        {"a container member of another name", version("amiga", zip + "::a/gfx.dat", ""), "tk", ""},
        {"not a bare name", version("amiga", dir.file("am/graphics.dat"), md5), "../tk", ""},
        {"a drive-like name", version("amiga", dir.file("am/graphics.dat"), md5), "c:tk", ""},
        {"the graphics changed", version("amiga", dir.file("am/graphics.dat"), gktest::md5_of("x")), "tk", ""},
        {"missing", version("amiga", dir.file("am/graphics.dat"), md5), "swoosh", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        char out[1024] = "unchanged";
        EXPECT_EQ(m11_tk1_amiga_sibling_path(&c.v, c.name, out), c.want.empty() ? 0 : 1);
        EXPECT_EQ(std::string(out), c.want);
    }

    const M12AssetVersionStatus v = version("amiga", dir.file("am/graphics.dat"), md5);
    uint8_t *dungeon = nullptr, *prog = nullptr;
    size_t dn = 0, pn = 0;
    ASSERT_EQ(m11_tk1_amiga_read_startup_companions(&v, &dungeon, &dn, &prog, &pn), 1);
    // The strings are built from the returned lengths, so the check doesn't depend on a
    // terminating zero after the file's bytes. On success both buffers belong to the caller, who
    // frees them below.
    EXPECT_EQ(std::string((const char *)dungeon, dn), "dungeon");
    EXPECT_EQ(std::string((const char *)prog, pn), "program");
    std::free(dungeon);
    std::free(prog);
    // One missing: neither is returned.
    std::filesystem::remove(dir.file("am/tk"));
    // Address 1 is only a marker and is never read. It makes the null checks below meaningful: the
    // call itself has to reset both pointers, even though the dungeon file is still present and
    // readable.
    dungeon = prog = (uint8_t *)1;
    EXPECT_EQ(m11_tk1_amiga_read_startup_companions(&v, &dungeon, &dn, &prog, &pn), 0);
    EXPECT_EQ(dungeon, nullptr);
    EXPECT_EQ(prog, nullptr);
    // Both lengths still hold 7 from the first call ("dungeon" and "program"), so a sum of 0 shows
    // that they were reset as well.
    EXPECT_EQ(dn + pn, 0u);
}

// The TITLE search accepts only the hash-locked file: here the synthetic
// file, whose hash and digest a test catalogue registers.
TEST(IntroMediaFinders, TitleSearchAcceptsOnlyACanonicalLooseFile) {
    const gktest::Bytes title_bytes = gktest::synthetic_title_file();
    const std::string title = text(title_bytes);
    gktest::ScopedCatalogueDigests cat;
    // Both the FNV hash and the MD5 digest are registered, from the same bytes. With one of them
    // left at its former value, the synthetic file would not be the canonical one by both
    // measures.
    cat.digests.tk1_pc34_title_fnv1a32 = gk_fnv1a32(title_bytes.data(), title_bytes.size());
    cat.game_view.md5[M12_GVD_TK1_TITLE] = cat.md5(title);
    ASSERT_TRUE(cat.install());

    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;
        const char *override_name;
        std::string want;
    };
    std::string changed = title;
    // Flips one bit and keeps the length, so a changed file can be told from the real one only by
    // its contents.
    changed[100] ^= 1;
    // The archive row sets this search apart from the swoosh one: there a digest match inside a
    // zip is an answer, here it is refused because TITLE has to be a loose file. The changed
    // copies show that a fitting name is not enough, whether it comes from the folder list or from
    // the override.
    const Case cases[] = {
        {"TITLE in the data folder", {{"TITLE", title}}, nullptr, "TITLE"},
        {"TITLE before TITLE.DAT", {{"TITLE.DAT", title}, {"TITLE", title}}, nullptr, "TITLE"},
        {"a changed TITLE is passed over", {{"TITLE", changed}, {"TITLE.DAT", title}}, nullptr, "TITLE.DAT"},
        {"found by digest under another name", {{"x/y/title.bin", title}}, nullptr, "x/y/title.bin"},
        {"found by digest inside an archive: refused", {{"disk.zip", gktest::stored_zip({{"TITLE", title}})}},
         nullptr, ""},
        {"an override", {{"elsewhere/T", title}}, "elsewhere/T", "elsewhere/T"},
        {"a changed override is ignored", {{"mine", changed}, {"TITLE", title}}, "mine", "TITLE"},
        {"home data folder", {{"~/.glimmerak/data/TITLE", title}}, nullptr, "~/.glimmerak/data/TITLE"},
        {"nothing", {{"TITLE", changed}}, nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::TempDir dir;
        const std::string root = dir.file("data"), home = dir.file("home");
        std::filesystem::create_directories(root);
        std::filesystem::create_directories(home);
        for (const auto &[name, bytes] : c.files) {
            put(name.rfind("~/", 0) == 0 ? home + "/" + name.substr(2) : root + "/" + name, bytes);
        }
        // As in the swoosh table, each row gets its own HOME and override, so neither the real
        // environment nor the row before can supply a TITLE.
        gktest::ScopedEnv h("HOME", home.c_str());
        const std::string override_path = c.override_name ? root + "/" + c.override_name : "";
        gktest::ScopedEnv o("GLIMMERAK_TITLE_DAT", c.override_name ? override_path.c_str() : nullptr);
        char out[1024] = "unchanged";
        const int r = V1_TitleIntro_FindTitleDatPath(nullptr, root.c_str(), out, sizeof out);
        const std::string want =
            c.want.empty() ? "" : (c.want.rfind("~/", 0) == 0 ? home + "/" + c.want.substr(2) : root + "/" + c.want);
        // The return value and the path are checked separately, so a search that answers 0 but
        // leaves a path or the filler in the buffer fails too.
        EXPECT_EQ(r, want.empty() ? 0 : 1);
        EXPECT_EQ(std::string(out), want);
    }
}
