/*
 * Checks how archives of foreign formats are listed, searched by digest and read through
 * command-line programs such as 7zz, bsdtar and unrar. The first tests look at pure decisions: the
 * command text, the environment switches and the member-name filter. The later ones build real
 * archives in a temporary folder, or put fake programs first in PATH, and then go through the
 * direct functions and the "archive::member" virtual paths. Environment, PATH and the list of
 * missing extractors belong to the whole process, so a test that changes them puts them back or
 * clears them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/containers/asset_external_archive.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_vpath.h"
#include "support/cd_image_fixture.h"
#include "support/test_support.h"

namespace {

using gktest::md5_of;

// Sets or clears an environment variable for one test and restores it.
using EnvVar = gktest::ScopedEnv;

// Names go into a shell line, so each stands in single quotes, and a quote inside a name becomes
// '\'' (close, escaped quote, reopen). Thus $(reboot) stays plain text. The double dash keeps a
// member called -x from being read as an option; with bsdtar the archive name is the operand of f,
// so its leading dash does no harm there.
TEST(ExternalArchive, CommandLinesQuoteEveryNameAfterDoubleDash) {
    char cmd[EXTERNAL_ENTRY_COMMAND_BYTES];
    ASSERT_TRUE(external_entry_command(cmd, sizeof cmd, "7zz", "games/set.rar", "DUNGEON.DAT"));
    EXPECT_STREQ(cmd, "7zz x -so -- 'games/set.rar' 'DUNGEON.DAT' 2>/dev/null");
    ASSERT_TRUE(external_entry_command(cmd, sizeof cmd, "bsdtar", "-rf it's.txz", "-x"));
    EXPECT_STREQ(cmd, "bsdtar -xOf '-rf it'\\''s.txz' -- '-x' 2>/dev/null");
    ASSERT_TRUE(external_entry_command(cmd, sizeof cmd, "unrar", "a.rar", "$(reboot)"));
    EXPECT_STREQ(cmd, "unrar p -inul -- 'a.rar' '$(reboot)' 2>/dev/null");
    char list[EXTERNAL_LIST_COMMAND_BYTES];
    ASSERT_TRUE(external_list_command(list, sizeof list, "7z", "a'b.7z"));
    EXPECT_STREQ(list, "7z l -slt -- 'a'\\''b.7z' 2>/dev/null");
    ASSERT_TRUE(external_list_command(list, sizeof list, "bsdtar", "a.tar.xz"));
    EXPECT_STREQ(list, "bsdtar -tf 'a.tar.xz' 2>/dev/null");
    ASSERT_TRUE(external_list_command(list, sizeof list, "unrar", "-a.rar"));
    EXPECT_STREQ(list, "unrar lb -- '-a.rar' 2>/dev/null");
    // A command that does not fit its buffer is not built.
    std::string quotes(520, '\'');
    // Each of the 520 quotes grows to four characters, 2,080 in all, which is more than the buffer
    // takes. The buffer must then hold an empty string, not a cut command that could still be run.
    EXPECT_FALSE(external_entry_command(cmd, sizeof cmd, "7zz", quotes.c_str(), "x"));
    EXPECT_STREQ(cmd, "");
    // A program name outside the known set gives no command either.
    EXPECT_FALSE(external_entry_command(cmd, sizeof cmd, "tar", "a", "b"));
}

// Only the exact text "1" enables the tools; "yes" and "1 " do not. The disabling variable wins by
// being set at all, even to an empty string or "0".
TEST(ExternalArchive, SwitchesAreReadExactly) {
    struct Case {
        const char *enable;
        const char *disable;
        int allowed;
    } cases[] = {{"1", nullptr, 1}, {"yes", nullptr, 0}, {"1 ", nullptr, 0}, {nullptr, nullptr, 0},
                 {"1", "", 0},      {"1", "0", 0}};
    for (const Case &c : cases) {
        // A null value clears the variable, so a setting in the developer's own shell cannot
        // change the result. Both guards end with each round of the loop.
        EnvVar on("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", c.enable);
        EnvVar off("GLIMMERAK_TEST_DISABLE_EXTERNAL_ARCHIVE_TOOLS", c.disable);
        EXPECT_EQ(external_archive_tools_allowed(), c.allowed) << (c.enable ? c.enable : "(unset)");
    }
}

// Cue sheets and disc tracks are passed over by name, which saves unpacking them just to hash
// them. The digest matters too: "Game (Track 02).bin" is refused for the plain digest but accepted
// for the large one, while track 01 is refused for both. The word must stand on its own, so
// "SoundTrack 1.bin" counts as an ordinary file.
TEST(ExternalArchive, WhichListedMembersAreHashed) {
    const char *large = "1fa2aaf81c1ed47ae6cf58d0bfda87f0";
    const char *plain = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char *name;
        int with_plain;
        int with_large;
    } cases[] = {
        {"DUNGEON.DAT", 1, 1},         {"Game.cue", 0, 0},           {"Game (Track 01).bin", 0, 0},
        {"Game (Track 02).bin", 0, 1}, {"SoundTrack 1.bin", 1, 1},   {"track00.0.raw", 0, 0},
        {"disk.raw", 1, 1},            {"Game-Track_3.bin", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(external_archive_entry_may_match_md5(c.name, plain), c.with_plain) << c.name;
        EXPECT_EQ(external_archive_entry_may_match_md5(c.name, large), c.with_large) << c.name;
        // One digest that may match is enough for a list. No row accepts the plain digest and
        // refuses the large one, so the result for both equals with_large.
        const char *both[] = {plain, large};
        EXPECT_EQ(external_archive_entry_may_match_md5_list(c.name, both, 2), c.with_large) << c.name;
    }
}

// Two members with different contents, written before a test packs them. The constructor uses
// EXPECT because the ASSERT macros of GoogleTest return from the function and do not compile in a
// constructor.
struct Fixtures {
    gktest::TempDir dir;
    std::string data = "dungeon data inside a foreign archive\n";
    std::string other = std::string(5000, 'o');
    Fixtures() {
        EXPECT_TRUE(gktest::write_file(dir.file("DUNGEON.DAT"), data));
        EXPECT_TRUE(gktest::write_file(dir.file("OTHER.DAT"), other));
    }
};

TEST(ExternalArchive, FindsMembersOfArjCpioAndXzTarballs) {
    if (!cdfix::have("7zz") || !cdfix::have("bsdtar")) {
        GTEST_SKIP() << "7zz (Debian package 7zip) or bsdtar (libarchive-tools) is not installed";
    }
    Fixtures f;
    std::vector<std::string> archives;
    // arj and cpio are optional: without them their archives are left out and the tarball is still
    // tested.
    if (cdfix::have("arj")) {
        ASSERT_TRUE(cdfix::sh(f.dir.path(), "arj a set.arj DUNGEON.DAT OTHER.DAT"));
        archives.push_back(f.dir.file("set.arj"));
    }
    if (cdfix::have("cpio")) {
        ASSERT_TRUE(cdfix::sh(f.dir.path(), "printf 'DUNGEON.DAT\\nOTHER.DAT\\n' | cpio -o -H newc > set.cpio"));
        archives.push_back(f.dir.file("set.cpio"));
    }
    // The apostrophe in the file name sends the quoting rule through a real shell, not just
    // through a string comparison.
    ASSERT_TRUE(cdfix::sh(f.dir.path(), "tar -cJf \"it's.tar.xz\" DUNGEON.DAT OTHER.DAT"));
    archives.push_back(f.dir.file("it's.tar.xz"));
    for (const std::string &a : archives) {
        SCOPED_TRACE(a);
        ASSERT_NE(external_archive_tool_for_path(a.c_str()), nullptr);
        char out[512];
        ASSERT_TRUE(scan_external_archive_by_md5(a.c_str(), md5_of(f.data).c_str(), out, sizeof out));
        EXPECT_EQ(std::string(out), a + "::DUNGEON.DAT");
        std::string o = md5_of(f.other), d = md5_of(f.data), x = md5_of("absent");
        // The absent digest comes first, so a result written by order of discovery would land in
        // the wrong slot. OTHER.DAT must appear at index 1, the place of its own digest, and the
        // count is 2 of 3.
        const char *list[] = {x.c_str(), o.c_str(), d.c_str()};
        char paths[3][512] = {};
        int found[3] = {};
        EXPECT_EQ(scan_external_archive_by_md5_list(a.c_str(), list, 3, paths, found), 2);
        EXPECT_EQ(std::string(paths[1]), a + "::OTHER.DAT");
        size_t n = 0;
        // The caller owns the returned buffer and releases it with free; a member that does not
        // exist gives null.
        uint8_t *p = external_read_entry_bytes(a.c_str(), "DUNGEON.DAT", &n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string((char *)p, n), f.data);
        std::free(p);
        EXPECT_EQ(external_read_entry_bytes(a.c_str(), "NOPE.DAT", &n), nullptr);
    }
}

TEST(ExternalArchive, ReadLimitAppliesToMemoryOnly) {
    if (!cdfix::have("bsdtar")) GTEST_SKIP() << "bsdtar (libarchive-tools) is not installed";
    gktest::TempDir dir;
    // Both members hold the same 40 MiB of zeros, so only their names differ. Zeros pack to very
    // little, which keeps the archive small even at the fastest xz level.
    ASSERT_TRUE(cdfix::sh(dir.path(), "head -c 41943040 /dev/zero > big.dat && cp big.dat big.bin && "
                                      "tar -cf - big.dat big.bin | xz -0 > big.tar.xz"));
    std::string a = dir.file("big.tar.xz");
    size_t n = 0;
    // The limit depends on the name: 40 MiB is too much for a .dat member read into memory but is
    // allowed for a .bin one. Extraction to a file, further down, takes the same big.dat in full.
    EXPECT_EQ(external_read_entry_bytes(a.c_str(), "big.dat", &n), nullptr);
    uint8_t *p = external_read_entry_bytes(a.c_str(), "big.bin", &n);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(n, 40u << 20);
    std::free(p);
    ASSERT_TRUE(external_extract_entry_to_path(a.c_str(), "big.dat", dir.file("out").c_str()));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("out").c_str(), &st), 0);
    EXPECT_EQ((uint64_t)st.st_size, 40u << 20);
    // A failed extraction must leave no empty file behind, as a later check for the file would
    // take it for a result.
    EXPECT_FALSE(external_extract_entry_to_path(a.c_str(), "none.dat", dir.file("none").c_str()));
    EXPECT_FALSE(gktest::file_exists(dir.file("none")));
}

// Stand-in programs that only leave a mark when they are run.
struct FakeTools {
    gktest::TempDir dir;
    std::string marker;
    std::string old_path;
    FakeTools() {
        marker = dir.file("ran");
        for (const char *tool : {"7zz", "7z", "bsdtar", "unrar"}) {
            // Each run adds the program's name to the marker file and exits with 1 without any
            // output, so the caller sees a failed tool while the test sees that it was started.
            std::string script = "#!/bin/sh\necho " + std::string(tool) + " >> '" + marker + "'\nexit 1\n";
            EXPECT_TRUE(gktest::write_file(dir.file(tool), script));
            EXPECT_EQ(::chmod(dir.file(tool).c_str(), 0755), 0);
        }
        const char *p = std::getenv("PATH");
        old_path = p ? p : "";
        // The folder goes in front of the old PATH, so the fakes are found before installed
        // programs and ordinary commands stay reachable. The old value was copied first because
        // setenv may invalidate the pointer from getenv.
        setenv("PATH", (dir.path() + ":" + old_path).c_str(), 1);
    }
    ~FakeTools() { setenv("PATH", old_path.c_str(), 1); }
    bool ran() const { return gktest::file_exists(marker); }
};

TEST(ExternalArchive, NothingRunsWhileTheSwitchIsOff) {
    gktest::TempDir work;
    // The contents are plain text, so the choice of tool here can rest on the file name alone.
    for (const char *name : {"set.arj", "set.cpio", "set.tar.xz", "set.rar", "set.7z"}) {
        ASSERT_TRUE(gktest::write_file(work.file(name), "not really an archive"));
    }
    FakeTools fake;
    // The list is shared by the whole process; without this, entries of earlier tests would spoil
    // the count of 4 and the indexes below.
    asset_scan_clear_missing_extractor_diagnostics();
    {
        EnvVar on("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", nullptr);
        for (const char *name : {"set.arj", "set.cpio", "set.tar.xz", "set.rar"}) {
            SCOPED_TRACE(name);
            std::string a = work.file(name);
            // The two queries differ on purpose: the first answers whether a tool may be used now
            // and says 0 with the switch off, the second still says 1 because a program is there.
            EXPECT_EQ(external_tool_available_for_path(a.c_str()), 0);
            EXPECT_EQ(asset_external_archive_tool_available(a.c_str()), 1);
            EXPECT_FALSE(asset_extract_virtual_path((a + "::DUNGEON.DAT").c_str(), work.file("o").c_str()));
        }
        // A 7z the own reader cannot open is handed on only with the switch.
        uint8_t *p = nullptr;
        size_t n = 0;
        EXPECT_FALSE(asset_read_path_alloc((work.file("set.7z") + "::DUNGEON.DAT").c_str(), &p, &n));
        EXPECT_FALSE(fake.ran()) << "an external program was started with the switch off";
        // The four archives of the loop are noted in their order, so index 2 is set.tar.xz and
        // index 3 is set.rar; the 7z read adds no entry. The text names the candidate programs in
        // order of preference.
        ASSERT_EQ(asset_scan_missing_extractor_count(), 4);
        EXPECT_STREQ(asset_scan_missing_extractor_tools(3), "unrar/7zz/7z/bsdtar");
        EXPECT_STREQ(asset_scan_missing_extractor_tools(2), "bsdtar/7zz/7z");
    }
    {
        // The counterpart of the check above: with the switch on the fakes do run, which proves
        // that a missing marker meant something. The extraction still fails, since the fake
        // delivers nothing.
        EnvVar on("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", "1");
        EXPECT_FALSE(asset_extract_virtual_path((work.file("set.arj") + "::DUNGEON.DAT").c_str(),
                                                work.file("o").c_str()));
        EXPECT_TRUE(fake.ran());
    }
    asset_scan_clear_missing_extractor_diagnostics();
}

TEST(ExternalArchive, VirtualPathsReachMembers) {
    if (!cdfix::have("bsdtar")) GTEST_SKIP() << "bsdtar (libarchive-tools) is not installed";
    Fixtures f;
    ASSERT_TRUE(cdfix::sh(f.dir.path(), "tar -cJf set.tar.xz DUNGEON.DAT"));
    std::string vpath = f.dir.file("set.tar.xz") + "::DUNGEON.DAT";
    // Reading one member runs the program whenever it is installed.
    uint8_t *p = nullptr;
    size_t n = 0;
    ASSERT_TRUE(asset_read_path_alloc(vpath.c_str(), &p, &n));
    EXPECT_EQ(std::string((char *)p, n), f.data);
    std::free(p);
    // From here on the switch is set, since extraction by virtual path refuses external programs
    // without it, unlike the read above.
    EnvVar on("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", "1");
    ASSERT_TRUE(asset_extract_virtual_path(vpath.c_str(), f.dir.file("x").c_str()));
    std::string got;
    ASSERT_TRUE(gktest::read_file(f.dir.file("x"), &got));
    EXPECT_EQ(got, f.data);
}

}  // namespace
