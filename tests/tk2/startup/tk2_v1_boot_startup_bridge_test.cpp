/*
 * Checks the bridge between a boot profile and the start menu: launch, title music, clicks, keys,
 * idle steps, frame ownership and graphics receipts. The tests build a Tk2StartScreenFixture, hand
 * its profile to a bridge call and read the receipt that the call fills. State goes in either as
 * separate arguments or packed in a Tk2StartupSnapshot, which points at the profile, so the
 * fixture has to outlive it. The music test also routes MIDI into a fake output that counts
 * messages in g_sent, and a guard object undoes that routing before the next case.
 */
#include "tk2/startup/tk2_v1_boot_startup_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/tk2_start_screen_fixture.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/sound/tk2_v1_sound.h"

namespace {

// A MIDI output that always opens, so that a song that is due plays.
int g_sent = 0;
// Of the two callbacks that take bytes, the first counts its calls in g_sent and the second
// accepts data without counting. A test that reads g_sent therefore sees messages from the first
// one alone.
const Tk2MidiRouteOps k_output{nullptr,
                               [](void *) { return 1; },
                               [](void *, const uint8_t *, int) { return ++g_sent, 1; },
                               [](void *) {},
                               [](void *) { return 0; },
                               [](void *, const uint8_t *, int) { return 1; },
                               [](void *) {}};

// Music 0: a standard MIDI file whose program change is due at once.
std::vector<uint8_t> title_song() {
    // The header gives format 0, one track and 96 ticks a quarter note. The track length of 7
    // covers delta 0 with C0 05 (3 bytes) and delta 0 with the end-of-track event FF 2F 00 (4
    // bytes); it must be changed along with the events.
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                              'M', 'T', 'r', 'k', 0, 0, 0, 7, 0, 0xC0, 5, 0, 0xFF, 0x2F, 0};
    return f;
}

// Holds the MIDI route and the song loader in place for one scope. The loader is passed by address
// out of the profile, so the profile must outlive this object. As a destructor does the undoing,
// it also happens when an ASSERT leaves the test early.
struct MusicOutput {
    explicit MusicOutput(const Tk2BootProfile *p) {
        tk2_v1_midi_set_route_ops(&k_output);
        tk2_v1_sound_bind_gdat_loader(&p->graphics_owner->loader, 1);
    }
    ~MusicOutput() {
        // Playback stops first, while its loader and route are still bound; the two bindings are
        // then dropped in the reverse of the order in which they were made.
        tk2_v1_sound_stop_music();
        tk2_v1_sound_bind_gdat_loader(nullptr, 0);
        tk2_v1_midi_set_route_ops(nullptr);
    }
};

// Packs a profile and the menu state into the form the snapshot calls take. The third member stays
// null, which is the case where the menu falls back on the profile's save folder.
Tk2StartupSnapshot snapshot(Tk2BootProfile *p, int active, int last = 0, int mask = 0,
                              int selected = 0) {
    return Tk2StartupSnapshot{p, active, nullptr, last, mask, selected};
}

}  // namespace

// The launch enters the menu whatever the music does; the PC editions start
// music 0 and say whether it started, the FM Towns disc says when its map
// has no CD track for it.
TEST(Tk2StartBridge, LaunchAndTitleMusic) {
    struct Case {
        const char *name;
        int edition;
        bool song;
        int cd_entry0;  // -1: no CD map
        int started, missing;
    };
    // Music 0 starts in one row alone, the PC edition that has the song. The missing flag is a
    // separate answer: it needs edition 3 and a CD map whose entry 0 is 0, while entry 4 leaves
    // both flags at 0.
    const Case cases[] = {
        {"PC English with its song", 0, true, -1, 1, 0},
        {"PC German without a song", 2, false, -1, 0, 0},
        {"FM Towns map without the title track", 3, true, 0, 0, 1},
        {"FM Towns map with the title track", 3, true, 4, 0, 0},
        {"Macintosh starts nothing here", 4, true, -1, 0, 0},
    };
    // Two fixtures serve the five cases, one with music 0 and one without. The loop sets the
    // edition and the CD map afresh each time, so the order of the cases does not matter.
    gktest::Tk2StartScreenFixture with_song, without_song;
    with_song.song = title_song();
    ASSERT_TRUE(with_song.build());
    ASSERT_TRUE(without_song.build());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2StartScreenFixture &f = c.song ? with_song : without_song;
        f.profile->edition = c.edition;
        // Clears the map left by the case before. Without this the Macintosh row would run with
        // the track entry 4 of the FM Towns row above it.
        f.profile->cd_music_table = Tk2FmtownsCddaMap{};
        if (c.cd_entry0 >= 0) {
            f.profile->cd_music_table.ok = 1;
            f.profile->cd_music_table.entries[0] = (uint8_t)c.cd_entry0;
        }
        MusicOutput out(f.profile.get());
        // Reset before the launch, so that the count below belongs to this case and not to the
        // song of an earlier one.
        g_sent = 0;
        const Tk2Launch launch{f.profile.get(), 0, nullptr, nullptr, 1};
        auto r = std::make_unique<Tk2StartLaunchReceipt>();
        ASSERT_EQ(tk2_v1_boot_startup_launch_from_launch(&launch, r.get()), 1);
        EXPECT_EQ(r->handoff.title_music_started, c.started);
        EXPECT_EQ(r->handoff.title_cdda_missing, c.missing);
        // Compares the receipt with what reached the output: a launch that reports a started song
        // must have sent something, and one that reports none must have sent nothing.
        EXPECT_EQ(g_sent > 0, c.started == 1);
        EXPECT_EQ(r->host.active, 1);
        EXPECT_EQ(r->menu_present, 1);
        EXPECT_STREQ(r->menu.save_folder, f.saves.path().c_str());
        EXPECT_EQ(r->menu.row_count, 1);
    }
    auto r = std::make_unique<Tk2StartLaunchReceipt>();
    // A launch without a profile returns 0, and its receipt names no host phase.
    const Tk2Launch none{nullptr, 0, nullptr, nullptr, 0};
    EXPECT_EQ(tk2_v1_boot_startup_launch_from_launch(&none, r.get()), 0);
    EXPECT_EQ(r->host.phase, nullptr);
}

// Clicks on the start screen's two buttons (rect 407 new game at 100,100
// 80 x 20; rect 409 resume at 100,140 80 x 20).
TEST(Tk2StartBridge, ClicksOnTheButtons) {
    gktest::Tk2StartScreenFixture f;
    ASSERT_TRUE(f.build());
    // A last session that does not load.
    ASSERT_TRUE(gktest::write_file(f.saves.file("WMSave.dat"),
                                   std::string("\x01\x00SAVE", 6) + std::string(400, '\0')));
    struct Case {
        const char *name;
        int active, last, x, y;
        int result;
        const char *phase;
        int load_failed;
    };
    // The button rectangles are half-open: x 100 is inside, while x 180 = 100 + 80 is already
    // outside. y 125 lies between the new-game button, which ends before 120, and the resume
    // button, which starts at 140. A resume that fails to load still returns 1, because the click
    // was acted on; it names the STARTUP phase and sets load_failed.
    const Case cases[] = {
        {"centre of the new-game button", 1, 0, 140, 110, 1, "GAME_LOAD", 0},
        {"its top-left corner", 1, 0, 100, 100, 1, "GAME_LOAD", 0},
        {"just past its right edge", 1, 0, 180, 110, 0, nullptr, 0},
        {"resume without a last session", 1, 0, 140, 150, 0, nullptr, 0},
        {"resume with one that fails", 1, 1, 140, 150, 1, "STARTUP", 1},
        {"between the buttons", 1, 1, 140, 125, 0, nullptr, 0},
        {"inactive menu", 0, 0, 140, 110, 0, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_unique<Tk2StartActionReceipt>();
        ASSERT_EQ(tk2_v1_boot_startup_execute_original_pointer_from_runtime_state(
                      f.profile.get(), c.active, nullptr, c.last, 0, 0, c.x, c.y, nullptr,
                      nullptr, nullptr, r.get()),
                  c.result);
        // A click that hits nothing usable must not name a phase, and the remaining fields are not
        // looked at.
        if (!c.result) {
            EXPECT_EQ(r->host.phase, nullptr);
            continue;
        }
        EXPECT_STREQ(r->host.phase, c.phase);
        EXPECT_EQ(r->host.request, 1);
        EXPECT_EQ(r->host.load_failed, c.load_failed);
    }
    // The layout's own hit test agrees.
    EXPECT_EQ(tk2_v1_boot_startup_menu_pointer_hit(f.profile.get(), 140, 110), 1);
    // The hit test takes neither the active flag nor the last-session flag. It reports button 2
    // here although the same point was refused above when there was no last session, so a hit does
    // not mean that the action is available.
    EXPECT_EQ(tk2_v1_boot_startup_menu_pointer_hit(f.profile.get(), 140, 150), 2);
    EXPECT_EQ(tk2_v1_boot_startup_menu_pointer_hit(f.profile.get(), 0, 0), 0);
}

TEST(Tk2StartBridge, IdleAndKeysGoThroughTheSnapshot) {
    gktest::Tk2StartScreenFixture f;
    ASSERT_TRUE(f.build());
    Tk2StartHostReceipt h;
    Tk2StartupSnapshot s = snapshot(f.profile.get(), 1);
    // The second argument comes back as the request, 1 here and 0 in the next call, and both calls
    // succeed.
    ASSERT_EQ(tk2_v1_boot_startup_advance_idle_from_snapshot(&s, 1, &h), 1);
    EXPECT_EQ(h.request, 1);
    EXPECT_STREQ(h.phase, "STARTUP");
    ASSERT_EQ(tk2_v1_boot_startup_advance_idle_from_snapshot(&s, 0, &h), 1);
    EXPECT_EQ(h.request, 0);
    // The receipt still holds STARTUP from the calls above, so the null phase shows that a refused
    // step clears it.
    s.active = 0;
    EXPECT_EQ(tk2_v1_boot_startup_advance_idle_from_snapshot(&s, 1, &h), 0);
    EXPECT_EQ(h.phase, nullptr);

    // With no save folder of its own the menu loads from the profile's.
    s = snapshot(f.profile.get(), 1);
    auto r = std::make_unique<Tk2StartActionReceipt>();
    ASSERT_EQ(tk2_v1_boot_startup_execute_glimmerak_input_from_snapshot(&s, 10, nullptr, nullptr,
                                                                        nullptr, r.get()),
              1);
    EXPECT_STREQ(r->host.phase, "RETURN");
    EXPECT_EQ(r->host.request, 2);
    EXPECT_STREQ(r->action.folder, f.saves.path().c_str());
    // A null snapshot is refused with 0 and not read.
    EXPECT_EQ(tk2_v1_boot_startup_execute_glimmerak_input_from_snapshot(nullptr, 10, nullptr,
                                                                        nullptr, nullptr, r.get()),
              0);
}

// Whether the start menu's own commands draw this frame.
TEST(Tk2StartBridge, RenderOwnership) {
    struct Case {
        const char *name;
        bool hud, spell_name, title;
        int active;
        int owns, count, complete, hud_present, spells;
        const char *phase, *host_phase;
    };
    // Ownership needs an active menu, the HUD, the named spells and the title together, so the
    // first row alone owns the frame. The other numbers fall separately: a missing title clears
    // complete but leaves two commands, while a missing HUD or spell name leaves complete at 1. An
    // inactive menu has no commands, yet the HUD and both spells are still found.
    const Case cases[] = {
        {"everything present", true, true, true, 1, 1, 2, 1, 1, 2, "tk2-startup-menu", "STARTUP"},
        {"inactive menu", true, true, true, 0, 0, 0, 0, 1, 2, "tk2-runtime", "RUNTIME"},
        {"HUD probe fails", false, true, true, 1, 0, 2, 1, 0, 2, "tk2-startup-menu", "STARTUP"},
        {"spell without its name", true, false, true, 1, 0, 2, 1, 0, 0, "tk2-startup-menu",
         "STARTUP"},
        {"no title picture", true, true, false, 1, 0, 2, 0, 1, 2, "tk2-startup-menu", "STARTUP"},
    };
    // One graphics file per combination of parts, shared by the cases.
    std::vector<std::unique_ptr<gktest::Tk2StartScreenFixture>> built;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Looks for a fixture with the same three parts. The first two rows differ in active alone
        // and share one, so five cases need four builds.
        gktest::Tk2StartScreenFixture *found = nullptr;
        for (auto &b : built)
            if (b->hud == c.hud && b->spell_name == c.spell_name && b->title == c.title)
                found = b.get();
        if (!found) {
            built.push_back(std::make_unique<gktest::Tk2StartScreenFixture>());
            found = built.back().get();
            // The parts are chosen before build(), which makes the graphics file from them.
            found->hud = c.hud;
            found->spell_name = c.spell_name;
            found->title = c.title;
            ASSERT_TRUE(found->build());
        }
        gktest::Tk2StartScreenFixture &f = *found;
        const Tk2StartupSnapshot s = snapshot(f.profile.get(), c.active);
        auto m = std::make_unique<Tk2StartViewModel>();
        // An inactive menu is still a valid question: the call returns 1 and the model then
        // describes the runtime phase, with no title fetched.
        ASSERT_EQ(tk2_v1_boot_startup_view_model_receipt_from_snapshot(&s, m.get()), 1);
        EXPECT_EQ(m->command_count, c.count);
        EXPECT_STREQ(m->phase, c.phase);
        EXPECT_EQ(m->title.fetched, c.title && c.active ? 1 : 0);
        EXPECT_EQ(m->full_start.complete, c.complete);
        EXPECT_EQ(m->full_start.hud.present, c.hud_present);
        EXPECT_EQ(m->full_start.spells.count, c.spells);

        auto o = std::make_unique<Tk2StartRenderOwnership>();
        // The same state is passed again as separate arguments, so the ownership answer can be
        // held against the view model made from the snapshot.
        tk2_v1_boot_startup_render_ownership_receipt_from_runtime_state(
            f.profile.get(), c.active, nullptr, 0, 0, 0, 12, o.get());
        EXPECT_EQ(o->owns, c.owns);
        EXPECT_EQ(o->present, c.owns);

        auto v = std::make_unique<Tk2StartHostViewReceipt>();
        ASSERT_EQ(tk2_v1_boot_startup_host_view_receipt_from_runtime_state(
                      f.profile.get(), c.active, nullptr, 0, 0, 0, 12, v.get()),
                  1);
        if (c.host_phase) EXPECT_STREQ(v->phase_name, c.host_phase);
        // These details are checked for the owning row, where the host view must repeat what the
        // ownership receipt and the view model say.
        if (c.owns) {
            EXPECT_EQ(o->command_count, 2);
            EXPECT_EQ(o->title_decoded, 1);
            EXPECT_EQ(o->menu_picture_commands, 1);
            EXPECT_EQ(v->menu_owns_frame, 1);
            EXPECT_EQ(v->proof_ok, 1);
            EXPECT_EQ(v->new_game_offered, 1);
            EXPECT_EQ(v->spell_gdat_ok, 1);
            EXPECT_EQ(v->spell_gdat_count, 2);
        }
    }
}

// A raw 64,000-byte title is taken as it is stored.
TEST(Tk2StartBridge, RawTitlePicture) {
    gktest::Tk2StartScreenFixture f;
    // The usual title is switched off, so the raw picture is the one that must be found.
    f.title = false;
    f.raw_title = true;
    ASSERT_TRUE(f.build());
    const Tk2StartupSnapshot s = snapshot(f.profile.get(), 1);
    auto m = std::make_unique<Tk2StartViewModel>();
    ASSERT_EQ(tk2_v1_boot_startup_view_model_receipt_from_snapshot(&s, m.get()), 1);
    EXPECT_EQ(m->title.fetched, 1);
    EXPECT_EQ(m->title.width, 320);
    // 64,000 bytes at a width of 320 make 200 lines of one byte a pixel.
    EXPECT_EQ(m->full_start.pictures.raw_bytes[0], 64000u);
    EXPECT_EQ(m->full_start.pictures.decoded_ok, 1);
}

TEST(Tk2StartBridge, GraphicsReceipts) {
    struct Case {
        const char *name;
        std::vector<uint8_t> table;
    };
    const Case cases[] = {
        {"no table", {}},
        {"15 bytes", std::vector<uint8_t>(15, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2StartScreenFixture f;
        f.rect14 = c.table;
        ASSERT_TRUE(f.build());
        Tk2InterfaceRect14Receipt r;
        // Filled with a non-zero pattern, so that the comparison below proves the refusal cleared
        // the receipt: a field left alone would still read 0x77.
        std::memset(&r, 0x77, sizeof r);
        EXPECT_EQ(tk2_v1_boot_interface_rect14_host_receipt(f.profile.get(), &r), 0);
        const Tk2InterfaceRect14Receipt zero{};
        EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
    }
    // Both spells in use are counted.
    gktest::Tk2StartScreenFixture f;
    ASSERT_TRUE(f.build());
    Tk2ExtendedSpellReceipt s;
    ASSERT_EQ(tk2_v1_boot_extended_spell_gdat_receipt(f.profile.get(), &s), 1);
    EXPECT_EQ(s.count, 2);
    EXPECT_NE(s.check, 0u);
    // Made on the receipt that was just filled; ok must read 0 afterwards, so that the old count
    // is not taken for a result.
    EXPECT_EQ(tk2_v1_boot_extended_spell_gdat_receipt(nullptr, &s), 0);
    EXPECT_EQ(s.ok, 0);
}
