/*
 * Builds small dungeons holding a chest, loads them, and checks opening and closing it. Opening
 * walks the linked chain of contents, lists up to eight things and digests the chain; closing
 * writes a new chain from eight slots. The links exist twice, in the raw records and in the
 * unpacked tables, and the two must agree before and after. A refusal shows in the admitted field,
 * as the admit calls return 1 even then, while a refused commit returns 0 and leaves the records
 * as they were.
 */
#include "tk1/rules/tk1_chest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_fnv.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// Marks an empty slot; the end of a chain is a different value, 0xFFFE.
constexpr uint16_t kNone = 0xFFFF;

// The standard fixture with a chest on the party's square holding `n` junk
// things (and a second, empty chest beside it).
struct ChestDungeon {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    uint16_t chest = 0, empty_chest = 0;
    std::vector<uint16_t> junk;

    explicit ChestDungeon(int n) {
        for (int i = 0; i < n; ++i) junk.push_back(d.builder.add_junk({.type = 29 + i % 8}));
        if (!junk.empty()) d.builder.chain(junk);
        // The container stores just the head of the chain, or the end marker when there is no
        // junk.
        const uint16_t first = junk.empty() ? 0xFFFE : junk[0];
        chest = d.builder.place(d.builder.add_container({.contents = first}), 0, 1, 1);
        empty_chest = d.builder.place(d.builder.add_container({}), 0, 1, 2);
    }
};

uint16_t stored_next(const Tk1DungeonThings &t, uint16_t thing) {
    const uint8_t *r = tk1_v1_dungeon_get_thing_data_pc34(&t, thing);
    // The link to the next thing is the first two bytes of a record, low byte first.
    return (uint16_t)(r[0] | r[1] << 8);
}

uint16_t stored_contents(const Tk1DungeonThings &t, uint16_t chest) {
    // Contents follow the link, in bytes 2 and 3, low byte first.
    const uint8_t *r = tk1_v1_dungeon_get_thing_data_pc34(&t, chest);
    return (uint16_t)(r[2] | r[3] << 8);
}

// Flattens the raw records plus the unpacked junk links and container contents, so one comparison
// catches a write to either form. The unpacked fields are copied in host byte order, which does no
// harm as the result is compared with another from the same run.
std::vector<uint8_t> all_records(const Tk1DungeonThings &t) {
    std::vector<uint8_t> bytes;
    for (int type = 0; type < 16; ++type) {
        const int size = tk1_thing_record_size(type);
        if (t.raw[type]) bytes.insert(bytes.end(), t.raw[type], t.raw[type] + size * t.thing_counts[type]);
    }
    for (int i = 0; i < t.junk_count; ++i) {
        const uint8_t *p = (const uint8_t *)&t.junk[i].link;
        bytes.insert(bytes.end(), p, p + 2);
    }
    for (int i = 0; i < t.container_count; ++i) {
        const uint8_t *p = (const uint8_t *)&t.containers[i].contents;
        bytes.insert(bytes.end(), p, p + 2);
    }
    return bytes;
}

}  // namespace

TEST(Tk1Chest, OpenWalksTheChainAndShowsEight) {
    ChestDungeon c(10);
    gktest::LoadedDungeon l(c.d.builder);
    ASSERT_EQ(l.ok, 1);
    Tk1V1ChestContents contents{};
    ASSERT_EQ(tk1_v1_chest_open_admit_f0333_pc34(&l.t, c.chest, &contents), 1);
    EXPECT_EQ(contents.admitted, 1u);
    EXPECT_EQ(contents.count, 8u);
    EXPECT_EQ(contents.container, c.chest);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(contents.things[i], c.junk[i]) << i;
    // The digests cover the container's record and all ten contained things
    // (FNV-1a: "a" hashes to 0xE40C292C).
    EXPECT_EQ(gk_fnv1a32((const uint8_t *)"a", 1), 0xE40C292Cu);
    EXPECT_EQ(contents.container_digest, tk1_thing_digest(&l.t, c.chest));
    uint32_t chain = GK_FNV32_BASIS;
    // Each digest is folded into the running hash, so the order of the chain counts as well as its
    // members.
    for (uint16_t j : c.junk) chain = gk_fnv1a32_word(chain, tk1_thing_digest(&l.t, j));
    EXPECT_EQ(contents.chain_digest, chain);

    ASSERT_EQ(tk1_v1_chest_open_admit_f0333_pc34(&l.t, c.empty_chest, &contents), 1);
    EXPECT_EQ(contents.admitted, 1u);
    EXPECT_EQ(contents.count, 0u);
    // The struct still held the full chest's list, so slot 0 must be overwritten with the empty
    // mark.
    EXPECT_EQ(contents.things[0], kNone);
}

TEST(Tk1Chest, OpenRefusesDamagedChests) {
    {
        ChestDungeon c(3);
        // Links have to be damaged before LoadedDungeon takes the builder. The chain becomes 0, 1,
        // 2, 0, which an unguarded walk would follow forever.
        c.d.builder.force_link(c.junk[2], c.junk[0]);  // loops back
        gktest::LoadedDungeon l(c.d.builder);
        ASSERT_EQ(l.ok, 1);
        Tk1V1ChestContents contents{};
        tk1_v1_chest_open_admit_f0333_pc34(&l.t, c.chest, &contents);
        EXPECT_EQ(contents.admitted, 0u) << "loop";
    }
    {
        ChestDungeon c(2);
        c.d.builder.force_link(c.junk[1], c.chest);  // holds itself
        gktest::LoadedDungeon l(c.d.builder);
        Tk1V1ChestContents contents{};
        tk1_v1_chest_open_admit_f0333_pc34(&l.t, c.chest, &contents);
        EXPECT_EQ(contents.admitted, 0u) << "self";
    }
    {
        ChestDungeon c(2);
        c.d.builder.force_link(c.junk[1], tk1_thing_make(12, 0));  // a type without records
        gktest::LoadedDungeon l(c.d.builder);
        Tk1V1ChestContents contents{};
        tk1_v1_chest_open_admit_f0333_pc34(&l.t, c.chest, &contents);
        EXPECT_EQ(contents.admitted, 0u) << "no record";
    }
    ChestDungeon c(2);
    gktest::LoadedDungeon l(c.d.builder);
    ASSERT_EQ(l.ok, 1);
    Tk1V1ChestContents contents{};
    // Not a container, out of range, or its two forms disagree.
    for (uint16_t thing : {c.junk[0], (uint16_t)tk1_thing_make(9, 60), (uint16_t)0xFFFE}) {
        tk1_v1_chest_open_admit_f0333_pc34(&l.t, thing, &contents);
        EXPECT_EQ(contents.admitted, 0u) << thing;
    }
    // Changes the unpacked table alone: it now starts at junk[1] while the raw record still starts
    // at junk[0].
    l.t.containers[tk1_thing_index(c.chest)].contents = c.junk[1];
    tk1_v1_chest_open_admit_f0333_pc34(&l.t, c.chest, &contents);
    EXPECT_EQ(contents.admitted, 0u) << "mirror";
    EXPECT_EQ(tk1_v1_chest_open_admit_f0333_pc34(nullptr, c.chest, &contents), 1);
    EXPECT_EQ(contents.admitted, 0u);
}

TEST(Tk1Chest, CloseRelinksTheChainFromTheSlots) {
    ChestDungeon c(4);
    gktest::LoadedDungeon l(c.d.builder);
    ASSERT_EQ(l.ok, 1);
    // Taken in reverse of the chain 0, 1, 2, 3 and placed with gaps, so the new order can come
    // from the slots alone. The close reports the things at their slot positions; the later open
    // packs them to the front.
    const uint16_t a = c.junk[3], b = c.junk[1];
    const uint16_t slots[8] = {kNone, a, kNone, b, kNone, kNone, kNone, kNone};
    Tk1V1ChestContents contents{};
    ASSERT_EQ(tk1_v1_chest_close_commit_f0334_pc34(&l.t, c.chest, slots, &contents), 1);
    EXPECT_EQ(contents.things[1], a);
    EXPECT_EQ(contents.things[3], b);
    EXPECT_EQ(contents.count, 2u);
    // Stored records and unpacked tables agree: A -> B -> end, A first.
    EXPECT_EQ(stored_contents(l.t, c.chest), a);
    EXPECT_EQ(l.t.containers[tk1_thing_index(c.chest)].contents, a);
    EXPECT_EQ(stored_next(l.t, a), b);
    EXPECT_EQ(l.t.junk[tk1_thing_index(a)].link, b);
    // b used to lead on to junk[2], so its link must be cut, or the removed thing would still be
    // in the chest.
    EXPECT_EQ(stored_next(l.t, b), 0xFFFE);
    EXPECT_EQ(l.t.junk[tk1_thing_index(b)].link, 0xFFFE);

    // Opening again finds exactly what was closed.
    ASSERT_EQ(tk1_v1_chest_open_admit_f0333_pc34(&l.t, c.chest, &contents), 1);
    EXPECT_EQ(contents.admitted, 1u);
    EXPECT_EQ(contents.count, 2u);
    EXPECT_EQ(contents.things[0], a);
    EXPECT_EQ(contents.things[1], b);

    const uint16_t none[8] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    ASSERT_EQ(tk1_v1_chest_close_commit_f0334_pc34(&l.t, c.chest, none, &contents), 1);
    EXPECT_EQ(stored_contents(l.t, c.chest), 0xFFFE);
    EXPECT_EQ(l.t.containers[tk1_thing_index(c.chest)].contents, 0xFFFE);
}

TEST(Tk1Chest, RefusedClosesWriteNothing) {
    ChestDungeon c(4);
    gktest::LoadedDungeon l(c.d.builder);
    ASSERT_EQ(l.ok, 1);
    const uint16_t j = c.junk[0];
    // The first slot holds a valid thing in all five cases, so a close that wrote links before
    // checking the rest would disturb the records. 0x4000 alters the cell bits of the reference
    // but not the record it names, so it still counts as a duplicate.
    const struct {
        const char *name;
        uint16_t slots[8];
        uint16_t container;
    } cases[] = {
        {"same thing twice", {j, kNone, j, kNone, kNone, kNone, kNone, kNone}, c.chest},
        {"same record, other cell", {j, kNone, (uint16_t)(j | 0x4000), kNone, kNone, kNone, kNone, kNone}, c.chest},
        {"the chest itself", {j, c.chest, kNone, kNone, kNone, kNone, kNone, kNone}, c.chest},
        {"no record", {j, (uint16_t)tk1_thing_make(10, 200), kNone, kNone, kNone, kNone, kNone, kNone}, c.chest},
        {"not a container", {j, kNone, kNone, kNone, kNone, kNone, kNone, kNone}, c.junk[1]},
    };
    const std::vector<uint8_t> before = all_records(l.t);
    for (const auto &k : cases) {
        Tk1V1ChestContents contents{};
        ASSERT_EQ(tk1_v1_chest_close_admit_f0334_pc34(&l.t, k.container, k.slots, &contents), 1);
        EXPECT_EQ(contents.admitted, 0u) << k.name;
        EXPECT_EQ(tk1_v1_chest_close_commit_f0334_pc34(&l.t, k.container, k.slots, &contents), 0) << k.name;
        EXPECT_EQ(all_records(l.t), before) << k.name;
    }
    EXPECT_EQ(tk1_v1_chest_close_commit_f0334_pc34(&l.t, c.chest, nullptr, nullptr), 0);
}
