// The candidate's champion status timers: light, the enchantment countdown
// and power, poison and the timer-word reset. Each processed timer changes
// its champion words and queues its follow-up; each refusal leaves the
// candidate byte for byte as it was.
#include "tk2/unwired/tk2_unwired_champion_timers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/runtime/party/tk2_v1_party.h"

using gktest::Tk2TestCandidate;

namespace {

std::vector<uint8_t> floor_dungeon() {
    gktest::Tk2DungeonWriter w;
    w.add_map({.width = 6, .height = 6});
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
    w.place(w.add_record(10, {1}), 0, 3, 3);
    w.add_record(4, {});
    w.set_party(1, 1, 0);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

std::vector<uint8_t> plain_graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);
    return g.bytes();
}

// A candidate whose champions are ready to be acted on: the count is forced to `champions` and
// each gets 40 hit points, because timers treat a champion with 0 hit points as dead. Tests that
// want a dead champion overwrite that word afterwards.
struct Party : Tk2TestCandidate {
    explicit Party(int champions = 2) : Tk2TestCandidate(floor_dungeon(), plain_graphics(), 0, 1, 1) {
        c->party_state.champion_count = (uint16_t)champions;
        for (int i = 0; i < champions; ++i) set(i, TK2_CHAMPION_HIT_POINTS, 40);
    }
    uint16_t word(int champion, int at) const {
        return gk_le16(c->party_state.champions[champion].bytes + at);
    }
    void set(int champion, int at, uint16_t v) const {
        gk_put_le16(c->party_state.champions[champion].bytes + at, v);
    }
    // word_a carries the step, amount or strength. The actor is a champion index for poison and
    // reset timers but a mask of champions for the enchantment power timer.
    void queue(int type, int actor, uint16_t word_a, uint32_t tick = 1000) const {
        Tk2Timer t{};
        t.due_map = tick;
        t.type = (uint8_t)type;
        t.actor = (uint8_t)actor;
        t.word_a = word_a;
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    // The queued timer of `type` (there is at most one in these tests).
    const Tk2Timer *queued(int type) const {
        // The heap holds indices into timers, so its first count entries tell which timers are
        // live; a stale slot in timers is not looked at.
        for (int i = 0; i < c->queue.count; ++i)
            if (c->timers[c->heap[i]].type == type) return &c->timers[c->heap[i]];
        return nullptr;
    }
};

}  // namespace

// Each case starts from a total of 100. Step 3 adds 24, twice the 12 that step -3 takes away; step
// 1 adds 10 and -1 takes 5. The follow-up carries the step moved one towards zero, so 3 queues 2
// and -3 queues -2, while 1, -1 and 0 end the series. Step 15 still works; 16 and -16 are refused.
TEST(Tk2UnwiredChampionTimers, LightStepsAddTwiceAndFadeOnce) {
    const struct {
        int step;
        int ok;
        int total_after;
        int next;  // 0: nothing queued
    } cases[] = {
        {3, 1, 100 + 24, 2},  {-3, 1, 100 - 12, -2}, {1, 1, 100 + 10, 0},
        {-1, 1, 100 - 5, 0},  {15, 1, 100 + 6, 14},   {0, 1, 100, 0},
        {16, 0, 100, 0},      {-16, 0, 100, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.step);
        Party p;
        ASSERT_TRUE(p.ok);
        p->light_total = 100;
        // A negative step travels as two's complement: -3 is stored as 0xFFFD, and the follow-up
        // is cast back to int16_t below to read -2.
        p.queue(TK2_CANDIDATE_LIGHT_TIMER_TYPE, 0, (uint16_t)k.step);
        // Taken after the timer is queued, so an equal snapshot on refusal also covers the timer
        // that must still be waiting.
        const auto before = p.snapshot();
        Tk2CandidateLightResult r{};
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_light_timer(p.get(), 1003, &r),
                  k.ok);
        EXPECT_EQ(p->light_total, k.total_after);
        if (!k.ok) {
            EXPECT_EQ(r.bad_step, 1);
            EXPECT_EQ(r.check, 0u);
            EXPECT_EQ(p.snapshot(), before);
            continue;
        }
        EXPECT_EQ(r.requeued, k.next != 0);
        const Tk2Timer *next = p.queued(TK2_CANDIDATE_LIGHT_TIMER_TYPE);
        if (k.next) {
            ASSERT_NE(next, nullptr);
            // The timer was due at 1000 but is handled at 1003; 1011 is eight ticks after the
            // handling, so a late call delays the follow-up too.
            EXPECT_EQ(tk2_timer_tick(*next), 1011u);
            EXPECT_EQ((int16_t)next->word_a, k.next);
        } else {
            EXPECT_EQ(next, nullptr);
        }
    }
}

// Actor 3 is a mask with bits 0 and 1, so both champions are addressed, and word_a 10 is the
// amount to take off. Champion 0 has only 4, and 4 - 10 must stop at 0 and not wrap to 0xFFFA.
// Champion 1 is dead, keeps 9 and counts as skipped.
TEST(Tk2UnwiredChampionTimers, EnchantPowerSparesTheDeadAndStopsAtZero) {
    Party p;
    ASSERT_TRUE(p.ok);
    p.set(0, TK2_CHAMPION_ENCHANT_POWER, 4);
    p.set(1, TK2_CHAMPION_ENCHANT_POWER, 9);
    p.set(1, TK2_CHAMPION_HIT_POINTS, 0);
    p.queue(TK2_CANDIDATE_ENCHANT_POWER_TIMER_TYPE, 3, 10);
    Tk2CandidateEnchantPowerResult r{};
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_ench_power_timer(p.get(), 1000, &r), 1);
    EXPECT_EQ(p.word(0, TK2_CHAMPION_ENCHANT_POWER), 0);
    EXPECT_EQ(p.word(1, TK2_CHAMPION_ENCHANT_POWER), 9);
    EXPECT_EQ(r.affected, 1);
    EXPECT_EQ(r.skipped, 1);
    // Worked by hand from the mask 3, the amount 10 and the powers 0 and 9.
    EXPECT_EQ(r.check, 0x34205CDEu);
    EXPECT_EQ(p->queue.count, 0);
}

// A step takes the timer's strength off the load and one off the count. If strength minus one is
// above zero and the load is not over the cap, it queues that weaker dose and adds it back.
// Strength 100 on load 3000: 2900, plus 99 is 2999, and the count goes 2, 1, 2. Strength 2 on 4000
// leaves 3998, still too high, so nothing is added and the count stays 1. The ordinal counts from
// 1, so ordinal 1 stands for index 0.
TEST(Tk2UnwiredChampionTimers, PoisonWearsOffAndRequeuesUnderTheCap) {
    const struct {
        const char *what;
        int index, ordinal, strength, load;
        int ok, requeued_amount, load_after, count_after, damage;
    } cases[] = {
        {"strength 1 ends", 1, 1, 1, 50, 1, 0, 49, 1, 1},
        {"strength 100 goes on with 99", 1, 1, 100, 3000, 1, 99, 2999, 2, 2},
        {"a load above the cap gives no more", 1, 1, 2, 4000, 1, 0, 3998, 1, 1},
        {"the ordinal's own champion", 0, 1, 5, 50, 0, 0, 50, 2, 0},
        {"ordinal 0, champion 0", 0, 0, 5, 50, 0, 0, 50, 2, 0},
        {"ordinal 0, champion 1", 1, 0, 5, 50, 0, 0, 50, 2, 0},
        {"index past the party", 2, 1, 5, 50, 0, 0, 50, 2, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Party p;
        ASSERT_TRUE(p.ok);
        p->champion_ordinal = (uint16_t)k.ordinal;
        // Index 2 is past the two champions, so the setup goes to champion 1 while the timer still
        // names 2. The accepted cases use index 1, where both agree.
        const int i = k.index < 2 ? k.index : 1;
        p->party_state.champions[i].bytes[TK2_CHAMPION_POISON_COUNT] = 2;
        p.set(i, TK2_CHAMPION_POISON_LOAD, (uint16_t)k.load);
        p.queue(TK2_CANDIDATE_POISON_TIMER_TYPE, k.index, (uint16_t)k.strength);
        const auto before = p.snapshot();
        Tk2CandidatePoisonResult r{};
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_poison_timer(p.get(), 1000, &r),
                  k.ok);
        if (!k.ok) {
            EXPECT_EQ(r.ordinal || r.bad_champion, 1);
            EXPECT_EQ(p.snapshot(), before);
            continue;
        }
        EXPECT_EQ(p.word(i, TK2_CHAMPION_POISON_LOAD), k.load_after);
        EXPECT_EQ(p->party_state.champions[i].bytes[TK2_CHAMPION_POISON_COUNT], k.count_after);
        EXPECT_EQ(p.word(i, TK2_CHAMPION_DAMAGE), k.damage);
        // Exactly two bits, 0x2000 and 0x0800; the second is also the one the reset timer sets on
        // a living champion.
        EXPECT_EQ(p.word(i, TK2_CHAMPION_FLAGS), 0x2800);
        const Tk2Timer *next = p.queued(TK2_CANDIDATE_POISON_TIMER_TYPE);
        EXPECT_EQ(r.requeued, k.requeued_amount != 0);
        if (k.requeued_amount) {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(tk2_timer_tick(*next), 1036u);
            EXPECT_EQ(next->actor, k.index);
            EXPECT_EQ(next->word_a, k.requeued_amount);
        } else {
            EXPECT_EQ(next, nullptr);
        }
    }
}

// The ordinal counts from 1, with 0 for nobody, so ordinal 1 is champion 0, whose hit points and
// flags are set and read here. The flag appears when the countdown goes from 1 to 0; 5 to 4 leaves
// it clear. A dead champion does not fail the step: the countdown still runs out and champion_dead
// tells why no flag was set. Ordinal 3 with two champions is refused and the countdown stays at 1.
TEST(Tk2UnwiredChampionTimers, CountdownFlagsOnlyItsLivingChampionAtOne) {
    const struct {
        const char *what;
        int ordinal, countdown, hit_points;
        int ok, countdown_after, flag_set, dead;
    } cases[] = {
        {"ordinal 0 reaches zero quietly", 0, 1, 40, 1, 0, 0, 0},
        {"champion 1 at one", 1, 1, 40, 1, 0, 1, 0},
        {"a dead champion at one", 1, 1, 0, 1, 0, 0, 1},
        {"still counting", 1, 5, 40, 1, 4, 0, 0},
        {"an ordinal past the party", 3, 1, 40, 0, 1, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Party p;
        ASSERT_TRUE(p.ok);
        p->enchant_ordinal = (uint16_t)k.ordinal;
        p->enchant_countdown = (uint8_t)k.countdown;
        p.set(0, TK2_CHAMPION_HIT_POINTS, (uint16_t)k.hit_points);
        p.queue(TK2_CANDIDATE_ENCHANT_COUNTDOWN_TIMER_TYPE, 0, 0);
        const auto before = p.snapshot();
        Tk2CandidateEnchantCountdownResult r{};
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_hero_ench_flag_timer(p.get(), 1000,
                                                                                         &r),
                  k.ok);
        EXPECT_EQ(p->enchant_countdown, k.countdown_after);
        EXPECT_EQ(r.flag_set, k.flag_set);
        EXPECT_EQ(r.champion_dead, k.dead);
        EXPECT_EQ(p.word(0, TK2_CHAMPION_FLAGS), k.flag_set ? 0x4000 : 0);
        if (!k.ok) {
            EXPECT_EQ(r.bad_ordinal, 1);
            EXPECT_EQ(p.snapshot(), before);
        }
    }
}

// Death does not stop the reset: the dead champion's timer word still becomes 0xFFFF and changed
// is 1, but flag 0x0800 is withheld. Seeding the word with 12 makes the write visible.
TEST(Tk2UnwiredChampionTimers, ResetSetsTheTimerWordAndFlagsTheLivingOnly) {
    const struct {
        const char *what;
        int index, hit_points;
        int ok, flags_after, changed;
    } cases[] = {
        {"living", 0, 40, 1, 0x0800, 1},
        {"dead", 1, 0, 1, 0, 1},
        {"past the party", 2, 40, 0, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Party p;
        ASSERT_TRUE(p.ok);
        const int i = k.index < 2 ? k.index : 0;
        p.set(i, TK2_CHAMPION_HIT_POINTS, (uint16_t)k.hit_points);
        p.set(i, TK2_CHAMPION_TIMER_WORD, 12);
        p.queue(TK2_CANDIDATE_CHAMPION_RESET_TIMER_TYPE, k.index, 0);
        const auto before = p.snapshot();
        Tk2CandidateChampionResetResult r{};
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_process_0c_timer(p.get(), 1000, &r),
                  k.ok);
        EXPECT_EQ(r.changed, k.changed);
        if (!k.ok) {
            EXPECT_EQ(r.champion_out_of_range, 1);
            EXPECT_EQ(p.snapshot(), before);
            continue;
        }
        EXPECT_EQ(p.word(i, TK2_CHAMPION_TIMER_WORD), 0xFFFF);
        EXPECT_EQ(p.word(i, TK2_CHAMPION_FLAGS), k.flags_after);
    }
}

// The item timer's record is index 0 of the named database: a weapon built
// there takes the timer's type for the call and gets its own bytes back
// afterwards. The timer names the held object (slot -1) in removal mode, which
// takes off skill bonuses (one while enchanted, bit 14, and one the slot's fit
// allows, bit 15) and the walk bonus, and leaves statistics to the other modes.
TEST(Tk2UnwiredChampionTimers, ItemBonusComesOffAndTheRecordStays) {
    gktest::Tk2DungeonWriter w;
    w.add_map({.width = 6, .height = 6});
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
    const uint16_t weapon = w.add_record_bytes(5, {0, 0});
    w.record_words(weapon)[0] = 0xFFFE;
    w.place(w.add_record(10, {1}), 0, 3, 3);
    w.add_record(4, {});
    w.set_party(1, 1, 0);
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);
    // These are words of item type 5, the type the timer gives in word_b. In the bonus words the
    // low bits hold the amount and the top two the condition: 0x4002 is 2 under bit 14, 0x8001 is
    // 1 under bit 15.
    g.add_word(16, 5, 0, 0x2000);
    g.add_word(16, 5, 1, 4);
    g.add_word(16, 5, 4, 0xFFFF);
    g.add_word(16, 5, 22, 0x4003);  // strength +3 while enchanted (bit 14)
    g.add_word(16, 5, 31, 0x4002);  // skill 1 +2 while enchanted
    g.add_word(16, 5, 33, 0x8001);  // skill 3 +1 whatever the fit
    g.add_word(16, 5, 51, 0x8001);  // walk bonus +1
    Tk2TestCandidate c(w.bytes(gktest::Tk2DungeonLayout::Plain), g.bytes(), 0, 1, 1);
    ASSERT_TRUE(c.ok);
    // The timer names just a database and the handler takes index 0 in it, so the weapon has to be
    // the first record there.
    ASSERT_EQ(tk2_v1_record_handle_index(weapon), 0);
    // The party holds raw bytes, so the champion is edited as a struct copy and written back. The
    // bonuses are preset to exactly what this item grants, so a removal of the right size ends at
    // 0.
    Tk2Champion champion;
    std::memcpy(&champion, c->party_state.champions[0].bytes, sizeof champion);
    for (int i = 0; i < 30; ++i) champion.items[i] = 0xFFFF;
    champion.stat_bonus[1] = 3;
    champion.skill_bonus[1] = 2;
    champion.skill_bonus[3] = 1;
    champion.walk_bonus = 1;
    std::memcpy(c->party_state.champions[0].bytes, &champion, sizeof champion);
    const std::vector<uint8_t> record(tk2_v1_record_pool_address(&c->pool, weapon),
                                      tk2_v1_record_pool_address(&c->pool, weapon) + 4);
    Tk2Timer t{};
    t.due_map = 1000;
    t.type = TK2_CANDIDATE_ITEM_BONUS_TIMER_TYPE;
    t.word_a = 5;  // database 5, cell 0
    t.word_b = 5;  // the sword's type
    ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    Tk2CandidateItemBonusResult r{};
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_process_0e_timer(c.get(), 1000, &r), 1);
    // A link has the database from bit 10 up and the index below it, so database 5, index 0 is
    // 0x1400.
    EXPECT_EQ(r.record_link, 5 << 10);
    std::memcpy(&champion, c->party_state.champions[0].bytes, sizeof champion);
    EXPECT_EQ(champion.stat_bonus[1], 3);
    EXPECT_EQ(champion.skill_bonus[1], 0);
    EXPECT_EQ(champion.skill_bonus[3], 0);
    EXPECT_EQ(champion.walk_bonus, 0);
    EXPECT_EQ(r.mode, (uint16_t)-2);
    EXPECT_EQ(std::vector<uint8_t>(tk2_v1_record_pool_address(&c->pool, weapon),
                                   tk2_v1_record_pool_address(&c->pool, weapon) + 4),
              record);
    EXPECT_EQ(c->queue.count, 0);

    // Database 7 holds no record 0: refused, nothing changes.
    t.word_a = 7;
    // The timer is queued again with only word_a changed, and r is not cleared, so record_missing
    // has to come from this call.
    ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    const auto before = c.snapshot();
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_process_0e_timer(c.get(), 1000, &r), 0);
    EXPECT_EQ(r.record_missing, 1);
    EXPECT_EQ(c.snapshot(), before);
}
