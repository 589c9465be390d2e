// Feeds arbitrary bytes to the rqzwin port's graphics file readers: the
// index classification, every entry's span and decoding, the inventory, the
// file-shape classifier, and the palette scan and admission and the runtime
// plan with every binding drawn, the first custom-background skin added and
// its layers composited into the packed view for every room slot (with the
// room's mask record and with a fixed rectangle), over a cache holding the
// input; and the input as a "rqzgraphics.hashes" manifest. No
// input may make them read outside the bytes, write past an output, or
// report a span outside the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_file.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"
#include "rqz/media/rqz_v1_rqzgraphics_skins.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) return 0;
    RqzV1RqzgraphicsIndexSummary s;
    const int cls = rqz_v1_rqzgraphics_dat_classify(data, size, &s);
    check(cls <= 0 && cls >= -4);
    const int shape = rqz_v1_rqzgraphics_dat_shape_classify(data, size);
    check(shape >= 0 && shape <= 7);
    if (shape == 0) check(cls == 0);
    RqzV1RqzgraphicsInventory inv;
    const int in = rqz_v1_rqzgraphics_dat_inventory_from_bytes(data, size, &s, &inv);
    check(in == 0 || in == -2 || in == -1);
    if (cls == 0) {
        check(s.header_size <= size && s.stored_sum <= s.after_header);
        check(in == 0 && inv.empty + inv.with_stored + inv.decoded_without_stored == s.entry_count);
        static uint8_t out[65536];
        const uint32_t n = s.entry_count < 64 ? s.entry_count : 64;
        for (uint32_t i = 0; i < n; ++i) {
            RqzV1RqzgraphicsEntrySpan span;
            if (rqz_v1_rqzgraphics_dat_entry_span(data, size, i, &span) == 0)
                check(span.offset + span.stored_size <= size);
            size_t got = 0;
            const int d = rqz_v1_rqzgraphics_dat_decode_entry(data, size, i, out, sizeof out, &got);
            check(d <= 0 && d >= -8);
            if (d == 0) check(got == span.decoded_size);
        }
        // The input as the cached file.
        RqzV1RqzgraphicsCache cache;
        rqz_v1_rqzgraphics_dat_real_cache_init(&cache);
        cache.bytes = static_cast<uint8_t *>(std::malloc(size));
        std::memcpy(cache.bytes, data, size);
        cache.size = size;
        cache.loaded = 1;
        rqz_v1_rqzgraphics_dat_cache_new_generation(&cache);
        cache.summary = s;
        std::snprintf(cache.path, sizeof cache.path, "%s", "rqz/graphics.gfx");
        std::snprintf(cache.md5, sizeof cache.md5, "%s", "0123456789abcdef0123456789abcdef");
        RqzV1RqzgraphicsPaletteReport report;
        if (rqz_v1_rqzgraphics_dat_real_scan_palette_candidates(&cache, &report) == 0) {
            check(report.count <= s.entry_count);
            auto admission = std::make_unique<RqzV1RqzgraphicsPaletteAdmission>();
            for (uint32_t i = 0; i < report.count && i < 4; ++i) {
                const RqzV1RqzgraphicsPaletteCandidate &c = report.candidates[i];
                RqzV1RqzgraphicsPaletteChoice choice{cache.path, cache.md5, c.entry, c.hash};
                const int a = rqz_v1_rqzgraphics_dat_real_admit_palette_candidate(&cache, &c, &choice, admission.get());
                check(a == 0 || (c.hash == 0 && a == -1));
            }
            rqz_v1_rqzgraphics_dat_real_palette_candidate_report_free(&report);
        }
        // The plan over it, and every binding drawn into a screen.
        auto plan = std::make_unique<RqzV1RqzgraphicsRuntimePlan>();
        const int built = rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&cache, plan.get());
        check(built == 0 || built == -3);
        check(plan->binding_count <= RQZGRAPHICS_PLAN_BINDINGS);
        static uint8_t screen[320 * 200];
        for (uint32_t i = 0; i < plan->binding_count; ++i) {
            RqzV1RqzgraphicsBindDecision d;
            const int a = rqz_v1_rqzgraphics_runtime_plan_apply_entry(plan.get(), &cache, plan->bindings[i].entry,
                                                                      screen, 320, 200, 320, &d);
            check(a == 0 || a == -6);
        }
        // The first skin, its layers, and each layer drawn in every room.
        uint16_t values[32];
        uint32_t count = 0;
        const int skin = rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(&cache, values, 32, &count);
        check(skin == 0 || skin == -3 || skin == -5 || skin == -6);
        check(skin == 0 ? count <= 32 : count == 0);
        if (skin == 0) {
            const int added = rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache, values, count,
                                                                                            plan.get());
            check(added == 0 || added == -1 || added == -3 || added == -4);
            check(plan->binding_count <= RQZGRAPHICS_PLAN_BINDINGS);
            static uint32_t view[136 * 28];
            static const uint16_t full[64] = {0xFFFF, 0x00FF, 0xF0F0, 0x0001};
            const RqzV1CustomBackgroundRect rect{16, 2, 32, 10, 64, 8, full, 64};
            for (uint32_t room = 0; room < 17; ++room)
                for (uint32_t layer = 0; layer < 3; ++layer) {
                    const int a = rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
                        plan.get(), &cache, room, layer, values, count, view, 136 * 28, 224);
                    check(a == 0 || a == -1 || a == -3 || a == -5 || a == -6 || a == -7);
                    const int b = rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer(
                        plan.get(), &cache, room, layer, values, count, &rect, view, 136 * 28, 224);
                    check(b == 0 || b == -1 || b == -3 || b == -6 || b == -7);
                }
        }
        rqz_v1_rqzgraphics_dat_real_cache_free(&cache);
    }
    static const std::string manifest = fuzzfile::scratch_path("rqz_rqzgraphics", ".hashes");
    if (size < 8192 && fuzzfile::put(manifest, data, size)) {
        RqzV1RqzgraphicsHashEntry entries[RQZGRAPHICS_MANIFEST_ENTRIES];
        const uint32_t kept = rqz_v1_rqzgraphics_load_manifest_hashes(manifest.c_str(), entries, 0,
                                                                     RQZGRAPHICS_MANIFEST_ENTRIES);
        check(kept <= (uint32_t)RQZGRAPHICS_MANIFEST_ENTRIES);
        for (uint32_t i = 0; i < kept; ++i) check(std::strlen(entries[i].md5) == 32 && entries[i].size > 0);
    }
    return 0;
}
