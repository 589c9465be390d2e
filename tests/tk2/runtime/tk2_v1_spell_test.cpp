/*
 * Checks casting in its two halves: planning, which matches runes against a table and works out
 * cost, level, margin and effect without changing the caster, and applying, which carries a plan
 * out on the caster, flask and timer queue. The table holds the 34 fixed spells, with any custom
 * ones present added to them. Most tests build the fixed table, plan through one helper and
 * compare the plan's fields with worked numbers. The applier test then feeds such plans, one of
 * them altered by hand, to the second half.
 */
#include "tk2/runtime/tk2_v1_spell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A null custom list gives the fixed spells alone. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
std::unique_ptr<Tk2SpellCastTable> fixed_table() {
    auto t = std::make_unique<Tk2SpellCastTable>();
    EXPECT_EQ(tk2_v1_spell_cast_player_build_table(nullptr, t.get()), 1);
    return t;
}

Tk2SpellCastPlan cast(const Tk2SpellCastTable *t, std::vector<uint8_t> runes, int caster, int mana,
                      int flask) {
    // Runes not given stay 0, which means no rune. The first byte is the power rune, and the
    // vector may hold at most four bytes.
    uint8_t r[4] = {};
    std::memcpy(r, runes.data(), runes.size());
    Tk2SpellCastPlan plan;
    EXPECT_EQ(tk2_v1_spell_cast_player(t, r, caster, mana, flask, &plan), 1);
    return plan;
}

}  // namespace

TEST(Tk2Spell, TableAndAccessors) {
    ASSERT_EQ(tk2_v1_spell_count(), 34);
    // Spell 0: runes 104 111 118, difficulty 4, skill 17, general, effect 0, 11 mana.
    EXPECT_EQ(g_spell_table[0].rune_word, (104u << 16 | 111u << 8 | 118u));
    // Type sits in the lowest bits, the effect from bit 4 and the base mana from bit 10.
    EXPECT_EQ(g_spell_table[0].attributes, 3 | 0 << 4 | 11 << 10);
    EXPECT_EQ(tk2_v1_spell_type(29), 4);
    EXPECT_EQ(tk2_v1_spell_resolves_object_effect(29), 49);
    EXPECT_EQ(tk2_v1_spell_resolves_object_effect(12), 14);
    // The nearest indexes on either side of the valid range 0 to 33.
    for (int bad : {-1, 34}) {
        EXPECT_EQ(tk2_v1_spell_type(bad), -1);
        EXPECT_EQ(tk2_v1_spell_resolves_object_effect(bad), -1);
        EXPECT_EQ(tk2_v1_spell_source_record(bad), nullptr);
        EXPECT_EQ(tk2_v1_spell_get(bad), nullptr);
    }
    struct Count {
        int index, runes;
    };
    // The count leaves out the power rune: spell 5, cast as 96 105, counts one.
    for (const Count &c : std::vector<Count>{{0, 3}, {4, 2}, {5, 1}}) {
        const Tk2SpellInfo *info = tk2_v1_spell_get(c.index);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->rune_count, c.runes) << c.index;
    }
    // Both costs fit base × (18 + power) / 24, rounded down: 11 × 19 / 24 is 8 at power 1, and 11
    // × 24 / 24 is the full 11 at power 6.
    EXPECT_EQ(tk2_v1_spell_record_mana_cost(&g_spell_table[0], 1), 8);
    EXPECT_EQ(tk2_v1_spell_record_mana_cost(&g_spell_table[0], 6), 11);
    EXPECT_EQ(tk2_v1_spell_record_mana_cost(nullptr, 1), -1);

    // Keys pack only the runes present, and never without a first rune.
    const uint8_t full[4] = {96, 104, 111, 118}, gap[4] = {97, 105, 0, 117},
                  none[4] = {96, 0, 104, 111};
    EXPECT_EQ(tk2_v1_spell_pack_query_key(full), 0x60686F76u);
    // Packing stops at the first gap, so the 117 behind the 0 is dropped and only 97 and 105
    // (0x61, 0x69) remain.
    EXPECT_EQ(tk2_v1_spell_pack_query_key(gap), 0x61690000u);
    EXPECT_EQ(tk2_v1_spell_pack_query_key(none), 0u);
    // Here the length does include the power rune: spell 0 needs 4 and spell 5 needs 2.
    EXPECT_EQ(tk2_v1_spell_validate_runes(0, full, 4), 1);
    EXPECT_EQ(tk2_v1_spell_validate_runes(0, full, 3), 0);
    EXPECT_EQ(tk2_v1_spell_validate_runes(5, gap, 2), 1);
    EXPECT_EQ(tk2_v1_spell_validate_runes(5, gap, 5), 0);
    uint32_t words[34];
    for (int i = 0; i < 34; ++i) words[i] = g_spell_table[i].rune_word;
    // A table word has 0 in its top byte where the query has its power rune, so the match has to
    // leave that byte out; otherwise 96 would keep spell 0 from being found.
    EXPECT_EQ(tk2_v1_spell_find_by_runes(words, 34, full), 0);
    EXPECT_EQ(tk2_v1_spell_find_by_runes(words, 34, none), -1);
    // The inert accessors stay inert.
    EXPECT_EQ(tk2_v1_spell_name(0), nullptr);
    EXPECT_EQ(tk2_v1_spell_mana_cost(0, 1), -1);
    EXPECT_EQ(tk2_v1_spell_compute_chance(0, 20), -1);
    EXPECT_EQ(tk2_v1_spell_can_cast(0, 100), 0);
    EXPECT_EQ(tk2_v1_spell_cast_attempt(0).words[5], -1);
    EXPECT_NE(std::strstr(tk2_v1_spell_source_evidence(), "U-HaulMinion"), nullptr);
}

TEST(Tk2Spell, FindingAndCost) {
    auto t = fixed_table();
    ASSERT_EQ(t->count, 34);
    struct Case {
        const char *name;
        std::vector<uint8_t> runes;
        int caster, mana;
        int found, spell, cost, level, margin, success, failure_code;
    };
    // Level is difficulty plus power and margin is caster + 15 - level: spell 0 at power 1 gives 4
    // + 1 = 5 and 20 + 15 - 5 = 30. A good margin is not enough, as the last two rows show: skill
    // 17 is above 16, and 7 mana is below the cost of 8. A power rune of 95 still finds the spell,
    // but cost, level and margin stay 0.
    const std::vector<Case> cases = {
        {"spell 0 at power 1", {96, 104, 111, 118}, 20, 50, 1, 0, 8, 5, 30, 1, 0},
        {"spell 0 at power 6", {101, 104, 111, 118}, 20, 50, 1, 0, 11, 10, 25, 1, 0},
        {"one rune names spell 5", {96, 105}, 20, 50, 1, 5, 5, 2, 33, 1, 0},
        {"three runes name spell 8, not 5", {96, 105, 112, 117}, 20, 50, 1, 8, 11, 5, 30, 1, 0},
        {"power rune alone", {96}, 20, 50, 0, 0, 0, 0, 0, 0, 32},
        {"no such spell", {96, 119, 119, 119}, 20, 50, 0, 0, 0, 0, 0, 0, 32},
        {"power rune too low", {95, 104, 111, 118}, 20, 50, 1, 0, 0, 0, 0, 0, 32},
        {"skill above caster value", {96, 104, 111, 118}, 16, 50, 1, 0, 8, 5, 26, 0, 16},
        {"not enough mana", {96, 104, 111, 118}, 20, 7, 1, 0, 8, 5, 30, 0, 16},
    };
    for (const Case &c : cases) {
        const Tk2SpellCastPlan p = cast(t.get(), c.runes, c.caster, c.mana, 0);
        EXPECT_EQ(p.valid, 1) << c.name;
        EXPECT_EQ(p.found, c.found) << c.name;
        EXPECT_EQ(p.spell, c.spell) << c.name;
        EXPECT_EQ(p.mana_cost, c.cost) << c.name;
        EXPECT_EQ(p.level, c.level) << c.name;
        EXPECT_EQ(p.margin, c.margin) << c.name;
        EXPECT_EQ(p.success, c.success) << c.name;
        EXPECT_EQ(p.failure_code, c.failure_code) << c.name;
        EXPECT_EQ(p.caster_value, c.caster) << c.name;
    }
    // A custom spell with a fixed spell's runes wins.
    auto custom = std::make_unique<Tk2SpellCustomList>();
    std::memset(custom.get(), 0, sizeof *custom);
    custom->present = 1;
    // Slot 7 is picked away from the start of the list to show that the table packs its entries:
    // the spell ends up at index 34, right after the fixed ones.
    uint8_t *e = custom->entries[7];
    e[0] = 1;  // difficulty
    e[1] = 2;  // skill
    e[2] = 3;  // type 3, no effect, base mana 4
    // Bytes 2 and 3 form the attribute word of the fixed table, low byte first, so base mana, at
    // bit 10 there, is at bit 2 of this byte.
    e[3] = 4 << 2;
    e[5] = 104;
    e[6] = 111;
    e[7] = 118;
    e[10] = 1;
    custom->entries[3][5] = 106;  // not present: byte 10 is 0
    Tk2SpellCastTable with;
    ASSERT_EQ(tk2_v1_spell_cast_player_build_table(custom.get(), &with), 1);
    ASSERT_EQ(with.count, 35);
    EXPECT_EQ(with.custom, 1);
    const Tk2SpellCastPlan p = cast(&with, {96, 104, 111, 118}, 20, 50, 0);
    EXPECT_EQ(p.spell, 34);
    // 76 / 24 rounds down to 3.
    EXPECT_EQ(p.mana_cost, 4 * 19 / 24);
    EXPECT_EQ(p.effect_class, 0);  // custom spells have no fixed effect
    const uint8_t runes[4] = {96, 104, 111, 118};
    EXPECT_EQ(tk2_v1_spell_cast_player_find_by_runes(&with, runes), 34);

    // No fixed spell is hard enough to fail on the margin alone: a custom
    // one of difficulty 40 and skill 0 does (margin 20 - 41 + 15 = -6).
    e[0] = 40;
    e[1] = 0;
    ASSERT_EQ(tk2_v1_spell_cast_player_build_table(custom.get(), &with), 1);
    const Tk2SpellCastPlan hard = cast(&with, {96, 104, 111, 118}, 20, 50, 0);
    EXPECT_EQ(hard.margin, -6);
    // Skill 0 and 50 mana rule out the other two causes of code 16 seen above, which leaves the
    // negative margin.
    EXPECT_EQ(hard.failure_code, 16);
    EXPECT_EQ(hard.failed, 1);
    EXPECT_EQ(hard.recovery, 0);
}

TEST(Tk2Spell, Failures) {
    auto t = fixed_table();
    struct Case {
        const char *name;
        std::vector<uint8_t> runes;
        int caster, flask;
        int code, word4, word7, clear_runes;
    };
    // A missing flask is the one failure here that leaves the runes standing, so that the caster
    // can fetch a flask and try again.
    const std::vector<Case> cases = {
        {"power rune alone", {96}, 20, 0, 32, -3, 70, 1},
        {"skill", {96, 104, 111, 118}, 10, 0, 16, -5, 69, 1},
        {"potion without flask", {96, 105, 112, 114}, 20, 0, 48, 0, 68, 0},
    };
    for (const Case &c : cases) {
        // With 99 mana no row can fail for lack of it.
        const Tk2SpellCastPlan p = cast(t.get(), c.runes, c.caster, 99, c.flask);
        EXPECT_EQ(p.failure_code, c.code) << c.name;
        EXPECT_EQ(p.success, 0) << c.name;
        EXPECT_EQ(p.recovery, 0) << c.name;
        const int32_t *w = p.failure.words;
        EXPECT_EQ(w[0], 1) << c.name;
        EXPECT_EQ(w[1], c.code) << c.name;
        EXPECT_EQ(w[2], c.code) << c.name;
        EXPECT_EQ(w[4], c.word4) << c.name;
        EXPECT_EQ(w[7], c.word7) << c.name;
        EXPECT_EQ(w[9], c.word7) << c.name;
        EXPECT_EQ(w[14], c.clear_runes) << c.name;
    }
    // The same runes succeed once a flask is at hand. The plan only notes that the flask is used;
    // taking it is the applier's work.
    const Tk2SpellCastPlan potion = cast(t.get(), {96, 105, 112, 114}, 20, 99, 1);
    EXPECT_EQ(potion.success, 1);
    EXPECT_EQ(potion.potion, 1);
    EXPECT_EQ(potion.flask_used, 1);

    Tk2SpellFailure r;
    tk2_v1_spell_proceed_failure(19, &r);
    // Code 16 has -5 in this word, so 19 is not treated as 16 even though both lie in the same
    // group of sixteen.
    EXPECT_EQ(r.words[4], -4);
    tk2_v1_spell_proceed_failure(80, &r);
    // A code without an entry of its own still clears the runes (word 14), but has -1 in words 7
    // and 9, and its word 2 is not a copy of the code.
    const std::vector<int32_t> other = {1, 80, 5, 0, 0, 0, 0, -1, 0, -1, -1, 0, -1, -1, 1};
    EXPECT_EQ(std::vector<int32_t>(r.words, r.words + 15), other);
    tk2_v1_spell_proceed_failure(16, nullptr);  // filled locally and lost
}

TEST(Tk2Spell, EffectsEveryPower) {
    auto t = fixed_table();
    struct Case {
        std::vector<uint8_t> runes;  // without the power rune
        int klass;
        int amount_at_1, amount_step;  // amount = at_1 + step * (power - 1)
        int step_at_1, step_step;
        int object_effect;
    };
    // Amounts grow in a straight line with power: spell 2 runs from 400 at power 1 to 400 + 5 ×
    // 200 = 1400 at power 6. Spell 12 also depends on the caster value, so its numbers hold for 20
    // only.
    const std::vector<Case> cases = {
        {{104, 111, 118}, 1, 10000, 0, -3, 0, -1},        // spell 0
        {{106, 111, 119}, 1, 16, 0, 8, 0, -1},            // spell 1
        {{105}, 1, 2640, 0, 0, 0, -1},                    // spell 5
        {{102, 111, 116}, 3, 400, 200, 1, 1, 2},          // spell 2
        {{104, 109, 119}, 3, 64, 32, 0, 0, -1},           // spell 3
        {{104, 109, 116}, 2, 360, 180, 1, 1, -1},         // spell 6
        {{107, 112, 115}, 4, 3 * 44 + 21, 44, 0, 0, 14},  // spell 12, caster 20
        {{102, 109}, 0, 0, 0, 0, 0, -1},                  // spell 13
        {{104, 108}, 6, 0, 0, 0, 0, 7},                   // spell 14, a missile
    };
    for (const Case &c : cases)
        for (int power = 1; power <= 6; ++power) {
            // Power runes run from 96 for power 1 to 101 for power 6.
            std::vector<uint8_t> runes = {(uint8_t)(95 + power)};
            runes.insert(runes.end(), c.runes.begin(), c.runes.end());
            const Tk2SpellCastPlan p = cast(t.get(), runes, 20, 99, 0);
            ASSERT_EQ(p.success, 1) << (int)c.runes[0] << " power " << power;
            EXPECT_EQ(p.effect_class, c.klass) << (int)c.runes[0] << " power " << power;
            EXPECT_EQ(p.amount, c.amount_at_1 + c.amount_step * (power - 1))
                << (int)c.runes[0] << " power " << power;
            EXPECT_EQ(p.step, c.step_at_1 + c.step_step * (power - 1))
                << (int)c.runes[0] << " power " << power;
            EXPECT_EQ(p.object_effect, c.object_effect) << (int)c.runes[0] << " power " << power;
        }
    // A summon: ((power + 1) × (30 × caster + 30)) / 6.
    const Tk2SpellCastPlan s = cast(t.get(), {98, 107, 109, 117}, 20, 99, 0);
    EXPECT_EQ(s.effect_class, 5);
    // Rune 98 is power 3, so 4 × 630 / 6 = 420.
    EXPECT_EQ(s.amount, 4 * 630 / 6);
    EXPECT_EQ(s.object_effect, 52);
}

TEST(Tk2Spell, Applier) {
    auto t = fixed_table();
    // In order: mana, recovery for each hand, rune count, runes. Hand 1 starts with a recovery of
    // 5 so that a change to it can be told from an addition.
    const Tk2SpellCaster start{40, {0, 5}, 4, {96, 107, 109, 117}};
    auto queue = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(queue.get());

    // A summon queues its timer and pays.
    Tk2SpellCastPlan summon = cast(t.get(), {96, 107, 109, 117}, 20, 40, 0);
    ASSERT_EQ(summon.effect_class, 5);
    Tk2SpellCaster caster = start;
    int32_t flask = 1;
    Tk2SpellApplyResult r;
    ASSERT_EQ(tk2_v1_spell_cast_player_apply(&summon, &caster, 1, &flask, queue.get(), 100, 3,
                                             0x0504, &r),
              1);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(r.mana_spent, summon.mana_cost);
    EXPECT_EQ(caster.mana, 40 - summon.mana_cost);
    // The plan's recovery replaces the 5 that was there and is not added to it.
    EXPECT_EQ(caster.recovery[1], summon.recovery);
    EXPECT_EQ(caster.rune_count, 0);
    EXPECT_EQ(flask, 1);  // not a potion
    ASSERT_EQ(queue->count, 1u);
    EXPECT_EQ(queue->timers[0].type, 94);
    // At power 1 and caster 20 the amount is 2 × 630 / 6 = 210, so the timer falls due at tick
    // 310.
    EXPECT_EQ(tk2_timer_tick(queue->timers[0]), 100u + (uint32_t)summon.amount);
    EXPECT_EQ(tk2_timer_map(queue->timers[0]), 3);
    EXPECT_EQ(queue->timers[0].word_b, 52);
    EXPECT_EQ(r.ticket, queue->ticket[0]);

    // With the queue full everything goes back, a potion's flask too.
    const Tk2Timer filler = [] {
        Tk2Timer f{};
        f.type = 4;
        f.due_map = 1;
        return f;
    }();
    while (queue->count < 128) ASSERT_EQ(tk2_v1_source_timer_enqueue(queue.get(), &filler, 0), 0);
    // The first summon's timer is still queued, so 127 fillers have brought the queue to its 128.
    // The copy is taken after them, as the state the refused cast must leave behind.
    auto before = std::make_unique<Tk2TimerQueue>(*queue);
    Tk2SpellCastPlan potion_summon = summon;
    // Only the type changes and the effect class stays 5, so this one plan both takes a flask and
    // needs a timer, and the rollback has both to undo.
    potion_summon.type = 1;
    caster = start;
    flask = 1;
    ASSERT_EQ(tk2_v1_spell_cast_player_apply(&potion_summon, &caster, 1, &flask, queue.get(), 100,
                                             3, 0x0504, &r),
              1);
    // The call returns 1 even though nothing took effect: a caller has to read applied and
    // restored to tell this from a paid cast.
    EXPECT_EQ(r.restored, 1);
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(r.ticket, 0u);
    EXPECT_EQ(std::memcmp(&caster, &start, sizeof caster), 0);
    EXPECT_EQ(flask, 1);
    // The comparison covers the ticket counter too, so a refused timer may not use up a ticket.
    EXPECT_EQ(std::memcmp(queue.get(), before.get(), sizeof *queue), 0);
    EXPECT_EQ(r.mana_after, r.mana_before);
    EXPECT_EQ(r.recovery_after, r.recovery_before);
    EXPECT_EQ(r.flask_used, 0);

    // Effects left to the runtime, bad arguments and failures.
    struct Case {
        const char *name;
        std::vector<uint8_t> runes;
        int caster_value, hand;
        int result, valid, failed, runes_cleared;
    };
    // Result 0 means the plan was not handled and the caster keeps the runes. A failed plan is
    // handled: it returns 1 with failed set, and clears the runes or not as its failure says.
    const std::vector<Case> cases = {
        {"light is the runtime's", {96, 104, 111, 118}, 20, 0, 0, 0, 0, 0},
        {"hand 2", {96, 102, 109}, 20, 2, 0, 0, 0, 0},
        {"class 0 applies", {96, 102, 109}, 20, 0, 1, 1, 0, 1},
        {"skill failure clears runes", {96, 104, 111, 118}, 3, 0, 1, 1, 1, 1},
        {"missing flask keeps runes", {96, 105, 112, 114}, 20, 0, 1, 1, 1, 0},
    };
    for (const Case &c : cases) {
        const Tk2SpellCastPlan p = cast(t.get(), c.runes, c.caster_value, 40, 0);
        caster = start;
        // No flask and no queue are passed, since none of these rows gets as far as needing one.
        EXPECT_EQ(
            tk2_v1_spell_cast_player_apply(&p, &caster, c.hand, nullptr, nullptr, 0, 0, 0, &r),
            c.result)
            << c.name;
        EXPECT_EQ(r.valid, c.valid) << c.name;
        EXPECT_EQ(r.failed, c.failed) << c.name;
        EXPECT_EQ(caster.rune_count == 0, c.runes_cleared == 1) << c.name;
    }
    // A potion with an empty flask takes the flask and pays.
    const Tk2SpellCastPlan potion = cast(t.get(), {96, 105, 112, 114}, 20, 40, 1);
    ASSERT_EQ(potion.success, 1);
    caster = start;
    flask = 1;
    // A potion needs no queue, so a null one does not stop it.
    ASSERT_EQ(tk2_v1_spell_cast_player_apply(&potion, &caster, 0, &flask, nullptr, 0, 0, 0, &r), 1);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(r.flask_used, 1);
    EXPECT_EQ(flask, 0);
    EXPECT_EQ(caster.mana, 40 - potion.mana_cost);
    EXPECT_EQ(r.mana_after, caster.mana);
    // A summon without a queue is not applied.
    caster = start;
    // A missing queue gives 0, unlike a full one, which gives 1 with restored set; the caster is
    // untouched either way.
    EXPECT_EQ(tk2_v1_spell_cast_player_apply(&summon, &caster, 0, nullptr, nullptr, 0, 0, 0, &r),
              0);
    EXPECT_EQ(std::memcmp(&caster, &start, sizeof caster), 0);
    EXPECT_EQ(tk2_v1_spell_cast_player_apply(nullptr, &caster, 0, nullptr, nullptr, 0, 0, 0, &r),
              0);
}
