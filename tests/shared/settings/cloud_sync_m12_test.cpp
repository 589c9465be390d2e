/*
 * Exercises the syncing of save files between a local folder below HOME and a sync root:
 * checksums, path rules, status words, single copies, the manifest and whole passes. The enabled
 * flag, policy and root are set through calls that take no handle, so they outlast a single call,
 * and the fixture sets them anew before each of its tests. A typical case writes one or both sides
 * with chosen modification times, tracks the relative path, runs a pass and reads both sides back.
 * A pass also records what it saw, and the conflict cases depend on that: they settle a file
 * first, then change both sides and run again.
 */
#include "shared/settings/cloud_sync_m12.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace {

using gktest::TempDir;

// The marker lets a comparison tell an absent file from an empty one, and it shows up in the
// failure message.
std::string read_text(const std::string &path) {
    std::string text;
    if (!gktest::read_file(path, &text)) return "<missing>";
    return text;
}

// Sets access and modification time alike. A failed ASSERT returns from this helper only, so the
// calling test goes on with its failure recorded.
void set_mtime(const std::string &path, time_t t) {
    struct utimbuf times = {t, t};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// The path must contain a slash, since the part before the last one is created as the folder. The
// time is set last because writing the file would replace it with the present.
void put(const std::string &path, const std::string &bytes, time_t t) {
    M12_CloudSync_EnsureDir(path.substr(0, path.rfind('/')).c_str());
    ASSERT_TRUE(gktest::write_file(path, bytes));
    set_mtime(path, t);
}

// A private home (whose ".glimmerak/saves" holds the local side) and a sync
// root, both fresh for each test; sync enabled with policy 0.
class CloudSync : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = dir_.file("home");
        root_ = dir_.file("root");
        M12_CloudSync_EnsureDir(home_.c_str());
        // The environment has to point into the temporary home before the sync calls below, or
        // default paths could resolve to the home of whoever runs the tests.
        env_home_.emplace("HOME", home_.c_str());
        env_sync_.emplace("GLIMMERAK_SYNC_DIR", nullptr);
        env_cfg_.emplace("GLIMMERAK_CONFIG_PATH", (home_ + "/cfg/startup-menu.toml").c_str());
        M12_CloudSync_SetEnabled(1);
        M12_CloudSync_SetPolicy(0);
        // The root folder is not created by the fixture itself. That is left to this call, and the
        // ENABLED_OK check in StatusWords depends on it.
        M12_CloudSync_SetSyncDir(root_.c_str());
    }
    // Runs while the temporary folder and the environment overrides still exist, so resetting the
    // settings cannot reach outside them.
    void TearDown() override {
        M12_CloudSync_ApplyConfig(nullptr);
        M12_CloudSync_SetPolicy(0);
    }
    // Save paths map straight below the dot folder. The settings file is the exception: its local
    // side is the path in GLIMMERAK_CONFIG_PATH, as the discovery test shows.
    std::string local(const std::string &rel) const { return home_ + "/.glimmerak/" + rel; }
    std::string synced(const std::string &rel) const { return root_ + "/" + rel; }

    // Tracks `rel` with both sides as given and one pass to record them.
    void settled(const std::string &rel, const std::string &bytes) {
        // Equal bytes and times leave the pass nothing to copy, so all it does is record the
        // common state. An edit to both sides after that counts as a change on both.
        put(local(rel), bytes, 1000);
        put(synced(rel), bytes, 1000);
        ASSERT_EQ(M12_CloudSync_TrackPath(rel.c_str(), 1), 1);
        ASSERT_EQ(M12_CloudSync_Run(M12_SYNC_PUSH | M12_SYNC_PULL, nullptr), 0);
    }

    TempDir dir_;
    std::string home_;
    std::string root_;
    // Optional, because the values depend on home_, which is known only in SetUp. Members are
    // destroyed in reverse order, so these go before the strings and before dir_ removes the
    // folder.
    std::optional<gktest::ScopedEnv> env_home_, env_sync_, env_cfg_;
};

TEST(CloudSyncPure, Crc32OfTheCheckString) {
    // 0xCBF43926 is the published check value of CRC-32 for these nine digits.
    EXPECT_EQ(M12_CloudSync_Crc32("123456789", 9), 0xCBF43926u);
    TempDir dir;
    gktest::write_file(dir.file("f"), "123456789");
    EXPECT_EQ(M12_CloudSync_FileCrc(dir.file("f").c_str()), 0xCBF43926u);
    gktest::write_file(dir.file("e"), "");
    EXPECT_EQ(M12_CloudSync_FileCrc(dir.file("e").c_str()), 0u);
    // An empty file and a missing one both give 0, so a checksum of 0 does not show by itself that
    // a file exists.
    EXPECT_EQ(M12_CloudSync_FileCrc(dir.file("missing").c_str()), 0u);
}

TEST(CloudSyncPure, SafeRelativePaths) {
    // Refused are paths that could lead out of the root (parent steps, a leading slash, a drive, a
    // home sign, backslashes), second spellings of one file (a doubled or trailing slash, a
    // leading "./") and control characters. A name that merely starts with a dot is accepted.
    struct {
        const char *path;
        int safe;
    } cases[] = {
        {"saves/tk1/a.sav", 1}, {"startup-menu.toml", 1}, {".sav", 1},
        {"a//b", 0}, {"a/", 0}, {"./a", 0}, {"saves/../x", 0}, {"..", 0},
        {"~x", 0}, {"C:x", 0}, {"/etc/x", 0}, {"\\x", 0}, {"a\\b", 0},
        {"a\tb", 0}, {"a\x7f", 0}, {"", 0},
    };
    for (const auto &k : cases) EXPECT_EQ(m12_sync_relative_path_is_safe(k.path), k.safe) << k.path;
    // 255 characters is the longest path accepted; one more is refused rather than cut, which
    // could turn it into the name of another file.
    EXPECT_EQ(m12_sync_relative_path_is_safe(std::string(255, 'a').c_str()), 1);
    EXPECT_EQ(m12_sync_relative_path_is_safe(std::string(256, 'a').c_str()), 0);
    EXPECT_EQ(m12_sync_relative_path_is_safe(nullptr), 0);
}

TEST_F(CloudSync, DefaultRootIsBelowHome) {
    M12_CloudSync_SetSyncDir(nullptr);
    EXPECT_EQ(std::string(M12_CloudSync_GetSyncDir()), home_ + "/.glimmerak/sync");
    struct stat st;
    // The fixture's own call was given another root, so this folder shows that choosing the
    // default root also creates the save folders below it.
    EXPECT_EQ(stat((home_ + "/.glimmerak/sync/saves/veskar").c_str(), &st), 0);
    {
        gktest::ScopedEnv env("GLIMMERAK_SYNC_DIR", root_.c_str());
        // An empty string counts as no explicit root, just like null, and the environment variable
        // is then preferred to the folder below HOME.
        M12_CloudSync_SetSyncDir("");
        EXPECT_EQ(std::string(M12_CloudSync_GetSyncDir()), root_);
    }
}

TEST_F(CloudSync, RelativeRootRefusesEveryFileOperation) {
    M12Config c;
    M12_Config_SetDefaults(&c);
    c.cloud_sync_enabled = 1;
    // A relative root would mean a different folder for each working directory, so every operation
    // below has to refuse it, each with its own failure value.
    std::snprintf(c.cloud_sync_dir, sizeof c.cloud_sync_dir, "sync");
    M12_CloudSync_ApplyConfig(&c);
    char tag[64];
    M12_CloudSync_GetBoundaryTag(tag, sizeof tag);
    EXPECT_STREQ(tag, "ENABLED_RELATIVE_ROOT");
    EXPECT_EQ(M12_CloudSync_Run(3, nullptr), M12_SYNC_ROOT_NOT_USABLE);
    EXPECT_EQ(M12_CloudSync_RunIfEnabled(3, nullptr), M12_SYNC_ROOT_NOT_USABLE);
    EXPECT_EQ(M12_CloudSync_TrackPath("saves/tk1/a.sav", 1), 0);
    EXPECT_EQ(M12_CloudSync_RescanManifest(), 0);
    EXPECT_EQ(M12_CloudSync_NeedsSync(), 0);
    M12SyncManifest *m = new M12SyncManifest();
    EXPECT_EQ(M12_CloudSync_SaveManifest(m), 0);
    delete m;
    // The path is relative on purpose: it looks in the working directory, where a save that
    // ignored the rule would have put the manifest.
    EXPECT_FALSE(gktest::file_exists("sync/manifest.json"));
}

TEST_F(CloudSync, StatusWords) {
    // Seven characters and the closing zero fit, so ENABLED_OK comes back as ENABLED, still
    // terminated.
    char tag[8];
    M12_CloudSync_GetBoundaryTag(tag, sizeof tag);
    EXPECT_STREQ(tag, "ENABLED");  // cut to the buffer
    char word[64];
    M12_CloudSync_GetBoundaryTag(word, sizeof word);
    EXPECT_STREQ(word, "ENABLED_OK");
    M12_CloudSync_SetSyncDir(dir_.file("nothing-here").c_str());
    rmdir((dir_.file("nothing-here/saves/tk1")).c_str());
    // The folder is removed after the root is set, because setting it creates the tree again. The
    // status that follows therefore reflects the disk at the time of the call.
    gktest::remove_tree(dir_.file("nothing-here"));
    M12_CloudSync_GetBoundaryTag(word, sizeof word);
    EXPECT_STREQ(word, "ENABLED_NO_ROOT");
    gktest::write_file(dir_.file("plain"), "x");
    M12_CloudSync_SetSyncDir(dir_.file("plain").c_str());
    M12_CloudSync_GetBoundaryTag(word, sizeof word);
    EXPECT_STREQ(word, "ENABLED_NOT_A_DIR");
    // The root is still a plain file here, so this also shows that being disabled takes precedence
    // over a bad root.
    M12_CloudSync_SetEnabled(0);
    M12_CloudSync_GetBoundaryTag(word, sizeof word);
    EXPECT_STREQ(word, "DISABLED");
}

TEST_F(CloudSync, DisabledSyncCopiesNothing) {
    put(local("saves/tk1/a.sav"), "A", 1000);
    ASSERT_EQ(M12_CloudSync_TrackPath("saves/tk1/a.sav", 1), 1);
    M12_CloudSync_SetEnabled(0);
    // Filled with sevens so that the zero total below proves the call cleared the result even
    // though it ran no pass. Its return value of 1 sets this apart from a completed pass, which
    // gives 0.
    M12SyncResult r{7, 7, 7, 7};
    EXPECT_EQ(M12_CloudSync_RunIfEnabled(3, &r), 1);
    EXPECT_EQ(r.pushed + r.pulled + r.unused + r.skipped_unsafe, 0);
    EXPECT_FALSE(gktest::file_exists(synced("saves/tk1/a.sav")));
}

TEST_F(CloudSync, NewerSideWinsUnderPolicyZero) {
    put(local("saves/tk1/a.sav"), "local-new", 2000);
    put(synced("saves/tk1/a.sav"), "sync-old", 1000);
    put(local("saves/rqz/b.sav"), "local-old", 1000);
    put(synced("saves/rqz/b.sav"), "sync-new", 2000);
    // With no copy at the root this file counts as a push. Together with a.sav that makes two
    // pushes, and b.sav is the one pull.
    put(local("saves/tk2/c.sav"), "only-local", 1000);
    ASSERT_EQ(M12_CloudSync_TrackPath("saves/tk1/a.sav", 1), 1);
    ASSERT_EQ(M12_CloudSync_TrackPath("saves/rqz/b.sav", 1), 1);
    ASSERT_EQ(M12_CloudSync_TrackPath("saves/tk2/c.sav", 1), 1);
    EXPECT_EQ(M12_CloudSync_NeedsSync(), 1);
    M12SyncResult r{};
    ASSERT_EQ(M12_CloudSync_RunIfEnabled(M12_SYNC_PUSH | M12_SYNC_PULL, &r), 0);
    EXPECT_EQ(read_text(synced("saves/tk1/a.sav")), "local-new");
    EXPECT_EQ(read_text(local("saves/rqz/b.sav")), "sync-new");
    EXPECT_EQ(read_text(synced("saves/tk2/c.sav")), "only-local");
    EXPECT_EQ(r.pushed, 2);
    EXPECT_EQ(r.pulled, 1);
    EXPECT_EQ(M12_CloudSync_NeedsSync(), 0);
    EXPECT_NE(M12_CloudSync_GetLastSyncTime("saves/tk1/a.sav"), 0u);

    // Equal times, local content changed since the pass: goes to the root.
    put(local("saves/tk1/a.sav"), "edited", 1000);
    set_mtime(synced("saves/tk1/a.sav"), 1000);
    ASSERT_EQ(M12_CloudSync_RescanManifest(), 1);
    // Both times stay at 1000, so the newer-side rule cannot decide. Only the contents show that
    // the local side changed after the rescan while the root's copy did not.
    put(local("saves/tk1/a.sav"), "edited again", 1000);
    ASSERT_EQ(M12_CloudSync_Run(M12_SYNC_PUSH | M12_SYNC_PULL, &r), 0);
    EXPECT_EQ(read_text(synced("saves/tk1/a.sav")), "edited again");
}

TEST_F(CloudSync, DirectionFlagsLimitCopies) {
    put(local("saves/tk1/a.sav"), "new", 2000);
    put(synced("saves/tk1/a.sav"), "old", 1000);
    ASSERT_EQ(M12_CloudSync_TrackPath("saves/tk1/a.sav", 1), 1);
    // The newer side is local, so the copy due would be a push. A pass allowed only to pull leaves
    // both files alone and still reports success.
    ASSERT_EQ(M12_CloudSync_Run(M12_SYNC_PULL, nullptr), 0);
    EXPECT_EQ(read_text(synced("saves/tk1/a.sav")), "old");
    EXPECT_EQ(read_text(local("saves/tk1/a.sav")), "new");
}

// A change on both sides since the last pass goes to the policy; it is not
// settled by the newer time before the policy is asked.
TEST_F(CloudSync, BothSidesChangedGoesToThePolicy) {
    // Local is written at 3000 and the root's copy at 2000. Policy 2 therefore has to let the
    // older side win, which a decision by time would never give, and policy 3 keeps both sides and
    // reports the conflict.
    struct {
        int32_t policy;
        int result;
        const char *local_after;
        const char *sync_after;
    } cases[] = {
        {0, 0, "L2", "L2"},  // local is newer
        {1, 0, "L2", "L2"},
        {2, 0, "S2", "S2"},
        {3, M12_SYNC_CONFLICT, "L2", "S2"},
    };
    for (const auto &k : cases) {
        // Each policy gets a file of its own, so one row's recorded state cannot affect the next.
        const std::string rel = "saves/tk1/p" + std::to_string(k.policy) + ".sav";
        settled(rel, "base");
        put(local(rel), "L2", 3000);
        put(synced(rel), "S2", 2000);
        M12_CloudSync_SetPolicy(k.policy);
        EXPECT_EQ(M12_CloudSync_Run(M12_SYNC_PUSH | M12_SYNC_PULL, nullptr), k.result) << k.policy;
        EXPECT_EQ(read_text(local(rel)), k.local_after) << k.policy;
        EXPECT_EQ(read_text(synced(rel)), k.sync_after) << k.policy;
        // Untracked so that later passes handle their own file only. The policy goes back to 0
        // because settled() runs a pass that must succeed.
        M12_CloudSync_TrackPath(rel.c_str(), 0);
        M12_CloudSync_SetPolicy(0);
    }
}

TEST_F(CloudSync, StopPolicyCopiesNothingAfterTheFirstConflict) {
    settled("saves/tk1/a.sav", "a");
    settled("saves/tk1/b.sav", "b");
    // This file has no conflict and would be pushed by an ordinary pass, so its absence from the
    // root shows that the stop covers the whole pass and not just the conflicting files.
    put(local("saves/zorva/c.sav"), "new local file", 1000);
    ASSERT_EQ(M12_CloudSync_TrackPath("saves/zorva/c.sav", 1), 1);
    for (const char *rel : {"saves/tk1/a.sav", "saves/tk1/b.sav"}) {
        put(local(rel), "L", 3000);
        put(synced(rel), "S", 2000);
    }
    M12_CloudSync_SetPolicy(M12_SYNC_POLICY_STOP);
    M12SyncResult r{};
    EXPECT_EQ(M12_CloudSync_Run(M12_SYNC_PUSH | M12_SYNC_PULL, &r), M12_SYNC_CONFLICT);
    EXPECT_EQ(r.pushed + r.pulled, 0);
    EXPECT_FALSE(gktest::file_exists(synced("saves/zorva/c.sav")));
    // The refreshed manifest records both sides as they are now...
    EXPECT_EQ(M12_CloudSync_NeedsSync(), 0);
    // The time reported is the modification time of the root's copy, 2000, and not the local
    // file's 3000.
    EXPECT_EQ(M12_CloudSync_GetLastSyncTime("saves/tk1/a.sav"), 2000u);
    // ... and the conflict is still one on the next pass.
    EXPECT_EQ(M12_CloudSync_Run(M12_SYNC_PUSH | M12_SYNC_PULL, &r), M12_SYNC_CONFLICT);
    EXPECT_EQ(read_text(local("saves/tk1/a.sav")), "L");
    EXPECT_EQ(read_text(synced("saves/tk1/a.sav")), "S");
}

TEST_F(CloudSync, FirstPassDiscoversSettingsAndSaves) {
    put(home_ + "/cfg/startup-menu.toml", "# settings", 1000);
    put(local("saves/tk1/x.sav"), "x", 1000);
    put(local("saves/tk1/notes.SAV"), "n", 1000);
    put(local("saves/veskar/.sav"), "dot", 1000);
    put(local("saves/tk1/readme.txt"), "r", 1000);
    // Nothing has been tracked, so the pass has to find the files itself. The extension match is
    // case-sensitive: ".sav" alone qualifies, while "notes.SAV" does not.
    ASSERT_EQ(M12_CloudSync_Run(M12_SYNC_PUSH, nullptr), 0);
    EXPECT_EQ(read_text(synced("startup-menu.toml")), "# settings");
    EXPECT_EQ(read_text(synced("saves/tk1/x.sav")), "x");
    EXPECT_EQ(read_text(synced("saves/veskar/.sav")), "dot");
    EXPECT_FALSE(gktest::file_exists(synced("saves/tk1/notes.SAV")));
    EXPECT_FALSE(gktest::file_exists(synced("saves/tk1/readme.txt")));
    // The result counts newly added files. It is 0 here because x.sav is tracked already and the
    // other two names don't qualify; the next call gives 0 because its prefix is unsafe.
    EXPECT_EQ(M12_CloudSync_DiscoverSaveFiles("saves/tk1", local("saves/tk1").c_str()), 0);
    EXPECT_EQ(M12_CloudSync_DiscoverSaveFiles("../x", local("saves/tk1").c_str()), 0);
}

TEST_F(CloudSync, ManifestRoundTripAndUnsafeEntriesDropped) {
    M12SyncManifest *m = new M12SyncManifest();
    m->entry_count = 2;
    // Above 2147483647, so reading it back through a signed 32-bit number would change it. The
    // checksum of all ones below tests the same limit.
    m->last_full_sync = 4000000000u;
    // The quotes have to be escaped in the JSON, or they would end the string early and spoil the
    // reading of the entries.
    std::snprintf(m->entries[0].relative_path, M12_SYNC_PATH_SIZE, "saves/tk1/a \"q\".sav");
    m->entries[0].local_timestamp = 1;
    m->entries[0].sync_timestamp = 2;
    m->entries[0].local_crc = 0xFFFFFFFFu;
    m->entries[0].sync_crc = 4;
    std::snprintf(m->entries[1].relative_path, M12_SYNC_PATH_SIZE, "startup-menu.toml");
    ASSERT_EQ(M12_CloudSync_SaveManifest(m), 1);
    M12SyncManifest *back = new M12SyncManifest();
    ASSERT_EQ(M12_CloudSync_LoadManifest(back), 1);
    EXPECT_EQ(back->entry_count, 2);
    EXPECT_EQ(back->last_full_sync, 4000000000u);
    EXPECT_EQ(back->entries[0].local_crc, 0xFFFFFFFFu);
    EXPECT_EQ(back->entries[0].sync_timestamp, 2u);
    EXPECT_STREQ(back->entries[1].relative_path, "startup-menu.toml");

    gktest::write_file(synced("manifest.json"),
                       "{\n  \"entries\": [\n    {\n      \"relativePath\": \"../etc/x\",\n"
                       "      \"conflict\": 0\n    },\n    {\n      \"relativePath\": \"saves/ok.sav\",\n"
                       "      \"localCrc\": 9,\n      \"conflict\": 0\n    }\n  ]\n}\n");
    ASSERT_EQ(M12_CloudSync_LoadManifest(back), 1);
    // The unsafe entry is dropped and the load still succeeds. The next one moves up to index 0
    // with its own checksum, and the fields it leaves out do not stop it from loading.
    ASSERT_EQ(back->entry_count, 1);
    EXPECT_STREQ(back->entries[0].relative_path, "saves/ok.sav");
    EXPECT_EQ(back->entries[0].local_crc, 9u);

    std::snprintf(m->entries[1].relative_path, M12_SYNC_PATH_SIZE, "a//b");
    // Saving is stricter than loading: one unsafe path refuses the whole manifest instead of being
    // left out.
    EXPECT_EQ(M12_CloudSync_SaveManifest(m), 0);
    EXPECT_EQ(M12_CloudSync_TrackPath("saves/../x", 1), 0);
    delete back;
    delete m;
}

TEST_F(CloudSync, CopyReplacesALinkAndRefusesNonRegularSources) {
    const std::string target = dir_.file("victim");
    gktest::write_file(target, "precious");
    const std::string dest = dir_.file("dest.sav");
    // The destination is a link to another file. Opening it for writing would follow the link and
    // overwrite that file, so the copy must put a new file in the link's place.
    ASSERT_EQ(symlink(target.c_str(), dest.c_str()), 0);
    gktest::write_file(dir_.file("src.sav"), "new");
    ASSERT_EQ(M12_CloudSync_CopyFile(dir_.file("src.sav").c_str(), dest.c_str()), 1);
    struct stat st;
    // lstat looks at the name itself. stat would follow a surviving link and report a regular file
    // either way.
    ASSERT_EQ(lstat(dest.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_text(dest), "new");
    EXPECT_EQ(read_text(target), "precious");
    EXPECT_EQ(M12_CloudSync_CopyFile(dir_.path().c_str(), dir_.file("x").c_str()), 0);
    EXPECT_EQ(M12_CloudSync_CopyFile(dir_.file("missing").c_str(), dir_.file("x").c_str()), 0);
    EXPECT_FALSE(gktest::file_exists(dir_.file("x")));
}

TEST_F(CloudSync, InterruptedCopyKeepsTheOldDestination) {
    const std::string src = dir_.file("big.sav");
    const std::string dest = dir_.file("out/dest.sav");
    gktest::write_file(src, std::string(256 * 1024, 'n'));
    put(dest, "old save", 1000);
    // The size limit applies to a whole process, so the copy runs in a child and the test program
    // keeps its own limits.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The file-size limit stops the copy part-way, as a full disk would.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &lim);
        // Exit code 0 means that the copy reported failure, as it should. _exit skips destructors
        // and exit handlers, so the child cannot remove the parent's temporary folder.
        _exit(M12_CloudSync_CopyFile(src.c_str(), dest.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy reported success";
    EXPECT_EQ(read_text(dest), "old save");
    // put() created this folder for the destination alone, so exactly one entry may remain; a
    // second would be a partial copy.
    int entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir_.file("out"))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

}  // namespace
