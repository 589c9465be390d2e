/*
 * Exercises a save container that reads and writes its sections through pointers to live objects.
 * Container builds a world, aims a Tk1SectionedSave at it and sets marker values; saving yields a
 * 64-byte header, a seven-entry table and the section data, with a CRC over what follows the
 * header. Loading needs its targets set up first, so files are read into a second Container. Most
 * damaged files are edited and then given a matching CRC, so that the intended rule answers and
 * not the checksum.
 */
#include "tk1/saves/tk1_sectioned_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_world_sensors.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A container aimed at a world's sections, with the two the world keeps
// elsewhere held here.
struct Container {
    gktest::TestWorld tw;
    Tk1MovementResultWords movement{{1, 2, 3, 4, 5}};
    Tk1CombatState combat{};
    Tk1SectionedSave s{};
    // The save points at this object's own movement, combat and world, so a Container must stay
    // where it was built for as long as s is used.
    Container() {
        Tk1World &w = tw.w();
        F0775_SAVEGAME_InitEmpty_Compat(&s);
        s.party = &w.party;
        s.movement = &movement;
        s.sensors = &w.sensor_effects;
        s.timeline = &w.timeline;
        s.combat = &combat;
        s.magic = &w.magic;
        s.delta = &w.dungeon_delta;
        combat.words[2] = 77;
        w.magic.light = 9;
        w.party.x = 3;
        F0790_SAVEGAME_SetAudioMetadata_Compat(&s, 0xABCD, 1);
    }
    // EXPECT is used because a failing ASSERT returns without a value, which a function returning
    // Bytes can't do. The buffer starts 10 bytes too large and is cut to the reported size.
    Bytes bytes() {
        Bytes out(TK1_SECTIONED_SAVE_SIZE + 10);
        size_t n = 0;
        EXPECT_EQ(F0773_SAVEGAME_SaveToBuffer_Compat(&s, out.data(), out.size(), &n), 0);
        out.resize(n);
        return out;
    }
};

// The CRC after the header, made to match again after a change.
void recrc(Bytes &b) { gk_put_le32(b.data() + 24, TK1_CRC32(b.data() + 64, b.size() - 64)); }

TEST(SectionedSave, WriteReadAndCompare) {
    Container a;
    ASSERT_EQ(a.tw.ok(), 1);
    const Bytes file = a.bytes();
    ASSERT_EQ(file.size(), 63964u);
    EXPECT_EQ(0, std::memcmp(file.data(), "KORVEL15", 8));
    const uint32_t offsets[7] = {176, 3104, 3124, 3352, 14624, 14724, 14808};
    // The table's 7 * 16 = 112 bytes end at 176, where the first section starts. The last one
    // starts at 14,808 and runs 49,156 bytes to the file's end at 63,964.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(gk_le32(file.data() + 64 + 16 * k + 4), offsets[k]) << k;

    Container b;
    // Cleared so that the marker values checked below must come from the file.
    b.movement = {};
    b.combat = {};
    b.tw.w().magic.light = 0;
    b.tw.w().party.x = 0;
    ASSERT_EQ(F0774_SAVEGAME_LoadFromBuffer_Compat(file.data(), file.size(), &b.s), 0);
    EXPECT_EQ(b.movement.words[4], 5);
    EXPECT_EQ(b.combat.words[2], 77);
    EXPECT_EQ(b.tw.w().magic.light, 9);
    EXPECT_EQ(b.tw.w().party.x, 3);
    EXPECT_EQ(F0791_SAVEGAME_GetGameID_Compat(&b.s), 0xABCDu);
    EXPECT_EQ(F0792_SAVEGAME_GetMusicOn_Compat(&b.s), 1);
    int64_t at = 5;
    const Bytes again = b.bytes();
    EXPECT_EQ(F0787_SAVEGAME_Compare_Compat(file.data(), file.size(), again.data(), again.size(), &at), 1);
    EXPECT_EQ(at, -1);
    const uint8_t ten[12] = {};
    EXPECT_EQ(F0787_SAVEGAME_Compare_Compat(ten, 10, ten, 12, &at), 0);
    EXPECT_EQ(at, 10);
    EXPECT_STREQ(F0789_SAVEGAME_ErrorToString_Compat(12), "section overlaps another");
    EXPECT_STREQ(F0789_SAVEGAME_ErrorToString_Compat(18), "unknown");
}

TEST(SectionedSave, DamagedFilesAndMissingTargets) {
    Container a;
    ASSERT_EQ(a.tw.ok(), 1);
    const Bytes file = a.bytes();
    struct Case {
        const char *what;
        std::function<void(Bytes &)> edit;
        int code;
    };
    // The second table entry belongs at 3,104. Moved to 3,100 it runs into the first section (code
    // 12); moved to 3,108 it no longer starts where that section ends (code 10). Edits that change
    // the length also rewrite the size field at byte 16.
    const Case cases[] = {
        {"one byte more", [](Bytes &b) { b.push_back(0); gk_put_le32(b.data() + 16, (uint32_t)b.size()); }, 6},
        {"one byte less", [](Bytes &b) { b.pop_back(); gk_put_le32(b.data() + 16, (uint32_t)b.size()); }, 11},
        {"a big-endian sentinel", [](Bytes &b) { gk_put_be32(b.data() + 12, 0x01020304u); }, 5},
        {"entry 2 at 3,100", [](Bytes &b) { gk_put_le32(b.data() + 64 + 16 + 4, 3100); }, 12},
        {"entry 2 at 3,108", [](Bytes &b) { gk_put_le32(b.data() + 64 + 16 + 4, 3108); }, 10},
        {"another kind", [](Bytes &b) { gk_put_le16(b.data() + 64, 2); }, 9},
        {"a timeline count above 256", [](Bytes &b) { gk_put_le32(b.data() + 3352 + 4, 300); }, 13},
    };
    for (const Case &c : cases) {
        Bytes b = file;
        c.edit(b);
        recrc(b);
        Container t;
        EXPECT_EQ(F0774_SAVEGAME_LoadFromBuffer_Compat(b.data(), b.size(), &t.s), c.code) << c.what;
    }
    // There is no recrc here, so the stale sum gives code 7.
    Bytes flipped = file;
    flipped[5000] ^= 1;
    Container t;
    EXPECT_EQ(F0774_SAVEGAME_LoadFromBuffer_Compat(flipped.data(), flipped.size(), &t.s), 7);

    // Every target missing: the file checks and the first section stops it.
    Tk1SectionedSave bare{};
    F0775_SAVEGAME_InitEmpty_Compat(&bare);
    EXPECT_EQ(F0774_SAVEGAME_LoadFromBuffer_Compat(file.data(), file.size(), &bare), 1);
    EXPECT_EQ(bare.failed_section, 0);

    // A section that fails to read leaves every target as it was, the
    // earlier ones included.
    Bytes bad_timeline = file;
    gk_put_le32(bad_timeline.data() + 3352 + 4, 300);  // the timeline (section 4)
    recrc(bad_timeline);
    Container c;
    // Had the sections before the timeline been copied as they were read, movement.words[4] would
    // be 5 and party.x 3 afterwards.
    c.movement = {};
    c.tw.w().party.x = 0;
    EXPECT_EQ(F0774_SAVEGAME_LoadFromBuffer_Compat(bad_timeline.data(), bad_timeline.size(), &c.s), 13);
    EXPECT_EQ(c.s.failed_section, 3);
    EXPECT_EQ(c.movement.words[4], 0);
    EXPECT_EQ(c.tw.w().party.x, 0);
}

TEST(SectionedSave, FilesGoThroughTheSaveWriter) {
    gktest::TempDir dir;
    const std::string path = dir.file("world.korvel");
    Container a;
    ASSERT_EQ(a.tw.ok(), 1);
    ASSERT_EQ(F0785_SAVEGAME_SaveToFile_Compat(path.c_str(), &a.s), 0);
    std::string first;
    ASSERT_TRUE(gktest::read_file(path, &first));
    // Makes the new contents differ from the file on disk, so a failed save that still replaced it
    // would show.
    a.movement.words[0] = 42;
    for (int step : {TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC, TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(step);
        EXPECT_EQ(F0785_SAVEGAME_SaveToFile_Compat(path.c_str(), &a.s), 16) << step;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        std::string now;
        ASSERT_TRUE(gktest::read_file(path, &now));
        EXPECT_EQ(now, first) << step;
        EXPECT_FALSE(gktest::file_exists(path + ".tmp"));
    }
    Container b;
    ASSERT_EQ(F0786_SAVEGAME_LoadFromFile_Compat(path.c_str(), &b.s), 0);
    // 1 is the value from the first save; the 42 never reached the file through the three failed
    // ones.
    EXPECT_EQ(b.movement.words[0], 1);
    EXPECT_EQ(F0786_SAVEGAME_LoadFromFile_Compat(dir.file("none").c_str(), &b.s), 14);
}

}  // namespace
