// Custom background skins: the skin lists of entry 1, their layers added to
// the graphics runtime plan, and layers composited into the packed view with
// a caller's rectangle or the room's own mask record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "rqz/view/rqz_v1_custom_background_compositor.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"
#include "rqz/media/rqz_v1_rqzgraphics_skins.h"
#include "support/rqzgraphics_file_builder.h"
#include "support/rqzgraphics_skin_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gktest::SkinMaskRecord;

// A 32-bit word holds eight pixels of four bits, so the view is 136 * 224 / 8 = 3,808 words.
constexpr int kViewW = 224, kViewH = 136;
constexpr size_t kViewWords = kViewH * kViewW / 8;

// Builds a graphics file in memory and sets up a loaded cache around it, without the disk scan.
// The cache struct owns its bytes: they come from malloc and go back through the library's free.
// Keep instances uncopied, since a copy would share the pointer.
struct Cache {
    RqzV1RqzgraphicsCache c{};
    explicit Cache(const std::vector<std::pair<uint32_t, Bytes>> &content, uint32_t count = 40) {
        std::vector<gktest::RqzgraphicsEntry> entries(count);
        // The index is not checked, so an entry number has to be below count. Entries not named
        // stay empty; a later test relies on entry 38 being one of them.
        for (const auto &[e, bytes] : content) entries[e].decoded = bytes;
        const Bytes file = gktest::rqzgraphics_file(entries, true);
        rqz_v1_rqzgraphics_dat_real_cache_init(&c);
        c.bytes = static_cast<uint8_t *>(std::malloc(file.size()));
        std::memcpy(c.bytes, file.data(), file.size());
        c.size = file.size();
        rqz_v1_rqzgraphics_dat_cache_new_generation(&c);
        std::strcpy(c.path, "rqz/skins.gfx");
        c.loaded = rqz_v1_rqzgraphics_dat_classify(c.bytes, file.size(), &c.summary) == 0;
    }
    ~Cache() { rqz_v1_rqzgraphics_dat_real_cache_free(&c); }
};

Bytes raw16(const std::vector<uint16_t> &words) {
    Bytes b;
    for (uint16_t w : words) gktest::skin_put16(b, w);
    return b;
}

// Positions 0/4 large, 2/6 middle, 1/5 near: backgrounds 20-22, masks 30-32.
const std::vector<uint16_t> kSkin = {20, 22, 21, 0, 30, 32, 31};

// Makes a 64 x 48 picture of 8 x 6 blocks with values 1 to 15. Zero is left out, so a drawn pixel
// differs from the cleared view. With seed 1, pixel (16, 8) is (2 + 1 + 1) % 15 + 1 = 5.
Bytes background(int seed) {
    return gktest::skin_background(64, 48, [seed](int x, int y) { return (x / 8 + y / 6 + seed) % 15 + 1; });
}

// Room 4's record: 32 x 24 at (96, 20) from (16, 8), the left group of even
// rows and the right group of odd rows shown.
SkinMaskRecord room4_record() {
    SkinMaskRecord r;
    r.room = 4;
    r.source_x = 16;
    r.source_y = 8;
    r.target_x = 96;
    r.target_y = 20;
    r.width = 32;
    r.height = 24;
    // A mask word covers 16 pixels, so a row of 32 takes two words and the 24 rows take 48. 0xFFFF
    // shows its whole group and 0x0000 hides it.
    for (int y = 0; y < 24; ++y) {
        r.words.push_back(y % 2 ? 0x0000 : 0xFFFF);
        r.words.push_back(y % 2 ? 0xFFFF : 0x0000);
    }
    return r;
}

// Lays out the entries kSkin refers to around the given entry 1. The order of this list matters:
// the geometry test replaces the mask of entry 30 by its position, 4. Entries 30 and 31 hold room
// records, while 32 is 48 bare mask words.
std::vector<std::pair<uint32_t, Bytes>> skin_file(const Bytes &table) {
    return {{1, table},
            {20, background(1)},
            {21, background(5)},
            {22, background(9)},
            {30, gktest::skin_mask_entry({room4_record()})},
            {31, gktest::skin_mask_entry({room4_record()})},
            {32, raw16(std::vector<uint16_t>(48, 0xFFFF))}};
}

// The view packed two pixels a byte, left pixel high, and back.
std::vector<uint32_t> pack(const Bytes &pixels) {
    // The bytes are copied into the words as they lie in memory, so unpack gets the same order
    // back on any machine. Pixels 5 and 10 become the byte 0x5A.
    Bytes bytes(kViewWords * 4);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)((pixels[2 * i] & 15) << 4 | (pixels[2 * i + 1] & 15));
    std::vector<uint32_t> words(kViewWords);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    return words;
}

Bytes unpack(const std::vector<uint32_t> &words) {
    Bytes bytes(kViewWords * 4), pixels((size_t)kViewW * kViewH);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        pixels[2 * i] = bytes[i] >> 4;
        pixels[2 * i + 1] = bytes[i] & 15;
    }
    return pixels;
}

// Repeats the formula in background() for source coordinates; the two have to change together.
int background_pixel(int seed, int x, int y) { return (x / 8 + y / 6 + seed) % 15 + 1; }

// A list has no length of its own; it ends where the next one starts or at the end of the entry.
// Offsets 6 and 20 in 40 bytes give (20 - 6) / 2 = 7 and (40 - 20) / 2 = 10 values.
TEST(RqzgraphicsSkins, SkinListsOfEntryOne) {
    // Two skins at offsets 6 and 20 in a 40-byte table: 7 and 10 values.
    std::vector<uint16_t> first(7), second(10);
    for (uint16_t i = 0; i < 7; ++i) first[i] = (uint16_t)(100 + i);
    for (uint16_t i = 0; i < 10; ++i) second[i] = (uint16_t)(200 + i);
    Cache two({{1, gktest::skin_table({first, second})}});
    uint16_t values[32];
    uint32_t n = 99;
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(&two.c, 0, values, 32, &n), 0);
    EXPECT_EQ(std::vector<uint16_t>(values, values + n), first);
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(&two.c, 1, values, 32, &n), 0);
    EXPECT_EQ(std::vector<uint16_t>(values, values + n), second);
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(&two.c, values, 32, &n), 0);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(&two.c, 2, values, 32, &n), -3);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(&two.c, 0, nullptr, 32, &n), -1);

    // Twelve values into room for eight.
    Cache twelve({{1, gktest::skin_table({std::vector<uint16_t>(12, 7)})}});
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(&twelve.c, values, 8, &n), -5);

    // Offsets 0 and 7 are skipped by the first-skin search; the third skin
    // (offset 8) runs to the end of the entry.
    Bytes skipping = {3, 0, 0, 0, 7, 0, 8, 0};
    // The header is 2 + 3 * 2 = 8 bytes and nine values add 18, so the skin at offset 8 has
    // exactly the 18 bytes that a usable offset needs before the end.
    for (uint16_t v = 1; v <= 9; ++v) gktest::skin_put16(skipping, v);
    Cache skip({{1, skipping}});
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(&skip.c, values, 32, &n), 0);
    EXPECT_EQ(n, 9u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(&skip.c, 1, values, 32, &n), -3);

    // Tables the skin search refuses.
    Bytes unusable = {2, 0, 0, 0, 7, 0};
    unusable.resize(30, 1);
    Bytes near_end = {1, 0, 20, 0};  // 20 + 18 runs past a 30-byte entry
    near_end.resize(30, 1);
    Bytes odd = skipping;
    odd.push_back(0);
    const struct {
        const char *name;
        std::vector<std::pair<uint32_t, Bytes>> content;
        int expected;
    } cases[] = {
        {"all offsets unusable", {{1, unusable}}, -3},
        {"offset too near the end", {{1, near_end}}, -3},
        {"odd size", {{1, odd}}, -3},
        {"under 18 bytes", {{1, Bytes(16, 1)}}, -3},
        {"one list of seven values, under 18 bytes", {{1, gktest::skin_table({kSkin})}}, -3},
        {"no entry 1", {{5, skipping}}, -3},
    };
    // Loaded is asserted first, so a -3 comes from the skin table and not from a refused file. The
    // kSkin table is refused because its list starts at 4 in an 18-byte entry, and 4 + 18 runs
    // past the end. The later tests use that table too, but hand kSkin's values to the plan calls
    // directly.
    for (const auto &c : cases) {
        Cache cache(c.content);
        ASSERT_EQ(cache.c.loaded, 1u) << c.name;
        EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(&cache.c, values, 32, &n),
                  c.expected)
            << c.name;
    }
    // An entry 1 whose index sizes disagree with its code does not decode.
    std::vector<gktest::RqzgraphicsEntry> entries(4);
    entries[1].decoded = skipping;
    // The index promises 28 bytes where the code unpacks to 26. The classifier still accepts the
    // file, so the mismatch appears on decoding, as -6 rather than the -3 of an unusable table.
    entries[1].decoded_size = (int)skipping.size() + 2;
    const Bytes file = gktest::rqzgraphics_file(entries, true);
    Cache bad({});
    std::free(bad.c.bytes);
    bad.c.bytes = static_cast<uint8_t *>(std::malloc(file.size()));
    std::memcpy(bad.c.bytes, file.data(), file.size());
    bad.c.size = file.size();
    rqz_v1_rqzgraphics_dat_cache_new_generation(&bad.c);
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_classify(bad.c.bytes, file.size(), &bad.c.summary), 0);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(&bad.c, values, 32, &n), -6);
}

TEST(RqzgraphicsSkins, LayersAddedToThePlan) {
    Cache cache(skin_file(gktest::skin_table({kSkin})));
    RqzV1RqzgraphicsRuntimePlan plan;
    rqz_v1_rqzgraphics_runtime_plan_init(&plan);
    // A layer takes two values, a background and its mask, and the bindings come out in layer
    // order, not list order: position 1 of kSkin, entry 22, lands in binding 2.
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache.c, kSkin.data(), 7, &plan), 0);
    ASSERT_EQ(plan.binding_count, 3u);
    EXPECT_EQ(plan.custom_layer_count, 3u);
    EXPECT_EQ(plan.entries_seen, 3u);
    EXPECT_EQ(plan.ready, 1u);
    EXPECT_STREQ(plan.path, "rqz/skins.gfx");
    const uint32_t pairs[3][2] = {{20, 30}, {21, 31}, {22, 32}};
    for (uint32_t i = 0; i < 3; ++i) {
        const RqzV1RqzgraphicsPlanEntry &b = plan.bindings[i];
        EXPECT_EQ(b.entry, pairs[i][0]) << i;
        EXPECT_EQ(b.paired_entry, pairs[i][1]) << i;
        EXPECT_EQ(b.route, (uint32_t)RQZGRAPHICS_ROUTE_CUSTOM_BACKGROUND);
        EXPECT_EQ(b.layer_type, i);
        EXPECT_EQ(b.decoded_size, background(1).size());
        EXPECT_EQ(b.viewport + b.composite + b.deferred_composite, 3u);
    }
    EXPECT_EQ(plan.bindings[2].paired_decoded_size, 96);

    // The same skin again: every layer refused.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache.c, kSkin.data(), 7, &plan), -3);
    EXPECT_EQ(plan.binding_count, 3u);
    EXPECT_EQ(plan.entries_refused, 3u);

    // A zero pair, an entry without bytes: only the large layer is added.
    const std::vector<uint16_t> partial = {20, 0, 21, 0, 30, 0, 38};
    // Positions 1 and 5 are zero, which drops the near layer, and 21 is paired with the empty
    // entry 38, which drops the middle one. One added layer is enough for a result of 0.
    rqz_v1_rqzgraphics_runtime_plan_init(&plan);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache.c, partial.data(), 7, &plan), 0);
    EXPECT_EQ(plan.binding_count, 1u);
    EXPECT_EQ(plan.entries_refused, 2u);

    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache.c, kSkin.data(), 6, &plan), -1);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(nullptr, kSkin.data(), 7, &plan), -1);

    // A full plan stops at once.
    rqz_v1_rqzgraphics_runtime_plan_init(&plan);
    // The count is raised by hand without filling the bindings. Both totals staying at 0 shows
    // that the check for space comes before the layers are examined.
    plan.binding_count = RQZGRAPHICS_PLAN_BINDINGS;
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache.c, kSkin.data(), 7, &plan), -4);
    EXPECT_EQ(plan.entries_seen + plan.entries_refused, 0u);
}

// Sets up a plan with the three layers of kSkin and a cleared view to draw into. Members are
// initialised in the order they are declared, so pixels has to stay above view. The constructor
// does not check the result of adding the layers.
struct Drawn {
    Cache cache{skin_file(gktest::skin_table({kSkin}))};
    RqzV1RqzgraphicsRuntimePlan plan{};
    Bytes pixels = Bytes((size_t)kViewW * kViewH, 0);
    std::vector<uint32_t> view = pack(pixels);
    Drawn() { rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache.c, kSkin.data(), 7, &plan); }
};

TEST(RqzgraphicsSkins, RoomLayerWithItsAutomaticMask) {
    Drawn d;
    ASSERT_EQ(d.plan.binding_count, 3u);
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
                  &d.plan, &d.cache.c, 4, 0, kSkin.data(), 7, d.view.data(), kViewWords, kViewW),
              0);
    const Bytes out = unpack(d.view);
    // Inside the record's rectangle the shown groups carry the background
    // from (16, 8) on; everything else is left as it was.
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x) {
            // rx and ry count from the record's target corner; adding its source corner gives the
            // background pixel. At (96, 20) that is 5. One row down the left group is hidden, and
            // the first shown pixel, (112, 21), comes from source (32, 9): (4 + 1 + 1) % 15 + 1 =
            // 7.
            const int rx = x - 96, ry = y - 20;
            const bool inside = rx >= 0 && rx < 32 && ry >= 0 && ry < 24;
            const bool shown = inside && (ry % 2 ? rx >= 16 : rx < 16);
            const int expected = shown ? background_pixel(1, 16 + rx, 8 + ry) : 0;
            ASSERT_EQ(out[(size_t)y * kViewW + x], expected) << x << "," << y;
        }
    std::vector<uint8_t> palette(48);
    for (int i = 0; i < 16; ++i) {
        palette[3 * i] = (uint8_t)(i * 17);
        palette[3 * i + 1] = (uint8_t)(255 - i * 17);
        palette[3 * i + 2] = (uint8_t)(i * 8);
    }
    EXPECT_TRUE(gktest::matches_golden("rqz/custom-background-room-auto-mask",
                                       gktest::Image::indexed(kViewW, kViewH, out.data(), palette.data(), 16)));

    // A room without a record, or past the record count.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
                  &d.plan, &d.cache.c, 3, 0, kSkin.data(), 7, d.view.data(), kViewWords, kViewW),
              -3);
    // A mask entry without room records: the sizes still come from the binding.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
                  &d.plan, &d.cache.c, 4, 2, kSkin.data(), 7, d.view.data(), kViewWords, kViewW),
              -3);
}

TEST(RqzgraphicsSkins, MaskRecordGeometry) {
    auto with = [](SkinMaskRecord r) {
        std::vector<std::pair<uint32_t, Bytes>> content = skin_file(gktest::skin_table({kSkin}));
        // Position 4 in skin_file's list is entry 30, the large layer's mask; it is not entry
        // number 4.
        content[4].second = gktest::skin_mask_entry({r});
        return content;
    };
    SkinMaskRecord wide = room4_record();
    wide.width = 24;
    SkinMaskRecord flat = room4_record();
    flat.height = 0;
    SkinMaskRecord short_words = room4_record();
    // The rectangle needs 2 * 24 = 48 mask words; ten reach only through row 4.
    short_words.words.resize(10);
    SkinMaskRecord off_view = room4_record();
    off_view.target_x = 208;  // 208 + 32 runs past the view
    SkinMaskRecord off_grid = room4_record();
    off_grid.source_x = 8;  // the general form cannot shift 12 to the right
    // Source 8 is 8 pixels into its group of 16 and target 100 is 4 into its own (100 = 6 * 16 +
    // 4), so (4 - 8) modulo 16 gives the shift of 12.
    off_grid.target_x = 100;
    const struct {
        const char *name;
        SkinMaskRecord record;
        int expected;
    } cases[] = {
        {"width 24", wide, -5}, {"height 0", flat, -5}, {"mask words cut", short_words, -5},
        {"past the view", off_view, -6}, {"off the grid", off_grid, -7},
    };
    for (const auto &c : cases) {
        Cache cache(with(c.record));
        Bytes pixels((size_t)kViewW * kViewH, 3);
        std::vector<uint32_t> view = pack(pixels);
        // No plan binding: the sizes come from the entries' spans.
        RqzV1RqzgraphicsRuntimePlan plan;
        rqz_v1_rqzgraphics_runtime_plan_init(&plan);
        // Initialising leaves the plan not ready, a state the entry call in the next test refuses
        // with -1. Setting the field by hand lets this call get as far as the record.
        plan.ready = 1;
        EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
                      &plan, &cache.c, 4, 0, kSkin.data(), 7, view.data(), kViewWords, kViewW),
                  c.expected)
            << c.name;
        EXPECT_EQ(unpack(view), pixels) << c.name;
    }
}

TEST(RqzgraphicsSkins, RoomLayerWithTheCallersRectangle) {
    Drawn d;
    // The rectangle takes 48 x 2 pixels from source (0, 0) to view (32, 100). Its own mask is null
    // because this call takes the mask words from the layer's mask entry.
    RqzV1CustomBackgroundRect rect{0, 0, 32, 100, 48, 2, nullptr, 0};
    // The near layer's mask entry is 48 plain words, all shown.
    ASSERT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer(
                  &d.plan, &d.cache.c, 0, 2, kSkin.data(), 7, &rect, d.view.data(), kViewWords, kViewW),
              0);
    const Bytes out = unpack(d.view);
    // The loops go one pixel beyond the rectangle on each side to catch a spill. The first drawn
    // pixel, (32, 100), comes from source (0, 0) with seed 9: 9 % 15 + 1 = 10.
    for (int y = 99; y < 103; ++y)
        for (int x = 31; x < 81; ++x) {
            const bool inside = y >= 100 && y < 102 && x >= 32 && x < 80;
            EXPECT_EQ(out[(size_t)y * kViewW + x], inside ? background_pixel(9, x - 32, y - 100) : 0) << x << "," << y;
        }

    const std::vector<uint16_t> short_skin(kSkin.begin(), kSkin.begin() + 6);
    const std::vector<uint16_t> no_middle = {20, 22, 0, 0, 30, 32, 31};
    // Rooms run from 0 to 15 and the near layer stops below room 5, so rooms 4, 5, 15 and 16 stand
    // on both sides of the limits. A six-value list lacks position 6, the middle layer's mask.
    const struct {
        const char *name;
        uint32_t room, layer;
        const std::vector<uint16_t> *values;
        int expected;
    } cases[] = {
        {"near layer in room 5", 5, 2, &kSkin, -3}, {"room 16", 16, 0, &kSkin, -3},
        {"layer type 3", 0, 3, &kSkin, -3},          {"six values", 0, 1, &short_skin, -3},
        {"zero background", 0, 1, &no_middle, -3},   {"near layer in room 4", 4, 2, &kSkin, 0},
        {"middle layer in room 15", 15, 1, &kSkin, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer(
                      &d.plan, &d.cache.c, c.room, c.layer, c.values->data(), (uint32_t)c.values->size(), &rect,
                      d.view.data(), kViewWords, kViewW),
                  c.expected)
            << c.name;

    // Through the entry: only a custom-background binding draws.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_entry(&d.plan, &d.cache.c, 22, &rect,
                                                                            d.view.data(), kViewWords, kViewW),
              0);
    // Entry 30 is in the plan only as the partner of entry 20, and the lookup goes by a binding's
    // own entry.
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_entry(&d.plan, &d.cache.c, 30, &rect,
                                                                            d.view.data(), kViewWords, kViewW),
              -3);
    d.plan.bindings[2].route = RQZGRAPHICS_ROUTE_VIEWPORT;
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_entry(&d.plan, &d.cache.c, 22, &rect,
                                                                            d.view.data(), kViewWords, kViewW),
              -3);
    RqzV1RqzgraphicsRuntimePlan idle;
    rqz_v1_rqzgraphics_runtime_plan_init(&idle);
    EXPECT_EQ(rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_entry(&idle, &d.cache.c, 22, &rect,
                                                                            d.view.data(), kViewWords, kViewW),
              -1);
}

TEST(RqzgraphicsSkins, AlignedCompositorBitForBit) {
    // Mask bits act on both 32-bit words of a group bit for bit.
    std::vector<uint32_t> source(1 + 2, 0);
    // The source starts with its width in pixels; 16 pixels make a row of two words, so these
    // three words hold a single row.
    source[0] = 16;
    source[1] = 0xAAAAAAAAu;
    source[2] = 0x55555555u;
    const uint16_t mask[1] = {0x00F0};
    std::vector<uint32_t> view(4, 0x11111111u);
    // Target x 16 is the second group of a 32-pixel row, which is view words 2 and 3; the result
    // of 2 matches them.
    RqzV1CustomBackgroundRect rect{0, 0, 16, 0, 16, 1, mask, 1};
    EXPECT_EQ(rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&rect, source.data(), 3, view.data(), 4, 32),
              2);
    EXPECT_EQ(view[0], 0x11111111u);
    // The 16-bit mask is repeated in both halves of a word, so 0x00F0 becomes 0x00F000F0. Masked
    // bits come from the source and the others stay, giving 0x11A111A1 here and 0x11511151 in the
    // next word.
    EXPECT_EQ(view[2], (0x11111111u & ~0x00F000F0u) | (0xAAAAAAAAu & 0x00F000F0u));
    EXPECT_EQ(view[3], (0x11111111u & ~0x00F000F0u) | (0x55555555u & 0x00F000F0u));

    const struct {
        const char *name;
        RqzV1CustomBackgroundRect rect;
        int32_t view_width;
    } refused[] = {
        {"view width 24", {0, 0, 0, 0, 16, 1, mask, 1}, 24},
        {"negative target", {0, 0, -16, 0, 16, 1, mask, 1}, 32},
        {"width 8", {0, 0, 0, 0, 8, 1, mask, 1}, 32},
        {"no mask", {0, 0, 0, 0, 16, 1, nullptr, 1}, 32},
        {"mask too short", {0, 0, 0, 0, 16, 2, mask, 1}, 32},
        {"source row past its words", {0, 1, 0, 0, 16, 1, mask, 1}, 32},
        {"view row past its words", {0, 0, 0, 1, 16, 1, mask, 1}, 32},
        {"past the view's width", {0, 0, 32, 0, 16, 1, mask, 1}, 32},
    };
    // A rectangle that breaks a bound returns 0 and leaves the view alone. At width 32 the four
    // view words are one row, so target y 1 is already outside.
    for (const auto &c : refused) {
        std::vector<uint32_t> v(4, 7);
        EXPECT_EQ(rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&c.rect, source.data(), 3, v.data(), 4,
                                                                            c.view_width),
                  0)
            << c.name;
        EXPECT_EQ(v, std::vector<uint32_t>(4, 7)) << c.name;
    }
    // Source x 8 into destination x 0 needs a shift the general form refuses.
    {
        std::vector<uint32_t> v(4, 7);
        const uint32_t wide[5] = {32, 1, 2, 3, 4};
        const RqzV1CustomBackgroundRect shifted{8, 0, 0, 0, 16, 1, mask, 1};
        // In a 32-pixel source the span 8 to 23 is inside the row, so the shift itself is refused,
        // with -2. The 16-pixel source ends before 8 + 16 = 24, and there the bounds fail first,
        // with 0.
        EXPECT_EQ(rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&shifted, wide, 5, v.data(), 4, 32), -2);
        EXPECT_EQ(rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&shifted, source.data(), 3, v.data(), 4,
                                                                            32),
                  0);  // it would read past the source
        EXPECT_EQ(v, std::vector<uint32_t>(4, 7));
    }
    // The library's stated limits agree with the room and list cases of the test before this one.
    const RqzV1CustomBackgroundRoomSlotContract *contract = rqz_v1_viewport_custom_backgrounds_room_slot_contract_pc34();
    EXPECT_EQ(contract->room_slot_count, 16u);
    EXPECT_EQ(contract->skin_definition_entries, 7u);
    EXPECT_EQ(contract->near_layer_room_limit, 5u);
}

}  // namespace
