// Title D's start-up media capture: what it keeps of the synthetic disc,
// that it is repeatable, and the complete-routes test on receipts built
// around its thresholds.
#include "veskar/startup/veskar_v1_startup_media_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "shared/core/gk_fnv.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_startup_media.h"
#include "support/veskar_disc_words.h"
#include "support/veskar_startup_media_fixture.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/world/veskar_v1_world_snapshot.h"

namespace vk = gktest::veskar;

namespace {

// The module's init runs after make_unique's zero fill because an unset status reads -1, not 0. A
// zeroed receipt alone would look as if its stages had run.
std::unique_ptr<VeskarV1StartupMediaReceipt> receipt() {
    auto r = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_state_receipt_init(r.get());
    return r;
}

// Captures the US BIN twice to show the result is repeatable, then sends the same image through
// the module's other entry points and compares with the first receipt. Receipts already filled are
// reused for the clearing checks, since an empty one could not show that anything was cleared.
TEST(VeskarStartupMediaCapture, WhatTheDiscGives) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    // Variant numbers stand for image forms: 1 Japanese BIN, 2 US BIN, 3 CloneCD image, 4 joined
    // Japanese ISO, 5 US ISO. The capture is handed the digest, not the number, and must report
    // variant 2 back.
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(d.us_bin.data());
    auto first = receipt(), second = receipt();
    veskar_v1_startup_media_capture_track02_state_receipt(bytes, d.us_bin.size(), md5, first.get());
    veskar_v1_startup_media_capture_track02_state_receipt(bytes, d.us_bin.size(), md5,
                                                          second.get());
    EXPECT_EQ(first->variant, 2);
    EXPECT_STREQ(first->md5, md5);
    EXPECT_EQ(first->ready, 1);
    EXPECT_EQ(first->roster_status, 1);
    ASSERT_EQ(first->roster_count, 8);
    for (int k = 0; k < 8; ++k) EXPECT_STREQ(first->roster_names[k], vk::hero(k).name);
    EXPECT_EQ(first->sample_status, 1);
    EXPECT_EQ(first->atlas_built, 1);
    // Checked before the comparison, because two captures that built nothing would agree on a hash
    // of 0.
    EXPECT_NE(first->atlas_hash, 0u);
    EXPECT_EQ(first->atlas_hash, second->atlas_hash);
    EXPECT_EQ(first->sample_digest, second->sample_digest);
    // The capture proper fills the same receipt the state receipt does.
    auto proper = receipt();
    veskar_v1_startup_media_capture_track02(bytes, d.us_bin.size(), md5, proper.get());
    EXPECT_EQ(proper->atlas_hash, first->atlas_hash);
    EXPECT_EQ(proper->sample_digest, first->sample_digest);
    EXPECT_EQ(proper->roster_count, first->roster_count);
    // proper holds a full capture here, so the -1 that follows shows that a refused image also
    // wipes the earlier result.
    EXPECT_EQ(veskar_v1_startup_media_capture_track02(nullptr, d.us_bin.size(), md5, proper.get()), 0);
    EXPECT_EQ(proper->roster_status, -1) << "cleared, statuses -1";
    // Anchor 0 of the raw BIN, behind its sector's sync.
    EXPECT_EQ(first->identity.ok, 1);
    EXPECT_EQ(first->identity.anchor_offset, vk::kUsBinDescriptorAnchors[0]);
    // Recomputed from the receipt's own fields: the first word goes into the upper 16 bits and the
    // anchor offset is cut to its low 32. Widening the first word before the shift keeps the
    // arithmetic unsigned.
    EXPECT_EQ(first->identity.check, first->identity.header_word ^ first->identity.last_word ^
                                         ((uint32_t)first->identity.first_word << 16) ^
                                         (uint32_t)first->identity.anchor_offset);
    // Only the raw group of a raw image is filled.
    EXPECT_EQ(first->iso_group.count, 0);
    // The identity's second name answers the same.
    VeskarV1RuntimeMediaIdentity identity{};
    EXPECT_EQ(veskar_v1_startup_media_capture_track02_identity(bytes, d.us_bin.size(), md5, &identity), 1);
    // Compares the whole records as bytes, so a field added to the identity is covered without
    // another check.
    EXPECT_EQ(std::memcmp(&identity, &first->identity, sizeof identity), 0);
    // The module's own clearing leaves the statuses -1 like the receipt's.
    veskar_v1_startup_media_init(second.get());
    EXPECT_EQ(second->atlas_hash, 0u);
    EXPECT_EQ(second->roster_status, -1);
    EXPECT_EQ(second->marker_status, -1);

    auto empty = receipt();
    veskar_v1_startup_media_capture_track02_state_receipt(bytes, d.us_bin.size(), "", empty.get());
    EXPECT_EQ(empty->roster_status, -1);
    EXPECT_EQ(empty->marker_status, -1);
    EXPECT_EQ(empty->ready, 0);
}

// With its own tiles after the three spans, the disc's samples fill every
// kind and the capture's routes are complete on the raw BIN and the ISO.
TEST(VeskarStartupMediaCapture, TheDiscsTilesGiveCompleteRoutes) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    // The pairs hold pointers, so the disc images are not copied for each pass.
    for (const auto &[image, variant] : {std::pair<const std::string *, int>{&d.us_bin, 2}, {&d.us_stream, 5}}) {
        SCOPED_TRACE(variant);
        auto r = receipt();
        veskar_v1_startup_media_capture_track02_state_receipt(reinterpret_cast<const uint8_t *>(image->data()),
                                                              image->size(),
                                                              veskar_v1_track02_md5_for_variant(variant), r.get());
        EXPECT_EQ(r->sample_count, 60);
        // 16 + 16 + 14 + 14 gives the 60 samples. Completeness asks for at least 12 of a kind and
        // 48 in all, so the two smaller kinds pass with two to spare.
        const int per_kind[4] = {16, 16, 14, 14};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r->kind_samples[k], per_kind[k]) << k;
        // One bit for each of the four kinds; the count beside it must agree.
        EXPECT_EQ(r->complete.mask, 0xFu);
        EXPECT_EQ(r->complete.count, 4);
        EXPECT_GE(r->complete.tiles, 48u);
        EXPECT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(r.get()), 1);
    }
}

// The prompt, the font and the stage-two palette from every image form:
// the raw BINs read through their sector headers (the font crosses a sector
// at tile 48), the ISO and the Japanese joined ISO directly. The prompt is a
// US text; the palette is read only from the raw BINs.
TEST(VeskarStartupMediaCapture, PromptFontAndStageTwoPaletteFromEveryForm) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    // Decoded directly from vk::font_tiles() with the module's own tile decoder. The comparison
    // below therefore tests where a capture finds the font and how it crosses sectors, not the
    // decoding itself.
    VeskarV1Track02FontTiles expected{};
    {
        const std::string font = vk::font_tiles();
        for (size_t t = 0; t < vk::kFontTiles; ++t) {
            uint64_t nonzero = 0;
            uint32_t hash = 0;
            // Counts the tiles whose decode returns 1. A tile is 8 by 8 pixels at 4 bits, so 32
            // bytes go in and 64 come out, one for each pixel.
            expected.nonempty += veskar_v1_track02_decode_4bpp_tile(
                                     reinterpret_cast<const uint8_t *>(font.data()) + 32 * t, 32,
                                     expected.tiles[t], &nonzero, &hash) == 1;
        }
    }
    // Without this floor, blank expected tiles would match a capture that found nothing.
    ASSERT_GE(expected.nonempty, 40u);  // digits and capitals at least
    struct Case {
        const char *name;
        const std::string *image;
        int variant;
        const char *prompt;
        // Offsets count user data, without sector headers. All three values lie 512 bytes into a
        // 2048-byte sector: 2042368 = 997 * 2048 + 512. That leaves 1536 bytes, or 48 tiles of 32,
        // before the sector ends, which is why tile 48 starts the next one.
        uint64_t font_offset;
        // The palette loader's expected return: 1 when it loaded, -2 for the forms it does not
        // read.
        int palette;
    } const cases[] = {
        {"Japanese BIN", &d.jp_bin, 1, "", 2501120, 1},
        {"US BIN", &d.us_bin, 2, vk::kStartupPrompt, 2503168, 1},
        {"CloneCD image", &d.clonecd, 3, vk::kStartupPrompt, 2042368, -2},
        {"joined Japanese ISO", &d.jp_stream, 4, "", 2042368, -2},
        {"US ISO", &d.us_stream, 5, "", 2042368, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const char *md5 = veskar_v1_track02_md5_for_variant(c.variant);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(c.image->data());
        auto r = receipt();
        veskar_v1_startup_media_capture_track02_state_receipt(bytes, c.image->size(), md5, r.get());
        EXPECT_STREQ(r->prompt, c.prompt);
        EXPECT_EQ(r->prompt_length, (int32_t)std::strlen(c.prompt));
        ASSERT_EQ(r->font_present, 1);
        EXPECT_EQ(r->font.user_offset, c.font_offset);
        EXPECT_EQ(r->font.nonempty, expected.nonempty);
        for (size_t t = 0; t < vk::kFontTiles; ++t)
            ASSERT_EQ(std::memcmp(r->font.tiles[t], expected.tiles[t], 64), 0) << "tile " << t;

        // make_unique zero-fills the table, and the check on entry 223 after the loop relies on
        // that.
        auto table = std::make_unique<VeskarV1VcePaletteTable>();
        VeskarV1Track02Stage2VcePalette palette;
        ASSERT_EQ(veskar_v1_track02_load_stage2_vce_palette(bytes, c.image->size(), md5, table.get(), &palette),
                  c.palette);
        // Where nothing was loaded there are no colours to compare, so variants 1 and 2 alone go
        // on, and the edition choice below needs just those two.
        if (c.palette != 1) continue;
        const std::string data = vk::stage2_palette_data(c.variant == 2 ? vk::Edition::Us : vk::Edition::Jp);
        EXPECT_EQ(std::memcmp(palette.data, data.data(), 64), 0);
        for (int i = 0; i < 32; ++i) {
            // Words are stored low byte first. The uint8_t casts matter because char may be
            // signed: a byte of 0x80 or more would otherwise extend its sign over the upper bits.
            const uint16_t word = (uint16_t)((uint8_t)data[2 * i] | (uint8_t)data[2 * i + 1] << 8);
            // Three bits a channel: blue in bits 0 to 2, red in 3 to 5, green in 6 to 8. A level
            // times 36 gives the 8-bit value, so 7 becomes 252; word 0x0038 is full red and
            // expects 0xFFFC0000.
            const uint32_t blue = word & 7, red = (word >> 3) & 7, green = (word >> 6) & 7;
            // The 32 words land in entries 224 to 255.
            EXPECT_EQ(table->entries[224 + i].word, word) << i;
            EXPECT_EQ(table->entries[224 + i].colour,
                      0xFF000000u | (red * 36) << 16 | (green * 36) << 8 | (blue * 36))
                << i;
        }
        // The entry just before the loaded range must be untouched.
        EXPECT_EQ(table->entries[223].colour, 0u);
    }
}

// A complete receipt binds one surface a kind into the world's runtime
// media; a receipt that names another variant's digest, or one that is not
// complete, binds nothing and clears what was there.
TEST(VeskarStartupMediaCapture, ACompleteReceiptBindsTheFourSurfaces) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    auto r = receipt();
    veskar_v1_startup_media_capture_track02_state_receipt(reinterpret_cast<const uint8_t *>(d.us_bin.data()),
                                                          d.us_bin.size(), veskar_v1_track02_md5_for_variant(2),
                                                          r.get());
    auto world = std::make_unique<VeskarV1World>();
    veskar_v1_world_init_runtime(world.get());
    ASSERT_EQ(veskar_v1_startup_media_bind_runtime_receipt(world.get(), r.get()), 1);
    EXPECT_EQ(world->runtime_media.ready, 1u);
    // One bit a kind: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(world->runtime_media.surface_mask, 15u);
    EXPECT_EQ(world->runtime_media.identity.present, 1u);
    EXPECT_EQ(world->runtime_media.identity.variant, 2u);
    // Surfaces and route widths share the index 0 to 3, while atlas routes carry the kind as a
    // bit, so index 2 goes with route kind 4.
    EXPECT_EQ(world->runtime_media.surfaces[2].map_width, r->route_widths[2]);

    auto other = receipt();
    *other = *r;
    // The copy still records variant 2 but now carries variant 5's digest. That disagreement is
    // the sole change, so it must be what refuses the bind.
    std::snprintf(other->md5, sizeof other->md5, "%s", veskar_v1_track02_md5_for_variant(5));
    EXPECT_EQ(veskar_v1_startup_media_bind_runtime_receipt(world.get(), other.get()), 0);
    EXPECT_EQ(world->runtime_media.ready, 0u);
    EXPECT_EQ(world->runtime_media.surface_mask, 0u);

    // Binds again first, so that the next refusal has surfaces to clear. The temporary receipt
    // passed there lives until its full statement ends, long enough for the call.
    ASSERT_EQ(veskar_v1_startup_media_bind_runtime_receipt(world.get(), r.get()), 1);
    EXPECT_EQ(veskar_v1_startup_media_bind_runtime_receipt(world.get(), receipt().get()), 0);
    EXPECT_EQ(world->runtime_media.surface_mask, 0u);
    EXPECT_EQ(veskar_v1_startup_media_bind_runtime_receipt(world.get(), nullptr), 0);
}

// The world keeps no pointer into the receipt it was bound from: with the
// receipt freed (ASan reports any read of it), a bank is selected and the
// world hashed, and the bank names the level route by its identity.
TEST(VeskarStartupMediaCapture, TheWorldOutlivesItsReceipt) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    auto r = receipt();
    veskar_v1_startup_media_capture_track02_state_receipt(reinterpret_cast<const uint8_t *>(d.us_bin.data()),
                                                          d.us_bin.size(), veskar_v1_track02_md5_for_variant(2),
                                                          r.get());
    auto world = std::make_unique<VeskarV1World>();
    veskar_v1_world_init_runtime(world.get());
    ASSERT_EQ(veskar_v1_startup_media_bind_runtime_receipt(world.get(), r.get()), 1);
    // The level route (kind 2, the third surface) packed to its width.
    const VeskarV1Track02AtlasRoute *level = nullptr;
    // Bounded by four as well as by the route count. The loop does not stop at a match, so with
    // two routes of kind 4 the later one would be taken.
    for (uint64_t i = 0; i < r->atlas.route_count && i < 4; ++i)
        if (r->atlas.routes[i].kind == 4) level = &r->atlas.routes[i];
    ASSERT_NE(level, nullptr);
    // Takes width bytes from each row and leaves out the rest of the row's storage. The digest the
    // world keeps is over this packed form, so hashing the rows whole would give a different
    // value.
    std::string packed;
    for (uint16_t y = 0; y < level->height; ++y)
        packed.append(reinterpret_cast<const char *>(level->rows[y]), level->width);
    const uint32_t want = gk_fnv1a32(packed.data(), packed.size());
    // The address range is saved as integers while the receipt still exists, because the scan at
    // the end needs it after the memory is freed.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(r.get()), end = begin + sizeof *r;
    r.reset();

    // Taken after the receipt is freed, so the hash itself also runs without it, and before the
    // bank is selected, so the two hashes can be compared.
    const uint64_t before = veskar_v1_world_hash(world.get());
    ASSERT_EQ(veskar_v1_world_runtime_media_select_level_bank(world.get(), 2, 1, 0), 1);
    // The selected bank and the bound surface must both carry the digest of the level route,
    // computed above while the receipt was alive.
    EXPECT_EQ(world->runtime_media.selected_bank.rows_digest, want);
    EXPECT_EQ(world->runtime_media.surfaces[2].rows_digest, want);
    EXPECT_EQ(veskar_v1_world_hash(world.get()), before) << "the bank choice is no game state";
    // No word of the world's runtime media points into the freed receipt.
    const VeskarV1RuntimeMedia &m = world->runtime_media;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&m);
    // Steps through the record at pointer alignment, where a stored pointer would lie, and stops
    // while a full word still fits.
    for (size_t at = 0; at + sizeof(uintptr_t) <= sizeof m; at += alignof(uintptr_t)) {
        uintptr_t word = 0;
        // Copied out with memcpy because the bytes belong to fields of other types and may not be
        // read through a uintptr_t pointer.
        std::memcpy(&word, bytes + at, sizeof word);
        EXPECT_FALSE(word >= begin && word < end) << "a pointer into the receipt at byte " << at;
    }
}

// One route copied out of a captured receipt: the first atlas route of the
// kind, taken only from the route group the receipt's MD5 reads (the ISO
// group for variant 5 and the second variant-4 text, the raw group for the
// rest, so the first variant-4 text, whose capture fills the ISO group,
// never yields one).
TEST(VeskarStartupMediaCapture, RawBitmapRouteComesFromItsVariantsGroup) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    auto bin = receipt(), iso = receipt();
    veskar_v1_startup_media_capture_track02_state_receipt(reinterpret_cast<const uint8_t *>(d.us_bin.data()),
                                                          d.us_bin.size(), veskar_v1_track02_md5_for_variant(2),
                                                          bin.get());
    veskar_v1_startup_media_capture_track02_state_receipt(reinterpret_cast<const uint8_t *>(d.us_stream.data()),
                                                          d.us_stream.size(), veskar_v1_track02_md5_for_variant(5),
                                                          iso.get());
    auto route = std::make_unique<VeskarV1StartupRawBitmapRoute>();
    // One receipt for each route group: the raw BIN fills the raw one and the ISO the other. Both
    // must yield all four kinds.
    for (const VeskarV1StartupMediaReceipt *r : {bin.get(), iso.get()}) {
        SCOPED_TRACE(r->variant);
        // Kinds are single bits here, not the indexes 0 to 3 used for surfaces, which is why 3 and
        // 16 are refused below.
        for (int32_t kind : {1, 2, 4, 8}) {
            ASSERT_EQ(veskar_v1_startup_media_consume_raw_bitmap_route(r, kind, route.get()), 1) << kind;
            const VeskarV1Track02AtlasRoute *first = nullptr;
            // Stops at the first route of the kind, since that is the one the call promises when
            // several share a kind.
            for (uint64_t i = 0; i < r->atlas.route_count && i < 4 && !first; ++i)
                if (r->atlas.routes[i].kind == kind) first = &r->atlas.routes[i];
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(route->variant, r->variant);
            EXPECT_STREQ(route->md5, r->md5);
            EXPECT_EQ(route->tile_count, first->tile_count);
            EXPECT_EQ(route->width, first->width);
            EXPECT_EQ(route->first_user_offset, first->first_user_offset);
            EXPECT_EQ(route->hash, first->hash);
            EXPECT_EQ(std::memcmp(route->rows, first->rows, sizeof route->rows), 0);
        }
    }

    // A receipt made to name another variant: `name` is the variant whose MD5
    // text it carries (6 the second variant-4 text).
    const struct {
        const char *name;
        const VeskarV1StartupMediaReceipt *from;
        // Chooses the digest text written into the copy; the recorded variant is then made to
        // match it unless change undoes that.
        int md5_of;
        int32_t kind;
        std::function<void(VeskarV1StartupMediaReceipt &)> change;
        int ok;
    } cases[] = {
        {"the joined CUE/ISO variant-4 text reads the ISO group", iso.get(), 4, 2, {}, 1},
        {"the second variant-4 text reads the empty raw group", iso.get(), 6, 2, {}, 0},
        {"an MD5 of another variant than recorded", bin.get(), 1, 2,
         [](VeskarV1StartupMediaReceipt &r) { r.variant = r.atlas.variant = 2; }, 0},
        {"kind 3 is no kind", bin.get(), 2, 3, {}, 0},
        {"kind 16 is no kind", bin.get(), 2, 16, {}, 0},
        {"an incomplete receipt", bin.get(), 2, 1, [](VeskarV1StartupMediaReceipt &r) { r.sample_count = 47; }, 0},
        {"a route without a hash", bin.get(), 2, 1,
         [](VeskarV1StartupMediaReceipt &r) {
             // Clears the hash of all routes, so the call cannot fall back on another route of the
             // same kind.
             for (auto &route : r.atlas.routes) route.hash = 0;
         },
         0},
        {"a route nine rows high", bin.get(), 2, 8,
         [](VeskarV1StartupMediaReceipt &r) {
             for (auto &route : r.atlas.routes) route.height = 9;
         },
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = receipt();
        *r = *c.from;
        std::snprintf(r->md5, sizeof r->md5, "%s", veskar_v1_track02_md5_for_variant(c.md5_of));
        // Makes the receipt agree with its new digest, so that a disagreement does not decide the
        // case; text 6 also stands for variant 4. A case about disagreement has to restore it:
        // with md5_of 1 this sets variant 1, and the case's change puts 2 back.
        if (c.md5_of != c.from->variant) r->variant = r->atlas.variant = c.md5_of == 6 ? 4 : c.md5_of;
        // Runs last so that a case can override the variant set just above. Cases written with {}
        // hold an empty function, and calling one would throw.
        if (c.change) c.change(*r);
        // Filled with a nonzero pattern so that the zero hash and ok after a refusal must come
        // from the call, not from the previous case.
        std::memset(static_cast<void *>(route.get()), 0xAB, sizeof *route);
        EXPECT_EQ(veskar_v1_startup_media_consume_raw_bitmap_route(r.get(), c.kind, route.get()), c.ok);
        EXPECT_EQ(route->ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(route->hash, 0u) << "a refusal leaves the route cleared";
        }
    }
    // A missing destination or receipt is refused with 0 as well.
    EXPECT_EQ(veskar_v1_startup_media_consume_raw_bitmap_route(bin.get(), 1, nullptr), 0);
    EXPECT_EQ(veskar_v1_startup_media_consume_raw_bitmap_route(nullptr, 1, route.get()), 0);
}

// Starts from a receipt that just meets the thresholds and changes one condition at a time, so a
// failing case points to the condition it names.
TEST(VeskarStartupMediaCapture, CompleteRoutesNeedEveryKindAboveEleven) {
    const struct {
        const char *name;
        std::function<void(VeskarV1StartupMediaReceipt &)> change;
        int complete;
    } cases[] = {
        {"just complete", [](VeskarV1StartupMediaReceipt &) {}, 1},
        {"11 tiles of one kind",
         [](VeskarV1StartupMediaReceipt &r) {
             // A tile is 8 pixels wide, so 11 tiles go with a width of 88. Both are lowered
             // together to keep the route consistent with itself.
             r.route_tiles[2] = 11;
             r.route_widths[2] = 88;
         },
         0},
        {"11 samples of one kind", [](VeskarV1StartupMediaReceipt &r) { r.kind_samples[3] = 11; },
         0},
        {"a route 95 pixels wide", [](VeskarV1StartupMediaReceipt &r) { r.route_widths[0] = 95; },
         0},
        {"the atlas lacks kind 8", [](VeskarV1StartupMediaReceipt &r) { r.atlas_kind_mask = 7; },
         0},
        {"47 samples", [](VeskarV1StartupMediaReceipt &r) { r.sample_count = 47; }, 0},
        {"three complete routes",
         [](VeskarV1StartupMediaReceipt &r) {
             // The mask is still full and the 48 tiles still suffice, so the count of 3 is what
             // makes this incomplete.
             r.complete = {0xF, 3, 48};
         },
         0},
        {"not ready", [](VeskarV1StartupMediaReceipt &r) { r.ready = 0; }, 0},
        // Roster, prompt and font play no part.
        {"no roster", [](VeskarV1StartupMediaReceipt &r) { r.roster_status = 0; }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new receipt for each case, so that one case's change does not carry into the next.
        auto r = vk::just_complete_media();
        c.change(*r);
        EXPECT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(r.get()),
                  c.complete);
    }
    // A null receipt counts as incomplete.
    EXPECT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(nullptr), 0);
}

}  // namespace
