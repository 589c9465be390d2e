/*
 * Checks the runtime's host-facing calls (saves, door actions, getters, text overrides, last-event
 * receipts) by their answers and by what they leave in the global g_tk2_runtime. Several tests
 * bind a boot profile, make calls that must be refused, then supply the missing condition and call
 * again. Where a call must not touch the game, the whole global is copied as bytes before and
 * compared after. Because that state outlives a test, tests go back to
 * tk2_v1_runtime_init(nullptr), some through a guard object and others directly.
 */
#include "tk2/runtime/tk2_v1_runtime_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "support/tk2_boot_profile_fixture.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/saves/tk2_v1_original_save_probe.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/saves/tk2_v1_save_corpus.h"

using gktest::Tk2BootProfileFixture;

namespace {

// Resets the global runtime when a test ends. As a destructor it also runs when a failing ASSERT_
// macro returns from the test body early, so a bound profile does not leak into the next test.
struct Unbind {
    ~Unbind() { tk2_v1_runtime_init(nullptr); }
};

// Copies raw bytes, so pointers held in the runtime count by address only: a change inside memory
// they point to, such as the dungeon's, would not show.
std::vector<uint8_t> snapshot() {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&g_tk2_runtime);
    return std::vector<uint8_t>(p, p + sizeof g_tk2_runtime);
}

// The first door square with records, and the first corridor, of a map.
bool find_square(const Tk2Dungeon *d, int map, bool door, int *x, int *y) {
    // Columns are the outer loop, so the match with the lowest x wins, then the lowest y. Without
    // a match x and y keep the caller's values.
    for (int i = 0; i < d->width[map]; ++i)
        for (int j = 0; j < d->height[map]; ++j) {
            const int tile = tk2_v1_dungeon_get_tile_raw(d, map, i, j);
            const int first = tk2_v1_dungeon_get_first_thing(d, map, i, j);
            const bool records = first >= 0 && first != TK2_LINK_END && first != TK2_LINK_FREE;
            // The square type sits in the tile's bits 5-7: 0x84 >> 5 is 4, a door, and 0x20 >> 5
            // is 1, a corridor. Records are demanded of the door alone; the corridor may be empty.
            if (door ? ((tile >> 5) & 7) == 4 && records : ((tile >> 5) & 7) == 1) {
                *x = i, *y = j;
                return true;
            }
        }
    return false;
}

}  // namespace

TEST(Tk2RuntimeHost, SaveEntriesNeverChangeTheGame) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    gktest::TempDir dir;
    // A 42-byte header. Replacing four bytes at offset 2 with four others keeps that length, so
    // the payload starts right after it.
    std::string slot(42, '\0');
    slot[0] = 1;
    slot.replace(2, 4, "GOOD");
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave01.dat"), slot + "payload"));
    // Taken after the bind, which changes the runtime itself; an earlier copy would differ for
    // that reason alone.
    const std::vector<uint8_t> before = snapshot();
    EXPECT_EQ(tk2_v1_runtime_load_save_slot(dir.path().c_str(), 1), -1);
    EXPECT_EQ(tk2_v1_runtime_load_last_session(dir.path().c_str()), -1);
    EXPECT_EQ(tk2_v1_runtime_restore_save_candidate(), -1);
    EXPECT_EQ(snapshot(), before);

    Tk2QuickSaveReceipt r;
    EXPECT_EQ(tk2_v1_runtime_quicksave_boot_profile_with_receipt(&f.profile, &r), 0);
    EXPECT_EQ(r.kind, 2);
    EXPECT_STREQ(r.tag, "SAVE");
    EXPECT_STREQ(r.name, "");
    // The save name is read at the time of the call, so a change to the bound profile reaches the
    // next receipt without a new bind.
    f.profile.save_name = "CAMP";
    tk2_v1_runtime_quicksave_boot_profile_with_receipt(&f.profile, &r);
    EXPECT_STREQ(r.name, "CAMP");
    tk2_v1_runtime_quicksave_boot_profile_with_receipt(nullptr, &r);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(snapshot(), before);
}

TEST(Tk2RuntimeHost, DoorActionQueuesOnlyOnADoorSquare) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    int dx = 0, dy = 0, cx = 0, cy = 0;
    ASSERT_TRUE(find_square(f.dungeon.get(), 0, true, &dx, &dy));
    ASSERT_TRUE(find_square(f.dungeon.get(), 0, false, &cx, &cy));
    EXPECT_EQ(tk2_v1_runtime_door_action(0, dx, dy, 1, 0), -1);  // nothing committed yet
    // Until these two are set even a true door square is refused; from here on a refusal has to
    // come from the arguments.
    f.profile.committed = 1;
    g_tk2_runtime.control.party_ready = 1;
    g_tk2_runtime.tick_count = 0x1000000;  // the due tick keeps 24 bits
    EXPECT_EQ(tk2_v1_runtime_door_action(0, cx, cy, 1, 0), -1);
    EXPECT_EQ(tk2_v1_runtime_door_action(1, dx, dy, 1, 0), -1);  // not the current map
    EXPECT_EQ(g_tk2_runtime.timers.count, 0u);
    ASSERT_EQ(tk2_v1_runtime_door_action(0, dx, dy, 5, 0), 0);
    ASSERT_EQ(g_tk2_runtime.timers.count, 1u);
    const Tk2Timer &t = g_tk2_runtime.timers.timers[0];
    EXPECT_EQ(t.type, 4);
    // 0x1000000 cut to 24 bits is 0, and one tick later is 1. Without the cut the value would be
    // 0x1000001.
    EXPECT_EQ(t.due_map, 1u);
    // y goes in the high byte and x in the low one, so (3, 5) would be 0x0503.
    EXPECT_EQ(t.word_a, (uint16_t)(dy << 8 | dx));
    // Cell 5 keeps its low two bits, 1, and action 0 becomes 2, which gives 0x0201.
    EXPECT_EQ(t.word_b, 2 << 8 | 1);  // action 0 is sent as toggle; cell masked
    // The door state is the tile's low three bits, below the square type; a square that is no door
    // answers -1.
    EXPECT_EQ(tk2_v1_runtime_get_door_state(0, dx, dy), tk2_v1_dungeon_get_tile_raw(f.dungeon.get(), 0, dx, dy) & 7);
    EXPECT_EQ(tk2_v1_runtime_get_door_state(0, cx, cy), -1);
    EXPECT_EQ(tk2_v1_runtime_get_square_type(0, cx, cy), 1);
}

TEST(Tk2RuntimeHost, GettersAndRefusals) {
    Unbind unbind;
    // The first half needs a runtime without a profile whatever ran before, and the guard acts
    // only at the end.
    tk2_v1_runtime_init(nullptr);
    EXPECT_EQ(tk2_v1_runtime_has_dungeon_data(), 0);
    EXPECT_EQ(tk2_v1_runtime_get_square_type(0, 0, 0), -1);
    EXPECT_EQ(tk2_v1_runtime_door_action(0, 0, 0, 0, 0), -1);
    uint64_t assoc = 7;
    EXPECT_EQ(tk2_v1_runtime_get_minion_assoc(16, &assoc), -1);
    EXPECT_EQ(tk2_v1_runtime_get_minion_assoc(0, &assoc), -1);  // count 0
    g_tk2_runtime.events.minion_count = 1;
    // The value needs more than 32 bits: passed through a 32-bit variable it would come out as
    // 0x22334455.
    g_tk2_runtime.events.minion_assoc[0] = 0x1122334455ull;
    ASSERT_EQ(tk2_v1_runtime_get_minion_assoc(0, &assoc), 0);
    EXPECT_EQ(assoc, 0x1122334455ull);
    EXPECT_EQ(tk2_v1_runtime_get_last_target_message(), nullptr);
    EXPECT_EQ(tk2_v1_runtime_enter_shop(), -1);
    EXPECT_EQ(tk2_v1_runtime_npc_interact(), -1);
    EXPECT_EQ(tk2_v1_runtime_signal_combat_ended(), 0);
    tk2_v1_runtime_set_sleeping(5);
    EXPECT_EQ(tk2_v1_runtime_is_sleeping(), 1);
    Tk2SessionRecord s;
    EXPECT_EQ(tk2_v1_runtime_get_session_snapshot(&s), 0);

    Tk2BootProfileFixture f;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    EXPECT_EQ(tk2_v1_runtime_has_dungeon_data(), 1);
    EXPECT_EQ(tk2_v1_runtime_get_last_spawn_level(), -1);
    EXPECT_EQ(tk2_v1_runtime_get_last_projectile_slot(), -1);
}

TEST(Tk2RuntimeHost, FmTownsTextCompanionForEdition3Only) {
    Unbind unbind;
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_text(1, 0, 0, "GAME PAUSED");
    g.add_text(1, 1, 0, "WAKE UP");
    const std::vector<uint8_t> companion = g.bytes();
    ASSERT_EQ(gk_le16(companion.data()), 0x8005);
    Tk2BootProfileFixture f;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    // Refused while the edition is not yet 3. The same bytes are accepted further down, so the
    // edition decides and not the data.
    EXPECT_EQ(tk2_v1_runtime_bind_fmtowns_english_text_companion(companion.data(), companion.size()), 0);
    EXPECT_EQ(tk2_v1_runtime_bind_fmtowns_builtin_l10n_overlay(), 0);
    EXPECT_EQ(tk2_v1_runtime_i18n_ready(), 0);
    // Written into the profile that is already bound. No second bind follows, so the runtime has
    // to look at the edition when it is called.
    f.profile.edition = 3;
    ASSERT_EQ(tk2_v1_runtime_bind_fmtowns_english_text_companion(companion.data(), companion.size()), 1);
    EXPECT_EQ(tk2_v1_runtime_i18n_ready(), 1);
    uint32_t n = 0;
    const uint8_t *text = tk2_v1_runtime_query_gdat_text_override(nullptr, 1, 1, 0, &n);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(text)), "WAKE UP");
    // 256 does not fit a byte; cut to eight bits it would turn into 0 and could look up a
    // different entry.
    EXPECT_EQ(tk2_v1_runtime_query_gdat_text_override(nullptr, 256, 1, 0, &n), nullptr);
    ASSERT_EQ(tk2_v1_runtime_bind_fmtowns_builtin_l10n_overlay(), 1);
    EXPECT_EQ(g_tk2_runtime.text.count, 339);
    const uint8_t junk[16] = {};
    EXPECT_EQ(tk2_v1_runtime_bind_fmtowns_english_text_companion(junk, sizeof junk), 0);
    EXPECT_EQ(tk2_v1_runtime_i18n_ready(), 1);  // a refused file leaves the overlay
}

TEST(Tk2RuntimeHost, ExaminingAListedSave) {
    Unbind unbind;
    gktest::TempDir dir;
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    // Built from iterators because the save is binary: a string made from a bare pointer would
    // stop at the first zero byte.
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave00.dat"), std::string(files.dos_save.begin(), files.dos_save.end())));
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    ASSERT_EQ(tk2_v1_wmsave_corpus_scan(dir.path().c_str(), scan.get()), 1);
    ASSERT_EQ(scan->entry_count, 1);
    const std::vector<uint8_t> before = snapshot();
    Tk2ImportResult r;
    EXPECT_EQ(tk2_v1_runtime_import_wmsave_receipted_candidate(&scan->entries[0], &r), 0);
    EXPECT_EQ(r.status, 3u);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.parsed, 0);  // an original save is no session candidate
    EXPECT_EQ(snapshot(), before);
    // The listed entry now describes content that is gone. The status falls from 3 to 2, so the
    // import has to look at the file again and not rely on the scan.
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave00.dat"), "changed"));
    tk2_v1_runtime_import_wmsave_receipted_candidate(&scan->entries[0], &r);
    EXPECT_EQ(r.status, 2u);
}

// The open-game pages' listing and the import of a chosen entry: a listed
// save is found again and examined, but the game is never replaced, so
// none of the taken-over words is ever set.
TEST(Tk2RuntimeHost, ImportingAChosenOriginalSaveListsButNeverReplaces) {
    Unbind unbind;
    gktest::TempDir dir, empty;
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave00.dat"),
                                   std::string(files.dos_save.begin(), files.dos_save.end())));
    auto listing = std::make_unique<Tk2V1OriginalSaveStateProbe>();
    ASSERT_EQ(tk2_v1_original_save_state_corpus_probe_ordered(dir.path().c_str(), 0, listing.get()),
              1);
    ASSERT_EQ(tk2_v1_original_save_state_probe_complete(listing.get()), 1);
    ASSERT_EQ(listing->entry_count, 1);
    const Tk2V1OriginalSaveStateEntry chosen = listing->entries[0];
    EXPECT_EQ(chosen.kind, 2);
    EXPECT_EQ(std::string(chosen.path), dir.file("WMSave00.dat"));
    EXPECT_NE(chosen.check, 0u);

    Tk2V1OriginalSaveStateEntry other = chosen;
    // Flipping one bit is sure to give a check value other than the listed one, while path and
    // kind still agree.
    other.check ^= 1;
    Tk2V1OriginalSaveStateEntry wrong_kind = chosen;
    wrong_kind.kind = 0;
    struct Case {
        const char *folder;
        const Tk2V1OriginalSaveStateEntry *entry;
        uint32_t status;
    } cases[] = {
        {dir.path().c_str(), &chosen, 3},      // found and examined
        {dir.path().c_str(), &other, 3},       // no listed entry matched
        {dir.path().c_str(), &wrong_kind, 2},  // not a save kind
        {empty.path().c_str(), &chosen, 2},    // no complete listing
        {nullptr, &chosen, 2},
    };
    const std::vector<uint8_t> before = snapshot();
    // Status 3 is shared by a match and by a miss in a complete listing, so it tells that the
    // folder was examined, not that the entry was found.
    for (const Case &c : cases) {
        Tk2V1OriginalSaveImportReceipt r;
        // Filled with ones so that a flag the call forgets to write is seen: the OR below is zero
        // only if the three flags are all zero.
        std::memset(&r, 0xFF, sizeof r);
        EXPECT_EQ(tk2_v1_runtime_import_original_wmsave_state_entry(c.folder, c.entry, &r), 0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.party_valid | r.dungeon_valid | r.timers_valid, 0);
    }
    EXPECT_EQ(snapshot(), before);

    Tk2ImportResult corpus;
    EXPECT_EQ(tk2_v1_runtime_import_wmsave_corpus(dir.path().c_str(), &corpus), 0);
    EXPECT_EQ(corpus.status, 3u);
    EXPECT_EQ(corpus.kind, 2);
    EXPECT_EQ(tk2_v1_runtime_import_wmsave_corpus(empty.path().c_str(), &corpus), 0);
    EXPECT_EQ(corpus.status, 2u);
    EXPECT_EQ(snapshot(), before);
}

// The last missile impact, creature damage, wield attack and party step are
// copied out only while valid; an old copy in the output never survives.
TEST(Tk2RuntimeHost, LastEventReceiptsAreCopiedOnlyWhileValid) {
    tk2_v1_runtime_init(nullptr);
    g_tk2_last_missile_impact = Tk2MissileImpact{1, 0x3801, 1, 4, 5, 0x1002};
    g_tk2_last_creature_damage = Tk2CreatureDamage{};
    g_tk2_last_wield_attack = Tk2WieldAttackReceipt{};
    g_tk2_last_wield_attack.valid = 1;
    g_tk2_last_wield_attack.item = 0x1403;
    g_tk2_last_perform_move = Tk2PerformMovePlan{};
    g_tk2_last_perform_move.x = 7;  // not valid

    Tk2MissileImpact impact{};
    ASSERT_EQ(tk2_v1_runtime_last_missile_impact_receipt(&impact), 1);
    EXPECT_EQ(impact.link, 0x3801);
    EXPECT_EQ(impact.target, 0x1002);
    Tk2CreatureDamage damage{};
    // A stale amount in the caller's struct: the refused call must clear it, not just leave the
    // output alone.
    damage.amount = 9;
    EXPECT_EQ(tk2_v1_runtime_last_creature_damage_receipt(&damage), 0);
    EXPECT_EQ(damage.amount, 0);
    Tk2WieldAttackReceipt wield{};
    ASSERT_EQ(tk2_v1_runtime_last_wield_attack_receipt(&wield), 1);
    EXPECT_EQ(wield.item, 0x1403);
    Tk2PerformMovePlan move{};
    // Covers two leaks at once: the planted x of 7 must not come through, and the caller's own y
    // of 3 must not stay.
    move.y = 3;
    EXPECT_EQ(tk2_v1_runtime_last_perform_move_receipt(&move), 0);
    EXPECT_EQ(move.x, 0);
    EXPECT_EQ(move.y, 0);
    EXPECT_EQ(tk2_v1_runtime_last_missile_impact_receipt(nullptr), 0);
    tk2_v1_runtime_init(nullptr);
}

// A list of 1-16 ornaments replaces the map's wall ornaments; any other
// list leaves none, and only an empty one is no error.
TEST(Tk2RuntimeHost, TheMapsWallOrnamentListIsReplacedOrCleared) {
    tk2_v1_runtime_init(nullptr);
    const uint8_t list[17] = {3, 5, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const Tk2RuntimeOrnaments &o = g_tk2_runtime.ornaments;
    const struct {
        const uint8_t *list;
        int length, answer, count;
    } cases[] = {{list, 3, 0, 3}, {list, 16, 0, 16}, {list, 17, -1, 0}, {list, 0, 0, 0},
                 {list, -1, -1, 0}, {nullptr, 2, -1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        // Two ornaments are set first, so that a list which ought to clear the map has something
        // to remove.
        ASSERT_EQ(tk2_v1_runtime_set_map_wall_gfx_list(list, 2), 0);
        EXPECT_EQ(tk2_v1_runtime_set_map_wall_gfx_list(c.list, c.length), c.answer);
        EXPECT_EQ(o.wall_count, c.count);
        // The slots past the count are checked too: after the list of 3 they hold 3, 5, 9 and then
        // zeros.
        for (int i = 0; i < TK2_RUNTIME_ORNAMENTS; ++i) EXPECT_EQ(o.wall[i], i < c.count ? list[i] : 0) << i;
    }
    tk2_v1_runtime_init(nullptr);
}
