// One member of a 7z read and hashed through the program's own 7z reader
// and through "7zz x -so" piped into md5sum, in the same run: the first and
// the last member of a solid LZMA2 block, and x86 code packed with BCJ and
// with BCJ2.
// Also the time the reader takes to refuse the hostile archives fuzzing
// found (each once asked a system library for gigabytes or a second).
// Prints the ratio of our time to theirs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/media/containers/asset_7z.h"
#include "shared/media/asset_md5.h"
#include "bench/bench_support.h"

namespace {

using benchsupport::quoted;

// Twelve members of 2 MiB make the 24 MiB solid block. The last one is m11.bin, a name the
// benchmarks below spell out, so it changes with this count.
const int kMembers = 12;
const size_t kMemberBytes = 2u << 20;
const size_t kCodeBytes = 16u << 20;
// Each name serves as the seed's file name, as the stem of its copy in the scratch folder and as
// part of its timing name. A new entry also needs a higher upper bound in the DenseRange below.
const char *const kHostile[] = {"asks_1_1tb_of_a_library", "asks_8gb_of_a_library", "one_second_per_open_in_a_library"};

std::string g_dir;
std::string g_solid;
// This is the BCJ2 archive; g_bcj holds the same code.bin packed with BCJ and LZMA2.
std::string g_code;
std::string g_bcj;

// Something like x86 code: CALLs and jumps with near targets between
// one-byte instructions, for the branch converter to work on.
bool write_code(const std::string &path, size_t n) {
    std::string s;
    // A step appends at most five bytes, so the string ends at n + 4 or less and the reserve
    // spares it a reallocation.
    s.reserve(n + 8);
    uint32_t x = 12345;
    // A linear congruential step with a fixed start, so each run packs the same bytes. The shift
    // drops the low bits, which repeat with short periods in such a generator.
    auto next = [&x] { return x = x * 1103515245u + 12345u, x >> 8; };
    static const char plain[] = "\x55\x89\xe5\x8b\x45\x08\x83\xc4\x5d\xc3\x90\x31\xc0";
    while (s.size() < n) {
        uint32_t k = next() % 100;
        if (k < 20) {
            // Of 100 values of k, 15 give a CALL (E8), 5 a jump (E9) and the other 80 a single
            // byte from the table.
            s += k < 15 ? '\xE8' : '\xE9';
            // The target offset lies between -10000 and 9999 and is stored low byte first. For
            // example, a draw of 9998 gives -2, written as FE FF FF FF.
            uint32_t rel = (uint32_t)((int)(next() % 20000) - 10000);
            for (int i = 0; i < 4; ++i) s += (char)(rel >> (8 * i));
        } else {
            s += plain[next() % (sizeof plain - 1)];
        }
    }
    // Cuts off what the last instruction wrote past n, as the benchmarks check for exactly
    // kCodeBytes.
    s.resize(n);
    return benchsupport::write_file(path, s);
}

// Times one read of a member with its digest. The size check makes a short or overlong result an
// error instead of a misleadingly fast or slow time.
void read_ours(benchmark::State &state, const char *name, const std::string &archive, const char *member,
               size_t bytes) {
    benchsupport::timed_loop(state, name, [&] {
        uint8_t *p = nullptr;
        size_t n = 0;
        char md5[33];
        if (!glimmerak_7z_read_member(archive.c_str(), member, &p, &n) || n != bytes ||
            !asset_memory_md5_hex(p, n, md5)) {
            state.SkipWithError("member read failed");
        }
        // The reader hands over a malloc'd buffer, which is released on every pass, also after a
        // failed check; the pointer starts as null, which free accepts.
        std::free(p);
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

void read_7zz(benchmark::State &state, const char *name, const std::string &archive, const char *member,
              size_t bytes) {
    // The member name goes into the shell command unquoted, so it must hold no spaces or shell
    // characters. The "--" ends 7zz's options before the archive path.
    const std::string cmd = "7zz x -so -- " + quoted(archive) + " " + member + " 2>/dev/null | md5sum";
    benchsupport::timed_loop(state, name, [&] {
        if (!benchsupport::run_command(cmd)) state.SkipWithError("7zz failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

void BM_FirstOfSolidOurs(benchmark::State &state) { read_ours(state, "first-ours", g_solid, "m0.bin", kMemberBytes); }
void BM_FirstOfSolid7zz(benchmark::State &state) { read_7zz(state, "first-7zz", g_solid, "m0.bin", kMemberBytes); }
// A solid block is one compressed stream, so 22 MiB of other members must be decoded before
// m11.bin is reached; m0.bin has nothing before it.
void BM_LastOfSolidOurs(benchmark::State &state) { read_ours(state, "last-ours", g_solid, "m11.bin", kMemberBytes); }
void BM_LastOfSolid7zz(benchmark::State &state) { read_7zz(state, "last-7zz", g_solid, "m11.bin", kMemberBytes); }
void BM_BcjOurs(benchmark::State &state) { read_ours(state, "bcj-ours", g_bcj, "code.bin", kCodeBytes); }
void BM_Bcj7zz(benchmark::State &state) { read_7zz(state, "bcj-7zz", g_bcj, "code.bin", kCodeBytes); }
void BM_Bcj2Ours(benchmark::State &state) { read_ours(state, "bcj2-ours", g_code, "code.bin", kCodeBytes); }
void BM_Bcj27zz(benchmark::State &state) { read_7zz(state, "bcj2-7zz", g_code, "code.bin", kCodeBytes); }

// Success is reversed here: the read has to fail, and an archive that opens is reported as an
// error after its buffer is freed. The argument picks the entry of kHostile, and the path is built
// outside the timed part.
void BM_HostileRefused(benchmark::State &state) {
    const std::string path = g_dir + "/" + kHostile[state.range(0)] + ".7z";
    benchsupport::timed_loop(state, std::string("hostile-") + kHostile[state.range(0)], [&] {
        uint8_t *p = nullptr;
        size_t n = 0;
        if (glimmerak_7z_read_member(path.c_str(), "DUNGEON.DAT", &p, &n)) {
            std::free(p);
            state.SkipWithError("a hostile archive was read");
        }
    });
}

BENCHMARK(BM_FirstOfSolidOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FirstOfSolid7zz)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LastOfSolidOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LastOfSolid7zz)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BcjOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Bcj7zz)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Bcj2Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Bcj27zz)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Arguments 0 to 2 cover the three entries of kHostile. The unit is microseconds because a refusal
// should be far shorter than a member read.
BENCHMARK(BM_HostileRefused)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-7z");
    if (g_dir.empty()) return false;
    g_solid = g_dir + "/solid.7z";
    g_code = g_dir + "/code.7z";
    g_bcj = g_dir + "/bcj.7z";
    std::string list;
    for (int i = 0; i < kMembers; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "m%d.bin", i);
        if (!benchsupport::write_sample(g_dir + '/' + name, kMemberBytes, 40 + (uint32_t)i)) return false;
        list += ' ';
        list += name;
    }
    if (!write_code(g_dir + "/code.bin", kCodeBytes)) return false;
    const std::string cd = "cd " + quoted(g_dir) + " && ";
    // The commands run in order and stop at the first failure. The deletion comes last because two
    // of the archives are packed from code.bin and the solid one from the listed members.
    if (std::system((cd + "7zz a -t7z -m0=lzma2 -mx5 -ms=on solid.7z" + list + " >/dev/null").c_str()) != 0 ||
        std::system((cd + "7zz a -t7z -mf=BCJ2 code.7z code.bin >/dev/null").c_str()) != 0 ||
        std::system((cd + "7zz a -t7z -mf=BCJ -m0=lzma2 bcj.7z code.bin >/dev/null").c_str()) != 0 ||
        std::system((cd + "rm -f code.bin" + list).c_str()) != 0) {
        return false;
    }
    // The hostile archives are the fuzz target's seeds.
    for (const char *name : kHostile) {
        // The seeds have no extension; the copy gains ".7z" so that it matches the path
        // BM_HostileRefused builds.
        const std::string from = std::string(GK_SOURCE_DIR) + "/fuzz/corpus/sevenzip_reader/" + name;
        if (std::system(("cp " + quoted(from) + " " + quoted(g_dir + "/" + name + ".7z")).c_str()) != 0) return false;
    }
    return true;
}

void report() {
    benchsupport::print_ratio("first 2 MiB member of a 24 MiB solid LZMA2 7z", "first-ours", "first-7zz");
    benchsupport::print_ratio("last 2 MiB member of a 24 MiB solid LZMA2 7z", "last-ours", "last-7zz");
    benchsupport::print_ratio("16 MiB of x86 code packed with BCJ and LZMA2", "bcj-ours", "bcj-7zz");
    benchsupport::print_ratio("16 MiB of x86 code packed with BCJ2", "bcj2-ours", "bcj2-7zz");
    for (const char *name : kHostile) {
        // A refusal has no reference command, so its mean time is printed alone, turned from
        // seconds to milliseconds: 0.0005 s shows as 0.500 ms. A name without a recorded time,
        // such as one left out by a filter, is passed over.
        auto it = benchsupport::mean_seconds().find(std::string("hostile-") + name);
        if (it != benchsupport::mean_seconds().end()) {
            std::printf("refusal of %-44s %.3f ms\n", name, it->second * 1e3);
        }
    }
}

}  // namespace

// The folder is passed by address because g_dir is still empty here and gets its value when
// prepare runs.
int main(int argc, char **argv) {
    return benchsupport::run_main(argc, argv,
                                  {"asset_7z_member_bench", "command -v 7zz >/dev/null && command -v md5sum >/dev/null",
                                   "7zz and md5sum are needed (Debian 7zip, coreutils)", "the archives", prepare,
                                   report, &g_dir});
}
