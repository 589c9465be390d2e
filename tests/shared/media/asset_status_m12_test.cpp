// The media scan and the questions asked of its result. Scans run on
// generated collections: a test catalogue (installed through the provider)
// names the digests of the generated files, so real editions are never
// needed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_status_m12.h"
#include "shared/media/asset_work_pool.h"
#include "platform/platform_thread.h"
#include "support/test_support.h"

namespace {

using gktest::TempDir;
using gktest::write_file;

using gktest::md5_of;

// Runs cmd through the shell with dir as its working directory and is true when the exit code is
// 0. The path stands in single quotes, so dir must hold none itself. The redirect binds to the
// last command of cmd, so the earlier ones of an && chain can still print.
bool sh(const std::string &dir, const std::string &cmd) {
    return gktest::run_program({"sh", "-c", "cd '" + dir + "' && " + cmd + " >/dev/null 2>&1"}).exit_code == 0;
}

// The record goes on the heap because it holds path buffers for the edition slots of five titles.
// make_unique value-initialises it, which the tests rely on: flags and counts start at zero and
// paths start empty.
std::unique_ptr<M12AssetStatus> new_status() { return std::make_unique<M12AssetStatus>(); }

// The order is the catalogue's title index: kGames[g] is used next to runtime_data_dir[g],
// required_file_count[g] and versions[g]. Reordering it would make the loops below compare one
// title's id with another title's results.
const char *const kGames[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};

// Sets or unsets environment variables for one test and puts them back.
class ScopedEnv {
public:
    // The old value is saved before the change, once per call, so one name may be set several
    // times in a test. A null value removes the variable.
    void set(const char *name, const char *value) {
        remember(name);
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Undone newest first, so the oldest saved value is written last.
        // DefaultsComeFromTheEnvironment sets GLIMMERAK_DATA to "/x" and then removes it: the way
        // back writes "/x" first and then what the variable held before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) {
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                ::unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        // Tells a variable that was not set from one set to an empty string; both are stored with
        // an empty value but are put back differently.
        bool had;
        std::string value;
    };
    void remember(const char *name) {
        // getenv returns a pointer into the environment, which a later setenv or unsetenv may
        // overwrite, so the text is copied into Saved at once.
        const char *v = std::getenv(name);
        saved_.push_back({name, v != nullptr, v ? v : ""});
    }
    std::vector<Saved> saved_;
};

// Generated stand-ins for edition files, and a catalogue naming their
// digests: title C's PC English graphics and its PC-9801 demo (a row that
// is never launchable), title B's Amiga 3.1/3.3 graphics and a title B row
// turned X68000, title D's Japanese Track 02, and the dungeons of titles B
// and C.
struct TestCatalogue {
    // The contents differ from one another so that their digests do too; a file can then stand for
    // one catalogue row or one required file and for no other.
    const std::string tk2_graphics = "tk2 graphics: " + std::string(200, 'g');
    const std::string tk2_demo = "tk2 pc-98 demo graphics " + std::string(200, 'p');
    const std::string tk2_dungeon = "tk2 dungeon " + std::string(100, 'd');
    const std::string rqz_graphics = "rqz graphics " + std::string(300, 'r');
    const std::string rqz_x68k = "rqz x68000 graphics " + std::string(300, 'x');
    const std::string rqz_dungeon = "rqz dungeon " + std::string(100, 'u');
    // Three raw CD sectors of 2352 bytes, 7056 bytes in all, which fits the MODE1/2352 track that
    // the CUE sheet of TitleDTrackAndItsCuePair declares.
    const std::string track02 = std::string(2352 * 3, 'T');

    // Members are initialised in the order they are declared, so these digests must stay below the
    // contents they hash. They also own the text: the catalogue rows hold c_str() pointers into
    // them, so the strings must not change while the provider is installed.
    std::string h_tk2_graphics = md5_of(tk2_graphics), h_tk2_demo = md5_of(tk2_demo),
                h_tk2_dungeon = md5_of(tk2_dungeon), h_rqz_graphics = md5_of(rqz_graphics),
                h_rqz_x68k = md5_of(rqz_x68k), h_rqz_dungeon = md5_of(rqz_dungeon), h_track02 = md5_of(track02);

    // Copies of the built-in rows for the three titles whose digests are replaced. games holds
    // pointers to their storage, so they must not grow or be reassigned once data() has been
    // taken.
    std::vector<M12AssetVersion> rqz, tk2, veskar;
    std::vector<M12RequiredFileSpec> required;
    M12CatalogueDigests digests;
    M12GameEntry games[M12_GAME_COUNT];
    M12CatalogueProvider provider;
    // What SetProvider returned, kept so the destructor can put it back. The constructor takes a
    // null here as a refusal of the catalogue.
    const M12CatalogueProvider *previous = nullptr;

    // Starts from the built-in catalogue and swaps in the generated digests, so version counts,
    // ids and row order stay as they are and the tests can name rows by index. The object ends up
    // pointing into its own members (games, required, digests, provider), so a copy or a move
    // would leave the installed provider pointing at the old object. The tests make it a local and
    // keep it in place.
    TestCatalogue() {
        const M12CatalogueProvider *builtin = M12_Catalogue_BuiltIn();
        for (int g = 0; g < M12_GAME_COUNT; ++g) games[g] = builtin->games[g];
        // Copies one title's rows into a vector that can be edited; the built-in table itself is
        // left alone.
        auto rows = [&](int g) {
            return std::vector<M12AssetVersion>(builtin->games[g].versions,
                                                builtin->games[g].versions + builtin->games[g].version_count);
        };
        rqz = rows(1);
        tk2 = rows(2);
        veskar = rows(4);
        // Rows are picked by position, and the comments name the id expected at each one. A change
        // in the built-in row order would put a digest on another edition, and assertions such as
        // the one on versions[1][7] would then speak of the wrong row.
        rqz[7].md5 = h_rqz_graphics.c_str();  // "amiga35-multi", Amiga
        rqz[4].md5 = h_rqz_x68k.c_str();      // "st20-21-en", made X68000 here
        rqz[4].architecture = M12_ARCH_X68000;
        tk2[1].md5 = h_tk2_graphics.c_str();  // "pc-en"
        tk2[4].md5 = h_tk2_demo.c_str();      // "pc98-ja-demo", PC-9801
        veskar[2].md5 = h_track02.c_str();    // "pce-jp"
        games[1].versions = rqz.data();
        games[2].versions = tk2.data();
        games[4].versions = veskar.data();
        // The built-in list ends at a row whose game_id is null. Each row is copied, and the
        // dungeon rows of titles B and C get the generated digest; the others keep theirs.
        for (const M12RequiredFileSpec *s = builtin->required_files; s->game_id; ++s) {
            M12RequiredFileSpec row = *s;
            if (std::strcmp(row.key, "dungeon") == 0 && std::strcmp(row.game_id, "rqz") == 0) {
                row.md5_alternatives = h_rqz_dungeon.c_str();
            }
            if (std::strcmp(row.key, "dungeon") == 0 && std::strcmp(row.game_id, "tk2") == 0) {
                row.md5_alternatives = h_tk2_dungeon.c_str();
            }
            required.push_back(row);
        }
        // The copy needs an end row too, a value-initialised one with a null game_id. It has to go
        // in before data() is taken, since push_back may move the storage.
        required.push_back(M12RequiredFileSpec{});
        provider = *builtin;
        provider.games = games;
        provider.required_files = required.data();
        // Title C's English PC pair, as its media discovery knows it.
        digests = *builtin->digests;
        // Title C's pair list keeps digests of its own next to the version and required rows, so
        // it has to name the same two files, the graphics first and the dungeon second.
        digests.tk2_pairs[0][0] = h_tk2_graphics.c_str();
        digests.tk2_pairs[0][1] = h_tk2_dungeon.c_str();
        provider.digests = &digests;
        // Installed last, when the provider and the tables it points to are filled in.
        previous = M12_Catalogue_SetProvider(&provider);
        EXPECT_NE(previous, nullptr) << "the test catalogue was refused";
    }
    // The destructor body runs before the members are destroyed, so the old provider is back in
    // place before the strings and rows that the test catalogue points to are gone.
    ~TestCatalogue() { M12_Catalogue_SetProvider(previous); }
};

// Every progress update a scan reports.
struct ProgressLog {
    // The texts are copied out of the progress record because the scan goes on writing to that
    // record after the callback returns.
    struct Entry {
        std::string task;
        std::string game;
        std::string path;
        uint64_t completed;
        uint32_t percent;
    };
    std::vector<Entry> entries;
    // Counted from 0, and -1 matches no call. With 2 the third call is refused.
    int stop_at = -1;         // answer 0 on this call
    std::string stop_task;    // or on the first call of this task and game
    std::string stop_game;
    // Lets a stop wait for a later call of the same task: with 3, three calls answer 1 and the
    // fourth answers 0.
    int stop_task_pass = 0;  // calls of that task answered 1 first
    // When set, the stop is asked for through RequestCancel on this record, while the callback
    // itself still answers 1.
    M12AssetStatus *cancel_from_inside = nullptr;
};

// The progress callback behind options_with. A call is logged before a stop is considered, so the
// refused call is in the log too and tests can read where the scan ended. stop_at is checked
// first, then the task and title pair; a call that meets neither answers 1, which lets the scan go
// on.
int log_progress(const M12ScanProgress *p, void *user) {
    ProgressLog *log = static_cast<ProgressLog *>(user);
    log->entries.push_back({p->task, p->game_id, p->current_path, p->completed_steps, p->step_percent});
    // The entry is already in the list, so its index is the size minus one.
    if ((int)log->entries.size() - 1 == log->stop_at) return 0;
    if (!log->stop_task.empty() && log->stop_task == p->task && log->stop_game == p->game_id) {
        // The counter drops at each matching call and goes below zero, so once the passes are used
        // up no further match is let through this way.
        if (log->stop_task_pass-- > 0) return 1;
        if (log->cancel_from_inside) {
            M12_AssetStatus_RequestCancel(log->cancel_from_inside);
            return 1;
        }
        return 0;
    }
    return 1;
}

// The options keep a pointer to log, which must outlive the scan. The other fields are zero, so no
// cancel flag is given and exact_root is off.
M12ScanOptions options_with(ProgressLog *log) {
    M12ScanOptions o{};
    o.progress_callback = log_progress;
    o.user_data = log;
    return o;
}

// ------------------------------------------------------------ catalogue

TEST(AssetStatusCatalogue, TitlesEditionsAndArchitectureLabels) {
    EXPECT_EQ(m12_game_index_from_id("tk2"), 2);
    EXPECT_EQ(m12_game_index_from_id("veskar"), 4);
    // Title ids are compared with regard to case, and an unknown or null id gives -1. The version
    // id "FMTOWNS-JA" further down is refused in the same way.
    EXPECT_EQ(m12_game_index_from_id("TK1"), -1);
    EXPECT_EQ(m12_game_index_from_id(nullptr), -1);

    int total = 0;
    // Catalogue rows per title in kGames order; 18 + 8 + 7 + 10 + 6 is the 49 checked after the
    // loop.
    const int counts[] = {18, 8, 7, 10, 6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(M12_AssetStatus_GetVersionCount(kGames[i]), counts[i]) << kGames[i];
        total += M12_AssetStatus_GetVersionCount(kGames[i]);
        // Index 3 is "zorva", the one title whose digest set is incomplete: it has ten rows but
        // three known digests, as the count below shows.
        EXPECT_EQ(M12_AssetStatus_GameHasCompleteHashSet(kGames[i]), i == 3 ? 0 : 1) << kGames[i];
    }
    EXPECT_EQ(total, 49);
    EXPECT_EQ(M12_AssetStatus_GetVersionCount("nope"), 0);
    EXPECT_EQ(M12_AssetStatus_GameKnownHashCount("zorva"), 3);
    EXPECT_EQ(M12_AssetStatus_GameKnownHashCount("tk1"), 18);
    EXPECT_EQ(M12_AssetStatus_GameRequiredFileCount("tk2"), 2);
    EXPECT_EQ(M12_AssetStatus_GameVerifiedFileCount("veskar"), 1);
    EXPECT_EQ(M12_AssetStatus_GameRequiredFileCount("nope"), 0);

    EXPECT_STREQ(M12_AssetStatus_GetVersionId("tk1", 2), "pc34-en");
    EXPECT_EQ(M12_AssetStatus_GetVersionArchitecture("tk1", 2), M12_ARCH_PC);
    // Title A has 18 rows, so 18 is one past its last index. The architecture then reads as 0,
    // while the id and name lookups answer null for an index or a title they cannot use.
    EXPECT_EQ(M12_AssetStatus_GetVersionArchitecture("tk1", 18), 0);
    EXPECT_EQ(M12_AssetStatus_GetVersionId("rqz", -1), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetVersionId(nullptr, 0), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetVersionCandidateNames("zorva", 10), nullptr);
    EXPECT_EQ(M12_AssetStatus_FindVersionIndex("rqz", "fmtowns-ja"), 1);
    EXPECT_EQ(M12_AssetStatus_FindVersionIndex("rqz", "FMTOWNS-JA"), -1);
    // The list of names ends at a null entry; this edition has a single name.
    const char *const *names = M12_AssetStatus_GetVersionCandidateNames("tk1", 16);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "GRAPHICS.GAME");
    EXPECT_EQ(names[1], nullptr);

    EXPECT_STREQ(M12_Architecture_Label(0), "Auto");
    EXPECT_STREQ(M12_Architecture_Label(6), "X68000 (unsupported)");
    EXPECT_STREQ(M12_Architecture_Label(10), "Apple IIGS");
    EXPECT_STREQ(M12_Architecture_Label(11), "Unknown");
    // A negative architecture cast to unsigned becomes a huge value and ends up at "Unknown" like
    // 11, the first number past the known labels.
    EXPECT_STREQ(M12_Architecture_Label((uint32_t)-1), "Unknown");
    EXPECT_STREQ(M12_Architecture_ShortLabel(3), "ST");
    EXPECT_STREQ(M12_Architecture_ShortLabel(11), "?");
    // The launcher copies a scan thread's progress record whole.
    EXPECT_EQ(sizeof(M12ScanProgress), 632u);
}

TEST(AssetStatusCatalogue, WhichPlatformsATitleCanLaunchOn) {
    struct Case {
        const char *game_id;
        int32_t architecture;
        int want;
    };
    // The table mixes platforms a title launches on, platforms it does not, and ids that are
    // unknown or null; the last two answer 0 as well. M12_ARCH_AUTO stands for a choice and not
    // for a platform, so title A does not "support" it either.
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

// ------------------------------------------------------------ result questions

// A scan result with the named editions marked as found.
struct Found {
    // status refers into the record that owned holds, so owned has to be declared, and thereby
    // initialised, first.
    std::unique_ptr<M12AssetStatus> owned = new_status();
    M12AssetStatus &status = *owned;
    // Version metadata is filled in first, because mark() then writes its match into a slot that
    // is already named. Editions and available titles are separate lists since a match and a
    // title's flag are separate facts, and the availability tests need each of them without the
    // other.
    Found(std::initializer_list<std::pair<const char *, const char *>> editions,
          std::initializer_list<const char *> available = {}) {
        m12_init_version_metadata(&status);
        for (const auto &e : editions) mark(e.first, e.second, nullptr);
        for (const char *id : available) set_available(id);
    }
    // Sets what the queries look for in a match: the flag and the path the file was found at. The
    // title and the edition must be in the catalogue, since both indexes address the slot
    // directly. A null path gets a fixed one for tests that do not look at it, and the slot is
    // returned for further edits.
    M12AssetVersionStatus &mark(const char *game_id, const char *version_id, const char *path) {
        const int game = m12_game_index_from_id(game_id);
        const int32_t index = M12_AssetStatus_FindVersionIndex(game_id, version_id);
        EXPECT_GE(index, 0) << game_id << " " << version_id;
        M12AssetVersionStatus &slot = status.versions[game][index];
        slot.matched = 1;
        std::snprintf(slot.matched_path, sizeof slot.matched_path, "%s", path ? path : "/media/GRAPHICS.DAT");
        return slot;
    }
    void set_available(const char *game_id) {
        // The flags are separate fields and not an array, so this table puts them in title index
        // order. The id must be a known one, because -1 would point in front of the table.
        int32_t *flags[] = {&status.available_tk1, &status.available_rqz, &status.available_tk2,
                            &status.available_zorva, &status.available_veskar};
        *flags[m12_game_index_from_id(game_id)] = 1;
    }
};

TEST(AssetStatusQueries, FirstFoundEditionFollowsEachTitlesPlatformOrder) {
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, const char *>> found;
        const char *game_id;
        int32_t architecture;
        const char *want;  // version id, or null for none
    };
    // In the first four cases the wanted edition is marked second, so an answer that followed the
    // order of marking would fail. Architecture 0 asks for the automatic choice across platforms;
    // another number limits the search to that platform, where the lowest row wins.
    const Case cases[] = {
        {"FM Towns before PC", {{"tk1", "pc34-en"}, {"tk1", "fmtowns-en"}}, "tk1", 0, "fmtowns-en"},
        {"Amiga before Atari ST for title A", {{"tk1", "st12-en"}, {"tk1", "amiga20-en"}}, "tk1", 0, "amiga20-en"},
        {"lowest row of the platform", {{"tk1", "amiga36-multi"}, {"tk1", "amiga20-fr"}}, "tk1", 2, "amiga20-fr"},
        {"Macintosh before PC for title C", {{"tk2", "pc-fr"}, {"tk2", "mac-en-retail"}}, "tk2", 0, "mac-en-retail"},
        {"PC-9801 never qualifies", {{"tk2", "pc98-ja-demo"}}, "tk2", 0, nullptr},
        {"PC-9801 asked for directly", {{"tk2", "pc98-ja-demo"}}, "tk2", M12_ARCH_PC9801, nullptr},
        {"other platform only", {{"rqz", "amiga35-en"}}, "rqz", M12_ARCH_ATARI_ST, nullptr},
        {"nothing found", {}, "veskar", 0, nullptr},
    };
    for (const Case &c : cases) {
        // A new record for each case, so no match carries over to the next.
        Found f{};
        for (const auto &e : c.found) f.mark(e.first, e.second, nullptr);
        const int32_t got =
            M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&f.status, c.game_id, c.architecture);
        // The catalogue turns ids into row indexes, so the table does not depend on row numbers. A
        // null id becomes -1, and GameHasMatchedArchitecture must then answer 0.
        const int32_t want = c.want ? M12_AssetStatus_FindVersionIndex(c.game_id, c.want) : -1;
        EXPECT_EQ(got, want) << c.name;
        EXPECT_EQ(M12_AssetStatus_GameHasMatchedArchitecture(&f.status, c.game_id, c.architecture), want >= 0 ? 1 : 0)
            << c.name;
    }
    EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(nullptr, "tk1", 0), -1);
}

TEST(AssetStatusQueries, AtariStReferenceDiskIsPreferredOnlyFromItsCollection) {
    // "::" joins the levels of a path inside containers: here the archive, the disk image in it
    // and the file on that image.
    const std::string reference =
        "/m/Game,Tarkaneth,Atari_ST,Software.7z::Floppy Disks STX/"
        "Tarkaneth for Atati ST v1.1 (English).stx::GRAPHICS.DAT";
    {
        // Both editions are Atari ST rows. The block after this one shows that "st10a-en" is the
        // usual first choice of the two, so here it is the path of "st11-en" that makes it win.
        Found f{};
        f.mark("tk1", "st10a-en", nullptr);
        f.mark("tk1", "st11-en", reference.c_str());
        EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&f.status, "tk1", 3),
                  M12_AssetStatus_FindVersionIndex("tk1", "st11-en"));
        // The automatic choice meets it when Atari ST's turn comes.
        EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&f.status, "tk1", 0),
                  M12_AssetStatus_FindVersionIndex("tk1", "st11-en"));
    }
    {
        Found f{};
        f.mark("tk1", "st10a-en", nullptr);
        f.mark("tk1", "st11-en", "/elsewhere/st11/GRAPHICS.DAT");
        // The same two editions are found, but this path does not name the reference collection,
        // so the plain row order applies again.
        EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&f.status, "tk1", 3),
                  M12_AssetStatus_FindVersionIndex("tk1", "st10a-en"));
    }
}

TEST(AssetStatusQueries, AvailabilityNeedsALaunchableFoundEdition) {
    EXPECT_EQ(M12_AssetStatus_GameAvailable(nullptr, "tk1"), 0);
    {
        Found f({{"tk1", "pc34-en"}});  // found, but the title's flag is clear
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "tk1"), 0);
    }
    {
        // Gives both facts the answer needs: a matched edition that can be launched, and the
        // title's flag. The lines below show that neither an untouched title nor an unknown id
        // gains from it.
        Found f({{"tk1", "pc34-en"}}, {"tk1"});
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "tk1"), 1);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "rqz"), 0);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "nope"), 0);
    }
    {
        // Only a PC-9801 edition: the title stays unavailable.
        Found f({{"tk2", "pc98-ja-demo"}}, {"tk2"});
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "tk2"), 0);
    }
    {
        // Admitted by the title's own checks without a catalogue match.
        Found f({}, {"zorva"});
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&f.status, "zorva"), 1);
    }
}

// Title A's editions are checked again before the title counts as
// available: each case is the only matched edition, and it fails its check,
// so it is dropped with its line on standard error and the title is left
// without an edition.
TEST(AssetStatusQueries, TitleAEditionsThatFailTheirSecondCheckAreDropped) {
    TempDir dir;
    // Gives the two loose-file cases a real file to start from. The zip named by the first case
    // does not exist, so nothing behind its path can be opened.
    ASSERT_TRUE(sh(dir.path(), "mkdir -p towns/DATA && echo x > towns/DATA/GRAPHICS.DAT && echo y > amiga.dat"));
    const struct {
        const char *version;
        std::string path;
        const char *line;  // the standard error line, path appended; null for none
        const char *launcher_row;  // the start programs the tree lacks; null for no such row
    } cases[] = {
        {"pc34-en", dir.file("missing.zip") + "::DATA/GRAPHICS.DAT", "glimmerak: TK1 pc34-en virtual dungeon owner rejected: ",
         nullptr},
        {"fmtowns-en", dir.file("towns/DATA/GRAPHICS.DAT"), "glimmerak: TK1 fmtowns-en loose native owner incomplete: ",
         "AUTOEXEC.BAT / TMENU.EXP / TMENU.ICN / TMENU.INF / ETK.EXP"},
        {"amiga36-multi", dir.file("amiga.dat"), nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        auto status = new_status();
        // Both tables have to be in place before the availability step: the first names the
        // edition slots, the second creates the required rows that the loop below reads.
        m12_init_version_metadata(status.get());
        m12_init_required_file_skeleton(status.get());
        const int32_t index = M12_Catalogue_FindVersionIndex("tk1", c.version);
        ASSERT_GE(index, 0);
        M12AssetVersionStatus &slot = status->versions[0][index];
        slot.matched = 1;
        std::snprintf(slot.matched_path, sizeof slot.matched_path, "%s", c.path.c_str());
        // With the catalogue's digest and a path, the slot looks like a match that a scan has just
        // made, and the flag below says that the title is available. The step has to take both
        // back.
        std::snprintf(slot.md5, sizeof slot.md5, "%s", M12_Catalogue_GetVersion("tk1", index)->md5);
        status->available_tk1 = 1;
        // GetCapturedStderr ends the capture as well as returning the text, so the two calls must
        // stay paired around the step.
        testing::internal::CaptureStderr();
        m12_apply_required_game_availability(status.get(), 0, 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(slot.matched, 0);
        EXPECT_STREQ(slot.matched_path, "");
        EXPECT_EQ(status->available_tk1, 0);
        if (c.line) {
            // The path and the line break are part of the search text, so a message that is cut
            // short or names another file would fail.
            EXPECT_NE(err.find(c.line + c.path + "\n"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err.find("glimmerak: TK1 "), std::string::npos) << err;
        }
        // The launcher row is searched by key, because it is present in one case alone: the FM
        // Towns folder, which has the graphics file but not the start programs that belong next to
        // it.
        const M12RequiredFileStatus *launcher = nullptr;
        for (uint64_t i = 0; i < status->required_file_count[0]; ++i) {
            const M12RequiredFileStatus &row = status->required_files[0][i];
            if (std::strcmp(row.key, "dungeon") == 0) {
                EXPECT_EQ(row.found, 0);
            }
            if (std::strcmp(row.key, "native-launcher") == 0) launcher = &row;
        }
        if (!c.launcher_row) {
            EXPECT_EQ(launcher, nullptr);
            continue;
        }
        ASSERT_NE(launcher, nullptr);
        EXPECT_STREQ(launcher->label, c.launcher_row);
        // The row is marked as required and not found, its label lists the programs the folder
        // lacks, and its detail path names the edition that was dropped.
        EXPECT_EQ(launcher->required, 1);
        EXPECT_EQ(launcher->found, 0);
        EXPECT_EQ(std::string(launcher->detail_path), c.path);
    }
}

TEST(AssetStatusQueries, FoldersSlotsAndRequiredRows) {
    auto owned = new_status();
    M12AssetStatus &status = *owned;
    EXPECT_STREQ(M12_AssetStatus_GetDataDir(&status), ".");
    EXPECT_STREQ(M12_AssetStatus_GetDataDir(nullptr), ".");
    EXPECT_STREQ(M12_AssetStatus_GetRuntimeDataDir(&status, "rqz"), ".");
    EXPECT_STREQ(M12_AssetStatus_GetRuntimeDataDir(nullptr, "rqz"), ".");
    // With neither folder set the answer is "."; a data folder then serves the title, and a path
    // in the title's own slot goes before that.
    std::snprintf(status.data_dir, sizeof status.data_dir, "/games");
    EXPECT_STREQ(M12_AssetStatus_GetRuntimeDataDir(&status, "rqz"), "/games");
    std::snprintf(status.runtime_data_dir[1], sizeof status.runtime_data_dir[1], "/games/rqz.zip");
    EXPECT_STREQ(M12_AssetStatus_GetRuntimeDataDir(&status, "rqz"), "/games/rqz.zip");
    // These questions accept a null record: the texts come back empty, the flags as 0 and the
    // record pointers as null, so a caller needs no check of its own.
    EXPECT_STREQ(M12_AssetStatus_GetRQZLaunchBlockReason(nullptr), "");
    EXPECT_STREQ(M12_AssetStatus_GetLegacyFallbackDir(nullptr), "");
    EXPECT_EQ(M12_AssetStatus_HasOriginalFileCandidate(nullptr), 0);
    EXPECT_EQ(M12_AssetStatus_V22ModernAssetsInstalled(nullptr), 0);
    EXPECT_EQ(M12_AssetStatus_GetScanProgress(nullptr), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetScanProgress(&status), &status.progress);
    EXPECT_EQ(M12_AssetStatus_GetVeskarMediaStatus(nullptr), nullptr);

    m12_init_version_metadata(&status);
    // Title A has 18 rows and title B has 8, so these are the first indexes past each end, and 7
    // below is title B's last row.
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
    // Row 3 still stands before this one; it is passed over for its empty path, not for its place.
    std::snprintf(status.versions[1][5].matched_path, 512, "/g/GRAPHICS.DAT");
    status.versions[1][5].matched = 1;
    EXPECT_EQ(M12_AssetStatus_GetFirstMatchedVersion(&status, "rqz"), &status.versions[1][5]);

    m12_init_required_file_skeleton(&status);
    // Row counts of the skeleton in kGames order. The rows exist with found at 0 before a file has
    // been looked at, so a report can list what a title needs.
    const uint64_t want[] = {2, 2, 2, 1, 1};
    for (int g = 0; g < 5; ++g) EXPECT_EQ(M12_AssetStatus_GetRequiredFileCount(&status, kGames[g]), want[g]);
    const M12RequiredFileStatus *row = M12_AssetStatus_GetRequiredFile(&status, "veskar", 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->key, "track02");
    EXPECT_EQ(row->required, 1);
    EXPECT_EQ(row->found, 0);
    EXPECT_EQ(M12_AssetStatus_GetRequiredFile(&status, "veskar", 1), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetRequiredFile(&status, "nope", 0), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetRequiredFileCount(nullptr, "tk1"), 0u);
}

TEST(AssetStatusQueries, PathsAndRuntimeRoots) {
    struct Leaf {
        const char *path;
        const char *leaf;
    };
    // Both kinds of slash separate folders, so the leaf starts after whichever comes last. A path
    // that ends in a slash has an empty leaf, and null counts as an empty path.
    const Leaf leaves[] = {{"/a/b\\c", "c"}, {"a\\b/c", "c"}, {"/a/b/", ""}, {"", ""}, {nullptr, ""}, {"x", "x"}};
    for (const Leaf &l : leaves) EXPECT_STREQ(m12_path_leaf(l.path), l.leaf) << (l.path ? l.path : "null");
    // The last path part is compared as a whole and without regard to case, so "veskar2" does not
    // pass. A null path has an empty tail, which equals "", whereas ascii_ieq refuses two nulls.
    EXPECT_EQ(m12_path_tail_equals("/m/VESKAR", "veskar"), 1);
    EXPECT_EQ(m12_path_tail_equals(nullptr, ""), 1);
    EXPECT_EQ(m12_path_tail_equals("/m/veskar2", "veskar"), 0);
    EXPECT_EQ(ascii_ieq("Tk1", "tK1"), 1);
    EXPECT_EQ(ascii_ieq("tk1", "tk"), 0);
    EXPECT_EQ(ascii_ieq(nullptr, nullptr), 0);

    struct Archive {
        const char *path;
        int want;
    };
    // The decision rests on the last extension in the text, without regard to case; the files need
    // not exist. "/m/a.zip.txt" and "/m/zip" show that the letters must be the ending and must
    // follow a dot.
    const Archive archives[] = {{"/m/a.ZIP", 1}, {"/m/a.st", 1}, {"/m/a.Stx", 1}, {"/m/a.msa", 1}, {"/m/a.7z", 1},
                                {"/m/a.rar", 1}, {"/m/a.iso", 1}, {"/m/a.adf", 0}, {"/m/a.zip.txt", 0},
                                {"/m/zip", 0},   {nullptr, 0}};
    for (const Archive &a : archives) {
        EXPECT_EQ(m12_explicit_path_is_archive(a.path), a.want) << (a.path ? a.path : "null");
    }

    struct Root {
        const char *path;
        int ok;
        const char *root;
    };
    // A path inside a container answers with the outermost container, a CUE sheet with itself, and
    // another file with its folder. With nothing in front of "::", or with no folder part, there
    // is no root and the answer is 0.
    const Root roots[] = {
        {"/m/tk/GRAPHICS.DAT", 1, "/m/tk"},
        {"/m/set.zip::DATA/GRAPHICS.DAT", 1, "/m/set.zip"},
        {"/m/set.zip::disk.adf::GRAPHICS.DAT", 1, "/m/set.zip"},
        {"/m/disc/game.CUE", 1, "/m/disc/game.CUE"},
        {"::member", 0, ""},
        {"GRAPHICS.DAT", 0, ""},
        {"", 0, ""},
    };
    for (const Root &r : roots) {
        // The buffer starts with other text, so an empty string after a failure proves that the
        // function cleared it.
        char out[512] = "junk";
        EXPECT_EQ(m12_source_runtime_root(r.path, out, sizeof out), r.ok) << r.path;
        EXPECT_STREQ(out, r.root) << r.path;
    }

    Found f{};
    f.mark("tk1", "pc34-en", "/m/set.zip::GRAPHICS.DAT");
    f.mark("tk1", "amiga20-en", "/m/amiga/GRAPHICS.DAT");
    f.mark("veskar", "pce-jp", "/m/disc/game.cue");
    char out[512];
    // The buffer is reused from call to call. After the failing call for "st12-en", an edition
    // that is catalogued but not matched here, the folder of the call before must be gone from it.
    EXPECT_EQ(M12_AssetStatus_ResolveRuntimeDataDirForVersion(&f.status, "tk1", "pc34-en", out, sizeof out), 1);
    EXPECT_STREQ(out, "/m/set.zip");
    EXPECT_EQ(M12_AssetStatus_ResolveRuntimeDataDirForVersion(&f.status, "tk1", "amiga20-en", out, sizeof out), 1);
    EXPECT_STREQ(out, "/m/amiga");
    // Unlike the scan's runtime root, a CUE sheet gives its folder here.
    EXPECT_EQ(M12_AssetStatus_ResolveRuntimeDataDirForVersion(&f.status, "veskar", "pce-jp", out, sizeof out), 1);
    EXPECT_STREQ(out, "/m/disc");
    EXPECT_EQ(M12_AssetStatus_ResolveRuntimeDataDirForVersion(&f.status, "tk1", "st12-en", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(M12_AssetStatus_ResolveRuntimeDataDirForVersion(&f.status, "tk1", "nope", out, sizeof out), 0);
    // Five bytes cannot hold "/m/set.zip" and its terminator, 11 bytes in all, so the call has to
    // report a failure rather than succeed with a cut path.
    EXPECT_EQ(M12_AssetStatus_ResolveRuntimeDataDirForVersion(&f.status, "tk1", "pc34-en", out, 5), 0);
}

// ------------------------------------------------------------ progress

TEST(AssetScanProgress, UpdatesCountStepsAndOnceStoppedStayStopped) {
    auto owned = new_status();
    ProgressLog log;
    // Index 2 is the third callback call: the first comes from the opening update, the second from
    // the percentage, and the third from the update that is refused.
    log.stop_at = 2;
    const M12ScanOptions options = options_with(&log);
    const M12ScanProgressContext ctx{owned.get(), &options};
    const M12ScanProgress &p = owned->progress;

    EXPECT_EQ(m12_scan_progress_update(&ctx, "building search roots", "", "/m", 1), 1);
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.total_steps, 18u);
    EXPECT_EQ(p.completed_steps, 1u);
    // One of three is 33 percent in whole numbers. A percentage step calls the callback but does
    // not add to completed_steps.
    EXPECT_EQ(m12_scan_progress_step_percent(&ctx, 1, 3), 1);
    EXPECT_EQ(p.step_percent, 33u);
    // One of four is 25, below the 33 already shown, so the value stays and the log still holds
    // two entries.
    EXPECT_EQ(m12_scan_progress_step_percent(&ctx, 1, 4), 1);  // never lowered, no call
    EXPECT_EQ(p.step_percent, 33u);
    EXPECT_EQ(log.entries.size(), 2u);
    // The third call is refused by the callback, and from then on every
    // update is refused, whatever the callback would answer.
    EXPECT_EQ(m12_scan_progress_update(&ctx, "matching game versions", "tk1", "/m", 1), 0);
    EXPECT_EQ(p.cancelled, 1);
    EXPECT_EQ(p.active, 0);
    EXPECT_EQ(m12_scan_progress_update(&ctx, "matching required files", "tk1", "/m", 1), 0);
    EXPECT_EQ(m12_scan_progress_step_percent(&ctx, 9, 10), 0);
    // The three updates count a step each, the two refused ones included; the percentage calls add
    // none.
    EXPECT_EQ(p.completed_steps, 3u);

    // Counted updates never run past the total.
    auto other = new_status();
    // Without options there is no callback and no cancel flag, so the updates just count, and
    // thirty of them end at the total of 18.
    const M12ScanProgressContext quiet{other.get(), nullptr};
    for (int i = 0; i < 30; ++i) m12_scan_progress_update(&quiet, "x", "", "", 1);
    EXPECT_EQ(other->progress.completed_steps, 18u);
    // With no context there is nothing to record, and the answer is 1, so code that reports
    // progress can run without a listener.
    EXPECT_EQ(m12_scan_progress_update(nullptr, "x", "", "", 1), 1);

    m12_scan_progress_finish(other.get(), 1, 0);
    EXPECT_STREQ(other->progress.task, "complete");
    EXPECT_EQ(other->progress.complete, 1);
    EXPECT_STREQ(other->progress.current_path, "");
}

TEST(AssetScanProgress, EmptyFolderScanWalksAllEighteenSteps) {
    TempDir media;
    auto owned = new_status();
    M12AssetStatus &status = *owned;
    status.available_tk1 = 1;  // left over from an earlier scan
    ProgressLog log;
    const M12ScanOptions options = options_with(&log);
    // A folder with nothing in it gives a completed scan, not a failed one: the answer is 1, the
    // data folder is set and the runtime folders fall back to it.
    ASSERT_EQ(M12_AssetStatus_ScanWithOptions(&status, media.path().c_str(), &options), 1);

    EXPECT_EQ(status.progress.complete, 1);
    EXPECT_EQ(status.progress.active, 0);
    EXPECT_EQ(status.progress.completed_steps, 18u);
    EXPECT_STREQ(status.progress.task, "complete");
    EXPECT_EQ(std::string(M12_AssetStatus_GetDataDir(&status)), media.path());
    EXPECT_STREQ(M12_AssetStatus_GetLegacyFallbackDir(&status), "");
    EXPECT_EQ(status.has_original_file_candidate, 0);
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&status, kGames[g]), 0) << kGames[g];
        EXPECT_EQ(std::string(status.runtime_data_dir[g]), media.path()) << kGames[g];
        for (uint64_t i = 0; i < M12_AssetStatus_GetRequiredFileCount(&status, kGames[g]); ++i) {
            EXPECT_EQ(M12_AssetStatus_GetRequiredFile(&status, kGames[g], i)->found, 0);
        }
    }
    EXPECT_STREQ(M12_AssetStatus_GetVersion(&status, "veskar", 0)->version_id, "pce-en");

    // The counted steps, in order.
    std::vector<std::string> counted;
    uint64_t last = 0;
    // Updates that repeat the last count are details within a step and are skipped. The opening
    // "checking cached resume paths" has a count of 0, so it is left out as well and is checked on
    // its own at the end.
    for (const auto &e : log.entries) {
        if (e.completed == last) continue;
        last = e.completed;
        counted.push_back(e.task + (e.game.empty() ? "" : " " + e.game));
    }
    // Two opening steps, three for each of the five titles and one closing step: 2 + 15 + 1 = 18,
    // the total the progress record gives.
    std::vector<std::string> want = {"building search roots", "checking original file candidates"};
    for (const char *g : kGames) {
        for (const char *t : {"matching game versions", "matching required files", "preparing runtime media"}) {
            want.push_back(std::string(t) + " " + g);
        }
    }
    want.push_back("refreshing media metadata");
    EXPECT_EQ(counted, want);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries[0].task, "checking cached resume paths");
}

TEST(AssetScanProgress, CancellationPublishesAnEmptyCatalogue) {
    TestCatalogue catalogue;
    TempDir media;
    ASSERT_TRUE(sh(media.path(), "mkdir rqz"));
    ASSERT_TRUE(write_file(media.file("rqz/GRAPHICS.DAT"), catalogue.rqz_graphics));
    ASSERT_TRUE(write_file(media.file("rqz/DUNGEON.DAT"), catalogue.rqz_dungeon));

    // Answering 0 at once stops the scan at its first step.
    {
        auto status = new_status();
        ProgressLog log;
        // 0 refuses the first call. The callback is not asked again after that, so the log holds
        // one entry, and the final "cancelled" task can be seen in the record alone.
        log.stop_at = 0;
        const M12ScanOptions options = options_with(&log);
        EXPECT_EQ(M12_AssetStatus_ScanWithOptions(status.get(), media.path().c_str(), &options), 0);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].task, "checking cached resume paths");
        EXPECT_EQ(status->progress.cancelled, 1);
        EXPECT_EQ(status->progress.complete, 0);
        EXPECT_STREQ(status->progress.task, "cancelled");
        EXPECT_EQ(std::string(status->data_dir), media.path());
        // An empty catalogue has no matches but still has its rows: edition ids and required files
        // are filled in although the scan stopped before the matching, so they can still be
        // listed.
        EXPECT_STREQ(M12_AssetStatus_GetVersion(status.get(), "tk2", 1)->version_id, "pc-en");
        EXPECT_EQ(M12_AssetStatus_GetRequiredFileCount(status.get(), "tk1"), 2u);
    }
    // Cancelled while title C is matched: title B, already found, is not
    // reported either.
    for (bool from_inside : {false, true}) {
        auto status = new_status();
        ProgressLog log;
        log.stop_task = "matching game versions";
        log.stop_game = "tk2";
        // The two runs stop in different ways and must end alike: in one the callback answers 0,
        // in the other it requests a cancel on the record and answers 1.
        if (from_inside) log.cancel_from_inside = status.get();
        const M12ScanOptions options = options_with(&log);
        EXPECT_EQ(M12_AssetStatus_ScanWithOptions(status.get(), media.path().c_str(), &options), 0);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 0);
        // Title B is matched before title C, and row 7 carries the digest of the graphics file
        // written above, so a 0 here means that a match already made was taken back.
        EXPECT_EQ(status->versions[1][7].matched, 0);
        EXPECT_STREQ(status->progress.task, "cancelled");
        // A request made while the callback runs counts at that very update.
        EXPECT_EQ(log.entries.back().task, "matching game versions");
        // The two opening steps, three each for titles A and B, and the first of title C: 2 + 3 +
        // 3 + 1 = 9.
        EXPECT_EQ(status->progress.completed_steps, 9u);
    }
    // The caller's cancel flag.
    {
        auto status = new_status();
        // The flag is already up when the scan starts and there is no callback, so the scan has to
        // read the flag by itself.
        const int32_t flag = 1;
        M12ScanOptions options{};
        options.cancel_flag = &flag;
        EXPECT_EQ(M12_AssetStatus_ScanWithOptions(status.get(), media.path().c_str(), &options), 0);
        EXPECT_EQ(status->progress.cancelled, 1);
    }
    // Without the cancellation the same collection holds title B.
    {
        auto status = new_status();
        // Shows that the zeros above come from the cancellation and not from files that would not
        // match.
        EXPECT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 1);
    }
    EXPECT_EQ(M12_AssetStatus_Scan(nullptr, "/x"), 0);
    EXPECT_EQ(M12_AssetStatus_RequestCancel(nullptr), nullptr);
}

// ------------------------------------------------------------ roots

TEST(AssetScanRoots, DefaultsComeFromTheEnvironment) {
    ScopedEnv env;
    // The variables are pinned because the environment of the test run would otherwise decide the
    // roots. With GLIMMERAK_ORIGINALS_DIR removed, the roots come from GLIMMERAK_DATA and from a
    // folder below HOME.
    env.set("GLIMMERAK_ORIGINALS_DIR", nullptr);
    env.set("GLIMMERAK_DATA", "/x");
    env.set("HOME", "/h");
    char roots[M12_MAX_SEARCH_ROOTS][M12_ASSET_PATH_SIZE];
    char fallback[M12_ASSET_PATH_SIZE];
    // A null folder asks for the defaults, and so does the empty one further down. The return
    // value is the number of roots filled in, and the fallback names the first of them.
    ASSERT_EQ(m12_build_search_roots(roots, nullptr, fallback), 2);
    EXPECT_STREQ(roots[0], "/x");
    EXPECT_STREQ(roots[1], "/h/.glimmerak/data");
    EXPECT_STREQ(fallback, "/x");

    // Both defaults name one folder: it is searched once.
    env.set("GLIMMERAK_DATA", nullptr);
    ASSERT_EQ(m12_build_search_roots(roots, "", fallback), 1);
    EXPECT_STREQ(roots[0], "/h/.glimmerak/data");
    EXPECT_STREQ(fallback, "/h/.glimmerak/data");

    // A named folder is the only root, and no fallback is reported.
    ASSERT_EQ(m12_build_search_roots(roots, "/given", fallback), 1);
    EXPECT_STREQ(roots[0], "/given");
    EXPECT_STREQ(fallback, "");
    // 600 characters are too long for a root. The count is 0, so such a path is not searched in a
    // shortened form.
    EXPECT_EQ(m12_build_search_roots(roots, std::string(600, 'a').c_str(), fallback), 0);
}

TEST(AssetScanRoots, ScanOfTheDefaultFoldersTakesTheFirstWithAnEdition) {
    TestCatalogue catalogue;
    TempDir top;
    // Folder "a" stays empty and comes first in the search; "b" holds title C's pair.
    ASSERT_TRUE(sh(top.path(), "mkdir -p a b/tk2"));
    ASSERT_TRUE(write_file(top.file("b/tk2/GRAPHICS.DAT"), catalogue.tk2_graphics));
    ASSERT_TRUE(write_file(top.file("b/tk2/DUNGEON.DAT"), catalogue.tk2_dungeon));
    ScopedEnv env;
    env.set("GLIMMERAK_DATA", top.file("a").c_str());
    env.set("GLIMMERAK_ORIGINALS_DIR", top.file("b").c_str());
    auto status = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), nullptr), 1);
    // The fallback folder is the first default even when the edition was found elsewhere. data_dir
    // is the root that held the edition, and the runtime folder is the place of the file itself.
    EXPECT_EQ(std::string(status->legacy_fallback_dir), top.file("a"));
    EXPECT_EQ(std::string(status->data_dir), top.file("b"));
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 1);
    EXPECT_EQ(std::string(M12_AssetStatus_GetRuntimeDataDir(status.get(), "tk2")), top.file("b/tk2"));

    // Cancelled as the roots are built: the empty catalogue still names the
    // default data folder.
    ProgressLog log;
    log.stop_task = "building search roots";
    const M12ScanOptions options = options_with(&log);
    ASSERT_EQ(M12_AssetStatus_ScanWithOptions(status.get(), nullptr, &options), 0);
    EXPECT_EQ(std::string(status->legacy_fallback_dir), top.file("a"));
    // The record still held the result of the scan before, so this also shows that a cancelled
    // scan wipes an earlier result.
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 0);

    // A PC-9801 edition alone never chooses the data folder.
    ASSERT_EQ(std::remove(top.file("b/tk2/GRAPHICS.DAT").c_str()), 0);
    ASSERT_TRUE(write_file(top.file("b/tk2/DEMO.DAT"), catalogue.tk2_demo));
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), ""), 1);
    // The demo row is matched, but neither root holds a launchable edition, so data_dir goes to
    // the first default, "a".
    EXPECT_EQ(status->versions[2][4].matched, 1);
    EXPECT_EQ(std::string(status->data_dir), top.file("a"));
}

TEST(AssetScanRoots, TitleSubFolderIsPromotedToItsCollection) {
    TempDir media;
    // "TK1" checks that case does not matter and "tk1x" that a name which merely begins like an id
    // is refused; "tk2" is not created at all.
    ASSERT_TRUE(sh(media.path(), "mkdir TK1 tk1x veskar && : > file"));
    char out[512];
    EXPECT_EQ(m12_promote_game_subdir_scan_root(media.file("TK1").c_str(), out), 1);
    EXPECT_EQ(std::string(out), media.path());
    EXPECT_EQ(m12_promote_game_subdir_scan_root(media.file("veskar").c_str(), out), 1);
    EXPECT_EQ(m12_promote_game_subdir_scan_root(media.file("tk1x").c_str(), out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(m12_promote_game_subdir_scan_root(media.file("tk2").c_str(), out), 0);  // not there
    EXPECT_EQ(m12_promote_game_subdir_scan_root(nullptr, out), 0);

    auto status = new_status();
    // The scan applies the same promotion, so data_dir becomes the parent folder. With exact_root
    // set, the folder is taken as it was named.
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.file("TK1").c_str()), 1);
    EXPECT_EQ(std::string(status->data_dir), media.path());
    M12ScanOptions exact{};
    exact.exact_root = 1;
    ASSERT_EQ(M12_AssetStatus_ScanWithOptions(status.get(), media.file("TK1").c_str(), &exact), 1);
    EXPECT_EQ(std::string(status->data_dir), media.file("TK1"));
}

// ------------------------------------------------------------ matching

TEST(AssetScanMatching, GeneratedEditionFilesMakeTitlesAvailable) {
    TestCatalogue catalogue;
    TempDir media;
    // Title C's pair lies together in a folder named after the title, while title B's two files
    // lie in different folders, so one collection covers both the known place and the search by
    // digest.
    ASSERT_TRUE(sh(media.path(), "mkdir -p tk2 stuff/rqz x68"));
    ASSERT_TRUE(write_file(media.file("tk2/GRAPHICS.DAT"), catalogue.tk2_graphics));
    ASSERT_TRUE(write_file(media.file("tk2/DUNGEON.DAT"), catalogue.tk2_dungeon));
    // Title B's files under other names and folders: found by digest alone.
    ASSERT_TRUE(write_file(media.file("stuff/rqz/gfx.bin"), catalogue.rqz_graphics));
    ASSERT_TRUE(write_file(media.file("stuff/dun.bin"), catalogue.rqz_dungeon));
    ASSERT_TRUE(write_file(media.file("x68/GRAPHICS.DAT"), catalogue.rqz_x68k));

    auto owned = new_status();
    M12AssetStatus &status = *owned;
    ASSERT_EQ(M12_AssetStatus_Scan(&status, media.path().c_str()), 1);

    const M12AssetVersionStatus *tk2 = M12_AssetStatus_GetFirstMatchedVersion(&status, "tk2");
    ASSERT_NE(tk2, nullptr);
    EXPECT_STREQ(tk2->version_id, "pc-en");
    EXPECT_EQ(std::string(tk2->matched_path), media.file("tk2/GRAPHICS.DAT"));
    EXPECT_EQ(std::string(tk2->md5), catalogue.h_tk2_graphics);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(&status, "tk2"), 1);
    EXPECT_EQ(std::string(M12_AssetStatus_GetRuntimeDataDir(&status, "tk2")), media.file("tk2"));
    // Row 1 is the dungeon for titles B and C alike; row 0 of title C is its graphics file.
    const M12RequiredFileStatus *dungeon = M12_AssetStatus_GetRequiredFile(&status, "tk2", 1);
    ASSERT_NE(dungeon, nullptr);
    EXPECT_EQ(dungeon->found, 1);
    EXPECT_EQ(std::string(dungeon->path), media.file("tk2/DUNGEON.DAT"));
    EXPECT_EQ(status.has_original_file_candidate, 1);

    EXPECT_EQ(M12_AssetStatus_GameAvailable(&status, "rqz"), 1);
    EXPECT_EQ(std::string(status.versions[1][7].matched_path), media.file("stuff/rqz/gfx.bin"));
    EXPECT_EQ(std::string(M12_AssetStatus_GetRequiredFile(&status, "rqz", 1)->path), media.file("stuff/dun.bin"));
    // The X68000 row is matched like any other, but never offered.
    EXPECT_EQ(status.versions[1][4].matched, 1);
    // Asking for X68000 directly gives -1 although row 4 is matched, and the automatic choice
    // passes over row 4 to row 7, the Amiga edition.
    EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&status, "rqz", M12_ARCH_X68000), -1);
    EXPECT_EQ(M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&status, "rqz", 0), 7);

    // Titles that were not found still get a runtime folder: the collection itself.
    for (const char *id : {"tk1", "zorva", "veskar"}) {
        EXPECT_EQ(M12_AssetStatus_GameAvailable(&status, id), 0) << id;
        EXPECT_EQ(std::string(M12_AssetStatus_GetRuntimeDataDir(&status, id)), media.path()) << id;
    }

    // A rescan named by the record's own data folder.
    ASSERT_EQ(M12_AssetStatus_Scan(&status, status.data_dir), 1);
    // The folder argument pointed into the very record that the scan empties and fills again, so
    // the scan must have taken a copy before clearing it. The ScanGame call below passes the same
    // kind of argument.
    EXPECT_EQ(std::string(status.data_dir), media.path());
    EXPECT_EQ(M12_AssetStatus_GameAvailable(&status, "tk2"), 1);
    M12_AssetStatus_ScanGame(&status, status.data_dir, "rqz");
    EXPECT_EQ(std::string(status.data_dir), media.path());
    EXPECT_EQ(M12_AssetStatus_GameAvailable(&status, "rqz"), 1);
}

TEST(AssetScanMatching, UnlaunchableEditionsAloneLeaveTheTitleUnavailable) {
    TestCatalogue catalogue;
    TempDir media;
    // Each of the two titles gets the graphics file of an edition that cannot be launched,
    // together with its right dungeon. It is therefore the edition, and not the dungeon, that
    // keeps the title unavailable.
    ASSERT_TRUE(write_file(media.file("DEMO.DAT"), catalogue.tk2_demo));
    ASSERT_TRUE(write_file(media.file("DUNGEON.DAT"), catalogue.tk2_dungeon));
    ASSERT_TRUE(write_file(media.file("X68.DAT"), catalogue.rqz_x68k));
    ASSERT_TRUE(write_file(media.file("RDUN.DAT"), catalogue.rqz_dungeon));
    auto status = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
    // Title C: the demo is matched but does not stand for the graphics file.
    EXPECT_EQ(status->versions[2][4].matched, 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 0);
    EXPECT_EQ(M12_AssetStatus_GetRequiredFile(status.get(), "tk2", 0)->found, 0);
    // Title B: its X68000 edition meets the required files, yet the title
    // is not available.
    EXPECT_EQ(status->versions[1][4].matched, 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 0);
}

TEST(AssetScanMatching, RequiredFileAlternativesPreferKnownPlacesAndListOrder) {
    TestCatalogue catalogue;
    TempDir media;
    const std::string other = "another dungeon" + std::string(64, 'o');
    ASSERT_TRUE(sh(media.path(), "mkdir -p rqz deep/er"));
    ASSERT_TRUE(write_file(media.file("rqz/DUNGEON.DAT"), catalogue.rqz_dungeon));
    ASSERT_TRUE(write_file(media.file("deep/er/copy.dat"), catalogue.rqz_dungeon));
    ASSERT_TRUE(write_file(media.file("deep/second.dat"), other));
    // The function is called directly with one root and a hand-made row, so the digest list can
    // vary without a change to the catalogue. The row supplies the title, the key and, in its
    // label, the file name to look for.
    char roots[1][M12_ASSET_PATH_SIZE];
    std::snprintf(roots[0], sizeof roots[0], "%s", media.path().c_str());
    M12RequiredFileStatus row{};
    row.game_id = "rqz";
    row.key = "dungeon";
    row.label = "DUNGEON.DAT";
    char path[512];
    char md5[33];
    // The second digest is found, the first is not: the second answers.
    const std::string list = "00000000000000000000000000000000;" + md5_of(other);
    ASSERT_EQ(m12_required_hash_matches_alternatives(roots, 1, &row, list.c_str(), path, md5, 0), 1);
    EXPECT_EQ(std::string(path), media.file("deep/second.dat"));
    // Earlier in the list wins over a file met earlier.
    const std::string both = catalogue.h_rqz_dungeon + ";" + md5_of(other);
    // The buffers still hold the answer of the call before, "deep/second.dat", so both have to be
    // overwritten. The wanted dungeon exists twice, and its copy in "deep/er" must lose to the one
    // in "rqz".
    ASSERT_EQ(m12_required_hash_matches_alternatives(roots, 1, &row, both.c_str(), path, md5, 1), 1);
    EXPECT_EQ(std::string(md5), catalogue.h_rqz_dungeon);
    // The file named by the label at a known place is taken first.
    EXPECT_EQ(std::string(path), media.file("rqz/DUNGEON.DAT"));
    // An empty list leaves nothing to look for and a root count of 0 leaves nowhere to look; both
    // answer 0.
    EXPECT_EQ(m12_required_hash_matches_alternatives(roots, 1, &row, "", path, md5, 0), 0);
    EXPECT_EQ(m12_required_hash_matches_alternatives(roots, 0, &row, both.c_str(), path, md5, 0), 0);
}

TEST(AssetScanMatching, TitleDTrackAndItsCuePair) {
    TestCatalogue catalogue;
    TempDir media;
    ASSERT_TRUE(sh(media.path(), "mkdir -p veskar/jp"));
    ASSERT_TRUE(write_file(media.file("veskar/jp/track02.bin"), catalogue.track02));
    ASSERT_TRUE(write_file(media.file("veskar/jp/track01.ogg"), "OggS"));
    // The sheet ties the two tracks together, and cue_path below names it, while the title's
    // availability rests on the digest of Track 02. The second half of the test replaces that
    // track and keeps the sheet.
    ASSERT_TRUE(write_file(media.file("veskar/jp/game.cue"),
                           "FILE \"track01.ogg\" OGG\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                           "FILE \"track02.bin\" BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n"));
    auto status = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "veskar"), 1);
    const M12RequiredFileStatus *track = M12_AssetStatus_GetRequiredFile(status.get(), "veskar", 0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->found, 1);
    EXPECT_EQ(std::string(track->path), media.file("veskar/jp/track02.bin"));
    EXPECT_EQ(std::string(M12_AssetStatus_GetRuntimeDataDir(status.get(), "veskar")), media.file("veskar/jp"));
    const GlimmerakVeskarMedia *disc = M12_AssetStatus_GetVeskarMediaStatus(status.get());
    EXPECT_EQ(disc->layout, VESKAR_MEDIA_LAYOUT_BIN_CUE);
    EXPECT_EQ(disc->pair_complete, 1);
    EXPECT_EQ(std::string(disc->cue_path), media.file("veskar/jp/game.cue"));

    // Without a known Track 02 the disc's shape is still reported.
    ASSERT_EQ(std::remove(media.file("veskar/jp/track02.bin").c_str()), 0);
    // These 53 bytes have a digest that the catalogue does not know, so the title becomes
    // unavailable. The sheet and the file names are unchanged, so the layout is still BIN_CUE and
    // the folder still counts as holding a candidate.
    ASSERT_TRUE(write_file(media.file("veskar/jp/track02.bin"), "unknown track" + std::string(40, 'z')));
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "veskar"), 0);
    EXPECT_EQ(status->veskar_media.layout, VESKAR_MEDIA_LAYOUT_BIN_CUE);
    EXPECT_EQ(status->has_original_file_candidate, 1);
}

TEST(AssetScanMatching, OriginalFileNamesMarkTheCollection) {
    TempDir media;
    ASSERT_TRUE(sh(media.path(), "mkdir -p tk1-multilingual"));
    // One byte of content matches no edition, so the mark has to come from the names of the file
    // and its folder, and the titles remain unavailable.
    ASSERT_TRUE(write_file(media.file("tk1-multilingual/SWOOSH"), "x"));
    auto status = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
    EXPECT_EQ(status->has_original_file_candidate, 1);
    for (const char *id : kGames) EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), id), 0) << id;
}

// ------------------------------------------------------------ warm scans

// Read system calls (read, pread and the like) this process has made so far;
// -1 when /proc/self/io cannot be read.
long long read_calls_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    // The file is a list of "name: number" lines, read as pairs up to "syscr:". Reading it costs a
    // few read calls of its own, and a difference between two readings includes some of them, so
    // the tests compare against bounds and not exact counts.
    while (io >> key >> value) {
        if (key == "syscr:") return value;
    }
    return -1;
}

// What a scan found, as text to compare.
std::string scan_result_text(const M12AssetStatus &s) {
    // The text holds the folder and, per title, the availability, runtime folder, matched editions
    // and required rows. Progress stays out, since what is compared is what two scans found and
    // not how they went.
    std::string out = std::string(s.data_dir) + "|" + std::to_string(s.has_original_file_candidate) + "\n";
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        out += std::string(kGames[g]) + " " + std::to_string(M12_AssetStatus_GameAvailable(&s, kGames[g])) + " " +
               s.runtime_data_dir[g] + "\n";
        // Slots are walked up to the size of the table and not to the title's row count; slots
        // beyond the title's rows are not matched and add nothing.
        for (int v = 0; v < M12_MAX_GAME_VERSIONS; ++v) {
            const M12AssetVersionStatus &slot = s.versions[g][v];
            if (slot.matched) out += std::string("  ") + slot.version_id + " " + slot.matched_path + "\n";
        }
        for (uint64_t r = 0; r < s.required_file_count[g]; ++r) {
            const M12RequiredFileStatus &row = s.required_files[g][r];
            // A null key is written as empty text, because a std::string must not be built from a
            // null pointer.
            out += std::string("  ") + (row.key ? row.key : "") + " " + std::to_string(row.found) + " " + row.path +
                   " " + row.md5 + "\n";
        }
    }
    return out;
}

// A scan walks the collection several times. Once the scan cache knows the
// files (their digests and container kinds), a scan reads none of them and
// finds what the first scan found.
TEST(AssetScanWarm, SecondScanReadsNoFileItKnowsAndFindsTheSame) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    TestCatalogue catalogue;
    TempDir media;
    ASSERT_TRUE(sh(media.path(), "mkdir -p tk2 stuff/rqz f0/DATA f1 f2"));
    ASSERT_TRUE(write_file(media.file("tk2/GRAPHICS.DAT"), catalogue.tk2_graphics));
    ASSERT_TRUE(write_file(media.file("tk2/DUNGEON.DAT"), catalogue.tk2_dungeon));
    // Plain names: a ".bin" file is a disc image by its name, which its
    // reader opens in every walk.
    ASSERT_TRUE(write_file(media.file("stuff/rqz/gfx.dat"), catalogue.rqz_graphics));
    ASSERT_TRUE(write_file(media.file("stuff/dun.dat"), catalogue.rqz_dungeon));
    // Four edition files; the loop adds 36, for 40 in all. The bound at the end is half of that,
    // so 20 read calls would already fail.
    int files = 4;
    const char *const folders[] = {"f0/DATA", "f1", "f2"};
    for (int i = 0; i < 36; ++i, ++files) {
        // Past both places a disc signature is looked for.
        std::string bytes(40000, (char)('a' + i % 26));
        // The fill letters repeat after 26 files, so a number at the front keeps the contents, and
        // with them the digests, distinct.
        bytes.replace(0, 8, "file" + std::to_string(1000 + i));
        ASSERT_TRUE(write_file(media.file(std::string(folders[i % 3]) + "/F" + std::to_string(i) + ".DAT"), bytes));
    }
    // A cache left by another test could make the first scan warm. It lies in the home folder and
    // not in the collection, so a new temporary folder alone would not get rid of it.
    gktest::remove_tree(gktest::home_dir() + "/.glimmerak/cache");

    auto first = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(first.get(), media.path().c_str()), 1);
    // A fresh record carries nothing over, so a saving in reads has to come from the scan cache.
    auto second = new_status();
    const long long before = read_calls_so_far();
    ASSERT_EQ(M12_AssetStatus_Scan(second.get(), media.path().c_str()), 1);
    const long long reads = read_calls_so_far() - before;
    EXPECT_EQ(scan_result_text(*second), scan_result_text(*first));
    // Two empty results would compare equal, so the test also insists that both titles are found.
    EXPECT_EQ(M12_AssetStatus_GameAvailable(second.get(), "tk2"), 1) << "the collection lost its point";
    EXPECT_EQ(M12_AssetStatus_GameAvailable(second.get(), "rqz"), 1);
    // The cache file and the scan's few fixed probes; a read of each file
    // would be 40 more.
    EXPECT_LT(reads, files / 2) << "the second scan read the files";
}

// A collection past the entries the cache file keeps (made small here, as
// the real limit would take hundreds of thousands of files) scans as one
// under it: the same titles, each file read about as often, and nothing the
// cache held given up for what came after. When a store gave up an entry
// for every newcomer, every find after the hashing ahead read again the
// files whose digests had been given up, and each store rebuilt the index.
TEST(AssetScanWarm, ACollectionPastTheCacheLimitScansAsOneUnderIt) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    TestCatalogue catalogue;
    TempDir media;
    ASSERT_TRUE(sh(media.path(), "mkdir -p tk2 stuff/rqz f0/DATA f1 f2"));
    ASSERT_TRUE(write_file(media.file("tk2/GRAPHICS.DAT"), catalogue.tk2_graphics));
    ASSERT_TRUE(write_file(media.file("tk2/DUNGEON.DAT"), catalogue.tk2_dungeon));
    ASSERT_TRUE(write_file(media.file("stuff/rqz/gfx.dat"), catalogue.rqz_graphics));
    ASSERT_TRUE(write_file(media.file("stuff/dun.dat"), catalogue.rqz_dungeon));
    const char *const folders[] = {"f0/DATA", "f1", "f2"};
    for (int i = 0; i < 90; ++i) {
        // Sizes run from 5000 to 8293 bytes in steps of 37, so the lengths differ as well as the
        // contents.
        std::string bytes(5000 + 37 * i, (char)('a' + i % 26));
        bytes.replace(0, 8, "file" + std::to_string(1000 + i));
        ASSERT_TRUE(write_file(media.file(std::string(folders[i % 3]) + "/F" + std::to_string(i) + ".DAT"), bytes));
    }
    struct Limit {
        // The entry limit belongs to the process, and the second run leaves it at 24. The
        // destructor sets it back to 0, the ordinary limit, even when an assertion ends the test
        // early.
        ~Limit() { asset_scan_cache_set_entry_limit(0); }
    } restore;
    // Each scan cold, and then again from the cache file it left.
    auto scan = [&](int32_t limit, long long *cold_reads, long long *warm_reads, bool *full) {
        // The limit must be in force before the cold scan fills the cache, and the cache file is
        // removed so that this scan starts from nothing. The full flag is read right after the
        // cold scan, before the second scan can change it.
        asset_scan_cache_set_entry_limit(limit);
        gktest::remove_tree(gktest::home_dir() + "/.glimmerak/cache");
        auto status = new_status();
        long long before = read_calls_so_far();
        EXPECT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
        *cold_reads = read_calls_so_far() - before;
        *full = asset_scan_cache_was_full() != 0;
        auto again = new_status();
        before = read_calls_so_far();
        EXPECT_EQ(M12_AssetStatus_Scan(again.get(), media.path().c_str()), 1);
        *warm_reads = read_calls_so_far() - before;
        // Compares two scans under one limit: the one that starts from the cache file must repeat
        // the cold one. The comparison between the limits is made on the returned text.
        EXPECT_EQ(scan_result_text(*again), scan_result_text(*status));
        return scan_result_text(*status);
    };
    long long cold = 0, warm = 0, cold_past = 0, warm_past = 0;
    // Each flag starts at the opposite of the value expected later, so a run that failed to write
    // it would be noticed.
    bool full = true, full_past = false;
    const std::string under = scan(0, &cold, &warm, &full);
    // 94 files meet room for 24 entries, so at least seventy of them cannot be kept. The last
    // check allows 2 * 94 + 24 = 212 read calls more than the warm scan under the limit, which is
    // two for each file and 24 to spare.
    const std::string past = scan(24, &cold_past, &warm_past, &full_past);
    EXPECT_EQ(past, under);
    EXPECT_NE(under.find("tk2 1 "), std::string::npos) << "the collection lost its point";
    EXPECT_FALSE(full);
    EXPECT_TRUE(full_past);
    // Each file is read once cold, past the limit as under it.
    EXPECT_LE(cold_past, cold + cold / 5) << "cold reads " << cold << " under the limit";
    // A rescan reads again only what the file could not keep: at most every
    // file once, never once for each find.
    EXPECT_LE(warm_past, warm + 2 * 94 + 24);
}

// ------------------------------------------------------------ threads

// A collection for the thread tests: titles B and C, title B's graphics in
// a zip, and filler files enough for every worker to have several.
void write_threaded_collection(const TestCatalogue &catalogue, const TempDir &media) {
    // An ASSERT in a helper returns from the helper alone: the failure is recorded, but the
    // calling test goes on with whatever was written so far.
    ASSERT_TRUE(sh(media.path(), "mkdir -p tk2 stuff/rqz pack f0 f1 f2"));
    ASSERT_TRUE(write_file(media.file("tk2/GRAPHICS.DAT"), catalogue.tk2_graphics));
    ASSERT_TRUE(write_file(media.file("tk2/DUNGEON.DAT"), catalogue.tk2_dungeon));
    ASSERT_TRUE(write_file(media.file("pack/GRAPHICS.DAT"), catalogue.rqz_graphics));
    // The graphics file is packed and then deleted, so title B's graphics exist solely as a zip
    // member. The match must therefore read "amiga.zip::GRAPHICS.DAT", and hashing it means
    // opening the archive.
    ASSERT_TRUE(sh(media.path() + "/pack", "zip -q -X ../stuff/rqz/amiga.zip GRAPHICS.DAT && rm GRAPHICS.DAT"));
    ASSERT_TRUE(write_file(media.file("stuff/dun.dat"), catalogue.rqz_dungeon));
    for (int i = 0; i < 60; ++i) {
        // Sizes from 3000 to 8959 bytes and numbered beginnings give the workers files of unequal
        // length and distinct digests.
        std::string bytes(3000 + 101 * i, (char)('a' + i % 26));
        bytes.replace(0, 8, "file" + std::to_string(1000 + i));
        ASSERT_TRUE(write_file(media.file("f" + std::to_string(i % 3) + "/F" + std::to_string(i) + ".DAT"), bytes));
    }
}

// The thread count is a setting of the process. The destructor returns it to 0, the default, when
// the scope ends, so later tests do not inherit it.
struct ScopedScanThreads {
    explicit ScopedScanThreads(int n) { asset_work_pool_set_threads(n); }
    ~ScopedScanThreads() { asset_work_pool_set_threads(0); }
};

// The scan hashes on every core; what it reports never depends on how many.
TEST(AssetScanThreads, ReportIsTheSameOnOneThreadAndOnMany) {
    TestCatalogue catalogue;
    TempDir media;
    write_threaded_collection(catalogue, media);
    std::string one_thread;
    // One thread comes first because its text becomes the reference for the others. The cache is
    // removed for each count, so the cold scan has to hash the files under that count, and the
    // warm scan starts from what the cold one left.
    for (int threads : {1, 8, 3}) {
        ScopedScanThreads scope(threads);
        gktest::remove_tree(gktest::home_dir() + "/.glimmerak/cache");
        auto cold = new_status();
        ASSERT_EQ(M12_AssetStatus_Scan(cold.get(), media.path().c_str()), 1);
        auto warm = new_status();
        ASSERT_EQ(M12_AssetStatus_Scan(warm.get(), media.path().c_str()), 1);
        const std::string text = scan_result_text(*cold);
        if (one_thread.empty()) one_thread = text;
        EXPECT_EQ(text, one_thread) << threads << " threads";
        EXPECT_EQ(scan_result_text(*warm), one_thread) << threads << " threads, warm";
    }
    // The scope ended with the loop, so this scan runs with the default thread count. It checks
    // what the result holds, which the comparisons alone would not: equal but empty texts would
    // pass them.
    auto status = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 1) << "the collection lost its point";
    EXPECT_EQ(std::string(status->versions[1][7].matched_path), media.file("stuff/rqz/amiga.zip") + "::GRAPHICS.DAT");
}

// The launcher cancels its scan worker from the main thread while the
// workers hash: the scan stops, publishes the empty catalogue and leaves no
// worker running. The callback waits for the request, so nothing here
// depends on timing.
struct CancelHandshake {
    // Both are atomic because two threads use them without a lock. The scan's side raises hashing
    // and the main thread raises cancel; neither is lowered again.
    std::atomic<int> hashing{0};  // the scan reported progress inside its hashing
    std::atomic<int> cancel{0};   // the main thread asks the scan to stop
};

// At the first percentage inside the root-building step this raises hashing and then holds the
// scan until the main thread has raised cancel; from then on it answers 0. The test of hashing
// keeps later calls from entering that branch again.
int cancel_when_asked(const M12ScanProgress *p, void *user) {
    CancelHandshake *h = static_cast<CancelHandshake *>(user);
    if (std::strcmp(p->task, "building search roots") == 0 && p->step_percent > 0 && !h->hashing.load()) {
        h->hashing = 1;
        while (!h->cancel.load()) std::this_thread::yield();
    }
    return h->cancel.load() ? 0 : 1;
}

TEST(AssetScanThreads, CancelFromAnotherThreadWhileHashing) {
    TestCatalogue catalogue;
    TempDir media;
    write_threaded_collection(catalogue, media);
    ScopedScanThreads scope(4);
    // With a warm cache there might be no hashing to report on, and the main thread waits below
    // for exactly that report.
    gktest::remove_tree(gktest::home_dir() + "/.glimmerak/cache");
    auto status = new_status();
    CancelHandshake handshake;
    M12ScanOptions options{};
    options.progress_callback = cancel_when_asked;
    options.user_data = &handshake;
    // -1 is neither of the scan's two answers, so a result that was not written would show.
    int result = -1;
    std::thread scan([&] { result = M12_AssetStatus_ScanWithOptions(status.get(), media.path().c_str(), &options); });
    while (!handshake.hashing.load()) std::this_thread::yield();
    // Once hashing has been seen, the scan stands inside its callback. Raising cancel releases it
    // and makes that same call answer 0.
    handshake.cancel = 1;
    // result and the status record are plain memory written by the other thread; joining first is
    // what makes it well defined to read them here.
    scan.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(status->progress.cancelled, 1);
    EXPECT_STREQ(status->progress.task, "cancelled");
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 0);
    EXPECT_EQ(std::string(status->data_dir), media.path());
    // Asked right after the scan has returned, with no wait in between, so the workers have to be
    // finished before a cancelled scan gives its answer.
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    // The next scan finishes and finds the collection.
    auto again = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(again.get(), media.path().c_str()), 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(again.get(), "tk2"), 1);
}

// The scan cache files every entry under its folder's resolved path: a
// scan by an absolute path, then by a relative one, with a trailing slash
// and with "/./" finds every digest warm, reports the same editions and
// leaves the cache file as it was.
TEST(AssetScanWarm, EverySpellingOfTheFolderFindsTheSameEntries) {
    if (read_calls_so_far() < 0) GTEST_SKIP() << "/proc/self/io is not readable here";
    TestCatalogue catalogue;
    TempDir media;
    write_threaded_collection(catalogue, media);
    // Sixty filler files, title C's pair, "dun.dat", the zip and the member inside it.
    const int files = 65;
    gktest::remove_tree(gktest::home_dir() + "/.glimmerak/cache");
    auto first = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(first.get(), media.path().c_str()), 1);
    char cache_file[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_file, sizeof cache_file), 1);
    std::string cache;
    // The cache file as the first scan left it; the scans by other spellings must leave it byte
    // for byte the same.
    ASSERT_TRUE(gktest::read_file(cache_file, &cache));
    // The path is split at its last slash so that the collection can be named relative to its
    // parent, which becomes the working directory. That directory belongs to the whole process, so
    // it is saved first and set back at the end.
    const std::string parent = media.path().substr(0, media.path().rfind('/'));
    const std::string name = media.path().substr(media.path().rfind('/') + 1);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(parent.c_str()), 0);
    for (const std::string &spelling : {name, media.path() + "/", parent + "/./" + name, "./" + name + "//"}) {
        auto again = new_status();
        const long long before = read_calls_so_far();
        ASSERT_EQ(M12_AssetStatus_Scan(again.get(), spelling.c_str()), 1) << spelling;
        // The allowance is 2 * 65 + 24 = 154 read calls, two for each entry and 24 to spare. If a
        // spelling led to different keys in the cache, the files would have to be read again and
        // the count would rise.
        EXPECT_LE(read_calls_so_far() - before, 2 * files + 24) << spelling << " was scanned cold";
        EXPECT_EQ(M12_AssetStatus_GameAvailable(again.get(), "tk2"), 1) << spelling;
        EXPECT_EQ(M12_AssetStatus_GameAvailable(again.get(), "rqz"), 1) << spelling;
        std::string now;
        ASSERT_TRUE(gktest::read_file(cache_file, &now));
        EXPECT_EQ(now, cache) << spelling << " changed the cache file";
    }
    ASSERT_EQ(::chdir(cwd), 0);
}

// The cache forgets a file that is gone once a scan of its folder has run
// to the end; a stopped scan and a scan of another folder forget nothing.
TEST(AssetScanWarm, EntriesOfDeletedFilesLeaveTheCacheAfterACompleteScan) {
    TestCatalogue catalogue;
    TempDir media;
    TempDir elsewhere;
    write_threaded_collection(catalogue, media);
    // This file and the zip below are deleted later on. One holds a run of a single letter and the
    // other a copy of a filler file, so neither belongs to an edition and deleting them cannot
    // change what a scan finds.
    ASSERT_TRUE(write_file(media.file("f0/GONE.DAT"), std::string(5000, 'g')));
    ASSERT_TRUE(sh(media.path() + "/f1", "cp ../f0/F0.DAT MEMBER.DAT && zip -q -X gone.zip MEMBER.DAT && rm MEMBER.DAT"));
    ASSERT_TRUE(write_file(elsewhere.file("AWAY.DAT"), std::string(5000, 'a')));
    gktest::remove_tree(gktest::home_dir() + "/.glimmerak/cache");
    char cache_file[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_file, sizeof cache_file), 1);
    // Looks in the cache file for the end of a path. The slash in front keeps longer names from
    // matching, and a tab in the argument marks where the path ends: "gone.zip\t" is the archive's
    // own entry, "gone.zip::MEMBER.DAT\t" is the member's, and "gone.zip" alone finds either.
    auto cache_holds = [&](const std::string &name) {
        std::string cache;
        gktest::read_file(cache_file, &cache);
        return cache.find("/" + name) != std::string::npos;
    };

    // Both folders go into one cache file. "elsewhere" is not scanned again, so its entry shows
    // what scans of another folder do to it.
    auto away = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(away.get(), elsewhere.path().c_str()), 1);
    auto first = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(first.get(), media.path().c_str()), 1);
    for (const char *name : {"GONE.DAT\t", "gone.zip\t", "gone.zip::MEMBER.DAT\t", "AWAY.DAT\t"}) {
        ASSERT_TRUE(cache_holds(name)) << name;
    }
    // The three files are deleted now that their entries are known to be in the cache, so the
    // checks below are about forgetting and not about storing.
    ASSERT_EQ(std::remove(media.file("f0/GONE.DAT").c_str()), 0);
    ASSERT_EQ(std::remove(media.file("f1/gone.zip").c_str()), 0);
    ASSERT_EQ(std::remove(elsewhere.file("AWAY.DAT").c_str()), 0);

    // Stopped after its hashing, with a new file to write the cache for.
    ASSERT_TRUE(write_file(media.file("f2/NEW.DAT"), std::string(5000, 'n')));
    {
        auto stopped = new_status();
        ProgressLog log;
        log.stop_task = "matching game versions";
        // Title C's matching comes after the hashing of the folder, so the stopped scan has
        // entries to write. The entry of NEW.DAT proves that the cache file was written again;
        // otherwise the old names would still be there for the simple reason that nothing had
        // touched the file.
        log.stop_game = "tk2";
        const M12ScanOptions options = options_with(&log);
        ASSERT_EQ(M12_AssetStatus_ScanWithOptions(stopped.get(), media.path().c_str(), &options), 0);
        ASSERT_TRUE(cache_holds("NEW.DAT\t")) << "the stopped scan wrote no cache";
        for (const char *name : {"GONE.DAT\t", "gone.zip::MEMBER.DAT\t", "AWAY.DAT\t"}) {
            EXPECT_TRUE(cache_holds(name)) << name << " forgotten by a stopped scan";
        }
    }

    auto again = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(again.get(), media.path().c_str()), 1);
    EXPECT_EQ(scan_result_text(*again), scan_result_text(*first));
    EXPECT_FALSE(cache_holds("GONE.DAT\t"));
    // No tab here, so the archive's entry and its member's must both be gone.
    EXPECT_FALSE(cache_holds("gone.zip"));
    EXPECT_TRUE(cache_holds("NEW.DAT\t"));
    EXPECT_TRUE(cache_holds("F0.DAT\t"));
    // AWAY.DAT is gone from the disk too, but its folder was not walked, so this scan cannot know
    // that and has to leave the entry alone.
    EXPECT_TRUE(cache_holds("AWAY.DAT\t")) << "a folder not scanned this time lost its entries";
}

// ------------------------------------------------------------ explicit files

TEST(AssetScanExplicit, NamedZipHoldsOneTitle) {
    // Asked first so that the failure can name the tool to install; sh() sends the output of its
    // last command to /dev/null and reports just success or failure.
    if (gktest::run_program({"sh", "-c", "command -v zip"}).exit_code != 0) {
        FAIL() << "the zip tool is missing: install the Debian package zip (scripts/setup.sh does)";
    }
    TestCatalogue catalogue;
    TempDir media;
    // Title C's PC installation keeps both files in its "data" folder.
    ASSERT_TRUE(sh(media.path(), "mkdir -p data"));
    ASSERT_TRUE(write_file(media.file("data/graphics.dat"), catalogue.tk2_graphics));
    ASSERT_TRUE(write_file(media.file("data/dungeon.dat"), catalogue.tk2_dungeon));
    ASSERT_TRUE(write_file(media.file("README"), "nothing to see here"));
    // -D leaves out entries for the folder itself, so the archive lists just its two files. The
    // loose copies are deleted afterwards, so a match has to come from the zip.
    ASSERT_TRUE(sh(media.path(), "zip -q -D tk2.zip data/graphics.dat data/dungeon.dat && zip -q -D other.zip README && "
                                 "rm -r data"));

    auto status = new_status();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.file("tk2.zip").c_str()), 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 1);
    EXPECT_EQ(std::string(M12_AssetStatus_GetRuntimeDataDir(status.get(), "tk2")), media.file("tk2.zip"));
    // versions[2][1] is title C's "pc-en" row. Its matched path names the member inside the zip,
    // while the runtime folder above is the archive itself.
    EXPECT_EQ(std::string(status->versions[2][1].matched_path), media.file("tk2.zip") + "::data/graphics.dat");
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk1"), 0);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 0);
    EXPECT_EQ(status->progress.complete, 1);

    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.file("other.zip").c_str()), 1);
    // With no title in the named archive, the data folder is the folder that holds it. The search
    // does not widen to that folder, though: title C's zip lies right beside this one, and still
    // no title becomes available.
    EXPECT_EQ(std::string(status->data_dir), media.path());
    EXPECT_EQ(status->has_original_file_candidate, 1);
    for (const char *id : kGames) EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), id), 0) << id;
    EXPECT_EQ(status->progress.complete, 1);
    EXPECT_EQ(status->progress.completed_steps, 18u);
}

TEST(AssetScanExplicit, SingleTitleScanSearchesItsOwnSubFolder) {
    TestCatalogue catalogue;
    TempDir media;
    ASSERT_TRUE(sh(media.path(), "mkdir -p tk2 elsewhere"));
    ASSERT_TRUE(write_file(media.file("tk2/GRAPHICS.DAT"), catalogue.tk2_graphics));
    ASSERT_TRUE(write_file(media.file("tk2/DUNGEON.DAT"), catalogue.tk2_dungeon));
    ASSERT_TRUE(write_file(media.file("elsewhere/RQZ.DAT"), catalogue.rqz_graphics));
    ASSERT_TRUE(write_file(media.file("elsewhere/RDUN.DAT"), catalogue.rqz_dungeon));
    auto status = new_status();
    status->available_rqz = 1;  // from an earlier scan
    // A scan for one title begins by emptying the record: title B's old flag is gone, and title B
    // stays unavailable although its files lie in the same collection. The progress still ends at
    // the full 18 steps.
    M12_AssetStatus_ScanGame(status.get(), media.path().c_str(), "tk2");
    EXPECT_EQ(std::string(status->data_dir), media.path());
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 0);
    EXPECT_EQ(status->progress.complete, 1);
    EXPECT_EQ(status->progress.completed_steps, 18u);

    // Title B's scan looks in "rqz" first when the collection has one, and
    // in the collection after it: a subfolder holding none of the pair (or
    // only some of title B's files) hides nothing.
    M12_AssetStatus_ScanGame(status.get(), media.path().c_str(), "rqz");
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 1);
    // The second scan drops title C in its turn; the results of single-title scans do not add up.
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 0);
    ASSERT_TRUE(sh(media.path(), "mkdir rqz"));
    M12_AssetStatus_ScanGame(status.get(), media.path().c_str(), "rqz");
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 1);

    // An unknown game id scans everything.
    M12_AssetStatus_ScanGame(status.get(), media.path().c_str(), "all");
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "tk2"), 1);
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 1);
    // A null record has to be accepted. The call gives no result to look at, so getting past it is
    // the check.
    M12_AssetStatus_ScanGame(nullptr, media.path().c_str(), "tk2");
}

// One title's scan has no hashing ahead: its finds walk the folder
// themselves, and over a whole system tree that takes minutes. The walks
// ask for the cancel request as they go, so the player's quit (heard by
// the progress callback) or the caller's flag ends the scan inside a walk,
// with nothing of what it found.
TEST(AssetScanExplicit, SingleTitleScanHearsItsCancelRequestInsideAWalk) {
    TestCatalogue catalogue;
    TempDir media;
    ASSERT_TRUE(sh(media.path(), "mkdir -p rqz/filler"));
    // Three hundred files that match nothing make the walks long enough to ask about a cancel
    // several times.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(write_file(media.file("rqz/filler/F" + std::to_string(i)), "filler file " + std::to_string(i)));
    }
    ASSERT_TRUE(write_file(media.file("rqz/GRAPHICS.DAT"), catalogue.rqz_graphics));
    ASSERT_TRUE(write_file(media.file("rqz/DUNGEON.DAT"), catalogue.rqz_dungeon));

    // Unstopped, the walks ask the callback again and again inside the step
    // that matches the editions, and title B is found.
    const auto walk_polls = [](const ProgressLog &log) {
        // The step announces itself once under the same task name before the walks begin. That
        // entry is taken off again, and the rest are the questions the walks asked.
        int n = 0;
        for (const auto &e : log.entries) n += e.task == "matching editions" ? 1 : 0;
        return n - 1;
    };
    {
        auto status = new_status();
        ProgressLog log;
        const M12ScanOptions options = options_with(&log);
        M12_AssetStatus_ScanGameWithOptions(status.get(), media.path().c_str(), "rqz", &options);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 1);
        EXPECT_EQ(status->progress.complete, 1);
        // At least four questions are asked when nothing stops the scan, so stops at the first and
        // the third fall inside the walks.
        EXPECT_GE(walk_polls(log), 4);
    }
    // Stopped by the callback at the walks' first or third question: the
    // callback is not asked again, and the scan is cancelled, not complete.
    for (int pass : {1, 3}) {
        auto status = new_status();
        ProgressLog log;
        log.stop_task = "matching editions";
        log.stop_game = "rqz";
        // This many calls are let through, the step's announcement being the first of them. With 1
        // the second call is refused: two entries less the announcement make 1. With 3 the fourth
        // is refused, which makes 3. The expected count is therefore pass itself, and a question
        // asked after the refusal would raise it.
        log.stop_task_pass = pass;
        const M12ScanOptions options = options_with(&log);
        M12_AssetStatus_ScanGameWithOptions(status.get(), media.path().c_str(), "rqz", &options);
        EXPECT_EQ(walk_polls(log), pass) << pass;
        EXPECT_EQ(status->progress.cancelled, 1) << pass;
        EXPECT_EQ(status->progress.complete, 0) << pass;
        EXPECT_STREQ(status->progress.task, "cancelled");
        EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 0) << pass;
        EXPECT_EQ(std::string(status->data_dir), media.path());
    }
    // The caller's cancel flag, set once the walks began, is heard at their
    // next question (which still shows the callback the record).
    {
        auto status = new_status();
        struct Raise {
            int32_t flag = 0;
            int calls = 0;
        } raise;
        M12ScanOptions options{};
        // A lambda without captures converts to the plain function pointer that the options take,
        // so its state has to travel through user_data.
        options.progress_callback = [](const M12ScanProgress *, void *user) {
            Raise *r = static_cast<Raise *>(user);
            // The flag goes up during the third call, which still answers 1. The fourth call is
            // the question at which the scan hears the flag, and the count must stay at 4 because
            // nothing is asked after it.
            if (++r->calls == 3) r->flag = 1;
            return 1;
        };
        options.user_data = &raise;
        options.cancel_flag = &raise.flag;
        M12_AssetStatus_ScanGameWithOptions(status.get(), media.path().c_str(), "rqz", &options);
        EXPECT_EQ(raise.calls, 4);
        EXPECT_EQ(status->progress.cancelled, 1);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 0);
    }
    // A later scan on the same thread walks again in full.
    auto status = new_status();
    // The stops above must leave nothing behind on this thread, or this scan would end early as
    // well.
    M12_AssetStatus_ScanGame(status.get(), media.path().c_str(), "rqz");
    EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "rqz"), 1);
}

TEST(AssetScanExplicit, ScanDataReportRunsOverAGeneratedCollection) {
    TempDir media;
    // The report is made by a process of its own, where a catalogue installed in this test would
    // not reach, so none is installed. The generated files match no edition, and the checks look
    // at the shape of the report.
    ASSERT_TRUE(sh(media.path(), "mkdir -p tk1/DATA veskar/us misc"));
    ASSERT_TRUE(write_file(media.file("tk1/DATA/GRAPHICS.DAT"), std::string(5000, 'g')));
    ASSERT_TRUE(write_file(media.file("veskar/us/track01.ogg"), "OggS"));
    ASSERT_TRUE(write_file(media.file("veskar/us/track02.bin"), std::string(2352 * 2, 't')));
    // Unlike the sheet in TitleDTrackAndItsCuePair, this one names its files without quotes.
    ASSERT_TRUE(write_file(media.file("veskar/us/game.cue"),
                           "FILE track01.ogg OGG\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                           "FILE track02.bin BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n"));
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(write_file(media.file("misc/f" + std::to_string(i) + ".dat"), std::string(100 + i, 'm')));
    }
    // Titles that are not found do not make the report a failure: exit code 0 goes together with
    // the "MISSING" checked at the end.
    const gktest::RunResult r = gktest::run_glimmerak({"--scan-data", "--data-dir", media.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Data dir: " + media.path() + "\n"), std::string::npos) << r.out;
    for (const char *title : {"Tarkaneth ", "Rekzaal ", "Tarkaneth Zorva ", "Veskariad "}) {
        EXPECT_NE(r.out.find(title), std::string::npos) << title;
    }
    EXPECT_NE(r.out.find("MISSING"), std::string::npos);
}

// ------------------------------------------------------------ diagnostics

TEST(AssetScanDiagnostics, SkippedArchivesAreNamedOnStandardError) {
    ScopedEnv env;
    // Removed for the test so that a setting in the surrounding shell cannot turn the external
    // tools on, in which case the archive might be handed to one of them instead of being skipped.
    env.set("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", nullptr);
    TempDir media;
    ASSERT_TRUE(write_file(media.file("disc.rar"), "Rar!" + std::string(64, '\1')));
    auto status = new_status();
    testing::internal::CaptureStderr();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // The text inside the parentheses is left open, while the archive's full path must stand at
    // the end of a line.
    EXPECT_NE(err.find("asset scan: external archive skipped ("), std::string::npos) << err;
    EXPECT_NE(err.find(media.file("disc.rar") + "\n"), std::string::npos) << err;
}

TEST(AssetScanDiagnostics, UnreadableFoldersAreNamedOnStandardError) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir media;
    // With mode 000 the folder can be seen in its parent but not listed. The scan still has to
    // answer 1: a folder that cannot be read is reported and does not fail the scan.
    ASSERT_TRUE(sh(media.path(), "mkdir locked && chmod 000 locked"));
    auto status = new_status();
    testing::internal::CaptureStderr();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), media.path().c_str()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Done before the checks, so the folder can be entered and removed again whatever they find.
    sh(media.path(), "chmod 755 locked");
    EXPECT_NE(err.find("asset scan: directory could not be read (check folder access permissions and rescan): " +
                       media.file("locked") + "\n"),
              std::string::npos)
        << err;
}

}  // namespace
