#include "tk2/runtime/creatures/tk2_runtime_creature_think.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/runtime/timers/tk2_runtime_cloud_missile_timers.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// One map of 8 x 4: floor along row 1 from x 1 to 6 and on (5, 2); the
// party on (6, 1). Creatures stand where the test puts them.
struct Field {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    std::unique_ptr<Tk2TimerQueue> q = std::make_unique<Tk2TimerQueue>();
    std::vector<uint16_t> creatures;
    Tk2CreatureThinkContext ctx{};

    explicit Field(std::vector<std::pair<int, int>> at,
                   gktest::Tk2DungeonLayout layout = gktest::Tk2DungeonLayout::Plain) {
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = 8;
        spec.height = 4;
        w.add_map(spec);
        for (int x = 1; x < 7; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        w.set_square(0, 5, 2, gktest::kTk2Floor);
        w.set_party(6, 1, 0);
        for (auto [x, y] : at) creatures.push_back(w.place(w.add_record(4, {0xFFFE, 255 << 8 | 9}), 0, x, y));
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(layout));
        tk2_v1_source_timer_queue_init(q.get());
        ctx.runtime = &g_tk2_runtime;
        ctx.dungeon = loaded->get();
        ctx.timers = q.get();
        ctx.link = creatures.empty() ? 0 : creatures[0];
        ctx.map = 0;
        ctx.x = at.empty() ? 0 : at[0].first;
        ctx.y = at.empty() ? 0 : at[0].second;
        ctx.tick = 500;
        ctx.party_present = 1;
        ctx.party_map = 0;
        ctx.party_x = 6;
        ctx.party_y = 1;
        ctx.path_result = -1;
    }
    ~Field() { tk2_v1_runtime_init(nullptr); }
};

TEST(Tk2RuntimeCreatureThink, RandomAndArithmeticCallbacks) {
    Field f({});
    void *holder = &f.ctx;
    EXPECT_EQ(tk2_runtime_ccm_vector_dir(nullptr, 3, 3, 3, 1), 0);
    EXPECT_EQ(tk2_runtime_ccm_vector_dir(nullptr, 3, 3, 5, 1), 1);
    EXPECT_EQ(tk2_runtime_ccm_vector_dir(nullptr, 3, 3, 1, 5), 3);
    EXPECT_EQ(tk2_runtime_ccm_vector_dir(nullptr, 3, 3, 3, 5), 2);

    struct Case {
        int32_t n;
        uint32_t modulus;  // 0: no draw
    } cases[] = {{0, 0}, {-5, 0}, {0x10000, 0}, {7, 7}, {0x10007, 7}, {0xFFFF, 0xFFFF}};
    for (const Case &c : cases) {
        g_tk2_runtime.random_seed = 1234;
        uint32_t seed = 1234;
        const int16_t expect = c.modulus ? (int16_t)(tk2_v1_rand(&seed) % c.modulus) : 0;
        EXPECT_EQ(tk2_runtime_ccm_rand16(holder, c.n), expect) << c.n;
        EXPECT_EQ(g_tk2_runtime.random_seed, seed) << c.n;
    }
    g_tk2_runtime.random_seed = 5;
    uint32_t seed = 5;
    const uint32_t v = tk2_v1_rand(&seed);
    EXPECT_EQ(tk2_runtime_ccm_randdir(holder), (int)(v & 3));
    EXPECT_EQ(tk2_runtime_ccm_rand16(nullptr, 9), 0);
    EXPECT_EQ(tk2_runtime_ccm_abs16(-7), 7);
    EXPECT_EQ(tk2_runtime_ccm_min16(0x18000, 3), (int16_t)0x8000);

    // Wounds add up to 32,767 at most and mark the champion.
    Tk2PartyState &party = g_tk2_runtime.party;
    party.champion_count = 2;
    party.champions[0].health = 50;
    party.champions[0].pending_damage = 100;
    EXPECT_EQ(tk2_runtime_ccm_wound_player(holder, 0, 40000), 40000);
    EXPECT_EQ((int)party.champions[0].pending_damage, 32767);
    EXPECT_TRUE((int)party.champions[0].flags & 0x800);
    party.champions[1].health = 0;
    EXPECT_EQ(tk2_runtime_ccm_wound_player(holder, 1, 5), 0);  // no hit points left
    EXPECT_EQ((int)party.champions[1].pending_damage, 0);
    EXPECT_EQ(tk2_runtime_ccm_wound_player(holder, 2, 5), 0);  // past the count
}

TEST(Tk2RuntimeCreatureThink, WalkingASquare) {
    // East from (2, 1): free; then blocked by a creature on (3, 1).
    for (bool blocked : {false, true}) {
        std::vector<std::pair<int, int>> at{{2, 1}};
        if (blocked) at.push_back({3, 1});
        Field f(at);
        Tk2CaiiSlot slot{};
        slot.facing = 1;
        const int32_t answer = tk2_runtime_ccm_proceed_walking(&f.ctx, 1, &slot, 500);
        if (blocked) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(f.q->count, 0u);
            continue;
        }
        EXPECT_EQ(answer, -2);
        ASSERT_EQ(f.q->count, 1u);
        Tk2Timer t{};
        uint16_t source = 0;
        ASSERT_EQ(tk2_v1_source_timer_pop_due(f.q.get(), 501, &t, &source), 0);
        EXPECT_EQ(t.type, 60);
        EXPECT_EQ(t.actor, 1);
        EXPECT_EQ(t.word_a, 3 | 1 << 8);
        EXPECT_EQ(t.word_b, f.ctx.link);
        EXPECT_EQ(f.ctx.walks, 1);
    }
    // Into a wall (north of (2, 1)) nothing is queued.
    Field f({{2, 1}});
    Tk2CaiiSlot slot{};
    slot.facing = 0;
    EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 2, &slot, 500), 0);
    EXPECT_EQ(f.q->count, 0u);
    EXPECT_EQ(tk2_runtime_source_path_passable(&f.ctx, 2, 0), 0);
    EXPECT_EQ(tk2_runtime_source_path_passable(&f.ctx, 2, 1), 1);
    // Command 3: a turn first (phase 0 to 1), then the walk.
    slot.facing = 1;
    EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 3, &slot, 500), 0);
    EXPECT_EQ(slot.walk_state, 1);
    EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 3, &slot, 500), -2);
    EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 3, &slot, 500), 0);
    EXPECT_EQ(slot.walk_state, 3);
}

TEST(Tk2RuntimeCreatureThink, WalkingAndCarryingTheDestination) {
    // Phase 0 walks and steps the destination word in the slot's step
    // direction; x and y wrap within their five bits, bits 10-15 stay.
    struct Step {
        int dir;
        uint16_t from, to;
    } steps[] = {
        {2, 0x0400 | 31 << 5 | 1, 0x0400 | 0 << 5 | 1},  // south past y 31
        {3, 0x2C00 | 4 << 5 | 0, 0x2C00 | 4 << 5 | 31},  // west past x 0
        {1, 7 << 5 | 30, 7 << 5 | 31},
        {0, 7 << 5 | 30, 6 << 5 | 30},
    };
    for (const Step &st : steps) {
        Field f({{2, 1}});
        Tk2CaiiSlot slot{};
        slot.facing = 1;
        slot.walk_dir = (uint8_t)(4 | st.dir);  // only the low two bits count
        slot.destination = st.from;
        EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 5, &slot, 500), -2) << st.dir;
        EXPECT_EQ(slot.destination, st.to) << st.dir;
        EXPECT_EQ(slot.walk_state, 1);
        EXPECT_EQ(f.q->count, 1u);
    }

    // Phase 1 walks again: on to phase 2 when the walk went, 3 when not.
    for (bool blocked : {false, true}) {
        Field f({{2, 1}});
        Tk2CaiiSlot slot{};
        slot.facing = blocked ? 0 : 1;  // north of (2, 1) is wall
        slot.walk_state = 1;
        slot.destination = 0x1234;
        EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 5, &slot, 500), blocked ? 0 : -2);
        EXPECT_EQ(slot.walk_state, blocked ? 3 : 2);
        EXPECT_EQ(slot.destination, 0x1234);
    }

    // Phase 2 re-places the creature on its square and points the think
    // timer there: the loop is told the command took the timer.
    Field f({{4, 1}});
    Tk2Timer timer{};
    timer.type = 33;
    timer.due_map = 777 | 9u << 24;
    timer.word_a = 0xBEEF;
    f.ctx.timer = &timer;
    f.ctx.x = 4;
    Tk2CaiiSlot slot{};
    slot.walk_state = 2;
    EXPECT_EQ((uint32_t)tk2_runtime_ccm_proceed_walking(&f.ctx, 5, &slot, 500), TK2_CCM_TOOK_TIMER);
    EXPECT_EQ(slot.walk_state, 3);
    EXPECT_EQ(timer.word_a, 4 | 1 << 8);
    EXPECT_EQ(timer.due_map, 777u);  // map 0 now, the due tick kept
    EXPECT_EQ(tk2_v1_get_creature_at(f.ctx.dungeon, 0, 4, 1), f.ctx.link);
    EXPECT_EQ(f.q->count, 0u);
    // Later phases do nothing.
    EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 5, &slot, 500), 0);
    EXPECT_EQ(slot.walk_state, 3);
    EXPECT_EQ(timer.word_a, 4 | 1 << 8);
}

TEST(Tk2RuntimeCreatureThink, PassableSquaresInEveryLayout) {
    // Only a floor square lets a creature stand on it, in the layout with
    // extension records (its own type scheme) as in the others (the tile
    // queries); outside the map nothing is passable.
    for (auto layout : {gktest::Tk2DungeonLayout::Plain, gktest::Tk2DungeonLayout::G1}) {
        Field f({{2, 1}}, layout);
        ASSERT_NE(f.ctx.dungeon, nullptr);
        EXPECT_EQ(tk2_runtime_dungeon_is_g1(f.ctx.dungeon), layout == gktest::Tk2DungeonLayout::G1 ? 1 : 0);
        for (int type = 0; type < 8; ++type) {
            const int64_t at = tk2_v1_dungeon_tile_position(f.ctx.dungeon, 0, 1, 2);
            ASSERT_GE(at, 0);
            f.ctx.dungeon->image[at] = (uint8_t)(type << 5);
            EXPECT_EQ(tk2_runtime_source_path_passable(&f.ctx, 1, 2), type == 1 ? 1 : 0) << type;
        }
        EXPECT_EQ(tk2_runtime_source_path_passable(&f.ctx, 2, 1), 1);
        EXPECT_EQ(tk2_runtime_source_path_passable(&f.ctx, 8, 1), 0);
        EXPECT_EQ(tk2_runtime_source_path_passable(&f.ctx, -1, 1), 0);
    }
}

TEST(Tk2RuntimeCreatureThink, PathTowardsTheParty) {
    {
        // Two squares from (5, 1), the free square west of the party: a path
        // of two steps, length 1, and its first step walked at once.
        Field f({{3, 1}});
        Tk2CaiiSlot slot{};
        int32_t dir = -1, length = -1;
        ASSERT_EQ(tk2_runtime_ccm_go_there(&f.ctx, &slot, 5, 3, 1, &dir, &length), 1);
        EXPECT_EQ(dir, 1);
        EXPECT_EQ(length, 1);
        EXPECT_EQ(f.ctx.path_result, TK2_PATH_FOUND);
        EXPECT_EQ(slot.command, 1);
        EXPECT_EQ(slot.facing & 3, 1);
        EXPECT_EQ(f.q->count, 1u);
        EXPECT_EQ(f.ctx.last_walk_x, 4);
        // The runtime counts the search, the path and the walk it admitted.
        const Tk2RuntimeRecordMoves &moves = g_tk2_runtime.record_moves;
        EXPECT_EQ(moves.path_attempts, 1u);
        EXPECT_EQ(moves.path_admissions, 1u);
        EXPECT_EQ(moves.queue_admissions, 1u);
        EXPECT_EQ(moves.path_last_failure, TK2_PATH_FOUND);
    }
    {
        // Already next to the party: no path and no path result.
        Field f({{5, 1}});
        Tk2CaiiSlot slot{};
        int32_t dir = -1, length = -1;
        EXPECT_EQ(tk2_runtime_ccm_go_there(&f.ctx, &slot, 5, 5, 1, &dir, &length), 0);
        EXPECT_EQ(f.ctx.path_result, -1);
        EXPECT_EQ(f.q->count, 0u);
    }
    {
        // A creature in the corridor blocks the way: no goal reached.
        Field f({{2, 1}, {4, 1}});
        Tk2CaiiSlot slot{};
        int32_t dir = -1, length = -1;
        EXPECT_EQ(tk2_runtime_ccm_go_there(&f.ctx, &slot, 4, 2, 1, &dir, &length), 0);
        EXPECT_EQ(f.ctx.path_result, TK2_PATH_NO_GOAL);
    }
    {
        // A map 33 squares wide is refused, as are other goal kinds.
        Field f({{3, 1}});
        Tk2CaiiSlot slot{};
        int32_t dir = -1, length = -1;
        EXPECT_EQ(tk2_runtime_ccm_go_there(&f.ctx, &slot, 3, 3, 1, &dir, &length), 0);
        EXPECT_EQ(f.ctx.path_result, TK2_PATH_REFUSED);
        f.ctx.path_result = -1;
        f.loaded->get()->width[0] = 33;
        EXPECT_EQ(tk2_runtime_ccm_go_there(&f.ctx, &slot, 5, 3, 1, &dir, &length), 0);
        EXPECT_EQ(f.ctx.path_result, TK2_PATH_REFUSED);
        EXPECT_EQ(f.ctx.path_calls, 2);
        EXPECT_EQ(g_tk2_runtime.record_moves.path_attempts, 2u);
        EXPECT_EQ(g_tk2_runtime.record_moves.path_admissions, 0u);
        EXPECT_EQ(g_tk2_runtime.record_moves.path_last_failure, TK2_PATH_REFUSED);
    }
}

}  // namespace

namespace {

// A creature of type 3 (AI row 50, armour byte 0) alone on (2, 1) of an
// 8 x 4 map, or followed on its square by a coin of odd index so that bit 0
// of its first word is set; its slot taken, the record database built.
struct Thinker {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    std::vector<uint8_t> graphics;
    Tk2GdatLoader l{};
    Tk2PartyPosition position{6, 1, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    uint16_t link = 0, coin = 0, carried = 0;
    Tk2Timer timer{};

    // `coin_ahead` lays a coin on (3, 1), the square east of the creature;
    // with `carries` the creature holds a coin of its own.
    Thinker(uint16_t hit_points, bool odd_next, bool party, bool coin_ahead = false, bool carries = false) {
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = 8;
        spec.height = 4;
        w.add_map(spec);
        for (int x = 1; x < 7; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        w.set_party(6, 1, 0);
        link = w.place(w.add_record(4, {0xFFFE, 255 << 8 | 3, hit_points}), 0, 2, 1);
        if (odd_next) {
            w.add_record(10, {0});
            w.place(w.add_record(10, {0}), 0, 2, 1);
        }
        if (coin_ahead) coin = w.place(w.add_record(10, {0}), 0, 3, 1);
        if (carries) {
            carried = w.add_record(10, {0});
            w.record_words(carried)[0] = 0xFFFE;
            w.record_words(link)[1] = carried;
        }
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(15, 3, 5, 50);
        g.add_word(15, 3, 1, 0);
        g.add_word(25, 50, 4, 1);
        g.add_word(15, 3, 10, 0);  // drop slots loaded, all empty
        graphics = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, graphics.data(), graphics.size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
        profile.dungeon = loaded->get();
        if (party) profile.position = &position;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        tk2_v1_source_timer_queue_init(&rt.timers);
        tk2_v1_caii_array_init(&rt.caii, 4);
        EXPECT_EQ(tk2_v1_caii_alloc_to_creature(loaded->get(), &rt.caii, &rt.timers, 0, 10, link, 2, 1), 1);
        uint16_t source = 0;
        EXPECT_EQ(tk2_v1_source_timer_pop_due(&rt.timers, 100, &timer, &source), 0);
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()), 1);
    }
    ~Thinker() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
    Tk2CaiiSlot &slot() { return *tk2_v1_caii_slot(&g_tk2_runtime.caii, 0); }
    uint16_t hit_points() {
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(loaded->get(), link, nullptr, nullptr, nullptr);
        return tk2_v1_dungeon_read_record_u16(loaded->get(), r + 6);
    }
};

}  // namespace

TEST(Tk2RuntimeCreatureThink, DamageBeforeThinking) {
    struct Case {
        uint16_t hit_points, damage;
        bool odd_next, party;
        int answer;
        uint16_t after;
        int command;  // -1: not 19
        int died, restored;
    } cases[] = {
        {10, 4, false, true, 1, 6, -1, 0, 0},   // keeps 6 and thinks on
        {10, 10, false, true, 0, 1, 19, 0, 0},  // marked for removal with 1
        {0, 1, false, true, 0, 1, 19, 0, 0},    // stored 0 counts as 1
        {10, 10, true, true, 1, 0, -1, 1, 0},   // removed
        {10, 12, true, false, 0, 10, -1, 0, 1}, // no party record: put back
    };
    for (const Case &c : cases) {
        Thinker t(c.hit_points, c.odd_next, c.party);
        t.slot().damage = c.damage;
        // A surviving creature thinks: a wait of one tick. The others find
        // no graphics and stop after the damage.
        if (c.answer == 1 && !c.died) {
            t.profile.graphics = &t.l;
            t.slot().next_command = 51;
            t.slot().target = 255;
        }
        Tk2ThinkBodyResult r{};
        EXPECT_EQ(tk2_runtime_think_body(&g_tk2_runtime, t.link, &t.timer, 0, 2, 1, &r), c.answer)
            << c.hit_points << " " << c.damage;
        EXPECT_EQ(r.died, c.died);
        EXPECT_EQ(r.death_failed, c.restored);
        // The damage the think applied is noted for the diagnostics; a
        // death that could not be carried out notes nothing.
        const Tk2CreatureDamage &noted = g_tk2_last_creature_damage;
        EXPECT_EQ(noted.valid, c.restored ? 0 : 1);
        if (!c.restored) {
            EXPECT_EQ(noted.creature, t.link);
            EXPECT_EQ(noted.type, 3);
            EXPECT_EQ(noted.amount, c.damage);
            EXPECT_EQ(noted.hit_points_before, c.hit_points ? c.hit_points : 1);
            EXPECT_EQ(noted.hit_points_after, c.died ? 0 : c.after);
            EXPECT_EQ(noted.killed, c.died);
        }
        // Only a think that reached the command loop leaves its result.
        const bool thought = c.answer == 1 && !c.died;
        EXPECT_EQ(g_tk2_runtime.think_step_ran, thought ? 1 : 0);
        EXPECT_EQ(g_tk2_runtime.last_think_loop.success, thought ? 1 : 0);
        if (c.died) {
            EXPECT_EQ(g_tk2_last_wield_death_deallocated, 1) << "its record freed";
            EXPECT_EQ(g_tk2_last_wield_death_drop_count, 0) << "its type drops nothing";
            // The diagnostics read the same through the runtime's accessors.
            EXPECT_EQ(tk2_v1_runtime_last_wield_death_deallocated(), 1);
            EXPECT_EQ(tk2_v1_runtime_last_wield_death_drop_count(), 0);
            EXPECT_EQ(tk2_v1_runtime_last_wield_death_drop_alloc_failures(),
                      tk2_v1_runtime_last_wield_death_drop_iterations() - tk2_v1_runtime_last_wield_death_drop_count());
            EXPECT_EQ(tk2_v1_runtime_last_wield_death_drop_first_db(), -1) << "no first drop";
            EXPECT_EQ(tk2_v1_runtime_last_wield_death_drop_first_itemspec(), -1) << "no first drop";
            EXPECT_GE(tk2_v1_runtime_last_wield_death_drop_alloc_free_records(), 0);
            // Gone from its square in the record database.
            const int first = tk2_v1_dungeon_get_first_thing(t.loaded->get(), 0, 2, 1);
            EXPECT_NE(first, t.link);
            continue;
        }
        EXPECT_EQ(t.hit_points(), c.after) << c.hit_points << " " << c.damage;
        if (c.command >= 0) EXPECT_EQ(t.slot().command, c.command);
        EXPECT_EQ(r.loop_success, c.answer);
        EXPECT_EQ(t.slot().damage, c.restored ? c.damage : 0);
    }
}

TEST(Tk2RuntimeCreatureThink, ThinkTimersOfTheTick) {
    // The creature on the timer's square thinks: its wait of one tick is
    // queued again; a think timer on an empty square is handled with
    // nothing done; other types are not this handler's.
    Thinker t(10, false, true);
    t.profile.graphics = &t.l;
    t.slot().next_command = 51;
    t.slot().target = 255;
    t.timer.word_a = 2 | 1 << 8;
    t.timer.due_map = 7;
    g_tk2_runtime.tick_count = 7;
    EXPECT_EQ(tk2_runtime_think_creature_timer(&g_tk2_runtime, &t.timer, 0, nullptr), 1);
    EXPECT_EQ(g_tk2_runtime.timers.count, 1u);
    Tk2Timer again{};
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(&g_tk2_runtime.timers, t.slot().ticket, &again), 1);
    EXPECT_EQ(tk2_timer_tick(again), 8u);
    Tk2Timer empty = t.timer;
    empty.word_a = 4 | 1 << 8;
    EXPECT_EQ(tk2_runtime_think_creature_timer(&g_tk2_runtime, &empty, 0, nullptr), 1);
    EXPECT_EQ(g_tk2_runtime.timers.count, 1u);
    empty.type = 25;
    EXPECT_EQ(tk2_runtime_think_creature_timer(&g_tk2_runtime, &empty, 0, nullptr), 0);
    // Both think timers went through the one binding made for them.
    EXPECT_EQ(g_tk2_runtime.think_ready, 1);
    EXPECT_EQ(g_tk2_runtime.think.handled, 2);
    EXPECT_EQ(g_tk2_runtime.think.with_creature, 1);
    EXPECT_EQ(g_tk2_runtime.think.without_creature, 1);
    EXPECT_EQ(g_tk2_runtime.think.answered_nonzero, 1);
    Tk2ThinkCreatureReceipt receipt{};
    EXPECT_EQ(tk2_v1_runtime_think_creature_receipt(&receipt), 1);
    EXPECT_EQ(receipt.handled, 2);
    EXPECT_EQ(receipt.with_creature, 1);
    EXPECT_EQ(receipt.last_x, 4);
    EXPECT_EQ(receipt.last_link, -1) << "the last timer's square was empty";
    tk2_v1_runtime_init(nullptr);
    EXPECT_EQ(tk2_v1_runtime_think_creature_receipt(&receipt), 0);
    EXPECT_EQ(receipt.valid, 0);
}

// The binding is made once a dungeon is bound, building the record pools
// when they are not; without a dungeon think timers are not handled.
TEST(Tk2RuntimeCreatureThink, TheThinkBindingNeedsADungeon) {
    tk2_v1_runtime_init(nullptr);
    Tk2Timer think{};
    think.type = 33;
    EXPECT_EQ(tk2_runtime_ensure_think_binding(&g_tk2_runtime), 0);
    EXPECT_EQ(tk2_runtime_think_creature_timer(&g_tk2_runtime, &think, 0, nullptr), 0);
    EXPECT_EQ(tk2_runtime_ensure_think_binding(nullptr), 0);
    Thinker t(10, false, true);
    tk2_v1_record_pool_set_free(&g_tk2_runtime.pools);
    ASSERT_FALSE(g_tk2_runtime.pools.valid);
    EXPECT_EQ(tk2_runtime_ensure_think_binding(&g_tk2_runtime), 1);
    EXPECT_TRUE(g_tk2_runtime.pools.valid);
    EXPECT_EQ(g_tk2_runtime.think.dungeon, t.loaded->get());
}

TEST(Tk2RuntimeCreatureThink, AnAttackGoalKeepsTheCreatureThinking) {
    // A melee creature next to the party on a fresh slot (target byte 0):
    // its goal is the attack (command 8), and the step still queues its
    // next think instead of refusing the command.
    Thinker t(10, false, true);
    t.position.x = 3;  // the party right next to (2, 1)
    gktest::Tk2GraphicsWriter g(5, false);
    g.add({15, 3, 8, 251}, {0xFF, 0xFF, 0, 0});
    g.add({15, 3, 7, 252}, {0, 0x0F, 0x80, 0x10});
    g.add_word(15, 3, 5, 50);
    g.add_word(15, 3, 1, 0);
    g.add_word(25, 50, 4, 1);
    g.add_word(25, 50, 14, 1);  // melee
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader melee{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&melee, bytes.data(), bytes.size()), 0);
    ASSERT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&melee), 256);
    ASSERT_EQ(tk2_v1_creature_attacks_party(3, 1), 1);
    t.profile.graphics = &melee;
    ASSERT_EQ(t.slot().target, 0);
    Tk2ThinkBodyResult r{};
    EXPECT_EQ(tk2_runtime_think_body(&g_tk2_runtime, t.link, &t.timer, 0, 2, 1, &r), 1);
    EXPECT_EQ(t.slot().command, 8);
    Tk2Timer next{};
    EXPECT_EQ(tk2_v1_source_timer_peek_ticket(&g_tk2_runtime.timers, t.slot().ticket, &next), 1);
    tk2_v1_asset_loader_free(&melee);
}

// Command 5's last phase re-places the creature and takes the think timer
// over, pointed at the creature's square: the think body queues that timer
// as the creature's next think, so the creature thinks on.
TEST(Tk2RuntimeCreatureThink, ACommandThatTookTheTimerThinksAgain) {
    Thinker t(10, false, true);
    gktest::Tk2GraphicsWriter g(5, false);
    g.add({15, 3, 8, 251}, {0xFF, 0xFF, 0, 0});
    g.add({15, 3, 7, 252}, {0, 0x0F, 0x80, 0x10});
    g.add_word(15, 3, 5, 50);
    g.add_word(15, 3, 1, 0);
    g.add_word(25, 50, 4, 1);
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader frames{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&frames, bytes.data(), bytes.size()), 0);
    ASSERT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&frames), 256);
    t.profile.graphics = &frames;
    t.slot().next_command = 5;
    t.slot().target = 255;
    t.slot().walk_state = 2;
    g_tk2_runtime.tick_count = 40;
    Tk2ThinkBodyResult r{};
    EXPECT_EQ(tk2_runtime_think_body(&g_tk2_runtime, t.link, &t.timer, 0, 2, 1, &r), 1);
    EXPECT_EQ(r.loop.handled, 1);
    EXPECT_EQ(t.slot().walk_state, 3);
    Tk2Timer next{};
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(&g_tk2_runtime.timers, t.slot().ticket, &next), 1);
    EXPECT_TRUE(next.type == 33 || next.type == 34) << +next.type;
    EXPECT_EQ(next.word_a, 2 | 1 << 8);
    EXPECT_EQ(next.due_map >> 24, 0u);
    EXPECT_EQ(tk2_timer_tick(next), 41u);
    tk2_v1_asset_loader_free(&frames);
}

namespace {

// Type 9 (the field's creatures) as a melee creature whose blows always
// land (kind 8) with attack power 40.
struct MeleeTable {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    MeleeTable() {
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(15, 9, 5, 50);
        g.add_word(15, 9, 1, 0);
        g.add_word(25, 50, 4, 1);
        g.add_word(25, 50, 6, 40);
        g.add_word(25, 50, 14, 1);
        g.add_word(25, 50, 28, 8);
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
    }
    ~MeleeTable() {
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
};

}  // namespace

TEST(Tk2RuntimeCreatureThink, StrikingTheParty) {
    struct Case {
        const char *name;
        int command, creature_x, facing, party_map;
        int answer, wounded;
    } cases[] = {
        {"command 8 facing the party", 8, 5, 1, 0, 1, 1},
        {"command 38 facing the party", 38, 5, 1, 0, 1, 1},
        {"facing away: evaluated, out of reach, turning", 8, 5, 3, 0, 1, 0},
        {"two squares away", 8, 4, 1, 0, 0, 0},
        {"the party on another map", 8, 5, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Field f({{c.creature_x, 1}});
        MeleeTable table;
        uint8_t *rec = tk2_v1_dungeon_get_thing_record(f.loaded->get(), f.ctx.link, nullptr, nullptr, nullptr);
        ASSERT_NE(rec, nullptr);
        rec[15] = (uint8_t)((rec[15] & ~3) | c.facing);
        f.ctx.party_map = c.party_map;
        Tk2PartyState &party = g_tk2_runtime.party;
        party.champion_count = 2;
        for (int i = 0; i < 2; ++i) {
            party.champions[i].health = 60;
            party.champions[i].cell = (uint8_t)i;
        }
        g_tk2_runtime.random_seed = 77;
        Tk2CaiiSlot slot{};
        EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, c.command, &slot, 500), c.answer);
        const int pending = party.champions[0].pending_damage + party.champions[1].pending_damage;
        EXPECT_EQ(pending > 0, c.wounded == 1);
        EXPECT_EQ(f.ctx.attacks, c.wounded);
        if (c.wounded) EXPECT_TRUE(party.champions[0].flags & 0x800 || party.champions[1].flags & 0x800);
        // Health itself is left to the party's own step.
        EXPECT_EQ(party.champions[0].health, 60);
        EXPECT_EQ(f.q->count, 0u);
        if (c.facing == 3 && c.creature_x == 5 && c.party_map == 0) {
            // Facing away, it turns a quarter, then to the party, then strikes.
            EXPECT_TRUE((rec[15] & 3) == 0 || (rec[15] & 3) == 2);
            EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 8, &slot, 501), 1);
            EXPECT_EQ(rec[15] & 3, 1);
            EXPECT_EQ(tk2_runtime_ccm_proceed_walking(&f.ctx, 8, &slot, 502), 1);
            EXPECT_EQ(f.ctx.attacks, 1);
        }
    }
}

TEST(Tk2RuntimeCreatureThink, MoveTimersCarryTheCreature) {
    // The walk from (2, 1) eastwards queues its move timer; the timer moves
    // the creature unless a creature stands on the target by then, or the
    // creature is no longer where it set out from; a move the party must
    // hear fails when its noise cannot be had (no such sound here).
    enum Twist { kNone, kTaken, kGone, kNoiseUnknown };
    for (Twist twist : {kNone, kTaken, kGone, kNoiseUnknown}) {
        SCOPED_TRACE(twist);
        Thinker t(10, false, true);
        tk2_v1_sound_queue_state_init(&g_tk2_runtime.sound, 0);
        g_tk2_runtime.sound_bound = 1;
        Tk2CreatureThinkContext c{};
        c.runtime = &g_tk2_runtime;
        c.dungeon = t.loaded->get();
        c.timers = &g_tk2_runtime.timers;
        c.link = t.link;
        c.map = 0, c.x = 2, c.y = 1;
        Tk2CaiiSlot &slot = t.slot();
        slot.facing = 1;
        ASSERT_EQ(tk2_runtime_ccm_proceed_walking(&c, 1, &slot, 10), -2);
        Tk2Timer move{};
        uint16_t source = 0;
        ASSERT_EQ(tk2_v1_source_timer_pop_due(&g_tk2_runtime.timers, 11, &move, &source), 0);
        Tk2Dungeon *d = t.loaded->get();
        if (twist == kTaken) {
            Tk2MoveResult m{};
            tk2_v1_move_record_to(d, t.link, 2, 1, 3, 1, 0x8000, &m);  // (3, 1) is taken
            ASSERT_TRUE(m.ok);
        }
        if (twist == kGone) {
            Tk2MoveResult m{};
            tk2_v1_move_record_to(d, t.link, 2, 1, 5, 1, 0x8000, &m);
            ASSERT_TRUE(m.ok);
        }
        if (twist == kNoiseUnknown) move.type = 61;
        const int before = tk2_v1_get_creature_at(d, 0, 3, 1);
        const int32_t answer = tk2_runtime_process_moverec_timer(&g_tk2_runtime, &move, 0, nullptr);
        EXPECT_EQ(answer, twist == kNone ? 1 : 0);
        if (twist == kNoiseUnknown) EXPECT_EQ(g_tk2_runtime.record_moves.last_failure, 9);
        Tk2CreatureMovementReceipt step{};
        EXPECT_EQ(tk2_v1_runtime_last_creature_movement_receipt(&step), twist == kNone ? 1 : 0);
        if (twist == kNone) {
            EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 2, 1), -1);
            EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 3, 1) & 0x3FFF, t.link & 0x3FFF);
            // The step is logged for the debug trace.
            EXPECT_EQ(step.sequence, 1u);
            EXPECT_EQ(step.creature & 0x3FFF, t.link & 0x3FFF);
            EXPECT_EQ(step.type_id, 3);
            EXPECT_EQ(std::vector<int>({step.from_map, step.from_x, step.from_y, step.to_map, step.to_x, step.to_y}),
                      std::vector<int>({0, 2, 1, 0, 3, 1}));
        } else {
            EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 3, 1), before);
        }
    }
}

// A creature that walked one square east and then dies leaves the chain it
// stands in, in the image the game draws and walks as much as in the record
// database: the walk moves it in both copies, the removal cuts it from both.
TEST(Tk2RuntimeCreatureThink, ACreatureThatWalkedDiesOffTheSquareItWalkedTo) {
    struct Case {
        const char *name;
        bool coin_behind, coin_ahead, carries;
    } cases[] = {
        {"onto a coin", false, true, false},
        {"leaving a coin behind", true, false, false},
        {"from a coin onto a coin", true, true, false},
        {"carrying a coin onto a coin, which it drops there", false, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Thinker t(10, k.coin_behind, true, k.coin_ahead, k.carries);
        tk2_v1_sound_queue_state_init(&g_tk2_runtime.sound, 0);
        g_tk2_runtime.sound_bound = 1;
        Tk2Dungeon *d = t.loaded->get();
        Tk2CreatureThinkContext c{};
        c.runtime = &g_tk2_runtime;
        c.dungeon = d;
        c.timers = &g_tk2_runtime.timers;
        c.link = t.link;
        c.map = 0, c.x = 2, c.y = 1;
        t.slot().facing = 1;
        ASSERT_EQ(tk2_runtime_ccm_proceed_walking(&c, 1, &t.slot(), 10), -2);
        Tk2Timer move{};
        uint16_t source = 0;
        ASSERT_EQ(tk2_v1_source_timer_pop_due(&g_tk2_runtime.timers, 11, &move, &source), 0);
        ASSERT_EQ(tk2_runtime_process_moverec_timer(&g_tk2_runtime, &move, 0, nullptr), 1);
        ASSERT_EQ(tk2_v1_get_creature_at(d, 0, 3, 1) & 0x3FFF, t.link & 0x3FFF);

        // Marked for removal: it dies at its next think, on (3, 1).
        t.slot().command = 19;
        Tk2ThinkBodyResult r{};
        ASSERT_EQ(tk2_runtime_think_body(&g_tk2_runtime, t.link, &t.timer, 0, 3, 1, &r), 1);
        EXPECT_EQ(r.died, 1);
        // (the chain of each square as the image has it, both copies agreeing)
        auto chain = [&](int x) {
            std::vector<uint16_t> out;
            int found = 0;
            EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, d, 0, x, 1, t.link, &found, nullptr), 1)
                << "the copies of (" << x << ", 1) disagree";
            EXPECT_EQ(found, 0) << "the dead creature is still listed on (" << x << ", 1)";
            for (int at = tk2_v1_dungeon_get_first_thing(d, 0, x, 1); at >= 0 && at < TK2_LINK_END && out.size() < 8;
                 at = tk2_v1_dungeon_get_next_thing(d, (uint16_t)at))
                out.push_back((uint16_t)(at & 0x3FFF));
            return out;
        };
        EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 3, 1), -1);
        // A square the walk left empty gives its room in the square list
        // back, so that walks never run out of it.
        if (!k.coin_behind) EXPECT_LT(tk2_v1_dungeon_get_first_thing(d, 0, 2, 1), 0);
        const std::vector<uint16_t> behind = chain(2), ahead = chain(3);
        EXPECT_EQ(behind.size(), k.coin_behind ? 1u : 0u);
        if (k.carries)
            EXPECT_EQ(ahead, (std::vector<uint16_t>{(uint16_t)(t.coin & 0x3FFF), (uint16_t)(t.carried & 0x3FFF)}));
        else if (k.coin_ahead)
            EXPECT_EQ(ahead, std::vector<uint16_t>{(uint16_t)(t.coin & 0x3FFF)});
        else
            EXPECT_TRUE(ahead.empty()) << "the coin left behind is on (3, 1) too";
        // The creature's record is free in both copies.
        const uint8_t *image = tk2_v1_dungeon_get_thing_record(d, t.link, nullptr, nullptr, nullptr);
        const uint8_t *database = tk2_v1_record_pool_address(&g_tk2_runtime.pools, t.link);
        ASSERT_TRUE(image && database);
        EXPECT_EQ(tk2_v1_dungeon_read_record_u16(d, image), TK2_LINK_FREE);
        EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, database), TK2_LINK_FREE);
    }
}

// The creature routines' questions about the party: who stands on a cell,
// who is on a square, and a type's AI row.
TEST(Tk2RuntimeCreatureThink, PartyQuestionsOfTheCreatureRoutines) {
    Thinker t(10, false, true);
    Tk2Runtime *rt = &g_tk2_runtime;
    rt->control.party_ready = 1;
    rt->party.champion_count = 3;
    const uint8_t cells[3] = {2, 2, 0};
    const uint16_t health[3] = {0, 7, 9};
    for (int i = 0; i < 3; ++i) {
        rt->party.champions[i].cell = cells[i];
        rt->party.champions[i].health = health[i];
    }
    struct Case {
        int cell, champion;
    } at_cell[] = {{2, 1}, {0, 2}, {1, -1}, {6, 1}};
    for (const Case &c : at_cell) EXPECT_EQ(tk2_runtime_ccm_get_player_at_position(&rt, c.cell), c.champion) << c.cell;
    const Tk2PartyPosition *p = t.profile.position;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tk2_runtime_ccm_find_hero_at(&rt, p->x, p->y, 255), 1) << "the first living one";
    EXPECT_EQ(tk2_runtime_ccm_find_hero_at(&rt, p->x, p->y, 3), -1);
    EXPECT_EQ(tk2_runtime_ccm_find_hero_at(&rt, p->x + 1, p->y, 255), -1);
    EXPECT_NE(tk2_runtime_ccm_ai_spec(&rt, 3), nullptr);
    EXPECT_EQ(tk2_v1_dir_dx[1], 1);
    EXPECT_EQ(tk2_v1_dir_dy[0], -1);
    Tk2Runtime *none = nullptr;
    EXPECT_EQ(tk2_runtime_ccm_get_player_at_position(&none, 2), -1);
}
