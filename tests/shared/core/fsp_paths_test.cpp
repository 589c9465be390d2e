/*
 * Exercises the path helpers in three settings: as pure text, on real files in temporary folders,
 * and under changed environment variables. Most tests run a table of rows through one helper and
 * compare both the return code and the output buffer. Buffers usually start as "junk", so an
 * expected empty string proves that a failing call cleared its output. The asset folder tests at
 * the end depend on the rules checked earlier, such as taking a parent, resolving links and
 * choosing the originals folder.
 */
#include "shared/core/fsp_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using gktest::ScopedEnv;

// Gives a visible marker on failure, so a path that did not resolve shows up in the assertion
// message instead of as an empty string.
std::string real(const std::string &p) {
    char buf[FSP_PATH_MAX];
    return FSP_ResolvePhysicalPath(buf, sizeof buf, p.c_str()) ? buf : std::string("<unresolved>");
}

// ASSERT_EQ returns from the enclosing function, which must therefore be void. It leaves only this
// helper: the test is marked as failed but runs on.
void mkdirs(const std::string &p) { ASSERT_EQ(FSP_CreateDirectoryRecursive(p.c_str()), 1) << p; }

}  // namespace

// Once the folder ends in a separator, all leading separators of the name are dropped, so "a\" and
// "\\b" give "a\b" with the backslash kept as it is. Otherwise one slash is added and the name
// stays whole, which is how "a" and "/b" become "a//b". An empty folder adds nothing, so an
// absolute name stays absolute.
TEST(FspJoinPath, JoinsWithOneSeparatorAsTheRulesSay) {
    struct Case {
        const char *folder, *name;
        int rc;
        const char *want;
    } cases[] = {
        {"a/", "/b", 1, "a/b"},        // folder's separator absorbs the name's
        {"a", "/b", 1, "a//b"},        // the name's own separators are kept
        {"", "b", 1, "b"},
        {"", "/b", 1, "/b"},
        {"a\\", "\\\\b", 1, "a\\b"},   // backslash counts as a separator
        {"a", "b", 1, "a/b"},
        {"/", "etc", 1, "/etc"},
        {"a", "", 1, "a/"},
        {"", "", 0, ""},               // empty result is a failure
        {"a/", "//", 1, "a/"},
    };
    for (const Case &c : cases) {
        char out[64] = "junk";
        EXPECT_EQ(FSP_JoinPath(out, sizeof out, c.folder, c.name), c.rc)
            << "'" << c.folder << "' + '" << c.name << "'";
        EXPECT_STREQ(out, c.want) << "'" << c.folder << "' + '" << c.name << "'";
    }
}

TEST(FspJoinPath, RefusesWhatDoesNotFitAndBadArguments) {
    char out[4] = "xyz";
    EXPECT_EQ(FSP_JoinPath(out, 4, "a", "bc"), 0);  // "a/bc" needs 5 bytes
    EXPECT_STREQ(out, "");
    // The boundary case: three characters and the terminator fill the four bytes exactly.
    EXPECT_EQ(FSP_JoinPath(out, 4, "a", "b"), 1);
    EXPECT_STREQ(out, "a/b");

    // Each part has its own length limit, whatever the size of the output. The buffer is four
    // times FSP_PATH_MAX, so these refusals cannot come from a lack of room.
    std::string long_part(FSP_PATH_MAX, 'x');
    std::vector<char> big(4 * FSP_PATH_MAX);
    EXPECT_EQ(FSP_JoinPath(big.data(), big.size(), long_part.c_str(), "b"), 0);
    EXPECT_EQ(FSP_JoinPath(big.data(), big.size(), "a", long_part.c_str()), 0);
    long_part.pop_back();  // 1023 bytes is still allowed
    // The joined text is 1023 + 1 + 1 = 1025 characters and is accepted, so the limit applies to
    // the parts and not to the result.
    EXPECT_EQ(FSP_JoinPath(big.data(), big.size(), long_part.c_str(), "b"), 1);

    EXPECT_EQ(FSP_JoinPath(nullptr, 10, "a", "b"), 0);
    EXPECT_EQ(FSP_JoinPath(out, 0, "a", "b"), 0);
    EXPECT_EQ(FSP_JoinPath(out, sizeof out, nullptr, "b"), 0);
    EXPECT_EQ(FSP_JoinPath(out, sizeof out, "a", nullptr), 0);
}

// Works on the text alone. A trailing separator counts as the last one, so "a/b/" gives "a/b", and
// "a//b" keeps the first of its two slashes. The root is its own parent, while a path with no
// separator has none and fails.
TEST(FspParentDir, TakesTextBeforeLastSeparator) {
    struct Case {
        const char *path;
        int rc;
        const char *want;
    } cases[] = {
        {"/x", 1, "/"},  {"x", 0, ""},         {"a\\b", 1, "a"},  {"a/b/c", 1, "a/b"},
        {"a/b/", 1, "a/b"}, {"", 0, ""},       {"/", 1, "/"},     {"a/b\\c", 1, "a/b"},
        {"a//b", 1, "a/"},
    };
    for (const Case &c : cases) {
        char out[32] = "junk";
        EXPECT_EQ(FSP_ParentDir(out, sizeof out, c.path), c.rc) << c.path;
        EXPECT_STREQ(out, c.want) << c.path;
    }
    char small[3] = "xy";
    // "abc" needs four bytes with its terminator; the three-byte buffer is cleared, not filled
    // with a cut name.
    EXPECT_EQ(FSP_ParentDir(small, sizeof small, "abc/d"), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(FSP_ParentDir(small, sizeof small, nullptr), 0);
}

// Input and output are the same memory here, so a helper that wrote or cleared its output before
// it had finished reading the input would fail. Each call works on what the previous one left in
// the buffer.
TEST(FspPathText, InPlaceCallsSeeTheirInputIntact) {
    // Callers build paths step by step in one buffer.
    char buf[FSP_PATH_MAX] = "saves";
    EXPECT_EQ(FSP_JoinPath(buf, sizeof buf, buf, "rqz"), 1);
    EXPECT_STREQ(buf, "saves/rqz");
    EXPECT_EQ(FSP_JoinPath(buf, sizeof buf, buf, "game.sav"), 1);
    EXPECT_STREQ(buf, "saves/rqz/game.sav");
    EXPECT_EQ(FSP_ParentDir(buf, sizeof buf, buf), 1);
    EXPECT_STREQ(buf, "saves/rqz");
    EXPECT_EQ(FSP_ResolveDataDir(buf, sizeof buf, buf), 1);
    EXPECT_STREQ(buf, "saves/rqz");

    char small[10] = "abcdefgh";
    // "abcdefgh/x" needs 11 bytes and the buffer has 10. As the buffer is shared, the failure also
    // wipes the caller's input.
    EXPECT_EQ(FSP_JoinPath(small, sizeof small, small, "x"), 0);
    EXPECT_STREQ(small, "");

    strcpy(buf, "/r/x/a");
    // The parent of "/r/x/a" is "/r/x" and the grandparent is "/r"; the asset folder is placed
    // under the latter.
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(buf, sizeof buf, buf, "tk1"), 1);
    EXPECT_STREQ(buf, "/r/assets/tk1/modern");

    gktest::TempDir tmp;
    char want[FSP_PATH_MAX];
    ASSERT_NE(::realpath(tmp.path().c_str(), want), nullptr);
    // The added "/." gives the call something to resolve, so returning the input unchanged would
    // not pass.
    snprintf(buf, sizeof buf, "%s/.", tmp.path().c_str());
    EXPECT_EQ(FSP_ResolvePhysicalPath(buf, sizeof buf, buf), 1);
    EXPECT_STREQ(buf, want);
}

TEST(FspNormalizeSeparators, RewritesBackslashesInPlace) {
    // An array and not a pointer to a literal, because the text is rewritten where it stands.
    // Doubled separators are converted one by one and not merged.
    char p[] = "a\\b/c\\\\d";
    EXPECT_EQ(FSP_NormalizeSeparators(p), p);
    EXPECT_STREQ(p, "a/b/c//d");
    EXPECT_EQ(FSP_NormalizeSeparators(nullptr), nullptr);
}

TEST(FspExists, TellsFilesFoldersAndLinksApart) {
    gktest::TempDir tmp;
    const std::string file = tmp.file("f.bin");
    const std::string dir = tmp.file("d");
    const std::string link_file = tmp.file("lf");
    const std::string link_dir = tmp.file("ld");
    const std::string dangling = tmp.file("dangling");
    ASSERT_TRUE(gktest::write_file(file, "x"));
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(::symlink(file.c_str(), link_file.c_str()), 0);
    ASSERT_EQ(::symlink(dir.c_str(), link_dir.c_str()), 0);
    // This link tells the three checks apart: the file and folder checks follow links and find
    // nothing, while FSP_PathExists accepts the name of the link itself.
    ASSERT_EQ(::symlink(tmp.file("nowhere").c_str(), dangling.c_str()), 0);

    struct Case {
        std::string path;
        int file, dir, any;
    } cases[] = {
        {file, 1, 0, 1},      {dir, 0, 1, 1},       {link_file, 1, 0, 1},
        {link_dir, 0, 1, 1},  {dangling, 0, 0, 1},  {tmp.file("none"), 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FSP_FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(FSP_DirExists(c.path.c_str()), c.dir) << c.path;
        EXPECT_EQ(FSP_PathExists(c.path.c_str()), c.any) << c.path;
    }
    EXPECT_EQ(FSP_FileExists(nullptr), 0);
    EXPECT_EQ(FSP_DirExists(nullptr), 0);
    EXPECT_EQ(FSP_PathExists(nullptr), 0);
}

TEST(FspResolvePhysicalPath, ResolvesLinksAndDots) {
    gktest::TempDir tmp;
    mkdirs(tmp.file("a/b"));
    ASSERT_EQ(::symlink(tmp.file("a/b").c_str(), tmp.file("l").c_str()), 0);
    char want[FSP_PATH_MAX];
    ASSERT_NE(::realpath(tmp.file("a/b").c_str(), want), nullptr);

    char out[FSP_PATH_MAX];
    EXPECT_EQ(FSP_ResolvePhysicalPath(out, sizeof out, tmp.file("l").c_str()), 1);
    EXPECT_STREQ(out, want);
    EXPECT_EQ(FSP_ResolvePhysicalPath(out, sizeof out, tmp.file("a/./b/../b").c_str()), 1);
    EXPECT_STREQ(out, want);

    // Unlike the helpers that work on text, resolving needs the path to exist.
    EXPECT_EQ(FSP_ResolvePhysicalPath(out, sizeof out, tmp.file("missing").c_str()), 0);
    EXPECT_STREQ(out, "");
    char small[4] = "abc";
    EXPECT_EQ(FSP_ResolvePhysicalPath(small, sizeof small, tmp.path().c_str()), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(FSP_ResolvePhysicalPath(out, sizeof out, ""), 0);
}

TEST(FspCreateDirectory, MakesEveryLevelAndAcceptsWhatExists) {
    gktest::TempDir tmp;
    // The same text, backslash included, goes to the create and the exists calls, so the two must
    // agree on which folder it names.
    const std::string deep = tmp.file("one/two\\three/four");
    EXPECT_EQ(FSP_CreateDirectoryRecursive(deep.c_str()), 1);
    EXPECT_EQ(FSP_DirExists(deep.c_str()), 1);
    EXPECT_EQ(FSP_CreateDirectoryRecursive(deep.c_str()), 1);  // again: all exist

    // The separator at the end must not count as another level with an empty name.
    const std::string trailing = tmp.file("t1/t2/");
    EXPECT_EQ(FSP_CreateDirectoryRecursive(trailing.c_str()), 1);
    EXPECT_EQ(FSP_DirExists(tmp.file("t1/t2").c_str()), 1);

    // Something already at the last level counts as made, even a file.
    const std::string file = tmp.file("plain");
    ASSERT_TRUE(gktest::write_file(file, "x"));
    EXPECT_EQ(FSP_CreateDirectoryRecursive(file.c_str()), 1);
    EXPECT_EQ(FSP_CreateDirectory(file.c_str()), 1);
    // ...but nothing can be made below a file.
    EXPECT_EQ(FSP_CreateDirectoryRecursive((file + "/sub/x").c_str()), 0);
    EXPECT_EQ(FSP_CreateDirectory((file + "/sub").c_str()), 0);

    EXPECT_EQ(FSP_CreateDirectory(tmp.file("single").c_str()), 1);
    EXPECT_EQ(FSP_DirExists(tmp.file("single").c_str()), 1);

    // The root has no level left to create and still counts as success.
    EXPECT_EQ(FSP_CreateDirectoryRecursive("/"), 1);
    EXPECT_EQ(FSP_CreateDirectoryRecursive(nullptr), 0);
    EXPECT_EQ(FSP_CreateDirectoryRecursive(""), 0);
    EXPECT_EQ(FSP_CreateDirectory(nullptr), 0);
    EXPECT_EQ(FSP_CreateDirectory(""), 0);
    std::string too_long = tmp.path() + "/" + std::string(FSP_PATH_MAX, 'd');
    EXPECT_EQ(FSP_CreateDirectoryRecursive(too_long.c_str()), 0);
    EXPECT_EQ(FSP_PathExists(tmp.file("dddd").c_str()), 0);
}

TEST(FspReplaceFile, MovesTheNewFileOverTheOld) {
    gktest::TempDir tmp;
    const std::string target = tmp.file("settings.toml");
    const std::string temp = target + ".tmp";
    ASSERT_TRUE(gktest::write_file(target, "old"));
    ASSERT_TRUE(gktest::write_file(temp, "new"));
    // The source name disappears on success: the file is moved, not copied.
    EXPECT_EQ(FSP_ReplaceFile(temp.c_str(), target.c_str()), 1);
    std::string got;
    ASSERT_TRUE(gktest::read_file(target, &got));
    EXPECT_EQ(got, "new");
    EXPECT_FALSE(gktest::file_exists(temp));

    // A missing source fails and leaves the target as it was.
    EXPECT_EQ(FSP_ReplaceFile(temp.c_str(), target.c_str()), 0);
    ASSERT_TRUE(gktest::read_file(target, &got));
    EXPECT_EQ(got, "new");

    // A target in a missing folder fails and keeps the source.
    ASSERT_TRUE(gktest::write_file(temp, "again"));
    EXPECT_EQ(FSP_ReplaceFile(temp.c_str(), tmp.file("nodir/x").c_str()), 0);
    EXPECT_TRUE(gktest::file_exists(temp));

    // The source file was written again above and still exists, so the refusals of a null or empty
    // target come from that argument alone.
    EXPECT_EQ(FSP_ReplaceFile(nullptr, target.c_str()), 0);
    EXPECT_EQ(FSP_ReplaceFile(temp.c_str(), nullptr), 0);
    EXPECT_EQ(FSP_ReplaceFile("", target.c_str()), 0);
    EXPECT_EQ(FSP_ReplaceFile(temp.c_str(), ""), 0);
}

TEST(FspFindUniqueFileIgnoreCase, FindsTheOneMatchingFile) {
    gktest::TempDir tmp;
    ASSERT_TRUE(gktest::write_file(tmp.file("GRAPHICS.DAT"), "g"));
    ASSERT_TRUE(gktest::write_file(tmp.file("Foo"), "1"));
    // Needs a file system that tells case apart. On one that does not, this would overwrite "Foo",
    // and the folder DUNGEON.DAT below could not be created beside Dungeon.dat.
    ASSERT_TRUE(gktest::write_file(tmp.file("FOO"), "2"));
    ASSERT_EQ(::mkdir(tmp.file("song.dat").c_str(), 0777), 0);  // a folder, not a file
    ASSERT_TRUE(gktest::write_file(tmp.file("Dungeon.dat"), "d"));
    ASSERT_EQ(::mkdir(tmp.file("DUNGEON.DAT").c_str(), 0777), 0);
    // Written as UTF-8 bytes: the capital is C3 89 and the small letter C3 A9. They differ by
    // 0x20, just as ASCII capitals and small letters do, so folding applied to all bytes would
    // wrongly match them.
    ASSERT_TRUE(gktest::write_file(tmp.file("\xC3\x89t\xC3\xA9"), "e"));  // "Été"
    ASSERT_EQ(::symlink(tmp.file("GRAPHICS.DAT").c_str(), tmp.file("linked.dat").c_str()), 0);

    // The name must be a single component, so separators and colons are refused before they can
    // act as part of a path. Two files that differ only in case make the request ambiguous: "foo"
    // fits both Foo and FOO, and neither is picked.
    struct Case {
        const char *name;
        int rc;
        const char *found;  // file name expected in the result, or null
    } cases[] = {
        {"graphics.dat", 1, "GRAPHICS.DAT"},
        {"GRAPHICS.DAT", 1, "GRAPHICS.DAT"},
        {"graphics.da", 0, nullptr},        // length must match
        {"foo", FSP_FIND_AMBIGUOUS, nullptr},
        {"song.dat", 0, nullptr},           // folders never count
        {"dungeon.DAT", 1, "Dungeon.dat"},  // the folder named like it is ignored
        {"LINKED.DAT", 1, "linked.dat"},    // a link to a file is a file
        {"\xC3\x89t\xC3\xA9", 1, "\xC3\x89t\xC3\xA9"},
        {"\xC3\xA9t\xC3\xA9", 0, nullptr},  // only A-Z fold
        {"a:b", FSP_FIND_BAD_ARGUMENT, nullptr},
        {"a/b", FSP_FIND_BAD_ARGUMENT, nullptr},
        {"a\\b", FSP_FIND_BAD_ARGUMENT, nullptr},
        {"", FSP_FIND_BAD_ARGUMENT, nullptr},
    };
    for (const Case &c : cases) {
        char out[FSP_PATH_MAX] = "junk";
        EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(tmp.path().c_str(), c.name, out, sizeof out), c.rc)
            << c.name;
        // The result carries the spelling found on disk, not the one asked for: "graphics.dat"
        // yields GRAPHICS.DAT. For each code other than 1 the buffer must be empty.
        EXPECT_EQ(std::string(out), c.found ? tmp.file(c.found) : std::string()) << c.name;
    }
}

TEST(FspFindUniqueFileIgnoreCase, RefusesBadFoldersAndShortBuffers) {
    gktest::TempDir tmp;
    ASSERT_TRUE(gktest::write_file(tmp.file("A.BIN"), "a"));
    char out[FSP_PATH_MAX] = "junk";
    // A missing folder is a bad argument, which is distinct from the 0 given when an existing
    // folder has no such file.
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(tmp.file("missing").c_str(), "a.bin", out, sizeof out),
              FSP_FIND_BAD_ARGUMENT);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(tmp.file("A.BIN").c_str(), "x", out, sizeof out),
              FSP_FIND_BAD_ARGUMENT);  // not a folder
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(nullptr, "a.bin", out, sizeof out),
              FSP_FIND_BAD_ARGUMENT);
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(tmp.path().c_str(), nullptr, out, sizeof out),
              FSP_FIND_BAD_ARGUMENT);
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(tmp.path().c_str(), "a.bin", nullptr, 10),
              FSP_FIND_BAD_ARGUMENT);
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(tmp.path().c_str(), "a.bin", out, 0),
              FSP_FIND_BAD_ARGUMENT);

    // Found, but the full path does not fit the caller's buffer.
    char small[8] = "junk";
    // This gives 0, the same code as no match, so a caller cannot tell the two apart by the code.
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(tmp.path().c_str(), "a.bin", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    // A folder given with a trailing separator still yields one separator.
    std::string with_sep = tmp.path() + "/";
    EXPECT_EQ(FSP_FindUniqueFileIgnoreCase(with_sep.c_str(), "a.bin", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), tmp.file("A.BIN"));
}

#ifndef __APPLE__
// Only an absolute XDG value is used, and then HOME is not needed at all. A relative or empty one
// is ignored: "rel/data" with HOME "/h" still gives /h/.local/share/Glimmerak. With neither
// available the answer is plain ".", without the program's folder name. Data and config are
// decided independently of each other.
TEST(FspUserFolders, FollowXdgThenHomeThenCurrentFolder) {
    struct Case {
        const char *home, *xdg_data, *xdg_config;
        const char *want_data, *want_config;
    } cases[] = {
        {"/h", nullptr, nullptr, "/h/.local/share/Glimmerak", "/h/.config/Glimmerak"},
        {"/h", "/xd", "/xc", "/xd/Glimmerak", "/xc/Glimmerak"},
        {"/h", "", "", "/h/.local/share/Glimmerak", "/h/.config/Glimmerak"},
        {"/h", "rel/data", "rel", "/h/.local/share/Glimmerak", "/h/.config/Glimmerak"},
        {nullptr, nullptr, nullptr, ".", "."},
        {"", nullptr, nullptr, ".", "."},
        {nullptr, "/xd", "/xc", "/xd/Glimmerak", "/xc/Glimmerak"},
        {nullptr, "rel", "", ".", "."},
    };
    for (const Case &c : cases) {
        ScopedEnv h("HOME", c.home);
        ScopedEnv d("XDG_DATA_HOME", c.xdg_data);
        ScopedEnv f("XDG_CONFIG_HOME", c.xdg_config);
        char out[FSP_PATH_MAX] = "junk";
        EXPECT_EQ(FSP_GetUserDataDir(out, sizeof out), 1);
        EXPECT_STREQ(out, c.want_data);
        EXPECT_EQ(FSP_GetUserConfigDir(out, sizeof out), 1);
        EXPECT_STREQ(out, c.want_config);
    }
}
#endif

TEST(FspUserFolders, FailWhenTheFolderDoesNotFit) {
    // This home folder alone has 14 characters, so nothing below it can fit the 12-byte buffer.
    ScopedEnv h("HOME", "/home/somebody");
    char out[12] = "junk";
    EXPECT_EQ(FSP_GetUserDataDir(out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FSP_GetUserConfigDir(out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FSP_GetUserDataDir(nullptr, 64), 0);
    // Takes over from h for the rest of the test. Locals are destroyed in reverse order, so this
    // change is undone before that of h.
    ScopedEnv none("HOME", nullptr);
    char one[1];
    EXPECT_EQ(FSP_GetUserDataDir(one, sizeof one), 0);  // "." needs two bytes
}

// For the data folder the argument wins, then GLIMMERAK_DATA, then the originals folder. That one
// comes from GLIMMERAK_ORIGINALS_DIR, then from HOME, then "./data". With "/orig" and "/env" both
// set, the originals stay "/orig" while the data folder is "/env". An empty string counts as not
// given at each stage, and a relative argument such as "rel/x" is returned unchanged.
TEST(FspDataFolders, OriginalsAndDataFolderPrecedence) {
    struct Case {
        const char *home, *originals, *data_env, *given;
        const char *want_originals, *want_data;
    } cases[] = {
        {"/h", nullptr, nullptr, nullptr, "/h/.glimmerak/data", "/h/.glimmerak/data"},
        {"/h", "", "", "", "/h/.glimmerak/data", "/h/.glimmerak/data"},
        {"/h", "/orig", nullptr, nullptr, "/orig", "/orig"},
        {"/h", "/orig", "/env", nullptr, "/orig", "/env"},
        {"/h", "/orig", "/env", "/given", "/orig", "/given"},
        {nullptr, nullptr, nullptr, nullptr, "./data", "./data"},
        {"", nullptr, nullptr, "rel/x", "./data", "rel/x"},
    };
    for (const Case &c : cases) {
        ScopedEnv h("HOME", c.home);
        ScopedEnv o("GLIMMERAK_ORIGINALS_DIR", c.originals);
        ScopedEnv d("GLIMMERAK_DATA", c.data_env);
        char out[FSP_PATH_MAX] = "junk";
        EXPECT_EQ(FSP_GetDefaultOriginalsDir(out, sizeof out), 1);
        EXPECT_STREQ(out, c.want_originals);
        EXPECT_EQ(FSP_ResolveDataDir(out, sizeof out, c.given), 1);
        EXPECT_STREQ(out, c.want_data);
    }
}

TEST(FspDataFolders, TooLongFolderIsRefusedNotCut) {
    std::string long_dir = "/" + std::string(2000, 'o');
    char out[FSP_PATH_MAX] = "junk";
    {
        // The block ends this override before the next one starts, so each failure can be traced
        // to a single variable.
        ScopedEnv o("GLIMMERAK_ORIGINALS_DIR", long_dir.c_str());
        EXPECT_EQ(FSP_GetDefaultOriginalsDir(out, sizeof out), 0);
        EXPECT_STREQ(out, "");
    }
    {
        ScopedEnv d("GLIMMERAK_DATA", long_dir.c_str());
        // Filled again because the call above left it empty; without this the check for an empty
        // result would prove nothing.
        strcpy(out, "junk");
        EXPECT_EQ(FSP_ResolveDataDir(out, sizeof out, nullptr), 0);
        EXPECT_STREQ(out, "");
    }
    strcpy(out, "junk");
    EXPECT_EQ(FSP_ResolveDataDir(out, sizeof out, long_dir.c_str()), 0);
    EXPECT_STREQ(out, "");
    ScopedEnv h("HOME", nullptr);
    char tiny[4] = "abc";
    EXPECT_EQ(FSP_GetDefaultOriginalsDir(tiny, sizeof tiny), 0);  // "./data" would be cut
    EXPECT_STREQ(tiny, "");
}

TEST(FspModernAssetDir, RejectsBadGameIdsAndEmptyData) {
    // Letters, digits, underscore and hyphen pass, as "Tk_1-x" shows below. The id becomes a
    // folder name inside the result, so "../tk1" or "tk1/x" would otherwise lead to a different
    // folder.
    const char *bad_ids[] = {"", "tk 1", "../tk1", "tk1/x", "tk1.", "t\\k"};
    char out[FSP_PATH_MAX];
    for (const char *id : bad_ids) {
        strcpy(out, "junk");
        EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, "/d/a/b", id), 0) << id;
        EXPECT_STREQ(out, "") << id;
    }
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, "/d/a/b", nullptr), 0);
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, "", "tk1"), 0);
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, nullptr, "tk1"), 0);
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, "/d/a/b", "Tk_1-x"), 1);
    // The answer would be "/d/assets/tk1/modern", which needs 21 bytes.
    char small[8];
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(small, sizeof small, "/d/a/b", "tk1"), 0);
}

// The base is the parent of the parent: "x/a/b" goes to "x/a" and then to "x". Where either step
// finds no separator, the data path itself becomes the base, as for "a/b" and "data". "/data"
// stays at the root, because the parent of "/" is "/".
TEST(FspModernAssetDir, DerivesFromTheDataPathsGrandparent) {
    // Paths that do not exist: only the text decides.
    ScopedEnv h("HOME", "/nonexistent-home");
    ScopedEnv o("GLIMMERAK_ORIGINALS_DIR", nullptr);
    struct Case {
        const char *data, *want;
    } cases[] = {
        {"a/b", "a/b/assets/tk1/modern"},  // parent "a" has no separator
        {"x/a/b", "x/assets/tk1/modern"},
        {"w/x/a/b", "w/x/assets/tk1/modern"},
        {"/r/x/a", "/r/assets/tk1/modern"},
        {"/data", "/assets/tk1/modern"},
        {"data", "data/assets/tk1/modern"},
        {"x\\a\\b", "x/assets/tk1/modern"},
    };
    for (const Case &c : cases) {
        char out[FSP_PATH_MAX] = "junk";
        EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, c.data, "tk1"), 1) << c.data;
        EXPECT_STREQ(out, c.want) << c.data;
    }
}

// Data at or below the originals folder gets its assets beside that folder, however deep it lies.
// The grandparent rule would differ: for data/sub/deeper it would give data/assets, and for data
// itself an assets folder directly under home.
TEST(FspModernAssetDir, DataInsideOriginalsFolderUsesItsSibling) {
    gktest::TempDir tmp;
    const std::string home = tmp.path();
    ScopedEnv h("HOME", home.c_str());
    ScopedEnv o("GLIMMERAK_ORIGINALS_DIR", nullptr);
    mkdirs(home + "/.glimmerak/data/sub/deeper");
    mkdirs(home + "/.glimmerak/data2/x");
    const std::string want = home + "/.glimmerak/assets/rqz/modern";

    char out[FSP_PATH_MAX];
    for (const char *rel : {"/.glimmerak/data", "/.glimmerak/data/", "/.glimmerak/data/sub/deeper",
                            "/.glimmerak/data/sub/../sub"}) {
        std::string data = home + rel;
        EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, data.c_str(), "rqz"), 1) << rel;
        EXPECT_EQ(std::string(out), want) << rel;
    }
    // "data2" shares the prefix but is not inside: the grandparent rule applies.
    std::string data2 = home + "/.glimmerak/data2/x";
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, data2.c_str(), "rqz"), 1);
    EXPECT_EQ(std::string(out), home + "/.glimmerak/assets/rqz/modern");
    // One level deeper, the two rules part. For data2/x both give the same folder, but here the
    // grandparent is data2, so a plain prefix comparison with "data" would produce the wrong
    // answer.
    std::string data3 = home + "/.glimmerak/data2/x/y";
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, data3.c_str(), "rqz"), 1);
    EXPECT_EQ(std::string(out), home + "/.glimmerak/data2/assets/rqz/modern");

    // A configured originals folder is used as written, trailing separator or not.
    mkdirs(home + "/lib/originals/disk1");
    // Trailing separators have to go before the parent is taken: the parent of "lib/originals/" as
    // text is "lib/originals", which would put the assets inside the originals folder.
    for (const char *setting : {"/lib/originals", "/lib/originals/", "/lib/originals//"}) {
        std::string s = home + setting;
        // Replaces the unset value from o for this pass of the loop only.
        ScopedEnv o2("GLIMMERAK_ORIGINALS_DIR", s.c_str());
        std::string data = home + "/lib/originals/disk1";
        EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, data.c_str(), "tk1"), 1);
        EXPECT_EQ(std::string(out), home + "/lib/assets/tk1/modern") << setting;
    }
}

TEST(FspModernAssetDir, ResolvedDataPathWinsOnlyWhenItHoldsTheManifest) {
    gktest::TempDir tmp;
    // Resolved first, because the expected paths below are compared with ones derived from a
    // resolved link; a temporary folder reached through a link would make them differ.
    const std::string base = real(tmp.path());
    ScopedEnv o("GLIMMERAK_ORIGINALS_DIR", nullptr);
    mkdirs(base + "/real/one/two/data");
    mkdirs(base + "/links");
    const std::string link = base + "/links/data";
    ASSERT_EQ(::symlink((base + "/real/one/two/data").c_str(), link.c_str()), 0);
    // The link's own text gives base/links/data, whose grandparent is base. Its target is
    // base/real/one/two/data, whose grandparent is base/real/one. The two candidates are therefore
    // different folders.
    const std::string by_text = base + "/assets/tk1/modern";
    const std::string by_real = base + "/real/one/assets/tk1/modern";

    char out[FSP_PATH_MAX];
    // Neither candidate holds a manifest: the one from the text stands.
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, link.c_str(), "tk1"), 1);
    EXPECT_EQ(std::string(out), by_text);

    // Only the resolved one holds it.
    mkdirs(by_real);
    ASSERT_TRUE(gktest::write_file(by_real + "/modern_asset_manifest.json", "{}"));
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, link.c_str(), "tk1"), 1);
    EXPECT_EQ(std::string(out), by_real);

    // A manifest that is a folder does not count.
    mkdirs(by_text + "/modern_asset_manifest.json");
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, link.c_str(), "tk1"), 1);
    EXPECT_EQ(std::string(out), by_real);

    // Both hold one: the text's candidate keeps priority.
    gktest::remove_tree(by_text + "/modern_asset_manifest.json");
    ASSERT_TRUE(gktest::write_file(by_text + "/modern_asset_manifest.json", "{}"));
    EXPECT_EQ(FSP_ResolveGameModernAssetDir(out, sizeof out, link.c_str(), "tk1"), 1);
    EXPECT_EQ(std::string(out), by_text);
}

TEST(FspEnv, SetAndUnsetReportThePlatformResult) {
    // The codes differ by cause: -1 for a null argument, caught before the platform is asked, 0
    // when the platform refuses and 1 for success.
    EXPECT_EQ(FSP_SetEnv(nullptr, "v", 1), -1);
    EXPECT_EQ(FSP_SetEnv("GK_FSP_TEST", nullptr, 1), -1);
    EXPECT_EQ(FSP_UnsetEnv(nullptr), -1);
    EXPECT_EQ(FSP_SetEnv("GK_FSP_TEST", "one", 1), 1);
    // Without overwriting, the existing "one" stays, yet the call reports 1, because setenv treats
    // keeping the old value as success.
    EXPECT_EQ(FSP_SetEnv("GK_FSP_TEST", "two", 0), 1);
    ASSERT_NE(std::getenv("GK_FSP_TEST"), nullptr);
    EXPECT_STREQ(std::getenv("GK_FSP_TEST"), "one");
    EXPECT_EQ(FSP_SetEnv("GK_FSP_TEST", "two", 1), 1);
    EXPECT_STREQ(std::getenv("GK_FSP_TEST"), "two");
    EXPECT_EQ(FSP_UnsetEnv("GK_FSP_TEST"), 1);
    EXPECT_EQ(std::getenv("GK_FSP_TEST"), nullptr);
    // setenv rejects a name that contains "=", which gives 0 and not the -1 of a null argument.
    EXPECT_EQ(FSP_SetEnv("BAD=NAME", "x", 1), 0);
}
