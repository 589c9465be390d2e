// MD5 of a large plain file and of large deflated zip members, against the
// system's md5sum and "unzip -p ... | md5sum" on the same bytes in the same
// run. Prints the ratio of our time to theirs for each pair.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "asset_md5.h"
#include "asset_zip.h"
#include "deps_md5.h"

namespace {

const size_t kPlainBytes = 256u << 20;
// The largest member the media scan hashes through a virtual path.
const size_t kMemberBytes = 16u << 20;
// A whole CD image taken out of a zip through the mapped extraction.
const size_t kImageBytes = 128u << 20;

std::string g_dir;
std::string g_plain;
std::string g_zip;
std::map<std::string, double> g_seconds;  // mean seconds per iteration, by benchmark

// Bytes that deflate to about half, like real game data rather than zeros.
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

std::string run_md5_command(const std::string &cmd) {
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return "";
    char buf[128] = {0};
    size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    int rc = pclose(p);
    if (rc != 0 || n < 32) return "";
    return std::string(buf, 32);
}

std::string quoted(const std::string &s) { return "'" + s + "'"; }

void note_time(benchmark::State &state, const std::string &name, double total_seconds) {
    if (state.iterations() > 0) g_seconds[name] = total_seconds / (double)state.iterations();
}

void BM_PlainFileOurs(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        char md5[33];
        if (!file_md5_raw(g_plain.c_str(), md5)) state.SkipWithError("file_md5_raw failed");
        benchmark::DoNotOptimize(md5);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kPlainBytes);
    note_time(state, "plain-ours", total);
}

void BM_PlainFileMd5sum(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string md5 = run_md5_command("md5sum " + quoted(g_plain));
        if (md5.empty()) state.SkipWithError("md5sum failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kPlainBytes);
    note_time(state, "plain-md5sum", total);
}

void BM_MemberOurs(benchmark::State &state) {
    std::string vpath = g_zip + "::member.bin";
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        char md5[33];
        if (!asset_file_md5_hex(vpath.c_str(), md5)) state.SkipWithError("member read failed");
        benchmark::DoNotOptimize(md5);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kMemberBytes);
    note_time(state, "member-ours", total);
}

void BM_MemberUnzip(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string md5 = run_md5_command("unzip -p " + quoted(g_zip) + " member.bin | md5sum");
        if (md5.empty()) state.SkipWithError("unzip | md5sum failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kMemberBytes);
    note_time(state, "member-unzip", total);
}

void BM_ImageOurs(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        uint8_t *data = nullptr;
        uint64_t size = 0;
        char md5[33];
        if (glimmerak_zip_extract_by_name_mapped(g_zip.c_str(), "image.bin", &data, &size) != GLIMMERAK_ZIP_OK ||
            !asset_memory_md5_hex(data, (size_t)size, md5)) {
            state.SkipWithError("mapped extraction failed");
        }
        glimmerak_zip_free_mapped(data, size);
        benchmark::DoNotOptimize(md5);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kImageBytes);
    note_time(state, "image-ours", total);
}

void BM_ImageUnzip(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string md5 = run_md5_command("unzip -p " + quoted(g_zip) + " image.bin | md5sum");
        if (md5.empty()) state.SkipWithError("unzip | md5sum failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kImageBytes);
    note_time(state, "image-unzip", total);
}

BENCHMARK(BM_PlainFileOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainFileMd5sum)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MemberOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MemberUnzip)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ImageOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ImageUnzip)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

bool prepare() {
    char tmpl[] = "/tmp/gk-bench-md5.XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    g_dir = tmpl;
    g_plain = g_dir + "/plain.bin";
    g_zip = g_dir + "/pack.zip";
    if (!write_sample(g_plain, kPlainBytes, 1) || !write_sample(g_dir + "/member.bin", kMemberBytes, 2) ||
        !write_sample(g_dir + "/image.bin", kImageBytes, 3)) {
        return false;
    }
    std::string cmd = "cd " + quoted(g_dir) + " && zip -q -X pack.zip member.bin image.bin";
    if (std::system(cmd.c_str()) != 0) return false;
    // The same bytes on both sides, or the comparison means nothing.
    char ours[33];
    if (!file_md5_raw(g_plain.c_str(), ours) || run_md5_command("md5sum " + quoted(g_plain)) != ours) return false;
    if (!asset_file_md5_hex((g_zip + "::member.bin").c_str(), ours) ||
        run_md5_command("unzip -p " + quoted(g_zip) + " member.bin | md5sum") != ours) {
        return false;
    }
    return true;
}

void print_ratio(const char *what, const char *ours, const char *theirs) {
    auto a = g_seconds.find(ours);
    auto b = g_seconds.find(theirs);
    if (a == g_seconds.end() || b == g_seconds.end() || b->second <= 0) return;
    std::printf("ratio %-44s ours/theirs = %.3f  (%.1f ms vs %.1f ms)\n", what, a->second / b->second,
                a->second * 1e3, b->second * 1e3);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    if (std::system("command -v md5sum >/dev/null && command -v unzip >/dev/null && command -v zip >/dev/null") !=
        0) {
        std::fprintf(stderr, "asset_md5_bench: md5sum, zip and unzip are needed (Debian coreutils, zip, unzip)\n");
        rc = 1;
    } else if (!prepare()) {
        std::fprintf(stderr, "asset_md5_bench: could not prepare the sample files in %s\n", g_dir.c_str());
        rc = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\n");
        print_ratio("256 MiB plain file vs md5sum", "plain-ours", "plain-md5sum");
        print_ratio("16 MiB deflated member vs unzip -p | md5sum", "member-ours", "member-unzip");
        print_ratio("128 MiB deflated image vs unzip -p | md5sum", "image-ours", "image-unzip");
    }
    benchmark::Shutdown();
    if (!g_dir.empty()) std::system(("rm -rf " + quoted(g_dir)).c_str());
    return rc;
}
