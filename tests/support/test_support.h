// Helpers shared by the test programs: temporary folders, small file I/O and
// running the built executable as a player would.
#pragma once
#include "support/build_paths.h"
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

// The temporary HOME the test main made for this process.
const std::string &home_dir();

// A fresh folder below the temporary HOME, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool write_file(const std::string &path, const std::string &bytes);
// The MD5 of bytes as 32 lower-case hexadecimal digits, as the catalogue
// names files (a failed digest fails the calling test).
std::string md5_of(const std::string &bytes);
bool read_file(const std::string &path, std::string *out);
bool file_exists(const std::string &path);
void remove_tree(const std::string &path);
// Bytes this process has read through read() and its kin so far
// (/proc/self/io), -1 when unknown: how a test shows a scan left a file
// unread.
long long bytes_read_so_far();
// Seconds of processor time this process has used so far, all its threads
// together: how much work a step did. Unlike the wall clock it does not
// grow while other programs keep the machine busy, so a bound on it holds
// on a loaded machine as on a quiet one.
double process_cpu_seconds();
// The same for another process, all its threads together, read from
// /proc/<pid>/stat while it runs (or has ended but is not yet waited for);
// -1 when it cannot be read. A bound on what a started program does after a
// point holds on a loaded machine, where a bound on the wall clock does not.
double process_cpu_seconds(int pid);
// How long a test waits for something another thread or process does
// before it gives up: a safety net far beyond any load, so that a fault is
// reported instead of hanging the run; a wait ends as soon as its condition
// holds, so the net costs nothing while things work.
constexpr int k_far_deadline_seconds = 120;
// Asks `done` every few milliseconds until it answers true; false when it
// still has not after the far deadline.
bool wait_until(const std::function<bool()> &done);
// How many times `part` stands in `text`, overlapping ones included.
int count_of(const std::string &text, const std::string &part);
// The value of `name` on the boot probe's receipt line ("GLIMMERAK BOOT
// PROBE READY: ... name=value ..."), up to the next blank or line end; ""
// without the line or the field.
std::string boot_probe_field(const std::string &text, const std::string &name);
// The rest of the line after the first `prefix` in `text`; "" without one.
std::string text_after(const std::string &text, const std::string &prefix);
// The path a "TK1 STARTUP PRESENTED CAPTURE: <name> <path>" line of a
// program's log names; "" when there is none.
std::string startup_capture_path(const std::string &log, const std::string &name);

struct RunResult {
    int exit_code = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs the built glimmerak with the given arguments. `env` entries are
// "NAME=value" to set or "NAME" alone to unset, applied on top of the test
// process's environment (temporary HOME, dummy SDL drivers).
RunResult run_glimmerak(const std::vector<std::string> &args,
                        const std::vector<std::string> &env = {});

// Runs the test build of the program (glimmerak-testbuild: the same program
// plus the catalogue file named by GLIMMERAK_TEST_CATALOGUE, see
// synthetic_edition.h) the same way.
RunResult run_testbuild(const std::vector<std::string> &args,
                        const std::vector<std::string> &env = {});

// Where a test leaves files for a person to look at (pictures of a failed
// golden, replay traces): <build>/test-output/<test program>/<test name>.
// Only the path: whoever writes there makes the folder.
std::string test_output_dir();

// Runs the built glimmerak as the unprivileged user nobody (uid and gid
// 65534) when the tests run as the superuser, whom file permissions do not
// bind; as the test's own user otherwise. The test's HOME is opened for
// others to pass through, each folder of `open_dirs` for them to read, and
// the run gets a HOME of its own that it may write.
RunResult run_glimmerak_unprivileged(const std::vector<std::string> &args, const std::vector<std::string> &open_dirs,
                                     const std::vector<std::string> &env = {});

// Runs any program the same way (argv[0] is the program path or name).
RunResult run_program(const std::vector<std::string> &argv,
                      const std::vector<std::string> &env = {});

// A program started in the background (as run_program starts it), whose
// output is read while it runs. The destructor kills one still running.
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string> &argv, const std::vector<std::string> &env = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;
    int pid() const { return pid_; }
    // Reads standard error until it holds the text (at or after byte from):
    // false when the program closed it first (or never started), and a
    // failure of the test as well when it is still missing at the far
    // deadline while the program runs on.
    bool wait_for_err(const std::string &text, size_t from = 0);
    // What was read so far.
    const std::string &err() const { return result_.err; }
    // Reads to the end and waits for the exit; the whole result.
    RunResult finish();

private:
    int pid_ = -1;
    int out_fd_ = -1, err_fd_ = -1;
    bool out_open_ = true, err_open_ = true, finished_ = false;
    RunResult result_;
};

// Sets (value) or unsets (NULL) one environment variable for the scope and
// puts the old value back, or unsets it again, at the end.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace gktest
