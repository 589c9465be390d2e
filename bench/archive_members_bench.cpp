// Every member of a large 7z archive and of a large tar, read and hashed
// through the program's own readers and through "7zz x -so" / "bsdtar -xOf"
// piped into md5sum, in the same run. Prints the ratio of our time to theirs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/media/containers/asset_7z.h"
#include "shared/media/asset_md5.h"
#include "shared/media/containers/asset_tar.h"
#include "bench/bench_support.h"

namespace {

using benchsupport::quoted;

// The 7z reader takes archives of at most 32 MiB unpacked.
const int k7zMembers = 15;
// Fifteen members of this size make 30 MiB, which stays under the reader's limit; a seventeenth
// would pass it.
const size_t k7zMemberBytes = 2u << 20;
const int kTarMembers = 32;
const size_t kTarMemberBytes = 8u << 20;

// The three paths are empty until prepare() fills them, so the benchmarks have to run after it.
std::string g_dir;
std::string g_7z;
std::string g_tar;

// Runs once per visited member, with user pointing at the caller's int counter. The counter goes
// up after the digest succeeds, so a member that fails to hash leaves the count short and the
// caller's comparison with k7zMembers catches it. The buffer holds 32 hex digits and the
// terminator.
int hash_member(const char *, const uint8_t *bytes, size_t size, void *user) {
    char md5[33];
    if (!asset_memory_md5_hex(bytes, size, md5)) return -1;
    ++*static_cast<int *>(user);
    return 0;
}

void BM_SevenZipOurs(benchmark::State &state) {
    benchsupport::timed_loop(state, "7z-ours", [&] {
        // The count starts from zero in each pass; carried over, it would reach 30 in the second
        // pass and fail the check.
        int members = 0;
        if (!glimmerak_7z_visit_files(g_7z.c_str(), hash_member, &members) || members != k7zMembers) {
            state.SkipWithError("7z visit failed");
        }
    });
    state.SetBytesProcessed((int64_t)state.iterations() * k7zMembers * (int64_t)k7zMemberBytes);
}

void BM_SevenZip7zz(benchmark::State &state) {
    // 7zz writes the members one after another into the pipe, so md5sum makes one digest of 30 MiB
    // where our side makes fifteen. The number of bytes hashed is the same.
    const std::string cmd = "7zz x -so -- " + quoted(g_7z) + " 2>/dev/null | md5sum";
    benchsupport::timed_loop(state, "7z-7zz", [&] {
        if (!benchsupport::run_command(cmd)) state.SkipWithError("7zz failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * k7zMembers * (int64_t)k7zMemberBytes);
}

void BM_TarOurs(benchmark::State &state) {
    benchsupport::timed_loop(state, "tar-ours", [&] {
        char out[512];
        // A digest no member has: every member is read and hashed.
        if (scan_tar_by_md5(g_tar.c_str(), "00000000000000000000000000000000", out, sizeof out)) {
            state.SkipWithError("unexpected match");
        }
    });
    // One pass is 32 x 8 MiB = 268,435,456 bytes, so eight passes already exceed a 32-bit int; the
    // product is taken in 64 bits.
    state.SetBytesProcessed((int64_t)state.iterations() * kTarMembers * (int64_t)kTarMemberBytes);
}

void BM_TarBsdtar(benchmark::State &state) {
    const std::string cmd = "bsdtar -xOf " + quoted(g_tar) + " 2>/dev/null | md5sum";
    benchsupport::timed_loop(state, "tar-bsdtar", [&] {
        if (!benchsupport::run_command(cmd)) state.SkipWithError("bsdtar failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * kTarMembers * (int64_t)kTarMemberBytes);
}

// Wall time is compared because the reference commands work in child processes, whose processor
// time the benchmark's own CPU clock does not see.
BENCHMARK(BM_SevenZipOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SevenZip7zz)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TarOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TarBsdtar)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-archives");
    if (g_dir.empty()) return false;
    g_7z = g_dir + "/set.7z";
    g_tar = g_dir + "/set.tar";
    std::string list7, listtar;
    for (int i = 0; i < k7zMembers; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "s%d.bin", i);
        if (!benchsupport::write_sample(g_dir + '/' + name, k7zMemberBytes, 10 + (uint32_t)i)) return false;
        list7 += ' ';
        list7 += name;
    }
    for (int i = 0; i < kTarMembers; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "t%d.bin", i);
        if (!benchsupport::write_sample(g_dir + '/' + name, kTarMemberBytes, 100 + (uint32_t)i)) return false;
        listtar += ' ';
        listtar += name;
    }
    std::string cd = "cd " + quoted(g_dir) + " && ";
    if (std::system((cd + "7zz a -t7z -mx5 set.7z" + list7 + " >/dev/null").c_str()) != 0) return false;
    // The loose files go after tar has succeeded and the 7z above is built, since both archives
    // are made from them.
    if (std::system((cd + "tar --format=ustar -cf set.tar" + listtar + " && rm -f" + listtar + list7).c_str()) != 0) {
        return false;
    }
    // An untimed visit checks that all 15 members can be read and hashed, so a bad archive fails
    // the set-up and not a timed run.
    int members = 0;
    return glimmerak_7z_visit_files(g_7z.c_str(), hash_member, &members) && members == k7zMembers;
}

void report() {
    // The last two arguments must match the names given to timed_loop. The sizes and counts in the
    // text are literals and have to follow the constants by hand.
    benchsupport::print_ratio("30 MiB in 15 members of a 7z vs 7zz x -so", "7z-ours", "7z-7zz");
    benchsupport::print_ratio("256 MiB in 32 members of a tar vs bsdtar -xOf", "tar-ours", "tar-bsdtar");
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(
        argc, argv,
        {"archive_members_bench",
         "command -v 7zz >/dev/null && command -v bsdtar >/dev/null && command -v md5sum >/dev/null",
         "7zz, bsdtar and md5sum are needed (Debian 7zip, libarchive-tools, coreutils)", "the archives",
         prepare, report, &g_dir});
}
