// The zip candidates titles B and C list in a folder: the order, the
// duplicates and names left out, and a folder holding more zips than the
// list takes, which is cut back and reported.
#include "shared/media/admission/zip_candidates_m12.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_status_m12.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"

namespace {

// Gives a list with no entries. Nothing but count is set, so a path may be read only at an index
// below count.
std::unique_ptr<M12ZipCandidates> empty_list() {
    std::unique_ptr<M12ZipCandidates> list(new M12ZipCandidates);
    list->count = 0;
    return list;
}

// Writes count small but real zips, so a folder can be filled past the list's limit. The assertion
// ends this helper and not the calling test, which goes on with the failure recorded.
void make_zips(const gktest::TempDir &dir, int count) {
    const std::string zip = gktest::stored_zip({{"README.TXT", "x"}});
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pack%03d.zip", i);
        ASSERT_TRUE(gktest::write_file(dir.file(name), zip));
    }
}

TEST(RqzZipCandidates, AddTakesExistingZipsOnceInAnyCaseAndTheNamedRarOnlyWhenAllowed) {
    gktest::TempDir dir;
    const std::string zip = gktest::stored_zip({{"A.TXT", "a"}});
    ASSERT_TRUE(gktest::write_file(dir.file("one.ZIP"), zip));
    // The contents are not a real archive: whether a path becomes a candidate is settled by its
    // name and by what kind of file it is.
    ASSERT_TRUE(gktest::write_file(dir.file("Rekzaal for FM-Towns.rar"), "rar"));
    ASSERT_TRUE(gktest::write_file(dir.file("other.rar"), "rar"));
    // A folder whose name ends like a zip, to show that the name alone is not enough.
    ASSERT_EQ(::mkdir(dir.file("folder.zip").c_str(), 0755), 0);
    auto list = empty_list();
    struct Case {
        std::string path;
        int allow_rar;
        int count_after;
    };
    // The rows share one list, so count_after is a running total and depends on their order. The
    // named RAR is offered twice, first with RARs not allowed and then allowed, and it is the
    // second offer that raises the count to 2.
    const Case cases[] = {
        {dir.file("one.ZIP"), 0, 1},
        {dir.path() + "/ONE.zip", 0, 1},  // the same file in another case
        {dir.file("missing.zip"), 0, 1},
        {dir.file("folder.zip"), 0, 1},
        {dir.file("Rekzaal for FM-Towns.rar"), 0, 1},
        {dir.file("other.rar"), 1, 1},
        {dir.file("Rekzaal for FM-Towns.rar"), 1, 2},
    };
    for (const Case &c : cases) {
        // A path that is passed over still gives 1. A caller learns whether something was added
        // from count, not from the return value.
        EXPECT_EQ(m12_rqz_fmtowns_add_archive_candidate(list.get(), c.path.c_str(), c.allow_rar), 1) << c.path;
        EXPECT_EQ(list->count, c.count_after) << c.path;
    }
    // An empty path and a null list are errors of the call itself, unlike a file that does not
    // qualify.
    EXPECT_EQ(m12_rqz_fmtowns_add_archive_candidate(list.get(), "", 0), -3);
    EXPECT_EQ(m12_rqz_fmtowns_add_archive_candidate(nullptr, dir.file("one.ZIP").c_str(), 0), -3);
    EXPECT_EQ(m12_rqz_fmtowns_is_zip_name("a.tar.Zip"), 1);
    EXPECT_EQ(m12_rqz_fmtowns_is_zip_name("a.zip.bak"), 0);
}

TEST(RqzZipCandidates, NamedPackageComesFirstThenTheFolderInByteOrder) {
    gktest::TempDir dir;
    const std::string zip = gktest::stored_zip({{"A.TXT", "a"}});
    // Written in an order that differs from the expected one, so the order of creation cannot pass
    // for sorting.
    for (const char *name : {"b.zip", "Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip", "C.zip", "a.zip"}) {
        ASSERT_TRUE(gktest::write_file(dir.file(name), zip));
    }
    auto list = empty_list();
    ASSERT_EQ(m12_rqz_fmtowns_folder_candidates(list.get(), dir.path().c_str(), nullptr), 1);
    // Four files give four entries: the named package is put in front and is not listed again when
    // the folder is read.
    ASSERT_EQ(list->count, 4);
    EXPECT_EQ(std::string(list->paths[0]), dir.file("Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip"));
    // Capitals come before small letters in byte order, so C.zip precedes a.zip. An order that
    // ignored case would put it last.
    EXPECT_EQ(std::string(list->paths[1]), dir.file("C.zip"));
    EXPECT_EQ(std::string(list->paths[2]), dir.file("a.zip"));
    EXPECT_EQ(std::string(list->paths[3]), dir.file("b.zip"));
}

TEST(RqzZipCandidates, AFolderOfMoreZipsThanTheListTakesIsCutBackAndReported) {
    gktest::TempDir dir;
    // One zip more than the list can hold.
    make_zips(dir, M12_ZIP_CANDIDATE_LIMIT + 1);
    auto list = empty_list();
    EXPECT_EQ(m12_rqz_fmtowns_collect_directory_zips(list.get(), dir.path().c_str(), nullptr), -2);
    // The list goes back to the count it had before the folder was read. The zips that did fit are
    // not kept, since they would be an arbitrary part of the folder.
    EXPECT_EQ(list->count, 0);

    char roots[1][M12_ASSET_PATH_SIZE];
    std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    std::unique_ptr<M12AssetStatus> status(new M12AssetStatus{});
    testing::internal::CaptureStderr();
    // The same overflow seen from the admission step, which turns the -2 into a line on stderr and
    // admits nothing.
    EXPECT_EQ(m12_admit_rqz_fmtowns_archive(status.get(), M12_GAME_RQZ, roots, 1, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: media-discovery-incomplete game=rqz path=" + dir.path() + " reason=candidate-limit\n");
}

TEST(Tk2ZipCandidates, PcNineEightTwoOnePackagesAreNeverListedAndDuplicatesOnce) {
    gktest::TempDir dir;
    const std::string zip = gktest::stored_zip({{"A.TXT", "a"}});
    // All four files hold the same zip bytes, so the names decide. The PC-9821 mark is recognised
    // in small letters and beside a .ZIP in capitals, and notes.txt is left out despite its
    // contents.
    for (const char *name : {"Tarkaneth-II-Wendmoore_PC-9821_JA.zip", "x_pc-9821.ZIP", "pc.zip", "notes.txt"}) {
        ASSERT_TRUE(gktest::write_file(dir.file(name), zip));
    }
    auto list = empty_list();
    ASSERT_EQ(m12_tk2_enumerate_zip_directory(list.get(), dir.path().c_str(), nullptr), 1);
    // Reading the folder a second time succeeds and adds nothing.
    ASSERT_EQ(m12_tk2_enumerate_zip_directory(list.get(), dir.path().c_str(), nullptr), 1);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(std::string(list->paths[0]), dir.file("pc.zip"));
}

TEST(Tk2ZipCandidates, AFolderOfMoreZipsThanTheListTakesIsLeftOutWithOneLine) {
    gktest::TempDir dir;
    make_zips(dir, M12_ZIP_CANDIDATE_LIMIT + 1);
    auto list = empty_list();
    testing::internal::CaptureStderr();
    // This title's step reports the overflow itself and returns 1, where collect_directory_zips
    // hands -2 to its caller. The list is left empty in both.
    EXPECT_EQ(m12_tk2_enumerate_zip_directory(list.get(), dir.path().c_str(), nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: media-discovery-incomplete game=tk2 path=" + dir.path() + " reason=candidate-limit\n");
    EXPECT_EQ(list->count, 0);
}

// Title B's Atari ST edition as the zips of a player's folder hold it: a
// floppy image (made by mtools) with the graphics and dungeon files.
std::string atari_disk_zip(const gktest::TempDir &work, const std::string &graphics, const std::string &dungeon) {
    // An empty string stands for any failure in this helper, so callers check for it before they
    // use the zip.
    if (!gktest::write_file(work.file("graphics.dat"), graphics) || !gktest::write_file(work.file("dungeon.dat"), dungeon)) {
        return "";
    }
    // The old disk.st is removed first, so one work folder can serve several calls. mformat
    // creates a 720 KB image and the two copies go into its root folder under capital names. The
    // commands are joined with &&, so the exit code is 0 only if all of them worked.
    const gktest::RunResult made = gktest::run_program(
        {"sh", "-c",
         "cd '" + work.path() + "' && rm -f disk.st && mformat -C -f 720 -i disk.st :: && "
         "mcopy -i disk.st graphics.dat ::GRAPHICS.DAT && mcopy -i disk.st dungeon.dat ::DUNGEON.DAT"},
        {"MTOOLS_SKIP_CHECK=1"});
    std::string image;
    if (made.exit_code != 0 || !gktest::read_file(work.file("disk.st"), &image)) return "";
    // The entry's name becomes the middle part of the paths expected later, as in
    // st.zip::disk.st::GRAPHICS.DAT.
    return gktest::stored_zip({{"disk.st", image}});
}

// Holds a catalogue with one Atari ST, one FM Towns and one Amiga edition of the title, and a
// status that the tests reset and fill. The three dungeon digests are accepted for the title as a
// whole and are not tied to an edition, which is what lets an Atari disk with another known
// dungeon pass.
class RqzAtariZips : public ::testing::Test {
protected:
    const std::string graphics = "rqz atari graphics " + std::string(3000, 'g');
    const std::string dungeon = "rqz atari dungeon " + std::string(2000, 'd');
    const std::string other_dungeon = "another known rqz dungeon";
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir, work;
    std::unique_ptr<M12AssetStatus> status{new M12AssetStatus{}};

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install("edition rqz st20-21-en " + gktest::md5_of(graphics) +
                                          "\nedition rqz fmtowns-en " + gktest::md5_of("towns graphics") +
                                          "\nedition rqz amiga35-en " + gktest::md5_of("amiga graphics") +
                                          "\nrequired rqz dungeon " + gktest::md5_of("towns dungeon") + ";" +
                                          gktest::md5_of(dungeon) + ";" + gktest::md5_of(other_dungeon) + "\n",
                                      &error))
            << error;
        fresh();
    }
    // Brings the status back to its state before a scan. The wipe has to come first, since the two
    // calls after it fill in the rows. It also clears progress and any match set by hand, so those
    // must be set again afterwards.
    void fresh() {
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        m12_init_required_file_skeleton(status.get());
    }
    // The index is used as it is returned, so the id must be an edition in the installed
    // catalogue.
    M12AssetVersionStatus &slot(const char *id) {
        return status->versions[M12_GAME_RQZ][M12_Catalogue_FindVersionIndex("rqz", id)];
    }
    // Finds a required file by key and gives null if there is no such row. The pointer leads into
    // status, so a later fresh() changes what it shows.
    const M12RequiredFileStatus *required(const char *key) const {
        for (uint64_t i = 0; i < status->required_file_count[M12_GAME_RQZ]; ++i) {
            const M12RequiredFileStatus &row = status->required_files[M12_GAME_RQZ][i];
            if (row.key && std::strcmp(row.key, key) == 0) return &row;
        }
        return nullptr;
    }
};

// The zips of each root's title folder (or of the root without one) are
// tried in byte order of their paths, and the first that holds the edition
// wins; the scan's cancel stops the step between zips.
TEST_F(RqzAtariZips, TheFirstHoldingZipInByteOrderIsAdmittedFromTheTitleFolder) {
    const std::string edition = atari_disk_zip(work, graphics, dungeon);
    ASSERT_FALSE(edition.empty()) << "mtools comes from scripts/setup.sh";
    const std::string junk = gktest::stored_zip({{"README.TXT", "not a disk"}});
    gktest::TempDir bare;  // a root without a title folder: its own zips count
    ASSERT_EQ(::mkdir(dir.file("rqz").c_str(), 0755), 0);
    ASSERT_TRUE(gktest::write_file(dir.file("a.zip"), edition));  // beside the title folder: not looked at
    ASSERT_TRUE(gktest::write_file(dir.file("rqz/c.zip"), edition));
    // b.zip and c.zip hold the same edition, so the path that wins shows which was tried first.
    ASSERT_TRUE(gktest::write_file(dir.file("rqz/b.zip"), edition));
    ASSERT_TRUE(gktest::write_file(dir.file("rqz/Z.zip"), junk));
    ASSERT_TRUE(gktest::write_file(bare.file("z.zip"), junk));
    char roots[2][M12_ASSET_PATH_SIZE];
    std::snprintf(roots[0], sizeof roots[0], "%s", bare.path().c_str());
    std::snprintf(roots[1], sizeof roots[1], "%s", dir.path().c_str());

    // The record the callback writes to, reached through user_data because a lambda used as a
    // plain function pointer can capture nothing.
    struct Posts {
        std::vector<std::string> paths;
        size_t stop_at = 0;  // 0: never
    } posts;
    M12ScanOptions options{};
    options.user_data = &posts;
    options.progress_callback = [](const M12ScanProgress *p, void *user) {
        auto *seen = static_cast<Posts *>(user);
        // Posts from other tasks are let through without being recorded, so stop_at counts Atari
        // zips alone.
        if (std::strcmp(p->task, "authenticating Atari ZIP") != 0) return 1;
        seen->paths.push_back(p->current_path);
        // A return of 0 cancels. The path is added before the comparison, so the size is at least
        // 1 and a stop_at of 0 can never match.
        return seen->stop_at == seen->paths.size() ? 0 : 1;
    };
    const M12ScanProgressContext ctx{status.get(), &options};
    // posts is assigned anew and not replaced by another object, because options still holds its
    // address. The progress flag is set after fresh(), which would clear it.
    auto run = [&](size_t stop_at) {
        fresh();
        status->progress.active = 1;
        posts = Posts{{}, stop_at};
        m12_admit_rqz_atari_directory_zips(status.get(), M12_GAME_RQZ, roots, 2, &ctx);
    };

    // "Z.zip" sorts before "b.zip" in byte order; where the bare root's zip falls depends
    // on its temporary folder's name, so only the title folder's order is
    // checked.
    run(0);
    const std::string won = dir.file("rqz/b.zip");
    EXPECT_EQ(slot("st20-21-en").matched, 1);
    EXPECT_EQ(std::string(slot("st20-21-en").matched_path), won + "::disk.st::GRAPHICS.DAT");
    EXPECT_EQ(std::string(slot("st20-21-en").md5), gktest::md5_of(graphics));
    // The data folder recorded for the title is the zip itself, not the disk image or the folder
    // it lies in.
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_RQZ]), won);
    EXPECT_EQ(status->available_rqz, 1);
    std::vector<std::string> title_folder;
    // Keeps the paths that start with the title folder. The zip from the bare root may stand
    // before or after them.
    for (const std::string &p : posts.paths) {
        if (p.rfind(dir.file("rqz/"), 0) == 0) title_folder.push_back(p);
        EXPECT_NE(p, dir.file("a.zip"));
    }
    EXPECT_EQ(title_folder, (std::vector<std::string>{dir.file("rqz/Z.zip"), won})) << "c.zip is never opened";
    // A root without a title folder has its own zips tried; alone, since
    // beside the other root its place in the order follows the temporary
    // folders' names.
    fresh();
    status->progress.active = 1;
    posts = Posts{};
    // A root count of 1 leaves the second root out of this call.
    m12_admit_rqz_atari_directory_zips(status.get(), M12_GAME_RQZ, roots, 1, &ctx);
    EXPECT_EQ(posts.paths, (std::vector<std::string>{bare.file("z.zip")}));
    EXPECT_EQ(slot("st20-21-en").matched, 0);

    // Cancelled at its first post: nothing is admitted.
    run(1);
    // The callback refuses the first zip, and no second one is posted.
    EXPECT_EQ(posts.paths.size(), 1u);
    EXPECT_EQ(slot("st20-21-en").matched, 0);
    EXPECT_EQ(status->available_rqz, 0);

    // An Atari ST edition matched already keeps its place and no zip is tried.
    fresh();
    posts = Posts{};
    // Set by hand as an earlier scan step would leave it. The path need not exist, since it is
    // only compared afterwards.
    slot("st20-21-en").matched = 1;
    std::snprintf(slot("st20-21-en").matched_path, M12_ASSET_PATH_SIZE, "%s", "/elsewhere/GRAPHICS.DAT");
    m12_admit_rqz_atari_directory_zips(status.get(), M12_GAME_RQZ, roots, 2, &ctx);
    EXPECT_TRUE(posts.paths.empty());
    EXPECT_EQ(std::string(slot("st20-21-en").matched_path), "/elsewhere/GRAPHICS.DAT");
}

// An Atari ST owner inside a container publishes its graphics file and the
// dungeon beside it, but only when it is the edition the title starts and
// the dungeon is one of the title's known ones.
TEST_F(RqzAtariZips, AnAtariOwnerInAContainerPublishesItsGraphicsAndKnownDungeon) {
    // The first two rows are published, and each of the others takes away one condition. The loose
    // owner has the right graphics and dungeon side by side on disk, so the lack of a container is
    // all that holds it back.
    const struct {
        const char *name;
        std::string dungeon;
        const char *also_matched;  // another edition the title would start first
        bool virtual_owner;
        bool published;
    } cases[] = {
        {"the edition's own dungeon", dungeon, nullptr, true, true},
        {"another known dungeon of the title", other_dungeon, nullptr, true, true},
        {"an unknown dungeon", "someone's own dungeon", nullptr, true, false},
        {"an FM Towns edition starts first", dungeon, "fmtowns-en", true, false},
        {"an Amiga edition starts first", dungeon, "amiga35-en", true, false},
        {"a loose owner", dungeon, nullptr, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has folders of its own, so files from one row cannot be found by the next.
        gktest::TempDir here, scratch;
        std::string owner;
        if (c.virtual_owner) {
            const std::string zip = atari_disk_zip(scratch, graphics, c.dungeon);
            ASSERT_FALSE(zip.empty()) << "mtools comes from scripts/setup.sh";
            ASSERT_TRUE(gktest::write_file(here.file("st.zip"), zip));
            // The owner's path goes through the zip and the disk image to the graphics file. The
            // dungeon is looked for beside it, inside the same image.
            owner = here.file("st.zip") + "::disk.st::GRAPHICS.DAT";
        } else {
            ASSERT_TRUE(gktest::write_file(here.file("GRAPHICS.DAT"), graphics));
            ASSERT_TRUE(gktest::write_file(here.file("DUNGEON.DAT"), c.dungeon));
            owner = here.file("GRAPHICS.DAT");
        }
        fresh();
        M12AssetVersionStatus &st = slot("st20-21-en");
        // The match is filled in by hand, because the step under test starts from editions that a
        // scan has already matched.
        st.matched = 1;
        std::snprintf(st.matched_path, sizeof st.matched_path, "%s", owner.c_str());
        std::snprintf(st.md5, sizeof st.md5, "%s", gktest::md5_of(graphics).c_str());
        if (c.also_matched) {
            M12AssetVersionStatus &other = slot(c.also_matched);
            other.matched = 1;
            std::snprintf(other.matched_path, sizeof other.matched_path, "%s", here.file("x/GRAPHICS.DAT").c_str());
        }
        m12_publish_rqz_atari_required_files(status.get(), M12_GAME_RQZ);
        const M12RequiredFileStatus *g = required("graphics");
        const M12RequiredFileStatus *d = required("dungeon");
        // Both rows exist whether or not anything is published: they come from the skeleton set up
        // by fresh(), and found tells the outcomes apart.
        ASSERT_TRUE(g && d);
        EXPECT_EQ(g->found, c.published ? 1 : 0);
        EXPECT_EQ(d->found, c.published ? 1 : 0);
        EXPECT_EQ(status->available_rqz, c.published ? 1 : 0);
        EXPECT_EQ(status->has_original_file_candidate, c.published ? 1 : 0);
        // A row that is not published has no paths or digests to compare.
        if (!c.published) continue;
        const std::string dungeon_path = here.file("st.zip") + "::disk.st::DUNGEON.DAT";
        EXPECT_EQ(std::string(g->path), owner);
        EXPECT_EQ(std::string(g->detail_path), owner);
        EXPECT_EQ(std::string(g->md5), gktest::md5_of(graphics));
        EXPECT_EQ(std::string(d->path), dungeon_path);
        EXPECT_EQ(std::string(d->detail_path), dungeon_path);
        // The digest is that of the dungeon on the disk. In the second row it is the other known
        // dungeon, not the one that goes with the edition.
        EXPECT_EQ(std::string(d->md5), gktest::md5_of(c.dungeon));
    }
}

}  // namespace
