/*
 * Checks the track lookup and the ambient file selection by writing one-byte files into temporary
 * and home folders and comparing the codes, labels and paths that come back. Track lookups answer
 * 1 for found, 2 for wanted but not found and 0 for nothing to look for. The built-in track folder
 * is looked up from the working folder, so that test moves the process into a temporary one first.
 * The ambient calls share directory, enabled flag, context and volume inside the module, so each
 * check depends on the setters called before it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shared/core/fsp_paths.h"
#include "shared/audio/soundtrack_m11.h"
#include "support/test_support.h"

namespace {

// Expected paths go through the same link resolution as the results, because a temporary or home
// folder may itself be reached through a symbolic link.
std::string physical(const std::string &path) {
    char out[FSP_PATH_MAX];
    return FSP_ResolvePhysicalPath(out, sizeof out, path.c_str()) ? std::string(out) : std::string();
}

// Runs the test from another working folder.
class InFolder {
public:
    explicit InFolder(const std::string &dir) {
        // With a null buffer getcwd allocates the result itself, so it has to be released with
        // free; freeing null after a failure does nothing.
        char *cwd = getcwd(nullptr, 0);
        old_ = cwd ? cwd : "";
        std::free(cwd);
        ok_ = chdir(dir.c_str()) == 0;
    }
    ~InFolder() {
        // Carrying on in the wrong folder would make every later relative path wrong, so a failed
        // return ends the whole run. With no old folder recorded there is nowhere to go back to.
        if (!old_.empty() && chdir(old_.c_str()) != 0) std::abort();
    }
    bool ok() const { return ok_; }

private:
    std::string old_;
    bool ok_ = false;
};

}  // namespace

TEST(M11Soundtrack, LabelsAndKinds) {
    EXPECT_STREQ(M11_Soundtrack_GetLabel(0), "Original");
    EXPECT_STREQ(M11_Soundtrack_GetLabel(1), "Remastered");
    EXPECT_STREQ(M11_Soundtrack_GetLabel(2), "Custom Folder");
    EXPECT_EQ(M11_Soundtrack_IsValid(2), 1);
    EXPECT_EQ(M11_Soundtrack_IsValid(3), 0);
    EXPECT_EQ(M11_Soundtrack_IsValid(-1), 0);
}

TEST(M11Soundtrack, TrackLookupLooksOnlyForTheWavInItsFolder) {
    gktest::TempDir dir;
    // Declared after dir and therefore destroyed first: the process leaves the folder before the
    // TempDir object goes away.
    InFolder in(dir.path());
    ASSERT_TRUE(in.ok());
    ASSERT_TRUE(FSP_CreateDirectoryRecursive((dir.path() + "/data/music/remastered").c_str()));
    // Only an .ogg exists at this point, so the lookup must answer 2 and replace "junk" with an
    // empty string.
    ASSERT_TRUE(gktest::write_file(dir.path() + "/data/music/remastered/title.ogg", "x"));
    char result[1024] = "junk";
    EXPECT_EQ(M11_Soundtrack_GetTrackPath(1, "title", nullptr, result, sizeof result), 2);
    EXPECT_STREQ(result, "");
    ASSERT_TRUE(gktest::write_file(dir.path() + "/data/music/remastered/title.wav", "x"));
    EXPECT_EQ(M11_Soundtrack_GetTrackPath(1, "title", nullptr, result, sizeof result), 1);
    EXPECT_EQ(std::string(result), physical(dir.path() + "/data/music/remastered/title.wav"));
    // Too small a buffer for the path: wanted but not found.
    char tiny[8];
    EXPECT_EQ(M11_Soundtrack_GetTrackPath(1, "title", nullptr, tiny, sizeof tiny), 2);
    EXPECT_STREQ(tiny, "");

    // title.wav exists by now, so each 0 comes from the arguments alone: kind 0, an empty or null
    // name, or a kind out of range.
    struct Case {
        int kind;
        const char *name;
        int expect;
    } cases[] = {{0, "title", 0}, {1, "", 0}, {1, nullptr, 0}, {3, "title", 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(M11_Soundtrack_GetTrackPath(c.kind, c.name, nullptr, result, sizeof result), c.expect);
    }
    // Even with the file present, having no buffer to receive the path gives 2, like the tiny
    // buffer above.
    EXPECT_EQ(M11_Soundtrack_GetTrackPath(1, "title", nullptr, nullptr, 0), 2);
}

TEST(M11Soundtrack, CustomFolderFallsBackToTheHomeMusicFolder) {
    const std::string music = gktest::home_dir() + "/.glimmerak/music";
    ASSERT_TRUE(FSP_CreateDirectoryRecursive(music.c_str()));
    ASSERT_TRUE(gktest::write_file(music + "/boss.wav", "x"));
    char result[1024];
    EXPECT_EQ(M11_Soundtrack_GetTrackPath(2, "boss", "", result, sizeof result), 1);
    EXPECT_EQ(std::string(result), physical(music + "/boss.wav"));
    gktest::TempDir other;
    // A folder that is given replaces the home folder and is not searched in addition to it:
    // boss.wav still exists at home, yet the answer is 2.
    EXPECT_EQ(M11_Soundtrack_GetTrackPath(2, "boss", other.path().c_str(), result, sizeof result), 2);
    char dir[512];
    ASSERT_EQ(M11_Soundtrack_GetDefaultCustomDir(dir, sizeof dir), 1);
    EXPECT_EQ(std::string(dir), music);
    // HOME belongs to the whole process and is put back on the last line. The checks in between
    // are EXPECT, not ASSERT, because an early return would leave it unset for later tests.
    const std::string home = gktest::home_dir();
    unsetenv("HOME");
    EXPECT_EQ(M11_Soundtrack_GetDefaultCustomDir(dir, sizeof dir), 0);
    EXPECT_STREQ(dir, "");
    EXPECT_EQ(M11_Soundtrack_GetTrackPath(2, "boss", nullptr, result, sizeof result), 2);
    setenv("HOME", home.c_str(), 1);
}

TEST(M11Ambient, ResolvesTheFirstExtensionForTheContext) {
    gktest::TempDir dir;
    // Both files fit context 2, so the expected mp3 shows that this extension is tried before wav.
    ASSERT_TRUE(gktest::write_file(dir.file("combat.mp3"), "x"));
    ASSERT_TRUE(gktest::write_file(dir.file("combat.wav"), "x"));
    ASSERT_TRUE(gktest::write_file(dir.file("quiet.flac"), "x"));
    M11_Ambient_SetDirectory(dir.path().c_str());
    M11_Ambient_SetEnabled(1);
    M11_Ambient_SetContext(2);
    EXPECT_EQ(std::string(M11_Ambient_GetActivePath()), dir.file("combat.mp3"));
    M11_Ambient_SetContext(3);
    EXPECT_EQ(std::string(M11_Ambient_GetActivePath()), dir.file("quiet.flac"));
    // No file here fits context 1, so the path becomes empty instead of keeping the flac found for
    // context 3.
    M11_Ambient_SetContext(1);
    EXPECT_STREQ(M11_Ambient_GetActivePath(), "");
    // Out-of-range contexts are stored as none.
    M11_Ambient_SetContext(7);
    EXPECT_EQ(M11_Ambient_GetContext(), 0);
    EXPECT_STREQ(M11_Ambient_GetActivePath(), "");
    M11_Ambient_SetContext(2);
    // combat.mp3 still fits the context; switching off alone hides it.
    M11_Ambient_SetEnabled(0);
    EXPECT_STREQ(M11_Ambient_GetActivePath(), "");
    // The default folder is under the home folder.
    const std::string ambient = gktest::home_dir() + "/.glimmerak/ambient";
    ASSERT_TRUE(FSP_CreateDirectoryRecursive(ambient.c_str()));
    ASSERT_TRUE(gktest::write_file(ambient + "/combat.ogg", "x"));
    // Null clears the chosen folder. The lookup then uses the home folder, while GetDirectory
    // keeps reporting the empty setting and not the fallback.
    M11_Ambient_SetDirectory(nullptr);
    M11_Ambient_SetEnabled(1);
    EXPECT_EQ(std::string(M11_Ambient_GetActivePath()), ambient + "/combat.ogg");
    EXPECT_STREQ(M11_Ambient_GetDirectory(), "");
    // The module's state outlives the test, so it is left switched off and without a context.
    M11_Ambient_SetEnabled(0);
    M11_Ambient_SetContext(0);
}

TEST(M11Ambient, VolumeLabelsAndStems) {
    // The volume is clamped to 0..100: 150 is stored as 100 and -3 as 0.
    M11_Ambient_SetVolume(150);
    EXPECT_EQ(M11_Ambient_GetVolume(), 100);
    M11_Ambient_SetVolume(-3);
    EXPECT_EQ(M11_Ambient_GetVolume(), 0);
    M11_Ambient_SetVolume(40);
    EXPECT_STREQ(M11_Ambient_GetContextLabel(1), "Underground");
    EXPECT_STREQ(M11_Ambient_GetContextLabel(0), "None");
    char stem[16];
    EXPECT_EQ(M11_Ambient_ResolveContextName(2, stem, sizeof stem), 1);
    EXPECT_STREQ(stem, "combat");
    EXPECT_EQ(M11_Ambient_ResolveContextName(0, stem, sizeof stem), 0);
    // Context 1 is a real context, so this 0 comes from the four-byte buffer, whereas context 0
    // above fails with room to spare.
    EXPECT_EQ(M11_Ambient_ResolveContextName(1, stem, 4), 0);
}
