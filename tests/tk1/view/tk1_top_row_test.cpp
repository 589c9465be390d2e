/*
 * Checks the top row of champion boxes on its way from pictures and party to a list of draw
 * commands, plus two neighbours: the panel material check and the leader hand-off. Five pictures
 * are first accepted into an assets record. A party and those assets then give a frame of four
 * slots, and the frame with the same assets gives the commands. The assets keep pointers into the
 * test's pixel buffers, so the picture fixture has to stay alive while a presentation is examined.
 * Calls answer 1 for accepted and 0 for refused, and an empty party counts as accepted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_top_row.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

// Pictures of the top row's five graphics at their sizes.
struct TopRowPictures {
    // Owns the pixels that the slots point into. A copy of this struct would get new vectors while
    // its slots still pointed at the old ones, so the tests build it in place.
    std::vector<uint8_t> px[TK1_TOP_ROW_ASSET_COUNT];
    Tk1V1PictureSlot slots[TK1_TOP_ROW_ASSET_COUNT];
    TopRowPictures() {
        // Three parallel arrays: index 1, for example, is graphic 28 at 76x14. The order is also
        // the index order of accepted[] and pictures[] in the assets record, which later checks
        // rely on.
        const int32_t g[] = {8, 28, 33, 34, 35}, w[] = {67, 76, 18, 18, 18}, h[] = {29, 14, 18, 18, 18};
        for (int i = 0; i < TK1_TOP_ROW_ASSET_COUNT; ++i) {
            // The vector gets its final size before data() is taken on the next line, because a
            // later resize could move the buffer and leave the slot dangling.
            px[i].assign((size_t)w[i] * h[i], (uint8_t)(i + 1));
            slots[i] = {g[i], 1, px[i].data(), w[i], h[i]};
        }
    }
    // Gives 1 when all five pictures are accepted. One bad picture turns the result to 0, yet the
    // flags of the others are still filled in.
    int assets(Tk1V1TopRowAssets *out) const {
        return tk1_v1_champion_top_row_assets_from_slots_pc34(&slots[0], &slots[1], &slots[2],
                                                              &slots[3], &slots[4], out);
    }
};

// All maximums are 100, so the arguments read as percentages. Zero health stands for a dead
// champion; facing and wounds start at 0 and are set by the test where they matter.
Tk1Champion champion(uint16_t health, uint16_t stamina, uint16_t mana) {
    Tk1Champion c{};
    c.present = 1;
    c.health[0] = health;
    c.health[1] = 100;
    c.stamina[0] = stamina;
    c.stamina[1] = 100;
    c.mana[0] = mana;
    c.mana[1] = 100;
    return c;
}

// Keeps the order in which the commands were emitted, so a comparison checks the drawing order as
// well as the set of kinds.
std::vector<int32_t> kinds_of_slot(const Tk1V1TopRowPresentation &p, int32_t slot) {
    std::vector<int32_t> kinds;
    for (int i = 0; i < p.command_count; ++i)
        if (p.commands[i].slot == slot) kinds.push_back(p.commands[i].kind);
    return kinds;
}

}  // namespace

// No champions is a valid state: both steps return 1 and the outcome is zero commands, which a
// caller must not mistake for a failure. The leader is -1 because there is no slot it could name.
TEST(Tk1TopRow, EmptyPartyHasNoCommands) {
    TopRowPictures pics;
    Tk1V1TopRowAssets assets;
    ASSERT_EQ(pics.assets(&assets), 1);
    auto party = std::make_unique<Tk1Party>();
    party->leader = -1;
    Tk1V1TopRowFrame frame;
    ASSERT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(party.get(), 0, 0, &assets, &frame), 1);
    for (const Tk1V1TopRowSlot &s : frame.slots) EXPECT_EQ(s.present, 0);
    auto pres = std::make_unique<Tk1V1TopRowPresentation>();
    ASSERT_EQ(tk1_v1_champion_top_row_presentation_from_frame_pc34(&frame, &assets, pres.get()), 1);
    EXPECT_EQ(pres->command_count, 0);
}

// One party covers the variants side by side: a dead champion, a wounded and acting leader, a
// champion turned away from the party, and bars that are full, empty and partial.
TEST(Tk1TopRow, CommandsPerSlot) {
    TopRowPictures pics;
    Tk1V1TopRowAssets assets;
    ASSERT_EQ(pics.assets(&assets), 1);
    auto party = std::make_unique<Tk1Party>();
    party->champion_count = 4;
    party->leader = 1;
    party->direction = 1;
    party->champions[0] = champion(0, 0, 0);       // dead
    party->champions[1] = champion(100, 0, 40);    // full, empty, partial
    party->champions[2] = champion(50, 50, 50);
    party->champions[3] = champion(1, 100, 100);
    // The icon depends on facing relative to the party's direction: (0 - 1) modulo 4 is 3, so the
    // source starts at 3 * 19 = 57 in the strip.
    party->champions[2].facing = 0;
    party->champions[1].wounds = 1;  // ready hand wounded
    Tk1V1TopRowFrame frame;
    // The 2 is a one-based acting ordinal, with 0 for nobody, so it means slot 1. The 3 is the
    // invisibility value; being nonzero, it gives the icon colour 1.
    ASSERT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(party.get(), 2, 3, &assets, &frame), 1);
    EXPECT_EQ(frame.slots[1].name_color, 11) << "the leader";
    EXPECT_EQ(frame.slots[0].name_color, 13) << "dead";
    EXPECT_EQ(frame.slots[2].name_color, 9);
    EXPECT_EQ(frame.slots[2].icon_source_x, 3 * 19);
    EXPECT_EQ(frame.slots[2].icon_color, 1) << "invisible party";
    EXPECT_EQ(frame.slots[1].hands[0].graphic, 34);
    EXPECT_EQ(frame.slots[1].hands[1].graphic, 35) << "acting ordinal 2 is slot 1";
    EXPECT_EQ(frame.slots[2].hands[1].graphic, 33);

    auto pres = std::make_unique<Tk1V1TopRowPresentation>();
    ASSERT_EQ(tk1_v1_champion_top_row_presentation_from_frame_pc34(&frame, &assets, pres.get()), 1);
    // A dead slot starts with kind 2, the dead box, where a living one has kind 1, and its list
    // ends before the bars and hands.
    EXPECT_EQ(kinds_of_slot(*pres, 0), (std::vector<int32_t>{2, 3, 4, 5}));
    // Health full: fill only; stamina 0: blank only; mana partial: both.
    EXPECT_EQ(kinds_of_slot(*pres, 1), (std::vector<int32_t>{1, 3, 4, 5, 7, 6, 6, 7, 8, 8}));
    // Three half-full bars give three pairs of blank (6) and fill (7). The two trailing commands
    // of kind 8 come after the bars.
    EXPECT_EQ(kinds_of_slot(*pres, 2), (std::vector<int32_t>{1, 3, 4, 5, 6, 7, 6, 7, 6, 7, 8, 8}));

    // Both start as null so that a command that was not emitted stops the test at the assertions
    // below instead of being dereferenced.
    const Tk1V1TopRowCommand *health_fill = nullptr, *stamina_blank = nullptr;
    for (int i = 0; i < pres->command_count; ++i) {
        const Tk1V1TopRowCommand &c = pres->commands[i];
        // Kind and slot are not enough here: slot 1 has two fills, health and mana, and two
        // blanks, stamina and mana. The zone id tells the bars apart.
        if (c.slot == 1 && c.kind == 7 && c.zone_id == 196) health_fill = &c;
        if (c.slot == 1 && c.kind == 6 && c.zone_id == 200) stamina_blank = &c;
    }
    ASSERT_NE(health_fill, nullptr);
    // A full bar takes all 25 rows, 2 to 26. Slots lie 69 pixels apart, which puts the health bar
    // of slot 1 at 46 + 69 = 115.
    EXPECT_EQ(health_fill->y, 2);
    EXPECT_EQ(health_fill->height, 25);
    EXPECT_EQ(health_fill->x, 46 + 69);
    EXPECT_EQ(health_fill->color, 11);
    ASSERT_NE(stamina_blank, nullptr);
    EXPECT_EQ(stamina_blank->height, 25);
    EXPECT_EQ(stamina_blank->color, 12);

    // Fixed indices work because slot 0 comes first with its four commands, so 0 is its box and 3
    // its icon.
    const Tk1V1TopRowCommand &dead = pres->commands[0];
    EXPECT_EQ(dead.graphic, 8);
    // The command carries the very pointer of the picture, with no copy in between. Colour -1 goes
    // with a blit, which needs no fill colour.
    EXPECT_EQ(dead.pixels, pics.px[0].data());
    EXPECT_EQ(dead.color, -1);
    const Tk1V1TopRowCommand &icon = pres->commands[3];
    EXPECT_EQ(icon.zone_id, 113);
    EXPECT_EQ(icon.x, 281);
    // The strip is 76 pixels wide and holds four icons of 19.
    EXPECT_EQ(icon.source_width, 19);
}

TEST(Tk1TopRow, RefusedFrames) {
    TopRowPictures pics;
    Tk1V1TopRowAssets assets;
    auto party = std::make_unique<Tk1Party>();
    party->champion_count = 1;
    party->leader = 0;
    party->champions[0] = champion(0, 0, 0);
    Tk1V1TopRowFrame frame;

    // Without a dead box a dead champion refuses the frame.
    Tk1V1PictureSlot small_dead = pics.slots[0];
    // One row short of the required 29. The result becomes 0, but the icon strip at index 1 is
    // still marked as accepted, and the frame step looks at these separate flags.
    small_dead.height = 28;
    EXPECT_EQ(tk1_v1_champion_top_row_assets_from_slots_pc34(&small_dead, &pics.slots[1], &pics.slots[2],
                                                             &pics.slots[3], &pics.slots[4], &assets),
              0);
    EXPECT_EQ(assets.accepted[1], 1);
    EXPECT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(party.get(), 0, 0, &assets, &frame), 0);
    // The same incomplete assets now pass, since a living champion does not need the dead box.
    party->champions[0] = champion(10, 10, 10);
    EXPECT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(party.get(), 0, 0, &assets, &frame), 1);

    // Without the icon strip nothing is built.
    EXPECT_EQ(tk1_v1_champion_top_row_assets_from_slots_pc34(&pics.slots[0], nullptr, &pics.slots[2],
                                                             &pics.slots[3], &pics.slots[4], &assets),
              0);
    EXPECT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(party.get(), 0, 0, &assets, &frame), 0);

    // Complete assets again, so that the refusals in the loop can come from the party and
    // arguments alone.
    ASSERT_EQ(pics.assets(&assets), 1);
    struct Case {
        int32_t size, leader, acting, invisibility;
    };
    // In order: more than four champions, a leader past slot 3, a leader below -1 (the value for
    // none), an acting ordinal past 4, and a negative invisibility.
    const Case bad[] = {{5, 0, 0, 0}, {1, 4, 0, 0}, {1, -2, 0, 0}, {1, 0, 5, 0}, {1, 0, 0, -1}};
    for (const Case &c : bad) {
        party->champion_count = c.size;
        party->leader = c.leader;
        EXPECT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(party.get(), c.acting, c.invisibility,
                                                                &assets, &frame),
                  0)
            << c.size << " " << c.leader << " " << c.acting << " " << c.invisibility;
    }
    // A champion without mana (maximum 0) keeps the row: the bar is shown
    // empty, one 25-row blank in colour 12 as for a current value of 0.
    party->champion_count = 1;
    party->leader = 0;
    // A nonzero current value shows that the maximum decides: 5 of 0 still gives an empty bar.
    party->champions[0].mana[0] = 5;
    party->champions[0].mana[1] = 0;
    ASSERT_EQ(tk1_v1_champion_top_row_frame_from_party_pc34(party.get(), 0, 0, &assets, &frame), 1);
    const Tk1V1TopRowBar &mana = frame.slots[0].bars[2];
    EXPECT_EQ(mana.blank_height, 25);
    EXPECT_EQ(mana.fill_height, 0);
    EXPECT_EQ(mana.blank_color, 12);
}

TEST(Tk1TopRow, PanelMaterialFromLoader) {
    M11AssetLoader loader{};
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&loader, "panel"), 1);
    struct Pic {
        int32_t g, w, h;
    };
    // Sizes that the pc34 check accepts. Graphics 32 and 15 are the two that get replaced further
    // down for the fmtowns check.
    const Pic pics[] = {{8, 67, 29},  {17, 224, 136}, {26, 256, 87}, {28, 76, 14}, {32, 96, 15},
                        {15, 45, 7},  {16, 32, 29},   {33, 18, 18},  {34, 18, 18}, {35, 18, 18}};
    for (const Pic &p : pics) {
        std::vector<uint8_t> px((size_t)p.w * p.h, (uint8_t)p.g);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&loader, p.g, px.data(), p.w, p.h), 1);
    }
    auto font = std::make_unique<M11Font>();
    M11_Font_Init(font.get());
    // The font is marked as loaded by hand, with no glyph data read; the material check wants
    // graphic 557, as the later attempt with 600 shows.
    font->loaded = 1;
    font->graphic = 557;
    const uint8_t *palette = G9010_auc_VgaPaletteBrightest_Compat;
    Tk1V1PanelMaterial m;
    EXPECT_EQ(tk1_v1_champion_panel_material_from_m11_loader_pc34(&loader, font.get(), palette, 16, &m), 1);
    EXPECT_EQ(m.font_graphic, 557);
    const uint32_t first = m.combined;
    EXPECT_NE(first, 0u);
    // Just the palette count differs from the accepted call, so the refusal is due to 15 entries
    // instead of 16.
    EXPECT_EQ(tk1_v1_champion_panel_material_from_m11_loader_pc34(&loader, font.get(), palette, 15, &m), 0);
    EXPECT_EQ(tk1_v1_champion_panel_material_from_m11_loader_fmtowns(&loader, font.get(), palette, 16, &m),
              0)
        << "the FM Towns table wants 32 at 90x15";
    std::vector<uint8_t> towns32(53 * 17, 3), towns15(43 * 7, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&loader, 32, towns32.data(), 53, 17), 1);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&loader, 15, towns15.data(), 43, 7), 1);
    // Replacing two pictures in the same loader swaps the two answers, so one loader state cannot
    // satisfy both checks.
    EXPECT_EQ(tk1_v1_champion_panel_material_from_m11_loader_fmtowns(&loader, font.get(), palette, 16, &m),
              1);
    EXPECT_EQ(tk1_v1_champion_panel_material_from_m11_loader_pc34(&loader, font.get(), palette, 16, &m), 0);

    Tk1V1TopRowAssets assets;
    // Unaffected by the replaced pictures, because the top row uses 8, 28, 33, 34 and 35.
    EXPECT_EQ(tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&loader, &assets), 1);
    EXPECT_EQ(assets.pictures[1].width, 76);
    // A slot box of the wrong size is refused by the material and the
    // top-row assets alike.
    std::vector<uint8_t> narrow(17 * 18, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&loader, 33, narrow.data(), 17, 18), 1);
    EXPECT_EQ(tk1_v1_champion_panel_material_from_m11_loader_fmtowns(&loader, font.get(), palette, 16, &m),
              0);
    EXPECT_EQ(tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&loader, &assets), 0);
    // Index 2 is graphic 33, the one just narrowed to 17 columns.
    EXPECT_EQ(assets.accepted[2], 0);
    std::vector<uint8_t> box(18 * 18, 3);
    // The proper box goes back in first, otherwise the next refusal could not be put down to the
    // font graphic.
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&loader, 33, box.data(), 18, 18), 1);
    font->graphic = 600;
    EXPECT_EQ(tk1_v1_champion_panel_material_from_m11_loader_fmtowns(&loader, font.get(), palette, 16, &m),
              0);
    M11_AssetLoader_Shutdown(&loader);
    // After shutdown the loader has no pictures to offer, and the call reports 0.
    EXPECT_EQ(tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&loader, &assets), 0);
}

TEST(Tk1TopRow, LeaderHandoff) {
    auto party = std::make_unique<Tk1Party>();
    party->champion_count = 2;
    party->leader = 1;
    party->champions[0].present = 1;
    party->champions[1].present = 1;
    struct Case {
        int32_t candidate, inventory, open;
        int ok;
        uint32_t redraw;
        int32_t inventory_slot, candidate_flag;
    };
    // Inventory is a one-based ordinal, and its slot is left out of the redraw: with party mask 3,
    // inventory 2 gives slot 1 and mask 3 - 2 = 1. Inventory and the open flag must agree, both
    // zero or both set. A candidate suppresses the redraw altogether; it may exceed the party
    // size, as 3 does here, but 5 is refused.
    const Case cases[] = {
        {0, 0, 0, 1, 3, -1, 0}, {0, 2, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 2, 0, 0},
        {3, 0, 0, 1, 0, -1, 1}, {0, 3, 1, 0, 0, -1, 0},  // inventory 3 in a party of 2
        {0, 1, 0, 0, 0, -1, 0}, {0, 0, 1, 0, 0, -1, 0}, {5, 0, 0, 0, 0, -1, 0},
    };
    for (const Case &c : cases) {
        const Tk1V1LeaderHandoffInput in{c.candidate, c.inventory, c.open};
        Tk1V1LeaderHandoff h;
        EXPECT_EQ(tk1_v1_champion_leader_ownership_handoff_pc34(party.get(), &in, &h), c.ok)
            << c.candidate << " " << c.inventory << " " << c.open;
        // Also checked for refused input: h is not initialised here, so the call itself has to
        // write the neutral values 0, -1 and 0.
        EXPECT_EQ(h.redraw_mask, c.redraw) << c.candidate << " " << c.inventory << " " << c.open;
        EXPECT_EQ(h.inventory_slot, c.inventory_slot) << c.inventory;
        EXPECT_EQ(h.candidate, c.candidate_flag);
        if (c.ok) {
            EXPECT_EQ(h.party_mask, 3u);
            EXPECT_EQ(h.leader_ordinal, 2);
        }
    }
    const Tk1V1LeaderHandoffInput none{0, 0, 0};
    Tk1V1LeaderHandoff h;
    party->champions[2].present = 1;  // present beyond the party size
    EXPECT_EQ(tk1_v1_champion_leader_ownership_handoff_pc34(party.get(), &none, &h), 0);
    // Restored so that the leader is the sole fault in the next call: slot 2 does not exist in a
    // party of two.
    party->champions[2].present = 0;
    party->leader = 2;
    EXPECT_EQ(tk1_v1_champion_leader_ownership_handoff_pc34(party.get(), &none, &h), 0);
    auto empty = std::make_unique<Tk1Party>();
    empty->leader = -1;
    ASSERT_EQ(tk1_v1_champion_leader_ownership_handoff_pc34(empty.get(), &none, &h), 1);
    EXPECT_EQ(h.redraw_mask, 0u);
    EXPECT_EQ(h.leader, -1);
    // An empty party accepts -1 as its leader and refuses slot 0.
    empty->leader = 0;
    EXPECT_EQ(tk1_v1_champion_leader_ownership_handoff_pc34(empty.get(), &none, &h), 0);
}
