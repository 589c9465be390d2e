// The three support receipts over a committed new game of the synthetic
// edition, over graphics of a test's own and over a save folder of the
// test's own.
#include "tk2/startup/tk2_v1_support_receipts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "support/test_support.h"

namespace {

// Reads the party's map, square and facing as they are now. The capture starts zeroed, so its
// fields are defined even if the call fills nothing in.
Tk2RuntimeCapture where(gktest::Tk2CommittedGame &g) {
    Tk2RuntimeCapture c{};
    tk2_v1_boot_runtime_capture(g.profile(), &c);
    return c;
}

// On both shipped graphics files, facing south on map 1 between its two
// doors: a square the new game does not start on, so a restore to the
// start would show.
TEST(Tk2SupportReceipts, HudCaptureIsValidStableAndLeavesThePartyWhereItStood) {
    // Each pass uses a game of its own, so the arrow state and graphics of the FM Towns pass
    // cannot reach the DOS pass.
    for (bool dos : {false, true}) {
        SCOPED_TRACE(dos ? "DOS" : "FM Towns");
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        if (dos) {
            ASSERT_EQ(g.draw_from(gktest::tk2_edition_files().dos_graphics), 1);
        }
        // Setting the position reports success with 0, unlike the receipt calls, which return 1.
        // It has to come before the `before` capture, which is the place the party must be found
        // at again.
        ASSERT_EQ(tk2_v1_runtime_set_position(1, 6, 12, 2), 0);
        const Tk2RuntimeCapture before = where(g);
        auto a = std::make_unique<Tk2HudCaptureReceipt>();
        auto b = std::make_unique<Tk2HudCaptureReceipt>();
        ASSERT_EQ(tk2_v1_boot_runtime_hud_capture_receipt(g.profile(), a.get()), 1);
        const Tk2RuntimeCapture after = where(g);
        EXPECT_EQ(after.map, before.map);
        EXPECT_EQ(after.party_x, before.party_x);
        EXPECT_EQ(after.party_y, before.party_y);
        EXPECT_EQ(after.facing, before.facing);
        EXPECT_EQ(a->restored, 1);
        EXPECT_EQ(a->start_map, 1);
        EXPECT_EQ(a->render_count, 4);
        // One bit per facing: 0xF has four bits set, so the four renders were of four different
        // facings and not one facing drawn again.
        EXPECT_EQ(a->facings_seen, 0xFu);
        EXPECT_EQ(a->no_fallback_frames, 4);
        EXPECT_EQ(a->distinct_frames, 4) << "each facing its own picture";
        // Four frames of 320 by 200 make 256000 pixels, so no frame was left out or counted twice.
        EXPECT_EQ(a->pixels, 4u * 320 * 200);
        EXPECT_EQ(a->raw_probe, 1);
        EXPECT_EQ(a->decoded_probe, 1);
        EXPECT_GT(a->asset_draws_min, 0);
        EXPECT_LE(a->asset_draws_min, a->asset_draws_max);
        EXPECT_EQ(a->graphics_set_words, 1);
        EXPECT_EQ(a->action_table, 1);
        // The FM Towns panel lights the arrow last used, which the first
        // capture's turns changed: from then on every capture draws alike.
        auto c = std::make_unique<Tk2HudCaptureReceipt>();
        // The second and third captures are compared with each other and not with the first, so
        // the order of these two calls matters.
        ASSERT_EQ(tk2_v1_boot_runtime_hud_capture_receipt(g.profile(), b.get()), 1);
        ASSERT_EQ(tk2_v1_boot_runtime_hud_capture_receipt(g.profile(), c.get()), 1);
        EXPECT_EQ(c->check, b->check) << "captures from the same place draw the same";
    }
}

// A turn on stairs takes them: four right turns on map 1's stairs up end
// on map 0, and the capture must put the party back all the same.
TEST(Tk2SupportReceipts, HudCapturePutsThePartyBackAfterATurnTookTheStairs) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    const gktest::Tk2EditionPlaces places;
    ASSERT_EQ(tk2_v1_runtime_set_position(1, places.stairs_x, places.stairs_y, 2), 0);
    Tk2RuntimeCapture turned{};
    ASSERT_EQ(tk2_v1_boot_runtime_turn(g.profile(), 1, &turned), 1);
    // Guards the premise. If a turn here stayed on map 1, the checks below would pass without the
    // capture ever having had to cross maps.
    ASSERT_EQ(turned.map, 0) << "a turn here takes the stairs";
    // The trial turn moved the party to map 0, so it is put back on the stairs before the capture
    // starts.
    ASSERT_EQ(tk2_v1_runtime_set_position(1, places.stairs_x, places.stairs_y, 2), 0);
    auto r = std::make_unique<Tk2HudCaptureReceipt>();
    tk2_v1_boot_runtime_hud_capture_receipt(g.profile(), r.get());
    const Tk2RuntimeCapture after = where(g);
    EXPECT_EQ(after.map, 1);
    EXPECT_EQ(after.party_x, places.stairs_x);
    EXPECT_EQ(after.party_y, places.stairs_y);
    EXPECT_EQ(after.facing, 2);
    EXPECT_EQ(r->restored, 1);
}

// The game is built properly and only its `committed` flag is cleared, so the refusals come from
// that flag. A refused receipt is still written: its fields are reset, and the complete receipt
// gets the name "invalid".
TEST(Tk2SupportReceipts, WithoutABoundGameEveryReceiptIsInvalid) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    g.profile()->committed = 0;
    auto hud = std::make_unique<Tk2HudCaptureReceipt>();
    // A leftover value, to show that a failing call clears the receipt instead of leaving an
    // earlier result standing.
    hud->valid = 7;
    EXPECT_EQ(tk2_v1_boot_runtime_hud_capture_receipt(g.profile(), hud.get()), 0);
    EXPECT_EQ(hud->valid, 0);
    EXPECT_EQ(hud->bound, 0);
    EXPECT_EQ(hud->render_count, 0);
    EXPECT_EQ(hud->check, 0u);
    EXPECT_EQ(tk2_v1_boot_runtime_hud_capture_receipt(nullptr, hud.get()), 0);
    EXPECT_EQ(tk2_v1_boot_runtime_hud_capture_receipt(g.profile(), nullptr), 0);

    auto atlas = std::make_unique<Tk2CreatureAtlasCaptureReceipt>();
    EXPECT_EQ(tk2_v1_boot_creature_atlas_capture_receipt(nullptr, atlas.get()), 0);
    // The smallest frame count starts at 9999 and stays there when no atlas lowers it, so readers
    // must look at `atlases` before using it.
    EXPECT_EQ(atlas->smallest_frame_count, 9999);
    EXPECT_EQ(atlas->atlases, 0);

    auto complete = std::make_unique<Tk2CompleteSupportReceipt>();
    EXPECT_EQ(tk2_v1_boot_complete_support_receipt_from_runtime_state(g.profile(), complete.get()), 0);
    EXPECT_STREQ(complete->name, "invalid");
    EXPECT_EQ(complete->hud.valid, 0);
    EXPECT_EQ(tk2_v1_boot_complete_support_receipt_from_runtime_state(nullptr, complete.get()), 0);
    EXPECT_STREQ(complete->name, "invalid");
}

// One game serves both passes, and the DOS graphics replace the first set during the second, so
// the FM Towns pass has to run first.
TEST(Tk2SupportReceipts, CreatureAtlasesOfTheSyntheticEdition) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    for (bool dos : {false, true}) {
        SCOPED_TRACE(dos ? "DOS" : "FM Towns");
        if (dos) {
            ASSERT_EQ(g.draw_from(gktest::tk2_edition_files().dos_graphics), 1);
        }
        auto a = std::make_unique<Tk2CreatureAtlasCaptureReceipt>();
        auto b = std::make_unique<Tk2CreatureAtlasCaptureReceipt>();
        ASSERT_EQ(tk2_v1_boot_creature_atlas_capture_receipt(g.profile(), a.get()), 1);
        EXPECT_GT(a->atlases, 3);
        // There are 16 comparisons for each atlas. Checking the exact total as well as zero
        // disagreements shows that no comparison was skipped.
        EXPECT_EQ(a->agreements, 16 * a->atlases);
        EXPECT_EQ(a->disagreements, 0);
        EXPECT_LT(a->smallest_frame_count, 9999);
        ASSERT_EQ(tk2_v1_boot_creature_atlas_capture_receipt(g.profile(), b.get()), 1);
        EXPECT_EQ(b->check, a->check);
    }
}

// Atlases of a test's own: four strips are enough and three are not; a
// strip whose width is no multiple of its height is one frame and still
// counts. A type counts for its animation tables only with all three.
TEST(Tk2SupportReceipts, CreatureAtlasesOfSmallGraphics) {
    // A 48 by 12 strip holds 48 / 12 = 4 frames, while 50 is no multiple of 12 and counts as one.
    // In the last case type 0 is the wide one, so the smallest count is 1 although the other three
    // strips have 4. Tables go to types 0, 1 and 2, but type 1 lacks its third, which leaves 2
    // complete types.
    struct Case {
        const char *name;
        int strips;  // types 0.. with a 48 x 12 strip (four frames)
        int wide;    // of them, drawn 50 x 12 instead (one frame)
        int tables;  // types 0.. with animation tables, type 1 without its images
        int valid, atlases, smallest, table_types;
    } cases[] = {
        {"four strips", 4, 0, 0, 1, 4, 4, 0},
        {"three strips", 3, 0, 0, 0, 3, 4, 0},
        {"a single-frame strip, tables", 4, 1, 3, 1, 4, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2GraphicsWriter w;
        for (int t = 0; t < c.strips; ++t) {
            const int width = t < c.wide ? 50 : 48;
            // Every pixel of a strip has the value t + 1, so the strips differ from one another
            // and none is filled with zero.
            w.add_image8(15, (uint8_t)t, 249, width, 12,
                         std::vector<uint8_t>((size_t)width * 12, (uint8_t)(t + 1)));
        }
        for (int t = 0; t < c.tables; ++t) {
            w.add({15, (uint8_t)t, 8, 251}, {0xFF, 0xFF, 0, 0});
            w.add({15, (uint8_t)t, 7, 252}, {0, 15, 0, 0});
            if (t != 1) w.add({15, (uint8_t)t, 7, 253}, {1, 2, 3, 4, 5, 6, 7, 8});
        }
        const std::vector<uint8_t> bytes = w.bytes();
        // Only the graphics are set and the profile is not committed. The atlas receipt can still
        // be valid, so unlike the HUD capture it needs no running game.
        Tk2BootProfile p{};
        p.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        ASSERT_NE(p.graphics_owner, nullptr);
        auto r = std::make_unique<Tk2CreatureAtlasCaptureReceipt>();
        EXPECT_EQ(tk2_v1_boot_creature_atlas_capture_receipt(&p, r.get()), c.valid);
        EXPECT_EQ(r->valid, c.valid);
        EXPECT_EQ(r->atlases, c.atlases);
        // The comparisons are made even when the receipt is not valid: three strips still give 48
        // agreements.
        EXPECT_EQ(r->agreements, 16 * c.atlases);
        EXPECT_EQ(r->smallest_frame_count, c.smallest);
        EXPECT_EQ(r->table_types, c.table_types);
        // The test owns the loaded graphics and must free them once per case. The checks since the
        // null test are EXPECTs, which do not return early, so this line is reached.
        tk2_v1_boot_graphics_free(p.graphics_owner);
    }
}

TEST(Tk2SupportReceipts, CompleteSupportOverASaveFolder) {
    const std::vector<uint8_t> &save = gktest::tk2_edition_files().dos_save;
    std::vector<uint8_t> corrupt = save;
    // Half the file is cut off and then every seventh byte from offset 60 is changed; XOR with a
    // non-zero value always alters a byte. The first 60 bytes stay as they were, and the file
    // still counts as a slot in the mask.
    corrupt.resize(corrupt.size() / 2);
    for (size_t i = 60; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, std::vector<uint8_t>>> files;
        int listed, rejected;
        uint32_t slot_mask;
    } cases[] = {
        {"no saves", {}, 0, 0, 0},
        {"a readable save", {{"wmsave0.dat", save}}, 1, 0, 1},
        {"a readable and a corrupt save", {{"wmsave0.dat", save}, {"wmsave1.dat", corrupt}}, 1, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir folder;
        for (const auto &f : c.files) {
            // The string is built from a pair of iterators, so zero bytes inside the save are
            // kept.
            ASSERT_TRUE(gktest::write_file(folder.file(f.first), std::string(f.second.begin(), f.second.end())));
        }
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        // The folder must be set before the receipt is asked for, since the receipt scans the save
        // root of this profile.
        tk2_v1_boot_set_save_root(g.profile(), folder.path().c_str());
        auto r = std::make_unique<Tk2CompleteSupportReceipt>();
        const int result = tk2_v1_boot_complete_support_receipt_from_runtime_state(g.profile(), r.get());
        EXPECT_EQ(result, 1) << "mask " << r->support_mask;
        EXPECT_STREQ(r->name, "TK2");
        EXPECT_EQ(r->hud.valid, 1);
        EXPECT_EQ(r->atlas.valid, 1);
        EXPECT_EQ(r->saves.scanned, 1);
        // 31 is five set bits. An empty folder or a rejected save does not clear any of them, so
        // support does not depend on the player having good saves.
        EXPECT_EQ(r->support_mask, 31u);
        EXPECT_EQ(r->saves.listed, c.listed);
        EXPECT_EQ(r->saves.loaded, c.listed);
        EXPECT_EQ(r->saves.rejected, c.rejected) << "the corrupt save is reported";
        EXPECT_EQ(r->saves.slot_mask, c.slot_mask);
        EXPECT_STREQ(r->save_folder, folder.path().c_str());
        auto again = std::make_unique<Tk2CompleteSupportReceipt>();
        ASSERT_EQ(tk2_v1_boot_complete_support_receipt_from_runtime_state(g.profile(), again.get()), 1);
        // A second receipt over the same game and folder must give the same check value, so taking
        // one must not change what the next one reads.
        EXPECT_EQ(again->check, r->check);
    }
}

}  // namespace
