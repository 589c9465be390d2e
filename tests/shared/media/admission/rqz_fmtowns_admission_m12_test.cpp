// Title B's FM Towns CD: the loose copy and the package with its receipt in
// the scan cache.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "support/cd_image_fixture.h"
#include "shared/media/admission/rqz_amiga_admission_m12.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"
#include "shared/media/admission/zip_candidates_m12.h"

namespace {

using gktest::md5_of;
using Files = std::vector<std::pair<std::string, std::string>>;

using gktest::bytes_read_so_far;

// The tests share one catalogue that names graphics, dungeon and mini digests for an English and a
// Japanese side. They write loose files with put() or build a zipped CD image with package(), run
// an admission over roots, and read the outcome through matched().
class RqzFmtowns : public ::testing::Test {
protected:
    // The contents only have to differ from one another, but length counts as well: "rqz english
    // mini" is exactly 16 bytes, and finds do not hash anything shorter.
    const std::string en = "rqz towns english graphics", en_dungeon = "rqz towns english dungeon",
                      en_mini = "rqz english mini";
    const std::string ja = "rqz towns japanese graphics", ja_dungeon = "rqz towns japanese dungeon",
                      ja_mini = "rqz japanese mini";

    void SetUp() override {
        // The "required" line lists both dungeons, parted by a semicolon, as known dungeons of the
        // title. The "digest" lines tie each one to its own language.
        const std::string text = "edition rqz fmtowns-en " + md5_of(en) + "\nedition rqz fmtowns-ja " + md5_of(ja) +
                                 "\nrequired rqz dungeon " + md5_of(en_dungeon) + ";" + md5_of(ja_dungeon) +
                                 "\ndigest rqz-fmtowns-en-dungeon " + md5_of(en_dungeon) +
                                 "\ndigest rqz-fmtowns-ja-dungeon " + md5_of(ja_dungeon) + "\ndigest rqz-fmtowns-en-mini " +
                                 md5_of(en_mini) + "\ndigest rqz-fmtowns-ja-mini " + md5_of(ja_mini) + "\n";
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
        fresh();
    }
    // The memset comes first because both inits write into the blanked status. The required-file
    // skeleton is needed by the package test, which reads those entries by index at its end.
    void fresh() {
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        m12_init_required_file_skeleton(status.get());
        std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    }
    std::string matched(const char *id) const {
        const M12AssetVersionStatus &v = status->versions[M12_GAME_RQZ][M12_Catalogue_FindVersionIndex("rqz", id)];
        return v.matched ? v.matched_path : "-";
    }
    // Makes the parent folder from the text before the last slash. A bare name such as "VRTWJ.EXP"
    // yields the temporary folder itself, which mkdir -p accepts although it exists.
    void put(const std::string &relative, const std::string &bytes) {
        const std::string path = dir.file(relative);
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", path.substr(0, path.rfind('/'))}).exit_code, 0);
        ASSERT_TRUE(gktest::write_file(path, bytes));
    }
    // Builds the image in a temporary folder of its own, so the intermediate ISO does not lie
    // under the root that the admission searches. That folder goes away on return and the zip
    // lives on in the returned string. An empty string means the image could not be made or read
    // back.
    std::string package(const Files &files) {
        gktest::TempDir work;
        std::string iso;
        if (!cdfix::make_iso(work.path(), files, work.file("d.iso")) || !gktest::read_file(work.file("d.iso"), &iso)) {
            return "";
        }
        // The cue sheet declares raw sectors of 2352 bytes, whereas an ISO file has 2048 to a
        // sector, hence the conversion. The name REKZAAL.BIN is also part of the receipt's key
        // that the package test looks up, so the two must change together.
        return gktest::stored_zip(
            {{"REKZAAL.CUE", "FILE \"REKZAAL.BIN\" BINARY\n  TRACK 01 MODE1/2352\n"}, {"REKZAAL.BIN", cdfix::to_raw(iso)}});
    }

    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    char roots[1][M12_ASSET_PATH_SIZE] = {};
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(RqzFmtowns, ALooseCopyNeedsItsEnglishSideAndMayLieInFmtownsIso) {
    // This side is complete, with graphics, dungeon, mini and its program, so the refusal can only
    // come from the absent English side.
    put("CJDATA/GRAPHICS.DAT", ja);
    put("CJDATA/DUNGEON.DAT", ja_dungeon);
    put("CJDATA/MINI.DAT", ja_mini);
    put("VRTWJ.EXP", "program");
    EXPECT_EQ(m12_admit_rqz_fmtowns_loose_tree(status.get(), M12_GAME_RQZ, roots, 1), 0);
    EXPECT_EQ(matched("fmtowns-ja"), "-") << "the Japanese side alone is refused";

    const std::string base = "rqz/fmtowns_iso/";
    // The two programs hold a single byte and have no digest in the catalogue, so only their
    // presence under these names can count.
    for (const auto &f : Files{{"CDATA/GRAPHICS.DAT", en}, {"CDATA/DUNGEON.DAT", en_dungeon}, {"CDATA/MINI.DAT", en_mini},
                               {"VRTWE.EXP", "e"}, {"CJDATA/GRAPHICS.DAT", ja}, {"CJDATA/DUNGEON.DAT", ja_dungeon},
                               {"CJDATA/MINI.DAT", ja_mini}, {"VRTWJ.EXP", "j"}}) {
        put(base + f.first, f.second);
    }
    // The Japanese files from the first half still lie at the root. The match expected below is
    // the one under fmtowns_iso, next to its English side.
    fresh();
    // The answer is 1 although two editions are matched, so it says whether something was admitted
    // and is not a count.
    EXPECT_EQ(m12_admit_rqz_fmtowns_loose_tree(status.get(), M12_GAME_RQZ, roots, 1), 1);
    EXPECT_EQ(matched("fmtowns-en"), dir.file(base + "CDATA/GRAPHICS.DAT"));
    EXPECT_EQ(matched("fmtowns-ja"), dir.file(base + "CJDATA/GRAPHICS.DAT"));
}

TEST_F(RqzFmtowns, APackageIsReadOnceAndItsReceiptReusedUntilItIsTouched) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    // The filler gives the read limits below room to tell a reuse from a full read. Its 300000
    // bytes take 147 sectors, which is 345744 bytes raw, so a quarter of the package is over 86000
    // bytes. Leaving out the CJDATA folder makes this an English-only disc.
    const std::string bytes = package({{"CDATA/GRAPHICS.DAT", en},
                                       {"CDATA/DUNGEON.DAT", en_dungeon},
                                       {"CDATA/FILLER.BIN", std::string(300000, 'f')}});
    const std::string zip = dir.file("Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip");
    ASSERT_TRUE(gktest::write_file(zip, bytes));
    std::vector<std::string> tasks;
    M12ScanOptions options{};
    options.user_data = &tasks;
    // The lambda captures nothing so that it can convert to a plain function pointer; the list
    // reaches it through user_data, and the cast must name the same type as tasks.
    options.progress_callback = [](const M12ScanProgress *p, void *user) {
        static_cast<std::vector<std::string> *>(user)->push_back(p->task);
        return 1;
    };
    // Holds a pointer to the status, which stays valid across the steps because fresh() blanks
    // that object in place and does not replace it.
    const M12ScanProgressContext ctx{status.get(), &options};
    // Runs one admission from a blank status, so a match seen afterwards was made by that run. The
    // active flag is set after fresh(), which zeroes it, and the task list is emptied so that
    // posted() speaks of this run alone. The byte counter is read right around the call to keep
    // the preparation out of the figure.
    auto step = [&](long long *read) {
        fresh();
        status->progress.active = 1;
        tasks.clear();
        const long long before = bytes_read_so_far();
        const int answer = m12_admit_rqz_fmtowns_archive(status.get(), M12_GAME_RQZ, roots, 1, &ctx);
        *read = bytes_read_so_far() - before;
        return answer;
    };
    auto posted = [&](const char *task) {
        for (const std::string &t : tasks) {
            if (t == task) return true;
        }
        return false;
    };
    // The batch stays open over all three runs and the cache lookup between them, and is closed
    // before the required files are published.
    asset_find_batch_begin(0);
    long long first = 0, again = 0, touched = 0;
    EXPECT_EQ(step(&first), 1);
    EXPECT_EQ(matched("fmtowns-en"), zip + "::CDATA/GRAPHICS.DAT");
    EXPECT_EQ(matched("fmtowns-ja"), "-") << "an English-only package";
    EXPECT_TRUE(posted("authenticating RQZ FM Towns image"));
    char md5[33];
    // The receipt's key is a virtual path: the zip, the image member, a format tag and the
    // language's graphics file. A lookup that succeeds with zeros means the side was looked for
    // and is absent, which differs from having no receipt.
    ASSERT_EQ(asset_scan_cache_lookup_virtual_md5(
                  (zip + "::REKZAAL.BIN::glimmerak-rqz-fmtowns-v1::CJDATA/GRAPHICS.DAT").c_str(), md5),
              1);
    EXPECT_EQ(std::string(md5), std::string(32, '0')) << "the receipt stores zeros for the Japanese side";

    EXPECT_EQ(step(&again), 1);
    EXPECT_EQ(matched("fmtowns-en"), zip + "::CDATA/GRAPHICS.DAT");
    EXPECT_TRUE(posted("reusing verified FM Towns media receipt"));
    EXPECT_FALSE(posted("authenticating RQZ FM Towns image"));
    // The limit is a quarter of the package and not zero because a reuse may still read a little.
    EXPECT_LT(again, (long long)bytes.size() / 4) << "the image was read again";

    // Ten bytes added at the end change the file's size while the package inside stays readable,
    // so the receipt must be dropped and the admission must still succeed.
    ASSERT_TRUE(gktest::write_file(zip, bytes + std::string(10, '\0')));
    EXPECT_EQ(step(&touched), 1);
    EXPECT_TRUE(posted("authenticating RQZ FM Towns image"));
    EXPECT_GT(touched, (long long)bytes.size() / 2);
    asset_find_batch_end(0);

    // The owner's files for the report: graphics and dungeon in the package.
    m12_publish_rqz_fmtowns_required_files(status.get(), M12_GAME_RQZ, 1);
    // Entry 0 is the graphics and entry 1 the dungeon; both paths must lead into the package.
    const M12RequiredFileStatus *g = M12_AssetStatus_GetRequiredFile(status.get(), "rqz", 0);
    const M12RequiredFileStatus *d = M12_AssetStatus_GetRequiredFile(status.get(), "rqz", 1);
    ASSERT_TRUE(g && d);
    EXPECT_EQ(std::string(g->path), zip + "::CDATA/GRAPHICS.DAT");
    EXPECT_EQ(std::string(d->path), zip + "::CDATA/DUNGEON.DAT");
    EXPECT_EQ(d->found, 1);
}

// The disc's English folder holds many files, as the real one does: the
// Japanese side behind it is still read.
TEST_F(RqzFmtowns, BothSidesOfAPackageAreAdmittedBehindAFullEnglishFolder) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    Files files = {{"CDATA/GRAPHICS.DAT", en}, {"CDATA/DUNGEON.DAT", en_dungeon}, {"CJDATA/GRAPHICS.DAT", ja},
                   {"CJDATA/DUNGEON.DAT", ja_dungeon}};
    // The names run from A100 to A139. Starting at 100 keeps them all at one length and within the
    // 8.3 form.
    for (int i = 0; i < 40; ++i) files.push_back({"CDATA/A" + std::to_string(100 + i) + ".HMX", "hunk"});
    const std::string zip = dir.file("Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip");
    ASSERT_TRUE(gktest::write_file(zip, package(files)));
    // Passes no progress context and opens no batch, so the admission also has to work without
    // either.
    EXPECT_EQ(m12_admit_rqz_fmtowns_archive(status.get(), M12_GAME_RQZ, roots, 1, nullptr), 1);
    EXPECT_EQ(matched("fmtowns-en"), zip + "::CDATA/GRAPHICS.DAT");
    EXPECT_EQ(matched("fmtowns-ja"), zip + "::CJDATA/GRAPHICS.DAT");
}

TEST_F(RqzFmtowns, ALanguageNeedsItsGraphicsAndAKnownDungeon) {
    // Language 0 is English and 1 Japanese. Row three fails because the Japanese graphics are
    // offered as English. Row four has the right graphics, but its dungeon is the zeros a receipt
    // stores for an absent side. Row five is a valid Japanese pair under a language number that
    // does not exist.
    const struct {
        int language;
        std::string graphics, dungeon;
        int expected;
    } cases[] = {
        {0, md5_of(en), md5_of(en_dungeon), 1},
        {0, md5_of(en), md5_of(ja_dungeon), 1},  // another known dungeon of the title
        {0, md5_of(ja), md5_of(ja_dungeon), 0},
        {1, md5_of(ja), std::string(32, '0'), 0},
        {2, md5_of(ja), md5_of(ja_dungeon), 0},
    };
    for (const auto &c : cases) {
        fresh();
        // No file p.zip is written, so the decision rests on the digests passed in and the package
        // is not opened.
        EXPECT_EQ(m12_rqz_fmtowns_publish_language(status.get(), M12_GAME_RQZ, "p.zip", c.language, c.graphics.c_str(),
                                                   c.dungeon.c_str()),
                  c.expected);
    }
}

}  // namespace

namespace {

// Title B's Atari ST edition on a floppy image made by mtools, and the
// folders its editions run from.
TEST(RqzAtari, AnImageIsTakenByItsExactExtensionAndRunsFromWhereItLies) {
    // The content is 3019 bytes long, so it covers several 512-byte sectors of the floppy and more
    // than the first has to be read for the digest to agree.
    const std::string graphics = "rqz atari graphics " + std::string(3000, 'a');
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install("edition rqz st20-21-en " + md5_of(graphics) + "\n", &error)) << error;
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("graphics.dat"), graphics));
    // Makes a 720 KB image and copies the graphics in under an upper-case name, which is the
    // member name expected in the matched path. The commands are joined so that a failed step
    // fails the whole run.
    const gktest::RunResult made = gktest::run_program(
        {"sh", "-c", "cd '" + dir.path() + "' && mformat -C -f 720 -i disk.ST :: && mcopy -i disk.ST graphics.dat ::GRAPHICS.DAT"},
        {"MTOOLS_SKIP_CHECK=1"});
    ASSERT_EQ(made.exit_code, 0) << made.err << "(mtools comes from scripts/setup.sh)";
    std::string image;
    ASSERT_TRUE(gktest::read_file(dir.file("disk.ST"), &image));
    // The second image has the same bytes as the first, so the case of its extension is the only
    // thing that can get it refused.
    ASSERT_TRUE(gktest::write_file(dir.file("disk.St"), image));
    auto status = std::make_unique<M12AssetStatus>();
    const int32_t index = M12_Catalogue_FindVersionIndex("rqz", "st20-21-en");
    for (const char *name : {"disk.ST", "disk.St"}) {
        SCOPED_TRACE(name);
        // Blanked for each image; otherwise the match from disk.ST would still be there when
        // disk.St is checked.
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        const bool taken = std::string(name) == "disk.ST";
        EXPECT_EQ(m12_admit_explicit_rqz_atari_image(status.get(), M12_GAME_RQZ, dir.file(name).c_str()), taken ? 1 : 0);
        EXPECT_EQ(status->versions[M12_GAME_RQZ][index].matched, taken ? 1 : 0);
        if (taken) {
            EXPECT_EQ(std::string(status->versions[M12_GAME_RQZ][index].matched_path), dir.file(name) + "::GRAPHICS.DAT");
            EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_RQZ]), dir.file(name));
        }
    }
    // Where each edition runs from.
    ASSERT_EQ(gktest::run_program({"mkdir", "-p", dir.file("cd/cdata")}).exit_code, 0);
    ASSERT_TRUE(gktest::write_file(dir.file("cd/cdata/GRAPHICS.DAT"), "g"));
    // Anything inside a container runs from the outermost file: "pack.zip::disk.st::GRAPHICS.DAT"
    // gives pack.zip, not the floppy within it. A bare image runs from itself. Loose FM Towns
    // graphics run from the folder above cdata, so cd/cdata/GRAPHICS.DAT gives cd.
    const struct {
        const char *version;
        std::string matched, runtime;
    } cases[] = {
        {"st20-21-en", dir.file("pack.zip") + "::disk.st::GRAPHICS.DAT", dir.file("pack.zip")},
        {"st20-21-en", dir.file("disk.ST"), dir.file("disk.ST")},
        {"fmtowns-en", dir.file("cd/cdata/GRAPHICS.DAT"), dir.file("cd")},
        {"fmtowns-ja", dir.file("p.zip") + "::CJDATA/GRAPHICS.DAT", dir.file("p.zip")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.matched);
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        M12AssetVersionStatus &v = status->versions[M12_GAME_RQZ][M12_Catalogue_FindVersionIndex("rqz", k.version)];
        // The match is set by hand, so this part tests only how a runtime path follows from a
        // matched path. The one-byte graphics file written above is in no catalogue, and the two
        // zips do not exist.
        v.matched = 1;
        std::snprintf(v.matched_path, sizeof v.matched_path, "%s", k.matched.c_str());
        char out[M12_ASSET_PATH_SIZE];
        EXPECT_EQ(M12_AssetStatus_PrepareRQZRuntimeVersion(status.get(), k.version, out, sizeof out), 1);
        EXPECT_EQ(std::string(out), k.runtime);
    }
}

}  // namespace

namespace {

// Title B's Amiga companions, made up here and named by a test catalogue.
TEST(RqzAmiga, ANamedEnglishGraphicsWithItsCompanionsAdmitsItsEditionAlone) {
    // Several companions are shorter than the 16 bytes that finds require, yet they have to be
    // recognised. They are therefore checked where they lie, beside the named graphics, and not
    // through a find.
    const std::string g35 = "amiga 3.5 english graphics", dungeon = "rqz amiga dungeon", appb = "appb", bje = "bjeload";
    const std::string appa = "appa", anim = "anim", appb31 = "appb 3.1", vrag1 = "vrag one", vrag2 = "vrag two";
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(
                    "edition rqz amiga35-en " + md5_of(g35) + "\ndigest rqz-amiga-dungeon " + md5_of(dungeon) +
                        "\ndigest rqz-amiga35-en-appb " + md5_of(appb) + "\ndigest rqz-amiga35-en-bjeload " +
                        md5_of(bje) + "\ndigest rqz-amiga31-multi-appa " + md5_of(appa) +
                        "\ndigest rqz-amiga31-multi-anim " + md5_of(anim) + "\ndigest rqz-amiga31-multi-appb " +
                        md5_of(appb31) + "\ndigest rqz-amiga31-multi-vrag-1 " + md5_of(vrag1) +
                        "\ndigest rqz-amiga31-multi-vrag-2 " + md5_of(vrag2) + "\n",
                    &error))
        << error;
    gktest::TempDir dir;
    for (const auto &f : Files{{"GRAPHICS.DAT", g35}, {"DUNGEON.DAT", dungeon}, {"APPB.HMX", appb}, {"BJELoad_R", bje}}) {
        ASSERT_TRUE(gktest::write_file(dir.file(f.first), f.second));
    }
    const std::string named = dir.file("GRAPHICS.DAT");
    auto status = std::make_unique<M12AssetStatus>();
    const int32_t index = M12_Catalogue_FindVersionIndex("rqz", "amiga35-en");
    const int32_t st = M12_Catalogue_FindVersionIndex("rqz", "st20-21-en");
    // The complete round has to come first: the second one deletes BJELoad_R and nothing writes it
    // back.
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "with its companions" : "without BJELoad_R");
        if (!complete) {
            ASSERT_EQ(::unlink(dir.file("BJELoad_R").c_str()), 0);
        }
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        // This flag must end up cleared in both rounds, so naming a file drops the other edition
        // even when the named one is refused.
        status->versions[M12_GAME_RQZ][st].matched = 1;  // another edition found elsewhere
        m12_select_rqz_english_loose_file(status.get(), M12_GAME_RQZ, named.c_str());
        EXPECT_EQ(status->versions[M12_GAME_RQZ][index].matched, complete ? 1 : 0);
        if (complete) {
            EXPECT_EQ(std::string(status->versions[M12_GAME_RQZ][index].matched_path), named);
        }
        EXPECT_EQ(status->versions[M12_GAME_RQZ][st].matched, 0) << "the others are cleared";
    }
    // The 3.1 multilanguage start-up takes either known video module.
    for (const auto &f : Files{{"APPA.HMX", appa}, {"ANIM.HMX", anim}, {"APPB.HMX", appb31}}) {
        // APPB.HMX is overwritten here, so from now on the folder has the 3.1 program in place of
        // the 3.5 one.
        ASSERT_TRUE(gktest::write_file(dir.file(f.first), f.second));
    }
    // The graphics beside these files are still those of 3.5, and there is no TITL.DAT, yet the
    // first two rows expect 1. The check therefore judges the companions and not the graphics or
    // the title file.
    for (const auto &v : std::vector<std::pair<std::string, int>>{{vrag1, 1}, {vrag2, 1}, {"other", 0}}) {
        ASSERT_TRUE(gktest::write_file(dir.file("VRAG.HMX"), v.first));
        EXPECT_EQ(m12_rqz_amiga31_startup_media_ready(named.c_str(), "amiga31-multi"), v.second) << v.first;
    }
    EXPECT_EQ(m12_rqz_amiga31_startup_media_ready(named.c_str(), "amiga35-en"), 0);
}

}  // namespace
