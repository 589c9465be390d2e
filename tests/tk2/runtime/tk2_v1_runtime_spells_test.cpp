/*
 * Drives the runtime's spell calls on a small built dungeon and checks what they leave in mana,
 * entered runes, timers, record pools, the dungeon image, the session's copy and the sound queue.
 * Most of that state sits in the one global g_tk2_runtime, so a test first builds a Panel or a
 * committed game to fill it, and the Panel's destructor resets it for whatever comes next. A cast
 * goes in a fixed order: set the runes, cast, then read the receipt and the global. The cloud and
 * missile makers are also called directly, without runes. Several refusals are checked by copying
 * the bytes beforehand and comparing them afterwards.
 */
#include "tk2/runtime/tk2_v1_runtime_spells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_runtime_world_check.h"
#include "tk2/rules/tk2_v1_item_types.h"

namespace {

// A map of 8 x 8 with floors inside, the party at (3, 4) facing north, two
// free missile and two free cloud records; bound and taken as committed,
// with two living champions of 100 health, 60 wisdom and 80 mana, the
// record pools built and the party's cooldown timing on.
struct Panel {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2PartyPosition position{3, 4, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    bool ok = false;
    // The order matters: the writer needs its whole map before bytes() is taken, and the loaded
    // dungeon must exist before the profile can point at it. The party fields are written after
    // the bind, so nothing the bind does to the global can replace them.
    Panel() {
        w.add_map({.width = 8, .height = 8});
        for (int x = 1; x < 7; ++x)
            for (int y = 1; y < 7; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_party(3, 4, 0);
        w.place(w.add_record(5, {1}), 0, 3, 4);  // a sword where the party stands
        for (int i = 0; i < 2; ++i) {
            w.add_record(14, {});
            w.add_record(15, {});
        }
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        profile.edition = 0;
        profile.media_loaded = 1;
        profile.dungeon = loaded->get();
        profile.position = &position;
        // The pools are built only when the bind succeeded. A failure does not stop the
        // constructor; it is only kept in ok, which a test has to assert for itself.
        ok = tk2_v1_runtime_bind_boot_profile(&profile) == 1 &&
             tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, loaded->get()) == 1;
        profile.committed = 1;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.control.party_ready = 1;
        rt.control.haste_enable = 1;
        rt.party.champion_count = 2;
        // This ordinal counts from one: with 1 the map rune clicks are paid from champion 0's
        // mana, and with 0 nobody acts and they are refused.
        rt.party.acting_ordinal = 1;
        for (int i = 0; i < 2; ++i) {
            Tk2Champion &c = rt.party.champions[i];
            c.health = c.max_health = 100;
            c.mana = c.max_mana = 80;
            c.stats[3][0] = 60;
            // 0xFFFF marks an empty item slot. With all 30 empty the champions carry no flask,
            // which the failing flask spell depends on.
            for (int k = 0; k < 30; ++k) c.items[k] = 0xFFFF;
        }
    }
    // Members are destroyed after this body has run, so the runtime is reset while the dungeon and
    // position it was bound to still exist.
    ~Panel() { tk2_v1_runtime_init(nullptr); }
    // A copy's profile would still point at the first Panel's position, and destroying either one
    // would reset the global under the other.
    Panel(const Panel &) = delete;
    Panel &operator=(const Panel &) = delete;
    const Tk2Dungeon *dungeon() const { return loaded->get(); }
    Tk2Champion &champion(int i) { return g_tk2_runtime.party.champions[i]; }
    int mana(int i) { return champion(i).mana; }
};

// The rune bytes of a fixed spell at a power (1-6).
std::vector<uint8_t> runes_of(int spell, int power) {
    // An unknown spell gives a null info, and the result is then the power rune alone.
    const Tk2SpellInfo *info = tk2_v1_spell_get(spell);
    // Power runes run from 96 to 101, so power 2 becomes 97 and power 6 becomes 101.
    std::vector<uint8_t> r{(uint8_t)(95 + power)};
    for (int i = 0; info && i < info->rune_count; ++i) r.push_back(info->runes[i]);
    return r;
}

// Looks a spell up by type, so the flask test need not fix its index in the table. It gives -1
// when no spell has the type, which the caller must check before using the result.
int first_spell_of_type(int type) {
    for (int i = 0; i < tk2_v1_spell_count(); ++i)
        if (tk2_v1_spell_type(i) == type) return i;
    return -1;
}

}  // namespace

TEST(Tk2RuntimeSpells, RunesCostTheirRowAndPower) {
    struct Case {
        const char *name;
        std::vector<uint8_t> before;  // runes already entered
        int rune;
        int answer, cost;
    };
    // The first rune is a power rune and costs its own value; later ones cost their base scaled by
    // that power rune and shifted right by three. Rune 96 leaves a base of 5 at 5, 101 makes it 28
    // * 5 = 140, >> 3 = 17, and 98 turns a base of 9 into 144 >> 3 = 18. The refused cases cost
    // nothing.
    const Case cases[] = {
        {"the first rune costs its row value", {}, 2, 1, 3},
        {"after power rune 96 the base", {96}, 3, 1, 5},
        {"after power rune 101 (28 x base) >> 3", {101}, 3, 1, (28 * 5) >> 3},
        {"a third rune of row 2 after 98", {98, 104}, 5, 1, (16 * 9) >> 3},
        {"no power rune first: refused", {102}, 0, 0, 0},
        {"four runes already: refused", {96, 102, 108, 114}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new Panel for each case starts the champion at 80 mana with no runes, so the costs do
        // not add up from case to case.
        Panel p;
        ASSERT_TRUE(p.ok);
        // Setting runes directly charges no mana, so the difference from 80 seen below is the
        // price of the one added rune.
        if (!c.before.empty()) ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, c.before.data(), (int)c.before.size()), 1);
        EXPECT_EQ(tk2_v1_runtime_add_spell_rune(0, c.rune), c.answer);
        EXPECT_EQ(p.mana(0), 80 - c.cost);
        uint8_t runes[4];
        int count = -1;
        ASSERT_EQ(tk2_v1_runtime_get_spell_runes(0, runes, 4, &count), 1);
        EXPECT_EQ(count, (int)c.before.size() + c.answer);
        // A rune byte holds its row, which is the number of runes before it, and its place among
        // the six of that row. The third rune with place 5 is 96 + 2 * 6 + 5 = 113.
        if (c.answer) EXPECT_EQ(runes[count - 1], 96 + (count - 1) * 6 + c.rune);
    }
    Panel p;
    p.champion(0).mana = 2;
    EXPECT_EQ(tk2_v1_runtime_add_spell_rune(0, 2), 0);  // costs 3
    EXPECT_EQ(p.mana(0), 2);
    p.champion(0).mana = 80;
    ASSERT_EQ(tk2_v1_runtime_add_spell_rune(0, 0), 1);
    ASSERT_EQ(tk2_v1_runtime_add_spell_rune(0, 4), 1);
    const int mana = p.mana(0);
    EXPECT_EQ(tk2_v1_runtime_remove_spell_rune(0), 1);
    EXPECT_EQ(p.mana(0), mana);  // nothing comes back
    // The unary plus widens a narrow field to int; googletest would print a byte as a character
    // when the check fails.
    EXPECT_EQ(+p.champion(0).rune_count, 1);
    EXPECT_EQ(tk2_v1_runtime_clear_spell_runes(0), 1);
    EXPECT_EQ(tk2_v1_runtime_remove_spell_rune(0), 0);
    EXPECT_EQ(tk2_v1_runtime_add_spell_rune(2, 0), 0);  // no third champion
    // The buffer has room for one rune while two are entered, so the call must refuse instead of
    // cutting the list short. The count pointer may be null.
    uint8_t small[1];
    const uint8_t two[2] = {96, 102};
    ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, two, 2), 1);
    EXPECT_EQ(tk2_v1_runtime_get_spell_runes(0, small, 1, nullptr), 0);
}

TEST(Tk2RuntimeSpells, MagicalMapRunes) {
    Panel p;
    ASSERT_TRUE(p.ok);
    p.champion(0).mana = 2;
    EXPECT_EQ(tk2_v1_runtime_click_magical_map_rune(1), 0);  // costs 3
    EXPECT_EQ(g_tk2_runtime.spells.map_runes, 0);
    EXPECT_EQ(p.mana(0), 2);
    // The map runes are a bit mask and rune 0 is bit 0, so map_runes becomes 1. Its price of 2
    // takes the last mana and is also noted in map_rune_mana.
    EXPECT_EQ(tk2_v1_runtime_click_magical_map_rune(0), 1);
    EXPECT_EQ(g_tk2_runtime.spells.map_runes, 1);
    EXPECT_EQ(g_tk2_runtime.spells.map_rune_mana, 2);
    EXPECT_EQ(p.mana(0), 0);
    // A second click on the same rune clears its bit. It works with no mana left, so taking a rune
    // out is not priced.
    EXPECT_EQ(tk2_v1_runtime_click_magical_map_rune(0), 1);  // out again, nothing back
    EXPECT_EQ(g_tk2_runtime.spells.map_runes, 0);
    EXPECT_EQ(p.mana(0), 0);
    EXPECT_EQ(tk2_v1_runtime_cancel_hand_rune_v5(), 1);
    // The two cancels leave different masks: this one sets every bit but bit 10, giving 0xFBFF,
    // while the legacy one below clears them all.
    EXPECT_EQ(g_tk2_runtime.spells.map_runes, (uint16_t)(-1 & 0xFBFF));
    EXPECT_EQ(tk2_v1_runtime_cancel_hand_rune_legacy(), 1);
    EXPECT_EQ(g_tk2_runtime.spells.map_runes, 0);
    g_tk2_runtime.party.acting_ordinal = 0;
    EXPECT_EQ(tk2_v1_runtime_click_magical_map_rune(0), 0);
    EXPECT_EQ(tk2_v1_runtime_cancel_hand_rune_legacy(), 0);
}

TEST(Tk2RuntimeSpells, CastingEffects) {
    {
        SCOPED_TRACE("a flask spell without an empty flask fails with 48 and keeps the runes");
        Panel p;
        ASSERT_TRUE(p.ok);
        const int potion = first_spell_of_type(1);
        ASSERT_GE(potion, 0);
        const std::vector<uint8_t> runes = runes_of(potion, 2);
        ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, runes.data(), (int)runes.size()), 1);
        Tk2SpellCastReceipt r{};
        // The answer 1 says only that the cast was carried through, not that the spell worked.
        // Success has to be read from the receipt: here cast stays 0 and the failure code says
        // why.
        EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 0, &r), 1);
        EXPECT_EQ(r.result.failure_code, 48);
        EXPECT_EQ(r.cast, 0);
        EXPECT_EQ(+p.champion(0).rune_count, (int)runes.size());
        EXPECT_EQ(p.mana(0), 80);
        // The session's copy starts at 0 while the live champion has 80 mana, so a 0 here shows
        // that no copy was made.
        EXPECT_EQ(+g_tk2_runtime.session.champions[0].mana, 0) << "the runes kept, the session's copy not refreshed";
    }
    {
        SCOPED_TRACE("haste at 250 with power 2 stops at 255");
        Panel p;
        // Five below the top, so an increase that was not held at 255 would pass it or wrap around
        // in a byte.
        g_tk2_runtime.control.haste_counter = 250;
        const std::vector<uint8_t> runes = runes_of(11, 2);
        ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, runes.data(), (int)runes.size()), 1);
        Tk2SpellCastReceipt r{};
        EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 0, &r), 1);
        ASSERT_EQ(r.result.success, 1);
        EXPECT_EQ(r.cast, 1);
        EXPECT_EQ(r.haste_before, 250);
        EXPECT_EQ(r.haste_after, 255);
        EXPECT_EQ(p.mana(0), 80 - r.result.mana_cost);
        EXPECT_EQ(+p.champion(0).rune_count, 0);
        // The session's copy of the caster follows the cast.
        const Tk2SessionRecord &session = g_tk2_runtime.session;
        EXPECT_EQ(+session.champions[0].mana, p.mana(0));
        EXPECT_EQ(session.champion_refresh, 1);
        // Champion 1 has 80 mana in the live party, so a copy of the whole party would show 80
        // here instead of 0.
        EXPECT_EQ(+session.champions[1].mana, 0) << "only the caster's";
    }
    {
        SCOPED_TRACE("a light spell raises the light and queues its fading");
        Panel p;
        const std::vector<uint8_t> runes = runes_of(0, 3);
        ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, runes.data(), (int)runes.size()), 1);
        Tk2SpellCastReceipt r{};
        EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 0, &r), 1);
        ASSERT_EQ(r.result.success, 1);
        EXPECT_EQ(r.cast, 1);
        EXPECT_GT(r.light_after, r.light_before);
        EXPECT_GT(g_tk2_runtime.timers.count, 0u);
        EXPECT_EQ(g_tk2_runtime.timers.timers[0].type, 70);
    }
    {
        SCOPED_TRACE("a party enchantment queues its timer with the mask");
        Panel p;
        const std::vector<uint8_t> runes = runes_of(7, 2);
        // Champion 1 casts this one, yet champion 0 is enchanted too: the effect goes to the party
        // and not just to the caster.
        ASSERT_EQ(tk2_v1_runtime_set_spell_runes(1, runes.data(), (int)runes.size()), 1);
        Tk2SpellCastReceipt r{};
        EXPECT_EQ(tk2_v1_runtime_cast_spell_player(1, 0, &r), 1);
        ASSERT_EQ(r.result.success, 1);
        ASSERT_GE(r.result.step, 1);
        {
            EXPECT_EQ(r.timer_queued, 1);
            EXPECT_EQ(+p.champion(0).potion_kind, 4);
            EXPECT_EQ(+p.champion(1).potion_kind, 4);
            ASSERT_EQ(g_tk2_runtime.timers.count, 1u);
            EXPECT_EQ(g_tk2_runtime.timers.timers[0].type, 72);
            // The timer's actor is a mask with one bit for each enchanted champion, so champions 0
            // and 1 give 0x03. Taking out 0x01 leaves the timer queued for 0x02, and only when the
            // last bit goes is the timer itself removed.
            EXPECT_EQ(g_tk2_runtime.timers.timers[0].actor, 0x03);
            EXPECT_EQ(tk2_runtime_remove_enchant_timer_mask(0x01), 1);
            EXPECT_EQ(g_tk2_runtime.timers.timers[0].actor, 0x02);
            EXPECT_EQ(tk2_runtime_remove_enchant_timer_mask(0x02), 1);
            EXPECT_EQ(g_tk2_runtime.timers.count, 0u);
        }
    }
    Panel p;
    const std::vector<uint8_t> runes = runes_of(11, 2);
    ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, runes.data(), (int)runes.size()), 1);
    g_tk2_runtime.control.haste_enable = 0;
    Tk2SpellCastReceipt r{};
    // A value no cast is expected to leave, so the 0 read afterwards proves that a refused call
    // still clears the receipt.
    r.valid = 7;
    EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 0, &r), 0);
    EXPECT_EQ(r.valid, 0);
    g_tk2_runtime.control.haste_enable = 1;
    EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 2, &r), 0);  // no third hand
}

TEST(Tk2RuntimeSpells, CloudSpellLaysItsCloudOrChangesNothing) {
    {
        SCOPED_TRACE("spell 12 lays a cloud on the party's square and pays");
        Panel p;
        ASSERT_TRUE(p.ok);
        const std::vector<uint8_t> runes = runes_of(12, 3);
        ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, runes.data(), (int)runes.size()), 1);
        Tk2SpellCastReceipt r{};
        EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 0, &r), 1);
        ASSERT_EQ(r.result.success, 1);
        EXPECT_EQ(r.result.effect_class, 4);
        EXPECT_EQ(r.cast, 1);
        EXPECT_EQ(r.timer_queued, 1);
        EXPECT_EQ(p.mana(0), 80 - r.result.mana_cost);
        ASSERT_EQ(g_tk2_runtime.timers.count, 1u);
        const Tk2Timer &t = g_tk2_runtime.timers.timers[0];
        EXPECT_EQ(t.type, 25);
        // The timer packs the square with y in the high byte: (3, 4) gives 4 << 8 | 3 = 1027. Its
        // word_b holds the link of the cloud record.
        EXPECT_EQ(t.word_a, (uint16_t)(p.position.y << 8 | p.position.x));
        // The cloud is the last record of the party's square in both copies.
        const Tk2Dungeon *d = p.dungeon();
        int link = tk2_v1_dungeon_get_first_thing(d, 0, p.position.x, p.position.y), last = -1;
        // Walks the square's chain to its last record. 0xFFFE ends a chain and a negative link is
        // an error; the limit of 1000 keeps a chain that loops back on itself from hanging the
        // test.
        for (int n = 0; link >= 0 && link != 0xFFFE && n < 1000; ++n) {
            last = link;
            link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
        }
        EXPECT_EQ(last, t.word_b);
        // A link carries its database number in bits 10 to 13 and the record's index in the low
        // ten bits, so 15 here means a cloud record.
        EXPECT_EQ((last >> 10) & 15, 15);
        const uint8_t *cloud = tk2_v1_record_pool_address(&g_tk2_runtime.pools, last);
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud[2], 135);
    }
    {
        SCOPED_TRACE("on a square without records the cloud becomes its first");
        Panel p;
        ASSERT_TRUE(p.ok);
        // Moving the position after the bind is enough, since the profile points at it and the
        // runtime sees the new square.
        p.position.x = 2;
        p.position.y = 2;
        int32_t link = -1;
        ASSERT_EQ(tk2_runtime_spell_create_cloud(14, 40, &link), 1);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(p.dungeon(), 0, 2, 2), link);
        EXPECT_EQ(tk2_v1_dungeon_get_next_thing(p.dungeon(), (uint16_t)link), 0xFFFE);
    }
    {
        SCOPED_TRACE("with 128 timers queued nothing changes");
        Panel p;
        ASSERT_TRUE(p.ok);
        for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) {
            Tk2Timer t{};
            t.due_map = 9000;
            t.type = 21;
            // Unlike most calls here, the enqueue answers 0 when the timer went in.
            ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0), 0);
        }
        const Tk2Dungeon *d = p.dungeon();
        const std::vector<uint8_t> image(d->image, d->image + d->size);
        const Tk2TimerQueue queue = g_tk2_runtime.timers;
        // A cloud touches three places: the dungeon image, the timer queue and the cloud pool. All
        // three are copied so that a half-made cloud shows up in whichever one it reached.
        std::vector<uint8_t> clouds(g_tk2_runtime.pools.pools[15].records,
                                    g_tk2_runtime.pools.pools[15].records +
                                        g_tk2_runtime.pools.pools[15].count * g_tk2_runtime.pools.pools[15].record_size);
        // Starts at a plausible link, so the -1 afterwards proves that the refused call wrote it.
        int32_t link = 5;
        EXPECT_EQ(tk2_runtime_spell_create_cloud(14, 40, &link), 0);
        EXPECT_EQ(link, -1);
        EXPECT_EQ(std::vector<uint8_t>(d->image, d->image + d->size), image);
        EXPECT_EQ(std::memcmp(&queue, &g_tk2_runtime.timers, sizeof queue), 0);
        EXPECT_EQ(std::vector<uint8_t>(g_tk2_runtime.pools.pools[15].records,
                                       g_tk2_runtime.pools.pools[15].records + clouds.size()),
                  clouds);
        EXPECT_EQ(tk2_runtime_spell_create_cloud(13, 40, &link), 0);
    }
}

// The cloud's noise is keyed as every cloud's (class 13, the cloud type
// 135, kind -127), with the common sound 254 in its place when the cloud
// has none of its own; the cloud is made whether or not it is heard.
TEST(Tk2RuntimeSpells, CloudIsHeardByItsOwnKey) {
    struct Case {
        const char *name;
        int entry_id;  // -1: no entry
        bool bound;
        int heard;
        int16_t reference;
    };
    const Case cases[] = {
        {"its own noise", 135, true, 1, 7},
        {"the common noise in its place", 254, true, 1, 7},
        {"another cloud's noise is not its own", 100, true, 0, -1},
        {"sound off", 135, false, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        ASSERT_TRUE(p.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        tk2_v1_sound_queue_state_init(&rt.sound, TK2_SOUND_ENTRIES);
        if (c.entry_id >= 0) {
            // The fields are the reference 7, the class 13, the type, and the kind, where 0x81 is
            // -127 as a signed byte. The type is the part that varies between cases.
            rt.sound.entries[0] = Tk2SoundQueueEntry{7, 13, (uint8_t)c.entry_id, 0x81, 0, 0};
            rt.sound.entry_count = 1;
        }
        rt.sound_bound = c.bound ? 1 : 0;
        int32_t link = -1;
        EXPECT_EQ(tk2_runtime_spell_create_cloud(14, 40, &link), 1);
        EXPECT_GE(link, 0);
        EXPECT_EQ((int)rt.sound.immediate_count, c.heard);
        // The queue is read only when something was heard; the reference of -1 in the silent cases
        // is never compared.
        if (c.heard) EXPECT_EQ(rt.sound.immediate[0].reference, c.reference);
    }
}

TEST(Tk2RuntimeSpells, MissileLeavesThePartysSquare) {
    Panel p;
    ASSERT_TRUE(p.ok);
    Tk2SpellCastPlan plan{};
    plan.power = 3;
    plan.mana_cost = 10;
    plan.object_effect = 5;
    Tk2SpellMissileResult m{};
    ASSERT_EQ(tk2_runtime_spell_create_missile(&plan, &p.champion(0), &m), 1) << m.failure_stage;
    EXPECT_EQ(m.failure_stage, 0);
    // The object is 0xFF80 plus the plan's object_effect, here 5.
    EXPECT_EQ(m.object, 0xFF85);
    EXPECT_EQ(m.power, 7);  // close to the caster: power + 4
    EXPECT_EQ(m.speed, 90);
    ASSERT_EQ(g_tk2_runtime.timers.count, 1u);
    const Tk2Timer &t = g_tk2_runtime.timers.timers[0];
    EXPECT_EQ(t.type, 30);
    EXPECT_EQ(t.word_a, m.link);
    const int x = p.position.x, y = p.position.y, facing = p.position.facing & 3;
    // The word packs x in the low five bits, y above it, the facing from bit 10 and a quarter of
    // the missile's power from bit 12. For (3, 4) facing north that is 3 + 128 + 0 + (7 >> 2) *
    // 4096 = 4227.
    EXPECT_EQ(t.word_b, (uint16_t)(x | y << 5 | facing << 10 | ((3 + 4) >> 2) << 12));

    // Every missile record taken: stage 3, and nothing changed.
    Tk2RecordPool &missiles = g_tk2_runtime.pools.pools[14];
    // A first word of 0xFFFF marks a free record. Writing 0xFFFE, the end of a chain, makes each
    // one left look taken without placing it anywhere.
    for (uint32_t i = 0; i < missiles.count; ++i)
        if (tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, missiles.records + i * missiles.record_size) == 0xFFFF)
            tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, missiles.records + i * missiles.record_size, 0xFFFE);
    const Tk2Dungeon *d = p.dungeon();
    // Copied after the records are marked, so only what the refused cast itself does could make a
    // difference.
    const std::vector<uint8_t> image(d->image, d->image + d->size);
    const uint64_t timers = g_tk2_runtime.timers.count;
    EXPECT_EQ(tk2_runtime_spell_create_missile(&plan, &p.champion(0), &m), 0);
    EXPECT_EQ(m.failure_stage, 3);
    EXPECT_EQ(m.link, -1);
    EXPECT_EQ(std::vector<uint8_t>(d->image, d->image + d->size), image);
    EXPECT_EQ(g_tk2_runtime.timers.count, timers);
    plan.object_effect = 64;
    EXPECT_EQ(tk2_runtime_spell_create_missile(&plan, &p.champion(0), &m), 0);
}

TEST(Tk2RuntimeSpells, MissileRefusedAtAnyStagePutsEverythingBack) {
    // A failed ASSERT leaves the test at once, so the forced stage is cleared by a destructor;
    // left set, it would refuse missiles in later tests too.
    struct Refusal {
        ~Refusal() { g_tk2_spell_missile_refused_stage = 0; }
    } refusal;
    struct Case {
        int stage;
        int x, y;  // the party's square: (3, 4) holds a sword, (2, 2) nothing
    };
    // The two squares differ in their chains: one already begins with the sword, the other has no
    // record at all. Putting things back has to restore both an existing chain and an empty
    // square.
    for (const Case &c : {Case{1, 3, 4}, Case{2, 3, 4}, Case{3, 3, 4}, Case{4, 3, 4}, Case{5, 3, 4},
                          Case{5, 2, 2}, Case{6, 2, 2}, Case{7, 3, 4}, Case{7, 2, 2}}) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " at (" << c.x << ", " << c.y << ")");
        Panel p;
        ASSERT_TRUE(p.ok);
        p.position.x = c.x;
        p.position.y = c.y;
        Tk2SpellCastPlan plan{};
        plan.power = 3;
        plan.mana_cost = 10;
        plan.object_effect = 5;
        const Tk2Dungeon *d = p.dungeon();
        const std::vector<uint8_t> image(d->image, d->image + d->size);
        const Tk2TimerQueue queue = g_tk2_runtime.timers;
        std::vector<std::vector<uint8_t>> pools;
        // Every pool is copied, not just the missiles', since a missile joins a square's chain and
        // could alter a record of another database. The cast to size_t keeps the product from
        // being worked out in a narrower type.
        for (const Tk2RecordPool &pool : g_tk2_runtime.pools.pools)
            pools.emplace_back(pool.records, pool.records + (size_t)pool.count * pool.record_size);
        g_tk2_spell_missile_refused_stage = c.stage;
        Tk2SpellMissileResult m{};
        EXPECT_EQ(tk2_runtime_spell_create_missile(&plan, &p.champion(0), &m), 0);
        // Cleared before the checks, so that the second cast below meets no forced refusal.
        g_tk2_spell_missile_refused_stage = 0;
        EXPECT_EQ(m.failure_stage, c.stage);
        EXPECT_EQ(m.link, -1);
        EXPECT_EQ(std::vector<uint8_t>(d->image, d->image + d->size), image);
        EXPECT_EQ(std::memcmp(&queue, &g_tk2_runtime.timers, sizeof queue), 0);
        for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
            const Tk2RecordPool &pool = g_tk2_runtime.pools.pools[db];
            EXPECT_EQ(std::vector<uint8_t>(pool.records, pool.records + (size_t)pool.count * pool.record_size),
                      pools[(size_t)db])
                << "database " << db;
        }
        // What was put back serves the next cast.
        ASSERT_EQ(tk2_runtime_spell_create_missile(&plan, &p.champion(0), &m), 1) << m.failure_stage;
        EXPECT_EQ(g_tk2_runtime.timers.count, queue.count + 1);
    }
}

// In a committed new game of the synthetic edition: spell 12 lays one
// poison cloud, with the cloud's timer, on the party's square and pays its
// mana; a light spell raises the light total and queues its fading. The
// casts and the ticks after them play alike twice.
TEST(Tk2RuntimeSpells, CastsInACommittedNewGame) {
    uint64_t checks[2] = {};
    // Each round builds a whole new game and drops it at the end, so anything carried from one
    // round to the next would make the two checks differ.
    for (uint64_t &check : checks) {
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        ASSERT_EQ(rt.control.haste_enable, 1) << "the commit lets the spells read the haste counter";
        Tk2Champion &c = rt.party.champions[0];
        // Enough mana for both casts, so neither depends on what the new game gave its first
        // champion.
        c.mana = c.max_mana = 200;
        const int x = g.position.x, y = g.position.y;
        // The cloud records in use anywhere in the dungeon (its file, and
        // the part the game grew): the edition keeps spare ones, so only
        // what the cast adds is counted.
        auto clouds_in_use = [&] {
            const Tk2Dungeon *d = g.dungeon();
            int n = 0;
            // The index part of a link has ten bits, so 1024 tries cover every possible cloud
            // record. Indexes without a record give null and are passed over before anything is
            // read, and a first word of 0xFFFF means free.
            for (int i = 0; i < 1024; ++i) {
                int size = 0;
                const uint8_t *r =
                    tk2_v1_dungeon_get_thing_record(d, (uint16_t)(15 << 10 | i), nullptr, nullptr, &size);
                n += r && size >= 2 && tk2_v1_dungeon_read_record_u16(d, r) != 0xFFFF;
            }
            return n;
        };
        const int clouds_before = clouds_in_use();

        std::vector<uint8_t> runes = runes_of(12, 3);
        ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, runes.data(), (int)runes.size()), 1);
        Tk2SpellCastReceipt cloud{};
        EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 0, &cloud), 1);
        ASSERT_EQ(cloud.result.success, 1);
        EXPECT_EQ(cloud.result.effect_class, 4);
        EXPECT_EQ(cloud.cast, 1);
        EXPECT_EQ(cloud.timer_queued, 1);
        EXPECT_GT(cloud.result.mana_cost, 0);
        EXPECT_EQ(c.mana, 200 - cloud.result.mana_cost);
        const Tk2Timer *cloud_timer = nullptr;
        // Searches all slots for the type and the square, since this game may have queued timers
        // of its own and slot 0 need not be the cloud's.
        for (const Tk2Timer &t : rt.timers.timers)
            if (t.type == 25 && t.word_a == (uint16_t)(y << 8 | x)) cloud_timer = &t;
        ASSERT_NE(cloud_timer, nullptr) << "the cloud's timer names the party's square";
        int link = tk2_v1_dungeon_get_first_thing(g.dungeon(), g.position.map, x, y), last = -1;
        for (int n = 0; link >= 0 && link != 0xFFFE && n < 1000; ++n) {
            last = link;
            link = tk2_v1_dungeon_get_next_thing(g.dungeon(), (uint16_t)link);
        }
        EXPECT_EQ(last, cloud_timer->word_b) << "the cloud ends the party's square";
        EXPECT_EQ((last >> 10) & 15, 15);
        EXPECT_EQ(clouds_in_use(), clouds_before + 1) << "one cloud laid";

        const int mana = c.mana;
        runes = runes_of(0, 3);
        ASSERT_EQ(tk2_v1_runtime_set_spell_runes(0, runes.data(), (int)runes.size()), 1);
        Tk2SpellCastReceipt light{};
        const uint64_t timers = rt.timers.count;
        EXPECT_EQ(tk2_v1_runtime_cast_spell_player(0, 0, &light), 1);
        ASSERT_EQ(light.result.success, 1);
        EXPECT_GT(light.light_after, light.light_before);
        EXPECT_GT(light.result.mana_cost, 0);
        EXPECT_EQ(c.mana, mana - light.result.mana_cost);
        // Counted against the number just before this cast, as the cloud's timer is already
        // queued.
        EXPECT_EQ(rt.timers.count, timers + 1);
        int fading = 0;
        for (const Tk2Timer &t : rt.timers.timers) fading += t.type == 70;
        EXPECT_EQ(fading, 1);

        // The ticks let the queued timers and the rest of the world run on, so the check also
        // covers what follows from the casts.
        for (int i = 0; i < 50; ++i) tk2_v1_runtime_tick(nullptr);
        check = gktest::tk2_runtime_world_check(rt);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// The session's copy of a champion: the record whole, and its block's
// name and title as a session record carries them.
TEST(Tk2RuntimeSpells, SessionCopyOfAChampion) {
    Tk2SessionRecord session{};
    Tk2Champion c{};
    // The name and title are copied without their ending zero; the zeroed champion already
    // supplies it.
    std::memcpy(c.name, "HALK", 4);
    std::memcpy(c.title, "THE BARBARIAN", 13);
    c.health = 77;
    EXPECT_EQ(tk2_runtime_copy_source_hero_to_snapshot(&session, 3, &c), 1);
    EXPECT_EQ(+session.champions[3].health, 77);
    EXPECT_EQ(std::memcmp(session.champion_blocks[3], "HALK", 4), 0);
    // In the block the title starts at byte 8, after the space kept for the name.
    EXPECT_EQ(std::memcmp(session.champion_blocks[3] + 8, "THE BARBARIAN", 13), 0);
    EXPECT_EQ(session.champion_refresh, 1);
    // The session has places 0 to 3, so the indexes just outside each end are refused.
    for (const int i : {-1, 4}) EXPECT_EQ(tk2_runtime_copy_source_hero_to_snapshot(&session, i, &c), 0);
    EXPECT_EQ(tk2_runtime_copy_source_hero_to_snapshot(nullptr, 0, &c), 0);
    EXPECT_EQ(tk2_runtime_copy_source_hero_to_snapshot(&session, 0, nullptr), 0);
    EXPECT_EQ(session.champion_blocks[0][0], 0) << "nothing copied";
}

TEST(Tk2RuntimeSpells, PotionClassQuery) {
    Panel p;
    ASSERT_TRUE(p.ok);
    const uint16_t sword = (uint16_t)tk2_v1_dungeon_get_first_thing(p.dungeon(), 0, 3, 4);
    uint8_t cls = 0;
    Tk2ItemClassResult expected{};
    uint8_t want = 0;
    // The item type query gives the expected class, so the test holds whatever class the sword
    // has.
    ASSERT_EQ(tk2_v1_wmproject_query_cls2_from_record(sword, p.dungeon(), &want, &expected), 1);
    // The const_cast is needed only because this call takes a dungeon that is not const.
    EXPECT_EQ(tk2_runtime_spell_query_cls2(const_cast<Tk2Dungeon *>(p.dungeon()), sword, &cls), 1);
    EXPECT_EQ(cls, want);
    // cls still holds the sword's class here, so 255 can only have been written by this call.
    tk2_runtime_spell_query_cls2(const_cast<Tk2Dungeon *>(p.dungeon()), 0xFFFF, &cls);
    EXPECT_EQ(cls, 255) << "no item, no class";
}
