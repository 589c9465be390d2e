// Title D's runtime entry on the synthetic disc: whole dungeons loaded from
// each shape of Track 02, the initial level's refusals, and the way from the
// forcefield into the world with its all-or-nothing commit, its failure
// classes and its receipts.
#include "veskar/startup/veskar_v1_runtime_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_dungeons.h"
#include "support/veskar_disc_words.h"
#include "support/veskar_startup_media_fixture.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/formats/veskar_v1_track02_dungeon.h"
#include "veskar/view/veskar_vp.h"

namespace vk = gktest::veskar;

namespace {

// Gives a view, not a copy: the pointer holds only while the string lives unchanged. The length
// travels separately, since disc images contain zero bytes.
const uint8_t *bytes_of(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

// Searching backwards from position 0 can match only at the start. An empty prefix matches any
// text, so a table row with "" as its message checks the return value alone.
bool starts_with(const std::string &text, const std::string &prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Sets or, for a null value, removes an environment variable for the length of a scope, then puts
// back what was there. This lets a test run the same way whatever the surrounding environment
// holds.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name_(name) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned. had_ keeps a variable that was set to an empty text apart
        // from one that was not set.
        if (const char *old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char *name_;
    std::string old_;
    bool had_ = false;
};

// Gives the tests a catalogue that knows the synthetic discs, the disc images themselves, and the
// host's roster in two forms: a list of C strings for the request, and fixed fields for the calls
// that take packed facts.
class VeskarRuntimeEntry : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The capture run's statements are added to the disc catalogue, because bound_handoff
        // later binds a manifest that names that run's system card and trace.
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(vk::capture_run()),
                                      &error))
            << error;
        for (int r = 0; r < 8; ++r) {
            names.push_back(vk::hero(r).name);
            std::string field(vk::hero(r).name);
            // resize pads a short name with zeros and cuts a long one, so the fields stay 16 bytes
            // apart. HAKAR, for example, is 5 letters and 11 zeros, and the eight names fill 8 *
            // 16 = 128 bytes.
            field.resize(16, '\0');
            packed += field;
        }
    }
    // A fresh world with stages 1 and 2 open and the disc's hero leading.
    std::unique_ptr<VeskarV1World> world() const {
        auto w = std::make_unique<VeskarV1World>();
        // Tests compare whole worlds with memcmp, so the padding between fields needs a known
        // value too; the memset gives it one before the init functions set the fields.
        std::memset(static_cast<void *>(w.get()), 0, sizeof *w);
        veskar_v1_world_init(w.get());
        VeskarV1Progression &p = w->progression;
        p.current_dungeon = 1;
        // All dungeons are locked first and then two are opened. The array counts from 0 and
        // stages from 1, so stage 1 is entry 0, and stage 3 upwards stays locked.
        for (uint32_t &s : p.dungeon_states) s = VESKAR_DUNGEON_LOCKED;
        p.dungeon_states[0] = p.dungeon_states[1] = VESKAR_DUNGEON_AVAILABLE;
        veskar_v1_party_init(&w->party, 0);
        // EXPECT instead of ASSERT, since googletest's fatal checks need a function that returns
        // void. The hero comes from the US BIN whichever image the test loads later, so the
        // catalogue must still name that BIN as variant 2 when this runs.
        EXPECT_EQ(
            veskar_v1_party_init_veskar_from_track02(&w->party, bytes_of(d.us_bin), d.us_bin.size(),
                                                     veskar_v1_track02_md5_for_variant(2)),
            1);
        return w;
    }
    // Brings a flow to the point where the forcefield can be entered: first the stage, then the
    // mirrors in the order given. An empty list leaves the leading hero alone. The stage must be
    // open in the world's progression, and these two calls report success as 0, where the runtime
    // entry calls report it as 1.
    VeskarV1StartupFlow soul_room(VeskarV1World *w, int stage, std::vector<int> mirrors) const {
        VeskarV1StartupFlow f;
        veskar_v1_startup_flow_init(&f);
        EXPECT_EQ(veskar_v1_startup_choose_stage(&f, &w->progression, stage), 0);
        for (int m : mirrors) EXPECT_EQ(veskar_v1_startup_select_mirror(&f, m), 0);
        return f;
    }
    // The request only borrows: image and the fixture's names must outlive it. The digest is
    // chosen by variant and not computed from the image, so a test can pair changed bytes with the
    // digest of the intact disc.
    VeskarV1RuntimeEntryRequest request(const std::string &image, int variant) const {
        return {bytes_of(image), image.size(), veskar_v1_track02_md5_for_variant(variant),
                names.data(), (int32_t)names.size()};
    }
    gktest::ScopedTestCatalogue catalogue;
    // The discs are shared, so a test that needs a changed image must copy the string first.
    const vk::Disc &d = vk::disc();
    std::vector<const char *> names;
    std::string packed;  // the facts' form: 16 characters a name
};

TEST_F(VeskarRuntimeEntry, SourceDungeonsLoadFromEveryShapeOfTrack02) {
    // The image member is a reference, so the table does not copy whole discs. Rows with loads of
    // 0 leave label and spawn edition unused.
    const struct {
        const char *name;
        const std::string &image;
        int variant;  // 6 stands for the End-file row
        int dungeon;
        int loads;
        const char *label;
        uint32_t spawn_edition;
    } cases[] = {
        {"v2 BIN", d.us_bin, 2, 1, 1, "raw", 2},
        {"v2 BIN, last dungeon", d.us_bin, 2, 7, 1, "raw", 2},
        {"v1 Japanese BIN", d.jp_bin, 1, 1, 1, "raw", 1},
        {"v3 CloneCD binds no spawn source", d.clonecd, 3, 1, 1, "raw", 0},
        {"v5 ISO", d.us_stream, 5, 1, 1, "ISO user-data", 2},
        {"v5 ISO, dungeon 4", d.us_stream, 5, 4, 1, "ISO user-data", 2},
        {"v4a joined ISO", d.jp_stream, 4, 1, 0, "",
         0},  // not the one joined image the entry knows
        {"v4b End file", d.jp_end, 6, 1, 0, "", 0},
        {"dungeon 0", d.us_bin, 2, 0, 0, "", 0},
        {"dungeon 8", d.us_bin, 2, 8, 0, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = world();
        // The old text has to disappear: a refused load is expected to leave an empty message, not
        // an untouched one.
        char message[256] = "stale";
        const int loaded = veskar_v1_startup_runtime_load_source_dungeon(
            w.get(), bytes_of(c.image), c.image.size(),
            veskar_v1_track02_md5_for_variant(c.variant), c.dungeon, message, sizeof message);
        ASSERT_EQ(loaded, c.loads) << message;
        if (!c.loads) {
            EXPECT_STREQ(message, "");
            continue;
        }
        // The map count function counts dungeons from 0, so dungeon 7 asks for entry 6. The object
        // count is read from the loaded world, so the check ties the message to what was really
        // stored.
        const std::string expect =
            std::string("Track 02 ") + c.label +
            " source handoff: dungeon=" + std::to_string(c.dungeon) +
            " maps=" + std::to_string(veskar_v1_track02_dungeon_map_count(c.dungeon - 1)) +
            " objects=" + std::to_string(w->object_count) + "; visual capture remains gated";
        EXPECT_EQ(message, expect);
        EXPECT_EQ(w->current_dungeon, c.dungeon);
        EXPECT_EQ(w->current_level, 0);
        // Dungeon and level index from 0 here, while current_dungeon counts from 1: dungeon 7's
        // first level is levels[6][0].
        const VeskarV1LevelState &level = w->levels[c.dungeon - 1][0];
        EXPECT_EQ(w->party.x, level.entrance_x);
        EXPECT_EQ(w->party.y, level.entrance_y);
        // An edition of 0 in the table means that no spawn source is bound, as for the CloneCD
        // image, whose dungeon loads all the same.
        EXPECT_EQ(w->spawn_source.valid, c.spawn_edition ? 1u : 0u);
        EXPECT_EQ(w->spawn_source_edition, c.spawn_edition);
        // Only the Japanese BIN takes edition 1 for these names; the US BIN, the CloneCD image and
        // the US ISO take 2.
        EXPECT_EQ(w->item_name_sources[6].edition, c.variant == 1 ? 1u : 2u);
    }
    auto w = world();
    EXPECT_EQ(w->party.x, 0);
    const vk::Square e = vk::d1::kEntrance;
    // The message buffer may be null with size 0; the load still has to place the party.
    ASSERT_EQ(veskar_v1_startup_runtime_load_source_dungeon(
                  w.get(), bytes_of(d.us_bin), d.us_bin.size(),
                  veskar_v1_track02_md5_for_variant(2), 1, nullptr, 0),
              1);
    EXPECT_EQ(w->party.x, e.x);
    EXPECT_EQ(w->party.y, e.y);

    // A raw image must be whole sectors, checked before anything is read.
    const std::string cut = d.us_bin.substr(0, d.us_bin.size() - 1);
    EXPECT_EQ(veskar_v1_startup_runtime_load_source_dungeon(w.get(), bytes_of(cut), cut.size(),
                                                            veskar_v1_track02_md5_for_variant(2), 1,
                                                            nullptr, 0),
              0);
}

TEST_F(VeskarRuntimeEntry, InitialLevelRefusesWithItsReason) {
    auto w = world();
    const std::string damaged = [&] {
        std::string s = d.us_bin;
        // Flipping one bit keeps the length, so the refusal can come only from the content.
        s[s.size() / 2] ^= 1;
        return s;
    }();
    // The order of checks shows in the messages: a wrong identity is reported first, and only a
    // disc that passes it is told that its stage has no initial record.
    const struct {
        const char *name;
        const std::string *image;
        const char *md5;
        int dungeon;
        const char *message;  // a prefix
    } cases[] = {
        {"bytes that do not match", &damaged, veskar_v1_track02_md5_for_variant(2), 1,
         "Track 02 bytes do not match the declared source identity; fallback visuals blocked"},
        {"no bytes for a known MD5", nullptr, veskar_v1_track02_md5_for_variant(2), 1,
         "Track 02 bytes do not match the declared source identity; fallback visuals blocked"},
        {"ISO, stage 2", &d.us_stream, veskar_v1_track02_md5_for_variant(5), 2,
         "Track 02 verified profile present but no semantic runtime handoff; fallback visuals "
         "blocked; "
         "Track 02 initial loader route only proves AKUTUBA level 0; selected stage has no "
         "source-locked record"},
        {"unknown MD5", &d.us_bin, "00000000000000000000000000000000", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char message[512] = "stale";
        // The row without an image passes a null pointer and length 0 together, and is expected to
        // fail as an identity mismatch, not as a separate error.
        const uint8_t *b = c.image ? bytes_of(*c.image) : nullptr;
        const uint64_t n = c.image ? c.image->size() : 0;
        EXPECT_EQ(veskar_v1_startup_runtime_load_initial_level(w.get(), b, n, c.md5, c.dungeon,
                                                               message, sizeof message),
                  0);
        EXPECT_TRUE(starts_with(message, c.message)) << message;
    }
    // A 1 means that the loader does not stand in the way, not that the disc was identified: the
    // US BIN under a digest the catalogue does not know gets a 1 as well. The initial level call
    // above refuses that same pair.
    EXPECT_EQ(veskar_v1_startup_runtime_stage3_loader_ready(
                  bytes_of(d.us_stream), d.us_stream.size(), veskar_v1_track02_md5_for_variant(5)),
              1);
    EXPECT_EQ(veskar_v1_startup_runtime_stage3_loader_ready(bytes_of(d.us_bin), d.us_bin.size(),
                                                            "00000000000000000000000000000000"),
              1);
    // The CloneCD image gets 0 although its dungeons load in the test before this one; the two
    // routes have separate conditions.
    EXPECT_EQ(veskar_v1_startup_runtime_stage3_loader_ready(bytes_of(d.clonecd), d.clonecd.size(),
                                                            veskar_v1_track02_md5_for_variant(3)),
              0);
    const struct {
        const std::string *image;
        int variant;
    } ready[] = {{&d.us_bin, 2}, {&d.jp_bin, 1}};
    for (const auto &r : ready) {
        EXPECT_EQ(veskar_v1_startup_runtime_stage3_loader_ready(bytes_of(*r.image), r.image->size(),
                                                                veskar_v1_track02_md5_for_variant(r.variant)),
                  1)
            << r.variant;
    }


    // The continue road's form loads the source dungeon, but only for a
    // verified identity.
    char message[256];
    // The verified-only form has its own text for a mismatch, different from the one the plain
    // form gives in the table above.
    EXPECT_EQ(veskar_v1_startup_runtime_load_initial_level_verified_only(
                  w.get(), bytes_of(damaged), damaged.size(), veskar_v1_track02_md5_for_variant(2),
                  1, message, sizeof message),
              0);
    EXPECT_STREQ(message,
                 "no verified Track 02 semantic runtime handoff; synthetic fallback room disabled");
    // Stage 2 succeeds here, although the plain form refuses stage 2, because this form goes
    // through the whole dungeon loader instead of the single initial record.
    EXPECT_EQ(veskar_v1_startup_runtime_load_initial_level_verified_only(
                  w.get(), bytes_of(d.us_bin), d.us_bin.size(),
                  veskar_v1_track02_md5_for_variant(2), 2, message, sizeof message),
              1);
    EXPECT_EQ(w->current_dungeon, 2);
}

TEST_F(VeskarRuntimeEntry, ForcefieldEntersTheChosenDungeon) {
    for (int variant : {2, 5}) {
        SCOPED_TRACE(variant);
        const std::string &image = variant == 2 ? d.us_bin : d.us_stream;
        auto w = world();
        VeskarV1StartupFlow flow = soul_room(w.get(), 1, {0, 1});
        // The BIN's own packed roster wins over the host's; the ISO has none.
        const std::vector<const char *> strangers(8, "NOBODY");
        VeskarV1RuntimeEntryRequest req = request(image, variant);
        // The ISO round keeps the fixture's real names, because there the host's roster is the one
        // that counts.
        if (variant == 2) req.roster_names = strangers.data();
        VeskarV1RuntimeEntryResult r;
        char message[256];
        ASSERT_EQ(veskar_v1_startup_runtime_enter_from_forcefield(&flow, w.get(), &req, &r, message,
                                                                  sizeof message),
                  1)
            << message;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.captured, 1);
        EXPECT_STREQ(veskar_v1_startup_runtime_route_name(r.route), "track02-semantic");
        EXPECT_EQ(r.semantic, 1);
        EXPECT_EQ(flow.phase, VESKAR_STARTUP_IN_DUNGEON);
        EXPECT_EQ(w->current_dungeon, 1);
        // level_loaded counts both dungeon and level from 0, so this is level 0 of dungeon 1.
        EXPECT_EQ(w->level_loaded[0][0], 1);
        // The entrance is checked in the result and in the world, so the two cannot report
        // different positions.
        EXPECT_EQ(r.party_x, vk::d1::kEntrance.x);
        EXPECT_EQ(r.party_y, vk::d1::kEntrance.y);
        EXPECT_EQ(w->party.x, vk::d1::kEntrance.x);
        EXPECT_EQ(r.facing, w->party.facing);
        EXPECT_EQ(r.tick_count, w->tick_count);
        // The leading hero and the two chosen mirrors make three; mirrors 0 and 1 fill places 1
        // and 2 in the order they were selected.
        ASSERT_EQ(w->party.champion_count, 3);
        EXPECT_STREQ(w->party.champions[1].name, "HAKAR");
        EXPECT_STREQ(w->party.champions[2].name, "MARA");
        EXPECT_TRUE(std::string(message).find("source handoff: dungeon=1") != std::string::npos)
            << message;
    }
}

// Every failure leaves world and flow as they were, byte for byte, and the
// fallback variable only changes how a failure with a verified disc is
// classed.
TEST_F(VeskarRuntimeEntry, FailedEntriesChangeNothing) {
    std::string damaged = d.us_bin;
    // One flipped bit near the start of the image is enough, as the digest covers the whole file.
    damaged[1000] ^= 1;
    const struct {
        const char *name;
        int stage;
        bool soul_room;
        bool lock_after_choice;  // the progression refuses the dungeon
        const std::string *image;
        // Null removes the variable for the case. Of the values tried, only exactly "1" moves the
        // route from track02-blocked to track02-media; "1 " with a space and "true" count as
        // unset. The status stays -10 in all four rows.
        const char *fallback;
        int status;
        const char *route;
        const char *message;
    } cases[] = {
        {"damaged bytes", 1, true, false, &damaged, nullptr, -8, "none",
         "Track 02 bytes do not match the declared source identity"},
        {"not in the Soul Room", 1, false, false, &d.us_bin, nullptr, -7, "none",
         "startup-flow forcefield failed: no-stage"},
        {"progression refuses, variable unset", 2, true, true, &d.us_bin, nullptr, -10,
         "track02-blocked", "startup-flow dungeon enter failed: dungeon-entry"},
        {"progression refuses, variable 1", 2, true, true, &d.us_bin, "1", -10, "track02-media",
         "startup-flow dungeon enter failed: dungeon-entry"},
        {"progression refuses, variable '1 '", 2, true, true, &d.us_bin, "1 ", -10,
         "track02-blocked", "startup-flow dungeon enter failed: dungeon-entry"},
        {"progression refuses, variable true", 2, true, true, &d.us_bin, "true", -10,
         "track02-blocked", "startup-flow dungeon enter failed: dungeon-entry"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the entry runs and put back at the end of each round, so no value leaks into
        // the next row.
        ScopedEnv env("GLIMMERAK_VESKAR_ALLOW_AUTHENTICATED_FALLBACK", c.fallback);
        auto w = world();
        VeskarV1StartupFlow flow;
        veskar_v1_startup_flow_init(&flow);
        // Without this the flow is only initialised and has no stage, which is what the no-stage
        // row needs.
        if (c.soul_room) flow = soul_room(w.get(), c.stage, {1});
        // The lock comes after the stage was chosen, so the flow already holds stage 2 when the
        // progression refuses it. The failure then happens late in the entry, where a partly
        // changed world would be easiest to leave behind.
        if (c.lock_after_choice) w->progression.dungeon_states[c.stage - 1] = VESKAR_DUNGEON_LOCKED;
        auto before = std::make_unique<VeskarV1World>();
        // Taken after all preparation, so that the comparison below sees only what the entry did.
        std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
        const VeskarV1StartupFlow flow_before = flow;
        const VeskarV1RuntimeEntryRequest req = request(*c.image, 2);
        VeskarV1RuntimeEntryResult r;
        VeskarV1RuntimeEntryApplyReceipt apply;
        VeskarV1StartupStateReceipt state;
        char message[256];
        // The fourth argument, a media receipt, is null, so the classing has to rest on the disc
        // bytes and the variable alone.
        EXPECT_EQ(veskar_v1_startup_runtime_enter_from_forcefield_with_receipts(
                      &flow, w.get(), &req, nullptr, &r, &apply, &state, message, sizeof message),
                  0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_STREQ(veskar_v1_startup_runtime_route_name(r.route), c.route);
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);
        EXPECT_EQ(std::memcmp(&flow, &flow_before, sizeof flow), 0);
        // applied is 1 for a failed entry too: it says that the receipt was filled from a result,
        // not that the party went in. Whether the entry worked is told by the return value and the
        // status.
        EXPECT_EQ(apply.applied, 1);
        EXPECT_STREQ(apply.title, "READY");
        EXPECT_STREQ(apply.text, c.message);
        EXPECT_STREQ(apply.message, "T0: VESKAR BLOCKED");
        // The summary starts with the message and adds the result and the route, so a log line
        // alone is enough to see how the failure was classed.
        EXPECT_TRUE(starts_with(apply.summary, std::string(c.message) + " result="))
            << apply.summary;
        EXPECT_TRUE(std::string(apply.summary).find(std::string("route=") + c.route) !=
                    std::string::npos);
        // The state receipt is different: after a failure it must be marked invalid, so that
        // nobody takes the unchanged world for an entered dungeon.
        EXPECT_EQ(state.valid, 0u);
    }
}

// The other variant-4 row names a real image, so its bytes pass the
// identity check; the entry reads no roster from it, so the host's roster
// goes to the forcefield, which finds none of those heroes on this image.
// World and flow stay as they were.
TEST_F(VeskarRuntimeEntry, TheOtherJapaneseRowPassesTheIdentityCheck) {
    auto w = world();
    VeskarV1StartupFlow flow = soul_room(w.get(), 1, {1});
    auto before = std::make_unique<VeskarV1World>();
    std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
    const VeskarV1StartupFlow flow_before = flow;
    // Variant 6 selects the End-file row's digest, the same pairing that loads no source dungeon
    // in the first test.
    const VeskarV1RuntimeEntryRequest req = request(d.jp_end, 6);
    VeskarV1RuntimeEntryResult r;
    char message[256];
    EXPECT_EQ(veskar_v1_startup_runtime_enter_from_forcefield(&flow, w.get(), &req, &r, message, sizeof message), 0);
    EXPECT_STREQ(message, "startup-flow forcefield failed: not-ready");
    // Damaged bytes give -8 as well, so only the message tells a disc that failed its identity
    // check from one whose heroes could not be found.
    EXPECT_EQ(r.status, -8);
    EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);
    EXPECT_EQ(std::memcmp(&flow, &flow_before, sizeof flow), 0);
}

TEST_F(VeskarRuntimeEntry, BootProfileEntryTriesTheDungeonFirst) {
    VeskarV1BootProfile profile{};
    const VeskarV1StartupPlan plan{
        VESKAR_ACTION_ENTER_FORCEFIELD, 1, 0, 0, -1, "BOOT", "VESKAR READY", nullptr, nullptr};
    // Writes the digest for the variant into the shared profile before each call, so the profile
    // follows the image. The host's roster goes in as eight packed fields. The buffer length 256
    // is fixed here, so callers must pass an array of at least that size.
    const auto enter = [&](VeskarV1StartupFlow *flow, VeskarV1World *w, const std::string &image,
                           int variant, VeskarV1RuntimeEntryResult *r,
                           VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state,
                           char *message) {
        std::snprintf(profile.graphics_md5, sizeof profile.graphics_md5, "%s",
                      veskar_v1_track02_md5_for_variant(variant));
        return veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_with_host_receipts(
            flow, w, bytes_of(image), image.size(), &profile, packed.data(), 8, &plan, r, host,
            state, message, 256);
    };
    VeskarV1RuntimeEntryResult r;
    VeskarV1StartupHostReceipt host;
    VeskarV1StartupStateReceipt state;
    char message[256];

    auto w = world();
    VeskarV1StartupFlow flow = soul_room(w.get(), 1, {0, 1});
    ASSERT_EQ(enter(&flow, w.get(), d.us_bin, 2, &r, &host, &state, message), 1) << message;
    EXPECT_EQ(host.status, 1);
    // Label and message are the plan's own texts; on success the host receipt passes them through.
    EXPECT_STREQ(host.label, "BOOT");
    EXPECT_STREQ(host.message, "VESKAR READY");
    // 0x17 is binary 10111, so roles 0, 1, 2 and 4 are present.
    // AnEntryKeepsItsRoutesAndTheLevelBank finds the same number in the route flags.
    EXPECT_STREQ(
        host.inspect_text,
        "forcefield route=track02-semantic semantic=1 fallback_blocked=0 structured=1 text_route=0 "
        "no_fallback_roles=0x17 object_block=0x0 level_block=0x0");
    EXPECT_EQ(state.valid, 1u);
    EXPECT_EQ(state.phase, VESKAR_STARTUP_IN_DUNGEON);
    EXPECT_EQ(state.route, VESKAR_ROUTE_TRACK02_SEMANTIC);
    EXPECT_EQ(state.party_x, vk::d1::kEntrance.x);
    EXPECT_STREQ(w->party.champions[1].name, "HAKAR");
    EXPECT_EQ(w->current_dungeon, 1);

    // Without a flow the trial has no stage to load: the raw BIN is refused
    // for want of a capture admission, the ISO skips the trial and fails in
    // the entry itself. Neither touches the world.
    auto fresh = world();
    auto before = std::make_unique<VeskarV1World>();
    std::memcpy(static_cast<void *>(before.get()), fresh.get(), sizeof *fresh);
    // The same world is used for both refusals and compared once after the second, so a change
    // made by either would be found.
    EXPECT_EQ(enter(nullptr, fresh.get(), d.us_bin, 2, &r, &host, &state, message), 0);
    EXPECT_EQ(r.status, -10);
    EXPECT_STREQ(host.label, "TRACK02 ADMISSION");
    EXPECT_STREQ(host.inspect_text,
                 "AUTHENTIC CAPTURE ADMISSION REQUIRED; fallback visuals blocked");
    EXPECT_STREQ(
        message,
        "Track02 capture admission required before forcefield entry; fallback visuals blocked");
    EXPECT_EQ(enter(nullptr, fresh.get(), d.us_stream, 5, &r, &host, &state, message), 0);
    EXPECT_EQ(r.status, -1);
    EXPECT_STREQ(host.message, "VESKAR RUNTIME ENTRY FAILED");
    EXPECT_EQ(std::memcmp(fresh.get(), before.get(), sizeof *fresh), 0);

    // A variant-4 row other than the one joined image is refused silently.
    std::strcpy(message, "stale");
    std::snprintf(profile.graphics_md5, sizeof profile.graphics_md5, "%s",
                  veskar_v1_track02_md5_for_variant(6));
    // The roster and both receipts are null here, which the call must accept on its way to the
    // refusal.
    EXPECT_EQ(veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_with_host_receipts(
                  &flow, fresh.get(), bytes_of(d.jp_end), d.jp_end.size(), &profile, nullptr, 0,
                  &plan, &r, nullptr, nullptr, message, sizeof message),
              0);
    EXPECT_STREQ(message, "");
}

// The initial level is not claimed from any disc yet: each form fails with
// status -11, leaves the world alone and classes the failure.
// A US BIN whose stage-two payload lost its header, named as the US
// edition in a catalogue of its own: its identity holds, its stage-three
// loader does not, and the initial level says so.
TEST_F(VeskarRuntimeEntry, AnUnprovenStageThreeBlocksTheInitialLevel) {
    // Must come before the catalogue is changed: world() seeds the hero from the intact US BIN
    // under variant 2's digest, and after the install below that digest belongs to another image.
    auto w = world();
    std::string unproven = d.us_bin;
    // The fourth user byte of raw sector 225 + 1023 = 1248. A raw sector has 2,352 bytes with 16
    // before the user data, so the offset is 1248 * 2352 + 16 + 3 = 2,935,315.
    unproven[(225 + 1023) * 2352 + 16 + 3] = 0x09;
    const std::string digest = gktest::md5_of(unproven);
    std::string catalogue_text = vk::catalogue_text();
    // Copied into a string because the catalogue it comes from is about to be replaced. The old
    // digest must occur in the text; otherwise find returns npos and replace throws.
    const std::string us = veskar_v1_track02_md5_for_variant(2);
    catalogue_text.replace(catalogue_text.find(us), us.size(), digest);
    std::string error;
    ASSERT_TRUE(catalogue.install(catalogue_text, &error)) << error;
    // Confirms that variant 2 now stands for the changed image. Without it, the refusals below
    // could come from a failed identity check and not from the loader.
    ASSERT_STREQ(veskar_v1_track02_md5_for_variant(2), digest.c_str());
    EXPECT_EQ(veskar_v1_startup_runtime_stage3_loader_ready(bytes_of(unproven), unproven.size(), digest.c_str()), 0);
    char message[512];
    EXPECT_EQ(veskar_v1_startup_runtime_load_initial_level(w.get(), bytes_of(unproven), unproven.size(),
                                                           digest.c_str(), 1, message, sizeof message),
              0);
    EXPECT_STREQ(message,
                 "Track 02 verified profile present but no semantic runtime handoff; fallback visuals blocked; "
                 "stage-three loader bytes rejected; Track 02 runtime route blocked");

    // A proven loader but an initial level with no floor: every anchor is
    // tried and none claims a level.
    std::string flat = d.us_bin;
    // The start of the level record, at the first anchor less 43,090, plus 12 bytes that stay as
    // they are. The later route test expects the same record start in level_anchor.route[1].
    const size_t squares = vk::kUsBinDescriptorAnchors[0] - 43090 + 12;
    // 864 is 32 * 27, the width and height that the initial level has on the intact disc, so the
    // whole floor plan is cleared and nothing around it.
    std::fill_n(flat.begin() + (long)squares, 864, '\0');
    const std::string flat_md5 = gktest::md5_of(flat);
    // Searches for the first changed digest and not for the original one, because the catalogue
    // text already carries the earlier replacement.
    catalogue_text.replace(catalogue_text.find(digest), digest.size(), flat_md5);
    ASSERT_TRUE(catalogue.install(catalogue_text, &error)) << error;
    // The loader check still passes, as the cleared squares lie outside what it examines. The
    // refusal that follows therefore comes from the level itself.
    EXPECT_EQ(veskar_v1_startup_runtime_stage3_loader_ready(bytes_of(flat), flat.size(), flat_md5.c_str()), 1);
    auto before = std::make_unique<VeskarV1World>();
    std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
    EXPECT_EQ(veskar_v1_startup_runtime_load_initial_level(w.get(), bytes_of(flat), flat.size(), flat_md5.c_str(), 1,
                                                           message, sizeof message),
              0);
    // Equal counts of anchors and attempts show that the scan went on after each failure instead
    // of stopping at the first.
    EXPECT_TRUE(starts_with(message,
                            "Track 02 verified profile present but no semantic runtime handoff; fallback visuals "
                            "blocked; Track 02 semantic startup handoff scanned anchors=3 attempts=3 "
                            "last_status=no-level"))
        << message;
    EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);
}

// The Soul Room's pictures come from the disc's start-up media, bound on a
// scratch world that replaces the world only when the stage's bank was
// selected; without a receipt to hold the pictures, or with bytes that are
// not the named image, the world stays as it was.
TEST_F(VeskarRuntimeEntry, TheSoulRoomHandoffBindsTheStagesPictures) {
    auto w = world();
    auto receipt = std::make_unique<VeskarV1StartupMediaReceipt>();
    VeskarV1SelectedBank bank;
    // Stage 3 is still locked in this world's progression, yet the binding succeeds: it prepares
    // pictures and does not ask whether the stage may be entered.
    ASSERT_EQ(veskar_v1_startup_runtime_bind_track02_soul_room_handoff(w.get(), bytes_of(d.us_bin), d.us_bin.size(),
                                                                       veskar_v1_track02_md5_for_variant(2), 3,
                                                                       receipt.get(), &bank),
              1);
    EXPECT_EQ(w->runtime_media.ready, 1u);
    EXPECT_EQ(w->runtime_media.surface_mask, 15u);
    EXPECT_EQ(bank.dungeon, 3);
    EXPECT_EQ(bank.level, 0);
    EXPECT_EQ(bank.kind, 1);
    EXPECT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(receipt.get()), 1);

    // Without a receipt buffer the world is bound all the same: it keeps its
    // own copy of the maps.
    auto bare = world();
    ASSERT_EQ(veskar_v1_startup_runtime_bind_track02_soul_room_handoff(bare.get(), bytes_of(d.us_bin), d.us_bin.size(),
                                                                       veskar_v1_track02_md5_for_variant(2), 2,
                                                                       nullptr, nullptr),
              1);
    EXPECT_EQ(bare->runtime_media.surface_mask, 15u);
    EXPECT_EQ(bare->runtime_media.selected_bank.dungeon, 2);
    // One world was bound for stage 3 and this one for stage 2, yet the surfaces are identical.
    // The stage decides only which bank is selected.
    EXPECT_EQ(std::memcmp(bare->runtime_media.surfaces, w->runtime_media.surfaces, sizeof bare->runtime_media.surfaces),
              0);

    std::string damaged = d.us_bin;
    damaged[4000] ^= 1;
    // The stage must lie in range and the bytes must match their digest; the first row also checks
    // that a bad stage is refused when there is no receipt to report in.
    const struct {
        const char *name;
        const std::string *image;
        int stage;
        bool with_receipt;
    } refusals[] = {{"stage 0, no receipt", &d.us_bin, 0, false},
                    {"stage 8", &d.us_bin, 8, true},
                    {"bytes that do not match", &damaged, 1, true}};
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.name);
        auto fresh = world();
        auto before = std::make_unique<VeskarV1World>();
        std::memcpy(static_cast<void *>(before.get()), fresh.get(), sizeof *fresh);
        EXPECT_EQ(veskar_v1_startup_runtime_bind_track02_soul_room_handoff(
                      fresh.get(), bytes_of(*c.image), c.image->size(), veskar_v1_track02_md5_for_variant(2), c.stage,
                      c.with_receipt ? receipt.get() : nullptr, &bank),
                  0);
        EXPECT_EQ(std::memcmp(fresh.get(), before.get(), sizeof *fresh), 0);
        // bank still held stage 3 from the first binding. A refusal must clear it, or a caller
        // could go on with the bank of an earlier stage.
        EXPECT_EQ(bank.present, 0u);
    }
}

TEST_F(VeskarRuntimeEntry, InitialLevelWithReceiptsClassesItsFailure) {
    std::string damaged = d.us_bin;
    damaged[5000] ^= 1;
    const struct {
        const char *name;
        // Chooses between the inspecting and the loading function. Both have to class a failure
        // the same way and leave the world alone.
        bool inspect;
        const std::string *image;
        int variant;
        const char *route;
        // Bytes that match their digest give structured 1 and text_route 0 even when the stage is
        // refused; bytes that do not match give the reverse. The route name is track02-blocked in
        // all three rows and does not tell them apart.
        int structured, text_route;
        const char *message;  // a prefix
        int stage;
    } cases[] = {
        {"raw BIN, load, stage 2", false, &d.us_bin, 2, "track02-blocked", 1, 0,
         "Track 02 verified profile present but no semantic runtime handoff; fallback visuals "
         "blocked; Track 02 initial loader route only proves AKUTUBA level 0",
         2},
        {"ISO, inspect, stage 2", true, &d.us_stream, 5, "track02-blocked", 1, 0,
         "Track 02 initial loader route only proves AKUTUBA level 0", 2},
        {"damaged bytes", false, &damaged, 2, "track02-blocked", 0, 1,
         "Track 02 bytes do not match the declared source identity; fallback visuals blocked", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = world();
        auto before = std::make_unique<VeskarV1World>();
        std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
        auto r = std::make_unique<VeskarV1RuntimeEntryResult>();
        VeskarV1RuntimeEntryApplyReceipt apply;
        VeskarV1StartupStateReceipt state;
        char message[256];
        // The two functions have the same signature, so one call below serves both.
        const auto run = c.inspect ? veskar_v1_startup_runtime_inspect_initial_level_with_receipts
                                   : veskar_v1_startup_runtime_load_initial_level_with_receipts;
        EXPECT_EQ(run(w.get(), bytes_of(*c.image), c.image->size(),
                      veskar_v1_track02_md5_for_variant(c.variant), c.stage, nullptr, r.get(), &apply,
                      &state, message, sizeof message),
                  0);
        // -11 covers all the initial level failures here; the reason lies in the message and in
        // the structured and text_route pair.
        EXPECT_EQ(r->status, -11);
        EXPECT_STREQ(veskar_v1_startup_runtime_route_name(r->route), c.route);
        EXPECT_EQ(r->structured, c.structured);
        EXPECT_EQ(r->text_route, c.text_route);
        EXPECT_TRUE(starts_with(message, c.message)) << message;
        EXPECT_STREQ(apply.message, "T0: VESKAR BLOCKED");
        // Compares only the first 40 characters of the message with the start of the summary,
        // enough to recognise the reason without fixing how the rest is put together.
        EXPECT_TRUE(starts_with(apply.summary, std::string(message).substr(0, 40)))
            << apply.summary;
        EXPECT_EQ(state.valid, 0u);
        EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);
    }
    auto w = world();
    VeskarV1StartupHostReceipt host;
    char message[256];
    EXPECT_EQ(
        veskar_v1_startup_runtime_load_initial_level_with_host_receipts(
            w.get(), bytes_of(d.us_bin), d.us_bin.size(), veskar_v1_track02_md5_for_variant(2), 2,
            nullptr, nullptr, &host, nullptr, message, sizeof message),
        0);
    // The host receipt of a refused level has status 1 and the label READY, and carries the reason
    // as its message. A caller must take success from the return value, which is 0 here, and not
    // from this status.
    EXPECT_EQ(host.status, 1);
    EXPECT_STREQ(host.label, "READY");
    EXPECT_STREQ(host.message, message);
}

// Stage 1 on a disc whose loader is proven (or needs no proof) enters the
// initial level: dungeon 1's level 0 from the block bound at the first
// table, the party on its entrance.
TEST_F(VeskarRuntimeEntry, TheInitialLevelEntersStageOneOnly) {
    const struct {
        const std::string *image;
        int variant;
    } cases[] = {{&d.us_bin, 2}, {&d.jp_bin, 1}, {&d.us_stream, 5}};
    // The BINs need their loader proven before the level is entered; all three discs then give the
    // same level, so one set of checks fits them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variant);
        auto w = world();
        char message[512];
        ASSERT_EQ(veskar_v1_startup_runtime_load_initial_level(w.get(), bytes_of(*c.image), c.image->size(),
                                                               veskar_v1_track02_md5_for_variant(c.variant), 1,
                                                               message, sizeof message),
                  1)
            << message;
        EXPECT_TRUE(starts_with(message, "Track 02 semantic initial level stage=1 anchor=0 ")) << message;
        EXPECT_NE(std::string(message).find("seed_status=ok startup_seed=0x0108e938"), std::string::npos) << message;
        EXPECT_EQ(w->current_dungeon, 1);
        EXPECT_EQ(w->current_level, 0);
        EXPECT_EQ(w->level_loaded[0][0], 1);
        // 32 by 27 squares, the 864 that an earlier test clears to make a disc without a floor.
        EXPECT_EQ(w->levels[0][0].width, 32);
        EXPECT_EQ(w->levels[0][0].height, 27);
        EXPECT_EQ(w->party.x, w->levels[0][0].entrance_x);
        EXPECT_EQ(w->party.y, w->levels[0][0].entrance_y);
        // Loading the level also records which disc it came from, so later steps can tell the
        // edition from the world alone.
        EXPECT_EQ(w->runtime_media.identity.present, 1u);
        EXPECT_EQ(w->runtime_media.identity.variant, (uint32_t)c.variant);
    }
    auto w = world();
    auto r = std::make_unique<VeskarV1RuntimeEntryResult>();
    VeskarV1RuntimeEntryApplyReceipt apply;
    VeskarV1StartupStateReceipt state;
    char message[512];
    EXPECT_EQ(veskar_v1_startup_runtime_load_initial_level_with_receipts(
                  w.get(), bytes_of(d.us_bin), d.us_bin.size(), veskar_v1_track02_md5_for_variant(2), 1, nullptr,
                  r.get(), &apply, &state, message, sizeof message),
              1)
        << message;
    EXPECT_STREQ(veskar_v1_startup_runtime_route_name(r->route), "track02-semantic");
    EXPECT_EQ(w->current_dungeon, 1);
    // The initial level fills a route summary just as an entry through the forcefield does, and
    // the state receipt below must be able to vouch for a route without fallback from it.
    EXPECT_EQ(r->route_summary.captured, 1);
    EXPECT_EQ(veskar_v1_startup_state_receipt_has_track02_no_fallback_runtime_route(&state), 1);

    // The inspect form sees the level over the bound start-up media, so its
    // result names the level's bank, while the world stays as it was.
    auto fresh = world();
    // The inspection reports success and a full result, so only this copy can show that it worked
    // on something other than the caller's world.
    auto before = std::make_unique<VeskarV1World>();
    std::memcpy(static_cast<void *>(before.get()), fresh.get(), sizeof *fresh);
    EXPECT_EQ(veskar_v1_startup_runtime_inspect_initial_level_with_receipts(
                  fresh.get(), bytes_of(d.us_bin), d.us_bin.size(), veskar_v1_track02_md5_for_variant(2), 1,
                  nullptr, r.get(), &apply, &state, message, sizeof message),
              1)
        << message;
    EXPECT_EQ(std::memcmp(fresh.get(), before.get(), sizeof *fresh), 0);
    // r is used again from the load above, where no start-up media had been bound to the world, so
    // the bank seen here is the inspection's own finding.
    EXPECT_EQ(r->selected_bank.present, 1u);
    EXPECT_EQ(r->selected_bank.kind, 1);
    EXPECT_EQ(r->selected_bank.dungeon, 1);
    EXPECT_EQ(apply.level_bank.dungeon, 1);
    EXPECT_EQ(r->route_summary.dungeon_count, 1);
}

// A successful entry keeps what the all-dungeon capture found of the disc's
// routes; the state receipt then carries a route without fallback, the host
// receipt the anchors, and a world whose start-up media is bound the level
// bank of the dungeon entered.
TEST_F(VeskarRuntimeEntry, AnEntryKeepsItsRoutesAndTheLevelBank) {
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    // Captured once from the disc outside the entry, to serve as the media bound in the second
    // round and as the values to compare with in both.
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_capture_track02_state_receipt(bytes_of(d.us_bin), d.us_bin.size(), md5, media.get());
    ASSERT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media.get()), 1);
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "media bound" : "no media bound");
        auto w = world();
        // The binding has to come before the entry: the level bank is selected while the dungeon
        // is entered, and only in a world that already holds its pictures.
        if (bound) ASSERT_EQ(veskar_v1_startup_media_bind_runtime_receipt(w.get(), media.get()), 1);
        VeskarV1StartupFlow flow = soul_room(w.get(), 1, {0, 1});
        auto r = std::make_unique<VeskarV1RuntimeEntryResult>();
        auto apply = std::make_unique<VeskarV1RuntimeEntryApplyReceipt>();
        VeskarV1StartupStateReceipt state;
        char message[256];
        // Goes in with packed names and no media receipt, so what the receipts say about media
        // must be found by the entry from the disc bytes.
        ASSERT_EQ(veskar_v1_startup_runtime_enter_from_forcefield_facts_with_receipts(
                      &flow, w.get(), bytes_of(d.us_bin), d.us_bin.size(), md5, packed.data(), 8, nullptr,
                      r.get(), apply.get(), &state, message, sizeof message),
                  1)
            << message;
        const VeskarV1RuntimeEntryRouteSummary &routes = r->route_summary;
        EXPECT_EQ(routes.captured, 1);
        // Captured but not complete: the summary covers one dungeon, with mask 1, so captured
        // alone must not be read as all dungeons being there.
        EXPECT_EQ(routes.complete, 0);
        EXPECT_EQ(routes.dungeon_count, 1);
        EXPECT_EQ(routes.dungeon_mask, 1u);
        // Binary 10111, the set of roles that the host's inspect text prints as
        // no_fallback_roles=0x17.
        EXPECT_EQ(routes.route_flags, 0x17u);
        EXPECT_EQ(routes.object_table_captured, 1);
        EXPECT_EQ(routes.level_captured, 1);
        EXPECT_NE(routes.combined_digest, 0u);
        EXPECT_NE(routes.object_anchor.offset, 0u);
        // The same record start that the flat-level test computes from the first anchor, so both
        // tests depend on the distance of 43,090.
        EXPECT_EQ(routes.level_anchor.route[1], vk::kUsBinDescriptorAnchors[0] - 43090);
        EXPECT_EQ(routes.level_anchor.level_width, 32u);
        // The apply receipt holds a plain copy of the summary; comparing the bytes also catches a
        // field added to one and not carried over to the other.
        EXPECT_EQ(std::memcmp(&apply->route_summary, &routes, sizeof routes), 0);
        // These hold in both rounds, so the apply receipt's media facts do not depend on the world
        // having media bound.
        EXPECT_EQ(apply->media_atlas, media->atlas_kind_mask);
        EXPECT_EQ(apply->media_checksum, media->atlas_hash);
        EXPECT_EQ(apply->media_route_tiles[3], media->route_tiles[3]);

        EXPECT_EQ(veskar_v1_startup_state_receipt_has_track02_no_fallback_runtime_route(&state), 1);
        EXPECT_EQ(state.level_route_counts[0], routes.level_counts[0]);
        EXPECT_EQ(state.object_anchor_offset, routes.object_anchor.offset);
        // The state receipt uses its own field names for the same anchor: g2[1] takes the level's
        // route[1] and g5_value takes the level width of 32.
        EXPECT_EQ(state.level_anchor.g2[1], routes.level_anchor.route[1]);
        EXPECT_EQ(state.level_anchor.g5_value, 32u);
        VeskarV1StartupHostReceipt host;
        ASSERT_EQ(veskar_v1_startup_host_receipt_from_runtime_entry_apply(apply.get(), &host), 1);
        // The host receipt flattens the anchors into one array, with the object table's offset at
        // 0 and the level's route[1] at 2. Whoever reads it depends on these places.
        EXPECT_EQ(host.runtime_entry.anchors[0], routes.object_anchor.offset);
        EXPECT_EQ(host.runtime_entry.anchors[2], routes.level_anchor.route[1]);

        if (bound) {
            EXPECT_EQ(r->selected_bank.present, 1u);
            EXPECT_EQ(r->selected_bank.kind, 1);
            EXPECT_EQ(r->selected_bank.dungeon, 1);
            EXPECT_EQ(r->selected_bank.level, 0);
            // The entry selects the bank in the world as well as in the result, so drawing and
            // reporting refer to the same dungeon.
            EXPECT_EQ(w->runtime_media.selected_bank.dungeon, 1);
            EXPECT_EQ(apply->level_bank.present, 1u);
            // The result's check word is the identity the world was bound with, which ties the
            // reported media to the pictures in use.
            EXPECT_EQ(r->media.identity.check, w->runtime_media.identity.value);
        } else {
            // Without bound media the entry still succeeds; it just has no bank to name.
            EXPECT_EQ(r->selected_bank.present, 0u);
        }
    }
}

// How a captured result is classed by what came from the disc, and what
// of the media the state receipt carries.
TEST_F(VeskarRuntimeEntry, ResultRouteFollowsMediaAndSemanticLevel) {
    auto w = world();
    // Values unlike those of a fresh world, so that the checks on party_x and tick_count prove a
    // copy was made.
    w->party.x = 3;
    w->tick_count = 77;
    const auto complete = vk::just_complete_media();
    auto partial = vk::just_complete_media();
    // One changed tile count is enough for the bitmap routes to be no longer complete.
    partial->route_tiles[1] = 11;
    // A semantic level decides the route first, with or without media. Failing that, media counts
    // only if it was asked for and its receipt is complete; otherwise the result is fallback-room.
    // Fallback is blocked only in the row that has media and no level.
    const struct {
        const char *name;
        int media, semantic;
        const VeskarV1StartupMediaReceipt *receipt;
        const char *route;
        int media_present, fallback_blocked;
    } cases[] = {
        {"semantic with media", 1, 1, complete.get(), "track02-semantic", 1, 0},
        {"media only", 1, 0, complete.get(), "track02-media", 1, 1},
        {"incomplete media", 1, 0, partial.get(), "fallback-room", 0, 0},
        {"media not asked for", 0, 0, complete.get(), "fallback-room", 0, 0},
        {"semantic, no receipt", 1, 1, nullptr, "track02-semantic", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1RuntimeEntryResult r;
        veskar_v1_startup_runtime_entry_capture_result(w.get(), c.media, c.semantic, c.receipt, &r);
        EXPECT_EQ(r.captured, 1);
        EXPECT_STREQ(veskar_v1_startup_runtime_route_name(r.route), c.route);
        EXPECT_EQ(r.media_present, c.media_present);
        EXPECT_EQ(r.fallback_blocked, c.fallback_blocked);
        // 9 is the hash in the prepared media. Where media is not accepted the field must read 0,
        // so an incomplete receipt leaves no trace in the result.
        EXPECT_EQ(r.media.atlas_hash, c.media_present ? 9u : 0u);
        EXPECT_EQ(r.party_x, 3);
        EXPECT_EQ(r.tick_count, 77u);
    }
    // The world's own identity stands over the captured one.
    w->runtime_media.identity = VeskarV1RuntimeIdentity{1, 2, 7, 0xABCDu};
    VeskarV1RuntimeEntryResult r;
    veskar_v1_startup_runtime_entry_capture_result(w.get(), 1, 1, complete.get(), &r);
    EXPECT_EQ(r.media.identity.check, 0xABCDu);
    EXPECT_EQ(r.media.identity.stride, 7u);
    VeskarV1StartupFlow flow;
    veskar_v1_startup_flow_init(&flow);
    VeskarV1StartupStateReceipt state;
    ASSERT_EQ(veskar_v1_startup_runtime_entry_state_receipt_from_result(&flow, &r, &state), 1);
    EXPECT_EQ(state.media_present, 1);
    // Index 11, that is place 3 of group 2 in groups of four.
    EXPECT_EQ(state.route_offsets[4 * 2 + 3], 3003u);
    EXPECT_EQ(veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(&state), 1);
}

// The facts keep each name in a 16-character field with no room for an
// ending zero: a full field must not be read past. A US ISO whose packed
// names were cleared (named as the US ISO in a catalogue of its own) holds
// no roster, so the host's roster is the one used.
TEST_F(VeskarRuntimeEntry, AFullRosterFieldIsReadAsSixteenCharacters) {
    std::string nameless = d.us_stream;
    // An ISO has 2,048-byte sectors without headers, so this clears bytes 472 to 1,495 of sector
    // 89: offsets 182,744 up to 183,768, or 1,024 bytes in all.
    std::fill(nameless.begin() + 89 * 2048 + 472, nameless.begin() + 89 * 2048 + 1496, '\0');
    const std::string digest = gktest::md5_of(nameless);
    std::string catalogue_text = vk::catalogue_text();
    const std::string iso = veskar_v1_track02_md5_for_variant(5);
    // Both digests are 32 characters long, and the text is edited so that variant 5 names the
    // changed image. Otherwise the entry would stop at the identity check and not reach the
    // roster.
    catalogue_text.replace(catalogue_text.find(iso), iso.size(), digest);
    std::string error;
    ASSERT_TRUE(catalogue.install(catalogue_text, &error)) << error;
    // Can be built after the new catalogue here, because the hero is seeded from the US BIN as
    // variant 2 and only variant 5's row was changed.
    auto w = world();
    VeskarV1StartupFlow flow = soul_room(w.get(), 1, {});
    // A separate allocation of exactly 16 bytes, so a read that went looking for an ending zero
    // would leave the buffer, where a memory checker can report it.
    const std::vector<char> field(16, 'Q');  // exactly one field, no zero after it
    VeskarV1RuntimeEntryResult r;
    char message[256];
    EXPECT_EQ(veskar_v1_startup_runtime_enter_from_forcefield_facts_with_host_receipts(
                  &flow, w.get(), bytes_of(nameless), nameless.size(),
                  veskar_v1_track02_md5_for_variant(5), field.data(), 1, nullptr, &r, nullptr,
                  nullptr, message, sizeof message),
              0);
    // No roster entry of the disc is called that: the hero's record cannot
    // be refreshed and the forcefield refuses.
    EXPECT_EQ(r.status, -8);
    EXPECT_STREQ(message, "startup-flow forcefield failed: not-ready");
}

// A proof handed to the entry spares the hash only for the very buffer,
// length and digest it was made for; any other image is hashed and a changed
// one refused, with world and flow untouched.
TEST_F(VeskarRuntimeEntry, AHandedProofStandsOnlyForItsOwnBytes) {
    std::string damaged = d.us_bin;
    damaged[1000] ^= 1;
    // Equal bytes at another address. The proof must not be applied to them, yet hashing them
    // gives the right digest, so the entry still succeeds.
    const std::string copy = d.us_bin;
    VeskarV1Track02Proof proof{};
    // Hashes the image once and ties the result to this buffer, its length and this digest; the
    // entry compares all three before it skips its own hashing.
    ASSERT_EQ(veskar_v1_track02_prove(bytes_of(d.us_bin), d.us_bin.size(), veskar_v1_track02_md5_for_variant(2),
                                      &proof),
              1);
    // The first two rows succeed for different reasons, the proof and a new hash. The last two
    // each break one part of what the proof stands for: the buffer with its content, or the
    // digest.
    const struct {
        const char *name;
        const std::string *image;
        int variant;
        int entered;
    } cases[] = {
        {"the proven buffer", &d.us_bin, 2, 1},
        {"an equal copy elsewhere, hashed", &copy, 2, 1},
        {"a changed copy of the same length", &damaged, 2, 0},
        {"the proven bytes under another digest", &d.us_bin, 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = world();
        // A fresh flow and world for each row, since a successful entry moves both on into the
        // dungeon.
        VeskarV1StartupFlow flow = soul_room(w.get(), 1, {0, 1});
        auto before = std::make_unique<VeskarV1World>();
        std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
        const VeskarV1StartupFlow flow_before = flow;
        const VeskarV1RuntimeEntryRequest req = request(*c.image, c.variant);
        VeskarV1RuntimeEntryResult r;
        char message[256];
        EXPECT_EQ(veskar_v1_startup_runtime_enter_from_forcefield_proven(&flow, w.get(), &req, &proof, &r, message,
                                                                         sizeof message),
                  c.entered)
            << message;
        if (c.entered) {
            EXPECT_EQ(flow.phase, VESKAR_STARTUP_IN_DUNGEON);
            continue;
        }
        // An unusable proof is not an error of its own: the entry falls back to hashing and
        // reports an ordinary identity failure.
        EXPECT_EQ(r.status, VESKAR_ENTRY_IDENTITY);
        EXPECT_STREQ(message, "Track 02 bytes do not match the declared source identity");
        EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);
        EXPECT_EQ(std::memcmp(&flow, &flow_before, sizeof flow), 0);
    }
}

// The launch proves the bytes the view's asset owns. Loading another file
// into that asset, even one of the same size that lands in the same place,
// drops the proof, so the live entry hashes the new bytes and refuses them.
TEST_F(VeskarRuntimeEntry, AReloadedImageLosesItsProofAndIsRefused) {
    gktest::TempDir dir;
    const std::string good = dir.file("good.bin"), changed = dir.file("changed.bin");
    // The changed file has the same size as the good one, so neither a check of the length nor one
    // of the address could be relied on to notice the swap.
    std::string damaged = d.us_bin;
    damaged[1000] ^= 1;
    ASSERT_TRUE(gktest::write_file(good, d.us_bin));
    ASSERT_TRUE(gktest::write_file(changed, damaged));
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    VeskarV1BootProfile profile{};
    std::snprintf(profile.graphics_md5, sizeof profile.graphics_md5, "%s", md5);
    const VeskarV1StartupPlan plan{
        VESKAR_ACTION_ENTER_FORCEFIELD, 1, 0, 0, -1, "BOOT", "VESKAR READY", nullptr, nullptr};
    // Starts zeroed, so the first load finds no earlier image or proof in it.
    VskAsset asset{};
    // Captures the asset by reference and reads its pointer, size and proof anew at each call, so
    // the second call sees the reloaded file without any change here.
    const auto enter = [&](VeskarV1World *w, VeskarV1StartupFlow *flow, char *message) {
        return veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_proven_with_host_receipts(
            flow, w, asset.track02, asset.track02_size, &profile, &asset.track02_proof, packed.data(), 8, &plan,
            nullptr, nullptr, nullptr, message, 256);
    };
    char message[256];
    testing::internal::CaptureStdout();
    // Loading reports success as 0 and proving reports it as 1. The load alone proves nothing, so
    // the proof has to be asked for after it.
    ASSERT_EQ(vsk_asset_load(good.c_str(), &asset), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(vsk_asset_prove_track02(&asset, md5), 1);
    auto w = world();
    VeskarV1StartupFlow flow = soul_room(w.get(), 1, {0, 1});
    EXPECT_EQ(enter(w.get(), &flow, message), 1) << message;

    vsk_asset_free(&asset);
    // Freeing must drop the proof together with the bytes: the allocator may give the next image
    // the same address, and the old proof would then seem to fit.
    EXPECT_EQ(asset.track02_proof.proven, 0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(vsk_asset_load(changed.c_str(), &asset), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(asset.track02_proof.proven, 0);
    // Proving fails on the changed bytes and must leave the proof unset, so the entry below has
    // nothing to skip its hashing with.
    EXPECT_EQ(vsk_asset_prove_track02(&asset, md5), 0);
    // The first entry has already taken the old world and flow into the dungeon; both are made
    // again so that only the image differs from the successful run.
    w = world();
    flow = soul_room(w.get(), 1, {0, 1});
    auto before = std::make_unique<VeskarV1World>();
    std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
    EXPECT_EQ(enter(w.get(), &flow, message), 0);
    EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);
    vsk_asset_free(&asset);
    // A freed asset has no bytes to prove, and a null asset is refused in the same way instead of
    // being read.
    EXPECT_EQ(vsk_asset_prove_track02(&asset, md5), 0);
    EXPECT_EQ(vsk_asset_prove_track02(nullptr, md5), 0);
}

// A boot profile of the synthetic US BIN holding the hand-off its captured
// run binds: the initial-level record at raw sector 3,123 (user-data sector
// 2,898 after the 225 pregap sectors), bound to a manifest of the run.
std::unique_ptr<VeskarV1BootProfile> bound_handoff(const std::string &image) {
    auto p = std::make_unique<VeskarV1BootProfile>();
    std::memset(static_cast<void *>(p.get()), 0, sizeof *p);
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    std::snprintf(p->graphics_md5, sizeof p->graphics_md5, "%s", md5);
    const vk::CaptureRun &run = vk::capture_run();
    // The paths are only names: the contents come from memory. They must be the same strings as in
    // the last call below, which compares them with the manifest.
    const std::string manifest = vk::capture_manifest_text("/d/us.bin", image, "/d/card.pce", run.system_card,
                                                           "/d/trace.txt", run.us_coalesced);
    // The digests are taken from the very contents the manifest describes, so all three inputs,
    // the image, the card and the trace, agree.
    const std::string card = gktest::md5_of(run.system_card), trace = gktest::md5_of(run.us_coalesced);
    VeskarV1CaptureManifest m;
    auto b = std::make_unique<VeskarV1CoalescedE009Binding>();
    // A reference into the profile, so the binding calls write straight into the record that the
    // tests consume.
    VeskarV1InitialLevelHandoff &h = p->handoff;
    EXPECT_EQ(veskar_v1_capture_manifest_parse(manifest.c_str(), &m), 1);
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(run.us_coalesced.c_str(),
                                                                              bytes_of(image), image.size(), md5,
                                                                              b.get()),
              1);
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_level_handoff(b.get(), bytes_of(image), image.size(), md5, &h),
              1);
    // The hand-off is both the first and the last argument, so it is completed in place; the call
    // has to allow its input and output to be the same record.
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
                  &h, &m, "/d/us.bin", md5, "/d/card.pce", card.c_str(), "/d/trace.txt", trace.c_str(), &h),
              1);
    return p;
}

// A change to the hand-off after which its check word is taken again, so
// that only the consumption's own checks can catch it.
void rehash(VeskarV1BootProfile &p) { p.handoff.record_hash = vkr_trace_initial_level_handoff_hash(&p.handoff); }

// The initial-level record a bound capture proved is consumed only when
// every copy agrees and the bytes read from the disc are the ones recorded.
TEST_F(VeskarRuntimeEntry, TheBootProfilesInitialPayloadIsConsumedOnlyAsRecorded) {
    // One receipt is shared by the good run and all the refusals, so what a refusal leaves in it
    // can be told from what it cleared.
    VeskarV1InitialPayloadReceipt receipt;
    auto good = bound_handoff(d.us_bin);
    ASSERT_EQ(veskar_v1_startup_runtime_consume_boot_profile_initial_payload(good.get(), bytes_of(d.us_bin),
                                                                             d.us_bin.size(), &receipt),
              1);
    EXPECT_EQ(receipt.consumed, 1);
    EXPECT_EQ(receipt.loader_value, 3123);
    EXPECT_EQ(receipt.load_address, 0x3800);
    EXPECT_EQ(receipt.size, 2048);
    // The user data of raw sector 3,123: 3123 * 2352 + 16 = 7,345,312, with the 16 bytes before
    // the user data skipped.
    EXPECT_EQ(receipt.byte_offset, 3123u * 2352 + 16);
    EXPECT_EQ(receipt.digest, good->handoff.payload.payload_hash);
    EXPECT_STREQ(receipt.label, "initial_envelope_payload_runtime_consumed_no_semantics");

    const struct {
        const char *name;
        // A lambda that captures nothing converts to this plain function pointer. Rows that call
        // rehash keep the check word valid and must fail on the changed field itself; the others
        // leave the old check word in place.
        void (*change)(VeskarV1BootProfile &);
    } cases[] = {
        {"the envelope names another offset",
         [](VeskarV1BootProfile &p) {
             // One past the recorded offset of 276, so the envelope no longer fits the bytes it
             // was taken from.
             p.handoff.envelope.offset = 277;
             rehash(p);
         }},
        {"a stored envelope byte differs", [](VeskarV1BootProfile &p) { p.handoff.envelope.bytes[5] ^= 1; }},
        {"a stored post-envelope byte differs", [](VeskarV1BootProfile &p) { p.handoff.post.bytes[895] ^= 1; }},
        {"a stored record byte differs", [](VeskarV1BootProfile &p) { p.handoff.payload.record[0] ^= 1; }},
        {"the record loads elsewhere",
         [](VeskarV1BootProfile &p) {
             // Two bytes past the load address 0x3800 that the good run reports.
             p.handoff.payload.destination = 0x3802;
             rehash(p);
         }},
        {"a tail word set",
         [](VeskarV1BootProfile &p) {
             p.handoff.tail_reserved[1] = 1;
             rehash(p);
         }},
        {"a record sector past the image",
         [](VeskarV1BootProfile &p) {
             // 40000 * 2352 + 16 is 94,080,016, beyond the end of the image, so the bound must be
             // checked before the record is read.
             p.handoff.boundary.sector = 40000;
             rehash(p);
         }},
        {"the trace's digest is not lower-case hexadecimal",
         [](VeskarV1BootProfile &p) {
             // A is a valid hexadecimal digit in upper case, so this tests the rule about the
             // spelling and not about the value.
             p.handoff.loader_trace_md5[0] = 'A';
             rehash(p);
         }},
        {"the hand-off names another disc",
         [](VeskarV1BootProfile &p) {
             // Only the hand-off is changed, so it contradicts the profile; the next row changes
             // both.
             std::snprintf(p.handoff.md5, sizeof p.handoff.md5, "%s", veskar_v1_track02_md5_for_variant(1));
         }},
        {"the profile names another disc than its bytes",
         [](VeskarV1BootProfile &p) {
             // Profile and hand-off agree with each other here, so comparing them finds nothing
             // and only the disc bytes can show that the name is wrong.
             const char *other = veskar_v1_track02_md5_for_variant(1);
             std::snprintf(p.graphics_md5, sizeof p.graphics_md5, "%s", other);
             std::snprintf(p.handoff.md5, sizeof p.handoff.md5, "%s", other);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one change cannot hide behind another.
        auto p = bound_handoff(d.us_bin);
        c.change(*p);
        EXPECT_EQ(veskar_v1_startup_runtime_consume_boot_profile_initial_payload(p.get(), bytes_of(d.us_bin),
                                                                                 d.us_bin.size(), &receipt),
                  0);
        EXPECT_EQ(receipt.consumed, 0);
        // The pointer still held the label of the successful run, so a refusal has to clear the
        // receipt and not just return 0.
        EXPECT_EQ(receipt.label, nullptr);
    }
    // The hand-off is good, so the missing receipt is the only reason for this refusal.
    EXPECT_EQ(veskar_v1_startup_runtime_consume_boot_profile_initial_payload(good.get(), bytes_of(d.us_bin),
                                                                             d.us_bin.size(), nullptr),
              0);
}

// The route of a consumed payload: the world takes the loader record, but
// the disc's loader reports no level route, so none is received; a refused
// payload or a stage other than 1 leaves the world as it was.
TEST_F(VeskarRuntimeEntry, TheBootProfilesInitialRouteIsAttemptedNotReceived) {
    auto good = bound_handoff(d.us_bin);
    auto w = world();
    auto before = std::make_unique<VeskarV1World>();
    std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
    VeskarV1InitialRouteReceipt receipt;
    // The payload is good and only the stage is wrong; attempted stays 0, which means the call
    // stopped before it turned to the loader.
    EXPECT_EQ(veskar_v1_startup_runtime_receive_boot_profile_initial_route(good.get(), w.get(), bytes_of(d.us_bin),
                                                                           d.us_bin.size(), 2, &receipt),
              0);
    EXPECT_EQ(receipt.attempted, 0);
    auto bad = bound_handoff(d.us_bin);
    bad->handoff.payload.record[0] ^= 1;
    EXPECT_EQ(veskar_v1_startup_runtime_receive_boot_profile_initial_route(bad.get(), w.get(), bytes_of(d.us_bin),
                                                                           d.us_bin.size(), 1, &receipt),
              0);
    EXPECT_EQ(receipt.attempted, 0);
    // One comparison covers both refusals, the wrong stage and the changed record.
    EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);

    // Returns 0 like the two calls before it, but this time the world has changed. A caller that
    // must know whether the loader record was taken has to look at attempted, not at the return
    // value.
    EXPECT_EQ(veskar_v1_startup_runtime_receive_boot_profile_initial_route(good.get(), w.get(), bytes_of(d.us_bin),
                                                                           d.us_bin.size(), 1, &receipt),
              0);
    EXPECT_EQ(receipt.attempted, 1);
    EXPECT_EQ(receipt.received, 0);
    EXPECT_EQ(receipt.loader_value, 3123);
    // The parts follow one another in the 2,048-byte record: the envelope runs from 276 for 876
    // bytes to 1,152, where the consumer part starts, and its 896 bytes end at 2,048.
    EXPECT_EQ(receipt.envelope_offset, 276u);
    EXPECT_EQ(receipt.envelope_length, 876u);
    EXPECT_EQ(receipt.envelope_digest, good->handoff.envelope.level_hash);
    const VeskarV1RuntimeMedia &m = w->runtime_media;
    EXPECT_EQ(m.loader_present, 1u);
    // The same offset the payload receipt gives in the test before, so the world records where on
    // the disc the bytes came from.
    EXPECT_EQ(m.loader_source_offset, 3123u * 2352 + 16);
    EXPECT_EQ(m.envelope_offset, 276u);
    EXPECT_EQ(m.consumer_offset, 1152u);
    EXPECT_EQ(m.consumer_length, 896u);
    // Nothing else of the world changed: the level and the party stay.
    EXPECT_EQ(std::memcmp(&w->progression, &before->progression, sizeof w->progression), 0);
    EXPECT_EQ(std::memcmp(&w->party, &before->party, sizeof w->party), 0);
}

}  // namespace
