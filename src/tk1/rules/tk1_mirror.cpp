/*
 * Champion records are parsed out of the dungeon's text strings, searched, and seated in a party.
 * A text index counts all text strings, while an ordinal counts only those that parse as mirrors,
 * and the two must not be mixed. Lookups either parse the strings again on each call or use a
 * catalog filled once by F0652. Both recruiting paths end in seat, but only the direct one applies
 * the reincarnation penalty. Searches return -1 when nothing matches, and recruiting returns 0
 * when refused.
 */
#include "tk1/rules/tk1_mirror.h"

#include <cstdio>
#include <cstring>

#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "tk1/rules/tk1_champion_stats.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

constexpr int kFieldCount = 7;

bool is_separator(char c) { return c == '|' || c == '\n'; }
char printable(char c) {
    unsigned char u = (unsigned char)c;
    return (u >= 32 && u <= 126) ? c : ' ';
}

// One field of the text, from `*p` to the next separator or the end.
struct Field {
    const char *start;
    int length;
    // False when the text itself ended, which tells a last field from one that has another after
    // it.
    bool ended_by_separator;
};

// Leaves `*p` after the separator, or on the terminating zero, where a further call would give an
// empty field.
Field next_field(const char **p) {
    Field f{*p, 0, false};
    const char *q = *p;
    while (*q && !is_separator(*q)) ++q;
    f.length = (int)(q - f.start);
    f.ended_by_separator = *q != '\0';
    *p = *q ? q + 1 : q;
    return f;
}

// Copies at most `room` characters of the field to `out`, made printable.
void keep(const Field &f, char *out, int room) {
    int n = f.length < room ? f.length : room;
    for (int i = 0; i < n; ++i) out[i] = printable(f.start[i]);
}

// A letter 'A'-'P' is one hexadecimal digit; anything else spoils the number.
int letter_digit(char c) { return (c >= 'A' && c <= 'P') ? c - 'A' : -1; }

// Reads the letters as base 16, highest digit first: "AACG" is 0, 0, 2, 6, which makes 38. One
// letter outside A-P, such as a padding space, makes the whole number 0.
int decode_letters(const char *letters, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        int d = letter_digit(letters[i]);
        if (d < 0) return 0;
        value = value * 16 + d;
    }
    return value;
}

// The first two elements get the value and the third gets twice it, so 38 becomes 38, 38, 76.
void set_triple(uint16_t *triple, int value) {
    triple[0] = (uint16_t)value;
    triple[1] = (uint16_t)value;
    triple[2] = (uint16_t)(value * 2);
}

// Turns the stored letters into numbers. Wounds are read but not set here, so the caller must have
// initialised the record before parsing.
void decode_fields(Tk1Champion *c) {
    // Health, stamina and mana take four letters each, in that order, from the start of the bars
    // field.
    set_triple(c->health, decode_letters(c->mirror_bars + 0, 4));
    set_triple(c->stamina, decode_letters(c->mirror_bars + 4, 4));
    set_triple(c->mana, decode_letters(c->mirror_bars + 8, 4));
    for (int i = 0; i < TK1_CHAMPION_ATTRIBUTE_COUNT; ++i) {
        // The first two letters of the field are not used here. Attribute 0 comes from letters
        // 2-3, attribute 1 from letters 4-5, and so on.
        int value = decode_letters(c->mirror_stats + 2 + 2 * i, 2);
        c->stat_current[i] = (int16_t)value;
        c->stat_maximum[i] = (int16_t)value;
    }
    c->food = TK1_MIRROR_FOOD_AND_WATER;
    c->water = TK1_MIRROR_FOOD_AND_WATER;
    // The load limit depends on strength, stamina and wounds, so this has to follow the decoding
    // above.
    Tk1ChampionStatsEntry entry{};
    entry.current[TK1_STAT_STRENGTH] = c->stat_current[TK1_ATTR_STRENGTH];
    entry.current[TK1_STAT_STAMINA] = c->stamina[1];
    entry.maximum[TK1_STAT_STAMINA] = c->stamina[1];
    entry.wounds = c->wounds;
    entry.worn_icon = -1;
    c->max_load = (uint16_t)TK1_V1_ChampionStats_MaximumLoadForSourcePc34Compat(&entry, 0);
}

bool has_texts(const Tk1DungeonThings *things) {
    return things && things->text_strings && things->text_string_count > 0 && things->text_words &&
           things->text_word_count > 0;
}

// Turns a padded field into a terminated string and returns its length. Trailing blanks go, and a
// small buffer cuts the text to leave space for the zero.
int unpack(const char *bytes, int count, char *buffer, int size) {
    if (!bytes || !buffer || size < 1) return 0;
    int n = F0627_CHAMPION_PackedTrimLength_Compat(bytes, count);
    if (n > size - 1) n = size - 1;
    for (int i = 0; i < n; ++i) buffer[i] = printable(bytes[i]);
    buffer[n] = '\0';
    return n;
}

// Pads with spaces and adds no terminating zero, the same form the parser gives a record. The
// memcmp searches rely on both sides being padded alike.
void pack(const char *text, char *out, int size) {
    std::memset(out, ' ', (size_t)size);
    for (int i = 0; i < size && text[i]; ++i) out[i] = printable(text[i]);
}

// Calls visit(text index, ordinal, record) for every mirror text in order
// until it returns true. Returns the number of mirror texts seen.
template <typename Visit>
int for_each_mirror(const Tk1DungeonThings *things, Visit visit) {
    // Missing text data counts as having no mirrors, not as an error.
    if (!has_texts(things)) return 0;
    int ordinal = 0;
    for (int i = 0; i < things->text_string_count; ++i) {
        Tk1Champion record;
        // A new record for each text, since parsing leaves some fields to their initial values.
        F0600_CHAMPION_InitEmpty_Compat(&record);
        // Texts that do not parse get no ordinal. If only texts 1 and 3 are mirrors, they have
        // ordinals 0 and 1.
        if (!F0607_CHAMPION_ParseMirrorTextString_Compat(things, i, &record)) continue;
        // The mirror that stopped the walk is included in the count.
        if (visit(i, ordinal, record)) return ordinal + 1;
        ++ordinal;
    }
    return ordinal;
}

int count_occupied(const Tk1Party *party) {
    int n = 0;
    for (const Tk1Champion &c : party->champions) n += c.present != 0;
    return n;
}

// Puts a recruit into the lowest free slot. 0 when every slot is taken.
int seat(Tk1Party *party, const Tk1Champion &record, int text_index, bool penalty) {
    int slot = F0624_PARTY_GetNextFreeChampionSlot_Compat(party);
    if (slot < 0) return 0;
    Tk1Champion &c = party->champions[slot];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    // Replaces the whole slot, so the party-specific fields below must be set after it.
    c = record;
    c.present = 1;
    // Identity holds the text index, not the ordinal.
    c.identity = text_index;
    // The slot number also serves as the champion's cell.
    c.cell = (uint8_t)slot;
    c.facing = (uint8_t)party->direction;
    // Applied to the copy in the party, so the source record keeps its values.
    if (penalty) rqz_v1_reincarnation_penalty_apply(&c);
    // Counted again from the present flags rather than increased by one, so it agrees with the
    // slots.
    party->champion_count = count_occupied(party);
    // A negative leader means there is none yet; an existing leader is kept.
    if (party->leader < 0) party->leader = slot;
    return 1;
}

// Gives the position in the catalog, which the other functions use as an index. The count is
// capped, so a damaged one cannot lead past the array.
int find_ordinal(const Tk1MirrorCatalog *catalog, int ordinal) {
    if (!catalog || ordinal < 0) return -1;
    int count = catalog->count < TK1_MIRROR_CATALOG_CAPACITY ? catalog->count : TK1_MIRROR_CATALOG_CAPACITY;
    for (int i = 0; i < count; ++i)
        if (catalog->entries[i].ordinal == ordinal) return i;
    return -1;
}

// Null or negative counts as empty, and a count that is too high is capped at the capacity.
int catalog_count(const Tk1MirrorCatalog *catalog) {
    if (!catalog || catalog->count < 0) return 0;
    return catalog->count < TK1_MIRROR_CATALOG_CAPACITY ? catalog->count : TK1_MIRROR_CATALOG_CAPACITY;
}

bool is_sex(int sex) { return sex == 'M' || sex == 'F'; }

// Shared by the four catalog recruiting functions. `if_absent` only decides the answer when the
// name is already in the party: 1 if set, 0 otherwise. No penalty is applied here.
int recruit_entry(const Tk1MirrorCatalog *catalog, int entry, Tk1Party *party, bool if_absent) {
    if (!party || entry < 0) return 0;
    // Also rejects a null catalog and an index past its end, so it must come before the entry is
    // read.
    if (!F0669_CHAMPION_MirrorCatalogRecordValid_Compat(catalog, entry)) return 0;
    const Tk1MirrorCatalogEntry &e = catalog->entries[entry];
    if (F0626_PARTY_ContainsChampionName_Compat(party, e.record.name)) return if_absent ? 1 : 0;
    return seat(party, e.record, e.text_index, false);
}

int copy_text(const char *text, char *buffer, int size) {
    if (!buffer || size < 1) return 0;
    std::snprintf(buffer, (size_t)size, "%s", text);
    // The length actually stored, which is shorter than the source when the buffer cut it.
    return (int)std::strlen(buffer);
}

}  // namespace

// Fields are name, two title parts, sex, bars, statistics and an optional third group, split by
// '|' or a newline. "ANNA|THE||F|AACG..." gives name ANNA, title THE, sex F and health 38.
int F0606_CHAMPION_ParseMirrorTextIdentity_Compat(const char *text, Tk1Champion *champion) {
    if (!text || !champion) return 0;
    Tk1Champion &c = *champion;
    // Done before the text is checked, so a failed parse still leaves these fields blank. The
    // spaces also serve as padding for keep.
    std::memset(c.name, ' ', sizeof c.name);
    std::memset(c.title, ' ', sizeof c.title);
    std::memset(c.mirror_bars, ' ', sizeof c.mirror_bars);
    std::memset(c.mirror_stats, ' ', sizeof c.mirror_stats);
    std::memset(c.mirror_third, ' ', sizeof c.mirror_third);
    c.sex = 0;

    const char *p = text;
    Field fields[kFieldCount] = {};
    int read = 0;
    while (read < kFieldCount) {
        fields[read] = next_field(&p);
        ++read;
        // The text has ended, and reading on would count empty fields that are not there.
        if (!fields[read - 1].ended_by_separator) break;
    }
    // Name, both title parts, sex and the bars field must each be closed by a
    // separator; the text may stop after the statistics field.
    if (read < 6 || !fields[4].ended_by_separator) return 0;
    // A mirror without a name is refused, while both title parts may be empty.
    if (fields[0].length == 0) return 0;
    // The length is tested first, since an empty field's start points at the separator.
    if (fields[3].length != 1 || !is_sex(fields[3].start[0])) return 0;

    keep(fields[0], c.name, TK1_CHAMPION_NAME_SIZE);
    keep(fields[1], c.title, TK1_CHAMPION_TITLE_SIZE);
    // Capped so that the second part starts inside the title and gets only the room left. The
    // parts are joined without a space: "LORD" and "OF" become "LORDOF" unless the text brings its
    // own.
    int title_length = fields[1].length < TK1_CHAMPION_TITLE_SIZE ? fields[1].length
                                                                   : TK1_CHAMPION_TITLE_SIZE;
    keep(fields[2], c.title + title_length, TK1_CHAMPION_TITLE_SIZE - title_length);
    c.sex = (uint8_t)fields[3].start[0];
    keep(fields[4], c.mirror_bars, TK1_CHAMPION_MIRROR_BARS_SIZE);
    keep(fields[5], c.mirror_stats, TK1_CHAMPION_MIRROR_STATS_SIZE);
    // Without a seventh field this one stays blank. The champion still parses, but F0634 then
    // fails, so the catalog will not recruit it although F0610 can.
    if (read == kFieldCount) keep(fields[6], c.mirror_third, TK1_CHAMPION_MIRROR_THIRD_SIZE);
    decode_fields(&c);
    return 1;
}

// Expects an initialised champion, because max_load is worked out from its wounds. If the index is
// bad or decoding fails, the record is left as it was.
int F0607_CHAMPION_ParseMirrorTextString_Compat(const Tk1DungeonThings *things, int text_index,
                                                Tk1Champion *champion) {
    if (!champion || !has_texts(things) || text_index < 0 || text_index >= things->text_string_count)
        return 0;
    // The offset is the decoded one of the 4-byte record (bits 3-15 of its
    // second word); there is no further word to read it from.
    char text[TK1_MIRROR_TEXT_BUFFER_SIZE];
    int length = F0507_DUNGEON_DecodeTextAtOffset_Compat(
        things->text_words, things->text_word_count, things->text_strings[text_index].text_offset,
        text, (int)sizeof text);
    // A negative length means decoding failed, so the buffer must not be parsed.
    if (length < 0) return 0;
    return F0606_CHAMPION_ParseMirrorTextIdentity_Compat(text, champion);
}

// The output is a fixed-size field without a terminating zero, ready for the packed-name searches.
// Longer text is cut, and unprintable characters become spaces.
int F0618_CHAMPION_PackName_Compat(const char *text, char *out8) {
    if (!text || !out8) return 0;
    pack(text, out8, TK1_CHAMPION_NAME_SIZE);
    return 1;
}

int F0619_CHAMPION_PackTitle_Compat(const char *text, char *out20) {
    if (!text || !out20) return 0;
    pack(text, out20, TK1_CHAMPION_TITLE_SIZE);
    return 1;
}

// Drops zeros and spaces from the end only: "AB C" padded to 8 bytes gives 4. A blank field gives
// 0.
int F0627_CHAMPION_PackedTrimLength_Compat(const char *bytes, int count) {
    if (!bytes || count <= 0) return 0;
    int n = count;
    while (n > 0 && (bytes[n - 1] == '\0' || bytes[n - 1] == ' ')) --n;
    return n;
}

// A null champion returns 0 and leaves the buffer untouched, while a blank name also returns 0 but
// writes an empty string.
int F0628_CHAMPION_UnpackName_Compat(const Tk1Champion *champion, char *buffer, int size) {
    if (!champion) return 0;
    return unpack(champion->name, TK1_CHAMPION_NAME_SIZE, buffer, size);
}

int F0629_CHAMPION_UnpackTitle_Compat(const Tk1Champion *champion, char *buffer, int size) {
    if (!champion) return 0;
    return unpack(champion->title, TK1_CHAMPION_TITLE_SIZE, buffer, size);
}

// Measures mirror_bars, the field holding health, stamina and mana.
int F0630_CHAMPION_MirrorStatsTextLength_Compat(const Tk1Champion *champion) {
    return champion ? F0627_CHAMPION_PackedTrimLength_Compat(champion->mirror_bars,
                                                             TK1_CHAMPION_MIRROR_BARS_SIZE)
                    : 0;
}

// Measures mirror_stats, the field the attributes are decoded from.
int F0631_CHAMPION_MirrorSkillsTextLength_Compat(const Tk1Champion *champion) {
    return champion ? F0627_CHAMPION_PackedTrimLength_Compat(champion->mirror_stats,
                                                             TK1_CHAMPION_MIRROR_STATS_SIZE)
                    : 0;
}

// Measures mirror_third, which stays blank when the text had no seventh field.
int F0632_CHAMPION_MirrorInventoryTextLength_Compat(const Tk1Champion *champion) {
    return champion ? F0627_CHAMPION_PackedTrimLength_Compat(champion->mirror_third,
                                                             TK1_CHAMPION_MIRROR_THIRD_SIZE)
                    : 0;
}

// Needs at least one letter and allows no gap before the trailing blanks. Q to Z pass here
// although decode_letters gives 0 for a number containing one, so a valid field can still decode
// to zero.
int F0633_CHAMPION_IsEncodedMirrorField_Compat(const char *bytes, int count) {
    int n = F0627_CHAMPION_PackedTrimLength_Compat(bytes, count);
    if (n < 1) return 0;
    for (int i = 0; i < n; ++i)
        if (bytes[i] < 'A' || bytes[i] > 'Z') return 0;
    return 1;
}

// All three fields must pass, including the one the parser treats as optional.
int F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(const Tk1Champion *champion) {
    if (!champion) return 0;
    return F0633_CHAMPION_IsEncodedMirrorField_Compat(champion->mirror_bars,
                                                      TK1_CHAMPION_MIRROR_BARS_SIZE) &&
           F0633_CHAMPION_IsEncodedMirrorField_Compat(champion->mirror_stats,
                                                      TK1_CHAMPION_MIRROR_STATS_SIZE) &&
           F0633_CHAMPION_IsEncodedMirrorField_Compat(champion->mirror_third,
                                                      TK1_CHAMPION_MIRROR_THIRD_SIZE);
}

// The visitor never stops the walk, so the result is the full total.
int F0608_CHAMPION_CountMirrorTextStrings_Compat(const Tk1DungeonThings *things) {
    return for_each_mirror(things, [](int, int, const Tk1Champion &) { return false; });
}

// Returns the text index of the first match. The full field is compared, so the name must be
// padded with spaces as F0618 does it; a plain string would not do.
int F0609_CHAMPION_FindMirrorTextStringByName_Compat(const Tk1DungeonThings *things,
                                                     const char *packed_name) {
    if (!packed_name) return -1;
    int found = -1;
    for_each_mirror(things, [&](int index, int, const Tk1Champion &c) {
        if (std::memcmp(c.name, packed_name, TK1_CHAMPION_NAME_SIZE) != 0) return false;
        found = index;
        return true;
    });
    return found;
}

// Fills at most `capacity` elements but returns the total number of mirrors. A capacity of 0
// therefore gives the size needed, and a result above the capacity means some were left out.
// Either array may be null.
int F0612_CHAMPION_CollectMirrorTextStrings_Compat(const Tk1DungeonThings *things,
                                                   Tk1Champion *records, int32_t *text_indexes,
                                                   int capacity) {
    if (capacity < 0) return 0;
    return for_each_mirror(things, [&](int index, int ordinal, const Tk1Champion &c) {
        if (ordinal < capacity) {
            if (records) records[ordinal] = c;
            if (text_indexes) text_indexes[ordinal] = index;
        }
        return false;
    });
}

// Walks and parses from the first text on each call; an ordinal past the last mirror gives -1.
int F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(const Tk1DungeonThings *things,
                                                            int ordinal) {
    if (ordinal < 0) return -1;
    int found = -1;
    for_each_mirror(things, [&](int index, int n, const Tk1Champion &) {
        if (n != ordinal) return false;
        found = index;
        return true;
    });
    return found;
}

// An all-space title is a legal search key and finds the first mirror without a title.
int F0615_CHAMPION_FindMirrorTextStringByTitle_Compat(const Tk1DungeonThings *things,
                                                      const char *packed_title) {
    if (!packed_title) return -1;
    int found = -1;
    for_each_mirror(things, [&](int index, int, const Tk1Champion &c) {
        if (std::memcmp(c.title, packed_title, TK1_CHAMPION_TITLE_SIZE) != 0) return false;
        found = index;
        return true;
    });
    return found;
}

// Anything other than 'M' or 'F' returns 0 without reading the texts.
int F0616_CHAMPION_CountMirrorTextStringsBySex_Compat(const Tk1DungeonThings *things, int sex) {
    if (!is_sex(sex)) return 0;
    int count = 0;
    for_each_mirror(things, [&](int, int, const Tk1Champion &c) {
        count += c.sex == sex;
        return false;
    });
    return count;
}

int F0617_CHAMPION_HasMirrorTextStringByName_Compat(const Tk1DungeonThings *things,
                                                    const char *packed_name) {
    return F0609_CHAMPION_FindMirrorTextStringByName_Compat(things, packed_name) >= 0 ? 1 : 0;
}

// Packing cuts the text to the field size, so a longer name matches on the part that fits.
// Trailing spaces make no difference, because padding adds them anyway.
int F0620_CHAMPION_FindMirrorTextStringByNameString_Compat(const Tk1DungeonThings *things,
                                                           const char *text) {
    char packed[TK1_CHAMPION_NAME_SIZE];
    if (!F0618_CHAMPION_PackName_Compat(text, packed)) return -1;
    return F0609_CHAMPION_FindMirrorTextStringByName_Compat(things, packed);
}

// Same search as F0609, but the answer is the ordinal and not the text index.
int F0622_CHAMPION_GetMirrorOrdinalByName_Compat(const Tk1DungeonThings *things,
                                                 const char *packed_name) {
    if (!packed_name) return -1;
    int found = -1;
    for_each_mirror(things, [&](int, int ordinal, const Tk1Champion &c) {
        if (std::memcmp(c.name, packed_name, TK1_CHAMPION_NAME_SIZE) != 0) return false;
        found = ordinal;
        return true;
    });
    return found;
}

// Title counterpart of F0622; with equal titles the lowest ordinal wins.
int F0623_CHAMPION_GetMirrorOrdinalByTitle_Compat(const Tk1DungeonThings *things,
                                                  const char *packed_title) {
    if (!packed_title) return -1;
    int found = -1;
    for_each_mirror(things, [&](int, int ordinal, const Tk1Champion &c) {
        if (std::memcmp(c.title, packed_title, TK1_CHAMPION_TITLE_SIZE) != 0) return false;
        found = ordinal;
        return true;
    });
    return found;
}

int F0635_CHAMPION_GetMirrorNameByOrdinal_Compat(const Tk1DungeonThings *things, int ordinal,
                                                 char *buffer, int size) {
    if (!buffer || size < 1) return 0;
    // Emptied first, so a failed lookup does not leave old text behind.
    buffer[0] = '\0';
    int index = F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(things, ordinal);
    // The search returns only an index, so the record is parsed again here.
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    if (index < 0 || !F0607_CHAMPION_ParseMirrorTextString_Compat(things, index, &c)) return 0;
    return F0628_CHAMPION_UnpackName_Compat(&c, buffer, size);
}

int F0636_CHAMPION_GetMirrorTitleByOrdinal_Compat(const Tk1DungeonThings *things, int ordinal,
                                                  char *buffer, int size) {
    if (!buffer || size < 1) return 0;
    buffer[0] = '\0';
    int index = F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(things, ordinal);
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    // The index test must come first; -1 means no mirror has that ordinal.
    if (index < 0 || !F0607_CHAMPION_ParseMirrorTextString_Compat(things, index, &c)) return 0;
    return F0629_CHAMPION_UnpackTitle_Compat(&c, buffer, size);
}

// An empty string packs to all spaces and so finds the first mirror without a title.
int F0637_CHAMPION_FindMirrorTextStringByTitleString_Compat(const Tk1DungeonThings *things,
                                                            const char *text) {
    char packed[TK1_CHAMPION_TITLE_SIZE];
    if (!F0619_CHAMPION_PackTitle_Compat(text, packed)) return -1;
    return F0615_CHAMPION_FindMirrorTextStringByTitle_Compat(things, packed);
}

// Gives an ordinal, while F0620 gives a text index for the same string.
int F0648_CHAMPION_GetMirrorOrdinalByNameString_Compat(const Tk1DungeonThings *things,
                                                       const char *text) {
    char packed[TK1_CHAMPION_NAME_SIZE];
    if (!F0618_CHAMPION_PackName_Compat(text, packed)) return -1;
    return F0622_CHAMPION_GetMirrorOrdinalByName_Compat(things, packed);
}

int F0649_CHAMPION_GetMirrorOrdinalByTitleString_Compat(const Tk1DungeonThings *things,
                                                        const char *text) {
    char packed[TK1_CHAMPION_TITLE_SIZE];
    if (!F0619_CHAMPION_PackTitle_Compat(text, packed)) return -1;
    return F0623_CHAMPION_GetMirrorOrdinalByTitle_Compat(things, packed);
}

// Another name for F0620, with the same result.
int F0650_CHAMPION_GetMirrorTextStringIndexByNameString_Compat(const Tk1DungeonThings *things,
                                                               const char *text) {
    return F0620_CHAMPION_FindMirrorTextStringByNameString_Compat(things, text);
}

int F0651_CHAMPION_GetMirrorTextStringIndexByTitleString_Compat(const Tk1DungeonThings *things,
                                                                const char *text) {
    return F0637_CHAMPION_FindMirrorTextStringByTitleString_Compat(things, text);
}

// Direct recruiting from a text string. It returns 0 for a full party, a text that is not a mirror
// or a name already present, and the recruit takes the reincarnation penalty.
int F0610_PARTY_AddChampionFromMirrorTextString_Compat(const Tk1DungeonThings *things,
                                                       int text_index, Tk1Party *party) {
    if (!party || party->champion_count > 3) return 0;
    Tk1Champion record;
    F0600_CHAMPION_InitEmpty_Compat(&record);
    if (!F0607_CHAMPION_ParseMirrorTextString_Compat(things, text_index, &record)) return 0;
    if (F0626_PARTY_ContainsChampionName_Compat(party, record.name)) return 0;
    return seat(party, record, text_index, true);
}

// The name is only used to find the text; F0610 then parses it again and makes the party checks.
int F0611_PARTY_AddChampionFromMirrorName_Compat(const Tk1DungeonThings *things,
                                                 const char *packed_name, Tk1Party *party) {
    int index = F0609_CHAMPION_FindMirrorTextStringByName_Compat(things, packed_name);
    return index < 0 ? 0 : F0610_PARTY_AddChampionFromMirrorTextString_Compat(things, index, party);
}

int F0614_PARTY_AddChampionFromMirrorOrdinal_Compat(const Tk1DungeonThings *things, int ordinal,
                                                    Tk1Party *party) {
    int index = F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(things, ordinal);
    return index < 0 ? 0 : F0610_PARTY_AddChampionFromMirrorTextString_Compat(things, index, party);
}

int F0621_PARTY_AddChampionFromMirrorNameString_Compat(const Tk1DungeonThings *things,
                                                       const char *text, Tk1Party *party) {
    int index = F0620_CHAMPION_FindMirrorTextStringByNameString_Compat(things, text);
    return index < 0 ? 0 : F0610_PARTY_AddChampionFromMirrorTextString_Compat(things, index, party);
}

// Returns 1 when the champion is in the party at the end, whether newly added or already there.
int F0646_PARTY_AddChampionFromMirrorOrdinalIfAbsent_Compat(const Tk1DungeonThings *things,
                                                            int ordinal, Tk1Party *party) {
    if (!party) return 0;
    int index = F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(things, ordinal);
    if (index < 0) return 0;
    Tk1Champion record;
    F0600_CHAMPION_InitEmpty_Compat(&record);
    if (!F0607_CHAMPION_ParseMirrorTextString_Compat(things, index, &record)) return 0;
    // Tested before F0610, which would return 0 for a duplicate. A full party that already has
    // this champion therefore still gives 1.
    if (F0626_PARTY_ContainsChampionName_Compat(party, record.name)) return 1;
    return F0610_PARTY_AddChampionFromMirrorTextString_Compat(things, index, party);
}

// Goes from name to ordinal and from there to text index, so the texts are walked more than once.
int F0647_PARTY_AddChampionFromMirrorNameStringIfAbsent_Compat(const Tk1DungeonThings *things,
                                                               const char *text, Tk1Party *party) {
    int ordinal = F0648_CHAMPION_GetMirrorOrdinalByNameString_Compat(things, text);
    return ordinal < 0 ? 0 : F0646_PARTY_AddChampionFromMirrorOrdinalIfAbsent_Compat(things, ordinal, party);
}

// Stores copies, so later lookups parse nothing, and later changes to the texts do not show until
// it is built again. Entries are in ordinal order, which the before, after, first and last
// searches rely on.
int F0652_CHAMPION_BuildMirrorCatalog_Compat(const Tk1DungeonThings *things,
                                             Tk1MirrorCatalog *catalog) {
    if (!things || !catalog) return 0;
    std::memset(catalog, 0, sizeof *catalog);
    for_each_mirror(things, [&](int index, int ordinal, const Tk1Champion &c) {
        // Mirrors beyond the capacity are still visited but not stored, so the count returned can
        // be below that of F0608.
        if (catalog->count < TK1_MIRROR_CATALOG_CAPACITY) {
            Tk1MirrorCatalogEntry &e = catalog->entries[catalog->count];
            e.text_index = index;
            e.ordinal = ordinal;
            e.record = c;
            F0628_CHAMPION_UnpackName_Compat(&c, e.name, (int)sizeof e.name);
            F0629_CHAMPION_UnpackTitle_Compat(&c, e.title, (int)sizeof e.title);
            ++catalog->count;
        }
        return false;
    });
    return catalog->count;
}

int F0653_CHAMPION_MirrorCatalogFindByOrdinal_Compat(const Tk1MirrorCatalog *catalog, int ordinal) {
    return find_ordinal(catalog, ordinal);
}

// Compares whole strings with the trimmed name. Unlike F0620, a text with trailing spaces or one
// longer than the name field does not match.
int F0654_CHAMPION_MirrorCatalogFindByName_Compat(const Tk1MirrorCatalog *catalog, const char *text) {
    if (!text) return -1;
    for (int i = 0; i < catalog_count(catalog); ++i)
        if (std::strcmp(catalog->entries[i].name, text) == 0) return i;
    return -1;
}

// An empty string finds the first entry without a title, since blank titles are stored as empty
// strings.
int F0655_CHAMPION_MirrorCatalogFindByTitle_Compat(const Tk1MirrorCatalog *catalog, const char *text) {
    if (!text) return -1;
    for (int i = 0; i < catalog_count(catalog); ++i)
        if (std::strcmp(catalog->entries[i].title, text) == 0) return i;
    return -1;
}

int F0656_CHAMPION_MirrorCatalogCountBySex_Compat(const Tk1MirrorCatalog *catalog, int sex) {
    if (!is_sex(sex)) return 0;
    int n = 0;
    for (int i = 0; i < catalog_count(catalog); ++i) n += catalog->entries[i].record.sex == sex;
    return n;
}

int F0657_CHAMPION_MirrorCatalogCountTitled_Compat(const Tk1MirrorCatalog *catalog) {
    int n = 0;
    for (int i = 0; i < catalog_count(catalog); ++i) n += catalog->entries[i].title[0] != '\0';
    return n;
}

// The two counts always add up to the number of entries; a null catalog gives 0.
int F0658_CHAMPION_MirrorCatalogCountUntitled_Compat(const Tk1MirrorCatalog *catalog) {
    return catalog_count(catalog) - F0657_CHAMPION_MirrorCatalogCountTitled_Compat(catalog);
}

// Compares the packed names, each pair once. An empty catalog counts as unique, but a null one
// returns 0.
int F0659_CHAMPION_MirrorCatalogNamesUnique_Compat(const Tk1MirrorCatalog *catalog) {
    if (!catalog) return 0;
    int count = catalog_count(catalog);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (std::memcmp(catalog->entries[i].record.name, catalog->entries[j].record.name,
                            TK1_CHAMPION_NAME_SIZE) == 0)
                return 0;
    return 1;
}

// Takes an ordinal, not an entry position. An unknown ordinal leaves an empty string and returns
// 0.
int F0660_CHAMPION_MirrorCatalogGetName_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                               char *buffer, int size) {
    if (!buffer || size < 1) return 0;
    buffer[0] = '\0';
    int i = find_ordinal(catalog, ordinal);
    return i < 0 ? 0 : copy_text(catalog->entries[i].name, buffer, size);
}

int F0661_CHAMPION_MirrorCatalogGetTitle_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                                char *buffer, int size) {
    if (!buffer || size < 1) return 0;
    buffer[0] = '\0';
    int i = find_ordinal(catalog, ordinal);
    return i < 0 ? 0 : copy_text(catalog->entries[i].title, buffer, size);
}

int F0662_CHAMPION_MirrorCatalogGetTextStringIndex_Compat(const Tk1MirrorCatalog *catalog,
                                                          int ordinal) {
    int i = find_ordinal(catalog, ordinal);
    return i < 0 ? -1 : catalog->entries[i].text_index;
}

int F0663_CHAMPION_MirrorCatalogHasName_Compat(const Tk1MirrorCatalog *catalog, const char *text) {
    return F0654_CHAMPION_MirrorCatalogFindByName_Compat(catalog, text) >= 0 ? 1 : 0;
}

int F0664_CHAMPION_MirrorCatalogHasTitle_Compat(const Tk1MirrorCatalog *catalog, const char *text) {
    return F0655_CHAMPION_MirrorCatalogFindByTitle_Compat(catalog, text) >= 0 ? 1 : 0;
}

// Entries are in ordinal order, so the first match has the lowest ordinal. A sex other than 'M' or
// 'F' gives -1.
int F0665_CHAMPION_MirrorCatalogFirstOrdinalBySex_Compat(const Tk1MirrorCatalog *catalog, int sex) {
    for (int i = 0; i < catalog_count(catalog); ++i)
        if (catalog->entries[i].record.sex == sex && is_sex(sex)) return catalog->entries[i].ordinal;
    return -1;
}

// Searches from the end, so the first hit has the highest ordinal.
int F0666_CHAMPION_MirrorCatalogLastOrdinalBySex_Compat(const Tk1MirrorCatalog *catalog, int sex) {
    for (int i = catalog_count(catalog) - 1; i >= 0; --i)
        if (catalog->entries[i].record.sex == sex && is_sex(sex)) return catalog->entries[i].ordinal;
    return -1;
}

// Steps by entry rather than adding one to the ordinal. The last entry and an unknown ordinal both
// give -1, so a caller walking the list can stop there.
int F0667_CHAMPION_MirrorCatalogOrdinalAfter_Compat(const Tk1MirrorCatalog *catalog, int ordinal) {
    int i = find_ordinal(catalog, ordinal);
    if (i < 0 || i + 1 >= catalog_count(catalog)) return -1;
    return catalog->entries[i + 1].ordinal;
}

int F0668_CHAMPION_MirrorCatalogOrdinalBefore_Compat(const Tk1MirrorCatalog *catalog, int ordinal) {
    int i = find_ordinal(catalog, ordinal);
    // Covers both an unknown ordinal and the first entry, which has none before it.
    if (i <= 0) return -1;
    return catalog->entries[i - 1].ordinal;
}

// Takes an entry position, unlike the lookups by ordinal. Recruiting depends on this check, so
// tightening it also limits who can join.
int F0669_CHAMPION_MirrorCatalogRecordValid_Compat(const Tk1MirrorCatalog *catalog, int entry_index) {
    if (!catalog || entry_index < 0 || entry_index >= catalog_count(catalog)) return 0;
    const Tk1MirrorCatalogEntry &e = catalog->entries[entry_index];
    return e.ordinal >= 0 && e.text_index >= 0 && e.name[0] != '\0' && is_sex(e.record.sex) &&
           F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(&e.record);
}

// An empty or null catalog is not valid, whereas F0659 accepts an empty one.
int F0670_CHAMPION_MirrorCatalogAllRecordsValid_Compat(const Tk1MirrorCatalog *catalog) {
    int count = catalog_count(catalog);
    if (count < 1) return 0;
    for (int i = 0; i < count; ++i)
        if (!F0669_CHAMPION_MirrorCatalogRecordValid_Compat(catalog, i)) return 0;
    return 1;
}

// The destination is written only on success. The copy has no penalty and no slot, since seat is
// not involved.
int F0675_CHAMPION_MirrorCatalogCopyRecord_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                                  Tk1Champion *destination) {
    int i = find_ordinal(catalog, ordinal);
    if (i < 0 || !destination) return 0;
    *destination = catalog->entries[i].record;
    return 1;
}

// Reverse of F0662: from a text index back to the ordinal.
int F0676_CHAMPION_MirrorCatalogGetOrdinalForTextStringIndex_Compat(const Tk1MirrorCatalog *catalog,
                                                                    int text_index) {
    for (int i = 0; i < catalog_count(catalog); ++i)
        if (catalog->entries[i].text_index == text_index) return catalog->entries[i].ordinal;
    return -1;
}

// An unknown ordinal becomes entry -1, which recruit_entry refuses, so no separate test is needed.
// A name already in the party gives 0.
int F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                                      Tk1Party *party) {
    return recruit_entry(catalog, find_ordinal(catalog, ordinal), party, false);
}

int F0672_CHAMPION_MirrorCatalogRecruitName_Compat(const Tk1MirrorCatalog *catalog,
                                                   const char *text, Tk1Party *party) {
    return recruit_entry(catalog, F0654_CHAMPION_MirrorCatalogFindByName_Compat(catalog, text), party,
                         false);
}

// Returns 1 for a champion already in the party, but only if the catalog entry is valid, because
// that is checked first.
int F0673_CHAMPION_MirrorCatalogRecruitOrdinalIfAbsent_Compat(const Tk1MirrorCatalog *catalog,
                                                              int ordinal, Tk1Party *party) {
    return recruit_entry(catalog, find_ordinal(catalog, ordinal), party, true);
}

// The name must match the catalog exactly, which is stricter than the packed search in F0647.
int F0674_CHAMPION_MirrorCatalogRecruitNameIfAbsent_Compat(const Tk1MirrorCatalog *catalog,
                                                           const char *text, Tk1Party *party) {
    return recruit_entry(catalog, F0654_CHAMPION_MirrorCatalogFindByName_Compat(catalog, text), party,
                         true);
}
