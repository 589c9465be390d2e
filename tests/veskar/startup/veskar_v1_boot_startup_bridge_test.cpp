// Title D's start-up bridge on the synthetic launch: the view model built
// from the game view's snapshot and media receipt, keys and clicks turned
// into actions, a whole start from the title to the dungeon through a
// recording host table, and the return after a dungeon.
#include "veskar/startup/veskar_v1_boot_startup_bridge.h"
#include "veskar/startup/veskar_v1_boot_startup_full_start.h"
#include "veskar/startup/veskar_v1_boot_startup_host_render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_dungeons.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_launch.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/startup/veskar_v1_runtime_entry.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_vp.h"

namespace {

namespace vk = gktest::veskar;

// The game view's side: its copy of the flow state, fed back by the
// apply-state callback, and every host call in order.
struct Host {
    uint32_t phase = VESKAR_STARTUP_TITLE;
    int32_t stage = 1;
    int32_t soul_cursor = 0;
    int32_t continue_selected = 0;
    uint32_t mask = 0;
    int32_t count = 0;
    // -1 marks a place with no mirror chosen. Snapshots point straight at this array instead of
    // copying it, so a Host has to outlive the snapshots made from it.
    int32_t selection[3] = {-1, -1, -1};
    VeskarV1StartupStateReceipt last{};
    std::vector<std::string> calls;
    // Set together with clear_log_after_first by the one case that changes the table during a
    // call; elsewhere it stays null.
    VeskarV1BootStartupHostOps *ops = nullptr;
    bool clear_log_after_first = false;
};

void on_status(void *u, const char *label, const char *message) {
    static_cast<Host *>(u)->calls.push_back(std::string("status ") + label + "|" + message);
}
void on_inspect(void *u, const char *label, const char *text) {
    static_cast<Host *>(u)->calls.push_back(std::string("inspect ") + label + "|" + text);
}
void on_log(void *u, int kind, const char *text) {
    Host *h = static_cast<Host *>(u);
    h->calls.push_back("log " + std::to_string(kind) + " " + text);
    // Empties the log slot from inside the log callback. The bridge must look at the slot again
    // before its second line; if it relied on an earlier check it would call a null pointer.
    if (h->clear_log_after_first && h->ops) h->ops->log_event = nullptr;
}
// Plays the game view's part in the loop: a valid state receipt becomes the flow state from which
// the next snapshot is built. An invalid one is logged and kept in `last`, but leaves the flow as
// it was.
void on_state(void *u, const VeskarV1StartupStateReceipt *s) {
    Host *h = static_cast<Host *>(u);
    h->calls.push_back("state");
    h->last = *s;
    if (!s->valid) return;
    h->phase = s->phase;
    h->stage = s->stage;
    h->mask = s->mirror_mask;
    h->count = s->mirror_count;
    for (int i = 0; i < 3; ++i) h->selection[i] = s->mirrors[i];
    // The cursor and the continue choice come with presence flags of their own. Without the flag
    // the old value stays, whereas phase, stage, mask, count and selection are taken from any
    // valid receipt.
    if (s->soul_cursor_present) h->soul_cursor = s->soul_cursor;
    if (s->continue_present) h->continue_selected = s->continue_selected;
}
void on_audio(void *u) { static_cast<Host *>(u)->calls.push_back("audio"); }

class VeskarBridge : public ::testing::Test {
protected:
    // One launch for the suite; every test gets a world of its own, since
    // the forcefield and the return after a dungeon change it.
    static void SetUpTestSuite() {
        data = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(data->file("us")));
        // The catalogue is installed before the launch and kept until the suite ends, so it covers
        // the tests as well as the loading of the disc.
        catalogue = new gktest::ScopedTestCatalogue;
        std::string error;
        ASSERT_TRUE(catalogue->install(vk::catalogue_text(), &error)) << error;
        shared = new VeskarV1Launch;
        testing::internal::CaptureStdout();
        const int ok = veskar_v1_boot_startup_launch_alloc(data->file("us").c_str(), nullptr,
                                                           nullptr, nullptr, shared);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(ok, 1) << shared->error;
    }
    static void TearDownTestSuite() {
        // Tear-down undoes the set-up in reverse: the launch is cleaned up and deleted, then the
        // catalogue goes, then the folder with the disc. The check covers a set-up that stopped
        // before the launch was made.
        if (shared) veskar_v1_boot_startup_launch_cleanup(shared);
        delete shared;
        shared = nullptr;
        delete catalogue;
        catalogue = nullptr;
        delete data;
        data = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(shared, nullptr);
        ASSERT_EQ(shared->media_receipt.ready, 1);
        // Copies the launch record and then swaps in a world of the test's own. Cleanup is called
        // for the shared launch alone, in TearDownTestSuite, so a test must not free what its copy
        // points at.
        launch = std::make_unique<VeskarV1Launch>(*shared);
        own_world = std::make_unique<VeskarV1World>(*shared->world);
        launch->world = own_world.get();
        // The synthetic disc carries its own start-up tiles, so the launch's
        // receipt is drawable as captured: all four routes complete in the
        // raw image's group. `short_group` is that receipt with no route in
        // the group (as for routes of too few tiles), so the atlas it would
        // draw is the disc's own.
        drawable = std::make_unique<VeskarV1StartupMediaReceipt>(launch->media_receipt);
        // 0xF has one bit for each of the four routes. These assertions fix the ground for the
        // drawing tests: if the disc builder stopped making complete routes, they would fail here
        // and not later on a missing picture.
        ASSERT_EQ(drawable->raw_group.mask, 0xFu);
        ASSERT_EQ(drawable->complete.count, 4);
        ASSERT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(drawable.get()), 1);
        short_group = std::make_unique<VeskarV1StartupMediaReceipt>(launch->media_receipt);
        // Clears the group mask alone. The media still counts as ready, which is what the fallback
        // test needs: ready media whose pictures cannot be drawn.
        short_group->raw_group.mask = 0;
    }

    // A snapshot as the game view builds it: no roster, no Soul Room text,
    // the selection of three, the runtime-route block zero.
    VeskarV1BootStartupSnapshot snapshot(const Host &h) const {
        VeskarV1BootStartupSnapshot s;
        std::memset(&s, 0, sizeof s);
        s.phase = h.phase;
        s.stage = h.stage;
        s.profile = launch->profile;
        s.world = launch->world;
        s.asset = launch->asset;
        s.soul_cursor = h.soul_cursor;
        s.continue_selected = h.continue_selected;
        // After the memset a slot of 0 would name the first save slot, so "no save" has to be
        // written as -1.
        s.resume_vksv_slot = -1;
        s.resume_srm_slot = -1;
        s.resurrected_mask = h.mask;
        s.resurrected_count = h.count;
        // A pointer into `h`, not a copy: a later change of h.selection shows through this
        // snapshot, while the phase, mask and count stay as they were when it was taken.
        s.selection = h.selection;
        s.selection_length = 3;
        return s;
    }
    std::unique_ptr<VeskarV1BootStartupViewModel> model(const VeskarV1BootStartupSnapshot &s,
                                                        bool with_media = true) const {
        return model_with(s, with_media ? &launch->media_receipt : nullptr);
    }
    static std::unique_ptr<VeskarV1BootStartupViewModel> model_with(
        const VeskarV1BootStartupSnapshot &s, const VeskarV1StartupMediaReceipt *media) {
        // Reports a failed build through EXPECT but still returns the model, so callers can use
        // the pointer without a check.
        auto m = std::make_unique<VeskarV1BootStartupViewModel>();
        EXPECT_EQ(veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(&s, media, m.get()), 1);
        return m;
    }

    static gktest::TempDir *data;
    static gktest::ScopedTestCatalogue *catalogue;
    static VeskarV1Launch *shared;
    // A copy of the shared launch that points at this test's own world.
    std::unique_ptr<VeskarV1Launch> launch;
    std::unique_ptr<VeskarV1World> own_world;
    std::unique_ptr<VeskarV1StartupMediaReceipt> drawable;
    std::unique_ptr<VeskarV1StartupMediaReceipt> short_group;
};

gktest::TempDir *VeskarBridge::data = nullptr;
gktest::ScopedTestCatalogue *VeskarBridge::catalogue = nullptr;
VeskarV1Launch *VeskarBridge::shared = nullptr;

// Finds the first row of a kind. `value` is looked at for stage and mirror rows only; for the
// forcefield it is ignored and callers pass 0. The pointer leads into the model's own layout, so
// the model must outlive it; null means no such row.
const VeskarV1StartupRow *row_of(const VeskarV1BootStartupViewModel &m, uint32_t kind, int value) {
    for (int i = 0; i < m.layout_count; ++i) {
        const VeskarV1StartupRow &r = m.layout[i];
        if (r.kind != kind) continue;
        if (kind == VESKAR_ROW_STAGE && r.stage != value) continue;
        if (kind == VESKAR_ROW_MIRROR && r.mirror != value) continue;
        return &r;
    }
    return nullptr;
}

TEST_F(VeskarBridge, TheViewModelFillsInFromTheMediaReceiptAndTheWorld) {
    // The receipt as captured from the synthetic disc: its roster and its
    // prompt text.
    const VeskarV1StartupMediaReceipt &media = launch->media_receipt;
    ASSERT_EQ(media.roster_status, 1);
    ASSERT_EQ(media.marker_status, 1);
    ASSERT_STREQ(media.prompt, "GO AWAY AND RESURRECT VESKAR");
    Host h;
    h.phase = VESKAR_STARTUP_SOUL_ROOM;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    auto m = std::make_unique<VeskarV1BootStartupViewModel>();
    ASSERT_EQ(veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(&s, &media, m.get()), 1);
    // No roster in the snapshot: the mirrors carry the disc's names.
    int named = 0;
    // Mirrors and roster have different orders, so the name expected at a mirror is looked up
    // through the index table. Counting to seven keeps the loop from passing when no mirror row is
    // enabled.
    for (int i = 0; i < m->layout_count; ++i)
        if (m->layout[i].kind == VESKAR_ROW_MIRROR && m->layout[i].enabled) {
            const int roster = g_vkr_mirror_to_track02_roster_index[m->layout[i].mirror];
            EXPECT_STREQ(m->layout[i].name, media.roster_names[roster]);
            ++named;
        }
    EXPECT_EQ(named, 7);
    bool prompt = false;
    for (int i = 0; i < m->row_count; ++i)
        if (std::strstr(m->rows[i].text, media.prompt)) prompt = true;
    EXPECT_TRUE(prompt) << media.prompt;
    EXPECT_EQ(m->media_present, 1);
    EXPECT_EQ(m->plan_built, 1);
    EXPECT_EQ(m->current_level, launch->world->current_level);
    EXPECT_EQ(m->party_size, launch->world->party.champion_count);

    // Without media the same snapshot has no one behind the mirrors.
    auto bare = model(s, false);
    EXPECT_EQ(bare->media_present, 0);
    EXPECT_FALSE(row_of(*bare, VESKAR_ROW_MIRROR, 0)->enabled);

    // The length is held between 0 and 3, and the places past it are filled with -1. With picks 4,
    // 2, 6 a given length of 2 leaves 4, 2, -1, and a length of 5 is cut to 3.
    struct Length {
        int32_t given, kept;
    } const lengths[] = {{5, 3}, {-1, 0}, {2, 2}};
    const int32_t picks[3] = {4, 2, 6};
    for (const Length &c : lengths) {
        SCOPED_TRACE(c.given);
        s.selection = picks;
        s.selection_length = c.given;
        auto v = model(s);
        EXPECT_EQ(v->selection_length, c.kept);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v->selection[i], i < c.kept ? picks[i] : -1);
    }

    // Without a world, level and party size read -1, because 0 would be a real level. The route
    // block is still carried over: route 3 as given, and a blocked flag of 9 brought down to 1.
    s.world = nullptr;
    s.runtime_route.route = 3;
    s.runtime_route.fallback_blocked = 9;
    auto nowhere = model(s);
    EXPECT_EQ(nowhere->current_level, -1);
    EXPECT_EQ(nowhere->party_size, -1);
    EXPECT_EQ(nowhere->runtime_route.route, 3);
    EXPECT_EQ(nowhere->runtime_route.fallback_blocked, 1);

    // `m` still held the first model, so the layout count of 0 shows that a null snapshot empties
    // the output as well as failing.
    EXPECT_EQ(veskar_v1_boot_startup_view_model_from_snapshot(nullptr, m.get()), 0);
    EXPECT_EQ(m->layout_count, 0);
    EXPECT_EQ(veskar_v1_boot_startup_view_model_from_snapshot(&s, nullptr), 0);
}

// The loose facts go through the layout's own builder: every pair of values
// lands in its own field (a slot of -1 beside a flag of 1), the Track 02
// image and its proof come from the asset record, and the counts are held
// to what the records can carry.
TEST_F(VeskarBridge, LooseFactsCarryEveryValueAndTheAssetsTrackTwo) {
    char names[8][16] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    char titles[8][32] = {};
    const int32_t selection[3] = {4, 1, 6};
    VeskarV1ChapterProfile chapter{};
    VeskarV1StartupFacts f;
    // The arguments are positional and many share a type, so neighbours get different values and a
    // swapped pair shows. The cursor and flags run 7, 1, 2, -1, 0, 1. The roster count of 12 is
    // cut to the 8 names there are, and the selection length of 5 to 3.
    ASSERT_EQ(veskar_v1_boot_startup_session_facts_from_runtime_state(
                  &f, VESKAR_STARTUP_SOUL_ROOM, 5, &chapter, launch->profile, launch->world, launch->asset, 7, 1, 2,
                  -1, 0, 1, "resume.bram", "PROMPT", names[0], titles[0], 12, 0x52u, 3, selection, 5),
              1);
    EXPECT_EQ(f.phase, (uint32_t)VESKAR_STARTUP_SOUL_ROOM);
    EXPECT_EQ(f.stage, 5);
    EXPECT_EQ(f.profile, &chapter);
    EXPECT_EQ(f.boot_profile, launch->profile);
    EXPECT_EQ(f.world, launch->world);
    EXPECT_EQ(f.entry_world, launch->world);
    EXPECT_EQ(f.track02_image, launch->asset->track02);
    EXPECT_EQ(f.track02_image_size, launch->asset->track02_size);
    // The proof is the address of a field inside the asset record, not a copy, so the asset must
    // stay alive as long as the facts are in use.
    EXPECT_EQ(f.track02_proof, &launch->asset->track02_proof);
    EXPECT_EQ(f.soul_cursor, 7);
    EXPECT_EQ(f.continue_selected, 1);
    EXPECT_EQ(f.resume_state, 2);
    EXPECT_EQ(f.resume_vksv_slot, -1);
    EXPECT_EQ(f.resume_srm_slot, 0);
    EXPECT_EQ(f.resume_srm_present, 1);
    EXPECT_STREQ(f.resume_record, "resume.bram");
    EXPECT_STREQ(f.soul_room_text, "PROMPT");
    EXPECT_EQ(f.roster_count, 8);
    EXPECT_EQ(f.resurrected_mask, 0x52u);
    EXPECT_EQ(f.resurrected_count, 3);
    // This compares addresses: the facts point at the caller's array, which has to outlive them.
    EXPECT_EQ(f.selection, selection);
    EXPECT_EQ(f.selection_length, 3);

    // Without an asset there is no Track 02 and no proof; without names no
    // roster; without a facts record nothing.
    ASSERT_EQ(veskar_v1_boot_startup_session_facts_from_runtime_state(
                  &f, VESKAR_STARTUP_TITLE, 1, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, -1, -1, 0, nullptr,
                  nullptr, nullptr, nullptr, 4, 0, 0, selection, -2),
              1);
    EXPECT_EQ(f.track02_image, nullptr);
    EXPECT_EQ(f.track02_image_size, 0u);
    EXPECT_EQ(f.track02_proof, nullptr);
    EXPECT_EQ(f.roster_count, 0);
    EXPECT_EQ(f.selection_length, 0);
    EXPECT_EQ(veskar_v1_boot_startup_session_facts_from_runtime_state(
                  nullptr, VESKAR_STARTUP_TITLE, 1, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, -1, -1, 0,
                  nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 0),
              0);
}

TEST_F(VeskarBridge, TheRouteComesFromTheWorldsCurrentLevel) {
    // A copy of its own, since the cases switch the level's loaded and verified flags on and off.
    auto w = std::make_unique<VeskarV1World>(*launch->world);
    w->current_dungeon = 1;
    w->current_level = 0;
    // Route 2 needs a level that is both loaded and verified; loaded alone gives 1, and a verified
    // mark on a level that is not loaded gives 0. When the snapshot names a route, the world is
    // not consulted and `semantic` stays as the snapshot had it.
    struct Case {
        int loaded, verified, given, route, semantic;
    } const cases[] = {
        {1, 1, 0, 2, 1},  // a verified level
        {1, 0, 0, 1, 0},  // loaded from level blocks
        {0, 1, 0, 0, 0},  // nothing loaded
        {1, 1, 4, 4, 0},  // the caller's route is never replaced
    };
    for (const Case &c : cases) {
        // The trace packs the case into one number: given, loaded and verified as its digits, so
        // 110 is a loaded, verified level with no route given.
        SCOPED_TRACE(c.given * 100 + c.loaded * 10 + c.verified);
        w->level_loaded[0][0] = c.loaded;
        w->levels[0][0].source_verified = (uint8_t)c.verified;
        Host h;
        VeskarV1BootStartupSnapshot s = snapshot(h);
        s.world = w.get();
        s.runtime_route.route = c.given;
        auto m = model(s);
        EXPECT_EQ(m->runtime_route.route, c.route);
        EXPECT_EQ(m->runtime_route.semantic, c.semantic);
    }
}

TEST_F(VeskarBridge, KeysAndClicksBecomeActions) {
    // Phases are written as numbers: 0 title, 1 stage select, 2 Soul Room, 3 ready, 4 in the
    // dungeon. `result` and `kind` answer different things: a key that does nothing still returns
    // 1 with kind 0, while a click that hits nothing returns 0. `request` is compared with the
    // receipt's `handled`, where 2 is the answer for leaving start-up.
    struct Case {
        const char *name;
        uint32_t phase;
        int continue_available;
        int32_t soul_cursor;
        int32_t continue_selected;
        int input;       // a flow input, or -1 for the click below
        int x, y;
        int result;      // of the input or pointer operation
        uint32_t kind;
        int request;
        int32_t stage, cursor, cont, mirror;
    } const cases[] = {
        {"back on the title", 0, 0, 0, 0, VESKAR_INPUT_BACK, 0, 0, 1, 1, 2, 0, 0, 0, -1},
        {"back on stage select", 1, 0, 0, 0, VESKAR_INPUT_BACK, 0, 0, 1, 1, 2, 0, 0, 0, -1},
        {"back in the Soul Room", 2, 0, 0, 0, VESKAR_INPUT_BACK, 0, 0, 1, 2, 1, 0, 0, 0, -1},
        {"enter on the title", 0, 0, 0, 0, VESKAR_INPUT_ENTER, 0, 0, 1, 2, 1, 0, 0, 0, -1},
        {"up on the title", 0, 0, 0, 0, VESKAR_INPUT_UP, 0, 0, 1, 0, 0, 0, 0, 0, -1},
        {"left on stage select", 1, 0, 0, 0, VESKAR_INPUT_LEFT, 0, 0, 1, 0, 0, 0, 0, 0, -1},
        {"right on stage select", 1, 0, 0, 0, VESKAR_INPUT_RIGHT, 0, 0, 1, 0, 0, 0, 0, 0, -1},
        {"enter on stage 1", 1, 0, 0, 0, VESKAR_INPUT_ENTER, 0, 0, 1, 5, 1, 1, 0, 0, -1},
        {"up from the first stage to continue", 1, 1, 0, 0, VESKAR_INPUT_UP, 0, 0, 1, 3, 1, 1, 0,
         1, -1},
        {"up from the first stage, no continue", 1, 0, 0, 0, VESKAR_INPUT_UP, 0, 0, 1, 3, 1, 1, 0,
         0, -1},
        {"down on the last stage stays", 1, 0, 0, 0, VESKAR_INPUT_DOWN, 0, 0, 1, 3, 1, 1, 0, 0,
         -1},
        {"down from continue", 1, 1, 0, 1, VESKAR_INPUT_DOWN, 0, 0, 1, 3, 1, 1, 0, 0, -1},
        {"enter on continue", 1, 1, 0, 1, VESKAR_INPUT_ENTER, 0, 0, 1, 4, 1, 0, 0, 0, -1},
        {"enter on a mirror", 2, 0, 3, 0, VESKAR_INPUT_ENTER, 0, 0, 1, 7, 1, 0, 3, 0, 3},
        {"enter with the forcefield", 2, 0, 7, 0, VESKAR_INPUT_ENTER, 0, 0, 1, 8, 1, 0, 7, 0, -1},
        {"action on a mirror", 3, 0, 2, 0, VESKAR_INPUT_ACTION, 0, 0, 1, 8, 1, 0, 2, 0, -1},
        {"up from mirror 0 wraps", 2, 0, 0, 0, VESKAR_INPUT_UP, 0, 0, 1, 6, 1, 0, 7, 0, -1},
        {"right from the forcefield wraps", 2, 0, 7, 0, VESKAR_INPUT_RIGHT, 0, 0, 1, 6, 1, 0, 0, 0,
         -1},
        {"in the dungeon only back acts", 4, 0, 0, 0, VESKAR_INPUT_ENTER, 0, 0, 1, 0, 0, 0, 0, 0,
         -1},
        {"click on the title panel", 0, 0, 0, 0, -1, 40, 25, 1, 2, 1, 0, 0, 0, -1},
        {"click on stage 1", 1, 0, 0, 0, -1, 50, 70, 1, 5, 1, 1, 0, 0, -1},
        {"click on a locked stage", 1, 0, 0, 0, -1, 50, 70 + 13 * 3, 0, 0, 0, 0, 0, 0, -1},
        {"click on the continue row", 1, 1, 0, 0, -1, 50, 70, 1, 4, 1, 0, 0, 0, -1},
        {"click on the empty panel", 2, 0, 0, 0, -1, 270, 60, 0, 0, 0, 0, 0, 0, -1},
        {"click outside the panel", 2, 0, 0, 0, -1, 5, 5, 0, 0, 0, 0, 0, 0, -1},
        {"click on mirror 5", 2, 0, 1, 0, -1, 60, 78 + 11 * 5 + 2, 1, 7, 1, 0, 0, 0, 5},
        {"click on the forcefield", 3, 0, 0, 0, -1, 60, 162, 1, 8, 1, 0, 0, 0, -1},
    };
    // Click positions follow the row grid. Mirrors start at y 78 and are 11 apart, so mirror 5 is
    // hit at 78 + 55 + 2 = 135. Stages start at y 70 and are 13 apart, so 70 + 39 = 109 falls on a
    // locked one. When a save can be continued, its row takes y 70, where stage 1 is otherwise.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        h.phase = c.phase;
        h.soul_cursor = c.soul_cursor;
        h.continue_selected = c.continue_selected;
        VeskarV1BootStartupSnapshot s = snapshot(h);
        if (c.continue_available) {
            // The continue row needs the whole set: a resume state, a slot and the flag that the
            // save is present. The other cases keep the snapshot's slots of -1.
            s.resume_state = 2;
            s.resume_srm_slot = 1;
            s.resume_srm_present = 1;
        }
        auto m = model(s);
        VeskarV1StartupAction a;
        VeskarV1StartupInputReceipt r;
        const int got = c.input >= 0
                            ? veskar_v1_boot_startup_execute_input_from_view_model(m.get(), c.input,
                                                                                   &a, &r)
                            : veskar_v1_boot_startup_execute_pointer_from_view_model(m.get(), c.x,
                                                                                     c.y, &a, &r);
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(r.handled, c.request);
        EXPECT_EQ(a.stage, c.stage);
        // The cursor in the action comes from the key's focus. A click leaves it at 0 and names
        // its target in `mirror`: the click on mirror 5 starts with the cursor at 1 and still
        // reports cursor 0, mirror 5.
        EXPECT_EQ(a.soul_cursor, c.cursor);
        EXPECT_EQ(a.continue_selected, c.cont);
        EXPECT_EQ(a.mirror, c.mirror);
    }

    // A missing model or action is reported, never followed.
    VeskarV1StartupAction a;
    VeskarV1StartupInputReceipt r;
    // The call answers 0, yet the receipt is filled in so that a host can show the failure: result
    // -1, handled 1 and a message. The pointer form does the same with the action pointer null as
    // well.
    EXPECT_EQ(veskar_v1_boot_startup_execute_input_from_view_model(nullptr, 5, &a, &r), 0);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.handled, 1);
    EXPECT_STREQ(r.message, "null");
    EXPECT_EQ(veskar_v1_boot_startup_execute_pointer_from_view_model(nullptr, 1, 1, nullptr, &r), 0);
    EXPECT_STREQ(r.title, "STARTUP");
}

TEST_F(VeskarBridge, EnterOnADisabledMirrorDoesNothing) {
    // A roster of four leaves the mirrors of the other heroes dark.
    Host h;
    h.phase = VESKAR_STARTUP_SOUL_ROOM;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    // A roster in the snapshot takes the place of the disc's own. With four names, mirrors whose
    // roster index is 4 or more have no hero and are disabled.
    s.roster_names = launch->media_receipt.roster_names[0];
    s.roster_titles = launch->media_receipt.roster_titles[0];
    s.roster_count = 4;
    int dark = -1;
    // Takes the first mirror whose roster index falls outside the four names. It is looked up in
    // the table, so the test does not depend on which mirror that is.
    for (int mirror = 0; mirror < VESKAR_MIRRORS && dark < 0; ++mirror)
        if (g_vkr_mirror_to_track02_roster_index[mirror] >= 4) dark = mirror;
    ASSERT_GE(dark, 0);
    auto m = model(s);
    // The cursor on a dark mirror does not highlight it; the bridge takes
    // the focus from the row it finds, so make it that row.
    VeskarV1StartupRow *rows = m->layout;
    for (int i = 0; i < m->layout_count; ++i) rows[i].highlighted = 0;
    // The rows are reached through a const pointer, but the model itself is not const, so writing
    // through the cast is allowed.
    const_cast<VeskarV1StartupRow *>(row_of(*m, VESKAR_ROW_MIRROR, dark))->highlighted = 1;
    ASSERT_FALSE(row_of(*m, VESKAR_ROW_MIRROR, dark)->enabled);
    VeskarV1StartupAction a;
    VeskarV1StartupInputReceipt r;
    // The key counts as processed and returns 1, but no action comes out and nothing is asked of
    // the host.
    EXPECT_EQ(veskar_v1_boot_startup_execute_input_from_view_model(m.get(), VESKAR_INPUT_ENTER, &a, &r),
              1);
    EXPECT_EQ(a.kind, VESKAR_ACTION_NONE);
    EXPECT_EQ(r.handled, 0);
}

TEST_F(VeskarBridge, TheSoulRoomFocusCyclesLikeTheStartUpHandler) {
    Host h;
    h.phase = VESKAR_STARTUP_READY;
    // Both directions are walked with three answers side by side: the bridge's action, the
    // start-up handler's action and the row that the focus mover finds. They must agree at each
    // step, or keys would behave differently on the two paths.
    struct Dir {
        int input, direction;
    } const dirs[] = {{VESKAR_INPUT_DOWN, 1}, {VESKAR_INPUT_UP, -1}};
    for (const Dir &d : dirs) {
        std::vector<int> seen;
        int cursor = 0;
        // There are eight places, seven mirrors and the forcefield as cursor 7. Nine steps go once
        // round and one further, so the wrap is covered and the walk is seen to begin again.
        for (int step = 0; step < 9; ++step) {
            h.soul_cursor = cursor;
            VeskarV1BootStartupSnapshot s = snapshot(h);
            auto m = model(s);
            // Cursor 7 has no mirror row, so the row to start from is the forcefield's. The
            // comparison further down turns a forcefield row back into 7 in the same way.
            const VeskarV1StartupRow *focus =
                cursor == 7 ? row_of(*m, VESKAR_ROW_FORCEFIELD, 0) : row_of(*m, VESKAR_ROW_MIRROR, cursor);
            const VeskarV1StartupRow *next =
                vkr_boot_startup_view_model_move_soul_focus(m->layout, m->layout_count, focus, d.direction);
            ASSERT_NE(next, nullptr);
            VeskarV1StartupAction bridge;
            VeskarV1StartupInputReceipt r;
            ASSERT_EQ(veskar_v1_boot_startup_execute_input_from_view_model(m.get(), d.input, &bridge, &r), 1);
            // The start-up handler on the same rows agrees.
            VeskarV1StartupAction handler;
            veskar_v1_startup_handle_input(VESKAR_STARTUP_READY, 1, cursor, 0, 0, d.input, &handler);
            EXPECT_EQ(bridge.soul_cursor, handler.soul_cursor) << cursor;
            EXPECT_EQ(bridge.soul_cursor, next->kind == VESKAR_ROW_FORCEFIELD ? 7 : next->mirror);
            cursor = bridge.soul_cursor;
            seen.push_back(cursor);
        }
        const std::vector<int> forward = {1, 2, 3, 4, 5, 6, 7, 0, 1};
        const std::vector<int> backward = {7, 6, 5, 4, 3, 2, 1, 0, 7};
        EXPECT_EQ(seen, d.direction > 0 ? forward : backward);
    }

    // Nothing enabled: the focus stays where it was; no rows: none.
    VeskarV1StartupRow rows[3]{};
    for (int i = 0; i < 2; ++i) {
        rows[i].kind = VESKAR_ROW_MIRROR;
        rows[i].mirror = i;
    }
    rows[2].kind = VESKAR_ROW_FORCEFIELD;
    EXPECT_EQ(vkr_boot_startup_view_model_move_soul_focus(rows, 3, &rows[1], 1), &rows[1]);
    EXPECT_EQ(vkr_boot_startup_view_model_move_soul_focus(rows, 3, nullptr, -1), nullptr);
    // Stage rows do not belong to the Soul Room, so with nothing but those there is no focus to
    // keep, and the answer is null even though a focus was passed.
    rows[0].kind = rows[1].kind = rows[2].kind = VESKAR_ROW_STAGE;
    EXPECT_EQ(vkr_boot_startup_view_model_move_soul_focus(rows, 3, &rows[0], 1), nullptr);
    EXPECT_EQ(vkr_boot_startup_view_model_move_soul_focus(nullptr, 3, nullptr, 1), nullptr);
}

TEST_F(VeskarBridge, AScriptedStartReachesTheDungeonThroughTheHostTable) {
    Host h;
    // The table's slots are user pointer, status, inspect, log, state, audio. The calls come in
    // another order: state, status, inspect, log, audio.
    VeskarV1BootStartupHostOps ops{&h, on_status, on_inspect, on_log, on_state, on_audio};
    const VeskarV1StartupMediaReceipt *media = &launch->media_receipt;
    auto receipt = std::make_unique<VeskarV1StartupActionReceipt>();
    // Menu code 9 is enter and 11 is the action key; -1 sends the step through the pointer path.
    // The click at y 78 + 11 + 2 = 91 lands on the second mirror row. `phase` is what the host
    // must hold after the step.
    struct Step {
        const char *name;
        int menu_code;  // or -1 for the click
        int x, y;
        uint32_t phase;
    } const steps[] = {
        {"title", 9, 0, 0, VESKAR_STARTUP_STAGE_SELECT},
        {"stage 1", 9, 0, 0, VESKAR_STARTUP_SOUL_ROOM},
        {"mirror 0", 9, 0, 0, VESKAR_STARTUP_READY},
        {"mirror 1", -1, 60, 78 + 11 + 2, VESKAR_STARTUP_READY},
        {"forcefield", 11, 0, 0, VESKAR_STARTUP_IN_DUNGEON},
    };
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    for (const Step &st : steps) {
        SCOPED_TRACE(st.name);
        h.calls.clear();
        // The snapshot is built anew from `h`, which on_state changed during the step before. That
        // is how a step carries on from the last; with one snapshot for the whole loop the flow
        // would stay on the title.
        VeskarV1BootStartupSnapshot s = snapshot(h);
        veskar_v1_boot_startup_full_start_receipt_init(full.get());
        // No graphics callbacks are given, so nothing is drawn and the receipt stops at the menu
        // message. Input can be carried out from such a receipt all the same.
        ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                      &s, media, nullptr, full.get()),
                  1);
        EXPECT_STREQ(full->message, "FULL START MENU READY");
        const int ok =
            st.menu_code >= 0
                ? veskar_v1_boot_startup_execute_input_from_full_start_receipt(
                      full.get(), veskar_v1_startup_input_from_glimmerak_menu_code(st.menu_code),
                      receipt.get())
                : veskar_v1_boot_startup_execute_pointer_from_full_start_receipt(
                      full.get(), st.x, st.y, receipt.get());
        ASSERT_EQ(ok, 1) << receipt->detail;
        int request = -1;
        // The step takes effect here: executing builds the receipt, and applying it calls the
        // host. `request` starts at -1 so that the 1 below has to have been written by the call.
        ASSERT_EQ(veskar_v1_boot_apply_startup_action_host_receipt(receipt.get(), &ops, &request), 1);
        EXPECT_EQ(request, 1);
        EXPECT_EQ(h.phase, st.phase);
        // State, status and audio are the least a successful step produces. The state comes first,
        // so the host's flow is up to date before text is shown, and audio comes last.
        ASSERT_GE(h.calls.size(), 3u);
        EXPECT_EQ(h.calls.front(), "state");
        EXPECT_EQ(h.calls[1].rfind("status ", 0), 0u);
        EXPECT_EQ(h.calls.back(), "audio");
    }
    // Mirrors 0 and 1 were chosen, one by key and one by click: 1 | 2 = 3. The party in the world
    // counts one champion more than the two chosen.
    EXPECT_EQ(h.mask, 3u);
    const VeskarV1StartupStateReceipt &last = h.last;
    EXPECT_EQ(last.phase, VESKAR_STARTUP_IN_DUNGEON);
    EXPECT_EQ(last.route, VESKAR_ROUTE_TRACK02_SEMANTIC);
    EXPECT_STREQ(veskar_v1_startup_runtime_route_name(last.route), "track02-semantic");
    EXPECT_EQ(last.party_x, vk::d1::kEntrance.x);
    EXPECT_EQ(last.party_y, vk::d1::kEntrance.y);
    EXPECT_EQ(launch->world->current_dungeon, 1);
    EXPECT_EQ(launch->world->party.champion_count, 3);

    // The forcefield's receipt carries no log line: state, status, the
    // route readout as the inspect text, then the music.
    ASSERT_EQ(h.calls.size(), 4u);
    EXPECT_EQ(h.calls[1], "status BOOT|VESKAR READY");
    EXPECT_EQ(h.calls[2].rfind("inspect READY|forcefield route=track02-semantic", 0), 0u) << h.calls[2];

    // The level now in the world is verified: the next screen's route is 2.
    Host after = h;
    VeskarV1BootStartupSnapshot s = snapshot(after);
    // The snapshot names no route, so this one is read from the level that the forcefield loaded
    // into the test's world.
    auto m = model(s);
    EXPECT_EQ(m->runtime_route.route, 2);
    EXPECT_EQ(m->runtime_route.semantic, 1);
}

TEST_F(VeskarBridge, HostReceiptsReachTheTableInOrder) {
    // A status call is made when the label or the message is set; a missing label becomes
    // "STARTUP" and a missing message an empty string. An inspect call depends on its label alone,
    // even with empty text. The extra line needs both its flag and some text.
    struct Case {
        const char *name;
        int32_t status;
        const char *label, *message, *inspect_label, *inspect_text, *log_text;
        int32_t log_extra;
        const char *extra;
        bool clear_log;
        int request;
        std::vector<std::string> calls;
    } const cases[] = {
        {"only a message", 1, nullptr, "HELLO", nullptr, "", nullptr, 0, nullptr, false, 1,
         {"status STARTUP|HELLO"}},
        {"status 3", 3, "A", nullptr, nullptr, "", nullptr, 0, nullptr, false, 0, {"status A|"}},
        {"return", 2, "RETURN", "BACK", "I", "", nullptr, 0, nullptr, false, 2,
         {"status RETURN|BACK", "inspect I|"}},
        {"log and extra", 1, "T", "M", nullptr, "", "first", 1, "second", false, 1,
         {"status T|M", "log 11 first", "log 11 second"}},
        {"extra alone", 1, nullptr, nullptr, nullptr, "", nullptr, 1, "detail", false, 1,
         {"log 11 detail"}},
        {"empty extra", 1, nullptr, nullptr, nullptr, "", nullptr, 1, "", false, 1, {}},
        {"extra without the flag", 0, nullptr, nullptr, nullptr, "", nullptr, 0, "detail", false,
         0, {}},
        {"log slot cleared", 1, nullptr, nullptr, nullptr, "", "first", 1, "second", true, 1,
         {"log 11 first"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        VeskarV1BootStartupHostOps ops{&h, on_status, on_inspect, on_log, on_state, on_audio};
        h.ops = &ops;
        h.clear_log_after_first = c.clear_log;
        VeskarV1StartupHostReceipt r;
        veskar_v1_startup_host_receipt_init(&r);
        r.status = c.status;
        r.label = c.label;
        r.message = c.message;
        r.inspect_label = c.inspect_label;
        std::snprintf(r.inspect_text, sizeof r.inspect_text, "%s", c.inspect_text);
        r.log_text = c.log_text;
        r.log_extra = c.log_extra;
        int request = -1;
        EXPECT_EQ(veskar_v1_boot_apply_startup_host_receipt(&r, c.extra, &ops, &request), 1);
        // The request passes on status 1 and 2 and turns 0 and 3 into 0.
        EXPECT_EQ(request, c.request);
        EXPECT_EQ(h.calls, c.calls);
    }
    // The action receipt's detail is the extra text.
    Host h;
    VeskarV1BootStartupHostOps ops{&h, on_status, on_inspect, on_log, on_state, on_audio};
    auto a = std::make_unique<VeskarV1StartupActionReceipt>();
    veskar_v1_startup_action_host_receipt_init(a.get());
    // Neither state, status nor log text is set, so the detail is the one line logged. The audio
    // call still follows: the action form makes it, whereas the plain host form in the loop above
    // never does.
    a->host.log_extra = 1;
    std::snprintf(a->detail, sizeof a->detail, "why");
    int request = -1;
    EXPECT_EQ(veskar_v1_boot_apply_startup_action_host_receipt(a.get(), &ops, &request), 1);
    EXPECT_EQ(h.calls, (std::vector<std::string>{"log 11 why", "audio"}));

    // Everything at once, in the table's order.
    h.calls.clear();
    // Filling in the rest of the same receipt shows the full sequence. The receipt's own log text
    // goes before the detail, so the reason reads as an addition to it.
    a->state_present = 1;
    a->state.valid = 1;
    a->host.status = 1;
    a->host.label = "BOOT";
    a->host.message = "VESKAR READY";
    a->host.inspect_label = "READY";
    std::snprintf(a->host.inspect_text, sizeof a->host.inspect_text, "route");
    a->host.log_text = "entered";
    EXPECT_EQ(veskar_v1_boot_apply_startup_action_host_receipt(a.get(), &ops, &request), 1);
    EXPECT_EQ(request, 1);
    EXPECT_EQ(h.calls, (std::vector<std::string>{"state", "status BOOT|VESKAR READY", "inspect READY|route",
                                                 "log 11 entered", "log 11 why", "audio"}));
    // A null receipt calls nothing and sets the request to 0, overwriting the 1 left by the call
    // before.
    EXPECT_EQ(veskar_v1_boot_apply_startup_action_host_receipt(nullptr, &ops, &request), 0);
    EXPECT_EQ(request, 0);
    EXPECT_EQ(veskar_v1_boot_apply_startup_host_receipt(&a->host, nullptr, nullptr, &request), 0);
}

TEST_F(VeskarBridge, LeavingADungeonReadsTheChapter) {
    auto receipt = std::make_unique<VeskarV1StartupActionReceipt>();
    VeskarV1World *w = launch->world;
    // The exit is refused until the world opened it.
    w->exit_open = 0;
    EXPECT_EQ(veskar_v1_boot_startup_return_to_stage_select_after_exit_profile_host_receipt(
                  receipt.get(), launch->profile, w),
              0);
    EXPECT_EQ(veskar_v1_boot_startup_return_to_stage_select_after_exit_profile_host_receipt(
                  receipt.get(), launch->profile, nullptr),
              0);
    EXPECT_EQ(receipt->host.inspect_label, nullptr);

    w->current_dungeon = 1;
    w->progression.current_dungeon = 1;
    // Dungeon 1 is entry 0 of the states. The test sets both the completed state and the open
    // exit, as the world would stand after a finished dungeon, and the inspect text then reports
    // the chapter.
    w->progression.dungeon_states[0] = VESKAR_DUNGEON_COMPLETE;
    w->exit_open = 1;
    ASSERT_EQ(veskar_v1_boot_startup_return_to_stage_select_after_exit_profile_host_receipt(
                  receipt.get(), launch->profile, w),
              1)
        << receipt->detail;
    ASSERT_NE(receipt->host.inspect_label, nullptr);
    EXPECT_STREQ(receipt->host.inspect_label, "DUNGEON COMPLETE");
    const std::string inspect = receipt->host.inspect_text;
    EXPECT_NE(inspect.find("Chapter "), std::string::npos) << inspect;
    EXPECT_EQ(receipt->state.phase, VESKAR_STARTUP_STAGE_SELECT);
}

// ------------------------------------------------------------ what the screen may draw

// A 320x200 picture the graphics callbacks draw into, with every colour
// the plot callback was handed.
struct Canvas {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 0);
    int plots = 0;
    int bad_colour = 0;
    // Pixels outside 320x200 are dropped, so a drawing that runs over the edge cannot write past
    // the buffer. The plot count goes up before this clipping, so plots off the picture are
    // counted too.
    void put(int x, int y, int colour) {
        if (x >= 0 && x < 320 && y >= 0 && y < 200) pixels[(size_t)y * 320 + x] = (uint8_t)colour;
    }
};
void canvas_fill(void *u, int x, int y, int w, int h, int c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) static_cast<Canvas *>(u)->put(x + i, y + j, c);
}
void canvas_frame(void *u, int x, int y, int w, int h, int c) {
    Canvas *k = static_cast<Canvas *>(u);
    for (int i = 0; i < w; ++i) k->put(x + i, y, c), k->put(x + i, y + h - 1, c);
    for (int j = 0; j < h; ++j) k->put(x, y + j, c), k->put(x + w - 1, y + j, c);
}
void canvas_plot(void *u, int x, int y, int c) {
    Canvas *k = static_cast<Canvas *>(u);
    ++k->plots;
    // The start-up screen has sixteen colours. A value above 15 is counted here because the stored
    // byte alone would not make the test fail. Fills and frames are not checked this way.
    if (c < 0 || c > 15) ++k->bad_colour;
    k->put(x, y, c);
}
VeskarV1StartupGraphicsOps canvas_ops(Canvas *c) {
    return VeskarV1StartupGraphicsOps{c, canvas_fill, canvas_frame, canvas_plot, nullptr};
}

TEST_F(VeskarBridge, TheRenderRouteSaysWhatTheScreenMayDraw) {
    auto w = std::make_unique<VeskarV1World>(*launch->world);
    w->current_dungeon = 1;
    w->current_level = 0;
    // The level decides the route's message but not whether the atlas is drawn: with drawable
    // media the pictures appear even when no level is loaded. Only the blocked flag stops them,
    // and it changes both messages.
    struct Case {
        const char *name;
        int loaded, verified, blocked;
        const char *route_message;
        const char *graphics_message;
    } const cases[] = {
        {"verified level", 1, 1, 0, "TRACK02 RUNTIME READY", "TRACK02 ATLAS GRAPHICS EXECUTED"},
        {"unverified level", 1, 0, 0, "VESKAR RUNTIME READY", "TRACK02 ATLAS GRAPHICS EXECUTED"},
        {"no level", 0, 0, 0, "VESKAR STARTUP MENU", "TRACK02 ATLAS GRAPHICS EXECUTED"},
        {"fallback blocked", 0, 0, 1, "TRACK02 RUNTIME BLOCKED", "TRACK02 GRAPHICS BLOCKED"},
    };
    auto route = std::make_unique<VeskarV1BootStartupRenderRouteReceipt>();
    auto graphics = std::make_unique<VeskarV1BootStartupGraphicsRouteReceipt>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->level_loaded[0][0] = c.loaded;
        w->levels[0][0].source_verified = (uint8_t)c.verified;
        Host h;
        VeskarV1BootStartupSnapshot s = snapshot(h);
        s.world = w.get();
        s.runtime_route.fallback_blocked = c.blocked;
        auto m = model_with(s, drawable.get());
        EXPECT_EQ(veskar_v1_boot_startup_render_route_receipt_from_view_model(m.get(), route.get()), 1);
        EXPECT_STREQ(route->label, "STARTUP");
        EXPECT_STREQ(route->message, c.route_message);
        Canvas canvas;
        const VeskarV1StartupGraphicsOps ops = canvas_ops(&canvas);
        const int drawn = veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(
            m.get(), &ops, graphics.get());
        EXPECT_STREQ(graphics->message, c.graphics_message);
        EXPECT_EQ(drawn, c.blocked ? 0 : 1);
        // Checks the callbacks themselves, so a receipt that claims a drawing without making one,
        // or the reverse, is caught.
        EXPECT_EQ(canvas.plots > 0, !c.blocked);
        EXPECT_EQ(canvas.bad_colour, 0);
    }
    veskar_v1_boot_startup_render_route_receipt_init(route.get());
    EXPECT_STREQ(route->message, "NO RENDER ROUTE");
    EXPECT_EQ(veskar_v1_boot_startup_render_route_receipt_from_view_model(nullptr, route.get()), 0);
}

// The state receipt the render route and host view carry is the view
// model in the flow's own words: the route group only for a route, the
// runtime level only for a route that is not the blocked one, and the
// save-resume words at their fixed places.
TEST_F(VeskarBridge, TheCarriedStateReceiptPlacesRouteAndResumeWords) {
    struct Case {
        const char *name;
        int32_t route, level, resume;
        uint32_t route_present, runtime_present;
        int32_t runtime_active;
    } const cases[] = {
        {"no route", 0, 2, 0, 0, 0, 0},
        {"verified route", 2, 3, 0, 1, 1, 3},
        {"blocked route", 3, 3, 0, 1, 0, 0},
        {"route before a level", 1, -1, 0, 1, 1, 0},
        {"save resume", 4, 5, 2, 1, 1, 5},
    };
    Host h;
    // Both values are wider than the receipt keeps. 0x1FF becomes 0xFF and 0x102 becomes 2, the
    // low eight bits of each.
    h.mask = 0x1FF;
    h.count = 0x102;
    h.selection[0] = 4;
    h.selection[1] = 6;
    h.soul_cursor = 3;
    h.continue_selected = 1;
    h.stage = 5;
    auto state = std::make_unique<VeskarV1StartupStateReceipt>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model(snapshot(h));
        // The fields are changed on the finished model, so the rules that derive a route from the
        // world cannot interfere and each row tests the conversion alone.
        m->runtime_route.route = c.route;
        m->runtime_route.semantic = 1;
        m->runtime_route.structured = 1;
        m->runtime_route.text_route = 1;
        m->current_level = c.level;
        m->party_size = 2;
        m->resume_state = c.resume;
        m->resume_vksv_slot = 7;
        m->resume_srm_slot = 9;
        m->resume_srm_present = 1;
        m->resume_record = "slot 7";
        ASSERT_EQ(veskar_v1_boot_startup_state_receipt_from_view_model(m.get(), state.get()), 1);
        EXPECT_EQ(state->valid, 1u);
        EXPECT_EQ(state->stage, 5);
        EXPECT_EQ(state->mirror_mask, 0xFFu);
        EXPECT_EQ(state->mirror_count, 2u);
        EXPECT_EQ(state->mirrors[0], 4);
        EXPECT_EQ(state->mirrors[1], 6);
        EXPECT_EQ(state->mirrors[2], -1);
        EXPECT_EQ(state->soul_cursor, 3);
        EXPECT_EQ(state->continue_selected, 1);
        EXPECT_EQ(state->route_present, c.route_present);
        // Without a route the whole group reads 0, although the model still has its semantic and
        // text flags set to 1. The group's presence flag decides, not the single values.
        EXPECT_EQ(state->route, c.route_present ? c.route : 0);
        EXPECT_EQ(state->semantic, (int32_t)c.route_present);
        EXPECT_EQ(state->text_route, (int32_t)c.route_present);
        EXPECT_EQ(state->runtime_present, c.runtime_present);
        // A level of -1 is carried as 0, so runtime_active alone cannot tell "no level yet" from
        // level 0. The blocked route 3 has a level in the model, but neither the flag nor the
        // level is passed on.
        EXPECT_EQ(state->runtime_active, c.runtime_active);
        EXPECT_EQ(state->position_present, 0u);
        EXPECT_EQ(state->tick_present, 0u);
        if (c.resume) {
            // Words 2 to 5 hold the resume state, the two save slots and the present flag (2, 7,
            // 9, 1 here), and word 7 holds the level. The loop compares all thirteen, so a value
            // written one place off shows up at its index.
            const uint32_t expected[13] = {0, 0, 2, 7, 9, 1, 5, (uint32_t)c.level, 0, 1, 2, 0, 0};
            EXPECT_EQ(state->resume_present, 1u);
            for (int i = 0; i < 13; ++i) EXPECT_EQ(state->resume_words[i], expected[i]) << "word " << i;
            EXPECT_STREQ(state->resume_text, "slot 7");
        } else {
            EXPECT_EQ(state->resume_present, 0u);
            // The model has slots 7 and 9 and a record text in these cases too. With a resume
            // state of 0 none of it may reach the receipt.
            for (uint32_t w : state->resume_words) EXPECT_EQ(w, 0u);
            EXPECT_STREQ(state->resume_text, "");
        }
    }
    EXPECT_EQ(veskar_v1_boot_startup_state_receipt_from_view_model(nullptr, state.get()), 0);
    EXPECT_EQ(state->valid, 0u);
}

namespace {

// What the seed was asked, and the answer a test gives back.
struct SeedCall {
    // The defaults describe a seed that has not been asked: no calls and a route flag of -1, which
    // no real answer gives. The answer starts at 2, V2 ready.
    int calls = 0, route_active = -1, answer = 2;
    const VeskarV1World *world = nullptr;
};
// The seed callback has no user pointer, so what it records must live outside the tests. Each case
// resets it first.
SeedCall s_seed_call;
// Stands in for the HUD seed and leaves the HUD record it is handed as it was; the tests look at
// the question and the answer, not at the HUD's contents.
int recording_seed(VeskarV2HudRecord *, const VeskarV1World *world, int route_active) {
    ++s_seed_call.calls;
    s_seed_call.world = world;
    s_seed_call.route_active = route_active;
    return s_seed_call.answer;
}

}  // namespace

// The render route asks the HUD seed of the world it draws and keeps its
// answer. The title's own seed skips every world, so no screen is a V2
// runtime and nothing is handed off; a seed that answers V2 ready opens the
// hand-off for the Track 02 and save-resume routes and, in the ready
// phase, the forcefield's, while an inactive route stays a V1 screen.
TEST_F(VeskarBridge, TheHudSeedsAnswerDecidesTheRuntimeHandOffs) {
    auto w = std::make_unique<VeskarV1World>(*launch->world);
    w->current_dungeon = 1;
    w->current_level = 0;
    // The level is loaded and verified, so a case with route 0 gets route 2 from the world. Cases
    // with route 3 or 4 keep the one they name.
    w->level_loaded[0][0] = 1;
    w->levels[0][0].source_verified = 1;
    // Answer 2 is V2 ready, 1 is the title's skip and 0 is invalid. The blocked row shows that a
    // ready answer is not enough: the HUD counts as seeded, yet there is no V2 runtime and no
    // hand-off. The forcefield message belongs to the ready phase; the same route in the Soul Room
    // gets the general one.
    struct Case {
        const char *name;
        bool own_seed;
        int route;  // 0: from the world's verified level (2)
        uint32_t phase;
        int seed_answer, v2, handoff;
        const char *graphics_message, *full_message;
    } const cases[] = {
        {"the title's seed", true, 0, VESKAR_STARTUP_READY, 1, 0, 0, "TRACK02 ATLAS GRAPHICS EXECUTED",
         "FULL START GRAPHICS READY"},
        {"ready, Track 02 route", false, 0, VESKAR_STARTUP_SOUL_ROOM, 2, 1, 1, "TRACK02 RUNTIME GRAPHICS HANDOFF",
         "FULL START GRAPHICS READY"},
        {"ready, save resume route", false, 4, VESKAR_STARTUP_SOUL_ROOM, 2, 1, 1,
         "SAVE RESUME RUNTIME GRAPHICS HANDOFF", "FULL START GRAPHICS READY"},
        {"ready, the forcefield", false, 0, VESKAR_STARTUP_READY, 2, 1, 1, "TRACK02 RUNTIME GRAPHICS HANDOFF",
         "FORCEFIELD RUNTIME HANDOFF"},
        {"ready, blocked route", false, 3, VESKAR_STARTUP_READY, 2, 0, 0, "TRACK02 GRAPHICS BLOCKED",
         "FULL START MENU READY"},
        {"invalid", false, 0, VESKAR_STARTUP_READY, 0, 0, 0, "TRACK02 ATLAS GRAPHICS EXECUTED",
         "FULL START GRAPHICS READY"},
    };
    auto route = std::make_unique<VeskarV1BootStartupRenderRouteReceipt>();
    auto graphics = std::make_unique<VeskarV1BootStartupGraphicsRouteReceipt>();
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_seed_call = SeedCall{};
        s_seed_call.answer = c.seed_answer;
        // Installing a seed returns the one before it, and null selects the title's own. The
        // setting is shared by all callers, so it is put back at the end of the pass or later
        // tests would get this recorder.
        const VeskarV1BootStartupHudSeed before =
            veskar_v1_boot_startup_set_hud_seed(c.own_seed ? nullptr : recording_seed);
        Host h;
        h.phase = c.phase;
        VeskarV1BootStartupSnapshot s = snapshot(h);
        s.world = w.get();
        s.runtime_route.route = c.route;
        auto m = model_with(s, drawable.get());
        ASSERT_EQ(veskar_v1_boot_startup_render_route_receipt_from_view_model(m.get(), route.get()), 1);
        EXPECT_EQ(route->seed_answer, c.seed_answer);
        EXPECT_STREQ(veskar_v2_hud_seed_gate_name(route->seed_answer), c.own_seed ? "V1_SKIPPED"
                                                                       : c.seed_answer ? "V2_READY"
                                                                                       : "INVALID");
        EXPECT_EQ(route->hud_seeded, c.seed_answer == 2);
        EXPECT_EQ(route->v2_runtime, c.v2);
        if (!c.own_seed) {
            // Checked before the graphics and full start calls below, which may ask again. Up to
            // here, building the model and one route receipt, the seed is asked exactly once.
            EXPECT_EQ(s_seed_call.calls, 1);
            EXPECT_EQ(s_seed_call.world, w.get());
            EXPECT_EQ(s_seed_call.route_active, route->route_active);
        }
        Canvas canvas;
        const VeskarV1StartupGraphicsOps ops = canvas_ops(&canvas);
        veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(m.get(), &ops,
                                                                                        graphics.get());
        EXPECT_STREQ(graphics->message, c.graphics_message);
        // A hand-off must leave the canvas empty, since the runtime draws that screen. Pixels are
        // expected for the atlas message alone.
        EXPECT_EQ(canvas.plots > 0, std::strcmp(c.graphics_message, "TRACK02 ATLAS GRAPHICS EXECUTED") == 0);
        veskar_v1_boot_startup_full_start_receipt_init(full.get());
        ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_view_model(m.get(), &ops, full.get()), 1);
        EXPECT_EQ(full->hud_seeded, c.seed_answer == 2);
        EXPECT_EQ(full->handoff_any, c.handoff);
        // Graphics count as ready for a hand-off too, although no pixel was drawn; the blocked
        // route is the one case where just the menu is ready.
        EXPECT_EQ(full->graphics_ready, std::strcmp(c.full_message, "FULL START MENU READY") != 0);
        EXPECT_STREQ(full->message, c.full_message);
        veskar_v1_boot_startup_set_hud_seed(before);
    }
}

TEST_F(VeskarBridge, TrackTwoGraphicsNeedReadyMediaWithEveryRouteThePlanUses) {
    Host h;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    auto graphics = std::make_unique<VeskarV1BootStartupGraphicsRouteReceipt>();
    // The title plan draws the emblem: route bit 1.
    auto lacking = std::make_unique<VeskarV1StartupMediaReceipt>(*drawable);
    // Setting the kind to 0 removes the emblem from this copy while the receipt stays ready. The
    // refusal thus comes from the missing route and not from the media's state.
    for (VeskarV1Track02AtlasRoute &r : lacking->atlas.routes)
        if (r.kind == 1) r.kind = 0;
    // The first two refusals must be told apart: without media nothing is verified, with media a
    // route is missing. A receipt with no route in the group fails as if its routes were absent,
    // even though the atlas itself still holds them.
    struct Case {
        const char *name;
        const VeskarV1StartupMediaReceipt *media;
        int drawn;
        const char *message;
    } const cases[] = {
        {"no media", nullptr, 0, "NO VERIFIED TRACK02 GRAPHICS"},
        {"a route missing", lacking.get(), 0, "TRACK02 ATLAS ROUTE MISSING"},
        {"the disc short of a complete group", short_group.get(), 0, "TRACK02 ATLAS ROUTE MISSING"},
        {"the synthetic disc", drawable.get(), 1, "TRACK02 ATLAS GRAPHICS EXECUTED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = std::make_unique<VeskarV1BootStartupViewModel>();
        ASSERT_EQ(veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(&s, c.media, m.get()), 1);
        Canvas canvas;
        const VeskarV1StartupGraphicsOps ops = canvas_ops(&canvas);
        EXPECT_EQ(veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(
                      m.get(), &ops, graphics.get()),
                  c.drawn);
        EXPECT_STREQ(graphics->message, c.message);
        EXPECT_EQ(graphics->atlas_drawn, c.drawn);
        EXPECT_EQ(canvas.plots > 0, c.drawn == 1);
        EXPECT_EQ(canvas.bad_colour, 0);
    }
    // Route kind k is bit k - 1 of the mask, so 1 asks for kind 1 and 0xF for all four. A mask of
    // 0 asks for nothing and still answers 0, as does a null receipt.
    EXPECT_EQ(veskar_v1_boot_startup_media_has_required_atlas_routes(drawable.get(), 1), 1);
    EXPECT_EQ(veskar_v1_boot_startup_media_has_required_atlas_routes(short_group.get(), 1), 0);
    EXPECT_EQ(veskar_v1_boot_startup_media_has_required_atlas_routes(&launch->media_receipt, 0xF), 1);
    EXPECT_EQ(veskar_v1_boot_startup_media_has_required_atlas_routes(lacking.get(), 1), 0);
    EXPECT_EQ(veskar_v1_boot_startup_media_has_required_atlas_routes(drawable.get(), 0), 0);
    EXPECT_EQ(veskar_v1_boot_startup_media_has_required_atlas_routes(nullptr, 1), 0);
}

TEST_F(VeskarBridge, TheAtlasExecutorScalesRoutesAndKeepsSixteenColours) {
    // One route of 4x8 pixels with colours above 15 in the high bits, drawn
    // into a command 8 wide and 16 high.
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_state_receipt_init(media.get());
    // The executor is driven directly with a receipt and a plan made by hand, so that one picture
    // and one command are the only input.
    media->atlas_built = 1;
    media->atlas.route_count = 1;
    VeskarV1Track02AtlasRoute &r = media->atlas.routes[0];
    r.kind = 2;
    r.width = 4;
    r.height = 8;
    r.nonzero = 32;
    r.hash = 0x1234;
    // Pixel values count up from 0 to 31 with the high four bits forced on. Row 5, column 1 is 5 *
    // 4 + 1 = 21, stored as 0xF5, and must arrive as colour 5.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) r.rows[y][x] = (uint8_t)(0xF0 | (y * 4 + x));
    auto plan = std::make_unique<VeskarV1StartupRenderPlan>();
    veskar_v1_startup_render_plan_reset(plan.get());
    // The command asks for twice the route's width and height, 8 against 4 and 16 against 8, so
    // each source pixel covers a 2x2 block. The plot at offset (3, 11) reads column 1, row 5.
    plan->shapes[0] = VeskarV1StartupShape{VESKAR_SHAPE_BAR, 10, 20, 8, 16, 0, 0, 0, 0, 0};
    plan->shape_count = 1;
    Canvas canvas;
    const VeskarV1StartupGraphicsOps ops = canvas_ops(&canvas);
    auto g = std::make_unique<VeskarV1BootStartupGraphicsRouteReceipt>();
    veskar_v1_boot_startup_graphics_route_receipt_init(g.get());
    ASSERT_EQ(veskar_v1_boot_startup_execute_atlas_graphics_plan(plan.get(), media.get(), &ops, g.get()), 1);
    EXPECT_EQ(canvas.plots, 8 * 16);
    EXPECT_EQ(canvas.bad_colour, 0);
    for (int j = 0; j < 16; ++j)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(canvas.pixels[(size_t)(20 + j) * 320 + 10 + k], ((j / 2) * 4 + k / 2) & 0xF)
                << j << "," << k;
    EXPECT_EQ(g->executed_bits, 2);
    EXPECT_EQ(g->executed_count, 1);
    // The total adds up the route's own non-zero count, 32, and not the 128 plots made on screen,
    // so scaling does not change it.
    EXPECT_EQ(g->pixel_total, 32);
    // The route's hash is added to twice the multiplier in unsigned 32-bit arithmetic, which wraps
    // round on overflow.
    EXPECT_EQ(g->route_hash, 0x1234u + 2u * 2654435761u);
    EXPECT_EQ(g->first_recorded, 1);
    // A command whose route the atlas lacks draws nothing.
    plan->shapes[0].kind = VESKAR_SHAPE_MIRROR;
    veskar_v1_boot_startup_graphics_route_receipt_init(g.get());
    EXPECT_EQ(veskar_v1_boot_startup_execute_atlas_graphics_plan(plan.get(), media.get(), &ops, g.get()), 0);
    EXPECT_EQ(canvas.plots, 8 * 16);
}

TEST_F(VeskarBridge, StartUpScreensDrawnThroughTheCallbacks) {
    struct Case {
        const char *golden;
        uint32_t phase;
    } const cases[] = {
        {"veskar_startup/title", VESKAR_STARTUP_TITLE},
        {"veskar_startup/stage-select", VESKAR_STARTUP_STAGE_SELECT},
        {"veskar_startup/soul-room", VESKAR_STARTUP_SOUL_ROOM},
    };
    // The start-up screen's sixteen colours, as the game view shows them.
    uint8_t palette[16 * 3];
    // Bits 0, 1 and 2 switch on red, green and blue at 0x80, and bit 3 adds 0x7F to all three.
    // Colour 1 is (80, 0, 0), colour 9 is (FF, 7F, 7F) and colour 15 is full white.
    for (int i = 0; i < 16; ++i) {
        palette[i * 3 + 0] = (uint8_t)((i & 1 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 1] = (uint8_t)((i & 2 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
        palette[i * 3 + 2] = (uint8_t)((i & 4 ? 0x80 : 0) | (i & 8 ? 0x7F : 0));
    }
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        Host h;
        h.phase = c.phase;
        VeskarV1BootStartupSnapshot s = snapshot(h);
        Canvas canvas;
        const VeskarV1StartupGraphicsOps ops = canvas_ops(&canvas);
        ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                      &s, drawable.get(), &ops, full.get()),
                  1);
        // The plan's panels first, then the Track 02 routes over them.
        veskar_v1_boot_startup_execute_graphics_plan(&full->model.plan, &ops);
        // Building the receipt with callbacks already drew the routes once, and the panels drawn
        // since may cover them. This second pass puts them back on top; without it the golden
        // pictures would show panels over the atlas.
        veskar_v1_boot_startup_execute_graphics_plan_from_view_model(&full->model, &ops);
        EXPECT_EQ(canvas.bad_colour, 0);
        EXPECT_STREQ(full->graphics.message, "TRACK02 ATLAS GRAPHICS EXECUTED");
        EXPECT_STREQ(full->message, "FULL START GRAPHICS READY");
        EXPECT_TRUE(gktest::matches_golden(
            c.golden, gktest::Image::indexed(320, 200, canvas.pixels.data(), palette, 16)));
    }
}

TEST_F(VeskarBridge, FullStartReceiptsWithoutAViewModelAreMissing) {
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    veskar_v1_boot_startup_full_start_receipt_init(full.get());
    EXPECT_STREQ(full->message, "NO FULL START");
    auto receipt = std::make_unique<VeskarV1StartupActionReceipt>();
    // The receipt was initialised but never built, so there is no model to act on. The call
    // answers 0 and still fills in the action receipt, so the host has a message to show. A null
    // full start gives the same message.
    EXPECT_EQ(veskar_v1_boot_startup_execute_input_from_full_start_receipt(full.get(), 5, receipt.get()), 0);
    EXPECT_EQ(receipt->result, -1);
    EXPECT_EQ(receipt->host.status, 1);
    EXPECT_STREQ(receipt->host.message, "FULL START RECEIPT MISSING");
    EXPECT_EQ(veskar_v1_boot_startup_execute_pointer_from_full_start_receipt(nullptr, 1, 1, receipt.get()), 0);
    EXPECT_STREQ(receipt->host.message, "FULL START RECEIPT MISSING");
    EXPECT_EQ(veskar_v1_boot_startup_execute_input_from_full_start_receipt(full.get(), 5, nullptr), 0);
    VeskarV1StartupRow rows[4];
    // The pattern makes leftover bytes visible. Even the last of the four rows must come back as
    // zero, so the layout call clears the caller's whole array before it refuses.
    std::memset(rows, 0x5A, sizeof rows);
    EXPECT_EQ(veskar_v1_boot_startup_layout_build_from_full_start_receipt(full.get(), rows, 4), 0);
    EXPECT_EQ(rows[3].kind, 0u);
    EXPECT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                  nullptr, &launch->media_receipt, nullptr, full.get()),
              0);
    EXPECT_STREQ(full->message, "NO FULL START");

    // Without callbacks nothing is drawn and the menu is what is ready.
    Host h;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                  &s, drawable.get(), nullptr, full.get()),
              1);
    EXPECT_STREQ(full->message, "FULL START MENU READY");
    // Whether the atlas could be drawn is judged from the media and the plan, apart from running
    // the executor: both checks pass here although there are no callbacks to draw with.
    EXPECT_EQ(full->words.executor_ran, 0);
    EXPECT_EQ(full->words.atlas_routes_ok, 1);
    EXPECT_EQ(full->words.plan_covered, 1);
    // The array has room for four rows, but the title screen has two, and the answer is the number
    // of rows, not the capacity.
    EXPECT_EQ(veskar_v1_boot_startup_layout_build_from_full_start_receipt(full.get(), rows, 4), 2);
}

// ------------------------------------------------------------ host render, hand-off, UI caller

TEST_F(VeskarBridge, TheHostRenderReceiptCutsCountsAndDecidesTheFallback) {
    Host h;
    h.phase = VESKAR_STARTUP_SOUL_ROOM;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    auto render = std::make_unique<VeskarV1HostRenderReceipt>();
    ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                  &s, &launch->media_receipt, nullptr, full.get()),
              1);
    struct Count {
        int32_t layout, rows, kept_layout, kept_rows;
    } const counts[] = {{40, 99, 16, 16}, {3, 2, 3, 2}, {-4, 0, 0, 0}};
    // The counts are forced into the model to reach values that a built one would not have. They
    // are held between 0 and 16: 40 and 99 both become 16, and -4 becomes 0.
    for (const Count &c : counts) {
        SCOPED_TRACE(c.layout);
        full->model.layout_count = c.layout;
        full->model.row_count = c.rows;
        EXPECT_EQ(veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(full.get(), render.get()), 1);
        EXPECT_EQ(render->layout_count, c.kept_layout);
        EXPECT_EQ(render->row_count, c.kept_rows);
        EXPECT_EQ(render->plan_present, 1);
    }
    // The last case keeps no layout rows. The first row reads zero although earlier cases filled
    // it, so rows do not survive from one receipt to the next.
    EXPECT_EQ(render->layout[0].kind, 0u);

    // Ready media blocks the host's own screen even though its routes fall
    // short of a group and nothing was drawn; without media it is allowed.
    struct Fallback {
        const char *name;
        const VeskarV1StartupMediaReceipt *media;
        int allowed;
    } const cases[] = {{"no media", nullptr, 1}, {"ready media", short_group.get(), 0}};
    for (const Fallback &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        const VeskarV1StartupGraphicsOps ops = canvas_ops(&canvas);
        ASSERT_EQ(veskar_v1_boot_startup_host_render_receipt_from_snapshot_with_media_receipt_and_executor(
                      render.get(), &s, c.media, &ops),
                  1);
        // Neither case draws anything, so the pixels cannot be what decides. The fallback depends
        // on whether the media is ready: then the missing pictures are not replaced by the host's
        // own screen.
        EXPECT_EQ(canvas.plots, 0);
        EXPECT_EQ(render->words.atlas_drawn, 0);
        EXPECT_EQ(veskar_v1_boot_startup_host_render_plan_fallback_allowed(render.get()), c.allowed);
    }
    EXPECT_EQ(veskar_v1_boot_startup_host_render_plan_fallback_allowed(nullptr), 0);
    veskar_v1_boot_startup_full_start_receipt_init(full.get());
    EXPECT_EQ(veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(full.get(), render.get()), 0);
    EXPECT_STREQ(render->message, "NO HOST RENDER");
}

TEST_F(VeskarBridge, TheMenuHandOffRunsOnlyWhatItIsGiven) {
    Host h;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                  &s, &launch->media_receipt, nullptr, full.get()),
              1);
    auto handoff = std::make_unique<VeskarV1BootStartupMenuRuntimeHandoff>();
    // A code of -1 means no key, and a click needs both coordinates at 0 or above: x 40 with y -1
    // is not taken as a click. Key and click are judged separately and may both be requested in
    // one call.
    struct Case {
        const char *name;
        int code, x, y;
        int input_requested, pointer_requested;
        uint32_t pointer_phase;  // the state the click asks for
    } const cases[] = {
        {"nothing", -1, -1, -1, 0, 0, 0},
        {"a click on the title panel", -1, 40, 25, 0, 1, VESKAR_STARTUP_STAGE_SELECT},
        {"a key and a click", 9, 40, 25, 1, 1, VESKAR_STARTUP_STAGE_SELECT},
        {"a click with y below 0", -1, 40, -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(veskar_v1_boot_startup_menu_runtime_handoff_from_full_start_receipt(full.get(), c.code, c.x,
                                                                                   c.y, handoff.get()),
                  1);
        EXPECT_EQ(handoff->input_requested, c.input_requested);
        EXPECT_EQ(handoff->pointer_requested, c.pointer_requested);
        EXPECT_EQ(handoff->input_handled, c.input_requested);
        EXPECT_EQ(handoff->pointer_handled, c.pointer_requested);
        EXPECT_EQ(handoff->key.state_present, c.input_requested);
        EXPECT_EQ(handoff->pointer.state_present, c.pointer_requested);
        // With a key and a click together, the click still leads from the title to stage select.
        // Both are worked out from the same full start receipt, and neither builds on the other's
        // result.
        if (c.pointer_requested) EXPECT_EQ(handoff->pointer.state.phase, c.pointer_phase);
        // The hand-off record is used again for each case. A key that was not requested must read
        // as zero, also in the last case, which follows one where a key was handled.
        if (!c.input_requested) {
            EXPECT_EQ(handoff->key.result, 0);
            EXPECT_EQ(handoff->key.host.status, 0);
        }
        EXPECT_STREQ(handoff->message, "VESKAR STARTUP MENU HANDOFF");
        EXPECT_EQ(handoff->menu_media_ready, 1);
    }
    EXPECT_EQ(veskar_v1_boot_startup_menu_runtime_handoff_from_full_start_receipt(nullptr, -1, -1, -1,
                                                                               handoff.get()),
              0);
    EXPECT_STREQ(handoff->message, "NO MENU RUNTIME HANDOFF");
}

// The hand-off's verdict: a V2 runtime on a suppressed fallback hands the
// menu over without a fallback; a save-resume hand-off never stands beside
// a Track 02 one; the host's own screen is left only to a screen with no
// media, no hand-off and no atlas.
TEST_F(VeskarBridge, TheMenuHandOffSaysWhoDrawsNext) {
    auto w = std::make_unique<VeskarV1World>(*launch->world);
    w->current_dungeon = 1;
    w->current_level = 0;
    w->level_loaded[0][0] = 1;
    w->levels[0][0].source_verified = 1;
    // A route of 0 is derived from the verified level and becomes 2, while 4 names the save
    // resume. The fourth row has a resume state but route 2, and the hand-off goes to Track 02:
    // the route decides, not the resume state.
    struct Case {
        const char *name;
        bool level, v2_seed, media;
        int32_t route, resume;
        int runtime, track02, save_resume, no_fallback, host_fallback;
        const char *message;
    } const cases[] = {
        {"no level, no media", false, false, false, 0, 0, 0, 0, 0, 0, 1, "VESKAR STARTUP MENU HANDOFF"},
        {"verified level, V1 screen", true, false, true, 0, 0, 0, 0, 0, 1, 0, "VESKAR STARTUP MENU HANDOFF"},
        {"V2 runtime, Track 02 route", true, true, true, 0, 0, 1, 1, 0, 1, 0,
         "VESKAR RUNTIME HANDOFF NO FALLBACK"},
        {"V2 runtime, Track 02 route with a resume", true, true, true, 0, 1, 1, 1, 0, 1, 0,
         "VESKAR RUNTIME HANDOFF NO FALLBACK"},
        {"V2 runtime, save-resume route", true, true, true, 4, 1, 1, 0, 1, 1, 0,
         "VESKAR RUNTIME HANDOFF NO FALLBACK"},
    };
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    auto handoff = std::make_unique<VeskarV1BootStartupMenuRuntimeHandoff>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_seed_call = SeedCall{};
        // The V2 cases use the recorder with its standing answer of 2, the others the title's own
        // seed. The seed from before is put back once the hand-off is built, as its answers are
        // then stored in the receipts.
        const VeskarV1BootStartupHudSeed before =
            veskar_v1_boot_startup_set_hud_seed(c.v2_seed ? recording_seed : nullptr);
        Host h;
        h.phase = VESKAR_STARTUP_SOUL_ROOM;
        w->level_loaded[0][0] = c.level ? 1 : 0;
        VeskarV1BootStartupSnapshot s = snapshot(h);
        s.world = w.get();
        s.runtime_route.route = c.route;
        s.resume_state = c.resume;
        ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                      &s, c.media ? drawable.get() : nullptr, nullptr, full.get()),
                  1);
        EXPECT_EQ(veskar_v1_boot_startup_menu_runtime_handoff_from_full_start_receipt(full.get(), -1, -1, -1,
                                                                                   handoff.get()),
                  1);
        veskar_v1_boot_startup_set_hud_seed(before);
        EXPECT_EQ(handoff->runtime_handoff, c.runtime);
        EXPECT_EQ(handoff->track02_handoff, c.track02);
        EXPECT_EQ(handoff->save_resume_handoff, c.save_resume);
        EXPECT_EQ(handoff->no_fallback, c.no_fallback);
        EXPECT_EQ(handoff->host_fallback, c.host_fallback);
        EXPECT_EQ(handoff->menu_media_ready, c.media ? 1 : 0);
        // The kinds come from the media receipt itself, so they are reported even though no
        // callbacks were given and nothing was drawn.
        EXPECT_EQ(handoff->atlas_kind_mask, c.media ? (int32_t)drawable->atlas_kind_mask : 0);
        EXPECT_STREQ(handoff->label, "STARTUP");
        EXPECT_STREQ(handoff->message, c.message);
    }
}

// The runtime-route proof reads the low 32 bits of the block's first wide
// word, needs every paired and forcing flag, and then answers the block's
// own flag after its two words.
TEST_F(VeskarBridge, TheRuntimeRouteProofNeedsTheWholeBlock) {
    Host h;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                  &s, drawable.get(), nullptr, full.get()),
              1);
    const auto whole = [] {
        VeskarV1BootStartupRuntimeRoute b{};
        // The low half of this word is 7 and the high half is 5. The proof holds for it, so the
        // high half has to be ignored; the same word with a low half of 8 fails.
        b.word64_a = (int64_t)0x500000007LL;
        b.flag_a = b.flag_b = b.flag_c = b.flag_d = 1;
        for (int32_t &f : b.forcing) f = 1;
        return b;
    };
    // Each row starts from a block that proves and breaks a single field, so a check that is left
    // out makes exactly its own row fail.
    struct Case {
        const char *name;
        void (*change)(VeskarV1BootStartupRuntimeRoute &);
        int proof;
    } const cases[] = {
        {"whole", [](VeskarV1BootStartupRuntimeRoute &) {}, 1},
        {"its own flag clear", [](VeskarV1BootStartupRuntimeRoute &b) { b.flag_d = 0; }, 0},
        {"low word not 7", [](VeskarV1BootStartupRuntimeRoute &b) { b.word64_a = 8; }, 0},
        {"second paired flag clear", [](VeskarV1BootStartupRuntimeRoute &b) { b.flag_c = 0; }, 0},
        {"fourth forcing flag clear", [](VeskarV1BootStartupRuntimeRoute &b) { b.forcing[3] = 0; }, 0},
    };
    auto ui = std::make_unique<VeskarV1BootStartupUiCallerReceipt>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1BootStartupRuntimeRoute b = whole();
        c.change(b);
        // The block is written into the finished receipt because the one a snapshot brings is
        // zero. The rest of the receipt stays the same across the cases.
        full->route_block = b;
        veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), -1, -1, -1, ui.get());
        EXPECT_EQ(ui->runtime_route_proof, c.proof);
    }
}

TEST_F(VeskarBridge, UiCallersAreIncompleteWithoutARuntimeRoute) {
    Host h;
    h.phase = VESKAR_STARTUP_READY;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    auto ui = std::make_unique<VeskarV1BootStartupUiCallerReceipt>();
    Canvas canvas;
    const VeskarV1StartupGraphicsOps ops = canvas_ops(&canvas);
    // Even with every picture drawn from the disc, the zero route block the
    // game view passes leaves the callers incomplete.
    EXPECT_EQ(veskar_v1_boot_startup_ui_caller_from_snapshot_with_media_receipt(ui.get(), &s, drawable.get(),
                                                                              &ops, -1, -1, -1),
              0);
    EXPECT_EQ(ui->ready, 0);
    EXPECT_STREQ(ui->label, "STARTUP");
    EXPECT_STREQ(ui->message, "VESKAR UI CALLERS INCOMPLETE");
    // These parts succeed on their own: roster, graphics, host render and hand-off are all there.
    // What keeps `ready` at 0 is the route block.
    EXPECT_EQ(ui->roster_present, 1);
    EXPECT_EQ(ui->graphics_proof, 1);
    EXPECT_EQ(ui->host_render_built, 1);
    EXPECT_EQ(ui->handoff_built, 1);

    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    ASSERT_EQ(veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                  &s, drawable.get(), nullptr, full.get()),
              1);
    // The bit is 1 shifted by the level: level 3 gives 8. It stops at level 30; level 31 gives no
    // bit but still counts as a later level. With `semantic` 0 even level 3 gives no bit and is
    // neither first nor later.
    struct Level {
        int32_t level, semantic;
        uint32_t bit;
        int first, later;
    } const levels[] = {{0, 1, 1, 1, 0}, {3, 1, 8, 0, 1}, {30, 1, 1u << 30, 0, 1},
                        {31, 1, 0, 0, 1}, {3, 0, 0, 0, 0}};
    for (const Level &c : levels) {
        SCOPED_TRACE(c.level * 10 + c.semantic);
        full->current_level = c.level;
        full->route_block.semantic = c.semantic;
        EXPECT_EQ(veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), -1, -1, -1, ui.get()), 0);
        EXPECT_EQ(ui->level_bit, c.bit);
        EXPECT_EQ(ui->level_is_first, c.first);
        EXPECT_EQ(ui->level_is_later, c.later);
    }
    EXPECT_EQ(veskar_v1_boot_startup_ui_caller_from_full_start_receipt(nullptr, -1, -1, -1, ui.get()), 0);
    EXPECT_STREQ(ui->message, "NO UI CALLER HANDOFF");

    char label[32], presentation[32];
    int32_t startup = -1, second = -1, third = -1, fourth = -1, fifth = -1;
    EXPECT_EQ(veskar_v1_boot_startup_presentation_receipt_from_snapshot(&s, label, sizeof label, &startup,
                                                                       presentation, sizeof presentation,
                                                                       &second, &third, &fourth, &fifth),
              1);
    // The snapshot form writes into buffers of the caller together with their sizes, and reports
    // failure by its return value when the snapshot is null.
    EXPECT_STREQ(presentation, "veskar-startup");
    EXPECT_EQ(veskar_v1_boot_startup_presentation_receipt_from_snapshot(nullptr, label, sizeof label, &startup,
                                                                       presentation, sizeof presentation,
                                                                       &second, &third, &fourth, &fifth),
              0);
}

TEST_F(VeskarBridge, OnlyARuntimeRouteThatForcesEveryRouteMakesTheCallersReady) {
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>(*drawable);
    // Gives the copied receipt a prompt of known text, with the status and length set to match, so
    // the text prompts count as present for every case below.
    media->marker_status = 1;
    std::snprintf(media->prompt, sizeof media->prompt, "CHOOSE THREE SOULS");
    media->prompt_length = (int32_t)std::strlen(media->prompt);
    const int32_t selection[3] = {0, 1, -1};
    struct Case {
        const char *name;
        int32_t route;
        int forcing;
        int ready;
        const char *message;
    } const cases[] = {
        {"zero block", 0, 0, 0, "VESKAR UI CALLERS INCOMPLETE"},
        {"route without forcing", 2, 0, 0, "VESKAR UI CALLERS INCOMPLETE"},
        // The forcing flags decide, not the route word.
        {"forcing with the route word zero", 0, 1, 1, "VESKAR UI CALLERS TRACK02 READY"},
        {"verified route forcing all", 2, 1, 1, "VESKAR UI CALLERS TRACK02 READY"},
    };
    auto ui = std::make_unique<VeskarV1BootStartupUiCallerReceipt>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1BootStartupRuntimeRoute route{};
        route.route = c.route;
        // Three forcing flags are set and the fourth stays 0, and that is enough for `ready`. The
        // route proof in the test further up is stricter and fails when the fourth flag is clear.
        for (int i = 0; i < 3; ++i) route.forcing[i] = c.forcing;
        // The long form takes the state as single values instead of a snapshot. The mask 3 and
        // count 2 agree with the selection of mirrors 0 and 1, and the three closing -1 values
        // mean neither key nor click.
        EXPECT_EQ(veskar_v1_boot_startup_ui_caller_from_runtime_route_with_media_receipt(
                      ui.get(), media.get(), nullptr, VESKAR_STARTUP_READY, 1, launch->profile,
                      launch->world, launch->asset, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr,
                      nullptr, 0, 3, 2, selection, 3, &route, -1, -1, -1),
                  c.ready);
        EXPECT_STREQ(ui->message, c.message);
        EXPECT_EQ(ui->text_prompts_present, 1);
    }
    // The loose execute forms reach the same actions as the snapshot ones.
    auto receipt = std::make_unique<VeskarV1StartupActionReceipt>();
    EXPECT_EQ(veskar_v1_boot_startup_execute_input_from_runtime_state(
                  receipt.get(), VESKAR_STARTUP_TITLE, 1, launch->profile, launch->world, launch->asset, 0,
                  0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, selection, 3, 9),
              1);
    EXPECT_EQ(receipt->state.phase, VESKAR_STARTUP_STAGE_SELECT);
    // The point (5, 5) lies outside the title's panel, so the call answers 0. The receipt still
    // held the key's result, and its status of 0 shows that it was cleared.
    EXPECT_EQ(veskar_v1_boot_startup_execute_pointer_from_runtime_state(
                  receipt.get(), VESKAR_STARTUP_TITLE, 1, launch->profile, launch->world, launch->asset, 0,
                  0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, selection, 3, 5, 5),
              0);
    EXPECT_EQ(receipt->host.status, 0);
}

TEST_F(VeskarBridge, LooseValueFormsAnswerAsTheSnapshotDoes) {
    const int32_t selection[3] = {-1, -1, -1};
    Host h;
    h.phase = VESKAR_STARTUP_STAGE_SELECT;
    VeskarV1BootStartupSnapshot s = snapshot(h);
    const VeskarV1StartupMediaReceipt *media = &launch->media_receipt;
// The loose forms take the same twenty values in the same order, so they are written once. They
// must repeat what snapshot() gives for stage select, with both save slots at -1, or the
// comparison below would set two different screens side by side. The macro relies on the local
// `selection` and the fixture's `launch`.
#define GK_LOOSE                                                                                 \
    VESKAR_STARTUP_STAGE_SELECT, 1, launch->profile, launch->world, launch->asset, 0, 0, 0, -1, -1, \
        0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, selection, 3
    auto render = std::make_unique<VeskarV1HostRenderReceipt>();
    auto loose = std::make_unique<VeskarV1HostRenderReceipt>();
    ASSERT_EQ(veskar_v1_boot_startup_host_render_receipt_from_snapshot_with_media_receipt_and_executor(
                  render.get(), &s, media, nullptr),
              1);
    ASSERT_EQ(veskar_v1_boot_startup_host_render_receipt_from_runtime_state_with_media_receipt(loose.get(), media,
                                                                                             GK_LOOSE),
              1);
    // The rows are compared byte for byte, so a loose argument that landed in the wrong field and
    // changed the menu would be found.
    EXPECT_EQ(std::memcmp(render->layout, loose->layout, sizeof render->layout), 0);
    EXPECT_STREQ(loose->message, "FULL START MENU READY");

    auto view = std::make_unique<VeskarV1BootStartupHostViewReceipt>();
    EXPECT_EQ(veskar_v1_boot_startup_host_view_from_runtime_state_with_media_receipt(view.get(), media, GK_LOOSE), 1);
    // The world has no level loaded in this test, so the view reports the menu and not a runtime,
    // even though the media is ready for the host.
    EXPECT_STREQ(view->message, "VESKAR STARTUP MENU");
    EXPECT_EQ(view->media_ready_for_host, 1);

    auto handoff = std::make_unique<VeskarV1BootStartupMenuRuntimeHandoff>();
    // Code 10 is the back key. On stage select it leaves start-up, which the host sees as status
    // 2; the two -1 values after it say that there is no click.
    EXPECT_EQ(veskar_v1_boot_startup_menu_runtime_handoff_from_runtime_state_with_media_receipt(
                  handoff.get(), media, nullptr, GK_LOOSE, 10, -1, -1),
              1);
    EXPECT_EQ(handoff->input_handled, 1);
    EXPECT_EQ(handoff->key.host.status, 2);  // back on stage select

    auto receipt = std::make_unique<VeskarV1StartupActionReceipt>();
    EXPECT_EQ(veskar_v1_boot_startup_execute_input_from_runtime_state_with_media_receipt(receipt.get(), media,
                                                                                       GK_LOOSE, 9),
              1);
    EXPECT_EQ(receipt->state.phase, VESKAR_STARTUP_SOUL_ROOM);
    // The point (1, 1) hits no row, so the answer is 0, whereas the key in the call before moved
    // on to the Soul Room.
    EXPECT_EQ(veskar_v1_boot_startup_execute_pointer_from_runtime_state_with_media_receipt(receipt.get(), media,
                                                                                         GK_LOOSE, 1, 1),
              0);
#undef GK_LOOSE
    auto state = std::make_unique<VeskarV1StartupStateReceipt>();
    EXPECT_EQ(veskar_v1_boot_startup_state_receipt_from_snapshot_with_media_receipt(&s, media, state.get()), 1);
    EXPECT_EQ(state->phase, VESKAR_STARTUP_STAGE_SELECT);
    EXPECT_EQ(state->route_present, 0u);
    // `state` was valid after the call above. A null snapshot must mark it invalid again, or a
    // host could apply the old phase a second time.
    EXPECT_EQ(veskar_v1_boot_startup_state_receipt_from_snapshot_with_media_receipt(nullptr, media, state.get()), 0);
    EXPECT_EQ(state->valid, 0u);
}

}  // namespace
