// MD5 of a large plain file and of large deflated zip members, against the
// system's md5sum and "unzip -p ... | md5sum" on the same bytes in the same
// run. Prints the ratio of our time to theirs for each pair. Beside them,
// one core's digest rate over sixteen 64 KiB pieces in memory: one stream
// after another, and side by side on each width of vector lanes the
// processor has (the scan's many short files).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "shared/media/containers/asset_zip.h"
#include "bench/bench_support.h"
#include "deps/deps_md5.h"

namespace {

using benchsupport::md5_of_command;
using benchsupport::quoted;

// 256u << 20 is 268,435,456 bytes, or 256 MiB. The labels in report() spell out this size and the
// two below as plain text, so a change here needs the same change there.
const size_t kPlainBytes = 256u << 20;
// The largest member the media scan hashes through a virtual path.
const size_t kMemberBytes = 16u << 20;
// A whole CD image taken out of a zip through the mapped extraction.
const size_t kImageBytes = 128u << 20;

// All three paths stay empty until prepare() fills them. The benchmarks are registered before that
// but read the paths only when they run.
std::string g_dir;
std::string g_plain;
std::string g_zip;

// The name given to timed_loop is the key that report() looks up later, so the two spellings must
// agree. The buffer holds 32 hex digits and the closing zero.
void BM_PlainFileOurs(benchmark::State &state) {
    benchsupport::timed_loop(state, "plain-ours", [&] {
        char md5[33];
        if (!file_md5_raw(g_plain.c_str(), md5)) state.SkipWithError("file_md5_raw failed");
        benchmark::DoNotOptimize(md5);
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kPlainBytes);
}

// The command runs inside the timed body, so starting its processes counts towards its time, once
// per pass over 256 MiB. An empty digest is taken as failure.
void BM_PlainFileMd5sum(benchmark::State &state) {
    const std::string cmd = "md5sum " + quoted(g_plain);
    benchsupport::timed_loop(state, "plain-md5sum", [&] {
        if (md5_of_command(cmd).empty()) state.SkipWithError("md5sum failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kPlainBytes);
}

void BM_MemberOurs(benchmark::State &state) {
    // "::" parts the archive's path from the member's name; the name has to be the one prepare()
    // stored in the zip.
    const std::string vpath = g_zip + "::member.bin";
    benchsupport::timed_loop(state, "member-ours", [&] {
        char md5[33];
        if (!asset_file_md5_hex(vpath.c_str(), md5)) state.SkipWithError("member read failed");
        benchmark::DoNotOptimize(md5);
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kMemberBytes);
}

void BM_MemberUnzip(benchmark::State &state) {
    const std::string cmd = "unzip -p " + quoted(g_zip) + " member.bin | md5sum";
    benchsupport::timed_loop(state, "member-unzip", [&] {
        if (md5_of_command(cmd).empty()) state.SkipWithError("unzip | md5sum failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kMemberBytes);
}

void BM_ImageOurs(benchmark::State &state) {
    benchsupport::timed_loop(state, "image-ours", [&] {
        uint8_t *data = nullptr;
        uint64_t size = 0;
        char md5[33];
        // The digest is taken only if the extraction returned GLIMMERAK_ZIP_OK, since || stops at
        // the first failure.
        if (glimmerak_zip_extract_by_name_mapped(g_zip.c_str(), "image.bin", &data, &size) != GLIMMERAK_ZIP_OK ||
            !asset_memory_md5_hex(data, (size_t)size, md5)) {
            state.SkipWithError("mapped extraction failed");
        }
        // The mapping is given back with the size the extraction reported, and within the timed
        // body, so each pass pays for its release and no images pile up over the iterations.
        glimmerak_zip_free_mapped(data, size);
        benchmark::DoNotOptimize(md5);
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kImageBytes);
}

void BM_ImageUnzip(benchmark::State &state) {
    const std::string cmd = "unzip -p " + quoted(g_zip) + " image.bin | md5sum";
    benchsupport::timed_loop(state, "image-unzip", [&] {
        if (md5_of_command(cmd).empty()) state.SkipWithError("unzip | md5sum failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kImageBytes);
}

// Sixteen pieces as the scan's lanes hold them, one buffer for all.
const size_t kPiece = 64u << 10;

// Built once, on the first call; both callers take the reference before their timed loop, so
// filling the buffer is not measured.
const std::vector<uint8_t> &lane_pieces() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(DEPS_MD5_LANES_MAX * kPiece);
        // i * 31 alone would repeat every 256 bytes; the shifted term adds one more every 2,048.
        // Byte 0 is 0, byte 2,048 is 1, and byte 65,536, the first of the second piece, is 32.
        for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(i * 31 + (i >> 11));
        return b;
    }();
    return bytes;
}

void BM_Md5OneStreamAfterAnother(benchmark::State &state) {
    const std::vector<uint8_t> &b = lane_pieces();
    for (auto _ : state) {
        for (int i = 0; i < DEPS_MD5_LANES_MAX; ++i) {
            uint8_t d[16];
            deps_md5_buffer(b.data() + (size_t)i * kPiece, kPiece, d);
            benchmark::DoNotOptimize(d);
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)b.size());
}

void BM_Md5Lanes(benchmark::State &state) {
    const int width = (int)state.range(0);
    // The width comes from the Arg values below. The return keeps the lanes from being set up at a
    // width the processor lacks.
    if (deps_md5_lanes_width() < width) {
        state.SkipWithError("the processor has no lanes this wide");
        return;
    }
    const std::vector<uint8_t> &b = lane_pieces();
    DepsMd5Lanes l;
    // Set up once, not per group: the state is never reset between groups or iterations, and no
    // digest is read from it. Only the rate matters here.
    deps_md5_lanes_init(&l, width);
    for (auto _ : state) {
        // Each width must divide DEPS_MD5_LANES_MAX, or the last group would reach past the
        // buffer. With sixteen pieces, width 8 takes pieces 0 to 7, then 8 to 15, so every width
        // covers the same bytes.
        for (int first = 0; first < DEPS_MD5_LANES_MAX; first += width) {
            uint32_t offset[DEPS_MD5_LANES_MAX];
            for (int i = 0; i < width; ++i) offset[i] = (uint32_t)((size_t)(first + i) * kPiece);
            // The length is counted in MD5's 64-byte blocks: 65,536 / 64 = 1,024 for each lane.
            // Only the first width entries of offset are filled.
            deps_md5_lanes_blocks(&l, b.data(), offset, kPiece / 64);
        }
        benchmark::DoNotOptimize(l.state);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)b.size());
}

BENCHMARK(BM_Md5OneStreamAfterAnother)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Md5Lanes)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// Real time is needed for these pairs because the work of md5sum and unzip happens in child
// processes, which this process's own CPU time would leave out.
BENCHMARK(BM_PlainFileOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainFileMd5sum)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MemberOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MemberUnzip)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ImageOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ImageUnzip)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-md5");
    if (g_dir.empty()) return false;
    g_plain = g_dir + "/plain.bin";
    g_zip = g_dir + "/pack.zip";
    if (!benchsupport::write_sample(g_plain, kPlainBytes, 1) ||
        !benchsupport::write_sample(g_dir + "/member.bin", kMemberBytes, 2) ||
        !benchsupport::write_sample(g_dir + "/image.bin", kImageBytes, 3)) {
        return false;
    }
    // Changing into the folder first stores the members under bare names, as the "::member.bin"
    // path and the unzip commands expect.
    std::string cmd = "cd " + quoted(g_dir) + " && zip -q -X pack.zip member.bin image.bin";
    if (std::system(cmd.c_str()) != 0) return false;
    // The same bytes on both sides, or the comparison means nothing.
    char ours[33];
    // The digests are compared as text, so both must be written alike. A failed command fails here
    // too, as its empty string cannot equal 32 digits.
    if (!file_md5_raw(g_plain.c_str(), ours) || md5_of_command("md5sum " + quoted(g_plain)) != ours) return false;
    if (!asset_file_md5_hex((g_zip + "::member.bin").c_str(), ours) ||
        md5_of_command("unzip -p " + quoted(g_zip) + " member.bin | md5sum") != ours) {
        return false;
    }
    return true;
}

void report() {
    benchsupport::print_ratio("256 MiB plain file vs md5sum", "plain-ours", "plain-md5sum");
    benchsupport::print_ratio("16 MiB deflated member vs unzip -p | md5sum", "member-ours", "member-unzip");
    benchsupport::print_ratio("128 MiB deflated image vs unzip -p | md5sum", "image-ours", "image-unzip");
}

}  // namespace

int main(int argc, char **argv) {
    // g_dir goes in by address because it is still empty at this point and gets its value only in
    // prepare().
    return benchsupport::run_main(
        argc, argv,
        {"asset_md5_bench",
         "command -v md5sum >/dev/null && command -v unzip >/dev/null && command -v zip >/dev/null",
         "md5sum, zip and unzip are needed (Debian coreutils, zip, unzip)", "the sample files", prepare,
         report, &g_dir});
}
