// Title B's FM Towns CD: parsing the synthetic disc image (BIN, raw
// sectors) into its file table and its CUE sheet into the audio track
// table, and copying the graphics file out. A parse runs once per scan of
// a player's disc and once per launch, so it should stay far below a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "rqz_fmtowns_edition.h"
#include "rqz_v1_fmtowns_cd.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

void BM_ParseSyntheticCd(benchmark::State &state) {
    const gktest::RqzFmtownsEdition &e = gktest::rqz_fmtowns_edition();
    if (!e.error.empty()) {
        state.SkipWithError(e.error.c_str());
        return;
    }
    auto cd = std::make_unique<RqzV1FmtownsCd>();
    for (auto _ : state) {
        if (rqz_v1_fmtowns_cd_parse(u8(e.bin), e.bin.size(), cd.get()) != 0) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(cd->entry_count);
    }
}
BENCHMARK(BM_ParseSyntheticCd)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParseCueAndExtractGraphics(benchmark::State &state) {
    const gktest::RqzFmtownsEdition &e = gktest::rqz_fmtowns_edition();
    if (!e.error.empty()) {
        state.SkipWithError(e.error.c_str());
        return;
    }
    auto cd = std::make_unique<RqzV1FmtownsCd>();
    rqz_v1_fmtowns_cd_parse(u8(e.bin), e.bin.size(), cd.get());
    const RqzV1FmtownsCdEntry *g = rqz_v1_fmtowns_cd_find(cd.get(), "CDATA", "GRAPHICS.DAT");
    std::vector<uint8_t> out(g ? g->size : 1);
    RqzV1FmtownsCdTracks tracks;
    for (auto _ : state) {
        rqz_v1_fmtowns_cdda_parse_cue(e.cue.data(), e.cue.size(), &tracks);
        if (!g || rqz_v1_fmtowns_cd_extract(u8(e.bin), e.bin.size(), g, out.data(), out.size()) != 0) {
            state.SkipWithError("extract failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ParseCueAndExtractGraphics)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
