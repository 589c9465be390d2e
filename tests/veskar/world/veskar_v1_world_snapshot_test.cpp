// Title D's world hash and VSKW snapshot on worlds the tests build: sizes,
// round trips, what the hash covers, every refusal, and older versions.
#include "veskar/world/veskar_v1_world_snapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"

namespace {

// Each call hands its caller a world of its own on the heap, value-initialised by make_unique and
// then given its runtime defaults, so a test may change it without touching another world.
std::unique_ptr<VeskarV1World> fresh() {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init_runtime(w.get());
    return w;
}

// The buffer gets exactly the size that serialize_size reports, and serialize must answer with the
// same number, so each use of this helper also checks that the two agree. A mismatch is recorded
// without stopping the test, and the vector is returned as it stands.
std::vector<uint8_t> image_of(const VeskarV1World &w) {
    std::vector<uint8_t> out(veskar_v1_world_serialize_size(&w));
    EXPECT_EQ(veskar_v1_world_serialize(&w, out.data(), out.size()), out.size());
    return out;
}

// memcmp goes over the whole struct, including padding and the parts that the snapshot leaves out,
// so a refused restore that changed even a level or an item name would show. It suits a world and
// its own copy, not two worlds built separately.
bool same_bytes(const VeskarV1World &a, const VeskarV1World &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every table with entries whose fields all differ from zero.
void fill(VeskarV1World &w) {
    // The objects, creatures, generators, source objects, square states and monsters below are all
    // placed on this dungeon and level.
    w.current_dungeon = 3;
    w.current_level = 2;
    w.quest_item_count = 4;
    w.campaign_completion = 0x01;
    // Eight different bytes, so a lost half or a wrong byte order can't give the same number back.
    // value_c and property_a of the objects do the same with four bytes.
    w.tick_count = 0x1122334455667788ull;
    w.hash_seed = 77;
    // The dungeon states as completion 0x01 in dungeon 3 makes them, so a
    // restore rebuilds the same ones.
    w.progression.current_dungeon = 3;
    // Entry n - 1 belongs to dungeon n: the 3 at index 0 goes with completion bit 0, and the 2 at
    // index 2 is the current dungeon 3, still in progress.
    const uint32_t states[7] = {3, 1, 2, 1, 1, 1, 0};
    std::memcpy(w.progression.dungeon_states, states, sizeof states);
    w.progression.quest_items = 0x07;
    w.progression.dungeon_seeds[6] = 99;
    w.party.champion_count = 2;
    w.party.leader = 1;
    w.party.x = 5;
    w.party.y = 6;
    w.party.facing = 3;
    w.party.altar_credit = 500;
    w.party.pit_guard = 2;
    w.party.spare_word = 3;
    std::strcpy(w.party.champions[1].name, "MARA");
    // A negative value shows whether the sign survives packing; value_a, property_b, value16 and
    // target do the same in their records.
    w.party.champions[1].hp = -3;
    for (uint32_t i = 0; i < 40; ++i) {
        VeskarV1Object &o = w.objects[i];
        o.id = static_cast<int32_t>(i + 1);
        o.kind = 6;
        o.state = 2;
        o.x = 3;
        // The modulo keeps y within 0 to 31: objects 32 to 39 start again at y 0 to 7.
        o.y = static_cast<int32_t>(i % 32);
        o.level = 2;
        o.dungeon = 3;
        o.value_a = -1;
        o.value_b = 12;
        o.value_c = 0x01020304;
        o.flags = 1u | (2u << 28);
        o.thing_id = static_cast<uint16_t>(0x8000 | i);
        o.next_thing = 0xFFFE;
        o.thing_index = static_cast<uint16_t>(i);
        o.thing_type = 7;
        o.cell = 2;
        o.from_track02 = 1;
        o.source_dungeon = 3;
        o.source_level = 2;
        o.source_x = 4;
        o.source_y = 5;
        o.data_length = 16;
        // The bytes depend on the object as well as the position, so records written in the wrong
        // order would show. Object 39 ends with 15 + 39 = 54.
        for (int k = 0; k < 16; ++k) o.data[k] = static_cast<uint8_t>(k + i);
        o.attributes[7] = 9;
        o.extra_byte = 8;
        o.value16 = -7;
        o.value32[3] = 0x80;
        o.class_marker = 0x82;
        o.confirmed = 1;
        o.property_a = 0x0A0B0C0D;
        o.property_b = -2;
    }
    w.object_count = 40;
    for (uint32_t i = 0; i < 16; ++i) {
        w.timers[i] = {static_cast<int32_t>(100 + i), 1, 2, 3, 4, VESKAR_TIMER_ACTIVE, 0};
    }
    w.timer_count = 16;
    for (auto &champion : w.inventory_sources) {
        // This table has no count. Every slot goes into the image whether present or not, which is
        // why the size sum in the round-trip test has no term for it: its room is already part of
        // the 8450 bytes of a fresh world.
        for (VeskarV1InventorySource &s : champion) {
            s.present = 1;
            s.thing_type = 5;
            s.name_index = 3;
            s.attributes[0] = 1;
            s.thing_id = 0x5403;
            s.next_thing = 0xFFFE;
            s.thing_index = 3;
            s.cell = 1;
            s.from_track02 = 1;
            s.source_dungeon = 2;
            s.source_level = 1;
            s.source_x = 9;
            s.source_y = 8;
            s.value16 = 300;
            s.value32[0] = 1;
            s.class_marker = 0x80;
            s.confirmed = 1;
            s.property_a = 6;
            s.property_b = 7;
            s.data_length = 4;
            s.data[0] = 0xFE;
        }
    }
    for (uint32_t i = 0; i < 32; ++i) {
        VeskarV1Creature &c = w.creatures[i];
        c.id = static_cast<int32_t>(i + 1);
        c.kind = 4;
        c.level = 2;
        c.dungeon = 3;
        c.x = 1;
        c.y = 2;
        c.hp = 30;
        c.max_hp = 40;
        c.target = -1;
        c.alive = 1;
        c.thing_id = 0x1234;
        c.thing_index = 5;
        c.raw_word = 6;
        c.byte_b = 7;
        c.member_flags = 3;
        c.member_index = 1;
        c.member_count = 2;
        c.byte_15 = 9;
        c.word_14 = 10;
        c.state = 255;
        c.raw_length = 16;
        c.raw[15] = 1;
    }
    w.creature_count = 32;
    for (uint32_t i = 0; i < 64; ++i) {
        VeskarV1Generator &g = w.generators[i];
        g = VeskarV1Generator{3, 2, 1, 4, 0x1800, 5, 6, -9, {}};
        g.p[0] = 1;
        g.p[1] = 3;
        g.p[2] = 1;
        for (int k = 3; k < 14; ++k) g.p[k] = static_cast<uint8_t>(k);
        w.generator_cooldowns[i] = static_cast<int32_t>(i);
        // The cast has to come before the minus. Negating the unsigned i itself would turn 1 into
        // 4294967295 instead of -1.
        w.generator_clocks[i] = -static_cast<int64_t>(i);
    }
    w.generator_count = 64;
    w.generator_state = 64;
    for (uint32_t i = 0; i < 300; ++i) {
        VeskarV1SourceObject &s = w.source_objects[i];
        // All 300 entries share the id 0x0800, so the index from 0 to 299 is what an object state
        // can find its thing by. Squares fill row by row: entry 299 lands on x 11, y 9.
        s = VeskarV1SourceObject{3, 2, static_cast<int32_t>(i % 32), static_cast<int32_t>(i / 32), 0x0800,
                                 0xFFFE, static_cast<uint16_t>(i), 2, 1, 4, {}};
        // Bytes 2 and 3 hold the thing's default word, low byte first, so this makes it 0x0010.
        // The object states further down must differ from that word, hence their 0x0011.
        s.data[2] = 0x10;
    }
    w.source_object_count = 300;
    for (uint32_t i = 0; i < 256; ++i) {
        // 256 events fill the queue to the brim; the tick tests show that an addition which would
        // make 257 is refused.
        w.source_actuator_events[i] = {i + 1000ull, 1, 2, 3, 4, 5, 6, 7, 8, 255, 2, 1, 1, 3, 0, 0xBEEF, 0};
    }
    w.source_actuator_event_count = 256;
    for (uint32_t i = 0; i < 100; ++i) {
        // Each entry needs a square of its own, because a restore refuses two states for one
        // square. The division gives 32 squares to a row, so entry 99 is x 3, y 3.
        w.square_states[i] = {3, 2, static_cast<uint8_t>(i % 32), static_cast<uint8_t>(i / 32), 0xC5};
    }
    w.square_state_count = 100;
    // Object states of the text things (type 2): the default word 0x0010
    // with bit 0 flipped.
    for (uint32_t i = 0; i < 50; ++i) w.object_states[i] = {3, 2, 0x0800, static_cast<uint16_t>(i), 0x0011, 2};
    w.object_state_count = 50;
    for (uint32_t i = 0; i < 200; ++i) {
        VeskarV1SourceMonster &m = w.source_monsters[i];
        m = VeskarV1SourceMonster{};
        m.dungeon = 3;
        m.level = 2;
        m.x = 1;
        m.y = 2;
        m.thing_id = static_cast<uint16_t>(0x2400 + i);
        m.thing_index = static_cast<uint16_t>(i);
        m.raw_word = 0x0102;
        m.creature_kind = 9;
        m.byte_b = 0x0F;
        m.member_code = 1;
        m.byte_15 = 0x33;
        m.word_14 = 0x3320;
        m.member_hp[0] = 20;
        m.member_hp[1] = 21;
        m.raw_length = 16;
        // The raw record has to repeat the fields set above, since a restore refuses a monster
        // whose fields and raw bytes disagree. Word 14 is stored low byte first, so 0x3320 puts
        // 0x33 into raw[15], the same value as byte_15. Change a field here and its raw bytes must
        // change with it.
        gk_put_le16(m.raw + 2, 0x0102);
        m.raw[4] = 9;
        m.raw[5] = 0x0F;
        gk_put_le16(m.raw + 6, 20);
        gk_put_le16(m.raw + 8, 21);
        gk_put_le16(m.raw + 14, 0x3320);
    }
    w.source_monster_count = 200;
}

}  // namespace

TEST(VeskarWorldHash, StartsFromTheTagOfTheParty) {
    EXPECT_EQ(veskar_v1_world_hash_feed_tag(0xcbf29ce484222325ull, "PART"), 0x3a0658d60cff8142ull);
    // A null world gives 0, and the next test asserts that a filled one doesn't.
    EXPECT_EQ(veskar_v1_world_hash(nullptr), 0u);
}

TEST(VeskarWorldHash, CoversTheDynamicStateOnly) {
    auto a = fresh();
    fill(*a);
    const uint64_t h = veskar_v1_world_hash(a.get());
    ASSERT_NE(h, 0u);
    auto b = std::make_unique<VeskarV1World>(*a);
    EXPECT_EQ(veskar_v1_world_hash(b.get()), h);

    // All these changes are made together and checked once. The hash must stay equal after the
    // whole set, so a single one of them being fed would fail the test.
    b->levels[2][2].squares[3][3] = 7;
    b->level_loaded[0][0] = 1;
    std::strcpy(b->item_name_sources[2].names[0], "other");
    b->timers[3].payload = 42;
    b->hash_seed = 1;
    b->transition_pending = 1;
    EXPECT_EQ(veskar_v1_world_hash(b.get()), h) << "levels, names, payloads, the seed and transitions are outside";

    // Each entry makes one change that must move the hash. Several go for the far end of a table
    // (object 39, byte 15; inventory slot [3][29]; square state 99), where a loop that stops one
    // short would miss it.
    const struct {
        const char *what;
        void (*change)(VeskarV1World &);
    } changes[] = {
        {"a paused active timer's countdown",
         [](VeskarV1World &w) {
             w.timers[2].flags = VESKAR_TIMER_ACTIVE | VESKAR_TIMER_PAUSED;
             w.timers[2].countdown = 9;
         }},
        {"a champion's byte", [](VeskarV1World &w) { w.party.champions[3].tail[7] = 1; }},
        {"an object's last data byte", [](VeskarV1World &w) { w.objects[39].data[15] ^= 1; }},
        {"an inventory source's property", [](VeskarV1World &w) { w.inventory_sources[3][29].property_b = 8; }},
        {"a square state", [](VeskarV1World &w) { w.square_states[99].square_byte = 0xC1; }},
        {"the completion byte", [](VeskarV1World &w) { w.campaign_completion = 0x07; }},
        {"the tick", [](VeskarV1World &w) { w.tick_count += 1; }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        auto d = std::make_unique<VeskarV1World>(*a);
        // Timer 2 is paused before the base hash is taken, because the timer case sets the same
        // flags again. That leaves the countdown as its one difference; without this line the new
        // flags alone could move the hash. Every case starts from a new copy, so changes don't add
        // up.
        d->timers[2].flags = VESKAR_TIMER_ACTIVE | VESKAR_TIMER_PAUSED;
        const uint64_t base = veskar_v1_world_hash(d.get());
        c.change(*d);
        EXPECT_NE(veskar_v1_world_hash(d.get()), base);
    }
    // An inactive timer is not fed at all.
    auto d = std::make_unique<VeskarV1World>(*a);
    // With PAUSED but not ACTIVE the timer drops out of the hash, whereas the paused active timer
    // above is fed with its countdown. The ACTIVE bit decides.
    d->timers[2].flags = VESKAR_TIMER_PAUSED;
    const uint64_t base = veskar_v1_world_hash(d.get());
    d->timers[2].countdown = 9;
    EXPECT_EQ(veskar_v1_world_hash(d.get()), base);
}

TEST(VeskarWorldSnapshot, AFreshWorldAndAFullOneRoundTrip) {
    auto a = fresh();
    EXPECT_EQ(veskar_v1_world_serialize_size(a.get()), 8450u);
    const std::vector<uint8_t> empty = image_of(*a);

    // Into a world with its own levels and names, which stay.
    auto target = fresh();
    // The target is filled first so that the zero counts checked below prove that a restore
    // replaces the old tables instead of keeping or merging them.
    fill(*target);
    target->levels[4][3].width = 9;
    std::strcpy(target->item_name_sources[1].names[2], "kept");
    ASSERT_EQ(veskar_v1_world_deserialize(target.get(), empty.data(), empty.size()), 0);
    EXPECT_EQ(target->levels[4][3].width, 9);
    EXPECT_STREQ(target->item_name_sources[1].names[2], "kept");
    EXPECT_EQ(target->object_count, 0u);
    EXPECT_EQ(target->source_monster_count, 0u);

    fill(*a);
    const std::vector<uint8_t> full = image_of(*a);
    // One term per counted table, record size times entries. They add 41214 bytes to the 8450 of
    // an empty world, 49664 in all. A new field in a record changes its factor here, and the
    // offsets in the refusal cases too.
    EXPECT_EQ(full.size(), 8450u + 91 * 40 + 24 * 16 + 107 * 32 + 36 * 64 + 41 * 300 + 27 * 256 + 7 * 100 + 11 * 50 +
                               55 * 200);
    auto b = fresh();
    ASSERT_EQ(veskar_v1_world_deserialize(b.get(), full.data(), full.size()), 0);
    EXPECT_EQ(image_of(*b), full);
    EXPECT_EQ(veskar_v1_world_hash(b.get()), veskar_v1_world_hash(a.get()));
    EXPECT_EQ(b->exit_open, 0) << "dungeon 3's bit is clear";
    EXPECT_EQ(b->progression.dungeon_states[2], VESKAR_DUNGEON_IN_PROGRESS);

    // One byte too few is enough for a refusal, and the 0xEE filling shows that the first byte was
    // left alone.
    std::vector<uint8_t> small(full.size() - 1, 0xEE);
    EXPECT_EQ(veskar_v1_world_serialize(a.get(), small.data(), small.size()), 0u);
    EXPECT_EQ(small[0], 0xEE) << "nothing written";
    // 127 is the highest completion the snapshot takes, so 128 yields size 0. The restore side
    // refuses the same value with -3.
    a->campaign_completion = 128;
    EXPECT_EQ(veskar_v1_world_serialize_size(a.get()), 0u);
}

TEST(VeskarWorldSnapshot, RefusalsLeaveTheWorldAsItWas) {
    auto a = fresh();
    fill(*a);
    const std::vector<uint8_t> good = image_of(*a);
    auto target = fresh();
    target->party.x = 17;
    const auto before = std::make_unique<VeskarV1World>(*target);
    // The result tells which part was refused: -2 the magic, -3 the version or completion, -4 the
    // party, -1 the length or a later section. The header takes 96 bytes and the party pack 1050,
    // so the object count sits at 1146. Inside the pack the champion count is at 1028, the leader
    // at 1032 and the facing at 1040. The count in the image is 2, so leader 2 is the first one
    // past it.
    const struct {
        const char *what;
        void (*change)(std::vector<uint8_t> &);
        int result;
    } cases[] = {
        {"wrong magic", [](std::vector<uint8_t> &i) { i[3] = 'X'; }, -2},
        {"version 20", [](std::vector<uint8_t> &i) { i[4] = 20; }, -3},
        {"version 0", [](std::vector<uint8_t> &i) { i[4] = 0; }, -3},
        {"completion 0x80", [](std::vector<uint8_t> &i) { i[6] = 0x80; }, -3},
        {"completion word above 127", [](std::vector<uint8_t> &i) { i[7] = 1; }, -3},
        {"one trailing byte", [](std::vector<uint8_t> &i) { i.push_back(0); }, -1},
        {"one byte short", [](std::vector<uint8_t> &i) { i.pop_back(); }, -1},
        {"99 bytes", [](std::vector<uint8_t> &i) { i.resize(99); }, -1},
        {"five champions", [](std::vector<uint8_t> &i) { i[96 + 1028] = 5; }, -4},
        {"a leader past the count", [](std::vector<uint8_t> &i) { i[96 + 1032] = 2; }, -4},
        {"no champions, leader 1",
         [](std::vector<uint8_t> &i) {
             i[96 + 1028] = 0;
             i[96 + 1032] = 1;
         },
         -4},
        {"a negative champion count", [](std::vector<uint8_t> &i) { gk_put_le32(i.data() + 96 + 1028, 0xFFFFFFFFu); },
         -4},
        {"facing 4", [](std::vector<uint8_t> &i) { i[96 + 1040] = 4; }, -4},
        {"cut inside the party", [](std::vector<uint8_t> &i) { i.resize(500); }, -4},
        {"object count 4097",
         [](std::vector<uint8_t> &i) { gk_put_le32(i.data() + 1146, 4097); }, -1},
        {"two square states for one square",
         [](std::vector<uint8_t> &i) {
             // The second square state repeats the first.
             const size_t monsters = 4 + 55 * 200, objects = 4 + 11 * 50, squares = 4 + 7 * 100;
             // Offsets are counted back from the end, where the last sections have known sizes.
             // Monsters take 11004 bytes, object states 554 and square states 704, so the square
             // section starts at 49664 - 12262 = 37402, and 4 more bytes skip its count.
             const size_t first = i.size() - monsters - objects - squares + 4;
             std::memcpy(i.data() + first + 7, i.data() + first, 7);
         },
         -1},
        {"a monster that disagrees with its raw record",
         [](std::vector<uint8_t> &i) { i[i.size() - 55 + 22] ^= 1; }, -1},
        {"an object state without its thing",
         [](std::vector<uint8_t> &i) {
             // This is the first object state, past its section's count: 49664 - 11004 - 550 =
             // 38110. The 999 lies outside the indices 0 to 299 of the source objects, so the
             // state has nothing to belong to.
             const size_t at = i.size() - (4 + 55 * 200) - 11 * 50;
             gk_put_le16(i.data() + at + 6, 999);
         },
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Damage is done to a new copy of the good image, while the target is shared by all cases.
        // A partly applied image would therefore stay visible in it.
        std::vector<uint8_t> image = good;
        c.change(image);
        EXPECT_EQ(veskar_v1_world_deserialize(target.get(), image.data(), image.size()), c.result);
        EXPECT_TRUE(same_bytes(*target, *before));
    }
    EXPECT_EQ(veskar_v1_world_deserialize(nullptr, good.data(), good.size()), -1);
    EXPECT_EQ(veskar_v1_world_deserialize(target.get(), nullptr, good.size()), -1);

    // A party with champions but no leader (a negative index) is a party
    // the game knows, and restores as it is.
    std::vector<uint8_t> leaderless = good;
    gk_put_le32(leaderless.data() + 96 + 1032, 0xFFFFFFFFu);
    ASSERT_EQ(veskar_v1_world_deserialize(target.get(), leaderless.data(), leaderless.size()), 0);
    EXPECT_EQ(target->party.leader, -1);
    EXPECT_EQ(target->party.champion_count, 2);

    // A completion that makes the current dungeon complete opens its exit.
    std::vector<uint8_t> done = good;
    // 0x05 is bit 0 for dungeon 1 and bit 2 for dungeon 3, the current one. exit_open and the
    // dungeon states are rebuilt from this byte during the restore.
    done[6] = 0x05;
    ASSERT_EQ(veskar_v1_world_deserialize(target.get(), done.data(), done.size()), 0);
    EXPECT_EQ(target->exit_open, 1);
    EXPECT_EQ(target->progression.dungeon_states[2], VESKAR_DUNGEON_COMPLETE);

    // Version 18 ignores the completion byte.
    std::vector<uint8_t> v18 = good;
    v18[4] = 18;
    // Version 19 would refuse 0x80. The target still holds the completion of the restore before,
    // so the 0 expected below shows that an older image resets it.
    v18[6] = 0x80;
    ASSERT_EQ(veskar_v1_world_deserialize(target.get(), v18.data(), v18.size()), 0);
    EXPECT_EQ(target->campaign_completion, 0);
}

TEST(VeskarWorldSnapshot, OlderVersionsRestore) {
    // Version 13: the short party pack, objects of 91 bytes, no events and
    // later sections; four champions and the position kept.
    auto a = fresh();
    a->party.champions[2].hp = 55;
    VeskarV1Object o{};
    o.id = 7;
    o.x = 3;
    o.from_track02 = 1;
    o.source_x = 9;
    a->objects[0] = o;
    a->object_count = 1;
    std::vector<uint8_t> v19 = image_of(*a);
    std::vector<uint8_t> v13(v19.begin(), v19.begin() + 96);
    v13[4] = 13;
    uint8_t party[1050];
    ASSERT_EQ(_vkw_party_pack(&a->party, party, sizeof party), 1050);
    // Only the first 1028 of the 1050 packed bytes go in. The 22 left out hold the champion count,
    // leader, position and facing, which the older image can't supply.
    v13.insert(v13.end(), party, party + 1028);
    const size_t after_party = 96 + 1050;
    // Objects, timers, tick, seed and inventory (54-byte sources), creatures,
    // generators and source objects are as in version 19.
    const size_t through_source_objects = v19.size() - 4 * 4;
    v13.insert(v13.end(), v19.begin() + after_party, v19.begin() + through_source_objects);
    auto target = fresh();
    // These values must come from the target, not the image: x and facing have to survive the
    // restore, while the count of 1 has to become 4.
    target->party.x = 12;
    target->party.facing = 2;
    target->party.champion_count = 1;
    ASSERT_EQ(veskar_v1_world_deserialize(target.get(), v13.data(), v13.size()), 0);
    EXPECT_EQ(target->party.champion_count, 4);
    EXPECT_EQ(target->party.x, 12);
    EXPECT_EQ(target->party.facing, 2);
    EXPECT_EQ(target->party.champions[2].hp, 55);
    EXPECT_EQ(target->objects[0].source_x, 9);

    // Version 1: 96-byte in-memory objects and 32-byte timers, nothing
    // after the seed.
    std::vector<uint8_t> v1(v19.begin(), v19.begin() + 96);
    v1[4] = 1;
    v1.insert(v1.end(), party, party + 1028);
    uint8_t rec[96] = {};
    gk_put_le32(rec, 9);
    rec[4] = 12;
    gk_put_le32(rec + 8, 4);       // x
    gk_put_le32(rec + 12, 5);      // y
    gk_put_le16(rec + 40, 0x8001);  // thing id
    rec[53] = 3;                   // data length
    rec[86] = 0x81;                // class marker, after the unaligned 4-byte value
    // Two bytes of 0xFFFE must come back as -2, so this field is read as a signed 16-bit value.
    gk_put_le16(rec + 92, 0xFFFE);  // property b
    uint8_t count[4];
    gk_put_le32(count, 1);
    v1.insert(v1.end(), count, count + 4);
    v1.insert(v1.end(), rec, rec + 96);
    uint8_t timer[32] = {};
    gk_put_le32(timer, 3);
    gk_put_le32(timer + 12, 8);
    timer[24] = 0x44;
    v1.insert(v1.end(), count, count + 4);
    v1.insert(v1.end(), timer, timer + 32);
    // The 16 zero bytes are the tick and the seed, which end the image: 96 + 1028 + 4 + 96 + 4 +
    // 32 + 16 = 1276 bytes. Nothing may follow them.
    v1.insert(v1.end(), 16, 0);
    ASSERT_EQ(veskar_v1_world_deserialize(target.get(), v1.data(), v1.size()), 0);
    EXPECT_EQ(target->objects[0].id, 9);
    EXPECT_EQ(target->objects[0].y, 5);
    EXPECT_EQ(target->objects[0].thing_id, 0x8001);
    EXPECT_EQ(target->objects[0].class_marker, 0x81);
    EXPECT_EQ(target->objects[0].property_b, -2);
    EXPECT_EQ(target->timers[0].countdown, 8);
    EXPECT_EQ(target->timers[0].payload, 0x44u);
    EXPECT_EQ(target->inventory_sources[0][0].present, 0);
}
