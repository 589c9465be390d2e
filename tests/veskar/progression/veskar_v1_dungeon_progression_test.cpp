// Title D's dungeon progression and chapter marker.
#include "veskar/progression/veskar_v1_dungeon_progression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Fills the struct with 0xA5 before init, so a field that init forgets reads as garbage and fails
// a check instead of passing as a lucky zero.
VeskarV1Progression fresh() {
    VeskarV1Progression p;
    std::memset(&p, 0xA5, sizeof p);
    veskar_v1_dungeon_progression_init(&p);
    return p;
}

// Writes the seven states as one digit each, dungeon 1 first. "1000000" means that dungeon 1 is in
// state 1 and the others are in state 0, which lets one string comparison check the whole table.
std::string states(const VeskarV1Progression &p) {
    std::string s;
    for (uint32_t st : p.dungeon_states) s += static_cast<char>('0' + st);
    return s;
}

}  // namespace

TEST(VeskarProgression, EnteringFromTheStartState) {
    VeskarV1Progression p = fresh();
    EXPECT_EQ(states(p), "1000000");
    EXPECT_EQ(p.current_dungeon, 1u);
    EXPECT_EQ(p.item_reset_mode, 1u);
    EXPECT_EQ(p.persist_stats, 1);
    EXPECT_EQ(p.level, 1);
    // Dungeon 2 is a valid number but still in state 0, which gives -2. A number above 7 and a
    // null progression share the answer -1.
    EXPECT_EQ(veskar_v1_dungeon_enter(&p, 2), -2);
    EXPECT_EQ(veskar_v1_dungeon_enter(&p, 8), -1);
    EXPECT_EQ(veskar_v1_dungeon_enter(nullptr, 1), -1);
    // Raised from its start value so that the check for level 1 after entering proves that the
    // call reset it.
    p.level = 3;
    EXPECT_EQ(veskar_v1_dungeon_enter(&p, 1), 0);
    EXPECT_EQ(veskar_v1_dungeon_state_name(p.dungeon_states[0]), std::string("IN_PROGRESS"));
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(veskar_v1_dungeon_enter(&p, 1), 0) << "in progress may be entered again";
    // The reset stays due after entering until the caller reports it as applied, so whoever
    // carries it out must also call the mark function.
    EXPECT_EQ(veskar_v1_item_reset_required(&p, 1), 1);
    veskar_v1_item_reset_mark_applied(&p);
    EXPECT_EQ(veskar_v1_item_reset_required(&p, 1), 0);
    // Nothing here completes a dungeon, so neither exit nor advance moves on.
    EXPECT_EQ(veskar_v1_dungeon_exit(&p), 0);
    EXPECT_EQ(veskar_v1_dungeon_advance(&p), 0);
    // Written straight into the table, because no call made so far completes a dungeon. A
    // completed dungeon then answers -3, distinct from the -2 of one in state 0.
    p.dungeon_states[0] = VESKAR_DUNGEON_COMPLETE;
    EXPECT_EQ(veskar_v1_dungeon_enter(&p, 1), -3);
}

TEST(VeskarProgression, CampaignCompletionMasks) {
    // Bits 0 to 5 stand for dungeons 1 to 6, and a set bit gives state 3. For 0x05 in dungeon 4,
    // dungeons 1 and 3 become 3, dungeons 2, 4, 5 and 6 become 1, and 7 stays 0, because it opens
    // only when all six bits are set. Bit 6 is ignored: 0x7F gives the same as 0x3F, and 0x40 the
    // same as 0x00.
    const struct {
        uint8_t mask;
        uint32_t current;
        const char *states;
    } cases[] = {
        {0x01, 1, "3111110"}, {0x3F, 1, "3333331"}, {0x7F, 1, "3333331"}, {0x00, 3, "0000000"},
        {0x00, 1, "1000000"}, {0x40, 1, "1000000"}, {0x05, 4, "3131110"}, {0x3E, 2, "0333330"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.mask) << " in " << c.current);
        VeskarV1Progression p = fresh();
        p.current_dungeon = c.current;
        // An arbitrary pattern: the call may rewrite the states but must leave the quest items and
        // the current dungeon as they were.
        p.quest_items = 0x11;
        veskar_v1_dungeon_progression_apply_campaign_completion(&p, c.mask);
        EXPECT_EQ(states(p), c.states);
        EXPECT_EQ(p.current_dungeon, c.current);
        EXPECT_EQ(p.quest_items, 0x11);
    }
    // Outside 1-7 nothing happens.
    VeskarV1Progression p = fresh();
    // Dungeon 0 lies below the range, so even a mask that would complete six dungeons leaves the
    // states as init set them.
    p.current_dungeon = 0;
    veskar_v1_dungeon_progression_apply_campaign_completion(&p, 0x3F);
    EXPECT_EQ(states(p), "1000000");

    // Mask 0x01 in dungeon 1, then advance: dungeon 2 is next.
    p = fresh();
    veskar_v1_dungeon_progression_apply_campaign_completion(&p, 0x01);
    // These four fields get values that differ from what advance must leave, so the checks below
    // show that it clears the first three and puts the reset mode back to 1.
    p.item_reset_applied = 1;
    p.dungeon_item_count = 1;
    p.spare = 9;
    p.item_reset_mode = 0;
    EXPECT_EQ(veskar_v1_dungeon_advance(&p), 2);
    EXPECT_EQ(p.current_dungeon, 2u);
    // The OR is zero only if both fields are zero.
    EXPECT_EQ(p.item_reset_applied | p.dungeon_item_count, 0);
    EXPECT_EQ(p.spare, 0u);
    EXPECT_EQ(p.item_reset_mode, 1u);
    EXPECT_EQ(veskar_v1_dungeon_exit(&p), 0) << "dungeon 2 is not complete";
}

TEST(VeskarProgression, DungeonSevenExitNeedsTheWholeQuest) {
    VeskarV1Progression p = fresh();
    // The mask covers dungeons 1 to 6 only, so the state of dungeon 7 has to be set by hand below.
    veskar_v1_dungeon_progression_apply_campaign_completion(&p, 0x3F);
    p.current_dungeon = 7;
    p.dungeon_states[6] = VESKAR_DUNGEON_COMPLETE;
    // The conditions are withheld in turn: first all seven items without the flag, then the flag
    // with 0x3F, which lacks bit 6, the seventh item.
    p.quest_items = 0x7F;
    EXPECT_EQ(veskar_v1_dungeon_exit(&p), 0) << "quest_complete unset";
    p.quest_complete = 1;
    p.quest_items = 0x3F;
    EXPECT_EQ(veskar_v1_dungeon_exit(&p), 0);
    p.quest_items = 0x7F;
    EXPECT_EQ(veskar_v1_quest_complete(&p), 1);
    // Every dungeon complete: nowhere to go.
    EXPECT_EQ(veskar_v1_dungeon_exit(&p), 0);
}

TEST(VeskarProgression, QuestItemsAndRestore) {
    VeskarV1Progression p = fresh();
    p.current_dungeon = 2;
    // The rows run in order on one progression in dungeon 2, whose item is bit 1. 0x04 is a single
    // valid bit of another dungeon and gives -2. 0x03 has two bits, 0x00 none, and 0x80 lies
    // outside the seven, so each gives -1. 0x02 gives 1 when new and 0 when already held.
    const struct {
        int bit, result;
    } cases[] = {{0x04, -2}, {0x03, -1}, {0x00, -1}, {0x80, -1}, {0x02, 1}, {0x02, 0}};
    for (const auto &c : cases) EXPECT_EQ(veskar_v1_quest_item_collect(&p, c.bit), c.result) << c.bit;
    EXPECT_EQ(veskar_v1_quest_item_bitmask(&p), 0x02);
    // Still one after collecting 0x02 twice: a duplicate is not counted.
    EXPECT_EQ(p.dungeon_item_count, 1);
    // The same bit that was accepted in dungeon 2 is refused once the current dungeon is out of
    // range.
    p.current_dungeon = 9;
    EXPECT_EQ(veskar_v1_quest_item_collect(&p, 0x02), -1);

    const uint32_t seeds[7] = {1, 2, 3, 4, 5, 6, 7};
    // Bit 7 of the 0xFF is dropped, which leaves 0x7F. Only the given dungeon, 4, gets a state
    // other than 0, namely 2, in progress.
    veskar_v1_dungeon_progression_restore(&p, 0xFF, 4, seeds);
    EXPECT_EQ(p.quest_items, 0x7F);
    EXPECT_EQ(states(p), "0002000") << "the quest bits complete nothing";
    EXPECT_EQ(p.item_reset_mode, 0u);
    EXPECT_EQ(p.dungeon_seeds[6], 7u);
    // Null seeds clear the table, so the 7 stored by the previous restore must be gone.
    veskar_v1_dungeon_progression_restore(&p, 0, 1, nullptr);
    EXPECT_EQ(p.dungeon_seeds[6], 0u);

    // The byte image is little-endian with fixed offsets, so the low byte comes first: 0x01020304
    // puts 0x04 at 76. The seeds start at 44, which puts the third one at 44 + 2 * 4 = 52.
    uint8_t bytes[84];
    p.spare = 0x01020304;
    p.dungeon_seeds[2] = 0xAABBCCDD;
    veskar_v1_progression_to_bytes(&p, bytes);
    EXPECT_EQ(bytes[76], 0x04);
    EXPECT_EQ(bytes[52], 0xDD);
    // Left uninitialised on purpose: the byte comparison with p holds only if reading the image
    // fills the whole struct.
    VeskarV1Progression q;
    veskar_v1_progression_from_bytes(&q, bytes);
    EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0);
}

TEST(VeskarChapterMarker, VerdictsAndTexts) {
    const VeskarV1ChapterProfile profile = {1, "US", "TurboGrafx-16"};
    VeskarV1ChapterSaveSlot slot{};
    slot.present = 1;
    slot.slot = 2;
    slot.dungeon = 3;
    VeskarV1ChapterMarker m;
    char line[512];

    // A missing profile is a verdict and not an error, so the call still succeeds and fills the
    // texts. Only a missing output marker gives -1.
    ASSERT_EQ(veskar_v1_chapter_marker_compute(nullptr, nullptr, nullptr, &m), 0);
    EXPECT_STREQ(veskar_v1_chapter_marker_verdict_name(m.verdict), "SKIP_NO_PROFILE");
    EXPECT_STREQ(m.quest_summary, "0/7 items collected (no progression)");
    EXPECT_EQ(veskar_v1_chapter_marker_compute(nullptr, nullptr, nullptr, nullptr), -1);

    ASSERT_EQ(veskar_v1_chapter_marker_compute(&profile, nullptr, &slot, &m), 0);
    EXPECT_STREQ(veskar_v1_chapter_marker_verdict_name(m.verdict), "OK_WITH_SAVE");
    EXPECT_STREQ(m.save_text, "Save slot 2 \u2014 FORMIC (FORMIC)");

    VeskarV1Progression p = fresh();
    veskar_v1_dungeon_progression_apply_campaign_completion(&p, 0x3F);
    p.current_dungeon = 7;
    // Bit 6 is the one still missing, so the summary counts six and takes the next name from index
    // 6.
    p.quest_items = 0x3F;
    VeskarV1QuestItemNames names{};
    names.name[6] = "Crown of Ash";
    ASSERT_EQ(veskar_v1_chapter_marker_compute_internal(&profile, &p, nullptr, &names, &m), 0);
    EXPECT_STREQ(veskar_v1_chapter_marker_verdict_name(m.verdict), "OK_PROGRESSION_ONLY");
    EXPECT_STREQ(m.chapter, "Chapter 7: DEMON");
    EXPECT_STREQ(m.quest_summary, "6/7 items collected \u2014 next: Crown of Ash");
    EXPECT_STREQ(m.next_hint, "Next: (end of sequence)");
    EXPECT_STREQ(m.save_text, "No save slot provided");
    EXPECT_EQ(m.quest_bits, 0x3F);
    // The same progression with a save slot changes the verdict. This entry point takes no item
    // names, so the summary falls back to its wording for an unknown name.
    ASSERT_EQ(veskar_v1_chapter_marker_compute(&profile, &p, &slot, &m), 0);
    EXPECT_STREQ(veskar_v1_chapter_marker_verdict_name(m.verdict), "OK_WITH_SAVE");
    EXPECT_STREQ(m.quest_summary, "6/7 items collected \u2014 source name unavailable");
    EXPECT_GT(veskar_v1_chapter_marker_format(&m, line, sizeof line), 0);
    EXPECT_STREQ(line, "[OK_WITH_SAVE] Chapter 7: DEMON | 6/7 items collected \u2014 source name unavailable");

    p.current_dungeon = 2;
    // Bits 0 and 1 are held, dungeon 2's own item among them, so the summary names index 1 as the
    // last item instead of naming a next one.
    p.quest_items = 0x03;
    names.name[1] = "Drator Key";
    ASSERT_EQ(veskar_v1_chapter_marker_compute_internal(&profile, &p, nullptr, &names, &m), 0);
    EXPECT_STREQ(m.quest_summary, "2/7 items collected \u2014 last: Drator Key");
    EXPECT_STREQ(m.next_hint, "Next: FORMIC");

    // All items, the quest flag and a completed dungeon 7 are set together before the
    // quest-complete verdict is expected.
    p.quest_items = 0x7F;
    p.quest_complete = 1;
    p.dungeon_states[6] = VESKAR_DUNGEON_COMPLETE;
    ASSERT_EQ(veskar_v1_chapter_marker_compute_save(&profile, &p, nullptr, &m), 0);
    EXPECT_STREQ(veskar_v1_chapter_marker_verdict_name(m.verdict), "OK_QUEST_COMPLETE");
    EXPECT_STREQ(m.save_text, "Original Backup RAM Continue is not decoded");
    // The result is the length of the text without its terminator.
    const int n = veskar_v1_chapter_marker_report(&m, line, sizeof line);
    EXPECT_EQ(n, static_cast<int>(std::strlen(line)));
    EXPECT_NE(std::string(line).find("Boot profile:    present (assets_verified)\nPlatform:        TurboGrafx-16 (US)\n"),
              std::string::npos)
        << line;
    // With room for 8 bytes the text is cut to 7 characters and the terminator, and the result
    // counts what was written.
    EXPECT_EQ(veskar_v1_chapter_marker_format(&m, line, 8), 7);
    // A null marker empties the buffer, so no text of an earlier call is left behind in it.
    EXPECT_EQ(veskar_v1_chapter_marker_format(nullptr, line, sizeof line), 0);
    EXPECT_STREQ(line, "");
    EXPECT_STREQ(veskar_v1_chapter_marker_verdict_name(9), "(invalid)");
    EXPECT_STREQ(veskar_v1_dungeon_state_name(4), "(unknown)");
    EXPECT_STREQ(veskar_v1_dungeon_name(0), "(invalid)");
    EXPECT_EQ(veskar_v1_dungeon_next(6), 7);
    EXPECT_EQ(veskar_v1_dungeon_next(7), 0);
}
