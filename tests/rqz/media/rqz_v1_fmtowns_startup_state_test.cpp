// Title B's FM Towns start-up state: the synthetic MINI.DAT loaded and
// installed into a runtime, and the loads and installs that are refused
// leaving the runtime byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One deleter serves the three C structs. The runtime and the state come from calloc, so their
// contents are released first and the block itself afterwards; in the other order the release
// would read freed memory.
struct Freer {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
    void operator()(RqzV1Runtime *r) const {
        rqz_v1_runtime_release(r);
        std::free(r);
    }
    void operator()(RqzV1FmtownsStartupState *s) const {
        rqz_v1_fmtowns_game_startup_state_free(s);
        std::free(s);
    }
};
// For plain C structs only: calloc runs no constructor, and Freer pairs it with free. The zeroed
// block is also what lets a state be handed to the free function before any load filled it.
template <typename T>
std::unique_ptr<T, Freer> zeroed() {
    return std::unique_ptr<T, Freer>(static_cast<T *>(std::calloc(1, sizeof(T))));
}

// Tests go through three stages: open() builds a catalogue, a profile and a game around an image,
// the load turns the game into a start-up state, and the apply moves that state into the runtime.
// The load must not touch the runtime, and the apply must either install everything or change
// nothing, which the tests check by comparing snapshots of the runtime's bytes.
class RqzFmtownsStartupStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = gktest::rqz_fmtowns_file("VRTWE.EXP");
        ASSERT_FALSE(program.empty());
        runtime = zeroed<RqzV1Runtime>();
        rqz_v1_runtime_init(runtime.get(), dir.path().c_str());
    }
    // The current dungeon is reached without any handle, so it is shared by the whole process and
    // would carry over into the next test. TearDown runs before the fixture's members are
    // destroyed, so the runtime is still there at this point.
    void TearDown() override { rqz_v1_dungeon_unload(); }
    // Opens the game over a start-up image, with a catalogue naming it.
    bool open(const Bytes &mini) {
        const std::string m(mini.begin(), mini.end());
        char line[200];
        std::snprintf(line, sizeof line, "rqz-fmtowns-identity en %zu %08x %zu %08x %08x %08x\n", program.size(),
                      gktest::rqz_fmtowns_fnv1a(program, 0, program.size()), m.size(),
                      gktest::rqz_fmtowns_fnv1a(m, 0, m.size()),
                      gktest::rqz_fmtowns_fnv1a(program, gktest::kRqzFmtownsSpellOffset, 232),
                      gktest::rqz_fmtowns_fnv1a(program, program.size() - 12792, 10240));
        std::string error;
        if (!catalogue.install(line, &error)) return false;
        // A second open() in the same test frees the previous profile here, and with it the
        // program bytes the game borrowed. The game must not be used again until the handoff below
        // has refilled it.
        profile = zeroed<RqzV1BootProfile>();
        profile->variant = 9;
        profile->assets_ready = profile->graphics_found = profile->dungeon_found = 1;
        std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "/cd/R.BIN::CDATA/GRAPHICS.DAT");
        // Both pairs need one type for the list to be deduced. m is const and program is not,
        // hence the cast on the first.
        for (auto [slot, bytes] : {std::pair{RQZ_BOOT_FMTOWNS_PROGRAM, (const std::string *)&program}, std::pair{RQZ_BOOT_FMTOWNS_MINI, &m}}) {
            profile->fmtowns_media[slot].bytes = static_cast<uint8_t *>(std::malloc(bytes->size()));
            std::memcpy(profile->fmtowns_media[slot].bytes, bytes->data(), bytes->size());
            profile->fmtowns_media[slot].size = bytes->size();
        }
        return rqz_v1_fmtowns_game_handoff_open(profile.get(), 1, game.get()) == 1;
    }
    // A raw copy of the struct, padding included. Pointer fields compare as addresses, so a change
    // behind a pointer would not show.
    Bytes runtime_bytes() const {
        const uint8_t *p = reinterpret_cast<const uint8_t *>(runtime.get());
        return Bytes(p, p + sizeof(RqzV1Runtime));
    }

    std::string program;
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    // Members are destroyed from the last to the first, so the state and the runtime go before the
    // game, and the game before the profile whose bytes it borrows. Keep the profile declared
    // ahead of the game.
    std::unique_ptr<RqzV1BootProfile, Freer> profile;
    std::unique_ptr<RqzV1FmtownsGame> game = std::make_unique<RqzV1FmtownsGame>();
    std::unique_ptr<RqzV1Runtime, Freer> runtime;
    std::unique_ptr<RqzV1FmtownsStartupState, Freer> state = zeroed<RqzV1FmtownsStartupState>();
};

TEST_F(RqzFmtownsStartupStateTest, MiniDatLoadsAndInstallsTheWholeStart) {
    const gktest::RqzFmtownsMini mini = gktest::rqz_fmtowns_mini_default();
    ASSERT_TRUE(open(gktest::rqz_fmtowns_mini_image(mini)));
    ASSERT_EQ(1, rqz_v1_fmtowns_game_load_startup_state(game.get(), state.get()));
    const gktest::RqzSyntheticDungeon d = gktest::rqz_synthetic_dungeon(false);
    EXPECT_EQ(2, state->party.champion_count);
    EXPECT_STREQ("TOWNA", state->party.champions[0].name);
    EXPECT_STREQ("OF THE CD", state->party.champions[1].title);
    EXPECT_EQ(1, state->party.champions[0].direction) << "byte 28 is the direction here";
    EXPECT_EQ(2, state->party.champions[0].cell);
    EXPECT_EQ(190, state->party.champions[0].health);
    EXPECT_EQ(200, state->party.champions[0].max_health);
    EXPECT_EQ(1, state->owner_count);
    EXPECT_EQ(d.melee_group, state->owners[0].thing);
    EXPECT_EQ(9, state->owners[0].x);
    EXPECT_EQ(3, state->owners[0].y);
    // Only the two events stored in the image are queued after the load; the third one checked
    // further down is added by the apply.
    EXPECT_EQ(2u, state->queue.count);
    // Exactly one side owns the dungeon at a time. After the load it is the state; a successful
    // apply clears this flag, so the state's release no longer frees what the runtime uses.
    EXPECT_EQ(1, state->owns_dungeon);

    ASSERT_EQ(1, rqz_v1_fmtowns_game_apply_startup_state(state.get(), runtime.get()));
    const RqzV1Runtime &rt = *runtime;
    EXPECT_EQ(0, state->owns_dungeon) << "the dungeon passed to the runtime";
    ASSERT_NE(nullptr, rt.own_dungeon);
    EXPECT_EQ(rt.own_dungeon, rqz_v1_dungeon_get_current());
    EXPECT_EQ(0, rqz_v1_dungeon_get_current_level());
    EXPECT_EQ(3u, rt.map_count);
    EXPECT_EQ(0u, rt.party_map);
    EXPECT_EQ((uint32_t)gktest::RqzSyntheticDungeon::kStartX, rt.party_x);
    EXPECT_EQ((uint32_t)gktest::RqzSyntheticDungeon::kStartY, rt.party_y);
    EXPECT_EQ((uint32_t)gktest::RqzSyntheticDungeon::kStartFacing, rt.party_direction);
    // The saved game time goes to two places, the runtime's tick and the timeline's tick. If they
    // differed, events would come due at the wrong moment.
    EXPECT_EQ(mini.game_time, rt.game_tick);
    EXPECT_EQ(2, rt.champion_count);
    EXPECT_EQ(mini.game_time, rt.timeline.tick);
    // The image's two events, and the re-think of its active group, which
    // had no timer there: without one it would never move or strike.
    EXPECT_EQ(3u, rt.timeline.count);
    EXPECT_EQ(100u, rt.timeline.events[0].map_time);
    EXPECT_EQ(0x1A, rt.timeline.events[1].type);
    const Tk1V1Event &rethink = rt.timeline.events[2];
    EXPECT_EQ(37, rethink.type);
    // One tick after the saved game time is the earliest moment that still lies ahead of the
    // timeline's own tick.
    EXPECT_EQ(mini.game_time + 1, rethink.map_time);
    EXPECT_EQ(9, rethink.x);
    EXPECT_EQ(3, rethink.y);
    ASSERT_EQ(1, rt.active_group_count);
    const RqzV1ActiveGroup &a = rt.active_groups[0];
    const auto &g = mini.groups[0];
    EXPECT_EQ(1, a.in_use);
    EXPECT_EQ(d.melee_group, a.thing);
    EXPECT_EQ(9, a.x);
    EXPECT_EQ(3, a.y);
    // The byte pairing of the group record.
    EXPECT_EQ(g[3], a.cells);
    // The stored order differs from the runtime's. In the 16-byte slot, bytes 0 and 1 name the
    // group, 2 is directions, 3 cells, 4 the low byte of the refresh tick, 5 spare, 6 and 7 the
    // target, 8 and 9 the previous square, 10 and 11 the refreshed square and 12 to 15 the
    // aspects.
    EXPECT_EQ(g[2], a.directions);
    EXPECT_EQ(g[8], a.previous_x);
    EXPECT_EQ(g[9], a.previous_y);
    EXPECT_EQ(g[10], a.refreshed_x);
    EXPECT_EQ(g[11], a.refreshed_y);
    EXPECT_EQ(g[6], a.target_x);
    EXPECT_EQ(g[7], a.target_y);
    EXPECT_EQ(0, std::memcmp(a.aspects, g.data() + 12, 4));
    EXPECT_EQ(g[5], a.spare);
    // Tick 120 with low byte 0x20 (32) is 32: at or before the game time.
    EXPECT_EQ(32u, a.refreshed_tick);
    EXPECT_EQ(0, rt.active_groups[1].in_use);
}

TEST_F(RqzFmtownsStartupStateTest, RefusedLoadsAndInstallsLeaveTheRuntimeAsItWas) {
    const gktest::RqzSyntheticDungeon d = gktest::rqz_synthetic_dungeon(false);
    struct Case {
        const char *what;
        gktest::RqzFmtownsMini mini;
    };
    std::vector<Case> cases;
    {
        gktest::RqzFmtownsMini m = gktest::rqz_fmtowns_mini_default();
        m.groups[0][0] = (uint8_t)(d.missile_group & 0xFF);  // its group stands on map 1
        // The group index has 10 bits: the low 8 in byte 0 and the upper 2 in byte 1, which is why
        // the rest of the thing value is masked off. The next case's 0x3F and 0x01 make index
        // 0x13F, 319.
        m.groups[0][1] = (uint8_t)((d.missile_group >> 8) & 3);
        cases.push_back({"an owner on another map", m});
    }
    {
        gktest::RqzFmtownsMini m = gktest::rqz_fmtowns_mini_default();
        m.groups[0][0] = 0x3F;  // no group record of that index lies anywhere
        m.groups[0][1] = 0x01;
        cases.push_back({"a slot whose group is nowhere", m});
    }
    {
        gktest::RqzFmtownsMini m = gktest::rqz_fmtowns_mini_default();
        m.timeline = {1, 8};  // slot 8 of 8 event slots
        cases.push_back({"a timeline entry past the slots", m});
    }
    for (Case &c : cases) {
        // The open has to succeed for all three. Its checks do not compare group slots or timeline
        // entries with the dungeon and the event slots; that is left to the load.
        ASSERT_TRUE(open(gktest::rqz_fmtowns_mini_image(c.mini))) << c.what;
        const Bytes before = runtime_bytes();
        // The mark shows that a refused load clears the flag. A stale value would let the apply
        // below accept a state that was never filled.
        state->loaded = 5;
        EXPECT_EQ(0, rqz_v1_fmtowns_game_load_startup_state(game.get(), state.get())) << c.what;
        EXPECT_EQ(0, state->loaded) << c.what;
        EXPECT_EQ(0, rqz_v1_fmtowns_game_apply_startup_state(state.get(), runtime.get())) << c.what;
        EXPECT_TRUE(before == runtime_bytes()) << c.what;
    }

    // A loaded state one of whose slots in use lost its owner: refused
    // before the party goes in, so nothing of the runtime changes.
    ASSERT_TRUE(open(gktest::rqz_fmtowns_mini_image(gktest::rqz_fmtowns_mini_default())));
    ASSERT_EQ(1, rqz_v1_fmtowns_game_load_startup_state(game.get(), state.get()));
    // The slot stays in use while its owner is gone, a state the load itself does not produce, so
    // the refusal has to come from the apply's own check.
    state->owners[0].present = 0;
    const Bytes before = runtime_bytes();
    EXPECT_EQ(0, rqz_v1_fmtowns_game_apply_startup_state(state.get(), runtime.get()));
    EXPECT_TRUE(before == runtime_bytes()) << "the party stayed out";
    // Since the apply failed, ownership did not move, and the state must still release the
    // dungeon.
    EXPECT_EQ(1, state->owns_dungeon) << "the state keeps its dungeon";
    EXPECT_EQ(nullptr, rqz_v1_dungeon_get_current());

    // A game that never opened loads nothing.
    rqz_v1_fmtowns_game_startup_state_free(state.get());
    // The state was freed just above and Freer frees it again when the fixture goes, so the free
    // function must leave a struct that can be loaded into or freed once more.
    RqzV1FmtownsGame closed{};
    EXPECT_EQ(0, rqz_v1_fmtowns_game_load_startup_state(&closed, state.get()));
    EXPECT_EQ(0, rqz_v1_fmtowns_game_apply_startup_state(nullptr, runtime.get()));
}

}  // namespace
