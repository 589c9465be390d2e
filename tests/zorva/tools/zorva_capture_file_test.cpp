// The capture files' one writer: the 1,024-byte limit of each temporary
// name form, the text written byte for byte, and a failure at any step of
// the core writer leaving the old file as it was and no temporary behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "support/test_support.h"
#include "zorva/tools/zorva_capture_file.h"

namespace {

// Names come in the order the folder gives them, unsorted, so a comparison with a list is sound
// for at most one name. Names with a leading dot, "." and ".." among them, are left out. A folder
// that can't be opened gives the same empty list as an empty one.
std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string read_all(const std::string &path) {
    std::string s;
    gktest::read_file(path, &s);
    return s;
}

// A folder path of at least `length` characters, made of real folders.
std::string deep_folder(const std::string &root, size_t length) {
    std::string deep = root;
    // Each pass adds 101 characters, so from a shorter root the result ends between `length` and
    // `length` + 100. Folders are made parent first, as mkdir creates one level at a time.
    while (deep.size() < length) {
        deep += "/" + std::string(100, 'd');
        EXPECT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    return deep;
}

TEST(ZorvaCaptureFile, PathLimitOfEachTemporaryForm) {
    gktest::TempDir dir;
    const std::string deep = deep_folder(dir.path(), 800);
    // The 1 taken off is the slash. `length` must exceed deep.size() + 1, or the unsigned
    // subtraction wraps. With `deep` at 800 characters, 1019 leaves a name of 218, within the
    // usual limit of 255 for one name.
    auto named = [&](size_t length) { return deep + "/" + std::string(length - deep.size() - 1, 'f'); };
    const size_t pid_digits = std::to_string((long)getpid()).size();
    // A pid of 4 digits gives 1024 - 5 - 4 = 1015: a path of 1014 makes a temporary name of 1023
    // and fits, one of 1015 makes 1024 and does not. The plain form is tested at 1019 and 1020.
    const size_t pid_limit = 1024 - 5 - pid_digits;  // "<path>.tmp.<pid>" under 1,024
    struct Case {
        size_t length;
        int form, fits;
    } cases[] = {
        {1019, ZORVA_CAPTURE_TEMP_PLAIN, 1},
        {1020, ZORVA_CAPTURE_TEMP_PLAIN, 0},
        {pid_limit - 1, ZORVA_CAPTURE_TEMP_WITH_PID, 1},
        {pid_limit, ZORVA_CAPTURE_TEMP_WITH_PID, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path = named(c.length);
        ASSERT_EQ(path.size(), c.length);
        EXPECT_EQ(zorva_v1_capture_path_fits(path.c_str(), c.form), c.fits);
        EXPECT_EQ(zorva_v1_capture_write_text(path.c_str(), c.form, "magic\n", 6), c.fits);
        EXPECT_EQ(gktest::file_exists(path), c.fits == 1);
        if (c.fits) {
            EXPECT_EQ(read_all(path), "magic\n");
            ASSERT_EQ(unlink(path.c_str()), 0);
        }
        // The written target was unlinked above, so a name found here is a leftover, after a
        // refused write as well as after a good one.
        EXPECT_TRUE(names_in(deep).empty());
    }
    EXPECT_EQ(zorva_v1_capture_path_fits("", ZORVA_CAPTURE_TEMP_PLAIN), 0);
    EXPECT_EQ(zorva_v1_capture_path_fits(nullptr, ZORVA_CAPTURE_TEMP_PLAIN), 0);
    EXPECT_EQ(zorva_v1_capture_write_text(dir.file("empty.txt").c_str(), ZORVA_CAPTURE_TEMP_PLAIN,
                                          "", 0),
              0);
}

// The hook is a plain function and can't capture the loop's step, so the step reaches it through
// this variable, set before the hook is installed.
int s_failing_step = 0;
int fail_one_step(int step, const char *) { return step == s_failing_step ? 1 : 0; }

TEST(ZorvaCaptureFile, FailureAtAnyStepKeepsTheOldFile) {
    gktest::TempDir dir;
    const std::string path = dir.file("target.txt");
    ASSERT_TRUE(gktest::write_file(path, "the old file\n"));
    for (int step : {ASSET_OUT_STEP_OPEN, ASSET_OUT_STEP_WRITE, ASSET_OUT_STEP_SYNC,
                     ASSET_OUT_STEP_CLOSE, ASSET_OUT_STEP_RENAME}) {
        SCOPED_TRACE(step);
        s_failing_step = step;
        asset_out_file_set_fault_hook(fail_one_step);
        const int written =
            zorva_v1_capture_write_text(path.c_str(), ZORVA_CAPTURE_TEMP_PLAIN, "new\n", 4);
        // The hook is taken out before the checks, so it can't act on later writes, such as the
        // good one after the loop.
        asset_out_file_set_fault_hook(nullptr);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(read_all(path), "the old file\n");
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"target.txt"});
    }
    // A stale file of the old fixed temporary name is neither used nor
    // touched.
    ASSERT_TRUE(gktest::write_file(path + ".tmp", "stale\n"));
    EXPECT_EQ(zorva_v1_capture_write_text(path.c_str(), ZORVA_CAPTURE_TEMP_PLAIN, "new\n", 4), 1);
    EXPECT_EQ(read_all(path), "new\n");
    EXPECT_EQ(read_all(path + ".tmp"), "stale\n");
}

}  // namespace
