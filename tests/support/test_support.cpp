/*
 * Gives the tests their scratch files, child programs, waits and log parsing. Each child goes
 * through one path: its environment is the test's own plus changes, it is spawned with both
 * outputs on pipes, and one poll loop gathers those until they close, after which the child is
 * reaped. A blocking run does this in one call, while a running program keeps pid, pipes and text
 * so far as state, so that a test can wait for a line before finishing it. Scratch paths hang off
 * the shared home folder, which main and its listener must set first.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "shared/media/asset_md5.h"

extern char **environ;

namespace gktest {

// Changes during a run: the listener in the test main points it at another folder when a suite
// from a different file starts, so a path built from it belongs to the file then running.
std::string g_home_dir;

const std::string &home_dir() { return g_home_dir; }

// mkdtemp overwrites the X characters in place, so it needs a writable, NUL-terminated buffer. If
// it fails, path_ stays empty and the destructor removes nothing.
TempDir::TempDir() {
    std::string tmpl = g_home_dir.empty() ? std::string("/tmp") : g_home_dir;
    tmpl += "/tmpdir.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
    if (!path_.empty()) remove_tree(path_);
}

bool write_file(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)f;
}

std::string md5_of(const std::string &bytes) {
    // Room for 32 hex digits and the closing NUL. A failed EXPECT marks the test as failed but
    // still returns to the caller.
    char out[33] = "";
    EXPECT_EQ(asset_memory_md5_hex(bytes.data(), bytes.size(), out), 1);
    return out;
}

// Returns false, with *out untouched, when the file cannot be opened. An empty file is a success
// with an empty string.
bool read_file(const std::string &path, std::string *out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // A regular file is read at its size in one go: a stream copy grows its
    // buffer and copies the bytes again and again, which for the program's
    // 1080p screenshots cost the tests seconds under the sanitizers.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        std::string bytes((size_t)st.st_size, '\0');
        f.read(bytes.data(), (std::streamsize)bytes.size());
        // Both checks are needed: the count catches a file that shrank, the peek one that grew.
        // Files under /proc report size 0 yet hold text, so they also fail the peek and take the
        // stream copy below.
        if (f.gcount() == (std::streamsize)bytes.size() && f.peek() == std::ifstream::traits_type::eof()) {
            *out = std::move(bytes);
            return true;
        }
        // It changed under us: read what it holds now.
        f.clear();
        f.seekg(0);
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    *out = ss.str();
    return true;
}

bool file_exists(const std::string &path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &st) == 0;
}

void remove_tree(const std::string &path) {
    // With an error_code, remove_all reports trouble there instead of throwing, which matters
    // because destructors call this. A path that is already gone is no error.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// Does one read of at most 4,096 bytes, so the caller must poll again for the rest. Zero bytes
// means every writer has closed its end; an interrupted or not-ready read leaves the pipe marked
// open.
static void drain(int fd, std::string *out, bool *open) {
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
        out->append(buf, (size_t)n);
    } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        *open = false;
    }
}

namespace {

// The test process's environment with the given changes: "NAME=value"
// sets, "NAME" alone unsets.
std::vector<std::string> child_environment(const std::vector<std::string> &env) {
    std::vector<std::string> envs;
    for (char **e = environ; e && *e; ++e) envs.emplace_back(*e);
    for (const std::string &kv : env) {
        std::string name = kv.substr(0, kv.find('='));
        for (auto it = envs.begin(); it != envs.end();) {
            // The "=" is part of the comparison, so changing HOME leaves a variable such as
            // HOMEPAGE alone. Entries added earlier in this loop are erased too, so the last of
            // several changes to one name wins.
            if (it->compare(0, name.size() + 1, name + "=") == 0) it = envs.erase(it);
            else ++it;
        }
        if (kv.find('=') != std::string::npos) envs.push_back(kv);
    }
    return envs;
}

// Starts the program with standard input from /dev/null and its output on
// two pipes. -1 with the reason in *error when it did not start.
pid_t spawn_with_pipes(const std::vector<std::string> &argv, const std::vector<std::string> &env, int *out_fd,
                       int *err_fd, std::string *error) {
    std::vector<std::string> envs = child_environment(env);
    // These pointers lead into the strings of envs, so envs must not change or go away before the
    // spawn. The same holds for args and argp.
    std::vector<char *> envp;
    for (std::string &s : envs) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char *> argp;
    for (std::string &s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the pipe ends out of other children started meanwhile; one that held a
    // write end would delay end of file here. The dup2 copies on 1 and 2 do not carry the flag, so
    // the program itself keeps them.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return -1;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return -1;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
    posix_spawn_file_actions_addclose(&fa, err_pipe[0]);
    // The program starts with the signals a user's terminal gives it, however
    // this test process was started: a shell runs a background job with
    // SIGINT and SIGQUIT ignored, the child would inherit that, and a test of
    // Ctrl-C would fail only when the suite itself ran in the background.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argp[0], &fa, &attr, argp.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its own write ends, or its reads would never see end of file after the
    // child exits.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        *error = std::string("spawn failed: ") + std::strerror(rc);
        return -1;
    }
    *out_fd = out_pipe[0];
    *err_fd = err_pipe[0];
    return pid;
}

// Reads whatever is ready on the open pipes (waiting for some, at most
// timeout_ms when that is not negative); false once both are closed.
bool read_some(int out_fd, int err_fd, std::string *out, std::string *err, bool *out_open, bool *err_open,
               int timeout_ms = -1) {
    if (!*out_open && !*err_open) return false;
    // poll ignores a negative descriptor, so a pipe that has closed no longer wakes the loop.
    struct pollfd p[2] = {{*out_open ? out_fd : -1, POLLIN, 0}, {*err_open ? err_fd : -1, POLLIN, 0}};
    // A timeout falls through and returns true with nothing added, so a caller with a deadline has
    // to check the clock itself.
    if (poll(p, 2, timeout_ms) < 0) return errno == EINTR;
    if (*out_open && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) drain(out_fd, out, out_open);
    if (*err_open && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) drain(err_fd, err, err_open);
    return true;
}

int wait_exit_code(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

RunResult run_program(const std::vector<std::string> &argv,
                      const std::vector<std::string> &env) {
    RunResult r;
    if (argv.empty()) return r;
    int out_fd = -1, err_fd = -1;
    const pid_t pid = spawn_with_pipes(argv, env, &out_fd, &err_fd, &r.err);
    if (pid < 0) return r;
    bool out_open = true, err_open = true;
    // Both pipes are emptied before the wait: a child blocked on a full pipe would never exit. The
    // loop also lasts as long as any process the child started keeps an output open.
    while (read_some(out_fd, err_fd, &r.out, &r.err, &out_open, &err_open)) {
    }
    close(out_fd);
    close(err_fd);
    r.exit_code = wait_exit_code(pid);
    return r;
}

RunningProgram::RunningProgram(const std::vector<std::string> &argv, const std::vector<std::string> &env) {
    if (!argv.empty()) pid_ = spawn_with_pipes(argv, env, &out_fd_, &err_fd_, &result_.err);
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0 && !finished_) {
        // Killing first makes the pipes close, so finish() can drain them and reap the child
        // instead of waiting for a program that may never end by itself.
        kill(pid_, SIGKILL);
        finish();
    }
}

bool RunningProgram::wait_for_err(const std::string &text, size_t from) {
    if (pid_ <= 0) return false;
    // A line the program never writes while it keeps running (a press it
    // leaves unanswered, a state it never reaches) fails the test at the
    // far deadline instead of hanging it until CTest's limit.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(k_far_deadline_seconds);
    // The search covers all text gathered so far, so a line split over two reads is found, and one
    // that already arrived returns at once. Passing the earlier size of the error text as `from`
    // skips older matches.
    while (result_.err.size() < from || result_.err.find(text, from) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ADD_FAILURE() << "the program (pid " << pid_ << ") still runs but wrote no \"" << text
                          << "\" on its error output in " << k_far_deadline_seconds << " seconds";
            return false;
        }
        // Standard output is collected here as well, so the program cannot stall on it. When both
        // pipes have closed the result is false without a recorded failure, leaving the verdict to
        // the caller.
        if (!read_some(out_fd_, err_fd_, &result_.out, &result_.err, &out_open_, &err_open_, (int)left.count()))
            return false;
    }
    return true;
}

RunResult RunningProgram::finish() {
    // Later calls return the stored result; without this check they would close descriptor numbers
    // and wait for a pid that may have been reused.
    if (pid_ <= 0 || finished_) return result_;
    while (read_some(out_fd_, err_fd_, &result_.out, &result_.err, &out_open_, &err_open_)) {
    }
    close(out_fd_);
    close(err_fd_);
    result_.exit_code = wait_exit_code(pid_);
    finished_ = true;
    return result_;
}

ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name) {
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // gave. A variable that was unset is kept apart from an empty one, so the destructor can unset
    // it again.
    if (const char *old = std::getenv(name)) old_ = old;
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

RunResult run_testbuild(const std::vector<std::string> &args,
                        const std::vector<std::string> &env) {
    std::vector<std::string> argv{GK_TESTBUILD_EXE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, env);
}

std::string test_output_dir() {
    std::string dir = GK_TEST_OUTPUT_DIR;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir += std::string("/") + program_invocation_short_name;
    // Outside a running test there is no test info and the path ends at the program's name. The
    // folder is only named here, not created.
    if (info) dir += std::string("/") + info->test_suite_name() + "." + info->name();
    return dir;
}

RunResult run_glimmerak(const std::vector<std::string> &args,
                        const std::vector<std::string> &env) {
    std::vector<std::string> argv{GK_EXE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, env);
}

RunResult run_glimmerak_unprivileged(const std::vector<std::string> &args, const std::vector<std::string> &open_dirs,
                                     const std::vector<std::string> &env) {
    // Root passes file permission checks, so a test of a refused access needs another user; a
    // process that is not root can run the program directly.
    if (::geteuid() != 0) return run_glimmerak(args, env);
    ::chmod(g_home_dir.c_str(), 0711);
    for (const std::string &d : open_dirs) ::chmod(d.c_str(), 0755);
    const std::string run_home = g_home_dir + "/unprivileged-home";
    ::mkdir(run_home.c_str(), 0777);
    ::chmod(run_home.c_str(), 0777);
    std::vector<std::string> argv{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", GK_EXE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // HOME comes first so that a HOME in the caller's list replaces it.
    std::vector<std::string> all_env{"HOME=" + run_home};
    all_env.insert(all_env.end(), env.begin(), env.end());
    return run_program(argv, all_env);
}

long long bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        // rchar is a running total for the whole process, including reads served from the page
        // cache, so a cost is the difference between two calls.
        if (key == "rchar:") return value;
    }
    return -1;
}

double process_cpu_seconds() {
    struct timespec ts {};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) {
        ADD_FAILURE() << "the process's processor time cannot be read";
        return 0.0;
    }
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

double process_cpu_seconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (pid <= 0 || !std::getline(stat, text)) return -1.0;
    // The name in parentheses may hold blanks; the fields after it count
    // from the state (field 3), so utime and stime are its 12th and 13th.
    const size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(name_end + 1));
    std::string skipped;
    // Eleven reads pass fields 3 to 13, leaving the stream at utime. With 100 ticks a second,
    // utime 200 and stime 50 give 2.5 seconds.
    for (int i = 3; i <= 13; ++i) fields >> skipped;
    unsigned long long utime = 0, stime = 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    if (!(fields >> utime >> stime) || ticks <= 0) return -1.0;
    return (double)(utime + stime) / (double)ticks;
}

bool wait_until(const std::function<bool()> &done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(k_far_deadline_seconds);
    for (;;) {
        if (done()) return true;
        // One last check after the deadline covers a condition that came true while this thread
        // slept. A false result records no test failure by itself.
        if (std::chrono::steady_clock::now() >= limit) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string boot_probe_field(const std::string &text, const std::string &name) {
    const size_t line = text.find("GLIMMERAK BOOT PROBE READY:");
    if (line == std::string::npos) return "";
    // The leading blank stops a name from matching the end of a longer one. For " w=320 h=200" and
    // "w", the match is at 0, the value starts at 0 + 1 + 2 = 3, and the result is "320".
    const size_t at = text.find(" " + name + "=", line);
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return text.substr(start, text.find_first_of(" \n", start) - start);
}

std::string text_after(const std::string &text, const std::string &prefix) {
    const size_t at = text.find(prefix);
    if (at == std::string::npos) return "";
    const size_t start = at + prefix.size();
    return text.substr(start, text.find('\n', start) - start);
}

int count_of(const std::string &text, const std::string &part) {
    int n = 0;
    // Moving on by one character counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string startup_capture_path(const std::string &log, const std::string &name) {
    const std::string tag = "TK1 STARTUP PRESENTED CAPTURE: " + name + " ";
    const size_t at = log.find(tag);
    if (at == std::string::npos) return "";
    // If no newline follows, the length comes out huge and substr cuts it at the end of the log,
    // so an unfinished last line still gives its path.
    return log.substr(at + tag.size(), log.find('\n', at) - at - tag.size());
}

}  // namespace gktest
