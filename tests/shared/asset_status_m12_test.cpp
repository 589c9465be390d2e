// The media catalogue's tables and the questions asked of a scan result.
// The scan finds nothing yet, so the results here are filled by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asset_status_m12.h"

namespace {

// A scan result with the named editions marked as found.
struct Found {
    // Zeroed before the constructor body runs, so no edition is matched and no title flag is set
    // until the test asks for it.
    M12AssetStatus status{};
    Found(std::initializer_list<std::pair<const char *, const char *>> editions,
          std::initializer_list<const char *> available = {}) {
        // Fills in the rows' ids and labels first; the marks below are then written onto finished
        // rows.
        m12_init_version_metadata(&status);
        for (const auto &e : editions) mark(e.first, e.second, nullptr);
        for (const char *id : available) set_available(id);
    }
    // Turns the two ids into a place in the versions table, title first and edition second, and
    // marks that slot as found. Both ids must be in the catalogue. The slot gets a path as well as
    // the matched flag, because a matched slot with an empty path is passed over by
    // M12_AssetStatus_GetFirstMatchedVersion. The returned reference lets a caller change the slot
    // further.
    M12AssetVersionStatus &mark(const char *game_id, const char *version_id, const char *path) {
        const int game = m12_game_index_from_id(game_id);
        const int32_t index = M12_AssetStatus_FindVersionIndex(game_id, version_id);
        EXPECT_GE(index, 0) << game_id << " " << version_id;
        M12AssetVersionStatus &slot = status.versions[game][index];
        slot.matched = 1;
        // The default path names no reference collection, so an edition marked without a path of
        // its own competes by platform and row alone.
        std::snprintf(slot.matched_path, sizeof slot.matched_path, "%s",
                      path ? path : "/media/GRAPHICS.DAT");
        return slot;
    }
    void set_available(const char *game_id) {
        // The pointers must stand in the order of the title indices, since the index picks the
        // flag: "tk2" gives 2 and so reaches available_tk2. A title added in the middle of the
        // catalogue has to be added at the same place here.
        int32_t *flags[] = {&status.available_tk1, &status.available_rqz, &status.available_tk2,
                            &status.available_zorva, &status.available_veskar};
        *flags[m12_game_index_from_id(game_id)] = 1;
    }
};

TEST(AssetCatalogue, TitlesEditionsAndArchitectureLabels) {
    EXPECT_EQ(m12_game_index_from_id("tk2"), 2);
    EXPECT_EQ(m12_game_index_from_id("veskar"), 4);
    // Ids are compared with their case, so "TK1" is as unknown as a null id, and both give -1
    // instead of a usable index.
    EXPECT_EQ(m12_game_index_from_id("TK1"), -1);
    EXPECT_EQ(m12_game_index_from_id(nullptr), -1);

    int total = 0;
    const char *ids[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};
    // The row counts are pinned per title and as a sum, 18 + 8 + 7 + 10 + 6 = 49. An edition added
    // to the catalogue changes one count here and the total below.
    const int counts[] = {18, 8, 7, 10, 6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(M12_AssetStatus_GetVersionCount(ids[i]), counts[i]) << ids[i];
        total += M12_AssetStatus_GetVersionCount(ids[i]);
    }
    EXPECT_EQ(total, 49);
    EXPECT_EQ(M12_AssetStatus_GetVersionCount("nope"), 0);

    EXPECT_STREQ(M12_AssetStatus_GetVersionId("tk1", 2), "pc34-en");
    EXPECT_EQ(M12_AssetStatus_GetVersionArchitecture("tk1", 2), M12_ARCH_PC);
    // Title tk1 has rows 0 to 17, so 18 is the first index past the end. It answers 0, the value
    // labelled "Auto" below, while a bad index for an id answers null.
    EXPECT_EQ(M12_AssetStatus_GetVersionArchitecture("tk1", 18), 0);
    EXPECT_EQ(M12_AssetStatus_GetVersionId("rqz", -1), nullptr);
    EXPECT_EQ(M12_AssetStatus_FindVersionIndex("rqz", "fmtowns-ja"), 1);
    EXPECT_EQ(M12_AssetStatus_FindVersionIndex("rqz", "FMTOWNS-JA"), -1);
    // The list of names carries no length; a null pointer ends it. Row 16 has a single name, so
    // the null already stands at position 1.
    const char *const *names = M12_AssetStatus_GetVersionCandidateNames("tk1", 16);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "GRAPHICS.GAME");
    EXPECT_EQ(names[1], nullptr);

    EXPECT_STREQ(M12_Architecture_Label(0), "Auto");
    EXPECT_STREQ(M12_Architecture_Label(6), "X68000 (unsupported)");
    EXPECT_STREQ(M12_Architecture_Label(10), "Apple IIGS");
    // The known labels run up to 10, so 11 is the first value past them. The cast of -1 makes the
    // largest unsigned value, which must also end at "Unknown" and not index a table.
    EXPECT_STREQ(M12_Architecture_Label(11), "Unknown");
    EXPECT_STREQ(M12_Architecture_Label((uint32_t)-1), "Unknown");
    EXPECT_STREQ(M12_Architecture_ShortLabel(3), "ST");
    EXPECT_STREQ(M12_Architecture_ShortLabel(11), "?");
    // The launcher copies a scan thread's progress record whole.
    EXPECT_EQ(sizeof(M12ScanProgress), 632u);
}

TEST(AssetCatalogue, WhichPlatformsATitleCanLaunchOn) {
    struct Case {
        const char *game_id;
        int32_t architecture;
        int want;
    };
    // Being in the catalogue and being launchable are separate facts, which the PC-9801 row shows.
    // M12_ARCH_AUTO is no platform in this question and gives 0, although the search for a found
    // edition takes 0 to mean that any launchable platform will do.
    const Case cases[] = {
        {"tk1", M12_ARCH_PC, 1},         {"tk1", M12_ARCH_APPLE_IIGS, 1},
        {"rqz", M12_ARCH_PC, 0},         {"tk2", M12_ARCH_MACINTOSH, 1},
        {"tk2", M12_ARCH_PC9801, 0},  // catalogued, but never launchable
        {"veskar", M12_ARCH_PC_ENGINE, 1}, {"zorva", M12_ARCH_PC, 0},
        {"tk1", M12_ARCH_AUTO, 0},       {"tk1", M12_ARCH_X68000, 0},
        {"nope", M12_ARCH_PC, 0},        {nullptr, M12_ARCH_PC, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(M12_AssetStatus_GameSupportsArchitecture(c.game_id, c.architecture), c.want)
            << (c.game_id ? c.game_id : "null") << " " << c.architecture;
    }
}

TEST(AssetCatalogue, FirstFoundEditionFollowsEachTitlesPlatformOrder) {
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, const char *>> found;
        const char *game_id;
        int32_t architecture;
        const char *want;  // version id, or null for none
    };
    // The search goes by platform order first and by row second. In the third case both editions
    // are Amiga ones, so the lower row, amiga20-fr, wins although it was marked last. An
    // unlaunchable platform gives nothing, whether it is asked for by name or met in an automatic
    // search.
    const Case cases[] = {
        {"FM Towns before PC", {{"tk1", "pc34-en"}, {"tk1", "fmtowns-en"}}, "tk1", 0, "fmtowns-en"},
        {"Amiga before Atari ST for title A", {{"tk1", "st12-en"}, {"tk1", "amiga20-en"}}, "tk1", 0,
         "amiga20-en"},
        {"lowest row of the platform", {{"tk1", "amiga36-multi"}, {"tk1", "amiga20-fr"}}, "tk1", 2,
         "amiga20-fr"},
        {"Macintosh before PC for title C", {{"tk2", "pc-fr"}, {"tk2", "mac-en-retail"}}, "tk2", 0,
         "mac-en-retail"},
        {"PC-9801 never qualifies", {{"tk2", "pc98-ja-demo"}}, "tk2", 0, nullptr},
        {"PC-9801 asked for directly", {{"tk2", "pc98-ja-demo"}}, "tk2", M12_ARCH_PC9801, nullptr},
        {"other platform only", {{"rqz", "amiga35-en"}}, "rqz", M12_ARCH_ATARI_ST, nullptr},
        {"nothing found", {}, "veskar", 0, nullptr},
    };
    for (const Case &c : cases) {
        // Empty braces reach the constructor with an empty edition list, so each case starts from
        // filled metadata with nothing found.
        Found f{};
        for (const auto &e : c.found) f.mark(e.first, e.second, nullptr);
        const int32_t got =
            M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&f.status, c.game_id, c.architecture);
        // A null want becomes -1, the search's own answer for none, so one comparison covers both
        // outcomes. The yes-or-no question below must agree with it.
        const int32_t want = c.want ? M12_AssetStatus_FindVersionIndex(c.game_id, c.want) : -1;
        EXPECT_EQ(got, want) << c.name;
        EXPECT_EQ(M12_AssetStatus_GameHasMatchedArchitecture(&f.status, c.game_id, c.architecture),
                  want >= 0 ? 1 : 0)
            << c.name;
    }
    EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(nullptr, "tk1", 0), -1);
}

TEST(AssetCatalogue, AtariStReferenceDiskIsPreferredOnlyFromItsCollection) {
    // The path goes through three levels parted by "::": the collection's archive, the disk image
    // inside it and the file on that disk.
    const std::string reference =
        "/m/Game,Tarkaneth,Atari_ST,Software.7z::Floppy Disks STX/"
        "Tarkaneth for Atati ST v1.1 (English).stx::GRAPHICS.DAT";
    {
        Found f{};
        f.mark("tk1", "st10a-en", nullptr);
        f.mark("tk1", "st11-en", reference.c_str());
        // Architecture 3 is the Atari ST. By row order st10a-en would win, as the next block
        // shows, so the answer st11-en can come only from the path it was found under.
        EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&f.status, "tk1", 3),
                  M12_AssetStatus_FindVersionIndex("tk1", "st11-en"));
    }
    {
        Found f{};
        f.mark("tk1", "st10a-en", nullptr);
        // The same edition found elsewhere earns no preference, and the search falls back to the
        // lowest matched row.
        f.mark("tk1", "st11-en", "/elsewhere/st11/GRAPHICS.DAT");
        EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&f.status, "tk1", 3),
                  M12_AssetStatus_FindVersionIndex("tk1", "st10a-en"));
    }
}

// A title is available when its own flag is set and the editions found for it do not rule it out.
// A found edition alone is not enough, and neither is a flag whose only found edition cannot be
// launched.
TEST(AssetCatalogue, AvailabilityNeedsALaunchableFoundEdition) {
    EXPECT_EQ(M12_AssetStatus_GameAvailable(nullptr, "tk1"), 0);
    {
        Found f({{"tk1", "pc34-en"}});  // found, but the title's flag is clear
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "tk1"), 0);
    }
    {
        Found f({{"tk1", "pc34-en"}}, {"tk1"});
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "tk1"), 1);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "rqz"), 0);
    }
    {
        // Only a PC-9801 edition: the title stays unavailable.
        Found f({{"tk2", "pc98-ja-demo"}}, {"tk2"});
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "tk2"), 0);
    }
    {
        // Admitted by the title's own checks without a catalogue match.
        Found f({}, {"zorva"});
        // With no edition matched at all the flag decides alone. That differs from the PC-9801
        // case above, where a match exists but is not launchable and the same flag is overruled.
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "zorva"), 1);
    }
}

TEST(AssetCatalogue, FoldersAndVersionSlots) {
    M12AssetStatus status{};
    EXPECT_STREQ(M12_AssetStatus_GetDataDir(&status), ".");
    EXPECT_STREQ(M12_AssetStatus_GetDataDir(nullptr), ".");
    // The runtime folder is looked up in steps: the title's own entry, then the common data
    // folder, then ".". The next lines fill these in from the last step to the first, so each
    // answer replaces the one before.
    EXPECT_STREQ(M12_AssetStatus_GetRuntimeDataDir(&status, "rqz"), ".");
    std::snprintf(status.data_dir, sizeof status.data_dir, "/games");
    EXPECT_STREQ(M12_AssetStatus_GetRuntimeDataDir(&status, "rqz"), "/games");
    // Entry 1 belongs to rqz, by the title index.
    std::snprintf(status.runtime_data_dir[1], sizeof status.runtime_data_dir[1], "/games/rqz.zip");
    EXPECT_STREQ(M12_AssetStatus_GetRuntimeDataDir(&status, "rqz"), "/games/rqz.zip");
    EXPECT_STREQ(M12_AssetStatus_GetRQZLaunchBlockReason(nullptr), "");

    m12_init_version_metadata(&status);
    // With 18 and 8 rows these are the first indices past the end; row 7 is the last valid one for
    // rqz.
    EXPECT_EQ(M12_AssetStatus_GetVersion(&status, "tk1", 18), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetVersion(&status, "rqz", 8), nullptr);
    const M12AssetVersionStatus *last = M12_AssetStatus_GetVersion(&status, "rqz", 7);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->version_id, "amiga35-multi");
    EXPECT_STREQ(last->label, "Amiga 3.5 Multilanguage");
    EXPECT_EQ(M12_AssetStatus_GetFirstMatchedVersion(&status, "rqz"), nullptr);
    // Matched without a path does not count as the first matched edition.
    status.versions[1][3].matched = 1;
    EXPECT_EQ(M12_AssetStatus_GetFirstMatchedVersion(&status, "rqz"), nullptr);
    std::snprintf(status.versions[1][5].matched_path, 512, "/g/GRAPHICS.DAT");
    status.versions[1][5].matched = 1;
    // Row 3 is still matched and comes earlier, but it has no path, so row 5 is the answer. The
    // pointer leads into the status record itself and is not a copy.
    EXPECT_EQ(M12_AssetStatus_GetFirstMatchedVersion(&status, "rqz"), &status.versions[1][5]);
}

// Collects the task name of each progress call and can stop the scan at a chosen call, counted
// from 0.
struct ProgressLog {
    std::vector<std::string> tasks;
    int stop_at = -1;  // answer 0 on this call
};

int log_progress(const M12ScanProgress *p, void *user) {
    ProgressLog *log = static_cast<ProgressLog *>(user);
    log->tasks.push_back(p->task);
    // The name is stored before the test, so size - 1 is the number of the current call: with
    // stop_at 0 the first call answers 0 and the scan stops. The default -1 equals no call number,
    // so the scan runs on.
    return (int)log->tasks.size() - 1 == log->stop_at ? 0 : 1;
}

TEST(AssetCatalogue, ScanFindsNothingAndHonoursItsCallback) {
    M12AssetStatus status{};
    status.available_tk1 = 1;  // left over from an earlier scan
    ProgressLog log;
    M12ScanOptions options{};
    options.progress_callback = log_progress;
    options.user_data = &log;
    EXPECT_EQ(M12_AssetStatus_ScanWithOptions(&status, "/games", &options), 1);
    // A scan that runs to its end reports twice, once at each end.
    EXPECT_EQ(log.tasks, (std::vector<std::string>{"starting", "complete"}));
    EXPECT_EQ(status.progress.complete, 1);
    EXPECT_EQ(status.progress.active, 0);
    EXPECT_EQ(status.progress.completed_steps, status.progress.total_steps);
    EXPECT_STREQ(M12_AssetStatus_GetDataDir(&status), "/games");
    for (const char *id : {"tk1", "rqz", "tk2", "zorva", "veskar"}) {
        // The flag set before the scan must be gone, or a title from an earlier folder would stay
        // on offer.
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&status, id), 0) << id;
    }
    // This record was never given its metadata by hand, so the ids come from the scan.
    EXPECT_STREQ(M12_AssetStatus_GetVersion(&status, "veskar", 0)->version_id, "pce-en");

    ProgressLog stop;
    stop.stop_at = 0;
    options.user_data = &stop;
    EXPECT_EQ(M12_AssetStatus_ScanWithOptions(&status, nullptr, &options), 0);
    // The refusal at "starting" ends the scan, so "complete" is never reported and the record says
    // cancelled instead.
    EXPECT_EQ(stop.tasks.size(), 1u);
    EXPECT_EQ(status.progress.cancelled, 1);
    EXPECT_EQ(status.progress.complete, 0);
    EXPECT_STREQ(status.progress.task, "cancelled");

    // A flag that is already set stops the scan before its first report, so the callback is not
    // called even once.
    const int32_t cancel = 1;
    ProgressLog never;
    options.user_data = &never;
    options.cancel_flag = &cancel;
    EXPECT_EQ(M12_AssetStatus_ScanWithOptions(&status, nullptr, &options), 0);
    EXPECT_TRUE(never.tasks.empty());

    EXPECT_EQ(M12_AssetStatus_Scan(nullptr, "/x"), 0);
    EXPECT_EQ(M12_AssetStatus_RequestCancel(nullptr), nullptr);
}

}  // namespace
