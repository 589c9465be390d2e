// Title E's capture replays on captures of the writer's size: the VDP1
// command-list finder over a whole 512 KiB VRAM (goal: under 50 ms), the
// replay of a 64-command mode-1 list into the frame buffer (goal: under
// 5 ms) and the VDP2 priority stack at 320 x 224 (goal: under 10 ms), each
// in milliseconds (the "ms" counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "support/zorva_runtime_capture.h"
#include "zorva/tools/zorva_title_replays.h"
#include "zorva/tools/zorva_vdp1_replay.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

template <typename F>
void timed(benchmark::State &state, F &&work) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms"] = state.iterations() ? seconds * 1e3 / (double)state.iterations() : 0;
}

void BM_CommandListFinder(benchmark::State &state) {
    // The writer's list, and texture-like noise in the rest of VRAM from
    // 0x20000 on, so that most start addresses begin a walk of their own.
    gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    uint32_t seed = 12345;
    for (size_t i = 0x20000; i < scene.vram.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        scene.vram[i] = (char)(seed >> 16);
    }
    const ZorvaV1Vdp1CommandSequenceRequest q{u8(scene.vram), scene.vram.size(), scene.copr, 0, 0, 0};
    ZorvaV1Vdp1CommandSequence s;
    timed(state, [&] { benchmark::DoNotOptimize(zorva_v1_vdp1_command_sequence_frame(&q, &s)); });
    if (!s.found) state.SkipWithError("the list was not found");
}
BENCHMARK(BM_CommandListFinder)->Unit(benchmark::kMillisecond);

// Takes every command with word-swapped copies of its texture and table.
int resolve(const uint8_t *vram, size_t, const uint8_t *, size_t, const ZorvaVdp1Command *parsed,
            uint32_t, ZorvaV1Vdp1CaptureEntry *entry, void *data) {
    auto *copies = static_cast<std::deque<std::string> *>(data);
    copies->push_back(gktest::zorva_swap_words(
        std::string((const char *)vram + parsed->source_offset, parsed->byte_size)));
    entry->reference_texture = u8(copies->back());
    entry->reference_texture_size = parsed->byte_size;
    copies->push_back(gktest::zorva_swap_words(
        std::string((const char *)vram + (parsed->colour & ~3u) * 8, 32)));
    entry->reference_lookup = u8(copies->back());
    entry->reference_lookup_size = 32;
    entry->references = 1;
    entry->bank = 16;
    return 1;
}

void BM_Mode1ListReplay(benchmark::State &state) {
    // The writer's clipping, local coordinates and texture, then 64
    // distorted sprites of 32 x 16 pixels across the screen, and END.
    gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    std::string command = scene.vram.substr(scene.sprites[0], 32);
    uint32_t at = 0x60;
    for (int i = 0; i < 64; ++i, at += 32) {
        gktest::ZorvaVdp1CommandWords c;
        c.control = 2;
        c.pmod = 1 << 3;
        c.colr = (uint16_t)(scene.lookup / 8);
        c.srca = (uint16_t)(scene.texture / 8);
        c.size = 2 << 8 | 8;
        c.xa = c.xd = (int16_t)(i % 8 * 36);
        c.ya = c.yb = (int16_t)(i / 8 * 24);
        c.xb = c.xc = (int16_t)(c.xa + 32);
        c.yc = c.yd = (int16_t)(c.ya + 16);
        gktest::zorva_put_vdp1_command(&scene.vram, at, c);
    }
    gktest::ZorvaVdp1CommandWords end;
    end.control = 0x8000;
    gktest::zorva_put_vdp1_command(&scene.vram, at, end);
    std::unique_ptr<ZorvaFramebuffer> fb(new ZorvaFramebuffer);
    zorva_fb_init(fb.get());
    std::deque<std::string> copies;
    ZorvaV1Vdp1ReplayRequest q{};
    q.vram = u8(scene.vram);
    q.vram_size = scene.vram.size();
    q.resolver = &resolve;
    q.resolver_data = &copies;
    std::vector<uint32_t> list = {0x00, 0x20, 0x40};
    for (uint32_t a = 0x60; a <= at; a += 32) list.push_back(a);
    q.addresses = list.data();
    q.address_count = (uint32_t)list.size();
    ZorvaV1Vdp1ReplayResult r;
    timed(state, [&] {
        copies.clear();
        zorva_fb_clear(fb.get());
        benchmark::DoNotOptimize(zorva_v1_vdp1_capture_replay_vram_sequence(fb.get(), &q, &r));
    });
    if (!r.success || r.taken != 64) state.SkipWithError("the list did not replay");
}
BENCHMARK(BM_Mode1ListReplay)->Unit(benchmark::kMillisecond);

void BM_PriorityStack(benchmark::State &state) {
    const gktest::ZorvaTitleCapture t = gktest::zorva_priority_stack_capture();
    std::unique_ptr<ZorvaV1PriorityPicture> picture(new ZorvaV1PriorityPicture);
    ZorvaV1YmirPriorityStackResult r;
    timed(state, [&] {
        benchmark::DoNotOptimize(zorva_v1_vdp2_capture_compose_ymir_priority_stack(
            picture.get(), u8(t.framebuffers), t.framebuffers.size(), u8(t.vram), t.vram.size(),
            u8(t.cram), t.cram.size(), u8(t.registers), t.registers.size(), 1, 1, 1, &r));
    });
    if (!r.success) state.SkipWithError("the stack was refused");
}
BENCHMARK(BM_PriorityStack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
