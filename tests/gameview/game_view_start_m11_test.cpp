// The launch request's start: refusals before anything changes, the
// generic route over the standard fixture, the title A route under a
// catalogue that names the fixture as the PC 3.4 edition, the refusals of
// the buffered dungeon load, the title B-E stand-ins and the small tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "shared/media/asset_catalogue_m12.h"
#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/owned_game_view.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"
#include "gameview/qol_runtime_m11.h"
#include "support/zip_builder.h"
#include "support/zorva_edition.h"
#include <sys/stat.h>

namespace {

using gktest::FixtureCatalogue;
using gktest::FixtureGameView;

using View = gktest::OwnedGameView;

// The request stores bare pointers into the arguments, so the caller's strings must live until the
// start has returned. A temporary string as the folder would leave data_dir dangling. The kind
// stays 0, which leaves the choice of route to the game id.
M11LaunchRequest tk1_request(const std::string &folder, const char *md5, const char *source) {
    M11LaunchRequest r{};
    r.title = "TARKANETH";
    r.game_id = "tk1";
    r.launch_label = "tk1";
    r.data_dir = folder.c_str();
    r.edition_md5 = md5;
    r.source_path = source;
    r.language = -1;
    return r;
}

// A game id alone is not enough. Without a title, a view or a request the start returns 0, and the
// boot lines written by Init are still in place.
TEST(GameViewStart, RequestWithoutTitleChangesNothing) {
    View view;
    M11LaunchRequest request{};
    request.game_id = "tk1";
    EXPECT_EQ(M11_GameView_Start(view.get(), &request), 0);
    EXPECT_EQ(M11_GameView_Start(nullptr, &request), 0);
    EXPECT_EQ(M11_GameView_Start(view.get(), nullptr), 0);
    EXPECT_STREQ(view->status_title, "BOOT");
    EXPECT_STREQ(view->status_message, "GAME VIEW NOT STARTED");
    EXPECT_EQ(view->started, 0);
}

TEST(GameViewStart, GenericRouteStartsTheFixture) {
    // The fixture's constructor already starts the game, so the capture has to begin before it. It
    // also ends before the first ASSERT, because a failed ASSERT would otherwise leave stdout
    // redirected for the tests that follow.
    testing::internal::CaptureStdout();
    FixtureGameView f;
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    EXPECT_NE(out.find("LOADING DUNGEON: [" + f.dungeon_path() + "]"), std::string::npos) << out;
    // A successful start keeps the title line "BOOT". Only the message below it changes.
    EXPECT_STREQ(v.status_title, "BOOT");
    EXPECT_STREQ(v.status_message, "GAME DATA LOADED");
    EXPECT_STREQ(v.readout_heading, "READY");
    EXPECT_STREQ(v.readout_detail,
                 "CLICK CENTER TO ADVANCE OR READ, CLICK SIDES TO TURN, TAB PICKS THE FRONT CHAMPION");
    EXPECT_STREQ(v.game_id, "tk1");
    EXPECT_EQ(v.kind, M11_GAME_KIND_TK1_DUNGEON_FILE);
    ASSERT_GE(M11_GameView_GetMessageLogCount(&v), 1);
    EXPECT_STREQ(M11_GameView_GetMessageLogEntry(&v, 0), "FIXTURE LOADED");
    EXPECT_EQ(v.world.party.x, 1);
    EXPECT_EQ(v.world.party.y, 1);
    EXPECT_EQ(v.world.party.direction, 1);
    // The party stands at (1, 1), so entry 1 has bit 1 set, which is 1u << 1 = 2. Comparing the
    // whole entry also shows that no other cell in it is marked yet.
    EXPECT_EQ(v.explored[1], 1u << 1);
    EXPECT_EQ(v.asset_loader_bound, 1);
    EXPECT_EQ(v.font_loaded, 1);
    EXPECT_EQ(v.mirror_catalog_built, 1);
    // The champion is listed in the mirror catalogue but has not joined: the receipt below still
    // counts 0 champions in the party.
    ASSERT_EQ(v.mirror_catalog.count, 1);
    EXPECT_STREQ(v.mirror_catalog.entries[0].name, "HALDOR");
    EXPECT_STREQ(v.dungeon_path, f.dungeon_path().c_str());

    M11BootProbeReceipt r{};
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&v, &r), 1);
    EXPECT_EQ(r.level_loaded, 1);
    EXPECT_EQ(r.map_index, 0);
    EXPECT_EQ(r.party_x, 1);
    EXPECT_EQ(r.party_y, 1);
    EXPECT_EQ(r.party_direction, 1);
    EXPECT_EQ(r.champion_count, 0);
    // The world's own tick, also after the world moved on.
    v.world.tick = 1234;
    // The receipt is filled at the moment of the call, so it has to be fetched again to show the
    // changed tick. Both tick fields must follow the world.
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&v, &r), 1);
    EXPECT_EQ(r.tk1_world_tick, 1234u);
    EXPECT_EQ(r.runtime_tick, 1234);
}

TEST(GameViewStart, FixtureWithTheMirrorChampion) {
    // With this option the champion from the mirror is in the party from the start and leads it as
    // champion 0.
    FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    EXPECT_EQ(f.view().world.party.champion_count, 1);
    EXPECT_EQ(f.view().world.party.leader, 0);
    // Only the six letters are compared, so the check does not depend on what follows the name in
    // its field.
    EXPECT_EQ(std::strncmp(f.view().world.party.champions[0].name, "HALDOR", 6), 0);
}

TEST(GameViewStart, GenericRouteDungeonPathCases) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_fixture_folder(dir.path()));
    // Kind 2 must name its dungeon file: no built-in search is tried.
    {
        // The data folder holds a complete fixture, so the refusal can only come from the missing
        // dungeon path and not from missing files.
        View view;
        M11LaunchRequest r{};
        r.title = "FIXTURE";
        r.game_id = "fixture";
        r.launch_label = "tk1";
        r.data_dir = dir.path().c_str();
        r.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 0);
        EXPECT_EQ(view->started, 0);
    }
    // A dungeon path without a folder part starts without graphics.
    {
        // The request names the file without a folder and gives no data_dir, so the file has to
        // lie in the working directory. It is removed again at the end of the block.
        ASSERT_TRUE(gktest::write_bytes("DUNGEON.DAT", gktest::make_standard_dungeon().builder.body()));
        View view;
        M11LaunchRequest r{};
        r.title = "FIXTURE";
        r.game_id = "fixture";
        r.launch_label = "tk1";
        r.dungeon_path = "DUNGEON.DAT";
        r.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        testing::internal::CaptureStdout();
        // The start succeeds although no graphics can be found: the dungeon alone is enough, and
        // the asset loader and the font stay unbound.
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(view->asset_loader_bound, 0);
        EXPECT_EQ(view->font_loaded, 0);
        std::remove("DUNGEON.DAT");
    }
}

TEST(GameViewStart, TitleARouteUnderTheFixtureCatalogue) {
    // The catalogue has to be in place before the start, since it makes the digest of the
    // synthetic graphics a known edition. It stays alive for the whole test because the second
    // start below looks the files up by digest too.
    FixtureCatalogue catalogue;
    ASSERT_TRUE(catalogue.ok);
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_fixture_folder(dir.path()));
    // Kept in a named string because the request only borrows its characters.
    const std::string graphics = dir.file("GRAPHICS.DAT");
    View view;
    M11LaunchRequest r = tk1_request(dir.path(), catalogue.graphics_md5.c_str(), graphics.c_str());
    r.verbose = 1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(M11_GameView_Start(view.get(), &r), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TK1 READY: gameId=tk1 dataDir=" + dir.path() + " handoff=pc-img3"), std::string::npos)
        << out;
    EXPECT_EQ(view->object_names_loaded, 1);
    // Two entries far apart are compared, so a table that is shifted or cut short does not pass on
    // its first name alone.
    EXPECT_STREQ(view->object_names[0], gktest::synthetic_object_names()[0].c_str());
    EXPECT_STREQ(view->object_names[198], gktest::synthetic_object_names()[198].c_str());
    EXPECT_EQ(view->font_loaded, 1);
    EXPECT_STREQ(view->edition_md5, catalogue.graphics_md5.c_str());
    EXPECT_STREQ(view->status_message, "GAME DATA LOADED");
    EXPECT_EQ(view->world.later_version_rules, 0u);  // the fixture digest is no PC 3.4 rules edition

    // From a plain folder: the built-in search finds the dungeon by digest.
    View plain;
    testing::internal::CaptureStdout();
    // Only a folder is passed in, so the title checked below is one that this entry point supplies
    // itself. It also skips the intro and does not count as a launch from the launcher.
    ASSERT_EQ(M11_GameView_StartTk1(plain.get(), dir.path().c_str()), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(plain->intro_bypassed, 1);
    EXPECT_EQ(plain->started_from_launcher, 0);
    EXPECT_EQ(M11_GameView_Tk1StartupIntroBypassed(plain.get()), 1);
    EXPECT_STREQ(plain->title, "TARKANETH");
}

// A refusal of the buffered load comes before the reset: the view keeps the
// game it ran.
void expect_refused_unchanged(M11LaunchRequest &r, const std::string &line) {
    // The running game has the title "FIXTURE" and the refused requests ask for "TARKANETH", so
    // the title check at the end shows that nothing of the request reached the view.
    FixtureGameView running;
    ASSERT_EQ(running.started, 1);
    // Capturing starts only after the fixture runs, so its own messages cannot be mistaken for the
    // refusal.
    testing::internal::CaptureStderr();
    EXPECT_EQ(M11_GameView_Start(&running.view(), &r), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(running.view().started, 1);
    EXPECT_STREQ(running.view().title, "FIXTURE");
}

TEST(GameViewStart, BufferedLoadRefusals) {
    FixtureCatalogue catalogue;
    ASSERT_TRUE(catalogue.ok);
    gktest::TempDir dir;
    // A zip whose DUNGEON.DAT has one byte flipped.
    {
        std::vector<uint8_t> dungeon = gktest::make_standard_dungeon().builder.body();
        // Flipping one bit keeps the length the same, so a check of the size alone would not
        // notice the change. The file's contents have to be compared.
        dungeon[20] ^= 1;
        const std::string zip = dir.file("edition.zip");
        const auto &g = gktest::synthetic_edition_files().graphics;
        ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"GRAPHICS.DAT", std::string(g.begin(), g.end())},
                                                                 {"DUNGEON.DAT", std::string(dungeon.begin(), dungeon.end())}})));
        // The part before "::" is the archive and the part after it the member. The request names
        // only the graphics member, and the expected message shows that the dungeon is taken from
        // the same archive.
        const std::string source = zip + "::GRAPHICS.DAT";
        M11LaunchRequest r = tk1_request(dir.path(), catalogue.graphics_md5.c_str(), source.c_str());
        expect_refused_unchanged(r, "glimmerak: TK1 PC34 dungeon identity rejected: " + zip + "::DUNGEON.DAT");
    }
    // The requests below carry this digest as their edition. GRAPHICS.DAT gets just three bytes,
    // so what is tested does not depend on real graphics; only the dungeon file differs between
    // the cases.
    const char *amiga = "6a2f135b53c2220f0251fa103e2a6e7e";
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        std::string line;  // after the path
    };
    const std::string amiga_dir = dir.file("amiga");
    ASSERT_EQ(::mkdir(amiga_dir.c_str(), 0755), 0);
    const std::string path = amiga_dir + "/DUNGEON.DAT";
    const std::string graphics = amiga_dir + "/GRAPHICS.DAT";
    ASSERT_TRUE(gktest::write_bytes(graphics, {1, 2, 3}));
    // In the two short files the bytes at offsets 2 to 5 hold the declared size, high byte first:
    // 00 00 00 01 is 1, and FF FF FF F0 is 4294967280. Each of these files is 8 bytes long, which
    // is the source-bytes value in the message. The third case is a valid dungeon of the wrong
    // platform.
    const Case cases[] = {
        {"declared size 1", {0x81, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
         "glimmerak: TK1 startup failed while decompressing DUNGEON.DAT path=" + path +
             " source-bytes=8 declared-bytes=1"},
        // Far beyond any dungeon: refused before anything is allocated.
        {"declared size near 4 GiB", {0x81, 0x04, 0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x00},
         "glimmerak: TK1 startup failed while decompressing DUNGEON.DAT path=" + path +
             " source-bytes=8 declared-bytes=4294967280"},
        {"a PC dungeon", gktest::make_standard_dungeon().builder.body(),
         "glimmerak: TK1 native dungeon rejected PC/Towns original: " + path},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the path in the expected lines can be built once,
        // ahead of the table.
        ASSERT_TRUE(gktest::write_bytes(path, c.bytes));
        M11LaunchRequest r = tk1_request(amiga_dir, amiga, graphics.c_str());
        expect_refused_unchanged(r, c.line);
    }
}

TEST(GameViewStart, OtherTitlesFailCleanly) {
    gktest::TempDir dir;
    for (const char *id : {"rqz", "tk2", "veskar", "zorva"}) {
        SCOPED_TRACE(id);
        View view;
        M11LaunchRequest r{};
        r.title = "OTHER";
        r.game_id = id;
        r.data_dir = dir.path().c_str();
        r.language = -1;
        r.presentation_mode = 3;
        testing::internal::CaptureStderr();
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(view->started, 0);
        EXPECT_EQ(view->kind, 0);
        // The titles stop at different points, and the status title shows where: some have written
        // their own heading by then, while veskar still shows the boot heading. In each case
        // started and kind must be 0.
        const char *status = std::strcmp(id, "tk2") == 0     ? "NONE"
                             : std::strcmp(id, "rqz") == 0   ? "RQZ STARTUP"
                             : std::strcmp(id, "zorva") == 0 ? "ZORVA STARTUP"
                                                             : "BOOT";
        EXPECT_STREQ(view->status_title, status);
        // Title C has no V2.2 presentation and runs in V2.1.
        if (std::strcmp(id, "tk2") == 0) {
            // The request asked for 3, and the view must hold 2 even though the start failed.
            EXPECT_EQ(view->presentation_mode, 2);
        }
        if (std::strcmp(id, "rqz") == 0) {
            // A result of 0 means that the text begins with this prefix, so nothing may be printed
            // ahead of it.
            EXPECT_EQ(err.rfind("glimmerak: RQZ boot rejected: ", 0), 0u) << err;
            // The first newline must be the last character, so the refusal is exactly one line.
            // Empty text would pass here, as both sides would wrap to the same value, but the
            // prefix check above rules it out.
            EXPECT_EQ(err.find('\n'), err.size() - 1);
        }
    }
}

// Title D's receipts, all of one disc: a start checks them against the
// request before anything of the running view changes.
struct VeskarReceipts {
    // Each digest field below gets this one value. A test case can then break a single agreement
    // by overwriting a single copy.
    static constexpr const char *kMd5 = "f23601102138f87c33025877767ebf76";
    static constexpr const char *kTrack02 = "/discs/vk/Track 02.bin";
    VeskarV1SrmLaunchDiscovery discovery{};
    VeskarV1LaunchTraceIdentity identity{};
    VeskarV1SectorRecordCorpus corpus{};
    VeskarV1Track02Campaign media{};
    VeskarV1Track02CaptureTargetPlan plan{};
    VeskarReceipts() {
        discovery.kind = 2;
        discovery.present[0] = discovery.present[1] = discovery.present[2] = 1;
        std::snprintf(discovery.track02_md5, sizeof discovery.track02_md5, "%s", kMd5);
        for (int32_t &p : identity.present) p = 1;
        // The trace name ties the receipts together: the corpus repeats it, and a trace bundle has
        // to carry it as well.
        std::snprintf(identity.trace, sizeof identity.trace, "trace-1");
        std::snprintf(identity.second_identity, sizeof identity.second_identity, "second-1");
        identity.route_key = 7;
        identity.value32 = 9;
        identity.value64 = 11;
        std::snprintf(identity.track02_md5, sizeof identity.track02_md5, "%s", kMd5);
        corpus.kind = 2;
        corpus.version = 1;
        corpus.inner_kind[0] = corpus.inner_kind[1] = 2;
        corpus.present[0] = corpus.present[1] = corpus.present[2] = 1;
        std::snprintf(corpus.track02_md5, sizeof corpus.track02_md5, "%s", kMd5);
        std::snprintf(corpus.track02_md5_copy, sizeof corpus.track02_md5_copy, "%s", kMd5);
        std::snprintf(corpus.trace, sizeof corpus.trace, "trace-1");
        media.status = VESKAR_CAMPAIGN_STATUS_READY;
        media.media_path_known = media.identity_verified = media.layout_verified = 1;
        media.variant = 2;
        std::snprintf(media.track02_md5, sizeof media.track02_md5, "%s", kMd5);
        std::snprintf(media.media_path, sizeof media.media_path, "/discs/vk/vk.cue");
        media.layout = VESKAR_CAMPAIGN_LAYOUT_DIRECT;
        media.intake.status = VESKAR_TRACK02_INTAKE_VERIFIED;
        media.intake.variant = 2;
        // Only the raw count is set and the cooked one stays 0. A campaign that has both is
        // refused.
        media.intake.raw_sectors = 1;
        std::snprintf(media.intake.track02_md5, sizeof media.intake.track02_md5, "%s", kMd5);
        // The request names the same file as its source_path. A different path there means that
        // the campaign belongs to other media.
        std::snprintf(media.intake.track02_path, sizeof media.intake.track02_path, "%s", kTrack02);
        media.intake.file_size = media.intake.user_data_length = 2048;
        media.intake.sector_count = 1;
        // Non-zero words make this a filled-in plan. A plan of zeros is read as no plan at all.
        for (uint32_t &w : plan.header) w = 1;
        // The routes are numbered 0 to 2 in array order, and each has its own copy of the digest,
        // so one route can disagree while the other two still match.
        for (uint32_t i = 0; i < 3; ++i) {
            plan.routes[i].route = i;
            plan.routes[i].variant = 2;
            std::snprintf(plan.routes[i].track02_md5, sizeof plan.routes[i].track02_md5, "%s", kMd5);
        }
    }
    // The request points into this object, so the object has to outlive it and stay where it is.
    // It also means that a change to a receipt after this call is visible through the request,
    // which the cases below depend on.
    M11LaunchRequest request(const char *data_dir) const {
        M11LaunchRequest r{};
        r.title = "VESKARIAD";
        r.game_id = "veskar";
        r.data_dir = data_dir;
        r.source_path = kTrack02;
        r.edition_md5 = kMd5;
        r.veskar_receipts.srm_discovery = &discovery;
        r.veskar_receipts.trace_identity = &identity;
        r.veskar_receipts.sector_corpus = &corpus;
        r.veskar_campaign_media = &media;
        r.veskar_capture_plan = &plan;
        r.veskar_campaign_serial = 3;
        return r;
    }
};

TEST(GameViewStart, TitleDReceiptsOfOtherMediaLeaveTheViewAsItWas) {
    const char *other = "ceb02343868f80cec899e9b239aff2da";
    struct Case {
        const char *what;
        // A plain function pointer accepts only lambdas without captures, so the other digest is
        // passed in as an argument.
        void (*change)(VeskarReceipts &, M11LaunchRequest &, const char *other);
    };
    const Case cases[] = {
        {"discovery of another disc",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *o) {
             std::snprintf(v.discovery.track02_md5, sizeof v.discovery.track02_md5, "%s", o);
         }},
        {"discovery with an error",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *) { v.discovery.error = 1; }},
        {"trace identity of another disc",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *o) {
             std::snprintf(v.identity.track02_md5, sizeof v.identity.track02_md5, "%s", o);
         }},
        {"corpus naming another disc once",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *o) {
             // The corpus holds the digest twice. Only the second copy is changed here, so a check
             // that reads just the first would let this case through.
             std::snprintf(v.corpus.track02_md5_copy, sizeof v.corpus.track02_md5_copy, "%s", o);
         }},
        {"corpus of another trace",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *) {
             // The disc still matches; only the trace differs from the one in the identity.
             std::snprintf(v.corpus.trace, sizeof v.corpus.trace, "trace-2");
         }},
        {"campaign of another disc",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *o) {
             std::snprintf(v.media.track02_md5, sizeof v.media.track02_md5, "%s", o);
             // The plan is changed along with the campaign so that the two still agree. What
             // remains is the conflict with the request and the other receipts, and the refusal
             // cannot come from comparing campaign and plan alone.
             for (VeskarV1Track02CaptureRoute &route : v.plan.routes) {
                 std::snprintf(route.track02_md5, sizeof route.track02_md5, "%s", o);
             }
         }},
        {"a plan of another disc",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *o) {
             // Only the last route is changed, so a check that stops after the first one would
             // miss it.
             std::snprintf(v.plan.routes[2].track02_md5, sizeof v.plan.routes[2].track02_md5, "%s", o);
         }},
        {"request of another edition",
         [](VeskarReceipts &, M11LaunchRequest &r, const char *o) { r.edition_md5 = o; }},
        {"campaign of another Track 02 path",
         [](VeskarReceipts &, M11LaunchRequest &r, const char *) { r.source_path = "/discs/other.bin"; }},
        {"campaign without its plan",
         [](VeskarReceipts &, M11LaunchRequest &r, const char *) { r.veskar_capture_plan = nullptr; }},
        {"campaign without a serial",
         [](VeskarReceipts &, M11LaunchRequest &r, const char *) { r.veskar_campaign_serial = 0; }},
        {"campaign named as a lone data track",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *) { v.media.layout = VESKAR_CAMPAIGN_LAYOUT_FILE; }},
        {"campaign with both sector forms",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *) { v.media.intake.cooked_sectors = 1; }},
        {"campaign read from inside an archive",
         [](VeskarReceipts &v, M11LaunchRequest &, const char *) { v.media.virtual_path[0] = 1; }},
        {"a trace bundle the plan cannot vouch for",
         [](VeskarReceipts &, M11LaunchRequest &r, const char *) {
             // Static because the request keeps a pointer to the bundle after this function has
             // returned.
             static VeskarV1TraceBundle bundle{};
             bundle.kind = 2;
             bundle.version = 1;
             bundle.size = 64;
             // The key, the trace and the second identity equal those of the trace identity, so
             // the bundle fits that receipt and the refusal has to come from the plan.
             bundle.route_key = 7;
             std::snprintf(bundle.trace, sizeof bundle.trace, "trace-1");
             std::snprintf(bundle.second_identity, sizeof bundle.second_identity, "second-1");
             r.veskar_receipts.trace_bundle = &bundle;
         }},
    };
    gktest::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so exactly one change separates each request from the set that
        // is accepted further down.
        VeskarReceipts receipts;
        M11LaunchRequest r = receipts.request(dir.path().c_str());
        c.change(receipts, r, other);
        EXPECT_EQ(m11_veskar_launch_receipts_admitted(&r), 0);
        View view;
        // Plays a running game by setting its flags only. A reset would zero them and replace the
        // status title, so finding them unchanged proves that the refusal came first.
        view->started = 1;
        view->kind = M11_GAME_KIND_ZORVA;
        m11_set_status(view.get(), "KEPT", "RUNNING");
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 0);
        EXPECT_EQ(view->started, 1);
        EXPECT_EQ(view->kind, M11_GAME_KIND_ZORVA);
        EXPECT_STREQ(view->status_title, "KEPT");
        // No game stands behind these flags, so they are taken back before the view's destructor
        // sees them.
        view->started = 0;
        view->kind = 0;
    }

    // Receipts of the request's own disc, or none, reach the title's start,
    // which begins with a reset; its runtime is not here, so it stops there.
    // An all-zero plan is no plan: a fresh start from unpacked media.
    for (const char *what : {"receipts of the disc", "no receipts", "campaign before any plan"}) {
        SCOPED_TRACE(what);
        VeskarReceipts receipts;
        M11LaunchRequest r = receipts.request(dir.path().c_str());
        if (std::strcmp(what, "no receipts") == 0) {
            // All receipts go, but the digest, the source path and the serial stay in the request.
            // Without a campaign they must not cause a refusal.
            r.veskar_receipts = M11VeskarLaunchReceipts{};
            r.veskar_campaign_media = nullptr;
            r.veskar_capture_plan = nullptr;
        } else if (std::strcmp(what, "campaign before any plan") == 0) {
            // The request was built earlier but sees the emptied plan, since it holds a pointer to
            // it. The campaign and its serial remain.
            receipts.plan = VeskarV1Track02CaptureTargetPlan{};
        }
        EXPECT_EQ(m11_veskar_launch_receipts_admitted(&r), 1);
        View view;
        view->started = 1;
        view->kind = M11_GAME_KIND_ZORVA;
        m11_set_status(view.get(), "KEPT", "RUNNING");
        // The result is 0 as in the refused cases, so it cannot tell the two apart. The cleared
        // flags and the changed status title do: here the start got as far as its reset.
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 0);
        EXPECT_EQ(view->started, 0);
        EXPECT_EQ(view->kind, 0);
        EXPECT_STRNE(view->status_title, "KEPT");
    }
}

// The hint oracle starts from a reset view, so a running game never
// survives it and a second start inherits nothing of the first.
TEST(GameViewStart, HintOracleStartsFromAResetView) {
    FixtureGameView running;
    ASSERT_EQ(running.started, 1);
    M11GameView &v = running.view();
    // The first round meets a running game, the second the view that the failed first round left
    // behind. Both must end in the same state.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(M11_GameView_StartRqzHintOracle(&v, running.folder().c_str(), nullptr), 0);
        EXPECT_EQ(v.started, 0);
        EXPECT_EQ(v.kind, 0);
        // The dungeon of the earlier game has to be gone as well, not only the flag that says it
        // runs.
        EXPECT_EQ(v.world.dungeon_header, nullptr);
    }
}

TEST(GameViewStart, ZorvaRuntimeFolder) {
    struct Case {
        const char *source, *dungeon, *data_dir, *expected;
    };
    // The source path is used first, then the dungeon path, then the data folder. A plain file
    // gives its folder, so "/m/SEGADATA.BIN" becomes "/m"; a member of an archive gives the
    // archive, cut at "::"; a cue sheet stands for itself, whatever the case of its extension.
    const Case cases[] = {
        {"/m/SEGADATA.BIN", nullptr, "/d", "/m"},
        {"/m/a.zip::b/TK.BIN", nullptr, "/d", "/m/a.zip"},
        {nullptr, "/m/x/L1.dgn", "/d", "/m/x"},
        {"/m/g.CUE", nullptr, "/d", "/m/g.CUE"},
        {nullptr, nullptr, "/d", "/d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        M11LaunchRequest r{};
        r.source_path = c.source;
        r.dungeon_path = c.dungeon;
        r.data_dir = c.data_dir;
        char out[512];
        ASSERT_EQ(M11_GameView_ResolveZorvaRuntimeDataDir(&r, out, sizeof out), 1);
        EXPECT_STREQ(out, c.expected);
    }
    M11LaunchRequest none{};
    char out[512];
    // With no path at all there is nothing to fall back on, and the result is 0.
    EXPECT_EQ(M11_GameView_ResolveZorvaRuntimeDataDir(&none, out, sizeof out), 0);

    // A data track beside its sheet runs from the sheet; a lone image or an
    // audio track from itself.
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    std::string error;
    ASSERT_TRUE(gktest::write_zorva_edition(dir.path(), &paths, &error)) << error;
    const std::string data_track = paths.cue_dir + "/" + gktest::zorva_edition_track_name(1);
    const std::string audio_track = paths.cue_dir + "/" + gktest::zorva_edition_track_name(2);
    // The first track is the data track and leads to the sheet beside it. The second is audio and
    // stays as it is, although it lies in the same folder. The pairs hold their own strings, so
    // the pointer put in the request stays valid for the whole round.
    for (const auto &c : {std::pair{data_track, paths.cue}, std::pair{paths.iso, paths.iso},
                          std::pair{audio_track, audio_track}}) {
        M11LaunchRequest r{};
        r.source_path = c.first.c_str();
        ASSERT_EQ(M11_GameView_ResolveZorvaRuntimeDataDir(&r, out, sizeof out), 1) << c.first;
        EXPECT_EQ(std::string(out), c.second);
    }
}

TEST(GameViewStart, LauncherOptionsHandOff) {
    struct Case {
        int32_t cheats, speed, expected;
    };
    // With cheats on, speeds 0, 1 and 2 give 50, 100 and 150 percent, and the unknown value 3
    // falls back to 100. With cheats off, the chosen speed 2 is ignored and the result is 100.
    const Case cases[] = {{1, 0, 50}, {1, 1, 100}, {1, 2, 150}, {1, 3, 100}, {0, 2, 100}};
    for (const Case &c : cases) {
        View view;
        M11LaunchRequest r{};
        r.game_id = "tk1";
        r.options_present = 1;
        r.options.cheats = c.cheats;
        r.options.speed = c.speed;
        r.options.master_volume = 80;
        r.options.music_volume = 60;
        r.options.sfx_volume = 40;
        m11_apply_launcher_options_handoff(view.get(), &r);
        EXPECT_EQ(M11_QolRuntime_GetSpeedMultiplier(), c.expected) << c.cheats << " " << c.speed;
        int v[4];
        // The volumes come back as master, effects, music and a fourth one, which is not the order
        // of the options. The fourth has no option of its own here and follows the effects volume,
        // hence 40 twice.
        ASSERT_EQ(M11_Audio_GetVolumes(&view->audio, &v[0], &v[1], &v[2], &v[3]), 1);
        EXPECT_EQ(v[0], 80);
        EXPECT_EQ(v[1], 40);
        EXPECT_EQ(v[2], 60);
        EXPECT_EQ(v[3], 40);
        // The three volumes in the request stay at 80, 60 and 40, so the zeros below show that
        // muting overrides them. The OR of the four is 0 only when each of them is 0.
        r.options.muted = 1;
        m11_apply_launcher_options_handoff(view.get(), &r);
        ASSERT_EQ(M11_Audio_GetVolumes(&view->audio, &v[0], &v[1], &v[2], &v[3]), 1);
        EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0);
        EXPECT_EQ(view->launcher_options_present, 1);
    }
    // The speed multiplier is not part of the view, so it outlives the views of this test. It is
    // put back to 100 so that later tests run at normal speed.
    M11_QolRuntime_SetSpeedMultiplier(100);
}

TEST(GameViewStart, PathHelpers) {
    // Case does not matter, and the next line shows that a backslash separates folders just as a
    // slash does.
    EXPECT_EQ(m11_path_tail_equals_ascii("/a/b/segadata.bin", "SEGADATA.BIN"), 1);
    EXPECT_EQ(m11_path_tail_equals_ascii("C:\\x\\Tk.Bin", "TK.BIN"), 1);
    // The path does end in "TK.BIN", but the whole last component is compared, so the extra letter
    // in front makes it a different file.
    EXPECT_EQ(m11_path_tail_equals_ascii("/a/XTK.BIN", "TK.BIN"), 0);
    EXPECT_EQ(m11_path_has_extension("/a/b.CuE", ".cue"), 1);
    // The dot belongs to the extension: a name that is just "cue" has none.
    EXPECT_EQ(m11_path_has_extension("cue", ".cue"), 0);
}

}  // namespace
