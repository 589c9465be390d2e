/*
 * Builds worlds from a small standard dungeon by way of a file, a memory buffer and a buffer with
 * IIGS creature records, and compares each start with expect_fixture_start or with single fields.
 * Refused input is tried as well, to see whether the world is left alone or cleared. The last test
 * writes a snapshot of one built world and reads it into another built from the same file.
 * WorldPtr holds the worlds and releases them at the end of each test.
 */
#include "tk1/world/tk1_world_construction.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

using gktest::StandardDungeon;

constexpr uint32_t kSeed = 61861;

// Written apart from the program's CRC: bit by bit.
uint32_t crc32_of(const std::vector<uint8_t> &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Owns one world. What the world holds is released first and the record itself after it; the other
// way round would read freed memory. It must not be copied, since both copies would free the same
// world.
struct WorldPtr {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    ~WorldPtr() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

// Runs in a folder for the scope, then goes back.
struct InFolder {
    std::string old;
    explicit InFolder(const std::string &dir) {
        char buf[4096];
        // If the current folder cannot be read, old stays empty and the destructor does not try to
        // go back.
        old = getcwd(buf, sizeof buf) ? buf : "";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~InFolder() {
        if (!old.empty()) { EXPECT_EQ(chdir(old.c_str()), 0); }
    }
};

void expect_fixture_start(const Tk1World &w) {
    EXPECT_EQ(w.tick, 0u);
    EXPECT_EQ(w.owns_dungeon, 1u);
    EXPECT_EQ(w.party.map, 0);
    EXPECT_EQ(w.party.x, StandardDungeon::kStartX);
    EXPECT_EQ(w.party.y, StandardDungeon::kStartY);
    EXPECT_EQ(w.party.direction, 1);  // east
    EXPECT_EQ(w.current_map, 0u);
    EXPECT_EQ(w.creature_ai_count, 1u);
    // The next line reads events[0], so an empty timeline has to stop here. In a helper ASSERT
    // leaves only the helper; the calling test goes on.
    ASSERT_EQ(w.timeline.count, 1u);
    const Tk1TimelineEvent &e = w.timeline.events[0];
    EXPECT_EQ(e.kind, 19);
    EXPECT_EQ(e.fire_tick, 1u);
    EXPECT_EQ(e.map, 0);
    EXPECT_EQ(e.x, StandardDungeon::kGroup0X);
    EXPECT_EQ(e.w6, 0);  // the group index
    EXPECT_EQ(e.w8, 37);
    // 255 - 21 = 234 = 0xEA, and 0x500 | 0xEA = 0x5EA.
    EXPECT_EQ(e.w10, 0x5EA);  // 0x500 | (255 - 21 movement ticks)
}

TEST(Tk1WorldConstruction, FromTheFixtureFile) {
    StandardDungeon s = gktest::make_standard_dungeon();
    gktest::TempDir dir;
    const std::string path = dir.file("DUNGEON.DAT");
    const std::vector<uint8_t> file = s.builder.body();
    ASSERT_TRUE(gktest::write_bytes(path, file));
    WorldPtr w;
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDat_Compat(path.c_str(), kSeed, w.w), 1);
    expect_fixture_start(*w.w);
    // The fingerprint is the CRC-32 of the bytes as they lie in the file. The compressed copy
    // below therefore has a different one, although it yields the same start.
    EXPECT_EQ(w.w->dungeon_fingerprint, crc32_of(file));
    EXPECT_EQ(dungeon_file_fingerprint(path.c_str()), crc32_of(file));

    // A second construction on the same record gives its first dungeon back.
    const std::string packed = dir.file("PACKED.DAT");
    const std::vector<uint8_t> compressed = s.builder.compressed();
    ASSERT_TRUE(gktest::write_bytes(packed, compressed));
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDat_Compat(packed.c_str(), kSeed, w.w), 1);
    expect_fixture_start(*w.w);
    EXPECT_EQ(w.w->dungeon_fingerprint, crc32_of(compressed));

    EXPECT_EQ(F0882_WORLD_InitFromDungeonDat_Compat(dir.file("MISSING.DAT").c_str(), kSeed, w.w), 0);
    EXPECT_EQ(dungeon_file_fingerprint(dir.file("MISSING.DAT").c_str()), 0u);
    ASSERT_TRUE(gktest::write_bytes(dir.file("EMPTY"), {}));
    // Zero stands for an empty file as well as a missing one. It is also the plain CRC-32 of no
    // bytes, ~0xFFFFFFFF.
    EXPECT_EQ(dungeon_file_fingerprint(dir.file("EMPTY").c_str()), 0u);
}

TEST(Tk1WorldConstruction, BufferBuiltWorldsOpenNoFile) {
    StandardDungeon s = gktest::make_standard_dungeon();
    gktest::TempDir dir;
    // A decoy in the working folder: if building from memory opened a file of this name, its four
    // bytes could turn up as a fingerprint. The expected 0 shows that no file was hashed.
    ASSERT_TRUE(gktest::write_bytes(dir.file("tk1-fmtowns-dungeon-buffer"), {1, 2, 3, 4}));
    // Declared after dir and so destroyed before it, which means the process has left the folder
    // by the time dir is torn down.
    InFolder in(dir.path());
    const std::vector<uint8_t> memory = s.builder.with_checksum();
    WorldPtr w;
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed, w.w), 1);
    expect_fixture_start(*w.w);
    EXPECT_EQ(w.w->dungeon_fingerprint, 0u);

    EXPECT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), 0, kSeed, w.w), 0);
    EXPECT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(nullptr, memory.size(), kSeed, w.w), 0);
    // A dungeon that does not load leaves the world as it was: here still
    // the complete world built above.
    std::vector<uint8_t> damaged = memory;
    // Only the last byte changes, so the dungeon data is intact and the checksum alone makes the
    // load fail.
    damaged.back() ^= 0x55;  // checksum
    EXPECT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(damaged.data(), damaged.size(), kSeed, w.w), 0);
    expect_fixture_start(*w.w);
    WorldPtr fresh;
    // A world that had no dungeon still has none after the failure, and the ownership flag stays
    // 0, so the destructor has no dungeon to release.
    EXPECT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(damaged.data(), damaged.size(), kSeed, fresh.w), 0);
    EXPECT_EQ(fresh.w->dungeon_header, nullptr);
    EXPECT_EQ(fresh.w->owns_dungeon, 0u);
}

TEST(Tk1WorldConstruction, IigsCreatureRecords) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const std::vector<uint8_t> memory = s.builder.with_checksum();
    // 27 records of 26 bytes each. Byte 0 must hold the record's own index, which the loop fills
    // in.
    std::vector<uint8_t> records(27 * 26, 0);
    for (int i = 0; i < 27; ++i) {
        uint8_t *r = &records[(size_t)i * 26];
        r[0] = (uint8_t)i;
        r[6] = 40;             // word 3
        // The expected word 1 is 5, so the 3 in the upper half of the byte must not get into it.
        r[14] = 0x35;          // word 1: 5
        r[15] = 0x07;          // word 2: 7
        // Low byte first: 0x34, 0x12 becomes 0x1234 in word 12.
        r[2] = 0x34;           // word 12
        r[3] = 0x12;
    }
    WorldPtr w;
    std::memset(w.w, 0xA5, sizeof *w.w);
    // The pattern turns the pointers into nonsense. Both ownership flags must be 0, or releasing
    // the world would free them.
    w.w->owns_dungeon = 0;
    w.w->owns_dungeon_baseline = 0;
    std::vector<uint8_t> before((uint8_t *)w.w, (uint8_t *)w.w + sizeof *w.w);
    // One record too few, then no table at all. Both are refused before the world is touched,
    // which the byte comparison with the pattern proves.
    EXPECT_EQ(F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed,
                                                               records.data(), 26, w.w), 0);
    EXPECT_EQ(F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed,
                                                               nullptr, 27, w.w), 0);
    EXPECT_EQ(before, std::vector<uint8_t>((uint8_t *)w.w, (uint8_t *)w.w + sizeof *w.w));

    std::vector<uint8_t> bad = records;
    // Record 5 claims index 27, while valid ones run from 0 to 26. This failure comes later than
    // the two above and leaves the world cleared to zero instead of unchanged.
    bad[5 * 26] = 27;
    EXPECT_EQ(F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed,
                                                               bad.data(), 27, w.w), 0);
    const std::vector<uint8_t> zero(sizeof *w.w, 0);
    EXPECT_EQ(zero, std::vector<uint8_t>((uint8_t *)w.w, (uint8_t *)w.w + sizeof *w.w));

    ASSERT_EQ(F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed,
                                                               records.data(), 27, w.w), 1);
    EXPECT_EQ(w.w->own_creature_profiles, 1u);
    EXPECT_EQ(w.w->rules_edition_code, 3u);
    EXPECT_EQ(w.w->edition_creature_records[9][6], 40);
    // Record 9 stands for the rest: its bytes are kept as given in edition_creature_records and
    // spread out into words here.
    const uint32_t *p = w.w->edition_creature_profiles[9];
    EXPECT_EQ(p[0], 9u);
    EXPECT_EQ(p[1], 5u);
    EXPECT_EQ(p[2], 7u);
    EXPECT_EQ(p[3], 40u);
    EXPECT_EQ(p[12], 0x1234u);
    EXPECT_EQ(w.w->creature_ai_count, 1u);
}

TEST(Tk1WorldConstruction, AMapWithoutGroupsActivatesNone) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(4, 4);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.set_square(m, 2, 1, TK1_ELEMENT_CORRIDOR);
    // The map is not empty: a weapon lies on it, and looking for groups has to pass over it.
    b.place(b.add_weapon({.type = 3}), m, 2, 1);
    b.set_party(1, 1, 2);
    const std::vector<uint8_t> memory = b.with_checksum();
    WorldPtr w;
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed, w.w), 1);
    EXPECT_EQ(w.w->creature_ai_count, 0u);
    EXPECT_EQ(w.w->timeline.count, 0u);
    EXPECT_EQ(w.w->party.direction, 2);
    // 0 means a valid map with nothing to activate; -1 is kept for a map that does not exist, such
    // as 3 in this dungeon of one map, and for a null world.
    EXPECT_EQ(F0195_TK1_GROUP_AddAllActiveGroups_Compat(w.w), 0);
    EXPECT_EQ(w.w->timeline.count, 0u);
    w.w->current_map = 3;
    EXPECT_EQ(F0195_TK1_GROUP_AddAllActiveGroups_Compat(w.w), -1);
    EXPECT_EQ(F0195_TK1_GROUP_AddAllActiveGroups_Compat(nullptr), -1);
}

}  // namespace

// A built world keeps its dungeon as built, so it can be saved at once and
// read back into another world built from the same file.
TEST(Tk1WorldConstruction, BuiltWorldsSnapshotAndReadBack) {
    StandardDungeon s = gktest::make_standard_dungeon();
    gktest::TempDir dir;
    const std::string path = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, s.builder.body()));
    WorldPtr a, b;
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDat_Compat(path.c_str(), kSeed, a.w), 1);
    // A different seed, so that b is not simply a second copy of a before the snapshot is read.
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDat_Compat(path.c_str(), kSeed + 1, b.w), 1);
    ASSERT_EQ(b.w->owns_dungeon_baseline, 1u);
    // Sized for a, and used again for b at the end, which works because both hold the same
    // dungeon.
    std::vector<uint8_t> bytes(F0899_WORLD_SerializedSize_Compat(a.w));
    size_t written = 0, consumed = 0;
    ASSERT_EQ(tk1_world_snapshot_write(a.w, bytes.data(), bytes.size(), &written), 1);
    ASSERT_EQ(tk1_world_snapshot_read(b.w, bytes.data(), written, &consumed), 1);
    // The reader takes exactly what the writer produced, with nothing left over.
    EXPECT_EQ(consumed, written);
    uint32_t ha = 0, hb = 0;
    ASSERT_EQ(F0891_ORCH_WorldHash_Compat(a.w, &ha), 1);
    ASSERT_EQ(F0891_ORCH_WorldHash_Compat(b.w, &hb), 1);
    EXPECT_EQ(ha, hb);

    // Built from memory too, and a rebuild over it gives the old copy back
    // (the leak check sees it).
    const std::vector<uint8_t> memory = s.builder.with_checksum();
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed, b.w), 1);
    // The first rebuild replaces the dungeon that came from the file, this one a dungeon that came
    // from memory. The snapshot after it shows that the new baseline is in place.
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed, b.w), 1);
    ASSERT_EQ(tk1_world_snapshot_write(b.w, bytes.data(), bytes.size(), &written), 1);
}
