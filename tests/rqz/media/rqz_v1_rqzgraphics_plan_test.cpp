// The graphics runtime plan over a cached rqzwin graphics file: which
// entries bind and in what order, the decisions with their reasons, the
// rows copied into the screen, and the gates of the plan and of drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/rqz_atari_edition.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"
#include "rqz/media/rqz_v1_rqzgraphics_skins.h"
#include "support/rqzgraphics_file_builder.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Blocks of 8 by 4 pixels with values 0 to 15. Since 5 is odd, seeds that differ by less than 16
// give different values at every pixel, so no two of the candidate pictures 351 to 359 can be
// mistaken for each other.
Bytes picture(int w, int h, int seed) {
    Bytes b((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b[(size_t)y * w + x] = (uint8_t)(((x / 8 + y / 4 + seed) * 5) & 15);
    return b;
}

// A cache over a file of `count` entries, the given ones holding pictures.
struct Cache {
    // The cache owns the allocated bytes and the destructor releases them through it, so a Cache
    // is passed on by reference and not copied. Entry numbers must be below `count`, as they index
    // the list unchecked.
    RqzV1RqzgraphicsCache c{};
    Cache(uint32_t count, const std::vector<std::pair<uint32_t, Bytes>> &pictures) {
        std::vector<gktest::RqzgraphicsEntry> entries(count);
        for (const auto &[e, bytes] : pictures) entries[e].decoded = bytes;
        const Bytes file = gktest::rqzgraphics_file(entries, true);
        rqz_v1_rqzgraphics_dat_real_cache_init(&c);
        c.bytes = static_cast<uint8_t *>(std::malloc(file.size()));
        std::memcpy(c.bytes, file.data(), file.size());
        c.size = file.size();
        // New bytes get a new generation, which is how users of the cache can tell one load from
        // another even at the same address and size.
        rqz_v1_rqzgraphics_dat_cache_new_generation(&c);
        std::strcpy(c.path, "rqz/skins.gfx");
        std::strcpy(c.md5, "00112233445566778899aabbccddeeff");
        std::strcpy(c.name, "skins");
        // The cache counts as loaded only if the file's index was read without error; a plan
        // cannot be built from it otherwise.
        c.loaded = rqz_v1_rqzgraphics_dat_classify(c.bytes, file.size(), &c.summary) == 0;
    }
    ~Cache() { rqz_v1_rqzgraphics_dat_real_cache_free(&c); }
};

// The builder goes through a fixed list of entries and ignores any others. Entry 5 has a picture
// of a fitting size, but it is neither bound nor counted as seen.
TEST(RqzgraphicsPlan, BindsTheCandidatesInOrder) {
    std::vector<std::pair<uint32_t, Bytes>> all = {{17, picture(224, 136, 1)}, {40, picture(144, 73, 2)}};
    for (uint32_t e : {73u, 74u, 351u, 352u, 353u, 354u, 355u, 356u, 357u, 358u, 359u})
        all.push_back({e, picture(224, 136, (int)e)});
    all.push_back({5, picture(224, 136, 5)});  // not a candidate
    Cache cache(360, all);
    ASSERT_EQ(cache.c.loaded, 1u);
    RqzV1RqzgraphicsRuntimePlan plan;
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&cache.c, &plan), 0);
    const uint32_t order[] = {17, 40, 73, 74, 351, 352, 353, 354, 355, 356, 357, 358, 359};
    ASSERT_EQ(plan.binding_count, 13u);
    for (uint32_t i = 0; i < 13; ++i) {
        EXPECT_EQ(plan.bindings[i].entry, order[i]) << i;
        // Entry 17 takes route 2, entry 40 route 3 and the rest route 1. Route 1 belongs to the
        // viewport and the other two to the HUD, so exactly one of the two flags is set.
        const uint32_t route = i == 0 ? 2u : i == 1 ? 3u : 1u;
        EXPECT_EQ(plan.bindings[i].route, route) << i;
        EXPECT_EQ(plan.bindings[i].viewport, route == 1 ? 1u : 0u);
        EXPECT_EQ(plan.bindings[i].hud, route == 1 ? 0u : 1u);
    }
    EXPECT_EQ(plan.entries_seen, 13u);
    EXPECT_EQ(plan.entries_refused, 0u);
    EXPECT_EQ(plan.ready, 1u);
    EXPECT_EQ(plan.entry_count, 360u);
    EXPECT_STREQ(plan.path, "rqz/skins.gfx");
    EXPECT_EQ(plan.bindings[1].width, 144);

    // Drawing entry 17 through the plan puts its rows at (0, 33).
    Bytes screen(320 * 200, 0xEE);
    RqzV1RqzgraphicsBindDecision d;
    // The picture covers columns 0 to 223 and rows 33 to 168 of the screen. The checks below
    // sample its first row, one in the middle and the last, then the pixel just right of it and
    // the row just above, which keep their old value.
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_entry(&plan, &cache.c, 17, screen.data(), 320, 200, 320, &d), 0);
    EXPECT_STREQ(d.reason, "trusted-decoded-override");
    EXPECT_STREQ(rqz_v1_rqzgraphics_runtime_decision_name(d.accepted), "bind-override");
    const Bytes p17 = picture(224, 136, 1);
    for (int y : {0, 77, 135})
        EXPECT_EQ(0, std::memcmp(&screen[(size_t)(33 + y) * 320], &p17[(size_t)y * 224], 224)) << y;
    EXPECT_EQ(screen[(size_t)33 * 320 + 224], 0xEE);
    EXPECT_EQ(screen[(size_t)32 * 320], 0xEE);
    // A target 223 pixels wide refuses it even after the acceptance.
    Bytes narrow(223 * 200, 0);
    // The decision judges the picture, and whether it fits the target is tested afterwards. That
    // is why the call returns -6 while the decision still says accepted.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_entry(&plan, &cache.c, 17, narrow.data(), 223, 200, 223, &d), -6);
    EXPECT_EQ(d.accepted, 1u);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_entry(&plan, &cache.c, 18, screen.data(), 320, 200, 320, &d), -3);
    // A binding marked for later compositing is not drawn directly, even though the same entry was
    // drawn a moment ago; -7 says so.
    plan.bindings[0].deferred_composite = 1;
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_entry(&plan, &cache.c, 17, screen.data(), 320, 200, 320, &d), -7);
}

// A refused entry does not spoil the plan: building succeeds as long as something binds. The file
// has entries 0 to 73, so candidates from 74 up are not counted as seen, giving 3 seen, 1 refused
// and 2 bound.
TEST(RqzgraphicsPlan, PlanGates) {
    // Entry 17 of 224 x 135 is refused; 40 and 73 bind; 351-359 absent.
    Cache cache(74, {{17, picture(224, 135, 1)}, {40, picture(144, 73, 2)}, {73, picture(224, 136, 3)}});
    RqzV1RqzgraphicsRuntimePlan plan;
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&cache.c, &plan), 0);
    ASSERT_EQ(plan.binding_count, 2u);
    EXPECT_EQ(plan.bindings[0].entry, 40u);
    EXPECT_EQ(plan.bindings[1].entry, 73u);
    EXPECT_EQ(plan.entries_seen, 3u);
    EXPECT_EQ(plan.entries_refused, 1u);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_find_entry(&plan, 17), nullptr);

    Cache three(74, {{17, picture(224, 136, 1)}, {40, picture(144, 73, 2)}, {73, picture(224, 136, 3)}});
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&three.c, &plan), 0);
    EXPECT_EQ(plan.binding_count, 3u);
    // An entry bound twice is found at its first binding.
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_explicit_entry(&three.c, 73, 224, 136, &plan), 0);
    // Explicit entries are appended without looking for duplicates, so 73 is now at index 2 and
    // index 3. A lookup stops at the first, and the later one is reached only by its index.
    EXPECT_EQ(plan.binding_count, 4u);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_find_entry(&plan, 73), &plan.bindings[2]);
    EXPECT_EQ(plan.bindings[3].explicit_entry, 1u);
    // The stated size must agree with the entry: 73 holds 224 x 136, not 200 x 100. The empty
    // entry 5 is refused with the same code.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_explicit_entry(&three.c, 73, 200, 100, &plan), -5);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_explicit_entry(&three.c, 5, 1, 1, &plan), -5);
    // Repeated bindings fill the plan to its limit. ASSERT matters here, because after a failed
    // add the count would stand still and the loop would never end.
    while (plan.binding_count < RQZGRAPHICS_PLAN_BINDINGS)
        ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_explicit_entry(&three.c, 40, 144, 73, &plan), 0);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_explicit_entry(&three.c, 40, 144, 73, &plan), -4);

    // A file without any candidate gives -3, a cache that was initialised but never loaded -2, and
    // a missing plan -1.
    Cache none(20, {{5, picture(224, 136, 1)}});
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&none.c, &plan), -3);
    RqzV1RqzgraphicsCache empty;
    rqz_v1_rqzgraphics_dat_real_cache_init(&empty);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&empty, &plan), -2);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&three.c, nullptr), -1);
    EXPECT_STREQ(rqz_v1_rqzgraphics_runtime_plan_result_name(-7), "deferred_composite");
    EXPECT_STREQ(rqz_v1_rqzgraphics_runtime_route_name(4), "viewport-custom-background");
}

TEST(RqzgraphicsPlan, DecisionsAndTheirReasons) {
    const Bytes small = picture(200, 100, 4);
    Bytes bright = small;
    // One pixel of 16 is just outside the sixteen colours 0 to 15, and that is enough to refuse
    // the whole picture.
    bright[10] = 16;
    const Bytes inv135 = picture(224, 135, 1);
    struct Case {
        const char *name;
        uint32_t span_entry, decoded_entry;
        uint16_t w, h;
        const Bytes *pixels;
        uint8_t largest;
        int applied;
        const char *reason;
    };
    const Case cases[] = {
        {"viewport picture within 224 x 136", 73, 73, 200, 100, &small, 15, 1, "trusted-decoded-override"},
        {"a pixel of 16", 73, 73, 200, 100, &bright, 16, 0, "palette-budget"},
        {"inventory of 224 x 135", 17, 17, 224, 135, &inv135, 15, 0, "inventory-geometry"},
        {"panel of 200 x 100", 40, 40, 200, 100, &small, 15, 0, "c040-panel-geometry"},
        {"viewport wider than 224", 351, 351, 225, 10, &small, 15, 0, "viewport-geometry"},
        {"an entry without a route", 5, 5, 200, 100, &small, 15, 0, "unsupported-entry-route"},
        {"entries that differ", 73, 74, 200, 100, &small, 15, 0, "entry-mismatch"},
        {"too few pixels", 73, 73, 224, 136, &small, 15, 0, "decoded-pixel-bounds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The span gives the decoded size as width times height. In the last row that is 224 * 136
        // = 30464, while the picture has only 200 * 100 = 20000 pixels.
        RqzV1RqzgraphicsEntrySpan span{c.span_entry, 100, 50, (uint32_t)c.w * c.h};
        RqzV1RqzgraphicsDecodedEntry d{c.decoded_entry, c.w, c.h, 4, c.largest, 1, 1, c.pixels->data(),
                                       c.pixels->size()};
        Bytes screen(320 * 200, 0xEE);
        // The decision is left unset, so the call must fill it on a refusal as well as on success.
        // Reason, evidence and entry number are checked for both.
        RqzV1RqzgraphicsBindDecision dec;
        EXPECT_EQ(rqz_v1_rqzgraphics_runtime_prepare_and_apply(&span, &d, screen.data(), 320, 200, 320, &dec),
                  c.applied);
        EXPECT_STREQ(dec.reason, c.reason);
        EXPECT_EQ(dec.decided, 1u);
        EXPECT_EQ(dec.accepted, (uint32_t)c.applied);
        EXPECT_EQ(dec.entry, c.span_entry);
        EXPECT_NE(dec.evidence, nullptr);
        if (c.applied) {
            EXPECT_EQ(dec.route, 1u);
            EXPECT_EQ(dec.y, 33u);
            // Pixel 5 of the picture's first row lands at column 5 of row 33. Column 200 is the
            // first one right of the 200-pixel picture and stays as it was.
            EXPECT_EQ(screen[(size_t)33 * 320 + 5], (*c.pixels)[5]);
            EXPECT_EQ(screen[(size_t)33 * 320 + 200], 0xEE);
        } else {
            // A refused picture leaves the screen untouched, at least where its first row would
            // have gone.
            EXPECT_EQ(screen[(size_t)33 * 320 + 5], 0xEE);
        }
    }
    RqzV1RqzgraphicsBindDecision dec;
    // The return value 1 means that a decision was written, not that the picture was accepted; 0
    // comes back only when there is no record to write to.
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_prepare_binding(nullptr, nullptr, &dec), 1);
    EXPECT_STREQ(dec.reason, "missing-span");
    // The span is judged before the decoded entry, so an empty span is the reason given even
    // though the decoded entry is missing too.
    RqzV1RqzgraphicsEntrySpan empty{73, 0, 0, 0};
    rqz_v1_rqzgraphics_runtime_prepare_binding(&empty, nullptr, &dec);
    EXPECT_STREQ(dec.reason, "empty-span");
    RqzV1RqzgraphicsEntrySpan span{73, 0, 5, 5};
    RqzV1RqzgraphicsDecodedEntry untrusted{73, 1, 1, 4, 0, 1, 0, small.data(), 1};
    rqz_v1_rqzgraphics_runtime_prepare_binding(&span, &untrusted, &dec);
    EXPECT_STREQ(dec.reason, "decoded-payload-not-trusted");
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_prepare_binding(&span, &untrusted, nullptr), 0);
}

// Hashes the bytes in order with 32-bit FNV-1a. A palette is admitted only if its source states
// this same value.
uint32_t fnv(const Bytes &b) {
    uint32_t h = 0x811C9DC5u;
    for (uint8_t c : b) h = gk_fnv1a32_byte(h, c);
    return h;
}

// The package has six surfaces, slots 0 to 5 in entries 10 to 15, and its palette is entry 30.
// Adding it checks and records the surfaces; drawing them waits for a separate step that admits
// the palette.
TEST(RqzgraphicsPlan, StartupPackage) {
    const uint16_t sizes[6][2] = {{320, 200}, {320, 200}, {105, 161}, {128, 161}, {224, 136}, {144, 73}};
    std::vector<std::pair<uint32_t, Bytes>> pictures;
    for (uint32_t i = 0; i < 6; ++i) pictures.push_back({10 + i, picture(sizes[i][0], sizes[i][1], (int)i)});
    Bytes palette(768);
    // The values wrap at 256, so index 5 holds 15 and index 86 holds 258 - 256 = 2.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = (uint8_t)(i * 3);
    pictures.push_back({30, palette});
    Cache cache(31, pictures);
    std::vector<RqzV1RqzgraphicsStartupItem> items;
    for (uint32_t i = 0; i < 6; ++i) items.push_back({i, 10 + i, sizes[i][0], sizes[i][1]});

    RqzV1RqzgraphicsRuntimePlan plan;
    rqz_v1_rqzgraphics_runtime_plan_init(&plan);
    auto package = std::make_unique<RqzV1RqzgraphicsStartupPackage>();
    // A side picture of the wrong size: nothing kept.
    std::vector<RqzV1RqzgraphicsStartupItem> bad = items;
    // Entry 12 is 105 pixels wide, so the stated 320 is wrong. The two good items before it are
    // not kept either: the package is added whole or not at all.
    bad[2].width = 320;
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_startup_package(&cache.c, bad.data(), 6, &plan, package.get()), -5);
    EXPECT_EQ(plan.binding_count, 0u);
    EXPECT_EQ(package->surface_count, 0u);
    // The panels alone: bound, but not ready.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_startup_package(&cache.c, items.data() + 4, 2, &plan, package.get()),
              -3);
    EXPECT_EQ(package->panel_surfaces_ready, 1u);
    EXPECT_EQ(package->ready, 0u);
    // The panels bound by the previous call are still in the plan. Without a fresh start the count
    // below would be 4 instead of 2.
    rqz_v1_rqzgraphics_runtime_plan_init(&plan);
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_startup_package(&cache.c, items.data(), 6, &plan, package.get()), 0);
    EXPECT_EQ(package->ready, 1u);
    EXPECT_EQ(package->surface_count, 6u);
    // Of the six surfaces only the last two, in slots 4 and 5, become bindings; the others are
    // kept in the package alone.
    ASSERT_EQ(plan.binding_count, 2u);
    EXPECT_EQ(plan.bindings[0].route, (uint32_t)RQZGRAPHICS_ROUTE_INVENTORY);
    EXPECT_EQ(plan.bindings[1].package_slot, 5u);
    EXPECT_EQ(plan.bindings[1].startup_package, 1u);

    // Surfaces are drawn only once the palette is admitted.
    EXPECT_EQ(rqz_v1_rqzgraphics_startup_package_surface_draw_eligible(package.get(), 0), 0);
    // The source must name the file by path and checksum as well as the entry. Flipping a single
    // bit of the hash is enough for a refusal.
    RqzV1RqzgraphicsPaletteSource source{1, cache.c.path, cache.c.md5, 30, fnv(palette) ^ 1};
    EXPECT_EQ(rqz_v1_rqzgraphics_startup_package_admit_palette_source(&cache.c, &source, package.get()), -8);
    source.hash = fnv(palette);
    ASSERT_EQ(rqz_v1_rqzgraphics_startup_package_admit_palette_source(&cache.c, &source, package.get()), 0);
    EXPECT_EQ(package->palette_source.palette[5], 15);
    RqzV1RqzgraphicsDecodedSurface surface;
    // Slot 2 stands for entry 12, the 105 x 161 side picture. The decoded pixels belong to the
    // surface until it is released, which also clears the pointer.
    ASSERT_EQ(rqz_v1_rqzgraphics_startup_package_decode_surface(&cache.c, package.get(), 2, &surface), 0);
    EXPECT_EQ(surface.width, 105);
    EXPECT_TRUE(std::equal(pictures[2].second.begin(), pictures[2].second.end(), surface.pixels));
    rqz_v1_rqzgraphics_startup_decoded_surface_release(&surface);
    EXPECT_EQ(surface.pixels, nullptr);
    // The slots run from 0 to 5, so 6 is refused.
    EXPECT_EQ(rqz_v1_rqzgraphics_startup_package_decode_surface(&cache.c, package.get(), 6, &surface), -1);
}

// The edition's own rqzwin graphics file, found through the manifest of
// its "rqz" subfolder, gives the plan its thirteen bindings in order.
TEST(RqzgraphicsPlan, SyntheticEditionFile) {
    gktest::TempDir media;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(media.path(), &error)) << error;
    // This cache is a plain local without the wrapper used above, so it has to be freed by hand at
    // the end, after the last call that reads from it.
    RqzV1RqzgraphicsCache cache;
    rqz_v1_rqzgraphics_dat_real_cache_init(&cache);
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_real_scan_and_load(media.path().c_str(), nullptr, 4, &cache), 0);
    EXPECT_EQ(std::string(cache.path), media.file("rqz/rqzgraphics.dat"));
    EXPECT_STREQ(cache.name, "synthetic rqzwin graphics");
    RqzV1RqzgraphicsRuntimePlan plan;
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_build_from_cache(&cache, &plan), 0);
    const uint32_t order[] = {17, 40, 73, 74, 351, 352, 353, 354, 355, 356, 357, 358, 359};
    ASSERT_EQ(plan.binding_count, 13u);
    for (uint32_t i = 0; i < 13; ++i) EXPECT_EQ(plan.bindings[i].entry, order[i]) << i;
    RqzV1RqzgraphicsPaletteReport report;
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_real_scan_palette_candidates(&cache, &report), 0);
    EXPECT_EQ(report.count, 2u);
    // The report has storage of its own and is freed separately from the cache.
    rqz_v1_rqzgraphics_dat_real_palette_candidate_report_free(&report);

    // Its skin adds three custom-background layers, and each draws into
    // the packed view with the room's own mask.
    uint16_t values[32];
    uint32_t count = 0;
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(&cache, values, 32, &count), 0);
    ASSERT_EQ(count, 9u);
    // The nine decoded values describe three layers, which are appended to the thirteen bindings
    // already there: 13 + 3 = 16.
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache, values, count, &plan), 0);
    ASSERT_EQ(plan.binding_count, 16u);
    EXPECT_EQ(plan.custom_layer_count, 3u);
    // A row of 224 pixels at four bits each packs into 224 / 8 = 28 words, and the view has 136
    // rows. It starts as all zeros, so any non-zero word afterwards was drawn by one of the
    // layers.
    std::vector<uint32_t> view(136 * 28, 0);
    for (uint32_t layer = 0; layer < 3; ++layer)
        EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
                      &plan, &cache, 4, layer, values, count, view.data(), view.size(), 224),
                  0)
            << layer;
    EXPECT_NE(std::count(view.begin(), view.end(), 0u), (long)view.size());
    rqz_v1_rqzgraphics_dat_real_cache_free(&cache);
}

}  // namespace
