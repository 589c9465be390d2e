/*
 * Checks what the start screen makes of its graphics and profile: whether the menu is ready, where
 * its buttons lie, what a click hits, what the drawn screen holds and which folder a chosen save
 * leaves behind. Except for the hit test and the save path, a test sets up a
 * Tk2StartScreenFixture, calls build() and works on the profile it gives. Rects and pictures are
 * chosen before build(), while the edition may still change on the profile afterwards. Receipts
 * are compared by single facts, by a check value over the pixels or byte for byte, and some go
 * back in as input, as the view model does for the render ownership.
 */
#include "tk2/startup/tk2_v1_startup_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_start_screen_fixture.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

// Zeroes the whole command first, so a test sets just the fields it is about. With colour at -1 a
// text takes the colour of its role: role 2 gives 14 in CompositeCapture.
Tk2StartDrawCommand command(int kind, int role = 0) {
    Tk2StartDrawCommand c;
    std::memset(&c, 0, sizeof c);
    c.kind = kind;
    c.role = role;
    c.colour = -1;
    c.transparent = -1;
    return c;
}

// Covers the whole 320 x 200 screen from 0, 0. Its gdat_kind of 4 agrees with the expected_kind
// that stage_facts() puts in the receipt, so the two have to change together.
Tk2StartDrawCommand picture(int image_role) {
    Tk2StartDrawCommand c = command(TK2_START_CMD_IMAGE);
    c.width = 320;
    c.height = 200;
    c.gdat_class = 5;
    c.gdat_kind = 4;
    c.image_role = image_role;
    return c;
}

// The composite's check value of a screen drawn here by hand.
uint32_t screen_check(const std::vector<uint8_t> &screen) {
    // Read little-endian, the four letters give 0x32464346. The composite has to start its mix
    // from the same seed, or no screen drawn here would match its check.
    const uint8_t seed[4] = {'F', 'C', 'F', '2'};
    return tk2_v1_plan_mix_bytes(gk_le32(seed), screen.data(), screen.size());
}

// The composite's receipt is input as well as output: the caller fills in these facts before the
// call. The fields left at zero count too, as a nonzero ownership_next_word makes the composite
// fail.
Tk2StartCompositeReceipt stage_facts(int raw_full_screen) {
    Tk2StartCompositeReceipt r{};
    r.raw_full_screen = raw_full_screen;
    r.expected_kind = 4;
    r.host_frame_third_flag = 1;
    return r;
}

}  // namespace

// The FM Towns picture menu needs both buttons apart: a resume button
// centred inside the new-game button leaves it not ready.
TEST(Tk2StartLayouts, PictureMenuNeedsButtonsApart) {
    struct Case {
        const char *name;
        gktest::Tk2PlacedRect second;
        int apart, ready;
    };
    // Apart is decided by the second button's centre, not by overlap. The first button starts at x
    // 100 and is 80 wide, so it ends before 180. The second case has its centre at 130 + 10 = 140,
    // 105 + 5 = 110, inside it; the third at 170 + 20 = 190, past its right edge, although the
    // button itself starts at 170.
    const Case cases[] = {
        {"apart", {409, 100, 140, 80, 20}, 1, 1},
        {"centred in the first", {409, 130, 105, 20, 10}, 0, 0},
        {"overlapping, centre outside", {409, 170, 110, 40, 20}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2StartScreenFixture f;
        f.edition = 3;
        f.rects[1] = c.second;
        ASSERT_TRUE(f.build());
        f.profile->fmtowns_media_ready = 1;
        Tk2StartMenuHudReceipt r;
        tk2_v1_boot_startup_menu_hud_gdat_receipt(f.profile.get(), &r);
        // These facts hold in all three cases, so a menu that is not ready can be put down to the
        // buttons alone.
        EXPECT_EQ(r.graphics_present, 1);
        EXPECT_EQ(r.menu_picture_ok, 1);
        EXPECT_EQ(r.title_picture_ok, 1);
        EXPECT_EQ(r.layout_ok, 1);
        EXPECT_EQ(r.palette_ok, 1);
        EXPECT_EQ(r.rects_apart, c.apart);
        EXPECT_NE(r.check, 0u);
        EXPECT_EQ(tk2_v1_boot_startup_fmtowns_picture_menu_ready(f.profile.get(), &r), c.ready);
        // Only the FM Towns edition shows the picture menu.
        f.profile->edition = 0;
        // The receipt is still the one taken for edition 3, so the readiness call has to look at
        // the profile's present edition and not rely on the receipt.
        EXPECT_EQ(tk2_v1_boot_startup_fmtowns_picture_menu_ready(f.profile.get(), &r), 0);
    }
}

TEST(Tk2StartLayouts, PointerLayouts) {
    struct Case {
        const char *name;
        int edition;
        bool rect2;
        int aux_valid;
    };
    // The auxiliary layout needs rect 2, except in edition 4, which gets the same coordinates
    // without it. Edition 5 is there to show that the exception does not reach the other Macintosh
    // edition.
    const Case cases[] = {
        {"PC English with rect 2", 0, true, 1},
        {"PC English without rect 2", 0, false, 0},
        {"Macintosh English without rect 2", 4, false, 1},
        {"Macintosh French without rect 2", 5, false, 0},
    };
    gktest::Tk2StartScreenFixture with_rect2, without_rect2;
    // Has to come before build(), so that the graphics are made without the last rect.
    without_rect2.rects.pop_back();
    ASSERT_TRUE(with_rect2.build());
    ASSERT_TRUE(without_rect2.build());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2StartScreenFixture &f = c.rect2 ? with_rect2 : without_rect2;
        f.profile->edition = c.edition;
        Tk2StartAuxPointerLayout aux;
        EXPECT_EQ(tk2_v1_boot_startup_menu_aux_pointer_layout(f.profile.get(), &aux), c.aux_valid);
        EXPECT_EQ(aux.valid, c.aux_valid);
        if (c.aux_valid) {
            EXPECT_EQ(aux.rects[0].x, 10);
            EXPECT_EQ(aux.rects[1].y, 30);
            EXPECT_EQ(aux.rects[0].width, 30);
        }
        Tk2StartPointerLayout l;
        // The two menu buttons do not depend on rect 2 or on these editions, so this layout is
        // valid even where the auxiliary one is refused.
        ASSERT_EQ(tk2_v1_boot_startup_menu_pointer_layout(f.profile.get(), &l), 1);
        EXPECT_NE(l.table_check, 0u);
        EXPECT_EQ(l.first.x, 100);
        EXPECT_EQ(l.first.y, 100);
        EXPECT_EQ(l.first.width, 80);
        EXPECT_EQ(l.second.y, 140);
    }
    // Without a graphics owner the layout reads the profile's own bytes.
    gktest::Tk2StartScreenFixture &f = with_rect2;
    // A copy that outlives the calls below, since the profile is given a bare pointer into it.
    std::vector<uint8_t> bytes(f.profile->graphics_owner->bytes,
                               f.profile->graphics_owner->bytes + f.profile->graphics_owner->size);
    Tk2Graphics *owner = f.profile->graphics_owner;
    f.profile->graphics_owner = nullptr;
    f.profile->graphics_bytes = bytes.data();
    f.profile->graphics_bytes_size = bytes.size();
    Tk2StartPointerLayout l;
    EXPECT_EQ(tk2_v1_boot_startup_menu_pointer_layout(f.profile.get(), &l), 1);
    EXPECT_EQ(l.second.height, 20);
    f.profile->graphics_bytes = nullptr;
    // The size stays as it was, so the null pointer alone must be enough to refuse. The receipt
    // still holds the good layout of the call before, and valid has to be cleared in it.
    EXPECT_EQ(tk2_v1_boot_startup_menu_pointer_layout(f.profile.get(), &l), 0);
    EXPECT_EQ(l.valid, 0);
    f.profile->graphics_owner = owner;
}

TEST(Tk2StartLayouts, PointerHitFromLayout) {
    // In order: valid, table_check, the first button and the second.
    Tk2StartPointerLayout l{1, 0x1234, {10, 10, 20, 10}, {10, 30, 20, 10}};
    struct Case {
        int x, y, result, hit;
    };
    // A button's right and bottom edges lie outside it. The first covers x 10 to 29 and y 10 to
    // 19, so 29, 19 hits and 30, 10 misses; the second covers y 30 to 39, so 35 hits and 40
    // misses.
    const Case cases[] = {{10, 10, 1, 1}, {29, 19, 1, 1}, {30, 10, 0, 0},
                          {15, 35, 1, 2}, {15, 40, 0, 0}, {9, 10, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Tk2StartPointerHit h;
        EXPECT_EQ(tk2_v1_boot_startup_menu_pointer_hit_from_layout(&l, c.x, c.y, &h), c.result);
        EXPECT_EQ(h.hit, c.hit);
    }
    // A layout without a table check is refused even at 10, 10, which hit the first button above.
    l.table_check = 0;
    Tk2StartPointerHit h;
    EXPECT_EQ(tk2_v1_boot_startup_menu_pointer_hit_from_layout(&l, 10, 10, &h), 0);
    EXPECT_EQ(h.valid, 0);
}

// The composite redraws the commands on a 320 x 200 screen of zeros.
TEST(Tk2StartLayouts, CompositeCapture) {
    gktest::Tk2StartScreenFixture f;
    f.raw_title = true;
    ASSERT_TRUE(f.build());

    // "A B": two 5 x 7 blocks 12 pixels apart in the text role's colour.
    Tk2StartDrawCommand text = command(TK2_START_CMD_TEXT, 2);
    // The blocks start at 306 and 318, two character steps of 6 apart with the space between them.
    // The second would cover 318 to 322, and just 318 and 319 are left on the screen.
    text.text_x = 318 - 12;  // the second block is clipped at the right edge
    text.text_y = 20;
    std::strcpy(text.text, "A B");
    Tk2StartCompositeReceipt r = stage_facts(0);
    // The text is drawn and the check is filled in although the result is 0, so the check can be
    // compared for a composite that is not accepted.
    EXPECT_EQ(tk2_v1_boot_startup_composite_capture(f.profile.get(), &text, 1, &r), 0);
    EXPECT_EQ(r.texts_drawn, 1);
    std::vector<uint8_t> screen(64000, 0);
    for (int y = 20; y < 27; ++y)
        for (int x : {306, 307, 308, 309, 310, 318, 319}) screen[(size_t)(y * 320 + x)] = 14;
    EXPECT_EQ(r.check, screen_check(screen));

    struct Case {
        const char *name;
        int raw_full_screen;
        bool background;
        int ok, rects, skipped, raw_copied;
    };
    // The fill is drawn and fails the composite when there is no raw full-screen picture. With one
    // it is skipped, and both pictures are copied raw.
    const Case cases[] = {
        {"two pictures", 0, false, 1, 0, 0, 0},
        {"background fill without the raw picture", 0, true, 0, 1, 0, 0},
        {"background fill skipped over the raw picture", 1, true, 1, 0, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Tk2StartDrawCommand> list;
        if (c.background) {
            Tk2StartDrawCommand fill = command(TK2_START_CMD_FILL, 0);
            fill.width = 320;
            fill.height = 200;
            list.push_back(fill);
        }
        list.push_back(picture(1));
        list.push_back(picture(2));
        Tk2StartCompositeReceipt rr = stage_facts(c.raw_full_screen);
        EXPECT_EQ(tk2_v1_boot_startup_composite_capture(f.profile.get(), list.data(),
                                                        (int)list.size(), &rr),
                  c.ok);
        EXPECT_EQ(rr.rects_drawn, c.rects);
        EXPECT_EQ(rr.skipped, c.skipped);
        EXPECT_EQ(rr.images_drawn, 2);
        EXPECT_EQ(rr.raw_copied, c.raw_copied);
        // Every form ends on the title picture over the whole screen.
        EXPECT_EQ(rr.check, screen_check(gktest::Tk2StartScreenFixture::picture(
                                gktest::Tk2StartScreenFixture::title_pixel)));
    }
    // A stage fact that does not hold fails the composite.
    std::vector<Tk2StartDrawCommand> two = {picture(1), picture(2)};
    Tk2StartCompositeReceipt rr = stage_facts(0);
    // The same two pictures passed above, so this one field is what turns the result to 0.
    rr.ownership_next_word = 1;
    EXPECT_EQ(tk2_v1_boot_startup_composite_capture(f.profile.get(), two.data(), 2, &rr), 0);
}

// The capture rebuilds the start screen off screen and decides whether the
// game view may draw the menu through its commands; its probes look at the
// same screen at three title ticks and with rows 0-2 selected.
TEST(Tk2StartLayouts, RealVisualCapture) {
    gktest::Tk2StartScreenFixture f;
    ASSERT_TRUE(f.build());
    struct Case {
        const char *name;
        int active, last, mask;
        int result, real_visual, valid, rows_seen;
    };
    // The result and valid are separate answers. With one row the capture succeeds and the visual
    // is real, yet valid stays 0 because the row probes see no rows. Mask 0x6 has bits 1 and 2
    // set.
    const Case cases[] = {
        {"four rows", 1, 1, 0x6, 1, 1, 1, 3},
        {"one row: rows 1 and 2 cannot be selected", 1, 0, 0, 1, 1, 0, 0},
        {"inactive menu", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out zeroed, and is filled by the call.
        auto r = std::make_unique<Tk2StartRealVisualReceipt>();
        ASSERT_EQ(tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(
                      f.profile.get(), c.active, nullptr, c.last, c.mask, 0, 42, r.get()),
                  c.result);
        EXPECT_EQ(r->real_visual_ok, c.real_visual);
        EXPECT_EQ(r->valid, c.valid);
        EXPECT_EQ(r->rows_seen, c.rows_seen);
        if (!c.result) {
            EXPECT_EQ(r->check, 0u);
            continue;
        }
        EXPECT_EQ(r->command_count, 2);
        EXPECT_EQ(r->ownership_clean, 1);
        EXPECT_EQ(r->ticks_agree, 1);
        EXPECT_EQ(r->phases_agree, 1);
        EXPECT_EQ(r->menu_decoded_used, 1);
        EXPECT_EQ(r->composite.ok, 1);
        EXPECT_EQ(r->tick_views, 3);
        EXPECT_NE(r->check, 0u);
    }
    // Both commands draw the title picture; without it there is no menu.
    gktest::Tk2StartScreenFixture no_title;
    // Set before build(), so that the graphics never hold the picture.
    no_title.title = false;
    ASSERT_TRUE(no_title.build());
    auto r = std::make_unique<Tk2StartRealVisualReceipt>();
    tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(no_title.profile.get(), 1,
                                                                       nullptr, 0, 0, 0, 42,
                                                                       r.get());
    EXPECT_EQ(r->real_visual_ok, 0);
    EXPECT_EQ(r->title_decoded, 0);
}

// What the start screen reads of the graphics alone (pictures, spell
// table, the title's size) is kept with their owner. Built again and again
// on one profile, at another tick, other rows, another row selected or
// another edition, each receipt of the chain is the one built on graphics
// that have kept nothing yet; and graphics of another owner are read for
// themselves.
TEST(Tk2StartLayouts, KeptGraphicsFactsGiveTheFreshReceipts) {
    gktest::Tk2StartScreenFixture kept;
    ASSERT_TRUE(kept.build());
    struct State {
        const char *name;
        int edition, last, mask, selected;
        uint32_t tick;
    };
    // Neighbouring states differ in few things, so a fact kept too long shows at the state where
    // it went stale. The last goes back to edition 0 after edition 3.
    const State states[] = {
        {"four rows at tick 42", 0, 1, 0x6, 0, 42},
        {"the next tick", 0, 1, 0x6, 0, 43},
        {"row 2 selected", 0, 1, 0x6, 2, 43},
        {"one row at tick 0", 0, 0, 0, 0, 0},
        {"the FM Towns edition", 3, 1, 0x6, 1, 7},
        {"the DOS edition again", 0, 1, 0x6, 1, 7},
    };
    struct Built {
        // make_unique zeroes these plain structs, padding included. The comparisons with memcmp
        // below depend on that, as stray bytes between fields would count as differences.
        std::unique_ptr<Tk2StartRealVisualReceipt> visual = std::make_unique<Tk2StartRealVisualReceipt>();
        std::unique_ptr<Tk2StartViewModel> model = std::make_unique<Tk2StartViewModel>();
        std::unique_ptr<Tk2StartRenderOwnership> ownership = std::make_unique<Tk2StartRenderOwnership>();
    };
    // Returns nothing because ASSERT_EQ needs a void function; a failure leaves this lambda but
    // not the test. The ownership is built from the view model, so the model has to come first.
    const auto build = [](Tk2BootProfile *p, const State &st, Built *b) {
        ASSERT_EQ(tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(
                      p, 1, nullptr, st.last, st.mask, st.selected, st.tick, b->visual.get()),
                  1);
        const Tk2StartupSnapshot s{p, 1, nullptr, st.last, st.mask, st.selected};
        ASSERT_EQ(tk2_v1_boot_startup_view_model_receipt_from_snapshot_tick(&s, st.tick, b->model.get()), 1);
        ASSERT_EQ(tk2_v1_boot_startup_render_ownership_from_view_model(p, b->model.get(), b->ownership.get()), 1);
    };
    for (const State &st : states) {
        SCOPED_TRACE(st.name);
        kept.profile->edition = st.edition;
        gktest::Tk2StartScreenFixture fresh;
        fresh.edition = st.edition;
        ASSERT_TRUE(fresh.build());
        // The receipts are compared byte for byte, so the two profiles must not differ in their
        // save folder.
        std::memcpy(fresh.profile->save_folder, kept.profile->save_folder, sizeof kept.profile->save_folder);
        Built a, b;
        // The kept and the fresh profile take turns, so from the second state on the kept graphics
        // are read again after those of another owner.
        build(kept.profile.get(), st, &a);
        build(fresh.profile.get(), st, &b);
        // Keeps two empty receipts from passing as equal.
        EXPECT_NE(a.visual->check, 0u);
        EXPECT_EQ(a.visual->tick, st.tick);
        EXPECT_EQ(a.visual->check, b.visual->check);
        EXPECT_EQ(std::memcmp(a.visual.get(), b.visual.get(), sizeof *a.visual), 0);
        const Tk2StartFullStartReceipt &fa = a.model->full_start, &fb = b.model->full_start;
        EXPECT_EQ(fa.pictures.decoded_ok, 1);
        EXPECT_EQ(fa.spells.count, 2);
        EXPECT_EQ(std::memcmp(&fa, &fb, sizeof fa), 0);
        EXPECT_EQ(a.ownership->title_decoded, 1);
        EXPECT_EQ(std::memcmp(a.ownership.get(), b.ownership.get(), sizeof *a.ownership), 0);
    }
    // Graphics without the title, after the kept profile's: nothing of the
    // other owner's pictures or spells shows in their receipts.
    gktest::Tk2StartScreenFixture other;
    other.title = false;
    other.spell_name = false;
    ASSERT_TRUE(other.build());
    Built c;
    tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(other.profile.get(), 1, nullptr, 1, 0x6, 0,
                                                                       42, c.visual.get());
    EXPECT_EQ(c.visual->title_decoded, 0);
    const Tk2StartupSnapshot s{other.profile.get(), 1, nullptr, 1, 0x6, 0};
    tk2_v1_boot_startup_view_model_receipt_from_snapshot(&s, c.model.get());
    EXPECT_EQ(c.model->title.fetched, 0);
    EXPECT_EQ(c.model->full_start.spells.present, 0);
    EXPECT_EQ(c.model->full_start.pictures.raw_present, 0);
    EXPECT_EQ(c.model->full_start.pictures.decoded_ok, 0);
}

// A save chosen before the menu opens makes its folder the profile's save
// folder, whether or not it loads; a name that is no save changes nothing.
TEST(Tk2StartLayouts, LaunchFromASavePathMovesTheSaveRoot) {
    auto profile = std::make_unique<Tk2BootProfile>();
    std::memset(profile.get(), 0, sizeof *profile);
    std::strcpy(profile->save_folder, "/before");
    Tk2BootProfile *ref = profile.get();
    struct Case {
        const char *path;
        const char *folder_after;
    };
    // The profile is not reset between cases, so the order matters: the name that is no save must
    // come first, while the folder is still /before. A plain path gives the part before its last
    // slash; a path into an archive gives the archive itself, the part before the two colons.
    const Case cases[] = {
        {"/nonexistent/tk2/notes.txt", "/before"},
        {"/nonexistent/tk2/WMSave04.dat", "/nonexistent/tk2"},
        {"games.zip::tk2/WMSave.dat", "games.zip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Tk2StartSavePathReceipt r;
        // The call returns 1 for each of these paths, even where nothing was loaded or changed;
        // session_loaded and the folder tell the cases apart.
        ASSERT_EQ(tk2_v1_boot_startup_execute_launch_save_path_with_host_receipt(
                      &ref, c.path, nullptr, nullptr, nullptr, &r),
                  1);
        EXPECT_EQ(r.session_loaded, 0);
        EXPECT_STREQ(profile->save_folder, c.folder_after);
    }
    // The call takes the address of a profile pointer, and a null pointer at that address is
    // refused even with a good save name.
    Tk2BootProfile *none = nullptr;
    Tk2StartSavePathReceipt r;
    EXPECT_EQ(tk2_v1_boot_startup_execute_launch_save_path_with_host_receipt(
                  &none, "x/WMSave.dat", nullptr, nullptr, nullptr, &r),
              0);
}
