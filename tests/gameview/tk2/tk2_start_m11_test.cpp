// Title C's start in the game view over the synthetic edition: a verified
// launch leaves the view running title C with the profile held; every
// refusal leaves a constructed, unstarted view with one line on standard
// error and nothing held.
#include <gtest/gtest.h>

#include <string>

#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "support/tk2_resumable_save.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/sound/tk2_v1_sound.h"
#include "support/mac_fork_writers.h"
#include "platform/platform_audio.h"

namespace {

using gktest::md5_of;
using gktest::tk2_edition_files;

// The edition keeps its graphics as bytes while md5_of is given text, so the bytes are copied one
// for one, zeros included.
std::string as_text(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// The edition is written to disk once for the whole suite, since the tests only read it, while the
// catalogue is a plain member and so is installed and dropped anew around each test.
class Tk2Start : public ::testing::Test {
protected:
    // Owned by the suite: set before the first test's SetUp and deleted after the last test, so
    // at() may be called only from within a test.
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
        // A file that exists but matches no known graphics, so the companion case is refused for
        // its content and not because the file is missing.
        ASSERT_TRUE(gktest::write_file(media->path() + "/not-english.dat", "some other bytes"));
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    void SetUp() override {
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no test runs against a catalogue
        // that did not install.
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    }
    std::string at(const std::string &rel) const { return media->path() + "/" + rel; }
    gktest::ScopedTestCatalogue catalogue;
};
gktest::TempDir *Tk2Start::media = nullptr;

TEST_F(Tk2Start, LaunchesOrRefusesCleanly) {
    // These strings must outlive the case table, because a case keeps the companion as a bare
    // pointer into its string.
    const std::string dos = at("dos"), towns = at("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
                      empty = at("fmtowns-image/none"), companion = at("not-english.dat");
    // The expected digests are worked out from the same graphics bytes the edition is written
    // from, so a change to the synthetic edition needs no new constants here.
    const std::string dos_md5 = md5_of(as_text(tk2_edition_files().dos_graphics));
    const std::string towns_md5 = md5_of(as_text(tk2_edition_files().towns_graphics));
    struct Case {
        const char *name;
        std::string folder;
        const char *companion;
        int language;
        const char *resume;
        // For a refused case edition and md5 are placeholders: the loop moves on before either is
        // compared.
        int started, edition;
        // The line is compared with the whole of standard error, so an empty one demands silence
        // and a second message would fail the case.
        std::string md5, line;
    } cases[] = {
        {"DOS folder: its start menu stands", dos, nullptr, -1, nullptr, 1, 0, dos_md5, ""},
        {"FM Towns disc in Japanese", towns, nullptr, 4, nullptr, 1, 3, towns_md5,
         "glimmerak: tk2 start: media verified; the start menu is not available\n"},
        {"FM Towns disc with the built-in English texts", towns, nullptr, 0, nullptr, 1, 3,
         towns_md5, "glimmerak: tk2 start: media verified; the start menu is not available\n"},
        {"nothing in the folder", empty, nullptr, -1, nullptr, 0, 0, "",
         "glimmerak: tk2 boot rejected: SCAN_FAILED\n"},
        {"a companion that is not the PC English graphics", towns, companion.c_str(), 0, nullptr, 0,
         0, "", "glimmerak: tk2 boot rejected: UNVERIFIED_ASSETS\n"},
        {"a save that is not there: the start-up stands", dos, nullptr, -1,
         "/saves/wmsave0.dat", 1, 0, dos_md5,
         "glimmerak: tk2 resume: /saves/wmsave0.dat is not a readable saved game of this dungeon\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::OwnedGameView view;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = c.folder.c_str();
        r.tk2_language = c.companion;
        r.language = c.language;
        r.resume_save_path = c.resume;
        r.presentation_mode = 3;
        // Capture starts right before the launch and ends right after it, so the text compared is
        // that of this one start.
        testing::internal::CaptureStderr();
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), c.started);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(view->started, c.started);
        // The request asks for mode 3 and the view holds 2 afterwards, in the refused cases as
        // well as the started ones.
        EXPECT_EQ(view->presentation_mode, 2);
        EXPECT_EQ(view->tk2.boot_profile != nullptr, c.started == 1);
        // A refused view holds no profile, and the checks below read through that pointer, so the
        // case has to end here.
        if (!c.started) {
            EXPECT_EQ(view->kind, 0);
            continue;
        }
        EXPECT_EQ(view->kind, M11_GAME_KIND_TK2);
        EXPECT_STREQ(view->game_id, "tk2");
        EXPECT_STREQ(view->title, "WENDMOORE");
        EXPECT_EQ(view->edition_md5, c.md5);
        EXPECT_EQ(view->tk2.edition, c.edition);
        EXPECT_STREQ(view->tk2.edition_label, view->tk2.boot_profile->edition_label);
        EXPECT_EQ(view->tk2.in_game, 0);
        // The FM Towns disc opens on its swoosh; other editions have none.
        EXPECT_EQ(view->tk2.fmtowns_title.active, c.edition == 3 ? 1 : 0);
        EXPECT_EQ(view->tk2.fmtowns_title.swoosh_phase, c.edition == 3 ? 1 : 0);
        EXPECT_EQ(view->tk2.fmtowns_title.failed, 0);
        // The launch hands the audio state the identity of the verified
        // TITLE stream's sound; other editions hand none.
        const std::string &title = tk2_edition_files().title;
        const uint32_t identity =
            c.edition == 3 ? tk2_v1_sound_fmtowns_title_identity(
                                 (const uint8_t *)title.data(), title.size(), 1)
                           : 0;
        // Without this check an identity function that answered 0 for the stream would agree with
        // a view that was handed nothing.
        if (c.edition == 3) EXPECT_NE(identity, 0u);
        EXPECT_EQ(view->audio.tk2_fmtowns_title_identity, identity);
        EXPECT_EQ(tk2_v1_sound_playback_backend_bound(), 1);
        // A second start takes the place of the first: its profile is
        // freed (ASan's leak check), the new one held.
        testing::internal::CaptureStderr();
        // The same view is started again with no shutdown between. The output was already compared
        // above, so this time it is captured only to keep it out of the test log.
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_NE(view->tk2.boot_profile, nullptr);
    }
}

// Records the messages the music output sends.
std::vector<std::vector<uint8_t>> *g_sent = nullptr;
// A plain function, as the route table needs, so it reaches the test's list through g_sent, which
// must be set before anything is sent. The bytes are copied, so a message outlives the sender's
// buffer.
int record(void *, const uint8_t *b, int n) {
    g_sent->emplace_back(b, b + n);
    return 1;
}
const Tk2MidiRouteOps k_recording{nullptr, [](void *) { return 1; }, record, nullptr,
                                  nullptr,  nullptr,                 nullptr};

// A song of one note-on at tick 96, division 96: due at 500,000 us, the
// 30th start-up tick of 16,667 us and not the 29th.
std::string note_song() {
    // With no tempo event the standard MIDI tempo of 500,000 us a quarter note applies, and the
    // delta 0x60 is 96 ticks, one full quarter. 29 ticks of 16,667 us reach 483,343 us, 30 reach
    // 500,010. The track length 8 counts the bytes from 0x60 to the last 0 and must follow any
    // change to the events.
    const uint8_t smf[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                           'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x60, 0x90, 60, 100, 0, 0xFF, 0x2F, 0};
    // The size is passed because the data holds zero bytes; taken as a C string it would end right
    // after MThd.
    return std::string((const char *)smf, sizeof smf);
}

TEST_F(Tk2Start, SoundFollowsTheViewsTicksPauseAndShutdown) {
    std::vector<std::vector<uint8_t>> sent;
    g_sent = &sent;
    // The recorder is in place before the view starts, and the inner block ends the view's life
    // while the recorder and its list still stand.
    tk2_v1_midi_set_route_ops(&k_recording);
    {
        gktest::OwnedGameView view;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        const std::string dos = at("dos");
        r.data_dir = dos.c_str();
        r.language = -1;
        testing::internal::CaptureStderr();
        ASSERT_EQ(M11_GameView_Start(view.get(), &r), 1);
        testing::internal::GetCapturedStderr();

        // The host pause reaches the effects stream.
        ASSERT_EQ(tk2_v1_sdl_backend_open(0), 1);
        const PLAT_AudioDeviceID dev = tk2_v1_sound_sdl_backend_playback_device();
        ASSERT_NE(dev, 0u);
        EXPECT_EQ(M11_GameView_SetPauseReason(view.get(), M11_PAUSE_FOCUS_LOST, 1), 1);
        EXPECT_EQ(PLAT_AudioDevicePaused(dev), 1);
        EXPECT_EQ(M11_GameView_SetPauseReason(view.get(), M11_PAUSE_FOCUS_LOST, 0), 1);
        EXPECT_EQ(PLAT_AudioDevicePaused(dev), 0);

        // Each start-up tick moves the playhead on and plays what fell due.
        const std::string fork = gktest::mac_resource_fork(
            {{"SONG", 1000, std::string("\x01\xF4", 2)}, {"Midi", 500, note_song()}});
        Tk2MusicQueueReceipt q;
        ASSERT_EQ(tk2_v1_sound_queue_mac_midi((const uint8_t *)fork.data(), fork.size(), 1000, 0,
                                              &q),
                  1);
        const std::vector<uint8_t> note = {0x90, 60, 100};
        view->tk2.startup_screens_active = 1;
        for (int tick = 1; tick <= 30; tick++) {
            // Cleared on every tick, so the check sees that tick's messages alone: the note must
            // come by itself on tick 30 and not on ticks 1 to 29.
            sent.clear();
            M11_GameView_AdvanceIdleTick(view.get());
            EXPECT_EQ(sent.size() == 1 && sent[0] == note, tick == 30) << "tick " << tick;
        }
        EXPECT_EQ(view->tk2.music_playhead_us, 30u * M11_TK2_MUSIC_STARTUP_TICK_US);
        // Near 2^32 us the playhead stays where it is.
        view->tk2.music_playhead_us = UINT32_MAX - 10;
        M11_GameView_AdvanceIdleTick(view.get());
        EXPECT_EQ(view->tk2.music_playhead_us, UINT32_MAX - 10);

        // Shutdown ends the song's notes and closes the effects stream.
        sent.clear();
        M11_GameView_Shutdown(view.get());
        EXPECT_EQ(sent.size(), 16u);  // all notes off on every channel
        EXPECT_EQ(tk2_v1_midi_backend_state(), 0);
        EXPECT_EQ(tk2_v1_sound_playback_backend_bound(), 0);
        EXPECT_EQ(tk2_v1_sound_sdl_backend_is_ready(), 0);
    }
    // The route goes before the pointer: a message sent through record once g_sent is null would
    // write through a null pointer.
    tk2_v1_midi_set_route_ops(nullptr);
    g_sent = nullptr;
}

// A save given with the launch runs at once from its square; one the
// reader refuses leaves the start-up standing and nothing of it held.
TEST_F(Tk2Start, ASaveResumesOrLeavesTheStartUp) {
    gktest::TempDir saves;
    // The save's creature records follow the AI table the edition's
    // graphics load, as the program's would.
    const std::vector<uint8_t> &graphics = tk2_edition_files().towns_graphics;
    // The loaded graphics are freed at once because only the table that loading fills is wanted.
    // This has to come before the save is built.
    tk2_v1_boot_graphics_free(
        tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    const gktest::Tk2ResumableSave save;
    const std::vector<uint8_t> good = save.file();
    std::vector<uint8_t> flipped = good;
    // Flipping one bit changes the byte whatever its value and keeps the file's length, so the
    // refusal rests on content and not on size.
    flipped[0] ^= 0x80;
    const struct {
        const char *name;
        // A reference, not a copy: good and flipped must stay alive and unchanged while the cases
        // run.
        const std::vector<uint8_t> &bytes;
        int in_game;
    } cases[] = {{"the written save", good, 1}, {"a flipped header byte", flipped, 0}};
    const std::string towns = at("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = saves.file(std::string(c.name) + ".dat");
        ASSERT_TRUE(gktest::write_file(path, std::string(c.bytes.begin(), c.bytes.end())));
        gktest::OwnedGameView view;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = towns.c_str();
        r.language = 0;
        r.resume_save_path = path.c_str();
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const std::string err = testing::internal::GetCapturedStderr();
        // The launch succeeds in both cases: a refused save is reported on standard error but does
        // not refuse the start.
        ASSERT_EQ(started, 1) << err;
        EXPECT_EQ(err.empty(), c.in_game == 1) << err;
        EXPECT_EQ(view->tk2.in_game, c.in_game);
        // The two flags are opposites here: either the game runs or the start-up screens stand.
        EXPECT_EQ(view->tk2.startup_screens_active, 1 - c.in_game);
        const Tk2BootProfile *p = view->tk2.boot_profile;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->committed, c.in_game);
        M11Tk2RuntimeFacts facts{};
        // The facts are given only while a game runs, so they are compared only in the branch for
        // the good save.
        EXPECT_EQ(m11_tk2_runtime_facts(view.get(), &facts), c.in_game);
        if (c.in_game) {
            EXPECT_EQ(facts.map, save.map);
            EXPECT_EQ(facts.party_x, save.x);
            EXPECT_EQ(facts.party_y, save.y);
            EXPECT_EQ(facts.facing, save.facing);
            EXPECT_EQ(facts.champions, 2);
        } else {
            // The refused load must leave neither its candidate nor its record on the profile,
            // which the new game below then goes on to use.
            EXPECT_EQ(p->game_load_candidate, nullptr);
            EXPECT_EQ(p->save_load_record, nullptr);
            // The start-up's own new game still starts.
            testing::internal::CaptureStderr();
            EXPECT_EQ(m11_tk2_start_new_game(view.get()), 1);
            testing::internal::GetCapturedStderr();
        }
    }
}

// Works on a view that was never started, so it needs neither media nor catalogue and stands
// outside the fixture.
TEST(Tk2StartReceipts, HostReceiptAndBootReceiptRefusals) {
    gktest::OwnedGameView view;
    EXPECT_EQ(m11_tk2_startup_apply_host_receipt(view.get(), nullptr), 0);
    struct Case {
        // Only requests 1 and 2 come back as they are; the values just outside, 3 and -1, are
        // answered with 0 like no request at all.
        int32_t request, expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const Case &c : cases) {
        Tk2StartHostReceipt r{};
        r.request = c.request;
        r.apply_active = 1;
        r.active = 1;
        r.phase = "BOOT";
        r.message = "MEDIA CHANGED";
        EXPECT_EQ(m11_tk2_startup_apply_host_receipt(view.get(), &r), c.expected) << c.request;
        // The answer concerns the request alone. Request 0 runs first, on the untouched view, and
        // its receipt still sets the flag and both texts although the answer is 0.
        EXPECT_EQ(view->tk2.startup_screens_active, 1);
        EXPECT_STREQ(view->status_title, "BOOT");
        EXPECT_STREQ(view->status_message, "MEDIA CHANGED");
    }
    M11LaunchRequest request{};
    request.title = "WENDMOORE";
    Tk2BootRuntimeReceipt empty{};
    // A zeroed receipt is refused just as a null one is, and neither may mark the view as started
    // or give it a kind.
    EXPECT_EQ(m11_tk2_apply_boot_runtime_receipt(view.get(), &request, &empty), 0);
    EXPECT_EQ(m11_tk2_apply_boot_runtime_receipt(view.get(), &request, nullptr), 0);
    EXPECT_EQ(view->started, 0);
    EXPECT_EQ(view->kind, 0);
}

}  // namespace
