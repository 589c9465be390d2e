// The appended pool's typed records in title B's runtime: lookups plain and
// unique, replace with its free lists, the decoded kinds, the changes that
// keep the block's hash, and the saved skins seen through the skin grid.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_skin_cache.h"
#include "support/rqzwin_save_writer.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using gktest::RqzwinBytes;
using gktest::RqzwinPoolRecord;

// Packs text into little-endian words, the first character in the lowest byte. The size counts one
// extra byte, so at least one zero follows the text: "ABC" fits one word (7 / 4 = 1), while four
// characters take two (8 / 4 = 2).
std::vector<uint32_t> words_of(const std::string &text) {
    std::vector<uint32_t> w((text.size() + 1 + 3) / 4, 0);
    for (size_t i = 0; i < text.size(); ++i) w[i / 4] |= (uint32_t)(uint8_t)text[i] << (8 * (i % 4));
    return w;
}

// Puts a built pool straight into the runtime's block, with no save file involved. The memset
// drops whatever an earlier pool left behind, which matters to tests that install several in a
// row. The pool must fit in e.bytes, since the copy takes its full size.
void install(RqzV1Runtime *rt, const RqzwinBytes &pool) {
    RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    std::memset(&e, 0, sizeof e);
    e.present = 1;
    e.length = e.copied = pool.size();
    std::memcpy(e.bytes, pool.data(), pool.size());
    // The hash covers exactly the copied bytes. The recover calls compare it before they answer,
    // so without this line they would find nothing.
    e.hash = rqz_v1_rqzwin_fnv1a32(e.bytes, pool.size());
}

// Recomputes the hash over the copied bytes and compares it with the stored one. It is asked after
// a change made through the runtime, since a change that left the old hash in place would make
// later recoveries answer "absent".
bool hash_current(const RqzV1Runtime *rt) {
    return rt->rqzwin.expool.hash == rqz_v1_rqzwin_fnv1a32(rt->rqzwin.expool.bytes, (size_t)rt->rqzwin.expool.copied);
}

// Runtime that is initialised but not booted. That is enough here because each test installs its
// own pool through install() before it asks for records.
class RqzwinExpoolRecords : public ::testing::Test {
protected:
    void SetUp() override { rqz_v1_runtime_init(rt, "."); }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }
    // Must stay declared before rt: members are initialised in declaration order, and rt takes its
    // pointer from this one.
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

// Puts records of many kinds into one pool and reads each back through its own call. A record id
// is the kind plus packed indices, such as (3 << 5) + 4 for cell flags or (2 << 8) + 5 for a
// graphic, so a wrong shift in a decoder shows up as a missing record.
TEST_F(RqzwinExpoolRecords, EachKindDecodes) {
    const std::string name = "WINGED", title = "OF THE NORTH";
    std::vector<RqzwinPoolRecord> records = {
        {RQZWIN_KIND_MESSAGE_PARAMETERS + 9, {1, 2, 3}},
        {RQZWIN_KIND_CELL_FLAGS + (3 << 5) + 4, {1, 2, 4, 8, 16, 32, 64, 128}},
        {RQZWIN_KIND_FEEDING_FILTER, {0x1234}},
        {RQZWIN_KIND_SOUND_FILTER, {0x4321}},
        {RQZWIN_KIND_DEFAULT_SKINS, {0x04030201}},
        {RQZWIN_KIND_CHEST_WEIGHT, {250}},
        {RQZWIN_KIND_FILE_SIGNATURE + 0, {7}},
        {RQZWIN_KIND_FILE_SIGNATURE + 1, {8}},
        {RQZWIN_KIND_FILE_SIGNATURE + 2, {9}},
        {RQZWIN_KIND_MONSTER_NAME + 5, words_of("Rat|Giant rat|Rat king")},
        {RQZWIN_KIND_ALT_MONSTER_GRAPHIC + (2 << 8) + 5, {10, 11, 12, 13}},
        {RQZWIN_KIND_KILL_COUNT + (1 << 8) + 5, {0, 41, 0, 0}},
        {RQZWIN_KIND_BONES + 0x0C05, {0xBEEF}},
        {RQZWIN_KIND_BONES + 0x0C06, {0x10000}},
        {RQZWIN_KIND_GLOBAL_TEXT + 3, words_of("ABC")},
    };
    {
        // A wing character is 800 bytes, with the name at 0, the title at 8 and the talents at
        // 276. The zero fill ends both strings. The 6 at offset 280 is the same number that the
        // record ids below carry and that the lookups ask for.
        std::vector<uint8_t> c(800, 0);
        std::memcpy(c.data(), name.data(), name.size());
        std::memcpy(c.data() + 8, title.data(), title.size());
        gktest::put_le32(c, 276, 0x55);
        gktest::put_le32(c, 280, 6);
        // The 800 bytes are spread over eight records of 25 words, with the part number from bit
        // 16 of the id upwards. The talents at 276 therefore lie in part 2, at byte 76, which is
        // word 19.
        for (uint32_t part = 0; part < 8; ++part) {
            RqzwinPoolRecord r{RQZWIN_KIND_WING + (part << 16) + 6, std::vector<uint32_t>(25)};
            for (int i = 0; i < 25; ++i) r.data[(size_t)i] = gktest::get_le32(c, 100 * part + 4 * (size_t)i);
            records.push_back(r);
        }
    }
    install(rt, gktest::rqzwin_pool(records));

    uint32_t words[29];
    int count = 0;
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_message_parameters(rt, 9, words, 29, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(words[2], 3u);
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_message_parameters(rt, 9, words, 2, &count), 0) << "does not fit";
    uint32_t flags[8];
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_extended_cell_flags(rt, 3, 4, flags), 1);
    EXPECT_EQ(flags[7], 128u);
    uint32_t v = 0;
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_feeding_filter_location(rt, &v), 1);
    EXPECT_EQ(v, 0x1234u);
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_sound_filter_location(rt, &v), 1);
    EXPECT_EQ(v, 0x4321u);
    uint8_t skins[64];
    int length = 0;
    // The single word 0x04030201 comes back as the four bytes 1, 2, 3, 4, so the length is counted
    // in bytes and skins[2] is 3.
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_default_skins(rt, skins, 64, &length), 1);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(skins[2], 3);
    int32_t weight = 0;
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_chest_base_weight(rt, &weight), 1);
    EXPECT_EQ(weight, 250);
    uint32_t s0, s1, s2;
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_runtime_file_signatures(rt, &s0, &s1, &s2), 1);
    EXPECT_EQ(s2, 9u);
    char text[32];
    // One record holds the names separated by bars, and the third argument picks one counting from
    // 0. Index 3 is past the last of the three and gives 0.
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_monster_name(rt, 5, 1, text, sizeof text), 1);
    EXPECT_STREQ(text, "Giant rat");
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_monster_name(rt, 5, 2, text, sizeof text), 1);
    EXPECT_STREQ(text, "Rat king");
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_monster_name(rt, 5, 3, text, sizeof text), 0);
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_monster_name(rt, 5, 1, text, 5), 0) << "does not fit";
    int32_t graphic = 0;
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_alt_mon_graphic(rt, 2, 5, 3, &graphic), 1);
    EXPECT_EQ(graphic, 13);
    // No record has first index 3. The output is still written, as -1, so the 13 of the call
    // before does not linger.
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_alt_mon_graphic(rt, 3, 5, 3, &graphic), 0);
    EXPECT_EQ(graphic, -1);
    uint16_t bones = 0;
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_champion_bones_fingerprint(rt, 0x0C05, &bones), 1);
    EXPECT_EQ(bones, 0xBEEF);
    // The stored value needs 17 bits. Cutting it to 16 would give 0, which would look like a real
    // fingerprint, so the record is refused.
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_champion_bones_fingerprint(rt, 0x0C06, &bones), 0) << "above 0xFFFF";
    // Letters become numbers counted from "A", so "C" gives 2. The first byte is 0 and would end a
    // C string, which is why the bytes are compared one at a time.
    ASSERT_EQ(rqz_v1_runtime_substitute_rqzwin_global_text(rt, 3, 1, text, sizeof text), 1);
    EXPECT_EQ((uint8_t)text[0], 0);  // "A" becomes 0
    EXPECT_EQ((uint8_t)text[2], 2);
    char who[16], what[20];
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_wing_identity(rt, 6, who, sizeof who, what, sizeof what), 1);
    EXPECT_STREQ(who, "WINGED");
    EXPECT_STREQ(what, "OF THE NORTH");

    // Wing talents read back what was set; the hash stays current.
    uint32_t talents = 0;
    ASSERT_EQ(rqz_v1_runtime_read_rqzwin_wing_talents(rt, 6, &talents), 1);
    EXPECT_EQ(talents, 0x55u);
    EXPECT_EQ(rqz_v1_runtime_set_rqzwin_wing_talents(rt, 6, 0x55), 0) << "unchanged";
    EXPECT_EQ(rqz_v1_runtime_set_rqzwin_wing_talents(rt, 6, 0xA0A0), 1);
    ASSERT_EQ(rqz_v1_runtime_read_rqzwin_wing_talents(rt, 6, &talents), 1);
    EXPECT_EQ(talents, 0xA0A0u);
    EXPECT_TRUE(hash_current(rt));
    // No part of character 7 is in the pool.
    EXPECT_EQ(rqz_v1_runtime_has_rqzwin_wing_character(rt, 7), 0);

    // A kill count counts up in place.
    ASSERT_EQ(rqz_v1_runtime_increment_rqzwin_monster_kill_count(rt, 1, 5, 1), 1);
    // Word 1 of the record began at 41.
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_monster_kill_count(rt, 1, 5, 1, &v), 1);
    EXPECT_EQ(v, 42u);
    EXPECT_TRUE(hash_current(rt));
    // The only kill count record has the id part (1 << 8) + 5, so first index 2 finds nothing to
    // count up.
    EXPECT_EQ(rqz_v1_runtime_increment_rqzwin_monster_kill_count(rt, 2, 5, 1), 0);

    // Extended cell flags: flag bit k sets bit (cell AND 31) of word k.
    const uint32_t cell = (3u << 10) | (4u << 5) | 9;
    // The cell splits in two: cell >> 5 is 100, the (3 << 5) + 4 of the record, and cell & 31 is
    // 9, the bit. The value 0x81 has flag bits 0 and 7 set, so only words 0 and 7 gain bit 9,
    // becoming 513 and 640, and word 1 keeps its 2.
    ASSERT_EQ(rqz_v1_runtime_set_rqzwin_extended_cell_flags(rt, cell, 0x81), 1);
    ASSERT_EQ(rqz_v1_runtime_read_rqzwin_extended_cell_flags(rt, cell, flags), 1);
    EXPECT_EQ(flags[0], 1u | (1u << 9));
    EXPECT_EQ(flags[1], 2u);
    EXPECT_EQ(flags[7], 128u | (1u << 9));
    EXPECT_TRUE(hash_current(rt));

    // A block whose hash no longer matches answers "absent" everywhere.
    rt->rqzwin.expool.bytes[300] ^= 1;
    // One bit was flipped without a new hash. Here the recovery answers 0, but the cell flag read
    // answers -1.
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_chest_base_weight(rt, &weight), 0);
    EXPECT_EQ(rqz_v1_runtime_read_rqzwin_extended_cell_flags(rt, cell, flags), -1);
}

// Follows the nodes through a chain of replacements. A node takes two words more than its data, so
// 116 bytes need 29 + 2 = 31 words and an empty record needs 2. The pool starts with one free node
// each of 31, 3 and 2 words, so the order of the steps decides which node is free for the next
// one.
TEST_F(RqzwinExpoolRecords, ReplaceUsesTheFreeListsAndChangesNothingWhenItFails) {
    const std::vector<RqzwinPoolRecord> records = {{0x0A010000u, {1}}, {0x0A010000u + 64, {2, 3}}};
    for (bool secondary : {false, true}) {
        install(rt, gktest::rqzwin_pool(records, secondary, {31, 3, 2}));
        // A copy of the whole block, so that the comparisons below cover the lengths and the hash
        // as well as the pool bytes.
        const RqzV1RqzwinExpoolBlock before = rt->rqzwin.expool;
        const uint8_t *d;
        size_t n;
        // An empty bucket, and a delete of a kind that is absent.
        EXPECT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(rt, 0x0B000000u, &d, &n), 0);
        EXPECT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x0B000000u, nullptr, 0, 0), 0);
        EXPECT_EQ(std::memcmp(&before, &rt->rqzwin.expool, sizeof before), 0);

        // 116 bytes take the size-31 node; 120 bytes fail and change nothing.
        std::vector<uint8_t> big(120, 0x77);
        // 120 bytes need 30 + 2 = 32 words, one more than the largest free node.
        EXPECT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x0B000001u, big.data(), 120, 0), 0);
        EXPECT_EQ(std::memcmp(&before, &rt->rqzwin.expool, sizeof before), 0);
        ASSERT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x0B000001u, big.data(), 116, 0), 1) << secondary;
        ASSERT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(rt, 0x0B000001u, &d, &n), 1);
        EXPECT_EQ(n, 116u);
        EXPECT_EQ(d[115], 0x77);
        EXPECT_TRUE(hash_current(rt));
        // The size-31 list is empty now.
        EXPECT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x0B000002u, big.data(), 116, 0), 0);

        // Replacing a record moves it to a node of the new size and frees
        // the old one for the next insert of that size.
        const uint8_t four[4] = {9, 9, 9, 9};
        // This record had two data words in a 4-word node. Its new 4 bytes take the free 3-word
        // node, which releases the 4-word one.
        ASSERT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x0A010000u + 64, four, 4, 0), 1);
        ASSERT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(rt, 0x0A010000u + 64, &d, &n), 1);
        EXPECT_EQ(n, 4u);
        const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // Eight bytes need 4 words. The pool started without a free node of that size, so this
        // works only because the replacement above released one.
        EXPECT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x0C000000u, eight, 8, 0), 1);
        ASSERT_EQ(rqz_v1_rqzwin_expool_validate(rt->rqzwin.expool.bytes, (size_t)rt->rqzwin.expool.copied), 1);

        // Delete, then the insert-empty form (a node without data).
        EXPECT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, 0x0A010000u, nullptr, 0, 0), 1);
        EXPECT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(rt, 0x0A010000u, &d, &n), 0);
        // With no data, the last argument decides: 0 deletes the record, 1 inserts an empty one.
        // The empty one fits the free 2-word node.
        ASSERT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(rt, RQZWIN_KIND_SAVES_DISABLED, nullptr, 0, 1), 1);
        EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_disable_saves_marker(rt), 1);
    }

    // Two records of one kind: the plain lookup takes the first in the
    // chain (the one written last), the unique recoveries refuse.
    install(rt, gktest::rqzwin_pool({{RQZWIN_KIND_CHEST_WEIGHT, {5}}, {RQZWIN_KIND_CHEST_WEIGHT, {6}}}));
    const uint8_t *d;
    size_t n;
    ASSERT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(rt, RQZWIN_KIND_CHEST_WEIGHT, &d, &n), 1);
    EXPECT_EQ(d[0], 6);
    int32_t weight;
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_chest_base_weight(rt, &weight), 0);
    // A refusal also overwrites the output, with -1.
    EXPECT_EQ(weight, -1);
}

TEST_F(RqzwinExpoolRecords, GlobalsPaletteAndSavePolicy) {
    // Six records restore 96 variables; a seventh does not fit.
    std::vector<RqzwinPoolRecord> globals;
    // Word k of record i is 100 * i + k, so a value tells where it came from: the last of six
    // records ends in 100 * 5 + 15 = 515, found at words[95].
    for (uint32_t i = 0; i < 7; ++i) {
        RqzwinPoolRecord r{RQZWIN_KIND_GLOBAL_VARIABLES + i, std::vector<uint32_t>(16)};
        for (uint32_t k = 0; k < 16; ++k) r.data[k] = 100 * i + k;
        globals.push_back(r);
    }
    install(rt, gktest::rqzwin_pool(std::vector<RqzwinPoolRecord>(globals.begin(), globals.begin() + 6)));
    ASSERT_EQ(rqz_v1_runtime_restore_rqzwin_expool_global_variables(rt), 0);
    EXPECT_EQ(rt->rqzwin.globals.count, 96u);
    EXPECT_EQ(rt->rqzwin.globals.words[95], 515u);
    EXPECT_EQ(rt->rqzwin.globals.words[96], 0u);
    install(rt, gktest::rqzwin_pool(globals));
    EXPECT_EQ(rqz_v1_runtime_restore_rqzwin_expool_global_variables(rt), -1);
    // Record 1 is missing, so record 2 is not reached and only the first 16 variables count.
    install(rt, gktest::rqzwin_pool({globals[0], globals[2]}));
    ASSERT_EQ(rqz_v1_runtime_restore_rqzwin_expool_global_variables(rt), 0);
    EXPECT_EQ(rt->rqzwin.globals.count, 16u) << "stops at the first missing record";

    // The overlay palette: 24 records; reads back after a set.
    std::vector<RqzwinPoolRecord> parts;
    // 24 records of 16 words make 1536 bytes. Each word holds its record's number, so the low byte
    // at 64 * 23 is 23.
    for (uint32_t i = 0; i < 24; ++i) parts.push_back({RQZWIN_KIND_PALETTE + i, std::vector<uint32_t>(16, i)});
    install(rt, gktest::rqzwin_pool(parts));
    ASSERT_EQ(rqz_v1_runtime_restore_rqzwin_expool_overlay_palette(rt), 0);
    const uint8_t *pal = nullptr;
    size_t size = 0;
    ASSERT_EQ(rqz_v1_runtime_get_rqzwin_expool_overlay_palette(rt, &pal, &size), 1);
    EXPECT_EQ(size, 1536u);
    EXPECT_EQ(pal[64 * 23], 23);
    std::vector<uint8_t> fresh(1536);
    for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = (uint8_t)(i * 3);
    ASSERT_EQ(rqz_v1_runtime_set_rqzwin_expool_overlay_palette(rt, fresh.data(), fresh.size()), 0);
    ASSERT_EQ(rqz_v1_runtime_get_rqzwin_expool_overlay_palette(rt, &pal, &size), 1);
    EXPECT_EQ(std::memcmp(pal, fresh.data(), 1536), 0);
    EXPECT_TRUE(hash_current(rt));
    uint8_t part[64];
    // Reads one record from the pool itself, which shows that the set wrote the records and not
    // only the remembered palette. Record 5 starts at 5 * 64 = 320.
    ASSERT_EQ(rqz_v1_runtime_recover_rqzwin_palette_record(rt, 5, part), 1);
    EXPECT_EQ(std::memcmp(part, fresh.data() + 320, 64), 0);
    // Another pool makes the remembered palette stale.
    install(rt, gktest::rqzwin_pool({parts[0]}));
    // The new pool has only the first of the 24 records, so the old palette must not be handed out
    // and a fresh restore fails as well.
    EXPECT_EQ(rqz_v1_runtime_get_rqzwin_expool_overlay_palette(rt, &pal, &size), 0);
    EXPECT_EQ(rqz_v1_runtime_restore_rqzwin_expool_overlay_palette(rt), -1);

    // One row per pool. The duplicates word is 1 when no record sets it. A marker with data still
    // disables saves in the policy, yet the marker recovery answers 0 for it, so the two columns
    // differ in that row.
    struct Case {
        const char *what;
        std::vector<RqzwinPoolRecord> records;
        int result;
        uint32_t disabled, duplicates, debugging, signature0;
        int marker;
    } cases[] = {
        {"no records", {{0x0A000000u, {1}}}, 0, 0, 1, 0, 0, 0},
        {"a marker without data", {{RQZWIN_KIND_SAVES_DISABLED, {}}}, 0, 1, 1, 0, 0, 1},
        {"a marker with data", {{RQZWIN_KIND_SAVES_DISABLED, {1}}}, 0, 1, 1, 0, 0, 0},
        {"policy words",
         {{RQZWIN_KIND_DELETE_DUPLICATE_TIMERS, {0}}, {RQZWIN_KIND_FILE_SIGNATURE, {77}}},
         0, 0, 0, 0, 77, 0},
        {"debugging data hides the signatures",
         {{RQZWIN_KIND_DEBUGGING_DATA, {3}}, {RQZWIN_KIND_FILE_SIGNATURE, {77}}},
         0, 0, 1, 3, 0, 0},
        {"a word record without data", {{RQZWIN_KIND_DEBUGGING_DATA, {}}}, -1, 0, 0, 0, 0, 0},
        {"two markers", {{RQZWIN_KIND_SAVES_DISABLED, {}}, {RQZWIN_KIND_SAVES_DISABLED, {}}}, -1, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        install(rt, gktest::rqzwin_pool(c.records));
        // Cleared so that values restored for the previous row cannot satisfy this one.
        rt->rqzwin.policy = {};
        EXPECT_EQ(rqz_v1_runtime_restore_rqzwin_save_policy(rt), c.result) << c.what;
        EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_disable_saves_marker(rt), c.marker) << c.what;
        // After a failed restore only the marker is compared; the policy columns of those rows are
        // not used.
        if (c.result != 0) continue;
        EXPECT_EQ(rqz_v1_runtime_rqzwin_saves_disabled(rt), (int)c.disabled) << c.what;
        uint32_t dup, dbg, s0, s1, s2;
        ASSERT_EQ(rqz_v1_runtime_get_rqzwin_save_policy(rt, &dup, &dbg, &s0, &s1, &s2), 0);
        EXPECT_EQ(dup, c.duplicates) << c.what;
        EXPECT_EQ(dbg, c.debugging) << c.what;
        EXPECT_EQ(s0, c.signature0) << c.what;
    }
}

// Booted runtime, needed because the skin grid is read from a loaded dungeon. The members are
// destroyed in reverse order, so the runtime goes before the catalogue and the directory it was
// booted from.
class RqzwinSavedSkins : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The edition files and the catalogue have to be in place before the boot at the end.
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }
    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

// Sets a skin, sees it in the grid, then clears it again. The grid is stored row by row, so column
// 5 of row 2 is at 2 * w + 5.
TEST_F(RqzwinSavedSkins, ASkinSetThroughTheRuntimeShowsInTheGrid) {
    // The only record has nothing to do with skins. The free nodes of 4 and 18 words give the set
    // call room to insert a new one.
    install(rt, gktest::rqzwin_pool({{0x0A000000u, {1}}}, false, {4, 18}));
    std::vector<uint8_t> grid(32 * 32);
    int w = 0, h = 0, map = -1, fallback = -1;
    rqz_v1_runtime_custom_background_skin_grid(rt, grid.data(), (int)grid.size(), &w, &h, &map, &fallback);
    // With a narrower grid, index 2 * w + 5 would fall into another row.
    ASSERT_GT(w, 5);
    EXPECT_EQ(grid[(size_t)(2 * w + 5)], 0);

    ASSERT_EQ(rqz_v1_runtime_set_rqzwin_saved_skin(rt, 0, 5, 2, 7), 1);
    EXPECT_TRUE(hash_current(rt));
    ASSERT_EQ(rqz_v1_runtime_custom_background_skin_grid(rt, grid.data(), (int)grid.size(), &w, &h, &map, &fallback),
              1);
    EXPECT_EQ(grid[(size_t)(2 * w + 5)], 7);
    // Columns 4 and 5 share one record, so writing one must leave the other alone.
    EXPECT_EQ(grid[(size_t)(2 * w + 4)], 0) << "the pair's other column";

    // Back to 0: the record holds nothing else and goes.
    ASSERT_EQ(rqz_v1_runtime_set_rqzwin_saved_skin(rt, 0, 5, 2, 0), 1);
    const uint8_t *d;
    size_t n;
    EXPECT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(rt, rqz_v1_skin_cache_column_record_id(0, 5), &d,
                                                                    &n),
              0);
    rqz_v1_runtime_custom_background_skin_grid(rt, grid.data(), (int)grid.size(), &w, &h, &map, &fallback);
    EXPECT_EQ(grid[(size_t)(2 * w + 5)], 0);
    // Setting 0 where there is no record is already done.
    EXPECT_EQ(rqz_v1_runtime_set_rqzwin_saved_skin(rt, 0, 5, 2, 0), 1);
}

}  // namespace
