/*
 * Tests the world snapshot through its writer, its reader and the world hash. A snapshot is a row
 * of sections, each a tag word, a length word and a body; tests find a section by its tag, patch
 * bytes there and read the result into a second world. A good read must reproduce the writer's
 * hash, while a refused one must leave the reader, dungeon included, byte for byte alone. Dungeon
 * changes travel as differences from the dungeon as built, so writer and reader must start from
 * equal dungeons.
 */
#include "tk1/world/tk1_world_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deps/deps_inflate.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "support/byte_builders.h"
#include "support/test_world.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

// Size of a snapshot with no AI states. Dungeon changes do not alter it, because they fill a block
// of fixed size; each AI state adds 76 bytes, so one state gives 79,672.
constexpr size_t kFixed = 79596;
// Size of the last section with its tag and length words included, so cutting this many bytes off
// the end leaves a snapshot that stops exactly on a section boundary.
constexpr size_t kCarrySection = 6204;

std::vector<uint8_t> snapshot(const Tk1World &w, int *code = nullptr) {
    // The buffer has the size the library itself asks for, so a write that fails here fails for
    // some other reason than lack of room.
    std::vector<uint8_t> bytes(F0899_WORLD_SerializedSize_Compat(&w));
    size_t written = 0;
    const int result = tk1_world_snapshot_write(&w, bytes.data(), bytes.size(), &written);
    if (code) *code = result;
    // A failed write gives an empty vector whatever the buffer holds, so callers can take
    // emptiness as refusal and look in `code` for the reason.
    bytes.resize(result == 1 ? written : 0);
    return bytes;
}

uint32_t hash_of(const Tk1World &w) {
    uint32_t h = 0;
    // EXPECT and not ASSERT: the fatal macros need a function that returns void. After a failure
    // the test goes on with whatever `h` holds.
    EXPECT_EQ(F0891_ORCH_WorldHash_Compat(&w, &h), 1);
    return h;
}

// Offset of the section with `tag` (its tag word), or npos.
size_t section_at(const std::vector<uint8_t> &s, uint32_t tag) {
    // The first tag is at offset 0, and each step passes two words and a body: a length of 100 at
    // offset 0 puts the next tag at 108. The walk relies on intact lengths, so offsets are looked
    // up in the snapshot as written, before a copy of it is damaged.
    size_t at = 0;
    while (at + 8 <= s.size()) {
        if (gktest::get_le32(s, at) == tag) return at;
        at += 8 + gktest::get_le32(s, at + 4);
    }
    return std::string::npos;
}

// Everything a snapshot read may change, as bytes: the world record and the
// live dungeon's squares, tables and stored records.
std::vector<uint8_t> state_of(const Tk1World &w) {
    // The raw record includes the world's pointers. The result therefore suits comparing one world
    // before and after a call; two equal worlds would still differ in their dungeon pointers. Both
    // dungeon pointers are followed below, so the world must have a dungeon.
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t *>(&w),
                             reinterpret_cast<const uint8_t *>(&w) + sizeof w);
    const Tk1DungeonHeader &h = *w.dungeon_header;
    const Tk1DungeonThings &t = *w.dungeon_things;
    for (int m = 0; m < h.map_count; ++m)
        out.insert(out.end(), h.map_squares[m].bytes, h.map_squares[m].bytes + h.map_squares[m].size);
    auto add = [&](const void *p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
    };
    add(h.column_table, (size_t)h.column_count * 2);
    add(t.first_things, (size_t)t.first_thing_count * 2);
    for (int type = 0; type < 16; ++type)
        if (t.raw[type]) add(t.raw[type], (size_t)t.thing_counts[type] * tk1_thing_record_size(type));
    // Groups, sensors and weapons also exist in decoded form beside their stored records. Adding
    // both forms shows a refused read that touched just one of them.
    add(t.groups, sizeof *t.groups * (size_t)t.group_count);
    add(t.sensors, sizeof *t.sensors * (size_t)t.sensor_count);
    add(t.weapons, sizeof *t.weapons * (size_t)t.weapon_count);
    return out;
}

// The world hash is the CRC-32 of the snapshot as written, its dungeon
// delta block whole: for the world as built, with changed squares, and
// after those are put back, when the hash's own scratch still holds the
// records of the hash before.
TEST(Tk1WorldSnapshot, HashIsTheCrcOfTheWholeSnapshot) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    ASSERT_FALSE(w.own_creature_profiles);  // no edition records folded in
    const auto crc_of_snapshot = [&] {
        const std::vector<uint8_t> s = snapshot(w);
        EXPECT_FALSE(s.empty());
        return deps_crc32(0, s.data(), s.size());
    };
    const uint32_t built = hash_of(w);
    EXPECT_EQ(built, crc_of_snapshot());
    uint8_t *squares = w.dungeon_header->map_squares[0].bytes;
    const size_t n = std::min<size_t>(w.dungeon_header->map_squares[0].size, 40);
    // Flips one bit in every third square, which leaves unchanged squares between the changed
    // ones. The same loop further down undoes it, since a value XORed twice with 0x10 is itself
    // again.
    for (size_t i = 0; i < n; i += 3) squares[i] ^= 0x10;
    const uint32_t changed = hash_of(w);
    EXPECT_EQ(changed, crc_of_snapshot());
    EXPECT_NE(changed, built);
    for (size_t i = 0; i < n; i += 3) squares[i] ^= 0x10;
    EXPECT_EQ(hash_of(w), built);
    EXPECT_EQ(hash_of(w), crc_of_snapshot());
}

TEST(Tk1WorldSnapshot, SizesAndRoundTrip) {
    TestWorld a, b;
    ASSERT_EQ(a.ok(), 1);
    ASSERT_EQ(b.ok(), 1);
    EXPECT_EQ(F0899_WORLD_SerializedSize_Compat(&a.w()), kFixed);
    EXPECT_EQ(F0899_WORLD_SerializedSize_Compat(nullptr), 0u);
    EXPECT_EQ(snapshot(a.w()).size(), kFixed);
    // Two worlds over the same dungeon start alike.
    EXPECT_EQ(hash_of(a.w()), hash_of(b.w()));

    // One active group, as the fixture's construction leaves it.
    Tk1World &w = a.w();
    // The AI count decides how many 76-byte states are written. Setting it to 1 here is what makes
    // the expected size below `kFixed + 76`.
    w.creature_ai_count = 1;
    w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = tk1_thing_index(a.s.group0);
    w.creature_ai[0].words[TK1_AI_WORD_X] = StandardDungeon::kGroup0X;
    w.creature_ai[0].bytes[2] = 0x81;
    w.tick = 777;
    // Negative values in this and the next field check that the sign survives the trip through the
    // snapshot's bytes.
    w.pending_map = -1;
    w.freeze_life_ticks = -3;
    w.pending_party_damage_target = 0x10D;
    w.champion_damage_words[2] = 41;
    w.champion_combat_results[1].word = 99;  // does not travel
    w.pc_save_carry_over.present = 1;
    // 512 is the largest count a read accepts; 513 is refused in the damage test. The length of
    // 5120 likewise goes with a mark in byte 5119, so a copy that stopped one byte early would
    // show.
    w.pc_save_carry_over.count = 512;
    w.pc_save_carry_over.first_length = 5120;
    w.pc_save_carry_over.first[5119] = 0x5A;
    w.party.pc_save_receipt.published = 1;
    w.party.pc_save_receipt.poison[3] = 200;
    w.group_state.active_count = 1;
    w.save_misc.words[TK1_SAVE_MISC_WORD_COUNT - 1] = 0xABCDEF;
    const std::vector<uint8_t> s = snapshot(w);
    ASSERT_EQ(s.size(), kFixed + 76);

    Tk1World &r = b.w();
    Tk1DungeonHeader *const header = r.dungeon_header;
    Tk1DungeonThings *const things = r.dungeon_things;
    size_t consumed = 0;
    ASSERT_EQ(tk1_world_snapshot_read(&r, s.data(), s.size(), &consumed), 1);
    EXPECT_EQ(consumed, s.size());
    // The hashes are taken over two separate dungeons, so they agree only because the content
    // agrees. Fields that do not travel cannot make them differ.
    EXPECT_EQ(hash_of(r), hash_of(w));
    EXPECT_EQ(r.tick, 777u);
    EXPECT_EQ(r.pending_map, -1);
    EXPECT_EQ(r.freeze_life_ticks, -3);
    EXPECT_EQ(r.creature_ai_count, 1u);
    EXPECT_EQ(r.creature_ai[0].bytes[2], 0x81);
    EXPECT_EQ(r.champion_damage_words[2], 41u);
    // The writer had 99 here. The reader's zero shows that the field was neither written nor
    // counted in the hash compared above.
    EXPECT_EQ(r.champion_combat_results[1].word, 0u);
    EXPECT_EQ(r.pc_save_carry_over.count, 512u);
    EXPECT_EQ(r.pc_save_carry_over.first[5119], 0x5A);
    EXPECT_EQ(r.party.pc_save_receipt.poison[3], 200);
    EXPECT_EQ(r.save_misc.words[TK1_SAVE_MISC_WORD_COUNT - 1], 0xABCDEFu);
    // The reader keeps its own dungeon and ownership.
    EXPECT_EQ(r.dungeon_header, header);
    EXPECT_EQ(r.dungeon_things, things);
    EXPECT_EQ(r.owns_dungeon, 0u);
    // Pointers must not come from the snapshot: had the reader taken over the writer's header,
    // both worlds would share one dungeon and a change in either would reach the other.
    EXPECT_NE(r.dungeon_header, w.dungeon_header);
}

TEST(Tk1WorldSnapshot, MoreThan128AiStatesAreWrittenAs128AndReadBack) {
    TestWorld a, b;
    ASSERT_EQ(a.ok(), 1);
    ASSERT_EQ(b.ok(), 1);
    // The count is beyond the 128 states a snapshot carries. The writer has to cap it in the
    // header as well as in the states, or the reader would meet a header that disagrees with the
    // body.
    a.w().creature_ai_count = 200;
    for (int i = 0; i < 128; ++i) a.w().creature_ai[i].words[3] = i;
    const std::vector<uint8_t> s = snapshot(a.w());
    ASSERT_EQ(s.size(), kFixed + 128 * 76);
    // The header is the first section, so its body starts at byte 8, after the tag and length
    // words; the AI count is 44 bytes into that body.
    EXPECT_EQ(gktest::get_le32(s, 8 + 44), 128u);  // the header's count
    size_t consumed = 0;
    ASSERT_EQ(tk1_world_snapshot_read(&b.w(), s.data(), s.size(), &consumed), 1);
    EXPECT_EQ(b.w().creature_ai_count, 128u);
    EXPECT_EQ(b.w().creature_ai[127].words[3], 127);
}

TEST(Tk1WorldSnapshot, ShortPartySectionReadsOtherLengthsFail) {
    TestWorld a;
    ASSERT_EQ(a.ok(), 1);
    a.w().party.leader = 2;
    const std::vector<uint8_t> s = snapshot(a.w());
    const size_t at = section_at(s, 0x20000010);
    ASSERT_NE(at, std::string::npos);
    const uint8_t *body = s.data() + at + 8;
    auto with_party = [&](const std::vector<uint8_t> &party) {
        // Keeps everything up to and including the party tag, which is why it adds 4 and not 8.
        // The new length word and body follow, then the rest from behind the old 2,928-byte body,
        // so the sections after it still line up.
        std::vector<uint8_t> out(s.begin(), s.begin() + (long)at + 4);
        gktest::append_le32(out, (uint32_t)party.size());
        out.insert(out.end(), party.begin(), party.end());
        out.insert(out.end(), s.begin() + (long)at + 8 + 2928, s.end());
        return out;
    };
    // The full body is 32 bytes and four champions of 724 bytes, 2,928 in all. The short form
    // keeps the first 256 bytes of each champion: 32 + 4 * 256 = 1,056.
    std::vector<uint8_t> short_party(body, body + 32);
    for (int i = 0; i < 4; ++i)
        short_party.insert(short_party.end(), body + 32 + 724 * i, body + 32 + 724 * i + 256);
    ASSERT_EQ(short_party.size(), 1056u);
    for (size_t length : {size_t{1056}, size_t{1000}, size_t{2000}, size_t{2929}}) {
        // The lengths 1,000 and 2,000 are plain cuts of the full body, and 2,929 is the full body
        // with one zero byte added by the resize. The length word matches the body in each case,
        // so it is the size itself that gets refused.
        std::vector<uint8_t> party = length == 1056 ? short_party : std::vector<uint8_t>(body, body + std::min<size_t>(length, 2928));
        party.resize(length);
        const std::vector<uint8_t> bytes = with_party(party);
        TestWorld b;
        ASSERT_EQ(b.ok(), 1);
        size_t consumed = 0;
        const int result = tk1_world_snapshot_read(&b.w(), bytes.data(), bytes.size(), &consumed);
        // One check serves both outcomes: the read must succeed for 1,056 bytes and fail for the
        // other three lengths.
        EXPECT_EQ(result == 1, length == 1056) << length;
        if (result == 1) {
            EXPECT_EQ(consumed, bytes.size());
            EXPECT_EQ(b.w().party.leader, 2);
        }
    }
}

TEST(Tk1WorldSnapshot, OlderSnapshotWithoutLastSectionKeepsItsFields) {
    TestWorld a, b;
    ASSERT_EQ(a.ok(), 1);
    ASSERT_EQ(b.ok(), 1);
    a.w().creature_ai_count = 2;
    a.w().pc_save_carry_over.count = 7;
    std::vector<uint8_t> s = snapshot(a.w());
    // The cut falls on a section boundary, so what is left reads as a complete snapshot of the
    // older form. A cut inside a section is an error instead.
    s.resize(s.size() - kCarrySection);
    // The reader gets values of its own in the fields the last section would fill. They differ
    // from the writer's, as 300 does from 7, so both overwriting and clearing would show.
    b.w().pc_save_carry_over.count = 300;
    b.w().pc_save_carry_over.second[3] = 9;
    b.w().party.pc_save_receipt.timeline_fingerprint = 0x1234;
    b.w().group_state.active_count = 5;
    size_t consumed = 0;
    ASSERT_EQ(tk1_world_snapshot_read(&b.w(), s.data(), s.size(), &consumed), 1);
    // 79,596 - 6,204 + 152 = 73,544 bytes: the whole shortened buffer, with both AI states still
    // in it.
    EXPECT_EQ(consumed, kFixed - kCarrySection + 2 * 76);
    EXPECT_EQ(b.w().creature_ai_count, 2u);
    EXPECT_EQ(b.w().pc_save_carry_over.count, 300u);
    EXPECT_EQ(b.w().pc_save_carry_over.second[3], 9);
    EXPECT_EQ(b.w().party.pc_save_receipt.timeline_fingerprint, 0x1234u);
    EXPECT_EQ(b.w().group_state.active_count, 5u);
}

// The active groups' tables (facings, last moves, slots, the direction
// memo) travel in the change block, so the snapshot keeps its size; AI
// entries beyond the count read back free, as the groups' start leaves them.
TEST(Tk1WorldSnapshot, ActiveGroupTablesTravelInTheChangeBlock) {
    TestWorld a;
    ASSERT_EQ(a.ok(), 1);
    Tk1World &w = a.w();
    w.creature_ai_count = 1;
    w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = tk1_thing_index(a.s.group0);
    Tk1GroupStateBlock &g = w.group_state;
    g.active_count = 1;
    g.records[0] = {1, tk1_thing_index(a.s.group0), {4, 2, 0x81}, 0};
    g.directions[0] = 0xE4;
    g.second[0] = 4;
    g.third[0] = 2;
    g.slot_valid[0] = 1;
    g.slot_table[0] = 0;
    // A single non-default field is enough for an entry to be written. Entry 109 has just this
    // slot value and entry 127 just its in-use word, and both get a record, though the active
    // count is 1.
    g.slot_table[109] = 0xFFFF;
    g.records[127].in_use = 1;
    g.memo_flag = 1;
    g.memo_slot = 3;
    g.memo_tick = 0x12345;
    const std::vector<uint8_t> s = snapshot(w);
    ASSERT_EQ(s.size(), kFixed + 76);

    TestWorld b;
    ASSERT_EQ(b.ok(), 1);
    b.w().group_state.directions[5] = 3;  // stale: the snapshot's tables replace the reader's
    // Another stale value, in an AI entry beyond the snapshot's count of 1. Index 0 would name a
    // real group, so the read has to put the free mark, -1, in its place.
    b.w().creature_ai[7].words[TK1_AI_WORD_GROUP_INDEX] = 0;
    size_t consumed = 0;
    ASSERT_EQ(tk1_world_snapshot_read(&b.w(), s.data(), s.size(), &consumed), 1);
    // Compares the whole block, so the stale direction in entry 5 must be gone. No record mentions
    // that entry; the read has to clear the tables before it fills them.
    EXPECT_EQ(std::memcmp(&b.w().group_state, &g, sizeof g), 0);
    EXPECT_EQ(hash_of(b.w()), hash_of(w));
    for (int i : {1, 7, 109}) EXPECT_EQ(b.w().creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX], -1) << i;
    // The free mark ends with entry 109. Entries from the count up to there get -1, while entry
    // 110 reads 0.
    EXPECT_EQ(b.w().creature_ai[110].words[TK1_AI_WORD_GROUP_INDEX], 0);

    // The change block: its count, then 48-byte records led by their kind.
    const size_t delta = section_at(s, 0x20000014) + 8;
    const uint32_t count = gktest::get_le32(s, delta);
    // Offset of record i from the start of the snapshot: `delta` is the section's body, its first
    // word is the count, and record 2 starts at delta + 4 + 96.
    auto record = [&](uint32_t i) { return delta + 4 + 48 * (size_t)i; };
    uint32_t tables = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = gktest::get_le32(s, record(i));
        // Kind 12 is one table entry and kind 13 the direction memo. Entries still at their
        // cleared values get no record, which is how 128 entries fit in three.
        if (kind == 12 || kind == 13) ++tables;
    }
    EXPECT_EQ(tables, 4u);  // entries 0, 109 and 127, then the memo

    // A snapshot from before the tables travelled: they start cleared.
    std::vector<uint8_t> older = s;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        std::vector<uint8_t> r(s.begin() + (long)record(i), s.begin() + (long)record(i) + 48);
        const uint32_t kind = gktest::get_le32(r, 0);
        if (kind == 12 || kind == 13) continue;
        // Records to keep move up over the dropped ones, so the list has no gaps. Reading from `s`
        // and writing to `older` means that no record is overwritten before it is read.
        std::copy(r.begin(), r.end(), older.begin() + (long)record(kept++));
    }
    // The places freed at the end are zeroed and the count lowered to match. The block's length
    // stays the same, so its section header needs no change.
    std::fill(older.begin() + (long)record(kept), older.begin() + (long)record(count), 0);
    gktest::put_le32(older, delta, kept);
    TestWorld c;
    ASSERT_EQ(c.ok(), 1);
    c.w().group_state.records[0].in_use = 1;
    ASSERT_EQ(tk1_world_snapshot_read(&c.w(), older.data(), older.size(), &consumed), 1);
    Tk1GroupStateBlock cleared{};
    // The active count is in the last section, which this snapshot still has, so it arrives even
    // though the tables do not. The in-use word set in the reader beforehand must be cleared.
    cleared.active_count = 1;
    EXPECT_EQ(std::memcmp(&c.w().group_state, &cleared, sizeof cleared), 0);

    // Entries that cannot be: refused, the reader untouched.
    auto entry = [&](uint32_t k) {
        for (uint32_t i = 0; i < count; ++i)
            if (gktest::get_le32(s, record(i)) == 12 && k-- == 0) return record(i);
        return std::string::npos;
    };
    // Within a record, the word at 4 is the entry number and the word at 8 its in-use word. Giving
    // the second record number 0 makes it clash with the first. The slot flag is a single byte at
    // 23; 0x02000000 stored little-endian at 20 puts the 2 there.
    const struct {
        const char *what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"entry 128", entry(0) + 4, 128},
        {"entry given twice", entry(1) + 4, 0},
        {"in-use word 2", entry(0) + 8, 2},
        {"slot flag 2", entry(0) + 20, 0x02000000},
    };
    for (const auto &bad_case : cases) {
        std::vector<uint8_t> bad = s;
        gktest::put_le32(bad, bad_case.at, bad_case.value);
        TestWorld d;
        ASSERT_EQ(d.ok(), 1);
        const std::vector<uint8_t> before = state_of(d.w());
        EXPECT_EQ(tk1_world_snapshot_read(&d.w(), bad.data(), bad.size(), &consumed),
                  TK1_SNAPSHOT_ERR_BAD_CHANGE)
            << bad_case.what;
        EXPECT_TRUE(state_of(d.w()) == before) << bad_case.what;
    }
}

// Damaged snapshots: each is refused and leaves the target, dungeon
// included, byte for byte as it was.
TEST(Tk1WorldSnapshot, DamagedSnapshotsLeaveTheTargetUntouched) {
    TestWorld a;
    ASSERT_EQ(a.ok(), 1);
    a.w().tick = 5;
    a.w().creature_ai_count = 1;
    // Makes sure that the change block holds a square change for one of the cases below to spoil.
    // The square is (3,1): columns of five bytes, so 3 * 5 + 1.
    a.w().dungeon_header->map_squares[0].bytes[3 * 5 + 1] ^= 0x03;  // the door moves
    const std::vector<uint8_t> s = snapshot(a.w());
    ASSERT_EQ(s.size(), kFixed + 76);
    // These offsets point at the tag word. The cases add 4 to reach the length and 8 to reach the
    // body.
    const size_t carry = section_at(s, 0x2000001C);
    const size_t projectiles = section_at(s, 0x20000016);
    const size_t delta = section_at(s, 0x20000014);
    const size_t ai = section_at(s, 0x20000015);
    ASSERT_NE(carry, std::string::npos);
    // Most limits are tried with the first value past them: 513, 1025, 129 and 257. In the change
    // block, 8 + 4 skips the section header and the count. The first 48-byte record holds the
    // dungeon's counts and the second the square change, hence the extra 48 for the square off the
    // map.
    const struct {
        const char *what;
        size_t at;
        uint32_t value;
        int code;
    } cases[] = {
        {"carry-over count 513", carry + 8 + 32, 513, TK1_SNAPSHOT_ERR_VALUE},
        {"carry-over flag 2", carry + 8 + 4, 2, TK1_SNAPSHOT_ERR_VALUE},
        {"party receipt flag 2", carry + 8 + 36, 2, TK1_SNAPSHOT_ERR_VALUE},
        {"second length 1025", carry + 8 + 12, 1025, TK1_SNAPSHOT_ERR_VALUE},
        {"projectile tag", projectiles, 0x20000099, TK1_SNAPSHOT_ERR_SECTION},
        {"projectile length", projectiles + 4, 6007, TK1_SNAPSHOT_ERR_SECTION},
        {"AI count above the header's", ai + 8, 2, TK1_SNAPSHOT_ERR_VALUE},
        {"AI count 129", 8 + 44, 129, TK1_SNAPSHOT_ERR_VALUE},
        {"timeline count 257", section_at(s, 0x20000011) + 12, 257, TK1_SNAPSHOT_ERR_VALUE},
        {"delta count 1025", delta + 8, 1025, TK1_SNAPSHOT_ERR_VALUE},
        {"square change off the map", delta + 8 + 4 + 48 + 4, 9, TK1_SNAPSHOT_ERR_BAD_CHANGE},
        {"counts of another dungeon", delta + 8 + 4 + 4, 77, TK1_SNAPSHOT_ERR_OTHER_COUNTS},
        {"fingerprint", section_at(s, 0x20000002) + 8, 0xDEADBEEF, TK1_SNAPSHOT_ERR_OTHER_FINGERPRINT},
    };
    for (const auto &c : cases) {
        TestWorld b;
        ASSERT_EQ(b.ok(), 1);
        // Values the snapshot does not have, so a read that stored some fields before finding the
        // damage would be caught by the state comparison.
        b.w().tick = 99;
        b.w().pc_save_carry_over.count = 3;
        std::vector<uint8_t> bad = s;
        gktest::put_le32(bad, c.at, c.value);
        const std::vector<uint8_t> before = state_of(b.w());
        // Starts at 1 so that the check for 0 proves the failed read wrote it.
        size_t consumed = 1;
        EXPECT_EQ(tk1_world_snapshot_read(&b.w(), bad.data(), bad.size(), &consumed), c.code)
            << c.what;
        EXPECT_EQ(consumed, 0u);
        EXPECT_TRUE(state_of(b.w()) == before) << c.what;
        // The other read entry reports the same refusals as a plain 0, without the reason code.
        EXPECT_EQ(F0898_WORLD_Deserialize_Compat(&b.w(), bad.data(), bad.size(), &consumed), 0);
    }
    // Cut anywhere inside the first fourteen sections.
    for (size_t cut : {size_t{0}, size_t{7}, size_t{60}, projectiles + 100, carry - 1, carry + 9}) {
        TestWorld b;
        ASSERT_EQ(b.ok(), 1);
        const std::vector<uint8_t> before = state_of(b.w());
        size_t consumed = 0;
        // A length of 0 is an error too. The cuts at `carry` - 1 and `carry` + 9 surround the one
        // place near them where a shorter buffer is valid: ending exactly at `carry` gives the
        // older form, which loads.
        EXPECT_EQ(tk1_world_snapshot_read(&b.w(), s.data(), cut, &consumed), TK1_SNAPSHOT_ERR_SECTION)
            << cut;
        EXPECT_TRUE(state_of(b.w()) == before) << cut;
    }
}

TEST(Tk1WorldSnapshot, EveryPartOfTheWorldReachesTheHash) {
    TestWorld base;
    ASSERT_EQ(base.ok(), 1);
    // Reference for all the cases. It works because worlds built over the same fixture hash alike,
    // so a case differs from it only through its own change.
    const uint32_t h0 = hash_of(base.w());
    EXPECT_EQ(hash_of(base.w()), h0);
    // Each case changes one thing in a new world, so changes cannot hide one another. Several
    // reach for the far end of an array, such as projectile slot 59 or byte 1023 of the second
    // buffer. The group tables are changed with no group active, so their content counts whatever
    // the active count says.
    const struct {
        const char *what;
        void (*change)(Tk1World &);
    } cases[] = {
        {"tick", [](Tk1World &w) { w.tick += 1; }},
        {"random state", [](Tk1World &w) { w.random_state ^= 0x100; }},
        {"damage target", [](Tk1World &w) { w.pending_party_damage_target = 0x102; }},
        {"party x", [](Tk1World &w) { w.party.x += 1; }},
        {"timeline clock", [](Tk1World &w) { w.timeline.clock += 1; }},
        {"champion damage word", [](Tk1World &w) { w.champion_damage_words[3] = 1; }},
        {"magic", [](Tk1World &w) { w.magic.word4 ^= 1; }},
        {"projectile", [](Tk1World &w) { w.projectiles.slots[59].attack = 3; }},
        {"explosion", [](Tk1World &w) { w.explosions.reserved = 1; }},
        {"lifecycle", [](Tk1World &w) { std::memset(&w.lifecycle, 1, 8); }},
        {"sensor effects", [](Tk1World &w) { w.sensor_effects.count = 1; }},
        {"misc tail", [](Tk1World &w) { w.save_misc.words[42] = 1; }},
        {"carry-over buffer", [](Tk1World &w) { w.pc_save_carry_over.second[1023] = 1; }},
        {"active-group count", [](Tk1World &w) { w.group_state.active_count = 3; }},
        {"a group's facings", [](Tk1World &w) { w.group_state.directions[0] = 2; }},
        {"a group's last move", [](Tk1World &w) { w.group_state.records[1].bytes[2] = 7; }},
        {"a slot table entry", [](Tk1World &w) { w.group_state.slot_table[127] = 0xFFFF; }},
        {"the direction memo", [](Tk1World &w) { w.group_state.memo_tick = 9; }},
        {"a square byte", [](Tk1World &w) { w.dungeon_header->map_squares[1].bytes[7] ^= 0x01; }},
        {"a stored record", [](Tk1World &w) { w.dungeon_things->raw[TK1_THING_JUNK][1] ^= 0x40; }},
        {"a first thing", [](Tk1World &w) { w.dungeon_things->first_things[0] ^= 0x4000; }},
        {"a column entry", [](Tk1World &w) { w.dungeon_header->column_table[2] += 1; }},
    };
    for (const auto &c : cases) {
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        c.change(tw.w());
        EXPECT_NE(hash_of(tw.w()), h0) << c.what;
    }
    // Outside the snapshot: the receipts and the attack hint.
    TestWorld other;
    ASSERT_EQ(other.ok(), 1);
    // The counterpart to the cases above: fields that are not written must leave the hash alone,
    // or a world read back could not match the world it came from.
    other.w().receipts.published = 5;
    other.w().attack_target_hint_flag = 1;
    EXPECT_EQ(hash_of(other.w()), h0);
}

TEST(Tk1WorldSnapshot, OwnCreatureTablesFoldIntoTheHash) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const uint32_t plain = hash_of(w);
    w.own_creature_profiles = 1;
    // The hash now depends on more than the snapshot's bytes: with this flag set, the creature
    // records are folded in after the CRC is taken.
    const uint32_t own = hash_of(w);
    EXPECT_NE(own, plain);
    // The fold by hand: FNV-1a steps over the nineteen values, each as four
    // little-endian bytes.
    uint32_t expected = gk_fnv1a32_word(plain, 0x47533237u);
    // Offsets in a 26-byte creature record where a two-byte value starts. These seven words take
    // 14 bytes and the other 12 bytes count singly, which makes nineteen values. The fold starts
    // from the plain hash and not from a fresh FNV basis.
    const int words[] = {2, 4, 14, 16, 18, 20, 22};
    for (int type = 0; type < 27; ++type) {
        for (int at = 0; at < 26;) {
            bool word = false;
            for (int k : words) word = word || k == at;
            uint32_t v = w.edition_creature_records[type][at];
            // Joins low and high byte: 0x34 followed by 0x12 gives 0x1234. The step of 2 on the
            // next line then keeps the high byte from being folded a second time on its own.
            if (word) v |= (uint32_t)w.edition_creature_records[type][at + 1] << 8;
            at += word ? 2 : 1;
            expected = gk_fnv1a32_le32(expected, v);
        }
    }
    EXPECT_EQ(own, expected);
    // The last byte of the last record, to show that the fold runs to the very end of the table.
    w.edition_creature_records[26][25] = 1;
    EXPECT_NE(hash_of(w), own);
}

// The fixture after a little play: the door opened, the map-0 group killed
// and taken off its square, a weapon dropped on (2,1) and the floor sensor
// disabled.
void play_a_little(Tk1World &w, const StandardDungeon &s) {
    // The ASSERT macros in here return from this helper alone; the calling test carries on after a
    // failure. Setup errors can therefore appear together with later mismatches.
    Tk1DungeonHeader *h = w.dungeon_header;
    Tk1DungeonThings *t = w.dungeon_things;
    uint8_t &door = h->map_squares[0].bytes[StandardDungeon::kDoorX * 5 + StandardDungeon::kDoorY];
    door = (uint8_t)((door & ~7) | 0);  // open
    ASSERT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(h, t, s.group0, TK1_THING_END_OF_LIST, 0,
                                                       StandardDungeon::kGroup0X,
                                                       StandardDungeon::kGroup0Y),
              1);
    // Done after the unlinking, because until then the group's link is part of its square's chain.
    // The value TK1_THING_NONE marks the record as free, which the round-trip test looks for in
    // the reader.
    ASSERT_EQ(orch_set_next_thing_compat(t, s.group0, TK1_THING_NONE), 1);
    const uint16_t weapon = F0516_DUNGEON_GetUnusedThing_Compat(t, TK1_THING_WEAPON, nullptr, nullptr);
    ASSERT_NE(weapon, TK1_THING_NONE);
    // The shift binds tighter than the OR, so this adds 0x8000 and puts 2 in the top two bits of
    // the thing, above its type and index.
    ASSERT_EQ(F0514_DUNGEON_LinkThingToList_Compat(h, t, (uint16_t)(weapon | 2 << 14),
                                                   TK1_THING_END_OF_LIST, 0,
                                                   StandardDungeon::kSensorX,
                                                   StandardDungeon::kSensorY),
              1);
    uint8_t *sensor = t->raw[TK1_THING_SENSOR] + 8 * tk1_thing_index(s.sensor);
    // The type is in the low seven bits of this byte. Bit 7 belongs to the value beside it, which
    // runs on into the next byte, so it is kept here.
    sensor[2] &= 0x80;  // type 0: inactive
    sensor[3] = 0;
    // The edit went to the stored bytes alone. Without the refresh the decoded sensor would keep
    // its old type, and the two forms would disagree.
    ASSERT_EQ(tk1_dungeon_refresh_unpacked_record(t, TK1_THING_SENSOR, tk1_thing_index(s.sensor)), 1);
    ASSERT_EQ(t->sensors[tk1_thing_index(s.sensor)].sensor_type, 0);
}

TEST(Tk1WorldSnapshot, DungeonChangesTravelAndAreReproduced) {
    TestWorld played;
    ASSERT_EQ(played.ok(), 1);
    const uint32_t fresh_hash = hash_of(played.w());
    play_a_little(played.w(), played.s);
    const uint32_t played_hash = hash_of(played.w());
    EXPECT_NE(played_hash, fresh_hash);
    Tk1DungeonDelta *delta = static_cast<Tk1DungeonDelta *>(std::malloc(sizeof(Tk1DungeonDelta)));
    ASSERT_NE(delta, nullptr);
    ASSERT_EQ(tk1_world_dungeon_delta_build(&played.w(), delta), 1);
    // The play touches at least a square, a group, a weapon and a sensor along with the lists that
    // link them. The upper bound shows that only differences are recorded, not whole tables.
    EXPECT_GE(delta->count, 5u);
    EXPECT_LT(delta->count, 20u);
    std::free(delta);
    const std::vector<uint8_t> s = snapshot(played.w());
    ASSERT_EQ(s.size(), kFixed);

    // Into a world fresh from the same dungeon, and into one played otherwise.
    for (bool replayed : {false, true}) {
        TestWorld fresh;
        ASSERT_EQ(fresh.ok(), 1);
        if (replayed) {
            // Changes the writer never made. The snapshot has no record that mentions them, so the
            // read must first return the dungeon to its built state and then apply the writer's
            // changes, or these would remain.
            fresh.w().dungeon_header->map_squares[1].bytes[8] ^= 0x02;
            fresh.w().dungeon_things->raw[TK1_THING_GROUP][4] = 9;
            ASSERT_EQ(tk1_dungeon_refresh_unpacked_record(fresh.w().dungeon_things, TK1_THING_GROUP, 0), 1);
        }
        size_t consumed = 0;
        ASSERT_EQ(tk1_world_snapshot_read(&fresh.w(), s.data(), s.size(), &consumed), 1);
        Tk1World &r = fresh.w();
        const Tk1DungeonHeader &ph = *played.w().dungeon_header, &rh = *r.dungeon_header;
        const Tk1DungeonThings &pt = *played.w().dungeon_things, &rt = *r.dungeon_things;
        for (int m = 0; m < 2; ++m)
            EXPECT_EQ(std::memcmp(ph.map_squares[m].bytes, rh.map_squares[m].bytes, 30), 0) << m;
        EXPECT_EQ(std::memcmp(ph.column_table, rh.column_table, (size_t)ph.column_count * 2), 0);
        EXPECT_EQ(std::memcmp(pt.first_things, rt.first_things, (size_t)pt.first_thing_count * 2), 0);
        for (int type = 0; type < 16; ++type) {
            // A type with no records has no table, so there is nothing to compare.
            if (!pt.raw[type]) continue;
            EXPECT_EQ(std::memcmp(pt.raw[type], rt.raw[type],
                                  (size_t)pt.thing_counts[type] * tk1_thing_record_size(type)),
                      0)
                << type;
        }
        // The decoded records follow their stored ones.
        EXPECT_EQ(rt.sensors[tk1_thing_index(played.s.sensor)].sensor_type, 0);
        EXPECT_EQ(rt.groups[tk1_thing_index(played.s.group0)].link, TK1_THING_NONE);
        // Group 0 had its creature type changed to 9 in the replayed world, in stored and decoded
        // form. Equality here shows that undoing a change refreshes the decoded copy as well.
        EXPECT_EQ(rt.groups[0].creature_type, pt.groups[0].creature_type);
        EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&rh, &rt, 0, StandardDungeon::kGroup0X,
                                                           StandardDungeon::kGroup0Y),
                  TK1_THING_END_OF_LIST);
        EXPECT_EQ(hash_of(r), played_hash) << replayed;
    }
}

TEST(Tk1WorldSnapshot, DoorOpenAndShutHashDifferently) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    uint8_t &door = tw.w().dungeon_header->map_squares[0].bytes[StandardDungeon::kDoorX * 5 +
                                                                 StandardDungeon::kDoorY];
    const uint8_t shut = door;
    const uint32_t shut_hash = hash_of(tw.w());
    // Clears the three state bits and leaves the rest of the square byte, so the two hashes differ
    // through the door's state alone.
    door = (uint8_t)(shut & ~7);
    const uint32_t open_hash = hash_of(tw.w());
    EXPECT_NE(open_hash, shut_hash);
    door = shut;
    EXPECT_EQ(hash_of(tw.w()), shut_hash);
}

TEST(Tk1WorldSnapshot, SnapshotOfAnotherDungeonIsRefusedWithItsReason) {
    StandardDungeon variant = gktest::make_standard_dungeon();
    // One more junk record is enough to change the counts. Differences are recorded by position in
    // the tables, so they have no meaning for a dungeon with other tables.
    variant.builder.add_junk({});
    TestWorld other(variant.builder), target;
    ASSERT_EQ(other.ok(), 1);
    ASSERT_EQ(target.ok(), 1);
    const std::vector<uint8_t> s = snapshot(other.w());
    ASSERT_EQ(s.size(), kFixed);
    const std::vector<uint8_t> before = state_of(target.w());
    size_t consumed = 0;
    const int code = tk1_world_snapshot_read(&target.w(), s.data(), s.size(), &consumed);
    EXPECT_EQ(code, TK1_SNAPSHOT_ERR_OTHER_COUNTS);
    EXPECT_STREQ(tk1_world_snapshot_error_text(code),
                 "the snapshot belongs to another dungeon (record counts differ)");
    EXPECT_TRUE(state_of(target.w()) == before);

    // With file fingerprints the fingerprint decides first.
    other.w().dungeon_fingerprint = 0x11111111;
    // The record counts still differ here as well, so getting the fingerprint error shows which of
    // the two checks comes first.
    target.w().dungeon_fingerprint = 0x22222222;
    const std::vector<uint8_t> t = snapshot(other.w());
    EXPECT_EQ(tk1_world_snapshot_read(&target.w(), t.data(), t.size(), &consumed),
              TK1_SNAPSHOT_ERR_OTHER_FINGERPRINT);
}

TEST(Tk1WorldSnapshot, WritesThatCannotBeFaithfulFailWithAReason) {
    // More changes than the block holds: refused, never cut.
    StandardDungeon big = gktest::make_standard_dungeon();
    // Sized around the block's limit of 1,024 records: the 600 added junk things fit when each has
    // changed, while the 500 pieces of armour take the total past 1,100.
    for (int i = 0; i < 600; ++i) big.builder.add_junk({});
    for (int i = 0; i < 500; ++i) big.builder.add_armour({});
    TestWorld tw(big.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1DungeonThings &t = *tw.w().dungeon_things;
    // Junk records are four bytes long, so this flips one bit in each of them, and each becomes a
    // change of its own.
    for (int i = 0; i < t.thing_counts[TK1_THING_JUNK]; ++i) t.raw[TK1_THING_JUNK][4 * i + 2] ^= 1;
    int code = 0;
    EXPECT_FALSE(snapshot(tw.w(), &code).empty());
    EXPECT_EQ(code, 1);  // 600-odd changes still fit
    for (int i = 0; i < t.thing_counts[TK1_THING_ARMOUR]; ++i) t.raw[TK1_THING_ARMOUR][4 * i + 2] ^= 1;
    EXPECT_TRUE(snapshot(tw.w(), &code).empty());
    EXPECT_EQ(code, TK1_SNAPSHOT_ERR_TOO_MANY_CHANGES);
    EXPECT_STREQ(tk1_world_snapshot_error_text(code),
                 "the dungeon changed in more places than a snapshot holds (1,024 records)");
    uint32_t h = 0;
    // The hash covers the same bytes as the snapshot, so a world that cannot be written has no
    // hash either, and the call returns 0.
    EXPECT_EQ(F0891_ORCH_WorldHash_Compat(&tw.w(), &h), 0);

    // A world that kept no copy of its dungeon as built cannot say what changed.
    TestWorld bare;
    ASSERT_EQ(bare.ok(), 1);
    // Changes are found by comparing the dungeon with its built copy. Without that copy the write
    // is refused, even though nothing in this dungeon has changed.
    bare.w().dungeon_baseline = nullptr;
    EXPECT_TRUE(snapshot(bare.w(), &code).empty());
    EXPECT_EQ(code, TK1_SNAPSHOT_ERR_NO_BUILT_DUNGEON);

    // A buffer one byte short.
    TestWorld small;
    ASSERT_EQ(small.ok(), 1);
    std::vector<uint8_t> buffer(kFixed - 1);
    // Starts at a value other than 0, so that the check below shows the failed write resetting it.
    size_t written = 5;
    EXPECT_EQ(tk1_world_snapshot_write(&small.w(), buffer.data(), buffer.size(), &written),
              TK1_SNAPSHOT_ERR_CAPACITY);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(F0897_WORLD_Serialize_Compat(&small.w(), buffer.data(), buffer.size(), &written), 0);
}

TEST(Tk1WorldSnapshot, WorldWithoutDungeonRoundTrips) {
    // These worlds never get a dungeon, so releasing the record itself is enough. The clone test
    // has a world that owns one and needs a fuller deleter.
    std::unique_ptr<Tk1World, void (*)(Tk1World *)> a(F0880_WORLD_AllocDefault_Compat(),
                                                      [](Tk1World *w) { std::free(w); });
    std::unique_ptr<Tk1World, void (*)(Tk1World *)> b(F0880_WORLD_AllocDefault_Compat(),
                                                      [](Tk1World *w) { std::free(w); });
    ASSERT_EQ(F0881_WORLD_InitDefault_Compat(a.get(), 9), 1);
    ASSERT_EQ(F0881_WORLD_InitDefault_Compat(b.get(), 1), 1);
    const std::vector<uint8_t> s = snapshot(*a);
    // The same size as with a dungeon: the change block keeps its room even when there is no
    // dungeon to compare.
    ASSERT_EQ(s.size(), kFixed);
    size_t consumed = 0;
    ASSERT_EQ(tk1_world_snapshot_read(b.get(), s.data(), s.size(), &consumed), 1);
    // The writer was started with 9 and the reader with 1, so the 9 can only have come from the
    // snapshot.
    EXPECT_EQ(b->random_state, 9u);
    // A world with a dungeon refuses a snapshot of a world without one.
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    EXPECT_EQ(tk1_world_snapshot_read(&tw.w(), s.data(), s.size(), &consumed),
              TK1_SNAPSHOT_ERR_OTHER_COUNTS);
}

TEST(Tk1WorldSnapshot, CloneWithItsOwnDungeon) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    std::unique_ptr<Tk1World, void (*)(Tk1World *)> copy(F0880_WORLD_AllocDefault_Compat(),
                                                         [](Tk1World *w) {
                                                             // Order matters: the first call releases what the
                                                             // world owns, here its own dungeon, and has to read
                                                             // the record to do so. Only then can the record go.
                                                             F0883_WORLD_Free_Compat(w);
                                                             std::free(w);
                                                         });
    ASSERT_EQ(tk1_world_clone_with_own_dungeon(&tw.w(), copy.get()), 1);
    EXPECT_EQ(copy->owns_dungeon, 1u);
    EXPECT_NE(copy->dungeon_header, tw.w().dungeon_header);
    EXPECT_NE(copy->dungeon_things, tw.w().dungeon_things);
    // The built copy is shared, not cloned, and stays with the source world. The source must
    // therefore outlive the clone; here `copy` is declared after `tw` and so is destroyed before
    // it.
    EXPECT_EQ(copy->dungeon_baseline, tw.w().dungeon_baseline);
    EXPECT_EQ(copy->owns_dungeon_baseline, 0u);
    EXPECT_EQ(hash_of(*copy), hash_of(tw.w()));
    const std::vector<uint8_t> before = state_of(tw.w());
    // The fixture's thing values fit the clone too, because its tables have the same layout.
    // Playing there must not reach the source, whose state is compared below.
    play_a_little(*copy, tw.s);
    EXPECT_NE(hash_of(*copy), hash_of(tw.w()));
    EXPECT_TRUE(state_of(tw.w()) == before);
}

}  // namespace

namespace {

// A source explosion on (2,2), cell 1, with its kind-4 step queued.
void create_source_explosion(Tk1World &w) {
    Tk1ExplosionRequest rq{};
    rq.type = 7;
    rq.power = 90;
    rq.x = 2;
    rq.y = 2;
    rq.start_tick = w.tick;
    ASSERT_EQ(F0887_ORCH_CreateSourceExplosion_Compat(&w, &rq, 1), 1);
}

TEST(Tk1WorldSnapshot, ExplosionsOfPcDungeonsNeedExactlyOneOwner) {
    // An explosion must have exactly one timeline step that owns it. The step names its slot in w6
    // and its thing in w8, so none, two, or one with a wrong thing all fail. An event of kind 13
    // with the same slot number does not count as an owner and changes nothing.
    const struct {
        const char *what;
        void (*change)(Tk1World &);
        int admissible;
    } cases[] = {
        {"its own step", [](Tk1World &) {}, 1},
        {"two steps",
         [](Tk1World &w) {
             Tk1TimelineEvent e = w.timeline.events[0];
             e.fire_tick += 3;
             F0721_TIMELINE_Schedule_Compat(&w.timeline, &e);
         },
         0},
        {"a step that lost its thing",
         [](Tk1World &w) { w.timeline.events[0].w8 += 1; }, 0},
        {"no step", [](Tk1World &w) { F0720_TIMELINE_Init_Compat(&w.timeline, 0); }, 0},
        {"continuation word 256",
         [](Tk1World &w) { w.explosions.slots[w.timeline.events[0].w6].alt_source_b = 256; }, 0},
        {"another event naming the slot",
         [](Tk1World &w) {
             Tk1TimelineEvent e{};
             e.kind = 13;
             e.fire_tick = 9;
             e.w6 = w.timeline.events[0].w6;
             F0721_TIMELINE_Schedule_Compat(&w.timeline, &e);
         },
         1},
    };
    for (const auto &c : cases) {
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        create_source_explosion(w);
        // With a single event queued, events[0] in the cases is sure to be the explosion's own
        // step.
        ASSERT_EQ(w.timeline.count, 1u);
        c.change(w);
        // The rule applies to dungeons in PC layout alone. Before the flag is set, even the broken
        // cases pass.
        EXPECT_EQ(orch_pc34_c25_snapshot_admissible(&w), 1) << c.what << " (not PC layout)";
        w.dungeon_things->pc_layout = 1;
        EXPECT_EQ(orch_pc34_c25_snapshot_admissible(&w), c.admissible) << c.what;
        int code = 0;
        EXPECT_EQ(snapshot(w, &code).empty(), c.admissible == 0) << c.what;
        // The writer applies the same rule, so a world that fails the check cannot be saved and
        // gives the reason in its code.
        EXPECT_EQ(code, c.admissible ? 1 : TK1_SNAPSHOT_ERR_EXPLOSION_OWNERS) << c.what;
    }
}

TEST(Tk1WorldSnapshot, FluxcageEndOwnsItsExplosion) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t cage = s.builder.add_explosion({.type = 50, .attack = 70});
    s.builder.place(cage, 0, 2, 3);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.dungeon_things->pc_layout = 1;
    const uint8_t *raw = w.dungeon_things->raw[TK1_THING_EXPLOSION] + 4 * tk1_thing_index(cage);
    // Taken over the four stored bytes of the cage's record. The slot and the event both carry it,
    // which ties them to that very record.
    const int32_t fp = (int32_t)tk1_v1_c15_layout_fingerprint_pc34(raw, 4);
    // The slot is filled by hand to agree with the placed thing: type 50, map 0, square (2,3), and
    // power 70 equal to the record's attack.
    Tk1Explosion &x = w.explosions.slots[4];
    x = Tk1Explosion{};
    x.slot = 4;
    x.type = 50;
    x.map = 0;
    x.x = 2;
    x.y = 3;
    x.power = 70;
    x.alt_source_a = fp;
    x.live = 1;
    // In order after the kind and tick come map, x and y; further on w6 is slot 4, w7 the type, w8
    // the thing and w9 the fingerprint, and the last word must be 0. Each spoiled case breaks one
    // of these agreements.
    const Tk1TimelineEvent end{14, 40, 0, 2, 3, 0, 4, 50, cage, fp, 0};
    const struct {
        const char *what;
        void (*spoil)(Tk1World &, Tk1TimelineEvent &);
        int admissible;
    } cases[] = {
        {"well formed", [](Tk1World &, Tk1TimelineEvent &) {}, 1},
        {"w10 set", [](Tk1World &, Tk1TimelineEvent &e) { e.w10 = 1; }, 0},
        {"other fingerprint", [](Tk1World &, Tk1TimelineEvent &e) { e.w9 ^= 1; }, 0},
        {"other square", [](Tk1World &, Tk1TimelineEvent &e) { e.x = 1; }, 0},
        {"off the map", [](Tk1World &, Tk1TimelineEvent &e) { e.y = 7; }, 0},
        {"not a fluxcage", [](Tk1World &, Tk1TimelineEvent &e) { e.w7 = 7; }, 0},
        {"slot power differs", [](Tk1World &ww, Tk1TimelineEvent &) { ww.explosions.slots[4].power = 1; }, 0},
    };
    for (const auto &c : cases) {
        // All cases share one world, so the slot is saved here and put back at the end of the
        // round. The event is a fresh copy each time, and the timeline is emptied before it is
        // queued.
        const Tk1Explosion saved = x;
        Tk1TimelineEvent e = end;
        // Must come before the scheduling below, because most cases alter the local event and not
        // the queued one.
        c.spoil(w, e);
        F0720_TIMELINE_Init_Compat(&w.timeline, 0);
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
        EXPECT_EQ(orch_pc34_c25_snapshot_admissible(&w), c.admissible) << c.what;
        x = saved;
    }
}

TEST(Tk1WorldSnapshot, PcDungeonRefusesASnapshotWhoseExplosionsHaveNoOwner) {
    TestWorld a, b;
    ASSERT_EQ(a.ok(), 1);
    ASSERT_EQ(b.ok(), 1);
    create_source_explosion(a.w());
    // The writer is not in PC layout, so it may still write the explosion that now has no owner.
    F0720_TIMELINE_Init_Compat(&a.w().timeline, 0);  // the step is gone
    const std::vector<uint8_t> s = snapshot(a.w());
    ASSERT_EQ(s.size(), kFixed);
    // Only the reader has the PC layout, so the refusal must come from its own check of the
    // incoming world, made before anything is stored.
    b.w().dungeon_things->pc_layout = 1;
    const std::vector<uint8_t> before = state_of(b.w());
    size_t consumed = 0;
    EXPECT_EQ(tk1_world_snapshot_read(&b.w(), s.data(), s.size(), &consumed),
              TK1_SNAPSHOT_ERR_EXPLOSION_OWNERS);
    EXPECT_TRUE(state_of(b.w()) == before);
}

}  // namespace
