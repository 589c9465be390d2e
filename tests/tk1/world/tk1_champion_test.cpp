/*
 * Exercises the champion and party records: filling, clearing and searching slots, saving and
 * loading in a full and a short form, and the values derived from stamina, strength and a loaded
 * dungeon. The helpers build fixtures in steps, from an empty party to champions with distinct
 * saved values, and the two comparison helpers mirror the two saved forms. Save tests pass a
 * fixture through the writer and the reader, often into a record holding other data, so that a
 * field left unwritten shows up. The stamina rule also reads a global option, so a test that
 * changes it has to put it back.
 */
#include "tk1/world/tk1_champion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// Only present is raised and identity stays -1, so parties built from these champions show that
// occupancy and name lookup go by present and not by identity.
Tk1Champion named(const char *name) {
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    tk1_champion_pack_name(name, c.name);
    c.present = 1;
    return c;
}

Tk1Party empty_party() {
    Tk1Party p;
    // Zeroing first gives the plain party fields a known value. The leader must then become -1,
    // since 0 would name the champion in slot 0.
    std::memset(&p, 0, sizeof p);
    for (Tk1Champion &c : p.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    p.leader = -1;
    return p;
}

Tk1Party party_of(std::vector<const char *> names) {
    Tk1Party p = empty_party();
    for (size_t i = 0; i < names.size(); ++i) p.champions[i] = named(names[i]);
    p.champion_count = (int32_t)names.size();
    return p;
}

// A champion with every saved field set to something distinct.
Tk1Champion rich_champion(int seed) {
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.identity = 3 + seed;
    // The name fills its 8 bytes and the title its 20 with no terminator, which is why the checks
    // compare them by length and not as C strings.
    std::memcpy(c.name, "ALEXANDR", 8);
    std::memcpy(c.title, "OF THE NORTHERN HALL", 20);
    c.sex = 'F';
    std::memcpy(c.mirror_bars, "AAGEAAEOAABEAAAA", 16);
    std::memcpy(c.mirror_stats, "AADCDCDCDCDCDCAA", 16);
    std::memcpy(c.mirror_third, "AAAACACAAAAAAAAAAAAAAAAAAAAAAAAB", 32);
    c.present = 1;
    for (int i = 0; i < 6; ++i) {
        c.stat_current[i] = (int16_t)(40 + i + seed);
        c.stat_maximum[i] = (int16_t)(60 + i);
    }
    for (int i = 0; i < 4; ++i) {
        c.base_skill_level[i] = (int16_t)(i + 1);
        c.base_skill_experience[i] = 1000 * (i + 1) + seed;
    }
    for (int i = 0; i < 3; ++i) {
        c.health[i] = (uint16_t)(100 + i);
        c.stamina[i] = (uint16_t)(200 + i);
        c.mana[i] = (uint16_t)(300 + i);
    }
    for (int i = 0; i < 30; ++i) c.slots[i] = (uint16_t)(0x1400 + i);
    // An empty slot among filled ones, in place of 0x1407, checks that the marker 0xFFFF is kept
    // in the middle of the list.
    c.slots[7] = 0xFFFF;
    c.load = -12;
    c.max_load = 54321;
    c.cell = 2;
    c.facing = 3;
    c.wounds = 0x30;
    c.poison = 77;
    // 1500 and -800 both lie outside a signed byte, so they survive a round trip only if more than
    // their low byte is saved.
    c.food = 1500;
    c.water = -800;
    c.action_defense = -20;
    c.action_index = 9;
    // Because 7 and 256 share no factor, the pattern passes through all 256 byte values before it
    // repeats, so a portrait shifted by a few bytes does not compare equal.
    for (int i = 0; i < TK1_CHAMPION_PORTRAIT_SIZE; ++i) c.portrait[i] = (uint8_t)(i * 7 + seed);
    c.portrait_present = 1;
    return c;
}

// The size check is an EXPECT because the ASSERT macros return without a value and cannot be used
// in a function that returns one.
std::vector<uint8_t> saved(const Tk1Champion &c) {
    std::vector<uint8_t> bytes(TK1_CHAMPION_SAVED_SIZE);
    EXPECT_EQ(F0602_CHAMPION_Serialize_Compat(&c, bytes.data(), bytes.size()), TK1_CHAMPION_SAVED_SIZE);
    return bytes;
}

// Slot 3 stays empty, so a round trip of this party covers an empty record beside three filled
// ones.
Tk1Party rich_party() {
    Tk1Party p = empty_party();
    for (int i = 0; i < 3; ++i) p.champions[i] = rich_champion(i);
    p.champion_count = 3;
    p.map = 7;
    p.x = 12;
    p.y = 30;
    p.direction = 2;
    p.leader = 1;
    p.words[0] = 0xBEEF;
    p.words[2] = 5;
    return p;
}

// Everything but the fields the short form does not carry.
void expect_short_fields_equal(const Tk1Champion &a, const Tk1Champion &b) {
    EXPECT_EQ(a.identity, b.identity);
    EXPECT_EQ(std::memcmp(a.name, b.name, 8), 0);
    EXPECT_EQ(std::memcmp(a.title, b.title, 20), 0);
    EXPECT_EQ(a.sex, b.sex);
    EXPECT_EQ(std::memcmp(a.mirror_bars, b.mirror_bars, 64), 0);
    EXPECT_EQ(a.present, b.present);
    EXPECT_EQ(std::memcmp(a.stat_current, b.stat_current, sizeof a.stat_current), 0);
    EXPECT_EQ(std::memcmp(a.stat_maximum, b.stat_maximum, sizeof a.stat_maximum), 0);
    EXPECT_EQ(std::memcmp(a.base_skill_level, b.base_skill_level, sizeof a.base_skill_level), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.base_skill_experience[i], b.base_skill_experience[i]);
    EXPECT_EQ(std::memcmp(a.health, b.health, sizeof a.health), 0);
    EXPECT_EQ(std::memcmp(a.stamina, b.stamina, sizeof a.stamina), 0);
    EXPECT_EQ(std::memcmp(a.mana, b.mana, sizeof a.mana), 0);
    EXPECT_EQ(std::memcmp(a.slots, b.slots, sizeof a.slots), 0);
    EXPECT_EQ(a.load, b.load);
    EXPECT_EQ(a.max_load, b.max_load);
    EXPECT_EQ(a.cell, b.cell);
    EXPECT_EQ(a.facing, b.facing);
    EXPECT_EQ(a.wounds, b.wounds);
    EXPECT_EQ(a.poison, b.poison);
    EXPECT_EQ(a.food, b.food);
    EXPECT_EQ(a.water, b.water);
}

void expect_champions_equal(const Tk1Champion &a, const Tk1Champion &b) {
    expect_short_fields_equal(a, b);
    EXPECT_EQ(a.action_defense, b.action_defense);
    EXPECT_EQ(a.action_index, b.action_index);
    EXPECT_EQ(std::memcmp(a.portrait, b.portrait, sizeof a.portrait), 0);
    EXPECT_EQ(a.portrait_present, b.portrait_present);
}

}  // namespace

TEST(Tk1Champion, EmptyRecord) {
    Tk1Champion c;
    // The fill makes a field that the initialiser skips read as 0x5A bytes instead of passing by
    // chance as zero.
    std::memset(&c, 0x5A, sizeof c);
    F0600_CHAMPION_InitEmpty_Compat(&c);
    EXPECT_EQ(c.identity, -1);
    EXPECT_EQ(c.present, 0);
    EXPECT_EQ(c.action_index, 255);
    EXPECT_EQ(c.cell, 0);
    EXPECT_EQ(c.food, 0);
    EXPECT_EQ(c.portrait_present, 0);
    for (uint16_t slot : c.slots) EXPECT_EQ(slot, 0xFFFF);
}

TEST(Tk1Champion, PartySlots) {
    Tk1Party p = party_of({"A", "B", "C", "D"});
    EXPECT_EQ(F0624_PARTY_GetNextFreeChampionSlot_Compat(&p), -1);
    EXPECT_EQ(F0625_PARTY_IsFull_Compat(&p), 1);
    EXPECT_EQ(F0638_PARTY_CountOccupiedChampionSlots_Compat(&p), 4);

    EXPECT_EQ(F0642_PARTY_SetActiveChampionIfPresent_Compat(&p, 2), 1);
    EXPECT_EQ(F0641_PARTY_HasActiveChampion_Compat(&p), 1);
    // Clearing a slot does not move the later ones up: the count falls from 4 to 3, the leader
    // stays at 2 and the hole at 1 becomes the next free slot.
    EXPECT_EQ(F0643_PARTY_ClearChampionSlot_Compat(&p, 1), 1);
    EXPECT_EQ(p.leader, 2);
    EXPECT_EQ(p.champion_count, 3);
    EXPECT_EQ(p.champions[1].identity, -1);
    EXPECT_EQ(p.champions[1].slots[29], 0xFFFF);
    EXPECT_EQ(F0624_PARTY_GetNextFreeChampionSlot_Compat(&p), 1);
    EXPECT_EQ(F0625_PARTY_IsFull_Compat(&p), 0);

    // Clearing the leader's own slot leaves the party without a leader; nobody is promoted,
    // although slots 0 and 3 are still occupied.
    EXPECT_EQ(F0643_PARTY_ClearChampionSlot_Compat(&p, 2), 1);
    EXPECT_EQ(p.leader, -1);
    EXPECT_EQ(F0641_PARTY_HasActiveChampion_Compat(&p), 0);

    // Clearing an empty slot or an index outside 0 to 3 returns 0 and must leave the party byte
    // for byte as it was.
    Tk1Party before = p;
    EXPECT_EQ(F0643_PARTY_ClearChampionSlot_Compat(&p, 2), 0);
    EXPECT_EQ(F0643_PARTY_ClearChampionSlot_Compat(&p, 4), 0);
    EXPECT_EQ(F0643_PARTY_ClearChampionSlot_Compat(&p, -1), 0);
    EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);

    EXPECT_EQ(F0642_PARTY_SetActiveChampionIfPresent_Compat(&p, 1), 0);
    EXPECT_EQ(F0639_PARTY_IsChampionSlotOccupied_Compat(&p, 3), 1);
    EXPECT_EQ(F0639_PARTY_IsChampionSlotOccupied_Compat(&p, -4), 0);

    // A missing party answers "nothing there" and "full".
    EXPECT_EQ(F0624_PARTY_GetNextFreeChampionSlot_Compat(nullptr), -1);
    EXPECT_EQ(F0625_PARTY_IsFull_Compat(nullptr), 1);
    EXPECT_EQ(F0640_PARTY_RecountChampionSlots_Compat(nullptr), 0);
    EXPECT_EQ(F0645_PARTY_GetChampionSlotByNameString_Compat(nullptr, "A"), -1);
}

TEST(Tk1Champion, NamesCompareAsEightPackedBytes) {
    // WU TSE packs to six characters and two blanks. The lookup packs its text the same way and
    // compares all 8 bytes, so WU is not accepted as a prefix: the fourth byte is a blank against
    // a T.
    Tk1Party p = party_of({"WU TSE", "ALEXANDRA"});
    struct Case {
        const char *text;
        int slot;
    };
    const Case cases[] = {
        {"ALEXANDRA", 1},          // packed to its first 8 characters
        {"ALEXANDRIUM", 1},        // the same first 8
        {"WU\tTSE", 0},            // a tab packs as a blank
        {"WU TSE  ", 0},           // padding is blanks
        {"WU", -1},
        {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(F0645_PARTY_GetChampionSlotByNameString_Compat(&p, c.text), c.slot);
    }
    char packed[8];
    tk1_champion_pack_name("ALEXANDRA", packed);
    EXPECT_EQ(F0626_PARTY_ContainsChampionName_Compat(&p, packed), 1);
    p.champions[1].present = 0;  // empty slots never match
    EXPECT_EQ(F0626_PARTY_ContainsChampionName_Compat(&p, packed), 0);
}

TEST(Tk1Champion, PartySavedFormsRoundTrip) {
    Tk1Party p = rich_party();
    p.pc_save_receipt.published = 1;  // never saved with the party

    std::vector<uint8_t> full(TK1_PARTY_SAVED_SIZE);
    ASSERT_EQ(F0604_PARTY_Serialize_Compat(&p, full.data(), full.size()), TK1_PARTY_SAVED_SIZE);
    Tk1Party back;
    // With back full of 0x77, the zero receipt checked below can only come from the reader
    // clearing it.
    std::memset(&back, 0x77, sizeof back);
    ASSERT_EQ(F0605_PARTY_Deserialize_Compat(&back, full.data(), full.size()), TK1_PARTY_SAVED_SIZE);
    EXPECT_EQ(back.champion_count, 3);
    EXPECT_EQ(back.map, 7);
    EXPECT_EQ(back.x, 12);
    EXPECT_EQ(back.y, 30);
    EXPECT_EQ(back.direction, 2);
    EXPECT_EQ(back.leader, 1);
    EXPECT_EQ(back.words[0], 0xBEEF);
    EXPECT_EQ(back.words[2], 5);
    EXPECT_EQ(back.pc_save_receipt.published, 0u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expect_champions_equal(back.champions[i], p.champions[i]);
    }
    // Writing the read party again gives the same bytes.
    std::vector<uint8_t> again(TK1_PARTY_SAVED_SIZE);
    F0604_PARTY_Serialize_Compat(&back, again.data(), again.size());
    EXPECT_EQ(again, full);

    // The short form: the same head and the first 256 bytes of each champion.
    std::vector<uint8_t> shortened(full.begin(), full.begin() + 32);
    for (int i = 0; i < 4; ++i) {
        // Full champions lie TK1_CHAMPION_SAVED_SIZE apart after the 32-byte head. Keeping 256
        // bytes of each gives 32 + 4 x 256 = 1,056 bytes.
        auto at = full.begin() + 32 + i * TK1_CHAMPION_SAVED_SIZE;
        shortened.insert(shortened.end(), at, at + TK1_CHAMPION_SAVED_SHORT_SIZE);
    }
    ASSERT_EQ(shortened.size(), (size_t)TK1_PARTY_SAVED_SHORT_SIZE);
    ASSERT_EQ(F0605_PARTY_Deserialize_Compat(&back, shortened.data(), shortened.size()), TK1_PARTY_SAVED_SHORT_SIZE);
    EXPECT_EQ(back.leader, 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expect_short_fields_equal(back.champions[i], p.champions[i]);
        // back still holds the full read, with a portrait and action index 9, so these values show
        // that the reader resets what the short form lacks instead of leaving old contents.
        EXPECT_EQ(back.champions[i].portrait_present, 0);
        EXPECT_EQ(back.champions[i].action_index, 255);
        EXPECT_EQ(back.champions[i].action_defense, 0);
    }

    // Anything from 1,056 bytes below the full size is read as the short form.
    shortened.resize(2000, 0xEE);
    EXPECT_EQ(F0605_PARTY_Deserialize_Compat(&back, shortened.data(), shortened.size()), TK1_PARTY_SAVED_SHORT_SIZE);
    expect_short_fields_equal(back.champions[2], p.champions[2]);
}

TEST(Tk1Champion, BuffersOneByteShortAreRefused) {
    Tk1Party p = rich_party();
    std::vector<uint8_t> buffer(TK1_PARTY_SAVED_SIZE, 0xAB);
    // The buffer has the full size and only the stated length is one short, so a write made before
    // the length check would show as a changed byte and not as an overrun.
    EXPECT_EQ(F0604_PARTY_Serialize_Compat(&p, buffer.data(), TK1_PARTY_SAVED_SIZE - 1), -1);
    EXPECT_EQ(buffer[0], 0xAB);  // nothing written
    EXPECT_EQ(F0602_CHAMPION_Serialize_Compat(&p.champions[0], buffer.data(), TK1_CHAMPION_SAVED_SIZE - 1), -1);
    EXPECT_EQ(buffer[0], 0xAB);

    ASSERT_EQ(F0604_PARTY_Serialize_Compat(&p, buffer.data(), buffer.size()), TK1_PARTY_SAVED_SIZE);
    Tk1Party back = rich_party();
    Tk1Party before = back;
    EXPECT_EQ(F0605_PARTY_Deserialize_Compat(&back, buffer.data(), TK1_PARTY_SAVED_SHORT_SIZE - 1), -1);
    EXPECT_EQ(std::memcmp(&before, &back, sizeof back), 0);
    Tk1Champion c = rich_champion(0);
    EXPECT_EQ(F0603_CHAMPION_Deserialize_Compat(&c, buffer.data(), TK1_CHAMPION_SAVED_SHORT_SIZE - 1), -1);
    EXPECT_EQ(c.identity, 3);
    EXPECT_EQ(F0605_PARTY_Deserialize_Compat(nullptr, buffer.data(), buffer.size()), -1);
    EXPECT_EQ(F0605_PARTY_Deserialize_Compat(&back, nullptr, buffer.size()), -1);
}

TEST(Tk1Champion, ChampionSavedFormQuirks) {
    // Identity -1 is saved as one byte and read back sign-extended.
    Tk1Champion empty;
    F0600_CHAMPION_InitEmpty_Compat(&empty);
    std::vector<uint8_t> bytes = saved(empty);
    Tk1Champion back;
    ASSERT_EQ(F0603_CHAMPION_Deserialize_Compat(&back, bytes.data(), bytes.size()), TK1_CHAMPION_SAVED_SIZE);
    EXPECT_EQ(back.identity, -1);
    // Zero action index and defence is what an old entry holds: no action.
    EXPECT_EQ(back.action_index, 255);

    Tk1Champion c = rich_champion(0);
    c.action_index = 0;
    c.action_defense = 5;  // a real "N" action with some defence stays
    bytes = saved(c);
    F0603_CHAMPION_Deserialize_Compat(&back, bytes.data(), bytes.size());
    EXPECT_EQ(back.action_index, 0);
    EXPECT_EQ(back.action_defense, 5);

    // Food of 1500 survives the full form; an entry without the extension
    // marker has only the low bytes, read back signed.
    c = rich_champion(0);
    bytes = saved(c);
    // Only the short length is offered and 1500 still comes back, so the high bytes of food and
    // water lie within the first 256 bytes.
    F0603_CHAMPION_Deserialize_Compat(&back, bytes.data(), TK1_CHAMPION_SAVED_SHORT_SIZE);
    EXPECT_EQ(back.food, 1500);
    EXPECT_EQ(back.water, -800);
    // Byte 237 is the extension marker. Without it 1500 = 0x05DC shrinks to 0xDC, which is -36 as
    // a signed byte, and -800 = 0xFCE0 shrinks to 0xE0, which is -32.
    bytes[237] = 0;
    ASSERT_EQ(F0603_CHAMPION_Deserialize_Compat(&back, bytes.data(), TK1_CHAMPION_SAVED_SHORT_SIZE),
              TK1_CHAMPION_SAVED_SHORT_SIZE);
    EXPECT_EQ(back.food, -36);
    EXPECT_EQ(back.water, (int8_t)(uint8_t)(-800 & 0xFF));

    // The cell is read masked, the portrait flag normalised.
    bytes = saved(c);
    // The low two bits of 0xFE give cell 2, and a nonzero flag such as 9 reads as 1.
    bytes[13] = 0xFE;
    bytes[720] = 9;
    F0603_CHAMPION_Deserialize_Compat(&back, bytes.data(), bytes.size());
    EXPECT_EQ(back.cell, 2);
    EXPECT_EQ(back.portrait_present, 1);

    // Only the low 32 bits of the experience are kept.
    c.base_skill_experience[0] = 0x1FFFFFFFFLL;
    bytes = saved(c);
    F0603_CHAMPION_Deserialize_Compat(&back, bytes.data(), bytes.size());
    EXPECT_EQ(back.base_skill_experience[0], -1);
}

// Below the threshold the result is half the value plus a share scaled by stamina / threshold.
// Flag 0 takes the share of the whole value, 40 + 80 x 10 / 50 = 56; flag 1 takes it of the half,
// 40 + 40 x 10 / 50 = 48. At or above the threshold the value is returned unchanged.
TEST(Tk1Champion, StaminaAdjustedValue) {
    struct Case {
        int32_t stamina, threshold, value, flag;
        // Held in 64 bits so the last case can be written out: 2,500,000,000 does not fit 32
        // signed bits and wraps to -1,794,967,296.
        int64_t expected;
    };
    const Case cases[] = {
        {10, 50, 80, 0, 40 + 80 * 10 / 50},
        {10, 50, 80, 1, 40 + 40 * 10 / 50},
        {0, 50, 80, 0, 40},
        {-10, 50, 80, 0, 40 - 16},
        {50, 50, 80, 0, 80},  // stamina at the threshold
        {60, 50, 80, 1, 80},
        {0, 0, 80, 0, 80},    // no threshold
        {10, 50, -7, 0, -4 + (-7 * 10) / 50},  // arithmetic halving of a negative value
        {30000, 40000, 2000000000, 0, 1000000000LL + 1500000000LL},  // the sum truncated to 32 bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stamina * 1000 + c.value);
        EXPECT_EQ(F0306_CHAMPION_GetStaminaAdjustedValueForSource_Compat(c.stamina, c.threshold, c.value, c.flag),
                  (int32_t)(uint32_t)c.expected);
    }
    EXPECT_EQ(F0306_CHAMPION_GetStaminaAdjustedValue_Compat(10, 50, 80), 56);
    // A nonzero option switches the call without a flag to the second order, 48 instead of 56. It
    // is global, so it must go back to 0, or the load of 310 expected in the next test would come
    // out as 240.
    rqz_v1_stamina_compiler_order_set(7);
    EXPECT_EQ(F0306_CHAMPION_GetStaminaAdjustedValue_Compat(10, 50, 80), 48);
    rqz_v1_stamina_compiler_order_set(0);
}

TEST(Tk1Champion, MaximumLoadAndAttributes) {
    Tk1Champion c = named("A");
    c.stat_current[TK1_ATTR_STRENGTH] = 30;
    c.stamina[0] = c.stamina[1] = 100;
    // Strength 30 gives 8 x 30 + 100 = 340 at full stamina.
    EXPECT_EQ(F0309_CHAMPION_GetMaximumLoad_Compat(&c, -1), 340);
    EXPECT_EQ(F0309_CHAMPION_GetMaximumLoad_Compat(&c, 119), 370);
    // This wound bit takes off a quarter: 340 - 85 = 255, reported as 260, which fits rounding up
    // to the next ten.
    c.wounds = 0x10;
    EXPECT_EQ(F0309_CHAMPION_GetMaximumLoad_Compat(&c, -1), 260);
    c.wounds = 0;
    // Stamina 20 is under half of its maximum 100, so the stamina rule applies with threshold 50:
    // 170 + 340 x 20 / 50 = 306, reported as 310. The other order gives 170 + 170 x 20 / 50 = 238,
    // reported as 240.
    c.stamina[0] = 20;
    EXPECT_EQ(F0309_CHAMPION_GetMaximumLoad_Compat(&c, -1), 310);
    EXPECT_EQ(F0309_CHAMPION_GetMaximumLoadForSource_Compat(&c, -1, 1), 240);
    EXPECT_EQ(F0309_CHAMPION_GetMaximumLoad_Compat(nullptr, -1), 0);

    c.stat_current[TK1_ATTR_ANTIFIRE] = 44;
    c.stat_maximum[TK1_ATTR_ANTIFIRE] = 50;
    c.stat_current[TK1_ATTR_WISDOM] = 33;
    int32_t current = 0, maximum = 0;
    EXPECT_EQ(F0677_CHAMPION_GetAttributeStatisticRow_Compat(&c, TK1_ATTR_ANTIFIRE, &current, &maximum), 1);
    EXPECT_EQ(current, 44);
    EXPECT_EQ(maximum, 50);
    EXPECT_EQ(F0677_CHAMPION_GetAttributeStatisticRow_Compat(&c, TK1_ATTR_WISDOM, &current, &maximum), 1);
    EXPECT_EQ(maximum, 33);  // no maximum: the current value again
    // Attributes run from 0 to 5, so 6 is refused, and so is a null output pointer.
    EXPECT_EQ(F0677_CHAMPION_GetAttributeStatisticRow_Compat(&c, 6, &current, &maximum), 0);
    EXPECT_EQ(F0677_CHAMPION_GetAttributeStatisticRow_Compat(&c, 0, nullptr, &maximum), 0);
}

TEST(Tk1Champion, PartyFromTheDungeon) {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    std::vector<uint8_t> bytes = d.builder.with_checksum();
    Tk1DungeonHeader h;
    Tk1DungeonThings t;
    std::memset(&h, 0, sizeof h);
    std::memset(&t, 0, sizeof t);
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), &h, &t), 1);

    // Starting from a filled party shows that position, count, leader, words and champions are all
    // replaced, so the caller need not clear the record first.
    Tk1Party p = rich_party();
    ASSERT_EQ(F0601_CHAMPION_InitPartyFromDungeon_Compat(&h, &p), 1);
    EXPECT_EQ(p.x, gktest::StandardDungeon::kStartX);
    EXPECT_EQ(p.y, gktest::StandardDungeon::kStartY);
    EXPECT_EQ(p.direction, gktest::StandardDungeon::kStartDirection);
    EXPECT_EQ(p.map, 0);
    EXPECT_EQ(p.champion_count, 0);
    EXPECT_EQ(p.leader, -1);
    EXPECT_EQ(p.words[0], 0);
    for (const Tk1Champion &c : p.champions) {
        EXPECT_EQ(c.identity, -1);
        EXPECT_EQ(c.slots[0], 0xFFFF);
    }

    Tk1DungeonHeader no_maps;
    std::memset(&no_maps, 0, sizeof no_maps);
    EXPECT_EQ(F0601_CHAMPION_InitPartyFromDungeon_Compat(&no_maps, &p), 0);
    EXPECT_EQ(F0601_CHAMPION_InitPartyFromDungeon_Compat(nullptr, &p), 0);
    // The loader filled h and t with data that these calls release, so they must follow the last
    // use of either.
    F0500_DUNGEON_FreeDatHeader_Compat(&h);
    F0504_DUNGEON_FreeThingData_Compat(&t);
}
