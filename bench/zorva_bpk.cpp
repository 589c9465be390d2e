// The start-up's MENU.BPK summaries: the upload plan and the decode receipt
// of the synthetic MENU.BPK and of a 4,096-entry archive of compressed
// surfaces, in milliseconds, beside decoding the same PRS3 streams alone
// (the "vs_streams" counter is the ratio to that) and beside the streams
// alone plus the digest chain alone ("vs_streams_and_chain"; the goal is
// at most 1.5, the chain being serial and part of both summaries).
// The start-up builds both summaries once, together
// (BM_StartupBuildsBoth, each stream decoded once for both): that is the
// figure the goal is about. Each summary built on its own is measured too.
// Both summaries chain an FNV-1a 64 over every decoded byte, one multiply
// after another, folded into the decode itself, and the upload plan also
// digests the data and payload of every row it keeps. MENU.BPK's streams
// are mostly literals and decode faster than that chain can run, so its
// ratios stay above the goal by the chain's own cost; the large archive's
// come near it. The chain run alone over the same decoded bytes is
// measured beside them, so that floor is a figure of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/zorva_bpk_builder.h"
#include "support/zorva_disc_builder.h"
#include "shared/media/containers/zorva_bpk.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// 4,096 compressed 32 x 16 surfaces of picture-like rows; the palette
// trailer gives the last stream's overrun room inside the file.
std::string large_archive() {
    std::vector<std::string> entries;
    for (uint32_t i = 0; i < 4096; ++i) {
        std::string px(32 * 16, '\0');
        for (size_t k = 0; k < px.size(); ++k)
            px[k] = (char)((k / 32 + i) % 7 == 0 ? k % 16 : (i + k / 64) % 16);
        entries.push_back(
            gktest::bpk_entry(0, 0, 32, 16, 6, gktest::bpk_prs3_payload(px, 4 + i % 4)));
    }
    return gktest::bpk_archive(entries, true);
}

const std::string &archive(int which) {
    static const std::string menu = gktest::zorva_menu_bpk();
    static const std::string large = large_archive();
    return which == 0 ? menu : large;
}

double &streams_ms(int which) {
    static double t[2] = {0, 0};
    return t[which];
}

double &chain_ms(int which) {
    static double t[2] = {0, 0};
    return t[which];
}

template <typename F>
double timed(benchmark::State &state, F &&work) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

void report(benchmark::State &state, int which, double seconds) {
    const double ms = state.iterations() ? seconds * 1e3 / (double)state.iterations() : 0;
    state.counters["ms"] = ms;
    if (streams_ms(which) > 0) state.counters["vs_streams"] = ms / streams_ms(which);
    // The goal: at most 1.5 times the streams alone plus the chain alone.
    if (streams_ms(which) > 0 && chain_ms(which) > 0)
        state.counters["vs_streams_and_chain"] = ms / (streams_ms(which) + chain_ms(which));
}

// The same streams decoded alone: plans made beforehand, one buffer reused.
void BM_StreamsAlone(benchmark::State &state) {
    const int which = (int)state.range(0);
    const std::string &a = archive(which);
    ZorvaBpkInfo info;
    if (zorva_v1_bpk_archive_parse(u8(a), a.size(), &info) != 0) std::abort();
    std::vector<ZorvaBpkPrs3StreamPlan> plans;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < info.entry_count; ++i) {
        ZorvaBpkPrs3StreamPlan p;
        if (zorva_v1_bpk_archive_prs3_stream_plan(u8(a), a.size(), i, &p) == 0) {
            plans.push_back(p);
            if (p.output_size > largest) largest = p.output_size;
        }
    }
    std::vector<uint8_t> out(largest);
    const double seconds = timed(state, [&] {
        for (const ZorvaBpkPrs3StreamPlan &p : plans) {
            const ZorvaPrs3Result r =
                zorva_v1_prs3_decompress(u8(a) + p.payload_start, p.declared_payload_size,
                                         out.data(), p.output_size, p.output_size);
            if (!r.complete) state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(out.data());
    });
    streams_ms(which) = state.iterations() ? seconds * 1e3 / (double)state.iterations() : 0;
    report(state, which, seconds);
    state.counters["streams"] = (double)plans.size();
}

// The digest chain alone over the same decoded bytes, one FNV-1a 64 step
// after another: the floor under both summaries, as no step can start
// before the one before it ends. Its "vs_streams" is how far above the
// streams alone any summary that chains every decoded byte must stay.
void BM_ChainAlone(benchmark::State &state) {
    const int which = (int)state.range(0);
    const std::string &a = archive(which);
    ZorvaBpkInfo info;
    if (zorva_v1_bpk_archive_parse(u8(a), a.size(), &info) != 0) std::abort();
    std::vector<std::vector<uint8_t>> outputs;
    for (uint32_t i = 0; i < info.entry_count; ++i) {
        ZorvaBpkPrs3StreamPlan p;
        if (zorva_v1_bpk_archive_prs3_stream_plan(u8(a), a.size(), i, &p) != 0) continue;
        std::vector<uint8_t> out(p.output_size);
        const ZorvaPrs3Result r = zorva_v1_prs3_decompress(u8(a) + p.payload_start, p.declared_payload_size,
                                                           out.data(), p.output_size, p.output_size);
        if (r.complete) outputs.push_back(std::move(out));
    }
    uint64_t chain = 0;
    const double seconds = timed(state, [&] {
        chain = ZORVA_FNV64_START;
        for (const std::vector<uint8_t> &o : outputs) chain = zorva_v1_fnv1a64_continue(chain, o.data(), o.size());
        benchmark::DoNotOptimize(chain);
    });
    report(state, which, seconds);
    chain_ms(which) = state.iterations() ? seconds * 1e3 / (double)state.iterations() : 0;
}

void BM_UploadPlan(benchmark::State &state) {
    const int which = (int)state.range(0);
    const std::string &a = archive(which);
    ZorvaBpkUploadRow rows[8];
    ZorvaBpkUploadPlan plan;
    const double seconds = timed(state, [&] {
        if (zorva_v1_bpk_archive_runtime_upload_plan(u8(a), a.size(), rows, 8, &plan) != 0)
            state.SkipWithError("plan failed");
        benchmark::DoNotOptimize(&plan);
    });
    report(state, which, seconds);
}

void BM_DecodeReceipt(benchmark::State &state) {
    const int which = (int)state.range(0);
    const std::string &a = archive(which);
    ZorvaBpkDecodeReceipt receipt;
    const double seconds = timed(state, [&] {
        if (zorva_v1_bpk_archive_runtime_decode_receipt(u8(a), a.size(), &receipt) != 0)
            state.SkipWithError("receipt failed");
        benchmark::DoNotOptimize(&receipt);
    });
    report(state, which, seconds);
}

// What the start-up does: both summaries, built together.
void BM_StartupBuildsBoth(benchmark::State &state) {
    const int which = (int)state.range(0);
    const std::string &a = archive(which);
    ZorvaBpkUploadRow rows[8];
    ZorvaBpkUploadPlan plan;
    ZorvaBpkDecodeReceipt receipt;
    const double seconds = timed(state, [&] {
        const ZorvaBpkRuntimeSummaryResults r =
            zorva_v1_bpk_archive_runtime_upload_plan_and_decode_receipt(u8(a), a.size(), rows, 8,
                                                                        &plan, &receipt);
        if (r.upload_plan != 0 || r.decode_receipt != 0) state.SkipWithError("summaries failed");
        benchmark::DoNotOptimize(&plan);
        benchmark::DoNotOptimize(&receipt);
    });
    report(state, which, seconds);
}

// Streams first, so the summaries' ratios have their reference; argument 0
// is MENU.BPK, 1 the 4,096-entry archive.
BENCHMARK(BM_StreamsAlone)->Arg(0)->Arg(1);
BENCHMARK(BM_ChainAlone)->Arg(0)->Arg(1);
BENCHMARK(BM_UploadPlan)->Arg(0)->Arg(1);
BENCHMARK(BM_DecodeReceipt)->Arg(0)->Arg(1);
BENCHMARK(BM_StartupBuildsBoth)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
