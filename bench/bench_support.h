// What the benchmarks that race our readers against external commands share:
// the sample bytes of their fixtures, running and timing a shell command,
// the mean time of each benchmark and the "ours/theirs" ratios printed at
// the end, and the main that checks the tools, prepares the fixtures in a
// temporary folder and removes it afterwards. Header only: every bench/*.cpp
// is a program of its own.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Mean seconds per iteration of each benchmark that ran, by name.
inline std::map<std::string, double> &mean_seconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

inline void note_time(benchmark::State &state, const std::string &name, double total_seconds) {
    if (state.iterations() > 0) mean_seconds()[name] = total_seconds / (double)state.iterations();
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `body` once per iteration and notes the mean under `name`.
template <class Body>
void timed_loop(benchmark::State &state, const std::string &name, Body &&body) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += seconds_since(start);
    }
    note_time(state, name, total);
}

// The median and the 99th percentile of per-iteration times in
// microseconds, as the counters "median_us" and "p99_us"; the median.
inline double report_percentiles(benchmark::State &state, std::vector<double> &micros) {
    if (micros.empty()) return 0;
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    return median;
}

// Times `body` once per iteration and reports its percentiles.
template <class Body>
double timed_percentiles(benchmark::State &state, Body &&body) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        micros.push_back(seconds_since(start) * 1e6);
    }
    return report_percentiles(state, micros);
}

// "ours/theirs" for two noted benchmarks; nothing when either did not run.
inline void print_ratio(const char *what, const char *ours, const char *theirs) {
    const auto &seconds = mean_seconds();
    auto a = seconds.find(ours);
    auto b = seconds.find(theirs);
    if (a == seconds.end() || b == seconds.end() || b->second <= 0) return;
    std::printf("ratio %-52s ours/theirs = %.3f  (%.1f ms vs %.1f ms)\n", what, a->second / b->second,
                a->second * 1e3, b->second * 1e3);
}

// The text in single quotes for the shell (fixture paths hold no quote).
// Bytes this process has read through read() and its kin so far
// (/proc/self/io), -1 when unknown.
inline long long bytes_read_so_far() {
    std::FILE *io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    char key[32];
    long long value = -1, found = -1;
    while (std::fscanf(io, "%31s %lld", key, &value) == 2) {
        if (std::strcmp(key, "rchar:") == 0) {
            found = value;
            break;
        }
    }
    std::fclose(io);
    return found;
}

inline std::string quoted(const std::string &s) { return "'" + s + "'"; }

// Runs a shell command and reads its standard output to the end, into *out
// when given. True when it exits with 0.
inline bool run_command(const std::string &cmd, std::string *out = nullptr) {
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
        if (out) out->append(buf, n);
    }
    return pclose(p) == 0;
}

// The MD5 a command prints first (md5sum's output), or "" when the command
// fails or prints less.
inline std::string md5_of_command(const std::string &cmd) {
    std::string out;
    if (!run_command(cmd, &out) || out.size() < 32) return "";
    return out.substr(0, 32);
}

// Pseudo-random letters that compress to about half, like game data rather
// than zeros; the same seed gives the same bytes.
struct SampleBytes {
    uint32_t x;
    explicit SampleBytes(uint32_t seed) : x(seed * 2654435761u + 1) {}
    uint32_t step() { return x = x * 1103515245u + 12345u; }
    char next() { return (char)('A' + ((step() >> 16) % 40)); }
};

inline bool write_file(const std::string &path, const std::string &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// n sample bytes, written a mebibyte at a time.
inline bool write_sample(const std::string &path, size_t n, uint32_t seed) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string block(1 << 20, '\0');
    SampleBytes bytes(seed);
    for (size_t done = 0; done < n; done += block.size()) {
        for (char &c : block) c = bytes.next();
        const size_t len = std::min(block.size(), n - done);
        if (std::fwrite(block.data(), 1, len, f) != len) {
            std::fclose(f);
            return false;
        }
    }
    return std::fclose(f) == 0;
}

// A fresh folder "/tmp/<stem>.XXXXXX"; "" when it cannot be made.
inline std::string make_temp_dir(const char *stem) {
    std::string tmpl = std::string("/tmp/") + stem + ".XXXXXX";
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

struct BenchProgram {
    const char *name;        // for messages
    const char *tools_check;  // a shell command that fails when a tool is missing
    const char *tools_note;   // which tools and Debian packages are needed
    const char *fixtures;     // what prepare makes, for its failure message
    bool (*prepare)();        // makes the fixtures below *dir
    void (*report)();         // prints the ratios after the run
    const std::string *dir;   // the fixture folder, removed at the end
};

inline int run_main(int argc, char **argv, const BenchProgram &program) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    if (std::system(program.tools_check) != 0) {
        std::fprintf(stderr, "%s: %s\n", program.name, program.tools_note);
        rc = 1;
    } else if (!program.prepare()) {
        std::fprintf(stderr, "%s: could not prepare %s in %s\n", program.name, program.fixtures,
                     program.dir->c_str());
        rc = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\n");
        program.report();
    }
    benchmark::Shutdown();
    if (!program.dir->empty()) std::system(("rm -rf " + quoted(*program.dir)).c_str());
    return rc;
}

// Runs the benchmarks the command line names, then report (when given)
// prints the run's own summary beside its goals.
inline int run_and_report(int argc, char **argv, void (*report)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (report) report();
    return 0;
}

// Runs the benchmarks with HOME at a fresh folder "/tmp/<stem>.XXXXXX", for
// programs whose code keeps settings there, after setup (when given); the
// folder is removed afterwards.
inline int run_in_temp_home(int argc, char **argv, const char *name, const char *stem, void (*setup)()) {
    benchmark::Initialize(&argc, argv);
    const std::string home = make_temp_dir(stem);
    if (home.empty()) {
        std::fprintf(stderr, "%s: cannot make a home folder\n", name);
        return 1;
    }
    setenv("HOME", home.c_str(), 1);
    if (setup) setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf " + quoted(home)).c_str());
    return 0;
}

}  // namespace benchsupport
