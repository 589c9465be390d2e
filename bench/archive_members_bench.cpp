// Every member of a large 7z archive and of a large tar, read and hashed
// through the program's own readers and through "7zz x -so" / "bsdtar -xOf"
// piped into md5sum, in the same run. Prints the ratio of our time to theirs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "asset_7z.h"
#include "asset_md5.h"
#include "asset_tar.h"

namespace {

// The 7z reader takes archives of at most 32 MiB unpacked.
const int k7zMembers = 15;
const size_t k7zMemberBytes = 2u << 20;
const int kTarMembers = 32;
const size_t kTarMemberBytes = 8u << 20;

std::string g_dir;
std::string g_7z;
std::string g_tar;
std::map<std::string, double> g_seconds;

std::string quoted(const std::string &s) { return "'" + s + "'"; }

// Text-like bytes that compress about as well as game data does.
bool write_sample(const std::string &path, size_t n, uint32_t seed) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string block(1 << 20, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t done = 0; done < n; done += block.size()) {
        for (char &c : block) {
            x = x * 1103515245u + 12345u;
            c = (char)('A' + ((x >> 16) % 40));
        }
        size_t len = std::min(block.size(), n - done);
        if (std::fwrite(block.data(), 1, len, f) != len) {
            std::fclose(f);
            return false;
        }
    }
    return std::fclose(f) == 0;
}

bool run_ok(const std::string &cmd) {
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[256];
    while (std::fread(buf, 1, sizeof buf, p) > 0) {
    }
    return pclose(p) == 0;
}

void note_time(benchmark::State &state, const std::string &name, double total_seconds) {
    if (state.iterations() > 0) g_seconds[name] = total_seconds / (double)state.iterations();
}

int hash_member(const char *, const uint8_t *bytes, size_t size, void *user) {
    char md5[33];
    if (!asset_memory_md5_hex(bytes, size, md5)) return -1;
    ++*static_cast<int *>(user);
    return 0;
}

void BM_SevenZipOurs(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int members = 0;
        if (!glimmerak_7z_visit_files(g_7z.c_str(), hash_member, &members) || members != k7zMembers) {
            state.SkipWithError("7z visit failed");
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * k7zMembers * (int64_t)k7zMemberBytes);
    note_time(state, "7z-ours", total);
}

void BM_SevenZip7zz(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!run_ok("7zz x -so -- " + quoted(g_7z) + " 2>/dev/null | md5sum")) state.SkipWithError("7zz failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * k7zMembers * (int64_t)k7zMemberBytes);
    note_time(state, "7z-7zz", total);
}

void BM_TarOurs(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        char out[512];
        // A digest no member has: every member is read and hashed.
        if (scan_tar_by_md5(g_tar.c_str(), "00000000000000000000000000000000", out, sizeof out)) {
            state.SkipWithError("unexpected match");
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kTarMembers * (int64_t)kTarMemberBytes);
    note_time(state, "tar-ours", total);
}

void BM_TarBsdtar(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!run_ok("bsdtar -xOf " + quoted(g_tar) + " 2>/dev/null | md5sum")) state.SkipWithError("bsdtar failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kTarMembers * (int64_t)kTarMemberBytes);
    note_time(state, "tar-bsdtar", total);
}

BENCHMARK(BM_SevenZipOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SevenZip7zz)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TarOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TarBsdtar)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

bool prepare() {
    char tmpl[] = "/tmp/gk-bench-archives.XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    g_dir = tmpl;
    g_7z = g_dir + "/set.7z";
    g_tar = g_dir + "/set.tar";
    std::string list7, listtar;
    for (int i = 0; i < k7zMembers; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "s%d.bin", i);
        if (!write_sample(g_dir + '/' + name, k7zMemberBytes, 10 + (uint32_t)i)) return false;
        list7 += ' ';
        list7 += name;
    }
    for (int i = 0; i < kTarMembers; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "t%d.bin", i);
        if (!write_sample(g_dir + '/' + name, kTarMemberBytes, 100 + (uint32_t)i)) return false;
        listtar += ' ';
        listtar += name;
    }
    std::string cd = "cd " + quoted(g_dir) + " && ";
    if (std::system((cd + "7zz a -t7z -mx5 set.7z" + list7 + " >/dev/null").c_str()) != 0) return false;
    if (std::system((cd + "tar --format=ustar -cf set.tar" + listtar + " && rm -f" + listtar + list7).c_str()) != 0) {
        return false;
    }
    int members = 0;
    return glimmerak_7z_visit_files(g_7z.c_str(), hash_member, &members) && members == k7zMembers;
}

void print_ratio(const char *what, const char *ours, const char *theirs) {
    auto a = g_seconds.find(ours);
    auto b = g_seconds.find(theirs);
    if (a == g_seconds.end() || b == g_seconds.end() || b->second <= 0) return;
    std::printf("ratio %-46s ours/theirs = %.3f  (%.1f ms vs %.1f ms)\n", what, a->second / b->second,
                a->second * 1e3, b->second * 1e3);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    if (std::system("command -v 7zz >/dev/null && command -v bsdtar >/dev/null && command -v md5sum >/dev/null") !=
        0) {
        std::fprintf(stderr, "archive_members_bench: 7zz, bsdtar and md5sum are needed "
                             "(Debian 7zip, libarchive-tools, coreutils)\n");
        rc = 1;
    } else if (!prepare()) {
        std::fprintf(stderr, "archive_members_bench: could not prepare the archives in %s\n", g_dir.c_str());
        rc = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\n");
        print_ratio("30 MiB in 15 members of a 7z vs 7zz x -so", "7z-ours", "7z-7zz");
        print_ratio("256 MiB in 32 members of a tar vs bsdtar -xOf", "tar-ours", "tar-bsdtar");
    }
    benchmark::Shutdown();
    if (!g_dir.empty()) std::system(("rm -rf " + quoted(g_dir)).c_str());
    return rc;
}
