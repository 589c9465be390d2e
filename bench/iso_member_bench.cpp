// A 16 MiB member of an ISO 9660 image read through the program's own
// reader (whole, and streamed a piece at a time as a caller that hashes or
// copies it reads it) and through "bsdtar -xOf", all written to /dev/null,
// in the same run; the counter "reads" is our read calls per member. Prints
// the ratios of our times to theirs, then races whole processes turn about:
// this program reading the member (below) against bsdtar, on the big member
// and on a small one, where only start-up differs.
//
// With "--read-member IMAGE MEMBER" the program only reads that member whole
// and writes it to standard output, with "--stream-member IMAGE MEMBER" it
// passes it on as it reads it, so that a whole-process timer can race either
// against "bsdtar -xOf IMAGE MEMBER".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/containers/asset_iso.h"
#include "bench/bench_support.h"

namespace {

using benchsupport::quoted;

const size_t kMemberBytes = 16u << 20;
std::string g_dir;
std::string g_iso;
std::string g_self;  // this program, for the whole-process race

long long read_calls_so_far() {
    std::FILE *io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    char key[32];
    long long value = -1, found = -1;
    while (std::fscanf(io, "%31s %lld", key, &value) == 2) {
        if (std::strcmp(key, "syscr:") == 0) found = value;
    }
    std::fclose(io);
    return found;
}

bool write_all(int fd, const uint8_t *p, size_t n) {
    while (n > 0) {
        const ssize_t got = ::write(fd, p, n);
        if (got <= 0) return false;
        p += got;
        n -= (size_t)got;
    }
    return true;
}

// The member read whole and written to fd; false when either fails.
bool read_member_to(const char *image, const char *member, int fd) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!iso_read_entry_alloc(image, member, &bytes, &size)) return false;
    const bool ok = write_all(fd, bytes, size);
    std::free(bytes);
    return ok;
}

// The member passed on to fd as it is read, as a caller that only hashes
// or copies it reads it.
bool stream_member_to(const char *image, const char *member, int fd) {
    return iso_read_entry_stream(
               image, member,
               [](const uint8_t *bytes, size_t count, void *user) {
                   return write_all(*static_cast<int *>(user), bytes, count) ? 1 : 0;
               },
               &fd) == 1;
}

void BM_IsoMemberOurs(benchmark::State &state) {
    const int null_fd = ::open("/dev/null", O_WRONLY);
    long long calls = 0;
    benchsupport::timed_loop(state, "iso-ours", [&] {
        const long long before = read_calls_so_far();
        if (!read_member_to(g_iso.c_str(), "BIG.DAT", null_fd)) state.SkipWithError("read failed");
        calls = read_calls_so_far() - before;
    });
    ::close(null_fd);
    state.counters["reads"] = (double)calls;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kMemberBytes);
}

void BM_IsoMemberStreamed(benchmark::State &state) {
    const int null_fd = ::open("/dev/null", O_WRONLY);
    long long calls = 0;
    benchsupport::timed_loop(state, "iso-streamed", [&] {
        const long long before = read_calls_so_far();
        if (!stream_member_to(g_iso.c_str(), "BIG.DAT", null_fd)) state.SkipWithError("read failed");
        calls = read_calls_so_far() - before;
    });
    ::close(null_fd);
    state.counters["reads"] = (double)calls;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kMemberBytes);
}

void BM_IsoMemberBsdtar(benchmark::State &state) {
    const std::string cmd = "bsdtar -xOf " + quoted(g_iso) + " BIG.DAT >/dev/null 2>&1";
    benchsupport::timed_loop(state, "iso-bsdtar", [&] {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("bsdtar failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kMemberBytes);
}

BENCHMARK(BM_IsoMemberOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_IsoMemberStreamed)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_IsoMemberBsdtar)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-iso");
    if (g_dir.empty()) return false;
    g_iso = g_dir + "/disc.iso";
    const std::string tree = g_dir + "/tree";
    if (std::system(("mkdir -p " + quoted(tree + "/SUB")).c_str()) != 0) return false;
    if (!benchsupport::write_sample(tree + "/BIG.DAT", kMemberBytes, 7)) return false;
    if (!benchsupport::write_sample(tree + "/SUB/SMALL.DAT", 5000, 8)) return false;
    const std::string make =
        "(command -v genisoimage >/dev/null && genisoimage -quiet -R -o " + quoted(g_iso) + " " +
        quoted(tree) + ") || xorriso -as mkisofs -quiet -R -o " + quoted(g_iso) + " " + quoted(tree);
    if (std::system((make + " >/dev/null 2>&1").c_str()) != 0) return false;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    const bool ok = iso_read_entry_alloc(g_iso.c_str(), "BIG.DAT", &bytes, &size) && size == kMemberBytes;
    std::free(bytes);
    return ok;
}

// Wall milliseconds of one shell command, -1 when it fails.
double command_ms(const std::string &cmd) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) return -1;
    return benchsupport::seconds_since(start) * 1e3;
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Whole processes, turn about: this program's --read-member or
// --stream-member, then bsdtar, fifteen times, so that both meet the same
// load and page cache. Also the small member, where the two differ only by
// start-up.
void race_processes(const char *mode, const char *member) {
    std::vector<double> ours, theirs;
    const std::string self =
        quoted(g_self) + " " + mode + " " + quoted(g_iso) + " " + member + " >/dev/null 2>&1";
    const std::string bsdtar = "bsdtar -xOf " + quoted(g_iso) + " " + member + " >/dev/null 2>&1";
    for (int round = 0; round < 15; ++round) {
        const double a = command_ms(self), b = command_ms(bsdtar);
        if (a < 0 || b < 0) {
            std::printf("process race on %s: a run failed\n", member);
            return;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    const double a = median_of(ours), b = median_of(theirs);
    std::printf(
        "process race %-15s %-13s (median of 15, interleaved)  ours %.1f ms  bsdtar %.1f ms  ours/theirs "
        "= %.3f\n",
        mode, member, a, b, b > 0 ? a / b : 0);
}

void report() {
    benchsupport::print_ratio("a 16 MiB ISO member vs bsdtar -xOf", "iso-ours", "iso-bsdtar");
    benchsupport::print_ratio("the same streamed vs bsdtar -xOf", "iso-streamed", "iso-bsdtar");
    if (g_self.empty()) return;
    for (const char *mode : {"--stream-member", "--read-member"}) {
        race_processes(mode, "BIG.DAT");
        race_processes(mode, "SUB/SMALL.DAT");
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && (std::strcmp(argv[1], "--read-member") == 0 || std::strcmp(argv[1], "--stream-member") == 0)) {
        const bool whole = std::strcmp(argv[1], "--read-member") == 0;
        if (whole ? read_member_to(argv[2], argv[3], STDOUT_FILENO) : stream_member_to(argv[2], argv[3], STDOUT_FILENO))
            return 0;
        std::fprintf(stderr, "iso_member_bench: cannot read %s from %s\n", argv[3], argv[2]);
        return 1;
    }
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) g_self.assign(self, (size_t)length);
    return benchsupport::run_main(
        argc, argv,
        {"iso_member_bench",
         "command -v bsdtar >/dev/null && (command -v genisoimage >/dev/null || command -v xorriso >/dev/null)",
         "bsdtar and genisoimage or xorriso are needed (Debian libarchive-tools, genisoimage, xorriso)",
         "the image", prepare, report, &g_dir});
}
