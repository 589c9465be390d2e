// The composition that ties a frame's plans to the session and the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_door_overlay.h"
#include "tk2/saves/tk2_v1_session.h"
#include "tk2/view/tk2_v1_session_identity.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_viewport_composition.h"

namespace {

// Any token but 0 would do here, since the builder refuses a key whose map half is 0.
constexpr uint32_t k_map = 0x5150;

// The set holds raw pointers into this object's own records and to its door plan, so a Plans has
// to stay where it was built while the set is in use. As built it is accepted; the refusal cases
// then break one thing in it.
struct Plans {
    Tk2ViewportM11PlanRecord records[TK2_M11_PLAN_RECORDS]{};
    std::unique_ptr<Tk2DoorOverlayPlan> door = std::make_unique<Tk2DoorOverlayPlan>();
    Tk2ViewportM11PlanSet set{};

    explicit Plans(uint32_t identity) {
        for (int i = 0; i < TK2_M11_PLAN_RECORDS; ++i) {
            // Each record gets its own check, 0x100 for the first and 0x101 for the next, so
            // records taken in the wrong order would change both plan_checks and the hash.
            records[i] = {1, 0x100u + (uint32_t)i, 7, 0, k_map, 0};
            set.records[i] = &records[i];
        }
        // These two records need status 0 and have to share one word that isn't 0; the refusal
        // test breaks each of these rules in turn.
        records[TK2_M11_PLAN_SECOND].status = records[TK2_M11_PLAN_THIRD].status = 0;
        records[TK2_M11_PLAN_SECOND].shared_word = records[TK2_M11_PLAN_THIRD].shared_word = 42;
        records[TK2_M11_PLAN_SCENE].session_identity = identity;
        std::memset(door.get(), 0, sizeof *door);
        door->command_count = 1;
        door->commands[0].type = TK2_DOOR_PART_ORNAMENT;
        door->commands[0].command_hash = 0xABCD;
        // The hash is taken last, once the command is in place: the builder refuses a door plan
        // whose plan_hash is stale.
        tk2_v1_gdat_door_overlay_m11_command_plan_refresh_hash(door.get());
        set.door_overlay = door.get();
    }
};

// The identity sits in the low 32 bits and the map token in the high 32, so pack(0x1234, 0x5150)
// is 0x0000515000001234. The cast comes before the shift because shifting a 32-bit value by 32 is
// undefined.
uint64_t pack(uint32_t identity, uint32_t map) { return identity | ((uint64_t)map << 32); }

// Compares raw bytes, not named fields, so a single byte left over from the 0xEE fill makes it
// return false.
bool all_zero(const Tk2ViewportM11Composition &c) {
    const Tk2ViewportM11Composition zero{};
    return std::memcmp(&c, &zero, sizeof c) == 0;
}

TEST(Tk2ViewportComposition, BuiltFromTheEightChecksTheIdentityAndTheMap) {
    Plans p(0x1234);
    ASSERT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(p.door.get()), 1);
    Tk2ViewportM11Composition c;
    // The fill matches no value expected below, so a field the builder failed to write can't pass
    // by chance.
    std::memset(&c, 0xEE, sizeof c);
    ASSERT_EQ(tk2_v1_runtime_build_tk2_viewport_m11_composition(&p.set, pack(0x1234, k_map), &c), 1);
    EXPECT_EQ(c.status_a, 1u);
    EXPECT_EQ(c.status_b, 1u);
    EXPECT_EQ(c.zero_word, 0u);
    EXPECT_EQ(c.one_word, 1u);
    EXPECT_EQ(c.session_identity, 0x1234u);
    EXPECT_EQ(c.map_token, k_map);
    // The expected hash is worked out by hand, one check at a time in record order.
    // composition_check carries on from that result with the identity and then the map token, so
    // the order of those two matters as well.
    uint32_t h = GK_FNV32_BASIS;
    for (int i = 0; i < TK2_M11_PLAN_RECORDS; ++i) {
        EXPECT_EQ(c.plan_checks[i], 0x100u + (uint32_t)i);
        h = gk_fnv1a32_word(h, 0x100u + (uint32_t)i);
    }
    EXPECT_EQ(c.composition_hash, h);
    EXPECT_EQ(c.composition_check, gk_fnv1a32_word(gk_fnv1a32_word(h, 0x1234), k_map));
    for (uint32_t r : c.reserved) EXPECT_EQ(r, 0u);
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_m11_composition_matches(&p.set, pack(0x1234, k_map), &c),
              1);
    // A plan whose check changed no longer matches the stored composition.
    p.records[TK2_M11_PLAN_WALL].check ^= 1;
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_m11_composition_matches(&p.set, pack(0x1234, k_map), &c),
              0);
}

TEST(Tk2ViewportComposition, RefusedWhenAnyRecordOrWordIsWrong) {
    struct Case {
        const char *what;
        void (*spoil)(Plans &, uint64_t &);
    };
    // Each entry breaks one rule. "shared word 0" clears both words, so they still agree and the
    // refusal must come from the zero itself.
    const Case cases[] = {
        {"no identity", [](Plans &, uint64_t &k) { k = pack(0, k_map); }},
        {"no map token", [](Plans &, uint64_t &k) { k = pack(0x1234, 0); }},
        {"a record missing", [](Plans &p, uint64_t &) { p.set.records[6] = nullptr; }},
        {"a record not valid", [](Plans &p, uint64_t &) { p.records[3].valid = 0; }},
        {"a check of 0", [](Plans &p, uint64_t &) { p.records[7].check = 0; }},
        {"shared words differ", [](Plans &p, uint64_t &) { p.records[2].shared_word = 43; }},
        {"shared word 0",
         [](Plans &p, uint64_t &) { p.records[1].shared_word = p.records[2].shared_word = 0; }},
        {"status not 0", [](Plans &p, uint64_t &) { p.records[1].status = 1; }},
        {"another session", [](Plans &p, uint64_t &) { p.records[0].session_identity = 9; }},
        {"no door overlay", [](Plans &p, uint64_t &) { p.set.door_overlay = nullptr; }},
        {"door overlay stale", [](Plans &p, uint64_t &) { p.door->plan_hash ^= 1; }},
    };
    for (const Case &k : cases) {
        // Plans and key are built anew for each case, so one case's damage can't cause the next
        // one's refusal.
        Plans p(0x1234);
        uint64_t key = pack(0x1234, k_map);
        k.spoil(p, key);
        Tk2ViewportM11Composition c;
        std::memset(&c, 0xEE, sizeof c);
        EXPECT_EQ(tk2_v1_runtime_build_tk2_viewport_m11_composition(&p.set, key, &c), 0) << k.what;
        // A refusal has to clear the output too; a caller that ignores the result then finds
        // zeros, not a stale composition.
        EXPECT_TRUE(all_zero(c)) << k.what;
    }
}

// A small valid session with a viewport bound to a 224 x 136 target. The viewport points into
// target's storage, so the vector must not be resized while view is in use.
struct Live {
    std::unique_ptr<Tk2SessionRecord> session = std::make_unique<Tk2SessionRecord>();
    std::unique_ptr<Tk2Viewport> view = std::make_unique<Tk2Viewport>();
    std::vector<uint8_t> target = std::vector<uint8_t>(224 * 136);
    uint32_t identity = 0;

    Live() {
        std::memset(session.get(), 0, sizeof *session);
        session->champion_count = 1;
        session->party_x = 3;
        session->party_y = 4;
        session->facing = 1;
        std::memcpy(session->champion_blocks[0], "HERO", 4);
        tk2_v1_viewport_init(view.get(), target.data(), 224);
        // Taken after the session is filled, because the identity depends on its contents: moving
        // the party later makes the composition stop matching.
        identity = tk2_v1_runtime_tk2_viewport_session_identity(session.get());
    }
};

TEST(Tk2ViewportComposition, LiveCompositionNeedsTheSessionTheMapAndABoundSurface) {
    Live l;
    ASSERT_NE(l.identity, 0u);
    ASSERT_NE(l.view->surface.pixels, nullptr);
    Plans p(l.identity);
    Tk2ViewportM11Composition c;
    ASSERT_EQ(tk2_v1_runtime_enumerate_tk2_viewport_m11_live_plans(l.session.get(), k_map, &p.set,
                                                                    &c, l.view.get()),
              1);
    Tk2ViewportM11Composition direct;
    ASSERT_EQ(tk2_v1_runtime_build_tk2_viewport_m11_composition(&p.set, pack(l.identity, k_map),
                                                               &direct),
              1);
    // The live path must give byte for byte what the plain builder gives for the same plans and
    // the packed identity and token.
    EXPECT_EQ(std::memcmp(&c, &direct, sizeof c), 0);
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_m11_live_composition_matches(l.session.get(), k_map,
                                                                       &p.set, l.view.get(), &c),
              1);
    // The party moved: the session's identity, and so the composition, differ.
    l.session->party_x = 5;
    // The plans still carry the identity for column 3, while the session now yields another one.
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_m11_live_composition_matches(l.session.get(), k_map,
                                                                       &p.set, l.view.get(), &c),
              0);
    l.session->party_x = 3;

    struct Case {
        const char *what;
        void (*spoil)(Live &, Plans &, uint32_t &);
    };
    const Case cases[] = {
        {"facing 4", [](Live &v, Plans &, uint32_t &) { v.session->facing = 4; }},
        {"no surface", [](Live &v, Plans &, uint32_t &) { v.view->surface.pixels = nullptr; }},
        {"no map token", [](Live &, Plans &, uint32_t &m) { m = 0; }},
        {"a record of another map",
         [](Live &, Plans &q, uint32_t &) { q.records[5].map_token = k_map + 1; }},
        {"scene plan of another session",
         [](Live &, Plans &q, uint32_t &) { q.records[0].session_identity ^= 1; }},
        {"session not valid", [](Live &v, Plans &, uint32_t &) { v.session->champion_count = 9; }},
    };
    for (const Case &k : cases) {
        Live v;
        // The plans take the identity before the case spoils anything, so they describe the valid
        // session even where the session itself is changed afterwards.
        Plans q(v.identity);
        uint32_t map = k_map;
        k.spoil(v, q, map);
        Tk2ViewportM11Composition out;
        std::memset(&out, 0xEE, sizeof out);
        EXPECT_EQ(tk2_v1_runtime_enumerate_tk2_viewport_m11_live_plans(v.session.get(), map, &q.set,
                                                                        &out, v.view.get()),
                  0)
            << k.what;
        EXPECT_TRUE(all_zero(out)) << k.what;
    }
}

}  // namespace
