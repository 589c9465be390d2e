/*
 * Checks the path from a champion mirror's text to a member of the party. A text is parsed into a
 * champion record, either straight from the dungeon's text records or through a catalogue built
 * from them once, and the record is then added to a party. Two numberings run side by side: the
 * text index counts the dungeon's text records, while the ordinal counts just those that parse as
 * mirrors. The tests build small dungeons whose texts make the two differ, and compare whole
 * parties byte for byte where a refused recruit must change nothing.
 */
#include "tk1/rules/tk1_mirror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

using gktest::DungeonBuilder;
using gktest::StandardDungeon;

using Loaded = gktest::LoadedDungeon;

// The letters A to P stand for the hex digits 0 to 15. The bars field spends four letters on a
// value, the statistics field two, after a leading pair that is skipped.
constexpr const char *kBars = "AAGEAAEOAABE";       // health 100, stamina 78, mana 20
constexpr const char *kStats = "AADCDCDCDCDCDCAA";  // every statistic 50

// Joins the fields in the order the parser reads them: name, two title parts, sex, bars,
// statistics, third field. Passing an empty third gives a mirror that still parses but that the
// recruiting functions turn down.
std::string mirror(const std::string &name, const std::string &title1, const std::string &title2, char sex,
                   const std::string &third = "AAAACACAAAAAAAAA") {
    return name + "\n" + title1 + "\n" + title2 + "\n" + std::string(1, sex) + "\n" + kBars + "\n" + kStats +
           "\n" + third;
}

// The record is initialised first because the parser leaves identity and presence alone; without
// that step the checks on those two would read indeterminate values.
Tk1Champion parse(const std::string &text, int *ok) {
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    *ok = F0606_CHAMPION_ParseMirrorTextIdentity_Compat(text.c_str(), &c);
    return c;
}

// Champion names and titles are fixed-width and padded with blanks, with no terminator to rely on,
// so the length has to be given.
std::string bytes_of(const char *p, size_t n) { return std::string(p, n); }

// Leader must be set to -1 after the zeroing, since 0 would name the champion in slot 0 as leader
// of an empty party.
Tk1Party empty_party(int direction = 0) {
    Tk1Party p;
    std::memset(&p, 0, sizeof p);
    for (Tk1Champion &c : p.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    p.leader = -1;
    p.direction = direction;
    return p;
}

}  // namespace

// The statistics field is the last one a text needs. Stopping anywhere before it fails the parse,
// while stopping right after it succeeds with no third field.
TEST(Tk1Mirror, ParsingTheFields) {
    struct Case {
        const char *what;
        std::string text;
        int ok;
        const char *name;   // 8 bytes when parsed
        const char *title;  // 20 bytes when parsed
    };
    // Starts with its own separator, so a case can append it directly to the sex letter, or leave
    // it out to end the text there.
    const std::string bars_stats = std::string("|") + kBars + "|" + kStats;
    const Case cases[] = {
        {"four-letter name, nine-letter title, empty second part", "IAIN|LIONHEART||M" + bars_stats + "|AAAA", 1,
         "IAIN    ", "LIONHEART           "},
        {"line breaks separate as well", "IAIN\nLIONHEART\n\nF\n" + std::string(kBars) + "\n" + kStats, 1,
         "IAIN    ", "LIONHEART           "},
        {"the two title parts join without a blank", "SYRA|CHILD OF|NATURE|F" + bars_stats, 1, "SYRA    ",
         "CHILD OFNATURE      "},
        {"first part of 20 or more ignores the second", "SYRA|ABCDEFGHIJKLMNOPQRSTUV|NATURE|F" + bars_stats, 1,
         "SYRA    ", "ABCDEFGHIJKLMNOPQRST"},
        {"15 and 10 characters are cut to 20", "SYRA|ABCDEFGHIJKLMNO|0123456789|F" + bars_stats, 1, "SYRA    ",
         "ABCDEFGHIJKLMNO01234"},
        {"a long name keeps its first 8 characters", "ALEXANDRIUM|X||M" + bars_stats, 1, "ALEXANDR",
         "X                   "},
        {"characters outside 32-126 become blanks", "WU\tTSE|A\x01Z||M" + bars_stats, 1, "WU TSE  ",
         "A Z                 "},
        {"ends after the statistics field", "IAIN|T||M" + bars_stats, 1, "IAIN    ", "T                   "},
        {"any other sex letter fails", "IAIN|T||X" + bars_stats, 0, nullptr, nullptr},
        {"two letters in the sex field fail", "IAIN|T||MF" + bars_stats, 0, nullptr, nullptr},
        {"an empty sex field fails", "IAIN|T|||" + bars_stats, 0, nullptr, nullptr},
        {"an empty name fails", "|T||M" + bars_stats, 0, nullptr, nullptr},
        {"ends right after the sex field", "IAIN|T||M", 0, nullptr, nullptr},
        {"ends right after the sex separator", "IAIN|T||M|", 0, nullptr, nullptr},
        {"ends inside the bars field", std::string("IAIN|T||M|") + kBars, 0, nullptr, nullptr},
        {"an empty text", "", 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int ok = -1;
        Tk1Champion champion = parse(c.text, &ok);
        EXPECT_EQ(ok, c.ok);
        // Failed cases carry null for name and title, which must not reach a comparison with a
        // std::string.
        if (!c.ok) continue;
        EXPECT_EQ(bytes_of(champion.name, 8), c.name);
        EXPECT_EQ(bytes_of(champion.title, 20), c.title);
    }
    EXPECT_EQ(F0606_CHAMPION_ParseMirrorTextIdentity_Compat(nullptr, nullptr), 0);
}

// Feeds letters outside A to P and surplus characters into the encoded fields, to show that bad
// input yields zeros while the parse as a whole still succeeds.
TEST(Tk1Mirror, DecodingTheEncodedFields) {
    int ok = 0;
    // The bars split into AABC, AAZC and ABAA, and the trailing PPPP belongs to no value. The
    // statistics skip XY and then read six pairs, DA to QA, which leaves the final QQ over. The
    // field after THIRD must not disturb the result either.
    Tk1Champion c = parse("IAIN|T||M|AABCAAZCABAAPPPP|XYDAPPAAAAPAQAQQ|THIRD|IGNORED", &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(c.sex, 'M');
    // Health from A A B C: 0x0012; a Z spoils the stamina group.
    EXPECT_EQ(c.health[0], 18);
    EXPECT_EQ(c.health[1], 18);
    // The first two slots both hold the decoded 18, but the third is expected at 36, so it is not
    // a plain copy.
    EXPECT_EQ(c.health[2], 36);
    EXPECT_EQ(c.stamina[0], 0);
    EXPECT_EQ(c.stamina[2], 0);
    // ABAA reads as 0x0100, which shows that the first letter of a group is the highest digit and
    // that the spoiled group before it does not shift the reading.
    EXPECT_EQ(c.mana[1], 0x100);
    // Statistics: characters 1-2 are ignored; D A gives 0x30.
    EXPECT_EQ(c.stat_current[TK1_ATTR_STRENGTH], 48);
    // A decoded statistic sets both the current and the maximum value.
    EXPECT_EQ(c.stat_maximum[TK1_ATTR_STRENGTH], 48);
    // PP is 0xFF, the largest value two letters can express.
    EXPECT_EQ(c.stat_current[TK1_ATTR_DEXTERITY], 255);
    EXPECT_EQ(c.stat_current[TK1_ATTR_WISDOM], 0);
    EXPECT_EQ(c.stat_current[TK1_ATTR_ANTIMAGIC], 0xF0);
    EXPECT_EQ(c.stat_current[TK1_ATTR_ANTIFIRE], 0);  // Q is past P
    // The text has no field for food or water, so these starting amounts do not depend on the
    // mirror.
    EXPECT_EQ(c.food, 1500);
    EXPECT_EQ(c.water, 1500);
    // Strength 48 at full stamina: 8 x 48 + 100 = 484, rounded up to 490.
    EXPECT_EQ(c.max_load, 490);
    // The third field is kept as raw letters, padded with blanks to 32 bytes: 5 letters and 27
    // blanks.
    EXPECT_EQ(bytes_of(c.mirror_third, 32), "THIRD" + std::string(27, ' '));
    // Identity and presence are the caller's.
    EXPECT_EQ(c.identity, -1);
    EXPECT_EQ(c.present, 0);

    // Without a third field the parse succeeds, but the check for valid encoded fields below
    // fails, because that field then has length 0.
    c = parse("IAIN|T||M|" + std::string(kBars) + "|" + kStats, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(F0632_CHAMPION_MirrorInventoryTextLength_Compat(&c), 0);
    // Go by the lengths and not by the function names: 12 is the length of the bars field and the
    // 16 below is that of the statistics field.
    EXPECT_EQ(F0630_CHAMPION_MirrorStatsTextLength_Compat(&c), 12);
    EXPECT_EQ(F0631_CHAMPION_MirrorSkillsTextLength_Compat(&c), 16);
    EXPECT_EQ(F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(&c), 0);
}

// Trimming drops blanks and zero bytes from the end only. A field counts as encoded when what
// remains is not empty and consists of capital letters; Z passes here although it is no valid
// digit when the values are decoded.
TEST(Tk1Mirror, EncodedFieldsAndPacking) {
    struct Case {
        const char *bytes;
        int count;
        int trim;
        int valid;
    };
    const Case cases[] = {
        {"ABCZ    ", 8, 4, 1},
        {"ABC\0\0\0", 6, 3, 1},
        {"AB D    ", 8, 4, 0},  // a blank inside the trimmed length
        {"ABc     ", 8, 3, 0},
        {"        ", 8, 0, 0},
        {"A", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(F0627_CHAMPION_PackedTrimLength_Compat(c.bytes, c.count), c.trim);
        EXPECT_EQ(F0633_CHAMPION_IsEncodedMirrorField_Compat(c.bytes, c.count), c.valid);
    }

    char name[8], title[20];
    // An empty string is a valid name and packs to eight blanks, whereas a null pointer is refused
    // below.
    EXPECT_EQ(F0618_CHAMPION_PackName_Compat("", name), 1);
    EXPECT_EQ(bytes_of(name, 8), "        ");
    EXPECT_EQ(F0619_CHAMPION_PackTitle_Compat("HIGH\tLORD OF EVERYTHING", title), 1);
    // The tab turns into a blank and the text is cut after 20 characters, the same treatment the
    // parser gives a title.
    EXPECT_EQ(bytes_of(title, 20), "HIGH LORD OF EVERYTH");
    EXPECT_EQ(F0618_CHAMPION_PackName_Compat(nullptr, name), 0);

    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    // The control byte is not a blank, so trimming stops after it and the length is 6. It becomes
    // a blank only on output, which is why the unpacked text ends in one.
    std::memcpy(c.name, "AB CD\x01  ", 8);
    char out[16];
    EXPECT_EQ(F0628_CHAMPION_UnpackName_Compat(&c, out, sizeof out), 6);
    EXPECT_STREQ(out, "AB CD ");
    // A buffer of 4 holds 3 characters and the terminator, and the return value counts the
    // characters written, not the full length.
    EXPECT_EQ(F0628_CHAMPION_UnpackName_Compat(&c, out, 4), 3);
    EXPECT_STREQ(out, "AB ");
    EXPECT_EQ(F0628_CHAMPION_UnpackName_Compat(&c, out, 0), 0);
    EXPECT_EQ(F0629_CHAMPION_UnpackTitle_Compat(nullptr, out, sizeof out), 0);
}

// Follows one mirror of the shared fixture through both routes: parsed from its text record, then
// catalogued and recruited.
TEST(Tk1Mirror, TheFixturesMirrorBecomesAChampion) {
    StandardDungeon d = gktest::make_standard_dungeon();
    Loaded l(d.builder);
    ASSERT_EQ(l.ok, 1);
    const int text = tk1_thing_index(d.mirror_text);

    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    ASSERT_EQ(F0607_CHAMPION_ParseMirrorTextString_Compat(&l.t, text, &c), 1);
    EXPECT_EQ(bytes_of(c.name, 8), "HALDOR  ");
    EXPECT_EQ(bytes_of(c.title, 20), "STONEWARDEN         ");
    EXPECT_EQ(c.sex, 'M');
    EXPECT_EQ(c.health[1], 100);
    EXPECT_EQ(c.stamina[1], 78);
    EXPECT_EQ(c.mana[1], 20);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.stat_current[i], 50);
    // Strength 50 gives 8 x 50 + 100 = 500, already a multiple of ten, so nothing is rounded up.
    EXPECT_EQ(c.max_load, 500);
    EXPECT_EQ(F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(&c), 1);
    // Both ends of the index range are refused: -1, and the count itself, which is one past the
    // last record.
    EXPECT_EQ(F0607_CHAMPION_ParseMirrorTextString_Compat(&l.t, -1, &c), 0);
    EXPECT_EQ(F0607_CHAMPION_ParseMirrorTextString_Compat(&l.t, l.t.text_string_count, &c), 0);

    Tk1MirrorCatalog catalog;
    ASSERT_EQ(F0652_CHAMPION_BuildMirrorCatalog_Compat(&l.t, &catalog), 1);
    EXPECT_EQ(catalog.entries[0].text_index, text);
    EXPECT_EQ(catalog.entries[0].ordinal, 0);
    // Catalogue entries hold trimmed, terminated strings, unlike the padded bytes of a champion
    // record, so they can be compared as C strings.
    EXPECT_STREQ(catalog.entries[0].name, "HALDOR");
    EXPECT_STREQ(catalog.entries[0].title, "STONEWARDEN");
    EXPECT_EQ(F0676_CHAMPION_MirrorCatalogGetOrdinalForTextStringIndex_Compat(&catalog, text), 0);

    Tk1Party p = empty_party(StandardDungeon::kStartDirection);
    ASSERT_EQ(F0673_CHAMPION_MirrorCatalogRecruitOrdinalIfAbsent_Compat(&catalog, 0, &p), 1);
    EXPECT_EQ(p.champion_count, 1);
    EXPECT_EQ(p.leader, 0);
    EXPECT_EQ(p.champions[0].present, 1);
    // Recruiting fills in what parsing left open: presence, the facing taken from the party's
    // direction, and the identity, which is the index of the text record.
    EXPECT_EQ(p.champions[0].identity, text);
    EXPECT_EQ(p.champions[0].facing, StandardDungeon::kStartDirection);
    EXPECT_EQ(p.champions[0].health[0], 100);

    // The same champion again: the if-absent form reports success, the plain
    // one refuses; the party does not change.
    Tk1Party before = p;
    EXPECT_EQ(F0673_CHAMPION_MirrorCatalogRecruitOrdinalIfAbsent_Compat(&catalog, 0, &p), 1);
    EXPECT_EQ(F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(&catalog, 0, &p), 0);
    EXPECT_EQ(F0674_CHAMPION_MirrorCatalogRecruitNameIfAbsent_Compat(&catalog, "HALDOR", &p), 1);
    EXPECT_EQ(F0672_CHAMPION_MirrorCatalogRecruitName_Compat(&catalog, "HALDOR", &p), 0);
    EXPECT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(&l.t, text, &p), 0);
    EXPECT_EQ(F0646_PARTY_AddChampionFromMirrorOrdinalIfAbsent_Compat(&l.t, 0, &p), 1);
    // Compares the complete party, so a change to any field by one of the six repeated recruits
    // above would show.
    EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
}

TEST(Tk1Mirror, TextOffsetComesFromTheDecodedRecord) {
    // The mirror is the second and last text record and starts deep in the
    // text data: reading its offset from anything but its own record word
    // would miss it.
    DungeonBuilder b;
    b.add_map(3, 3);
    b.add_text("A PLAIN INSCRIPTION THAT TAKES SOME ROOM");
    uint16_t m = b.add_text(mirror("ODA", "OF THE", "HILLS", 'F'));
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);
    ASSERT_EQ(l.t.text_string_count, 2);
    // Guards the setup: if the mirror started at offset 0, the test could pass even with the wrong
    // offset being used.
    ASSERT_GT(l.t.text_strings[1].text_offset, 0);

    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    // The plain inscription does not parse as a mirror, so it gets no ordinal, and ordinal 0 below
    // belongs to text 1.
    EXPECT_EQ(F0607_CHAMPION_ParseMirrorTextString_Compat(&l.t, 0, &c), 0);
    ASSERT_EQ(F0607_CHAMPION_ParseMirrorTextString_Compat(&l.t, tk1_thing_index(m), &c), 1);
    EXPECT_EQ(bytes_of(c.title, 20), "OF THEHILLS         ");
    EXPECT_EQ(F0608_CHAMPION_CountMirrorTextStrings_Compat(&l.t), 1);
    EXPECT_EQ(F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(&l.t, 0), 1);
}

// Separates the functions that read the texts directly, which see all 40 mirrors, from the
// catalogue, which stops at 32.
TEST(Tk1Mirror, FortyMirrorsFillTheCatalogueToThirtyTwo) {
    DungeonBuilder b;
    b.add_map(3, 3);
    for (int i = 0; i < 40; ++i) {
        // A plain text goes in before mirrors 0, 7, 14, 21, 28 and 35, so mirror i sits at text
        // index i + i / 7 + 1. Mirror 9, for example, is text 9 + 1 + 1 = 11.
        if (i % 7 == 0) b.add_text("NOT A CHAMPION");
        // The two last letters count in base 26, which keeps the names distinct: mirror 31 is
        // CHBF, since 31 / 26 is 1 and 31 % 26 is 5.
        std::string name = std::string("CH") + (char)('A' + i / 26) + (char)('A' + i % 26);
        b.add_text(mirror(name, "KNIGHT", "", i % 2 ? 'F' : 'M'));
    }
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);

    EXPECT_EQ(F0608_CHAMPION_CountMirrorTextStrings_Compat(&l.t), 40);
    Tk1MirrorCatalog catalog;
    ASSERT_EQ(F0652_CHAMPION_BuildMirrorCatalog_Compat(&l.t, &catalog), 32);
    EXPECT_EQ(catalog.count, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(catalog.entries[i].ordinal, i);
    EXPECT_STREQ(catalog.entries[31].name, "CHBF");
    // Skipped non-mirror texts still count as text indexes: mirror 31 is
    // text 31 + 5 plain texts before it.
    EXPECT_EQ(catalog.entries[31].text_index, 36);

    std::vector<Tk1Champion> records(10);
    std::vector<int32_t> indexes(10, -7);
    // The return value is the number of mirrors found, not the number stored: ten slots are filled
    // and 40 is still reported.
    EXPECT_EQ(F0612_CHAMPION_CollectMirrorTextStrings_Compat(&l.t, records.data(), indexes.data(), 10), 40);
    EXPECT_EQ(indexes[0], 1);
    EXPECT_EQ(indexes[9], 11);
    EXPECT_EQ(bytes_of(records[9].name, 8), "CHAJ    ");
    // With a capacity of 0 the arrays may be null and the call merely counts; a negative capacity
    // gives 0.
    EXPECT_EQ(F0612_CHAMPION_CollectMirrorTextStrings_Compat(&l.t, nullptr, nullptr, 0), 40);
    EXPECT_EQ(F0612_CHAMPION_CollectMirrorTextStrings_Compat(&l.t, nullptr, nullptr, -1), 0);
    EXPECT_EQ(F0616_CHAMPION_CountMirrorTextStringsBySex_Compat(&l.t, 'F'), 20);
    EXPECT_EQ(F0616_CHAMPION_CountMirrorTextStringsBySex_Compat(&l.t, 'X'), 0);
    // The even-numbered mirrors are male, which makes 16 among the 32 catalogued; the text query
    // above finds 20 females among all 40.
    EXPECT_EQ(F0656_CHAMPION_MirrorCatalogCountBySex_Compat(&catalog, 'M'), 16);
    EXPECT_EQ(F0659_CHAMPION_MirrorCatalogNamesUnique_Compat(&catalog), 1);
    EXPECT_EQ(F0670_CHAMPION_MirrorCatalogAllRecordsValid_Compat(&catalog), 1);
    // Mirror 39 can be found through the texts but not through the catalogue, which ends at
    // ordinal 31.
    EXPECT_EQ(F0648_CHAMPION_GetMirrorOrdinalByNameString_Compat(&l.t, "CHBN"), 39);
    EXPECT_EQ(F0653_CHAMPION_MirrorCatalogFindByOrdinal_Compat(&catalog, 39), -1);
}

// One plain text comes first, so in this dungeon the text index is the ordinal plus 1. The
// expected numbers below tell which of the two a function returns.
TEST(Tk1Mirror, QueriesOverTheTexts) {
    DungeonBuilder b;
    b.add_map(3, 3);
    b.add_text("HELLO");
    b.add_text(mirror("ODA", "OF THE", "HILLS", 'F'));
    b.add_text(mirror("BRAN", "", "", 'M'));
    b.add_text(mirror("KESTRELLIA", "SEER", "", 'F'));
    b.add_text(mirror("ODA", "THE SECOND", "", 'F'));
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);

    char packed_name[8], packed_title[20];
    F0618_CHAMPION_PackName_Compat("BRAN", packed_name);
    EXPECT_EQ(F0609_CHAMPION_FindMirrorTextStringByName_Compat(&l.t, packed_name), 2);
    EXPECT_EQ(F0617_CHAMPION_HasMirrorTextStringByName_Compat(&l.t, packed_name), 1);
    EXPECT_EQ(F0622_CHAMPION_GetMirrorOrdinalByName_Compat(&l.t, packed_name), 1);
    EXPECT_EQ(F0620_CHAMPION_FindMirrorTextStringByNameString_Compat(&l.t, "ODA"), 1);  // the first one
    // The text says KESTRELLIA and the query KESTRELLA, yet they match because both are cut to the
    // eight characters KESTRELL before the comparison.
    EXPECT_EQ(F0650_CHAMPION_GetMirrorTextStringIndexByNameString_Compat(&l.t, "KESTRELLA"), 3);
    EXPECT_EQ(F0620_CHAMPION_FindMirrorTextStringByNameString_Compat(&l.t, "NOBODY"), -1);
    EXPECT_EQ(F0620_CHAMPION_FindMirrorTextStringByNameString_Compat(&l.t, nullptr), -1);
    F0619_CHAMPION_PackTitle_Compat("SEER", packed_title);
    EXPECT_EQ(F0615_CHAMPION_FindMirrorTextStringByTitle_Compat(&l.t, packed_title), 3);
    EXPECT_EQ(F0623_CHAMPION_GetMirrorOrdinalByTitle_Compat(&l.t, packed_title), 2);
    // A title has to be given in its joined form, without a blank between the two parts.
    EXPECT_EQ(F0637_CHAMPION_FindMirrorTextStringByTitleString_Compat(&l.t, "OF THEHILLS"), 1);
    EXPECT_EQ(F0651_CHAMPION_GetMirrorTextStringIndexByTitleString_Compat(&l.t, "THE SECOND"), 4);
    EXPECT_EQ(F0649_CHAMPION_GetMirrorOrdinalByTitleString_Compat(&l.t, "THE SECOND"), 3);

    char text[16];
    EXPECT_EQ(F0635_CHAMPION_GetMirrorNameByOrdinal_Compat(&l.t, 2, text, sizeof text), 8);
    EXPECT_STREQ(text, "KESTRELL");
    EXPECT_EQ(F0636_CHAMPION_GetMirrorTitleByOrdinal_Compat(&l.t, 0, text, sizeof text), 11);
    EXPECT_STREQ(text, "OF THEHILLS");
    // BRAN exists but has no title, so the length is 0, the same answer an unknown ordinal gives.
    EXPECT_EQ(F0636_CHAMPION_GetMirrorTitleByOrdinal_Compat(&l.t, 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // Puts old text in the buffer to prove that a failed lookup empties it. Ordinal 4 is one past
    // the last of the four mirrors.
    std::strcpy(text, "junk");
    EXPECT_EQ(F0635_CHAMPION_GetMirrorNameByOrdinal_Compat(&l.t, 4, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    // No texts at all: nothing is a mirror.
    Tk1DungeonThings none;
    std::memset(&none, 0, sizeof none);
    EXPECT_EQ(F0608_CHAMPION_CountMirrorTextStrings_Compat(&none), 0);
    EXPECT_EQ(F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(&none, 0), -1);
    EXPECT_EQ(F0608_CHAMPION_CountMirrorTextStrings_Compat(nullptr), 0);
}

// These texts are all mirrors, so ordinal and text index coincide. The setup has one untitled
// champion, one without a third field and a repeated name, for the counting and validity queries.
TEST(Tk1Mirror, CatalogueQueries) {
    DungeonBuilder b;
    b.add_map(3, 3);
    b.add_text(mirror("ODA", "OF THE", "HILLS", 'F'));
    b.add_text(mirror("BRAN", "", "", 'M'));
    b.add_text(mirror("KESTREL", "SEER", "", 'F', ""));  // no third field: not recruitable
    b.add_text(mirror("ODA", "THE SECOND", "", 'F'));
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);
    Tk1MirrorCatalog catalog;
    ASSERT_EQ(F0652_CHAMPION_BuildMirrorCatalog_Compat(&l.t, &catalog), 4);

    EXPECT_EQ(F0654_CHAMPION_MirrorCatalogFindByName_Compat(&catalog, "BRAN"), 1);
    // The catalogue compares trimmed strings, so a trailing blank in the query is a difference.
    EXPECT_EQ(F0654_CHAMPION_MirrorCatalogFindByName_Compat(&catalog, "BRAN "), -1);  // exact match only
    EXPECT_EQ(F0655_CHAMPION_MirrorCatalogFindByTitle_Compat(&catalog, "SEER"), 2);
    EXPECT_EQ(F0663_CHAMPION_MirrorCatalogHasName_Compat(&catalog, "KESTREL"), 1);
    EXPECT_EQ(F0664_CHAMPION_MirrorCatalogHasTitle_Compat(&catalog, "NOBODY"), 0);
    EXPECT_EQ(F0656_CHAMPION_MirrorCatalogCountBySex_Compat(&catalog, 'F'), 3);
    EXPECT_EQ(F0657_CHAMPION_MirrorCatalogCountTitled_Compat(&catalog), 3);
    EXPECT_EQ(F0658_CHAMPION_MirrorCatalogCountUntitled_Compat(&catalog), 1);
    // ODA appears twice; the different titles do not make the name unique.
    EXPECT_EQ(F0659_CHAMPION_MirrorCatalogNamesUnique_Compat(&catalog), 0);
    EXPECT_EQ(F0665_CHAMPION_MirrorCatalogFirstOrdinalBySex_Compat(&catalog, 'F'), 0);
    EXPECT_EQ(F0666_CHAMPION_MirrorCatalogLastOrdinalBySex_Compat(&catalog, 'F'), 3);
    EXPECT_EQ(F0666_CHAMPION_MirrorCatalogLastOrdinalBySex_Compat(&catalog, 'M'), 1);
    EXPECT_EQ(F0665_CHAMPION_MirrorCatalogFirstOrdinalBySex_Compat(&catalog, 'Q'), -1);
    EXPECT_EQ(F0667_CHAMPION_MirrorCatalogOrdinalAfter_Compat(&catalog, 2), 3);
    EXPECT_EQ(F0667_CHAMPION_MirrorCatalogOrdinalAfter_Compat(&catalog, 3), -1);
    EXPECT_EQ(F0668_CHAMPION_MirrorCatalogOrdinalBefore_Compat(&catalog, 0), -1);
    EXPECT_EQ(F0668_CHAMPION_MirrorCatalogOrdinalBefore_Compat(&catalog, 1), 0);
    // An ordinal outside the catalogue has no neighbours: 9 gives -1 and is not pulled back to the
    // last entry.
    EXPECT_EQ(F0667_CHAMPION_MirrorCatalogOrdinalAfter_Compat(&catalog, 9), -1);
    EXPECT_EQ(F0662_CHAMPION_MirrorCatalogGetTextStringIndex_Compat(&catalog, 3), 3);
    EXPECT_EQ(F0662_CHAMPION_MirrorCatalogGetTextStringIndex_Compat(&catalog, -1), -1);

    // Room for five characters and the terminator, to force the title OF THEHILLS to be cut.
    char text[6];
    EXPECT_EQ(F0661_CHAMPION_MirrorCatalogGetTitle_Compat(&catalog, 0, text, sizeof text), 5);
    EXPECT_STREQ(text, "OF TH");  // cut to the buffer
    EXPECT_EQ(F0660_CHAMPION_MirrorCatalogGetName_Compat(&catalog, 1, text, sizeof text), 4);
    EXPECT_STREQ(text, "BRAN");
    EXPECT_EQ(F0660_CHAMPION_MirrorCatalogGetName_Compat(&catalog, 7, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    EXPECT_EQ(F0669_CHAMPION_MirrorCatalogRecordValid_Compat(&catalog, 1), 1);
    // Record 2 lacks the third field and 4 is past the end; both count as not valid. The one bad
    // record is enough to fail the check over the whole catalogue below.
    EXPECT_EQ(F0669_CHAMPION_MirrorCatalogRecordValid_Compat(&catalog, 2), 0);
    EXPECT_EQ(F0669_CHAMPION_MirrorCatalogRecordValid_Compat(&catalog, 4), 0);
    EXPECT_EQ(F0670_CHAMPION_MirrorCatalogAllRecordsValid_Compat(&catalog), 0);

    Tk1Champion copy;
    ASSERT_EQ(F0675_CHAMPION_MirrorCatalogCopyRecord_Compat(&catalog, 3, &copy), 1);
    EXPECT_EQ(bytes_of(copy.title, 20), "THE SECOND          ");
    EXPECT_EQ(F0675_CHAMPION_MirrorCatalogCopyRecord_Compat(&catalog, 3, nullptr), 0);

    // A missing catalogue answers "nothing".
    EXPECT_EQ(F0653_CHAMPION_MirrorCatalogFindByOrdinal_Compat(nullptr, 0), -1);
    EXPECT_EQ(F0656_CHAMPION_MirrorCatalogCountBySex_Compat(nullptr, 'F'), 0);
    // A null catalogue answers 0 here too, so 0 does not prove that a name is repeated.
    EXPECT_EQ(F0659_CHAMPION_MirrorCatalogNamesUnique_Compat(nullptr), 0);
    EXPECT_EQ(F0670_CHAMPION_MirrorCatalogAllRecordsValid_Compat(nullptr), 0);
    EXPECT_EQ(F0652_CHAMPION_BuildMirrorCatalog_Compat(&l.t, nullptr), 0);
}

// Fills a party of four through the different recruiting functions, empties one slot in between,
// and ends with refusals on a full party.
TEST(Tk1Mirror, RecruitingIntoTheParty) {
    DungeonBuilder b;
    b.add_map(3, 3);
    for (const char *name : {"ANNA", "BEDE", "CARA", "DOUG", "EDNA"}) b.add_text(mirror(name, "X", "", 'F'));
    b.add_text(mirror("FROND", "X", "", 'M', ""));
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);
    Tk1MirrorCatalog catalog;
    ASSERT_EQ(F0652_CHAMPION_BuildMirrorCatalog_Compat(&l.t, &catalog), 6);

    // Direction 2 differs from the zeroed default, so the facing check further down proves that it
    // was taken from the party.
    Tk1Party p = empty_party(2);
    EXPECT_EQ(F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(&catalog, 5, &p), 0);  // not recruitable
    EXPECT_EQ(F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(&catalog, 1, &p), 1);
    // The same champion again: the plain form refuses, the if-absent form
    // reports success, and neither changes the party.
    const Tk1Party once = p;
    EXPECT_EQ(F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(&catalog, 1, &p), 0);
    EXPECT_EQ(F0672_CHAMPION_MirrorCatalogRecruitName_Compat(&catalog, "BEDE", &p), 0);
    EXPECT_EQ(F0674_CHAMPION_MirrorCatalogRecruitNameIfAbsent_Compat(&catalog, "BEDE", &p), 1);
    EXPECT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(&l.t, 1, &p), 0);
    EXPECT_EQ(F0646_PARTY_AddChampionFromMirrorOrdinalIfAbsent_Compat(&l.t, 1, &p), 1);
    EXPECT_EQ(std::memcmp(&once, &p, sizeof p), 0);
    // The slot depends on the order of recruiting and not on the mirror: BEDE took slot 0, so ANNA
    // gets slot 1 and CARA slot 2.
    EXPECT_EQ(F0621_PARTY_AddChampionFromMirrorNameString_Compat(&l.t, "ANNA", &p), 1);
    EXPECT_EQ(F0614_PARTY_AddChampionFromMirrorOrdinal_Compat(&l.t, 2, &p), 1);
    // Slots fill from the lowest; the first recruit leads.
    EXPECT_EQ(bytes_of(p.champions[1].name, 4), "ANNA");
    EXPECT_EQ(p.champions[1].cell, 1);
    EXPECT_EQ(p.champions[1].facing, 2);
    EXPECT_EQ(p.champions[1].identity, 0);
    EXPECT_EQ(p.leader, 0);
    EXPECT_EQ(p.champion_count, 3);

    // Clearing a slot makes room for the next recruit in that slot.
    ASSERT_EQ(F0643_PARTY_ClearChampionSlot_Compat(&p, 0), 1);
    // Slot 0 held the leader, and the post stays empty although two champions remain. The next
    // recruit then takes it along with the slot.
    EXPECT_EQ(p.leader, -1);
    EXPECT_EQ(F0647_PARTY_AddChampionFromMirrorNameStringIfAbsent_Compat(&l.t, "DOUG", &p), 1);
    EXPECT_EQ(bytes_of(p.champions[0].name, 4), "DOUG");
    EXPECT_EQ(p.leader, 0);
    // Clearing slot 0 removed BEDE, so this time the call really adds the champion, in slot 3, and
    // the count rises to 4.
    EXPECT_EQ(F0673_CHAMPION_MirrorCatalogRecruitOrdinalIfAbsent_Compat(&catalog, 1, &p), 1);
    EXPECT_EQ(p.champion_count, 4);

    // A full party takes nobody more.
    Tk1Party before = p;
    // EDNA is not in the party and has a valid record, so the lack of a free slot is what makes
    // these three calls fail.
    EXPECT_EQ(F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(&catalog, 4, &p), 0);
    EXPECT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(&l.t, 4, &p), 0);
    char packed[8];
    F0618_CHAMPION_PackName_Compat("EDNA", packed);
    EXPECT_EQ(F0611_PARTY_AddChampionFromMirrorName_Compat(&l.t, packed, &p), 0);
    EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
    EXPECT_EQ(F0614_PARTY_AddChampionFromMirrorOrdinal_Compat(&l.t, 99, &p), 0);
    EXPECT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(&l.t, 0, nullptr), 0);
}

// Recruits the same mirror twice into separate parties with the mode switched on, once from the
// text record and once from the catalogue.
TEST(Tk1Mirror, ReincarnationPenaltyOnlyOnTheTextPath) {
    DungeonBuilder b;
    b.add_map(3, 3);
    b.add_text(mirror("ANNA", "X", "", 'F'));
    Loaded l(b);
    ASSERT_EQ(l.ok, 1);
    Tk1MirrorCatalog catalog;
    ASSERT_EQ(F0652_CHAMPION_BuildMirrorCatalog_Compat(&l.t, &catalog), 1);

    // The mode belongs to no party or catalogue, so it would carry over into later tests; it is
    // set back to 0 once both recruits are made.
    rqz_v1_reincarnation_mode_set(1);
    Tk1Party from_text = empty_party();
    ASSERT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(&l.t, 0, &from_text), 1);
    Tk1Party from_catalogue = empty_party();
    ASSERT_EQ(F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(&catalog, 0, &from_catalogue), 1);
    rqz_v1_reincarnation_mode_set(0);

    const Tk1Champion &t = from_text.champions[0];
    // Health is halved from 100 to 50 and stamina from 78 to 39.
    EXPECT_EQ(t.health[0], 50);
    EXPECT_EQ(t.health[1], 50);
    EXPECT_EQ(t.stamina[1], 39);
    // A statistic loses an eighth in integer division: 50 / 8 is 6, which leaves 44 for the
    // current and the maximum value alike.
    EXPECT_EQ(t.stat_current[TK1_ATTR_STRENGTH], 50 - 50 / 8);
    EXPECT_EQ(t.stat_maximum[TK1_ATTR_STRENGTH], 50 - 50 / 8);
    const Tk1Champion &c = from_catalogue.champions[0];
    // The catalogue route keeps the values exactly as the mirror gives them, even while the mode
    // is on.
    EXPECT_EQ(c.health[0], 100);
    EXPECT_EQ(c.stat_current[TK1_ATTR_STRENGTH], 50);
}
