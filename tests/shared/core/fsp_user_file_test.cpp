// Per-user files as the program meets them: a FIFO, a link to a device or a
// huge file in the place of a settings or gamepad file never hangs the
// program or fills its memory; it is named once, left as it is, and the
// defaults are used. The helper's own results are checked directly.
#include "shared/core/fsp_user_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// What is at a path, to tell that nothing replaced or changed it.
struct Identity {
    bool exists = false;
    mode_t mode = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    std::string target;  // of a link
};

Identity identity_of(const std::string &path) {
    Identity id;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return id;
    id.exists = true;
    id.mode = st.st_mode;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    if (S_ISLNK(st.st_mode)) {
        char buf[256];
        ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        if (n > 0) id.target.assign(buf, (size_t)n);
    }
    return id;
}

bool same(const Identity &a, const Identity &b) {
    return a.exists == b.exists && a.mode == b.mode && a.ino == b.ino && a.size == b.size &&
           a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec && a.target == b.target;
}

enum class Hostile { Fifo, LinkToZero, Huge };

// Puts the hostile thing at the path; 200 MB for the huge file (sparse: the
// size is what is refused, before any byte is read).
bool place(Hostile h, const std::string &path) {
    switch (h) {
    case Hostile::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case Hostile::LinkToZero: return ::symlink("/dev/zero", path.c_str()) == 0;
    case Hostile::Huge: {
        if (!gktest::write_file(path, "[general]\nenabled = 0\n")) return false;
        return ::truncate(path.c_str(), 200000000) == 0;
    }
    }
    return false;
}

const char *name_of(Hostile h) {
    return h == Hostile::Fifo ? "a FIFO" : h == Hostile::LinkToZero ? "a link to /dev/zero" : "200 MB";
}

TEST(UserFilesThroughTheProgram, HostileSettingsAndGamepadFilesAreNamedLeftAloneAndDefaultsUsed) {
    struct File {
        const char *name;
        const char *kind;
    } files[] = {{"startup-menu.toml", "settings file"}, {"gamepad.toml", "gamepad map"}};
    for (const File &f : files) {
        for (Hostile h : {Hostile::Fifo, Hostile::LinkToZero, Hostile::Huge}) {
            SCOPED_TRACE(std::string(f.name) + " as " + name_of(h));
            gktest::TempDir home;
            const std::string config = home.file(".config/Glimmerak");
            ASSERT_EQ(gktest::run_program({"mkdir", "-p", config}).exit_code, 0);
            const std::string path = config + "/" + f.name;
            ASSERT_TRUE(place(h, path));
            const Identity before = identity_of(path);
            // A hang would be the fault: the run is cut off after the far
            // deadline, well before the test's own time limit, and said so.
            const gktest::RunResult r = gktest::run_program(
                {"timeout", std::to_string(gktest::k_far_deadline_seconds), GK_EXE_PATH, "--duration", "0"},
                {"HOME=" + home.path(), "XDG_CONFIG_HOME", "GLIMMERAK_CONFIG_PATH"});
            ASSERT_NE(r.exit_code, 124) << "the program hung on the file and was cut off:\n" << r.err;
            EXPECT_EQ(r.exit_code, 0) << r.err;
            const std::string line = std::string("glimmerak: ") + f.kind + " " + path + " is ";
            EXPECT_EQ(count_of(r.err, line), 1u) << r.err;
            EXPECT_EQ(count_of(r.err, "; it is left alone and the defaults are used\n"), 1u) << r.err;
            EXPECT_TRUE(same(identity_of(path), before));
            EXPECT_FALSE(gktest::file_exists(path + ".tmp"));
        }
    }
}

TEST(UserFiles, OpenAndReadRefuseWhatIsNotARegularFileOfASaneSize) {
    gktest::TempDir dir;
    const std::string plain = dir.file("plain.toml");
    ASSERT_TRUE(gktest::write_file(plain, "enabled = 1\n"));
    size_t size = 0;
    int status = 0;
    char *text = FSP_ReadUserFile(plain.c_str(), "test file", 100, &size, &status);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(status, FSP_USER_FILE_OPENED);
    EXPECT_EQ(std::string(text, size), "enabled = 1\n");
    EXPECT_EQ(text[size], '\0');
    std::free(text);
    EXPECT_EQ(FSP_UserFileRefused(plain.c_str()), 0);

    struct Case {
        const char *what;
        std::string path;
        uint64_t limit;
        int status;
    };
    const std::string fifo = dir.file("fifo.toml");
    const std::string link = dir.file("zero.toml");
    const std::string folder = dir.file("folder.toml");
    ASSERT_TRUE(place(Hostile::Fifo, fifo));
    ASSERT_TRUE(place(Hostile::LinkToZero, link));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const Case cases[] = {
        {"missing", dir.file("none.toml"), 100, FSP_USER_FILE_ABSENT},
        {"below a missing folder", dir.file("none/x.toml"), 100, FSP_USER_FILE_ABSENT},
        {"a FIFO", fifo, 100, FSP_USER_FILE_REFUSED},
        {"a link to a device", link, 100, FSP_USER_FILE_REFUSED},
        {"a folder", folder, 100, FSP_USER_FILE_REFUSED},
        {"one byte over the limit", plain, 11, FSP_USER_FILE_REFUSED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FILE *f = reinterpret_cast<FILE *>(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(FSP_OpenUserFile(c.path.c_str(), "test file", c.limit, &f), c.status);
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(FSP_ReadUserFile(c.path.c_str(), "test file", c.limit, &size, &status), nullptr);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(size, 0u);
        const std::string err = testing::internal::GetCapturedStderr();
        // Named once, however often it is asked for.
        EXPECT_EQ(count_of(err, "glimmerak: test file " + c.path + " is "), c.status == FSP_USER_FILE_REFUSED ? 1u : 0u)
            << err;
        EXPECT_EQ(FSP_UserFileRefused(c.path.c_str()), c.status == FSP_USER_FILE_REFUSED ? 1 : 0);
    }
    // A file exactly at the limit is read.
    text = FSP_ReadUserFile(plain.c_str(), "test file", 12, &size, &status);
    EXPECT_NE(text, nullptr);
    std::free(text);
}

}  // namespace
