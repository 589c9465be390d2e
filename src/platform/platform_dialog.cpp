/*
 * Lets the user pick a file or folder by running zenity, or else kdialog, and reading the chosen
 * path from its standard output. show() builds the command line, lists a DialogRun and starts a
 * helper thread, which spawns the program, waits for it to end and calls the callback on that same
 * thread. When no run can be started, show() calls the callback itself with a null list. Answered
 * runs are joined and freed by the next show() or by PLAT_CloseFileDialogs, which also kills
 * programs still open. s_lock guards the list, the closing flag and the run fields that both sides
 * touch.
 */
#include "platform/platform_dialog.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/platform_core.h"
#include "platform/platform_thread.h"

extern char **environ;

namespace {

enum : size_t { OUTPUT_LIMIT = 4096, FILTER_LIMIT = 16 };

// What the callback receives: a null list for an error, an empty list for a cancel, a list of one
// path for a choice.
enum Outcome { OUTCOME_ERROR, OUTCOME_CANCEL, OUTCOME_PATH };

// One open dialog: its program's command line, its process while it runs,
// and its helper thread.
struct DialogRun {
    PLAT_DialogFileCallback callback = nullptr;
    void *userdata = nullptr;
    // Filled before the helper thread starts and not resized after, because spawn_program hands
    // out pointers into these strings.
    std::vector<std::string> argv;
    pid_t pid = 0;  // while the program runs and has not been reaped
    bool finished = false;
    // Stored by show() after the thread was created, so the helper may already have finished while
    // this is still null.
    PLAT_Thread *thread = nullptr;
};

std::mutex s_lock;
std::vector<DialogRun *> s_runs;
// True while PLAT_CloseFileDialogs runs; spawn_program then starts nothing.
bool s_closing = false;

bool program_on_path(const char *name, std::string *out) {
    const char *path = PLAT_getenv("PATH");
    if (!path) return false;
    for (const char *p = path;; ++p) {
        const char *end = std::strchr(p, ':');
        const size_t len = end ? (size_t)(end - p) : std::strlen(p);
        // An empty entry stands for the current folder: "/usr/bin::/bin" tries "/usr/bin/zenity",
        // "./zenity" and "/bin/zenity".
        std::string candidate = len ? std::string(p, len) : std::string(".");
        candidate += '/';
        candidate += name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            if (out) *out = candidate;
            return true;
        }
        if (!end) break;
        p = end;
    }
    return false;
}

// "ttf;otf;ttc" as the programs write patterns: "*.ttf *.otf *.ttc".
std::string glob_patterns(const char *pattern) {
    std::string out;
    const char *p = pattern ? pattern : "*";
    for (;;) {
        const char *end = std::strchr(p, ';');
        const std::string one(p, end ? (size_t)(end - p) : std::strlen(p));
        // A pattern holding a space, a bar or a newline would be read as the programs' own
        // separators, so it is left out. If nothing remains, the result is "*".
        if (!one.empty() && one.find_first_of(" |\n") == std::string::npos) {
            if (!out.empty()) out += ' ';
            out += one == "*" ? "*" : "*." + one;
        }
        if (!end) break;
        p = end + 1;
    }
    return out.empty() ? "*" : out;
}

// A filter name with the programs' separators taken out.
std::string filter_name(const char *name) {
    std::string out = name && *name ? name : "Files";
    for (char &c : out) {
        if (c == '|' || c == '\n' || c == '(' || c == ')') c = ' ';
    }
    return out;
}

// Fills run->argv and returns false when neither program is found. It may throw when memory runs
// out, which show() catches.
bool build_command(DialogRun *run, bool folder, const PLAT_DialogFileFilter *filters, int nfilters,
                   const char *default_location) {
    std::string program;
    const bool have_default = default_location && *default_location;
    if (program_on_path("zenity", &program)) {
        run->argv = {program, "--file-selection"};
        if (folder) run->argv.emplace_back("--directory");
        if (have_default) {
            std::string where = default_location;
            // Inside the folder rather than on it.
            if (folder && where.back() != '/') where += '/';
            run->argv.push_back("--filename=" + where);
        }
        for (int i = 0; !folder && filters && i < nfilters && i < (int)FILTER_LIMIT; ++i) {
            // A filter named "Fonts" with "ttf;otf" becomes "--file-filter=Fonts | *.ttf *.otf".
            run->argv.push_back("--file-filter=" + filter_name(filters[i].name) + " | " +
                                glob_patterns(filters[i].pattern));
        }
        return true;
    }
    if (program_on_path("kdialog", &program)) {
        // The start location is positional here and the filter list follows it, so "." holds its
        // place when no default is given.
        run->argv = {program, folder ? "--getexistingdirectory" : "--getopenfilename",
                     have_default ? default_location : "."};
        if (!folder && filters && nfilters > 0) {
            std::string list;
            for (int i = 0; i < nfilters && i < (int)FILTER_LIMIT; ++i) {
                if (!list.empty()) list += '\n';
                // Here the patterns come before the name, one filter per line: "*.ttf
                // *.otf|Fonts".
                list += glob_patterns(filters[i].pattern) + "|" + filter_name(filters[i].name);
            }
            run->argv.push_back(list);
        }
        return true;
    }
    return false;
}

// Starts the program with its output on a pipe; -1 when it did not start
// (or dialogs are being closed). The process id is recorded under the lock,
// so that closing either sees it or keeps the program from starting.
int spawn_program(DialogRun *run, pid_t *pid) {
    int fds[2];
    // Close-on-exec keeps both ends out of programs started elsewhere, where a stray write end
    // would hold back the end of file. The copy that dup2 makes as descriptor 1 does not carry the
    // flag, so the dialog program keeps its output.
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (std::string &a : run->argv) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = -1;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        if (!s_closing && posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            run->pid = *pid;
            rc = 0;
        }
    }
    // The parent's write end is closed along with this, since read() reports the end of file only
    // once no write end is open.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    return fds[0];
}

// Runs one dialog from start to answer. A failed spawn leaves OUTCOME_ERROR standing and still
// goes on to the callback.
int dialog_thread(void *data) {
    DialogRun *run = static_cast<DialogRun *>(data);
    Outcome outcome = OUTCOME_ERROR;
    std::string path;
    pid_t pid = 0;
    const int fd = spawn_program(run, &pid);
    if (fd >= 0) {
        // The first 4 KiB are kept; anything after them is read and
        // dropped, so that the program is never stopped by a closed pipe
        // and its exit status always stands.
        char buf[OUTPUT_LIMIT];
        size_t got = 0;
        for (;;) {
            char spill[1024];
            const bool room = got < sizeof buf;
            const ssize_t n = room ? ::read(fd, buf + got, sizeof buf - got) : ::read(fd, spill, sizeof spill);
            if (n > 0) {
                if (room) got += (size_t)n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        ::close(fd);
        // Waited for without reaping first, so that its process id cannot be
        // taken by another process before it is struck off the list.
        siginfo_t info{};
        while (::waitid(P_PID, (id_t)pid, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        {
            // From here on PLAT_CloseFileDialogs no longer signals this process, so the waitpid
            // below may release its id.
            std::lock_guard<std::mutex> guard(s_lock);
            run->pid = 0;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal, such as the SIGKILL sent on closing, has not exited in this
        // sense and stays an error.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            outcome = OUTCOME_PATH;
            path.assign(buf, got);
            const size_t line_end = path.find_first_of("\r\n");
            if (line_end != std::string::npos) path.resize(line_end);
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
            outcome = OUTCOME_CANCEL;
        }
    }
    // The list and the path live on this thread's stack, so the callback has to copy what it wants
    // to keep.
    const char *one[2] = {path.c_str(), nullptr};
    const char *none[1] = {nullptr};
    run->callback(run->userdata,
                  outcome == OUTCOME_PATH ? one : (outcome == OUTCOME_CANCEL ? none : nullptr), -1);
    // Set only after the callback has returned, so a callback that opens another dialog does not
    // make reap_finished join its own thread.
    std::lock_guard<std::mutex> guard(s_lock);
    run->finished = true;
    return 0;
}

// Joins and frees the helper threads whose dialogs have answered.
void reap_finished() {
    std::vector<DialogRun *> done;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        for (size_t i = 0; i < s_runs.size();) {
            if (s_runs[i]->finished && s_runs[i]->thread) {
                done.push_back(s_runs[i]);
                s_runs.erase(s_runs.begin() + (long)i);
            } else {
                ++i;
            }
        }
    }
    for (DialogRun *run : done) {
        PLAT_WaitThread(run->thread, nullptr);
        delete run;
    }
}

void show(PLAT_DialogFileCallback callback, void *userdata, bool folder, const PLAT_DialogFileFilter *filters,
          int nfilters, const char *default_location) {
    if (!callback) return;
    reap_finished();
    DialogRun *run = nullptr;
    try {
        run = new DialogRun;
        run->callback = callback;
        run->userdata = userdata;
        if (!build_command(run, folder, filters, nfilters, default_location)) {
            delete run;
            run = nullptr;
        }
    } catch (...) {
        delete run;
        run = nullptr;
    }
    if (!run) {
        callback(userdata, nullptr, -1);
        return;
    }
    bool listed = false;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        try {
            s_runs.push_back(run);
            listed = true;
        } catch (...) {
        }
    }
    // The run is listed before its thread starts, so that closing can find it.
    PLAT_Thread *thread = listed ? PLAT_CreateThread(dialog_thread, "gk-file-dialog", run) : nullptr;
    if (!thread) {
        if (listed) {
            std::lock_guard<std::mutex> guard(s_lock);
            s_runs.pop_back();
        }
        delete run;
        callback(userdata, nullptr, -1);
        return;
    }
    std::lock_guard<std::mutex> guard(s_lock);
    run->thread = thread;
}

}  // namespace

void PLAT_ShowOpenFileDialog(PLAT_DialogFileCallback callback, void *userdata, PLAT_Window *,
                             const PLAT_DialogFileFilter *filters, int nfilters, const char *default_location,
                             int) {
    show(callback, userdata, false, filters, nfilters, default_location);
}

void PLAT_ShowOpenFolderDialog(PLAT_DialogFileCallback callback, void *userdata, PLAT_Window *,
                               const char *default_location, int) {
    show(callback, userdata, true, nullptr, 0, default_location);
}

int PLAT_FileDialogProgramAvailable(void) {
    return program_on_path("zenity", nullptr) || program_on_path("kdialog", nullptr) ? 1 : 0;
}

// The list is emptied under the lock but the threads are joined outside it, because each helper
// needs s_lock to strike off its pid and to set finished. Callbacks can therefore still arrive
// while this waits.
void PLAT_CloseFileDialogs(void) {
    std::vector<DialogRun *> runs;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_closing = true;
        for (DialogRun *run : s_runs) {
            if (run->pid > 0) ::kill(run->pid, SIGKILL);
        }
        runs.swap(s_runs);
    }
    for (DialogRun *run : runs) {
        PLAT_WaitThread(run->thread, nullptr);
        delete run;
    }
    std::lock_guard<std::mutex> guard(s_lock);
    // Dialogs can be opened again from here on.
    s_closing = false;
}
